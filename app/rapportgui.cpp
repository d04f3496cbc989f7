#include "app/rapportgui.h"

#include "astro/rapport.h"

#include <QMessageBox>

#include <cstdio>

static void rapporteDansUneBoite(const QString &titre, const QString &texte)
{
    std::fprintf(stderr, "%s : %s\n", titre.toLocal8Bit().constData(), texte.toLocal8Bit().constData());
    QMessageBox::warning(nullptr, titre, texte, QMessageBox::Ok);
}

void installeRapporteurGui()
{
    installeRapporteur(rapporteDansUneBoite);
}
