// Star catalogue: every star kept as valid has a finite place, proper motion and magnitude.
#include "commun.h"
#include "astro/catalogue.h"

#include <cmath>

// Goes through entries 1 to NB_HR_MAX inclusive of tableEtoiles and skips those not marked valid.
// Any kept star with a non-finite field, or with a declination beyond the pole by more than 1e-12
// rad, aborts the run.
FUZZ_HORS_COUVERTURE static void verifieTable()
{
    for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
        const Etoile &e = tableEtoiles[hr];
        if (!e.valid)
            continue;
        if (!std::isfinite(e.ra2000) || !std::isfinite(e.dec2000) || !std::isfinite(e.pmRa)
            || !std::isfinite(e.pmDec) || !std::isfinite(e.vmag) || !std::isfinite(e.uEpoch.x)
            || std::fabs(e.dec2000) > 1.5707963267948966 + 1e-12)
            fuzz::faute("catalogue star kept valid with an impossible value");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *chemin = fuzz::ecrit("catalogue.dat", data, taille);
    // Written with a size of 0, so the names file stays empty and only the catalogue bytes vary.
    const char *noms = fuzz::ecrit("noms_vides.txt", data, 0);
    if (loadStarCatalogue(QString::fromLocal8Bit(chemin), QString::fromLocal8Bit(noms)))
        verifieTable();
    return 0;
}
