// One full paint of the sky view into an image: 1280 x 800, every catalogue star (limiting
// magnitude 8), figures, constellation names and star names on, at night. The scene is
// computed once beforehand: a paint only projects and draws.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "sky/starswidget.h"

#include "ciel_bench.h"

namespace {

StarsWidget *vue = nullptr;
QImage *image = nullptr;

void prepare()
{
    prepareCielParis();
    vue = new StarsWidget(1280, 800, tableEtoiles, tableConstellations, nullptr);
    vue->resize(1280, 800);
    vue->magmin = 8.0;
    vue->drawConstel = true;
    vue->drawConsName = true;
    vue->drawStarName = true;
    vue->sitVisee = 30.0 * DEG_EN_RAD;
    vue->updateViewGeometry();
    image = new QImage(vue->size(), QImage::Format_ARGB32_Premultiplied);
}

void peint(benchmark::State &state, bool nomsFigures)
{
    vue->drawSgName = nomsFigures;
    for (auto _ : state) {
        image->fill(vue->inkColor);
        QPainter p(image);
        vue->paintSky(p);
        p.end();
        benchmark::DoNotOptimize(image->constBits());
    }
}

// Names of the figures' stars (which replace the proper names).
void BM_PaintCiel_NomsFigures(benchmark::State &state)
{
    peint(state, true);
}
BENCHMARK(BM_PaintCiel_NomsFigures)->Unit(benchmark::kMillisecond);

// Proper names of the bright stars.
void BM_PaintCiel_NomsPropres(benchmark::State &state)
{
    peint(state, false);
}
BENCHMARK(BM_PaintCiel_NomsPropres)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete vue;
    delete image;
    return 0;
}
