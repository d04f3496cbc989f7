#include "astro/dates.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "astro/constantes.h"

namespace {

// Weekday names in fixed slots of 9 bytes; a whole JD multiple of 7 is a Monday.
constexpr char JOURS[7][9] = {"Lundi", "Mardi", "Mercredi", "Jeudi",
                              "Vendredi", "Samedi", "Dimanche"};

// First Julian day number (z = trunc(jj + 0.5)) of the Gregorian calendar.
constexpr int Z_GREGORIEN = 2299161;

// The calendar arithmetic below is 32-bit with divisions truncating toward zero. Check, at
// compile time, that its largest intermediate products fit an int at the top of the domain.
constexpr bool calendrierTient32Bits()
{
    const long long z = static_cast<long long>(JJ_MAX_DATES + 0.5);
    const long long p1 = 100 * z + 3204500;
    const long long alpha = p1 / 3652425;
    const long long b = z + 1486 + alpha - alpha / 4;
    const long long p2 = 100 * b - 12210;
    const long long g = p2 / 36525;
    return p1 <= INT_MAX && p2 <= INT_MAX && g * 36525 <= INT_MAX;
}
static_assert(calendrierTient32Bits(), "JJ_MAX_DATES overflows the 32-bit calendar arithmetic");

// Brings a Julian day into [JJ_MIN_DATES, JJ_MAX_DATES]; NaN goes to the lower bound.
double borneJJ(double jj)
{
    if (!(jj >= JJ_MIN_DATES))
        return JJ_MIN_DATES;
    if (jj > JJ_MAX_DATES)
        return JJ_MAX_DATES;
    return jj;
}

// Weekday index (0 = Monday) of a bounded Julian day.
int indiceJour(double jjBorne)
{
    return static_cast<int>(jjBorne + 0.5) % 7;
}

// Clock time of a day with fraction: whole day, hour, minute and seconds with their
// fraction, all truncated.
struct Horloge {
    int jour, heure, minute;
    double secondes;
};

// Day numbers are kept within +-1e9 (and NaN taken as 0) so that every conversion to int
// below stays in range.
constexpr double JDEC_LIMITE = 1e9;

Horloge horloge(double jdec)
{
    if (std::isnan(jdec))
        jdec = 0.0;
    else if (jdec > JDEC_LIMITE)
        jdec = JDEC_LIMITE;
    else if (jdec < -JDEC_LIMITE)
        jdec = -JDEC_LIMITE;
    Horloge h;
    h.jour = static_cast<int>(jdec);
    double x = (jdec - h.jour) * HEURES_PAR_JOUR;
    h.heure = static_cast<int>(x);
    x = (x - h.heure) * 60.0;
    h.minute = static_cast<int>(x);
    h.secondes = (x - h.minute) * 60.0;
    return h;
}

// The same with the seconds rounded to the nearest: a rounded 60 carries into the minute
// and from there into the hour, not into the day (the hour may read 24).
struct HorlogeArrondie {
    int jour, heure, minute, seconde;
};

HorlogeArrondie horlogeArrondie(double jdec)
{
    const Horloge h = horloge(jdec);
    HorlogeArrondie a{h.jour, h.heure, h.minute, static_cast<int>(h.secondes + 0.5)};
    if (a.seconde == 60) {
        a.seconde = 0;
        if (++a.minute == 60) {
            a.minute = 0;
            ++a.heure;
        }
    }
    return a;
}

bool estBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool estChiffre(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a signed decimal int after optional white space; false when no digit follows or
// the number does not fit an int. Stops at the terminating zero.
bool litEntier(const char *&p, int &valeur)
{
    while (estBlanc(*p))
        ++p;
    bool negatif = false;
    if (*p == '+' || *p == '-') {
        negatif = *p == '-';
        ++p;
    }
    if (!estChiffre(*p))
        return false;
    long long acc = 0;
    for (; estChiffre(*p); ++p) {
        acc = 10 * acc + (*p - '0');
        if (acc > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negatif)
        acc = -acc;
    if (acc > INT_MAX)
        return false;
    valeur = static_cast<int>(acc);
    return true;
}

// Skips one character (the separator); false at the end of the text.
bool sauteSeparateur(const char *&p)
{
    if (*p == '\0')
        return false;
    ++p;
    return true;
}

// Reads "YYYY:MM:DD hh:mm:ss" into tdat; false when the text cannot be read.
bool litDate19(const char *texte, int tdat[6])
{
    if (texte == nullptr)
        return false;
    const char *p = texte;
    return litEntier(p, tdat[0]) && sauteSeparateur(p) && litEntier(p, tdat[1])
           && sauteSeparateur(p) && litEntier(p, tdat[2]) && litEntier(p, tdat[3])
           && sauteSeparateur(p) && litEntier(p, tdat[4]) && sauteSeparateur(p)
           && litEntier(p, tdat[5]);
}

// One piece of the TT - UT model: up to jjFin (excluded), with the variable
// t = (jj - origine) / echelle, dT = c0 + c1 t + c2 t^2 + c3 t^3 in seconds.
struct MorceauDeltaT {
    double jjFin, origine, echelle, c[4];
};

constexpr MorceauDeltaT DELTA_T[] = {
    // before 1664 (origin 1625 January 1.5, tropical centuries)
    {2328824.0, 2314580.0, 36524.219, {40.65, 0.0, 35.0, 0.0}},
    // 1664 to 1848 (origin J2000.0)
    {2396028.0, 2451545.0, 36523.913, {102.12, 102.0, 25.3, 0.0}},
    // 1848 to 1880 (origin 1850 January 1.5, Julian centuries)
    {2407716.0, 2396759.0, 36525.0, {6.6, 46.3, -358.4, 18.8}},
    // 1880 to 2000 (origin 1880 January 1.5, years)
    {2451545.0, 2407716.0, 365.2417, {-11.26, 0.62575, 0.0, 0.0}},
    // from 2000 on (origin J2000.0, years), linear without bound
    {INFINITY, 2451545.0, 365.2422, {63.86, 0.266875, 0.0, 0.0}},
};

} // namespace

double dat2jul(double jdec, int mois, int annee)
{
    // 64-bit integers: the same truncating divisions as 32-bit ones wherever those do not
    // overflow, and no overflow at all for any int argument.
    long long n, m;
    if (mois > 2) {
        n = static_cast<long long>(annee) + 4800;
        m = mois;
    } else {
        n = static_cast<long long>(annee) + 4799;
        m = static_cast<long long>(mois) + 12;
    }
    long long b;
    if (annee < 1582 || (annee == 1582 && (mois < 10 || (mois == 10 && jdec < 15.0))))
        b = -38; // Julian calendar
    else
        b = n / 400 + n / (-100);
    return jdec + static_cast<double>(b + (n * 36525) / 100 + ((m + 1) * 306) / 10) - 32167.5;
}

const char *jul2dat(double *jdec, int *mois, int *annee, double jj)
{
    jj = borneJJ(jj);
    const int z = static_cast<int>(jj + 0.5);
    int b;
    if (z >= Z_GREGORIEN) {
        const int alpha = (100 * z + 3204500) / 3652425;
        b = z + 1486 + alpha - alpha / 4;
    } else {
        b = z + 1524;
    }
    const int g = (100 * b - 12210) / 36525;
    const int e = b - (g * 36525) / 100;
    const int f = (100 * e) / 3061;
    const int mo = f > 13 ? f - 13 : f - 1;
    if (jdec)
        *jdec = jj + 0.5 - z + (e - (306 * f) / 10);
    if (mois)
        *mois = mo;
    if (annee)
        *annee = mo > 2 ? g - 4716 : g - 4715;
    return JOURS[z % 7];
}

const char *jul2jour(double jj)
{
    return JOURS[indiceJour(borneJJ(jj))];
}

char *dat2str(char *date, double jdec, int mois, int annee, std::size_t taille)
{
    const HorlogeArrondie h = horlogeArrondie(jdec);
    if (taille > 0)
        std::snprintf(date, taille, "%d/%d/%d \xc3\xa0 %02dh%02dmn%02ds", annee, mois, h.jour,
                      h.heure, h.minute, h.seconde);
    return date;
}

char *dat2str_2(char *date, double jdec, int mois, int annee, std::size_t taille)
{
    const Horloge h = horloge(jdec);
    if (taille > 0)
        std::snprintf(date, taille, "%d/%d/%d a %02dh%02dmn%5.2fs", annee, mois, h.jour,
                      h.heure, h.minute, h.secondes);
    return date;
}

char *jul2str(char *date, double jj, std::size_t taille)
{
    double jdec;
    int mois, annee;
    jul2dat(&jdec, &mois, &annee, jj);
    return dat2str(date, jdec, mois, annee, taille);
}

char *jul2str_2(char *date, double jj, std::size_t taille)
{
    double jdec;
    int mois, annee;
    jul2dat(&jdec, &mois, &annee, jj);
    return dat2str_2(date, jdec, mois, annee, taille);
}

const char *jul2tdat(int tdat[6], double jj)
{
    double jdec;
    int mois, annee;
    const char *jour = jul2dat(&jdec, &mois, &annee, jj);
    const HorlogeArrondie h = horlogeArrondie(jdec);
    tdat[0] = annee;
    tdat[1] = mois;
    tdat[2] = h.jour;
    tdat[3] = h.heure;
    tdat[4] = h.minute;
    tdat[5] = h.seconde;
    return jour;
}

double tdat2jul(const int tdat[6])
{
    const double jdec = tdat[2] + (tdat[3] + (tdat[4] + tdat[5] / 60.0) / 60.0) / HEURES_PAR_JOUR;
    return dat2jul(jdec, tdat[1], tdat[0]);
}

double str19tojul(const char *texte)
{
    int tdat[6];
    if (!litDate19(texte, tdat))
        return 0.0;
    return tdat2jul(tdat);
}

char *add2date(char *texte, double jours)
{
    int tdat[6];
    if (!litDate19(texte, tdat))
        return nullptr;
    // the result is written over the text as 19 characters and a zero: the text must hold them
    for (int i = 0; i < DATE19_LONGUEUR; ++i)
        if (texte[i] == '\0')
            return nullptr;
    jul2tdat(tdat, tdat2jul(tdat) + jours);
    if (tdat[3] == 24)  // the seconds rounded up to the next day: written as its 0h
        jul2tdat(tdat, tdat2jul(tdat));
    char tampon[DATE_TEXTE_TAILLE];
    const int n = std::snprintf(tampon, sizeof tampon, "%04d:%02d:%02d %02d:%02d:%02d", tdat[0],
                                tdat[1], tdat[2], tdat[3], tdat[4], tdat[5]);
    if (n != DATE19_LONGUEUR)
        return nullptr;
    std::memcpy(texte, tampon, DATE19_LONGUEUR + 1);
    return texte;
}

double jul2deltaET(double jj)
{
    std::size_t i = 0;
    while (i + 1 < std::size(DELTA_T) && !(jj < DELTA_T[i].jjFin))
        ++i;
    const MorceauDeltaT &p = DELTA_T[i];
    const double t = (jj - p.origine) / p.echelle;
    const double dtSec = p.c[0] + t * (p.c[1] + t * (p.c[2] + t * p.c[3]));
    return dtSec / SECONDES_PAR_JOUR;
}
