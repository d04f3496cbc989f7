// Satellites propagated by SGP4/SDP4: the choice of the model, the TEME to Rc conversion
// (overhead pass), decay and refused sets, and the constructions that keep Kepler + J2.
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "sat/omm.h"
#include "sat/satgeo.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "capture_stderr.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

QStringList titresRecus;
void rapporteurTest(const QString &titre, const QString &) { titresRecus << titre; }

QList<TwoLE *> jeuxAlpha5()
{
    QList<TwoLE *> jeux;
    lireFichierElements(QFile::encodeName(donnee("sgp4/alpha5.tle")).constData(), jeux);
    return jeux;
}

// Greenwich mean sidereal time, IAU 1982 (Aoki et al. 1982), rad, from the UT1 Julian day.
double tsmg82(double jj)
{
    const double T = (jj - 2451545.0) / 36525.0;
    const double secondes = 67310.54841 + (876600.0 * 3600.0 + 8640184.812866) * T + 0.093104 * T * T
                            - 6.2e-6 * T * T * T;
    return std::fmod(secondes, 86400.0) / 86400.0 * 2.0 * M_PI;
}

// Geodetic longitude and latitude of the normal to the ellipsoid (a, f) through the point p
// (Earth-fixed, m), by fixed-point iteration on the latitude.
void geodesique(const double p[3], double &lon, double &lat)
{
    const double a = 6378136.6, f = 1.0 / 298.25642, e2 = f * (2.0 - f);
    lon = std::atan2(p[1], p[0]);
    const double rho = std::hypot(p[0], p[1]);
    lat = std::atan2(p[2], rho * (1.0 - e2));
    for (int k = 0; k < 20; ++k) {
        const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
        lat = std::atan2(p[2] + e2 * n * std::sin(lat), rho);
    }
}

// Elevation of a satellite as the views place a near object: q = earthRot^T p - obsPos,
// then the local frame of the observer (south, east, zenith).
double elevation(const Vec3 &position)
{
    Vec3 q, local, u;
    m3_tmulv(&q, &earthRot, &position);
    v3_sub(&q, &q, &obsPos);
    v3_unit(&u, &q);
    m3_tmulv(&local, &obsLocal, &u);
    return std::asin(std::min(1.0, local.z));
}

} // namespace

class TestSatSGP4 : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void passageAuZenith_data();
    void passageAuZenith();
    void etatDansRc();
    void changementDeModele();
    void modeleRetenu_data();
    void modeleRetenu();
    void fichiersOrbiteGardentKepler();
    void rentreeArreteLeModele();
    void jeuRefuseParSGP4();
};

void TestSatSGP4::cleanup()
{
    choisitModeleOrbite(MODELE_KEPLER_J2, {});
    setObserver(0.0, M_PI / 4.0);
}

void TestSatSGP4::passageAuZenith_data()
{
    QTest::addColumn<int>("jeu");
    QTest::addColumn<double>("precision");
    QTest::addColumn<double>("tolDeg");
    QTest::newRow("bas, precision 1e-4") << 0 << 1e-4 << 1e-5;
    QTest::newRow("heliosynchrone, precision 1e-4") << 1 << 1e-4 << 1e-5;
    QTest::newRow("Molnia, precision 1e-4") << 2 << 1e-4 << 1e-5;
    // with nutation computed (the state at epoch always computes it)
    QTest::newRow("bas, precision 1e-6") << 0 << 1e-6 << 1e-5;
    QTest::newRow("Molnia, precision 1e-6") << 2 << 1e-6 << 1e-5;
}

// The observer placed on the sub-point of the satellite (the foot of the ellipsoid normal
// through the TEME position turned by the IAU 1982 sidereal time) sees it at the zenith.
void TestSatSGP4::passageAuZenith()
{
    QFETCH(int, jeu);
    QFETCH(double, precision);
    QFETCH(double, tolDeg);
    const QList<TwoLE *> jeux = jeuxAlpha5();
    choisitModeleOrbite(MODELE_SGP4, {});
    SatGeo s;
    QCOMPARE(s.setTLE(*jeux[jeu]), 1);
    PropagateurSGP4 p;
    QCOMPARE(p.init(elementsDeTLE(*jeux[jeu])), int(SGP4_OK));
    for (double minutes : {0.0, 37.0, 611.0, 1440.0 * 3 + 5.0, -250.0}) {
        const double t = s.t0 + minutes * 60.0;
        s.etat(t, precision);
        QCOMPARE(s.erreurSGP4, 0);
        double r[3], v[3];
        QCOMPARE(p.propage(minutes, r, v), int(SGP4_OK));
        const double g = tsmg82(t / 86400.0 + 2451545.0);
        const double fixe[3] = {1000.0 * (std::cos(g) * r[0] + std::sin(g) * r[1]),
                                1000.0 * (-std::sin(g) * r[0] + std::cos(g) * r[1]), 1000.0 * r[2]};
        double lon, lat;
        geodesique(fixe, lon, lat);
        QVERIFY(setObserver(lon, lat));
        const double h = elevation(s.position) * 180.0 / M_PI;
        QVERIFY2(h > 90.0 - tolDeg, qPrintable(QStringLiteral("t = %1 min : hauteur %2").arg(minutes).arg(h, 0, 'f', 6)));
    }
    qDeleteAll(jeux);
}

// The program's sidereal time is the IAU 1982 one: with the Earth's rotation computed for the
// instant, the state in Rc is the theory's TEME state in metres, and the frames follow it
// (radial, orbit normal, along-track; sub-point longitude).
void TestSatSGP4::etatDansRc()
{
    const QList<TwoLE *> jeux = jeuxAlpha5();
    choisitModeleOrbite(MODELE_SGP4, {});
    SatGeo s;
    QCOMPARE(s.setTLE(*jeux[0]), 1);
    PropagateurSGP4 p;
    p.init(elementsDeTLE(*jeux[0]));
    double rt[3], vt[3];
    p.propage(90.0, rt, vt);
    s.etat(s.t0 + 5400.0, 1e-4);
    // the program's sidereal time runs 2e-14 turn per day off the IAU 1982 one: TEME turned
    // by their difference (about 1e-6 rad in 2026)
    const double ecart = std::atan2(earthRot.m[1], earthRot.m[0]) - tsmg82(s.dateEtat / 86400.0 + 2451545.0);
    QVERIFY(std::fabs(std::remainder(ecart, 2 * M_PI)) < 1e-5);
    const double c = std::cos(ecart), sn = std::sin(ecart);
    const double r[3] = {c * rt[0] - sn * rt[1], sn * rt[0] + c * rt[1], rt[2]};
    const double v[3] = {c * vt[0] - sn * vt[1], sn * vt[0] + c * vt[1], vt[2]};
    const double pos[3] = {s.position.x, s.position.y, s.position.z};
    const double vit[3] = {s.vitesse.x, s.vitesse.y, s.vitesse.z};
    for (int k = 0; k < 3; ++k) {
        QVERIFY(std::fabs(pos[k] - 1000.0 * r[k]) < 1e-4);
        QVERIFY(std::fabs(vit[k] - 1000.0 * v[k]) < 1e-7);
    }
    const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) * 1000.0;
    QVERIFY(std::fabs(s.distance - d) < 1e-6);
    const double *m = s.repereOrbital.m;
    for (int k = 0; k < 3; ++k)
        QVERIFY(std::fabs(m[6 + k] - 1000.0 * r[k] / d) < 1e-11);
    // along-track column: at right angles to the radius, in the direction of the velocity
    QVERIFY(std::fabs(m[0] * m[6] + m[1] * m[7] + m[2] * m[8]) < 1e-12);
    QVERIFY(m[0] * v[0] + m[1] * v[1] + m[2] * v[2] > 7.0);
    // orbit normal along r x v; inclination of the osculating plane near 51.64 degrees
    QVERIFY(std::fabs(std::acos(m[5]) * 180.0 / M_PI - 51.64) < 0.1);
    QVERIFY(std::fabs(s.latitude - std::asin(r[2] * 1000.0 / d)) < 1e-11);
    QVERIFY(std::fabs(std::remainder(s.ascDroite - std::atan2(r[1], r[0]), 2 * M_PI)) < 1e-11);
    const double g = tsmg82(s.dateEtat / 86400.0 + 2451545.0);
    QVERIFY(std::fabs(std::remainder(s.longitude - (std::atan2(rt[1], rt[0]) - g), 2 * M_PI)) < 1e-11);
    qDeleteAll(jeux);
}

// The model applies at once to the satellites built from element sets; back to Kepler + J2
// the states are bit for bit those of a satellite that never used SGP4. Both models put the
// low satellite at the same place to within their difference (a few km at the epoch).
void TestSatSGP4::changementDeModele()
{
    const QList<TwoLE *> jeux = jeuxAlpha5();
    SatGeo kepler, suivi;
    QCOMPARE(kepler.setTLE(*jeux[0]), 1);
    QCOMPARE(suivi.setTLE(*jeux[0]), 1);
    QVERIFY(propagateurSGP4(suivi) != nullptr);
    const double t = kepler.t0 + 3600.0;
    kepler.etat(t, 1e-4);
    suivi.etat(t, 1e-4);
    QVERIFY(std::memcmp(&kepler.position, &suivi.position, sizeof(Vec3)) == 0);

    choisitModeleOrbite(MODELE_SGP4, {&suivi});
    QVERIFY(std::isnan(suivi.dateEtat));
    suivi.etat(t, 1e-4);
    Vec3 ecart;
    v3_sub(&ecart, &suivi.position, &kepler.position);
    QVERIFY(v3_norm(&ecart) > 1.0);       // another model...
    QVERIFY(v3_norm(&ecart) < 50000.0);   // ...for the same satellite

    choisitModeleOrbite(MODELE_KEPLER_J2, {&suivi});
    suivi.etat(t, 1e-4);
    QVERIFY(std::memcmp(&kepler.position, &suivi.position, sizeof(Vec3)) == 0);
    QVERIFY(std::memcmp(&kepler.repereOrbital, &suivi.repereOrbital, sizeof(Mat3)) == 0);
    qDeleteAll(jeux);
}

void TestSatSGP4::modeleRetenu_data()
{
    QTest::addColumn<int>("choix");
    QTest::addColumn<int>("attendu");
    QTest::newRow("Kepler + J2") << int(MODELE_KEPLER_J2) << int(MODELE_KEPLER_J2);
    QTest::newRow("SGP4/SDP4") << int(MODELE_SGP4) << int(MODELE_SGP4);
    QTest::newRow("2, inconnu") << 2 << int(MODELE_KEPLER_J2);
    QTest::newRow("-1, inconnu") << -1 << int(MODELE_KEPLER_J2);
}

// The process-wide choice as it is recorded, from the other model: any value but SGP4/SDP4
// is Kepler + J2. Recording it alone leaves the state already computed as it is; the next
// instant follows the model.
void TestSatSGP4::modeleRetenu()
{
    QFETCH(int, choix);
    QFETCH(int, attendu);
    const QList<TwoLE *> jeux = jeuxAlpha5();
    setModeleOrbite(attendu == MODELE_SGP4 ? MODELE_KEPLER_J2 : MODELE_SGP4);
    SatGeo s;
    QCOMPARE(s.setTLE(*jeux[0]), 1);
    const double t = s.t0 + 3600.0;
    s.etat(t, 1e-4);
    const Vec3 avant = s.position;

    setModeleOrbite(choix);
    QCOMPARE(modeleOrbite(), attendu);
    QCOMPARE(s.dateEtat, t);
    s.etat(t, 1e-4);
    QVERIFY(std::memcmp(&avant, &s.position, sizeof(Vec3)) == 0);
    // the Earth's rotation computed afresh for both (1e-9 rad)
    s.etat(t + 1.0, 1e-9);
    SatGeo seul;
    QCOMPARE(seul.setTLE(*jeux[0]), 1);  // set under the recorded model
    seul.etat(t + 1.0, 1e-9);
    QVERIFY(std::memcmp(&seul.position, &s.position, sizeof(Vec3)) == 0);
    qDeleteAll(jeux);
}

void TestSatSGP4::fichiersOrbiteGardentKepler()
{
    SatGeo a, b;
    QCOMPARE(a.lireFichier(":/bidon"), 1);
    choisitModeleOrbite(MODELE_SGP4, {});
    QCOMPARE(b.lireFichier(":/bidon"), 1);
    QVERIFY(propagateurSGP4(b) == nullptr);
    a.etat(7200.0, 1e-4);
    b.etat(7200.0, 1e-4);
    QVERIFY(std::memcmp(&a.position, &b.position, sizeof(Vec3)) == 0);

    // a satellite first set from an element set, then from an orbit file, drops SGP4
    const QList<TwoLE *> jeux = jeuxAlpha5();
    SatGeo c;
    QCOMPARE(c.setTLE(*jeux[1]), 1);
    QVERIFY(propagateurSGP4(c) != nullptr);
    // copies share the propagator, which goes with the last satellite that holds it
    const std::weak_ptr<PropagateurSGP4> suivi = c.sgp4;
    {
        const SatGeo copie = c;
        QVERIFY(propagateurSGP4(copie) == propagateurSGP4(c));
        QCOMPARE(c.lireFichier(":/bidon"), 1);
        QVERIFY(propagateurSGP4(c) == nullptr);
        QVERIFY(!suivi.expired());
    }
    QVERIFY(suivi.expired());
    qDeleteAll(jeux);
}

// The verification set's decaying rocket body (listing stops after 50 min, the theory
// fails at 55 min): from then on the state stays the last one computed, also at later
// instants where the formulas would give a state again; the stop is reported once, and
// instants before it work again.
void TestSatSGP4::rentreeArreteLeModele()
{
    TwoLE jeu;
    jeu.set("MINOTAUR R/B", "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
            "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708");
    choisitModeleOrbite(MODELE_SGP4, {});
    SatGeo s;
    QCOMPARE(s.setTLE(jeu), 1);
    s.etat(s.t0 + 50 * 60.0, 1e-4);
    const Vec3 avant = s.position;
    const double attendu = std::sqrt(5548.43325922 * 5548.43325922 + 2480.16469245 * 2480.16469245
                                     + 1979.24314527 * 1979.24314527);
    QVERIFY(std::fabs(v3_norm(&avant) - 1000.0 * attendu) < 1e-3);
    CaptureStderr capture;
    for (double minutes : {55.0, 60.0, 70.0}) {
        s.etat(s.t0 + minutes * 60.0, 1e-4);
        QCOMPARE(s.erreurSGP4, int(SGP4_RENTREE));
        QVERIFY(std::memcmp(&avant, &s.position, sizeof(Vec3)) == 0);
    }
    const QString texte = capture.texte();
    QCOMPARE(texte.count(QStringLiteral("MINOTAUR R/B")), 1);
    QVERIFY(texte.contains(QStringLiteral("retombé")));
    s.etat(s.t0 + 10 * 60.0, 1e-4);
    QCOMPARE(s.erreurSGP4, 0);
    CaptureStderr encore;
    s.etat(s.t0 + 60 * 60.0, 1e-4);
    QCOMPARE(s.erreurSGP4, int(SGP4_RENTREE));
    QCOMPARE(encore.texte().count(QStringLiteral("MINOTAUR R/B")), 1);  // a new stop, reported
}

// A set that SGP4 refuses (the verification set's mean motion of 1e-5 rev/day) is refused
// with its reason while SGP4 is chosen, the satellite unchanged; with Kepler + J2 it is
// taken as before and keeps that model.
void TestSatSGP4::jeuRefuseParSGP4()
{
    TwoLE jeu;
    jeu.set("LENT", "1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
            "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521");
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    titresRecus.clear();
    choisitModeleOrbite(MODELE_SGP4, {});
    SatGeo s;
    QCOMPARE(s.lireFichier(":/bidon"), 1);
    const SatGeo avant = s;
    {
        CaptureStderr capture;
        QCOMPARE(s.setTLE(jeu), 0);
        QVERIFY(capture.texte().contains(QStringLiteral("Erreur SGP4 satellite LENT")));
    }
    QVERIFY(std::memcmp(&s, &avant, sizeof(SatGeo)) == 0);
    QCOMPARE(titresRecus, QStringList{QStringLiteral("AJOUT TLE")});

    choisitModeleOrbite(MODELE_KEPLER_J2, {});
    QCOMPARE(s.setTLE(jeu), 1);
    QVERIFY(propagateurSGP4(s) == nullptr);
    choisitModeleOrbite(MODELE_SGP4, {&s});
    s.etat(s.t0 + 100.0, 1e-4);
    QCOMPARE(s.erreurSGP4, 0);
    QVERIFY(std::isfinite(s.position.x));
    installeRapporteur(ancien);
}

QTEST_APPLESS_MAIN(TestSatSGP4)
#include "test_satsgp4.moc"
