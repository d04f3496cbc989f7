// The command-line renderer, sky view only at 1280 x 720: a winter evening over Paris in steps
// of a minute, every star to magnitude 8 with the figures and the names, the sky coloured by
// the Sun. One iteration renders the whole run (start-up included) into a fresh directory;
// "images_par_s" is the rate the renderer reports.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/rendulot.h"

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int NB_PAS = 240;  // 17:00 to 21:00 in steps of a minute

const char *const SCENARIO = "tdeb = 2024 1 15 17 0 0\n"
                             "tfin = 2024 1 15 21 0 0\n"
                             "accel = 1500\n"
                             "periode = 1\n"
                             "creneau = 86400\n"
                             "longitude = 2.35\n"
                             "latitude = 48.85\n"
                             "sitVisee = 30\n"
                             "alfamax = 120\n"
                             "magmin = 8\n"
                             "clarte = 2\n"
                             "drawConstel = 1\n"
                             "drawStarName = 1\n"
                             "drawConsName = 1\n"
                             "drawSatellites = 1\n";

void BM_RenduLotCiel1280(benchmark::State &state)
{
    QTemporaryDir tmp;
    const QString scenario = tmp.filePath("soir.txt");
    QFile f(scenario);
    if (!f.open(QIODevice::WriteOnly) || f.write(SCENARIO) < 0) {
        state.SkipWithError("scenario impossible a ecrire");
        return;
    }
    f.close();
    OptionsLot options;
    options.scenario = scenario;
    options.taille = QSize(1280, 720);
    int tour = 0;
    // the progress lines out of the way
    std::fflush(stderr);
    const int sauve = dup(STDERR_FILENO);
    std::FILE *nul = std::fopen("/dev/null", "w");
    dup2(fileno(nul), STDERR_FILENO);
    for (auto _ : state) {
        options.repCiel = tmp.filePath(QStringLiteral("ciel%1").arg(tour++));
        if (executeLot(options) != SortieReussie) {
            state.SkipWithError("rendu en echec");
            break;
        }
        state.PauseTiming();
        QDir(options.repCiel).removeRecursively();
        state.ResumeTiming();
    }
    std::fflush(stderr);
    dup2(sauve, STDERR_FILENO);
    close(sauve);
    std::fclose(nul);
    state.counters["images_par_s"] = benchmark::Counter(NB_PAS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenduLotCiel1280)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
