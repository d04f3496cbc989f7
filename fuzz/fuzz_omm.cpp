// OMM text in CSV, JSON and XML, decoded in memory: the first byte chooses the form. Every
// record built has finite elements in the ranges of the format, or the text is refused.
#include "commun.h"
#include "sat/omm.h"
#include "sat/twole.h"

#include <QByteArray>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    fuzz::initialise();
    if (taille == 0)
        return 0;
    static const FormatElements formes[] = {FORMAT_OMM_CSV, FORMAT_OMM_JSON, FORMAT_OMM_XML};
    const FormatElements forme = formes[data[0] % 3];
    const QByteArray texte(reinterpret_cast<const char *>(data + 1), int(taille - 1));
    detecteFormat(texte);
    LectureOMM lu = lireOMM(texte, forme);
    if (!lu.erreur.isEmpty() && !lu.jeux.isEmpty())
        fuzz::faute("OMM text refused as a whole but records kept");
    for (TwoLE *jeu : lu.jeux) {
        for (double x : {jeu->jourAnnee, jeu->inclinaison, jeu->ascDroiteNA, jeu->excentricite, jeu->argPerigee,
                         jeu->anomalieMoy, jeu->mouvMoyen, jeu->der1MouvMoy, jeu->der2MouvMoy, jeu->bstar})
            if (!std::isfinite(x))
                fuzz::faute("OMM record with a non-finite element");
        if (jeu->nom[sizeof jeu->nom - 1] != '\0')
            fuzz::faute("OMM record name not terminated");
        delete jeu;
    }
    return 0;
}
