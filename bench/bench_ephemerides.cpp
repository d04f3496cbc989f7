// Ephemerides of one scene update: the Sun, the Earth's rotation, the Moon (position, phase
// frame, orientation), the planets and the stars' places of date, at a fine precision with
// the date moving at every iteration; then each part alone. The *_Vsop87 cases run the same
// with the VSOP87 model of the Sun and the planets, whose places then carry their light time
// and, at this precision, the annual aberration.
#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/ephemerides.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr double PRECISION_RAD = 1e-7;    // fine: nutation and aberration included
constexpr double PAS_SCENE_J = 60.0 / SECONDES_PAR_JOUR;  // the default step, 60 s
constexpr double PAS_GRAND_J = 1.0;       // a day per update: every cache expires
constexpr double D_DEBUT_UT = 9300.0;     // 2025 June, UT days from J2000.0

// Instant of an update, in both time scales.
struct Instant {
    double dUT, dTT;
};

Instant instant(double dUT)
{
    return Instant{dUT, dUT + jul2deltaET(dUT + JJ2000)};
}

void sceneEphemerides(const Instant &t)
{
    computeSun(t.dTT, PRECISION_RAD);
    updateEarthRotation(t.dUT, PRECISION_RAD);
    computeMoon(t.dTT, PRECISION_RAD);
    updateMoonFrame();
    computeMoonOrientation(t.dTT, PRECISION_RAD);
    computePlanets(t.dTT, PRECISION_RAD);
    updateStars(t.dTT, PRECISION_RAD);
}

// Runs f on successive instants, pas days apart.
template <typename F>
void parcours(benchmark::State &state, double pas, F f)
{
    double d = D_DEBUT_UT;
    for (auto _ : state) {
        f(instant(d));
        d += pas;
    }
}

void BM_Scene(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J, sceneEphemerides);
}

void BM_SceneToutRecalcule(benchmark::State &state)
{
    parcours(state, PAS_GRAND_J, sceneEphemerides);
}

void BM_Soleil(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J, [](const Instant &t) { computeSun(t.dTT, PRECISION_RAD); });
}

void BM_RotationTerre(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J,
             [](const Instant &t) { updateEarthRotation(t.dUT, PRECISION_RAD); });
}

void BM_Lune(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J, [](const Instant &t) {
        computeMoon(t.dTT, PRECISION_RAD);
        updateMoonFrame();
        computeMoonOrientation(t.dTT, PRECISION_RAD);
    });
}

void BM_Planetes(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J, [](const Instant &t) { computePlanets(t.dTT, PRECISION_RAD); });
}

void BM_Etoiles(benchmark::State &state)
{
    parcours(state, PAS_SCENE_J, [](const Instant &t) { updateStars(t.dTT, PRECISION_RAD); });
}

void BM_EtoilesToutRecalcule(benchmark::State &state)
{
    parcours(state, PAS_GRAND_J, [](const Instant &t) { updateStars(t.dTT, PRECISION_RAD); });
}

// The VSOP87 model for the life of a benchmark; the mean elements again afterwards.
struct ModeleVsop87 {
    ModeleVsop87() { setModeleEphemerides(ModeleEphemerides::Vsop87); }
    ~ModeleVsop87() { setModeleEphemerides(ModeleEphemerides::ElementsMoyens); }
};

void BM_Scene_Vsop87(benchmark::State &state)
{
    ModeleVsop87 modele;
    parcours(state, PAS_SCENE_J, sceneEphemerides);
}

void BM_SceneToutRecalcule_Vsop87(benchmark::State &state)
{
    ModeleVsop87 modele;
    parcours(state, PAS_GRAND_J, sceneEphemerides);
}

void BM_Soleil_Vsop87(benchmark::State &state)
{
    ModeleVsop87 modele;
    parcours(state, PAS_SCENE_J, [](const Instant &t) { computeSun(t.dTT, PRECISION_RAD); });
}

void BM_Planetes_Vsop87(benchmark::State &state)
{
    ModeleVsop87 modele;
    parcours(state, PAS_SCENE_J, [](const Instant &t) { computePlanets(t.dTT, PRECISION_RAD); });
}

// Dates fifty years apart in turn, never the same twice: no cached series value serves, and
// every planet evaluates its full series at the four grid instants around its date (its light
// time then read from them), the Earth too: the update after a jump of the clock.
void BM_PlanetesSaut_Vsop87(benchmark::State &state)
{
    ModeleVsop87 modele;
    int n = 0;
    for (auto _ : state) {
        const double d = D_DEBUT_UT + (n % 2 == 0 ? 50 * JOURS_PAR_AN_JULIEN : 0.0) + 1.37 * n;
        ++n;
        const Instant t = instant(d);
        computeSun(t.dTT, PRECISION_RAD);
        computePlanets(t.dTT, PRECISION_RAD);
    }
}

}  // namespace

BENCHMARK(BM_Scene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneToutRecalcule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Soleil)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotationTerre)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lune)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Planetes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Etoiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EtoilesToutRecalcule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Vsop87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneToutRecalcule_Vsop87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Soleil_Vsop87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Planetes_Vsop87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanetesSaut_Vsop87)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (loadStarCatalogue() == nullptr) {
        std::fprintf(stderr, "catalogue d'etoiles illisible\n");
        return 1;
    }
    setObserver(0.0, DEMI_PI / 2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
