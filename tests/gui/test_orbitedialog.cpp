// "Concevoir une orbite", opened from "Configuration générale" and driven through its widgets
// under a French locale: the three designs, their reports, the refusals explained in the
// dialog, the satellite list and the scene after each design.
#include "app/caelora.h"
#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "app/confdialog.h"
#include "app/orbitedialog.h"
#include "essai_ihm.h"
#include "instant_essai.h"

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
    // Replaces the text of a field as a user does: select all, type (accented letters too).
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
        for (const QChar c : texte) {  // keyClicks knows ASCII only
            if (c.unicode() < 0x80)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }
    void onglet(int i)
    {
        QTabBar *barre = controle<QTabWidget>("tabWidget")->tabBar();
        QTest::mouseClick(barre, Qt::LeftButton, Qt::NoModifier, barre->tabRect(i).center());
        QCOMPARE(controle<QTabWidget>("tabWidget")->currentIndex(), i);
    }
    void ajoute() { QTest::mouseClick(controle<QPushButton>("pushButton_ajouter"), Qt::LeftButton); }
    void apercu() { QTest::mouseClick(controle<QPushButton>("pushButton_apercu"), Qt::LeftButton); }
    QString message() { return controle<QLabel>("label_message")->text(); }
    QString rapport() { return controle<QPlainTextEdit>("plainTextEdit_rapport")->toPlainText(); }
    QStringList listeDuDialogue()
    {
        auto *modele = qobject_cast<QStringListModel *>(conf->findChild<QListView *>("listView_selSats")->model());
        return modele ? modele->stringList() : QStringList();
    }
    // The scene is at its instant again: the Sun back from the design's date (at the grid
    // instant of the shown instant for the general precision), every satellite propagated to
    // the shown instant.
    void sceneALInstant()
    {
        const double dUT = fenetre->sim.tAffiche / 86400.0;
        const double dTT = dUT + jul2deltaET(dUT + 2451545.0);
        QCOMPARE(sunT, instantGrille(dTT, VITESSE_SOLEIL_RAD_PAR_JOUR, fenetre->sim.precision));
        QVERIFY(qAbs(sunT - dTT) * VITESSE_SOLEIL_RAD_PAR_JOUR <= 0.5 * fenetre->sim.precision);
        for (const SatGeo *s : fenetre->sim.satellites)
            QCOMPARE(s->dateEtat, fenetre->sim.tAffiche);
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        installeRapporteur(rapporteurTest);
        fermeBoites(gardien, this, [this](QMessageBox *m) { boites << m->windowTitle() + " : " + m->text(); });
    }
    void init()
    {
        fenetre = std::make_unique<Caelora>();
        fenetre->sim.drawSatellites = true;  // satellites propagated by every scene update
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
    void heliosynchroneRepetitions_data();
    void heliosynchroneRepetitions();
    void apercuSansAjout();
    void nomsDistincts_data();
    void nomsDistincts();
    void ongletEffaceLeMessage();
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
    QVERIFY(qAbs(j2000.msecsTo(controle<QDateTimeEdit>("dateTimeEdit_date")->dateTime()) / 1000.0 - fenetre->sim.tCourant) < 0.001);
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
    const int avant = fenetre->sim.satellites.size();
    tape("lineEdit_nom", "SSO 26/369");
    tape("dateTimeEdit_date", "20060728180000");  // each section full moves to the next
    QCOMPARE(controle<QDateTimeEdit>("dateTimeEdit_date")->dateTime(), QDateTime(QDate(2006, 7, 28), QTime(18, 0), Qt::UTC));
    tape("spinBox_jours", "26");
    tape("spinBox_orbites", "369");
    tape("doubleSpinBox_heure", "10.5");
    ajoute();
    QCOMPARE(fenetre->sim.satellites.size(), avant + 1);
    const SatGeo *s = fenetre->sim.satellites.last();
    QCOMPARE(QByteArray(s->nom), QByteArray("SSO 26/369"));
    QCOMPARE(s->t0, 2400.25 * 86400.0);  // 2006 Jul 28 18h = JD 2453945.25
    QCOMPARE(listeDuDialogue().last(), QStringLiteral("SSO 26/369"));
    QCOMPARE(message(), QString::fromUtf8("Satellite « SSO 26/369 » ajouté à la liste."));
    const QStringList lignes = rapport().split('\n');
    QCOMPARE(lignes.first(), QStringLiteral("Parametres orbitaux du satellite SSO 26/369  dans Rc"));
    QVERIFY(lignes.contains("Orbite heliosyncrone a 0.00 % pres"));
    QVERIFY(lignes.contains("La periode de repetitivite est de 26  jours"));
    QVERIFY(lignes.contains("Elle met en jeu 369 orbites"));
    QVERIFY(lignes.contains("Le noeud ascendant est cote jour"));
    sceneALInstant();
}

// Admissible repetitions go from 6.33 to 16.63 nodal revolutions a day (the equatorial
// sun-synchronous orbit, then a perigee at 100 km; bounds and altitudes from the textbook
// J2 rates solved independently). A refused one says why and which repetitions exist, and
// clears the report of the orbit designed before it.
void TestOrbiteDialog::heliosynchroneRepetitions_data()
{
    QTest::addColumn<QString>("jours");
    QTest::addColumn<QString>("orbites");
    QTest::addColumn<QString>("refus");  // empty: accepted
    const QString domaine1 = QString::fromUtf8(" Les orbites héliosynchrones font de 6.33 à 16.63 orbites par jour, soit en "
                                               "1 jour de 7 à 16 orbites. Satellite non ajouté.");
    const QString domaine3 = QString::fromUtf8(" Les orbites héliosynchrones font de 6.33 à 16.63 orbites par jour, soit en "
                                               "3 jours de 19 à 49 orbites. Satellite non ajouté.");
    const QString sansInclinaison = QString::fromUtf8("Aucune orbite héliosynchrone ne fait %1 en %2 : il faudrait une "
                                                      "inclinaison au-delà de 180° (cos i < −1).");
    const QString sous100 = QString::fromUtf8("Le périgée est à %1 km d'altitude, sous la limite de 100 km : le satellite "
                                              "n'y ferait pas une révolution.");
    QTest::newRow("1 en 1 jour") << "1" << "1" << sansInclinaison.arg("1 orbite", "1 jour") + domaine1;
    QTest::newRow("5 en 1 jour") << "1" << "5" << sansInclinaison.arg("5 orbites", "1 jour") + domaine1;
    QTest::newRow("2 en 3 jours") << "3" << "2" << sansInclinaison.arg("2 orbites", "3 jours") + domaine3;
    QTest::newRow("14 en 3 jours") << "3" << "14" << sansInclinaison.arg("14 orbites", "3 jours") + domaine3;
    QTest::newRow("18 en 3 jours (6.00)") << "3" << "18" << sansInclinaison.arg("18 orbites", "3 jours") + domaine3;
    QTest::newRow("19 en 3 jours (6.33)") << "3" << "19" << QString();
    QTest::newRow("16 en 1 jour, 271 km") << "1" << "16" << QString();
    QTest::newRow("49 en 3 jours (16.33)") << "3" << "49" << QString();
    QTest::newRow("50 en 3 jours, 92.592 km") << "3" << "50" << sous100.arg("92.592") + domaine3;
    QTest::newRow("17 en 1 jour, 7.627 km") << "1" << "17" << sous100.arg("7.627") + domaine1;
    QTest::newRow("30 en 1 jour, sous la surface")
        << "1" << "30"
        << QString::fromUtf8("Le périgée (4370.068 km du centre de la Terre) est sous la surface de la Terre (6378.137 km).") + domaine1;
}

void TestOrbiteDialog::heliosynchroneRepetitions()
{
    QFETCH(QString, jours);
    QFETCH(QString, orbites);
    QFETCH(QString, refus);
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    apercu();  // 26 days, 369 orbits: a report in the pane
    QVERIFY(rapport().contains("Elle met en jeu 369 orbites"));
    tape("spinBox_jours", jours);
    tape("spinBox_orbites", orbites);
    ajoute();
    sceneALInstant();
    if (!refus.isEmpty()) {
        QCOMPARE(message(), refus);
        QCOMPARE(rapport(), QString());
        QCOMPARE(fenetre->sim.satellites, avant);
        QCOMPARE(listeDuDialogue().size(), avant.size());
        return;
    }
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
    QCOMPARE(message(), QString::fromUtf8("Satellite « Conception » ajouté à la liste."));
    const QStringList lignes = rapport().split('\n');
    QVERIFY(lignes.contains("Orbite heliosyncrone a 0.00 % pres"));
    QVERIFY(lignes.contains("La periode de repetitivite est de " + jours + "  jours"));
    QVERIFY(lignes.contains("Elle met en jeu " + orbites + " orbites"));
}

// "Aperçu" shows the report of the design without adding it; "Ajouter ce satellite" then
// adds that orbit, and the next preview names the design as it would be added.
void TestOrbiteDialog::apercuSansAjout()
{
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    QCOMPARE(controle<QPushButton>("pushButton_apercu")->text(), QString::fromUtf8("Aperçu"));
    tape("dateTimeEdit_date", "20060728180000");
    apercu();
    QCOMPARE(fenetre->sim.satellites, avant);
    QCOMPARE(listeDuDialogue().size(), avant.size());
    QCOMPARE(message(), QString::fromUtf8("Aperçu de « Conception » : satellite pas encore ajouté."));
    const QString vu = rapport();
    QVERIFY(vu.startsWith("Parametres orbitaux du satellite Conception  dans Rc\n"));
    QVERIFY(vu.contains("Elle met en jeu 369 orbites"));
    sceneALInstant();
    ajoute();
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
    QCOMPARE(rapport(), vu);  // the orbit previewed is the one added
    QCOMPARE(fenetre->sim.satellites.last()->t0, 2400.25 * 86400.0);
    apercu();
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
    QVERIFY(rapport().startsWith("Parametres orbitaux du satellite Conception 2  dans Rc\n"));
    QCOMPARE(message(), QString::fromUtf8("Aperçu de « Conception 2 » : satellite pas encore ajouté."));
    // a refused preview clears the report and adds nothing
    tape("spinBox_orbites", "14");
    apercu();
    QCOMPARE(rapport(), QString());
    QVERIFY2(message().startsWith(QString::fromUtf8("Aucune orbite héliosynchrone ne fait 14 orbites en 26 jours")), qPrintable(message()));
    QVERIFY(!message().contains(QString::fromUtf8("non ajouté")));
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
}

// Designs named alike, or named as a satellite of the list, get the first free "nom 2",
// "nom 3"…; a name at the byte limit is cut by whole characters to make room for the number.
void TestOrbiteDialog::nomsDistincts_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QStringList>("ajoutes");  // names of three designs added in turn
    QTest::newRow("Conception") << "Conception" << QStringList{"Conception", "Conception 2", "Conception 3"};
    QTest::newRow("le satellite d'exemple") << "Bidon" << QStringList{"Bidon 2", "Bidon 3", "Bidon 4"};
    const QString e39a = QString(39, QChar(0xE9)) + 'a';  // 79 bytes in UTF-8
    QTest::newRow("79 octets, e accent") << e39a << QStringList{e39a, QString(38, QChar(0xE9)) + " 2", QString(38, QChar(0xE9)) + " 3"};
    QTest::newRow("79 octets") << QString(79, 'x') << QStringList{QString(79, 'x'), QString(77, 'x') + " 2", QString(77, 'x') + " 3"};
}

void TestOrbiteDialog::nomsDistincts()
{
    QFETCH(QString, nom);
    QFETCH(QStringList, ajoutes);
    QCOMPARE(QByteArray(fenetre->sim.satellites.first()->nom), QByteArray("Bidon"));
    const int avant = fenetre->sim.satellites.size();
    tape("lineEdit_nom", nom);
    QCOMPARE(controle<QLineEdit>("lineEdit_nom")->text(), nom);
    for (const QString &attendu : ajoutes) {
        ajoute();
        QCOMPARE(message(), QString::fromUtf8("Satellite « %1 » ajouté à la liste.").arg(attendu));
        QCOMPARE(QString::fromUtf8(fenetre->sim.satellites.last()->nom), attendu);
        QCOMPARE(listeDuDialogue().last(), attendu);
    }
    QCOMPARE(fenetre->sim.satellites.size(), avant + ajoutes.size());
}

// Changing tab clears the status line of the design made on the tab left.
void TestOrbiteDialog::ongletEffaceLeMessage()
{
    tape("spinBox_orbites", "14");
    ajoute();
    QVERIFY(!message().isEmpty());
    onglet(1);
    QCOMPARE(message(), QString());
    ajoute();
    QVERIFY(message().contains(QString::fromUtf8("ajouté à la liste")));
    onglet(2);
    QCOMPARE(message(), QString());
}

void TestOrbiteDialog::quasiCirculaire_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("refus");  // empty: accepted
    QTest::addColumn<double>("perigeeDeg");  // argument of perigee when accepted
    const QString sous100 = QString::fromUtf8("Le périgée est à %1 km d'altitude, sous la limite de 100 km : le satellite "
                                              "n'y ferait pas une révolution. Satellite non ajouté.");
    QTest::newRow("gelee, perigee a 90 deg") << "7000.5" << "0" << "0.001" << QString() << 90.0;
    QTest::newRow("e = 1.06") << "7000" << "0.8" << "0.7" << QString::fromUtf8("L'excentricité √((e·cos ω)² + (e·sin ω)²) = 1.063015 doit être inférieure à 1. Satellite non ajouté.") << 0.0;
    QTest::newRow("perigee sous la surface") << "6500" << "-0.1" << "0" << QString::fromUtf8("Le périgée (5850.000 km du centre de la Terre) est sous la surface de la Terre (6378.137 km). Satellite non ajouté.") << 0.0;
    QTest::newRow("orbite dans la Terre") << "1000" << "0" << "0" << QString::fromUtf8("Le périgée (1000.000 km du centre de la Terre) est sous la surface de la Terre (6378.137 km). Satellite non ajouté.") << 0.0;
    // altitudes above the equatorial radius of 6378.1366 km
    QTest::newRow("perigee a 56.863 km") << "6500" << "-0.01" << "0" << sous100.arg("56.863") << 0.0;
    QTest::newRow("circulaire a 99.963 km") << "6478.1" << "0" << "0" << sous100.arg("99.963") << 0.0;
    QTest::newRow("circulaire a 100.063 km") << "6478.2" << "0" << "0" << QString() << 0.0;
}

void TestOrbiteDialog::quasiCirculaire()
{
    QFETCH(QString, a);
    QFETCH(QString, h);
    QFETCH(QString, k);
    QFETCH(QString, refus);
    QFETCH(double, perigeeDeg);
    const QList<SatGeo *> avant = fenetre->sim.satellites;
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
        QCOMPARE(fenetre->sim.satellites, avant);
        return;
    }
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
    const SatGeo *s = fenetre->sim.satellites.last();
    QVERIFY(qAbs(s->demiAxe / (a.toDouble() * 1000.0) - 1.0) < 1e-12);
    QVERIFY(qAbs(s->exc - std::hypot(h.toDouble(), k.toDouble())) < 1e-15);
    QVERIFY(qAbs(s->omega - perigeeDeg * kDeg) < 1e-12);
    QVERIFY(qAbs(s->incl - 98.2 * kDeg) < 1e-12);
    QVERIFY(rapport().split('\n').contains(QStringLiteral("Arg. perigee       : %1 dg").arg(perigeeDeg, 0, 'f', 4)));
}

void TestOrbiteDialog::positionVitesse_data()
{
    QTest::addColumn<QStringList>("champs");  // x y z (km), vx vy vz (km/s)
    QTest::addColumn<QString>("refus");       // empty: accepted
    const QString nonElliptique = QString::fromUtf8("Erreur constructeur d'orbite : Orbite non elliptique !\nLa vitesse atteint la "
                                                    "vitesse de libération, ou la position et la vitesse sont nulles ou alignées. "
                                                    "Satellite non ajouté.");
    const QString sousLaSurface = QString::fromUtf8("Le périgée (%1 km du centre de la Terre) est sous la surface de la Terre "
                                                    "(6378.137 km). Satellite non ajouté.");
    QTest::newRow("LEO") << QStringList{"7000", "0", "0", "0", "1", "7.4"} << QString();
    QTest::newRow("au-dela de la liberation") << QStringList{"7000", "0", "0", "0", "11", "0"} << nonElliptique;
    QTest::newRow("R et V alignes") << QStringList{"7000", "0", "0", "7", "0", "0"} << nonElliptique;
    // V at right angles to R: R is the perigee above circular speed, the apogee below it,
    // the perigee 2a - r with 1/a = 2/r - v^2/mu
    QTest::newRow("perigee a 91.863 km")
        << QStringList{"6470", "0", "0", "0", "0", "7.9"}
        << QString::fromUtf8("Le périgée est à 91.863 km d'altitude, sous la limite de 100 km : le satellite n'y ferait "
                             "pas une révolution. Satellite non ajouté.");
    QTest::newRow("perigee sous la surface") << QStringList{"7000", "0", "0", "0", "0", "6.5"} << sousLaSurface.arg("4128.520");
    QTest::newRow("orbite dans la Terre") << QStringList{"1000", "0", "0", "0", "1", "0"} << sousLaSurface.arg("1.256");
}

void TestOrbiteDialog::positionVitesse()
{
    QFETCH(QStringList, champs);
    QFETCH(QString, refus);
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    onglet(2);
    tape("lineEdit_nom", "PV");
    const char *noms[6] = {"doubleSpinBox_x", "doubleSpinBox_y", "doubleSpinBox_z",
                           "doubleSpinBox_vx", "doubleSpinBox_vy", "doubleSpinBox_vz"};
    for (int k = 0; k < 6; ++k)
        tape(noms[k], champs[k]);
    ajoute();
    sceneALInstant();
    if (!refus.isEmpty()) {
        QCOMPARE(message(), refus);
        QCOMPARE(fenetre->sim.satellites, avant);
        return;
    }
    QCOMPARE(fenetre->sim.satellites.size(), avant.size() + 1);
    const SatGeo *s = fenetre->sim.satellites.last();
    // vis-viva: 1/a = 2/r - v^2/mu
    const double r = 7.0e6, v2 = 1000.0 * 1000.0 + 7400.0 * 7400.0;
    QVERIFY(qAbs(s->demiAxe * (2.0 / r - v2 / kMu) - 1.0) < 1e-12);
    QVERIFY(qAbs(s->incl - std::atan2(7.4, 1.0)) < 1e-12);
    QVERIFY(message().contains(QString::fromUtf8("« PV » ajouté")));
}

void TestOrbiteDialog::nomVide()
{
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    tape("lineEdit_nom", "   ");
    ajoute();
    QCOMPARE(message(), QStringLiteral("Donnez un nom au satellite (79 octets au plus)."));
    QCOMPARE(fenetre->sim.satellites, avant);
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
