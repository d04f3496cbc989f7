/*
 * Keeps the process-wide orbit model in one variable, Kepler with J2 at start.
 */
#include "sat/modeleorbite.h"

namespace {

int modele = MODELE_KEPLER_J2;

} // namespace

int modeleOrbite()
{
    return modele;
}

void setModeleOrbite(int choix)
{
    modele = choix == MODELE_SGP4 ? MODELE_SGP4 : MODELE_KEPLER_J2;
}
