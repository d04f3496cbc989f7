#pragma once
// Geocentric Moon (Meeus, Astronomical Algorithms, ch. 47), the vectors and angles that
// draw its phase, and the rotation of its body (IAU/WGCCRE model).
//
// Process-wide state, written only by the three functions below, read by the views.
// Angles in radians, lengths in metres, the equatorial frame of date unless said otherwise.
#include "astro/vecmat.h"

extern double moonT;           // TT days from J2000.0 of the last position (-1e20: never)
extern double moonLon;         // geocentric ecliptic longitude, mean equinox of date, rad
extern double moonLat;         // geocentric ecliptic latitude, rad
extern double moonDist;        // distance from the centre of the Earth, m
extern Vec3 moonEcl;           // unit vector in the ecliptic frame of date
extern Vec3 moonDir;           // unit vector in the equatorial frame of date
extern Vec3 moonPos;           // position in the equatorial frame of date, m
extern Vec3 moonBasis[3];      // moonDir, then east and north of the sky at the Moon
extern Vec3 moonSkyAxes[3];    // moonDir, a horizontal unit vector across it, their cross product
extern double moonPhaseAngle;  // angle whose cosine drives the drawn phase, rad
extern double moonPhaseCos;    // cos(moonPhaseAngle)
extern double moonLimbAngle;   // orientation of the lit side around the line of sight, rad
extern double moonOrientT;     // TT days of the last orientation (-1e20: never)
extern Mat3 moonOrient;        // Moon body frame to the J2000 equatorial frame

// The Moon's place at d TT days from J2000.0 as computeMoon gives it, computed afresh: reads
// and writes no state.
struct LuneDeDate {
    double lon;   // geocentric ecliptic longitude, mean equinox of date, rad
    double lat;   // geocentric ecliptic latitude, rad
    double dist;  // distance from the centre of the Earth, m
    double T;     // Julian centuries (TT) of the series (less the light time)
};
LuneDeDate luneDeDate(double d);

// Updates the Moon's position for d = TT days from J2000.0 and precision p (rad): the Moon
// of the grid instant of d (reperes.h, instantGrille, at its mean motion 0.23 rad/day);
// moonT holds the grid instant. Does nothing when the grid instant and the precision are
// those of the last computation.
void computeMoon(double d, double p);

// Rebuilds moonBasis, moonSkyAxes and the phase angles from the current Sun, Moon,
// Earth-rotation and observer state. Cheap: called after every computeMoon.
void updateMoonFrame();

// Updates moonOrient for d = TT days from J2000.0 (the same grid as computeMoon); does
// nothing when moonOrientT already holds the grid instant.
void computeMoonOrientation(double d, double p);
