// One frame of each three-dimensional view at 1024 x 768, rendered and read back from the
// frame buffer as "Sauve Image" and the recording do, in the running program's state: the
// main window built, the Moon and the sample satellite drawn, the scene computed once.
// Needs an X display with OpenGL (Xvfb and Mesa's llvmpipe under `make bench`).
//
// A view is added with one function that renders it (see imageDeVue) and one BENCHMARK line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "app/caelora.h"
#include "gl/outilsgl.h"
#include "gl/terreglwidget.h"
#include "gl/vuegl.h"

namespace {

constexpr int LARGEUR_PX = 1024;
constexpr int HAUTEUR_PX = 768;

Caelora *fenetre = nullptr;

// Shows the view at the benchmark's size (its OpenGL initialisation runs then).
void prepareVue(VueGL *vue)
{
    vue->resize(LARGEUR_PX, HAUTEUR_PX);
    vue->show();
    QElapsedTimer attente;
    attente.start();
    while (!(vue->windowHandle() && vue->windowHandle()->isExposed())) {
        if (attente.elapsed() > 5000)
            std::exit(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (vue->imageVue().isNull()) {
        std::fprintf(stderr, "bench_vues3d : pas de contexte OpenGL (lancer sous un serveur X, "
                             "par exemple xvfb-run)\n");
        std::exit(1);
    }
}

// Renders and reads back one frame per iteration.
void imageDeVue(benchmark::State &state, VueGL *vue)
{
    for (auto _ : state) {
        const QImage image = vue->imageVue();
        benchmark::DoNotOptimize(image.constBits());
    }
}

const char *const NOMS_PDV[NB_PDV_TERRE] = {"zenith local", "satellite", "celeste", "ecliptique",
                                             "Soleil",       "Lune centre", "Lune local", "systeme"};

// Earth view, viewpoint given by the benchmark's argument.
void BM_ImageTerre(benchmark::State &state)
{
    TerreGLWidget *vue = fenetre->terreView;
    vue->terrePDV = int(state.range(0));
    vue->majProjection();
    state.SetLabel(NOMS_PDV[vue->terrePDV]);
    imageDeVue(state, vue);
}
// Wall time: the rendering runs in the OpenGL driver's threads.
BENCHMARK(BM_ImageTerre)->DenseRange(0, NB_PDV_TERRE - 1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    formatGLParDefaut();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
    fenetre = new Caelora;
    fenetre->sim.drawLune = true;
    fenetre->sim.drawSatellites = true;
    fenetre->sim.calculeScene(fenetre->sim.tCourant);
    prepareVue(fenetre->terreView);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete fenetre;
    return 0;
}
