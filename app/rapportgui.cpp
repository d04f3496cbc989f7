#include "app/rapportgui.h"

#include "astro/rapport.h"

#include <QMessageBox>

#include <cstdio>

static void rapporteDansUneBoite(const QString &titre, const QString &texte)
{
    std::fprintf(stderr, "%s : %s\n", titre.toLocal8Bit().constData(), texte.toLocal8Bit().constData());
    // shown as written: a file's name or text never turns into markup
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::Ok);
    boite.setTextFormat(Qt::PlainText);
    boite.exec();
}

void installeRapporteurGui()
{
    installeRapporteur(rapporteDansUneBoite);
}
