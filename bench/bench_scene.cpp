// Scene update timings. Star places of date (updateStars) over the whole catalogue at the
// finest precision used, the date moving at every iteration so that no step is skipped.
#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double PRECISION_RAD = 1e-7;   // nutation, aberration and its eccentricity term
constexpr double D_DEBUT_TT = 9300.0;    // 2025 June, TT days from J2000.0

void chargeEtoiles()
{
    static const bool charge = loadStarCatalogue() != nullptr;
    if (!charge) {
        std::fprintf(stderr, "catalogue d'étoiles illisible\n");
        std::exit(1);
    }
}

// One day per update: precession and aberration of every star, proper motion of the few
// whose own motion reaches the precision in a day.
void BM_updateStars_jour(benchmark::State &state)
{
    chargeEtoiles();
    double d = D_DEBUT_TT;
    for (auto _ : state) {
        d += 1.0;
        updateStars(d, PRECISION_RAD);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NB_HR_MAX);
}
BENCHMARK(BM_updateStars_jour)->Unit(benchmark::kMicrosecond);

// Dates fifty years apart in turn: every step of every star runs, proper motion included
// (the worst case, as after a jump of the clock).
void BM_updateStars_saut(benchmark::State &state)
{
    chargeEtoiles();
    double d = D_DEBUT_TT;
    for (auto _ : state) {
        d = (d == D_DEBUT_TT) ? D_DEBUT_TT + 50 * 365.25 : D_DEBUT_TT;
        updateStars(d, PRECISION_RAD);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NB_HR_MAX);
}
BENCHMARK(BM_updateStars_saut)->Unit(benchmark::kMicrosecond);

// The whole scene update without the satellites (measured apart), as the main window runs
// it with the Moon drawn: Sun, Earth rotation, Moon, planets, stars, one day per update so
// that every cache expires at the finest precision.
void BM_sceneComplete(benchmark::State &state)
{
    chargeEtoiles();
    double dUT = D_DEBUT_TT;
    for (auto _ : state) {
        dUT += 1.0;
        const double dTT = dUT + jul2deltaET(dUT + JJ2000);
        computeSun(dTT, PRECISION_RAD);
        updateEarthRotation(dUT, PRECISION_RAD);
        computeMoon(dTT, PRECISION_RAD);
        updateMoonFrame();
        computeMoonOrientation(dTT, PRECISION_RAD);
        computePlanets(dTT, PRECISION_RAD);
        updateStars(dTT, PRECISION_RAD);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_sceneComplete)->Unit(benchmark::kMicrosecond);

// The same at the starting precision (1e-4 rad) and one minute per update, the pace of the
// default schedule: most caches hold from one update to the next.
void BM_scenePasMinute(benchmark::State &state)
{
    chargeEtoiles();
    constexpr double PRECISION_DEFAUT = 1e-4;
    constexpr double MINUTE_J = 1.0 / MINUTES_PAR_JOUR;
    double dUT = D_DEBUT_TT;
    for (auto _ : state) {
        dUT += MINUTE_J;
        const double dTT = dUT + jul2deltaET(dUT + JJ2000);
        computeSun(dTT, PRECISION_DEFAUT);
        updateEarthRotation(dUT, PRECISION_DEFAUT);
        computeMoon(dTT, PRECISION_DEFAUT);
        updateMoonFrame();
        computeMoonOrientation(dTT, PRECISION_DEFAUT);
        computePlanets(dTT, PRECISION_DEFAUT);
        updateStars(dTT, PRECISION_DEFAUT);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scenePasMinute)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
