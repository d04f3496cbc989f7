// Main window: start-up state, schedule normalisation, step-to-instant conversion, offsets,
// guards against empty schedules, and a screenshot of the strip at the top of the screen.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/timedialog.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include <cmath>

namespace {
// Seconds between the Unix epoch and J2000.0 (2000 January 1, 12h UT): 10957.5 days.
constexpr double UNIX_J2000_S = 946728000.0;
constexpr double tolSec = 1e-6;
} // namespace

class TestHoraire : public QObject
{
    Q_OBJECT
    Caelora *fenetre = nullptr;
    double avantCreation = 0, apresCreation = 0;  // Unix clock around the window's creation, s from J2000.0
    // Puts the schedule back to a known span starting at tdeb = 0.
    void horaire(double etendueS, double periodeS, double creneauS, double accel)
    {
        fenetre->sim.tdeb = 0;
        fenetre->sim.tfin = etendueS;
        fenetre->sim.tCourant = 0;
        fenetre->sim.periode = periodeS;
        fenetre->sim.creneau = creneauS;
        fenetre->sim.accel = accel;
        fenetre->sim.decalage = 0;
        fenetre->sim.decalageCurseur = 0;
        fenetre->sim.scenar = 0;
        fenetre->sim.intervalleMs = 40;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startUp();
    void normalisation_data();
    void normalisation();
    void stepToInstant_data();
    void stepToInstant();
    void currentStepOutsideSpan();
    void scenarioAcceleration_data();
    void scenarioAcceleration();
    void emptySchedules_data();
    void emptySchedules();
    void tooManySlicesLengthenTheSlice();
    void offsetSlider();
    void synchroKeepsTheStepWithOffsets_data();
    void synchroKeepsTheStepWithOffsets();
    void windowAtTopOfScreen();
};

// The present instant from the Unix clock, independent of the Julian-day formula.
static double presentUnix() { return QDateTime::currentMSecsSinceEpoch() / 1000.0 - UNIX_J2000_S; }

void TestHoraire::initTestCase()
{
    avantCreation = presentUnix();
    fenetre = new Caelora;
    apresCreation = presentUnix();
}

void TestHoraire::cleanupTestCase()
{
    delete fenetre;
}

void TestHoraire::startUp()
{
    QCOMPARE(fenetre->sim.nbPas, 2880);
    QCOMPARE(fenetre->sim.numPas, 1440);
    QCOMPARE(fenetre->commande->labelPas->text(), QString("1440/2879"));
    QCOMPARE(fenetre->sim.dureePas, 60.0);
    // the present instant of the window's creation, however long a loaded machine takes
    QVERIFY2(fenetre->sim.tCourant >= std::floor(avantCreation) && fenetre->sim.tCourant <= apresCreation,
             "tCourant is the present instant");
    QCOMPARE(fenetre->sim.tCourant, std::floor(fenetre->sim.tCourant)); // truncated to the second
    QCOMPARE(fenetre->sim.tdeb, fenetre->sim.tCourant - 86400);
    QCOMPARE(fenetre->sim.tfin, fenetre->sim.tCourant + 86400);
    QCOMPARE(fenetre->windowTitle(), QString("Caelora"));
}

// Step counts of the normalisation; the window, step length and acceleration it settles on.
void TestHoraire::normalisation_data()
{
    QTest::addColumn<double>("etendue");
    QTest::addColumn<double>("periode");
    QTest::addColumn<double>("creneau");
    QTest::addColumn<double>("accel");
    QTest::addColumn<int>("nbPas");
    QTest::addColumn<double>("dureePas");
    QTest::addColumn<double>("creneauFinal");
    QTest::addColumn<double>("accelFinal");
    QTest::newRow("defaults") << 172800.0 << 86400.0 << 86400.0 << 1500.0 << 2880 << 60.0 << 86400.0 << 1500.0;
    QTest::newRow("2.5 days, one-hour windows") << 216000.0 << 86400.0 << 3600.0 << 1500.0 << 180 << 60.0 << 3600.0 << 1500.0;
    QTest::newRow("window longer than slice is clamped") << 172800.0 << 3600.0 << 7200.0 << 1500.0 << 2880 << 60.0 << 3600.0 << 1500.0;
    QTest::newRow("step longer than window lowers accel") << 1000.0 << 1000.0 << 100.0 << 3000.0 << 1 << 100.0 << 100.0 << 2500.0;
}

void TestHoraire::normalisation()
{
    QFETCH(double, etendue);
    QFETCH(double, periode);
    QFETCH(double, creneau);
    QFETCH(double, accel);
    horaire(etendue, periode, creneau, accel);
    fenetre->sim.normaliseHoraire();
    QTEST(fenetre->sim.nbPas, "nbPas");
    QTEST(fenetre->sim.dureePas, "dureePas");
    QTEST(fenetre->sim.creneau, "creneauFinal");
    QTEST(fenetre->sim.accel, "accelFinal");
    QCOMPARE(fenetre->commande->nbPas, fenetre->sim.nbPas);
    QCOMPARE(fenetre->sim.trancheSynchro, -1);
}

// Instant of a step: the unsimulated rest of each completed slice is skipped.
void TestHoraire::stepToInstant_data()
{
    QTest::addColumn<double>("periode");
    QTest::addColumn<double>("creneau");
    QTest::addColumn<int>("pas");
    QTest::addColumn<double>("instant");
    QTest::newRow("defaults: step 1440") << 86400.0 << 86400.0 << 1440 << 86400.0;
    QTest::newRow("defaults: step 7") << 86400.0 << 86400.0 << 7 << 420.0;
    QTest::newRow("one-hour windows: step 59") << 86400.0 << 3600.0 << 59 << 3540.0;
    QTest::newRow("one-hour windows: step 60 starts slice 2") << 86400.0 << 3600.0 << 60 << 86400.0;
    QTest::newRow("one-hour windows: step 121") << 86400.0 << 3600.0 << 121 << 172860.0;
    QTest::newRow("window clamped to slice: no jumps") << 3600.0 << 7200.0 << 100 << 6000.0;
}

void TestHoraire::stepToInstant()
{
    QFETCH(double, periode);
    QFETCH(double, creneau);
    QFETCH(int, pas);
    QFETCH(double, instant);
    horaire(3 * 86400.0, periode, creneau, 1500);
    fenetre->sim.normaliseHoraire();
    fenetre->majSceneSlot(pas);
    QVERIFY(std::fabs(fenetre->sim.tCourant - instant) < tolSec);
    QVERIFY(std::fabs(fenetre->sim.tAffiche - instant) < tolSec);
    // the time offset shifts every instant
    fenetre->sim.decalage = 30;
    fenetre->majSceneSlot(pas);
    QVERIFY(std::fabs(fenetre->sim.tCourant - (instant + 30)) < tolSec);
}

void TestHoraire::currentStepOutsideSpan()
{
    for (double t : {-10.0, 172800.0, 200000.0}) {
        horaire(172800, 86400, 86400, 1500);
        fenetre->sim.tCourant = t;
        fenetre->sim.normaliseHoraire();
        QCOMPARE(fenetre->sim.tCourant, 0.0);
        QCOMPARE(fenetre->sim.numPas, 0);
        QCOMPARE(fenetre->commande->sliderPas->value(), 0);
    }
    horaire(172800, 86400, 3600, 1500);
    fenetre->sim.tCourant = 86400 + 1800; // second slice, half an hour in
    fenetre->sim.normaliseHoraire();
    QCOMPARE(fenetre->sim.numPas, 90);
}

// Acceleration from a scenario file: negative means steps per slice.
void TestHoraire::scenarioAcceleration_data()
{
    QTest::addColumn<double>("creneau");
    QTest::addColumn<double>("accel");
    QTest::addColumn<double>("dureePas");
    QTest::addColumn<double>("accelFinal");
    QTest::newRow("-24 steps per day") << 86400.0 << -24.0 << 3600.0 << 90000.0;
    QTest::newRow("positive accel") << 86400.0 << 1500.0 << 60.0 << 1500.0;
    QTest::newRow("step longer than window") << 100.0 << 3000.0 << 100.0 << 2500.0;
}

void TestHoraire::scenarioAcceleration()
{
    QFETCH(double, creneau);
    QFETCH(double, accel);
    horaire(172800, 86400, creneau, accel);
    fenetre->sim.appliqueAccelScenario();
    QTEST(fenetre->sim.dureePas, "dureePas");
    QTEST(fenetre->sim.accel, "accelFinal");
}

// Schedules without a valid step are corrected to something the clock can run.
void TestHoraire::emptySchedules_data()
{
    QTest::addColumn<double>("etendue");
    QTest::addColumn<double>("periode");
    QTest::addColumn<double>("creneau");
    QTest::addColumn<double>("accel");
    QTest::addColumn<bool>("scenario");
    QTest::addColumn<int>("corrections");
    QTest::addColumn<int>("nbPas");
    QTest::newRow("end before start") << -3600.0 << 86400.0 << 86400.0 << 1500.0 << false << int(Simulation::HoraireVide) << 1;
    QTest::newRow("span shorter than a step") << 30.0 << 86400.0 << 86400.0 << 1500.0 << false << int(Simulation::HoraireVide) << 1;
    QTest::newRow("accel 0 from a scenario") << 172800.0 << 86400.0 << 86400.0 << 0.0 << true << int(Simulation::AccelCorrigee) << -1;
    QTest::newRow("slice of 0 days") << 172800.0 << 0.0 << 86400.0 << 1500.0 << false << int(Simulation::PeriodeCorrigee) << 2880;
}

void TestHoraire::emptySchedules()
{
    QFETCH(double, etendue);
    QFETCH(double, periode);
    QFETCH(double, creneau);
    QFETCH(double, accel);
    QFETCH(bool, scenario);
    QFETCH(int, corrections);
    horaire(etendue, periode, creneau, accel);
    QSignalSpy accelSpy(&fenetre->sim, &Simulation::accelModifiee);
    const int faites = scenario ? fenetre->sim.appliqueAccelScenario() : fenetre->sim.normaliseHoraire();
    QVERIFY((faites & corrections) == corrections);
    QFETCH(int, nbPas);
    if (nbPas > 0)
        QCOMPARE(fenetre->sim.nbPas, nbPas);
    QVERIFY(fenetre->sim.nbPas >= 1);
    QVERIFY(fenetre->sim.dureePas > 0);
    QVERIFY(fenetre->sim.periode > 0);
    QCOMPARE(accelSpy.count(), (faites & Simulation::AccelCorrigee) ? 1 : 0);
    QCOMPARE(fenetre->commande->nbPas, fenetre->sim.nbPas);
    QCOMPARE(fenetre->sim.numPas, 0);
    // every step of the corrected schedule gives a finite instant inside the span
    fenetre->majSceneSlot(fenetre->sim.nbPas - 1);
    QVERIFY(std::isfinite(fenetre->sim.tCourant));
}

// A scenario may hold more slices than the clock can count (1e13 slices of 0.0864 s over
// 27000 years): the slice is lengthened to 1e9 slices, shown in the dialog, and the whole
// span is scheduled, its last step in its last slice.
void TestHoraire::tooManySlicesLengthenTheSlice()
{
    const double etendue = 1e7 * 86400.0;
    horaire(etendue, 0.0864, 0.01, 1500);
    QSignalSpy periodes(&fenetre->sim, &Simulation::periodeModifiee);
    const int corrections = fenetre->sim.normaliseHoraire();
    QVERIFY(corrections & Simulation::PeriodeCorrigee);
    QCOMPARE(fenetre->sim.periode, 864.0);
    QCOMPARE(periodes.count(), 1);
    QCOMPARE(fenetre->sim.dureePas, 0.01);
    QCOMPARE(fenetre->sim.nbPas, 1000000000);
    QCOMPARE(fenetre->commande->sliderPas->maximum(), 999999999);
    fenetre->majSceneSlot(fenetre->sim.nbPas - 1);
    QVERIFY(fenetre->sim.tCourant < etendue);
    QVERIFY(fenetre->sim.tCourant >= etendue - 2 * 864.0);
}

void TestHoraire::offsetSlider()
{
    horaire(172800, 86400, 86400, 1500);
    fenetre->sim.normaliseHoraire();
    fenetre->commande->setPas(100, fenetre->sim.nbPas);
    fenetre->majSceneSlot(100);
    const double t = fenetre->sim.tCourant;
    for (int v : {999, -999, 0}) {
        fenetre->commande->sliderOffset->setValue(v);
        QCOMPARE(fenetre->sim.numPas, 100);
        QCOMPARE(fenetre->sim.tCourant, t);
        QVERIFY(std::fabs(fenetre->sim.tAffiche - (t + v / 999.0 * 86400)) < tolSec);
    }
}

// "Synchro" pressed with nothing changed leaves the clock where it is, whatever time offset
// or sunrise shift the current instant includes.
void TestHoraire::synchroKeepsTheStepWithOffsets_data()
{
    QTest::addColumn<double>("decalage");
    QTest::addColumn<int>("scenar");
    QTest::newRow("one-hour time offset") << 3600.0 << 0;
    QTest::newRow("negative offset") << -5400.0 << 0;
    QTest::newRow("slices synchronised on sunrise") << 0.0 << 1;
    QTest::newRow("sunset and an offset") << 1800.0 << 2;
}

void TestHoraire::synchroKeepsTheStepWithOffsets()
{
    QFETCH(double, decalage);
    QFETCH(int, scenar);
    horaire(10 * 86400.0, 86400, 3 * 3600, 1500);
    fenetre->sim.tdeb = 9000 * 86400.0; // 2024 August, far from the poles' long days at 45 deg N
    fenetre->sim.tfin = fenetre->sim.tdeb + 10 * 86400.0;
    fenetre->sim.tCourant = fenetre->sim.tdeb;
    fenetre->sim.normaliseHoraire();
    fenetre->sim.decalage = decalage;
    fenetre->sim.scenar = scenar;
    fenetre->commande->sliderPas->setValue(400); // second slice, through the panel
    QCOMPARE(fenetre->sim.numPas, 400);
    const double instant = fenetre->sim.tCourant;
    QVERIFY(std::fabs(instant - fenetre->sim.tdeb) > 86400); // the offsets are in tCourant
    auto *synchro = fenetre->timeDialog->findChild<QPushButton *>("pushButton_Synchro");
    QVERIFY(synchro);
    // the dialog holds the same schedule as the main window
    fenetre->timeDialog->majDepuisSimulation();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(synchro, Qt::LeftButton);
        QCOMPARE(fenetre->sim.numPas, 400);
        QCOMPARE(fenetre->commande->sliderPas->value(), 400);
    }
    fenetre->majSceneSlot(fenetre->sim.numPas);
    // the sunrise is found again from the Sun's state of the moment: same to well under 10 ms
    const double tolSecLever = 0.01;
    QVERIFY(std::fabs(fenetre->sim.tCourant - instant) < (scenar ? tolSecLever : tolSec));
    fenetre->sim.scenar = 0;
    fenetre->sim.decalage = 0;
}

void TestHoraire::windowAtTopOfScreen()
{
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    QTest::qWait(200);
    QCOMPARE(fenetre->windowTitle(), QString("Caelora"));
    QCOMPARE(fenetre->pos(), QPoint(0, 0));
    QScreen *ecran = QGuiApplication::primaryScreen();
    QCOMPARE(fenetre->width(), ecran->geometry().width() - (fenetre->minimumSizeHint().width() - fenetre->commande->minimumSizeHint().width()));
    // the screen's top strip shows the window's own pixels
    const QImage ecranImg = ecran->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fen = fenetre->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!ecranImg.isNull());
    int egaux = 0, total = 0;
    for (int y = 0; y < fen.height(); y += 3)
        for (int x = 0; x < fen.width(); x += 7, ++total)
            egaux += ecranImg.pixel(x, y) == fen.pixel(x, y);
    QVERIFY2(egaux > total * 9 / 10, qPrintable(QString("%1 of %2 pixels match").arg(egaux).arg(total)));
    // and the window is not blank: the button captions draw dark pixels
    int sombres = 0;
    for (int y = 0; y < fen.height(); ++y)
        for (int x = 0; x < fen.width() / 2; ++x)
            sombres += qGray(ecranImg.pixel(x, y)) < 80;
    QVERIFY2(sombres > 50, "the panel's captions are drawn");
    fenetre->hide();
}

QTEST_MAIN(TestHoraire)
#include "test_horaire.moc"
