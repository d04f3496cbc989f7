// One frame of the solar-system view at 1024 x 768 (the Sun, eight planets, their orbits, the
// Moon), drawn into the window's frame buffer and finished by the graphics library. The scene
// is computed once beforehand: a frame only places the camera and calls the display lists.
// Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLContext>

#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "gl/outilsgl.h"
#include "gl/univglwidget.h"

#include <cstdio>
#include <cstdlib>

namespace {

// 2024-03-01 0h TT (TT days from J2000.0).
constexpr double JOUR_TT = 8825.5;
constexpr double PRECISION = 0.0001;  // rad, the main window's default

class VueMesuree : public UnivGLWidget
{
public:
    VueMesuree() : UnivGLWidget(nullptr) {}
    void image()
    {
        makeCurrent();
        paintGL();
        glFinish();
    }
};

VueMesuree *vue = nullptr;

void prepare()
{
    const double jourUT = JOUR_TT - jul2deltaET(JOUR_TT + 2451545.0);
    updateEarthRotation(jourUT, PRECISION);
    computeMoon(JOUR_TT, PRECISION);
    computeMoonOrientation(JOUR_TT, PRECISION);
    computePlanets(JOUR_TT, PRECISION);
    vue = new VueMesuree;
    vue->resize(1024, 768);
    vue->show();
    vue->imageVue();  // OpenGL initialisation (textures, lists) out of the measure
    if (!vue->context() || !vue->context()->isValid()) {
        std::fprintf(stderr, "bench_univ: no OpenGL context; run it on a display (xvfb-run)\n");
        std::exit(1);
    }
}

void BM_ImageSystemeSolaire(benchmark::State &state)
{
    for (auto _ : state)
        vue->image();
}
BENCHMARK(BM_ImageSystemeSolaire)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    formatGLParDefaut();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(caelora);  // the built-in textures sit in a static library
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete vue;
    return 0;
}
