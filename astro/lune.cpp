// Geocentric Moon, phase frame and body rotation.
#include "astro/lune.h"

#include <cmath>
#include <cstdlib>

#include "astro/constantes.h"
#include "astro/lune_series.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

constexpr double LUNE_VITESSE_RAD_J = 0.23;          // rad/day, mean motion of the Moon
constexpr double LUNE_TEMPS_LUMIERE_J = 0.000014853416666666668;  // days (1.2833 s)
constexpr double LUNE_DISTANCE_MOYENNE_M = 385000560.0;  // m, constant term of the distance
constexpr double MICRO_DEGRE = 1e-6;                 // degrees per unit of the series

// Polynomial in T (Julian centuries) with coefficients in degrees, reduced to one turn,
// in radians.
double argumentDeg(double c0, double c1, double c2, double c3, double c4, double T)
{
    return deg2rad(angle_mod(c0 + T * (c1 + T * (c2 + T * (c3 + T * c4))), 360.0));
}

// Factor of a term whose multiple of M is m: E for |m| = 1, E^2 for |m| = 2.
double facteurE(int m, double E)
{
    const int a = std::abs(m);
    return a == 1 ? E : (a == 2 ? E * E : 1.0);
}

// Precision of the last position (with moonT, the key of the Moon's cache).
double moonP = JAMAIS_CALCULE;

}  // namespace

double moonT = JAMAIS_CALCULE;
double moonLon = 0.0;
double moonLat = 0.0;
double moonDist = LUNE_DISTANCE_MOYENNE_M;
Vec3 moonEcl = {1.0, 0.0, 0.0};
Vec3 moonDir = {1.0, 0.0, 0.0};
Vec3 moonPos = {1.0, 0.0, 0.0};
Vec3 moonBasis[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
Vec3 moonSkyAxes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
double moonPhaseAngle = 0.0;
double moonPhaseCos = 1.0;
double moonLimbAngle = 0.0;
double moonOrientT = JAMAIS_CALCULE;
Mat3 moonOrient = {{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};

// Geocentric Moon, Meeus, Astronomical Algorithms, ch. 47 (tables 47.A and 47.B), at d TT
// days from J2000.0 less the light time (1.2833 s).
LuneDeDate luneDeDate(double d)
{
    const double T = (d - LUNE_TEMPS_LUMIERE_J) / JOURS_PAR_SIECLE_JULIEN;
    const double Lp = argumentDeg(218.3164477, 481267.88123421, -0.0015786, 1.0 / 538841.0,
                                  -1.0 / 65194000.0, T);
    const double D = argumentDeg(297.8501921, 445267.1114034, -0.0018819, 1.0 / 545868.0,
                                 -1.0 / 113065000.0, T);
    const double M = argumentDeg(357.5291092, 35999.0502909, -0.0001536, 1.0 / 24490000.0,
                                 0.0, T);
    const double Mp = argumentDeg(134.9633964, 477198.8675055, 0.0087414, 1.0 / 69699.0,
                                  -1.0 / 14712000.0, T);
    const double F = argumentDeg(93.2720950, 483202.0175233, -0.0036539, -1.0 / 3526000.0,
                                 1.0 / 863310000.0, T);
    const double E = 1.0 - 0.002516 * T - 0.0000074 * T * T;

    double sl = 0.0;  // 1e-6 degree
    double sr = 0.0;  // m
    for (const LuneTermeLR &t : luneTable47A) {
        const double arg = t.D * D + t.M * M + t.Mp * Mp + t.F * F;
        const double k = facteurE(t.M, E);
        sl += k * t.sinL * std::sin(arg);
        sr += k * t.cosR * std::cos(arg);
    }
    double sb = 0.0;  // 1e-6 degree
    for (const LuneTermeB &t : luneTable47B) {
        const double arg = t.D * D + t.M * M + t.Mp * Mp + t.F * F;
        sb += facteurE(t.M, E) * t.sinB * std::sin(arg);
    }

    const double A1 = argumentDeg(119.75, 131.849, 0.0, 0.0, 0.0, T);
    const double A2 = argumentDeg(53.09, 479264.290, 0.0, 0.0, 0.0, T);
    const double A3 = argumentDeg(313.45, 481266.484, 0.0, 0.0, 0.0, T);
    sl += 3958.0 * std::sin(A1) + 1962.0 * std::sin(Lp - F) + 318.0 * std::sin(A2);
    sb += -2235.0 * std::sin(Lp) + 382.0 * std::sin(A3) + 175.0 * std::sin(A1 - F)
          + 175.0 * std::sin(A1 + F) + 127.0 * std::sin(Lp - Mp) - 115.0 * std::sin(Lp + Mp);

    LuneDeDate l;
    l.lon = Lp + deg2rad(sl * MICRO_DEGRE);
    l.lat = deg2rad(sb * MICRO_DEGRE);
    l.dist = LUNE_DISTANCE_MOYENNE_M + sr;
    l.T = T;
    return l;
}

// The Moon of luneDeDate at the grid instant of d (TT days from J2000.0) for precision p
// (rad). Writes moonLon, moonLat (mean ecliptic and equinox of date, rad), moonDist (m),
// moonEcl, moonDir and moonPos (equatorial frame of date, mean obliquity of the instant, no
// nutation).
void computeMoon(double d, double p)
{
    const double t = instantGrille(d, LUNE_VITESSE_RAD_J, p);
    if (t == moonT && p == moonP)
        return;
    moonT = t;
    moonP = p;
    const LuneDeDate l = luneDeDate(t);
    const double T = l.T;
    moonLon = l.lon;
    moonLat = l.lat;
    moonDist = l.dist;

    // The ecliptic of date: the obliquity of the instant.
    majObliquite(T, p);
    const double cb = std::cos(moonLat);
    moonEcl = Vec3{cb * std::cos(moonLon), cb * std::sin(moonLon), std::sin(moonLat)};
    m3_mulv(&moonDir, &eclToEq, &moonEcl);
    v3_scale(&moonPos, moonDist, &moonDir);
}

// Phase and sky frames of the Moon from moonDir, sunDir, moonDist, sunDist, earthRot,
// obsLocal and obsFrame (no argument, no time). Writes moonBasis, moonSkyAxes,
// moonPhaseAngle, moonPhaseCos and moonLimbAngle.
void updateMoonFrame()
{
    const Vec3 m = moonDir;
    const Vec3 s = sunDir;

    // Radial, east and north unit vectors of the sky at the Moon.
    const double rho = std::sqrt(m.x * m.x + m.y * m.y);
    const Vec3 est{-m.y / rho, m.x / rho, 0.0};
    const Vec3 nord{-m.x * m.z / rho, -m.y * m.z / rho, rho};
    moonBasis[0] = m;
    moonBasis[1] = est;
    moonBasis[2] = nord;

    // Sine (signed: positive east of the Sun) and cosine of the elongation.
    Vec3 n;
    v3_cross(&n, &s, &m);
    Vec3 u;
    double y = v3_unitn(&u, &n);
    if (u.z < 0.0)
        y = -y;
    const double x = v3_dot(&s, &m);
    moonPhaseAngle = std::atan2(y, x - moonDist / sunDist);
    moonPhaseCos = std::cos(moonPhaseAngle);

    // Observer's zenith in the equatorial frame of date, without nutation.
    const Vec3 zLocal{obsLocal.m[6], obsLocal.m[7], obsLocal.m[8]};
    Vec3 z;
    m3_mulv(&z, &earthRot, &zLocal);
    Vec3 q;
    v3_cross(&q, &z, &m);
    Vec3 w;
    const double a1 = std::atan2(-v3_dot(v3_cross(&w, &est, &q), &m), v3_dot(&est, &q));
    // Position angle of the normal to the Sun-Moon plane, modulo half a turn. A Moon
    // exactly toward or away from the Sun has no such plane: the angle is then 0.
    const double num = -v3_dot(v3_cross(&w, &nord, &n), &m);
    const double den = v3_dot(&nord, &n);
    const double angleNormale = (num == 0.0 && den == 0.0) ? 0.0 : std::atan(num / den);
    moonLimbAngle = angleNormale - a1;

    // Line of sight, a horizontal vector across it, and the third axis.
    const Vec3 zApparent{obsFrame.m[6], obsFrame.m[7], obsFrame.m[8]};
    Vec3 h;
    v3_unit(&h, v3_cross(&w, &zApparent, &m));
    moonSkyAxes[0] = m;
    moonSkyAxes[1] = h;
    v3_cross(&moonSkyAxes[2], &m, &h);
}

// Rotation of the Moon's body, IAU/WGCCRE model of the Moon (pole alpha0, delta0 and
// prime meridian W in the J2000 equatorial frame), at the grid instant of d (TT days from
// J2000.0) for precision p (rad). Writes moonOrient: body vector (x to the prime meridian,
// z to the north pole) to J2000 vector.
void computeMoonOrientation(double d, double p)
{
    const double t = instantGrille(d, LUNE_VITESSE_RAD_J, p);
    if (t == moonOrientT)
        return;
    moonOrientT = t;
    const double e = t - LUNE_TEMPS_LUMIERE_J;
    const double T = e / JOURS_PAR_SIECLE_JULIEN;

    auto argument = [e](double c0, double c1) { return deg2rad(c0 + c1 * e); };
    const double E1 = argument(125.045, -0.0529921);
    const double E2 = argument(250.089, -0.1059842);
    const double E3 = argument(260.008, 13.0120009);
    const double E4 = argument(176.625, 13.3407154);
    const double E5 = argument(357.529, 0.9856003);
    const double E6 = argument(311.589, 26.4057084);
    const double E7 = argument(134.963, 13.0649930);
    const double E8 = argument(276.617, 2343.888);
    const double E9 = argument(34.226, 1.7484877);
    const double E10 = argument(15.134, -0.1589763);
    const double E11 = argument(119.743, 0.0036096);
    const double E12 = argument(239.961, 0.1643573);
    const double E13 = argument(25.053, 12.9590088);

    const double alpha0 = 269.9949 + 0.0031 * T - 3.8787 * std::sin(E1) - 0.1204 * std::sin(E2)
                          + 0.0700 * std::sin(E3) - 0.0172 * std::sin(E4) + 0.0072 * std::sin(E6)
                          - 0.0052 * std::sin(E10) + 0.0043 * std::sin(E13);
    const double delta0 = 66.5392 + 0.0130 * T + 1.5419 * std::cos(E1) + 0.0239 * std::cos(E2)
                          - 0.0278 * std::cos(E3) + 0.0068 * std::cos(E4) - 0.0029 * std::cos(E6)
                          + 0.0009 * std::cos(E7) + 0.0008 * std::cos(E10)
                          - 0.0009 * std::cos(E13);
    const double W = angle_mod(38.3213 + 13.17635815 * e - 1.4e-12 * e * e, 360.0)
                     + 3.5610 * std::sin(E1) + 0.1208 * std::sin(E2) - 0.0642 * std::sin(E3)
                     + 0.0158 * std::sin(E4) + 0.0252 * std::sin(E5) - 0.0066 * std::sin(E6)
                     - 0.0047 * std::sin(E7) - 0.0046 * std::sin(E8) + 0.0028 * std::sin(E9)
                     + 0.0052 * std::sin(E10) + 0.0040 * std::sin(E11) + 0.0019 * std::sin(E12)
                     - 0.0044 * std::sin(E13);

    const Vec3 angles{deg2rad(alpha0 + 90.0), deg2rad(90.0 - delta0), deg2rad(W)};
    m3_euler313(&moonOrient, &angles);
}
