// Satellite orbit model: the sample satellite, repetition cycles, drag terms, the state
// against an independent two-body computation, orbit files and refused elements.
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "capture_stderr.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180.0;

// Physical constants of the model, typed in again for the independent computation.
const double kMu = 3.986004418e14;   // m^3/s^2
const double kJ2 = 0.0010826359;
const double kRe = 6378136.6;        // m

QByteArray donnee(const char *nom) { return QFile::encodeName(QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom)); }

QStringList titresRecus;
void rapporteurTest(const QString &titre, const QString &) { titresRecus << titre; }

bool memesOctets(const SatGeo &a, const SatGeo &b) { return std::memcmp(&a, &b, sizeof(SatGeo)) == 0; }

double ecartAngle(double a, double b) { return std::fabs(std::remainder(a - b, 2.0 * kPi)); }

// Two-body motion with the secular J2 drift of node and perigee, written from the textbook
// (Vallado, Fundamentals of Astrodynamics and Applications, 4th ed.: Kepler's equation
// solved by bisection, true anomaly from the half-angle formula, COE2RV perifocal to
// inertial rotation, secular rates eq. 9-41).
struct EtatAttendu {
    double r[3], v[3];
};
EtatAttendu deuxCorpsJ2(double nTourJour, double e, double i, double raan0, double argp0, double m0, double dt)
{
    const double n = nTourJour * 2.0 * kPi / 86400.0;
    const double a = std::cbrt(kMu / (n * n));
    const double p = a * (1.0 - e * e);
    const double f = kJ2 * (kRe / p) * (kRe / p);
    const double raan = raan0 - 1.5 * n * f * std::cos(i) * dt;
    const double argp = argp0 + 0.75 * n * f * (4.0 - 5.0 * std::sin(i) * std::sin(i)) * dt;
    const double m = std::remainder(m0 + n * dt, 2.0 * kPi);
    double bas = m - 1.0, haut = m + 1.0;  // |E - M| <= e < 1
    for (int k = 0; k < 200; ++k) {
        const double milieu = 0.5 * (bas + haut);
        (milieu - e * std::sin(milieu) - m > 0.0 ? haut : bas) = milieu;
    }
    const double E = 0.5 * (bas + haut);
    const double nu = 2.0 * std::atan2(std::sqrt(1.0 + e) * std::sin(E / 2), std::sqrt(1.0 - e) * std::cos(E / 2));
    const double r = p / (1.0 + e * std::cos(nu));
    const double rp[2] = {r * std::cos(nu), r * std::sin(nu)};
    const double vp[2] = {-std::sqrt(kMu / p) * std::sin(nu), std::sqrt(kMu / p) * (e + std::cos(nu))};
    const double cO = std::cos(raan), sO = std::sin(raan), cw = std::cos(argp), sw = std::sin(argp);
    const double ci = std::cos(i), si = std::sin(i);
    const double R[3][2] = {{cO * cw - sO * sw * ci, -cO * sw - sO * cw * ci},
                            {sO * cw + cO * sw * ci, -sO * sw + cO * cw * ci},
                            {sw * si, cw * si}};
    EtatAttendu s;
    for (int k = 0; k < 3; ++k) {
        s.r[k] = R[k][0] * rp[0] + R[k][1] * rp[1];
        s.v[k] = R[k][0] * vp[0] + R[k][1] * vp[1];
    }
    return s;
}

// Greenwich mean sidereal time, Meeus, Astronomical Algorithms, eq. 12.4 (rad).
double tsmgMeeus(double joursUT)
{
    const double T = joursUT / 36525.0;
    return (280.46061837 + 360.98564736629 * joursUT + 0.000387933 * T * T - T * T * T / 38710000.0) * kDeg;
}

bool etatFini(const SatGeo &s)
{
    const double v[] = {s.distance, s.anomalieVraie, s.argLatitude, s.ascDroite, s.latitude, s.longitude,
                        s.position.x, s.position.y, s.position.z, s.vitesse.x, s.vitesse.y, s.vitesse.z,
                        s.vitRotation.x, s.vitRotation.y, s.vitRotation.z};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    for (double x : s.repereTerrestre.m)
        if (!std::isfinite(x))
            return false;
    return true;
}

} // namespace

class TestSatGeo : public QObject
{
    Q_OBJECT

private slots:
    void satelliteExemple();
    void cycleDeRepetition_data();
    void cycleDeRepetition();
    void etatContreDeuxCorps_data();
    void etatContreDeuxCorps();
    void excentriciteNulle();
    void sansTraineeLaFormeNeChangePas();
    void orbiteQuiDecroit();
    void memeInstantNeRecalculeRien();
    void jeuDElementsPublie();
    void fichierOrbite_data();
    void fichierOrbite();
    void elementsRefuses_data();
    void elementsRefuses();
};

// The built-in sample: 14.2 rev/day, i = 99 deg, node 52 deg, circular, perigee 77 deg,
// mean anomaly 90 deg at J2000.0; worked values stated with the sample.
void TestSatGeo::satelliteExemple()
{
    const double tolM = 1.0, tolKm = 0.01, tolDeg = 1e-9, tolRelatif = 5e-4;
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    QCOMPARE(QByteArray(s.nom), QByteArray("Bidon"));
    QVERIFY(qAbs(s.demiAxe - 7203490.0) < tolM);
    QVERIFY(qAbs((s.demiAxe - kRe) / 1000.0 - 825.35) < tolKm);
    // node rate 3.3 % away from the Sun's mean motion 2 pi / (365.2421904 d)
    const double soleil = 2.0 * kPi / (365.2421904 * 86400.0);
    QVERIFY(qAbs((s.vitNoeud - soleil) / soleil - 0.033) < tolRelatif);
    QCOMPARE(s.joursCycle, 26);
    QCOMPARE(s.orbitesCycle, 369);
    QCOMPARE(s.dateEtat, 0.0);
    QVERIFY(qAbs(s.anomalieMoyT / kDeg - 90.0) < tolDeg);
    QVERIFY(ecartAngle(s.argLatitude, 167.0 * kDeg) < tolDeg * kDeg);
    // Sun at J2000.0: right ascension 18h45m (281.3 deg, Astronomical Almanac 2000), so the
    // node at 52 deg is 130 deg from it: night side.
    QCOMPARE(s.noeudNuit, 1);
}

// Mean motions for which the nodal revolutions per day are exactly 14.5 or 14: at the
// critical inclination acos(1/sqrt(5)) the perigee does not drift, so nodal = mean motion.
void TestSatGeo::cycleDeRepetition_data()
{
    QTest::addColumn<double>("toursParJour");
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("orbites");
    QTest::newRow("14.5") << 14.5 << 2 << 29;
    QTest::newRow("14") << 14.0 << 1 << 14;
    QTest::newRow("13.25") << 13.25 << 4 << 53;
}

void TestSatGeo::cycleDeRepetition()
{
    QFETCH(double, toursParJour);
    QFETCH(int, jours);
    QFETCH(int, orbites);
    const double tolRadS = 1e-18;
    SatGeo s;
    QCOMPARE(s.set("Cycle", toursParJour * 2.0 * kPi / 86400.0, 0.0, std::acos(1.0 / std::sqrt(5.0)), 0.0, 0.0,
                   0.0, 0.0),
             1);
    QVERIFY(qAbs(s.vitPerigee) < tolRadS);
    QCOMPARE(s.joursCycle, jours);
    QCOMPARE(s.orbitesCycle, orbites);
}

void TestSatGeo::etatContreDeuxCorps_data()
{
    QTest::addColumn<double>("tours");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("iDeg");
    QTest::addColumn<double>("noeudDeg");
    QTest::addColumn<double>("perigeeDeg");
    QTest::addColumn<double>("mDeg");
    QTest::addColumn<double>("dt");
    QTest::newRow("LEO presque circulaire, +3 h") << 15.5 << 0.0007 << 51.64 << 247.46 << 130.54 << 325.03 << 10800.0;
    QTest::newRow("excentrique 0.1, -5 h") << 11.0 << 0.1 << 30.0 << 300.0 << 45.0 << 200.0 << -18000.0;
    QTest::newRow("Molnia 0.74, +2 j") << 2.006 << 0.74 << 63.4 << 10.0 << 270.0 << 322.7 << 172800.0;
    QTest::newRow("HEO 0.95, +7 h") << 1.0 << 0.95 << 10.0 << 80.0 << 120.0 << 235.0 << 25200.0;
    QTest::newRow("geostationnaire, +30 j") << 1.0027 << 0.0002 << 0.05 << 75.0 << 10.0 << 100.0 << 2592000.0;
}

// State at t0 + dt against the independent two-body computation with secular J2 drift.
void TestSatGeo::etatContreDeuxCorps()
{
    QFETCH(double, tours);
    QFETCH(double, e);
    QFETCH(double, iDeg);
    QFETCH(double, noeudDeg);
    QFETCH(double, perigeeDeg);
    QFETCH(double, mDeg);
    QFETCH(double, dt);
    const double tolM = 1e-3, tolMS = 1e-6, tolRad = 1e-6;
    const double t0 = 2.5e8;  // s from J2000.0 (2007 Dec 3)
    SatGeo s;
    QCOMPARE(s.set("Essai", tours * 2.0 * kPi / 86400.0, e, iDeg * kDeg, perigeeDeg * kDeg, noeudDeg * kDeg,
                   mDeg * kDeg, t0),
             1);
    s.etat(t0 + dt, 1e-9);
    const EtatAttendu att = deuxCorpsJ2(tours, e, iDeg * kDeg, noeudDeg * kDeg, perigeeDeg * kDeg, mDeg * kDeg, dt);
    const double pos[3] = {s.position.x, s.position.y, s.position.z};
    const double vit[3] = {s.vitesse.x, s.vitesse.y, s.vitesse.z};
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(qAbs(pos[k] - att.r[k]) < tolM, qPrintable(QString("r[%1] %2 attendu %3").arg(k).arg(pos[k], 0, 'f', 4).arg(att.r[k], 0, 'f', 4)));
        QVERIFY2(qAbs(vit[k] - att.v[k]) < tolMS, qPrintable(QString("v[%1] %2 attendu %3").arg(k).arg(vit[k], 0, 'f', 7).arg(att.v[k], 0, 'f', 7)));
    }
    const double r = std::sqrt(att.r[0] * att.r[0] + att.r[1] * att.r[1] + att.r[2] * att.r[2]);
    QVERIFY(qAbs(s.distance - r) < tolM);
    // right ascension, declination and the longitude under the satellite (RA minus GMST)
    QVERIFY(ecartAngle(s.ascDroite, std::atan2(att.r[1], att.r[0])) < tolRad);
    QVERIFY(qAbs(s.latitude - std::asin(att.r[2] / r)) < tolRad);
    QVERIFY(ecartAngle(s.longitude, std::atan2(att.r[1], att.r[0]) - tsmgMeeus((t0 + dt) / 86400.0)) < tolRad);
    // the orbital frame: third column radial, first along-track, second the orbit normal
    const Mat3 &F = s.repereOrbital;
    for (int k = 0; k < 3; ++k)
        QVERIFY(qAbs(F.m[6 + k] - att.r[k] / r) < tolRad);
    const double h[3] = {att.r[1] * att.v[2] - att.r[2] * att.v[1], att.r[2] * att.v[0] - att.r[0] * att.v[2],
                         att.r[0] * att.v[1] - att.r[1] * att.v[0]};
    const double hn = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (int k = 0; k < 3; ++k)
        QVERIFY(qAbs(F.m[3 + k] - h[k] / hn) < tolRad);
    const double av = F.m[0] * att.v[0] + F.m[1] * att.v[1] + F.m[2] * att.v[2];
    QVERIFY(av > 0.0);  // along-track column points with the motion
}

// A circular orbit: E = M and v = M, whatever the instant, forward or backward.
void TestSatGeo::excentriciteNulle()
{
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    for (double t : {0.0, 1234.5, -86400.0 * 400.0, 86400.0 * 3650.0}) {
        s.etat(t, 1e-4);
        const double tolRad = 1e-15 * std::max(1.0, std::fabs(s.anomalieMoyT));  // rounding of M
        QVERIFY(ecartAngle(s.anomalieVraie, s.anomalieMoyT) < tolRad);
        QVERIFY(qAbs(s.distance - s.demiAxe) == 0.0);
    }
}

// Zero drag terms: the shape never changes, so over whole orbits the radius spans exactly
// a(1 - e) to a(1 + e), with a from Kepler's third law.
void TestSatGeo::sansTraineeLaFormeNeChangePas()
{
    const double tolM = 1e-3;
    const double n = 2.006 * 2.0 * kPi / 86400.0, e = 0.74;
    const double a = std::cbrt(kMu / (n * n));
    SatGeo s;
    QCOMPARE(s.set("Molnia", n, e, 63.4 * kDeg, 270.0 * kDeg, 10.0 * kDeg, 0.0, 0.0), 1);
    const double periode = 2.0 * kPi / n;  // mean anomaly 0 at epoch: perigee at whole periods
    for (double jours : {0.0, 365.25, -3652.5}) {
        const double k = std::round(jours * 86400.0 / periode);
        s.etat(k * periode, 1e-4);
        QVERIFY(qAbs(s.distance - a * (1.0 - e)) < tolM);
        s.etat((k + 0.5) * periode, 1e-4);
        QVERIFY(qAbs(s.distance - a * (1.0 + e)) < tolM);
    }
}

// Mean motion growing by 2 % a day: a(t) falls below the epoch perigee distance and the
// eccentricity is then 0 (a circular orbit: radius at right angles to the velocity and
// v^2 r = mu). Far in the past, where the drag polynomial gives no orbit, the state stays finite.
void TestSatGeo::orbiteQuiDecroit()
{
    const double tolRelatif = 1e-12;
    const double n = 15.0 * 2.0 * kPi / 86400.0, e = 0.01;
    SatGeo s;
    s.nPoint = 0.01 * n / 86400.0;
    QCOMPARE(s.set("Rentree", n, e, 51.6 * kDeg, 0.0, 0.0, 0.0, 0.0), 1);
    const double perigee = s.demiAxe * (1.0 - e);
    for (double t : {86400.0, 90000.0}) {
        s.etat(t, 1e-4);
        QVERIFY(s.distance < perigee);
        const double rv = v3_dot(&s.position, &s.vitesse);
        const double v2 = v3_dot(&s.vitesse, &s.vitesse);
        QVERIFY(qAbs(rv) < tolRelatif * s.distance * std::sqrt(v2));
        QVERIFY(qAbs(v2 * s.distance / kMu - 1.0) < tolRelatif);
    }
    s.etat(-1e9, 1e-4);
    QVERIFY(etatFini(s));
    s.nPoint2 = -1e-15;
    s.etat(3e9, 1e-4);
    QVERIFY(etatFini(s));
}

// A second call at the same instant changes no field and leaves the Earth's rotation alone.
void TestSatGeo::memeInstantNeRecalculeRien()
{
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    s.etat(5000.0, 1e-9);
    updateEarthRotation(12.5, 1e-9);
    const Mat3 rotation = earthRot;
    const SatGeo avant = s;
    s.etat(5000.0, 1e-9);
    QVERIFY(memesOctets(s, avant));
    QCOMPARE(earthRotUT, 12.5);
    QVERIFY(std::memcmp(&rotation, &earthRot, sizeof(Mat3)) == 0);
}

// The published ISS example (Wikipedia, "Two-line element set"): epoch 2008 day 264.51782528,
// that is JD 2454730.01782528 (2008 Jan 0.0 = JD 2454465.5, USNO Julian date converter).
void TestSatGeo::jeuDElementsPublie()
{
    const double tolSec = 1e-4, tolRelatif = 1e-12;
    TwoLE jeu;
    jeu.set("ISS (ZARYA)", "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
            "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
    SatGeo s;
    QCOMPARE(s.setTLE(jeu), 1);
    QCOMPARE(QByteArray(s.nom), QByteArray("ISS (ZARYA)"));
    QVERIFY(qAbs(s.t0 - (2454730.01782528 - 2451545.0) * 86400.0) < tolSec);
    QCOMPARE(s.dateEtat, s.t0);
    QVERIFY(qAbs(s.mouvMoy / (15.72125391 * 2.0 * kPi / 86400.0) - 1.0) < tolRelatif);
    QVERIFY(qAbs(s.nPoint / (-0.00002182 * 2.0 * kPi / (86400.0 * 86400.0)) - 1.0) < tolRelatif);
    QCOMPARE(s.nPoint2, 0.0);
    QVERIFY(qAbs(s.incl / (51.6416 * kDeg) - 1.0) < tolRelatif);
    QVERIFY(qAbs(s.noeud / (247.4627 * kDeg) - 1.0) < tolRelatif);
    QVERIFY(qAbs(s.omega / (130.5360 * kDeg) - 1.0) < tolRelatif);
    QVERIFY(qAbs(s.M0 / (325.0288 * kDeg) - 1.0) < tolRelatif);
    // Sun on 2008 Sep 20: right ascension 11h52m (178 deg, Astronomical Almanac 2008); the
    // node at 247.5 deg is 69 deg from it: day side.
    QCOMPARE(s.noeudNuit, 0);
}

void TestSatGeo::fichierOrbite_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<int>("attendu");
    QTest::addColumn<QString>("message");
    QTest::newRow("troisieme cle mal ecrite") << QByteArray("sat_cle3_mal_ecrite.dat") << 0
        << "Erreur de lecture données fichier %1, ligne 3";
    QTest::newRow("cle du mouvement moyen absente") << QByteArray("sat_sans_mouvement_moyen.dat") << 0
        << "Erreur de lecture données fichier %1, ligne 8";
    QTest::newRow("valeur illisible") << QByteArray("sat_valeur_illisible.dat") << 0
        << "Erreur de lecture données fichier %1, ligne 5";
    QTest::newRow("deux signes") << QByteArray("sat_deux_signes.dat") << 0
        << "Erreur de lecture données fichier %1, ligne 3";
    QTest::newRow("excentricite 1.2") << QByteArray("sat_excentricite_1_2.dat") << 0
        << QString::fromUtf8("Fichier d'orbite %1 refusé : éléments d'orbite du satellite EssaiExc : "
                             "excentricité hors de [0, 1) (1.2).");
    QTest::newRow("fichier absent") << QByteArray("pas_de_fichier.dat") << 0 << "Erreur acces fichier %1";
    QTest::newRow("une seule ligne, suite ignoree") << QByteArray("sat_une_ligne.dat") << 1 << QString();
}

// A refused file leaves the satellite exactly as it was.
void TestSatGeo::fichierOrbite()
{
    QFETCH(QByteArray, fichier);
    QFETCH(int, attendu);
    QFETCH(QString, message);
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    const SatGeo avant = s;
    const QByteArray chemin = donnee(fichier.constData());
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    CaptureStderr capture;
    QCOMPARE(s.lireFichier(chemin.constData()), attendu);
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    if (attendu == 0) {
        QVERIFY(memesOctets(s, avant));
        const QString texte = message.contains("%1") ? message.arg(QString::fromLocal8Bit(chemin)) : message;
        QVERIFY2(erreurs.contains(texte), qPrintable(erreurs));
        // one report to the user, naming the file
        QCOMPARE(titresRecus, QStringList{fichier == "pas_de_fichier.dat" ? "ERREUR OPEN" : "ERREUR SATELLITE"});
        return;
    }
    QVERIFY(erreurs.isEmpty());
    QCOMPARE(QByteArray(s.nom), QByteArray("Molnia-essai"));
    QCOMPARE(s.t0, -365.25 * 86400.0);
    QCOMPARE(s.exc, 0.74);
    QCOMPARE(s.mouvMoy, 2.006 * 2.0 * kPi / 86400.0);
    QCOMPARE(s.nPoint, 0.0);
}

// Elements that give no real state are refused with a message, in every construction,
// and the satellite keeps its previous elements and state.
void TestSatGeo::elementsRefuses_data()
{
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("i");
    QTest::addColumn<double>("epoque");
    QTest::addColumn<QString>("raison");
    const double n = 14.0 * 2.0 * kPi / 86400.0, nan = std::nan("");
    QTest::newRow("e = 1") << n << 1.0 << 1.0 << 0.0 << QString::fromUtf8("excentricité hors de [0, 1) (1)");
    QTest::newRow("e = -0.01") << n << -0.01 << 1.0 << 0.0 << QString::fromUtf8("excentricité");
    QTest::newRow("e NaN") << n << nan << 1.0 << 0.0 << QString::fromUtf8("excentricité");
    QTest::newRow("n = 0") << 0.0 << 0.1 << 1.0 << 0.0 << "mouvement moyen non positif (0 tours/jour)";
    QTest::newRow("n < 0") << -n << 0.1 << 1.0 << 0.0 << "mouvement moyen non positif (-14 tours/jour)";
    // 100 rev/day: a = (mu / n^2)^(1/3) with n = 100 x 2 pi / 86400 rad/s is 1960.66 km,
    // wholly inside the Earth (radius 6378 km).
    QTest::newRow("n = 100 rev/day") << 100.0 * 2.0 * kPi / 86400.0 << 0.0 << 1.0 << 0.0
        << QString::fromUtf8("orbite dans la Terre : apogée à 1961 km du centre, sous le rayon terrestre "
                             "de 6378 km (100 tours/jour, excentricité 0)");
    // 20 rev/day (a = 5733.2 km) with e = 0.1: apogee at 1.1 a = 6306.5 km from the centre.
    QTest::newRow("apogee under the surface") << 20.0 * 2.0 * kPi / 86400.0 << 0.1 << 1.0 << 0.0
        << QString::fromUtf8("apogée à 6306 km du centre");
    // an orbit larger than any double: the semi-major axis overflows
    QTest::newRow("n = 1e-160 rad/s") << 1e-160 << 0.1 << 1.0 << 0.0 << "hors du domaine";
    // an orbit smaller than any double: the J2 rates overflow
    QTest::newRow("n = 1e150 rad/s") << 1e150 << 0.1 << 1.0 << 0.0 << "hors du domaine";
    QTest::newRow("i infinie") << n << 0.1 << HUGE_VAL << 0.0 << "non finie";
    QTest::newRow("epoque NaN") << n << 0.1 << 1.0 << nan << "non finie";
}

void TestSatGeo::elementsRefuses()
{
    QFETCH(double, n);
    QFETCH(double, e);
    QFETCH(double, i);
    QFETCH(double, epoque);
    QFETCH(QString, raison);
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    const SatGeo avant = s;
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    CaptureStderr capture;
    QCOMPARE(s.set("Refuse", n, e, i, 0.0, 0.0, 0.0, epoque), 0);
    QVERIFY(memesOctets(s, avant));
    // the same elements through an element set (degrees, rev/day, epoch year and day)
    TwoLE jeu;
    qstrcpy(jeu.nom, "Refuse");
    jeu.anneeEpoque = 2020;
    jeu.jourAnnee = std::isfinite(epoque) ? 1.0 : epoque;
    jeu.mouvMoyen = n * 86400.0 / (2.0 * kPi);
    jeu.excentricite = e;
    jeu.inclinaison = i / kDeg;
    QCOMPARE(s.setTLE(jeu), 0);
    QVERIFY(memesOctets(s, avant));
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    QCOMPARE(titresRecus, QStringList({"ERREUR SATELLITE", "ERREUR SATELLITE"}));
    QCOMPARE(erreurs.count(raison), 2);
}

QTEST_GUILESS_MAIN(TestSatGeo)
#include "test_satgeo.moc"
