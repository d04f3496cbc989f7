#include "sat/satgeo.h"

#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr double TOLERANCE_KEPLER = 1e-13;       // rad, residual of Kepler's equation
constexpr int CORRECTIONS_KEPLER = 4;            // Newton corrections for ordinary eccentricities
constexpr int CORRECTIONS_KEPLER_EXC = 10;       // and for eccentricities from EXC_DEPART_DANBY on
constexpr double EXC_DEPART_DANBY = 0.3;         // from this eccentricity Newton starts at M + 0.85 e
constexpr double FACTEUR_DANBY = 0.85;           // starting value of Danby (1987) for Kepler's equation
constexpr qint64 TAILLE_FICHIER_ORBITE_MAX = 1 << 16;  // bytes read from an orbit file
constexpr int NOM_MAX = 79;                      // characters of a satellite name

// Solves Kepler's equation M = E - e sin E by Newton's method for M reduced to [-pi, pi);
// writes sin E and cos E. Starts at E = M (or Danby's value for a high eccentricity) and
// stops when the residual falls below TOLERANCE_KEPLER or after the allowed corrections.
void resousKepler(double m, double e, double &sinE, double &cosE)
{
    const double mr = angle_mod_sym(m, DEUX_PI);
    double E = mr;
    int corrections = CORRECTIONS_KEPLER;
    if (e >= EXC_DEPART_DANBY) {
        E = mr + FACTEUR_DANBY * e * (mr < 0 ? -1.0 : 1.0);
        corrections = CORRECTIONS_KEPLER_EXC;
    }
    sinE = std::sin(E);
    cosE = std::cos(E);
    for (int k = 0; k < corrections; ++k) {
        const double residu = mr - (E - e * sinE);
        if (std::fabs(residu) < TOLERANCE_KEPLER)
            return;
        E += residu / (1.0 - e * cosE);
        sinE = std::sin(E);
        cosE = std::cos(E);
    }
}

bool estBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Next white-space separated token of texte from position pos; false when none is left.
bool jetonSuivant(const QByteArray &texte, int &pos, QByteArray &jeton)
{
    while (pos < texte.size() && estBlanc(texte[pos]))
        ++pos;
    const int debut = pos;
    while (pos < texte.size() && !estBlanc(texte[pos]))
        ++pos;
    jeton = texte.mid(debut, pos - debut);
    return !jeton.isEmpty();
}

// A token that is a decimal number as a whole (optional sign), whatever the process locale.
bool jetonNombre(const QByteArray &jeton, double &valeur)
{
    const char *debut = jeton.constData();
    const char *fin = debut + jeton.size();
    if (debut < fin && *debut == '+') {
        ++debut;
        if (debut < fin && *debut == '-')
            return false;  // a second sign
    }
    const auto r = std::from_chars(debut, fin, valeur);
    return r.ec == std::errc() && r.ptr == fin;
}

void signaleRefus(const char *nomSat, const char *raison, double valeur)
{
    const QString texte = QStringLiteral("Elements d'orbite refuses pour le satellite %1 : %2 (%3)")
                              .arg(QString::fromUtf8(nomSat), QString::fromUtf8(raison))
                              .arg(valeur, 0, 'g', 10);
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    rapporteErreur(QStringLiteral("ERREUR SATELLITE"), texte);
}

// Elements that give a real state: all finite, 0 <= e < 1, n > 0.
bool elementsValides(const char *nomSat, double n, double e, const std::initializer_list<double> &autres)
{
    for (double x : autres) {
        if (!std::isfinite(x)) {
            signaleRefus(nomSat, "valeur non finie", x);
            return false;
        }
    }
    if (!std::isfinite(e) || e < 0.0 || e >= 1.0) {
        signaleRefus(nomSat, "excentricite hors de [0, 1)", e);
        return false;
    }
    if (!std::isfinite(n) || n <= 0.0) {
        signaleRefus(nomSat, "mouvement moyen non positif, rad/s", n);
        return false;
    }
    // A mean motion so small or so large that the orbit's size or its J2 rates overflow.
    const double a = std::cbrt(MU_TERRE / (n * n));
    const double p = a * (1.0 - e * e);
    if (!(a > 0.0) || !std::isfinite(a) || !(p > 0.0) || !std::isfinite(n * J2_RE2 / (p * p))) {
        signaleRefus(nomSat, "mouvement moyen hors du domaine, rad/s", n);
        return false;
    }
    return true;
}

// Ground-track repetition: the number of days d (1 to CYCLE_MAX_JOURS) for which d times
// the nodal revolutions per day q comes closest to a whole number (smallest d on a tie).
void cycleRepetition(double q, int &jours, int &orbites)
{
    jours = 1;
    double meilleur = std::fabs(q - std::floor(q + 0.5));
    for (int d = 2; d <= CYCLE_MAX_JOURS; ++d) {
        const double x = std::fabs(d * q - std::floor(d * q + 0.5));
        if (x < meilleur) {
            meilleur = x;
            jours = d;
        }
    }
    orbites = tronqueInt(std::floor(jours * q + 0.5));
}

} // namespace

// Elements, J2 secular rates (Brouwer's first-order theory as used in Spacetrack Report
// No. 3), repetition cycle, side of the node at epoch, then the state at epoch.
int SatGeo::set(const char *nomSat, double n, double e, double i, double omega0, double noeud0,
                double m0, double epoque)
{
    const char *nomCourant = nomSat ? nomSat : nom;
    if (!elementsValides(nomCourant, n, e, {i, omega0, noeud0, m0, epoque, nPoint, nPoint2}))
        return 0;
    if (nomSat)
        std::snprintf(nom, sizeof nom, "%s", nomSat);
    numeroSGP4 = -1;  // only setTLE gives an SGP4 propagator, after this step

    mouvMoy = n;
    exc = e;
    incl = i;
    omega = omega0;
    noeud = noeud0;
    demiAxe = std::cbrt(MU_TERRE / (n * n));
    cosI = std::cos(i);
    sinI = std::sin(i);
    m3_rotx(&matI, i);

    const double unMoinsE2 = 1.0 - e * e;
    const double p = demiAxe * unMoinsE2;
    const double k = J2_RE2 / (p * p);
    const double cos2I = cosI * cosI;
    delta1 = 0.75 * k * (3.0 * cos2I - 1.0) * std::sqrt(unMoinsE2);
    vitNoeud = -1.5 * n * k * cosI;
    vitPerigee = 0.75 * n * k * (5.0 * cos2I - 1.0);
    nNodal = n + vitPerigee;
    periodeOrbitale = DEUX_PI / n;
    periodeNodale = DEUX_PI / nNodal;
    cycleRepetition(SECONDES_PAR_JOUR / periodeNodale, joursCycle, orbitesCycle);

    t0 = epoque;
    M0 = m0;

    const double jours = epoque / SECONDES_PAR_JOUR;
    computeSun(jours + jul2deltaET(jours + JJ2000), PRECISION_EPOQUE);
    noeudNuit = std::fabs(angle_mod_sym(noeud0 - sunRa, DEUX_PI)) >= DEMI_PI ? 1 : 0;

    // New elements: the state is always recomputed, even at an unchanged instant.
    dateEtat = std::numeric_limits<double>::quiet_NaN();
    etat(epoque, PRECISION_EPOQUE);
    return 1;
}

// Element set to satellite: rev/day to rad/s, degrees to radians, epoch (year, day of
// year UTC) to seconds from J2000.0; the drag terms give nPoint and nPoint2.
int SatGeo::setTLE(const TwoLE &tle)
{
    const double jj = dat2jul(1.0, 1, tle.anneeEpoque) + tle.jourAnnee - 1.0;
    const double epoque = (jj - JJ2000) * SECONDES_PAR_JOUR;
    const double n = tle.mouvMoyen * TOUR_PAR_JOUR_EN_RAD_S;
    const double nP = tle.der1MouvMoy * TOUR_PAR_JOUR_EN_RAD_S / SECONDES_PAR_JOUR;
    const double nP2 = tle.der2MouvMoy * TOUR_PAR_JOUR_EN_RAD_S / (SECONDES_PAR_JOUR * SECONDES_PAR_JOUR);
    if (!elementsValides(tle.nom, n, tle.excentricite, {nP, nP2}))
        return 0;
    PropagateurSGP4 propagateur;
    if (!prepareSGP4(tle, propagateur))
        return 0;
    const double ancienP = nPoint, ancienP2 = nPoint2;
    nPoint = nP;
    nPoint2 = nP2;
    if (set(tle.nom, n, tle.excentricite, deg2rad(tle.inclinaison), deg2rad(tle.argPerigee),
            deg2rad(tle.ascDroiteNA), deg2rad(tle.anomalieMoy), epoque)) {
        adopteSGP4(*this, propagateur, epoque);
        return 1;
    }
    nPoint = ancienP;
    nPoint2 = ancienP2;
    return 0;
}

// Orbit file: "nom", "date_jours/J2000", "inclinaison_dg", "ascDroiteNA_dg", "excentricite",
// "argPerigee_dg", "anomalieMoy_dg", "mouvMoyen_tr/jour", each followed by its value.
int SatGeo::lireFichier(const char *chemin)
{
    static const char *const cles[8] = {"nom", "date_jours/J2000", "inclinaison_dg", "ascDroiteNA_dg",
                                        "excentricite", "argPerigee_dg", "anomalieMoy_dg",
                                        "mouvMoyen_tr/jour"};
    QFile fichier;
    if (!ouvreEnLecture(fichier, chemin))
        return 0;
    const QByteArray texte = fichier.read(TAILLE_FICHIER_ORBITE_MAX);
    fichier.close();

    QByteArray nomLu, jeton;
    double valeurs[8] = {};
    int pos = 0;
    for (int entree = 0; entree < 8; ++entree) {
        bool lu = jetonSuivant(texte, pos, jeton) && jeton == cles[entree] && jetonSuivant(texte, pos, jeton);
        if (lu && entree == 0) {
            nomLu = jeton;
            lu = nomLu.size() <= NOM_MAX;
        } else if (lu) {
            lu = jetonNombre(jeton, valeurs[entree]);
        }
        if (!lu) {
            std::fprintf(stderr, "Erreur de lecture données fichier %s, ligne %d\n", chemin, entree + 1);
            return 0;
        }
    }
    const double ancienP = nPoint, ancienP2 = nPoint2;
    nPoint = 0.0;
    nPoint2 = 0.0;
    if (set(nomLu.constData(), valeurs[7] * TOUR_PAR_JOUR_EN_RAD_S, valeurs[4], deg2rad(valeurs[2]),
            deg2rad(valeurs[5]), deg2rad(valeurs[3]), deg2rad(valeurs[6]), valeurs[1] * SECONDES_PAR_JOUR))
        return 1;
    nPoint = ancienP;
    nPoint2 = ancienP2;
    return 0;
}

// State at t: secular node and perigee, mean motion and semi-major axis from the drag
// terms with the perigee distance held, Kepler's equation, position, velocity and frames.
void SatGeo::etat(double t, double precision)
{
    if (t == dateEtat)
        return;
    if (numeroSGP4 >= 0 && modeleOrbite == MODELE_SGP4) {
        etatSGP4(t, precision);
        return;
    }
    const double dt = t - t0;
    dateEtat = t;
    noeudT = noeud + vitNoeud * dt;
    omegaT = omega + vitPerigee * dt;

    double nt = mouvMoy + dt * (2.0 * nPoint + 3.0 * dt * nPoint2);
    double at = demiAxe;
    double et = exc;
    if (nt != mouvMoy) {
        const double rapport = mouvMoy / nt;
        at = demiAxe * std::cbrt(rapport * rapport);
        et = 1.0 - (1.0 - exc) * demiAxe / at;
        if (et < 0.0)
            et = 0.0;
        // Far from the epoch the drag polynomial may stop giving an orbit: keep its shape.
        if (!(nt > 0.0) || !std::isfinite(at) || !(et < 1.0)) {
            nt = mouvMoy;
            at = demiAxe;
            et = exc;
        }
    }
    anomalieMoyT = M0 + dt * (mouvMoy + dt * (nPoint + dt * nPoint2));

    double sinE, cosE;
    resousKepler(anomalieMoyT, et, sinE, cosE);
    const double racine = std::sqrt(1.0 - et * et);
    const double unMoinsECosE = 1.0 - et * cosE;
    const double sinV = racine * sinE / unMoinsECosE;
    const double cosV = (cosE - et) / unMoinsECosE;
    anomalieVraie = std::atan2(sinV, cosV);
    const double unPlusECosV = 1.0 + et * cosV;
    distance = at * racine * racine / unPlusECosV;

    const double sinW = std::sin(omegaT), cosW = std::cos(omegaT);
    const double sinU = sinV * cosW + cosV * sinW;
    const double cosU = cosV * cosW - sinV * sinW;
    argLatitude = anomalieVraie + omegaT;

    // velocity in the node frame (x toward the ascending node, z along the orbit normal)
    const double V = at * nt / racine;
    const Vec3 vitNoeudLocal{-V * (sinU + et * sinW), V * (cosU + et * cosW), 0.0};

    Mat3 rotNoeud;
    m3_mul(&matNoeudInc, m3_rotz(&rotNoeud, noeudT), &matI);
    const Mat3 U{{-sinU, cosU, 0.0, 0.0, 0.0, 1.0, cosU, sinU, 0.0}};
    m3_mul(&repereOrbital, &matNoeudInc, &U);
    const Vec3 rho{repereOrbital.m[6], repereOrbital.m[7], repereOrbital.m[8]};

    const double vitU = nt * unPlusECosV * unPlusECosV / (racine * racine * racine) + vitPerigee;
    vitRotation = Vec3{vitU * matNoeudInc.m[6], vitU * matNoeudInc.m[7], vitU * matNoeudInc.m[8] + vitNoeud};

    ascDroite = std::atan2(rho.y, rho.x);
    latitude = std::asin(std::clamp(rho.z, -1.0, 1.0));

    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    m3_tmul(&repereTerrestre, &earthRot, &repereOrbital);
    longitude = std::atan2(repereTerrestre.m[7], repereTerrestre.m[6]);

    v3_scale(&position, distance, &rho);
    m3_mulv(&vitesse, &matNoeudInc, &vitNoeudLocal);
}
