#include "sat/satgeo.h"

#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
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

// Reports a refusal on stderr and to the user (one box in the program).
void signaleErreur(const QString &titre, const QString &texte)
{
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
    rapporteErreur(titre, texte);
}

QString texteNombre(double x) { return QString::number(x, 'g', 10); }

// Elements refused for a satellite: one report naming it and giving the reason.
void signaleRefus(const char *nomSat, const QString &raison)
{
    signaleErreur(QStringLiteral("ERREUR SATELLITE"),
                  QStringLiteral("Éléments d'orbite refusés pour le satellite %1 : %2").arg(nomEnTexte(nomSat), raison));
}

// The same with a reason and the value refused, for the constructions that check their own
// parameters.
[[maybe_unused]] void signaleRefus(const char *nomSat, const char *raison, double valeur)
{
    signaleRefus(nomSat, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(raison), texteNombre(valeur)));
}

// Elements that give a real state: all finite, 0 <= e < 1, n > 0, an orbit that does not lie
// wholly inside the Earth (its apogee above the equatorial radius). When they do not, raison tells why, in the units of the files (degrees,
// revolutions per day, km).
bool elementsValides(double n, double e, const std::initializer_list<double> &autres, QString &raison)
{
    for (double x : autres) {
        if (!std::isfinite(x)) {
            raison = QStringLiteral("valeur non finie (%1)").arg(texteNombre(x));
            return false;
        }
    }
    if (!std::isfinite(e) || e < 0.0 || e >= 1.0) {
        raison = QStringLiteral("excentricité hors de [0, 1) (%1)").arg(texteNombre(e));
        return false;
    }
    const double tours = n / TOUR_PAR_JOUR_EN_RAD_S;
    if (!std::isfinite(n) || n <= 0.0) {
        raison = QStringLiteral("mouvement moyen non positif (%1 tours/jour)").arg(texteNombre(tours));
        return false;
    }
    // A mean motion so small or so large that the orbit's size or its J2 rates overflow.
    const double a = std::cbrt(MU_TERRE / (n * n));
    const double p = a * (1.0 - e * e);
    if (!(a > 0.0) || !std::isfinite(a) || !(p > 0.0) || !std::isfinite(n * J2_RE2 / (p * p))) {
        raison = QStringLiteral("mouvement moyen hors du domaine (%1 tours/jour)").arg(texteNombre(tours));
        return false;
    }
    const double apogee = a * (1.0 + e);
    if (apogee < TERRE_RAYON_EQ_M) {
        raison = QStringLiteral("orbite dans la Terre : apogée à %1 km du centre, sous le rayon "
                                "terrestre de %2 km (%3 tours/jour, excentricité %4)")
                     .arg(apogee / KM_EN_M, 0, 'f', 0)
                     .arg(TERRE_RAYON_EQ_M / KM_EN_M, 0, 'f', 0)
                     .arg(texteNombre(tours), texteNombre(e));
        return false;
    }
    return true;
}

// Elements checked for a satellite: refused ones are reported with its name.
bool elementsValides(const char *nomSat, double n, double e, const std::initializer_list<double> &autres)
{
    QString raison;
    if (elementsValides(n, e, autres, raison))
        return true;
    signaleRefus(nomSat, raison);
    return false;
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
    const double ancienP = nPoint, ancienP2 = nPoint2;
    nPoint = nP;
    nPoint2 = nP2;
    if (set(tle.nom, n, tle.excentricite, deg2rad(tle.inclinaison), deg2rad(tle.argPerigee),
            deg2rad(tle.ascDroiteNA), deg2rad(tle.anomalieMoy), epoque))
        return 1;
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

    // A refused file is reported once, naming the file and the reason.
    const auto refuse = [chemin](const QString &raison) {
        signaleErreur(QStringLiteral("ERREUR SATELLITE"),
                      QStringLiteral("Fichier d'orbite %1 refusé : %2.").arg(QFile::decodeName(chemin), raison));
        return 0;
    };
    QByteArray nomLu, jeton;
    double valeurs[8] = {};
    int pos = 0;
    for (int entree = 0; entree < 8; ++entree) {
        QString raison;
        const QString cle = QString::fromLatin1(cles[entree]);
        if (!jetonSuivant(texte, pos, jeton))
            raison = QStringLiteral("la clé « %1 » manque").arg(cle);
        else if (jeton != cles[entree])
            raison = QStringLiteral("clé « %1 » trouvée à la place de « %2 »")
                         .arg(nomEnTexte(jeton.left(NOM_MAX).constData()), cle);
        else if (!jetonSuivant(texte, pos, jeton))
            raison = QStringLiteral("la valeur de « %1 » manque").arg(cle);
        else if (entree == 0 && jeton.size() > NOM_MAX)
            raison = QStringLiteral("nom de plus de %1 caractères").arg(NOM_MAX);
        else if (entree == 0)
            nomLu = jeton;
        else if (!jetonNombre(jeton, valeurs[entree]))
            raison = QStringLiteral("valeur « %1 » de « %2 » illisible")
                         .arg(nomEnTexte(jeton.left(NOM_MAX).constData()), cle);
        if (!raison.isEmpty()) {
            std::fprintf(stderr, "Erreur de lecture données fichier %s, ligne %d\n", chemin, entree + 1);
            return refuse(QStringLiteral("entrée %1, %2").arg(entree + 1).arg(raison));
        }
    }
    const double n = valeurs[7] * TOUR_PAR_JOUR_EN_RAD_S, e = valeurs[4];
    const double i = deg2rad(valeurs[2]), omega0 = deg2rad(valeurs[5]), noeud0 = deg2rad(valeurs[3]);
    const double m0 = deg2rad(valeurs[6]), epoque = valeurs[1] * SECONDES_PAR_JOUR;
    QString raison;
    if (!elementsValides(n, e, {i, omega0, noeud0, m0, epoque}, raison))
        return refuse(QStringLiteral("éléments d'orbite du satellite %1 : %2")
                          .arg(nomEnTexte(nomLu.constData()), raison));
    const double ancienP = nPoint, ancienP2 = nPoint2;
    nPoint = 0.0;
    nPoint2 = 0.0;
    if (set(nomLu.constData(), n, e, i, omega0, noeud0, m0, epoque))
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
