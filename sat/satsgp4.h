#pragma once
// The SGP4/SDP4 theory as the satellites built from element sets use it: the propagator of
// an element set prepared under the orbit model in use, and the TEME vectors it gives turned
// into Rc. Knows nothing of the satellites themselves (sat/satgeo.h builds on it).
#include "astro/vecmat.h"
#include "sat/modeleorbite.h"

struct TwoLE;
class PropagateurSGP4;

// Prepares the SGP4 propagator of an element set for SatGeo::setTLE. When the theory
// refuses the set, propagateur is left not valid and, only while the SGP4 model is chosen, the
// refusal is reported (stderr and the error reporter) and false returned.
bool prepareSGP4(const TwoLE &tle, PropagateurSGP4 &propagateur);

// TEME vector to Rc at joursUT (UT days from J2000.0): to the Earth-fixed frame by the
// IAU 1982 mean sidereal time of the theory, then to Rc by the current earthRot, the link
// between the two frames that the views use for near objects. Without the nutation, which
// that link leaves out, the satellite is seen from the observer where the theory puts it.
Vec3 temeVersRc(const Vec3 &teme, double joursUT);

// The matrix of temeVersRc at joursUT with the current earthRot (kept for the next call at
// the same instant: one thread at a time).
Mat3 matriceTemeVersRc(double joursUT);
