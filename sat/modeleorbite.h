#pragma once
// Orbit model of the satellites built from element sets: one process-wide choice, read by
// the satellite model and its scene step through modeleOrbite, written by setModeleOrbite.
// Orbit files and the other constructions keep the Keplerian model with J2 drift whatever
// the choice. Not stored in scenario files.

enum ModeleOrbite : int {
    MODELE_KEPLER_J2 = 0,   // Kepler + J2 drift (the model of every satellite, the default)
    MODELE_SGP4 = 1         // SGP4/SDP4 for the satellites built from element sets
};

// The model in use, MODELE_KEPLER_J2 at start.
int modeleOrbite();

// Records the model: MODELE_SGP4, or MODELE_KEPLER_J2 for any other value. The states of
// satellites already computed are left as they are (choisitModeleOrbite, sat/satgeo.h,
// also marks them outdated).
void setModeleOrbite(int modele);
