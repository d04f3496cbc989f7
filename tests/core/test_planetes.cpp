// Planet ephemerides from mean orbital elements of date.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/planetes.h"
#include "astro/reperes.h"

namespace {

constexpr double FINE = 1e-12;  // rad: a precision whose grid instants are 1 ms apart at most

// Difference of two angles (rad) reduced to [-pi, pi), in arcseconds.
double ecartArcsec(double a, double b)
{
    return angle_mod_sym(a - b, DEUX_PI) / ARCSEC_EN_RAD;
}

// TT days from J2000.0 of a civil date at hour h (UT), through TT - UT.
double jourTT(int annee, int mois, double jour, double h)
{
    const double jj = dat2jul(jour + h / HEURES_PAR_JOUR, mois, annee);
    return jj + jul2deltaET(jj) - JJ2000;
}

void etatInitial()
{
    planetsT = JAMAIS_CALCULE;
    for (double &t : planetT)
        t = JAMAIS_CALCULE;
}

}  // namespace

class TestPlanetes : public QObject
{
    Q_OBJECT

private slots:
    void init() { etatInitial(); }
    void elementsMeeus31a();
    void kepler_data();
    void kepler();
    void heliocentriqueVSOP87_data();
    void heliocentriqueVSOP87();
    void geocentriqueVenus();
    void terreEtSoleil();
    void cache();
    void sansHistoire_data();
    void sansHistoire();
    void magnitudes_data();
    void magnitudes();
    void modeleUnique();
};

// Meeus, Astronomical Algorithms, example 31.a: Mercury's elements of date on 2065 June 24
// at 0h TD (T = 0.654770704997): L = 203.494701, a = 0.387098310, e = 0.20564510,
// i = 7.006171, Omega = 49.107650, varpi = 78.475382 deg.
void TestPlanetes::elementsMeeus31a()
{
    const double tolArcsec = 0.004;  // half a unit of 1e-6 deg (0.0018")
    const double tolUA = 5e-10;
    const double tolE = 5e-9;
    ElementsPlanete el;
    planetMeanElements(&el, (2475460.5 - JJ2000) / JOURS_PAR_SIECLE_JULIEN, 0);
    QVERIFY(std::fabs(ecartArcsec(el.L, deg2rad(203.494701))) <= tolArcsec);
    QVERIFY(std::fabs(el.a - 0.387098310) <= tolUA);
    QVERIFY(std::fabs(el.e - 0.20564510) <= tolE);
    QVERIFY(std::fabs(ecartArcsec(el.i, deg2rad(7.006171))) <= tolArcsec);
    QVERIFY(std::fabs(ecartArcsec(el.Omega, deg2rad(49.107650))) <= tolArcsec);
    QVERIFY(std::fabs(ecartArcsec(el.varpi, deg2rad(78.475382))) <= tolArcsec);
    QVERIFY(el.L >= 0.0 && el.L < DEUX_PI);
}

// Meeus, Astronomical Algorithms, example 30.a: e = 0.1, M = 5 deg gives E = 5.554589 deg.
// A circular orbit stops at the first evaluation with E = M.
void TestPlanetes::kepler_data()
{
    QTest::addColumn<double>("M");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("E");
    QTest::addColumn<int>("maxEval");
    QTest::newRow("Meeus 30.a") << deg2rad(5.0) << 0.1 << deg2rad(5.554589) << 10;
    QTest::newRow("cercle") << 2.0 << 0.0 << 2.0 << 1;
}

void TestPlanetes::kepler()
{
    QFETCH(double, M);
    QFETCH(double, e);
    QFETCH(double, E);
    QFETCH(int, maxEval);
    const double tolArcsec = 0.002;  // half a unit of 1e-6 deg
    int n = 0;
    const double x = solveKepler(M, e, &n);
    QVERIFY2(std::fabs(ecartArcsec(x, E)) <= tolArcsec,
             qPrintable(QString::number(rad2deg(x), 'f', 7)));
    QVERIFY(n >= 1 && n <= maxEval);
    if (e == 0.0)
        QCOMPARE(x, M);
}

// Heliocentric places against VSOP87 (Meeus, Astronomical Algorithms): Venus on 1992
// December 20.0 TD, example 32.a, L = 26.11428, B = -2.62070 deg, R = 0.724603 AU; the
// Earth on 1992 October 13.0 TD, example 25.b, L = 19.907372, B = -0.000179 deg,
// R = 0.99760775 AU. Mean elements without the periodic perturbations are good to about
// one arcminute for these planets, and the Earth's distance to the Moon's pull on it
// (5e-5 AU).
void TestPlanetes::heliocentriqueVSOP87_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("lDeg");
    QTest::addColumn<double>("bDeg");
    QTest::addColumn<double>("rUA");
    QTest::newRow("Venus 32.a") << 1 << -2568.5 << 26.11428 << -2.62070 << 0.724603;
    QTest::newRow("Terre 25.b") << 2 << -2636.5 << 19.907372 << -0.000179 << 0.99760775;
}

void TestPlanetes::heliocentriqueVSOP87()
{
    QFETCH(int, k);
    QFETCH(double, d);
    QFETCH(double, lDeg);
    QFETCH(double, bDeg);
    QFETCH(double, rUA);
    const double tolArcsec = 60.0;
    const double tolKm = 15000.0;  // 1e-4 AU
    computePlanets(d, FINE);
    const PlaneteHelio &h = planetHelio[k];
    const double el = ecartArcsec(h.l, deg2rad(lDeg));
    const double eb = ecartArcsec(h.b, deg2rad(bDeg));
    const double er = (h.r - rUA) * UA_M / KM_EN_M;
    QVERIFY2(std::fabs(el) <= tolArcsec, qPrintable(QString("l off by %1\"").arg(el)));
    QVERIFY2(std::fabs(eb) <= tolArcsec, qPrintable(QString("b off by %1\"").arg(eb)));
    QVERIFY2(std::fabs(er) <= tolKm, qPrintable(QString("r off by %1 km").arg(er)));
    // x, y, z are the same place
    QVERIFY(std::fabs(std::hypot(std::hypot(h.x, h.y), h.z) - h.r) < 1e-12);
    QVERIFY(std::fabs(ecartArcsec(std::atan2(h.y, h.x), h.l)) < 1e-6);
}

// Meeus, Astronomical Algorithms, example 33.a: Venus seen from the Earth on 1992
// December 20.0 TD. The geometric place, before the light-time iteration, has ecliptic
// x = +0.621746, y = -0.664810, z = -0.033134 AU: distance 0.910845 AU, lambda = 313.08289,
// beta = -2.08472 deg. (With the light time, which this model leaves out, the example ends
// at 0.910947 AU, 313.08102 and -2.08474 deg.)
void TestPlanetes::geocentriqueVenus()
{
    const double tolArcsec = 60.0;  // mean elements (1')
    const double tolKm = 15000.0;   // 1e-4 AU
    const double d = -2568.5;
    computeObliquity(d / JOURS_PAR_SIECLE_JULIEN);
    computePlanets(d, FINE);
    Vec3 ecl;
    m3_tmulv(&ecl, &eclToEq, &planetGeo[1]);  // back to the ecliptic of date
    const double dist = v3_norm(&ecl);
    const double lambda = std::atan2(ecl.y, ecl.x);
    const double beta = std::asin(ecl.z / dist);
    QVERIFY2(std::fabs(ecartArcsec(lambda, deg2rad(313.08289))) <= tolArcsec,
             qPrintable(QString::number(rad2deg(lambda), 'f', 5)));
    QVERIFY2(std::fabs(ecartArcsec(beta, deg2rad(-2.08472))) <= tolArcsec,
             qPrintable(QString::number(rad2deg(beta), 'f', 5)));
    QVERIFY2(std::fabs(dist - 0.910845 * UA_M) / KM_EN_M <= tolKm,
             qPrintable(QString::number(dist / UA_M, 'f', 6)));
}

// The Earth moves in the ecliptic of date (b = 0, z = 0) and entry 2 of the geocentric
// places is the Sun: opposite to the Earth, at its distance.
void TestPlanetes::terreEtSoleil()
{
    const double tolArcsec = 1e-6;
    for (double d = -40000.0; d <= 40000.0; d += 7919.3) {
        computeObliquity(d / JOURS_PAR_SIECLE_JULIEN);
        computePlanets(d, FINE);
        const PlaneteHelio &t = planetHelio[PLANETE_TERRE];
        QCOMPARE(t.b, 0.0);
        QCOMPARE(t.z, 0.0);
        Vec3 soleil;
        m3_tmulv(&soleil, &eclToEq, &planetGeo[PLANETE_TERRE]);
        QVERIFY(std::fabs(v3_norm(&soleil) / UA_M - t.r) < 1e-12);
        QVERIFY(std::fabs(soleil.z) < 1e-3);  // metres
        QVERIFY(std::fabs(ecartArcsec(std::atan2(soleil.y, soleil.x), t.l + PI)) < tolArcsec);
    }
}

// Each planet is computed at the instant of its own grid (step p over its mean motion, the
// Earth's that of the Sun, 0.0172 rad/day) nearest to the date. A second call at the same
// date and precision does nothing; another precision moves the grids and computes again. A
// small step recomputes the planets whose grid step it crosses; a jump back recomputes them
// all.
void TestPlanetes::cache()
{
    const double p = 1e-4;
    computePlanets(1000.0, p);
    planetGeo[0].x = 1234.0;  // marker: untouched unless the call does its work
    computePlanets(1000.0, p);
    QCOMPARE(planetGeo[0].x, 1234.0);
    computePlanets(1000.0, 0.0);
    QVERIFY(planetGeo[0].x != 1234.0);
    for (int k = 0; k < NB_PLANETES; ++k)
        QCOMPARE(planetT[k], 1000.0);

    // 0.01 day: Mercury moves 7e-4 rad, seven of its grid steps; Neptune 1e-6 rad, a hundredth
    // of one.
    const double vitesse[NB_PLANETES] = {DEUX_PI / 87.5, DEUX_PI / 224.7, 0.0172, DEUX_PI / 687.0,
                                         DEUX_PI / 4331.0, DEUX_PI / 10747.0, DEUX_PI / 30589.0,
                                         DEUX_PI / 59802.0};
    computePlanets(1000.0, p);
    double avant[NB_PLANETES];
    std::copy(planetT, planetT + NB_PLANETES, avant);
    computePlanets(1000.01, p);
    QCOMPARE(planetsT, 1000.01);
    for (int k = 0; k < NB_PLANETES; ++k)
        QCOMPARE(planetT[k], instantGrille(1000.01, vitesse[k], p));
    QVERIFY(planetT[0] != avant[0]);
    QCOMPARE(planetT[2], instantGrille(1000.01, 0.0172, p));
    QCOMPARE(planetT[7], avant[7]);

    computePlanets(500.0, p);
    for (int k = 0; k < NB_PLANETES; ++k)
        QVERIFY(std::fabs(planetT[k] - 500.0) * vitesse[k] <= 0.5 * p * (1.0 + 1e-9));
}

// The planets of a date and precision are the same, to the last bit, whatever was computed
// before: a clock running forward or back by a minute, a date of the same grid step, a jump,
// another precision.
void TestPlanetes::sansHistoire_data()
{
    QTest::addColumn<double>("precision");
    QTest::addColumn<QVector<double>>("avant");  // TT days from d
    QTest::addColumn<double>("precisionAvant");
    const double minute = 1.0 / MINUTES_PAR_JOUR;
    QVector<double> enAvant, enArriere;
    for (int m = 60; m >= 1; --m) {
        enAvant.append(-m * minute);
        enArriere.append(m * minute);
    }
    for (double p : {1e-4, 1e-6, 0.0}) {
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + ", en avant") << p << enAvant << p;
        QTest::newRow(n + ", en arriere") << p << enArriere << p;
        QTest::newRow(n + ", saut") << p << QVector<double>{-20000.0} << p;
        QTest::newRow(n + ", autre precision") << p << QVector<double>{-minute, 0.0} << 1e-3;
    }
}

void TestPlanetes::sansHistoire()
{
    QFETCH(double, precision);
    QFETCH(QVector<double>, avant);
    QFETCH(double, precisionAvant);
    struct Etat {
        PlaneteHelio helio[NB_PLANETES];
        Vec3 geo[NB_PLANETES];
        double mag[NB_PLANETES];
        Mat3 eclToEq;
    };
    auto etat = [] {
        Etat e;
        std::copy(planetHelio, planetHelio + NB_PLANETES, e.helio);
        std::copy(planetGeo, planetGeo + NB_PLANETES, e.geo);
        std::copy(planetMag, planetMag + NB_PLANETES, e.mag);
        e.eclToEq = eclToEq;
        return e;
    };
    for (const double d : {9000.6789, -36000.25, 0.0}) {
        etatInitial();
        computePlanets(d, precision);
        const Etat direct = etat();

        etatInitial();
        for (const double ecart : avant)
            computePlanets(d + ecart, precisionAvant);
        computePlanets(d, precision);
        const Etat obtenu = etat();
        QVERIFY2(std::memcmp(&obtenu, &direct, sizeof direct) == 0,
                 qPrintable(QString("d = %1").arg(d)));
    }
}

// Magnitudes at published events. Mars at its opposition of 2003 August 28: -2.88
// (the faint end of its range, +1.86, comes at a conjunction near aphelion, such as the
// one of 2002 August 10). Jupiter at its opposition of 2010 September 21: -2.9. Mercury at
// its transit of 2003 May 7 (inferior conjunction) is near the faint end of its range
// (-2.5 to +7.3): fainter than +5.
void TestPlanetes::magnitudes_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    const double tolMag = 0.2;  // the model spans the range by A -/+ B only
    QTest::newRow("Mars opposition")
        << 3 << jourTT(2003, 8, 28, 18.0) << -2.88 - tolMag << -2.88 + tolMag;
    QTest::newRow("Mars conjonction")
        << 3 << jourTT(2002, 8, 10, 12.0) << 1.86 - tolMag << 1.86 + tolMag;
    QTest::newRow("Jupiter opposition")
        << 4 << jourTT(2010, 9, 21, 12.0) << -2.9 - tolMag << -2.9 + tolMag;
    QTest::newRow("Mercure conjonction inferieure") << 0 << jourTT(2003, 5, 7, 8.0) << 5.0 << 7.3;
}

void TestPlanetes::magnitudes()
{
    QFETCH(int, k);
    QFETCH(double, d);
    QFETCH(double, min);
    QFETCH(double, max);
    computePlanets(d, FINE);
    QVERIFY2(planetMag[k] >= min && planetMag[k] <= max,
             qPrintable(QString("%1: magnitude %2").arg(planetNames[k]).arg(planetMag[k])));
    // Uranus and Neptune keep their fixed magnitudes.
    QCOMPARE(planetMag[6], 5.3);
    QCOMPARE(planetMag[7], 8.0);
}

// Only the elements of date solved through the true anomaly exist: another choice is
// refused and the start-up one accepted.
void TestPlanetes::modeleUnique()
{
    QVERIFY(initPlanets(0, 1));
    QVERIFY(!initPlanets(1, 1));
    QVERIFY(!initPlanets(0, 0));
}

QTEST_GUILESS_MAIN(TestPlanetes)
#include "test_planetes.moc"
