// Element-set files of every form (two-line with Alpha-5 numbers, OMM in CSV, JSON or
// XML), recognised from their content: every record read gives a satellite with a real
// state a day after its epoch, or is refused there; the SGP4 theory either refuses it or
// propagates it to finite vectors.
#include "commun.h"
#include "sat/omm.h"
#include "sat/satgeo.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <QList>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *chemin = fuzz::ecrit("elements.txt", data, taille);
    QList<TwoLE *> liste;
    BilanTLE bilan;
    const int lus = lireFichierElements(chemin, liste, &bilan);
    if (lus != liste.size())
        fuzz::faute("lireFichierElements: count differs from the list");
    for (TwoLE *jeu : liste) {
        SatGeo sat;
        if (sat.setTLE(*jeu)) {
            sat.etat(sat.t0 + 86400.0, 1e-4);
            if (!std::isfinite(sat.distance) || !std::isfinite(sat.position.x) || !std::isfinite(sat.vitesse.x)
                || !(sat.distance > 1.0))
                fuzz::faute("accepted element set gives no real state a day later");
        }
        PropagateurSGP4 sgp4;
        if (sgp4.init(elementsDeTLE(*jeu)) == SGP4_OK) {
            double r[3], v[3];
            if (sgp4.propage(1440.0, r, v) == SGP4_OK
                && !(std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]) && std::isfinite(v[0])))
                fuzz::faute("SGP4 propagation without error gives non-finite vectors");
        }
        delete jeu;
    }
    return 0;
}
