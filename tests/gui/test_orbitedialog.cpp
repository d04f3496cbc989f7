// "Concevoir une orbite", opened from "Configuration générale" and driven through its widgets
// under a French locale: the three designs, their reports, the refusals explained in the
// dialog, the satellite list and the scene after each design.
#include "app/caelora.h"
#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "sky/confdialog.h"
#include "sky/orbitedialog.h"
#include "essai_ihm.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kMu = 3.986004418e14;  // m^3/s^2

QStringList titresRapports;
void rapporteurTest(const QString &titre, const QString &) { titresRapports << titre; }

} // namespace

class TestOrbiteDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    ConfDialog *conf = nullptr;
    OrbiteDialog *dialogue = nullptr;
    QTimer gardien;  // closes and records any modal message box
    QStringList boites;

    template <class W>
    W *controle(const char *nom) { return controleDans<W>(dialogue, nom); }
    // Replaces the text of a field as a user does: select all, type.
    void tape(const char *nom, const QString &texte)
    {
        QWidget *w = dialogue->findChild<QWidget *>(nom);
        if (!w)
            qFatal("control %s not found", nom);
        w->setFocus();
        // keys go to the focused field only once its window is active
        QTRY_VERIFY(w->hasFocus());
        if (auto *date = qobject_cast<QDateTimeEdit *>(w))  // from the first section on
            date->setSelectedSection(QDateTimeEdit::YearSection);
        else
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, texte);
    }
    void onglet(int i)
    {
        QTabBar *barre = controle<QTabWidget>("tabWidget")->tabBar();
        QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, barre->tabRect(i).center());
        QCOMPARE(controle<QTabWidget>("tabWidget")->currentIndex(), i);
    }
    void ajoute() { QTest::mouseClick(controle<QPushButton>("pushButton_ajouter"), Qt::LeftButton); }
    QString message() { return controle<QLabel>("label_message")->text(); }
    QString rapport() { return controle<QPlainTextEdit>("plainTextEdit_rapport")->toPlainText(); }
    QStringList listeDuDialogue()
    {
        auto *modele = qobject_cast<QStringListModel *>(conf->findChild<QListView *>("listView_selSats")->model());
        return modele ? modele->stringList() : QStringList();
    }
    // The scene is at its instant again: the Sun back from the design's date, every
    // satellite propagated to the shown instant.
    void sceneALInstant()
    {
        const double dUT = fenetre->tAffiche / 86400.0;
        QVERIFY(qAbs(sunT - (dUT + jul2deltaET(dUT + 2451545.0))) < 1e-9);
        for (const SatGeo *s : fenetre->satellites)
            QCOMPARE(s->dateEtat, fenetre->tAffiche);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        installeRapporteur(rapporteurTest);
        fermeBoites(gardien, this, [this](QMessageBox *m) { boites << m->windowTitle() + " : " + m->text(); });
    }
    void init()
    {
        fenetre = std::make_unique<Caelora>();
        fenetre->drawSatellites = true;  // satellites propagated by every scene update
        conf = fenetre->confDialog;
        conf->show();
        QVERIFY(QTest::qWaitForWindowExposed(conf));
        QTest::mouseClick(conf->findChild<QPushButton *>("pushButton_concevoirOrbite"), Qt::LeftButton);
        dialogue = conf->findChild<OrbiteDialog *>();
        QVERIFY(dialogue);
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
        // focus moves (Tab, fields left) only in the active window: a slow start may leave
        // the configuration active for a while
        dialogue->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialogue));
        boites.clear();
        titresRapports.clear();
    }
    void cleanup()
    {
        QVERIFY2(boites.isEmpty(), qPrintable(boites.join('\n')));
        QVERIFY(titresRapports.isEmpty());
        fenetre.reset();
        conf = nullptr;
        dialogue = nullptr;
    }

    void ouvertureDepuisLaConfiguration();
    void champsAuPointDecimal();
    void heliosynchrone();
    void heliosynchroneSansSolution();
    void quasiCirculaire_data();
    void quasiCirculaire();
    void positionVitesse_data();
    void positionVitesse();
    void nomVide();
    void captures();
};

// The button of the satellites part opens the designer at the current instant, with its tabs.
void TestOrbiteDialog::ouvertureDepuisLaConfiguration()
{
    QCOMPARE(conf->findChild<QPushButton *>("pushButton_concevoirOrbite")->text(),
             QString::fromUtf8("Concevoir une orbite…"));
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Concevoir une orbite"));
    const QTabWidget *onglets = controle<QTabWidget>("tabWidget");
    QCOMPARE(onglets->count(), 3);
    QCOMPARE(onglets->tabText(0), QString::fromUtf8("Héliosynchrone phasée"));
    QCOMPARE(onglets->tabText(1), QStringLiteral("Quasi circulaire"));
    QCOMPARE(onglets->tabText(2), QStringLiteral("Position et vitesse"));
    const QDateTime j2000(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    QVERIFY(qAbs(j2000.msecsTo(controle<QDateTimeEdit>("dateTimeEdit_date")->dateTime()) / 1000.0 - fenetre->tCourant) < 0.001);
    // "Fermer" hides it; the button shows the same dialog again
    QTest::mouseClick(controle<QPushButton>("pushButton_fermer"), Qt::LeftButton);
    QVERIFY(!dialogue->isVisible());
    QTest::mouseClick(conf->findChild<QPushButton *>("pushButton_concevoirOrbite"), Qt::LeftButton);
    QVERIFY(dialogue->isVisible());
    QCOMPARE(conf->findChildren<OrbiteDialog *>().size(), 1);
    // closing the configuration, as closing the main window does, closes the designer too
    conf->close();
    QVERIFY(!dialogue->isVisible());
}

// Under a French locale the fields show a decimal point and take a typed comma as one.
void TestOrbiteDialog::champsAuPointDecimal()
{
    QCOMPARE(QDoubleSpinBox().locale().decimalPoint(), QChar(','));  // the locale of this run
    onglet(1);
    auto *a = controle<QDoubleSpinBox>("doubleSpinBox_a");
    QCOMPARE(a->text(), QStringLiteral("7078.137"));
    tape("doubleSpinBox_a", "7000.5");
    QCOMPARE(a->value(), 7000.5);
    QTest::keyClick(a, Qt::Key_Tab);
    QTRY_VERIFY(!a->hasFocus());  // the field left: it shows the value in its format
    QCOMPARE(a->text(), QStringLiteral("7000.500"));
    tape("doubleSpinBox_a", "6999,25");  // the French habit gives the number meant
    QCOMPARE(a->value(), 6999.25);
    QTest::keyClick(a, Qt::Key_Tab);
    QTRY_VERIFY(!a->hasFocus());
    QCOMPARE(a->text(), QStringLiteral("6999.250"));
    onglet(0);
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_heure")->text(), QStringLiteral("10.50"));
}

// 26 days, 369 orbits, node at 10 h 30: the satellite joins the end of the list and the
// report shows the cycle.
void TestOrbiteDialog::heliosynchrone()
{
    const int avant = fenetre->satellites.size();
    tape("lineEdit_nom", "SSO 26/369");
    tape("dateTimeEdit_date", "20060728180000");  // each section full moves to the next
    QCOMPARE(controle<QDateTimeEdit>("dateTimeEdit_date")->dateTime(), QDateTime(QDate(2006, 7, 28), QTime(18, 0), Qt::UTC));
    tape("spinBox_jours", "26");
    tape("spinBox_orbites", "369");
    tape("doubleSpinBox_heure", "10.5");
    ajoute();
    QCOMPARE(fenetre->satellites.size(), avant + 1);
    const SatGeo *s = fenetre->satellites.last();
    QCOMPARE(QByteArray(s->nom), QByteArray("SSO 26/369"));
    QCOMPARE(s->t0, 2400.25 * 86400.0);  // 2006 Jul 28 18h = JD 2453945.25
    QCOMPARE(listeDuDialogue().last(), QStringLiteral("SSO 26/369"));
    QCOMPARE(message(), QString::fromUtf8("Satellite « SSO 26/369 » ajouté à la liste."));
    const QStringList lignes = rapport().split('\n');
    QCOMPARE(lignes.first(), QStringLiteral("Parametres orbitaux du satellite SSO 26/369  dans Rc"));
    QVERIFY(lignes.contains("Orbite heliosyncrone a 0.00 % pres"));
    QVERIFY(lignes.contains("La periode de repetitivite est de 26  jours"));
    QVERIFY(lignes.contains("Elle met en jeu 369 orbites"));
    QVERIFY(lignes.contains("Le noeud ascendant est cote jour"));
    sceneALInstant();
}

// 1 day, 5 orbits needs cos i < -1: refused in the dialog, with the designed orbit's report.
void TestOrbiteDialog::heliosynchroneSansSolution()
{
    const QList<SatGeo *> avant = fenetre->satellites;
    tape("spinBox_jours", "1");
    tape("spinBox_orbites", "5");
    ajoute();
    QCOMPARE(fenetre->satellites, avant);
    QCOMPARE(listeDuDialogue().size(), avant.size());
    QCOMPARE(message(), QString::fromUtf8("Orbite non héliosynchrone : aucune orbite héliosynchrone ne fait 5 orbites "
                                          "en 1 jour(s) (il faudrait cos i < −1). Satellite non ajouté."));
    QVERIFY(rapport().split('\n').contains("Inclinaison        : 180.0000 dg"));
    sceneALInstant();
}

void TestOrbiteDialog::quasiCirculaire_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("refus");  // empty: accepted
    QTest::newRow("gelee, perigee a 90 deg") << "7000.5" << "0" << "0.001" << QString();
    QTest::newRow("e = 1.06") << "7000" << "0.8" << "0.7" << QString::fromUtf8("L'excentricité √((e·cos ω)² + (e·sin ω)²) = 1.063015 doit être inférieure à 1.");
    QTest::newRow("perigee sous la surface") << "6500" << "-0.1" << "0" << QString::fromUtf8("Le périgée (5850.000 km du centre de la Terre) est sous la surface de la Terre (6378.137 km). Satellite non ajouté.");
}

void TestOrbiteDialog::quasiCirculaire()
{
    QFETCH(QString, a);
    QFETCH(QString, h);
    QFETCH(QString, k);
    QFETCH(QString, refus);
    const QList<SatGeo *> avant = fenetre->satellites;
    onglet(1);
    tape("lineEdit_nom", "QC");
    tape("doubleSpinBox_a", a);
    tape("doubleSpinBox_ecosw", h);
    tape("doubleSpinBox_esinw", k);
    tape("doubleSpinBox_incl", "98.2");
    tape("doubleSpinBox_noeud", "15");
    tape("doubleSpinBox_u0", "30");
    ajoute();
    sceneALInstant();
    if (!refus.isEmpty()) {
        QCOMPARE(message(), refus);
        QCOMPARE(fenetre->satellites, avant);
        return;
    }
    QCOMPARE(fenetre->satellites.size(), avant.size() + 1);
    const SatGeo *s = fenetre->satellites.last();
    QVERIFY(qAbs(s->demiAxe / 7000500.0 - 1.0) < 1e-12);
    QVERIFY(qAbs(s->exc - 0.001) < 1e-15);
    QVERIFY(qAbs(s->omega - 90.0 * kDeg) < 1e-12);
    QVERIFY(qAbs(s->incl - 98.2 * kDeg) < 1e-12);
    QVERIFY(rapport().split('\n').contains("Arg. perigee       : 90.0000 dg"));
}

void TestOrbiteDialog::positionVitesse_data()
{
    QTest::addColumn<QStringList>("champs");  // x y z (km), vx vy vz (km/s)
    QTest::addColumn<bool>("accepte");
    QTest::newRow("LEO") << QStringList{"7000", "0", "0", "0", "1", "7.4"} << true;
    QTest::newRow("au-dela de la liberation") << QStringList{"7000", "0", "0", "0", "11", "0"} << false;
    QTest::newRow("R et V alignes") << QStringList{"7000", "0", "0", "7", "0", "0"} << false;
}

void TestOrbiteDialog::positionVitesse()
{
    QFETCH(QStringList, champs);
    QFETCH(bool, accepte);
    const QList<SatGeo *> avant = fenetre->satellites;
    onglet(2);
    tape("lineEdit_nom", "PV");
    const char *noms[6] = {"doubleSpinBox_x", "doubleSpinBox_y", "doubleSpinBox_z",
                           "doubleSpinBox_vx", "doubleSpinBox_vy", "doubleSpinBox_vz"};
    for (int k = 0; k < 6; ++k)
        tape(noms[k], champs[k]);
    ajoute();
    sceneALInstant();
    if (!accepte) {
        QVERIFY2(message().startsWith("Erreur constructeur d'orbite : Orbite non elliptique !\n"), qPrintable(message()));
        QCOMPARE(fenetre->satellites, avant);
        return;
    }
    QCOMPARE(fenetre->satellites.size(), avant.size() + 1);
    const SatGeo *s = fenetre->satellites.last();
    // vis-viva: 1/a = 2/r - v^2/mu
    const double r = 7.0e6, v2 = 1000.0 * 1000.0 + 7400.0 * 7400.0;
    QVERIFY(qAbs(s->demiAxe * (2.0 / r - v2 / kMu) - 1.0) < 1e-12);
    QVERIFY(qAbs(s->incl - std::atan2(7.4, 1.0)) < 1e-12);
    QVERIFY(message().contains(QString::fromUtf8("« PV » ajouté")));
}

void TestOrbiteDialog::nomVide()
{
    const QList<SatGeo *> avant = fenetre->satellites;
    tape("lineEdit_nom", "   ");
    ajoute();
    QCOMPARE(message(), QStringLiteral("Donnez un nom au satellite (79 octets au plus)."));
    QCOMPARE(fenetre->satellites, avant);
}

// Pictures of the dialog after a design on each tab, kept in the test's directory.
void TestOrbiteDialog::captures()
{
    for (int i : {0, 1, 2}) {
        onglet(i);
        ajoute();
        QApplication::processEvents();
        const QImage image = dialogue->grab().toImage();
        QVERIFY(image.save(QStringLiteral("concepteur_onglet%1.png").arg(i)));
        QSet<QRgb> couleurs;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                couleurs.insert(image.pixel(x, y));
        QVERIFY(couleurs.size() > 10);  // text drawn, not a blank window
        QVERIFY(!rapport().isEmpty());
    }
    QVERIFY(conf->grab().save(QStringLiteral("configuration_generale.png")));
}

QTEST_MAIN(TestOrbiteDialog)
#include "test_orbitedialog.moc"
