#pragma once
// Whether a satellite sees the Sun: the Sun's centre hidden by the Earth, a sphere of the
// equatorial radius, seen from the satellite.
#include "astro/vecmat.h"

// sat and soleil: geocentric positions in one frame, in metres. True when the segment from the
// satellite to the Sun's centre passes within the Earth's radius of the Earth's centre.
bool dansOmbreTerre(const Vec3 &sat, const Vec3 &soleil, double rayonTerre);

// The same test as a continuous quantity, for the search of the instants of entry and exit:
// the distance from the Earth's centre to that segment less the Earth's radius (m), negative
// exactly when dansOmbreTerre is true. It changes no faster than the satellite moves
// (with the Sun fixed).
double margeOmbreTerre(const Vec3 &sat, const Vec3 &soleil, double rayonTerre);
