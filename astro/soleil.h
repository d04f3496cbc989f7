#pragma once
// Geocentric Sun (low-accuracy solar theory, Meeus, Astronomical Algorithms, ch. 25, or
// VSOP87 as astro/ephemerides.h selects) and the times of sunrise and sunset for an observer.
//
// Process-wide state, written only by computeSun, read by the frames (aberration),
// the satellites and the views. Angles in radians, lengths in metres.
#include "astro/vecmat.h"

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

// Updates the Sun state for d = TT days from J2000.0 when it has moved by at least
// p radians (mean motion 0.0172 rad/day) since the last computation; may refresh the
// mean obliquity of date. In the VSOP87 model sunDir gets the annual aberration the stars
// get at precision p (reperes.h, aberrationDeDate).
void computeSun(double d, double p);

// Sunrise and sunset of the local mean day of dUT for the observer at longitude lon
// (east positive) and latitude lat (rad). dUT and dTT are the same instant in UT and TT
// days from J2000.0. mode 0: one pass; 1: the sunrise refined by a second pass; 2: the
// sunset refined. Writes the two instants (UT days from J2000.0) to *lever and *coucher.
// Returns false, with a message and nothing written, for a mode other than 0, 1, 2,
// a null output or a non-finite input. Leaves the Sun state at dTT.
bool sunRiseSet(double dUT, double dTT, double lon, double lat, int mode,
                double *lever, double *coucher);
