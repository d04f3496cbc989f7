// Model of the Sun and the planets; the precise model from libnova's VSOP87.
#include "astro/ephemerides.h"

#include <cmath>

#include <libnova/earth.h>
#include <libnova/jupiter.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/neptune.h>
#include <libnova/saturn.h>
#include <libnova/uranus.h>
#include <libnova/venus.h>

#include "astro/constantes.h"
#include "astro/reperes.h"

namespace {

// libnova's heliocentric coordinates of each planet (degrees, degrees, AU) at a Julian day
// taken as TT. They come from the complete VSOP87B series: heliocentric spherical
// coordinates in the dynamical ecliptic and equinox of J2000.0 (not of date), which libnova
// then moves to FK5 with Meeus's eq. 32.3 (-0.09" in longitude, at most 0.04" else).
using CoordonneesLibnova = void (*)(double jd, ln_helio_posn *position);
constexpr CoordonneesLibnova LIBNOVA[NB_PLANETES] = {
    ln_get_mercury_helio_coords, ln_get_venus_helio_coords,   ln_get_earth_helio_coords,
    ln_get_mars_helio_coords,    ln_get_jupiter_helio_coords, ln_get_saturn_helio_coords,
    ln_get_uranus_helio_coords,  ln_get_neptune_helio_coords};

// Spacing of the interpolation grid, days, chosen so that the cubic interpolation stays
// within 0.001" over 1900-2100 (0.0003" at most is met): short for Mercury, fast at
// perihelion, and for the Earth, whose monthly lunar term counts; a few days for the outer
// planets, whose series hold terms of a few weeks.
constexpr double PAS_GRILLE_J[NB_PLANETES] = {0.125, 0.25, 0.25, 0.5, 4.0, 8.0, 4.0, 4.0};

// Up to four grid instants (indice, in grid steps; JAMAIS_CALCULE for an empty slot) with the
// heliocentric positions there, J2000 ecliptic, AU.
struct Grille {
    double indice[4] = {JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE, JAMAIS_CALCULE};
    Vec3 p[4];
    // The last date evaluated in full and its position: away from the grid the Sun and the
    // planets ask for the Earth at the same date, one after the other.
    double dExacte = JAMAIS_CALCULE;
    Vec3 pExacte;

    // Slot of grid instant n, -1 when absent.
    int cherche(double n) const
    {
        for (int i = 0; i < 4; ++i)
            if (indice[i] == n)
                return i;
        return -1;
    }
    // Stores grid instant n in a slot that none of j - 1 .. j + 2 uses (one is always free
    // while one of them is missing); returns the slot.
    int ajoute(double n, const Vec3 &position, double j)
    {
        int i = 0;
        while (i < 3 && indice[i] >= j - 1.0 && indice[i] <= j + 2.0)
            ++i;
        indice[i] = n;
        p[i] = position;
        return i;
    }
};
Grille grilles[NB_PLANETES];

// Exact VSOP87 position of planet k at d TT days from J2000.0, J2000 ecliptic (FK5), AU.
Vec3 positionJ2000(double d, int k)
{
    Grille &g = grilles[k];
    if (d != g.dExacte) {
        ln_helio_posn h;
        LIBNOVA[k](JJ2000 + d, &h);
        const double l = deg2rad(h.L);
        const double b = deg2rad(h.B);
        const double rcb = h.R * std::cos(b);
        g.pExacte = Vec3{rcb * std::cos(l), rcb * std::sin(l), h.R * std::sin(b)};
        g.dExacte = d;
    }
    return g.pExacte;
}

// J2000 ecliptic -> ecliptic of date at T Julian centuries (TT): to the J2000 equator with
// the IAU 1976 obliquity of J2000.0, IAU 1976 precession, back to the ecliptic with the mean
// obliquity of date (the frames of eclToEq and precMat). The matrix of the last T asked is
// kept: the planets of one date share it.
const Mat3 &eclipJ2000VersDate(double T)
{
    static double dernierT = JAMAIS_CALCULE;
    static Mat3 m;
    if (T != dernierT) {
        Mat3 vers2000, prec, versDate;
        m3_rotx(&vers2000, deg2rad(obliquiteMoyenneDeg(0.0)));
        matricePrecession(&prec, 0.0, T);
        m3_rotx(&versDate, -deg2rad(obliquiteMoyenneDeg(T)));
        m3_mul(&m, &prec, &vers2000);
        m3_mul(&m, &versDate, &m);
        dernierT = T;
    }
    return m;
}

// A position in the J2000 ecliptic (AU) turned to the ecliptic of date at d TT days.
Vec3 versDate(const Vec3 &j2000, double d)
{
    Vec3 v;
    return *m3_mulv(&v, &eclipJ2000VersDate(d / JOURS_PAR_SIECLE_JULIEN), &j2000);
}

// Fills the record from a position in the J2000 ecliptic at d TT days.
void remplit(PlaneteHelio *rec, const Vec3 &j2000, double d)
{
    const Vec3 v = versDate(j2000, d);
    rec->x = v.x;
    rec->y = v.y;
    rec->z = v.z;
    rec->r = v3_norm(&v);
    rec->l = std::atan2(v.y, v.x);
    rec->b = std::asin(v.z / rec->r);
}

// Cubic Lagrange interpolation at s grid steps from grid instant j of the positions of the
// grid instants j - 1, j, j + 1, j + 2 (slots place[0..3] of g). Exact at the four instants;
// within 0.001" for s in [0, 1), and for s a little below 0 too (the error factor
// (s + 1) s (s - 1) (s - 2) vanishes at 0).
Vec3 interpole(const Grille &g, const int place[4], double s)
{
    const double w[4] = {-s * (s - 1.0) * (s - 2.0) / 6.0, (s + 1.0) * (s - 1.0) * (s - 2.0) / 2.0,
                         -(s + 1.0) * s * (s - 2.0) / 2.0, (s + 1.0) * s * (s - 1.0) / 6.0};
    Vec3 v{0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const Vec3 &q = g.p[place[i]];
        v.x += w[i] * q.x;
        v.y += w[i] * q.y;
        v.z += w[i] * q.z;
    }
    return v;
}

// Longest light time, in grid steps, that planeteVsop87Emise takes from the grid of the
// date seen (Mercury's is 0.07 step at most); a longer one evaluates the series.
constexpr double RETARD_MAX_PAS = 0.25;

}  // namespace

ModeleEphemerides modeleEphemerides = ModeleEphemerides::ElementsMoyens;

void planeteVsop87Exacte(PlaneteHelio *rec, double d, int k)
{
    remplit(rec, positionJ2000(d, k), d);
}

// Cubic Lagrange interpolation on the grid instants j - 1, j, j + 1, j + 2 around d, with
// j = floor(d / step), whatever the dates asked before: the position of a date depends on
// that date alone. A date moving forward or backward by less than a grid step finds at most
// one grid instant missing and evaluates the series there; after a jump the four are
// evaluated.
void planeteVsop87(PlaneteHelio *rec, double d, int k)
{
    const double h = PAS_GRILLE_J[k];
    const double j = std::floor(d / h);
    Grille &g = grilles[k];
    int place[4];
    for (int i = 0; i < 4; ++i) {
        const double n = j - 1.0 + i;
        place[i] = g.cherche(n);
        if (place[i] < 0)
            place[i] = g.ajoute(n, positionJ2000(n * h, k), j);
    }
    const double s = d / h - j;  // in [0, 1)
    remplit(rec, interpole(g, place, s), d);
}

// The light left planet k retardJ days before d: interpolated on the grid instants around d
// when all four are held (as planeteVsop87 at d leaves them after a short step), the series
// evaluated at d - retardJ otherwise; turned to the ecliptic of the date d it is seen at.
Vec3 planeteVsop87Emise(double d, double retardJ, int k)
{
    const double h = PAS_GRILLE_J[k];
    const double j = std::floor(d / h);
    const Grille &g = grilles[k];
    int place[4];
    bool complet = retardJ <= RETARD_MAX_PAS * h;
    for (int i = 0; i < 4 && complet; ++i) {
        place[i] = g.cherche(j - 1.0 + i);
        complet = place[i] >= 0;
    }
    const Vec3 j2000 = complet ? interpole(g, place, (d - retardJ) / h - j)
                               : positionJ2000(d - retardJ, k);
    return versDate(j2000, d);
}
