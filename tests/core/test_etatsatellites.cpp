// A list of satellites brought to an instant together (the scene update's way): the same
// states, to rounding, as SatGeo::etat gives one satellite after the other (the sines, cosines
// and arctangents may be the processor's vector ones there), and bit for bit the same
// whatever the number of threads and whatever satellites share a vector with it.
#include "astro/reperes.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "capture_stderr.h"
#include "verification_sgp4.h"

#include <QFile>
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

// --- Satellites on SGP4/SDP4 ---

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

// Largest gaps allowed between the scene's SGP4 states and those of the satellite alone: a
// millimetre and a millimetre per second; the directions and angles that follow from them.
constexpr double ECART_SGP4_LONGUEUR = 1e-3;  // m
constexpr double ECART_SGP4_VITESSE = 1e-3;   // m/s
constexpr double ECART_SGP4_ANGLE = 1e-9;     // rad
constexpr double ECART_SGP4_ROTATION = 1e-12; // rad/s

// Beyond this distance (past every orbit of the catalogues) a state is outside the theory's use:
// a set with a strong drag term run days back before its epoch grows to millions of kilometres,
// and the drag polynomial magnifies rounding (2e-11 relative seen at 3e12 m, 2e-13 at 9e8 m);
// there lengths and speeds are held to 1e-9 relative.
constexpr double DISTANCE_HORS_USAGE = 1e8;  // m
constexpr double ECART_RELATIF_HORS_USAGE = 1e-9;

// Worst gaps met within DISTANCE_HORS_USAGE (printed for the record).
double pirePosition = 0.0, pireVitesse = 0.0, distancePire = 0.0;

// The first field of b farther from a than allowed on SGP4, or an empty text; the error code
// must be the same.
QString champEloigneSGP4(const SatGeo &a, const SatGeo &b)
{
    if (a.erreurSGP4 != b.erreurSGP4)
        return QString("erreur %1 au lieu de %2").arg(b.erreurSGP4).arg(a.erreurSGP4);
    const bool horsUsage = a.distance > DISTANCE_HORS_USAGE;
    if (!horsUsage) {
        if (ecartVec(a.position, b.position) > pirePosition)
            distancePire = a.distance;
        pirePosition = std::max(pirePosition, ecartVec(a.position, b.position));
        pireVitesse = std::max(pireVitesse, ecartVec(a.vitesse, b.vitesse));
    }
    const double permisLongueur = horsUsage ? ECART_RELATIF_HORS_USAGE * a.distance : ECART_SGP4_LONGUEUR;
    const double permisVitesse = horsUsage ? ECART_RELATIF_HORS_USAGE * v3_norm(&a.vitesse) : ECART_SGP4_VITESSE;
    const struct {
        const char *nom;
        double ecart, permis;
    } champs[] = {
        {"dateEtat", std::fabs(a.dateEtat - b.dateEtat), 0.0},
        {"position", ecartVec(a.position, b.position), permisLongueur},
        {"distance", std::fabs(a.distance - b.distance), permisLongueur},
        {"vitesse", ecartVec(a.vitesse, b.vitesse), permisVitesse},
        {"vitRotation", ecartVec(a.vitRotation, b.vitRotation), ECART_SGP4_ROTATION},
        {"repereOrbital", ecartMat(a.repereOrbital, b.repereOrbital), ECART_SGP4_ANGLE},
        {"repereTerrestre", ecartMat(a.repereTerrestre, b.repereTerrestre), ECART_SGP4_ANGLE},
        {"matNoeudInc", ecartMat(a.matNoeudInc, b.matNoeudInc), ECART_SGP4_ANGLE},
        {"noeudT", ecartAngle(a.noeudT, b.noeudT), ECART_SGP4_ANGLE},
        {"omegaT", ecartAngle(a.omegaT, b.omegaT), ECART_SGP4_ANGLE},
        {"anomalieMoyT", ecartAngle(a.anomalieMoyT, b.anomalieMoyT), ECART_SGP4_ANGLE},
        {"anomalieVraie", ecartAngle(a.anomalieVraie, b.anomalieVraie), ECART_SGP4_ANGLE},
        {"argLatitude", ecartAngle(a.argLatitude, b.argLatitude), ECART_SGP4_ANGLE},
        {"ascDroite", ecartAngle(a.ascDroite, b.ascDroite), ECART_SGP4_ANGLE},
        {"latitude", std::fabs(a.latitude - b.latitude), ECART_SGP4_ANGLE},
        {"longitude", ecartAngle(a.longitude, b.longitude), ECART_SGP4_ANGLE},
    };
    for (const auto &c : champs)
        if (!(c.ecart <= c.permis))
            return QString("%1 a %2 de l'attendu").arg(c.nom).arg(c.ecart, 0, 'g', 3);
    return {};
}

// An element set of the verification set (Vallado et al. 2006) with the minutes from epoch
// of its listing: start, stop and step after column 69 of line 2.
struct CasVerification {
    TwoLE jeu;
    QVector<double> minutes;
};

QVector<CasVerification> casVerification()
{
    QVector<CasVerification> cas;
    for (const CasVerificationSGP4 &v : lisCasVerificationSGP4(donnee("sgp4/SGP4-VER.TLE"))) {
        CasVerification c;
        c.jeu.set(qPrintable(QStringLiteral("VER %1").arg(v.ligne2.mid(2, 5).trimmed().constData())), v.ligne1.constData(), v.ligne2.constData());
        c.minutes << 0.0;
        for (double x = v.debut; x <= v.fin; x += v.pas)
            c.minutes << x;
        c.minutes << v.fin;
        cas << c;
    }
    return cas;
}

// Element sets of a mixed catalogue (40 % deep space): low orbits with drag, some strong enough
// to bring them down within a day, navigation, highly eccentric, geostationary (inclined a
// little: Lyddane's form), retrograde; epochs spread over the days before T_DEBUT_S.
QVector<TwoLE> catalogueSGP4(int nombre)
{
    std::mt19937 gen(32);
    auto unif = [&gen](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    QVector<TwoLE> jeux;
    for (int k = 0; k < nombre; ++k) {
        TwoLE j;
        std::snprintf(j.nom, sizeof j.nom, "SGP %d", k);
        j.numCatalogue = 100000 + k;
        j.anneeEpoque = 2025;
        j.jourAnnee = 125.0 + unif(0.0, 3.0);  // before T_DEBUT_S (2025 May 8)
        j.ascDroiteNA = unif(0.0, 360.0);
        j.argPerigee = unif(0.0, 360.0);
        j.anomalieMoy = unif(0.0, 360.0);
        switch (k % 10) {
        case 0: case 1: case 2: case 3:  // low orbits
            j.mouvMoyen = unif(13.5, 16.2);
            j.excentricite = unif(0.0, 0.02);
            j.inclinaison = unif(0.0, 105.0);
            j.bstar = unif(0.0, 5e-4);
            break;
        case 4:  // low perigee: the simplified drag terms; some come down
            j.mouvMoyen = unif(15.8, 16.4);
            j.excentricite = unif(0.0, 0.01);
            j.inclinaison = unif(30.0, 100.0);
            j.bstar = unif(1e-3, 2e-2);
            break;
        case 5:  // retrograde low orbits
            j.mouvMoyen = unif(12.0, 15.0);
            j.excentricite = unif(0.0, 0.1);
            j.inclinaison = unif(120.0, 179.0);
            j.bstar = unif(0.0, 1e-4);
            break;
        case 6:  // navigation
            j.mouvMoyen = unif(1.7, 2.3);
            j.excentricite = unif(0.0, 0.02);
            j.inclinaison = unif(52.0, 65.0);
            break;
        case 7:  // Molniya and transfer orbits, some on the half-day resonance
            j.mouvMoyen = unif(1.9, 3.5);
            j.excentricite = unif(0.55, 0.75);
            j.inclinaison = unif(7.0, 64.0);
            j.bstar = unif(0.0, 1e-4);
            break;
        default:  // geostationary: the day resonance
            j.mouvMoyen = unif(1.0025, 1.003);
            j.excentricite = unif(0.0, 0.001);
            j.inclinaison = unif(0.0, 15.0);
            break;
        }
        jeux << j;
    }
    return jeux;
}

// Satellites on SGP4 from the element sets, all kept (none refused at its epoch).
std::vector<std::unique_ptr<SatGeo>> flotteSGP4(const QVector<TwoLE> &jeux)
{
    std::vector<std::unique_ptr<SatGeo>> liste;
    for (const TwoLE &j : jeux) {
        auto s = std::make_unique<SatGeo>();
        if (s->setTLE(j))
            liste.push_back(std::move(s));
    }
    return liste;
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

    void initTestCase() { choisitModeleOrbite(MODELE_KEPLER_J2, {}); }
    void cleanup() { choisitModeleOrbite(MODELE_KEPLER_J2, {}); }

    // Every listed instant of every case of the verification set, each case as a list of six
    // satellites (a full group of four and a short one) against the satellite alone: the same
    // states within a millimetre, the same errors where the listing stops (decay, eccentricity
    // out of range), reported in the same words.
    void sgp4JeuDeVerification()
    {
        choisitModeleOrbite(MODELE_SGP4, {});
        const QVector<CasVerification> cas = casVerification();
        QVERIFY(cas.size() >= 30);
        int etats = 0, erreurs = 0;
        for (const CasVerification &c : cas) {
            SatGeo reference;
            if (!reference.setTLE(c.jeu))
                continue;  // refused at its epoch, as the satellite alone refuses it
            std::vector<std::unique_ptr<SatGeo>> copies;
            QList<SatGeo *> liste;
            for (int k = 0; k < 6; ++k) {
                copies.push_back(std::make_unique<SatGeo>());
                QCOMPARE(copies.back()->setTLE(c.jeu), 1);
                liste.append(copies.back().get());
            }
            for (double m : c.minutes) {
                const double t = reference.t0 + m * 60.0;
                QString texteSeul, texteListe;
                {
                    CaptureStderr capture;
                    reference.etat(t, 1e-4);
                    texteSeul = capture.texte();
                }
                {
                    CaptureStderr capture;
                    etatSatellites(liste, t, 1e-4, 1);
                    texteListe = capture.texte();
                }
                QCOMPARE(texteListe, texteSeul.repeated(6));
                for (SatGeo *s : liste) {
                    const QString ecart = champEloigneSGP4(reference, *s);
                    QVERIFY2(ecart.isEmpty(), qPrintable(QString("%1 t = %2 min : %3").arg(c.jeu.nom).arg(m).arg(ecart)));
                }
                ++etats;
                erreurs += reference.erreurSGP4 != 0;
            }
        }
        std::printf("Pires ecarts SGP4 : position %.3g m (a %.3g m du centre), vitesse %.3g m/s\n", pirePosition,
                    distancePire, pireVitesse);
        QVERIFY(etats > 500);
        QVERIFY(erreurs > 0);  // the cases that decay or leave the theory's domain
    }

    // A mixed catalogue stepped by the scene with 1, 2, 3 threads and one per core: the same
    // bits whatever the split, within a millimetre of the satellites stepped one at a time,
    // with the same errors reported in the same words, in list order.
    void sgp4IndependantDesFils_data()
    {
        QTest::addColumn<int>("nbFils");
        QTest::newRow("1 fil") << 1;
        QTest::newRow("2 fils") << 2;
        QTest::newRow("3 fils") << 3;
        QTest::newRow("un par coeur") << 0;
    }
    void sgp4IndependantDesFils()
    {
        QFETCH(int, nbFils);
        choisitModeleOrbite(MODELE_SGP4, {});
        const QVector<TwoLE> jeux = catalogueSGP4(2000);
        auto reference = flotteSGP4(jeux);
        auto ensemble = flotteSGP4(jeux);
        auto seul = flotteSGP4(jeux);
        QVERIFY(reference.size() > 1900);
        QList<SatGeo *> liste, listeSeul;
        for (std::size_t k = 0; k < reference.size(); ++k) {
            liste.append(ensemble[k].get());
            listeSeul.append(seul[k].get());
        }
        // steps forward over a day (decays), a jump back before the epochs, a step forward again
        const double dates[] = {T_DEBUT_S, T_DEBUT_S + 60.0, T_DEBUT_S + 86400.0, T_DEBUT_S + 5.0 * 86400.0,
                                T_DEBUT_S - 10.0 * 86400.0, T_DEBUT_S - 10.0 * 86400.0 + 60.0};
        int arretes = 0;
        for (double t : dates) {
            QString texteSeul, texteListe;
            {
                CaptureStderr capture;
                for (auto &s : reference)
                    s->etat(t, 1e-4);
                texteSeul = capture.texte();
            }
            {
                CaptureStderr capture;
                etatSatellites(liste, t, 1e-4, nbFils);
                texteListe = capture.texte();
            }
            {
                CaptureStderr capture;
                etatSatellites(listeSeul, t, 1e-4, 1);
                QCOMPARE(capture.texte(), texteSeul);
            }
            QCOMPARE(texteListe, texteSeul);
            arretes = 0;
            for (std::size_t k = 0; k < reference.size(); ++k) {
                const QString ou = QString("%1 at t = %2").arg(reference[k]->nom).arg(t, 0, 'f', 3);
                const QString ecart = champEloigneSGP4(*reference[k], *ensemble[k]);
                QVERIFY2(ecart.isEmpty(), qPrintable(ou + " : " + ecart));
                QVERIFY2(memeEtat(*seul[k], *ensemble[k]) && seul[k]->erreurSGP4 == ensemble[k]->erreurSGP4,
                         qPrintable(ou + " : not the one-thread state"));
                arretes += reference[k]->erreurSGP4 != 0;
            }
            if (t == T_DEBUT_S + 5.0 * 86400.0)
                QVERIFY(arretes > 0);  // some low perigees have come down
        }
        std::printf("Pires ecarts SGP4 : position %.3g m (a %.3g m du centre), vitesse %.3g m/s\n", pirePosition,
                    distancePire, pireVitesse);
    }
};

QTEST_GUILESS_MAIN(TestEtatSatellites)
#include "test_etatsatellites.moc"
