#pragma once
// Passes of satellites over an observer: when each one rises above a minimum elevation,
// culminates and sets, how much of the pass it spends in sunlight and whether it can be seen
// (sunlit in a sky where the Sun is at least 6 degrees below the horizon).
//
// Elevation and azimuth are geometric and topocentric, the observer on the WGS-84 ellipsoid;
// a satellite's TEME state (SGP4/SDP4) or its Keplerian state with J2 drift is turned into
// the Earth-fixed frame by the Greenwich mean sidereal time (IAU 1982). The crossings are found
// by stepping with steps bounded by the fastest the elevation can change (from the range and
// the satellite's greatest speed), then refined by Brent's method (astro/racines.h).
//
// Instants are seconds of UTC from J2000.0; angles in radians; lengths in metres.
// The preparation reads the program's Sun and builds the satellites on the calling thread;
// the search itself touches no shared state and may run on any thread.
#include "astro/constantes.h"
#include "astro/vecmat.h"
#include "sat/modeleorbite.h"
#include "sat/satgeo.h"
#include "sat/sgp4.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

struct TwoLE;

// Elevation of the Sun at or below which a sunlit satellite can be seen.
inline constexpr double SOLEIL_HAUTEUR_VISIBILITE_RAD = -6.0 * DEG_EN_RAD;
// WGS-84 ellipsoid of the observer.
inline constexpr double WGS84_A_M = 6378137.0;
inline constexpr double WGS84_APLATISSEMENT = 1.0 / 298.257223563;
// Elevation margins (rad) of the coarse search: a pass whose greatest elevation exceeds the
// minimum by less than the first may be missed; two passes parted by a dip below the minimum
// shallower than the second may be taken for one.
inline constexpr double MARGE_RECHERCHE_RAD = 0.1 * DEG_EN_RAD;
inline constexpr double MARGE_DANS_PASSAGE_RAD = 1.0 * DEG_EN_RAD;

struct ObservateurPassages {
    double lon = 0.0;      // geodetic longitude, east positive, rad
    double lat = 0.0;      // geodetic latitude, rad
    double hauteur = 0.0;  // height above the ellipsoid, m
};

// Topocentric frame of an observer in the Earth-fixed frame.
struct RepereObservateur {
    Vec3 position{};                  // m
    Vec3 nord{}, est{}, zenith{};     // unit vectors
    explicit RepereObservateur(const ObservateurPassages &obs);
    // Elevation and azimuth (from north through east, in [0, 2 pi)) of an Earth-fixed
    // position; distance the range (m).
    void horizontales(const Vec3 &fixe, double &hauteur, double &azimut, double &distance) const;
};

// Earth-fixed vector of a vector of the equatorial frame of date at t (s UTC from J2000.0):
// turned by the Greenwich mean sidereal time (IAU 1982).
Vec3 versTerrestre(const Vec3 &inertiel, double t);

// The Sun's geocentric position in the equatorial frame of date over a span of instants,
// tabulated every hour from the program's Sun (astro/soleil.h, soleilDeDate) and interpolated.
class TableSoleil
{
public:
    // Builds the table over [t0, t1] (reads the ephemeris model: calling thread only).
    void construit(double t0, double t1);
    Vec3 position(double t) const;  // m, equatorial frame of date; clamped to the span
private:
    double debut = 0.0;
    std::vector<Vec3> points;
};

// One satellite as the search moves it: its own propagator or Keplerian state.
class OrbitePassages
{
public:
    QString nom;
    QString numero;                  // catalogue number as written (empty when unknown)
    double periode = 0.0;            // orbital period, s
    double vitesseMax = 0.0;         // bound of its speed over the ground, m/s
    double epoque = 0.0;             // epoch of its elements, s
    int indice = -1;                 // rank in the list it was prepared from

    // From an element set (SGP4/SDP4 or Kepler + J2); false with *erreur when the model
    // refuses the elements.
    bool prepare(const TwoLE &jeu, int modele, QString *erreur = nullptr);
    // From a satellite of the program's list, with the model given (Kepler for a satellite
    // without element set). Copies it: the original may go on moving meanwhile.
    bool prepare(const SatGeo &satellite, int modele, QString *erreur = nullptr);

    // Position at t in the equatorial frame of date (TEME for SGP4) and in the Earth-fixed
    // frame, m. False when the theory fails there (decay): the satellite is gone.
    bool positions(double t, Vec3 &inertiel, Vec3 &fixe);

private:
    bool sgp4Utilise = false;
    PropagateurSGP4 propagateur;
    SatGeo kepler;
    double epoqueMinutesJ2000 = 0.0;  // epoch of the propagator, minutes from J2000.0
    void bornes(double demiAxe, double exc, double cosI);
};

struct ParametresPassages {
    ObservateurPassages observateur;
    double debut = 0.0;             // window, s UTC from J2000.0
    double fin = 86400.0;
    double hauteurMin = 10.0 * DEG_EN_RAD;
};

inline constexpr double SANS_INSTANT = std::numeric_limits<double>::quiet_NaN();

struct Passage {
    int satellite = -1;            // index of the satellite in the prepared list
    double lever = SANS_INSTANT;   // rise; NaN: none (above since before the search or the window)
    double azLever = 0.0;
    double culmination = 0.0;      // instant of the greatest elevation (in the window for a
    double hauteurCulmination = 0.0;  // satellite above during the whole window)
    double azCulmination = 0.0;
    double coucher = SANS_INSTANT; // set; NaN: none (still above, or decayed)
    double azCoucher = 0.0;
    double debutArc = 0.0;         // the span above the minimum that eclaire and visible
    double finArc = 0.0;           // describe
    double eclaire = 0.0;          // fraction of that span in sunlight
    bool visible = false;
    bool rentree = false;          // cut short by the satellite's decay
};

// Passes of one satellite overlapping the window, in time order.
std::vector<Passage> passagesSatellite(OrbitePassages &orbite, const ParametresPassages &param,
                                       const TableSoleil &soleil);

// Everything a search needs, prepared on the calling thread.
struct CalculPassages {
    ParametresPassages parametres;
    std::vector<OrbitePassages> orbites;
    TableSoleil soleil;
    QStringList refus;             // element sets the model refused, with the reason

    // Prepares the sets (refused ones listed in refus) and the Sun over the search span.
    void prepare(const QList<TwoLE *> &jeux, int modele);
    void prepare(const QList<SatGeo *> &satellites, int modele);
    void prepareSoleil();
};

// Every pass of every satellite, sorted by rise (a pass without rise by the start of its
// span). nbFils threads, the caller's included (0: one per core). progression (may be empty)
// is called on the calling thread with the satellites done and their total. When *annule
// becomes true the search stops early; what has been found is returned.
std::vector<Passage> calculePassages(CalculPassages &calcul, int nbFils = 0,
                                     const std::function<void(int, int)> &progression = {},
                                     const std::atomic<bool> *annule = nullptr);

// A pass's track for a plot: n + 1 points from t0 to t1.
struct PointTrace {
    double t, hauteur, azimut;
    bool eclaire;
};
std::vector<PointTrace> tracePassage(OrbitePassages &orbite, const ObservateurPassages &obs,
                                     const TableSoleil &soleil, double t0, double t1, int n);

// Time ISO 8601 UTC with milliseconds and Z ("2026-12-18T05:29:43.125Z").
QString instantIso(double t);
// Header line and one line per pass of the CSV output (no line break at the end).
extern const char *const ENTETE_CSV_PASSAGES;
QString ligneCsvPassage(const Passage &p, const OrbitePassages &orbite);
