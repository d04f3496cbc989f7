// Satellite orbit model: the sample satellite, repetition cycles, drag terms, the state
// against an independent two-body computation, orbit files and refused elements; the further
// constructions (quasi-circular, position and velocity, sun-synchronous design), the SGP
// state against the report's equations and against SGP4, the frame's angular velocity and
// the printed reports.
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "capture_stderr.h"

#include <QRegularExpression>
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

// The six element columns shared by several tables: rev/day, eccentricity and degrees.
static void colonnesOrbite()
{
    for (const char *nom : {"tours", "e", "iDeg", "noeudDeg", "perigeeDeg", "mDeg"})
        QTest::addColumn<double>(nom);
}

// Reads the columns of colonnesOrbite() into locals of the same names.
#define LIRE_ORBITE()                                                                                       \
    QFETCH(double, tours);                                                                                  \
    QFETCH(double, e);                                                                                      \
    QFETCH(double, iDeg);                                                                                   \
    QFETCH(double, noeudDeg);                                                                               \
    QFETCH(double, perigeeDeg);                                                                             \
    QFETCH(double, mDeg)

// Elements in the units of an element set: rev/day, degrees, rev/day^2 and rev/day^3.
struct ElementsSGP {
    double tours, e, iDeg, noeudDeg, perigeeDeg, mDeg, nPoint, nPoint2;
};

// The SGP model as printed in Spacetrack Report No. 3 (Hoots and Roehrich, 1980, section 5,
// after Hilton and Kuhlman), in the report's own units: Earth radii and minutes, with
// ke = sqrt(mu / Re^3) in er^1.5/min and this model's mu, Re, J2, J3. The report's unit
// vectors M, N, U, V build the state; Kepler's equation for E + w is solved by bisection on
// E; the eccentricity floor is 1e-7 (1 - e^2 then 0.99999999999999). Result in m and m/s.
EtatAttendu sgpRapport(const ElementsSGP &el, double tMin)
{
    const double kJ3 = -2.54e-6;
    const double ke = std::sqrt(kMu / (kRe * kRe * kRe)) * 60.0;
    const double n0 = el.tours * 2.0 * kPi / 1440.0;
    const double nd2 = el.nPoint * 2.0 * kPi / (1440.0 * 1440.0);
    const double ndd6 = el.nPoint2 * 2.0 * kPi / (1440.0 * 1440.0 * 1440.0);
    const double e0 = el.e, i0 = el.iDeg * kDeg, o0 = el.noeudDeg * kDeg, w0 = el.perigeeDeg * kDeg;
    const double ci = std::cos(i0), si = std::sin(i0);
    const double a1 = std::pow(ke / n0, 2.0 / 3.0);
    const double d1 = 0.75 * kJ2 / (a1 * a1) * (3.0 * ci * ci - 1.0) / std::pow(1.0 - e0 * e0, 1.5);
    const double a0 = a1 * (1.0 - d1 / 3.0 - d1 * d1 - 134.0 / 81.0 * d1 * d1 * d1);
    const double p0 = a0 * (1.0 - e0 * e0), q0 = a0 * (1.0 - e0);
    const double L0 = el.mDeg * kDeg + w0 + o0;
    const double oDot = -1.5 * kJ2 / (p0 * p0) * n0 * ci;
    const double wDot = 0.75 * kJ2 / (p0 * p0) * n0 * (5.0 * ci * ci - 1.0);
    const double t = tMin;
    const double a = a0 * std::pow(n0 / (n0 + 2.0 * nd2 * t + 3.0 * ndd6 * t * t), 2.0 / 3.0);
    double e = 1.0 - q0 / a, unMoinsE2 = 1.0 - e * e;
    if (e < 1e-7) {
        e = 1e-7;
        unMoinsE2 = 0.99999999999999;
    }
    const double p = a * unMoinsE2;
    const double oS = o0 + oDot * t, wS = w0 + wDot * t;
    const double Ls = L0 + (n0 + wDot + oDot) * t + nd2 * t * t + ndd6 * t * t * t;
    const double ayNSL = e * std::sin(wS) - 0.5 * kJ3 / kJ2 / p * si;
    const double axNSL = e * std::cos(wS);
    const double L = Ls - 0.25 * kJ3 / kJ2 / p * axNSL * si * (3.0 + 5.0 * ci) / (1.0 + ci);
    const double U = L - oS;
    // x + ayNSL cos x - axNSL sin x = U is Kepler's equation E - eL sin E = U - wL, x = E + wL
    const double eL = std::hypot(axNSL, ayNSL), wL = std::atan2(ayNSL, axNSL);
    const double m = std::remainder(U - wL, 2.0 * kPi);
    double bas = m - 1.0, haut = m + 1.0;
    for (int k = 0; k < 200; ++k) {
        const double milieu = 0.5 * (bas + haut);
        (milieu - eL * std::sin(milieu) - m > 0.0 ? haut : bas) = milieu;
    }
    const double x = 0.5 * (bas + haut) + wL;
    const double eCosE = axNSL * std::cos(x) + ayNSL * std::sin(x);
    const double eSinE = axNSL * std::sin(x) - ayNSL * std::cos(x);
    const double eL2 = axNSL * axNSL + ayNSL * ayNSL;
    const double pL = a * (1.0 - eL2);
    const double r = a * (1.0 - eCosE);
    const double rDot = ke * std::sqrt(a) / r * eSinE;
    const double rvDot = ke * std::sqrt(pL) / r;
    const double b = eSinE / (1.0 + std::sqrt(1.0 - eL2));
    const double sinU = a / r * (std::sin(x) - ayNSL - axNSL * b);
    const double cosU = a / r * (std::cos(x) - axNSL + ayNSL * b);
    const double u = std::atan2(sinU, cosU);
    const double rk = r + 0.25 * kJ2 / pL * si * si * std::cos(2.0 * u);
    const double uk = u - 0.125 * kJ2 / (pL * pL) * (7.0 * ci * ci - 1.0) * std::sin(2.0 * u);
    const double ok = oS + 0.75 * kJ2 / (pL * pL) * ci * std::sin(2.0 * u);
    const double ik = i0 + 0.75 * kJ2 / (pL * pL) * si * ci * std::cos(2.0 * u);
    const double M[3] = {-std::sin(ok) * std::cos(ik), std::cos(ok) * std::cos(ik), std::sin(ik)};
    const double N[3] = {std::cos(ok), std::sin(ok), 0.0};
    EtatAttendu s;
    for (int k = 0; k < 3; ++k) {
        const double Uk = M[k] * std::sin(uk) + N[k] * std::cos(uk);
        const double Vk = M[k] * std::cos(uk) - N[k] * std::sin(uk);
        s.r[k] = rk * Uk * kRe;
        s.v[k] = (rDot * Uk + rvDot * Vk) * kRe / 60.0;
    }
    return s;
}

// A satellite set from SGP elements through an element set, as the program builds one.
TwoLE jeuDe(const ElementsSGP &el)
{
    TwoLE jeu;
    qstrcpy(jeu.nom, "SGP");
    jeu.anneeEpoque = 2006;
    jeu.jourAnnee = 176.5;
    jeu.mouvMoyen = el.tours;
    jeu.excentricite = el.e;
    jeu.inclinaison = el.iDeg;
    jeu.ascDroiteNA = el.noeudDeg;
    jeu.argPerigee = el.perigeeDeg;
    jeu.anomalieMoy = el.mDeg;
    jeu.der1MouvMoy = el.nPoint;
    jeu.der2MouvMoy = el.nPoint2;
    return jeu;
}

// Angular velocity of a moving frame F(t) from its numerical derivative: dF/dt F^T is the
// cross-product matrix of the angular velocity (central difference over +-h).
Vec3 vitesseAngulaireNumerique(const Mat3 &avant, const Mat3 &apres, const Mat3 &F, double h)
{
    double A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A[i][j] = 0.0;
            for (int k = 0; k < 3; ++k)
                A[i][j] += (apres.m[3 * k + i] - avant.m[3 * k + i]) / (2.0 * h) * F.m[3 * k + j];
        }
    return Vec3{0.5 * (A[2][1] - A[1][2]), 0.5 * (A[0][2] - A[2][0]), 0.5 * (A[1][0] - A[0][1])};
}

double normeEcart(const Vec3 &a, const Vec3 &b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The state vector from classical elements (two-body, Vallado's COE2RV), for refusals and
// round trips written independently of the code.
void etatDeuxCorps(double a, double e, double i, double noeud, double w, double v, Vec3 &R, Vec3 &V)
{
    const double p = a * (1.0 - e * e);
    const double r = p / (1.0 + e * std::cos(v));
    const double rp[2] = {r * std::cos(v), r * std::sin(v)};
    const double vp[2] = {-std::sqrt(kMu / p) * std::sin(v), std::sqrt(kMu / p) * (e + std::cos(v))};
    const double cO = std::cos(noeud), sO = std::sin(noeud), cw = std::cos(w), sw = std::sin(w);
    const double ci = std::cos(i), si = std::sin(i);
    const double Q[3][2] = {{cO * cw - sO * sw * ci, -cO * sw - sO * cw * ci},
                            {sO * cw + cO * sw * ci, -sO * sw + cO * cw * ci},
                            {sw * si, cw * si}};
    R = Vec3{Q[0][0] * rp[0] + Q[0][1] * rp[1], Q[1][0] * rp[0] + Q[1][1] * rp[1], Q[2][0] * rp[0] + Q[2][1] * rp[1]};
    V = Vec3{Q[0][0] * vp[0] + Q[0][1] * vp[1], Q[1][0] * vp[0] + Q[1][1] * vp[1], Q[2][0] * vp[0] + Q[2][1] * vp[1]};
}

// Circular sun-synchronous orbits written from the textbook secular rates (Vallado, eq. 9-41:
// dO/dt = -1.5 n J2 (Re/a)^2 cos i, dw/dt = 0.75 n J2 (Re/a)^2 (4 - 5 sin^2 i)), solved by
// bisection on the semi-major axis rather than through the code's closed form.
const double kSoleil = 2.0 * kPi / (365.2421904 * 86400.0);  // rad/s, the node rate sought
// cos i that turns the node at kSoleil, and the nodal revolutions per day n + dw/dt, at a.
double cosIHelio(double a) { return -kSoleil / (1.5 * std::sqrt(kMu / (a * a * a)) * kJ2 * (kRe / a) * (kRe / a)); }
double nodalHelio(double a)
{
    const double n = std::sqrt(kMu / (a * a * a)), k = kJ2 * (kRe / a) * (kRe / a), c = cosIHelio(a);
    return (n + 0.75 * n * k * (4.0 - 5.0 * (1.0 - c * c))) * 86400.0 / (2.0 * kPi);
}
// The semi-major axis (m) where f(a) changes sign, f(bas) > 0 > f(haut) or the reverse.
template <class F>
double bissection(F f, double bas, double haut)
{
    const bool croissante = f(bas) < f(haut);
    for (int k = 0; k < 200; ++k) {
        const double milieu = 0.5 * (bas + haut);
        ((f(milieu) < 0.0) == croissante ? bas : haut) = milieu;
    }
    return 0.5 * (bas + haut);
}
// Highest sun-synchronous orbit: cos i = -1.
double aHelioEquatorial() { return bissection([](double a) { return cosIHelio(a) + 1.0; }, kRe, 5.0 * kRe); }
// The sun-synchronous orbit of N/D nodal revolutions per day.
double aHelio(double tours) { return bissection([tours](double a) { return nodalHelio(a) - tours; }, 0.5 * kRe, 3.0 * kRe); }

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
    void quasiCirculaire_data();
    void quasiCirculaire();
    void positionVitesseAllerRetour_data();
    void positionVitesseAllerRetour();
    void positionVitesseEquatoriale_data();
    void positionVitesseEquatoriale();
    void positionVitesseRefusee_data();
    void positionVitesseRefusee();
    void heliosynchrone26j369();
    void heliosynchroneHeureDuNoeud_data();
    void heliosynchroneHeureDuNoeud();
    void heliosynchroneSansSolution_data();
    void heliosynchroneSansSolution();
    void intervalleHeliosynchrone();
    void conceptionHeliosynchrone_data();
    void conceptionHeliosynchrone();
    void conceptionHeliosynchroneToutesLesPaires();
    void heliosynchroneRefuse_data();
    void heliosynchroneRefuse();
    void etatSGPContreRapport_data();
    void etatSGPContreRapport();
    void etatSGPContreSGP4();
    void vitesseDeRotation_data();
    void vitesseDeRotation();
    void rapportOrbite();
    void rapportEtat();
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
    colonnesOrbite();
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
    LIRE_ORBITE();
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
    // the catalogue number (line 1, columns 3-7) goes with it; another construction drops it
    QCOMPARE(s.numCatalogue, std::int64_t(25544));
    QCOMPARE(s.set(nullptr, s.mouvMoy, s.exc, s.incl, s.omega, s.noeud, s.M0, s.t0), 1);
    QCOMPARE(s.numCatalogue, std::int64_t(0));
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
    // values out of the physical range: accepted, they gave a NaN state a day later
    QTest::newRow("date 1e300") << QByteArray("sat_date_1e300.dat") << 0
        << QString::fromUtf8("Fichier d'orbite %1 refusé : éléments d'orbite du satellite EssaiDate : "
                             "date hors du domaine des dates (1e+300 jours de J2000, de -2451545.5 à 18548455).");
    QTest::newRow("mouvement moyen 2.4e134") << QByteArray("sat_mouvement_2.4e134.dat") << 0
        << QString::fromUtf8("Fichier d'orbite %1 refusé : éléments d'orbite du satellite EssaiMouvement : "
                             "orbite dans la Terre : apogée à 0 km du centre");
    // 0.001 rev/day: a = (mu (1000 d)^2 / 4 pi^2)^(1/3) = 4 224 110 km, beyond 3 844 000 km
    QTest::newRow("orbite au-dela de dix fois la Lune") << QByteArray("sat_trop_loin.dat") << 0
        << QString::fromUtf8("Fichier d'orbite %1 refusé : éléments d'orbite du satellite EssaiLoin : "
                             "orbite trop grande : apogée à 4224110 km du centre, au-delà de 3844000 km");
    // a zero byte made the name read as empty
    QTest::newRow("nom avec un octet nul") << QByteArray("sat_nom_octet_nul.dat") << 0
        << QString::fromUtf8("Fichier d'orbite %1 refusé : entrée 1, nom contenant un octet nul.");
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

// ---------------------------------------------------------------- further constructions

void TestSatGeo::quasiCirculaire_data()
{
    QTest::addColumn<double>("aKm");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("iDeg");
    QTest::addColumn<double>("noeudDeg");
    QTest::addColumn<double>("u0Deg");
    QTest::addColumn<double>("eAttendue");
    QTest::addColumn<double>("perigeeDeg");  // atan2(k, h) worked by hand
    QTest::newRow("circulaire") << 7078.137 << 0.0 << 0.0 << 98.19 << 30.0 << 45.0 << 0.0 << 0.0;
    QTest::newRow("3-4-5") << 7000.0 << 0.003 << 0.004 << 60.0 << 10.0 << 200.0 << 0.005 << 53.13010235415598;
    // the classic frozen orbit: e cos w = 0 and e sin w > 0 puts the perigee at 90 deg
    QTest::newRow("e cos w nul, gelee") << 7078.0 << 0.0 << 0.001 << 98.0 << 0.0 << 10.0 << 0.001 << 90.0;
    QTest::newRow("e sin w nul, e cos w < 0") << 8000.0 << -0.02 << 0.0 << 45.0 << 100.0 << 300.0 << 0.02 << 180.0;
    QTest::newRow("Molnia, perigee au sud") << 26554.0 << 0.0 << -0.74 << 63.4 << 250.0 << 0.0 << 0.74 << -90.0;
}

// The elements, and the state at the epoch against the two-body state of the same orbit.
void TestSatGeo::quasiCirculaire()
{
    QFETCH(double, aKm);
    QFETCH(double, h);
    QFETCH(double, k);
    QFETCH(double, iDeg);
    QFETCH(double, noeudDeg);
    QFETCH(double, u0Deg);
    QFETCH(double, eAttendue);
    QFETCH(double, perigeeDeg);
    const double tolRelatif = 1e-12, tolRad = 1e-12, tolM = 1e-4, tolMS = 1e-7;
    const double t0 = 1.0e6;
    SatGeo s;
    s.nPoint = 1e-12;  // whatever was there before: a construction without drag terms
    QCOMPARE(s.setCirculaire(aKm * 1000.0, h, k, iDeg * kDeg, noeudDeg * kDeg, u0Deg * kDeg, t0, "QC"), 1);
    QCOMPARE(QByteArray(s.nom), QByteArray("QC"));
    QCOMPARE(s.nPoint, 0.0);
    QVERIFY(qAbs(s.demiAxe / (aKm * 1000.0) - 1.0) < tolRelatif);
    QVERIFY(qAbs(s.exc - eAttendue) < tolRelatif);
    QVERIFY(ecartAngle(s.omega, perigeeDeg * kDeg) < tolRad);
    QVERIFY(qAbs(s.incl - iDeg * kDeg) < tolRad);
    QVERIFY(qAbs(s.noeud - noeudDeg * kDeg) < tolRad);
    QCOMPARE(s.dateEtat, t0);
    QVERIFY(ecartAngle(s.argLatitude, u0Deg * kDeg) < 1e-10);
    Vec3 R, V;
    etatDeuxCorps(aKm * 1000.0, eAttendue, iDeg * kDeg, noeudDeg * kDeg, perigeeDeg * kDeg,
                  (u0Deg - perigeeDeg) * kDeg, R, V);
    QVERIFY2(normeEcart(s.position, R) < tolM, qPrintable(QString::number(normeEcart(s.position, R))));
    QVERIFY(normeEcart(s.vitesse, V) < tolMS);
}

void TestSatGeo::positionVitesseAllerRetour_data()
{
    colonnesOrbite();
    QTest::addColumn<double>("dt");
    QTest::newRow("LEO circulaire polaire") << 15.2 << 0.0 << 90.0 << 20.0 << 0.0 << 33.0 << 3600.0;
    QTest::newRow("LEO 51.6 deg") << 15.5 << 0.0007 << 51.64 << 247.46 << 130.54 << 325.03 << -7200.0;
    QTest::newRow("heliosynchrone") << 14.2 << 0.001 << 98.7 << 300.0 << 90.0 << 10.0 << 86400.0;
    QTest::newRow("retrograde 0.3") << 8.0 << 0.3 << 140.0 << 200.0 << 30.0 << 181.0 << 5000.0;
    QTest::newRow("Molnia 0.74") << 2.006 << 0.74 << 63.4 << 10.0 << 270.0 << 322.7 << 172800.0;
    QTest::newRow("HEO 0.9 pres du perigee") << 1.0 << 0.9 << 7.0 << 80.0 << 120.0 << 359.0 << 0.0;
    QTest::newRow("HEO 0.9 apogee") << 1.0 << 0.9 << 7.0 << 80.0 << 120.0 << 180.0 << 0.0;
    QTest::newRow("geostationnaire") << 1.0027 << 0.0002 << 0.05 << 75.0 << 10.0 << 100.0 << 2592000.0;
}

// etat -> position, velocity -> setPosVit at the same instant gives back the elements of that
// instant (a, e, i, node, perigee, mean anomaly modulo 2 pi) and the same state, to rounding.
void TestSatGeo::positionVitesseAllerRetour()
{
    LIRE_ORBITE();
    QFETCH(double, dt);
    const double tolRelatif = 1e-11, tolExc = 1e-12, tolRad = 1e-10, tolM = 1e-4, tolMS = 1e-7;
    const double t0 = 1.0e7;
    SatGeo a;
    QCOMPARE(a.set("A", tours * 2.0 * kPi / 86400.0, e, iDeg * kDeg, perigeeDeg * kDeg, noeudDeg * kDeg,
                   mDeg * kDeg, t0),
             1);
    a.etat(t0 + dt, 1e-9);
    SatGeo b;
    CaptureStderr capture;
    QCOMPARE(b.setPosVit("B", t0 + dt, a.position, a.vitesse), 1);
    QVERIFY(capture.texte().isEmpty());
    QCOMPARE(QByteArray(b.nom), QByteArray("B"));
    QCOMPARE(b.t0, t0 + dt);
    QVERIFY(qAbs(b.demiAxe / a.demiAxe - 1.0) < tolRelatif);
    QVERIFY2(qAbs(b.exc - a.exc) < tolExc, qPrintable(QString::number(b.exc - a.exc, 'g', 3)));
    QVERIFY(qAbs(b.incl - a.incl) < tolRad);
    QVERIFY(ecartAngle(b.noeud, a.noeudT) < tolRad);
    if (e > 0.0) {
        QVERIFY2(ecartAngle(b.omega, a.omegaT) < tolRad, qPrintable(QString::number(ecartAngle(b.omega, a.omegaT))));
        QVERIFY(ecartAngle(b.M0, a.anomalieMoyT) < tolRad);
    } else {  // no perigee: the argument of latitude of the mean position
        QVERIFY(ecartAngle(b.omega + b.M0, a.omegaT + a.anomalieMoyT) < tolRad);
    }
    QVERIFY2(normeEcart(b.position, a.position) < tolM, qPrintable(QString::number(normeEcart(b.position, a.position))));
    QVERIFY(normeEcart(b.vitesse, a.vitesse) < tolMS);
}

void TestSatGeo::positionVitesseEquatoriale_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<double>("iDeg");
    // h.z / |h| rounds to 1 - 2^-53 here: sqrt(1 - W.z^2) is 1.5e-8, not 0
    QTest::newRow("directe, W.z arrondi") << 7.0e6 << 0.0 << 0.0 << 7546.003 << 0.0;
    QTest::newRow("retrograde") << 7.0e6 << 0.0 << 0.0 << -7546.003 << 180.0;
    QTest::newRow("directe hors des axes, excentrique") << 4.0e6 << -5.5e6 << 6000.0 << 4400.0 << 0.0;
    QTest::newRow("retrograde hors des axes") << -3.0e6 << 6.0e6 << 5000.0 << 2000.0 << 180.0;
}

// A state vector in the equator plane: inclination exactly 0 or 180 deg, node 0, and the same
// state back at the epoch, the argument of latitude counted in the direction of motion.
void TestSatGeo::positionVitesseEquatoriale()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(double, iDeg);
    const double tolM = 1e-4, tolMS = 1e-7, tolRad = 1e-12, tolRelatif = 1e-12;
    const Vec3 R{x, y, 0.0}, V{vx, vy, 0.0};
    const double hz = x * vy - y * vx;
    if (QTest::currentDataTag() == QByteArray("directe, W.z arrondi"))
        QVERIFY(hz * (1.0 / hz) != 1.0);  // the case this row is about
    SatGeo s;
    QCOMPARE(s.setPosVit("Equateur", 0.0, R, V), 1);
    QCOMPARE(s.incl, iDeg * kDeg);
    QCOMPARE(s.noeud, 0.0);
    // a and e from the energy and the eccentricity vector ((v^2 - mu/r) R - (R.V) V) / mu
    const double r = std::hypot(x, y), v2 = vx * vx + vy * vy, rv = x * vx + y * vy;
    QVERIFY(qAbs(s.demiAxe * (2.0 / r - v2 / kMu) - 1.0) < tolRelatif);
    const double ex = ((v2 - kMu / r) * x - rv * vx) / kMu, ey = ((v2 - kMu / r) * y - rv * vy) / kMu;
    QVERIFY(qAbs(s.exc - std::hypot(ex, ey)) < 1e-12);
    const double sens = iDeg == 0.0 ? 1.0 : -1.0;
    QVERIFY(ecartAngle(s.argLatitude, sens * std::atan2(y, x)) < tolRad);
    QVERIFY2(normeEcart(s.position, R) < tolM, qPrintable(QString::number(normeEcart(s.position, R))));
    QVERIFY(normeEcart(s.vitesse, V) < tolMS);
}

void TestSatGeo::positionVitesseRefusee_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<double>("vz");
    const double nan = std::nan(""), inf = HUGE_VAL;
    QTest::newRow("vitesse de liberation") << 7.0e6 << 0.0 << 0.0 << 0.0 << std::sqrt(2.0 * kMu / 7.0e6) << 0.0;
    QTest::newRow("au-dela de la liberation") << 7.0e6 << 0.0 << 0.0 << 0.0 << 11000.0 << 0.0;
    QTest::newRow("hyperbolique oblique") << 4.0e6 << 3.0e6 << 5.0e6 << 9000.0 << -6000.0 << 7000.0;
    QTest::newRow("R et V paralleles") << 7.0e6 << 1.0e6 << -3.0e6 << 7000.0 << 1000.0 << -3000.0;
    QTest::newRow("R et V opposes") << 7.0e6 << 1.0e6 << -3.0e6 << -7000.0 << -1000.0 << 3000.0;
    QTest::newRow("R nul") << 0.0 << 0.0 << 0.0 << 0.0 << 7500.0 << 0.0;
    QTest::newRow("V nulle") << 7.0e6 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("R NaN") << nan << 0.0 << 0.0 << 0.0 << 7500.0 << 0.0;
    QTest::newRow("V infinie") << 7.0e6 << 0.0 << 0.0 << 0.0 << inf << 0.0;
    QTest::newRow("R infinie") << 7.0e6 << -inf << 0.0 << 0.0 << 7500.0 << 0.0;
}

// Refused with the message on the diagnostic stream (no line break, no message box), and the
// satellite keeps everything, its name and drag terms included.
void TestSatGeo::positionVitesseRefusee()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(double, vz);
    TwoLE jeu;
    jeu.set("ISS (ZARYA)", "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
            "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
    SatGeo s;
    QCOMPARE(s.setTLE(jeu), 1);
    QVERIFY(s.nPoint != 0.0);
    const SatGeo avant = s;
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    CaptureStderr capture;
    QCOMPARE(s.setPosVit("Refuse", 1000.0, Vec3{x, y, z}, Vec3{vx, vy, vz}), 0);
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    QCOMPARE(erreurs, QStringLiteral("Erreur constructeur d'orbite : Orbite non elliptique !"));
    QVERIFY(titresRecus.isEmpty());
    QVERIFY(memesOctets(s, avant));
}

// 26 days, 369 orbits: the node turns with the Sun, the nodal revolutions repeat the ground
// track, and the report shows the cycle. SPOT flies this cycle at 822 km and 98.7 deg (CNES).
void TestSatGeo::heliosynchrone26j369()
{
    const double tolRelatif = 1e-10, tolKm = 10.0, tolDeg = 0.1;
    const double soleil = 2.0 * kPi / (365.2421904 * 86400.0);
    const double date = 2400.25;  // 2006 Jul 28, 18h
    SatGeo s;
    s.nPoint2 = 1e-20;
    QCOMPARE(s.setHelio("Phase", 26, 369, 10.5, date), 1);
    QCOMPARE(QByteArray(s.nom), QByteArray("Phase"));
    QCOMPARE(s.nPoint2, 0.0);
    QCOMPARE(s.exc, 0.0);
    QCOMPARE(s.t0, date * 86400.0);
    QVERIFY2(qAbs(s.vitNoeud / soleil - 1.0) < tolRelatif, qPrintable(QString::number(s.vitNoeud / soleil - 1.0)));
    QVERIFY(qAbs((s.mouvMoy + s.vitPerigee) / (2.0 * kPi * 369.0 / (26.0 * 86400.0)) - 1.0) < tolRelatif);
    QVERIFY(qAbs((s.demiAxe - kRe) / 1000.0 - 822.0) < tolKm);
    QVERIFY(qAbs(s.incl / kDeg - 98.7) < tolDeg);
    // the shared Sun state is left at the date (TT days)
    QVERIFY(qAbs(sunT - date) < 0.01);
    const QStringList lignes = s.texteOrbite().split('\n');
    QVERIFY(lignes.contains("Orbite heliosyncrone a 0.00 % pres"));
    QVERIFY(lignes.contains("La periode de repetitivite est de 26  jours"));
    QVERIFY(lignes.contains("Elle met en jeu 369 orbites"));
}

void TestSatGeo::heliosynchroneHeureDuNoeud_data()
{
    QTest::addColumn<double>("heure");
    QTest::addColumn<double>("noeudDeg");
    QTest::addColumn<int>("nuit");
    // Sun at J2000.0: right ascension 281.28 deg (Astronomical Almanac 2000); the node is
    // (H/24 - 0.5) turns east of it.
    QTest::newRow("midi") << 12.0 << 281.28 << 0;
    QTest::newRow("10 h 30") << 10.5 << 258.78 << 0;
    QTest::newRow("minuit") << 0.0 << 101.28 << 1;
    QTest::newRow("19 h") << 19.0 << 26.28 << 1;
}

void TestSatGeo::heliosynchroneHeureDuNoeud()
{
    QFETCH(double, heure);
    QFETCH(double, noeudDeg);
    QFETCH(int, nuit);
    const double tolDeg = 0.02;
    SatGeo s;
    QCOMPARE(s.setHelio("Heure", 1, 14, heure, 0.0), 1);
    QVERIFY2(ecartAngle(s.noeud, noeudDeg * kDeg) < tolDeg * kDeg, qPrintable(QString::number(s.noeud / kDeg)));
    QCOMPARE(s.noeudNuit, nuit);
}

// Fewer nodal revolutions a day than the equatorial sun-synchronous orbit's (6.33) would need
// cos i < -1: the orbit is set retrograde equatorial, with the mean motion that makes that
// inclination sun-synchronous, and so does not repeat N orbits in D days; no message.
void TestSatGeo::heliosynchroneSansSolution_data()
{
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("orbites");
    QTest::newRow("5 en 1 jour") << 1 << 5;
    QTest::newRow("1 en 1 jour") << 1 << 1;
    QTest::newRow("2 en 3 jours") << 3 << 2;
    QTest::newRow("14 en 3 jours") << 3 << 14;
    QTest::newRow("196 en 31 jours") << 31 << 196;
}

void TestSatGeo::heliosynchroneSansSolution()
{
    QFETCH(int, jours);
    QFETCH(int, orbites);
    const double tolRelatif = 1e-10, tolM = 1.0;
    SatGeo s;
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    CaptureStderr capture;
    QCOMPARE(s.setHelio("Impossible", jours, orbites, 12.0, 0.0), 1);
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs));
    QVERIFY(titresRecus.isEmpty());
    QCOMPARE(s.incl, kPi);
    QVERIFY(qAbs(s.vitNoeud / kSoleil - 1.0) < tolRelatif);
    QVERIFY2(qAbs(s.demiAxe - aHelioEquatorial()) < tolM, qPrintable(QString::number(s.demiAxe - aHelioEquatorial())));
    const double orbitesParJour = s.nNodal * 86400.0 / (2.0 * kPi);
    QVERIFY2(orbitesParJour > 6.3, qPrintable(QString::number(orbitesParJour)));
    QVERIFY(s.texteOrbite().contains("Orbite heliosyncrone a 0.00 % pres"));
}

// The admissible nodal revolutions per day: from the equatorial orbit (about 5974 km high)
// to the orbit at 100 km, against the textbook rates solved independently.
void TestSatGeo::intervalleHeliosynchrone()
{
    const double tolTourJour = 1e-9, tolKm = 0.01;
    const double aEquatorial = aHelioEquatorial();
    QVERIFY(qAbs((aEquatorial - kRe) / 1000.0 - 5974.388) < tolKm);  // independent evaluation (Python)
    const IntervalleHelio bornes = intervalleHelio();
    QVERIFY2(qAbs(bornes.minTourJour - nodalHelio(aEquatorial)) < tolTourJour, qPrintable(QString::number(bornes.minTourJour, 'g', 15)));
    QVERIFY2(qAbs(bornes.maxTourJour - nodalHelio(kRe + 100e3)) < tolTourJour, qPrintable(QString::number(bornes.maxTourJour, 'g', 15)));
    QVERIFY(qAbs(bornes.minTourJour - 6.329146) < 1e-6);
    QVERIFY(qAbs(bornes.maxTourJour - 16.638122) < 1e-6);
}

void TestSatGeo::conceptionHeliosynchrone_data()
{
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("orbites");
    QTest::addColumn<QString>("cas");  // "sans inclinaison", "admise", "sous 100 km"
    QTest::addColumn<double>("altitudeKm");  // of the design when it has an inclination
    // altitudes from the bisection above, evaluated independently (Python)
    QTest::newRow("1 en 1 jour") << 1 << 1 << "sans inclinaison" << 0.0;
    QTest::newRow("6 en 1 jour (6.00)") << 1 << 6 << "sans inclinaison" << 0.0;
    QTest::newRow("7 en 1 jour") << 1 << 7 << "admise" << 0.0;
    QTest::newRow("44 en 7 jours (6.29)") << 7 << 44 << "sans inclinaison" << 0.0;
    QTest::newRow("19 en 3 jours (6.33)") << 3 << 19 << "admise" << 0.0;
    QTest::newRow("196 en 31 jours (6.32)") << 31 << 196 << "sans inclinaison" << 0.0;
    QTest::newRow("197 en 31 jours (6.35)") << 31 << 197 << "admise" << 0.0;
    QTest::newRow("369 en 26 jours") << 26 << 369 << "admise" << 825.248;
    QTest::newRow("16 en 1 jour") << 1 << 16 << "admise" << 271.322;
    QTest::newRow("49 en 3 jours (16.33)") << 3 << 49 << "admise" << 0.0;
    QTest::newRow("50 en 3 jours (16.67)") << 3 << 50 << "sous 100 km" << 92.592;
    QTest::newRow("17 en 1 jour") << 1 << 17 << "sous 100 km" << 7.627;
    QTest::newRow("30 en 1 jour") << 1 << 30 << "sous 100 km" << -2008.069;
}

// A design has an inclination from 6.33 nodal revolutions a day up, and keeps above 100 km
// up to 16.64; where it has one, its node turns with the Sun and its nodal revolutions
// repeat N times in D days.
void TestSatGeo::conceptionHeliosynchrone()
{
    QFETCH(int, jours);
    QFETCH(int, orbites);
    QFETCH(QString, cas);
    QFETCH(double, altitudeKm);
    const double tolRelatif = 1e-10, tolKm = 0.001;
    const double tours = double(orbites) / jours;
    const IntervalleHelio bornes = intervalleHelio();
    double n = 0.0, i = 0.0;
    const bool inclinee = conceptionHelio(jours, orbites, n, i);
    QCOMPARE(inclinee, cas != "sans inclinaison");
    QCOMPARE(tours >= bornes.minTourJour && tours <= bornes.maxTourJour, cas == "admise");
    if (!inclinee) {
        QCOMPARE(i, kPi);
        QVERIFY(qAbs(std::cbrt(kMu / (n * n)) - aHelioEquatorial()) < 1.0);
        return;
    }
    const double a = std::cbrt(kMu / (n * n));
    QCOMPARE((a - kRe) / 1000.0 >= 100.0, cas == "admise");
    if (altitudeKm != 0.0)
        QVERIFY2(qAbs((a - kRe) / 1000.0 - altitudeKm) < tolKm, qPrintable(QString::number((a - kRe) / 1000.0, 'f', 4)));
    QVERIFY(qAbs(a / aHelio(tours) - 1.0) < tolRelatif);
    QVERIFY(qAbs(std::cos(i) / cosIHelio(a) - 1.0) < tolRelatif);
}

// Every pair the designer offers (1 to 31 days, 1 to 999 orbits): the design has an
// inclination exactly when N/D reaches the lower bound, and then repeats its cycle.
void TestSatGeo::conceptionHeliosynchroneToutesLesPaires()
{
    const double tolRelatif = 1e-10;
    const double minIndependant = nodalHelio(aHelioEquatorial());
    int admises = 0;
    for (int jours = 1; jours <= 31; ++jours) {
        for (int orbites = 1; orbites <= 999; ++orbites) {
            const double tours = double(orbites) / jours;
            double n = 0.0, i = 0.0;
            const bool inclinee = conceptionHelio(jours, orbites, n, i);
            QVERIFY2(inclinee == (tours >= minIndependant), qPrintable(QString("%1/%2").arg(orbites).arg(jours)));
            if (!inclinee || tours > 17.0)
                continue;
            SatGeo s;
            QCOMPARE(s.set("Paire", n, 0.0, i, 0.0, 0.0, 0.0, 0.0), 1);
            QVERIFY2(qAbs(s.vitNoeud / kSoleil - 1.0) < tolRelatif, qPrintable(QString("%1/%2").arg(orbites).arg(jours)));
            QVERIFY(qAbs(s.nNodal * 86400.0 / (2.0 * kPi) / tours - 1.0) < tolRelatif);
            ++admises;
        }
    }
    QVERIFY(admises > 3000);
}

void TestSatGeo::heliosynchroneRefuse_data()
{
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("orbites");
    QTest::addColumn<double>("heure");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("raison");
    QTest::newRow("0 jour") << 0 << 14 << 12.0 << 0.0 << "jours du cycle";
    QTest::newRow("orbites negatives") << 1 << -14 << 12.0 << 0.0 << "orbites du cycle";
    QTest::newRow("heure NaN") << 26 << 369 << std::nan("") << 0.0 << "non finie";
    QTest::newRow("date infinie") << 26 << 369 << 12.0 << HUGE_VAL << "non finie";
}

void TestSatGeo::heliosynchroneRefuse()
{
    QFETCH(int, jours);
    QFETCH(int, orbites);
    QFETCH(double, heure);
    QFETCH(double, date);
    QFETCH(QString, raison);
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    const SatGeo avant = s;
    const double soleilAvant = sunT;
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    CaptureStderr capture;
    QCOMPARE(s.setHelio("Refuse", jours, orbites, heure, date), 0);
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    QVERIFY(memesOctets(s, avant));
    QCOMPARE(sunT, soleilAvant);
    QCOMPARE(titresRecus, QStringList{"ERREUR SATELLITE"});
    QVERIFY2(erreurs.contains(raison), qPrintable(erreurs));
}

// ---------------------------------------------------------------- SGP state

void TestSatGeo::etatSGPContreRapport_data()
{
    colonnesOrbite();
    QTest::addColumn<double>("nPoint");
    QTest::addColumn<double>("nPoint2");
    QTest::addColumn<double>("tMin");
    // elements of the satellite 06251 of the SGP4 verification set, with its drag term
    for (double t : {0.0, 97.0, 1440.0})
        QTest::addRow("LEO avec trainee, %g min", t) << 15.56387291 << 0.0030035 << 58.0579 << 54.0425 << 139.1568
                                                     << 221.1854 << 0.00008885 << 0.0 << t;
    // mean anomalies of 20, 340 and 47 deg, where four Newton passes do not converge at e = 0.74
    for (double t : {39.9, 678.0, 4400.0})
        QTest::addRow("Molnia 0.74, %g min", t) << 2.006 << 0.74 << 63.4 << 10.0 << 270.0 << 0.0 << 0.0 << 0.0 << t;
    QTest::newRow("HEO 0.9, 30 min") << 1.0 << 0.9 << 10.0 << 80.0 << 120.0 << 0.0 << 0.0 << 0.0 << 30.0;
    // the mean motion grows by 0.1 rev/day in a day: a(t) falls 30 km, below the epoch
    // perigee distance, and the eccentricity is held at its floor
    QTest::newRow("orbite qui decroit") << 15.0 << 0.001 << 51.6 << 0.0 << 0.0 << 0.0 << 0.05 << 0.0 << 1440.0;
    // the test elements of Spacetrack Report No. 3, with their second derivative
    QTest::newRow("STR#3, 720 min") << 16.05824518 << 0.0086731 << 72.8435 << 115.9689 << 52.6988 << 110.5714
                                    << 0.00073094 << 0.00013844 << 720.0;
    QTest::newRow("retrograde, -300 min") << 14.0 << 0.01 << 140.0 << 200.0 << 30.0 << 60.0 << 0.0 << 0.0 << -300.0;
}

void TestSatGeo::etatSGPContreRapport()
{
    LIRE_ORBITE();
    QFETCH(double, nPoint);
    QFETCH(double, nPoint2);
    QFETCH(double, tMin);
    const double tolM = 1e-3, tolMS = 1e-6;
    const ElementsSGP el{tours, e, iDeg, noeudDeg, perigeeDeg, mDeg, nPoint, nPoint2};
    SatGeo s;
    QCOMPARE(s.setTLE(jeuDe(el)), 1);
    const double t = s.t0 + tMin * 60.0;
    s.etatSGP(t, 1e-9);
    QCOMPARE(s.dateEtat, t);
    const EtatAttendu att = sgpRapport(el, tMin);
    const double pos[3] = {s.position.x, s.position.y, s.position.z};
    const double vit[3] = {s.vitesse.x, s.vitesse.y, s.vitesse.z};
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(qAbs(pos[k] - att.r[k]) < tolM, qPrintable(QString("r[%1] %2 attendu %3").arg(k).arg(pos[k], 0, 'f', 4).arg(att.r[k], 0, 'f', 4)));
        QVERIFY2(qAbs(vit[k] - att.v[k]) < tolMS, qPrintable(QString("v[%1] %2 attendu %3").arg(k).arg(vit[k], 0, 'f', 7).arg(att.v[k], 0, 'f', 7)));
    }
    const double r = std::sqrt(att.r[0] * att.r[0] + att.r[1] * att.r[1] + att.r[2] * att.r[2]);
    QVERIFY(qAbs(s.distance - r) < tolM);
    QVERIFY(ecartAngle(s.ascDroite, std::atan2(att.r[1], att.r[0])) < 1e-9);
    QVERIFY(qAbs(s.latitude - std::asin(att.r[2] / r)) < 1e-9);
    // a second SGP state at the same instant is computed again, to the same values
    s.position = Vec3{0.0, 0.0, 0.0};
    s.etatSGP(t, 1e-9);
    QVERIFY(qAbs(s.position.x - pos[0]) == 0.0);
}

// SGP against SGP4 (the verification output of Vallado et al.) over the first day for the
// near-Earth sets: the two models differ by their mean motion and drag theories, by a few km.
void TestSatGeo::etatSGPContreSGP4()
{
    const double tolKm = 5.0, tolMS = 10.0;
    QList<TwoLE *> jeux;
    QCOMPARE(lireFichierTLE(donnee("sgp4_proches.tle").constData(), jeux), 4);
    QFile fichier(QString::fromLocal8Bit(donnee("sgp4_proches_etats.txt")));
    QVERIFY(fichier.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, double> ecartMaxKm, ecartMaxMS;
    int lignes = 0;
    while (!fichier.atEnd()) {
        const QString ligne = QString::fromLatin1(fichier.readLine()).trimmed();
        if (ligne.isEmpty() || ligne.startsWith('#'))
            continue;
        const QStringList c = ligne.split(' ', Qt::SkipEmptyParts);
        QCOMPARE(c.size(), 8);
        const TwoLE *jeu = nullptr;
        for (const TwoLE *j : jeux)
            if (QString::fromLatin1(j->nom) == c[0])
                jeu = j;
        QVERIFY(jeu);
        SatGeo s;
        QCOMPARE(s.setTLE(*jeu), 1);
        s.etatSGP(s.t0 + c[1].toDouble() * 60.0, 1e-9);
        const Vec3 r{c[2].toDouble() * 1000.0, c[3].toDouble() * 1000.0, c[4].toDouble() * 1000.0};
        const Vec3 v{c[5].toDouble() * 1000.0, c[6].toDouble() * 1000.0, c[7].toDouble() * 1000.0};
        ecartMaxKm[c[0]] = std::max(ecartMaxKm.value(c[0]), normeEcart(s.position, r) / 1000.0);
        ecartMaxMS[c[0]] = std::max(ecartMaxMS.value(c[0]), normeEcart(s.vitesse, v));
        ++lignes;
    }
    qDeleteAll(jeux);
    QCOMPARE(lignes, 44);
    for (const QString &nom : ecartMaxKm.keys()) {
        qInfo("SGP - SGP4, premier jour, %s : %.3f km, %.3f m/s", qPrintable(nom), ecartMaxKm[nom], ecartMaxMS[nom]);
        QVERIFY(ecartMaxKm[nom] < tolKm);
        QVERIFY(ecartMaxMS[nom] < tolMS);
    }
}

// ---------------------------------------------------------------- angular velocity

void TestSatGeo::vitesseDeRotation_data()
{
    QTest::addColumn<bool>("sgp");
    QTest::addColumn<double>("tours");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("iDeg");
    QTest::addColumn<double>("tMin");
    QTest::addColumn<double>("tolRelatif");
    QTest::newRow("Kepler, LEO") << false << 15.5 << 0.001 << 51.6 << 1000.0 << 1e-7;
    QTest::newRow("Kepler, Molnia a l'apogee") << false << 2.006 << 0.74 << 63.4 << 359.0 << 1e-7;
    QTest::newRow("SGP, LEO") << true << 15.5 << 0.001 << 51.6 << 1000.0 << 1e-5;
    QTest::newRow("SGP, Molnia au perigee") << true << 2.006 << 0.74 << 63.4 << 0.0 << 1e-5;
    QTest::newRow("SGP, Molnia a l'apogee") << true << 2.006 << 0.74 << 63.4 << 359.0 << 1e-5;
    QTest::newRow("SGP, polaire") << true << 14.2 << 0.002 << 90.0 << 500.0 << 1e-5;
}

// vitRotation against the numerical derivative of repereOrbital over +-0.05 s.
void TestSatGeo::vitesseDeRotation()
{
    QFETCH(bool, sgp);
    QFETCH(double, tours);
    QFETCH(double, e);
    QFETCH(double, iDeg);
    QFETCH(double, tMin);
    QFETCH(double, tolRelatif);
    const double h = 0.05, t0 = 1.0e6;
    SatGeo s;
    QCOMPARE(s.set("Rotation", tours * 2.0 * kPi / 86400.0, e, iDeg * kDeg, 270.0 * kDeg, 40.0 * kDeg, 0.0, t0), 1);
    const double t = t0 + tMin * 60.0;
    auto cadre = [&](double instant) {
        sgp ? s.etatSGP(instant, 1e-9) : s.etat(instant, 1e-9);
        return s.repereOrbital;
    };
    const Mat3 avant = cadre(t - h), apres = cadre(t + h), F = cadre(t);
    const Vec3 attendu = vitesseAngulaireNumerique(avant, apres, F, h);
    const double norme = v3_norm(&attendu);
    QVERIFY2(normeEcart(s.vitRotation, attendu) < tolRelatif * norme,
             qPrintable(QString("(%1 %2 %3) attendu (%4 %5 %6)")
                            .arg(s.vitRotation.x, 0, 'g', 12).arg(s.vitRotation.y, 0, 'g', 12).arg(s.vitRotation.z, 0, 'g', 12)
                            .arg(attendu.x, 0, 'g', 12).arg(attendu.y, 0, 'g', 12).arg(attendu.z, 0, 'g', 12)));
}

// ---------------------------------------------------------------- reports

// Each line of a report against a pattern; the numbers it captures are returned in order.
static QList<double> lignesConformes(const QString &texte, const QStringList &motifs)
{
    QList<double> nombres;
    const QStringList lignes = texte.split('\n');
    if (lignes.size() != motifs.size() + 2 || !lignes.first().isEmpty() || !lignes.last().isEmpty()) {
        QTest::qFail(qPrintable("lignes inattendues :\n" + texte), __FILE__, __LINE__);
        return nombres;
    }
    for (int k = 0; k < motifs.size(); ++k) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::anchoredPattern(motifs[k])).match(lignes[k + 1]);
        if (!m.hasMatch()) {
            QTest::qFail(qPrintable(QString("ligne %1 : \"%2\"").arg(k + 1).arg(lignes[k + 1])), __FILE__, __LINE__);
            return nombres;
        }
        for (int g = 1; g <= m.lastCapturedIndex(); ++g)
            nombres << m.captured(g).toDouble();
    }
    return nombres;
}

// The orbit report of the sample satellite, line by line, with its worked values.
void TestSatGeo::rapportOrbite()
{
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    CaptureStdout capture;
    s.afficheOrbite();
    const QString texte = capture.texte();
    QCOMPARE(texte, s.texteOrbite());
    const QString nombre = QStringLiteral("(-?\\d+\\.\\d{6})"), g = QStringLiteral("(-?\\d\\.\\d{1,5}e-0\\d)");
    const QList<double> x = lignesConformes(
        texte, {"Parametres orbitaux du satellite Bidon  dans Rc", "Date t0 des par\\.   : 0\\.000000  s/J2000",
                "Anomalie moy\\. à t0 : 90\\.000000 dg", "Inclinaison        : 99\\.0000 dg",
                "Excentricite       : 0", "Asc\\. Droite NA\\.    : 52\\.0000 dg", "Arg\\. perigee       : 77\\.0000 dg",
                "Mouvement moyen    : 14\\.200000 tr/j", "Demi-grand axe     : " + nombre + " km",
                "Altitude           : " + nombre + " km", "Vit\\. AscDrNA       : " + g + " rd/s",
                "Vit\\. Arg\\.Perigee   : " + g + " rd/s", "Orbite heliosyncrone a (\\d+\\.\\d\\d) % pres",
                "La periode de repetitivite est de 26  jours", "Elle met en jeu 369 orbites",
                "Le rendez-vous a lieu a (-?\\d+\\.\\d) secondes pres", "Le noeud ascendant est cote nuit"});
    QCOMPARE(x.size(), 6);
    // worked values of the sample: a = 7203.490 km, altitude 825.35 km, node rate 3.3 % from
    // the Sun's; perigee rate 3/4 n J2 (Re/a)^2 (5 cos^2 i - 1) (Vallado eq. 9-41)
    const double n = 14.2 * 2.0 * kPi / 86400.0, a = 7203490.0;
    const double soleil = 2.0 * kPi / (365.2421904 * 86400.0);
    const double ci = std::cos(99.0 * kDeg);
    QVERIFY(qAbs(x[0] - 7203.490) < 0.001);
    QVERIFY(qAbs(x[1] - 825.35) < 0.01);
    QVERIFY(qAbs(x[2] / (1.033 * soleil) - 1.0) < 5e-4);
    QVERIFY(qAbs(x[3] / (0.75 * n * kJ2 * (kRe / a) * (kRe / a) * (5.0 * ci * ci - 1.0)) - 1.0) < 1e-5);
    QVERIFY(qAbs(x[4] - 3.3) < 0.05);
    QVERIFY(qAbs(x[5]) < 600.0);  // 369 nodal periods within minutes of 26 days
}

// The state report of the sample satellite at J2000.0, against the two-body state.
void TestSatGeo::rapportEtat()
{
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    CaptureStdout capture;
    s.afficheEtat();
    const QString texte = capture.texte();
    QCOMPARE(texte, s.texteEtat());
    const QString nombre = QStringLiteral("(-?\\d+\\.\\d{6})");
    const QString v10 = QStringLiteral(" +(-?\\d+\\.\\d{3}) +(-?\\d+\\.\\d{3}) +(-?\\d+\\.\\d{3})");
    const QList<double> x = lignesConformes(
        texte, {"Etat du satellite Bidon dans Rc le 2000/1/1 à 12h00mn00s", "Distance Terre-Sat : " + nombre + " km",
                "Anomalie moy\\.      : 90\\.000000 dg", "Anomalie vraie\\.    : 90\\.000000 dg",
                "Position sur orbite: 167\\.000000 dg", "Position/Rc        :" + v10 + " km",
                "Ascension droite   : " + nombre + " dg", "Longitude          : " + nombre + " dg",
                "Latitude           : " + nombre + " dg", "Vitesse trans\\./ Rc :" + v10 + " m/s",
                "Vit\\. rot\\. dans Rc  :" + v10 + " tr/j"});
    QCOMPARE(x.size(), 13);
    const double a = 7203490.0;
    Vec3 R, V;
    etatDeuxCorps(a, 0.0, 99.0 * kDeg, 52.0 * kDeg, 77.0 * kDeg, 90.0 * kDeg, R, V);
    QVERIFY(qAbs(x[0] - a / 1000.0) < 0.001);
    QVERIFY(qAbs(x[1] - R.x / 1000.0) < 0.002 && qAbs(x[2] - R.y / 1000.0) < 0.002 && qAbs(x[3] - R.z / 1000.0) < 0.002);
    QVERIFY(qAbs(std::remainder(x[4] - std::atan2(R.y, R.x) / kDeg, 360.0)) < 1e-5);
    QVERIFY(qAbs(std::remainder(x[5] - x[4] + tsmgMeeus(0.0) / kDeg, 360.0)) < 1e-4);
    QVERIFY(qAbs(x[6] - std::asin(R.z / v3_norm(&R)) / kDeg) < 1e-5);
    QVERIFY(qAbs(x[7] - V.x) < 0.02 && qAbs(x[8] - V.y) < 0.02 && qAbs(x[9] - V.z) < 0.02);
    // (n + dw/dt) about the orbit normal plus dO/dt about the pole, in rev/day
    const double n = 14.2, ci = std::cos(99.0 * kDeg), si = std::sin(99.0 * kDeg);
    const double k = 0.75 * kJ2 * (kRe / a) * (kRe / a);
    const double w = n * (1.0 + k * (5.0 * ci * ci - 1.0)), o = -2.0 * n * k * ci;
    const double W[3] = {si * std::sin(52.0 * kDeg), -si * std::cos(52.0 * kDeg), ci};
    QVERIFY(qAbs(x[10] - w * W[0]) < 0.001 && qAbs(x[11] - w * W[1]) < 0.001 && qAbs(x[12] - (w * W[2] + o)) < 0.001);
}

QTEST_GUILESS_MAIN(TestSatGeo)
#include "test_satgeo.moc"
