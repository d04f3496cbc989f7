// Passes of satellites against a brute force: the same theory stepped every second, the
// observer and the Sun computed here on their own, on element sets of every regime (low
// Earth, sun-synchronous, Molniya, geostationary, decaying) and latitudes up to 80 degrees.
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/omm.h"
#include "sat/ombre.h"
#include "sat/passages.h"
#include "sat/satgeo.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

constexpr double DEG = PI / 180.0;
constexpr double MARGE_EXCEPTEE = 0.1 * DEG;  // passes this close to the minimum may differ

// ---- the brute force's own geometry: WGS-84 observer, sidereal time, Sun

struct Obs {
    double x, y, z;       // Earth-fixed, m
    double up[3], n[3], e[3];
};

Obs observateur(double latDeg, double lonDeg, double h)
{
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = 2 * f - f * f;
    const double la = latDeg * DEG, lo = lonDeg * DEG;
    const double N = a / std::sqrt(1 - e2 * std::sin(la) * std::sin(la));
    Obs o;
    o.x = (N + h) * std::cos(la) * std::cos(lo);
    o.y = (N + h) * std::cos(la) * std::sin(lo);
    o.z = (N * (1 - e2) + h) * std::sin(la);
    const double up[3] = {std::cos(la) * std::cos(lo), std::cos(la) * std::sin(lo), std::sin(la)};
    const double nn[3] = {-std::sin(la) * std::cos(lo), -std::sin(la) * std::sin(lo), std::cos(la)};
    const double ee[3] = {-std::sin(lo), std::cos(lo), 0};
    for (int k = 0; k < 3; ++k) {
        o.up[k] = up[k];
        o.n[k] = nn[k];
        o.e[k] = ee[k];
    }
    return o;
}

// inertial (equator of date) to Earth-fixed at t s from J2000.0
void versFixe(const double in[3], double t, double out[3])
{
    const double g = sideralMoyen1982(2451545.0 + t / 86400.0);
    out[0] = std::cos(g) * in[0] + std::sin(g) * in[1];
    out[1] = -std::sin(g) * in[0] + std::cos(g) * in[1];
    out[2] = in[2];
}

void horizon(const Obs &o, const double f[3], double &el, double &az)
{
    const double d[3] = {f[0] - o.x, f[1] - o.y, f[2] - o.z};
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    el = std::asin((d[0] * o.up[0] + d[1] * o.up[1] + d[2] * o.up[2]) / r);
    az = std::atan2(d[0] * o.e[0] + d[1] * o.e[1], d[0] * o.n[0] + d[1] * o.n[1] + d[2] * o.n[2]);
    if (az < 0)
        az += 2 * PI;
}

void soleilEquatorial(double t, double s[3])
{
    const double d = t / 86400.0;
    const SoleilDeDate sd = soleilDeDate(d + jul2deltaET(d + 2451545.0));
    const double eps = obliquiteMoyenneDeg(sd.T) * DEG;
    const double x = sd.dist * std::cos(sd.lat) * std::cos(sd.lon);
    const double y = sd.dist * std::cos(sd.lat) * std::sin(sd.lon);
    const double z = sd.dist * std::sin(sd.lat);
    s[0] = x;
    s[1] = y * std::cos(eps) - z * std::sin(eps);
    s[2] = y * std::sin(eps) + z * std::cos(eps);
}

// the Sun's centre hidden by the sphere of the equatorial radius, seen from the satellite
bool ombre(const double sat[3], const double sol[3])
{
    const double R = 6378136.6;
    double u[3] = {sol[0] - sat[0], sol[1] - sat[1], sol[2] - sat[2]};
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    double k = -(sat[0] * u[0] + sat[1] * u[1] + sat[2] * u[2]) / uu;
    k = std::clamp(k, 0.0, 1.0);
    const double p[3] = {sat[0] + k * u[0], sat[1] + k * u[1], sat[2] + k * u[2]};
    return p[0] * p[0] + p[1] * p[1] + p[2] * p[2] < R * R;
}

// ---- the theory, stepped

struct Theorie {
    bool sgp4 = true;
    PropagateurSGP4 prop;
    double epoqueMin = 0;
    SatGeo kepler;
    double periode = 0;
    double epoque = 0;  // s from J2000.0

    bool init(const TwoLE &j, bool avecSgp4)
    {
        sgp4 = avecSgp4;
        periode = 86400.0 / j.mouvMoyen;
        if (!sgp4) {
            if (!kepler.setTLE(j))
                return false;
            epoque = kepler.t0;
            return true;
        }
        if (prop.init(elementsDeTLE(j)) != SGP4_OK)
            return false;
        epoqueMin = (prop.epoqueJJ() - 2451545.0) * 1440.0;
        epoque = epoqueMin * 60.0;
        return true;
    }
    bool position(double t, double in[3])
    {
        if (!sgp4) {
            const Mat3 id{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
            kepler.etatKepler(t, id, 0.0);
            in[0] = kepler.position.x;
            in[1] = kepler.position.y;
            in[2] = kepler.position.z;
            return true;
        }
        double r[3], v[3];
        if (prop.propage(t / 60.0 - epoqueMin, r, v) != SGP4_OK)
            return false;
        for (int k = 0; k < 3; ++k)
            in[k] = r[k] * 1000.0;
        return true;
    }
};

// elevation at t alone (a propagator of its own: the stepping one goes on from where it is)
double voisin(Theorie &th, const Obs &o, double t);

struct PassageBrut {
    double lever = 0, culm = 0, coucher = 0, hMax = -10;
    double hVoisin = -10;  // the lower of the seconds around the culmination
    bool leverConnu = false, coucherConnu = false, entier = false, rentree = false;
    int eclaires = 0, echantillons = 0, visibles = 0;
};

// Every pass over [debut - P, fin + P] second by second, kept when it overlaps the window.
std::vector<PassageBrut> pasAPas(Theorie &th, const Obs &o, double debut, double fin, double hMin)
{
    std::vector<PassageBrut> res;
    const double S = std::floor(debut - th.periode), E = std::ceil(fin + th.periode);
    PassageBrut cour;
    bool dessus = false;
    bool premier = true;
    double elPrec = -10;
    for (double t = S; t <= E; t += 1.0) {
        double in[3] = {0, 0, 0}, f[3];
        const bool ok = th.position(t, in);
        if (!ok && t < th.epoque) {
            premier = true;  // before the epoch the theory may fail too: the span starts later
            continue;
        }
        double el = -10, az = 0;
        if (ok) {
            versFixe(in, t, f);
            horizon(o, f, el, az);
        }
        const bool au = ok && el > hMin;
        if (au && !dessus) {
            cour = PassageBrut{};
            cour.lever = t;
            cour.leverConnu = !premier;
            dessus = true;
        }
        if (au) {
            const bool compte = true;
            if (compte) {
                double sol[3], solF[3], elS, azS;
                soleilEquatorial(t, sol);
                const bool eclaire = !ombre(in, sol);
                versFixe(sol, t, solF);
                horizon(o, solF, elS, azS);
                cour.echantillons++;
                cour.eclaires += eclaire;
                cour.visibles += eclaire && elS <= -6 * DEG;
            }
            if (el > cour.hMax) {
                cour.hMax = el;
                cour.culm = t;
                cour.hVoisin = std::min(elPrec, voisin(th, o, t + 1.0));
            }
            cour.coucher = t;
        }
        if (dessus && (!au || t + 1.0 > E)) {
            cour.coucherConnu = ok && t + 1.0 <= E;
            cour.rentree = !ok;
            if (cour.coucher >= debut && cour.lever <= fin)
                res.push_back(cour);
            dessus = false;
        }
        premier = false;
        elPrec = el;
        if (!ok)
            break;
    }
    return res;
}

// The same pass restricted to the window, for a satellite above during all of it.
PassageBrut dansFenetre(Theorie &th, const Obs &o, double debut, double fin)
{
    PassageBrut p;
    p.entier = true;
    for (double t = std::ceil(debut); t <= fin; t += 1.0) {
        double in[3] = {0, 0, 0}, f[3], el, az;
        if (!th.position(t, in))
            break;
        versFixe(in, t, f);
        horizon(o, f, el, az);
        if (el > p.hMax) {
            p.hMax = el;
            p.culm = t;
            p.hVoisin = std::min(voisin(th, o, t - 1.0), voisin(th, o, t + 1.0));
        }
    }
    return p;
}

double voisin(Theorie &th, const Obs &o, double t)
{
    Theorie copie = th;
    double in[3] = {0, 0, 0}, f[3], el, az;
    if (!copie.position(t, in))
        return -10;
    versFixe(in, t, f);
    horizon(o, f, el, az);
    return el;
}

// The decay instant of a theory (first second where it fails), searched from t.
double rentree(Theorie &th, double t, double fin)
{
    double in[3];
    for (; t < fin; t += 60.0)
        if (!th.position(t, in))
            break;
    for (t -= 60.0; t < fin; t += 1.0)
        if (!th.position(t, in))
            return t;
    return fin;
}

// The test's element sets, read once and freed at exit.
struct JeuxLus {
    QList<TwoLE *> liste;
    ~JeuxLus() { qDeleteAll(liste); }
};

QList<TwoLE *> jeux()
{
    static JeuxLus lus;
    if (lus.liste.isEmpty())
        lireFichierElements(donnee("passages.tle").toLocal8Bit().constData(), lus.liste);
    return lus.liste;
}

} // namespace

class TestPassages : public QObject
{
    Q_OBJECT
private slots:
    void forceBrute_data();
    void forceBrute();
    void passageEnCoursAuxBornes_data();
    void passageEnCoursAuxBornes();
    void geostationnaire();
    void csv();
    void ombreContinue();
};

void TestPassages::forceBrute_data()
{
    QTest::addColumn<int>("jeu");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");       // NaN: beneath the satellite (decay: just before it)
    QTest::addColumn<double>("debutH");    // window from the epoch, h
    QTest::addColumn<double>("dureeH");
    QTest::addColumn<double>("hMin");      // deg
    QTest::addColumn<bool>("sgp4");
    QTest::addColumn<int>("minPassages");  // at least this many passes, so that each case tests something
    QTest::addColumn<bool>("coupe");       // the last pass is cut short by the decay

    const double sous = std::nan("");
    QTest::newRow("ISS 45N") << 0 << 45.0 << 10.0 << 0.0 << 36.0 << 10.0 << true << 4 << false;
    QTest::newRow("ISS 30N, 70°") << 0 << 30.0 << 100.0 << 0.0 << 72.0 << 70.0 << true << 2 << false;
    QTest::newRow("ISS équateur, 0°") << 0 << 0.0 << -60.0 << 3.0 << 24.0 << 0.0 << true << 4 << false;
    QTest::newRow("ISS 50S") << 0 << -50.0 << 140.0 << -5.0 << 24.0 << 10.0 << true << 3 << false;
    QTest::newRow("ISS Kepler 45N") << 0 << 45.0 << 10.0 << 0.0 << 24.0 << 10.0 << false << 3 << false;
    QTest::newRow("héliosynchrone 80N") << 1 << 80.0 << 20.0 << 0.0 << 24.0 << 10.0 << true << 8 << false;
    QTest::newRow("héliosynchrone 80S") << 1 << -80.0 << -100.0 << 2.0 << 24.0 << 5.0 << true << 8 << false;
    QTest::newRow("Molniya 60N") << 2 << 60.0 << 30.0 << 0.0 << 48.0 << 10.0 << true << 2 << false;
    QTest::newRow("Molniya 30S, 0°") << 2 << -30.0 << 150.0 << 10.0 << 48.0 << 0.0 << true << 2 << false;
    QTest::newRow("géostationnaire incliné 75N") << 6 << 75.0 << sous << 0.0 << 48.0 << 6.0 << true << 1 << false;
    QTest::newRow("rentrée 28872, -5°") << 4 << 0.0 << sous << 0.0 << 3.0 << -5.0 << true << 1 << true;
    QTest::newRow("rentrée 29141, -5°") << 5 << 0.0 << sous << 0.0 << 10.0 << -5.0 << true << 1 << true;
}

void TestPassages::forceBrute()
{
    QFETCH(int, jeu);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, debutH);
    QFETCH(double, dureeH);
    QFETCH(double, hMin);
    QFETCH(bool, sgp4);
    QFETCH(int, minPassages);
    QFETCH(bool, coupe);
    QVERIFY(jeux().size() == 7);
    const TwoLE &j = *jeux().at(jeu);
    Theorie th;
    QVERIFY(th.init(j, sgp4));
    double debut = th.epoque + debutH * 3600.0;
    const double fin = debut + dureeH * 3600.0;
    if (std::isnan(lon)) {
        // beneath the satellite: at the start, or a little before its decay
        double t = debut + 600.0;
        const double d = rentree(th, th.epoque, fin + th.periode);
        if (d < fin + th.periode)
            t = d - 20.0;
        Theorie th2;
        th2.init(j, sgp4);
        double in[3] = {0, 0, 0}, f[3];
        QVERIFY(th2.position(t, in));
        versFixe(in, t, f);
        lon = std::atan2(f[1], f[0]) / DEG;
        if (lat == 0.0)
            lat = std::atan2(f[2], std::hypot(f[0], f[1])) / DEG;
    }
    const Obs o = observateur(lat, lon, 250.0);
    Theorie thBrute;
    thBrute.init(j, sgp4);
    const std::vector<PassageBrut> brut = pasAPas(thBrute, o, debut, fin, hMin * DEG);

    CalculPassages calcul;
    calcul.parametres.observateur = {lon * DEG, lat * DEG, 250.0};
    calcul.parametres.debut = debut;
    calcul.parametres.fin = fin;
    calcul.parametres.hauteurMin = hMin * DEG;
    QList<TwoLE *> un{jeux().at(jeu)};
    calcul.prepare(un, sgp4 ? MODELE_SGP4 : MODELE_KEPLER_J2);
    QCOMPARE(int(calcul.orbites.size()), 1);
    const std::vector<Passage> passages = calculePassages(calcul, 1);
    QVERIFY2(int(brut.size()) >= minPassages, qPrintable(QString::number(brut.size())));

    // every pass of the brute force found once, with its rise, culmination and set within 1 s
    int retrouves = 0;
    for (const PassageBrut &b : brut) {
        const bool entier = !b.leverConnu && !b.coucherConnu && b.lever <= debut && b.coucher >= fin;
        const PassageBrut ref = entier ? dansFenetre(thBrute, o, debut, fin) : b;
        const Passage *trouve = nullptr;
        int n = 0;
        for (const Passage &p : passages) {
            if (std::fabs(p.culmination - ref.culm) <= 1.0
                || (p.debutArc <= ref.culm && p.finArc >= ref.culm)) {
                trouve = &p;
                ++n;
            }
        }
        if (b.hMax < hMin * DEG + MARGE_EXCEPTEE && n == 0)
            continue;
        const QString quoi = QStringLiteral("passage culminant à %1").arg(instantIso(ref.culm));
        QVERIFY2(n == 1, qPrintable(quoi + QStringLiteral(" trouvé %1 fois").arg(n)));
        ++retrouves;
        // (on a plateau flatter than the theory's rounding, about 1e-10 rad between runs of
        // the deep-space integrator from different instants, the time is not defined to 1 s)
        const bool plateau = std::fabs(trouve->hauteurCulmination - ref.hMax) < 1e-8;
        QVERIFY2(std::fabs(trouve->culmination - ref.culm) <= 1.0 || plateau,
                 qPrintable(quoi + " : " + instantIso(trouve->culmination)));
        // as high as the highest second at least, and the peak between two seconds no higher
        // (a smooth peak between the two seconds around the highest one rises above it by
        // less than the fall to the lower of them)
        QVERIFY2(trouve->hauteurCulmination >= ref.hMax - 1e-9
                     && trouve->hauteurCulmination <= ref.hMax + (ref.hMax - ref.hVoisin) + 1e-9,
                 qPrintable(quoi + QStringLiteral(" hauteur %1 / %2").arg(trouve->hauteurCulmination, 0, 'g', 12).arg(ref.hMax, 0, 'g', 12)));
        if (entier) {
            QVERIFY(std::isnan(trouve->lever) && std::isnan(trouve->coucher));
            continue;
        }
        if (b.leverConnu) {
            // the crossing lies in the second before the first sample above
            QVERIFY2(trouve->lever > b.lever - 1.0 - 0.05 && trouve->lever <= b.lever + 0.05,
                     qPrintable(quoi + " lever " + instantIso(trouve->lever) + " / " + instantIso(b.lever)));
        } else {
            QVERIFY2(std::isnan(trouve->lever), qPrintable(quoi));
        }
        if (b.coucherConnu) {
            QVERIFY2(trouve->coucher >= b.coucher - 0.05 && trouve->coucher < b.coucher + 1.0 + 0.05,
                     qPrintable(quoi + " coucher " + instantIso(trouve->coucher) + " / " + instantIso(b.coucher)));
        } else {
            QVERIFY2(std::isnan(trouve->coucher), qPrintable(quoi));
            QCOMPARE(trouve->rentree, b.rentree);
        }
        // sunlit fraction and visibility, away from their edges
        const double fraction = double(b.eclaires) / double(b.echantillons);
        QVERIFY2(std::fabs(trouve->eclaire - fraction) <= 3.0 / b.echantillons + 1e-3,
                 qPrintable(quoi + QStringLiteral(" éclairé %1 / %2").arg(trouve->eclaire).arg(fraction)));
        if (b.visibles == 0 || b.visibles > 2)
            QCOMPARE(trouve->visible, b.visibles > 0);
    }
    QCOMPARE(!passages.empty() && passages.back().rentree && std::isnan(passages.back().coucher), coupe);
    // and nothing else
    int attendus = 0;
    for (const Passage &p : passages)
        if (p.hauteurCulmination >= hMin * DEG + MARGE_EXCEPTEE)
            ++attendus;
    QVERIFY2(retrouves >= attendus, qPrintable(QStringLiteral("%1 passages de trop").arg(attendus - retrouves)));
    for (std::size_t k = 1; k < passages.size(); ++k)
        QVERIFY(passages[k].debutArc >= passages[k - 1].finArc);
}

// A pass under way at the window's start, or not over at its end, keeps its true rise and set.
void TestPassages::passageEnCoursAuxBornes_data()
{
    QTest::addColumn<int>("jeu");
    QTest::newRow("ISS") << 0;
    QTest::newRow("Molniya") << 2;  // passes of hours
}

void TestPassages::passageEnCoursAuxBornes()
{
    QFETCH(int, jeu);
    Theorie th;
    QVERIFY(th.init(*jeux().at(jeu), true));
    auto calcule = [&](double debut, double fin) {
        CalculPassages c;
        c.parametres.observateur = {10.0 * DEG, 45.0 * DEG, 0.0};
        c.parametres.debut = debut;
        c.parametres.fin = fin;
        c.parametres.hauteurMin = 10.0 * DEG;
        c.prepare(QList<TwoLE *>{jeux().at(jeu)}, MODELE_SGP4);
        return calculePassages(c, 2);
    };
    const std::vector<Passage> jour = calcule(th.epoque, th.epoque + 2 * 86400.0);
    QVERIFY(jour.size() >= 3);
    const Passage &p = jour[1];
    QVERIFY(!std::isnan(p.lever) && !std::isnan(p.coucher));
    QVERIFY(p.coucher - p.lever > (jeu == 2 ? 3 * 3600.0 : 120.0));

    const std::vector<Passage> apres = calcule(p.culmination, p.coucher + 3600.0);
    QVERIFY(!apres.empty());
    QVERIFY(std::fabs(apres.front().lever - p.lever) < 0.05);
    QVERIFY(std::fabs(apres.front().coucher - p.coucher) < 0.05);
    QVERIFY(std::fabs(apres.front().eclaire - p.eclaire) < 1e-6);

    const std::vector<Passage> avant = calcule(p.lever - 3600.0, p.culmination);
    QVERIFY(!avant.empty());
    QVERIFY(std::fabs(avant.back().lever - p.lever) < 0.05);
    QVERIFY(std::fabs(avant.back().coucher - p.coucher) < 0.05);

    // a window inside the pass: the satellite is above all through it
    const std::vector<Passage> dedans = calcule(p.lever + 30.0, p.coucher - 30.0);
    QCOMPARE(int(dedans.size()), 1);
    QVERIFY(std::isnan(dedans[0].lever) && std::isnan(dedans[0].coucher));
    QVERIFY(dedans[0].culmination >= p.lever + 30.0 && dedans[0].culmination <= p.coucher - 30.0);
}

// A geostationary satellite: always above from mid-latitudes under it, never from 80 degrees.
void TestPassages::geostationnaire()
{
    const TwoLE &j = *jeux().at(3);
    Theorie th;
    QVERIFY(th.init(j, true));
    double in[3] = {0, 0, 0}, f[3];
    QVERIFY(th.position(th.epoque, in));
    versFixe(in, th.epoque, f);
    const double lon = std::atan2(f[1], f[0]);
    auto calcule = [&](double latDeg) {
        CalculPassages c;
        c.parametres.observateur = {lon, latDeg * DEG, 0.0};
        c.parametres.debut = th.epoque;
        c.parametres.fin = th.epoque + 86400.0;
        c.parametres.hauteurMin = 10.0 * DEG;
        c.prepare(QList<TwoLE *>{jeux().at(3)}, MODELE_SGP4);
        return calculePassages(c, 1);
    };
    const std::vector<Passage> haut = calcule(45.0);
    QCOMPARE(int(haut.size()), 1);
    QVERIFY(std::isnan(haut[0].lever) && std::isnan(haut[0].coucher));
    // about 38 degrees high (elevation of a geostationary satellite at 45 degrees under it)
    QVERIFY(std::fabs(haut[0].hauteurCulmination / DEG - 38.2) < 0.5);
    QVERIFY(std::fabs(haut[0].azCulmination / DEG - 180.0) < 1.0);
    QVERIFY(calcule(80.0).empty());
    QVERIFY(calcule(-80.0).empty());
}

// The CSV lines: times with milliseconds and Z, angles with three decimals, empty fields.
void TestPassages::csv()
{
    QCOMPARE(QString::fromLatin1(ENTETE_CSV_PASSAGES),
             QStringLiteral("nom,numero,lever_utc,lever_azimut,culmination_utc,culmination_hauteur,"
                            "culmination_azimut,coucher_utc,coucher_azimut,eclaire,visible"));
    QCOMPARE(instantIso(0.0), QStringLiteral("2000-01-01T12:00:00.000Z"));
    QCOMPARE(instantIso(-43200.0 + 86400.0 * 366 + 0.0126), QStringLiteral("2001-01-01T00:00:00.013Z"));
    OrbitePassages o;
    QVERIFY(o.prepare(*jeux().at(0), MODELE_SGP4));
    QCOMPARE(o.numero, QStringLiteral("A0001"));
    QCOMPARE(o.nom, QStringLiteral("CAELORA TEST 1"));
    Passage p;
    p.lever = 100.0;
    p.azLever = 10.0 * DEG;
    p.culmination = 400.5;
    p.hauteurCulmination = 45.12345 * DEG;
    p.azCulmination = 359.9996 * DEG;
    p.eclaire = 0.555;
    p.visible = true;
    QCOMPARE(ligneCsvPassage(p, o),
             QStringLiteral("CAELORA TEST 1,A0001,2000-01-01T12:01:40.000Z,10.000,2000-01-01T12:06:40.500Z,"
                            "45.123,360.000,,,0.56,oui"));
    o.nom = QStringLiteral("A, \"B\"");
    QVERIFY(ligneCsvPassage(p, o).startsWith(QStringLiteral("\"A, \"\"B\"\"\",A0001,")));
}

// The continuous shadow margin agrees with the shadow test and is a distance.
void TestPassages::ombreContinue()
{
    const double R = TERRE_RAYON_EQ_M;
    const Vec3 soleil{UA_M, 0, 0};
    QVERIFY(std::fabs(margeOmbreTerre(Vec3{0, R + 400e3, 0}, soleil, R) - 400e3) < 1.0);
    QVERIFY(std::fabs(margeOmbreTerre(Vec3{-7000e3, 0, 0}, soleil, R) + R) < 1.0);
    {
        // distance from the Earth's centre to the line toward the Sun
        const Vec3 sat{-7000e3, R - 1000.0, 0};
        Vec3 u, c;
        v3_sub(&u, &soleil, &sat);
        v3_cross(&c, &sat, &u);
        QVERIFY(std::fabs(margeOmbreTerre(sat, soleil, R) - (v3_norm(&c) / v3_norm(&u) - R)) < 1e-3);
        QVERIFY(margeOmbreTerre(sat, soleil, R) < -1000.0);
    }
    for (double y : {R - 10.0, R + 10.0})
        QCOMPARE(margeOmbreTerre(Vec3{-7000e3, y, 0}, soleil, R) < 0.0,
                 dansOmbreTerre(Vec3{-7000e3, y, 0}, soleil, R));
}

QTEST_GUILESS_MAIN(TestPassages)
#include "test_passages.moc"
