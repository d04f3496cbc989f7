#pragma once
// SGP4/SDP4 states of satellites built from element sets, four at a time with the processor's
// 256-bit vectors (AVX2) and the C library's vector sines, cosines, arctangents, arcsine and
// cube root, as sat/keplervectoriel.h does for the Keplerian model. The formulas of
// PropagateurSGP4 and SatGeo::etatSGP4 in the same order: only the transcendental functions
// (and the reductions to 2 pi) differ from the scalar ones, in their last bits. Each
// satellite's state depends on its own elements and instant only, never on the satellites
// computed beside it. The resonance integration of 12 h and 24 h orbits stays scalar, lane by
// lane, inside the vector computation.
#include "astro/vecmat.h"

#include <vector>

class SatGeo;

// True when this build has the vector path and the processor can run it.
bool sgp4VectorielDisponible();

// Brings the satellites sats[0..n), each with an SGP4 propagator, to t (s from J2000.0) as
// SatGeo::etatSGP4 would, with the TEME to Rc matrix temeRc and the Earth's rotation rotTerre
// of t. Touches only these satellites and their propagators. The satellites it leaves to the
// scalar path (an error met or to report, a propagator stopped or not ready) are appended to
// reprises as indices into sats, in increasing order, with their state untouched.
// Call only when sgp4VectorielDisponible() is true.
void etatSGP4Vectoriel(SatGeo *const *sats, int n, double t, const Mat3 &temeRc, const Mat3 &rotTerre,
                       std::vector<int> &reprises);
