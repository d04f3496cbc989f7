// Constellation figures: read over the built-in catalogue; every figure kept refers to
// catalogue stars and its segments to its own star list.
#include "commun.h"
#include "astro/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    // Being static, the built-in catalogue is read once per process, on the first input; every
    // later input checks figures against the same stars, and a failed read aborts every input.
    static const bool etoiles = loadStarCatalogue() != nullptr;
    if (!etoiles)
        fuzz::faute("built-in catalogue not read");
    const char *chemin = fuzz::ecrit("figures.txt", data, taille);
    // A refused figure file ends the run quietly; only accepted tables are checked.
    if (!loadConstellations(QString::fromLocal8Bit(chemin)))
        return 0;
    // The count is bounded before tableConstellations is indexed, so the loop never reads outside
    // the table.
    if (nbConstellations < 0 || nbConstellations > NB_CONSTELLATIONS_MAX)
        fuzz::faute("figure count out of the table");
    for (int k = 0; k < nbConstellations; ++k) {
        const Constellation &c = tableConstellations[k];
        if (c.nStars != int(c.starHr.size()) || c.nSegs != int(c.segA.size()) || c.segA.size() != c.segB.size())
            fuzz::faute("figure counts inconsistent");
        for (int hr : c.starHr)
            if (hr < 1 || hr > NB_HR_MAX)
                fuzz::faute("figure star outside the catalogue");
        // Segment ends index the figure's own starHr list (0 to nStars - 1), not HR numbers; the
        // sizes were checked first so these reads stay in bounds.
        for (int s = 0; s < c.nSegs; ++s)
            if (c.segA[s] < 0 || c.segA[s] >= c.nStars || c.segB[s] < 0 || c.segB[s] >= c.nStars)
                fuzz::faute("figure segment outside its star list");
    }
    return 0;
}
