#include "sat/etatsatellites.h"

#include "astro/reperes.h"
#include "sat/keplervectoriel.h"
#include "sat/modeleorbite.h"
#include "sat/satgeo.h"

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

} // namespace

void etatSatellites(const QList<SatGeo *> &liste, double t, double precision, int nbFils)
{
    if (nbFils <= 0)
        nbFils = std::max(1, int(std::thread::hardware_concurrency()));
    // The shared state first, on this thread: the Earth's rotation for t, then the SGP4
    // satellites (their frame change reads and may move it, always to the same date).
    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    // the list of this thread's previous step, its storage kept from one step to the next
    thread_local std::vector<SatGeo *> kepler;
    kepler.clear();
    kepler.reserve(std::size_t(liste.size()));
    for (SatGeo *s : liste) {
        if (s->dateEtat == t)
            continue;
        if (s->sgp4 && modeleOrbite() == MODELE_SGP4)
            s->etat(t, precision);
        else
            kepler.push_back(s);
    }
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
