// Scenario files: a refused file leaves the settings as they were; an accepted one writes
// back into a file that reads again to the same settings.
#include "commun.h"
#include "app/scenario.h"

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
    QString cle;
    if (!lisScenario(source, r, &cle)) {
        if (texteScenario(r) != avant)
            fuzz::faute("refused scenario changed the settings");
        if (cle.isEmpty())
            fuzz::faute("refused scenario names no key");
        return 0;
    }
    QByteArray texte = texteScenario(r);
    QBuffer relu(&texte);
    relu.open(QIODevice::ReadOnly);
    ReglagesScenario r2;
    if (!lisScenario(relu, r2, &cle))
        fuzz::faute("written scenario refused when read again");
    if (texteScenario(r2) != texte)
        fuzz::faute("written scenario read again to other settings");
    return 0;
}
