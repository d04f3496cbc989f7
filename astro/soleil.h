#pragma once
// Geocentric Sun (low-accuracy solar theory, Meeus, Astronomical Algorithms, ch. 25, or
// VSOP87 as astro/ephemerides.h selects), the annual aberration that follows from it, and the
// times of sunrise and sunset for an observer.
//
// Process-wide state, written only by computeSun, read by the aberration, the satellites
// and the views. Angles in radians, lengths in metres.
#include "astro/vecmat.h"

// Mean motion of the Sun, rad per day: the rate of the Sun's cache, and of the Earth's
// record among the planets, so that the two come from the same instant.
inline constexpr double VITESSE_SOLEIL_RAD_PAR_JOUR = 0.0172;

extern double sunT;        // TT days from J2000.0 of the last computation (-1e20: never)
extern double sunDist;     // Earth-Sun distance, m
extern double sunEcc;      // eccentricity of the Earth's orbit
extern double sunPerigee;  // longitude of the Sun's perigee (L0 - M), rad
extern double sunLon;      // true geometric longitude of the Sun, mean equinox of date, rad
                           // (mean elements: at d less the light time)
extern double sinSunLon;   // sin(sunLon)
extern double cosSunLon;   // cos(sunLon)
extern Vec3 sunDir;        // unit vector toward the Sun in the equatorial frame of date
                           // (VSOP87: with the stars' aberration at the precision asked)
extern double sunRa;       // right ascension of sunDir, rad in [-pi, pi]
extern double sunDec;      // declination of sunDir, rad

// Updates the Sun state for d = TT days from J2000.0 and precision p (rad): the Sun of the
// grid instant of d (reperes.h, instantGrille, at its mean motion 0.0172 rad/day), with the
// mean obliquity of date of that instant; sunT holds the grid instant. Does nothing when the
// grid instant and the precision are those of the last computation. In the VSOP87 model
// sunDir gets the annual aberration the stars get at precision p (aberrationDeDate).
void computeSun(double d, double p);

// The Sun's longitude and distance of an instant, with what the aberration needs.
struct SoleilDeDate {
    double lon;           // true geometric longitude, mean equinox of date, rad
    double lat;           // ecliptic latitude, rad (0 with the mean elements)
    double dist;          // Earth-Sun distance, m
    double excentricite;  // eccentricity of the Earth's orbit
    double perigee;       // longitude of the Sun's perigee, rad
    double T;             // Julian centuries (TT) of the elements (less the light time)
};

// The Sun at d TT days from J2000.0 as computeSun gives it, computed afresh: reads and
// writes no state. With the mean elements it is taken at d less the light time, found from
// the distance at d less the light time of one astronomical unit; with VSOP87 the series is
// evaluated in full at d.
SoleilDeDate soleilDeDate(double d);

// Sunrise and sunset of the local mean day of dUT for the observer at longitude lon
// (east positive) and latitude lat (rad). dUT and dTT are the same instant in UT and TT
// days from J2000.0. mode 0: one pass; 1: the sunrise refined by a second pass; 2: the
// sunset refined. Writes the two instants (UT days from J2000.0) to *lever and *coucher.
// Returns false, with a message and nothing written, for a mode other than 0, 1, 2,
// a null output or a non-finite input. Leaves the Sun state at dTT.
bool sunRiseSet(double dUT, double dTT, double lon, double lat, int mode,
                double *lever, double *coucher);

// Annual aberration of the current Sun: the Earth's velocity over c in Rc, of length about
// kappa (KAPPA_ABERRATION, reperes.h), from the Sun's true longitude and, when withE, the
// eccentricity term (Meeus eq. 23.2 written as a vector). Touches no state.
Vec3 vecteurAberration(bool withE);

// The annual aberration the places of date get at precision p (rad): the stars, and in the
// VSOP87 model the Sun and the planets, so that all keep their relative places. None when
// p >= KAPPA_ABERRATION (returns false, *a untouched); the eccentricity term only when
// p < PRECISION_ABERRATION_E. Reads the current Sun; touches no state.
bool aberrationDeDate(double p, Vec3 *a);

// The same from the Sun's true longitude, the longitude of its perigee and the eccentricity
// of the Earth's orbit (rad), with the obliquity eps (rad). Reads no state.
Vec3 vecteurAberration(double lonSoleil, double perigee, double excentricite, double eps,
                       bool withE);

// The aberration of aberrationDeDate at d TT days from J2000.0, from the Sun and the mean
// obliquity of that instant computed afresh (soleilDeDate): reads and writes no state.
bool aberrationALaDate(double d, double p, Vec3 *a);

// Unit vector u (a place in Rc) moved by the annual aberration a (vecteurAberration), to
// first order: u + a - (u.a) u, brought back to unit length (|u'|^2 = 1 + |a|^2 - (u.a)^2).
inline Vec3 aberre(const Vec3 &u, const Vec3 &a)
{
    const double k = u.x * a.x + u.y * a.y + u.z * a.z;
    const double a2 = a.x * a.x + a.y * a.y + a.z * a.z;
    const double f = 1.0 - 0.5 * (a2 - k * k);
    return Vec3{f * (u.x + a.x - k * u.x), f * (u.y + a.y - k * u.y), f * (u.z + a.z - k * u.z)};
}
