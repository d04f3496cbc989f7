// Caelora: desktop astronomy simulator.
#include "app/caelora.h"
#include "app/rapportgui.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <clocale>

int main(int argc, char *argv[])
{
    // The three-dimensional views draw with the fixed pipeline: ask for a compatibility context.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication application(argc, argv);
    // Every text file is written and read with a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    installeRapporteurGui();

    Caelora fenetre;
    fenetre.show();
    return application.exec();
}
