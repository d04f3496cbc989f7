// Geocentric Sun and the times of sunrise and sunset.
#include <QtTest>

#include <cmath>
#include <cstring>

#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

constexpr double MINUTE_J = 1.0 / MINUTES_PAR_JOUR;  // days per minute
constexpr double SECONDE_J = 1.0 / SECONDES_PAR_JOUR;  // days per second
constexpr double LUMIERE_M_PAR_JOUR = 2.592e13;       // m/day, the program's speed of light

// UT days from J2000.0 of a civil date at hour h (UT).
double jourUT(int annee, int mois, double jour, double h)
{
    return dat2jul(jour + h / HEURES_PAR_JOUR, mois, annee) - JJ2000;
}

// TT days of the same instant.
double jourTT(double dUT)
{
    return dUT + jul2deltaET(dUT + JJ2000);
}

// Difference of two angles (rad) reduced to (-pi, pi], in arcseconds.
double ecartArcsec(double a, double b)
{
    return angle_mod_sym(a - b, DEUX_PI) / ARCSEC_EN_RAD;
}

// Start-up state of the Sun and of the obliquity.
void etatInitial()
{
    sunT = JAMAIS_CALCULE;
    sunDist = UA_M;
    epsT = JAMAIS_CALCULE;
}

// What the views and the other computations read of the Sun (and the obliquity it leaves).
struct EtatSoleil {
    double lon, sinLon, cosLon, dist, ecc, perigee, ra, dec;
    Vec3 dir;
    double eps;
};

EtatSoleil etatSoleil()
{
    return EtatSoleil{sunLon, sinSunLon, cosSunLon, sunDist, sunEcc, sunPerigee, sunRa, sunDec,
                      sunDir, epsDeg};
}

// Same bits in every field.
bool memesBits(const EtatSoleil &a, const EtatSoleil &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString gMessage;
void captureMessage(const QString &, const QString &texte)
{
    gMessage = texte;
}

}  // namespace

class TestSoleil : public QObject
{
    Q_OBJECT

private slots:
    void init() { etatInitial(); }
    void j2000();
    void meeus25a();
    void cache_data();
    void cache();
    void sansHistoire_data();
    void sansHistoire();
    void leverAlmanach_data();
    void leverAlmanach();
    void passageAuMeridien_data();
    void passageAuMeridien();
    void poles_data();
    void poles();
    void jourLocalAutourEquinoxe();
    void argumentsInvalides();
};

// First computation at J2000.0 with the light time from the initial distance of 1 AU.
void TestSoleil::j2000()
{
    // Worked values of the Sun at J2000.0 (light time from 1 AU): sunLon 4.89349 rad,
    // sunDist 1.47101e11 m, sunDec -0.40201 rad, sunRa -1.37381 rad (5 decimals).
    const double tolArcsec = 1.5;  // half a unit of 1e-5 rad is 1.03"
    const double tolKm = 600.0;    // half a unit of 1e-5 x 1e11 m is 500 km
    computeSun(0.0, 1e-6);
    QCOMPARE(sunT, 0.0);
    const struct {
        const char *nom;
        double valeur, attendu;
    } angles[] = {{"sunLon", sunLon, 4.89349}, {"sunDec", sunDec, -0.40201}, {"sunRa", sunRa, -1.37381}};
    for (const auto &a : angles)
        QVERIFY2(std::fabs(ecartArcsec(a.valeur, a.attendu)) <= tolArcsec,
                 qPrintable(QString("%1 = %2 rad").arg(a.nom).arg(a.valeur, 0, 'f', 7)));
    QVERIFY2(std::fabs(sunDist - 1.47101e11) / KM_EN_M <= tolKm,
             qPrintable(QString::number(sunDist, 'g', 10)));
    QVERIFY(epsT != JAMAIS_CALCULE);  // the obliquity of date followed
}

// Meeus, Astronomical Algorithms, example 25.a: 1992 October 13.0 TD, geometric Sun
// L0 = 201.80720, M = 278.99397, e = 0.016711668, sun longitude 199.90988 deg,
// R = 0.99766 AU. The program removes the light time, so it is asked for the instant
// later by R/c: its Sun then stands where the geometric Sun was at 13.0.
void TestSoleil::meeus25a()
{
    const double tolArcsec = 0.1;   // values quoted to 1e-5 deg (0.036")
    const double tolKm = 1000.0;    // R quoted to 1e-5 AU (1496 km), half a unit 748 km
    const double tolE = 1e-9;
    const double d = -2636.5;       // JDE 2448908.5
    const double tau = 0.99766 * UA_M / LUMIERE_M_PAR_JOUR;
    computeSun(d + tau, 0.0);
    computeSun(d + tau, 0.0);  // second pass: the light time from the distance of this date
    QVERIFY2(std::fabs(ecartArcsec(sunLon, deg2rad(199.90988))) <= tolArcsec,
             qPrintable(QString::number(rad2deg(sunLon), 'f', 6)));
    QVERIFY2(std::fabs(sunDist - 0.99766 * UA_M) / KM_EN_M <= tolKm,
             qPrintable(QString::number(sunDist / UA_M, 'f', 7)));
    QVERIFY2(std::fabs(sunEcc - 0.016711668) <= tolE, qPrintable(QString::number(sunEcc, 'g', 10)));
    QVERIFY2(std::fabs(ecartArcsec(sunPerigee, deg2rad(201.80720 - 278.99397))) <= tolArcsec,
             qPrintable(QString::number(rad2deg(sunPerigee), 'f', 6)));
}

// The Sun is computed at the instant of a fixed grid (step p / 0.0172 days) nearest to the
// date: a second call at the same date does nothing, nor does a date of the same grid step,
// however close to its edge; the next grid step, a jump either way or another precision
// computes again, at the grid instant.
void TestSoleil::cache_data()
{
    QTest::addColumn<double>("deuxiemeDate");
    QTest::addColumn<double>("deuxiemePrecision");
    QTest::addColumn<bool>("recalcule");
    const double p = 1e-4;
    const double pas = p / 0.0172;  // days for the Sun to move by p
    const double centre = 17200.0 * pas;  // a grid instant, 100.0 days give or take
    QTest::newRow("meme date") << centre << p << false;
    QTest::newRow("meme pas, vers la fin") << centre + 0.49 * pas << p << false;
    QTest::newRow("meme pas, vers le debut") << centre - 0.49 * pas << p << false;
    QTest::newRow("pas suivant") << centre + 0.51 * pas << p << true;
    QTest::newRow("pas precedent") << centre - 0.51 * pas << p << true;
    QTest::newRow("saut en arriere") << 0.0 << p << true;
    QTest::newRow("autre precision") << centre << 0.5 * p << true;
    QTest::newRow("precision 0") << centre + 0.01 * pas << 0.0 << true;
}

void TestSoleil::cache()
{
    QFETCH(double, deuxiemeDate);
    QFETCH(double, deuxiemePrecision);
    QFETCH(bool, recalcule);
    const double p = 1e-4;
    const double pas = p / 0.0172;
    const double centre = 17200.0 * pas;
    computeSun(centre + 0.3 * pas, p);
    QVERIFY(std::fabs(sunT - centre) < 1e-9);
    const double premier = sunT;
    sunLon = 1234.0;  // marker: untouched unless the Sun is computed again
    computeSun(deuxiemeDate, deuxiemePrecision);
    if (recalcule) {
        QVERIFY(sunLon != 1234.0);
        // the grid instant nearest to the date, within half a step of the new precision
        const double demiPas = 0.5 * deuxiemePrecision / 0.0172;
        QVERIFY2(std::fabs(sunT - deuxiemeDate) <= demiPas * (1.0 + 1e-9),
                 qPrintable(QString::number(sunT - deuxiemeDate)));
        if (deuxiemePrecision == 0.0)
            QCOMPARE(sunT, deuxiemeDate);
        if (deuxiemeDate == 0.0)  // a jump back to J2000.0: about 280.38 deg (see j2000)
            QVERIFY(std::fabs(ecartArcsec(sunLon, 4.89349)) < 5.0);
    } else {
        QCOMPARE(sunT, premier);
        QCOMPARE(sunLon, 1234.0);
    }
}

// The Sun of a date and precision is the same, to the last bit, whatever was computed
// before: a clock running forward or back at one minute a step, dates of the same grid
// step, a jump, another precision, a state from before the program's start.
void TestSoleil::sansHistoire_data()
{
    QTest::addColumn<double>("precision");
    QTest::addColumn<QVector<double>>("avant");  // dates computed before, days from d
    QTest::addColumn<double>("precisionAvant");
    QVector<double> enAvant, enArriere;
    for (int m = 60; m >= 1; --m) {
        enAvant.append(-m * MINUTE_J);
        enArriere.append(m * MINUTE_J);
    }
    for (double p : {1e-4, 1e-6, 0.0}) {
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + ", en avant") << p << enAvant << p;
        QTest::newRow(n + ", en arriere") << p << enArriere << p;
        QTest::newRow(n + ", meme pas") << p << QVector<double>{-0.2 * p / 0.0172, 0.2 * p / 0.0172} << p;
        QTest::newRow(n + ", saut") << p << QVector<double>{-3000.0} << p;
        QTest::newRow(n + ", autre precision") << p << QVector<double>{-MINUTE_J, 0.0} << 1e-5;
    }
}

void TestSoleil::sansHistoire()
{
    QFETCH(double, precision);
    QFETCH(QVector<double>, avant);
    QFETCH(double, precisionAvant);
    for (const double d : {8765.4321, -2636.5, 0.0}) {
        etatInitial();
        computeSun(d, precision);
        const EtatSoleil direct = etatSoleil();

        etatInitial();
        for (const double ecart : avant)
            computeSun(d + ecart, precisionAvant);
        computeSun(d, precision);
        QVERIFY2(memesBits(etatSoleil(), direct), qPrintable(QString("d = %1").arg(d)));
    }
}

// Sunrise at Wayne, NJ (latitude 40.9 N, longitude 74.3 W) on 1990 June 25: 5:26 a.m. EDT,
// that is 9h26m UT (Almanac for Computers 1990, Nautical Almanac Office, U.S. Naval
// Observatory, sunrise example). The almanac's sunrise is the upper limb on the horizon
// with refraction (zenith distance 90d50'); this program's is the centre on the geometric
// horizon, which the Sun reaches later, after rising 50' at 15 deg/h x cos(lat) cos(dec)
// sin(H0) (lat 40.9, dec +23.4, H0 112 deg): 5.2 min later.
void TestSoleil::leverAlmanach_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("une passe") << 0;
    QTest::newRow("lever affine") << 1;
    QTest::newRow("coucher affine") << 2;
}

void TestSoleil::leverAlmanach()
{
    QFETCH(int, mode);
    // The almanac is rounded to the minute; the program keeps the Sun of the scene's
    // instant for the whole day and counts the longitude in solar days (1 min here).
    const double tolSec = 150.0;
    const double dUT = jourUT(1990, 6, 25, 16.0);  // local noon (EDT)
    const double publie = jourUT(1990, 6, 25, 9.0 + 26.0 / 60.0);
    const double attendu = publie + 5.2 * MINUTE_J;
    double lever = 0.0;
    double coucher = 0.0;
    QVERIFY(sunRiseSet(dUT, jourTT(dUT), deg2rad(-74.3), deg2rad(40.9), mode, &lever, &coucher));
    const double ecartSec = (lever - attendu) / SECONDE_J;
    QVERIFY2(std::fabs(ecartSec) <= tolSec,
             qPrintable(QString("sunrise %1 s from the expected instant").arg(ecartSec)));
    // The sunset of the same day, in the evening: about 15 h later.
    QVERIFY2(coucher - lever > 14.5 / 24.0 && coucher - lever < 15.5 / 24.0,
             qPrintable(QString::number((coucher - lever) * 24.0)));
    // The Sun state is left at the grid instant of the scene's TT instant, at the precision
    // of the sunrise computation (1e-5).
    QCOMPARE(sunT, instantGrille(jourTT(dUT), VITESSE_SOLEIL_RAD_PAR_JOUR, 1e-5));
}

// At longitude 0 the middle of sunrise and sunset is the Sun's transit: 12h UT minus the
// equation of time. Meeus, Astronomical Algorithms, example 28.a: on 1992 October 13 the
// equation of time is +13m42.6s, so the transit is at 11h46m17.4s UT, at every latitude.
void TestSoleil::passageAuMeridien_data()
{
    QTest::addColumn<double>("latDeg");
    QTest::newRow("equateur") << 0.0;
    QTest::newRow("45 N") << 45.0;
    QTest::newRow("45 S") << -45.0;
    QTest::newRow("60 N") << 60.0;
}

void TestSoleil::passageAuMeridien()
{
    QFETCH(double, latDeg);
    // The equation of time is given for 0h TD and moves by about 5 s by noon; the program's
    // Sun is geometric (no aberration, 1.4 s) and its sidereal time mean (nutation, 1 s).
    const double tolSec = 15.0;
    const double dUT = jourUT(1992, 10, 13, 12.0);
    const double transit = jourUT(1992, 10, 13, 12.0) - (13.0 * 60.0 + 42.6) * SECONDE_J;
    double lever = 0.0;
    double coucher = 0.0;
    QVERIFY(sunRiseSet(dUT, jourTT(dUT), 0.0, deg2rad(latDeg), 0, &lever, &coucher));
    const double ecartSec = ((lever + coucher) / 2.0 - transit) / SECONDE_J;
    QVERIFY2(std::fabs(ecartSec) <= tolSec, qPrintable(QString("transit off by %1 s").arg(ecartSec)));
    QVERIFY(lever < transit && transit < coucher);
}

// At a pole the Sun stays down all day in winter (sunrise = sunset) and up all day in
// summer (sunset one sidereal day, 2 pi / omega = 0.99726957 d, after sunrise).
void TestSoleil::poles_data()
{
    QTest::addColumn<double>("dUT");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("dureeJours");
    const double jourSideral = 1.0 / (1.0 + 1.0 / 365.2421904);
    const double decembre = jourUT(2000, 12, 21, 12.0);
    const double juin = jourUT(2000, 6, 21, 12.0);
    QTest::newRow("pole nord en hiver") << decembre << DEMI_PI << 0.0;
    QTest::newRow("pole sud en ete") << decembre << -DEMI_PI << jourSideral;
    QTest::newRow("pole nord en ete") << juin << DEMI_PI << jourSideral;
    QTest::newRow("pole sud en hiver") << juin << -DEMI_PI << 0.0;
}

void TestSoleil::poles()
{
    QFETCH(double, dUT);
    QFETCH(double, lat);
    QFETCH(double, dureeJours);
    const double tolSec = 0.01;
    double lever = 0.0;
    double coucher = 0.0;
    QVERIFY(sunRiseSet(dUT, jourTT(dUT), 0.0, lat, 0, &lever, &coucher));
    QVERIFY2(std::fabs(coucher - lever - dureeJours) / SECONDE_J <= tolSec,
             qPrintable(QString("sunset - sunrise = %1 d").arg(coucher - lever, 0, 'f', 8)));
}

// Every day around the September equinox, when the Sun's right ascension crosses 12h, the
// sunrise falls in the morning and the sunset in the evening of the local mean day asked
// for (not a day before or after), for sites west, on and east of Greenwich.
void TestSoleil::jourLocalAutourEquinoxe()
{
    struct Site {
        const char *nom;
        double lonDeg, latDeg;
    };
    const Site sites[] = {
        {"Wayne", -74.3, 40.9}, {"Greenwich", 0.0, 51.4769}, {"Tokyo", 139.69, 35.69}};
    for (const Site &s : sites) {
        const double lon = deg2rad(s.lonDeg);
        for (int jour = 15; jour <= 30; ++jour) {
            // Local mean noon of that civil day, in UT days.
            const double midiLocal = jourUT(2023, 9, jour, 12.0) - lon / DEUX_PI;
            double lever = 0.0;
            double coucher = 0.0;
            QVERIFY(sunRiseSet(midiLocal, jourTT(midiLocal), lon, deg2rad(s.latDeg), 0, &lever,
                               &coucher));
            const QString ctx = QString("%1, 2023-09-%2: sunrise %3 d, sunset %4 d from noon")
                                    .arg(s.nom)
                                    .arg(jour)
                                    .arg(lever - midiLocal)
                                    .arg(coucher - midiLocal);
            QVERIFY2(lever > midiLocal - 0.5 && lever < midiLocal, qPrintable(ctx));
            QVERIFY2(coucher > midiLocal && coucher < midiLocal + 0.5, qPrintable(ctx));
        }
    }
}

// A mode other than 0, 1, 2, a missing output or a non-finite date is refused with a
// message and writes nothing.
void TestSoleil::argumentsInvalides()
{
    const Rapporteur avant = installeRapporteur(captureMessage);
    double lever = -7.0;
    double coucher = -8.0;
    gMessage.clear();
    QVERIFY(!sunRiseSet(0.0, 0.0, 0.0, 0.8, 3, &lever, &coucher));
    QVERIFY(!gMessage.isEmpty());
    QVERIFY(!sunRiseSet(0.0, 0.0, 0.0, 0.8, -1, &lever, &coucher));
    QVERIFY(!sunRiseSet(NAN, 0.0, 0.0, 0.8, 0, &lever, &coucher));
    QVERIFY(!sunRiseSet(0.0, 0.0, 0.0, 0.8, 0, nullptr, &coucher));
    QCOMPARE(lever, -7.0);
    QCOMPARE(coucher, -8.0);
    QCOMPARE(sunT, JAMAIS_CALCULE);  // the Sun was not touched either
    installeRapporteur(avant);
}

QTEST_GUILESS_MAIN(TestSoleil)
#include "test_soleil.moc"
