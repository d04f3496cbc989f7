// Element-set files: every set read must give a satellite whose state stays finite and
// outside the Earth's centre a day after its epoch, or be refused; joined to a list, the sets
// keep one per catalogue number.
#include "commun.h"
#include "sat/satgeo.h"
#include "sat/twole.h"

#include <QList>
#include <QSet>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *chemin = fuzz::ecrit("tle.txt", data, taille);
    QList<TwoLE *> liste;
    BilanTLE bilan;
    const int lus = lireFichierTLE(chemin, liste, &bilan);
    if (lus != liste.size())
        fuzz::faute("lireFichierTLE: count differs from the list");
    if (lus == 0 && bilan.premiereRaison.isEmpty() && bilan.refuses == 0 && taille > 0)
        fuzz::faute("lireFichierTLE: nothing read and no reason");
    // the sets joined to a list keep one set per catalogue number, each counted once
    QList<TwoLE *> jeux, copies;
    for (const TwoLE *jeu : liste)
        copies << new TwoLE(*jeu);
    const BilanFusion fusion = fusionneJeux(jeux, copies);
    if (fusion.ajoutes + fusion.remplaces + fusion.ecartes != lus || fusion.ajoutes != jeux.size())
        fuzz::faute("fusionneJeux: counts differ from the sets given");
    QSet<int> numeros;
    for (const TwoLE *jeu : jeux)
        numeros.insert(jeu->numCatalogue);
    if (numeros.size() != jeux.size())
        fuzz::faute("fusionneJeux: a catalogue number twice in the list");
    qDeleteAll(jeux);
    for (TwoLE *jeu : liste) {
        SatGeo sat;
        if (sat.setTLE(*jeu)) {
            if (!std::isfinite(sat.t0))
                fuzz::faute("setTLE: epoch not finite");
            sat.etat(sat.t0 + 86400.0, 1e-4);
            if (!std::isfinite(sat.distance) || !std::isfinite(sat.position.x) || !std::isfinite(sat.vitesse.x)
                || !(sat.distance > 1.0))
                fuzz::faute("accepted element set gives no real state a day later");
        }
        // the reading by name goes through the same file (once per input: it reads the file
        // again, and a file of many sets would make each run quadratic)
        if (jeu == liste.first()) {
            TwoLE parNom;
            parNom.lire(jeu->nom, chemin);
        }
        delete jeu;
    }
    return 0;
}
