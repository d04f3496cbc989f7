#include "astro/reperes.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr Mat3 IDENTITE{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
constexpr double EPS_J2000_DEG = 23.439291111;  // mean obliquity at J2000.0, degrees

Mat3 rotationX(double a)
{
    Mat3 m;
    m3_rotx(&m, a);
    return m;
}

// obsFrame = nutMat^T rotz(dpsi cos eps) earthRot obsLocal. The true frame of date turns with
// the apparent sidereal time, the mean one of earthRot plus the equation of the equinoxes
// dpsi cos eps (Meeus ch. 12), which is nutMat's row 1, column 0 (0 without nutation).
void construitObsFrame()
{
    Mat3 equinoxes, m;
    m3_rotz(&equinoxes, nutMat.m[1]);
    m3_mul(&m, &earthRot, &obsLocal);
    m3_mul(&m, &equinoxes, &m);
    m3_tmul(&obsFrame, &nutMat, &m);
}

// Precisions of the last computations (with earthRotUT, nutT and precT, the keys of these
// caches): a change of precision moves the grid, so it computes again.
double earthRotP = JAMAIS_CALCULE;
double nutP = JAMAIS_CALCULE;

} // namespace

double precP = JAMAIS_CALCULE;

// ---------------------------------------------------------------- grid of the caches

double instantGrille(double t, double vitesse, double p)
{
    const double pas = p / vitesse;
    if (!(pas > 0.0))
        return t;  // p = 0: the exact instant
    if (std::isinf(pas))
        return 0.0;  // nothing moves: one instant for all
    const double x = t / pas;
    if (!(std::fabs(x) < PAS_GRILLE_MAX))
        return t;
    return indiceProche(x) * pas;
}

// ---------------------------------------------------------------- state

double epsDeg = EPS_J2000_DEG;
double sinEps = std::sin(EPS_J2000_DEG * DEG_EN_RAD);
double cosEps = std::cos(EPS_J2000_DEG * DEG_EN_RAD);
Mat3 eclToEq = rotationX(EPS_J2000_DEG * DEG_EN_RAD);
double epsT = JAMAIS_CALCULE;

Mat3 precMat = IDENTITE;
double precT = 0.0;

Mat3 nutMat = IDENTITE;
double nutT = JAMAIS_CALCULE;

Mat3 earthRot = IDENTITE;
double earthRotUT = JAMAIS_CALCULE;

double obsLon = 0.0;
double obsLat = 0.0;
Mat3 obsLocal = IDENTITE;
Vec3 obsPos{TERRE_RAYON_EQ_M, 0.0, 0.0};
Mat3 obsFrame = IDENTITE;

// ---------------------------------------------------------------- obliquity, precession, nutation

// Mean obliquity, IAU 1976: eps = 23.439291111 - 0.013004166667 T - 1.63889e-7 T^2
// + 5.03611e-7 T^3 degrees, T in Julian centuries (TT) from J2000.0 (Meeus eq. 22.2).
double obliquiteMoyenneDeg(double T)
{
    return EPS_J2000_DEG + T * (-0.013004166667 + T * (-1.63889e-7 + T * 5.03611e-7));
}

void computeObliquity(double T)
{
    epsDeg = obliquiteMoyenneDeg(T);
    const double eps = deg2rad(epsDeg);
    sinEps = std::sin(eps);
    cosEps = std::cos(eps);
    m3_rotx(&eclToEq, eps);
    epsT = T;
}

void majObliquite(double T, double p)
{
    const double Tg = instantGrille(T, VITESSE_OBLIQUITE_RAD_PAR_SIECLE, p);
    if (Tg != epsT)
        computeObliquity(Tg);
}

// IAU 1976 precession from epoch T0 to epoch T0 + t (Julian centuries from J2000.0),
// angles in arcseconds (Lieske et al. 1977; Meeus eq. 21.3):
// rotz(z) roty(-theta) rotz(zeta): vector at epoch T0 -> vector at epoch T1.
Mat3 *matricePrecession(Mat3 *P, double T0, double T1)
{
    const double T = T0;
    const double t = T1 - T0;
    const double lin = 2306.2181 + T * (1.39656 - 0.000139 * T);
    const double zeta = t * (lin + t * ((0.30188 - 0.000344 * T) + t * 0.017998));
    const double z = t * (lin + t * ((1.09468 + 0.000066 * T) + t * 0.018203));
    const double theta = t * ((2004.3109 + T * (-0.85330 - 0.000217 * T))
                              - t * ((0.42665 + 0.000217 * T) + t * 0.041833));
    Mat3 rz, ry, rzeta;
    m3_rotz(&rz, z * ARCSEC_EN_RAD);
    m3_roty(&ry, -theta * ARCSEC_EN_RAD);
    m3_rotz(&rzeta, zeta * ARCSEC_EN_RAD);
    return m3_mul(P, m3_mul(&rz, &rz, &ry), &rzeta);
}

void computePrecession(double T0, double T1)
{
    matricePrecession(&precMat, T0, T1);
    precT = T1;
}

// Nutation in longitude and obliquity: the 13 largest terms of the IAU 1980 series
// (5 unless full), arguments from the mean longitudes of the Sun and the Moon, the mean
// anomalies and the Moon's node (Meeus ch. 22). T in Julian centuries from J2000.0.
// nutMat is the first-order rotation Rc -> true frame of date with the current obliquity.
void nutationDeDate(double T, bool full, double *dpsiRad, double *depsRad)
{
    const double om = deg2rad(125.0443 + T * (-1934.1363 + T * 0.002075));
    const double L = deg2rad(280.4665 + T * (36000.7698 + T * 0.000303));
    const double Lp = deg2rad(218.3164 + T * (481267.8812 - T * 0.001599));
    const double M = deg2rad(357.5291 + T * (35999.0503 - T * 0.000154));
    const double Mp = deg2rad(134.9634 + T * (477198.8675 + T * 0.008721));

    // arcseconds
    double dpsi = -(17.1996 + 0.01742 * T) * std::sin(om) - (1.3187 + 0.00016 * T) * std::sin(2 * L)
                  - 0.2274 * std::sin(2 * Lp) + 0.2062 * std::sin(2 * om)
                  + (0.1426 - 0.00034 * T) * std::sin(M);
    double deps = (9.2025 + 0.00089 * T) * std::cos(om) + (0.5736 - 0.00031 * T) * std::cos(2 * L)
                  + 0.0977 * std::cos(2 * Lp) - 0.0895 * std::cos(2 * om);
    if (full) {
        dpsi += 0.0712 * std::sin(Mp) - (0.0517 - 0.00012 * T) * std::sin(2 * L + M)
                - 0.0386 * std::sin(2 * Lp - om) - 0.0301 * std::sin(2 * Lp + Mp)
                + 0.0217 * std::sin(2 * L - M) - 0.0158 * std::sin(2 * L - 2 * Lp + Mp)
                + 0.0129 * std::sin(2 * L - om) + 0.0123 * std::sin(2 * Lp - Mp);
        deps += 0.0224 * std::cos(2 * L + M) + 0.0200 * std::cos(2 * Lp - om)
                + 0.0129 * std::cos(2 * Lp + Mp) - 0.0095 * std::cos(2 * L - M)
                - 0.0070 * std::cos(2 * L - om);
    }
    *dpsiRad = dpsi * ARCSEC_EN_RAD;
    *depsRad = deps * ARCSEC_EN_RAD;
}

void computeNutation(double T, bool full)
{
    double dpsi, deps;
    nutationDeDate(T, full, &dpsi, &deps);

    // rows (1, -dpsi cos e, -dpsi sin e), (dpsi cos e, 1, -deps), (dpsi sin e, deps, 1),
    // stored column by column
    const double pc = dpsi * cosEps;
    const double ps = dpsi * sinEps;
    nutMat = Mat3{{1.0, pc, ps, -pc, 1.0, deps, -ps, -deps, 1.0}};
    nutT = T;
}

// ---------------------------------------------------------------- Earth and observer

// Earth rotation at the grid instant of d = UT days from J2000.0 for precision p (rad).
// Greenwich mean sidereal time, IAU 1982 (Aoki et al. 1982; Meeus eq. 12.4) with the rate
// TERRE_ROTATION_RAD_PAR_JOUR, not reduced to one turn. The nutation is that of its own grid
// instant (T counted in UT), with the obliquity of that instant; at a precision that takes
// no nutation there is none, whatever an earlier finer precision computed. obsFrame adds the
// equation of the equinoxes to it (see construitObsFrame).
void updateEarthRotation(double d, double p)
{
    const double t = instantGrille(d, VITESSE_ROTATION_RAD_PAR_JOUR, p);
    if (t == earthRotUT && p == earthRotP)
        return;
    const double T = t / JOURS_PAR_SIECLE_JULIEN;
    if (p < PRECISION_NUTATION) {
        const double Tn = instantGrille(T, VITESSE_NUTATION_RAD_PAR_SIECLE, p);
        if (Tn != nutT || p != nutP) {
            majObliquite(Tn, p);
            computeNutation(Tn, p < PRECISION_NUTATION_COMPLETE);
            nutP = p;
        }
    } else {
        nutMat = IDENTITE;
        nutT = JAMAIS_CALCULE;
    }
    const double theta = TERRE_ROTATION_RAD_PAR_JOUR * t + TSMG_J2000_RAD
                         + T * T * (6.770708127e-6 - 4.50872966e-10 * T);
    m3_rotz(&earthRot, theta);
    construitObsFrame();
    earthRotUT = t;
    earthRotP = p;
}

bool setObserver(double lon, double lat)
{
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > DEMI_PI) {
        std::fprintf(stderr, "Erreur : position de l'observateur invalide (longitude %g, latitude %g rad)\n",
                     lon, lat);
        return false;
    }
    obsLon = lon;
    obsLat = lat;
    m3_localframe(&obsLocal, lon, lat);
    geodeticToEarth(&obsPos, lon, lat, 0.0);
    // The sky of the date already computed, seen from the new place.
    construitObsFrame();
    return true;
}

// Geodetic to Earth-fixed coordinates on the ellipsoid of radius TERRE_RAYON_EQ_M and
// flattening TERRE_APLATISSEMENT (Meeus ch. 11): lon, lat in rad, h in m; result in m.
Vec3 *geodeticToEarth(Vec3 *d, double lon, double lat, double h)
{
    const double sl = std::sin(lat);
    const double cl = std::cos(lat);
    const double n = std::sqrt(1.0 - TERRE_E2 * sl * sl);
    const double r = cl * (TERRE_RAYON_EQ_M / n + h);
    *d = Vec3{r * std::cos(lon), r * std::sin(lon), (TERRE_FACTEUR_POLAIRE_M / n + h) * sl};
    return d;
}
