#include "sat/satgeo.h"

#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/modeleorbite.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <initializer_list>
#include <string>

#include <locale.h>

namespace {

constexpr qint64 TAILLE_FICHIER_ORBITE_MAX = 1 << 16;  // bytes read from an orbit file
constexpr int NOM_MAX = 79;                      // characters of a satellite name
// Largest apogee of an orbit file: ten times the mean distance of the Moon (384 400 km).
constexpr double APOGEE_FICHIER_MAX_M = 10.0 * 384400e3;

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
        const double d = residu / (1.0 - e * cosE);
        E += d;
        if (std::fabs(d) < PAS_KEPLER_ADDITION) {
            // sine and cosine of E + d by angle addition, those of d by their series (the
            // first term left out is below d^7 / 5040, under 2e-18)
            const double d2 = d * d;
            const double sd = d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0 * (1.0 - d2 / 42.0)));
            const double cd = 1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0));
            const double s = sinE * cd + cosE * sd;
            cosE = cosE * cd - sinE * sd;
            sinE = s;
        } else {
            sinE = std::sin(E);
            cosE = std::cos(E);
        }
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

constexpr double TOLERANCE_KEPLER_SGP = 1e-13;   // rad, correction that ends the SGP Kepler solve
constexpr int PASSES_KEPLER_SGP = 60;            // enough for Newton to converge up to e = 0.999
constexpr double PAS_KEPLER_SGP_MAX = 0.95;      // rad, largest Newton correction (no overshoot)
constexpr double EXC_SGP_MIN = 1e-7;             // eccentricity floor of the SGP state
constexpr double UN_MOINS_E2_SGP = 0.99999999999999;  // 1 - e^2 taken at that floor
constexpr double UN_PLUS_COS_I_MIN = 1.5e-12;    // floor of 1 + cos i (retrograde equatorial orbits)
constexpr double PARABOLE_RELATIF = 1e-14;       // 1/a within this part of 2/r: parabolic, to rounding
constexpr double PARALLELE_RELATIF = 1e-13;      // |R x V| within this part of |R||V|: parallel
constexpr int PASSES_HELIO = 10;                 // passes of the sun-synchronous design
constexpr double TOLERANCE_HELIO = 1e-13;        // change of cos i that ends them

const char *const MESSAGE_NON_ELLIPTIQUE = "Erreur constructeur d'orbite : Orbite non elliptique !";

// Numbers written with a decimal point while it lives, whatever the process locale.
class NumeriqueC
{
public:
    NumeriqueC() : c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))), avant(c ? uselocale(c) : nullptr) {}
    ~NumeriqueC()
    {
        if (c) {
            uselocale(avant);
            freelocale(c);
        }
    }
    NumeriqueC(const NumeriqueC &) = delete;
    NumeriqueC &operator=(const NumeriqueC &) = delete;

private:
    locale_t c;
    locale_t avant;
};

// Appends a printf-formatted line to texte.
__attribute__((format(printf, 2, 3))) void ajoute(std::string &texte, const char *format, ...)
{
    char ligne[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(ligne, sizeof ligne, format, args);
    va_end(args);
    texte += ligne;
}

constexpr double SECONDES_PAR_MINUTE = 60.0;

// Gives a satellite just set by setTLE the propagator of its element set (when valid), and
// computes its state at the epoch again when the SGP4 model is chosen. Copies of a
// satellite share its propagator, freed with the last of them.
void adopteSGP4(SatGeo &satellite, const PropagateurSGP4 &propagateur, double epoque)
{
    satellite.erreurSGP4 = 0;
    if (!propagateur.valide())
        return;
    satellite.sgp4 = std::make_shared<PropagateurSGP4>(propagateur);
    if (modeleOrbite() == MODELE_SGP4) {
        satellite.dateEtat = std::numeric_limits<double>::quiet_NaN();
        satellite.etat(epoque, PRECISION_EPOQUE);
    }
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
    sgp4.reset();  // only setTLE gives an SGP4 propagator, after this step
    numCatalogue = 0;  // and a catalogue number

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
        numCatalogue = tle.numCatalogue;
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
            raison = QStringLiteral("la clé « %1 » manque").arg(cle);
        else if (jeton != cles[entree])
            raison = QStringLiteral("clé « %1 » trouvée à la place de « %2 »")
                         .arg(nomEnTexte(jeton.left(NOM_MAX).constData()), cle);
        else if (!jetonSuivant(texte, pos, jeton))
            raison = QStringLiteral("la valeur de « %1 » manque").arg(cle);
        else if (entree == 0 && jeton.size() > NOM_MAX)
            raison = QStringLiteral("nom de plus de %1 caractères").arg(NOM_MAX);
        else if (entree == 0 && jeton.contains('\0'))
            raison = QStringLiteral("nom contenant un octet nul");
        else if (entree == 0)
            nomLu = jeton;
        else if (!jetonNombre(jeton, valeurs[entree]))
            raison = QStringLiteral("valeur « %1 » de « %2 » illisible")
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
    // The epoch within the dates the calendar converts, the orbit between the Earth's surface
    // (elementsValides) and ten times the Moon's distance.
    const double jj = valeurs[1] + JJ2000;
    if (!(jj >= JJ_MIN_DATES && jj <= JJ_MAX_DATES))
        raison = QStringLiteral("date hors du domaine des dates (%1 jours de J2000, de %2 à %3)")
                     .arg(texteNombre(valeurs[1]), texteNombre(JJ_MIN_DATES - JJ2000), texteNombre(JJ_MAX_DATES - JJ2000));
    else if (elementsValides(n, e, {i, omega0, noeud0, m0, epoque}, raison)
             && std::cbrt(MU_TERRE / (n * n)) * (1.0 + e) > APOGEE_FICHIER_MAX_M)
        raison = QStringLiteral("orbite trop grande : apogée à %1 km du centre, au-delà de %2 km "
                                "(dix fois la distance de la Lune ; %3 tours/jour)")
                     .arg(std::cbrt(MU_TERRE / (n * n)) * (1.0 + e) / KM_EN_M, 0, 'f', 0)
                     .arg(APOGEE_FICHIER_MAX_M / KM_EN_M, 0, 'f', 0)
                     .arg(texteNombre(valeurs[7]));
    if (!raison.isEmpty())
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
    if (sgp4 && modeleOrbite() == MODELE_SGP4) {
        etatSGP4(t, precision);
        return;
    }
    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    // the sidereal angle of the rotation, found again only when the rotation has moved (a
    // whole catalogue brought to one instant shares it)
    thread_local double vu[2] = {1.0, 0.0};  // cos and sin of the angle, as last seen
    thread_local double angle = 0.0;
    if (std::memcmp(vu, earthRot.m, sizeof vu) != 0) {
        std::memcpy(vu, earthRot.m, sizeof vu);
        angle = std::atan2(vu[1], vu[0]);
    }
    etatKepler(t, earthRot, angle);
}

void SatGeo::etatKepler(double t, const Mat3 &rotTerre, double angleTerre)
{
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

    m3_tmul(&repereTerrestre, &rotTerre, &repereOrbital);
    // the Earth turns about the pole: longitude = right ascension - sidereal angle
    longitude = ascDroite - angleTerre;
    if (longitude > PI)
        longitude -= DEUX_PI;
    else if (longitude <= -PI)
        longitude += DEUX_PI;

    v3_scale(&position, distance, &rho);
    m3_mulv(&vitesse, &matNoeudInc, &vitNoeudLocal);
}

// ---------------------------------------------------------------- further constructions

// set() with no drag terms (nPoint, nPoint2 zero); the satellite keeps its own when the
// elements are refused.
static int setSansTrainee(SatGeo &sat, const char *nomSat, double n, double e, double i, double w,
                          double noeud0, double m0, double epoque)
{
    const double ancienP = sat.nPoint, ancienP2 = sat.nPoint2;
    sat.nPoint = 0.0;
    sat.nPoint2 = 0.0;
    if (sat.set(nomSat, n, e, i, w, noeud0, m0, epoque))
        return 1;
    sat.nPoint = ancienP;
    sat.nPoint2 = ancienP2;
    return 0;
}

// Quasi-circular parameters: e and w from (e cos w, e sin w), the mean anomaly from the true
// anomaly u0 - w through the eccentric anomaly.
int SatGeo::setCirculaire(double a, double h, double k, double i, double noeud0, double u0, double epoque,
                          const char *nomSat)
{
    const double e = std::hypot(h, k);
    // the direction of the eccentricity vector is the perigee whenever there is one
    const double w = (h != 0.0 || k != 0.0) ? std::atan2(k, h) : 0.0;
    const double n = std::sqrt(MU_TERRE / (a * a * a));
    double m0 = 0.0;
    if (e < 1.0) {
        const double v = u0 - w;
        const double unPlusECosV = 1.0 + e * std::cos(v);
        const double E = std::atan2(std::sqrt(1.0 - e * e) * std::sin(v) / unPlusECosV,
                                    (std::cos(v) + e) / unPlusECosV);
        m0 = E - e * std::sin(E);
    }
    return setSansTrainee(*this, nomSat, n, e, i, w, noeud0, m0, epoque);
}

// The ellipse through R with velocity V. The eccentricity comes from its two components
// e cos E = 1 - r/a and e sin E = R.V / sqrt(a mu), exact down to circular orbits.
namespace {
struct EllipsePosVit {
    double r, a, racineAMu, eCosE, eSinE, e;
    Vec3 moment;  // R x V
    double h;     // |R x V|
};

bool ellipseDe(const Vec3 &R, const Vec3 &V, EllipsePosVit &el)
{
    const double composantes[6] = {R.x, R.y, R.z, V.x, V.y, V.z};
    bool elliptique = std::all_of(std::begin(composantes), std::end(composantes),
                                  [](double x) { return std::isfinite(x); });
    el.r = v3_norm(&R);
    const double v = v3_norm(&V);
    const double inverseA = 2.0 / el.r - v * v / MU_TERRE;
    v3_cross(&el.moment, &R, &V);
    el.h = v3_norm(&el.moment);
    elliptique = elliptique && el.r > 0.0 && std::isfinite(el.r) && std::isfinite(v)
                 && inverseA > PARABOLE_RELATIF * 2.0 / el.r && el.h > PARALLELE_RELATIF * el.r * v;
    el.a = 1.0 / inverseA;
    el.racineAMu = std::sqrt(el.a * MU_TERRE);
    el.eCosE = 1.0 - el.r / el.a;
    el.eSinE = v3_dot(&R, &V) / el.racineAMu;
    el.e = std::hypot(el.eCosE, el.eSinE);
    const double m = el.h * el.h / (el.a * MU_TERRE);  // 1 - e^2
    return elliptique && m > 0.0 && el.e < 1.0 && std::isfinite(el.a);
}
} // namespace

bool ellipsePosVit(const Vec3 &R, const Vec3 &V, double &demiAxe, double &exc)
{
    EllipsePosVit el;
    if (!ellipseDe(R, V, el))
        return false;
    demiAxe = el.a;
    exc = el.e;
    return true;
}

// Position and velocity to elements; the argument of latitude from the in-plane axes, so
// that equatorial orbits, direct or retrograde, need no special case beyond the node.
int SatGeo::setPosVit(const char *nomSat, double epoque, const Vec3 &R, const Vec3 &V)
{
    EllipsePosVit el;
    if (!ellipseDe(R, V, el)) {
        std::fputs(MESSAGE_NON_ELLIPTIQUE, stderr);
        std::fflush(stderr);
        return 0;
    }
    const double r = el.r, a = el.a, h = el.h, e = el.e;
    const double racineAMu = el.racineAMu, eCosE = el.eCosE, eSinE = el.eSinE;
    const Vec3 &moment = el.moment;

    const double s = std::hypot(moment.x, moment.y);  // |h| sin i, exactly 0 for an equatorial orbit
    const double sinI = s / h, cosI = moment.z / h;
    const double i = std::atan2(s, moment.z);
    const double sinO = s > 0.0 ? moment.x / s : 0.0;
    const double cosO = s > 0.0 ? -moment.y / s : 1.0;
    const double noeud0 = std::atan2(sinO, cosO);
    Vec3 rho;
    v3_scale(&rho, 1.0 / r, &R);
    // node direction (cos O, sin O, 0) and the in-plane axis 90 deg ahead of it
    const double cosU = cosO * rho.x + sinO * rho.y;
    const double sinU = cosI * (cosO * rho.y - sinO * rho.x) + sinI * rho.z;
    const double n = racineAMu / (a * a);

    double m0, w;
    if (e > 0.0) {
        const double E = std::atan2(eSinE, eCosE);
        m0 = E - eSinE;
        const double K = 1.0 - eCosE;
        const double cosV = (eCosE / e - e) / K;
        const double sinV = std::sqrt(1.0 - e * e) * (eSinE / e) / K;
        w = std::atan2(cosV * sinU - sinV * cosU, cosV * cosU + sinV * sinU);
    } else {
        m0 = std::atan2(sinU, cosU);
        w = 0.0;
    }
    return setSansTrainee(*this, nomSat, n, e, i, w, noeud0, m0, epoque);
}

namespace {
// Sun-synchronism of a circular orbit of mean motion n: the node turns with the Sun,
// -1.5 n k cos i = h with k = J2 Re^2 / a^2, that is cos i = -(m / n)^(7/3). m (rad/s) is the
// mean motion of the retrograde equatorial one, the highest.
double mouvementHelioEquatorial()
{
    const double l = (2.0 / 3.0) * VIT_SOLEIL_MOYENNE / J2_TERRE;
    const double muSurRe3 = MU_TERRE / (TERRE_RAYON_EQ_M * TERRE_RAYON_EQ_M * TERRE_RAYON_EQ_M);
    return std::pow(l * l * l * muSurRe3 * muSurRe3, 1.0 / 7.0);
}

// dw/dt (rad/s) of a circular sun-synchronous orbit with cos i = x, n k being -(2/3) h / x.
double vitPerigeeHelio(double x)
{
    return (1.0 - 5.0 * x * x) * (0.5 * VIT_SOLEIL_MOYENNE) / x;
}
} // namespace

// The mean motion is sought for which n + dw/dt gives N nodal revolutions in D days. The
// nodal rate of the sun-synchronous orbits grows with n, so the passes come down on the
// solution from above; once cos i falls below -1 they have passed the equatorial orbit
// and there is none.
bool conceptionHelio(int jours, int orbites, double &n, double &i)
{
    const double m = mouvementHelioEquatorial();
    const double o = DEUX_PI * orbites / (SECONDES_PAR_JOUR * jours);
    double t = o, precedent = 0.0, x = 0.0;
    for (int passe = 1; passe <= PASSES_HELIO; ++passe) {
        x = -std::pow(m / t, 7.0 / 3.0);
        if (!(x >= -1.0)) {
            n = m;
            i = PI;
            return false;
        }
        if (std::fabs(x - precedent) <= TOLERANCE_HELIO || passe == PASSES_HELIO)
            break;
        t = o - vitPerigeeHelio(x);
        precedent = x;
    }
    n = m / std::pow(-x, 3.0 / 7.0);
    i = std::acos(x);
    return true;
}

// From the equatorial orbit (cos i = -1, dw/dt = 2h) to the circular one at the lowest
// perigee altitude.
IntervalleHelio intervalleHelio()
{
    const double m = mouvementHelioEquatorial();
    const double aMin = TERRE_RAYON_EQ_M + PERIGEE_ALTITUDE_MIN_M;
    const double nMax = std::sqrt(MU_TERRE / (aMin * aMin * aMin));
    const double xMax = -std::pow(m / nMax, 7.0 / 3.0);
    return {(m + vitPerigeeHelio(-1.0)) / TOUR_PAR_JOUR_EN_RAD_S,
            (nMax + vitPerigeeHelio(xMax)) / TOUR_PAR_JOUR_EN_RAD_S};
}

int SatGeo::setHelio(const char *nomSat, int jours, int orbites, double heure, double date)
{
    const char *nomCourant = nomSat ? nomSat : nom;
    if (jours <= 0) {
        signaleRefus(nomCourant, "jours du cycle non positifs", jours);
        return 0;
    }
    if (orbites <= 0) {
        signaleRefus(nomCourant, "orbites du cycle non positives", orbites);
        return 0;
    }
    if (!std::isfinite(heure) || !std::isfinite(date)) {
        signaleRefus(nomCourant, "valeur non finie", std::isfinite(heure) ? date : heure);
        return 0;
    }
    computeSun(date + jul2deltaET(date + JJ2000), PRECISION_EPOQUE);
    const double alphaSoleil = sunRa;
    double n, i;
    conceptionHelio(jours, orbites, n, i);  // without a solution, the equatorial orbit
    const double noeud0 = (heure / HEURES_PAR_JOUR - 0.5) * DEUX_PI + alphaSoleil;

    const double ancienP = nPoint, ancienP2 = nPoint2;
    nPoint = 0.0;
    nPoint2 = 0.0;
    if (set(nomSat, n, 0.0, i, 0.0, noeud0, 0.0, date * SECONDES_PAR_JOUR))
        return 1;
    nPoint = ancienP;
    nPoint2 = ancienP2;
    return 0;
}

// ---------------------------------------------------------------- SGP state

// Spacetrack Report No. 3 (Hoots and Roehrich, 1980), model SGP of Hilton and Kuhlman, in
// metres and seconds. Departures: the constants of this model, an eccentricity floor of
// 1e-7, Kepler's equation solved to convergence, 1 + cos i floored for retrograde
// equatorial orbits, and the angular velocity of the orbital frame including the turning of
// the node and inclination by the short-period terms.
void SatGeo::etatSGP(double t, double precision)
{
    const double dt = t - t0;
    dateEtat = t;
    const double d1 = delta1;
    const double a0 = demiAxe * (1.0 - d1 / 3.0 - d1 * d1 - (134.0 / 81.0) * d1 * d1 * d1);
    const double p0 = a0 * (1.0 - exc * exc);
    const double q0 = a0 * (1.0 - exc);
    const double k0 = mouvMoy * J2_RE2 / (p0 * p0);
    const double cos2I = cosI * cosI;
    const double vitNoeudSGP = -1.5 * k0 * cosI;
    const double vitPerigeeSGP = 0.75 * k0 * (5.0 * cos2I - 1.0);

    double nt = mouvMoy + dt * (2.0 * nPoint + 3.0 * dt * nPoint2);
    double a = a0 * std::cbrt((mouvMoy / nt) * (mouvMoy / nt));
    if (!(nt > 0.0) || !std::isfinite(a)) {  // far from the epoch the drag polynomial gives no orbit
        nt = mouvMoy;
        a = a0;
    }
    double e = 1.0 - q0 / a;
    double unMoinsE2 = 1.0 - e * e;
    if (e < EXC_SGP_MIN) {
        e = EXC_SGP_MIN;
        unMoinsE2 = UN_MOINS_E2_SGP;
    }
    const double p = a * unMoinsE2;

    noeudT = noeud + vitNoeudSGP * dt;
    omegaT = omega + vitPerigeeSGP * dt;
    anomalieMoyT = M0 + dt * (mouvMoy + dt * (nPoint + dt * nPoint2));
    const double Ls = anomalieMoyT + omegaT + noeudT;

    // long-period terms (J3)
    const double j3j2Rep = J3_TERRE / J2_TERRE * TERRE_RAYON_EQ_M / p;
    const double ayNL = -0.5 * j3j2Rep * sinI;
    const double axNSL = e * std::cos(omegaT);
    const double ayNSL = e * std::sin(omegaT) + ayNL;
    const double L = Ls - 0.25 * j3j2Rep * axNSL * sinI * (3.0 + 5.0 * cosI)
                              / std::max(1.0 + cosI, UN_PLUS_COS_I_MIN);

    // Kepler's equation for E + w: x + ayNSL cos x - axNSL sin x = U
    const double U = angle_mod_sym(L - noeudT, DEUX_PI);
    double x = U, sinX = std::sin(x), cosX = std::cos(x);
    for (int passe = 0; passe < PASSES_KEPLER_SGP; ++passe) {
        double correction = (U - ayNSL * cosX + axNSL * sinX - x) / (1.0 - ayNSL * sinX - axNSL * cosX);
        if (std::fabs(correction) < TOLERANCE_KEPLER_SGP)
            break;
        correction = std::clamp(correction, -PAS_KEPLER_SGP_MAX, PAS_KEPLER_SGP_MAX);
        x += correction;
        sinX = std::sin(x);
        cosX = std::cos(x);
    }

    const double eCosE = axNSL * cosX + ayNSL * sinX;
    const double eSinE = axNSL * sinX - ayNSL * cosX;
    const double eL2 = axNSL * axNSL + ayNSL * ayNSL;
    const double pL = a * (1.0 - eL2);
    const double unMoinsECosE = 1.0 - eCosE;
    const double r = a * unMoinsECosE;
    const double rPoint = RACINE_MU_TERRE * std::sqrt(a) * eSinE / r;
    const double rVPoint = RACINE_MU_TERRE * std::sqrt(pL) / r;
    const double racineL = std::sqrt(1.0 - eL2);
    const double sinU = a / r * (sinX - ayNSL - axNSL * eSinE / (1.0 + racineL));
    const double cosU = a / r * (cosX - axNSL + ayNSL * eSinE / (1.0 + racineL));
    const double u = std::atan2(sinU, cosU);

    // short-period terms (J2)
    const double kL = J2_RE2 / (pL * pL);
    const double sin2U = std::sin(2.0 * u), cos2U = std::cos(2.0 * u);
    const double cU = 0.125 * kL * (7.0 * cos2I - 1.0);
    const double cNoeud = 0.75 * kL * cosI;
    const double cIncl = 0.75 * kL * sinI * cosI;
    distance = r + 0.25 * kL * pL * sinI * sinI * cos2U;
    const double uk = u - cU * sin2U;
    const double noeudK = noeudT + cNoeud * sin2U;
    const double inclK = incl + cIncl * cos2U;
    argLatitude = uk;
    anomalieVraie = uk - omegaT;

    const double sinUk = std::sin(uk), cosUk = std::cos(uk);
    const Vec3 vitNoeudLocal{rPoint * cosUk - rVPoint * sinUk, rPoint * sinUk + rVPoint * cosUk, 0.0};
    Mat3 rotNoeud, rotIncl;
    m3_mul(&matNoeudInc, m3_rotz(&rotNoeud, noeudK), m3_rotx(&rotIncl, inclK));
    const Mat3 Um{{-sinUk, cosUk, 0.0, 0.0, 0.0, 1.0, cosUk, sinUk, 0.0}};
    m3_mul(&repereOrbital, &matNoeudInc, &Um);
    const Vec3 rho{repereOrbital.m[6], repereOrbital.m[7], repereOrbital.m[8]};

    // Angular velocity of repereOrbital = rotz(noeudK) rotx(inclK) U(uk): the rate of uk about
    // the orbit normal, of inclK about the node line, of noeudK about the pole.
    const double vitU = nt * racineL / (unMoinsECosE * unMoinsECosE) + vitPerigeeSGP;
    const double vitUk = vitU * (1.0 - 2.0 * cU * cos2U);
    const double vitNoeudK = vitNoeudSGP + 2.0 * cNoeud * cos2U * vitU;
    const double vitInclK = -2.0 * cIncl * sin2U * vitU;
    const double *M = matNoeudInc.m;
    vitRotation = Vec3{vitUk * M[6] + vitInclK * M[0], vitUk * M[7] + vitInclK * M[1],
                       vitUk * M[8] + vitInclK * M[2] + vitNoeudK};

    ascDroite = std::atan2(rho.y, rho.x);
    latitude = std::asin(std::clamp(rho.z, -1.0, 1.0));
    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    m3_tmul(&repereTerrestre, &earthRot, &repereOrbital);
    longitude = std::atan2(repereTerrestre.m[7], repereTerrestre.m[6]);
    v3_scale(&position, distance, &rho);
    m3_mulv(&vitesse, &matNoeudInc, &vitNoeudLocal);
}

// ---------------------------------------------------------------- SGP4/SDP4 model

void choisitModeleOrbite(int modele, const QList<SatGeo *> &satellites)
{
    setModeleOrbite(modele);
    for (SatGeo *s : satellites)
        if (s && s->sgp4)
            s->dateEtat = std::numeric_limits<double>::quiet_NaN();
}

PropagateurSGP4 *propagateurSGP4(const SatGeo &satellite)
{
    return satellite.sgp4.get();
}

// Position and velocity from the theory, then the frames and angles of the state as the
// Keplerian model gives them: the radial direction, the orbit normal r x v, the node and
// inclination of the osculating plane; noeudT, omegaT and anomalieMoyT hold the theory's
// mean elements of the instant, anomalieVraie the osculating true anomaly.
int SatGeo::etatSGP4(double t, double precision)
{
    PropagateurSGP4 *sgp4 = propagateurSGP4(*this);
    if (!sgp4)
        return SGP4_ELEMENTS_INVALIDES;
    dateEtat = t;
    double r[3], v[3];
    const int code = sgp4->propage((t - t0) / SECONDES_PAR_MINUTE, r, v);
    if (code != SGP4_OK) {
        if (code != erreurSGP4) {
            char date[DATE_TEXTE_TAILLE];
            std::fprintf(stderr, "Satellite %s : modèle SGP4/SDP4 arrêté le %s (%s)\n", nom,
                         jul2str(date, t / SECONDES_PAR_JOUR + JJ2000), texteErreurSGP4(code));
        }
        erreurSGP4 = code;
        return code;
    }
    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    etatTEME(t, r, v, matriceTemeVersRc(t / SECONDES_PAR_JOUR), earthRot);
    return 0;
}

void SatGeo::etatTEME(double t, const double r[3], const double v[3], const Mat3 &temeRc, const Mat3 &rotTerre)
{
    dateEtat = t;
    erreurSGP4 = 0;
    const Vec3 rTeme{r[0] * KM_EN_M, r[1] * KM_EN_M, r[2] * KM_EN_M};
    const Vec3 vTeme{v[0] * KM_EN_M, v[1] * KM_EN_M, v[2] * KM_EN_M};
    m3_mulv(&position, &temeRc, &rTeme);
    m3_mulv(&vitesse, &temeRc, &vTeme);

    Vec3 rho, normale, h, avant;
    distance = v3_unitn(&rho, &position);
    v3_cross(&h, &position, &vitesse);
    const double moment = v3_unitn(&normale, &h);
    v3_cross(&avant, &normale, &rho);
    repereOrbital = Mat3{{avant.x, avant.y, avant.z, normale.x, normale.y, normale.z, rho.x, rho.y, rho.z}};

    // rotz(node) rotx(i) of the osculating plane, from its normal: columns the node
    // direction, the normal turned back by 90 degrees in the plane, the normal
    const double sinI = std::sqrt(normale.x * normale.x + normale.y * normale.y);
    const double cosNoeud = sinI > 0.0 ? -normale.y / sinI : 1.0;
    const double sinNoeud = sinI > 0.0 ? normale.x / sinI : 0.0;
    matNoeudInc = Mat3{{cosNoeud, sinNoeud, 0.0, -sinNoeud * normale.z, cosNoeud * normale.z, sinI,
                        normale.x, normale.y, normale.z}};
    Vec3 rhoNoeud;
    m3_tmulv(&rhoNoeud, &matNoeudInc, &rho);
    argLatitude = std::atan2(rhoNoeud.y, rhoNoeud.x);

    // osculating eccentricity vector: ((v^2 - mu/r) r - (r.v) v) / mu
    const double v2 = v3_dot(&vitesse, &vitesse);
    const double rv = v3_dot(&position, &vitesse);
    const double k1 = v2 - MU_TERRE / distance;
    const Vec3 eVec{(k1 * position.x - rv * vitesse.x) / MU_TERRE, (k1 * position.y - rv * vitesse.y) / MU_TERRE,
                    (k1 * position.z - rv * vitesse.z) / MU_TERRE};
    Vec3 eNoeud;
    m3_tmulv(&eNoeud, &matNoeudInc, &eVec);
    const bool circulaire = eNoeud.x * eNoeud.x + eNoeud.y * eNoeud.y < 1e-24;
    anomalieVraie = circulaire ? argLatitude : argLatitude - std::atan2(eNoeud.y, eNoeud.x);

    noeudT = sgp4->noeudMoyen();
    omegaT = sgp4->perigeeMoyen();
    anomalieMoyT = sgp4->anomalieMoyenne();

    const double vitU = moment / (distance * distance);
    vitRotation = Vec3{vitU * normale.x, vitU * normale.y, vitU * normale.z + vitNoeud};

    ascDroite = std::atan2(rho.y, rho.x);
    latitude = std::asin(std::clamp(rho.z, -1.0, 1.0));
    m3_tmul(&repereTerrestre, &rotTerre, &repereOrbital);
    longitude = std::atan2(repereTerrestre.m[7], repereTerrestre.m[6]);
}

// ---------------------------------------------------------------- reports

QString SatGeo::texteOrbite() const
{
    const NumeriqueC c;
    std::string t;
    ajoute(t, "\nParametres orbitaux du satellite %s  dans Rc\n", nom);
    ajoute(t, "Date t0 des par.   : %lf  s/J2000\n", t0);
    ajoute(t, "Anomalie moy. à t0 : %lf dg\n", rad2deg(M0));
    ajoute(t, "Inclinaison        : %.4lf dg\n", rad2deg(incl));
    ajoute(t, "Excentricite       : %lg\n", exc);
    ajoute(t, "Asc. Droite NA.    : %.4lf dg\n", rad2deg(noeud));
    ajoute(t, "Arg. perigee       : %.4lf dg\n", rad2deg(omega));
    ajoute(t, "Mouvement moyen    : %lf tr/j\n", mouvMoy / TOUR_PAR_JOUR_EN_RAD_S);
    ajoute(t, "Demi-grand axe     : %.6lf km\n", demiAxe / KM_EN_M);
    ajoute(t, "Altitude           : %.6lf km\n", (demiAxe - TERRE_RAYON_EQ_M) / KM_EN_M);
    ajoute(t, "Vit. AscDrNA       : %lg rd/s\n", vitNoeud);
    ajoute(t, "Vit. Arg.Perigee   : %lg rd/s\n", vitPerigee);
    ajoute(t, "Orbite heliosyncrone a %.2lf %% pres\n",
           std::fabs((vitNoeud - VIT_SOLEIL_MOYENNE) / VIT_SOLEIL_MOYENNE) * 100.0);
    ajoute(t, "La periode de repetitivite est de %d  jours\n", joursCycle);
    ajoute(t, "Elle met en jeu %d orbites\n", orbitesCycle);
    ajoute(t, "Le rendez-vous a lieu a %.1lf secondes pres\n",
           orbitesCycle * periodeNodale - joursCycle * SECONDES_PAR_JOUR);
    t += noeudNuit ? "Le noeud ascendant est cote nuit\n" : "Le noeud ascendant est cote jour\n";
    return QString::fromStdString(t);
}

// Mean anomaly, true anomaly and argument of latitude are shown within one turn.
QString SatGeo::texteEtat() const
{
    const NumeriqueC c;
    std::string t;
    char date[DATE_TEXTE_TAILLE], vecteur[V3_FORMAT_TAILLE];
    ajoute(t, "\nEtat du satellite %s dans Rc le %s\n", nom,
           jul2str(date, dateEtat / SECONDES_PAR_JOUR + JJ2000));
    ajoute(t, "Distance Terre-Sat : %lf km\n", distance / KM_EN_M);
    ajoute(t, "Anomalie moy.      : %lf dg\n", rad2deg(angle_mod(anomalieMoyT, DEUX_PI)));
    ajoute(t, "Anomalie vraie.    : %lf dg\n", rad2deg(angle_mod(anomalieVraie, DEUX_PI)));
    ajoute(t, "Position sur orbite: %lf dg\n", rad2deg(angle_mod(argLatitude, DEUX_PI)));
    Vec3 v;
    ajoute(t, "Position/Rc        : %s km\n", v3_format(vecteur, v3_scale(&v, 1.0 / KM_EN_M, &position), 10, 3));
    ajoute(t, "Ascension droite   : %lf dg\n", rad2deg(ascDroite));
    ajoute(t, "Longitude          : %lf dg\n", rad2deg(longitude));
    ajoute(t, "Latitude           : %lf dg\n", rad2deg(latitude));
    ajoute(t, "Vitesse trans./ Rc : %s m/s\n", v3_format(vecteur, &vitesse, 10, 3));
    ajoute(t, "Vit. rot. dans Rc  : %s tr/j\n",
           v3_format(vecteur, v3_scale(&v, 1.0 / TOUR_PAR_JOUR_EN_RAD_S, &vitRotation), 7, 3));
    return QString::fromStdString(t);
}

void SatGeo::afficheOrbite() const
{
    std::fputs(texteOrbite().toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void SatGeo::afficheEtat() const
{
    std::fputs(texteEtat().toUtf8().constData(), stdout);
    std::fflush(stdout);
}
