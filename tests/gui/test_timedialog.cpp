// Scheduling dialog driven through its widgets: pending edits and "Synchro", the scenario that
// applies at once, calendar fields and Julian days following each other (impossible dates
// normalised), corrections of the normalisation shown back, "Date actuelle (UTC)", the
// "Courant" row, the empty-schedule warning, the help window and the closing order.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/timedialog.h"
#include "essai_ihm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

namespace {
// Seconds between the Unix epoch and J2000.0 (2000 January 1, 12h UT): 10957.5 days.
constexpr double UNIX_J2000_S = 946728000.0;
constexpr double tolSec = 1e-3;
// The Julian-day spin boxes show six decimals.
constexpr double tolJour = 0.5e-6;

const QString TEXTE_FIN_AVANT_DEBUT = QString::fromUtf8(
    "La date de fin précède la date de début : la simulation se réduit à l'instant de début.");
const QString TEXTE_DUREE_TROP_COURTE = QString::fromUtf8(
    "La durée simulée est plus courte qu'un pas : la simulation se réduit à l'instant de début.");
} // namespace

class TestTimeDialog : public QObject
{
    Q_OBJECT
    Caelora *fenetre = nullptr;
    TimeDialog *dialogue = nullptr;

    template <class W>
    W *controle(const QString &nom) { return controleDans<W>(dialogue, nom); }
    // Types a value into a spin box as a user does: select all, type, Enter.
    void tape(const QString &nom, const QString &texte)
    {
        tapeDansSpin(controle<QAbstractSpinBox>(nom), texte);
    }
    void clique(const QString &nom) { QTest::mouseClick(controle<QPushButton>(nom), Qt::LeftButton); }
    QString texte(const QString &nom) { return controle<QLabel>(nom)->text(); }
    int entier(const QString &nom) { return controle<QSpinBox>(nom)->value(); }
    double decimal(const QString &nom) { return controle<QDoubleSpinBox>(nom)->value(); }
    QWidget *fenetreAide()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Aide ordonnancement")
                return w;
        return nullptr;
    }
    void ouvre()
    {
        fenetre->actions().first()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
    }

private slots:
    void initTestCase();
    void init();
    void openedFromFirstMenuAction();
    void accelerationWaitsForSynchro();
    void scenarioAppliesAlone();
    void julianDayFillsCalendar_data();
    void julianDayFillsCalendar();
    void calendarFillsJulianDay_data();
    void calendarFillsJulianDay();
    void dateBeyondJulianDayRangeRefused_data();
    void dateBeyondJulianDayRangeRefused();
    void tooManySlicesRefused();
    void noEmptyBandAtTheFoot();
    void normalisationCorrectionsShown_data();
    void normalisationCorrectionsShown();
    void valuesKeepFullPrecision();
    void emptyScheduleWarning_data();
    void emptyScheduleWarning();
    void presentInstantRefillsEverything();
    void validSynchroAfterEmptySchedule();
    void courantFollowsScene();
    void closingClosesHelp_data();
    void closingClosesHelp();
    void closingMainWindowClosesDialog();
};

void TestTimeDialog::initTestCase()
{
    // A French desktop: the fields still show and take a decimal point.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    fenetre = new Caelora;
    fenetre->show();
    dialogue = fenetre->findChild<TimeDialog *>();
    QVERIFY(dialogue);
    QVERIFY(!dialogue->isVisible());
}

// Known schedule typed into the dialog and sent: 2000 January 1 12h to January 3 12h UT
// (JD 2451545 to 2451547), default pace and slices, no scenario.
void TestTimeDialog::init()
{
    if (!dialogue->isVisible())
        ouvre();
    controle<QComboBox>("comboBox_scenar")->setCurrentIndex(0);
    tape("doubleSpinBox_jjDeb", "2451545");
    tape("doubleSpinBox_jjFin", "2451547");
    tape("doubleSpinBox_accel", "1500");
    tape("doubleSpinBox_jperiode", "1");
    tape("doubleSpinBox_jcreneau", "86400");
    tape("doubleSpinBox_decalTime", "0");
    clique("pushButton_Synchro");
    QCOMPARE(fenetre->sim.tdeb, 0.0);
    QCOMPARE(fenetre->sim.tfin, 172800.0);
    QCOMPARE(fenetre->sim.nbPas, 2880);
}

void TestTimeDialog::openedFromFirstMenuAction()
{
    const QList<QAction *> actions = fenetre->actions();
    // First of the context menu, before "&Configuration" and "&Help".
    QCOMPARE(actions.first()->text(), QString("&Ordonnancement"));
    int nombre = 0;
    for (const QAction *a : actions)
        nombre += a->text() == "&Ordonnancement";
    QCOMPARE(nombre, 1);
    QCOMPARE(dialogue->parentWidget(), static_cast<QWidget *>(fenetre));
    QVERIFY(!dialogue->isModal());
    QCOMPARE(dialogue->windowTitle(), QString("Dialog"));
    QCOMPARE(texte("label_titre"), QString("Horaires simulation"));
    auto *scenar = controle<QComboBox>("comboBox_scenar");
    QCOMPARE(scenar->count(), 3);
    QCOMPARE(scenar->itemText(0), QString("Sans modification"));
    QCOMPARE(scenar->itemText(1), QString("Synchro avec levers"));
    QCOMPARE(scenar->itemText(2), QString("Synchro avec couchers"));
}

void TestTimeDialog::accelerationWaitsForSynchro()
{
    tape("doubleSpinBox_accel", "3000");
    // Enter in a spin box presses no button: neither "Synchro" nor "Date actuelle (UTC)".
    QCOMPARE(fenetre->sim.accel, 1500.0);
    QCOMPARE(fenetre->sim.dureePas, 60.0);
    QCOMPARE(fenetre->sim.tdeb, 0.0);
    QCOMPARE(fenetre->sim.nbPas, 2880);

    clique("pushButton_Synchro");
    // One tick of 40 ms at 3000 s/s simulates 120 s; two days hold 1440 such steps.
    QCOMPARE(fenetre->sim.accel, 3000.0);
    QCOMPARE(fenetre->sim.dureePas, 120.0);
    QCOMPARE(fenetre->sim.nbPas, 1440);
    QCOMPARE(fenetre->commande->nbPas, 1440);
}

void TestTimeDialog::scenarioAppliesAlone()
{
    tape("doubleSpinBox_accel", "3000");
    tape("doubleSpinBox_jjFin", "2451550");
    QSignalSpy normalisations(&fenetre->sim, &Simulation::horaireNormalise);
    auto *scenar = controle<QComboBox>("comboBox_scenar");

    QTest::keyClick(scenar, Qt::Key_Down);
    QCOMPARE(scenar->currentText(), QString("Synchro avec levers"));
    QCOMPARE(fenetre->sim.scenar, 1);
    QCOMPARE(normalisations.count(), 1);
    QCOMPARE(fenetre->sim.accel, 1500.0);
    QCOMPARE(fenetre->sim.tfin, 172800.0);

    QTest::keyClick(scenar, Qt::Key_Down);
    QCOMPARE(fenetre->sim.scenar, 2);
    QTest::keyClick(scenar, Qt::Key_Up);
    QTest::keyClick(scenar, Qt::Key_Up);
    QCOMPARE(fenetre->sim.scenar, 0);
    QCOMPARE(normalisations.count(), 4);

    // The pending edits are still in the dialog and go with "Synchro".
    clique("pushButton_Synchro");
    QCOMPARE(fenetre->sim.accel, 3000.0);
    QCOMPARE(fenetre->sim.tfin, 5 * 86400.0);
}

void TestTimeDialog::julianDayFillsCalendar_data()
{
    QTest::addColumn<QString>("extremite");
    QTest::addColumn<QString>("jj");
    QTest::addColumn<QVector<int>>("attendu"); // year, month, day, hour, minute, second
    QTest::addColumn<QString>("jour");
    // J2000.0 is 2000 January 1 at 12h, a Saturday (Meeus, ch. 7).
    QTest::newRow("J2000.0 start") << "Deb" << "2451545" << QVector<int>{2000, 1, 1, 12, 0, 0}
                                   << "Samedi";
    QTest::newRow("J2000.0 end") << "Fin" << "2451545" << QVector<int>{2000, 1, 1, 12, 0, 0}
                                 << "Samedi";
    // First day of the Gregorian calendar, Friday 1582 October 15 (Meeus, ch. 7).
    QTest::newRow("Gregorian reform") << "Deb" << "2299160.5" << QVector<int>{1582, 10, 15, 0, 0, 0}
                                      << "Vendredi";
    // JD 2451179.4998148 is 1998 December 31, 23:59:44, a Thursday; six decimals are typed.
    QTest::newRow("1998 Dec 31 23:59:44") << "Fin" << "2451179.499815"
                                          << QVector<int>{1998, 12, 31, 23, 59, 44} << "Jeudi";
    // 0.1 s before 2000 January 2, 0h: the rounded seconds carry into the next day, not into an
    // hour 24 of January 1 (Sunday January 2).
    QTest::newRow("rounding to midnight") << "Deb" << "2451545.499999"
                                          << QVector<int>{2000, 1, 2, 0, 0, 0} << "Dimanche";
}

void TestTimeDialog::julianDayFillsCalendar()
{
    QFETCH(QString, extremite);
    QFETCH(QString, jj);
    QFETCH(QVector<int>, attendu);
    QFETCH(QString, jour);
    tape("doubleSpinBox_jj" + extremite, jj);
    const QVector<int> champs{entier("spinBox_annee" + extremite), entier("spinBox_mois" + extremite),
                              entier("spinBox_jour" + extremite), entier("spinBox_h" + extremite),
                              entier("spinBox_m" + extremite), entier("spinBox_s" + extremite)};
    QCOMPARE(champs, attendu);
    QCOMPARE(texte("label_jour" + extremite), jour);
}

void TestTimeDialog::calendarFillsJulianDay_data()
{
    QTest::addColumn<QString>("extremite");
    QTest::addColumn<QString>("base");          // Julian day typed first
    QTest::addColumn<QStringList>("saisies");   // then these fields, in order: "name=value"
    QTest::addColumn<double>("jjAttendu");
    QTest::addColumn<QVector<int>>("attendu");  // fields shown afterwards
    QTest::addColumn<QString>("jour");
    QTest::addColumn<double>("instant");        // tdeb or tfin after "Synchro", UT s since J2000.0

    // 1998 December 31, 23:59:44 is JD 2451179.4998148, a Thursday; it lies 365 days, 12 h and
    // 16 s before J2000.0.
    QTest::newRow("plain date, start")
        << "Deb" << "2451545"
        << QStringList{"annee=1998", "mois=12", "jour=31", "h=23", "m=59", "s=44"} << 2451179.4998148
        << QVector<int>{1998, 12, 31, 23, 59, 44} << "Jeudi" << -31579216.0;
    // 2021 January 1, 0h is JD 2459215.5 (Astronomical Almanac); April 30, 0h is 119 days later.
    // April 31 does not exist: it is May 1, a Saturday, JD 2459335.5.
    QTest::newRow("April 31") << "Deb" << "2459334.5" << QStringList{"jour=31"} << 2459335.5
                              << QVector<int>{2021, 5, 1, 0, 0, 0} << "Samedi" << 673099200.0;
    QTest::newRow("hour 24") << "Fin" << "2459334.5" << QStringList{"h=24"} << 2459335.5
                             << QVector<int>{2021, 5, 1, 0, 0, 0} << "Samedi" << 673099200.0;
    QTest::newRow("23h60mn60s") << "Fin" << "2459334.5" << QStringList{"h=23", "m=60", "s=60"}
                                << 2459335.5 + 60.0 / 86400 << QVector<int>{2021, 5, 1, 0, 1, 0}
                                << "Samedi" << 673099260.0;
    // 2021 February 1, 0h is JD 2459246.5; February 29 of 2021 is Monday March 1, JD 2459274.5.
    QTest::newRow("February 29, 2021") << "Fin" << "2459246.5" << QStringList{"jour=29"} << 2459274.5
                                       << QVector<int>{2021, 3, 1, 0, 0, 0} << "Lundi"
                                       << 667828800.0;
}

void TestTimeDialog::calendarFillsJulianDay()
{
    QFETCH(QString, extremite);
    QFETCH(QString, base);
    QFETCH(QStringList, saisies);
    QFETCH(double, jjAttendu);
    QFETCH(QVector<int>, attendu);
    QFETCH(QString, jour);
    QFETCH(double, instant);
    tape("doubleSpinBox_jj" + extremite, base);
    for (const QString &saisie : saisies) {
        const QStringList nomValeur = saisie.split('=');
        tape("spinBox_" + nomValeur.at(0) + extremite, nomValeur.at(1));
    }
    QVERIFY2(std::fabs(decimal("doubleSpinBox_jj" + extremite) - jjAttendu) <= tolJour,
             qPrintable(QString::number(decimal("doubleSpinBox_jj" + extremite), 'f', 7)));
    const QVector<int> champs{entier("spinBox_annee" + extremite), entier("spinBox_mois" + extremite),
                              entier("spinBox_jour" + extremite), entier("spinBox_h" + extremite),
                              entier("spinBox_m" + extremite), entier("spinBox_s" + extremite)};
    QCOMPARE(champs, attendu);
    QCOMPARE(texte("label_jour" + extremite), jour);

    clique("pushButton_Synchro");
    const double obtenu = extremite == "Deb" ? fenetre->sim.tdeb : fenetre->sim.tfin;
    QVERIFY2(std::fabs(obtenu - instant) <= tolSec, qPrintable(QString::number(obtenu, 'f', 4)));
}

void TestTimeDialog::dateBeyondJulianDayRangeRefused_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("valeur");
    // The year fields reach -4800 and 99999, the Julian-day fields 0 (-4712 January 1, 12h)
    // to 10000000 (22666 December 20, Meeus's algorithm of ch. 7).
    QTest::newRow("end year 99999") << "spinBox_anneeFin" << "99999";
    QTest::newRow("start year -4800") << "spinBox_anneeDeb" << "-4800";
    QTest::newRow("start year -4713") << "spinBox_anneeDeb" << "-4713";
}

// A date the Julian-day field cannot hold is refused in red, the fields show the date kept,
// and "Synchro" sends that date: nothing is moved to a bound unseen.
void TestTimeDialog::dateBeyondJulianDayRangeRefused()
{
    QFETCH(QString, champ);
    QFETCH(QString, valeur);
    auto *alerte = controle<QLabel>("label_horaireVide");
    const QString extremite = champ.right(3);
    const QVector<int> avant{entier("spinBox_annee" + extremite), entier("spinBox_mois" + extremite),
                             entier("spinBox_jour" + extremite), entier("spinBox_h" + extremite)};
    tape(champ, valeur);
    QVERIFY(alerte->isVisible());
    QCOMPARE(alerte->text(), QString::fromUtf8("Date refusée : elle doit rester entre le 1/1/-4712 et le "
                                               "20/12/22666 (jours juliens 0 à 10000000)."));
    const QVector<int> apres{entier("spinBox_annee" + extremite), entier("spinBox_mois" + extremite),
                             entier("spinBox_jour" + extremite), entier("spinBox_h" + extremite)};
    QCOMPARE(apres, avant);
    QCOMPARE(decimal("doubleSpinBox_jj" + extremite), extremite == "Deb" ? 2451545.0 : 2451547.0);
    clique("pushButton_Synchro");
    QVERIFY(!alerte->isVisible());
    QCOMPARE(fenetre->sim.tdeb, 0.0);
    QCOMPARE(fenetre->sim.tfin, 172800.0);

    // the next accepted edit takes the message away
    tape(champ, valeur);
    QVERIFY(alerte->isVisible());
    tape("spinBox_mois" + extremite, "2");
    QVERIFY(!alerte->isVisible());
}

// 27000 years in slices of a millionth of a day: 1e13 slices, more than the clock can count.
// Refused in red; nothing is sent, the clock keeps its schedule.
void TestTimeDialog::tooManySlicesRefused()
{
    auto *alerte = controle<QLabel>("label_horaireVide");
    tape("doubleSpinBox_jjDeb", "0");
    tape("doubleSpinBox_jjFin", "10000000");
    tape("doubleSpinBox_jperiode", "0.000001");
    tape("doubleSpinBox_jcreneau", "0.01");
    QSignalSpy normalisations(&fenetre->sim, &Simulation::horaireNormalise);
    clique("pushButton_Synchro");
    QCOMPARE(normalisations.count(), 0);
    QVERIFY(alerte->isVisible());
    QVERIFY2(alerte->text().startsWith(QString::fromUtf8(
                 "Horaire refusé : la durée simulée compte 10000000000000 tranches d'observation, au plus "
                 "1000000000.")),
             qPrintable(alerte->text()));
    QCOMPARE(fenetre->sim.tdeb, 0.0);
    QCOMPARE(fenetre->sim.tfin, 172800.0);
    QCOMPARE(fenetre->sim.nbPas, 2880);

    // a slice of a day over the same span is accepted whole: 10000000 slices
    tape("doubleSpinBox_jperiode", "1");
    clique("pushButton_Synchro");
    QVERIFY(!alerte->isVisible());
    QCOMPARE(fenetre->sim.tdeb, (0.0 - 2451545.0) * 86400);
    QCOMPARE(fenetre->sim.tfin, (10000000.0 - 2451545.0) * 86400);
    // 1e7 windows of 0.01 s in steps of 0.01 s
    QCOMPARE(fenetre->sim.nbPas, 10000000);
    fenetre->commande->sliderPas->setValue(fenetre->sim.nbPas - 1);
    // the last step lies in one of the last slices: the whole span is scheduled
    QVERIFY(fenetre->sim.tCourant < fenetre->sim.tfin);
    QVERIFY(fenetre->sim.tCourant > fenetre->sim.tfin - 3 * 86400);
}

// The dialog keeps its size; its rows share the spare height instead of leaving a band at
// the foot, where the schedule's notice keeps its room.
void TestTimeDialog::noEmptyBandAtTheFoot()
{
    QTest::qWait(50);  // the layout settles through the event loop
    QCOMPARE(dialogue->size(), QSize(720, 399));
    const QWidget *dernier = controle<QLabel>("label_horaireVide");
    QVERIFY(dernier->isHidden());
    const int bas = dernier->mapTo(dialogue, QPoint(0, dernier->height())).y();
    const int margeMaxPx = 20;
    QVERIFY2(dialogue->height() - bas <= margeMaxPx, qPrintable(QString::number(dialogue->height() - bas)));
}

void TestTimeDialog::normalisationCorrectionsShown_data()
{
    QTest::addColumn<QString>("creneau");
    QTest::addColumn<QString>("accel");
    QTest::addColumn<QString>("periodeJours");
    QTest::addColumn<double>("creneauAttendu");
    QTest::addColumn<double>("accelAttendu");
    QTest::addColumn<double>("periodeAttendueJours");
    QTest::addColumn<QStringList>("ensuite"); // typed afterwards, then "Synchro" again
    // A window longer than the one-day slice is shortened to 86400 s; a two-day slice then
    // keeps the corrected window, not the 100000 s typed before.
    QTest::newRow("window above slice") << "100000" << "1500" << "1" << 86400.0 << 1500.0 << 1.0
                                        << QStringList{"jperiode=2"};
    // 40 ms at 3000 s/s is 120 s, more than a 100 s window: the step becomes 100 s and the
    // acceleration 100 s / 0.04 s = 2500, which a one-day window then keeps.
    QTest::newRow("step above window") << "100" << "3000" << "1" << 100.0 << 2500.0 << 1.0
                                       << QStringList{"jcreneau=86400"};
    // A slice of zero days cannot cut the span: it is set back to one day.
    QTest::newRow("empty slice") << "3600" << "1500" << "0" << 3600.0 << 1500.0 << 1.0
                                 << QStringList{};
}

void TestTimeDialog::normalisationCorrectionsShown()
{
    QFETCH(QString, creneau);
    QFETCH(QString, accel);
    QFETCH(QString, periodeJours);
    QFETCH(double, creneauAttendu);
    QFETCH(double, accelAttendu);
    QFETCH(double, periodeAttendueJours);
    QFETCH(QStringList, ensuite);
    tape("doubleSpinBox_jcreneau", creneau);
    tape("doubleSpinBox_accel", accel);
    tape("doubleSpinBox_jperiode", periodeJours);
    clique("pushButton_Synchro");
    QCOMPARE(decimal("doubleSpinBox_jcreneau"), creneauAttendu);
    QCOMPARE(decimal("doubleSpinBox_accel"), accelAttendu);
    QCOMPARE(decimal("doubleSpinBox_jperiode"), periodeAttendueJours);
    QCOMPARE(fenetre->sim.creneau, creneauAttendu);
    QCOMPARE(fenetre->sim.accel, accelAttendu);
    QCOMPARE(fenetre->sim.periode, periodeAttendueJours * 86400);

    // The dialog stored the corrected values, not only showed them.
    for (const QString &saisie : ensuite) {
        const QStringList nomValeur = saisie.split('=');
        tape("doubleSpinBox_" + nomValeur.at(0), nomValeur.at(1));
        if (nomValeur.at(0) == "jcreneau")
            creneauAttendu = nomValeur.at(1).toDouble();
        else
            periodeAttendueJours = nomValeur.at(1).toDouble();
    }
    clique("pushButton_Synchro");
    QCOMPARE(fenetre->sim.creneau, creneauAttendu);
    QCOMPARE(fenetre->sim.accel, accelAttendu);
    QCOMPARE(fenetre->sim.periode, periodeAttendueJours * 86400);
}

void TestTimeDialog::valuesKeepFullPrecision()
{
    // Values finer than the spin boxes show (from a scenario file) go back unchanged.
    fenetre->sim.accel = 1234.5678;
    fenetre->sim.periode = 86400.0 * 1.23456789;
    fenetre->sim.creneau = 3600.125;
    fenetre->sim.decalage = -0.005;
    dialogue->majDepuisSimulation();
    QCOMPARE(decimal("doubleSpinBox_accel"), 1234.57);
    clique("pushButton_Synchro");
    QCOMPARE(fenetre->sim.accel, 1234.5678);
    QCOMPARE(fenetre->sim.periode, 86400.0 * 1.23456789);
    QCOMPARE(fenetre->sim.creneau, 3600.125);
    QCOMPARE(fenetre->sim.decalage, -0.005);

    // The span's ends go back to the second even where a Julian day cannot hold them
    // (850036963 s is 850036963.00001 s through its Julian day): the clock stays on its step.
    fenetre->sim.tdeb = 850036963.0;
    fenetre->sim.tfin = fenetre->sim.tdeb + 2 * 86400.0;
    fenetre->sim.accel = 1500;
    fenetre->sim.periode = fenetre->sim.creneau = 86400;
    fenetre->sim.decalage = 0;
    fenetre->sim.tCourant = fenetre->sim.tdeb + 86400.0;
    dialogue->majDepuisSimulation();
    clique("pushButton_Synchro");
    QCOMPARE(fenetre->sim.tdeb, 850036963.0);
    QCOMPARE(fenetre->sim.tfin, 850036963.0 + 2 * 86400.0);
    QCOMPARE(fenetre->sim.numPas, 1440);
    QCOMPARE(fenetre->sim.tCourant, 850036963.0 + 86400.0);
}

void TestTimeDialog::emptyScheduleWarning_data()
{
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("message");
    QTest::newRow("end before start") << "2451540" << TEXTE_FIN_AVANT_DEBUT;
    // 30 s after the start, shorter than one 60 s step.
    QTest::newRow("span shorter than a step") << "2451545.000347" << TEXTE_DUREE_TROP_COURTE;
}

void TestTimeDialog::emptyScheduleWarning()
{
    QFETCH(QString, fin);
    QFETCH(QString, message);
    auto *alerte = controle<QLabel>("label_horaireVide");
    QVERIFY(!alerte->isVisible());

    tape("doubleSpinBox_jjFin", fin);
    QVERIFY(!alerte->isVisible()); // nothing sent yet
    clique("pushButton_Synchro");
    QVERIFY(alerte->isVisible());
    QCOMPARE(alerte->text(), message);
    // The simulation is reduced to its start instant.
    QCOMPARE(fenetre->sim.nbPas, 1);
    QCOMPARE(fenetre->sim.numPas, 0);
    QCOMPARE(fenetre->sim.tCourant, fenetre->sim.tdeb);

    tape("doubleSpinBox_jjFin", "2451547");
    clique("pushButton_Synchro");
    QVERIFY(!alerte->isVisible());
    QCOMPARE(fenetre->sim.nbPas, 2880);
}

void TestTimeDialog::presentInstantRefillsEverything()
{
    tape("doubleSpinBox_accel", "3000");
    tape("doubleSpinBox_jcreneau", "3600");
    tape("doubleSpinBox_decalTime", "120");
    clique("pushButton_Synchro");
    fenetre->commande->sliderPas->setValue(17);

    // The present instant from the Unix clock, independent of the Julian-day formula.
    const qint64 avantUnix = QDateTime::currentSecsSinceEpoch();
    clique("pushButton_Now");
    const qint64 apresUnix = QDateTime::currentSecsSinceEpoch();
    const double present = fenetre->sim.tCourant;
    QVERIFY(present >= avantUnix - UNIX_J2000_S && present <= apresUnix - UNIX_J2000_S);

    const auto dateAffichee = [this](const QString &e) {
        return QDateTime(QDate(entier("spinBox_annee" + e), entier("spinBox_mois" + e),
                               entier("spinBox_jour" + e)),
                         QTime(entier("spinBox_h" + e), entier("spinBox_m" + e), entier("spinBox_s" + e)),
                         Qt::UTC);
    };
    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(qint64(present + UNIX_J2000_S), Qt::UTC);
    QCOMPARE(dateAffichee("Deb"), maintenant.addDays(-1));
    QCOMPARE(dateAffichee("Fin"), maintenant.addDays(1));
    const QString semaine[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    QCOMPARE(texte("label_jourDeb"), semaine[maintenant.addDays(-1).date().dayOfWeek() - 1]);
    QCOMPARE(texte("label_jourFin"), semaine[maintenant.addDays(1).date().dayOfWeek() - 1]);
    // Unix day 0 (1970 January 1, 0h) is JD 2440587.5.
    const double jjPresent = (present + UNIX_J2000_S) / 86400.0 + 2440587.5;
    QVERIFY(std::fabs(decimal("doubleSpinBox_jjDeb") - (jjPresent - 1)) <= tolJour);
    QVERIFY(std::fabs(decimal("doubleSpinBox_jjFin") - (jjPresent + 1)) <= tolJour);
    QVERIFY(std::fabs(texte("l_julien").toDouble() - jjPresent) <= 0.5e-4 + tolJour);
    QCOMPARE(texte("l_annee").toInt(), maintenant.date().year());
    QCOMPARE(texte("l_seconde").toInt(), maintenant.time().second());

    QCOMPARE(decimal("doubleSpinBox_accel"), 1500.0);
    QCOMPARE(decimal("doubleSpinBox_jperiode"), 1.0);
    QCOMPARE(decimal("doubleSpinBox_jcreneau"), 86400.0);
    QCOMPARE(decimal("doubleSpinBox_decalTime"), 0.0);
    QCOMPARE(fenetre->sim.decalage, 0.0);
    // The panel stands at the present instant: step 1440 of the 2880 of two days.
    QCOMPARE(fenetre->commande->nbPas, 2880);
    QCOMPARE(fenetre->commande->numPas, 1440);
    QCOMPARE(fenetre->commande->sliderPas->value(), 1440);
}

// A user's sequence: a fast pace, steps and a run, a window wider than the slice (corrected),
// an end before the start (the notice, one step), then a valid end typed and "Synchro" clicked
// where the user saw it: the notice comes and goes without moving the controls, and the
// one-year schedule shown in the dialog is the panel's.
void TestTimeDialog::validSynchroAfterEmptySchedule()
{
    fixeHorloge([] { return 809026608.0; });  // 2025-08-19 17:36:48 UTC
    clique("pushButton_Now");
    fixeHorloge(nullptr);
    QCOMPARE(entier("spinBox_anneeFin"), 2025);
    // a click at a place of the dialog, as the pointer gives it to whatever control is there
    const auto cliqueEn = [this](const QPoint &p) {
        QWidget *cible = dialogue->childAt(p);
        QVERIFY(cible);
        QTest::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(dialogue, p));
    };
    // the end year typed as a user does: click in the field, select, type, no Enter
    const auto tapeAnneeFin = [&](const char *annee) {
        // focus follows the click only in the active window
        dialogue->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialogue));
        auto *champ = controle<QSpinBox>("spinBox_anneeFin");
        cliqueEn(champ->mapTo(dialogue, champ->rect().center()));
        QTRY_VERIFY(champ->hasFocus());
        QTest::keyClick(champ, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(champ, annee);
    };
    auto *synchro = controle<QPushButton>("pushButton_Synchro");
    const QPoint placeSynchro = synchro->mapTo(dialogue, synchro->rect().center());

    tape("doubleSpinBox_accel", "15000");
    cliqueEn(placeSynchro);
    QCOMPARE(fenetre->sim.nbPas, 288);  // two days in steps of 600 s
    CommandWidget *panneau = fenetre->commande;
    const int pasAvant = panneau->numPas;
    for (int k = 0; k < 20; ++k)
        QTest::mouseClick(panneau->boutonUnPas, Qt::LeftButton);
    QCOMPARE(panneau->numPas, pasAvant + 20);
    QTest::mouseClick(panneau->boutonPlay, Qt::LeftButton);
    QTest::qWait(2000);
    QTest::mouseClick(panneau->boutonPlay, Qt::LeftButton);
    QCOMPARE(panneau->boutonPlay->text(), QString("PLAY"));

    tape("doubleSpinBox_jcreneau", "200000");
    cliqueEn(placeSynchro);
    QCOMPARE(decimal("doubleSpinBox_jcreneau"), 86400.0);
    QVERIFY(controle<QLabel>("label_horaireVide")->isHidden());

    tapeAnneeFin("2024");
    cliqueEn(placeSynchro);
    QVERIFY(controle<QLabel>("label_horaireVide")->isVisible());
    QCOMPARE(texte("label_horaireVide"), TEXTE_FIN_AVANT_DEBUT);
    QCOMPARE(synchro->mapTo(dialogue, synchro->rect().center()), placeSynchro);
    QCOMPARE(fenetre->sim.nbPas, 1);
    QTest::mouseClick(panneau->boutonPlay, Qt::LeftButton);
    QTRY_COMPARE(panneau->boutonPlay->text(), QString("PLAY"));
    QTest::mouseClick(panneau->boutonUnPas, Qt::LeftButton);
    QCOMPARE(panneau->numPas, 0);

    tapeAnneeFin("2026");
    cliqueEn(placeSynchro);
    QVERIFY(controle<QLabel>("label_horaireVide")->isHidden());
    QCOMPARE(entier("spinBox_anneeFin"), 2026);
    QCOMPARE(fenetre->sim.tfin - fenetre->sim.tdeb, (365 + 2) * 86400.0);
    QCOMPARE(fenetre->sim.dureePas, 600.0);
    QCOMPARE(fenetre->sim.nbPas, (365 + 2) * 144);
    QCOMPARE(panneau->nbPas, fenetre->sim.nbPas);
    QTest::keyClick(panneau->sliderPas, Qt::Key_End);
    QCOMPARE(panneau->sliderPas->value(), fenetre->sim.nbPas - 1);
    QCOMPARE(panneau->numPas, fenetre->sim.nbPas - 1);
}

void TestTimeDialog::courantFollowsScene()
{
    QSlider *pas = fenetre->commande->sliderPas;
    // Step 720 of 60 s is half a day after 2000 January 1, 12h: Sunday January 2, 0h.
    pas->setValue(720);
    QCOMPARE(texte("l_julien"), QString("2451545.5000"));
    QCOMPARE(texte("l_strJour"), QString("Dimanche"));
    const QStringList champs{texte("l_annee"), texte("l_mois"), texte("l_jour"),
                             texte("l_heure"), texte("l_minute"), texte("l_seconde")};
    QCOMPARE(champs, (QStringList{"2000", "1", "2", "0", "0", "0"}));

    // Hidden, the dialog does not follow; shown again, it shows the displayed instant.
    dialogue->hide();
    pas->setValue(0);
    QCOMPARE(texte("l_julien"), QString("2451545.5000"));
    ouvre();
    QCOMPARE(texte("l_julien"), QString("2451545.0000"));
    QCOMPARE(texte("l_strJour"), QString("Samedi"));
    QCOMPARE(texte("l_heure"), QString("12"));
}

void TestTimeDialog::closingClosesHelp_data()
{
    QTest::addColumn<bool>("echap");
    QTest::newRow("close") << false;
    QTest::newRow("Escape key") << true;
}

void TestTimeDialog::closingClosesHelp()
{
    QFETCH(bool, echap);
    clique("pushButton_Aide");
    QWidget *aide = fenetreAide();
    QVERIFY(aide);
    QVERIFY(aide->isVisible());
    QVERIFY(aide->parentWidget() == nullptr);
    auto *etiquette = qobject_cast<QLabel *>(aide);
    QVERIFY(etiquette);
    QVERIFY(etiquette->text().endsWith(
        QString::fromUtf8("<h4>Synchro</h4><ul>Envoi des paramètres à la simulation.</ul>")));

    if (echap)
        QTest::keyClick(dialogue, Qt::Key_Escape);
    else
        dialogue->close();
    QVERIFY(!dialogue->isVisible());
    QVERIFY(!aide->isVisible());
}

void TestTimeDialog::closingMainWindowClosesDialog()
{
    clique("pushButton_Aide");
    QVERIFY(fenetreAide()->isVisible());
    fenetre->close();
    QVERIFY(!dialogue->isVisible());
    QVERIFY(!fenetreAide()->isVisible());
    delete fenetre;
    fenetre = nullptr;
}

QTEST_MAIN(TestTimeDialog)
#include "test_timedialog.moc"
