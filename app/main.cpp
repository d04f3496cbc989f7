// Caelora: desktop astronomy simulator.
#include "app/caelora.h"
#include "app/evenementslot.h"
#include "app/passageslot.h"
#include "app/rapportgui.h"
#include "app/rendulot.h"
#include "app/telechargement.h"
#include "app/traductionsqt.h"
#include "gl/outilsgl.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int main(int argc, char *argv[])
{
    // The three-dimensional views draw with the fixed pipeline: ask for a compatibility context.
    formatGLParDefaut();

    // With options the program renders without windows: on a machine without a display it
    // needs none (the Earth view draws through EGL, not through the toolkit's windows).
    if (argc > 1 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("caelora"));
    QApplication::setApplicationVersion(QStringLiteral(CAELORA_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icone")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.caelora.Caelora"));
    // the toolkit's dialogs in French on a French desktop
    installeTraductionsQt();
    // Every text file is written and read with a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    // Options (the toolkit's own are already taken out): rendering from the command line.
    const QStringList arguments = QApplication::arguments();
    // --telecharge GROUPE: one group of element sets from the network into the cache
    if (const int code = telechargementLot(arguments); code >= 0)
        return code;
    // --evenements: the Sun's and the Moon's events of a span, wherever the option stands
    if (arguments.size() > 1 && arguments.mid(1).contains(QStringLiteral("--evenements")))
        return executeEvenements(arguments);
    if (demandePassages(arguments))
        return executePassages(arguments);
    if (arguments.size() > 1) {
        OptionsLot options;
        const int code = analyseArgumentsLot(arguments, &options);
        if (code >= 0)
            return code;
        // errors of the core go to the standard error stream alone: no box waits for a click
        return executeLot(options);
    }

    installeRapporteurGui();
    Caelora fenetre;
    if (!fenetre.pret())
        return 1;  // the star data could not be read: the box has said why
    fenetre.demarreAuLieuEnregistre();
    fenetre.show();
    return application.exec();
}
