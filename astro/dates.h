#pragma once
// Calendar, Julian days, French weekday names, date texts and the TT - UT model.
//
// A Julian day (jj) counts days, its fraction from noon: JD 2451545.0 is 2000 January 1 at
// 12h. The library does not know the time scale of a Julian day; the caller does.
// Civil dates use the Julian calendar before 1582 October 15 and the Gregorian one from then
// on; years are astronomical (year 0 precedes year 1). jdec is the day of the month with
// its fraction: 1.0 is the first of the month at 0h.
//
// No state, no allocation, safe from any thread. Texts go into caller buffers; the
// weekday names returned point into a constant table and are never freed.
//
// Domain of jul2dat, jul2jour, jul2tdat and the texts built from a Julian day:
// JJ_MIN_DATES to JJ_MAX_DATES (year -4712 January 1.0 to about year 52783). A Julian day
// outside it (or NaN) is clamped to the nearest bound (NaN to the lower one), so the
// 32-bit calendar arithmetic never overflows. dat2jul accepts any int arguments.
#include <cstddef>

// Lower bound of the convertible Julian days: year -4712 January 1 at 0h.
inline constexpr double JJ_MIN_DATES = -0.5;
// Upper bound of the convertible Julian days (about year 52783), below the 32-bit overflow.
inline constexpr double JJ_MAX_DATES = 2.1e7;

// Size of a buffer large enough for every text of dat2str, dat2str_2, jul2str and jul2str_2
// (they never write more than `taille` bytes, the terminating zero included).
inline constexpr std::size_t DATE_TEXTE_TAILLE = 96;

// Length of the fixed date text "YYYY:MM:DD hh:mm:ss" (without the terminating zero).
inline constexpr int DATE19_LONGUEUR = 19;

// Julian day of day jdec (with fraction) of month mois (1-12) of year annee.
// Days from 1582 October 5 to 14 are taken in the Julian calendar. Out-of-range months and
// days are converted arithmetically. Ref. Meeus, Astronomical Algorithms, ch. 7.
double dat2jul(double jdec, int mois, int annee);

// Civil date of Julian day jj: fills *jdec (day with fraction), *mois, *annee (any of the
// three may be null) and returns the French weekday name. Ref. Meeus, ch. 7.
const char *jul2dat(double *jdec, int *mois, int *annee, double jj);

// French weekday name of Julian day jj ("Lundi" for a whole JD multiple of 7).
const char *jul2jour(double jj);

// Writes "annee/mois/jour à HHhMMmnSSs" (UTF-8), seconds rounded to the nearest; returns date.
char *dat2str(char *date, double jdec, int mois, int annee, std::size_t taille = DATE_TEXTE_TAILLE);

// Writes "annee/mois/jour a HHhMMmnSS.SSs", seconds with two decimals; returns date.
char *dat2str_2(char *date, double jdec, int mois, int annee, std::size_t taille = DATE_TEXTE_TAILLE);

// jul2dat then dat2str; returns date.
char *jul2str(char *date, double jj, std::size_t taille = DATE_TEXTE_TAILLE);

// jul2dat then dat2str_2; returns date.
char *jul2str_2(char *date, double jj, std::size_t taille = DATE_TEXTE_TAILLE);

// Fills tdat with year, month, day, hour, minute, second of Julian day jj (seconds rounded;
// the carry stops at the hour, which may read 24); returns the weekday name.
const char *jul2tdat(int tdat[6], double jj);

// Julian day of tdat = {year, month, day, hour, minute, second}.
double tdat2jul(const int tdat[6]);

// Julian day of a text "YYYY:MM:DD hh:mm:ss": six signed integers, any single character as
// separator inside the date and inside the time, white space between date and time.
// Returns 0.0 when the text cannot be read that way (cut short, or a number missing or too
// large). Never reads past the terminating zero.
double str19tojul(const char *texte);

// Adds `jours` days to the 19-character date text `texte`, in place, and returns it.
// Returns nullptr and leaves the text unchanged when the text cannot be read, is shorter
// than 19 characters, or the result does not print in 19 characters (year below -999 or
// above 9999).
char *add2date(char *texte, double jours);

// TT - UT in days at the Julian day jj (UT): piecewise model with limits at 1625, 1664,
// 1848, 1850, 1880 and 2000 January 1.5, linear after 2000.
double jul2deltaET(double jj);
