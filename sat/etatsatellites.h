#pragma once
// State of a whole list of satellites at one instant, as the scene update needs it: the
// Earth's rotation brought to the instant once, then the satellites split over the
// processor's cores, four at a time on processors with AVX2 (sat/keplervectoriel.h for the
// Keplerian model, sat/sgp4vectoriel.h for SGP4/SDP4). Every satellite's state is the one
// SatGeo::etat gives, to the last bits of its sines and arctangents, and the same bits
// whatever the number of threads.
#include <QList>

class SatGeo;

// Brings every satellite of the list to t (s from J2000.0, UTC) with precision (rad), as
// SatGeo::etat on each in list order would (to rounding). nbFils threads in all, the
// caller's included (0: one per core). The SGP4 errors are reported on the calling thread,
// in list order.
void etatSatellites(const QList<SatGeo *> &liste, double t, double precision, int nbFils = 0);
