// Satellites: one propagation step of a 10 000-satellite catalogue, and the reading of a
// 10 000-set element file.
#include "astro/reperes.h"
#include "sat/omm.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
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

// The timed loop: each iteration brings every satellite to the next scene instant.
void pasSuccessifs(benchmark::State &state, std::vector<std::unique_ptr<SatGeo>> &satellites)
{
    double t = T_DEBUT_S;
    for (auto _ : state) {
        t += PAS_S;
        for (auto &s : satellites)
            s->etat(t, PRECISION_RAD);
        benchmark::DoNotOptimize(satellites.back()->position);
    }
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
    pasSuccessifs(state, satellites);
    state.counters["satellites"] = NB_SATELLITES;
}
BENCHMARK(BM_PasDePropagation)->Unit(benchmark::kMillisecond);

// The same step as the scene update runs it: the Earth's rotation once, the satellites
// split over nbFils threads (the argument; 0: one per core).
void BM_PasDePropagationScene(benchmark::State &state)
{
    const int nbFils = int(state.range(0));
    std::vector<std::unique_ptr<SatGeo>> satellites;
    QList<SatGeo *> liste;
    for (const Elements &el : catalogue(NB_SATELLITES)) {
        auto s = std::make_unique<SatGeo>();
        s->nPoint = el.der1 * TOUR_PAR_JOUR_EN_RAD_S / SECONDES_PAR_JOUR;
        s->set("bench", el.tours * TOUR_PAR_JOUR_EN_RAD_S, el.e, deg2rad(el.iDeg), deg2rad(el.perigeeDeg),
               deg2rad(el.noeudDeg), deg2rad(el.mDeg), T_DEBUT_S);
        liste.append(s.get());
        satellites.push_back(std::move(s));
    }
    double t = T_DEBUT_S;
    for (auto _ : state) {
        t += PAS_S;
        etatSatellites(liste, t, PRECISION_RAD, nbFils);
        benchmark::DoNotOptimize(satellites.back()->position);
    }
    state.counters["satellites"] = NB_SATELLITES;
}
BENCHMARK(BM_PasDePropagationScene)->ArgName("fils")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The catalogue as decoded element sets with epochs spread over the days around the start.
std::vector<TwoLE> jeuxCatalogue()
{
    std::vector<TwoLE> jeux;
    int k = 0;
    for (const Elements &el : catalogue(NB_SATELLITES)) {
        TwoLE j;
        std::snprintf(j.nom, sizeof j.nom, "SAT %d", k);
        j.numCatalogue = 100000 + k;
        j.anneeEpoque = 2025;
        j.jourAnnee = 128.0 + 0.37 * (k % 10);  // around T_DEBUT_S (2025 May 8)
        j.inclinaison = el.iDeg;
        j.ascDroiteNA = el.noeudDeg;
        j.excentricite = el.e;
        j.argPerigee = el.perigeeDeg;
        j.anomalieMoy = el.mDeg;
        j.mouvMoyen = el.tours;
        j.der1MouvMoy = el.der1;
        j.bstar = el.der1 > 0.0 ? 1e-4 : 0.0;
        jeux.push_back(j);
        ++k;
    }
    return jeux;
}

// One scene step of the same catalogue built from element sets, with the chosen model:
// 0 Kepler + J2 (the default model), 1 SGP4/SDP4 (TEME states turned into Rc).
void BM_PasDePropagationJeux(benchmark::State &state)
{
    const int modele = int(state.range(0));
    choisitModeleOrbite(modele, {});
    std::vector<std::unique_ptr<SatGeo>> satellites;
    for (const TwoLE &j : jeuxCatalogue()) {
        auto s = std::make_unique<SatGeo>();
        if (s->setTLE(j))
            satellites.push_back(std::move(s));
    }
    pasSuccessifs(state, satellites);
    int arretes = 0;
    for (auto &s : satellites)
        arretes += s->erreurSGP4 != 0;
    state.counters["satellites"] = double(satellites.size());
    state.counters["arretes"] = arretes;
    state.SetLabel(modele == MODELE_SGP4 ? "SGP4/SDP4" : "Kepler + J2");
    choisitModeleOrbite(MODELE_KEPLER_J2, {});
}
BENCHMARK(BM_PasDePropagationJeux)->Arg(MODELE_KEPLER_J2)->Arg(MODELE_SGP4)->Unit(benchmark::kMillisecond);

// The same catalogue on SGP4/SDP4 as the scene update steps it: split over nbFils threads
// (the argument; 0: one per core), four at a time where the processor allows.
void BM_PasDePropagationJeuxScene(benchmark::State &state)
{
    const int nbFils = int(state.range(0));
    choisitModeleOrbite(MODELE_SGP4, {});
    std::vector<std::unique_ptr<SatGeo>> satellites;
    QList<SatGeo *> liste;
    for (const TwoLE &j : jeuxCatalogue()) {
        auto s = std::make_unique<SatGeo>();
        if (s->setTLE(j)) {
            liste.append(s.get());
            satellites.push_back(std::move(s));
        }
    }
    double t = T_DEBUT_S;
    for (auto _ : state) {
        t += PAS_S;
        etatSatellites(liste, t, PRECISION_RAD, nbFils);
        benchmark::DoNotOptimize(satellites.back()->position);
    }
    state.counters["satellites"] = double(satellites.size());
    state.counters["etats_par_s"] = benchmark::Counter(double(satellites.size()), benchmark::Counter::kIsIterationInvariantRate);
    choisitModeleOrbite(MODELE_KEPLER_J2, {});
}
BENCHMARK(BM_PasDePropagationJeuxScene)->ArgName("fils")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The theory alone: one TEME state of each of the 10 000 sets (mean time per state in the
// counter, to set beside the reference implementation's).
void BM_PropagateurSGP4(benchmark::State &state)
{
    std::vector<PropagateurSGP4> propagateurs;
    std::vector<double> epoques;
    for (const TwoLE &j : jeuxCatalogue()) {
        PropagateurSGP4 p;
        if (p.init(elementsDeTLE(j)) == SGP4_OK) {
            propagateurs.push_back(p);
            epoques.push_back((p.epoqueJJ() - JJ2000) * SECONDES_PAR_JOUR);
        }
    }
    double t = T_DEBUT_S;
    double r[3], v[3];
    for (auto _ : state) {
        t += PAS_S;
        for (std::size_t k = 0; k < propagateurs.size(); ++k)
            propagateurs[k].propage((t - epoques[k]) / 60.0, r, v);
        benchmark::DoNotOptimize(r);
    }
    state.counters["etats"] = double(propagateurs.size());
    state.counters["par_etat"] = benchmark::Counter(double(propagateurs.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PropagateurSGP4)->Unit(benchmark::kMillisecond);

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

// Reading the same 10 000 sets as OMM JSON records.
void BM_LectureFichierOMM(benchmark::State &state)
{
    QByteArray texte = "[";
    for (const TwoLE &j : jeuxCatalogue()) {
        char bloc[700];
        std::snprintf(bloc, sizeof bloc,
                      "%s{\"OBJECT_NAME\": \"%s\", \"OBJECT_ID\": \"2025-001A\", \"EPOCH\": \"2025-05-08T%02d:00:00.000000\", "
                      "\"MEAN_MOTION\": %.8f, \"ECCENTRICITY\": %.7f, \"INCLINATION\": %.4f, \"RA_OF_ASC_NODE\": %.4f, "
                      "\"ARG_OF_PERICENTER\": %.4f, \"MEAN_ANOMALY\": %.4f, \"EPHEMERIS_TYPE\": 0, "
                      "\"CLASSIFICATION_TYPE\": \"U\", \"NORAD_CAT_ID\": %d, \"ELEMENT_SET_NO\": 999, "
                      "\"REV_AT_EPOCH\": 100, \"BSTAR\": %.5g, \"MEAN_MOTION_DOT\": %.8f, \"MEAN_MOTION_DDOT\": 0}",
                      texte.size() > 1 ? "," : "", j.nom, j.numCatalogue % 24, j.mouvMoyen, j.excentricite,
                      j.inclinaison, j.ascDroiteNA, j.argPerigee, j.anomalieMoy, j.numCatalogue, j.bstar,
                      j.der1MouvMoy);
        texte += bloc;
    }
    texte += "]";
    for (auto _ : state) {
        const LectureOMM l = lireOMM(texte, FORMAT_OMM_JSON);
        if (l.jeux.size() != NB_SATELLITES)
            state.SkipWithError("enregistrements refuses");
        qDeleteAll(l.jeux);
    }
    state.counters["jeux"] = NB_SATELLITES;
}
BENCHMARK(BM_LectureFichierOMM)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
