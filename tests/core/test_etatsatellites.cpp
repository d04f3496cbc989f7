// A list of satellites brought to an instant together (the scene update's way) gets, bit for
// bit, the states that SatGeo::etat gives one satellite after the other, whatever the number
// of threads the work is split over.
#include "astro/reperes.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"

#include <QtTest>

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

} // namespace

class TestEtatSatellites : public QObject
{
    Q_OBJECT
private slots:
    void identiqueAuPasAPas_data()
    {
        QTest::addColumn<int>("nbFils");
        QTest::addColumn<double>("precision");
        QTest::newRow("1 fil") << 1 << 1e-4;
        QTest::newRow("2 fils") << 2 << 1e-4;
        QTest::newRow("3 fils") << 3 << 1e-4;
        QTest::newRow("5 fils, precision fine") << 5 << 1e-7;
        QTest::newRow("un par coeur") << 0 << 1e-4;
    }
    void identiqueAuPasAPas()
    {
        QFETCH(int, nbFils);
        QFETCH(double, precision);
        auto reference = flotte();
        auto ensemble = flotte();
        QCOMPARE(int(ensemble.size()), NB_SATELLITES);
        QList<SatGeo *> liste;
        for (auto &s : ensemble)
            liste.append(s.get());
        // steps forward, a jump back, and a step that leaves the Earth's rotation cached
        const double dates[] = {T_DEBUT_S + 60.0, T_DEBUT_S + 120.0, T_DEBUT_S - 86400.0 * 30.0,
                                T_DEBUT_S - 86400.0 * 30.0 + 0.001};
        for (double t : dates) {
            etatSatellites(liste, t, precision, nbFils);
            for (auto &s : reference)
                s->etat(t, precision);
            for (int k = 0; k < NB_SATELLITES; ++k) {
                const SatGeo &a = *reference[std::size_t(k)];
                const SatGeo &b = *ensemble[std::size_t(k)];
                QCOMPARE(b.dateEtat, t);
                QVERIFY2(memesBits(&a.position, &b.position, sizeof(Vec3))
                             && memesBits(&a.vitesse, &b.vitesse, sizeof(Vec3))
                             && memesBits(&a.repereOrbital, &b.repereOrbital, sizeof(Mat3))
                             && memesBits(&a.repereTerrestre, &b.repereTerrestre, sizeof(Mat3))
                             && memesBits(&a.vitRotation, &b.vitRotation, sizeof(Vec3))
                             && a.longitude == b.longitude && a.latitude == b.latitude
                             && a.ascDroite == b.ascDroite && a.anomalieVraie == b.anomalieVraie
                             && a.distance == b.distance,
                         qPrintable(QString("satellite %1 at t = %2").arg(k).arg(t, 0, 'f', 3)));
            }
        }
        // the shared Earth rotation left as the step-by-step loop leaves it: the last step was
        // too short for the precision to recompute it
        QCOMPARE(earthRotUT, dates[2] / SECONDES_PAR_JOUR);
    }
};

QTEST_GUILESS_MAIN(TestEtatSatellites)
#include "test_etatsatellites.moc"
