// Events of the Sun and the Moon: one jump of "Aller à" (the next event of a kind from an
// instant that moves at every iteration) and the list of a year at one place, as
// caelora --evenements --duree 365 computes it. Goals: a jump under 100 ms, a year under 1 s.
#include "astro/constantes.h"
#include "astro/evenements.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double T_DEBUT = 851347800.0;  // 2026-12-24 01:30 UTC

evenements::Lieu paris()
{
    evenements::Lieu l;
    l.lon = 2.35 * DEG_EN_RAD;
    l.lat = 48.85 * DEG_EN_RAD;
    return l;
}

// arg: the kind (evenements::Genre)
void BM_Saut(benchmark::State &state)
{
    const evenements::Genre genre = evenements::Genre(state.range(0));
    double t = T_DEBUT;
    for (auto _ : state) {
        evenements::Evenement e;
        benchmark::DoNotOptimize(evenements::prochain(genre, paris(), t, +1, &e));
        t += 7919.0;  // a new instant each time
    }
    state.SetLabel(genre == evenements::Genre::Saisons ? "saisons" : "");
}
BENCHMARK(BM_Saut)
    ->Arg(int(evenements::Genre::LeverSoleil))
    ->Arg(int(evenements::Genre::LeverLune))
    ->Arg(int(evenements::Genre::PleineLune))
    ->Arg(int(evenements::Genre::Saisons))
    ->Unit(benchmark::kMillisecond);

// A sunrise at 70 N in mid-June: the search widens over a month of polar day.
void BM_SautJourPolaire(benchmark::State &state)
{
    evenements::Lieu l;
    l.lat = 70.0 * DEG_EN_RAD;
    for (auto _ : state) {
        evenements::Evenement e;
        benchmark::DoNotOptimize(
            evenements::prochain(evenements::Genre::CoucherSoleil, l, 834796800.0, +1, &e));
    }
}
BENCHMARK(BM_SautJourPolaire)->Unit(benchmark::kMillisecond);

void BM_ListeAnnee(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(evenements::liste(paris(), T_DEBUT, T_DEBUT + 365.0 * SECONDES_PAR_JOUR));
}
BENCHMARK(BM_ListeAnnee)->Unit(benchmark::kMillisecond);

// The same for a year never computed before (the Earth's days evaluated afresh).
void BM_ListeAnneeNouvelle(benchmark::State &state)
{
    double t = T_DEBUT;
    for (auto _ : state) {
        t += 400.0 * SECONDES_PAR_JOUR;
        benchmark::DoNotOptimize(evenements::liste(paris(), t, t + 365.0 * SECONDES_PAR_JOUR));
    }
}
BENCHMARK(BM_ListeAnneeNouvelle)->Unit(benchmark::kMillisecond);

// A jump to the next equinox or solstice from an instant never computed before.
void BM_SautSaisonNouveau(benchmark::State &state)
{
    double t = T_DEBUT - 200000.0 * SECONDES_PAR_JOUR;
    for (auto _ : state) {
        t += 1000.0 * SECONDES_PAR_JOUR;
        evenements::Evenement e;
        benchmark::DoNotOptimize(evenements::prochain(evenements::Genre::Saisons, paris(), t, +1, &e));
    }
}
BENCHMARK(BM_SautSaisonNouveau)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
