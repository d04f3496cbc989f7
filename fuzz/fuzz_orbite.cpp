// Orbit files: an accepted file gives a finite state a day after its epoch; a refused one
// leaves the satellite unchanged.
#include "commun.h"
#include "sat/satgeo.h"
#include "astro/constantes.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *chemin = fuzz::ecrit("orbite.dat", data, taille);
    SatGeo sat;
    const SatGeo avant = sat;
    if (sat.lireFichier(chemin)) {
        if (sat.nom[0] == '\0')
            fuzz::faute("orbit file accepted with an empty name");
        sat.etat(sat.t0 + 86400.0, 1e-4);
        if (!std::isfinite(sat.distance) || !std::isfinite(sat.position.x) || !(sat.distance > 1.0))
            fuzz::faute("accepted orbit file gives no real state a day later");
    } else if (std::memcmp(sat.nom, avant.nom, sizeof sat.nom) != 0 || sat.demiAxe != avant.demiAxe
               || sat.t0 != avant.t0) {
        fuzz::faute("refused orbit file changed the satellite");
    }
    return 0;
}
