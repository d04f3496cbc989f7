// Geocentric Sun, annual aberration and sunrise/sunset times.
#include "astro/soleil.h"

#include <cmath>

#include "astro/constantes.h"
#include "astro/ephemerides.h"
#include "astro/rapport.h"
#include "astro/reperes.h"

namespace {

constexpr double LUMIERE_M_PAR_JOUR = 2.592e13;     // m/day, light at 3e8 m/s
constexpr double SOLEIL_DEMI_GRAND_AXE_M = 149598022981.6324;  // m, 1.000001018 AU
constexpr double SOLEIL_EXCENTRICITE_J2000 = 0.016708634;
constexpr double LEVER_PRECISION_RAD = 0.00001;     // precision of the Sun for sunrise/sunset
// Quadratic and cubic terms of the mean sidereal time used for sunrise and sunset
// (rad per century squared and cubed), IAU 1982 rounded.
constexpr double LEVER_TSMG_T2_RAD = 6.77071e-6;
constexpr double LEVER_TSMG_T3_RAD = 4.50873e-10;

}  // namespace

double sunT = JAMAIS_CALCULE;
double sunDist = UA_M;
double sunEcc = SOLEIL_EXCENTRICITE_J2000;
double sunPerigee = 0.0;
double sunLon = 0.0;
double sinSunLon = 0.0;
double cosSunLon = 1.0;
Vec3 sunDir = {1.0, 0.0, 0.0};
double sunRa = 0.0;
double sunDec = 0.0;

namespace {

// Precision of the last computation (with sunT, the key of the Sun's cache).
double sunP = JAMAIS_CALCULE;

// Mean elements of the Sun at T Julian centuries (TT), Meeus ch. 25: longitude L0 + K,
// distance, eccentricity and perigee.
SoleilDeDate elementsMoyens(double T)
{
    const double T2 = T * T;
    const double M = deg2rad(angle_mod(
        357.52911 + 35999.05029 * T - 0.0001537 * T2 - 0.0000033 * T2 * T, 360.0));
    const double L0 = deg2rad(angle_mod(280.46646 + 36000.76983 * T + 0.0003032 * T2, 360.0));
    const double K = deg2rad((1.914602 - 0.004817 * T - 0.000014 * T2) * std::sin(M)
                             + (0.019993 - 0.000101 * T) * std::sin(2.0 * M)
                             + 0.000289 * std::sin(3.0 * M));
    const double e = SOLEIL_EXCENTRICITE_J2000 - 0.000042037 * T - 0.0000001267 * T2;
    SoleilDeDate s;
    s.lon = L0 + K;
    s.lat = 0.0;
    s.dist = (1.0 - e * e) * SOLEIL_DEMI_GRAND_AXE_M / (1.0 + e * std::cos(M + K));
    s.excentricite = e;
    s.perigee = L0 - M;
    s.T = T;
    return s;
}

// The Sun at d TT days, the VSOP87 Earth interpolated (computeSun) or evaluated in full.
SoleilDeDate soleil(double d, bool interpole)
{
    if (modeleEphemerides != ModeleEphemerides::Vsop87) {
        // light time: that of one AU gives the distance, which gives the light time
        const double r = elementsMoyens((d - UA_M / LUMIERE_M_PAR_JOUR) / JOURS_PAR_SIECLE_JULIEN).dist;
        return elementsMoyens((d - r / LUMIERE_M_PAR_JOUR) / JOURS_PAR_SIECLE_JULIEN);
    }
    // the Sun seen from the Earth's VSOP87 place, ecliptic of date; the perigee and the
    // eccentricity, used by the aberration, from the mean elements
    SoleilDeDate s = elementsMoyens(d / JOURS_PAR_SIECLE_JULIEN);
    PlaneteHelio terre;
    if (interpole)
        planeteVsop87(&terre, d, PLANETE_TERRE);
    else
        planeteVsop87Exacte(&terre, d, PLANETE_TERRE);
    s.dist = terre.r * UA_M;
    s.lon = angle_mod(terre.l + PI, DEUX_PI);
    s.lat = -terre.b;
    return s;
}

}  // namespace

SoleilDeDate soleilDeDate(double d)
{
    return soleil(d, false);
}

// Sun of date at the grid instant of d TT days from J2000.0, precision p (rad), in one of
// two ways:
// - mean elements: the geometric Sun of Meeus, Astronomical Algorithms, ch. 25 (low
//   accuracy), taken at the instant less the light time, so that the Earth's motion
//   meanwhile stands for the aberration;
// - VSOP87: opposite the Earth's heliocentric place (with the Sun's small latitude), sunLon
//   the geometric longitude, and sunDir given the annual aberration the stars get at
//   precision p (aberrationDeDate).
// Writes the sun* state (mean equinox of date, no nutation) and the mean obliquity of the
// instant. The perigee and the eccentricity, used by the aberration, come from the mean
// elements in both models.
void computeSun(double d, double p)
{
    const double t = instantGrille(d, VITESSE_SOLEIL_RAD_PAR_JOUR, p);
    if (t == sunT && p == sunP)
        return;
    sunT = t;
    sunP = p;
    const SoleilDeDate s = soleil(t, true);
    sunPerigee = s.perigee;
    sunEcc = s.excentricite;
    sunDist = s.dist;
    sunLon = s.lon;
    sinSunLon = std::sin(sunLon);
    cosSunLon = std::cos(sunLon);

    majObliquite(s.T, p);

    if (modeleEphemerides == ModeleEphemerides::Vsop87) {
        const double cb = std::cos(s.lat);
        const double sb = std::sin(s.lat);
        sunDir = Vec3{cb * cosSunLon, cb * sinSunLon * cosEps - sb * sinEps,
                      cb * sinSunLon * sinEps + sb * cosEps};
        Vec3 a;
        if (aberrationDeDate(p, &a))
            sunDir = aberre(sunDir, a);
    } else {
        sunDir = Vec3{cosSunLon, sinSunLon * cosEps, sinSunLon * sinEps};
    }
    sunRa = std::atan2(sunDir.y, sunDir.x);
    sunDec = std::asin(sunDir.z);
}

// Velocity of the Earth over c (the apex of its motion, length kappa) in Rc, from the
// current Sun: kappa (sin S, -cos S, 0) in the ecliptic of date, S the Sun's true longitude;
// with the eccentricity term, minus e kappa (sin P, -cos P, 0), P = perigee + pi, the
// longitude of the Earth's perihelion (Meeus eq. 23.2 written as a vector).
namespace {

Vec3 aberration(double sinLon, double cosLon, double perigee, double excentricite,
                double sinE, double cosE, bool withE)
{
    double ax = sinLon;
    double ay = -cosLon;
    if (withE) {
        const double peri = perigee + PI;
        ax -= excentricite * std::sin(peri);
        ay += excentricite * std::cos(peri);
    }
    ax *= KAPPA_ABERRATION;
    ay *= KAPPA_ABERRATION;
    return Vec3{ax, ay * cosE, ay * sinE};
}

} // namespace

Vec3 vecteurAberration(bool withE)
{
    return aberration(sinSunLon, cosSunLon, sunPerigee, sunEcc, sinEps, cosEps, withE);
}

Vec3 vecteurAberration(double lonSoleil, double perigee, double excentricite, double eps,
                       bool withE)
{
    return aberration(std::sin(lonSoleil), std::cos(lonSoleil), perigee, excentricite,
                      std::sin(eps), std::cos(eps), withE);
}

bool aberrationALaDate(double d, double p, Vec3 *a)
{
    if (!(p < KAPPA_ABERRATION))
        return false;
    const SoleilDeDate s = soleilDeDate(d);
    *a = vecteurAberration(s.lon, s.perigee, s.excentricite, deg2rad(obliquiteMoyenneDeg(s.T)),
                           p < PRECISION_ABERRATION_E);
    return true;
}

bool aberrationDeDate(double p, Vec3 *a)
{
    if (!(p < KAPPA_ABERRATION))
        return false;
    *a = vecteurAberration(p < PRECISION_ABERRATION_E);
    return true;
}

// One pass of the sunrise/sunset computation at UT day t, the Sun taken at dTT.
static void passeLeverCoucher(double t, double dTT, double lon, double lat,
                              double *lever, double *coucher)
{
    computeSun(dTT, LEVER_PRECISION_RAD);
    const double x = std::fmax(-1.0, std::fmin(1.0, -std::tan(lat) * std::tan(sunDec)));
    const double H0 = std::acos(x);  // 0: Sun always down; pi: always up
    const double lonJours = lon / DEUX_PI;
    const double N = std::floor(t + lonJours + 0.5);  // the observer's local mean day
    const double T = t / JOURS_PAR_SIECLE_JULIEN;
    const double theta0 = angle_mod_sym(N * TERRE_ROTATION_RAD_PAR_JOUR + TSMG_J2000_RAD
                                            + T * T * (LEVER_TSMG_T2_RAD - LEVER_TSMG_T3_RAD * T),
                                        DEUX_PI);
    // Hour angle of the Sun at Greenwich at N, taken within half a turn: the two angles are
    // reduced separately, and near a right ascension of 12h their raw difference is a whole
    // turn off, which would move the result to another day.
    const double ecart = angle_mod_sym(sunRa - theta0, DEUX_PI);
    *lever = N + (ecart - H0) / TERRE_ROTATION_RAD_PAR_JOUR - lonJours;
    *coucher = N + (ecart + H0) / TERRE_ROTATION_RAD_PAR_JOUR - lonJours;
}

// Sunrise and sunset (UT days from J2000.0) of the local mean day of dUT for the observer
// at longitude lon (east positive) and latitude lat, rad: centre of the Sun on the
// geometric horizon, hour angle from the declination of date (Meeus, ch. 15, without
// refraction). mode 1 or 2 runs a second pass from the sunrise or the sunset found.
bool sunRiseSet(double dUT, double dTT, double lon, double lat, int mode,
                double *lever, double *coucher)
{
    if (lever == nullptr || coucher == nullptr || mode < 0 || mode > 2
        || !std::isfinite(dUT) || !std::isfinite(dTT) || !std::isfinite(lon)
        || !std::isfinite(lat)) {
        rapporteErreur(QStringLiteral("ERREUR"),
                       QStringLiteral("Lever/coucher du Soleil : arguments invalides (mode %1)")
                           .arg(mode));
        return false;
    }
    double l = 0.0;
    double c = 0.0;
    passeLeverCoucher(dUT, dTT, lon, lat, &l, &c);
    if (mode != 0)
        passeLeverCoucher(mode == 1 ? l : c, dTT, lon, lat, &l, &c);
    *lever = l;
    *coucher = c;
    return true;
}
