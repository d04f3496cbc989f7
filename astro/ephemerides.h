#pragma once
// Choice of the model behind the Sun (computeSun) and the planets (computePlanets), and the
// precise model: the VSOP87 planetary theory (Bretagnon and Francou 1988) as computed by
// libnova. Either model fills the same state in the same frames. The mean elements remove
// the Sun's light time with its previous distance and give the planets their geometric
// places; the VSOP87 model gives the Sun and the planets the places of date the stars get
// (catalogue.h): light time, and the stars' annual aberration at the precisions that give it
// to them, the views adding the nutation to all alike.
#include "astro/vecmat.h"

// Planets, numbered 0 to 7: Mercure, Venus, Terre, Mars, Jupiter, Saturne, Uranus, Neptune.
inline constexpr int NB_PLANETES = 8;
inline constexpr int PLANETE_TERRE = 2;  // number of the Earth

// Heliocentric position in the ecliptic frame of date, Sun at the origin.
struct PlaneteHelio {
    double x, y, z;  // AU
    double l;        // ecliptic longitude, rad, not reduced to one turn
    double b;        // ecliptic latitude, rad
    double r;        // distance to the Sun, AU
};

enum class ModeleEphemerides {
    ElementsMoyens,  // mean orbital elements of date, Keplerian orbits (the start-up model)
    Vsop87,          // VSOP87 series, planetary perturbations included (arcsecond level)
};

// The model in use, read by computeSun and computePlanets; written only by
// setModeleEphemerides (astro/planetes.h), which also forgets what they computed.
extern ModeleEphemerides modeleEphemerides;

// Heliocentric position of planet k (0 to 7) at d TT days from J2000.0 from VSOP87, in the
// mean ecliptic and equinox of date (FK5), the record planetElements fills. Interpolated
// (cubic, within 0.001") between exact evaluations on a fixed grid of instants that is
// cached per planet, so that successive close dates cost little; the same date gives the
// same position whatever was asked before (see ephemerides.cpp).
void planeteVsop87(PlaneteHelio *rec, double d, int k);

// The same without interpolation: one full evaluation of the series at d.
void planeteVsop87Exacte(PlaneteHelio *rec, double d, int k);

// Heliocentric position (AU) of planet k retardJ TT days before d (the light time of the
// planet seen at d, up to a few hours), in the ecliptic and equinox of date d. Read from the
// interpolation grid that planeteVsop87(rec, d, k) has just used, when it holds the four
// instants around d; from the full series otherwise.
Vec3 planeteVsop87Emise(double d, double retardJ, int k);
