// Satellites: one propagation step of a 10 000-satellite catalogue, and the reading of a
// 10 000-set element file.
#include "astro/reperes.h"
#include "sat/satgeo.h"
#include "sat/twole.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int NB_SATELLITES = 10000;
constexpr double PAS_S = 60.0;           // simulated seconds per step
constexpr double PRECISION_RAD = 1e-4;   // default general precision
constexpr double T_DEBUT_S = 8.0e8;      // 2025 May, s from J2000.0

// Element sets of a plausible catalogue: mostly low orbits, then navigation, highly
// eccentric and geostationary orbits. Angles in degrees, mean motion in rev/day.
struct Elements {
    double tours, e, iDeg, noeudDeg, perigeeDeg, mDeg, der1;
};

std::vector<Elements> catalogue(int nombre)
{
    std::mt19937 gen(20260116);
    auto unif = [&gen](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    std::vector<Elements> liste;
    liste.reserve(std::size_t(nombre));
    for (int k = 0; k < nombre; ++k) {
        const int famille = k % 20;
        Elements el{};
        if (famille < 12) {          // low orbits, with drag
            el = {unif(13.5, 16.2), unif(0.0, 0.02), unif(0.0, 105.0), 0, 0, 0, unif(0.0, 2e-4)};
        } else if (famille < 15) {   // navigation constellations
            el = {unif(1.7, 2.3), unif(0.0, 0.02), unif(52.0, 65.0), 0, 0, 0, 0.0};
        } else if (famille < 17) {   // Molniya and transfer orbits
            el = {unif(2.0, 3.5), unif(0.6, 0.75), unif(7.0, 64.0), 0, 0, 0, 0.0};
        } else {                     // geostationary
            el = {unif(1.0025, 1.003), unif(0.0, 0.001), unif(0.0, 15.0), 0, 0, 0, 0.0};
        }
        el.noeudDeg = unif(0.0, 360.0);
        el.perigeeDeg = unif(0.0, 360.0);
        el.mDeg = unif(0.0, 360.0);
        liste.push_back(el);
    }
    return liste;
}

int sommeControle(const char *ligne)
{
    int somme = 0;
    for (int k = 0; k < 68; ++k)
        somme += (ligne[k] >= '0' && ligne[k] <= '9') ? ligne[k] - '0' : (ligne[k] == '-' ? 1 : 0);
    return somme % 10;
}

// Writes the catalogue as a two-line element file with valid checksums.
void ecritFichierTLE(QTemporaryFile &fichier, const std::vector<Elements> &liste)
{
    fichier.open();
    char l1[80], l2[80];
    for (std::size_t k = 0; k < liste.size(); ++k) {
        const Elements &el = liste[k];
        const int num = 10000 + int(k);
        std::snprintf(l1, sizeof l1, "1 %05dU 25001A   25%012.8f  .%08d  00000-0  10000-3 0  999", num,
                      1.0 + double(k % 365), int(el.der1 * 1e8));
        std::snprintf(l1 + 68, 2, "%d", sommeControle(l1));
        std::snprintf(l2, sizeof l2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d", num, el.iDeg, el.noeudDeg,
                      int(el.e * 1e7), el.perigeeDeg, el.mDeg, el.tours, 100);
        std::snprintf(l2 + 68, 2, "%d", sommeControle(l2));
        char bloc[200];
        const int taille = std::snprintf(bloc, sizeof bloc, "SAT %d\n%s\n%s\n", num, l1, l2);
        fichier.write(bloc, taille);
    }
    fichier.flush();
}

// One scene step: every satellite of the catalogue brought to the next instant.
void BM_PasDePropagation(benchmark::State &state)
{
    std::vector<std::unique_ptr<SatGeo>> satellites;
    for (const Elements &el : catalogue(NB_SATELLITES)) {
        auto s = std::make_unique<SatGeo>();
        s->nPoint = el.der1 * TOUR_PAR_JOUR_EN_RAD_S / SECONDES_PAR_JOUR;
        s->set("bench", el.tours * TOUR_PAR_JOUR_EN_RAD_S, el.e, deg2rad(el.iDeg), deg2rad(el.perigeeDeg),
               deg2rad(el.noeudDeg), deg2rad(el.mDeg), T_DEBUT_S);
        satellites.push_back(std::move(s));
    }
    double t = T_DEBUT_S;
    for (auto _ : state) {
        t += PAS_S;
        for (auto &s : satellites)
            s->etat(t, PRECISION_RAD);
        benchmark::DoNotOptimize(satellites.back()->position);
    }
    state.counters["satellites"] = NB_SATELLITES;
}
BENCHMARK(BM_PasDePropagation)->Unit(benchmark::kMillisecond);

// Reading a file of 10 000 element sets into a list.
void BM_LectureFichierTLE(benchmark::State &state)
{
    QTemporaryFile fichier;
    ecritFichierTLE(fichier, catalogue(NB_SATELLITES));
    const QByteArray chemin = QFile::encodeName(fichier.fileName());
    for (auto _ : state) {
        QList<TwoLE *> liste;
        const int n = lireFichierTLE(chemin.constData(), liste);
        if (n != NB_SATELLITES)
            state.SkipWithError("jeux refuses dans le fichier genere");
        qDeleteAll(liste);
    }
    state.counters["jeux"] = NB_SATELLITES;
}
BENCHMARK(BM_LectureFichierTLE)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
