#pragma once
// The Keplerian state of SatGeo::etatKepler computed for four satellites at once, with the
// processor's 256-bit vectors (AVX2) and the C library's vector sine, cosine, arctangent,
// arcsine and cube root. The same formulas in the same order: only the transcendental
// functions differ from the scalar ones, in their last bits. Each satellite's state depends
// on its own elements only, never on the satellites computed beside it.
#include "astro/vecmat.h"

class SatGeo;

// True when this build has the vector path and the processor can run it.
bool keplerVectorielDisponible();

// Brings the satellites sats[0..n) to t with the Earth's rotation rotTerre (the turn
// m3_rotz(angleTerre)), as SatGeo::etatKepler on each would. Touches no shared state.
// Call only when keplerVectorielDisponible() is true.
void etatKeplerVectoriel(SatGeo *const *sats, int n, double t, const Mat3 &rotTerre, double angleTerre);
