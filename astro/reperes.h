#pragma once
// Reference frames of the sky and of the Earth. The places of date of the stars that move
// through them are in catalogue.h, the annual aberration in soleil.h.
//
// Frames: J2000 (catalogue positions); Rc, the mean equator and equinox of date (every
// position handed to the views); the true frame of date (Rc turned by nutMat); the ecliptic
// of date (eclToEq v is in Rc); the Earth-fixed frame (earthRot v is in Rc); the observer's
// local frame, axes south, east, zenith (obsLocal v is Earth-fixed).
//
// Process-wide state, written only by the functions below (and the start-up values),
// read by the ephemerides and the views. Angles in radians, lengths in metres.
// Each cached quantity keeps the time of its last computation; -1e20 means never.
#include "astro/vecmat.h"

// --- Earth model (IERS 2003 ellipsoid) ---
inline constexpr double TERRE_RAYON_EQ_M = 6378136.6;            // equatorial radius a, m
inline constexpr double TERRE_APLATISSEMENT = 1.0 / 298.25642;   // flattening f
inline constexpr double TERRE_E2 = TERRE_APLATISSEMENT * (2.0 - TERRE_APLATISSEMENT);  // e^2
inline constexpr double TERRE_FACTEUR_POLAIRE_M =                 // a (1 - f)^2, m
    TERRE_RAYON_EQ_M * (1.0 - TERRE_APLATISSEMENT) * (1.0 - TERRE_APLATISSEMENT);
inline constexpr double ANNEE_TROPIQUE_JOURS = 365.2421904;      // tropical year, days
// Sidereal rotation rate of the Earth, rad per UT day: 2 pi (1 + 1 / tropical year).
inline constexpr double TERRE_ROTATION_RAD_PAR_JOUR = DEUX_PI * (1.0 + 1.0 / ANNEE_TROPIQUE_JOURS);
// Greenwich mean sidereal time at J2000.0 (0h UT + 12h), rad.
inline constexpr double TSMG_J2000_RAD = 4.894961212735792;

// Constant of annual aberration kappa, rad (20.4955 arcsec) (soleil.h, aberrationDeDate).
inline constexpr double KAPPA_ABERRATION = 0.000099364;

// Rates of change that decide when a cached quantity is recomputed (rate x elapsed time
// compared with the precision).
inline constexpr double VITESSE_ROTATION_RAD_PAR_JOUR = 6.28318;      // Earth rotation
inline constexpr double VITESSE_PRECESSION_RAD_PAR_SIECLE = 0.0244;   // precession
inline constexpr double VITESSE_NUTATION_RAD_PAR_SIECLE = 0.000522;   // nutation
inline constexpr double VITESSE_OBLIQUITE_RAD_PAR_SIECLE = 0.0002269; // mean obliquity
inline constexpr double VITESSE_ABERRATION_RAD_PAR_AN = KAPPA_ABERRATION;  // aberration
// Nutation is computed only below this precision (rad), with its eight smaller terms only
// below PRECISION_NUTATION_COMPLETE; the eccentricity term of the aberration only below
// PRECISION_ABERRATION_E.
inline constexpr double PRECISION_NUTATION = 0.000097;
inline constexpr double PRECISION_NUTATION_COMPLETE = 1e-6;
inline constexpr double PRECISION_ABERRATION_E = 5e-7;

// "Never computed" time of every cache.
inline constexpr double JAMAIS_CALCULE = -1e20;

// Fixed grid of the caches. A cached quantity that moves at `vitesse` (rad per unit of t) is
// computed at the instant nearest to t of the grid of step p / vitesse, the instants
// n p / vitesse for every integer n: it is never off by more than p / 2, and its value depends
// on t and p alone, never on the instants asked before (whatever range of steps a run
// covers, a step gets the same sky). p = 0 gives t itself: every instant computed exactly.
// A quantity that does not move (vitesse 0) has the single instant 0.
double instantGrille(double t, double vitesse, double p);

// Beyond this many grid steps from 0 a double no longer holds every instant of the grid:
// the instant asked is then taken as it is.
inline constexpr double PAS_GRILLE_MAX = 4.0e15;

// floor(x + 0.5), the nearest grid index, for |x| < PAS_GRILLE_MAX, without a call to the C
// library (the stars' loop takes one per star).
inline double indiceProche(double x)
{
    const double y = x + 0.5;
    const double t = double(static_cast<long long>(y));
    return t > y ? t - 1.0 : t;
}

// Precision of the last precession step of the stars (with precT, the key of that step).
extern double precP;

// --- State ---
extern double epsDeg;      // mean obliquity of the ecliptic of date, degrees
extern double sinEps;      // sin of the mean obliquity
extern double cosEps;      // cos of the mean obliquity
extern Mat3 eclToEq;       // rotx(eps): ecliptic of date -> Rc
extern double epsT;        // Julian centuries from J2000.0 of the last obliquity computation

extern Mat3 precMat;       // precession J2000 -> Rc
extern double precT;       // Julian centuries from J2000.0 of the date of precMat

extern Mat3 nutMat;        // nutation: Rc -> true frame of date
extern double nutT;        // Julian centuries of the last nutation computation

extern Mat3 earthRot;      // rotz(mean sidereal time): Earth-fixed -> Rc
extern double earthRotUT;  // UT days from J2000.0 of the last Earth-rotation computation

extern double obsLon;      // observer's geodetic longitude, east positive, rad
extern double obsLat;      // observer's geodetic latitude, rad
extern Mat3 obsLocal;      // m3_localframe(obsLon, obsLat): local -> Earth-fixed
extern Vec3 obsPos;        // observer's Earth-fixed position, m (height 0)
extern Mat3 obsFrame;      // nutMat^T rotz(dpsi cos eps) earthRot obsLocal: local -> Rc
                           // (distant objects), with the apparent sidereal time

// --- Operations ---

// Mean obliquity of the ecliptic, IAU 1976 (Lieske et al. 1977; Meeus eq. 22.2), degrees,
// at T Julian centuries (TT) from J2000.0. Touches no state.
double obliquiteMoyenneDeg(double T);

// Sets epsDeg = obliquiteMoyenneDeg(T), sinEps, cosEps, eclToEq, epsT = T.
void computeObliquity(double T);

// The mean obliquity for T Julian centuries (TT) at precision p (rad): computeObliquity at
// the grid instant of T (instantGrille, 0.0002269 rad per century) unless epsT holds it.
// Every computation that reads the obliquity calls it first with its own instant.
void majObliquite(double T, double p);

// Precession matrix from epoch T0 to epoch T1 (Julian centuries from J2000.0), IAU 1976
// angles zeta, z, theta (Lieske et al. 1977; Meeus eq. 21.3): equatorial vector of the mean
// equator and equinox of T0 -> the same vector of T1. Writes *P, returns P; touches no state.
Mat3 *matricePrecession(Mat3 *P, double T0, double T1);

// Sets precMat = matricePrecession(T0, T1) and precT = T1.
void computePrecession(double T0, double T1);

// Nutation, the 13 largest terms of the IAU 1980 series (the 5 largest unless full), with
// the mean longitudes of Meeus ch. 22. T: Julian centuries from J2000.0. Sets nutMat (first
// order, built with the current sinEps, cosEps) and nutT = T.
void computeNutation(double T, bool full);
// The nutation in longitude and in obliquity (rad) of the same series; touches no state.
void nutationDeDate(double T, bool full, double *dpsi, double *deps);

// Earth rotation by the mean sidereal time (IAU 1982 GMST) at the grid instant of
// d = UT days from J2000.0 for precision p (rad, instantGrille at 6.28318 rad per day), with
// the nutation of its own grid instant when p < PRECISION_NUTATION and none otherwise
// (nutMat the identity). Sets earthRot, obsFrame, earthRotUT (the grid instant). Does
// nothing when the grid instant and the precision are those of the last computation.
void updateEarthRotation(double d, double p);

// Places the observer at geodetic longitude lon (east positive) and latitude lat (rad),
// height 0: sets obsLon, obsLat, obsLocal, obsPos, and rebuilds obsFrame at once from the
// current earthRot and nutMat, so the next view never shows the previous observer.
// A non-finite value or a latitude beyond +-pi/2 is refused with a message on the standard
// error stream and changes nothing; returns whether the observer was set.
bool setObserver(double lon, double lat);

// Earth-fixed position (m) of the geodetic point lon, lat (rad), height h (m), on the
// ellipsoid above. Writes it to *d and returns d.
Vec3 *geodeticToEarth(Vec3 *d, double lon, double lat, double h);
