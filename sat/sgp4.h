#pragma once
// SGP4/SDP4 propagation of element sets: the NORAD mean-element theory of Hoots and
// Roehrich (Spacetrack Report No. 3, 1980) as revised by Vallado, Crawford, Hujsak and
// Kelso ("Revisiting Spacetrack Report #3", AIAA 2006-6753): WGS-72 constants, "improved"
// mode (sidereal time at epoch by the IAU 1982 expression), near-Earth drag terms and the
// deep-space branch with lunar-solar periodics and the 12 h / 24 h geopotential resonances.
//
// Units follow the theory: minutes from epoch, kilometres and km/s; states are in TEME
// (true equator, mean equinox of the epoch of each instant). No process-wide state.
#include <cstdint>
#include <limits>

struct TwoLE;

// WGS-72 constants of the theory.
inline constexpr double SGP4_MU_KM3_S2 = 398600.8;        // km^3/s^2
inline constexpr double SGP4_RAYON_KM = 6378.135;         // equatorial radius, km
inline constexpr double SGP4_J2 = 0.001082616;
inline constexpr double SGP4_J3 = -0.00000253881;
inline constexpr double SGP4_J4 = -0.00000165597;
// Julian day of the theory's time origin, 1949 December 31 at 0h UT.
inline constexpr double SGP4_JJ_ORIGINE = 2433281.5;

// Mean elements of one set, in the units the theory starts from.
struct ElementsSGP4 {
    double epoqueJJ = 0;        // Julian day (UTC) of the epoch
    double bstar = 0;           // drag term, 1 / earth radii
    double exc = 0;             // eccentricity
    double incl = 0;            // inclination, rad
    double noeud = 0;           // right ascension of the ascending node, rad
    double argPerigee = 0;      // argument of perigee, rad
    double anomalieMoy = 0;     // mean anomaly, rad
    double mouvMoyen = 0;       // mean motion (Kozai), rad/min
};

// Codes of the theory's failures (0: none).
enum ErreurSGP4 : int {
    SGP4_OK = 0,
    SGP4_EXCENTRICITE_MOYENNE = 1,   // mean eccentricity outside [-0.001, 1)
    SGP4_MOUVEMENT_MOYEN = 2,        // mean motion not positive
    SGP4_EXCENTRICITE_PERTURBEE = 3, // eccentricity with the lunar-solar terms outside [0, 1]
    SGP4_SEMI_LATUS = 4,             // semi-latus rectum negative
    SGP4_RENTREE = 6,                // radius below one earth radius: the satellite has decayed
    SGP4_ELEMENTS_INVALIDES = 7      // elements not finite, or outside the theory's domain
};

// Greenwich mean sidereal time, IAU 1982, of a UT1 Julian day: rad in [0, 2 pi).
double sideralMoyen1982(double jdut1);

// French reason for an error code, for the messages of the callers.
const char *texteErreurSGP4(int code);

// Elements of a decoded two-line set (degrees, revolutions per day, year and day of year).
ElementsSGP4 elementsDeTLE(const TwoLE &tle);

class PropagateurSGP4
{
public:
    // Initialises the theory from the elements and propagates to the epoch.
    // Returns SGP4_OK, or the error code met (the propagator is then unusable).
    int init(const ElementsSGP4 &el);

    // State at tsince minutes from epoch (either direction): TEME position r (km) and
    // velocity v (km/s). Returns SGP4_OK or the error code; r and v are then untouched.
    // Keeps the resonance integrator's last step to go on from it (deep space). Once an
    // error is met, every instant beyond it on the same side of the epoch is refused with
    // the same code: a decayed satellite stays down.
    int propage(double tsince, double r[3], double v[3]);

    bool valide() const { return pret; }
    bool profond() const { return methode == 'd'; }
    double epoqueJJ() const { return epoque + SGP4_JJ_ORIGINE; }
    double sideralEpoque() const { return gsto; }

    // Mean elements of the last propagation (singly averaged, rad, rad/min).
    double noeudMoyen() const { return omMoy; }
    double perigeeMoyen() const { return wMoy; }
    double anomalieMoyenne() const { return mMoy; }

private:
    struct Commun;  // quantities shared by the deep-space set-up steps
    void dscom(double tc, Commun &c);
    void dpper(double t, bool initialisation, double &ep, double &inclp, double &nodep,
               double &argpp, double &mp) const;
    void dsinit(const Commun &c, double tc, double xpidot, double &em, double &argpm, double &inclm, double &mm,
                double &nm, double &nodem);
    void dspace(double t, double &em, double &argpm, double &inclm, double &mm, double &nodem,
                double &nm);
    void resonance(double t, double nodem, double argpm, double &mm, double &nm);

    // What a step of a near-Earth satellite reads and writes first, in the object's first five
    // cache lines (a scene steps thousands of them: the deep-space terms come after).
    bool pret = false;
    char methode = 'n';
    int isimp = 0;
    // first failures met after and before the epoch (minutes), with their codes
    int codeApres = SGP4_OK, codeAvant = SGP4_OK;
    double arretApres = 0, arretAvant = 0;
    // mean elements of the last propagation
    double omMoy = 0, wMoy = 0, mMoy = 0;
    // elements
    double bstar = 0, ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, no = 0;
    // near-Earth coefficients
    double aycof = 0, con41 = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0;
    double delmo = 0, eta = 0, argpdot = 0, omgcof = 0, sinmao = 0, t2cof = 0, t3cof = 0;
    double t4cof = 0, t5cof = 0, x1mth2 = 0, x7thm1 = 0, mdot = 0, nodedot = 0, xlcof = 0;
    double xmcof = 0, nodecf = 0;
    double sinInclo = 0, cosInclo = 1;  // sine and cosine of the inclination at epoch
    double epoque = 0;  // days from SGP4_JJ_ORIGINE
    double noKozai = 0, a = 0, gsto = 0;
    // deep space
    int irez = 0;
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0;
    double d5232 = 0, d5421 = 0, d5433 = 0, dedt = 0, del1 = 0, del2 = 0, del3 = 0, didt = 0;
    double dmdt = 0, dnodt = 0, domdt = 0, e3 = 0, ee2 = 0, peo = 0, pgho = 0, pho = 0;
    double pinco = 0, plo = 0, se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0;
    double sh3 = 0, si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, xfact = 0, xgh2 = 0;
    double xgh3 = 0, xgh4 = 0, xh2 = 0, xh3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0;
    double xl4 = 0, xlamo = 0, zmol = 0, zmos = 0, atime = 0, xli = 0, xni = 0;
    // derivatives of the resonance at the integrator's last node (atime, xli, xni)
    double memoAtime = std::numeric_limits<double>::quiet_NaN(), memoXli = 0, memoXni = 0;
    double memoXndt = 0, memoXldot = 0, memoXnddt = 0;

    int calcule(double tsince, double r[3], double v[3]);

    friend struct SGP4Vectoriel;  // the same theory four satellites at a time (sat/sgp4vectoriel.cpp)
};
