/*
 * Routes each error message from the computation core to one replaceable reporter function, held
 * in a file-level pointer that starts out printing to the standard error stream.
 */
#include "astro/rapport.h"

#include <cstdio>

namespace {
void rapporteSurStderr(const QString &titre, const QString &texte)
{
    std::fprintf(stderr, "%s : %s\n", titre.toLocal8Bit().constData(), texte.toLocal8Bit().constData());
}
// Any reporter installed later replaces this default.
Rapporteur rapporteurCourant = rapporteSurStderr;
} // namespace

Rapporteur installeRapporteur(Rapporteur r)
{
    Rapporteur ancien = rapporteurCourant;
    // A null pointer restores the default, so the stored pointer is never null when rapporteErreur
    // calls it.
    rapporteurCourant = r ? r : rapporteSurStderr;
    return ancien;
}

void rapporteErreur(const QString &titre, const QString &texte)
{
    rapporteurCourant(titre, texte);
}
