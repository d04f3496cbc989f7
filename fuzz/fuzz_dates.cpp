// Date texts: str19tojul and add2date never read or write past their text; add2date gives
// back a 19-character date text that reads again, or leaves the text as it was.
#include "commun.h"
#include "astro/dates.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    // the first 8 bytes (when present) are the days added, the rest the text
    double jours = 0.0;
    if (taille >= sizeof jours) {
        std::memcpy(&jours, data, sizeof jours);
        data += sizeof jours;
        taille -= sizeof jours;
    }
    std::vector<char> texte(data, data + taille);
    texte.push_back('\0');
    const double jj = str19tojul(texte.data());
    char buf[DATE_TEXTE_TAILLE];
    jul2str(buf, jj);
    jul2str_2(buf, jj);
    int tdat[6];
    jul2tdat(tdat, jj);
    jul2deltaET(jj);
    const std::size_t longueur = std::strlen(texte.data());
    std::vector<char> copie(texte.begin(), texte.begin() + longueur + 1);
    if (add2date(copie.data(), jours)) {
        // the result is written as 19 characters (a longer text is cut after them)
        if (std::strlen(copie.data()) != std::size_t(DATE19_LONGUEUR))
            fuzz::faute("add2date wrote a text of another length");
        std::vector<char> relu(copie);
        if (!add2date(relu.data(), 0.0))
            fuzz::faute("add2date wrote a text that does not read again");
    } else if (std::memcmp(copie.data(), texte.data(), longueur + 1) != 0) {
        fuzz::faute("add2date refused but changed the text");
    }
    return 0;
}
