// Slices aligned on sunrise (scenario 1) or sunset (scenario 2), driven through the command
// panel's step slider: the first step of a slice lands on the Sun's event, the next steps
// keep their distance to it. The normalisation computes the step it chooses: that step is
// the first one processed.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/reperes.h"
#include "instant_essai.h"

#include <QSlider>
#include <QtTest>

#include <cmath>

namespace {

// UT seconds from J2000.0 of a civil date at hour h (UT).
double instantUT(int annee, int mois, double jour, double h)
{
    return (dat2jul(jour + h / HEURES_PAR_JOUR, mois, annee) - JJ2000) * SECONDES_PAR_JOUR;
}

} // namespace

class TestSynchroSoleil : public QObject
{
    Q_OBJECT
    Caelora *fenetre = nullptr;

    // A three-day span of one-day slices from tdeb, steps of 60 s, scenario s, the clock at
    // step premier.
    void horaire(double tdeb, int s, int premier)
    {
        fenetre->sim.tdeb = tdeb;
        fenetre->sim.tfin = tdeb + 3 * SECONDES_PAR_JOUR;
        fenetre->sim.tCourant = tdeb + premier * 60.0;
        fenetre->sim.periode = SECONDES_PAR_JOUR;
        fenetre->sim.creneau = SECONDES_PAR_JOUR;
        fenetre->sim.accel = 1500;
        fenetre->sim.decalage = 0;
        fenetre->sim.decalageCurseur = 0;
        fenetre->sim.scenar = s;
        fenetre->synchroTimeDialogSlot();
    }

    // Moves the panel's step slider to n, as the user does; the slider emits the step.
    void pas(int n)
    {
        fenetre->commande->sliderPas->setValue(n);
        QCOMPARE(fenetre->sim.numPas, n);
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        fenetre = new Caelora;
    }
    void cleanupTestCase() { delete fenetre; }
    void leversWayne();
    void leverEtCoucherGreenwich();
};

// Wayne, NJ (40.9 N, 74.3 W), 1990 June 25: sunrise 5:26 a.m. EDT = 9h26m UT (Almanac for
// Computers 1990, Nautical Almanac Office, U.S. Naval Observatory). That sunrise is the
// upper limb on the refracted horizon; the program's is the centre on the geometric horizon,
// 5.2 min later there (50' at 15 deg/h cos 40.9 cos 23.4 sin 112).
void TestSynchroSoleil::leversWayne()
{
    const double tolSec = 150.0;  // almanac to the minute, the program's simplified day
    QVERIFY(setObserver(deg2rad(-74.3), deg2rad(40.9)));
    // Slices from 6h UT, 1h03 local mean time: the sunrise asked for is that of the local
    // mean day of the step (at 4h UT, midnight EDT, it would still be June 24 there).
    horaire(instantUT(1990, 6, 25, 6.0), 1, 10);
    QVERIFY(fenetre->sim.nbPas >= 3 * 1440);

    pas(10);  // first step processed in slice 0, by the normalisation: it lands on the sunrise
    QCOMPARE(fenetre->commande->numPas, 10);
    const double lever = fenetre->sim.tCourant;
    const double attendu = instantUT(1990, 6, 25, 9.0 + 26.0 / 60.0) + 5.2 * 60.0;
    QVERIFY2(std::fabs(lever - attendu) <= tolSec,
             qPrintable(QString("sunrise %1 s from the expected instant").arg(lever - attendu)));

    pas(11);  // the next steps keep their distance to the sunrise
    QCOMPARE(fenetre->sim.tCourant, lever + 60.0);
    pas(3);
    QCOMPARE(fenetre->sim.tCourant, lever - 7 * 60.0);

    pas(1440 + 20);  // slice 1: its own sunrise, a day later (the Sun rises 20 s later)
    const double lever2 = fenetre->sim.tCourant;
    QVERIFY2(std::fabs(lever2 - lever - SECONDES_PAR_JOUR) <= 60.0,
             qPrintable(QString::number(lever2 - lever - SECONDES_PAR_JOUR)));
    pas(1440 + 21);
    QCOMPARE(fenetre->sim.tCourant, lever2 + 60.0);
}

// At longitude 0 the middle of sunrise and sunset is the Sun's transit: on 1992 October 13
// the equation of time is +13m42.6s (Meeus, Astronomical Algorithms, example 28.a), so the
// transit is at 11h46m17.4s UT. Scenario 1 gives the sunrise, scenario 2 the sunset. The
// Sun is taken at the instant of the step that fixes the shift: slices from 11h UT keep it
// near the transit (from 0h UT its right ascension would move the result by 2 min).
void TestSynchroSoleil::leverEtCoucherGreenwich()
{
    const double tolSec = 15.0;  // equation of time at 0h TD, geometric Sun, mean sidereal time
    QVERIFY(setObserver(0.0, deg2rad(51.4769)));
    horaire(instantUT(1992, 10, 13, 11.0), 1, 30);
    pas(30);
    const double lever = fenetre->sim.tCourant;
    horaire(instantUT(1992, 10, 13, 11.0), 2, 31);  // the normalisation forgets the sunrise shift
    pas(31);
    const double coucher = fenetre->sim.tCourant;
    const double transit = instantUT(1992, 10, 13, 12.0) - (13.0 * 60.0 + 42.6);
    QVERIFY2(std::fabs((lever + coucher) / 2.0 - transit) <= tolSec,
             qPrintable(QString("transit off by %1 s").arg((lever + coucher) / 2.0 - transit)));
    // Mid-October at 51.5 N: about 10.7 h of daylight between the centre's rise and set.
    QVERIFY2(coucher - lever > 10.2 * 3600.0 && coucher - lever < 11.2 * 3600.0,
             qPrintable(QString::number((coucher - lever) / 3600.0)));
}

QTEST_MAIN(TestSynchroSoleil)
#include "test_synchro_soleil.moc"
