// One full paint of the sky view into an image: 1280 x 800, every catalogue star (limiting
// magnitude 8), figures, constellation names and star names on, at night. The scene is
// computed once beforehand: a paint only projects and draws.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <vector>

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

// The same paint with Sirius selected: its ring, and the panel's rows written again and the
// panel drawn over the picture, as a tick of the clock does.
void BM_PaintCiel_SelectionEtPanneau(benchmark::State &state)
{
    vue->drawSgName = false;
    vue->choisit(ObjetCiel{GenreObjet::Etoile, 2491, nullptr});
    auto *fiche = vue->findChild<QLabel *>(QStringLiteral("ficheSelection"));
    for (auto _ : state) {
        image->fill(vue->inkColor);
        QPainter p(image);
        vue->paintSky(p);
        p.end();
        fiche->clear();  // laid out again at every tick, as when the place changes
        fiche->setText(vue->texteFiche());
        vue->panneau->adjustSize();
        vue->panneau->render(image, QPoint(image->width() - vue->panneau->width() - 6, 6));
        benchmark::DoNotOptimize(image->constBits());
    }
    vue->choisit(ObjetCiel{});
}
BENCHMARK(BM_PaintCiel_SelectionEtPanneau)->Unit(benchmark::kMillisecond);

// The object nearest a click among all that the paint drew (every star to magnitude 8 in
// view), at points spread over the window.
void BM_ChoixPlusProche(benchmark::State &state)
{
    vue->drawSgName = false;
    image->fill(vue->inkColor);
    QPainter p(image);
    vue->paintSky(p);
    p.end();
    std::vector<QPoint> clics;
    for (int i = 0; i < 997; ++i)
        clics.emplace_back((i * 389) % 1280, (i * 211) % 800);
    std::size_t k = 0;
    for (auto _ : state) {
        const QPoint &c = clics[k++ % clics.size()];
        benchmark::DoNotOptimize(vue->objetPres(c.x(), c.y()));
    }
    state.counters["objets"] = double(vue->dessines().size());
}
BENCHMARK(BM_ChoixPlusProche)->Unit(benchmark::kMicrosecond);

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
