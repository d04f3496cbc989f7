// Per-step cost of recording the views at their default sizes: the sky view 720 x 500 painted
// into an image, the Earth view 720 x 720 read back from its frame buffer, each encoded as
// JPEG and written. A recorded step must keep up with the clock's 40 ms tick (25 steps per
// second) with both views recorded; "items_per_second" of the step benchmarks is that rate.
//
// The Earth view here is a stand-in OpenGL window of the same size (a clear and a filled
// square): replace creeVueTerre by the real view to include its drawing, which the frame
// buffer read-back runs again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTemporaryDir>

#include "app/ecrivainimages.h"
#include "sky/starswidget.h"

#include "ciel_bench.h"

namespace {

constexpr int PAS_PAR_LOT = 25;  // steps per iteration of the step benchmarks: 1 s of clock

class VueTerreSubstitut : public QOpenGLWidget
{
public:
    QSize sizeHint() const override { return QSize(720, 720); }

protected:
    void paintGL() override
    {
        QOpenGLFunctions *f = context()->functions();
        f->glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(160, 160, 400, 400);
        f->glClearColor(0.1f, 0.3f, 0.8f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
        f->glDisable(GL_SCISSOR_TEST);
    }
};

// The Earth view recorded by the benchmarks, shown at its default size.
QOpenGLWidget *creeVueTerre()
{
    auto *v = new VueTerreSubstitut;
    v->resize(v->sizeHint());
    v->show();
    return v;
}

StarsWidget *ciel = nullptr;
QOpenGLWidget *terre = nullptr;
QTemporaryDir *repertoire = nullptr;

void prepare()
{
    prepareCielParis();
    // the main window's sky view with its default settings
    ciel = new StarsWidget(720, 500, tableEtoiles, tableConstellations, nullptr);
    ciel->resize(720, 500);
    terre = creeVueTerre();
    repertoire = new QTemporaryDir;
}

QImage captureCiel()
{
    return ciel->imageVue();
}

QImage captureTerre()
{
    return terre->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

bool terreDisponible(benchmark::State &state)
{
    if (captureTerre().isNull()) {
        state.SkipWithError("no OpenGL context for the Earth view (run under an X display)");
        return false;
    }
    return true;
}

QString fichier(const char *vue, int n)
{
    return repertoire->path() + QString::asprintf("/%s%06d.jpg", vue, n % 1000);
}

void BM_CaptureCiel(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(captureCiel().constBits());
}
BENCHMARK(BM_CaptureCiel)->Unit(benchmark::kMillisecond);

void BM_CaptureTerre(benchmark::State &state)
{
    if (!terreDisponible(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(captureTerre().constBits());
}
BENCHMARK(BM_CaptureTerre)->Unit(benchmark::kMillisecond);

void ecritJpegBench(benchmark::State &state, const QImage &image, const char *vue)
{
    int n = 0;
    QString raison;
    for (auto _ : state)
        if (!ecritJpeg(image, fichier(vue, ++n), &raison))
            state.SkipWithError(qPrintable(raison));
}

void BM_JpegCiel(benchmark::State &state)
{
    ecritJpegBench(state, captureCiel(), "ciel");
}
BENCHMARK(BM_JpegCiel)->Unit(benchmark::kMillisecond);

void BM_JpegTerre(benchmark::State &state)
{
    if (!terreDisponible(state))
        return;
    ecritJpegBench(state, captureTerre(), "terre");
}
BENCHMARK(BM_JpegTerre)->Unit(benchmark::kMillisecond);

// A recorded step of both views with the encoding and writing on the calling (GUI) thread.
void BM_PasDeuxVues_SurPlace(benchmark::State &state)
{
    if (!terreDisponible(state))
        return;
    int n = 0;
    QString raison;
    for (auto _ : state) {
        for (int i = 0; i < PAS_PAR_LOT; ++i) {
            ++n;
            if (!ecritJpeg(captureTerre(), fichier("terre", n), &raison)
                || !ecritJpeg(captureCiel(), fichier("ciel", n), &raison))
                state.SkipWithError(qPrintable(raison));
        }
    }
    state.SetItemsProcessed(state.iterations() * PAS_PAR_LOT);
}
BENCHMARK(BM_PasDeuxVues_SurPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same steps as the recording runs them: capture on the GUI thread, encoding and writing
// on the writer's thread; each lot ends when everything is written.
void BM_PasDeuxVues_Ecrivain(benchmark::State &state)
{
    if (!terreDisponible(state))
        return;
    EcrivainImages ecrivain(8);
    ecrivain.demarre();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < PAS_PAR_LOT; ++i) {
            ++n;
            ecrivain.ajoute(0, fichier("terre", n), captureTerre());
            ecrivain.ajoute(1, fichier("ciel", n), captureCiel());
        }
        ecrivain.attendVidange();
    }
    if (ecrivain.enEchec())
        state.SkipWithError(qPrintable(ecrivain.raisonEchec()));
    state.SetItemsProcessed(state.iterations() * PAS_PAR_LOT);
}
BENCHMARK(BM_PasDeuxVues_Ecrivain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete terre;
    delete ciel;
    delete repertoire;
    return 0;
}
