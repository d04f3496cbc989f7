// Frames of date, Earth rotation, observer and the places of date of the stars:
// worked values of Meeus (Astronomical Algorithms, 2nd ed.) and the IAU constants, and
// the caching rules of the scene update.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "astro/catalogue.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

constexpr double ARCSEC_PAR_RAD = 206264.80624709636;
constexpr double SEC_TEMPS_PAR_RAD = 86400.0 / DEUX_PI;  // seconds of time per radian

double hmsDeg(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0; }
double dmsDeg(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

// Right ascension in [0, 2 pi) and declination of a unit vector.
double ascDroite(const Vec3 &u) { return angle_mod(std::atan2(u.y, u.x), DEUX_PI); }
double declinaison(const Vec3 &u) { return std::asin(u.z); }

// Angle between two unit vectors, rad.
double ecart(const Vec3 &a, const Vec3 &b)
{
    Vec3 c;
    v3_cross(&c, &a, &b);
    return std::atan2(v3_norm(&c), v3_dot(&a, &b));
}

Vec3 colonne(const Mat3 &m, int j) { return Vec3{m.m[3 * j], m.m[3 * j + 1], m.m[3 * j + 2]}; }

// Greenwich mean sidereal time held by earthRot, rad in [0, 2 pi).
double tsmgRad() { return angle_mod(std::atan2(earthRot.m[1], earthRot.m[0]), DEUX_PI); }

// Nutation in longitude and obliquity held by nutMat, arcseconds.
double dpsiArcsec() { return (nutMat.m[1] * cosEps + nutMat.m[2] * sinEps) * ARCSEC_PAR_RAD; }
double depsArcsec() { return nutMat.m[5] * ARCSEC_PAR_RAD; }

// Places of date of every valid star.
std::vector<Vec3> places()
{
    std::vector<Vec3> v;
    for (int hr = 1; hr <= NB_HR_MAX; ++hr)
        if (tableEtoiles[hr].valid)
            v.push_back(tableEtoiles[hr].uDate);
    return v;
}

// Places computed at d for precision p from scratch: a call a thousand years away first
// makes every cached step run again.
std::vector<Vec3> placesDirectes(double d, double p)
{
    updateStars(d + 365250.0, p);
    updateStars(d, p);
    return places();
}

double ecartMax(const std::vector<Vec3> &a, const std::vector<Vec3> &b)
{
    double m = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        m = std::max(m, ecart(a[i], b[i]));
    return m;
}

constexpr Mat3 IDENTITE{{1, 0, 0, 0, 1, 0, 0, 0, 1}};

} // namespace

class TestReperes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadStarCatalogue()); }

    void obliquite_data();
    void obliquite();
    void precessionSansDuree();
    void precessionUnSiecle();
    void nutation_data();
    void nutation();
    void tempsSideral_data();
    void tempsSideral();
    void tempsSideralApparent();
    void geodesique_data();
    void geodesique();
    void observateur();
    void placeDeThetaPersei();
    void grille_data();
    void grille();
    void cacheRotation();
    void rotationSansHistoire_data();
    void rotationSansHistoire();
    void precisionGrossiere();
    void cacheEtoiles();
    void retourEnArriere();
    void aberrationSeule();
    void mouvementPropreEtoiles();
};

void TestReperes::obliquite_data()
{
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("epsAttenduDeg");
    QTest::addColumn<double>("tolArcsec");
    // IAU 1976 mean obliquity: 23.439291111 deg at J2000.0, 23.426287284 deg one century later
    QTest::newRow("J2000") << 0.0 << 23.439291111 << 1e-5;
    QTest::newRow("J2100") << 1.0 << 23.426287284 << 1e-5;
    // Meeus example 22.a, 1987 April 10, 0h TD: eps0 = 23d26'27.407"
    QTest::newRow("Meeus 22.a") << -0.127296372348 << dmsDeg(23, 26, 27.407) << 0.001;
}

void TestReperes::obliquite()
{
    QFETCH(double, T);
    QFETCH(double, epsAttenduDeg);
    QFETCH(double, tolArcsec);
    computeObliquity(T);
    QCOMPARE(epsT, T);
    QVERIFY(std::fabs(epsDeg - epsAttenduDeg) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(std::asin(sinEps) * RAD_EN_DEG - epsAttenduDeg) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(std::acos(cosEps) * RAD_EN_DEG - epsAttenduDeg) * 3600.0 < tolArcsec);
    // The pole of the ecliptic lies at right ascension 18h and declination 90 deg - eps.
    const Vec3 ez{0, 0, 1};
    Vec3 pole;
    m3_mulv(&pole, &eclToEq, &ez);
    QVERIFY(std::fabs(ascDroite(pole) * RAD_EN_DEG - 270.0) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(declinaison(pole) * RAD_EN_DEG - (90.0 - epsAttenduDeg)) * 3600.0 < tolArcsec);
    // The equinox stays on x.
    const Vec3 x = colonne(eclToEq, 0);
    QCOMPARE(x.x, 1.0);
    QCOMPARE(x.y, 0.0);
    QCOMPARE(x.z, 0.0);
    computeObliquity(0.0);
}

void TestReperes::precessionSansDuree()
{
    computePrecession(0.0, 0.0);
    QCOMPARE(precT, 0.0);
    for (int i = 0; i < 9; ++i)
        QVERIFY(std::fabs(precMat.m[i] - IDENTITE.m[i]) < 1e-15);
}

// From J2000.0 to J2100.0: zeta = 2306.537978", z = 2307.330983", theta = 2003.842417"
// (IAU 1976 angles). By their definition (Lieske et al. 1977) the J2000 pole lies, in the
// frame of date, at polar distance theta and right ascension 180 deg + z, and the pole of
// date lies, in the J2000 frame, at polar distance theta and right ascension -zeta.
void TestReperes::precessionUnSiecle()
{
    const double tolArcsec = 1e-4;
    const double zeta = 2306.537978, z = 2307.330983, theta = 2003.842417;
    computePrecession(0.0, 1.0);
    QCOMPARE(precT, 1.0);
    const Vec3 ez{0, 0, 1};
    Vec3 pole2000, poleDate;
    m3_mulv(&pole2000, &precMat, &ez);
    m3_tmulv(&poleDate, &precMat, &ez);
    QVERIFY(std::fabs((DEMI_PI - declinaison(pole2000)) * ARCSEC_PAR_RAD - theta) < tolArcsec);
    QVERIFY(std::fabs((ascDroite(pole2000) - PI) * ARCSEC_PAR_RAD - z) < tolArcsec);
    QVERIFY(std::fabs((DEMI_PI - declinaison(poleDate)) * ARCSEC_PAR_RAD - theta) < tolArcsec);
    QVERIFY(std::fabs((DEUX_PI - ascDroite(poleDate)) * ARCSEC_PAR_RAD - zeta) < tolArcsec);
    // a rotation: orthonormal
    Mat3 p;
    m3_tmul(&p, &precMat, &precMat);
    for (int i = 0; i < 9; ++i)
        QVERIFY(std::fabs(p.m[i] - IDENTITE.m[i]) < 1e-14);
}

void TestReperes::nutation_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<double>("tolDpsiArcsec");
    QTest::addColumn<double>("tolDepsArcsec");
    // Meeus example 22.a, 1987 April 10, 0h TD (T = -0.127296372348): full IAU 1980 series
    // gives dpsi = -3.788", deps = +9.443". The 13 largest terms leave out terms below
    // 0.01"; the 5 largest keep Meeus' stated accuracy of the short series (0.5", 0.1").
    QTest::newRow("13 termes") << true << 0.05 << 0.05;
    QTest::newRow("5 termes") << false << 0.5 << 0.1;
}

void TestReperes::nutation()
{
    QFETCH(bool, complete);
    QFETCH(double, tolDpsiArcsec);
    QFETCH(double, tolDepsArcsec);
    const double T = -0.127296372348;
    computeObliquity(T);
    computeNutation(T, complete);
    QCOMPARE(nutT, T);
    QVERIFY2(std::fabs(dpsiArcsec() - (-3.788)) < tolDpsiArcsec, qPrintable(QString::number(dpsiArcsec())));
    QVERIFY2(std::fabs(depsArcsec() - 9.443) < tolDepsArcsec, qPrintable(QString::number(depsArcsec())));
    // first-order rotation: antisymmetric off the diagonal, with the obliquity of date
    QCOMPARE(nutMat.m[3], -nutMat.m[1]);
    QCOMPARE(nutMat.m[6], -nutMat.m[2]);
    QCOMPARE(nutMat.m[7], -nutMat.m[5]);
    QVERIFY(std::fabs(nutMat.m[2] / nutMat.m[1] - std::tan(dmsDeg(23, 26, 27.407) * DEG_EN_RAD)) < 1e-6);
    computeObliquity(0.0);
}

void TestReperes::tempsSideral_data()
{
    QTest::addColumn<double>("dUT");
    QTest::addColumn<double>("attenduSec");  // seconds of time
    QTest::addColumn<double>("tolSec");
    // IAU 1982 GMST at J2000.0 (0h UT + 12h): 280.46061837 deg = 4.894961212735792 rad
    QTest::newRow("J2000") << 0.0 << 280.46061837 * 240.0 << 1e-6;
    // Meeus example 12.a, 1987 April 10, 0h UT: 13h10m46.3668s
    // Meeus example 12.b, 1987 April 10, 19h21m00s UT: 8h34m57.0896s
    // The rate 2 pi (1 + 1/365.2421904) rad/day is 8.3e-9 deg/day slower than the IAU 1982
    // rate 360.98564736629 deg/day: 0.0092 s of time 12.7 years before J2000.0, allowed for.
    QTest::newRow("Meeus 12.a") << 2446895.5 - JJ2000 << 13 * 3600.0 + 10 * 60.0 + 46.3668 << 0.0092 + 0.002;
    QTest::newRow("Meeus 12.b") << 2446896.30625 - JJ2000 << 8 * 3600.0 + 34 * 60.0 + 57.0896 << 0.0092 + 0.002;
}

void TestReperes::tempsSideral()
{
    QFETCH(double, dUT);
    QFETCH(double, attenduSec);
    QFETCH(double, tolSec);
    updateEarthRotation(dUT, 1e-9);
    QCOMPARE(earthRotUT, dUT);
    const double s = tsmgRad() * SEC_TEMPS_PAR_RAD;
    QVERIFY2(std::fabs(s - attenduSec) < tolSec, qPrintable(QString::number(s, 'f', 4)));
    QCOMPARE(earthRot.m[8], 1.0);
}

// With the nutation, the frame of distant objects turns with the apparent sidereal time.
// Meeus example 12.a, 1987 April 10, 0h UT: apparent sidereal time 13h10m46.1351s, the true
// right ascension of the zenith of a place on the Greenwich meridian. Example 13.b, the same
// day at 19h21m00s UT: Venus at apparent right ascension 23h09m16.641s and declination
// -6d43'11.61" (true equator and equinox of date), seen from longitude 77d03'56" W and latitude
// 38d55'17" N, stands at azimuth 68.0337 deg (from the south, westward) and altitude
// 15.1249 deg.
void TestReperes::tempsSideralApparent()
{
    // rate allowance of tempsSideral (0.0092 s) and the 13-term nutation (0.002 s)
    const double tolSec = 0.0092 + 0.003;
    // A and h quoted to 1e-4 deg (0.18"), the sidereal rate (0.14"), the 13 terms (0.03")
    const double tolArcsec = 0.6;
    const double precision = 0.0;  // full nutation, at the exact instants

    earthRotUT = JAMAIS_CALCULE;
    nutT = JAMAIS_CALCULE;
    QVERIFY(setObserver(0.0, 0.0));
    updateEarthRotation(2446895.5 - JJ2000, precision);
    Vec3 zenith;
    const Vec3 zenithRc = colonne(obsFrame, 2);
    m3_mulv(&zenith, &nutMat, &zenithRc);  // true frame of date
    const double s = ascDroite(zenith) * SEC_TEMPS_PAR_RAD;
    const double attenduSec = 13 * 3600.0 + 10 * 60.0 + 46.1351;
    QVERIFY2(std::fabs(s - attenduSec) < tolSec, qPrintable(QString::number(s, 'f', 4)));

    QVERIFY(setObserver(-dmsDeg(77, 3, 56) * DEG_EN_RAD, dmsDeg(38, 55, 17) * DEG_EN_RAD));
    updateEarthRotation(2446896.30625 - JJ2000, precision);
    const double ra = hmsDeg(23, 9, 16.641) * DEG_EN_RAD, dec = -dmsDeg(6, 43, 11.61) * DEG_EN_RAD;
    const Vec3 vrai{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    Vec3 rc, local;
    m3_tmulv(&rc, &nutMat, &vrai);      // to Rc
    m3_tmulv(&local, &obsFrame, &rc);   // to south, east, zenith
    const double hDeg = std::asin(local.z) * RAD_EN_DEG;
    const double aDeg = std::atan2(-local.y, local.x) * RAD_EN_DEG;
    const QString msg = QString("A = %1 deg, h = %2 deg").arg(aDeg, 0, 'f', 6).arg(hDeg, 0, 'f', 6);
    QVERIFY2(std::fabs(aDeg - 68.0337) * 3600.0 * std::cos(hDeg * DEG_EN_RAD) < tolArcsec, qPrintable(msg));
    QVERIFY2(std::fabs(hDeg - 15.1249) * 3600.0 < tolArcsec, qPrintable(msg));

    nutMat = IDENTITE;
    nutT = JAMAIS_CALCULE;
    setObserver(0.0, PI / 4);
}

void TestReperes::geodesique_data()
{
    QTest::addColumn<double>("latDeg");
    QTest::addColumn<double>("hauteurM");
    QTest::addColumn<double>("rhoCos");  // distance to the axis, in equatorial radii
    QTest::addColumn<double>("rhoSin");  // height above the equator plane, in equatorial radii
    QTest::addColumn<double>("tolM");
    const double a = TERRE_RAYON_EQ_M;
    // Meeus example 11.a, Palomar: 33d21'22", 1706 m: rho cos = 0.836339, rho sin = 0.546861
    QTest::newRow("Palomar") << dmsDeg(33, 21, 22) << 1706.0 << 0.836339 << 0.546861 << 5.0;
    // IERS 2003 ellipsoid: equatorial radius 6378136.6 m, polar radius a(1 - f) = 6356751.9 m
    QTest::newRow("equateur") << 0.0 << 0.0 << 1.0 << 0.0 << 0.1;
    QTest::newRow("pole nord") << 90.0 << 0.0 << 0.0 << 6356751.9 / a << 0.1;
    QTest::newRow("pole sud, 1000 m") << -90.0 << 1000.0 << 0.0 << -6357751.9 / a << 0.1;
}

void TestReperes::geodesique()
{
    QFETCH(double, latDeg);
    QFETCH(double, hauteurM);
    QFETCH(double, rhoCos);
    QFETCH(double, rhoSin);
    QFETCH(double, tolM);
    const double a = TERRE_RAYON_EQ_M;
    const double lon = deg2rad(-116.8625);  // Palomar, any longitude serves
    Vec3 p;
    QCOMPARE(geodeticToEarth(&p, lon, deg2rad(latDeg), hauteurM), &p);
    QVERIFY(std::fabs(std::hypot(p.x, p.y) - rhoCos * a) < tolM);
    QVERIFY(std::fabs(p.z - rhoSin * a) < tolM);
    if (rhoCos > 0.1)
        QVERIFY(std::fabs(std::atan2(p.y, p.x) - lon) < 1e-12);
}

// The observer's frame follows a change of place before the clock moves on.
void TestReperes::observateur()
{
    const double tolArcsec = 0.01;
    nutMat = IDENTITE;
    nutT = JAMAIS_CALCULE;
    // Longitude 0, latitude 0, no rotation: the zenith is +x of Rc.
    earthRot = IDENTITE;
    QVERIFY(setObserver(0.0, 0.0));
    const Vec3 zenith0 = colonne(obsFrame, 2);
    QVERIFY(ecart(zenith0, Vec3{1, 0, 0}) < 1e-15);
    QCOMPARE(obsPos.x, TERRE_RAYON_EQ_M);

    // At J2000.0 (GMST 280.46061837 deg), 90 deg east, 45 deg north: the zenith is at right
    // ascension GMST + longitude and declination equal to the geodetic latitude.
    updateEarthRotation(0.0, 1e-4);
    QVERIFY(setObserver(deg2rad(90.0), deg2rad(45.0)));
    updateEarthRotation(0.0, 1e-4);  // same date: skipped, the new observer is already there
    const Vec3 z = colonne(obsFrame, 2);
    QVERIFY(std::fabs(ascDroite(z) * RAD_EN_DEG - (280.46061837 + 90.0 - 360.0)) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(declinaison(z) * RAD_EN_DEG - 45.0) * 3600.0 < tolArcsec);
    // south and east complete the frame: east on the equator, 90 deg further in right ascension
    const Vec3 est = colonne(obsFrame, 1);
    QVERIFY(std::fabs(est.z) < 1e-15);
    QVERIFY(std::fabs(ascDroite(est) * RAD_EN_DEG - (280.46061837 + 180.0 - 360.0)) * 3600.0 < tolArcsec);
    QCOMPARE(obsLon, deg2rad(90.0));
    QCOMPARE(obsLat, deg2rad(45.0));

    // Refused places change nothing.
    const Mat3 avant = obsFrame;
    QVERIFY(!setObserver(std::nan(""), 0.0));
    QVERIFY(!setObserver(0.0, deg2rad(91.0)));
    QVERIFY(!setObserver(INFINITY, 0.0));
    QCOMPARE(obsLon, deg2rad(90.0));
    QCOMPARE(obsLat, deg2rad(45.0));
    QVERIFY(std::memcmp(&avant, &obsFrame, sizeof avant) == 0);
    setObserver(0.0, PI / 4);
}

// Meeus example 21.b: theta Persei (J2000 2h44m11.986s, +49d13'42.48", proper motion
// +0.03425 s/yr, -0.0895"/yr) at 2028 November 13.19 TD (JDE 2462088.69): mean place of date
// 2h46m11.331s, +49d20'54.54". Example 23.a adds the annual aberration +30.045" in right
// ascension, +6.697" in declination.
void TestReperes::placeDeThetaPersei()
{
    const double tolArcsec = 0.02;
    Etoile &e = tableEtoiles[799];
    QVERIFY(e.valid);
    const Etoile sauve = e;
    const double dec0 = dmsDeg(49, 13, 42.48) * DEG_EN_RAD;
    placeEtoileJ2000(&e, hmsDeg(2, 44, 11.986) * DEG_EN_RAD, dec0,
                     0.03425 * 15.0 * std::cos(dec0) / ARCSEC_PAR_RAD, -0.0895 / ARCSEC_PAR_RAD);

    const double d = 2462088.69 - JJ2000;
    updateStars(d, 0.0);  // every step at d itself, the aberration with its eccentricity term
    const double raMoy = hmsDeg(2, 46, 11.331), decMoy = dmsDeg(49, 20, 54.54);
    const double cosDec = std::cos(decMoy * DEG_EN_RAD);
    QVERIFY(std::fabs(ascDroite(e.uMoyen) * RAD_EN_DEG - raMoy) * 3600.0 * cosDec < tolArcsec);
    QVERIFY(std::fabs(declinaison(e.uMoyen) * RAD_EN_DEG - decMoy) * 3600.0 < tolArcsec);
    const double ra = raMoy + 30.045 / 3600.0, dec = decMoy + 6.697 / 3600.0;
    QVERIFY2(std::fabs(e.raDate() * RAD_EN_DEG - ra) * 3600.0 * cosDec < tolArcsec,
             qPrintable(QString::number((e.raDate() * RAD_EN_DEG - raMoy) * 3600.0, 'f', 4)));
    QVERIFY2(std::fabs(e.decDate() * RAD_EN_DEG - dec) * 3600.0 < tolArcsec,
             qPrintable(QString::number((e.decDate() * RAD_EN_DEG - decMoy) * 3600.0, 'f', 4)));
    QVERIFY(std::fabs(ascDroite(e.uDate) - e.raDate()) < 1e-12);
    QVERIFY(std::fabs(v3_norm(&e.uDate) - 1.0) < 1e-15);
    QCOMPARE(aberYears, d / 365.25);
    e = sauve;
}

// The grid of the caches: the instants n p / vitesse; the nearest one, never further than
// half a step; the instant itself at precision 0; a single instant for what does not move.
void TestReperes::grille_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("vitesse");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("attendu");
    // step 1e-4 / 2 = 5e-5
    QTest::newRow("sur la grille") << 1.5e-4 << 2.0 << 1e-4 << 1.5e-4;
    QTest::newRow("vers le bas") << 1.74e-4 << 2.0 << 1e-4 << 1.5e-4;
    QTest::newRow("vers le haut") << 1.76e-4 << 2.0 << 1e-4 << 2.0e-4;
    QTest::newRow("negatif") << -1.74e-4 << 2.0 << 1e-4 << -1.5e-4;
    QTest::newRow("zero") << 0.0 << 6.28318 << 1e-4 << 0.0;
    // the Earth's rotation at 1e-4: steps of 1.5915e-5 day (1.375 s); 9000.123456 day is
    // 565493956.96 steps
    QTest::newRow("rotation") << 9000.123456 << 6.28318 << 1e-4 << 565493957.0 * (1e-4 / 6.28318);
    QTest::newRow("precision 0") << 9000.123456 << 6.28318 << 0.0 << 9000.123456;
    QTest::newRow("immobile") << 42.0 << 0.0 << 1e-4 << 0.0;
    QTest::newRow("immobile, precision 0") << 42.0 << 0.0 << 0.0 << 42.0;
    // a step so fine that a double cannot count it: the instant itself
    QTest::newRow("pas infime") << 9000.5 << 6.28318 << 1e-300 << 9000.5;
}

void TestReperes::grille()
{
    QFETCH(double, t);
    QFETCH(double, vitesse);
    QFETCH(double, p);
    QFETCH(double, attendu);
    const double g = instantGrille(t, vitesse, p);
    QVERIFY2(std::fabs(g - attendu) <= 1e-12 * std::max(1.0, std::fabs(attendu)),
             qPrintable(QString::number(g, 'g', 17)));
    if (vitesse > 0.0)
        QVERIFY(std::fabs(g - t) * vitesse <= 0.5 * p * (1.0 + 1e-9));
    // every instant of a step gives the same grid instant, to the bit
    if (vitesse > 0.0 && p > 0.0) {
        const double pas = p / vitesse;
        for (double f : {-0.49, -0.25, 0.1, 0.49}) {
            const double u = instantGrille(g + f * pas, vitesse, p);
            QVERIFY2(u == g, qPrintable(QString("%1: %2").arg(f).arg(u - g)));
        }
    }
}

// The Earth's rotation is computed at the grid instant nearest to the date: a second call at
// the same date, or at a date of the same grid step, does nothing, even after a change of
// observer; the next step, a jump or another precision computes again.
void TestReperes::cacheRotation()
{
    const double p = 1e-4;
    const double pas = p / 6.28318;
    const double centre = 6283180.0 * pas;  // a grid instant, 100.0 days give or take
    updateEarthRotation(centre + 0.2 * pas, p);
    QVERIFY(std::fabs(earthRotUT - centre) < 1e-9);
    const double t0 = earthRotUT;
    earthRot = IDENTITE;  // marker: any recomputation overwrites it
    updateEarthRotation(centre + 0.2 * pas, p);
    updateEarthRotation(centre - 0.49 * pas, p);
    updateEarthRotation(centre + 0.49 * pas, p);
    QVERIFY(std::memcmp(&earthRot, &IDENTITE, sizeof earthRot) == 0);
    QCOMPARE(earthRotUT, t0);
    // a change of observer does not make the same date compute again
    setObserver(0.3, 0.2);
    updateEarthRotation(centre, p);
    QVERIFY(std::memcmp(&earthRot, &IDENTITE, sizeof earthRot) == 0);
    // the next grid step
    updateEarthRotation(centre + 0.51 * pas, p);
    QVERIFY(std::memcmp(&earthRot, &IDENTITE, sizeof earthRot) != 0);
    QVERIFY(std::fabs(earthRotUT - (centre + pas)) < 1e-9);
    // another precision at the same date
    earthRot = IDENTITE;
    updateEarthRotation(centre + 0.51 * pas, 2e-4);
    QVERIFY(std::memcmp(&earthRot, &IDENTITE, sizeof earthRot) != 0);
    // back to J2000.0 (a grid instant): GMST 280.46061837 deg
    updateEarthRotation(0.0, p);
    QCOMPARE(earthRotUT, 0.0);
    QVERIFY(std::fabs(tsmgRad() * RAD_EN_DEG - 280.46061837) * 3600.0 < 1e-4);
    setObserver(0.0, PI / 4);
}

// The Earth's rotation, the nutation and the observer's frame of a date and precision are the
// same, to the last bit, whatever was computed before: a clock running forward or back by a
// minute, a date of the same grid step, a jump, another precision (a finer one leaves a
// nutation that a coarse one must not keep), the satellites' epoch computed at start-up.
void TestReperes::rotationSansHistoire_data()
{
    QTest::addColumn<double>("precision");
    QTest::addColumn<QVector<double>>("avant");  // UT days from d
    QTest::addColumn<double>("precisionAvant");
    const double minute = 1.0 / 1440.0;
    QVector<double> enAvant, enArriere;
    for (int m = 30; m >= 1; --m) {
        enAvant.append(-m * minute);
        enArriere.append(m * minute);
    }
    for (double p : {1e-4, 1e-7, 0.0}) {
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + ", en avant") << p << enAvant << p;
        QTest::newRow(n + ", en arriere") << p << enArriere << p;
        QTest::newRow(n + ", meme pas") << p << QVector<double>{0.3 * p / 6.28318} << p;
        QTest::newRow(n + ", saut") << p << QVector<double>{-9000.0} << p;
        QTest::newRow(n + ", plus fine avant") << p << QVector<double>{-minute, 0.0} << 1e-8;
        QTest::newRow(n + ", plus grossiere avant") << p << QVector<double>{-minute, 0.0} << 1e-3;
    }
}

void TestReperes::rotationSansHistoire()
{
    QFETCH(double, precision);
    QFETCH(QVector<double>, avant);
    QFETCH(double, precisionAvant);
    struct Etat {
        Mat3 rot, nut, obs;
    };
    auto etat = [] { return Etat{earthRot, nutMat, obsFrame}; };
    auto oublie = [] {
        earthRotUT = JAMAIS_CALCULE;
        nutT = JAMAIS_CALCULE;
        nutMat = IDENTITE;
        epsT = JAMAIS_CALCULE;
    };
    QVERIFY(setObserver(deg2rad(2.35), deg2rad(48.85)));
    for (const double d : {9000.3456, -3000.75, 0.0}) {
        oublie();
        updateEarthRotation(d, precision);
        const Etat direct = etat();

        oublie();
        for (const double ecart : avant)
            updateEarthRotation(d + ecart, precisionAvant);
        updateEarthRotation(d, precision);
        const Etat obtenu = etat();
        QVERIFY2(std::memcmp(&obtenu, &direct, sizeof direct) == 0,
                 qPrintable(QString("d = %1").arg(d)));
    }
    oublie();
    setObserver(0.0, PI / 4);
}

// A precision of 0.0001 rad (the starting value) or coarser never computes the nutation nor
// the aberration: the stars stay at their mean place of date. A finer one computes both.
void TestReperes::precisionGrossiere()
{
    nutMat = IDENTITE;
    nutT = JAMAIS_CALCULE;
    aberYears = JAMAIS_CALCULE;
    const double T0 = epsT;
    for (double p : {1e-4, 0.000099364, 0.001}) {
        for (double d : {-40000.0, 0.0, 1234.5, 9000.25}) {
            updateEarthRotation(d, p);
            updateStars(d + 0.0008, p);
            QCOMPARE(nutT, JAMAIS_CALCULE);
            QCOMPARE(aberYears, JAMAIS_CALCULE);
            QCOMPARE(epsT, T0);
            QVERIFY(std::memcmp(&nutMat, &IDENTITE, sizeof nutMat) == 0);
            for (int hr : {1, 2491, 5459, 9110})
                QVERIFY(std::memcmp(&tableEtoiles[hr].uDate, &tableEtoiles[hr].uMoyen, sizeof(Vec3)) == 0);
        }
    }
    // 1e-7, at another date: nutation with all its terms and the aberration (at most
    // kappa, 20.5"), each at its own grid instant
    const double d = 9100.0;
    updateEarthRotation(d, 1e-7);
    updateStars(d, 1e-7);
    QCOMPARE(nutT, instantGrille(d / 36525.0, 0.000522, 1e-7));
    QCOMPARE(aberYears, instantGrille(d / 365.25, KAPPA_ABERRATION, 1e-7));
    QVERIFY(std::fabs(dpsiArcsec()) > 0.1 && std::fabs(depsArcsec()) > 0.1);
    const Etoile &e = tableEtoiles[2491];
    const double ab = ecart(e.uDate, e.uMoyen) * ARCSEC_PAR_RAD;
    QVERIFY(ab > 1.0 && ab < 20.5 * 1.02);
    // Back to a coarse precision: neither the nutation nor the aberration of the fine one
    // stays.
    updateEarthRotation(d + 0.5, 1e-4);
    updateStars(d + 0.5, 1e-4);
    QCOMPARE(nutT, JAMAIS_CALCULE);
    QVERIFY(std::memcmp(&nutMat, &IDENTITE, sizeof nutMat) == 0);
    QCOMPARE(aberYears, JAMAIS_CALCULE);
    QVERIFY(std::memcmp(&e.uDate, &e.uMoyen, sizeof(Vec3)) == 0);
}

void TestReperes::cacheEtoiles()
{
    const double p = 1e-7;
    const double pasPrecession = p / 0.0244 * 36525.0;  // days
    const double d = instantGrille(5000.0 / 36525.0, 0.0244, p) * 36525.0;  // a grid instant
    updateStars(d, p);
    Etoile &e = tableEtoiles[2491];
    const Vec3 marque{0.0, 0.0, 1.0};
    e.uDate = marque;
    updateStars(d, p);
    QCOMPARE(e.uDate.z, 1.0);
    // Within the grid step of the precession (0.0244 rad per century) and of the aberration
    // (kappa per year, a longer step) nothing moves either.
    updateStars(d + 0.45 * pasPrecession, p);
    updateStars(d - 0.45 * pasPrecession, p);
    QCOMPARE(e.uDate.z, 1.0);
    // The next step recomputes, and going back too.
    updateStars(d + 0.55 * pasPrecession, p);
    QVERIFY(e.uDate.z < 0.0);
    e.uDate = marque;
    updateStars(d - 10.0, p);
    QVERIFY(e.uDate.z < 0.0);
}

// Forward, back and forward again, changing the precision: the same places, to the last bit,
// as a computation from scratch at the date and precision of the call. The second sequence
// runs an aberration step on a date whose mean place comes from another precision: added
// twice, or kept from a finer one, the aberration would put the stars up to 20" (1e-4 rad)
// off.
void TestReperes::retourEnArriere()
{
    struct Pas {
        double d, p;
    };
    const QVector<QVector<Pas>> suites = {
        {{8000.0, 1e-7}, {8000.3, 1e-7}, {8001.1, 1e-7}, {8000.7, 1e-7}, {7999.0, 1e-7},
         {8000.9, 1e-7}, {8002.0, 1e-7}},
        {{-400.0, 9e-5}, {0.0, 2e-4}, {25.0, 2e-5}, {-13.0, 1e-5}, {25.0, 1e-5}, {25.0, 1e-4},
         {26.0, 0.0}, {25.0, 1e-5}},
        // a clock of one minute a step, at the starting precision, forward then back
        {{9000.0, 1e-4}, {9000.0 + 1.0 / 1440.0, 1e-4}, {9000.0 + 2.0 / 1440.0, 1e-4},
         {9000.0 + 1.0 / 1440.0, 1e-4}, {9000.0, 1e-4}},
    };
    for (const QVector<Pas> &suite : suites) {
        for (int k = 0; k < suite.size(); ++k) {
            updateStars(suite[0].d + 365250.0, suite[0].p);
            for (int i = 0; i < k; ++i)
                updateStars(suite[i].d, suite[i].p);
            updateStars(suite[k].d, suite[k].p);
            const std::vector<Vec3> obtenues = places();
            const std::vector<Vec3> directes = placesDirectes(suite[k].d, suite[k].p);
            QVERIFY2(std::memcmp(obtenues.data(), directes.data(), obtenues.size() * sizeof(Vec3)) == 0,
                     qPrintable(QString("d = %1, p = %2: %3 rad")
                                    .arg(suite[k].d)
                                    .arg(suite[k].p)
                                    .arg(ecartMax(obtenues, directes))));
        }
    }
}

// An aberration step alone, the date crossing the edge of an aberration grid step inside a
// step of the precession: the stars get the new aberration on their unchanged mean places,
// the same as a computation from scratch.
void TestReperes::aberrationSeule()
{
    const double p = 2e-5;
    const double pasAberration = p / KAPPA_ABERRATION * 365.25;  // days
    const double bord = (40.5 + 0.0) * pasAberration;           // between two grid instants
    const double avant = bord - 0.01, apres = bord + 0.01;
    QCOMPARE(instantGrille(avant / 36525.0, 0.0244, p), instantGrille(apres / 36525.0, 0.0244, p));
    updateStars(avant + 365250.0, p);
    updateStars(avant, p);
    const double precAvant = precT, aberAvant = aberYears;
    const Vec3 moyen = tableEtoiles[2491].uMoyen;
    updateStars(apres, p);
    QCOMPARE(precT, precAvant);
    QVERIFY(aberYears != aberAvant);
    QVERIFY(std::memcmp(&moyen, &tableEtoiles[2491].uMoyen, sizeof moyen) == 0);
    const std::vector<Vec3> obtenues = places();
    const std::vector<Vec3> directes = placesDirectes(apres, p);
    QVERIFY(std::memcmp(obtenues.data(), directes.data(), obtenues.size() * sizeof(Vec3)) == 0);
}

QTEST_GUILESS_MAIN(TestReperes)
// A precession step 50 years on moves every star with a proper motion: each one's place of its
// own epoch is the catalogue position carried by its proper motion to that epoch, to the last
// bits of the sines and cosines, however many stars are moved with it.
void TestReperes::mouvementPropreEtoiles()
{
    updateStars(0.0, 1e-7);
    updateStars(50.0 * 365.25, 1e-7);
    int deplacees = 0;
    for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
        const Etoile &e = tableEtoiles[hr];
        if (!e.valid || e.epoch == 0.0)
            continue;
        ++deplacees;
        QCOMPARE(e.raEpoch, e.ra2000 + e.epoch * e.pmRa);
        QCOMPARE(e.decEpoch, e.dec2000 + e.epoch * e.pmDec);
        const Vec3 u{std::cos(e.decEpoch) * std::cos(e.raEpoch), std::cos(e.decEpoch) * std::sin(e.raEpoch),
                     std::sin(e.decEpoch)};
        QVERIFY2(ecart(u, e.uEpoch) < 1e-15, qPrintable(QString("HR %1").arg(hr)));
        // the instant of its own grid (p / pmTotal years) nearest to the date
        QVERIFY(std::fabs(e.epoch - 50.0) <= 0.5 * 1e-7 / e.pmTotal + 1e-9);
    }
    QVERIFY(deplacees > 8000);
}

#include "test_reperes.moc"
