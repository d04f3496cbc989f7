// Start-up of the main window: the sample satellite read from the built-in file with the working
// directory left alone, the help window, and the Moon computed only when something shows it.
#include "app/caelora.h"
#include "astro/lune.h"
#include "sat/satgeo.h"
#include "instant_essai.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestDemarrage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { fixeInstantEssai(); }
    void sampleSatelliteAndNoTemporaryFile();
    void workingDirectoryLeftAlone();
    void helpWindow();
    void moonOnlyWhenDrawn();
};

void TestDemarrage::sampleSatelliteAndNoTemporaryFile()
{
    Caelora fenetre;
    QCOMPARE(fenetre.sim.satellites.size(), 1);
    QCOMPARE(QString(fenetre.sim.satellites.first()->nom), QString("Bidon"));
    QCOMPARE(fenetre.sim.satCourant, 0);
}

// A file of the user's named like a scratch file, in a directory the program may not write:
// the start-up reads, creates and deletes nothing there, and shows no box.
void TestDemarrage::workingDirectoryLeftAlone()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString notes = dossier.filePath("tempo.txt");
    {
        QFile f(notes);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mes notes\n");
    }
    const QString avant = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dossier.path()));
    QFile::setPermissions(dossier.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool boite = false;
    QTimer gardien;
    QObject::connect(&gardien, &QTimer::timeout, [&] {
        if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boite = true;
            m->done(QMessageBox::Ok);
        }
    });
    gardien.start(20);
    {
        Caelora fenetre;
        QCOMPARE(fenetre.sim.satellites.size(), 1);
        QCOMPARE(fenetre.sim.nbPas, 2880);
    }
    gardien.stop();
    QDir::setCurrent(avant);
    QFile::setPermissions(dossier.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!boite);
    QCOMPARE(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"tempo.txt"});
    QFile f(notes);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mes notes\n"));
}

void TestDemarrage::helpWindow()
{
    Caelora fenetre;
    QAction *aide = nullptr;
    for (QAction *a : fenetre.actions())
        if (a->text() == "&Help")
            aide = a;
    QVERIFY(aide);
    QVERIFY(!fenetre.aide->isVisible());
    aide->trigger();
    QVERIFY(fenetre.aide->isVisible());
    QCOMPARE(fenetre.aide->windowTitle(), QString("Aide Caelora"));
    QVERIFY(fenetre.aide->text().startsWith("<h4>Interface de commande :</h4><ul><li>Bouton REC"));
    // the document's text whole, then the entries added beyond it
    const QString finDocument = QStringLiteral("<li>Help :<br/>Affiche cette aide.</li></ul>");
    const int fin = fenetre.aide->text().indexOf(finDocument);
    QVERIFY(fin > 0);
    QVERIFY(fenetre.aide->text().mid(fin + finDocument.size()).startsWith("<h4>Autres entrées du menu contextuel :</h4>"));
    fenetre.close();
    QVERIFY(!fenetre.aide->isVisible());
}

void TestDemarrage::moonOnlyWhenDrawn()
{
    Caelora fenetre;
    const double t = fenetre.sim.tCourant + 86400; // one day later: every ephemeris is due
    fenetre.sim.drawLune = false;
    const double avant = moonT;
    fenetre.sim.calculeScene(t);
    QCOMPARE(moonT, avant);
    fenetre.sim.drawLune = true;
    fenetre.sim.calculeScene(t + 3600);
    QVERIFY(moonT != avant);
    QVERIFY(std::fabs(moonT * 86400 - (t + 3600)) < 120); // TT days of the new instant (TT - UT < 2 min)
}

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
