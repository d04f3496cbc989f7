// Planet ephemerides from mean orbital elements of date.
#include "astro/planetes.h"

#include <cmath>

#include "astro/constantes.h"
#include "astro/ephemerides.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace {

constexpr double KEPLER_RESIDU_RAD = 1e-13;  // rad, end of Newton's iterations
constexpr int KEPLER_MAX_EVAL = 10;          // evaluations of the residual at most

// Cubic polynomial c0 + c1 T + c2 T^2 + c3 T^3 of one element.
struct Polynome {
    double c0, c1, c2, c3;
};

// Mean elements of date of one planet; angles in degrees, a in AU.
struct PolynomesPlanete {
    Polynome L, a, e, i, Omega, varpi;
};

// Meeus, Astronomical Algorithms, table 31.A (mean equinox of date), T in Julian centuries.
constexpr PolynomesPlanete ELEMENTS_DATE[NB_PLANETES] = {
    {// Mercure
     {252.250906, 149474.0722491, 0.0003035, 0.000000018},
     {0.38709831, 0.0, 0.0, 0.0},
     {0.20563175, 0.000020407, -0.0000000283, -0.00000000018},
     {7.004986, 0.0018215, -0.0000181, 0.000000056},
     {48.330893, 1.1861883, 0.00017542, 0.000000215},
     {77.456119, 1.5564776, 0.00029544, 0.000000009}},
    {// Venus
     {181.979801, 58519.2130302, 0.00031014, 0.000000015},
     {0.72332982, 0.0, 0.0, 0.0},
     {0.00677192, -0.000047765, 0.0000000981, 0.00000000046},
     {3.394662, 0.0010037, -0.00000088, -0.000000007},
     {76.67992, 0.9011206, 0.00040618, -0.000000093},
     {131.563703, 1.4022288, -0.00107618, -0.000005678}},
    {// Terre
     {100.466457, 36000.7698278, 0.00030322, 0.00000002},
     {1.000001018, 0.0, 0.0, 0.0},
     {0.01670863, -0.000042037, -0.0000001267, 0.00000000014},
     {0.0, 0.0, 0.0, 0.0},
     {0.0, 0.0, 0.0, 0.0},
     {102.937348, 1.7195366, 0.00045688, -0.000000018}},
    {// Mars
     {355.433, 19141.6964471, 0.00031052, 0.000000016},
     {1.523679342, 0.0, 0.0, 0.0},
     {0.09340065, 0.000090484, -0.0000000806, -0.00000000025},
     {1.849726, -0.0006011, 0.00001276, -0.000000007},
     {49.588093, 0.7720959, 0.00001557, 0.000002267},
     {336.060234, 1.8410449, 0.00013477, 0.000000536}},
    {// Jupiter
     {34.351519, 3036.3027748, 0.0002233, 0.000000037},
     {5.202603209, 0.0000001913, 0.0, 0.0},
     {0.04849793, 0.000163225, -0.0000004714, -0.00000000201},
     {1.303267, -0.0054965, 0.00000466, -0.000000002},
     {100.464407, 1.0209774, 0.00040315, 0.000000404},
     {14.331207, 1.6126352, 0.00103042, -0.000004464}},
    {// Saturne
     {50.077444, 1223.5110686, 0.00051908, -0.00000003},
     {9.554909192, -0.000002139, 0.000000004, 0.0},
     {0.05554814, -0.0003446641, -0.0000006436, 0.0000000034},
     {2.488879, -0.0037362, -0.00001519, 0.000000087},
     {113.665503, 0.877088, -0.00012176, -0.000002249},
     {93.057237, 1.9637613, 0.00083753, 0.000004928}},
    {// Uranus
     {314.055005, 429.8640561, 0.0003039, 0.000000026},
     {19.218446062, -0.0000000372, 0.00000000098, 0.0},
     {0.04638122, -0.000027293, 0.0000000789, 0.00000000024},
     {0.773197, 0.0007744, 0.00003749, -0.000000092},
     {74.005957, 0.5211278, 0.00133947, 0.000018484},
     {173.005291, 1.486379, 0.00021406, 0.000000434}},
    {// Neptune
     {304.348665, 219.8833092, 0.00030882, 0.000000018},
     {30.110386869, -0.0000001663, 0.00000000069, 0.0},
     {0.00945575, 0.000006033, 0.0, -0.00000000005},
     {1.769953, -0.0093082, -0.00000708, 0.000000027},
     {131.784057, 1.1022039, 0.00025952, -0.000000637},
     {48.120276, 1.4262957, 0.00038434, 0.00000002}},
};

// Orbital periods, days: a planet's recompute rate is 2 pi / period, rad per day (the
// Earth's, the Sun's mean motion, the rate of computeSun).
constexpr double PERIODE_J[NB_PLANETES] = {87.5, 224.7, 365.25, 687.0,
                                           4331.0, 10747.0, 30589.0, 59802.0};

// Visual magnitude of a planet: A + B cos(theta), theta the angle at the Sun between the
// planet and the Earth. A and B span the planet's magnitude range (A -/+ |B|); the sign of B
// puts the bright end where the lit face turns to the Earth: at opposition (theta = 0) for
// the outer planets, at superior conjunction (theta = pi) for Mercury. Venus keeps its
// faint end at superior conjunction. Uranus and Neptune keep A.
struct Magnitude {
    bool phase;  // false: the magnitude stays A
    double A, B;
};
constexpr Magnitude MAGNITUDE[NB_PLANETES] = {
    {true, 1.7, 3.8},    {true, -4.2, -0.4}, {false, 0.0, 0.0},  {true, -0.55, -2.35},
    {true, -2.2, -0.6},  {true, 0.48, -0.72}, {false, 5.3, 0.0},  {false, 8.0, 0.0}};

// VSOP87 model: heliocentric position of each planet where the light seen at planetT[k]
// left it, ecliptic and equinox of date, AU (entry 2 unused).
Vec3 planetEmise[NB_PLANETES] = {};

double evalue(const Polynome &c, double T)
{
    return c.c0 + T * (c.c1 + T * (c.c2 + T * c.c3));
}

// Precision of the last call that did any work (with planetsT, the key of the call).
double planetsP = JAMAIS_CALCULE;

}  // namespace

const char *const planetNames[NB_PLANETES] = {"Mercure", "Venus",   "Terre",  "Mars",
                                              "Jupiter", "Saturne", "Uranus", "Neptune"};
double planetsT = JAMAIS_CALCULE;
double planetT[NB_PLANETES] = {JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE,
                               JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE};
PlaneteHelio planetHelio[NB_PLANETES] = {};
Vec3 planetGeo[NB_PLANETES] = {};
double planetMag[NB_PLANETES] = {1.7, -4.2, 0.0, -0.55, -2.2, 0.48, 5.3, 8.0};

void setModeleEphemerides(ModeleEphemerides modele)
{
    if (modele == modeleEphemerides)
        return;
    modeleEphemerides = modele;
    sunT = JAMAIS_CALCULE;
    planetsT = JAMAIS_CALCULE;
    for (double &t : planetT)
        t = JAMAIS_CALCULE;
}

bool initPlanets(int elementsDate, int solution)
{
    if (elementsDate != 0 || solution != 1) {
        rapporteErreur(QStringLiteral("ERREUR"),
                       QStringLiteral("Éphémérides des planètes : modèle (%1, %2) inconnu, "
                                      "seul (0, 1) existe")
                           .arg(elementsDate)
                           .arg(solution));
        return false;
    }
    return true;
}

// Mean elements of date, Meeus, Astronomical Algorithms, table 31.A. T: Julian centuries
// (TT) from J2000.0. L reduced to [0, 2 pi); angles in rad, a in AU.
void planetMeanElements(ElementsPlanete *el, double T, int k)
{
    const PolynomesPlanete &c = ELEMENTS_DATE[k];
    el->L = deg2rad(angle_mod(evalue(c.L, T), 360.0));
    el->a = evalue(c.a, T);
    el->e = evalue(c.e, T);
    el->i = deg2rad(evalue(c.i, T));
    el->Omega = deg2rad(evalue(c.Omega, T));
    el->varpi = deg2rad(evalue(c.varpi, T));
}

// Kepler's equation by Newton's method (Meeus, ch. 30): M mean anomaly (rad), e < 1.
double solveKepler(double M, double e, int *nbEval)
{
    double E = M;
    int n = 0;
    while (true) {
        const double rho = M - (E - e * std::sin(E));
        ++n;
        if (std::fabs(rho) < KEPLER_RESIDU_RAD || n == KEPLER_MAX_EVAL)
            break;
        E += rho / (1.0 - e * std::cos(E));
    }
    if (nbEval != nullptr)
        *nbEval = n;
    return E;
}

// Heliocentric position of planet k at T Julian centuries (TT), ecliptic and equinox of
// date: Keplerian orbit of the mean elements, through the true anomaly.
void planetElements(PlaneteHelio *rec, double T, int k)
{
    ElementsPlanete el;
    planetMeanElements(&el, T, k);
    const double M = el.L - el.varpi;
    const double omega = el.varpi - el.Omega;
    const double E = solveKepler(M, el.e);
    const double r = el.a * (1.0 - el.e * std::cos(E));
    const double nu =
        2.0 * std::atan(std::sqrt((1.0 + el.e) / (1.0 - el.e)) * std::sin(E) / (1.0 + std::cos(E)));
    const double u = nu + omega;
    const double su = std::sin(u);
    const double cu = std::cos(u);
    const double ci = std::cos(el.i);
    const double si = std::sin(el.i);
    rec->l = std::atan2(ci * su, cu) + el.Omega;
    rec->b = std::asin(si * su);
    const double cb = std::cos(rec->b);
    rec->x = r * cb * std::cos(rec->l);
    rec->y = r * cb * std::sin(rec->l);
    rec->z = r * si * su;
    rec->r = r;
}

// Planets at d = TT days from J2000.0 with precision p (rad): the heliocentric record of each
// planet at its own grid instant (instantGrille at its mean motion; mean elements or VSOP87,
// as astro/ephemerides.h selects), then geocentric positions (equatorial frame of date, m;
// entry 2 the Sun) and magnitudes at every new date or precision, with the mean obliquity of
// d. With the mean elements the geocentric positions are geometric. With VSOP87 each planet
// is taken where the light seen at its grid instant left it (Meeus ch. 33: the light time
// from its geometric distance to the Earth's record, which one more iteration, or the Earth
// taken at the planet's own instant, would move by less than 0.001"; the Sun stays at the
// origin), then all, the Sun included, get the annual aberration the stars get at precision
// p, from the Sun brought up to date (aberrationDeDate).
void computePlanets(double d, double p)
{
    if (d == planetsT && p == planetsP)
        return;
    planetsT = d;
    planetsP = p;
    const bool vsop87 = modeleEphemerides == ModeleEphemerides::Vsop87;
    bool recalcule[NB_PLANETES] = {};
    for (int k = 0; k < NB_PLANETES; ++k) {
        const double vitesse =
            k == PLANETE_TERRE ? VITESSE_SOLEIL_RAD_PAR_JOUR : DEUX_PI / PERIODE_J[k];
        const double t = instantGrille(d, vitesse, p);
        if (t != planetT[k]) {
            planetT[k] = t;
            recalcule[k] = true;
            if (vsop87)
                planeteVsop87(&planetHelio[k], t, k);
            else
                planetElements(&planetHelio[k], t / JOURS_PAR_SIECLE_JULIEN, k);
        }
    }

    const PlaneteHelio &terre = planetHelio[PLANETE_TERRE];
    Vec3 aberration;
    bool avecAberration = false;
    if (vsop87) {
        computeSun(d, p);  // the Sun that gives the aberration
        majObliquite(d / JOURS_PAR_SIECLE_JULIEN, p);
        avecAberration = aberrationDeDate(p, &aberration);
        // the light time from the planet's record and the Earth's: again whenever either of
        // them is computed again, so that it depends on their two grid instants only
        for (int k = 0; k < NB_PLANETES; ++k) {
            if (k == PLANETE_TERRE || !(recalcule[k] || recalcule[PLANETE_TERRE]))
                continue;
            const PlaneteHelio &h = planetHelio[k];
            const Vec3 geometrique{h.x - terre.x, h.y - terre.y, h.z - terre.z};
            planetEmise[k] =
                planeteVsop87Emise(planetT[k], v3_norm(&geometrique) * TEMPS_LUMIERE_UA_J, k);
        }
    } else {
        majObliquite(d / JOURS_PAR_SIECLE_JULIEN, p);
    }
    for (int k = 0; k < NB_PLANETES; ++k) {
        const PlaneteHelio &h = planetHelio[k];
        Vec3 ecl;
        if (k == PLANETE_TERRE)
            ecl = Vec3{-terre.x, -terre.y, -terre.z};
        else if (vsop87)
            ecl = Vec3{planetEmise[k].x - terre.x, planetEmise[k].y - terre.y,
                       planetEmise[k].z - terre.z};
        else
            ecl = Vec3{h.x - terre.x, h.y - terre.y, h.z - terre.z};
        m3_mulv(&planetGeo[k], &eclToEq, &ecl);
        v3_scale(&planetGeo[k], UA_M, &planetGeo[k]);
    }
    if (avecAberration) {
        for (Vec3 &g : planetGeo) {
            Vec3 u;
            const double r = v3_unitn(&u, &g);
            u = aberre(u, aberration);
            v3_scale(&g, r, &u);
        }
    }

    for (int k = 0; k < NB_PLANETES; ++k) {
        const Magnitude &m = MAGNITUDE[k];
        if (!m.phase)
            continue;
        const PlaneteHelio &h = planetHelio[k];
        const double cosTheta =
            (h.x * terre.x + h.y * terre.y + h.z * terre.z) / (h.r * terre.r);
        planetMag[k] = m.A + m.B * cosTheta;
    }
}
