// Events of the Sun and the Moon: places of date, altitudes, and their crossings found by
// racines.h.
#include "astro/evenements.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/ephemerides.h"
#include "astro/lune.h"
#include "astro/racines.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

namespace evenements {

namespace {

constexpr double ARCMIN = PI / 10800.0;                  // rad per minute of arc
constexpr double REFRACTION_HORIZON = 34.0 * ARCMIN;     // standard refraction at the horizon
constexpr double SOLEIL_LEVER = -50.0 * ARCMIN;          // upper limb with the refraction
constexpr double DEPRESSION_PAR_RACINE_M = 1.76 * ARCMIN; // dip of the horizon per sqrt(m)
constexpr double LUNE_DEMI_DIAMETRE_PARALLAXE = 0.2725;  // the Moon's radius / the Earth's
constexpr double ABERRATION_SOLEIL = 20.4898 * ARCSEC_EN_RAD;  // at one AU

// Time in the finders: UT days from J2000.0.
constexpr double TOLERANCE_J = 1e-8;       // 0.9 ms
constexpr double PAS_EXTREMA_J = 1.0 / 24; // the altitude's extrema are about 12 h apart
constexpr double PAS_PHASES_J = 1.0;       // a phase function's crossings are 14.8 days apart
constexpr double PAS_SAISONS_J = 5.0;      // a season function's crossings are 182 days apart
constexpr double MARGE_J = 1.5;            // the extrema around a span cover it
constexpr double ECART_PROCHAIN_S = 0.5;   // "next" means past the present event
constexpr double HORIZON_PROCHAIN_J = 400.0;

// The Earth's VSOP87 place (ecliptic of date, FK5) at whole TT days, evaluated in full once
// and kept (at most a few centuries of days), interpolated in between by the cubic through
// the four days around: within 0.001" of the series (the Moon's monthly term of 6" is the
// fastest), for a quarter of the cost of the shared grid of the views over a year's search,
// whose samples come and go over the span.
struct JourTerre {
    double l, b, r;
};

JourTerre terreDuJour(long long n)
{
    thread_local std::unordered_map<long long, JourTerre> jours;
    const auto i = jours.find(n);
    if (i != jours.end())
        return i->second;
    if (jours.size() > 200000)
        jours.clear();
    PlaneteHelio p;
    planeteVsop87Exacte(&p, double(n), PLANETE_TERRE);
    const JourTerre j{p.l, p.b, p.r};
    jours.emplace(n, j);
    return j;
}

void terre(double dTT, double *l, double *b, double *r)
{
    const double j = std::floor(dTT);
    const double s = dTT - j;
    const long long n = static_cast<long long>(j);
    JourTerre v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = terreDuJour(n - 1 + k);
    // the longitude made continuous across the turn
    for (int k = 1; k < 4; ++k)
        v[k].l = v[k - 1].l + std::remainder(v[k].l - v[k - 1].l, DEUX_PI);
    // Lagrange weights of the days -1, 0, 1, 2 at s
    const double w0 = -s * (s - 1) * (s - 2) / 6, w1 = (s + 1) * (s - 1) * (s - 2) / 2,
                 w2 = -(s + 1) * s * (s - 2) / 2, w3 = (s + 1) * s * (s - 1) / 6;
    *l = w0 * v[0].l + w1 * v[1].l + w2 * v[2].l + w3 * v[3].l;
    *b = w0 * v[0].b + w1 * v[1].b + w2 * v[2].b + w3 * v[3].b;
    *r = w0 * v[0].r + w1 * v[1].r + w2 * v[2].r + w3 * v[3].r;
}

double ttDe(double dUT)
{
    return dUT + jul2deltaET(dUT + JJ2000);
}

// The nutation in longitude and the true obliquity at dTT (TT days), rad.
struct Nutation {
    double dpsi, epsVrai;
};

Nutation nutation(double dTT)
{
    const double T = dTT / JOURS_PAR_SIECLE_JULIEN;
    Nutation n;
    double deps;
    nutationDeDate(T, true, &n.dpsi, &deps);
    n.epsVrai = obliquiteMoyenneDeg(T) * DEG_EN_RAD + deps;
    return n;
}

// Apparent geocentric ecliptic longitude and latitude (true equinox of date), distance (m),
// and the nutation of the instant, at dUT.
struct PlaceEcliptique {
    double lon, lat, dist;
    double dpsi, epsVrai;
};

PlaceEcliptique placeEcliptique(Astre astre, double dUT)
{
    const double dTT = ttDe(dUT);
    PlaceEcliptique p;
    const Nutation n = nutation(dTT);
    p.dpsi = n.dpsi;
    p.epsVrai = n.epsVrai;
    if (astre == Astre::Soleil) {
        // opposite the Earth's VSOP87 place (ecliptic of date, FK5), with the aberration
        double l, b, r;
        terre(dTT, &l, &b, &r);
        p.lon = l + PI + p.dpsi - ABERRATION_SOLEIL / r;
        p.lat = -b;
        p.dist = r * UA_M;
    } else {
        const LuneDeDate l = luneDeDate(dTT);
        p.lon = l.lon + p.dpsi;
        p.lat = l.lat;
        p.dist = l.dist;
    }
    return p;
}

// Unit vector of the true equator of date of the apparent ecliptic direction (lon, lat).
Vec3 equatorial(double lon, double lat, double epsVrai)
{
    const double cb = std::cos(lat), sb = std::sin(lat);
    const double cl = std::cos(lon), sl = std::sin(lon);
    const double ce = std::cos(epsVrai), se = std::sin(epsVrai);
    return Vec3{cb * cl, cb * sl * ce - sb * se, cb * sl * se + sb * ce};
}

// The vector e of the true equator of date in the Earth-fixed frame at dUT: turned by the
// apparent sidereal time (the mean one and the equation of the equinoxes).
Vec3 versTerrestre(const Vec3 &e, double dUT, const Nutation &n)
{
    const double T = dUT / JOURS_PAR_SIECLE_JULIEN;
    const double theta = TERRE_ROTATION_RAD_PAR_JOUR * dUT + TSMG_J2000_RAD
                         + T * T * (6.770708127e-6 - 4.50872966e-10 * T)
                         + n.dpsi * std::cos(n.epsVrai);
    const double ct = std::cos(theta), st = std::sin(theta);
    return Vec3{e.x * ct + e.y * st, -e.x * st + e.y * ct, e.z};
}

// The body's position in the Earth-fixed frame (m) at dUT.
Vec3 positionTerrestre(Astre astre, double dUT, double *dist)
{
    const PlaceEcliptique p = placeEcliptique(astre, dUT);
    const Vec3 u = versTerrestre(equatorial(p.lon, p.lat, p.epsVrai), dUT, Nutation{p.dpsi, p.epsVrai});
    *dist = p.dist;
    return Vec3{p.dist * u.x, p.dist * u.y, p.dist * u.z};
}

// Earth-fixed unit vector at dUT of the direction (ra, dec) of the true equator of date.
Vec3 directionTerrestre(double ra, double dec, double dUT)
{
    const double cd = std::cos(dec);
    return versTerrestre(Vec3{cd * std::cos(ra), cd * std::sin(ra), std::sin(dec)}, dUT,
                         nutation(ttDe(dUT)));
}

// Altitude and azimuth of the direction v (Earth-fixed) above the observer's horizon.
void versHorizon(const Lieu &lieu, const Vec3 &v, double *azimut, double *hauteur)
{
    const double cf = std::cos(lieu.lat), sf = std::sin(lieu.lat);
    const double cl = std::cos(lieu.lon), sl = std::sin(lieu.lon);
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const double haut = (cf * cl * v.x + cf * sl * v.y + sf * v.z) / n;
    const double est = -sl * v.x + cl * v.y;
    const double nord = -sf * cl * v.x - sf * sl * v.y + cf * v.z;
    *hauteur = std::asin(std::clamp(haut, -1.0, 1.0));
    if (azimut) {
        double a = std::atan2(est, nord);
        if (a < 0)
            a += DEUX_PI;
        *azimut = a;
    }
}

Vec3 positionObservateur(const Lieu &lieu)
{
    Vec3 o;
    geodeticToEarth(&o, lieu.lon, lieu.lat, lieu.altitude);
    return o;
}

double depression(double altitude)
{
    return altitude > 0 ? DEPRESSION_PAR_RACINE_M * std::sqrt(altitude) : 0.0;
}

// Topocentric altitude at dUT.
double hauteurTopo(Astre astre, const Lieu &lieu, const Vec3 &obs, double dUT, double *azimut)
{
    double dist;
    const Vec3 p = positionTerrestre(astre, dUT, &dist);
    double h;
    versHorizon(lieu, Vec3{p.x - obs.x, p.y - obs.y, p.z - obs.z}, azimut, &h);
    return h;
}

// The Moon's geocentric altitude less that of its rise and set.
double ecartLeverLune(const Lieu &lieu, double dUT)
{
    double dist;
    const Vec3 p = positionTerrestre(Astre::Lune, dUT, &dist);
    double h;
    versHorizon(lieu, p, nullptr, &h);
    return h - hauteurLeverLune(std::asin(TERRE_RAYON_EQ_M / dist), lieu.altitude);
}

Evenement evenement(Astre astre, Type type, const Lieu &lieu, double dUT)
{
    Evenement e;
    e.t = dUT * SECONDES_PAR_JOUR;
    e.type = type;
    e.astre = astre;
    horizontal(astre, lieu, e.t, &e.azimut, &e.hauteur);
    return e;
}

struct Seuil {
    double hauteur;
    Type montant, descendant;
};

// The event of a type at dUT, with the body's place then.
using Fabrique = std::function<Evenement(Type, double dUT)>;

// Crossings of thresholds by f between its successive extrema over [a, b] (days), where f
// is monotonic; those in [t0, t1) become events. Also the maxima as culminations when asked.
void croisementsAltitude(const racines::Fonction &f, const Fabrique &evenement, double t0,
                         double t1, const std::vector<Seuil> &seuils, bool culminations,
                         const racines::Fonction &hauteurCulmination,
                         std::vector<Evenement> *sortie)
{
    const double a = t0 - MARGE_J, b = t1 + MARGE_J;
    const std::vector<racines::Extremum> hauts = racines::maxima(f, a, b, PAS_EXTREMA_J, TOLERANCE_J);
    const racines::Fonction moinsF = [&f](double t) { return -f(t); };
    const std::vector<racines::Extremum> bas = racines::maxima(moinsF, a, b, PAS_EXTREMA_J, TOLERANCE_J);
    std::vector<racines::Extremum> bornes;
    bornes.push_back({a, f(a)});
    for (const racines::Extremum &x : hauts)
        bornes.push_back(x);
    for (const racines::Extremum &x : bas)
        bornes.push_back({x.t, -x.valeur});
    bornes.push_back({b, f(b)});
    std::sort(bornes.begin(), bornes.end(),
              [](const racines::Extremum &u, const racines::Extremum &v) { return u.t < v.t; });

    for (size_t i = 0; i + 1 < bornes.size(); ++i) {
        const racines::Extremum &u = bornes[i], &v = bornes[i + 1];
        if (v.t <= u.t)
            continue;
        for (const Seuil &s : seuils) {
            const double fu = u.valeur - s.hauteur, fv = v.valeur - s.hauteur;
            if ((fu < 0) == (fv < 0))
                continue;
            const racines::Fonction g = [&f, &s](double t) { return f(t) - s.hauteur; };
            const double t = racines::zero(g, u.t, v.t, fu, fv, TOLERANCE_J);
            if (t >= t0 && t < t1)
                sortie->push_back(evenement(fv > fu ? s.montant : s.descendant, t));
        }
    }
    if (culminations) {
        for (const racines::Extremum &x : hauts) {
            // the greatest topocentric altitude, close to that of f
            const racines::Extremum m =
                hauteurCulmination ? racines::maximum(hauteurCulmination, x.t - 0.02, x.t + 0.02, TOLERANCE_J) : x;
            if (m.t >= t0 && m.t < t1)
                sortie->push_back(evenement(Type::Culmination, m.t));
        }
    }
}

Fabrique fabrique(Astre astre, const Lieu &lieu)
{
    return [astre, &lieu](Type type, double dUT) { return evenement(astre, type, lieu, dUT); };
}

bool avecSoleilAltitude(Genre g)
{
    return g == Genre::LeverSoleil || g == Genre::CoucherSoleil || g == Genre::CulminationSoleil
           || g == Genre::DebutCrepusculeCivil || g == Genre::FinCrepusculeCivil
           || g == Genre::DebutCrepusculeNautique || g == Genre::FinCrepusculeNautique
           || g == Genre::DebutCrepusculeAstronomique || g == Genre::FinCrepusculeAstronomique;
}

// What one computation gives.
enum Familles { Soleil = 1, Lune = 2, Phases = 4, Saisons = 8, Toutes = 15 };

int familleDe(Genre g)
{
    if (avecSoleilAltitude(g))
        return Soleil;
    if (g == Genre::LeverLune || g == Genre::CoucherLune)
        return Lune;
    if (g == Genre::Saisons)
        return Saisons;
    return Phases;
}

// Events of the chosen families in [t0, t1) days, unsorted.
void calcule(int familles, const Lieu &lieu, double t0, double t1, std::vector<Evenement> *sortie)
{
    const Vec3 obs = positionObservateur(lieu);
    if (familles & Soleil) {
        const racines::Fonction h = [&lieu, &obs](double t) {
            return hauteurTopo(Astre::Soleil, lieu, obs, t, nullptr);
        };
        const std::vector<Seuil> seuils = {
            {hauteurLeverSoleil(lieu.altitude), Type::Lever, Type::Coucher},
            {-6.0 * DEG_EN_RAD, Type::DebutCrepusculeCivil, Type::FinCrepusculeCivil},
            {-12.0 * DEG_EN_RAD, Type::DebutCrepusculeNautique, Type::FinCrepusculeNautique},
            {-18.0 * DEG_EN_RAD, Type::DebutCrepusculeAstronomique, Type::FinCrepusculeAstronomique},
        };
        croisementsAltitude(h, fabrique(Astre::Soleil, lieu), t0, t1, seuils, true, nullptr, sortie);
    }
    if (familles & Lune) {
        const racines::Fonction g = [&lieu](double t) { return ecartLeverLune(lieu, t); };
        const racines::Fonction h = [&lieu, &obs](double t) {
            return hauteurTopo(Astre::Lune, lieu, obs, t, nullptr);
        };
        croisementsAltitude(g, fabrique(Astre::Lune, lieu), t0, t1,
                            {{0.0, Type::Lever, Type::Coucher}}, true, h, sortie);
    }
    // sin and -cos of an angle that grows: rising through 0 at 0 and 90 deg, falling at 180
    // and 270 deg.
    struct Quadrature {
        int famille;
        double pas;
        double decalage;
        Type montant, descendant;
        Astre astre;
    };
    const Quadrature quadratures[] = {
        {Phases, PAS_PHASES_J, 0.0, Type::NouvelleLune, Type::PleineLune, Astre::Lune},
        {Phases, PAS_PHASES_J, DEMI_PI, Type::PremierQuartier, Type::DernierQuartier, Astre::Lune},
        {Saisons, PAS_SAISONS_J, 0.0, Type::EquinoxePrintemps, Type::EquinoxeAutomne, Astre::Soleil},
        {Saisons, PAS_SAISONS_J, DEMI_PI, Type::SolsticeEte, Type::SolsticeHiver, Astre::Soleil},
    };
    for (const Quadrature &q : quadratures) {
        if (!(familles & q.famille))
            continue;
        const bool phase = q.famille == Phases;
        const racines::Fonction f = [phase, &q](double t) {
            const double s = placeEcliptique(Astre::Soleil, t).lon;
            const double angle = phase ? placeEcliptique(Astre::Lune, t).lon - s : s;
            return std::sin(angle - q.decalage);
        };
        for (const racines::Croisement &c : racines::croisements(f, t0, t1, q.pas, TOLERANCE_J)) {
            if (c.t >= t1)
                continue;
            sortie->push_back(evenement(q.astre, c.montant ? q.montant : q.descendant, lieu, c.t));
        }
    }
}

void trie(std::vector<Evenement> *v)
{
    std::stable_sort(v->begin(), v->end(),
                     [](const Evenement &a, const Evenement &b) { return a.t < b.t; });
}

bool valable(const Lieu &lieu, double t0, double t1)
{
    return std::isfinite(t0) && std::isfinite(t1) && t1 > t0 && std::isfinite(lieu.lon)
           && std::isfinite(lieu.lat) && std::fabs(lieu.lat) <= DEMI_PI
           && std::isfinite(lieu.altitude);
}

// The first rise, culmination and set of v in [t0, t0 + 86400 s).
Journee premiers(std::vector<Evenement> v, double t0)
{
    trie(&v);
    Journee j;
    for (const Evenement &e : v) {
        if (e.t < t0 || e.t >= t0 + SECONDES_PAR_JOUR)
            continue;
        if (e.type == Type::Lever && !j.aLever) {
            j.aLever = true;
            j.lever = e;
        } else if (e.type == Type::Coucher && !j.aCoucher) {
            j.aCoucher = true;
            j.coucher = e;
        } else if (e.type == Type::Culmination && !j.aCulmination) {
            j.aCulmination = true;
            j.culmination = e;
        }
    }
    return j;
}

} // namespace

double hauteurLeverSoleil(double altitude)
{
    return SOLEIL_LEVER - depression(altitude);
}

double hauteurLeverLune(double parallaxe, double altitude)
{
    return (1.0 - LUNE_DEMI_DIAMETRE_PARALLAXE) * parallaxe - REFRACTION_HORIZON
           - depression(altitude);
}

void horizontal(Astre astre, const Lieu &lieu, double t, double *azimut, double *hauteur)
{
    if (astre == Astre::Fixe) {
        *hauteur = std::nan("");
        if (azimut)
            *azimut = std::nan("");
        return;
    }
    *hauteur = hauteurTopo(astre, lieu, positionObservateur(lieu), t / SECONDES_PAR_JOUR, azimut);
}

double ecartLever(Astre astre, const Lieu &lieu, double t)
{
    const double d = t / SECONDES_PAR_JOUR;
    if (astre == Astre::Fixe)
        return std::nan("");
    if (astre == Astre::Lune)
        return ecartLeverLune(lieu, d);
    return hauteurTopo(Astre::Soleil, lieu, positionObservateur(lieu), d, nullptr)
           - hauteurLeverSoleil(lieu.altitude);
}

const char *nomType(Type type)
{
    switch (type) {
    case Type::Lever: return "lever";
    case Type::Coucher: return "coucher";
    case Type::Culmination: return "culmination";
    case Type::DebutCrepusculeCivil: return "debut_crepuscule_civil";
    case Type::FinCrepusculeCivil: return "fin_crepuscule_civil";
    case Type::DebutCrepusculeNautique: return "debut_crepuscule_nautique";
    case Type::FinCrepusculeNautique: return "fin_crepuscule_nautique";
    case Type::DebutCrepusculeAstronomique: return "debut_crepuscule_astronomique";
    case Type::FinCrepusculeAstronomique: return "fin_crepuscule_astronomique";
    case Type::NouvelleLune: return "nouvelle_lune";
    case Type::PremierQuartier: return "premier_quartier";
    case Type::PleineLune: return "pleine_lune";
    case Type::DernierQuartier: return "dernier_quartier";
    case Type::EquinoxePrintemps: return "equinoxe_printemps";
    case Type::SolsticeEte: return "solstice_ete";
    case Type::EquinoxeAutomne: return "equinoxe_automne";
    case Type::SolsticeHiver: return "solstice_hiver";
    }
    return "";
}

const char *nomAstre(Astre astre)
{
    switch (astre) {
    case Astre::Soleil: return "Soleil";
    case Astre::Lune: return "Lune";
    case Astre::Fixe: return "fixe";
    }
    return "";
}

bool estDuGenre(const Evenement &e, Genre g)
{
    const bool soleil = e.astre == Astre::Soleil;
    switch (g) {
    case Genre::LeverSoleil: return soleil && e.type == Type::Lever;
    case Genre::CoucherSoleil: return soleil && e.type == Type::Coucher;
    case Genre::CulminationSoleil: return soleil && e.type == Type::Culmination;
    case Genre::DebutCrepusculeCivil: return e.type == Type::DebutCrepusculeCivil;
    case Genre::FinCrepusculeCivil: return e.type == Type::FinCrepusculeCivil;
    case Genre::DebutCrepusculeNautique: return e.type == Type::DebutCrepusculeNautique;
    case Genre::FinCrepusculeNautique: return e.type == Type::FinCrepusculeNautique;
    case Genre::DebutCrepusculeAstronomique: return e.type == Type::DebutCrepusculeAstronomique;
    case Genre::FinCrepusculeAstronomique: return e.type == Type::FinCrepusculeAstronomique;
    case Genre::LeverLune: return !soleil && e.type == Type::Lever;
    case Genre::CoucherLune: return !soleil && e.type == Type::Coucher;
    case Genre::NouvelleLune: return e.type == Type::NouvelleLune;
    case Genre::PremierQuartier: return e.type == Type::PremierQuartier;
    case Genre::PleineLune: return e.type == Type::PleineLune;
    case Genre::DernierQuartier: return e.type == Type::DernierQuartier;
    case Genre::Saisons:
        return e.type == Type::EquinoxePrintemps || e.type == Type::SolsticeEte
               || e.type == Type::EquinoxeAutomne || e.type == Type::SolsticeHiver;
    }
    return false;
}

std::vector<Evenement> liste(const Lieu &lieu, double t0, double t1)
{
    std::vector<Evenement> v;
    if (!valable(lieu, t0, t1))
        return v;
    calcule(Toutes, lieu, t0 / SECONDES_PAR_JOUR, t1 / SECONDES_PAR_JOUR, &v);
    // an event computed on the span's edge in days may fall a hair outside it in seconds
    v.erase(std::remove_if(v.begin(), v.end(),
                           [t0, t1](const Evenement &e) { return e.t < t0 || e.t >= t1; }),
            v.end());
    trie(&v);
    return v;
}

std::vector<Evenement> listeGenre(Genre g, const Lieu &lieu, double t0, double t1)
{
    std::vector<Evenement> v;
    if (!valable(lieu, t0, t1))
        return v;
    calcule(familleDe(g), lieu, t0 / SECONDES_PAR_JOUR, t1 / SECONDES_PAR_JOUR, &v);
    v.erase(std::remove_if(v.begin(), v.end(),
                           [g, t0, t1](const Evenement &e) {
                               return !estDuGenre(e, g) || e.t < t0 || e.t >= t1;
                           }),
            v.end());
    trie(&v);
    return v;
}

bool prochain(Genre g, const Lieu &lieu, double t, int sens, Evenement *e)
{
    if (!e || !std::isfinite(t) || sens == 0)
        return false;
    const double jour = SECONDES_PAR_JOUR;
    // a window that holds one event of the kind in most cases, widened while it holds none
    double fenetre = familleDe(g) == Saisons ? 100.0 * jour
                     : familleDe(g) == Phases ? 32.0 * jour
                                              : 2.0 * jour;
    double deja = 0.0;  // the part already searched
    while (deja < HORIZON_PROCHAIN_J * jour) {
        const double a = sens > 0 ? t + ECART_PROCHAIN_S + deja : t - ECART_PROCHAIN_S - deja - fenetre;
        const double b = sens > 0 ? a + fenetre : t - ECART_PROCHAIN_S - deja;
        const std::vector<Evenement> v = listeGenre(g, lieu, a, b);
        if (!v.empty()) {
            *e = sens > 0 ? v.front() : v.back();
            return true;
        }
        deja += fenetre;
        fenetre *= 2.0;
    }
    return false;
}

Journee journee(Astre astre, const Lieu &lieu, double t0)
{
    if (astre == Astre::Fixe || !valable(lieu, t0, t0 + SECONDES_PAR_JOUR))
        return Journee{};
    std::vector<Evenement> v;
    calcule(astre == Astre::Soleil ? Soleil : Lune, lieu, t0 / SECONDES_PAR_JOUR,
            (t0 + SECONDES_PAR_JOUR) / SECONDES_PAR_JOUR, &v);
    return premiers(std::move(v), t0);
}

Journee journeeFixe(double ra, double dec, const Lieu &lieu, double t0)
{
    if (!std::isfinite(ra) || !std::isfinite(dec) || std::fabs(dec) > DEMI_PI
        || !valable(lieu, t0, t0 + SECONDES_PAR_JOUR))
        return Journee{};
    const auto hauteur = [ra, dec, &lieu](double dUT, double *azimut) {
        double h;
        versHorizon(lieu, directionTerrestre(ra, dec, dUT), azimut, &h);
        return h;
    };
    // Time in the finders from the day's start: the maximum's tolerance grows with the
    // size of the time (sqrt(eps) |t|, 13 s at 9000 days from J2000.0), and the altitude is
    // flat at the top.
    const double origine = t0 / SECONDES_PAR_JOUR;
    const racines::Fonction f = [&hauteur, origine](double s) { return hauteur(origine + s, nullptr); };
    const Fabrique fait = [&hauteur, origine](Type type, double s) {
        Evenement e;
        e.t = (origine + s) * SECONDES_PAR_JOUR;
        e.type = type;
        e.astre = Astre::Fixe;
        e.hauteur = hauteur(origine + s, &e.azimut);
        return e;
    };
    const double seuil = -REFRACTION_HORIZON - depression(lieu.altitude);
    std::vector<Evenement> v;
    croisementsAltitude(f, fait, 0.0, 1.0, {{seuil, Type::Lever, Type::Coucher}}, true, nullptr, &v);
    return premiers(std::move(v), t0);
}

bool directionPlanete(int k, double t, double *ra, double *dec)
{
    if (k < 0 || k >= NB_PLANETES || k == PLANETE_TERRE || !std::isfinite(t))
        return false;
    const double dTT = ttDe(t / SECONDES_PAR_JOUR);
    const auto rectangulaire = [](double l, double b, double r) {
        return Vec3{r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
    };
    double l, b, r;
    terre(dTT, &l, &b, &r);
    const Vec3 terreH = rectangulaire(l, b, r);
    // the planet where it was when its light left it (three passes: well below a second)
    Vec3 g{0, 0, 0};
    double retardJ = 0.0;
    for (int passe = 0; passe < 3; ++passe) {
        PlaneteHelio p;
        planeteVsop87Exacte(&p, dTT - retardJ, k);
        const Vec3 h = rectangulaire(p.l, p.b, p.r);
        g = Vec3{h.x - terreH.x, h.y - terreH.y, h.z - terreH.z};
        retardJ = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z) * TEMPS_LUMIERE_UA_J;
    }
    const Nutation n = nutation(dTT);
    const double lon = std::atan2(g.y, g.x) + n.dpsi;
    const double lat = std::atan2(g.z, std::hypot(g.x, g.y));
    const Vec3 e = equatorial(lon, lat, n.epsVrai);
    *ra = angle_mod(std::atan2(e.y, e.x), DEUX_PI);
    *dec = std::asin(std::clamp(e.z, -1.0, 1.0));
    return true;
}

bool placeApparenteEtoile(double ra2000, double dec2000, double pmRa, double pmDec, double t,
                          double *ra, double *dec)
{
    if (!std::isfinite(ra2000) || !std::isfinite(dec2000) || !std::isfinite(pmRa)
        || !std::isfinite(pmDec) || !std::isfinite(t))
        return false;
    const double dTT = ttDe(t / SECONDES_PAR_JOUR);
    const double T = dTT / JOURS_PAR_SIECLE_JULIEN;
    // proper motion, precession to the mean equator of date, annual aberration
    const double a0 = ra2000 + pmRa * dTT / JOURS_PAR_AN_JULIEN;
    const double d0 = dec2000 + pmDec * dTT / JOURS_PAR_AN_JULIEN;
    const Vec3 u0{std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
    Mat3 P;
    matricePrecession(&P, 0.0, T);
    Vec3 u;
    m3_mulv(&u, &P, &u0);
    Vec3 aberration;
    if (aberrationALaDate(dTT, 0.0, &aberration))
        u = aberre(u, aberration);
    // nutation: through the mean ecliptic of date, the longitude moved by dpsi, back by the
    // true obliquity
    const Nutation n = nutation(dTT);
    const double eps = obliquiteMoyenneDeg(T) * DEG_EN_RAD;
    const double ce = std::cos(eps), se = std::sin(eps);
    const double lon = std::atan2(u.y * ce + u.z * se, u.x);
    const double lat = std::asin(std::clamp(-u.y * se + u.z * ce, -1.0, 1.0));
    const Vec3 e = equatorial(lon + n.dpsi, lat, n.epsVrai);
    *ra = angle_mod(std::atan2(e.y, e.x), DEUX_PI);
    *dec = std::asin(std::clamp(e.z, -1.0, 1.0));
    return true;
}

Journee journeePlanete(int k, const Lieu &lieu, double t0)
{
    double ra, dec;
    if (!directionPlanete(k, t0 + SECONDES_PAR_JOUR / 2, &ra, &dec))
        return Journee{};
    return journeeFixe(ra, dec, lieu, t0);
}

} // namespace evenements
