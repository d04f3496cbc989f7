#pragma once
// Choice of the orbit model of the satellites built from element sets, and the SGP4/SDP4
// state of such a satellite turned from TEME into Rc. Orbit files and the other
// constructions keep the Keplerian model with J2 drift whatever the choice.
#include "astro/vecmat.h"

#include <QList>

struct TwoLE;
class SatGeo;
class PropagateurSGP4;

enum ModeleOrbite : int {
    MODELE_KEPLER_J2 = 0,   // Kepler + J2 drift (the model of every satellite, the default)
    MODELE_SGP4 = 1         // SGP4/SDP4 for the satellites built from element sets
};

// Process-wide choice, MODELE_KEPLER_J2 at start; not stored in scenario files.
extern int modeleOrbite;

// Sets the orbit model and marks the states of the satellites that it concerns as
// outdated, so that the next scene update recomputes them.
void choisitModeleOrbite(int modele, const QList<SatGeo *> &satellites);

// Prepares the SGP4 propagator of an element set for SatGeo::setTLE. When the theory
// refuses the set, propagateur is left not valid and, only while the SGP4 model is chosen, the
// refusal is reported (stderr and the error reporter) and false returned.
bool prepareSGP4(const TwoLE &tle, PropagateurSGP4 &propagateur);

// Gives a satellite just set by SatGeo::setTLE the propagator of its element set (when
// valid), and computes its state at the epoch again when the SGP4 model is chosen.
// Copies of a satellite share its propagator, freed with the last of them.
void adopteSGP4(SatGeo &satellite, const PropagateurSGP4 &propagateur, double epoque);

// The SGP4 propagator of a satellite, or null when it has none.
PropagateurSGP4 *propagateurSGP4(const SatGeo &satellite);

// TEME vector to Rc at joursUT (UT days from J2000.0): to the Earth-fixed frame by the
// IAU 1982 mean sidereal time of the theory, then to Rc by the current earthRot, the link
// between the two frames that the views use for near objects. Without the nutation, which
// that link leaves out, the satellite is seen from the observer where the theory puts it.
Vec3 temeVersRc(const Vec3 &teme, double joursUT);
