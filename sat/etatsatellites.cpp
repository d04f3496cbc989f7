#include "sat/etatsatellites.h"

#include "astro/reperes.h"
#include "sat/keplervectoriel.h"
#include "sat/modeleorbite.h"
#include "sat/satgeo.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
#include "sat/sgp4vectoriel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int TAILLE_LOT = 128;          // satellites per task
constexpr int MIN_SATELLITES_FILS = 256; // below this, one thread does it all
constexpr double SECONDES_PAR_MINUTE = 60.0;

// A fixed team of worker threads that, with the calling thread, run the tasks 0 to n - 1 of
// one job and return when all are done. Tasks are taken in turn from a shared counter.
class Equipe
{
public:
    explicit Equipe(int nbFils)
    {
        for (int k = 1; k < nbFils; ++k)
            fils.emplace_back([this]() { boucle(); });
    }
    ~Equipe()
    {
        {
            std::lock_guard<std::mutex> verrou(mutex);
            fin = true;
        }
        reveil.notify_all();
        for (std::thread &f : fils)
            f.join();
    }

    void execute(int nbTaches, const std::function<void(int)> &tache)
    {
        {
            std::lock_guard<std::mutex> verrou(mutex);
            travail.store(&tache);
            total.store(nbTaches);
            suivante.store(0);
            restantes = nbTaches;
            ++generation;
        }
        reveil.notify_all();
        participe();
        std::unique_lock<std::mutex> verrou(mutex);
        termine.wait(verrou, [this]() { return restantes == 0; });
    }

private:
    void participe()
    {
        int faites = 0;
        // a worker still leaving the previous job may take a task of this one here: it reads
        // the job after the counter, all three atomic, so it runs that task as it should
        for (int k = suivante.fetch_add(1); k < total.load(); k = suivante.fetch_add(1)) {
            (*travail.load())(k);
            ++faites;
        }
        if (faites > 0) {
            std::lock_guard<std::mutex> verrou(mutex);
            restantes -= faites;
            if (restantes == 0)
                termine.notify_all();
        }
    }

    void boucle()
    {
        unsigned vue = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> verrou(mutex);
                reveil.wait(verrou, [&]() { return fin || generation != vue; });
                if (fin)
                    return;
                vue = generation;
            }
            participe();
        }
    }

    std::vector<std::thread> fils;
    std::mutex mutex;
    std::condition_variable reveil, termine;
    std::atomic<const std::function<void(int)> *> travail{nullptr};
    std::atomic<int> total{0};
    std::atomic<int> suivante{0};
    int restantes = 0;
    unsigned generation = 0;
    bool fin = false;
};

Equipe &equipe(int nbFils)
{
    static std::map<int, std::unique_ptr<Equipe>> equipes;
    std::unique_ptr<Equipe> &e = equipes[nbFils];
    if (!e)
        e = std::make_unique<Equipe>(nbFils);
    return *e;
}

// The satellites on the SGP4 model, split over the threads as the Keplerian ones, four at a
// time where the processor allows; those the vector path leaves aside (an error met or to
// report, a stopped propagator) then run the scalar path on this thread, in list order, so
// that the messages come as the satellites one after the other would give them.
void etatSGP4Ensemble(const std::vector<SatGeo *> &liste, double t, double precision, int nbFils)
{
    const Mat3 temeRc = matriceTemeVersRc(t / SECONDES_PAR_JOUR);
    const Mat3 rotTerre = earthRot;
    const bool vectoriel = sgp4VectorielDisponible();
    SatGeo *const *sats = liste.data();
    const int n = int(liste.size());
    const int nbLots = (n + TAILLE_LOT - 1) / TAILLE_LOT;
    thread_local std::vector<std::vector<int>> repriseLots;  // by batch, indices within it
    if (int(repriseLots.size()) < nbLots)
        repriseLots.resize(std::size_t(nbLots));
    std::vector<std::vector<int>> &reprises = repriseLots;  // the workers see this thread's lists
    const std::function<void(int)> lot = [&](int k) {
        const int debut = k * TAILLE_LOT, fin = std::min(n, (k + 1) * TAILLE_LOT);
        std::vector<int> &aReprendre = reprises[std::size_t(k)];
        aReprendre.clear();
        if (vectoriel) {
            etatSGP4Vectoriel(sats + debut, fin - debut, t, temeRc, rotTerre, aReprendre);
            return;
        }
        for (int i = debut; i < fin; ++i) {
            SatGeo *s = sats[i];
            double r[3], v[3];
            if (s->sgp4->propage((t - s->t0) / SECONDES_PAR_MINUTE, r, v) == SGP4_OK)
                s->etatTEME(t, r, v, temeRc, rotTerre);
            else
                aReprendre.push_back(i - debut);
        }
    };
    if (nbFils == 1 || n < MIN_SATELLITES_FILS) {
        for (int k = 0; k < nbLots; ++k)
            lot(k);
    } else {
        equipe(nbFils).execute(nbLots, lot);
    }
    for (int k = 0; k < nbLots; ++k)
        for (int i : reprises[std::size_t(k)])
            sats[k * TAILLE_LOT + i]->etatSGP4(t, precision);
}

} // namespace

void etatSatellites(const QList<SatGeo *> &liste, double t, double precision, int nbFils)
{
    if (nbFils <= 0)
        nbFils = std::max(1, int(std::thread::hardware_concurrency()));
    // The shared state first, on this thread: the Earth's rotation for t, then the SGP4
    // satellites (their frame change reads and may move it, always to the same date).
    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    // the lists of this thread's previous step, their storage kept from one step to the next
    thread_local std::vector<SatGeo *> kepler, sgp4;
    kepler.clear();
    sgp4.clear();
    kepler.reserve(std::size_t(liste.size()));
    const bool modeleSGP4 = modeleOrbite() == MODELE_SGP4;
    const int taille = int(liste.size());
    for (int k = 0; k < taille; ++k) {
        if (k + 32 < taille)
            __builtin_prefetch(&liste[k + 32]->dateEtat);
        SatGeo *s = liste[k];
        if (s->dateEtat == t)
            continue;
        if (s->sgp4 && modeleSGP4)
            sgp4.push_back(s);
        else
            kepler.push_back(s);
    }
    if (!sgp4.empty())
        etatSGP4Ensemble(sgp4, t, precision, nbFils);
    // What SatGeo::etat would have found: the rotation of the last date computed, t.
    const Mat3 rotTerre = earthRot;
    const double angleTerre = std::atan2(rotTerre.m[1], rotTerre.m[0]);
    const bool vectoriel = keplerVectorielDisponible();
    // satellites debut to fin - 1 of the list; each one's state depends on its own elements
    // only, whoever computes it and whatever the split
    SatGeo *const *sats = kepler.data();  // the workers see the caller's list through this
    auto etend = [&](int debut, int fin) {
        if (vectoriel) {
            etatKeplerVectoriel(sats + debut, fin - debut, t, rotTerre, angleTerre);
        } else {
            for (int i = debut; i < fin; ++i)
                sats[i]->etatKepler(t, rotTerre, angleTerre);
        }
    };
    const int n = int(kepler.size());
    if (nbFils == 1 || n < MIN_SATELLITES_FILS) {
        etend(0, n);
        return;
    }
    const std::function<void(int)> lot = [&](int k) { etend(k * TAILLE_LOT, std::min(n, (k + 1) * TAILLE_LOT)); };
    equipe(nbFils).execute((n + TAILLE_LOT - 1) / TAILLE_LOT, lot);
}
