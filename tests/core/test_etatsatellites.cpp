// A list of satellites brought to an instant together (the scene update's way): the same
// states, to rounding, as SatGeo::etat gives one satellite after the other (the sines, cosines
// and arctangents may be the processor's vector ones there), and bit for bit the same
// whatever the number of threads and whatever satellites share a vector with it.
#include "astro/reperes.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int NB_SATELLITES = 700;     // several batches for every thread count
constexpr double T_DEBUT_S = 8.0e8;   // 2025 May, s from J2000.0

// Low, navigation, eccentric and geostationary orbits, some with drag terms.
std::vector<std::unique_ptr<SatGeo>> flotte()
{
    std::mt19937 gen(16);
    auto unif = [&gen](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    std::vector<std::unique_ptr<SatGeo>> liste;
    for (int k = 0; k < NB_SATELLITES; ++k) {
        double tours, e;
        switch (k % 4) {
        case 0: tours = unif(13.5, 16.2); e = unif(0.0, 0.02); break;
        case 1: tours = unif(1.7, 2.3); e = unif(0.0, 0.02); break;
        case 2: tours = unif(2.0, 3.5); e = unif(0.6, 0.75); break;
        default: tours = unif(1.0025, 1.003); e = unif(0.0, 0.001); break;
        }
        auto s = std::make_unique<SatGeo>();
        s->nPoint = (k % 4 == 0) ? unif(0.0, 2e-4) * TOUR_PAR_JOUR_EN_RAD_S / SECONDES_PAR_JOUR : 0.0;
        if (!s->set("essai", tours * TOUR_PAR_JOUR_EN_RAD_S, e, unif(0.0, 3.0), unif(0.0, 6.28),
                    unif(0.0, 6.28), unif(0.0, 6.28), T_DEBUT_S - unif(0.0, 5.0e5)))
            return {};
        liste.push_back(std::move(s));
    }
    return liste;
}

bool memesBits(const void *a, const void *b, std::size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Every field of the state, bit for bit.
bool memeEtat(const SatGeo &a, const SatGeo &b)
{
    return memesBits(&a.position, &b.position, sizeof(Vec3)) && memesBits(&a.vitesse, &b.vitesse, sizeof(Vec3))
           && memesBits(&a.repereOrbital, &b.repereOrbital, sizeof(Mat3))
           && memesBits(&a.repereTerrestre, &b.repereTerrestre, sizeof(Mat3))
           && memesBits(&a.vitRotation, &b.vitRotation, sizeof(Vec3))
           && memesBits(&a.matNoeudInc, &b.matNoeudInc, sizeof(Mat3))
           && memesBits(&a.dateEtat, &b.dateEtat, sizeof(double))
           && memesBits(&a.distance, &b.distance, sizeof(double))
           && memesBits(&a.noeudT, &b.noeudT, sizeof(double)) && memesBits(&a.omegaT, &b.omegaT, sizeof(double))
           && memesBits(&a.anomalieMoyT, &b.anomalieMoyT, sizeof(double))
           && memesBits(&a.anomalieVraie, &b.anomalieVraie, sizeof(double))
           && memesBits(&a.argLatitude, &b.argLatitude, sizeof(double))
           && memesBits(&a.ascDroite, &b.ascDroite, sizeof(double))
           && memesBits(&a.latitude, &b.latitude, sizeof(double))
           && memesBits(&a.longitude, &b.longitude, sizeof(double));
}

// Largest gaps allowed between the two ways of computing a state: a few units in the last
// place of the sines, cosines and arctangents (about 1e-15 relative), with a wide margin.
constexpr double ECART_ANGLE = 1e-12;     // rad, angles and direction cosines
constexpr double ECART_LONGUEUR = 1e-6;   // m, on orbits up to 42 000 km
constexpr double ECART_VITESSE = 1e-9;    // m/s
constexpr double ECART_ROTATION = 1e-15;  // rad/s, on rates up to about 1e-3 rad/s

double ecartAngle(double a, double b)
{
    return std::fabs(std::remainder(a - b, 2.0 * 3.141592653589793));
}

double ecartVec(const Vec3 &a, const Vec3 &b)
{
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

double ecartMat(const Mat3 &a, const Mat3 &b)
{
    double e = 0.0;
    for (int k = 0; k < 9; ++k)
        e = std::max(e, std::fabs(a.m[k] - b.m[k]));
    return e;
}

// The first field of b farther from a than allowed, or an empty text.
QString champEloigne(const SatGeo &a, const SatGeo &b)
{
    const struct {
        const char *nom;
        double ecart, permis;
    } champs[] = {
        {"dateEtat", std::fabs(a.dateEtat - b.dateEtat), 0.0},
        {"position", ecartVec(a.position, b.position), ECART_LONGUEUR},
        {"distance", std::fabs(a.distance - b.distance), ECART_LONGUEUR},
        {"vitesse", ecartVec(a.vitesse, b.vitesse), ECART_VITESSE},
        {"vitRotation", ecartVec(a.vitRotation, b.vitRotation), ECART_ROTATION},
        {"repereOrbital", ecartMat(a.repereOrbital, b.repereOrbital), ECART_ANGLE},
        {"repereTerrestre", ecartMat(a.repereTerrestre, b.repereTerrestre), ECART_ANGLE},
        {"matNoeudInc", ecartMat(a.matNoeudInc, b.matNoeudInc), ECART_ANGLE},
        {"noeudT", ecartAngle(a.noeudT, b.noeudT), ECART_ANGLE},
        {"omegaT", ecartAngle(a.omegaT, b.omegaT), ECART_ANGLE},
        {"anomalieMoyT", ecartAngle(a.anomalieMoyT, b.anomalieMoyT), ECART_ANGLE},
        {"anomalieVraie", ecartAngle(a.anomalieVraie, b.anomalieVraie), ECART_ANGLE},
        {"argLatitude", ecartAngle(a.argLatitude, b.argLatitude), ECART_ANGLE},
        {"ascDroite", ecartAngle(a.ascDroite, b.ascDroite), ECART_ANGLE},
        {"latitude", std::fabs(a.latitude - b.latitude), ECART_ANGLE},
        {"longitude", ecartAngle(a.longitude, b.longitude), ECART_ANGLE},
    };
    for (const auto &c : champs)
        if (!(c.ecart <= c.permis))
            return QString("%1 a %2 de l'attendu").arg(c.nom).arg(c.ecart, 0, 'g', 3);
    return {};
}

} // namespace

class TestEtatSatellites : public QObject
{
    Q_OBJECT
private slots:
    void commePasAPas_data()
    {
        QTest::addColumn<int>("nbFils");
        QTest::addColumn<double>("precision");
        QTest::newRow("1 fil") << 1 << 1e-4;
        QTest::newRow("2 fils") << 2 << 1e-4;
        QTest::newRow("3 fils") << 3 << 1e-4;
        QTest::newRow("5 fils, precision fine") << 5 << 1e-7;
        QTest::newRow("un par coeur") << 0 << 1e-4;
    }
    void commePasAPas()
    {
        QFETCH(int, nbFils);
        QFETCH(double, precision);
        auto reference = flotte();
        auto ensemble = flotte();
        auto seul = flotte();
        QCOMPARE(int(ensemble.size()), NB_SATELLITES);
        QList<SatGeo *> liste, listeSeul;
        for (int k = 0; k < NB_SATELLITES; ++k) {
            liste.append(ensemble[std::size_t(k)].get());
            listeSeul.append(seul[std::size_t(k)].get());
        }
        // steps forward, a jump back, and a step within the grid step of the Earth's rotation
        // (at 1e-4 rad, 1.4 s)
        const double dates[] = {T_DEBUT_S + 60.0, T_DEBUT_S + 120.0, T_DEBUT_S - 86400.0 * 30.0,
                                T_DEBUT_S - 86400.0 * 30.0 + 0.001};
        for (double t : dates) {
            etatSatellites(listeSeul, t, precision, 1);
            etatSatellites(liste, t, precision, nbFils);
            for (auto &s : reference)
                s->etat(t, precision);
            for (int k = 0; k < NB_SATELLITES; ++k) {
                const SatGeo &b = *ensemble[std::size_t(k)];
                const QString ou = QString("satellite %1 at t = %2").arg(k).arg(t, 0, 'f', 3);
                const QString ecart = champEloigne(*reference[std::size_t(k)], b);
                QVERIFY2(ecart.isEmpty(), qPrintable(ou + " : " + ecart));
                QVERIFY2(memeEtat(*seul[std::size_t(k)], b), qPrintable(ou + " : not the one-thread state"));
            }
        }
        // the shared Earth rotation left as the step-by-step loop leaves it: at the grid
        // instant of the last step
        QCOMPARE(earthRotUT, instantGrille(dates[3] / SECONDES_PAR_JOUR, 6.28318, precision));
    }

    // A satellite's state does not depend on its place in the list: the list regrouped by kind
    // of orbit (low orbits beside low orbits, where the list mixes them with eccentric ones)
    // and one satellite short, so that the last group is incomplete, gives the same bits.
    void independantDesVoisins()
    {
        auto melange = flotte();
        auto regroupe = flotte();
        QList<SatGeo *> liste, listeRegroupee;
        for (int k = 0; k < NB_SATELLITES; ++k)
            liste.append(melange[std::size_t(k)].get());
        for (int famille = 0; famille < 4; ++famille)
            for (int k = famille; k < NB_SATELLITES; k += 4)
                if (k > 0)
                    listeRegroupee.append(regroupe[std::size_t(k)].get());
        QCOMPARE(listeRegroupee.size(), NB_SATELLITES - 1);
        const double t = T_DEBUT_S + 3600.0;
        etatSatellites(liste, t, 1e-4, 1);
        etatSatellites(listeRegroupee, t, 1e-4, 2);
        QVERIFY(regroupe[0]->dateEtat != t);
        for (int k = 1; k < NB_SATELLITES; ++k)
            QVERIFY2(memeEtat(*melange[std::size_t(k)], *regroupe[std::size_t(k)]), qPrintable(QString("satellite %1").arg(k)));
    }
};

QTEST_GUILESS_MAIN(TestEtatSatellites)
#include "test_etatsatellites.moc"
