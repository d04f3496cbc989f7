#pragma once
// Named constants of the computation core, each with its unit.
// Angles are in radians and lengths in metres in memory; days and seconds for time.

// --- Angles ---
inline constexpr double PI = 3.141592653589793;         // rad, half a turn
inline constexpr double DEUX_PI = 2.0 * PI;             // rad, one turn
inline constexpr double DEMI_PI = 0.5 * PI;             // rad, a right angle
inline constexpr double DEG_EN_RAD = PI / 180.0;        // rad per degree
inline constexpr double RAD_EN_DEG = 180.0 / PI;        // degrees per rad
inline constexpr double ARCSEC_EN_RAD = PI / 648000.0;  // rad per second of arc
inline constexpr double HEURE_EN_RAD = PI / 12.0;       // rad per hour of right ascension

// --- Time ---
inline constexpr double JJ2000 = 2451545.0;              // Julian day of J2000.0 (2000 Jan 1, 12h)
inline constexpr double SECONDES_PAR_JOUR = 86400.0;     // s per day
inline constexpr double HEURES_PAR_JOUR = 24.0;          // h per day
inline constexpr double MINUTES_PAR_JOUR = 1440.0;       // min per day
inline constexpr double JOURS_PAR_SIECLE_JULIEN = 36525.0;  // days per Julian century
inline constexpr double JOURS_PAR_AN_JULIEN = 365.25;       // days per Julian year
inline constexpr double JJ_REFORME_GREGORIENNE = 2299160.5; // Julian day of 1582 Oct 15, 0h (Gregorian)

// --- Lengths ---
inline constexpr double UA_M = 149597870691.0;   // m per astronomical unit
inline constexpr double KM_EN_M = 1000.0;        // m per km
// days light takes over one astronomical unit (IAU 2009: 499.004784 s)
inline constexpr double TEMPS_LUMIERE_UA_J = 499.004784 / SECONDES_PAR_JOUR;
