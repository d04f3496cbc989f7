// Geocentric Moon, its phase frame and the rotation of its body.
#include <QtTest>

#include <QFile>
#include <QTextStream>
#include <cmath>
#include <cstring>

#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/lune_series.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

constexpr double LUMIERE_LUNE_J = 1.2833 / SECONDES_PAR_JOUR;  // light time removed, days
constexpr double FINE = 1e-9;  // rad: a precision whose grid instants are 0.2 ms apart at most

// Meeus, Astronomical Algorithms, examples 47.a, 48.a and 53.a: 1992 April 12, 0h TD.
constexpr double D_19920412 = -2820.5;  // TT days from J2000.0 (JDE 2448724.5)

// Difference of two angles (rad), reduced to [-period/2, period/2), in arcseconds.
double ecartArcsec(double a, double b, double periode = DEUX_PI)
{
    return angle_mod_sym(a - b, periode) / ARCSEC_EN_RAD;
}

// Scene order at TT day d: Sun, Earth rotation (UT), Moon position and frame.
void scene(double d)
{
    computeSun(d, FINE);
    const double dUT = d - jul2deltaET(d + JJ2000);
    updateEarthRotation(dUT, FINE);
    computeMoon(d, FINE);
    updateMoonFrame();
}

Vec3 colonne(const Mat3 &M, int j)
{
    return Vec3{M.m[3 * j], M.m[3 * j + 1], M.m[3 * j + 2]};
}

}  // namespace

class TestLune : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tablesMeeus();
    void meeus47a_data();
    void meeus47a();
    void cache();
    void sansHistoire_data();
    void sansHistoire();
    void phaseEtLimbe();
    void conjonctionEtOpposition();
    void reperesDuCiel();
    void librationMeeus53a();
    void poleSurEcliptique();
};

void TestLune::init()
{
    moonT = JAMAIS_CALCULE;
    moonOrientT = JAMAIS_CALCULE;
}

// Every row of the compiled tables 47.A and 47.B is the published one: the test data file
// holds the terms of Meeus, Astronomical Algorithms (2nd ed.), chapter 47, as printed.
void TestLune::tablesMeeus()
{
    QFile f(QStringLiteral(CAELORA_TEST_DATA "/lune_meeus47.csv"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    int nA = 0;
    int nB = 0;
    while (!in.atEnd()) {
        const QString ligne = in.readLine().trimmed();
        if (ligne.isEmpty() || ligne.startsWith('#') || ligne.startsWith("table"))
            continue;
        const QStringList c = ligne.split(',');
        QCOMPARE(c.size(), 7);
        const int D = c[1].toInt(), M = c[2].toInt(), Mp = c[3].toInt(), F = c[4].toInt();
        if (c[0] == "A") {
            QVERIFY2(nA < LUNE_NB_TERMES, "too many rows in table 47.A");
            const LuneTermeLR &t = luneTable47A[nA];
            const QString ctx = QString("47.A row %1").arg(nA + 1);
            QVERIFY2(t.D == D && t.M == M && t.Mp == Mp && t.F == F, qPrintable(ctx));
            QVERIFY2(t.sinL == c[5].toDouble(), qPrintable(ctx));
            QVERIFY2(t.cosR == (c[6].isEmpty() ? 0.0 : c[6].toDouble()), qPrintable(ctx));
            ++nA;
        } else {
            QCOMPARE(c[0], QStringLiteral("B"));
            QVERIFY2(nB < LUNE_NB_TERMES, "too many rows in table 47.B");
            const LuneTermeB &t = luneTable47B[nB];
            const QString ctx = QString("47.B row %1").arg(nB + 1);
            QVERIFY2(t.D == D && t.M == M && t.Mp == Mp && t.F == F, qPrintable(ctx));
            QVERIFY2(t.sinB == c[5].toDouble(), qPrintable(ctx));
            ++nB;
        }
    }
    QCOMPARE(nA, LUNE_NB_TERMES);
    QCOMPARE(nB, LUNE_NB_TERMES);
}

// 1992 April 12.0 TD. With the light time removed: longitude 133.16244, latitude
// -3.22911 deg, distance 368409.70 km (worked values of this program's Moon). Taken
// 1.2833 s later, so that the light time cancels, the series gives Meeus's example 47.a:
// 133.162655, -3.229126 deg, 368409.7 km.
void TestLune::meeus47a_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("lonDeg");
    QTest::addColumn<double>("latDeg");
    QTest::addColumn<double>("distKm");
    QTest::addColumn<double>("tolArcsec");
    QTest::addColumn<double>("tolKm");
    // tolerances: half a unit of the last decimal given
    QTest::newRow("avec temps de lumiere") << D_19920412 << 133.16244 << -3.22911 << 368409.70
                                           << 0.02 << 0.005;
    QTest::newRow("Meeus 47.a") << D_19920412 + LUMIERE_LUNE_J << 133.162655 << -3.229126
                                << 368409.7 << 0.002 << 0.05;
}

void TestLune::meeus47a()
{
    QFETCH(double, d);
    QFETCH(double, lonDeg);
    QFETCH(double, latDeg);
    QFETCH(double, distKm);
    QFETCH(double, tolArcsec);
    QFETCH(double, tolKm);
    computeMoon(d, FINE);
    const double eLon = ecartArcsec(moonLon, deg2rad(lonDeg));
    const double eLat = ecartArcsec(moonLat, deg2rad(latDeg));
    const double eDist = moonDist / KM_EN_M - distKm;
    QVERIFY2(std::fabs(eLon) <= tolArcsec, qPrintable(QString("longitude off by %1\"").arg(eLon)));
    QVERIFY2(std::fabs(eLat) <= tolArcsec, qPrintable(QString("latitude off by %1\"").arg(eLat)));
    QVERIFY2(std::fabs(eDist) <= tolKm, qPrintable(QString("distance off by %1 km").arg(eDist)));
    // The position is the distance along the direction.
    QVERIFY(std::fabs(v3_norm(&moonPos) - moonDist) < 1e-6);
}

// The Moon is computed at the instant of a fixed grid (step p / 0.23 days) nearest to the
// date: dates of the same grid step compute once, however close to its edges; the next step
// or a jump back computes again, at its grid instant. The orientation follows the same rule.
void TestLune::cache()
{
    const double p = 0.001;
    const double pas = p / 0.23;
    const double centre = 23000.0 * pas;  // a grid instant, 100.0 days give or take
    computeMoon(centre + 0.1 * pas, p);
    computeMoonOrientation(centre + 0.1 * pas, p);
    QVERIFY(std::fabs(moonT - centre) < 1e-9);
    QCOMPARE(moonOrientT, moonT);
    const double t0 = moonT;
    moonLon = 1234.0;  // markers: untouched unless computed again
    moonOrient.m[0] = 1234.0;
    for (double f : {0.49, -0.49, 0.0}) {
        computeMoon(centre + f * pas, p);
        computeMoonOrientation(centre + f * pas, p);
    }
    QCOMPARE(moonT, t0);
    QCOMPARE(moonLon, 1234.0);
    QCOMPARE(moonOrientT, t0);
    QCOMPARE(moonOrient.m[0], 1234.0);
    computeMoon(centre + 0.51 * pas, p);
    computeMoonOrientation(centre + 0.51 * pas, p);
    QVERIFY(std::fabs(moonT - (centre + pas)) < 1e-9);
    QVERIFY(moonLon != 1234.0);
    QCOMPARE(moonOrientT, moonT);
    QVERIFY(moonOrient.m[0] != 1234.0);
    computeMoon(50.0, p);
    computeMoonOrientation(50.0, p);
    QVERIFY(std::fabs(moonT - 50.0) <= 0.5 * pas);
    QCOMPARE(moonOrientT, moonT);
}

// The Moon's position and orientation of a date and precision are the same, to the last bit,
// whatever was computed before: a clock running forward or back by a minute, a date of the
// same grid step, a jump, another precision.
void TestLune::sansHistoire_data()
{
    QTest::addColumn<double>("precision");
    QTest::addColumn<QVector<double>>("avant");  // TT days from d
    QTest::addColumn<double>("precisionAvant");
    const double minute = 1.0 / MINUTES_PAR_JOUR;
    QVector<double> enAvant, enArriere;
    for (int m = 30; m >= 1; --m) {
        enAvant.append(-m * minute);
        enArriere.append(m * minute);
    }
    for (double p : {1e-4, 1e-7, 0.0}) {
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + ", en avant") << p << enAvant << p;
        QTest::newRow(n + ", en arriere") << p << enArriere << p;
        QTest::newRow(n + ", meme pas") << p << QVector<double>{-0.3 * p / 0.23} << p;
        QTest::newRow(n + ", saut") << p << QVector<double>{5000.0} << p;
        QTest::newRow(n + ", autre precision") << p << QVector<double>{-minute, 0.0} << 1e-3;
    }
}

void TestLune::sansHistoire()
{
    QFETCH(double, precision);
    QFETCH(QVector<double>, avant);
    QFETCH(double, precisionAvant);
    struct Etat {
        double lon, lat, dist;
        Vec3 ecl, dir, pos;
        Mat3 orient;
    };
    auto etat = [] {
        return Etat{moonLon, moonLat, moonDist, moonEcl, moonDir, moonPos, moonOrient};
    };
    for (const double d : {D_19920412, 9000.6789, 0.0}) {
        init();
        computeMoon(d, precision);
        computeMoonOrientation(d, precision);
        const Etat direct = etat();

        init();
        for (const double ecart : avant) {
            computeMoon(d + ecart, precisionAvant);
            computeMoonOrientation(d + ecart, precisionAvant);
        }
        computeMoon(d, precision);
        computeMoonOrientation(d, precision);
        const Etat obtenu = etat();
        QVERIFY2(std::memcmp(&obtenu, &direct, sizeof direct) == 0,
                 qPrintable(QString("d = %1").arg(d)));
    }
}

// Meeus, Astronomical Algorithms, example 48.a (1992 April 12.0 TD): phase angle
// i = 69.0756 deg, illuminated fraction k = 0.6786, position angle of the bright limb
// chi = 285.0 deg. The drawn phase angle is the supplement of i (its cosine is -cos i).
// Seen from the North Pole the zenith is the celestial pole, so the limb angle is the
// position angle of the normal to the Sun-Moon plane: chi + 90 deg, modulo 180 deg.
void TestLune::phaseEtLimbe()
{
    const double tolArcsec = 60.0;      // Meeus uses the apparent Sun (aberration 20")
    const double tolFraction = 0.0001;  // k quoted to 4 decimals
    const double tolLimbeArcsec = 360.0;  // chi quoted to 0.1 deg
    QVERIFY(setObserver(0.0, DEMI_PI));
    scene(D_19920412);
    const double e = ecartArcsec(moonPhaseAngle, deg2rad(180.0 - 69.0756));
    QVERIFY2(std::fabs(e) <= tolArcsec, qPrintable(QString("phase angle off by %1\"").arg(e)));
    QVERIFY(std::fabs((1.0 - moonPhaseCos) / 2.0 - 0.6786) <= tolFraction);
    const double eLimbe = ecartArcsec(moonLimbAngle, deg2rad(285.0 + 90.0), PI);
    QVERIFY2(std::fabs(eLimbe) <= tolLimbeArcsec,
             qPrintable(QString("limb angle %1 deg").arg(rad2deg(moonLimbAngle))));
}

// A Moon exactly toward the Sun is new: phase angle 0 (atan2(0, 1 - moonDist/sunDist));
// exactly away from it, full: phase angle pi. The limb angle stays a number.
void TestLune::conjonctionEtOpposition()
{
    QVERIFY(setObserver(deg2rad(2.35), deg2rad(48.85)));
    scene(D_19920412);
    sunDir = moonDir;
    updateMoonFrame();
    QCOMPARE(moonPhaseAngle, 0.0);
    QCOMPARE(moonPhaseCos, 1.0);
    QVERIFY(std::isfinite(moonLimbAngle));
    v3_neg(&sunDir, &moonDir);
    updateMoonFrame();
    QVERIFY(std::fabs(std::fabs(moonPhaseAngle) - PI) < 1e-15);
    QVERIFY(std::isfinite(moonLimbAngle));
    scene(D_19920412 + 1.0);  // the Sun back to its place
}

// moonBasis: the Moon's direction, then east (in the equator's plane) and north (toward
// the pole), right-handed. moonSkyAxes: the direction, then a horizontal vector, right-handed.
void TestLune::reperesDuCiel()
{
    const double tol = 1e-12;
    QVERIFY(setObserver(deg2rad(2.35), deg2rad(48.85)));
    scene(D_19920412);
    for (const Vec3 *b : {moonBasis, moonSkyAxes}) {
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(v3_norm(&b[i]) - 1.0) < tol);
        QVERIFY(std::fabs(v3_dot(&b[0], &b[1])) < tol);
        QVERIFY(std::fabs(v3_dot(&b[0], &b[2])) < tol);
        QVERIFY(std::fabs(v3_dot(&b[1], &b[2])) < tol);
        Vec3 c;
        v3_cross(&c, &b[0], &b[1]);
        QVERIFY(std::fabs(v3_dot(&c, &b[2]) - 1.0) < tol);
        QCOMPARE(b[0].x, moonDir.x);
    }
    QVERIFY(std::fabs(moonBasis[1].z) < tol);
    QVERIFY(moonBasis[2].z > 0.0);
    // East is where the right ascension grows.
    QVERIFY(moonBasis[1].x * -moonDir.y + moonBasis[1].y * moonDir.x > 0.0);
    const Vec3 zenith = colonne(obsFrame, 2);
    QVERIFY(std::fabs(v3_dot(&moonSkyAxes[1], &zenith)) < tol);
}

// Meeus, Astronomical Algorithms, example 53.a (1992 April 12.0 TD): total libration
// l = -1.23 deg, b = +4.20 deg, the selenographic longitude and latitude of the Earth.
// The body frame gives them as the coordinates of the direction of the Earth (J2000).
void TestLune::librationMeeus53a()
{
    const double tolArcsec = 180.0;  // 0.05 deg: the IAU rotation against Meeus's libration
    computeSun(D_19920412, FINE);
    computeMoon(D_19920412, FINE);
    computeMoonOrientation(D_19920412, FINE);
    computePrecession(0.0, D_19920412 / JOURS_PAR_SIECLE_JULIEN);
    Vec3 terre;
    v3_neg(&terre, &moonDir);
    m3_tmulv(&terre, &precMat, &terre);     // to J2000
    m3_tmulv(&terre, &moonOrient, &terre);  // to the Moon's body
    const double l = std::atan2(terre.y, terre.x);
    const double b = std::asin(terre.z);
    QVERIFY2(std::fabs(ecartArcsec(l, deg2rad(-1.23))) <= tolArcsec,
             qPrintable(QString("l = %1 deg").arg(rad2deg(l))));
    QVERIFY2(std::fabs(ecartArcsec(b, deg2rad(4.20))) <= tolArcsec,
             qPrintable(QString("b = %1 deg").arg(rad2deg(b))));
}

// The Moon's equator is inclined by I = 1.54242 deg on the ecliptic (Cassini's laws;
// Meeus, Astronomical Algorithms, ch. 53): the body's pole stays that far from the pole of
// the ecliptic (J2000) while the node turns, here over eight years.
void TestLune::poleSurEcliptique()
{
    const double tolArcsec = 180.0;  // 0.05 deg: the physical libration and the ecliptic's motion
    const double eps2000 = deg2rad(23.4392911);
    const Vec3 poleEcliptique{0.0, -std::sin(eps2000), std::cos(eps2000)};
    for (double d = 0.0; d <= 3000.0; d += 250.0) {
        computeMoonOrientation(d, FINE);
        const Vec3 pole = colonne(moonOrient, 2);
        const double i = std::acos(v3_dot(&pole, &poleEcliptique));
        QVERIFY2(std::fabs(ecartArcsec(i, deg2rad(1.54242))) <= tolArcsec,
                 qPrintable(QString("d = %1: inclination %2 deg").arg(d).arg(rad2deg(i))));
    }
}

QTEST_GUILESS_MAIN(TestLune)
#include "test_lune.moc"
