#pragma once
// Heliocentric and geocentric positions of the eight planets from mean orbital elements of
// date (cubic polynomials of time, the form of Meeus, Astronomical Algorithms, table 31.A),
// solved with Kepler's equation.
//
// Planets are numbered 0 to 7 (NB_PLANETES, PlaneteHelio: astro/ephemerides.h). Process-wide
// state, written only by computePlanets, read by the views.
#include "astro/ephemerides.h"
#include "astro/vecmat.h"

// Mean orbital elements of date of one planet.
struct ElementsPlanete {
    double L;      // mean longitude, rad in [0, 2 pi)
    double a;      // semi-major axis, AU
    double e;      // eccentricity
    double i;      // inclination on the ecliptic of date, rad
    double Omega;  // longitude of the ascending node, rad
    double varpi;  // longitude of the perihelion, rad
};

extern const char *const planetNames[NB_PLANETES];  // "Mercure" ... "Neptune"
extern double planetsT;                    // TT days of the last call that did any work
extern double planetT[NB_PLANETES];        // TT days (grid instant) of each planet's record
extern PlaneteHelio planetHelio[NB_PLANETES];
extern Vec3 planetGeo[NB_PLANETES];        // geocentric, equatorial frame of date (Rc), m;
                                           // [2]: the Sun. Geometric with the mean elements;
                                           // with VSOP87 the places of date the stars get
                                           // (light time, aberration when p asks for it)
extern double planetMag[NB_PLANETES];      // visual magnitude; [2] (the Earth) never set

// Selects the planetary model. The only one built is the elements of date (elementsDate 0)
// solved through the true anomaly (solution 1), which is also the state at start; any other
// choice is refused with a message and changes nothing. Returns true when accepted.
bool initPlanets(int elementsDate, int solution);

// Selects the model of computeSun and computePlanets (astro/ephemerides.h). A change forgets
// the last computation of the Sun and of every planet, so that their next calls recompute
// at any date; selecting the model in use changes nothing.
void setModeleEphemerides(ModeleEphemerides modele);

// Updates the planet state for d = TT days from J2000.0 and precision p (rad); each planet
// is taken at its own grid instant of d (reperes.h, instantGrille, at its mean motion along
// its orbit), from its mean elements (geometric places) or from VSOP87 (light time and the
// stars' aberration, astro/ephemerides.h; the Sun brought up to date at d and p). Does
// nothing when d and p are those of the last call.
void computePlanets(double d, double p);

// Fills rec with the heliocentric position of planet k (0 to 7) at T Julian centuries
// (TT) from J2000.0.
void planetElements(PlaneteHelio *rec, double T, int k);

// Mean orbital elements of date of planet k (0 to 7) at T Julian centuries (TT).
void planetMeanElements(ElementsPlanete *el, double T, int k);

// Eccentric anomaly E (rad) of Kepler's equation M = E - e sin E by Newton's method from
// E = M, stopping when the residual is below 1e-13 rad, at most 10 evaluations. Writes the
// number of evaluations to *nbEval when it is not null.
double solveKepler(double M, double e, int *nbEval = nullptr);
