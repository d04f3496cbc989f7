// Scenario files: a refused file leaves the settings as they were and says why in one short
// printable line; an accepted one writes back into a file that reads again to the same settings.
#include "commun.h"
#include "sim/scenario.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    QByteArray octets(reinterpret_cast<const char *>(data), int(taille));
    QBuffer source(&octets);
    source.open(QIODevice::ReadOnly);
    ReglagesScenario r;
    const QByteArray avant = texteScenario(r);
    RefusScenario refus;
    if (!lisScenario(source, r, &refus)) {
        if (texteScenario(r) != avant)
            fuzz::faute("refused scenario changed the settings");
        if (refus.detail.isEmpty())
            fuzz::faute("refused scenario gives no reason");
        // the reason quotes the value read: one printable line of bounded length
        for (const uint c : refus.detail.toUcs4())
            if (!QChar::isPrint(c))
                fuzz::faute("refusal with a character that does not print");
        if (refus.detail.size() > 200)
            fuzz::faute("refusal too long");
        return 0;
    }
    QByteArray texte = texteScenario(r);
    QBuffer relu(&texte);
    relu.open(QIODevice::ReadOnly);
    ReglagesScenario r2;
    if (!lisScenario(relu, r2))
        fuzz::faute("written scenario refused when read again");
    if (texteScenario(r2) != texte)
        fuzz::faute("written scenario read again to other settings");
    return 0;
}
