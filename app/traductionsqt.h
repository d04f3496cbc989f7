#pragma once
// The toolkit's own texts (file dialogs, message boxes and their buttons) in the user's
// language: French from the toolkit's translations (Debian's qttranslations5-l10n) when the
// locale is French, the toolkit's English otherwise. The program's own texts are French as
// written and take no translation.
#include <QLocale>

// Installs the toolkit's catalogue for `langue`, replacing the one installed by an earlier
// call; any other language removes it. True when a French catalogue is in place; false, after
// a message on the standard error stream, when the French catalogue cannot be read.
// Needs the application object.
bool installeTraductionsQt(const QLocale &langue = QLocale());
