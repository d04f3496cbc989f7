// Start-up of the main window: the sample satellite and its temporary file, the failed copy
// warning, the help window, and the Moon computed only when something shows it.
#include "app/caelora.h"
#include "astro/lune.h"
#include "sat/satgeo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestDemarrage : public QObject
{
    Q_OBJECT
private slots:
    void sampleSatelliteAndNoTemporaryFile();
    void failedCopyWarnsAndStartsWithoutSatellite();
    void helpWindow();
    void moonOnlyWhenDrawn();
};

void TestDemarrage::sampleSatelliteAndNoTemporaryFile()
{
    QFile::remove("tempo.txt");
    Caelora fenetre;
    QCOMPARE(fenetre.satellites.size(), 1);
    QCOMPARE(QString(fenetre.satellites.first()->nom), QString("Bidon"));
    QVERIFY(!QFile::exists("tempo.txt"));
    QCOMPARE(fenetre.satCourant, 0);
}

void TestDemarrage::failedCopyWarnsAndStartsWithoutSatellite()
{
    // A directory in the way: the copy cannot open "tempo.txt" for writing.
    QDir().mkdir("tempo.txt");
    QString titre, texte;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(boite);
        titre = boite->windowTitle();
        texte = boite->text();
        QTest::mouseClick(boite->button(QMessageBox::Ok), Qt::LeftButton);
    });
    {
        Caelora fenetre;
        QCOMPARE(titre, QString("ERREUR OPEN"));
        QCOMPARE(texte, QString("Echec ouverture tempo.txt pour copy :/bidon"));
        QVERIFY(fenetre.satellites.isEmpty());
        QCOMPARE(fenetre.nbPas, 2880); // the rest of the start-up went on
    }
    QDir().rmdir("tempo.txt");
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
    QVERIFY(fenetre.aide->text().endsWith("<li>Help :<br/>Affiche cette aide.</li></ul>"));
    fenetre.close();
    QVERIFY(!fenetre.aide->isVisible());
}

void TestDemarrage::moonOnlyWhenDrawn()
{
    Caelora fenetre;
    const double t = fenetre.tCourant + 86400; // one day later: every ephemeris is due
    fenetre.drawLune = false;
    const double avant = moonT;
    fenetre.calculeScene(t);
    QCOMPARE(moonT, avant);
    fenetre.drawLune = true;
    fenetre.calculeScene(t + 3600);
    QVERIFY(moonT != avant);
    QVERIFY(std::fabs(moonT * 86400 - (t + 3600)) < 120); // TT days of the new instant (TT - UT < 2 min)
}

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
