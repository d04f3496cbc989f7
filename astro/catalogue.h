#pragma once
// Star catalogue (Yale Bright Star Catalogue, 5th revised edition), proper names of the
// brightest stars and constellation figures: two fixed process-wide tables filled at
// start-up by the loaders below, moved to the date by updateStars and read by the sky view.
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/vecmat.h"

inline constexpr int NB_HR_MAX = 9110;              // HR numbers run from 1 to 9110
inline constexpr int NB_CONSTELLATIONS_MAX = 54;    // records of the constellation table

// One catalogue star. Angles in radians, J2000.0 equator and equinox unless said otherwise.
struct Etoile {
    // --- place, rewritten by updateStars ---
    double epoch;         // Julian years from J2000.0 at which raEpoch, decEpoch, uEpoch hold
    Vec3 uEpoch;          // unit vector of (raEpoch, decEpoch), J2000 frame
    Vec3 uMoyen;          // mean place of date (precMat uEpoch), unit vector in Rc
    Vec3 uDate;           // place of date handed to the views: uMoyen plus, when the
                          // precision asks for it, the annual aberration; unit vector in Rc
    double pmTotal;       // total proper motion on the sky, rad per Julian year
    bool valid;           // the catalogue gave a J2000 position on the sphere and fixed-point
                          // numbers in its number columns; otherwise skipped everywhere

    // Right ascension (0 to 2 pi) and declination of uDate, worked out when read: the views
    // use uDate alone, so the scene update leaves out an asin and an atan2 per star.
    double raDate() const
    {
        const double a = std::atan2(uDate.y, uDate.x);
        return a < 0.0 ? a + DEUX_PI : a;
    }
    double decDate() const { return std::asin(uDate.z); }

    // --- catalogue data ---
    int hr;               // HR number, 1 to 9110
    double ra2000;        // right ascension J2000
    double dec2000;       // declination J2000
    double raEpoch;       // right ascension after proper motion up to epoch
    double decEpoch;      // declination after proper motion up to epoch
    double pmRa;          // proper motion, rad of right ascension per Julian year
    double pmDec;         // proper motion in declination, rad per Julian year
    double vmag;          // visual magnitude
    int flamsteed;        // Flamsteed number, 0 when none
    char nameField[11];   // catalogue columns 5-14 as read
    char bayer[5];        // Bayer letters and index, trimmed (Alp1)
    char constel[4];      // constellation abbreviation, trimmed (Cen)
    char desig[8];        // display designation, UTF-8 (alpha1, 33, ?1)
    char label[12];       // desig:constel
    char properName[20];  // proper name, UTF-8, '_' for blanks; empty when none

    // Proper motion up to y Julian years from J2000.0 (linear in right ascension and
    // declination): raEpoch, decEpoch, uEpoch, epoch = y.
    void moveToEpoch(double y);
    // Mean place of date: uMoyen = precMat uEpoch; uDate follows it.
    void precess();
    // Annual aberration (the eccentricity term when withE) added to the mean place of
    // date uMoyen, from the current Sun (soleil.h); sets uDate. Never
    // adds up: each call starts again from uMoyen.
    void aberrate(bool withE);
};

// One constellation figure.
struct Constellation {
    char abbr[4];              // three-letter abbreviation
    char name[40];             // full name, UTF-8
    std::vector<int> starHr;   // HR numbers of the figure's stars, in file order
    int nStars;                // starHr.size()
    std::vector<int> segA;     // segment ends, as positions (from 0) in starHr
    std::vector<int> segB;
    int nSegs;                 // segA.size() == segB.size()
    double ra, dec;            // direction of the figure's centre, rad
    Vec3 centre;               // unit vector of (ra, dec)
};

// The tables: tableEtoiles[hr] for hr = 1 to NB_HR_MAX (index 0 is never valid);
// tableConstellations[0 .. nbConstellations - 1].
extern Etoile tableEtoiles[NB_HR_MAX + 1];
extern Constellation tableConstellations[NB_CONSTELLATIONS_MAX];
extern int nbStars;            // catalogue lines accepted, valid or not
extern int nbConstellations;   // constellations read

// Sets the J2000 place of a star: ra, dec (rad), proper motion on the sky muAlpha
// (rad/yr, as the catalogue gives it) and in declination muDelta (rad/yr). Puts the epoch
// back to J2000.0 and every place (epoch, mean, of date) at the J2000 direction.
void placeEtoileJ2000(Etoile *e, double ra, double dec, double muAlpha, double muDelta);

// Clears the star table, reads the catalogue, then the star names. In all three files a line
// longer than 4 KiB is skipped as if empty. Returns tableEtoiles,
// or nullptr (after an "ERREUR" report) when no catalogue line could be read. A missing or
// empty names file is reported and leaves the stars without names.
Etoile *loadStarCatalogue(const QString &cheminCatalogue = QStringLiteral(":/catalogV50"),
                          const QString &cheminNoms = QStringLiteral(":/100Stars"));

// Clears the constellation table and reads the figures. Returns tableConstellations, or
// nullptr (after an "ERREUR" report) when the stars are not loaded or the file cannot be
// opened. Bad figures are reported on the standard error stream (see catalogue.cpp).
Constellation *loadConstellations(const QString &chemin = QStringLiteral(":/constels"));

// --- Places of date ---

extern double aberYears;   // Julian years from J2000.0 of the last aberration step of the stars

// Moves every valid catalogue star to its place of date, d = TT days from J2000.0, for
// precision p (rad): proper motion and precession (mean place of date), and annual
// aberration when p < KAPPA_ABERRATION, each taken at its own grid instant (instantGrille),
// so that the places depend on d and p alone. Reads and writes no other state than the
// stars, precMat, precT, precP and aberYears. See catalogue.cpp.
void updateStars(double d, double p);
