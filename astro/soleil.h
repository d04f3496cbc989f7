#pragma once
// Geocentric Sun (low-accuracy solar theory, Meeus, Astronomical Algorithms, ch. 25, or
// VSOP87 as astro/ephemerides.h selects) and the times of sunrise and sunset for an observer.
//
// Process-wide state, written only by computeSun, read by the frames (aberration),
// the satellites and the views. Angles in radians, lengths in metres.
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
// sunDir gets the annual aberration the stars get at precision p (reperes.h,
// aberrationDeDate).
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
