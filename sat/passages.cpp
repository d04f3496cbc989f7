// Passes of satellites: crossings of the minimum elevation found by a coarse search whose
// steps come from the orbit's geometry, refined by Brent; culmination, sunlight, visibility.
#include "sat/passages.h"

#include "astro/dates.h"
#include "astro/racines.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/ombre.h"
#include "sat/omm.h"
#include "sat/twole.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr double OMEGA_TERRE_RAD_S = 7.2921158553e-5;  // sidereal rotation of the Earth
constexpr double J2000_MS_UNIX = 946728000000.0;       // J2000.0 in ms of the Unix clock
constexpr double PAS_TABLE_SOLEIL_S = 3600.0;
constexpr double TOLERANCE_CROISEMENT_S = 0.01;
constexpr double TOLERANCE_CULMINATION_S = 0.02;
constexpr double DUREE_UNIMODALE_S = 1200.0;  // passes up to this long have a single maximum
constexpr double MARGE_OMBRE_M = 2000.0;       // shadow edge: no finer sampling near it
constexpr double MARGE_SOLEIL_RAD = 0.05 * DEG_EN_RAD;
constexpr double MARGE_VITESSE = 1.1;          // osculating speeds above the mean elements'

} // namespace

// ---------------------------------------------------------------- observer and frames

RepereObservateur::RepereObservateur(const ObservateurPassages &obs)
{
    const double sl = std::sin(obs.lat), cl = std::cos(obs.lat);
    const double so = std::sin(obs.lon), co = std::cos(obs.lon);
    const double e2 = WGS84_APLATISSEMENT * (2.0 - WGS84_APLATISSEMENT);
    const double N = WGS84_A_M / std::sqrt(1.0 - e2 * sl * sl);
    position = Vec3{(N + obs.hauteur) * cl * co, (N + obs.hauteur) * cl * so,
                    (N * (1.0 - e2) + obs.hauteur) * sl};
    zenith = Vec3{cl * co, cl * so, sl};
    est = Vec3{-so, co, 0.0};
    nord = Vec3{-sl * co, -sl * so, cl};
}

void RepereObservateur::horizontales(const Vec3 &fixe, double &hauteur, double &azimut,
                                     double &distance) const
{
    Vec3 d;
    v3_sub(&d, &fixe, &position);
    distance = v3_norm(&d);
    hauteur = std::asin(std::clamp(v3_dot(&d, &zenith) / distance, -1.0, 1.0));
    azimut = std::atan2(v3_dot(&d, &est), v3_dot(&d, &nord));
    if (azimut < 0.0)
        azimut += DEUX_PI;
}

Vec3 versTerrestre(const Vec3 &inertiel, double t)
{
    // The sidereal time of the day's noon (J2000.0 + whole days) and its rate there: within
    // half a day the IAU 1982 expression is that line, within the rounding of a Julian day held
    // in a double (1e-9 rad), for far fewer operations.
    thread_local double jourRef = std::numeric_limits<double>::quiet_NaN(), gRef = 0.0, vitesseRef = 0.0;
    const double jour = std::round(t / SECONDES_PAR_JOUR);
    if (jour != jourRef) {
        jourRef = jour;
        gRef = sideralMoyen1982(JJ2000 + jour);
        const double T = jour / JOURS_PAR_SIECLE_JULIEN;
        const double secondesParSiecle = 876600.0 * 3600.0 + 8640184.812866 + 2.0 * 0.093104 * T - 3.0 * 6.2e-6 * T * T;
        vitesseRef = secondesParSiecle / (JOURS_PAR_SIECLE_JULIEN * SECONDES_PAR_JOUR) * (DEUX_PI / SECONDES_PAR_JOUR);
    }
    const double g = gRef + vitesseRef * (t - jour * SECONDES_PAR_JOUR);
    const double c = std::cos(g), s = std::sin(g);
    return Vec3{c * inertiel.x + s * inertiel.y, -s * inertiel.x + c * inertiel.y, inertiel.z};
}

// ---------------------------------------------------------------- the Sun

void TableSoleil::construit(double t0, double t1)
{
    debut = std::floor(t0 / PAS_TABLE_SOLEIL_S) * PAS_TABLE_SOLEIL_S - PAS_TABLE_SOLEIL_S;
    const int n = int(std::ceil((t1 - debut) / PAS_TABLE_SOLEIL_S)) + 2;
    points.assign(std::size_t(std::max(n, 2)), Vec3{});
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double d = (debut + double(k) * PAS_TABLE_SOLEIL_S) / SECONDES_PAR_JOUR;
        const SoleilDeDate s = soleilDeDate(d + jul2deltaET(d + JJ2000));
        const double eps = obliquiteMoyenneDeg(s.T) * DEG_EN_RAD;
        const double x = s.dist * std::cos(s.lat) * std::cos(s.lon);
        const double y = s.dist * std::cos(s.lat) * std::sin(s.lon);
        const double z = s.dist * std::sin(s.lat);
        points[k] = Vec3{x, y * std::cos(eps) - z * std::sin(eps), y * std::sin(eps) + z * std::cos(eps)};
    }
}

Vec3 TableSoleil::position(double t) const
{
    if (points.empty())
        return Vec3{UA_M, 0.0, 0.0};
    const double u = std::clamp((t - debut) / PAS_TABLE_SOLEIL_S, 0.0, double(points.size() - 1));
    const std::size_t i = std::min(std::size_t(u), points.size() - 2);
    const double f = u - double(i);
    const Vec3 &a = points[i], &b = points[i + 1];
    return Vec3{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

// ---------------------------------------------------------------- satellites

void OrbitePassages::bornes(double demiAxe, double exc, double cosI)
{
    periode = DEUX_PI * std::sqrt(demiAxe * demiAxe * demiAxe / MU_TERRE);
    const double rp = demiAxe * (1.0 - exc), ra = demiAxe * (1.0 + exc);
    // the speed at perigee, and never above the escape speed at the Earth's surface, which no
    // satellite still up exceeds
    const double vPerigee = std::sqrt(MU_TERRE * std::max(0.0, 2.0 / rp - 1.0 / demiAxe));
    const double vEvasion = std::sqrt(2.0 * MU_TERRE / (0.99 * TERRE_RAYON_EQ_M));
    const double v = std::isfinite(vPerigee) ? std::min(MARGE_VITESSE * vPerigee, vEvasion) : vEvasion;
    // speed over the ground: |v - w x r|^2 = v^2 - 2 w h cos i + (w r_xy)^2, h the angular
    // momentum (the ground follows a prograde satellite), each term at its worst
    const double wr = OMEGA_TERRE_RAD_S * MARGE_VITESSE * ra;
    const double h = std::sqrt(MU_TERRE * demiAxe * (1.0 - exc * exc));
    const double hz = h * cosI * (cosI > 0.0 ? 1.0 / MARGE_VITESSE : MARGE_VITESSE);
    const double v2 = v * v - 2.0 * OMEGA_TERRE_RAD_S * hz + wr * wr;
    vitesseMax = std::isfinite(v2) && v2 > 0.0 ? std::min(std::sqrt(v2), v + wr) : v + wr;
    // never below a tenth of the triangle's bound (a geostationary satellite barely moves)
    vitesseMax = std::max(vitesseMax, 0.1 * (v + wr));
}

bool OrbitePassages::prepare(const TwoLE &jeu, int modele, QString *erreur)
{
    nom = nomEnTexte(jeu.nom);
    numero = numeroPublie(jeu.numCatalogue);
    const double n = jeu.mouvMoyen * TOUR_PAR_JOUR_EN_RAD_S;
    if (!(n > 0.0) || !std::isfinite(n) || !(jeu.excentricite >= 0.0 && jeu.excentricite < 1.0)) {
        if (erreur)
            *erreur = QStringLiteral("mouvement moyen ou excentricité hors domaine");
        return false;
    }
    const double jj = dat2jul(1.0, 1, jeu.anneeEpoque) + jeu.jourAnnee - 1.0;
    epoque = (jj - JJ2000) * SECONDES_PAR_JOUR;
    if (modele == MODELE_SGP4) {
        const int code = propagateur.init(elementsDeTLE(jeu));
        if (code != SGP4_OK) {
            if (erreur)
                *erreur = QString::fromUtf8(texteErreurSGP4(code));
            return false;
        }
        sgp4Utilise = true;
        epoqueMinutesJ2000 = (propagateur.epoqueJJ() - JJ2000) * MINUTES_PAR_JOUR;
        epoque = epoqueMinutesJ2000 * 60.0;
    } else {
        // the Keplerian satellite of SatGeo::setTLE, without its SGP4 propagator
        kepler.nPoint = jeu.der1MouvMoy * TOUR_PAR_JOUR_EN_RAD_S / SECONDES_PAR_JOUR;
        kepler.nPoint2 = jeu.der2MouvMoy * TOUR_PAR_JOUR_EN_RAD_S / (SECONDES_PAR_JOUR * SECONDES_PAR_JOUR);
        if (!kepler.set(jeu.nom, n, jeu.excentricite, deg2rad(jeu.inclinaison), deg2rad(jeu.argPerigee),
                        deg2rad(jeu.ascDroiteNA), deg2rad(jeu.anomalieMoy), epoque)) {
            if (erreur)
                *erreur = QStringLiteral("éléments refusés par le modèle Kepler + J2");
            return false;
        }
        sgp4Utilise = false;
    }
    bornes(std::cbrt(MU_TERRE / (n * n)), jeu.excentricite, std::cos(deg2rad(jeu.inclinaison)));
    return true;
}

bool OrbitePassages::prepare(const SatGeo &satellite, int modele, QString *erreur)
{
    nom = nomEnTexte(satellite.nom);
    numero.clear();
    if (!(satellite.mouvMoy > 0.0) || !(satellite.exc < 1.0)) {
        if (erreur)
            *erreur = QStringLiteral("satellite sans orbite");
        return false;
    }
    epoque = satellite.t0;
    if (modele == MODELE_SGP4 && satellite.sgp4 && satellite.sgp4->valide()) {
        propagateur = *satellite.sgp4;  // a copy: the program's satellite keeps its own
        sgp4Utilise = true;
        epoqueMinutesJ2000 = (propagateur.epoqueJJ() - JJ2000) * MINUTES_PAR_JOUR;
    } else {
        kepler = satellite;
        kepler.sgp4.reset();
        sgp4Utilise = false;
    }
    bornes(satellite.demiAxe, satellite.exc, satellite.cosI);
    return true;
}

bool OrbitePassages::positions(double t, Vec3 &inertiel, Vec3 &fixe)
{
    if (sgp4Utilise) {
        double r[3], v[3];
        if (propagateur.propage(t / 60.0 - epoqueMinutesJ2000, r, v) != SGP4_OK)
            return false;
        inertiel = Vec3{r[0] * KM_EN_M, r[1] * KM_EN_M, r[2] * KM_EN_M};
    } else {
        static const Mat3 identite{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
        kepler.etatKepler(t, identite, 0.0);
        inertiel = kepler.position;
        if (!std::isfinite(inertiel.x) || !std::isfinite(inertiel.y) || !std::isfinite(inertiel.z))
            return false;
    }
    fixe = versTerrestre(inertiel, t);
    return true;
}

// ---------------------------------------------------------------- one satellite's passes

namespace {

// A satellite seen by one observer: elevation, azimuth and range at any instant, the last
// one kept for the step of the search that follows it. Times are taken from an origin near
// the window, so that Brent's tolerances stay absolute.
class Suivi
{
public:
    Suivi(OrbitePassages &orbite, const ParametresPassages &param, const TableSoleil &soleil)
        : orbite(orbite), param(param), soleil(soleil), repere(param.observateur), origine(param.debut)
    {
    }

    struct Etat {
        bool ok = false;
        Vec3 inertiel{}, fixe{};
        double hauteur = 0.0, distance = 0.0;
    };

    Etat etat(double tau)
    {
        Etat e;
        const double t = origine + tau;
        e.ok = orbite.positions(t, e.inertiel, e.fixe);
        if (e.ok) {
            // the elevation and range alone: the azimuth is asked at a few instants only
            Vec3 d;
            v3_sub(&d, &e.fixe, &repere.position);
            e.distance = v3_norm(&d);
            e.hauteur = std::asin(std::clamp(v3_dot(&d, &repere.zenith) / e.distance, -1.0, 1.0));
        }
        dernierTau = tau;
        dernierOk = e.ok;
        if (tau >= depuis) {
            if (!e.ok && tau < premierEchec)
                premierEchec = tau;
            else if (e.ok && tau > dernierValide && tau < premierEchec)
                dernierValide = tau;
        }
        derniereDistance = e.distance;
        return e;
    }
    bool valide(double tau) { return etat(tau).ok; }
    double azimut(double tau)
    {
        const Etat e = etat(tau);
        double h, az = 0.0, d;
        if (e.ok)
            repere.horizontales(e.fixe, h, az, d);
        return az;
    }
    // elevation above the minimum, NaN where the satellite is gone
    double ecart(double tau)
    {
        const Etat e = etat(tau);
        return e.ok ? e.hauteur - param.hauteurMin : std::numeric_limits<double>::quiet_NaN();
    }
    double hauteur(double tau)
    {
        const Etat e = etat(tau);
        return e.ok ? e.hauteur : -10.0;
    }

    // Longest step from tau (where the elevation is v away from the minimum) within which the
    // elevation cannot reach the minimum (less the search margin): the line of sight turns at
    // most at vitesse / distance, and the distance falls at most at vitesse.
    double pas(double tau, double v) const
    {
        double rho = derniereDistance;
        if (!(tau == dernierTau && dernierOk)) {
            // the range's lowest bound: the satellite's lowest altitude over the observer
            rho = 100e3;
        }
        if (std::isnan(v))
            return 60.0;
        const double marge = v > 0.0 ? MARGE_DANS_PASSAGE_RAD : MARGE_RECHERCHE_RAD;
        return rho / orbite.vitesseMax * (1.0 - std::exp(-(std::fabs(v) + marge)));
    }

    // Sunlight margin (m, negative in the Earth's shadow) and the Sun's elevation.
    double margeOmbre(const Etat &e, double tau) const
    {
        return margeOmbreTerre(e.inertiel, soleil.position(origine + tau), TERRE_RAYON_EQ_M);
    }
    double hauteurSoleil(double tau) const
    {
        const double t = origine + tau;
        double h, az, d;
        repere.horizontales(versTerrestre(soleil.position(t), t), h, az, d);
        return h;
    }

    // The greatest elevation on [a, b], where the satellite is above the minimum.
    racines::Extremum culmination(double a, double b)
    {
        const racines::Fonction f = [this](double tau) { return hauteur(tau); };
        if (b - a <= DUREE_UNIMODALE_S)
            return racines::maximum(f, a, b, TOLERANCE_CULMINATION_S);
        // long passes (high orbits) may have several maxima: sampled, each refined
        const double p = std::clamp((b - a) / 24.0, 60.0, 1800.0);
        racines::Extremum best{a, f(a)};
        const double fb = f(b);
        if (fb > best.valeur)
            best = {b, fb};
        for (const racines::Extremum &m : racines::maxima(f, a, b, p, TOLERANCE_CULMINATION_S))
            if (m.valeur > best.valeur)
                best = m;
        return best;
    }

    // Sunlit fraction of [a, b] and whether the satellite is sunlit at some instant of it
    // while the Sun is low enough.
    void lumiere(double a, double b, double &eclaire, bool &visible)
    {
        std::vector<double> bornes{a, b};
        if (b > a) {
            const double vInertielle = orbite.vitesseMax;
            const racines::Fonction ombre = [this](double tau) {
                const Etat e = etat(tau);
                return e.ok ? margeOmbre(e, tau) : std::numeric_limits<double>::quiet_NaN();
            };
            const racines::PasSuivant pasOmbre = [vInertielle](double, double m) {
                return std::isnan(m) ? 60.0 : (std::fabs(m) + MARGE_OMBRE_M) / vInertielle;
            };
            for (const racines::Croisement &c : racines::croisements(ombre, a, b, pasOmbre, TOLERANCE_CROISEMENT_S))
                bornes.push_back(c.t);
            const racines::Fonction soleilBas = [this](double tau) {
                return hauteurSoleil(tau) - SOLEIL_HAUTEUR_VISIBILITE_RAD;
            };
            const racines::PasSuivant pasSoleil = [](double, double s) {
                return (std::fabs(s) + MARGE_SOLEIL_RAD) / (1.01 * OMEGA_TERRE_RAD_S);
            };
            for (const racines::Croisement &c : racines::croisements(soleilBas, a, b, pasSoleil, TOLERANCE_CROISEMENT_S))
                bornes.push_back(c.t);
        }
        std::sort(bornes.begin(), bornes.end());
        double duree = 0.0;
        visible = false;
        auto teste = [&](double tau, double longueur) {
            const Etat e = etat(tau);
            if (!e.ok)
                return;
            if (margeOmbre(e, tau) >= 0.0) {
                duree += longueur;
                if (hauteurSoleil(tau) <= SOLEIL_HAUTEUR_VISIBILITE_RAD)
                    visible = true;
            }
        };
        if (b > a) {
            for (std::size_t k = 0; k + 1 < bornes.size(); ++k)
                if (bornes[k + 1] > bornes[k])
                    teste(0.5 * (bornes[k] + bornes[k + 1]), bornes[k + 1] - bornes[k]);
            eclaire = duree / (b - a);
        } else {
            teste(a, 1.0);
            eclaire = duree;
        }
    }

    OrbitePassages &orbite;
    const ParametresPassages &param;
    const TableSoleil &soleil;
    const RepereObservateur repere;
    const double origine;
    double dernierTau = std::numeric_limits<double>::quiet_NaN();
    bool dernierOk = false;
    double derniereDistance = 0.0;
    // earliest failure met after depuis (the epoch)
    double depuis = std::numeric_limits<double>::infinity();
    double premierEchec = std::numeric_limits<double>::infinity();
    double dernierValide = -std::numeric_limits<double>::infinity();  // latest success before it
};

// The last instant of [a, b] where valide holds, valide(a) being true and valide(b) false.
template <class F>
double frontiere(F valide, double a, double b)
{
    while (b - a > TOLERANCE_CROISEMENT_S) {
        const double m = 0.5 * (a + b);
        if (valide(m))
            a = m;
        else
            b = m;
    }
    return a;
}

} // namespace

std::vector<Passage> passagesSatellite(OrbitePassages &orbite, const ParametresPassages &param,
                                       const TableSoleil &soleil)
{
    std::vector<Passage> res;
    if (!(param.fin > param.debut) || !(orbite.periode > 0.0))
        return res;
    Suivi suivi(orbite, param, soleil);
    const double fin = param.fin - param.debut;  // the window is [0, fin] in suivi's time
    const double epoque = orbite.epoque - param.debut;
    auto valide = [&suivi](double tau) { return suivi.valide(tau); };
    // the first instant of [a, b] where the theory gives a state, b giving one (it may fail
    // before the epoch, going back)
    auto premierValide = [&](double a, double b) {
        return valide(a) ? a : b - frontiere([&](double x) { return valide(b - x); }, 0.0, b - a);
    };

    const racines::Fonction ecart = [&suivi](double tau) { return suivi.ecart(tau); };
    const racines::PasSuivant pas = [&suivi](double tau, double v) { return suivi.pas(tau, v); };
    // Crossings on [a, b], cut at the decay: the first instant after the epoch where the
    // theory fails, met by the search (a failed propagation refuses every later instant, so
    // the samples beyond are all void; further on, a theory past its decay may give states
    // again: they are never asked). *finValide: b, or the last instant before the decay.
    bool rentree = false;
    auto cherche = [&](double a, double b, double *finValide) {
        suivi.premierEchec = std::numeric_limits<double>::infinity();
        suivi.dernierValide = -std::numeric_limits<double>::infinity();
        suivi.depuis = epoque;
        std::vector<racines::Croisement> c = racines::croisements(ecart, a, b, pas, TOLERANCE_CROISEMENT_S);
        *finValide = b;
        if (std::isfinite(suivi.premierEchec)) {
            const double depuis = std::max(a, std::min(epoque, suivi.premierEchec));
            const double d = suivi.dernierValide < suivi.premierEchec ? std::max(suivi.dernierValide, a) : depuis;
            *finValide = valide(d) ? frontiere(valide, d, suivi.premierEchec) : d;
            rentree = true;
            // the step that met the failure may have passed over a rise: searched again up to it
            c = racines::croisements(ecart, a, *finValide, pas, TOLERANCE_CROISEMENT_S);
        }
        return c;
    };

    // The window first; a satellite above at one of its ends is then followed beyond it, up to
    // one period, for its true rise or set.
    double va = 0.0;
    if (!valide(va)) {
        if (!(epoque > 0.0 && epoque < fin && valide(epoque)))
            return res;  // gone before the window
        va = premierValide(0.0, epoque);
    }
    double vb = fin;
    const std::vector<racines::Croisement> croisements = cherche(va, fin, &vb);

    struct Arc {
        double a, b;
        bool lever, coucher;
    };
    std::vector<Arc> arcs;
    bool dessus = ecart(va) > 0.0;
    Arc courant{va, va, false, false};
    for (const racines::Croisement &c : croisements) {
        if (c.montant) {
            courant = {c.t, c.t, true, false};
            dessus = true;
        } else if (dessus) {
            courant.b = c.t;
            courant.coucher = true;
            arcs.push_back(courant);
            dessus = false;
        }
    }
    if (dessus) {
        courant.b = vb;
        arcs.push_back(courant);
    }
    const bool fenetreEntiere = arcs.size() == 1 && arcs[0].a <= 0.0 && arcs[0].b >= fin;
    if (!arcs.empty() && !fenetreEntiere) {
        Arc &premier = arcs.front();
        if (!premier.lever && premier.a == 0.0) {
            // under way at the start: its rise, the last one of the period before
            const double a = premierValide(-orbite.periode, 0.0);
            double b = 0.0;
            const std::vector<racines::Croisement> avant = cherche(a, 0.0, &b);
            premier.a = a;
            for (const racines::Croisement &c : avant)
                if (c.montant) {
                    premier.a = c.t;
                    premier.lever = true;
                }
        }
        Arc &dernier = arcs.back();
        if (!dessus) {
            // (the last arc has set)
        } else if (!rentree && dernier.b == fin) {
            // not over at the end: its set, the first one of the period after
            rentree = false;
            const std::vector<racines::Croisement> apres = cherche(fin, fin + orbite.periode, &vb);
            dernier.b = vb;
            for (const racines::Croisement &c : apres)
                if (!c.montant) {
                    dernier.b = c.t;
                    dernier.coucher = true;
                    break;
                }
        }
    }

    for (const Arc &arc : arcs) {
        if (!(arc.a < fin && arc.b > 0.0))
            continue;
        Passage p;
        p.satellite = orbite.indice;
        double a = arc.a, b = arc.b;
        if (fenetreEntiere) {
            // above during the whole window: its highest point there
            a = 0.0;
            b = fin;
        } else {
            if (arc.lever) {
                p.lever = param.debut + arc.a;
                p.azLever = suivi.azimut(arc.a);
            }
            if (arc.coucher) {
                p.coucher = param.debut + arc.b;
                p.azCoucher = suivi.azimut(arc.b);
            }
            p.rentree = rentree && !arc.coucher && arc.b == vb;
        }
        const racines::Extremum m = suivi.culmination(a, b);
        const Suivi::Etat e = suivi.etat(m.t);
        p.culmination = param.debut + m.t;
        p.hauteurCulmination = e.hauteur;
        p.azCulmination = suivi.azimut(m.t);
        p.debutArc = param.debut + a;
        p.finArc = param.debut + b;
        suivi.lumiere(a, b, p.eclaire, p.visible);
        res.push_back(p);
    }
    return res;
}

// ---------------------------------------------------------------- the whole list

void CalculPassages::prepare(const QList<TwoLE *> &jeux, int modele)
{
    orbites.clear();
    refus.clear();
    orbites.reserve(std::size_t(jeux.size()));
    for (int i = 0; i < jeux.size(); ++i) {
        OrbitePassages o;
        QString raison;
        if (o.prepare(*jeux[i], modele, &raison)) {
            o.indice = i;
            orbites.push_back(std::move(o));
        } else {
            refus << QStringLiteral("%1 : %2").arg(nomEnTexte(jeux[i]->nom), raison);
        }
    }
    prepareSoleil();
}

void CalculPassages::prepare(const QList<SatGeo *> &satellites, int modele)
{
    orbites.clear();
    refus.clear();
    orbites.reserve(std::size_t(satellites.size()));
    for (int i = 0; i < satellites.size(); ++i) {
        OrbitePassages o;
        QString raison;
        if (o.prepare(*satellites[i], modele, &raison)) {
            o.indice = i;
            orbites.push_back(std::move(o));
        } else {
            refus << QStringLiteral("%1 : %2").arg(nomEnTexte(satellites[i]->nom), raison);
        }
    }
    prepareSoleil();
}

void CalculPassages::prepareSoleil()
{
    double marge = 0.0;
    for (const OrbitePassages &o : orbites)
        marge = std::max(marge, o.periode);
    soleil.construit(parametres.debut - marge, parametres.fin + marge);
}

std::vector<Passage> calculePassages(CalculPassages &calcul, int nbFils,
                                     const std::function<void(int, int)> &progression,
                                     const std::atomic<bool> *annule)
{
    const int n = int(calcul.orbites.size());
    std::vector<std::vector<Passage>> parSatellite(std::size_t(n), std::vector<Passage>{});
    std::atomic<int> prochain{0}, faits{0};
    auto travail = [&](bool appelant) {
        for (;;) {
            if (annule && annule->load())
                return;
            const int i = prochain++;
            if (i >= n)
                return;
            parSatellite[std::size_t(i)] =
                passagesSatellite(calcul.orbites[std::size_t(i)], calcul.parametres, calcul.soleil);
            const int f = ++faits;
            if (appelant && progression)
                progression(f, n);
        }
    };
    if (nbFils <= 0)
        nbFils = std::max(1, int(std::thread::hardware_concurrency()));
    nbFils = std::min(nbFils, std::max(1, n));
    std::vector<std::thread> fils;
    for (int k = 1; k < nbFils; ++k)
        fils.emplace_back(travail, false);
    travail(true);
    for (std::thread &f : fils)
        f.join();
    if (progression)
        progression(faits.load(), n);

    std::vector<Passage> res;
    for (std::vector<Passage> &v : parSatellite)
        res.insert(res.end(), v.begin(), v.end());
    auto cle = [](const Passage &p) { return std::isnan(p.lever) ? p.debutArc : p.lever; };
    std::stable_sort(res.begin(), res.end(), [&](const Passage &x, const Passage &y) {
        const double kx = cle(x), ky = cle(y);
        return kx < ky || (kx == ky && x.satellite < y.satellite);
    });
    return res;
}

// ---------------------------------------------------------------- plot and output

std::vector<PointTrace> tracePassage(OrbitePassages &orbite, const ObservateurPassages &obs,
                                     const TableSoleil &soleil, double t0, double t1, int n)
{
    std::vector<PointTrace> res;
    const RepereObservateur repere(obs);
    n = std::max(1, n);
    for (int k = 0; k <= n; ++k) {
        const double t = t0 + (t1 - t0) * double(k) / double(n);
        Vec3 in, fixe;
        if (!orbite.positions(t, in, fixe))
            continue;
        PointTrace p{t, 0.0, 0.0, false};
        double d;
        repere.horizontales(fixe, p.hauteur, p.azimut, d);
        p.eclaire = !dansOmbreTerre(in, soleil.position(t), TERRE_RAYON_EQ_M);
        res.push_back(p);
    }
    return res;
}

QString instantIso(double t)
{
    const qint64 ms = qint64(std::llround(J2000_MS_UNIX + t * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

const char *const ENTETE_CSV_PASSAGES =
    "nom,numero,lever_utc,lever_azimut,culmination_utc,culmination_hauteur,culmination_azimut,"
    "coucher_utc,coucher_azimut,eclaire,visible";

namespace {

QString champCsv(const QString &texte)
{
    if (!texte.contains(QLatin1Char(',')) && !texte.contains(QLatin1Char('"'))
        && !texte.contains(QLatin1Char('\n')))
        return texte;
    QString t = texte;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString degres(double rad) { return QString::number(rad * RAD_EN_DEG, 'f', 3); }

} // namespace

QString ligneCsvPassage(const Passage &p, const OrbitePassages &orbite)
{
    const bool lever = !std::isnan(p.lever), coucher = !std::isnan(p.coucher);
    QStringList champs{champCsv(orbite.nom), champCsv(orbite.numero),
                       lever ? instantIso(p.lever) : QString(), lever ? degres(p.azLever) : QString(),
                       instantIso(p.culmination), degres(p.hauteurCulmination), degres(p.azCulmination),
                       coucher ? instantIso(p.coucher) : QString(), coucher ? degres(p.azCoucher) : QString(),
                       QString::number(p.eclaire, 'f', 2),
                       p.visible ? QStringLiteral("oui") : QStringLiteral("non")};
    return champs.join(QLatin1Char(','));
}
