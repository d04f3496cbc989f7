#pragma once
// Error reporting from the computation core.
// The core never opens a window: it hands each message to the reporter installed here.
// By default the message goes to the standard error stream; the GUI installs a reporter
// that shows a modal warning box with the given title.
#include <QString>

using Rapporteur = void (*)(const QString &titre, const QString &texte);

// Installs the reporter (nullptr restores the standard-error one); returns the previous one.
Rapporteur installeRapporteur(Rapporteur r);

// Reports one error through the installed reporter.
void rapporteErreur(const QString &titre, const QString &texte);
