#pragma once
// Events of the Sun and the Moon for an observer: rise, set and culmination, the Sun's
// twilights, the Moon's phases and the seasons, with the almanacs' definitions.
//
// - Instants: UT seconds since J2000.0 (UT1 taken as UTC), TT from jul2deltaET (dates.h).
// - Rise and set: the Sun's topocentric centre at -0 deg 50' geometric altitude; the Moon's
//   geocentric centre at 0.7275 pi - 0 deg 34' (pi its horizontal parallax); both lowered by
//   the dip of the horizon, 1.76' sqrt(h), for an observer h metres above sea level.
// - Twilights: the Sun's topocentric centre at -6, -12, -18 deg (no dip); the morning
//   crossing begins a twilight, the evening one ends it.
// - Culmination: each greatest topocentric altitude (listed in polar day and night too).
// - Phases and seasons: apparent geocentric ecliptic longitudes (the Moon's elongation at
//   0, 90, 180, 270 deg; the Sun at 0, 90, 180, 270 deg), named as in the northern
//   hemisphere.
// - A star or a planet over a day (journeeFixe, journeePlanete): a fixed direction of the
//   true equator of date, risen and set where the centre's geometric altitude crosses
//   -0 deg 34' (the standard refraction, a point source) lowered by the dip; culminating at
//   its greatest altitude.
// A day without the crossing (polar day or night, a circumpolar star) has no such event.
//
// The Sun is always VSOP87 (ephemerides.h), whatever model the views use, and the Moon
// Meeus's series of lune.h; both with the nutation and, for the Sun, the aberration. Nothing
// here reads or writes the process-wide places of the views; the Earth's VSOP87 places of
// whole days are kept (per thread), their values depending on the day alone.
//
// Every crossing is found by racines.h: the daily extrema of the altitude first (samples an
// hour apart, half a day below the shortest gap between two of them), then one Brent zero
// per threshold between two successive extrema, where the altitude is monotonic: two
// crossings a few seconds apart at a grazing horizon are both found, none is doubled.
#include <vector>

namespace evenements {

// Fixe: a body whose direction is taken as fixed over the day (a star, a planet).
enum class Astre { Soleil, Lune, Fixe };

enum class Type {
    Lever,
    Coucher,
    Culmination,
    DebutCrepusculeCivil,
    FinCrepusculeCivil,
    DebutCrepusculeNautique,
    FinCrepusculeNautique,
    DebutCrepusculeAstronomique,
    FinCrepusculeAstronomique,
    NouvelleLune,
    PremierQuartier,
    PleineLune,
    DernierQuartier,
    EquinoxePrintemps,
    SolsticeEte,
    EquinoxeAutomne,
    SolsticeHiver,
};

// What one asks for: one type of one body, or the four seasons together.
enum class Genre {
    LeverSoleil,
    CoucherSoleil,
    CulminationSoleil,
    DebutCrepusculeCivil,
    FinCrepusculeCivil,
    DebutCrepusculeNautique,
    FinCrepusculeNautique,
    DebutCrepusculeAstronomique,
    FinCrepusculeAstronomique,
    LeverLune,
    CoucherLune,
    NouvelleLune,
    PremierQuartier,
    PleineLune,
    DernierQuartier,
    Saisons,
};
inline constexpr int NB_GENRES = 16;

// An observer: geodetic longitude (east positive) and latitude, rad; height above sea
// level, m.
struct Lieu {
    double lon = 0.0;
    double lat = 0.0;
    double altitude = 0.0;
};

struct Evenement {
    double t = 0.0;         // UT seconds since J2000.0
    Type type = Type::Lever;
    Astre astre = Astre::Soleil;
    double azimut = 0.0;    // from north through east, rad in [0, 2 pi)
    double hauteur = 0.0;   // topocentric geometric altitude (no refraction), rad
};

// Names of the CSV lists: "lever", "debut_crepuscule_civil", "pleine_lune", ...; "Soleil",
// "Lune" ("fixe" for a star or a planet).
const char *nomType(Type type);
const char *nomAstre(Astre astre);
// Whether an event is of kind g.
bool estDuGenre(const Evenement &e, Genre g);

// Every event in [t0, t1) (UT seconds since J2000.0), in time order. Empty when t1 <= t0 or
// either is not finite.
std::vector<Evenement> liste(const Lieu &lieu, double t0, double t1);

// The events of kind g in [t0, t1), in time order.
std::vector<Evenement> listeGenre(Genre g, const Lieu &lieu, double t0, double t1);

// The first event of kind g more than half a second after t (sens > 0), or the last one more
// than half a second before it (sens < 0), searched up to 400 days away. False when there
// is none (a Sun that does not rise for longer than that, at the poles).
bool prochain(Genre g, const Lieu &lieu, double t, int sens, Evenement *e);

// Rise, culmination and set of the Sun or the Moon in the day [t0, t0 + 86400 s): the first
// of each, a flag telling whether it happens that day.
struct Journee {
    bool aLever = false, aCulmination = false, aCoucher = false;
    Evenement lever, culmination, coucher;
};
Journee journee(Astre astre, const Lieu &lieu, double t0);

// The same for a body of fixed direction (ra, dec), rad, of the true equator and equinox of
// date (a star's apparent place). The events' azimuth and altitude are geocentric (no
// parallax). A circumpolar body or one that never rises has no rise nor set; its
// culmination is still given. Empty when ra or dec is not a direction.
Journee journeeFixe(double ra, double dec, const Lieu &lieu, double t0);

// The same for planet k (0 to 7, not the Earth: ephemerides.h). Its direction at the day's
// middle stands for the whole day: VSOP87, light time and nutation (no aberration, 20"),
// geocentric. A planet moves up to 1.5 deg a day (Mercury, Venus at their closest), which
// moves a rise or set 12 h from the middle by a few minutes; Jupiter and beyond, by a few
// seconds. Empty for any other k.
Journee journeePlanete(int k, const Lieu &lieu, double t0);

// Apparent geocentric right ascension and declination of a star at t (UT seconds since
// J2000.0), rad, of the true equator and equinox of date: its J2000.0 place (ra2000,
// dec2000) moved by its proper motion (rad of right ascension and of declination per Julian
// year), precessed, with the annual aberration and the nutation, whatever precision the
// views use. False when an input is not finite.
bool placeApparenteEtoile(double ra2000, double dec2000, double pmRa, double pmDec, double t,
                          double *ra, double *dec);

// Apparent geocentric right ascension and declination of date of planet k at t (UT seconds
// since J2000.0) as journeePlanete takes them, rad. False for any other k or t not finite.
bool directionPlanete(int k, double t, double *ra, double *dec);

// Azimuth (from north through east, [0, 2 pi)) and topocentric geometric altitude (rad) of
// the apparent Sun or Moon at t (UT seconds since J2000.0); not a number for Fixe.
void horizontal(Astre astre, const Lieu &lieu, double t, double *azimut, double *hauteur);

// How far the Sun or the Moon stands above its rise and set altitude at t (rad): positive
// while it is up, zero at its rise and set; not a number for Fixe.
double ecartLever(Astre astre, const Lieu &lieu, double t);

// Geometric altitude of the centre at rise and set for an observer `altitude` metres above
// sea level: the Sun's topocentric centre, the Moon's geocentric one (with its horizontal
// parallax, rad). rad.
double hauteurLeverSoleil(double altitude);
double hauteurLeverLune(double parallaxe, double altitude);

} // namespace evenements
