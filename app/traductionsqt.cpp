/*
 * Keeps at most one toolkit catalogue installed. A guarded pointer holds it, so one already
 * destroyed with the application object reads as null.
 */
#include "app/traductionsqt.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdio>

namespace {

// The catalogue in place, owned by the application object.
QPointer<QTranslator> traducteur;

} // namespace

bool installeTraductionsQt(const QLocale &langue)
{
    // Runs before the language test, so every call, French or not, first drops the previous
    // catalogue.
    if (traducteur) {
        QCoreApplication::removeTranslator(traducteur);
        delete traducteur;
    }
    if (langue.language() != QLocale::French)
        return false;

    // qtbase holds every text of the widgets and dialogs the program uses
    const QString dossier = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // Parented to the application object, which deletes it at exit if no later call has.
    auto *t = new QTranslator(QCoreApplication::instance());
    // On failure nothing is installed and traducteur stays null.
    if (!t->load(QStringLiteral("qtbase_fr"), dossier)) {
        delete t;
        const QByteArray message =
            QStringLiteral("caelora : traduction française de Qt illisible (qtbase_fr.qm dans "
                           "« %1 », paquet qttranslations5-l10n) : boîtes de dialogue en anglais\n")
                .arg(QDir::toNativeSeparators(dossier))
                .toUtf8();
        std::fputs(message.constData(), stderr);
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducteur = t;
    return true;
}
