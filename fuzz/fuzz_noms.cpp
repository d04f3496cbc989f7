// Star names: read over a small catalogue; every name fits its field, zero-terminated.
#include "commun.h"
#include "astro/catalogue.h"

#include <cstring>

#ifndef CAELORA_FUZZ_DATA
#error "CAELORA_FUZZ_DATA must name the test fixtures"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *noms = fuzz::ecrit("noms.txt", data, taille);
    if (!loadStarCatalogue(QStringLiteral(CAELORA_FUZZ_DATA "/catalogue_fixture.dat"), QString::fromLocal8Bit(noms)))
        fuzz::faute("fixture catalogue not read");
    for (const Etoile &e : tableEtoiles)
        if (std::memchr(e.properName, '\0', sizeof e.properName) == nullptr)
            fuzz::faute("star name not terminated");
    return 0;
}
