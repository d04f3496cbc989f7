// Passes: 24 hours of a 10 000-set catalogue over one observer, the whole search (rises,
// culminations, sets, sunlight and visibility) with both orbit models.
#include "astro/constantes.h"
#include "sat/passages.h"
#include "sat/twole.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int NB_SATELLITES = 10000;
constexpr double T_DEBUT_S = 8.0e8;  // 2025 May, s from J2000.0

// A plausible catalogue, as bench_satellites builds it: mostly low orbits with drag, then
// navigation, highly eccentric and geostationary orbits; epochs over the days around the start.
std::vector<TwoLE> catalogue()
{
    std::mt19937 gen(20260116);
    auto unif = [&gen](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    std::vector<TwoLE> jeux;
    for (int k = 0; k < NB_SATELLITES; ++k) {
        TwoLE j;
        const int famille = k % 20;
        if (famille < 12) {
            j.mouvMoyen = unif(13.5, 16.2);
            j.excentricite = unif(0.0, 0.02);
            j.inclinaison = unif(0.0, 105.0);
            j.der1MouvMoy = unif(0.0, 2e-4);
        } else if (famille < 15) {
            j.mouvMoyen = unif(1.7, 2.3);
            j.excentricite = unif(0.0, 0.02);
            j.inclinaison = unif(52.0, 65.0);
        } else if (famille < 17) {
            j.mouvMoyen = unif(2.0, 3.5);
            j.excentricite = unif(0.6, 0.75);
            j.inclinaison = unif(7.0, 64.0);
        } else {
            j.mouvMoyen = unif(1.0025, 1.003);
            j.excentricite = unif(0.0, 0.001);
            j.inclinaison = unif(0.0, 15.0);
        }
        j.ascDroiteNA = unif(0.0, 360.0);
        j.argPerigee = unif(0.0, 360.0);
        j.anomalieMoy = unif(0.0, 360.0);
        j.bstar = j.der1MouvMoy > 0.0 ? 1e-4 : 0.0;
        std::snprintf(j.nom, sizeof j.nom, "SAT %d", k);
        j.numCatalogue = 100000 + k;
        j.anneeEpoque = 2025;
        j.jourAnnee = 128.0 + 0.37 * (k % 10);  // around T_DEBUT_S (2025 May 8)
        jeux.push_back(j);
    }
    return jeux;
}

// 24 hours from T_DEBUT_S at 45 degrees north, minimum elevation 10 degrees; arguments: the
// model (0 Kepler + J2, 1 SGP4/SDP4) and the threads (0: one per core).
void BM_Passages24h(benchmark::State &state)
{
    const std::vector<TwoLE> jeux = catalogue();
    QList<TwoLE *> liste;
    for (const TwoLE &j : jeux)
        liste.append(const_cast<TwoLE *>(&j));
    CalculPassages calcul;
    calcul.parametres.observateur = {2.35 * DEG_EN_RAD, 45.0 * DEG_EN_RAD, 100.0};
    calcul.parametres.debut = T_DEBUT_S;
    calcul.parametres.fin = T_DEBUT_S + SECONDES_PAR_JOUR;
    calcul.parametres.hauteurMin = 10.0 * DEG_EN_RAD;
    calcul.prepare(liste, state.range(0) == 1 ? MODELE_SGP4 : MODELE_KEPLER_J2);
    // (a few random low orbits lie partly inside the Earth: SGP4 refuses them)
    state.counters["refuses"] = double(calcul.refus.size());
    std::size_t passages = 0;
    for (auto _ : state) {
        // each run from freshly prepared propagators (the deep-space ones keep their last step)
        state.PauseTiming();
        CalculPassages copie = calcul;
        state.ResumeTiming();
        passages = calculePassages(copie, int(state.range(1))).size();
        benchmark::DoNotOptimize(passages);
    }
    state.counters["passages"] = double(passages);
    // time per 1 000 satellite-days
    state.counters["s_par_1000_sat_jours"] = benchmark::Counter(
        double(state.iterations()) * NB_SATELLITES / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Passages24h)->ArgNames({"sgp4", "fils"})->Args({1, 0})->Args({1, 1})->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
