#pragma once
// Artificial satellite of the Earth: Keplerian motion with the secular drift of the node
// and perigee caused by the Earth's flattening (J2), a slow change of mean motion from the
// drag terms of an element set, and the state at the current simulated instant.
// Instants are seconds of the simulated clock (UTC) from J2000.0; angles in radians,
// lengths in metres, positions in the equatorial frame of date Rc.
#include "astro/constantes.h"
#include "astro/reperes.h"
#include "astro/vecmat.h"
#include "sat/modeleorbite.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

struct TwoLE;
class PropagateurSGP4;

// --- Constants of the satellite model (the Earth's radius is TERRE_RAYON_EQ_M) ---
inline constexpr double MU_TERRE = 3.986004418e14;          // m^3/s^2, gravitational parameter of the Earth
inline constexpr double J2_TERRE = 0.0010826359;            // second zonal harmonic of the Earth
inline constexpr double J2_RE2 = 44042306670.680725;        // m^2, J2_TERRE * TERRE_RAYON_EQ_M^2
inline constexpr double TOUR_PAR_JOUR_EN_RAD_S = DEUX_PI / SECONDES_PAR_JOUR;  // rad/s per rev/day
inline constexpr int CYCLE_MAX_JOURS = 31;                  // longest ground-track cycle searched, days
inline constexpr double PRECISION_EPOQUE = 1e-6;            // rad, precision of the state at epoch
inline constexpr double J3_TERRE = -2.54e-6;                // third zonal harmonic of the Earth (SGP state)
inline constexpr double RACINE_MU_TERRE = 19964980.385665296;  // m^1.5/s, sqrt(MU_TERRE)
// rad/s, mean motion of the Sun (one tropical year), the node rate of a sun-synchronous orbit
inline constexpr double VIT_SOLEIL_MOYENNE = DEUX_PI / (ANNEE_TROPIQUE_JOURS * SECONDES_PAR_JOUR);
// m, lowest perigee altitude (above the equatorial radius) of a designed orbit: lower down the
// atmosphere brings a satellite down within its first revolution
inline constexpr double PERIGEE_ALTITUDE_MIN_M = 100e3;
// Solution of Kepler's equation (shared by the scalar and the vector state computations)
inline constexpr double TOLERANCE_KEPLER = 1e-13;    // rad, residual of Kepler's equation
inline constexpr int CORRECTIONS_KEPLER = 4;         // Newton corrections for ordinary eccentricities
inline constexpr int CORRECTIONS_KEPLER_EXC = 10;    // and for eccentricities from EXC_DEPART_DANBY on
inline constexpr double EXC_DEPART_DANBY = 0.3;      // from this eccentricity Newton starts at M + 0.85 e
inline constexpr double FACTEUR_DANBY = 0.85;        // starting value of Danby (1987) for Kepler's equation
inline constexpr double PAS_KEPLER_ADDITION = 1e-2;  // rad, corrections below this: angle addition

class SatGeo
{
public:
    // Elements at epoch and derived orbit characteristics.
    double demiAxe = 0;          // semi-major axis a, m
    double exc = 0;              // eccentricity at epoch
    double incl = 0;             // inclination, rad
    double cosI = 1, sinI = 0;   // cos and sin of the inclination
    Mat3 matI{};                 // m3_rotx(incl)
    double omega = 0;            // argument of perigee at epoch, rad
    double delta1 = 0;           // correction term of the semi-major axis (SGP model)
    double noeud = 0;            // right ascension of the ascending node at epoch, rad
    double vitNoeud = 0;         // secular node rate, rad/s
    double vitPerigee = 0;       // secular perigee rate, rad/s
    double mouvMoy = 0;          // mean motion at epoch, rad/s
    double nNodal = 0;           // mouvMoy + vitPerigee, rad/s
    double periodeOrbitale = 0;  // 2 pi / mouvMoy, s
    double periodeNodale = 0;    // 2 pi / nNodal, s
    int joursCycle = 0;          // ground-track repetition cycle, days (1 to 31)
    int orbitesCycle = 0;        // orbits in that cycle
    double nPoint = 0;           // half the first derivative of the mean motion, rad/s^2
    double nPoint2 = 0;          // a sixth of the second derivative of the mean motion, rad/s^3
    char nom[80] = {};           // satellite name
    std::int64_t numCatalogue = 0;  // catalogue number of the element set it was built from (0: none);
                                    // 64 bits, so that the record keeps no padding
    double t0 = 0;               // epoch of the elements, s from J2000.0
    double M0 = 0;               // mean anomaly at epoch, rad
    int noeudNuit = 0;           // 1 when the ascending node is on the night side at epoch
    int erreurSGP4 = 0;          // error code of the last SGP4 state (0: none)

    // State at dateEtat (valid once a construction has succeeded).
    double dateEtat = std::numeric_limits<double>::quiet_NaN();  // NaN: no state yet
    double distance = 0;         // distance from the Earth's centre, m
    double noeudT = 0;           // node at dateEtat, rad (not reduced)
    double omegaT = 0;           // argument of perigee at dateEtat, rad (not reduced)
    double anomalieMoyT = 0;     // mean anomaly at dateEtat, rad (not reduced)
    double anomalieVraie = 0;    // true anomaly, rad
    double argLatitude = 0;      // argument of latitude, rad
    double ascDroite = 0;        // right ascension, rad
    double latitude = 0;         // geocentric latitude (declination), rad
    double longitude = 0;        // geographic longitude of the sub-satellite point, east positive, rad
    Vec3 position{};             // position in Rc, m
    Vec3 vitesse{};              // velocity in Rc, m/s
    Mat3 repereOrbital{};        // columns: along-track, orbit normal, radial; in Rc
    Mat3 repereTerrestre{};      // the same frame in Earth-fixed axes
    Vec3 vitRotation{};          // angular velocity of repereOrbital in Rc, rad/s
    Mat3 matNoeudInc{};          // m3_rotz(node at dateEtat) * matI

    // SGP4/SDP4 propagator of a satellite built from an element set, kept apart so that the
    // Keplerian state stays compact (sat/sgp4.h); etat uses it while the orbit model is
    // MODELE_SGP4 (sat/modeleorbite.h). Null for the other constructions; copies of a
    // satellite share it, and it is freed with the last of them.
    std::shared_ptr<PropagateurSGP4> sgp4;

    // Sets the elements (n rad/s, e, i, omega0, noeud0, m0 rad, epoch s from J2000.0),
    // derives the J2 rates, the repetition cycle and the side of the node, and computes the
    // state at the epoch. nomSat may be null (name kept). nPoint and nPoint2 are set by the
    // caller beforehand. Returns 1; returns 0 with a message, the object unchanged, when an
    // element is not finite, e is outside [0, 1) or n is not positive.
    // Moves the shared Sun state to the epoch.
    int set(const char *nomSat, double n, double e, double i, double omega0, double noeud0,
            double m0, double epoque);

    // Sets the satellite from a satellite orbit file (eight key/value entries). The name may
    // not hold a zero byte, the epoch must lie in the domain of the date library
    // (JJ_MIN_DATES to JJ_MAX_DATES) and the orbit between the Earth's surface (apogee) and ten
    // times the Moon's distance (apogee at most 3 844 000 km).
    // Returns 1, or 0 with a message on stderr and the object unchanged.
    int lireFichier(const char *chemin);

    // Sets the satellite from a decoded element set (degrees, rev/day, day of year UTC).
    // Returns 1, or 0 with a message and the object unchanged when its elements are refused.
    int setTLE(const TwoLE &tle);

    // State at t by SGP4/SDP4, turned from TEME into Rc (sat/satsgp4.h). Returns 0, or
    // the theory's error code with the previous state kept (reported once on stderr).
    int etatSGP4(double t, double precision);
    // The state at t from the TEME position r (km) and velocity v (km/s) that the SGP4
    // propagator has just given (its mean elements of the instant read from it), with the TEME
    // to Rc matrix and the Earth's rotation of t given: touches no shared state.
    void etatTEME(double t, const double r[3], const double v[3], const Mat3 &temeRc, const Mat3 &rotTerre);

    // Brings the state to instant t (s from J2000.0, UTC); nothing when t equals dateEtat.
    // precision (rad) decides whether the Earth's rotation is recomputed for t.
    void etat(double t, double precision);
    // The Keplerian state at t with the Earth's rotation rotTerre (Earth-fixed to Rc, the turn
    // m3_rotz(angleTerre)) given: touches no shared state, so that many satellites can be
    // brought up together.
    void etatKepler(double t, const Mat3 &rotTerre, double angleTerre);

    // Sets the satellite from quasi-circular parameters: semi-major axis a (m), h = e cos w
    // and k = e sin w, inclination i, node noeud0 and argument of latitude u0 at the epoch
    // (rad), epoch (s from J2000.0), name (may be null). Returns 1, or 0 with a message and
    // the object unchanged when the elements are refused (see set).
    int setCirculaire(double a, double h, double k, double i, double noeud0, double u0, double epoque,
                      const char *nomSat);

    // Sets the satellite from its position R (m) and velocity V (m/s) in Rc at the epoch
    // (s from J2000.0). Returns 1, or 0 when the motion is not an ellipse (escape velocity,
    // R and V parallel, a zero or non-finite vector): message on stderr, object unchanged.
    int setPosVit(const char *nomSat, double epoque, const Vec3 &R, const Vec3 &V);

    // Designs a circular sun-synchronous orbit that repeats its ground track after `orbites`
    // orbits in `jours` days, its ascending node at local solar time `heure` (h), on `date`
    // (days from J2000.0). When no inclination is sun-synchronous for that pair (cos i would
    // be below -1) the orbit is set with i = 180 deg and the mean motion that makes it
    // sun-synchronous (see conceptionHelio). Returns 1, or 0 with a message and the
    // object unchanged for a non-positive count or a non-finite hour or date.
    // Moves the shared Sun state to the date.
    int setHelio(const char *nomSat, int jours, int orbites, double heure, double date);

    // State at t (s from J2000.0, UTC) by the SGP model (Spacetrack Report No. 3) with its
    // J3 long-period and J2 short-period terms; always recomputed.
    void etatSGP(double t, double precision);

    // The elements and orbit characteristics (sun-synchronism, repetition cycle, side of the
    // node), and the state, as report texts; afficheOrbite and afficheEtat print them on
    // the standard output. Numbers are written with a decimal point whatever the locale.
    QString texteOrbite() const;
    QString texteEtat() const;
    void afficheOrbite() const;
    void afficheEtat() const;
};

// Semi-major axis (m) and eccentricity of the orbit through position R (m) with velocity V
// (m/s), as setPosVit finds them; false when the motion is not an ellipse.
bool ellipsePosVit(const Vec3 &R, const Vec3 &V, double &demiAxe, double &exc);

// The circular sun-synchronous orbit of setHelio whose nodal revolutions repeat `orbites`
// times in `jours` days (both positive): mean motion n (rad/s) and inclination i (rad).
// False when no inclination is sun-synchronous for that pair (cos i would be below -1);
// n and i are then those of the retrograde equatorial sun-synchronous orbit.
bool conceptionHelio(int jours, int orbites, double &n, double &i);

// Nodal revolutions per day (N/D) of the circular sun-synchronous orbits whose altitude is
// at least PERIGEE_ALTITUDE_MIN_M: from the retrograde equatorial orbit, the highest
// (about 6.33 at 5974 km), to the lowest (about 16.64, inclined 96 deg).
struct IntervalleHelio {
    double minTourJour, maxTourJour;
};
IntervalleHelio intervalleHelio();

// Sets the orbit model (setModeleOrbite) and marks the states of the satellites that it
// concerns as outdated, so that the next scene update recomputes them.
void choisitModeleOrbite(int modele, const QList<SatGeo *> &satellites);

// The SGP4 propagator of a satellite, or null when it has none.
PropagateurSGP4 *propagateurSGP4(const SatGeo &satellite);
