// Events of the Sun and the Moon against swetest and published almanac rows; a year swept
// at several latitudes against a plain sampling (no event missed or doubled); polar day and
// night; the next and previous events.
#include "astro/constantes.h"
#include "astro/evenements.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>

using namespace evenements;

namespace {

// UT seconds since J2000.0 of a civil date (Gregorian, UTC).
double instant(int an, int mois, int jour, int h = 0, int mn = 0, double s = 0)
{
    const QDate d(an, mois, jour);
    return (double(d.toJulianDay()) - 0.5 - JJ2000) * SECONDES_PAR_JOUR + 3600.0 * h + 60.0 * mn + s;
}

Lieu lieu(double lonDeg, double latDeg, double altM = 0)
{
    Lieu l;
    l.lon = lonDeg * DEG_EN_RAD;
    l.lat = latDeg * DEG_EN_RAD;
    l.altitude = altM;
    return l;
}

struct Reference {
    double lon, lat, alt;  // deg, deg, m
    const char *type;
    const char *astre;
    double t;  // UT seconds since J2000.0
};

// Reference instants from swetest 2.10 (Debian), Moshier mode, by an independent search over
// its positions, e.g. for a sunrise:
//   swetest -emos -head -p0 -b21.6.2026 -ut3:43:00 -n241 -s2s -fh -geopos2.35,48.85,0 -topo2.35,48.85,0
// (topocentric geometric altitude every 2 s, the instant where it crosses -50' - 1.76' sqrt(h)
// by linear interpolation); twilights at -6, -12, -18 deg the same way; moonrise and moonset
// where the topocentric altitude (-fh) plus 34' plus half the topocentric diameter (-f/) crosses
// zero; culminations from a parabola through the greatest of the 2 s altitudes; phases and
// seasons in TT (no -ut: -fl of -p0 and -p1 every 10 s, the elongation or the Sun's longitude
// crossing 0, 90, 180, 270 deg), then UT = TT - the program's TT - UT (63.86 s + 0.266875 s a
// year since 2000).
const Reference REFERENCES[] = {
    {2.35, 48.85, 0, "debut_crepuscule_nautique", "Soleil", 835279416.23},  // 2026-06-21 02:03:36.230
    {2.35, 48.85, 0, "debut_crepuscule_civil", "Soleil", 835283059.89},  // 2026-06-21 03:04:19.891
    {2.35, 48.85, 0, "lever", "Soleil", 835285619.15},  // 2026-06-21 03:46:59.146
    {2.35, 48.85, 0, "solstice_ete", "Soleil", 835302268.77},  // 2026-06-21 08:24:28.771
    {2.35, 48.85, 0, "lever", "Lune", 835313405.64},  // 2026-06-21 11:30:05.645
    {2.35, 48.85, 0, "culmination", "Soleil", 835314744.93},  // 2026-06-21 11:52:24.931
    {2.35, 48.85, 0, "culmination", "Lune", 835335369.22},  // 2026-06-21 17:36:09.216
    {2.35, 48.85, 0, "coucher", "Soleil", 835343870.46},  // 2026-06-21 19:57:50.458
    {2.35, 48.85, 0, "fin_crepuscule_civil", "Soleil", 835346429.71},  // 2026-06-21 20:40:29.712
    {2.35, 48.85, 0, "fin_crepuscule_nautique", "Soleil", 835350073.11},  // 2026-06-21 21:41:13.114
    {2.35, 48.85, 0, "premier_quartier", "Lune", 835350920.52},  // 2026-06-21 21:55:20.525
    {2.35, 48.85, 0, "coucher", "Lune", 835357036.87},  // 2026-06-21 23:37:16.867
    {151.21, -33.87, 0, "culmination", "Soleil", 827244153.07},  // 2026-03-20 02:02:33.072
    {151.21, -33.87, 0, "culmination", "Lune", 827246733.93},  // 2026-03-20 02:45:33.926
    {151.21, -33.87, 0, "coucher", "Soleil", 827266016.42},  // 2026-03-20 08:06:56.419
    {151.21, -33.87, 0, "fin_crepuscule_civil", "Soleil", 827267510.02},  // 2026-03-20 08:31:50.016
    {151.21, -33.87, 0, "coucher", "Lune", 827267627.09},  // 2026-03-20 08:33:47.088
    {151.21, -33.87, 0, "fin_crepuscule_nautique", "Soleil", 827269253.40},  // 2026-03-20 09:00:53.395
    {151.21, -33.87, 0, "fin_crepuscule_astronomique", "Soleil", 827271015.87},  // 2026-03-20 09:30:15.869
    {151.21, -33.87, 0, "equinoxe_printemps", "Soleil", 827289956.30},  // 2026-03-20 14:45:56.304
    {151.21, -33.87, 0, "debut_crepuscule_astronomique", "Soleil", 827303718.61},  // 2026-03-20 18:35:18.614
    {151.21, -33.87, 0, "debut_crepuscule_nautique", "Soleil", 827305482.73},  // 2026-03-20 19:04:42.730
    {151.21, -33.87, 0, "debut_crepuscule_civil", "Soleil", 827307228.01},  // 2026-03-20 19:33:48.010
    {151.21, -33.87, 0, "lever", "Soleil", 827308723.59},  // 2026-03-20 19:58:43.594
    {151.21, -33.87, 0, "lever", "Lune", 827316287.22},  // 2026-03-20 22:04:47.222
    {-78.5, -0.2, 2850, "equinoxe_automne", "Soleil", 843393911.13},  // 2026-09-23 00:05:11.126
    {-78.5, -0.2, 2850, "fin_crepuscule_astronomique", "Soleil", 843394712.05},  // 2026-09-23 00:18:32.054
    {-78.5, -0.2, 2850, "culmination", "Lune", 843402365.88},  // 2026-09-23 02:26:05.885
    {-78.5, -0.2, 2850, "coucher", "Lune", 843424975.04},  // 2026-09-23 08:42:55.037
    {-78.5, -0.2, 2850, "debut_crepuscule_astronomique", "Soleil", 843429264.54},  // 2026-09-23 09:54:24.538
    {-78.5, -0.2, 2850, "debut_crepuscule_nautique", "Soleil", 843430704.22},  // 2026-09-23 10:18:24.221
    {-78.5, -0.2, 2850, "debut_crepuscule_civil", "Soleil", 843432143.90},  // 2026-09-23 10:42:23.904
    {-78.5, -0.2, 2850, "lever", "Soleil", 843433007.82},  // 2026-09-23 10:56:47.818
    {-78.5, -0.2, 2850, "culmination", "Soleil", 843455177.88},  // 2026-09-23 17:06:17.885
    {-78.5, -0.2, 2850, "lever", "Lune", 843468750.55},  // 2026-09-23 20:52:30.547
    {-78.5, -0.2, 2850, "coucher", "Soleil", 843477348.04},  // 2026-09-23 23:15:48.038
    {-78.5, -0.2, 2850, "fin_crepuscule_civil", "Soleil", 843478212.04},  // 2026-09-23 23:30:12.038
    {-78.5, -0.2, 2850, "fin_crepuscule_nautique", "Soleil", 843479651.72},  // 2026-09-23 23:54:11.722
    {25.7, 66.0, 0, "lever", "Soleil", 831646775.66},  // 2026-05-10 00:59:35.664
    {25.7, 66.0, 0, "lever", "Lune", 831647932.56},  // 2026-05-10 01:18:52.560
    {25.7, 66.0, 0, "culmination", "Lune", 831661061.39},  // 2026-05-10 04:57:41.386
    {25.7, 66.0, 0, "coucher", "Lune", 831674305.90},  // 2026-05-10 08:38:25.901
    {25.7, 66.0, 0, "culmination", "Soleil", 831680034.39},  // 2026-05-10 10:13:54.394
    {25.7, 66.0, 0, "coucher", "Soleil", 831713437.15},  // 2026-05-10 19:30:37.152
    {25.7, 66.0, 0, "fin_crepuscule_civil", "Soleil", 831721377.57},  // 2026-05-10 21:42:57.571
    {25.7, 66.0, 0, "debut_crepuscule_civil", "Soleil", 831724999.98},  // 2026-05-10 22:43:19.978
    {25.7, 66.0, 0, "debut_crepuscule_astronomique", "Soleil", 850149505.01},  // 2026-12-10 04:38:25.008
    {25.7, 66.0, 0, "debut_crepuscule_nautique", "Soleil", 850153366.57},  // 2026-12-10 05:42:46.570
    {25.7, 66.0, 0, "debut_crepuscule_civil", "Soleil", 850157899.63},  // 2026-12-10 06:58:19.632
    {25.7, 66.0, 0, "lever", "Soleil", 850163550.71},  // 2026-12-10 08:32:30.710
    {25.7, 66.0, 0, "culmination", "Soleil", 850169387.20},  // 2026-12-10 10:09:47.203
    {25.7, 66.0, 0, "culmination", "Lune", 850173629.27},  // 2026-12-10 11:20:29.270
    {25.7, 66.0, 0, "coucher", "Soleil", 850175223.44},  // 2026-12-10 11:47:03.437
    {25.7, 66.0, 0, "fin_crepuscule_civil", "Soleil", 850180873.56},  // 2026-12-10 13:21:13.565
    {25.7, 66.0, 0, "fin_crepuscule_nautique", "Soleil", 850185405.24},  // 2026-12-10 14:36:45.245
    {25.7, 66.0, 0, "fin_crepuscule_astronomique", "Soleil", 850189264.82},  // 2026-12-10 15:41:04.819
    {0, -66, 0, "lever", "Soleil", 820846598.37},  // 2026-01-05 00:56:38.371
    {0, -66, 0, "culmination", "Lune", 820849878.81},  // 2026-01-05 01:51:18.806
    {0, -66, 0, "coucher", "Lune", 820857083.70},  // 2026-01-05 03:51:23.702
    {0, -66, 0, "culmination", "Soleil", 820886715.53},  // 2026-01-05 12:05:15.533
    {0, -66, 0, "coucher", "Soleil", 820926558.55},  // 2026-01-05 23:09:18.547
    {0, -66, 0, "lever", "Lune", 820927116.52},  // 2026-01-05 23:18:36.518
    {-122.42, 37.77, 0, "coucher", "Soleil", 854803993.97},  // 2027-02-02 01:33:13.968
    {-122.42, 37.77, 0, "fin_crepuscule_civil", "Soleil", 854805653.11},  // 2027-02-02 02:00:53.107
    {-122.42, 37.77, 0, "fin_crepuscule_nautique", "Soleil", 854807536.45},  // 2027-02-02 02:32:16.454
    {-122.42, 37.77, 0, "fin_crepuscule_astronomique", "Soleil", 854809387.92},  // 2027-02-02 03:03:07.920
    {-122.42, 37.77, 0, "lever", "Lune", 854844587.28},  // 2027-02-02 12:49:47.280
    {-122.42, 37.77, 0, "debut_crepuscule_astronomique", "Soleil", 854847785.55},  // 2027-02-02 13:43:05.549
    {-122.42, 37.77, 0, "debut_crepuscule_nautique", "Soleil", 854849633.82},  // 2027-02-02 14:13:53.818
    {-122.42, 37.77, 0, "debut_crepuscule_civil", "Soleil", 854851513.28},  // 2027-02-02 14:45:13.277
    {-122.42, 37.77, 0, "lever", "Soleil", 854853168.18},  // 2027-02-02 15:12:48.182
    {-122.42, 37.77, 0, "culmination", "Lune", 854861023.15},  // 2027-02-02 17:23:43.152
    {-122.42, 37.77, 0, "culmination", "Soleil", 854871813.73},  // 2027-02-02 20:23:33.734
    {-122.42, 37.77, 0, "coucher", "Lune", 854877453.75},  // 2027-02-02 21:57:33.754
    {2.35, 48.85, 0, "pleine_lune", "Lune", 820706572.74},  // 2026-01-03 10:02:52.742
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 821332101.14},  // 2026-01-10 15:48:21.139
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 822037919.76},  // 2026-01-18 19:51:59.760
    {2.35, 48.85, 0, "premier_quartier", "Lune", 822674841.03},  // 2026-01-26 04:47:21.034
    {2.35, 48.85, 0, "pleine_lune", "Lune", 823255752.99},  // 2026-02-01 22:09:12.989
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 823912985.78},  // 2026-02-09 12:43:05.779
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 824601668.17},  // 2026-02-17 12:01:08.170
    {2.35, 48.85, 0, "premier_quartier", "Lune", 825208053.70},  // 2026-02-24 12:27:33.696
    {2.35, 48.85, 0, "pleine_lune", "Lune", 825809873.67},  // 2026-03-03 11:37:53.674
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 826493908.35},  // 2026-03-11 09:38:28.349
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 827155407.23},  // 2026-03-19 01:23:27.226
    {2.35, 48.85, 0, "equinoxe_printemps", "Soleil", 827289956.30},  // 2026-03-20 14:45:56.304
    {2.35, 48.85, 0, "premier_quartier", "Lune", 827738261.54},  // 2026-03-25 19:17:41.539
    {2.35, 48.85, 0, "pleine_lune", "Lune", 828367918.04},  // 2026-04-02 02:11:58.042
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 829068698.25},  // 2026-04-10 04:51:38.246
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 829698706.92},  // 2026-04-17 11:51:46.915
    {2.35, 48.85, 0, "premier_quartier", "Lune", 830269903.19},  // 2026-04-24 02:31:43.190
    {2.35, 48.85, 0, "pleine_lune", "Lune", 830928188.76},  // 2026-05-01 17:23:08.765
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 831633025.02},  // 2026-05-09 21:10:25.018
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 832233661.83},  // 2026-05-16 20:01:01.834
    {2.35, 48.85, 0, "premier_quartier", "Lune", 832806654.02},  // 2026-05-23 11:10:54.019
    {2.35, 48.85, 0, "pleine_lune", "Lune", 833489109.56},  // 2026-05-31 08:45:09.562
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 834184826.99},  // 2026-06-08 10:00:26.986
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 834764049.65},  // 2026-06-15 02:54:09.648
    {2.35, 48.85, 0, "solstice_ete", "Soleil", 835302268.77},  // 2026-06-21 08:24:28.771
    {2.35, 48.85, 0, "premier_quartier", "Lune", 835350920.52},  // 2026-06-21 21:55:20.525
    {2.35, 48.85, 0, "pleine_lune", "Lune", 836049400.76},  // 2026-06-29 23:56:40.762
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 836724537.88},  // 2026-07-07 19:28:57.878
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 837294214.29},  // 2026-07-14 09:43:34.291
    {2.35, 48.85, 0, "premier_quartier", "Lune", 837903933.22},  // 2026-07-21 11:05:33.216
    {2.35, 48.85, 0, "pleine_lune", "Lune", 838607743.47},  // 2026-07-29 14:35:43.469
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 839254886.64},  // 2026-08-06 02:21:26.640
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 839828201.44},  // 2026-08-12 17:36:41.443
    {2.35, 48.85, 0, "premier_quartier", "Lune", 840465981.36},  // 2026-08-20 02:46:21.360
    {2.35, 48.85, 0, "pleine_lune", "Lune", 841162710.61},  // 2026-08-28 04:18:30.614
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 841780269.99},  // 2026-09-04 07:51:09.994
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 842369218.88},  // 2026-09-11 03:26:58.877
    {2.35, 48.85, 0, "premier_quartier", "Lune", 843036228.00},  // 2026-09-18 20:43:48.000
    {2.35, 48.85, 0, "equinoxe_automne", "Soleil", 843393911.13},  // 2026-09-23 00:05:11.126
    {2.35, 48.85, 0, "pleine_lune", "Lune", 843713338.92},  // 2026-09-26 16:48:58.925
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 844305902.44},  // 2026-10-03 13:25:02.438
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 844919404.73},  // 2026-10-10 15:50:04.733
    {2.35, 48.85, 0, "premier_quartier", "Lune", 845611959.31},  // 2026-10-18 16:12:39.312
    {2.35, 48.85, 0, "pleine_lune", "Lune", 846259905.05},  // 2026-10-26 04:11:45.053
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 846836906.03},  // 2026-11-01 20:28:26.026
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 847479724.88},  // 2026-11-09 07:02:04.877
    {2.35, 48.85, 0, "premier_quartier", "Lune", 848188065.08},  // 2026-11-17 11:47:45.082
    {2.35, 48.85, 0, "pleine_lune", "Lune", 848804013.96},  // 2026-11-24 14:53:33.965
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 849377317.28},  // 2026-12-01 06:08:37.277
    {2.35, 48.85, 0, "nouvelle_lune", "Lune", 850049509.02},  // 2026-12-09 00:51:49.018
    {2.35, 48.85, 0, "premier_quartier", "Lune", 850758156.81},  // 2026-12-17 05:42:36.806
    {2.35, 48.85, 0, "solstice_hiver", "Soleil", 851158212.31},  // 2026-12-21 20:50:12.307
    {2.35, 48.85, 0, "pleine_lune", "Lune", 851347694.16},  // 2026-12-24 01:28:14.160
    {2.35, 48.85, 0, "dernier_quartier", "Lune", 851929167.20},  // 2026-12-30 18:59:27.197
};

// Published rows: USNO "Earth's Seasons and Apsides" and "Phases of the Moon" for 2026, to the
// minute (UTC).
const Reference PUBLIEES[] = {
    {0, 0, 0, "equinoxe_printemps", "Soleil", 0},  // 2026-03-20 14:46
    {0, 0, 0, "solstice_ete", "Soleil", 0},        // 2026-06-21 08:24
    {0, 0, 0, "equinoxe_automne", "Soleil", 0},    // 2026-09-23 00:05
    {0, 0, 0, "solstice_hiver", "Soleil", 0},      // 2026-12-21 20:50
    {0, 0, 0, "pleine_lune", "Lune", 0},           // 2026-01-03 10:03
    {0, 0, 0, "dernier_quartier", "Lune", 0},      // 2026-01-10 15:48
    {0, 0, 0, "nouvelle_lune", "Lune", 0},         // 2026-01-18 19:52
    {0, 0, 0, "premier_quartier", "Lune", 0},      // 2026-01-26 04:47
};
const double PUBLIEES_T[] = {
    instant(2026, 3, 20, 14, 46), instant(2026, 6, 21, 8, 24), instant(2026, 9, 23, 0, 5),
    instant(2026, 12, 21, 20, 50), instant(2026, 1, 3, 10, 3), instant(2026, 1, 10, 15, 48),
    instant(2026, 1, 18, 19, 52), instant(2026, 1, 26, 4, 47),
};

// The nearest event of the given names within three hours (12 days for a phase or season).
bool plusProche(const Lieu &l, const QString &type, const QString &astre, double t, Evenement *e)
{
    const bool lent = type.contains("lune") || type.contains("quartier") || type.contains("equinoxe")
                      || type.contains("solstice");
    const double marge = lent ? 12 * SECONDES_PAR_JOUR : 3 * 3600.0;
    bool trouve = false;
    for (const Evenement &x : liste(l, t - marge, t + marge)) {
        if (type != nomType(x.type) || astre != nomAstre(x.astre))
            continue;
        if (!trouve || std::fabs(x.t - t) < std::fabs(e->t - t)) {
            *e = x;
            trouve = true;
        }
    }
    return trouve;
}

double tolerance(const QString &type, const QString &astre)
{
    if (type.contains("lune") || type.contains("quartier") || type.contains("equinoxe")
        || type.contains("solstice"))
        return 60.0;
    return astre == "Lune" ? 30.0 : 10.0;
}

// A star or a planet over one day. Instants from swetest 2.10 (Debian), Moshier mode, by the
// same independent search as above over its positions: the geometric altitude (-fTh) every
// minute, then every second around each crossing of -34' (linear interpolation), e.g.
//   swetest -emos -head -pf -xfSirius -b24.12.2026 -ut19:40:00 -fTh -geopos2.35,48.85,0 -n61 -s1s
// the azimuth there (-fTi, from the south through the west, turned here to from the north
// through the east); culminations from a parabola through the greatest of the 1 s altitudes
// (Sirius at Paris: swetest -metr, 00:26:44.3); the apparent right ascension and declination
// of date at the day's middle (-fTad) given to journeeFixe. -rise (refraction of its own
// atmosphere) agrees within 3 s.
struct JourneeReference {
    const char *nom;
    double lon, lat;        // deg
    double t0;              // start of the day, UT seconds since J2000.0
    double raDeg, decDeg;   // of date, at the day's middle
    int planete;            // -1: a star
    double lever, azLever;  // 0: none that day
    double culmination, hCulmination;
    double coucher, azCoucher;
};

const JourneeReference JOURNEES[] = {
    // 2026-12-24 00:00 CET, the day of the GUI tests' instant: set 05:09:11.2, culmination
    // 00:26:44.3, rise 19:40:21.5 UT
    {"Sirius, Paris", 2.35, 48.85, 851338800.0, 101.5924362, -16.7533861, -1,
     851413221.45, 115.2605, 851344004.3, 24.39664, 851360951.24, 244.7374},
    // the southern hemisphere: culminating in the north
    {"Sirius, Sydney", 151.21, -33.87, 851342400.0, 101.5924401, -16.7533890, -1,
     851370034.02, 110.7212, 851394539.5, 72.8834, 851419045.06, 249.2789},
    // circumpolar at 60 N: lowest at +16.0 deg
    {"Capella, 60 N", 10.75, 60.0, 851342400.0, 79.6832910, 46.0252422, -1,
     0, 0, 851422914.1, 76.02526, 0, 0},
    // never risen at 60 N: highest at -22.7 deg
    {"Canopus, 60 N", 10.75, 60.0, 851342400.0, 96.1482203, -52.7094245, -1,
     0, 0, 851426854.5, -22.70947, 0, 0},
    // planets from their own places (swetest -p5, -p4), the direction of the day's middle
    {"Jupiter, Paris", 2.35, 48.85, 851338800.0, 0, 0, 4,
     851416038.50, 68.6390, 851355437.17, 54.56559, 851380988.28, 291.3478},
    {"Mars, Paris", 2.35, 48.85, 851338800.0, 0, 0, 3,
     851419664.71, 72.3341, 851358322.75, 52.26167, 851383199.11, 287.6904},
};

} // namespace

class TestEvenements : public QObject
{
    Q_OBJECT
private slots:
    void contreSwetest();
    void contreAlmanach();
    void uneAnneeSansOubliNiDoublon_data();
    void uneAnneeSansOubliNiDoublon();
    void nuitEtJourPolaires_data();
    void nuitEtJourPolaires();
    void depressionDeL_horizon();
    void suivantEtPrecedent();
    void journeeDUnAstre();
    void journeeFixeOuPlanete_data();
    void journeeFixeOuPlanete();
    void journeeFixeRefusee();
    void placeApparenteDUneEtoile_data();
    void placeApparenteDUneEtoile();
    void entreesRefusees();
    void nomsDesListes();
};

void TestEvenements::contreSwetest()
{
    std::map<QString, double> pire;
    for (const Reference &r : REFERENCES) {
        const Lieu l = lieu(r.lon, r.lat, r.alt);
        Evenement e;
        QVERIFY2(plusProche(l, r.type, r.astre, r.t, &e),
                 qPrintable(QString("%1 %2 absent près de %3").arg(r.type, r.astre).arg(r.t)));
        const double ecart = e.t - r.t;
        const QString cle = QString("%1 %2").arg(r.type, r.astre);
        pire[cle] = std::max(pire[cle], std::fabs(ecart));
        QVERIFY2(std::fabs(ecart) <= tolerance(r.type, r.astre),
                 qPrintable(QString("%1 à (%2, %3) : écart %4 s").arg(cle).arg(r.lon).arg(r.lat).arg(ecart)));
    }
    for (const auto &p : pire)
        qInfo("pire écart %s : %.2f s", qPrintable(p.first), p.second);
}

void TestEvenements::contreAlmanach()
{
    for (size_t i = 0; i < std::size(PUBLIEES); ++i) {
        Evenement e;
        QVERIFY(plusProche(lieu(0, 0), PUBLIEES[i].type, PUBLIEES[i].astre, PUBLIEES_T[i], &e));
        // 60 s, and the half minute of the table's rounding
        QVERIFY2(std::fabs(e.t - PUBLIEES_T[i]) <= 90.0,
                 qPrintable(QString("%1 : écart %2 s").arg(PUBLIEES[i].type).arg(e.t - PUBLIEES_T[i])));
    }
}

// A whole year sampled every two minutes: each change of sign of the altitude above a
// threshold is one event of the right kind within those two minutes, and each event lies in
// such a change, but for two crossings closer together than a sample step (a grazing body,
// which the sampling cannot see).
void TestEvenements::uneAnneeSansOubliNiDoublon_data()
{
    QTest::addColumn<double>("lat");
    for (double lat : {-66.0, -45.0, -20.0, 0.0, 20.0, 45.0, 60.0, 66.0})
        QTest::newRow(qPrintable(QString::number(lat))) << lat;
}

void TestEvenements::uneAnneeSansOubliNiDoublon()
{
    QFETCH(double, lat);
    const Lieu l = lieu(10.0, lat, 0);
    const double t0 = instant(2026, 1, 1), t1 = instant(2027, 1, 1);
    const std::vector<Evenement> tous = liste(l, t0, t1);

    struct Seuil {
        Astre astre;
        double decalage;  // added to ecartLever
        Type montant, descendant;
    };
    const double leverSoleil = hauteurLeverSoleil(0);
    const Seuil seuils[] = {
        {Astre::Soleil, 0.0, Type::Lever, Type::Coucher},
        {Astre::Soleil, leverSoleil + 6 * DEG_EN_RAD, Type::DebutCrepusculeCivil, Type::FinCrepusculeCivil},
        {Astre::Soleil, leverSoleil + 18 * DEG_EN_RAD, Type::DebutCrepusculeAstronomique,
         Type::FinCrepusculeAstronomique},
        {Astre::Lune, 0.0, Type::Lever, Type::Coucher},
    };
    const double pas = 120.0;
    int compte = 0;
    for (const Seuil &s : seuils) {
        std::vector<Evenement> attendus;
        for (const Evenement &e : tous)
            if (e.astre == s.astre && (e.type == s.montant || e.type == s.descendant))
                attendus.push_back(e);
        std::vector<bool> vu(attendus.size(), false);
        double t = t0, v = ecartLever(s.astre, l, t) + s.decalage;
        while (t < t1) {
            const double u = std::min(t + pas, t1);
            const double w = ecartLever(s.astre, l, u) + s.decalage;
            if ((v < 0) != (w < 0)) {
                const Type type = w > v ? s.montant : s.descendant;
                int n = 0;
                for (size_t i = 0; i < attendus.size(); ++i)
                    if (attendus[i].t >= t - 1 && attendus[i].t <= u + 1 && attendus[i].type == type) {
                        ++n;
                        vu[i] = true;
                    }
                QVERIFY2(n == 1, qPrintable(QString("%1 %2 vers %3 : %4 événement(s)")
                                                .arg(nomType(type), nomAstre(s.astre)).arg(t).arg(n)));
                ++compte;
            }
            t = u;
            v = w;
        }
        for (size_t i = 0; i < attendus.size(); ++i) {
            if (vu[i])
                continue;
            // unseen by the sampling: only as one of two crossings within one step
            const bool paire = (i + 1 < attendus.size() && attendus[i + 1].t - attendus[i].t < pas)
                               || (i > 0 && attendus[i].t - attendus[i - 1].t < pas);
            QVERIFY2(paire, qPrintable(QString("%1 %2 à %3 sans changement de signe")
                                           .arg(nomType(attendus[i].type), nomAstre(s.astre))
                                           .arg(attendus[i].t)));
        }
    }
    QVERIFY(compte > 2000);  // the sampling saw the year's crossings
    // time order
    QVERIFY(std::is_sorted(tous.begin(), tous.end(),
                           [](const Evenement &a, const Evenement &b) { return a.t < b.t; }));
    // the year's 12 or 13 of each phase and the four seasons, once each
    int phases = 0, saisons = 0;
    for (const Evenement &e : tous) {
        phases += estDuGenre(e, Genre::NouvelleLune) || estDuGenre(e, Genre::PremierQuartier)
                  || estDuGenre(e, Genre::PleineLune) || estDuGenre(e, Genre::DernierQuartier);
        saisons += estDuGenre(e, Genre::Saisons);
    }
    QCOMPARE(saisons, 4);
    QVERIFY(phases >= 49 && phases <= 50);
}

void TestEvenements::nuitEtJourPolaires_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<int>("mois");
    QTest::addColumn<bool>("jour");  // polar day (else night)
    QTest::newRow("70N juin") << 70.0 << 6 << true;
    QTest::newRow("70N décembre") << 70.0 << 12 << false;
    QTest::newRow("70S juin") << -70.0 << 6 << false;
    QTest::newRow("70S décembre") << -70.0 << 12 << true;
}

// Around the solstice at 70 deg the Sun neither rises nor sets for a month, yet culminates
// every day; in the polar night the civil twilight still begins and ends.
void TestEvenements::nuitEtJourPolaires()
{
    QFETCH(double, lat);
    QFETCH(int, mois);
    QFETCH(bool, jour);
    const Lieu l = lieu(20.0, lat);
    const double t0 = instant(2026, mois, 7), t1 = instant(2026, mois, 7) + 30 * SECONDES_PAR_JOUR;
    int culminations = 0, civils = 0;
    for (const Evenement &e : liste(l, t0, t1)) {
        if (e.astre != Astre::Soleil)
            continue;
        QVERIFY2(e.type != Type::Lever && e.type != Type::Coucher,
                 qPrintable(QString("%1 à %2").arg(nomType(e.type)).arg(e.t)));
        culminations += e.type == Type::Culmination;
        civils += e.type == Type::DebutCrepusculeCivil || e.type == Type::FinCrepusculeCivil;
    }
    QCOMPARE(culminations, 30);
    if (!jour)
        QCOMPARE(civils, 60);
    // the altitude sampled every ten minutes never crosses that of sunrise
    for (double t = t0; t < t1; t += 600)
        QCOMPARE(ecartLever(Astre::Soleil, l, t) > 0, jour);
    const Journee j = journee(Astre::Soleil, l, t0 + 5 * SECONDES_PAR_JOUR);
    QVERIFY(!j.aLever && !j.aCoucher && j.aCulmination);
}

// 2850 m above sea level the horizon dips by 1.76' sqrt(2850) = 94': the Sun rises earlier
// and sets later than at sea level, by the time it takes to climb those 94' near the
// equator at the equinox (about 6.3 min), and the twilights do not move.
void TestEvenements::depressionDeL_horizon()
{
    const double t0 = instant(2026, 9, 23);
    const std::vector<Evenement> bas = liste(lieu(-78.5, -0.2, 0), t0, t0 + SECONDES_PAR_JOUR);
    const std::vector<Evenement> haut = liste(lieu(-78.5, -0.2, 2850), t0, t0 + SECONDES_PAR_JOUR);
    auto cherche = [](const std::vector<Evenement> &v, Type type) {
        for (const Evenement &e : v)
            if (e.astre == Astre::Soleil && e.type == type)
                return e.t;
        return qQNaN();
    };
    const double dip = 1.76 * std::sqrt(2850.0) / 60 * DEG_EN_RAD;
    const double attendu = dip / (DEUX_PI * 1.0027379 / SECONDES_PAR_JOUR);
    QVERIFY(std::fabs(cherche(bas, Type::Lever) - cherche(haut, Type::Lever) - attendu) < 15);
    QVERIFY(std::fabs(cherche(haut, Type::Coucher) - cherche(bas, Type::Coucher) - attendu) < 15);
    QVERIFY(std::fabs(cherche(haut, Type::DebutCrepusculeCivil) - cherche(bas, Type::DebutCrepusculeCivil)) < 1);
}

void TestEvenements::suivantEtPrecedent()
{
    const Lieu paris = lieu(2.35, 48.85);
    const double t = instant(2026, 12, 18, 12);
    Evenement e;
    // next sunrise: the morning after (swetest row above: 2026-12-19 07:40:06)
    QVERIFY(prochain(Genre::LeverSoleil, paris, t, +1, &e));
    QVERIFY(std::fabs(e.t - instant(2026, 12, 19, 7, 40, 6)) < 2);
    // from that very instant, the next one is a day later and the previous one is itself
    Evenement f;
    QVERIFY(prochain(Genre::LeverSoleil, paris, e.t, +1, &f));
    QVERIFY(f.t - e.t > 86000 && f.t - e.t < 86500);
    QVERIFY(prochain(Genre::LeverSoleil, paris, f.t, -1, &f));
    QVERIFY(std::fabs(f.t - e.t) < 0.01);
    // seasons: the next after the winter solstice is the spring equinox
    QVERIFY(prochain(Genre::Saisons, paris, instant(2026, 12, 22), +1, &e));
    QCOMPARE(e.type, Type::EquinoxePrintemps);
    QVERIFY(prochain(Genre::Saisons, paris, instant(2026, 12, 22), -1, &e));
    QCOMPARE(e.type, Type::SolsticeHiver);
    // full Moon of 2026-12-24 01:28 (instant of the GUI tests)
    QVERIFY(prochain(Genre::PleineLune, paris, instant(2026, 12, 20), +1, &e));
    QVERIFY(std::fabs(e.t - instant(2026, 12, 24, 1, 28)) < 120);
    // at 70 N in mid-June the next sunset is a month away
    QVERIFY(prochain(Genre::CoucherSoleil, lieu(20, 70), instant(2026, 6, 15), +1, &e));
    QVERIFY(e.t > instant(2026, 7, 14) && e.t < instant(2026, 7, 31));
    // at the pole in winter the next sunrise is in March, months beyond the first windows
    QVERIFY(prochain(Genre::LeverSoleil, lieu(0, 89.5), instant(2026, 11, 1), +1, &e));
    QVERIFY(e.t > instant(2027, 3, 1) && e.t < instant(2027, 3, 31));
}

void TestEvenements::journeeDUnAstre()
{
    const Lieu paris = lieu(2.35, 48.85);
    const Journee s = journee(Astre::Soleil, paris, instant(2026, 12, 18));
    QVERIFY(s.aLever && s.aCulmination && s.aCoucher);
    QVERIFY(s.lever.t < s.culmination.t && s.culmination.t < s.coucher.t);
    // azimuth and altitude of the culmination: due south, 90 - 48.85 - 23.4 deg
    QVERIFY(std::fabs(s.culmination.azimut * RAD_EN_DEG - 180) < 0.05);
    QVERIFY(std::fabs(s.culmination.hauteur * RAD_EN_DEG - 17.755) < 0.01);
    QVERIFY(std::fabs(s.lever.hauteur * RAD_EN_DEG + 50.0 / 60) < 0.001);
    // 2026-12-18 at Paris: moonset 00:42:29, moonrise 12:01:43 (swetest rows above)
    const Journee m = journee(Astre::Lune, paris, instant(2026, 12, 18));
    QVERIFY(m.aLever && m.aCoucher);
    QVERIFY(std::fabs(m.coucher.t - instant(2026, 12, 18, 0, 42, 28.66)) < 5);
    QVERIFY(std::fabs(m.lever.t - instant(2026, 12, 18, 12, 1, 43.81)) < 5);
}

void TestEvenements::journeeFixeOuPlanete_data()
{
    QTest::addColumn<int>("i");
    for (int i = 0; i < int(sizeof JOURNEES / sizeof JOURNEES[0]); ++i)
        QTest::newRow(JOURNEES[i].nom) << i;
}

// Rise, culmination and set against swetest: within 2 s for a star (1 s for a culmination,
// flat at the top: the swetest search itself is good to a few tenths), the azimuth within 0.01 deg, the culmination's altitude within 0.002 deg.
// A planet's direction held over the day moves its events by the motion of half a day: Mars
// (0.6 deg a day) by up to a minute, Jupiter by a few seconds. A circumpolar star and one
// that never rises have no rise nor set, only their culmination.
void TestEvenements::journeeFixeOuPlanete()
{
    QFETCH(int, i);
    const JourneeReference &r = JOURNEES[i];
    const Lieu l = lieu(r.lon, r.lat);
    const Journee j = r.planete < 0
                          ? journeeFixe(r.raDeg * DEG_EN_RAD, r.decDeg * DEG_EN_RAD, l, r.t0)
                          : journeePlanete(r.planete, l, r.t0);
    const bool mars = r.planete == 3, jupiter = r.planete == 4;
    const double tol = mars ? 60.0 : jupiter ? 10.0 : 2.0;
    const double tolAz = mars ? 0.2 : jupiter ? 0.03 : 0.01;
    const double tolH = mars ? 0.1 : jupiter ? 0.01 : 0.002;
    QCOMPARE(j.aLever, r.lever != 0);
    QCOMPARE(j.aCoucher, r.coucher != 0);
    QVERIFY(j.aCulmination);
    const auto ecart = [](double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); };
    if (j.aLever) {
        QVERIFY2(std::fabs(j.lever.t - r.lever) <= tol, qPrintable(QString::number(j.lever.t - r.lever)));
        QVERIFY2(ecart(j.lever.azimut * RAD_EN_DEG, r.azLever) <= tolAz,
                 qPrintable(QString::number(j.lever.azimut * RAD_EN_DEG)));
        QVERIFY(std::fabs(j.lever.hauteur * RAD_EN_DEG + 34.0 / 60) < 1e-4);
        QCOMPARE(j.lever.type, Type::Lever);
        QCOMPARE(j.lever.astre, Astre::Fixe);
    }
    if (j.aCoucher) {
        QVERIFY2(std::fabs(j.coucher.t - r.coucher) <= tol, qPrintable(QString::number(j.coucher.t - r.coucher)));
        QVERIFY2(ecart(j.coucher.azimut * RAD_EN_DEG, r.azCoucher) <= tolAz,
                 qPrintable(QString::number(j.coucher.azimut * RAD_EN_DEG)));
        QCOMPARE(j.coucher.type, Type::Coucher);
    }
    QVERIFY2(std::fabs(j.culmination.t - r.culmination) <= (r.planete < 0 ? 1.0 : tol),
             qPrintable(QString::number(j.culmination.t - r.culmination)));
    QVERIFY2(std::fabs(j.culmination.hauteur * RAD_EN_DEG - r.hCulmination) <= tolH,
             qPrintable(QString::number(j.culmination.hauteur * RAD_EN_DEG)));
    QCOMPARE(j.culmination.type, Type::Culmination);
}

// Not a direction, not a planet, not a place: nothing, rather than a wrong event.
void TestEvenements::journeeFixeRefusee()
{
    const Lieu paris = lieu(2.35, 48.85);
    const double t0 = instant(2026, 12, 24);
    const auto vide = [](const Journee &j) { return !j.aLever && !j.aCulmination && !j.aCoucher; };
    QVERIFY(vide(journeeFixe(qQNaN(), 0.3, paris, t0)));
    QVERIFY(vide(journeeFixe(1.0, 2.0, paris, t0)));
    QVERIFY(vide(journeeFixe(1.0, 0.3, lieu(0, 95), t0)));
    QVERIFY(vide(journeeFixe(1.0, 0.3, paris, qInf())));
    QVERIFY(vide(journeePlanete(2, paris, t0)));  // the Earth
    QVERIFY(vide(journeePlanete(8, paris, t0)));
    QVERIFY(vide(journeePlanete(-1, paris, t0)));
    QVERIFY(vide(journee(Astre::Fixe, paris, t0)));
}

void TestEvenements::placeApparenteDUneEtoile_data()
{
    QTest::addColumn<double>("ra2000");   // Bright Star Catalogue, 5th revised ed., J2000.0
    QTest::addColumn<double>("dec2000");
    QTest::addColumn<double>("muAlpha");  // on the sky, arcsec a year
    QTest::addColumn<double>("muDelta");
    QTest::addColumn<double>("raDate");   // swetest -emos -pf -xf<star> -b24.12.2026 -ut11:00 -fTad
    QTest::addColumn<double>("decDate");
    QTest::newRow("Sirius") << (6 + 45 / 60.0 + 8.9 / 3600) * 15 << -(16 + 42 / 60.0 + 58 / 3600.0)
                            << -0.553 << -1.205 << 101.5924362 << -16.7533861;
    QTest::newRow("Dubhe") << (11 + 3 / 60.0 + 43.7 / 3600) * 15 << (61 + 45 / 60.0 + 3 / 3600.0)
                           << -0.119 << -0.067 << 166.3521371 << 61.5993601;
}

// The catalogue's place brought to the apparent one of 2026-12-24 11:00 UT: within 3" of
// swetest's (the catalogue gives 0.1 s and 1"; the aberration is 20", the nutation 17").
void TestEvenements::placeApparenteDUneEtoile()
{
    QFETCH(double, ra2000);
    QFETCH(double, dec2000);
    QFETCH(double, muAlpha);
    QFETCH(double, muDelta);
    QFETCH(double, raDate);
    QFETCH(double, decDate);
    const double d = dec2000 * DEG_EN_RAD;
    double ra, dec;
    QVERIFY(placeApparenteEtoile(ra2000 * DEG_EN_RAD, d, muAlpha * ARCSEC_EN_RAD / std::cos(d),
                                 muDelta * ARCSEC_EN_RAD, instant(2026, 12, 24, 11), &ra, &dec));
    const double ecartRa = std::remainder(ra * RAD_EN_DEG - raDate, 360.0) * 3600 * std::cos(d);
    const double ecartDec = (dec * RAD_EN_DEG - decDate) * 3600;
    QVERIFY2(std::fabs(ecartRa) < 3.0 && std::fabs(ecartDec) < 3.0,
             qPrintable(QString("%1\" %2\"").arg(ecartRa).arg(ecartDec)));
    QVERIFY(!placeApparenteEtoile(qQNaN(), d, 0, 0, 0, &ra, &dec));
}

void TestEvenements::entreesRefusees()
{
    const Lieu paris = lieu(2.35, 48.85);
    const double t = instant(2026, 12, 18);
    QVERIFY(liste(paris, t, t).empty());
    QVERIFY(liste(paris, t, t - 10).empty());
    QVERIFY(liste(paris, qQNaN(), t).empty());
    QVERIFY(liste(paris, t, qInf()).empty());
    QVERIFY(liste(lieu(0, 95), t, t + 86400).empty());
    Evenement e;
    QVERIFY(!prochain(Genre::LeverSoleil, paris, qQNaN(), 1, &e));
    QVERIFY(!prochain(Genre::LeverSoleil, paris, t, 1, nullptr));
}

void TestEvenements::nomsDesListes()
{
    QCOMPARE(QString(nomType(Type::DebutCrepusculeNautique)), QString("debut_crepuscule_nautique"));
    QCOMPARE(QString(nomType(Type::FinCrepusculeAstronomique)), QString("fin_crepuscule_astronomique"));
    QCOMPARE(QString(nomType(Type::SolsticeEte)), QString("solstice_ete"));
    QCOMPARE(QString(nomAstre(Astre::Lune)), QString("Lune"));
}

QTEST_APPLESS_MAIN(TestEvenements)
#include "test_evenements.moc"
