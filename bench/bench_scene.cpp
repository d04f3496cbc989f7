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

#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef CAELORA_ERFA
#include <erfa.h>
#include <erfam.h>
#endif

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

#ifdef CAELORA_ERFA
// The same quantities by ERFA, the reference to set the step above against: each valid
// star's proper motion to the date (eraPmpx, no parallax: the catalogue has none), its
// annual aberration (eraAb), the precession-nutation (eraRxp) and its spherical coordinates
// (eraC2s). Each date's context (the Earth's position and velocity by eraEpv00, the matrix by
// eraPnm06a) is built before the timed loop: only the work per star is timed, so that the
// comparison is the strictest for the step above, which builds its own context every time.
struct ContexteErfa {
    double pmt;           // Julian years from J2000.0
    double pob[3];        // barycentric position of the observer, au
    double v[3];          // barycentric velocity, units of c
    double s, bm1;        // distance to the Sun (au), sqrt(1 - |v|^2)
    double rnpb[3][3];    // bias-precession-nutation matrix
};

ContexteErfa contexteErfa(double dTT)
{
    ContexteErfa c{};
    double pvh[2][3], pvb[2][3];
    eraEpv00(ERFA_DJ00, dTT, pvh, pvb);
    eraPnm06a(ERFA_DJ00, dTT, c.rnpb);
    c.pmt = dTT / ERFA_DJY;
    double v2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        c.pob[k] = pvb[0][k];
        c.v[k] = pvb[1][k] * ERFA_AULT / ERFA_DAYSEC;
        v2 += c.v[k] * c.v[k];
    }
    c.s = eraPm(pvh[0]);
    c.bm1 = std::sqrt(1.0 - v2);
    return c;
}

void BM_EtoilesErfa_saut(benchmark::State &state)
{
    chargeEtoiles();
    ContexteErfa contextes[2] = {contexteErfa(D_DEBUT_TT), contexteErfa(D_DEBUT_TT + 50 * 365.25)};
    int k = 0;
    double somme = 0.0;
    for (auto _ : state) {
        ContexteErfa &c = contextes[k];
        k = 1 - k;
        for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
            const Etoile &e = tableEtoiles[hr];
            if (!e.valid)
                continue;
            double pco[3], ppr[3], pp[3], ra, dec;
            eraPmpx(e.ra2000, e.dec2000, e.pmRa, e.pmDec, 0.0, 0.0, c.pmt, c.pob, pco);
            eraAb(pco, c.v, c.s, c.bm1, ppr);
            eraRxp(c.rnpb, ppr, pp);
            eraC2s(pp, &ra, &dec);
            somme += ra + dec;
        }
        benchmark::DoNotOptimize(somme);
    }
    state.SetItemsProcessed(state.iterations() * NB_HR_MAX);
}
BENCHMARK(BM_EtoilesErfa_saut)->Unit(benchmark::kMicrosecond);
#endif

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
