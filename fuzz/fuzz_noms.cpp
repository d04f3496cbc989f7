// Star names: read over a small catalogue; every name fits its field, zero-terminated.
#include "commun.h"
#include "astro/catalogue.h"

#ifndef CAELORA_FUZZ_DATA
#error "CAELORA_FUZZ_DATA must name the test fixtures"
#endif

FUZZ_HORS_COUVERTURE static void verifieNoms()
{
    // A plain loop: memchr goes through the sanitizer's interceptor, 9111 times per input.
    for (const Etoile &e : tableEtoiles) {
        bool termine = false;
        for (char c : e.properName)
            termine = termine || c == '\0';
        if (!termine)
            fuzz::faute("star name not terminated");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    const char *noms = fuzz::ecrit("noms.txt", data, taille);
    if (!loadStarCatalogue(QStringLiteral(CAELORA_FUZZ_DATA "/catalogue_fixture.dat"), QString::fromLocal8Bit(noms)))
        fuzz::faute("fixture catalogue not read");
    verifieNoms();
    return 0;
}
