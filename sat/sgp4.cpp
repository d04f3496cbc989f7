/*
 * Implements the SGP4/SDP4 orbit theory. elementsDeTLE turns an element set into radians and
 * radians per minute, and init checks those elements and precomputes the epoch coefficients into
 * the propagator. propage then returns the TEME position in km and velocity in km/s at a number of
 * minutes from the epoch, through calcule. Orbits of 225 minutes or more take the deep-space path:
 * init runs dscom, dpper and dsinit once, and calcule adds dspace (secular terms and the resonance
 * integrator, which keeps its last step between calls) and dpper. propage remembers the failing
 * time nearest the epoch on each side, so later calls beyond it fail at once.
 */
#include "sat/sgp4.h"

#include "astro/dates.h"
#include "sat/twole.h"

#include <cmath>

namespace {

constexpr double PI_ = 3.14159265358979323846;
constexpr double DEUXPI = 2.0 * PI_;
constexpr double X2O3 = 2.0 / 3.0;
constexpr double DEG2RAD = PI_ / 180.0;
constexpr double MIN_PAR_JOUR = 1440.0;
constexpr double J3OJ2 = SGP4_J3 / SGP4_J2;
constexpr double TEMP4 = 1.5e-12;            // guard of 1 + cos i near 180 degrees

// sqrt(mu) in earth radii^1.5 per minute, and its inverse in minutes.
const double XKE = 60.0 / std::sqrt(SGP4_RAYON_KM * SGP4_RAYON_KM * SGP4_RAYON_KM / SGP4_MU_KM3_S2);
const double VKMPARSEC = SGP4_RAYON_KM * XKE / 60.0;  // km/s per earth radius per minute

// Lunar-solar constants of the deep-space theory (Hujsak 1979).
constexpr double ZNS = 1.19459e-5, ZES = 0.01675, ZNL = 1.5835218e-4, ZEL = 0.05490;
constexpr double RPTIM = 4.37526908801129966e-3;  // Earth rotation, rad/min

} // namespace

// Returns the mean sidereal angle for the UT1 Julian date jdut1, in radians and in [0, 2π), from
// the 1982 polynomial in Julian centuries tut1. The polynomial gives seconds of time, and 240 s of
// time make one degree, so temp·DEG2RAD/240 is in radians.
double sideralMoyen1982(double jdut1)
{
    const double tut1 = (jdut1 - 2451545.0) / 36525.0;
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1
                  + (876600.0 * 3600 + 8640184.812866) * tut1 + 67310.54841;  // seconds
    temp = std::fmod(temp * DEG2RAD / 240.0, DEUXPI);
    // fmod keeps the sign of its first argument, so a negative temp gives an angle in (−2π, 0);
    // adding 2π brings it into [0, 2π).
    if (temp < 0.0)
        temp += DEUXPI;
    return temp;
}

// Quantities of the lunar-solar set-up that the resonance set-up reuses.
struct PropagateurSGP4::Commun {
    double snodm, cnodm, sinim, cosim, sinomm, cosomm, day, em, emsq, gam, rtemsq;
    double s1, s2, s3, s4, s5, s6, s7, ss1, ss2, ss3, ss4, ss5, ss6, ss7;
    double sz1, sz2, sz3, sz11, sz12, sz13, sz21, sz22, sz23, sz31, sz32, sz33;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33, nm;
};

// Unknown codes get a generic text rather than null, so callers can print the result directly.
const char *texteErreurSGP4(int code)
{
    switch (code) {
    case SGP4_OK: return "aucune erreur";
    case SGP4_EXCENTRICITE_MOYENNE: return "excentricité moyenne hors de [0, 1)";
    case SGP4_MOUVEMENT_MOYEN: return "mouvement moyen non positif";
    case SGP4_EXCENTRICITE_PERTURBEE: return "excentricité perturbée hors de [0, 1]";
    case SGP4_SEMI_LATUS: return "paramètre de l'orbite négatif";
    case SGP4_RENTREE: return "satellite retombé sur la Terre";
    case SGP4_ELEMENTS_INVALIDES: return "éléments hors du domaine du modèle";
    default: return "erreur inconnue";
    }
}

// Converts angles from degrees to radians and the mean motion from revolutions per day to radians
// per minute by dividing by 1440/2π, so 15 rev/day becomes 15·2π/1440 ≈ 0.0654 rad/min. The epoch
// adds jourAnnee − 1 to dat2jul(1.0, 1, anneeEpoque): jourAnnee 1.0 gives that value itself, and
// 32.5 gives it plus 31.5 days.
ElementsSGP4 elementsDeTLE(const TwoLE &tle)
{
    ElementsSGP4 el;
    el.epoqueJJ = dat2jul(1.0, 1, tle.anneeEpoque) + tle.jourAnnee - 1.0;
    el.bstar = tle.bstar;
    el.exc = tle.excentricite;
    el.incl = tle.inclinaison * DEG2RAD;
    el.noeud = tle.ascDroiteNA * DEG2RAD;
    el.argPerigee = tle.argPerigee * DEG2RAD;
    el.anomalieMoy = tle.anomalieMoy * DEG2RAD;
    el.mouvMoyen = tle.mouvMoyen / (MIN_PAR_JOUR / DEUXPI);
    return el;
}

// Lunar and solar coefficients at epoch + tc (Hujsak's deep-space theory).
void PropagateurSGP4::dscom(double tc, Commun &c)
{
    constexpr double C1SS = 2.9864797e-6, C1L = 4.7968065e-7;
    constexpr double ZSINIS = 0.39785416, ZCOSIS = 0.91744867;
    constexpr double ZCOSGS = 0.1945905, ZSINGS = -0.98088458;

    c.nm = no;
    c.em = ecco;
    c.snodm = std::sin(nodeo);
    c.cnodm = std::cos(nodeo);
    c.sinomm = std::sin(argpo);
    c.cosomm = std::cos(argpo);
    c.sinim = std::sin(inclo);
    c.cosim = std::cos(inclo);
    c.emsq = c.em * c.em;
    const double betasq = 1.0 - c.emsq;
    c.rtemsq = std::sqrt(betasq);

    // dpper subtracts these epoch offsets from every periodic, and they are zeroed here.
    peo = pinco = plo = pgho = pho = 0.0;
    // epoque shifted by a fixed count of days, plus tc converted from minutes to days; xnodce,
    // gam, zmol and zmos below are all linear in it.
    c.day = epoque + 18261.5 + tc / MIN_PAR_JOUR;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * c.day, DEUXPI);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    c.gam = 5.8351514 + 0.0019443680 * c.day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = c.gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // solar terms first, then lunar
    double zcosg = ZCOSGS, zsing = ZSINGS, zcosi = ZCOSIS, zsini = ZSINIS;
    double zcosh = c.cnodm, zsinh = c.snodm, cc = C1SS;
    // init refuses any set whose un-Kozai'd no is not positive before reaching this point, so the
    // inverse is finite.
    const double xnoi = 1.0 / c.nm;
    for (int lsflg = 1; lsflg <= 2; ++lsflg) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = c.cosim * a7 + c.sinim * a8;
        const double a4 = c.cosim * a9 + c.sinim * a10;
        const double a5 = -c.sinim * a7 + c.cosim * a8;
        const double a6 = -c.sinim * a9 + c.cosim * a10;

        const double x1 = a1 * c.cosomm + a2 * c.sinomm;
        const double x2 = a3 * c.cosomm + a4 * c.sinomm;
        const double x3 = -a1 * c.sinomm + a2 * c.cosomm;
        const double x4 = -a3 * c.sinomm + a4 * c.cosomm;
        const double x5 = a5 * c.sinomm;
        const double x6 = a6 * c.sinomm;
        const double x7 = a5 * c.cosomm;
        const double x8 = a6 * c.cosomm;

        c.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        c.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        c.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        c.z1 = 3.0 * (a1 * a1 + a2 * a2) + c.z31 * c.emsq;
        c.z2 = 6.0 * (a1 * a3 + a2 * a4) + c.z32 * c.emsq;
        c.z3 = 3.0 * (a3 * a3 + a4 * a4) + c.z33 * c.emsq;
        c.z11 = -6.0 * a1 * a5 + c.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        c.z12 = -6.0 * (a1 * a6 + a3 * a5)
                + c.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        c.z13 = -6.0 * a3 * a6 + c.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        c.z21 = 6.0 * a2 * a5 + c.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        c.z22 = 6.0 * (a4 * a5 + a2 * a6)
                + c.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        c.z23 = 6.0 * a4 * a6 + c.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        c.z1 = c.z1 + c.z1 + betasq * c.z31;
        c.z2 = c.z2 + c.z2 + betasq * c.z32;
        c.z3 = c.z3 + c.z3 + betasq * c.z33;
        c.s3 = cc * xnoi;
        c.s2 = -0.5 * c.s3 / c.rtemsq;
        c.s4 = c.s3 * c.rtemsq;
        c.s1 = -15.0 * c.em * c.s4;
        c.s5 = x1 * x3 + x2 * x4;
        c.s6 = x2 * x3 + x1 * x4;
        c.s7 = x2 * x4 - x1 * x3;

        if (lsflg == 1) {
            c.ss1 = c.s1; c.ss2 = c.s2; c.ss3 = c.s3; c.ss4 = c.s4;
            c.ss5 = c.s5; c.ss6 = c.s6; c.ss7 = c.s7;
            c.sz1 = c.z1; c.sz2 = c.z2; c.sz3 = c.z3;
            c.sz11 = c.z11; c.sz12 = c.z12; c.sz13 = c.z13;
            c.sz21 = c.z21; c.sz22 = c.z22; c.sz23 = c.z23;
            c.sz31 = c.z31; c.sz32 = c.z32; c.sz33 = c.z33;
            zcosg = zcosgl;
            zsing = zsingl;
            zcosi = zcosil;
            zsini = zsinil;
            // These are the cos and sin of nodeo minus the angle whose cos and sin are zcoshl and
            // zsinhl, by the angle-difference formulas.
            zcosh = zcoshl * c.cnodm + zsinhl * c.snodm;
            zsinh = c.snodm * zcoshl - c.cnodm * zsinhl;
            cc = C1L;
        }
    }

    // Starting angles of the lunar (zmol) and solar (zmos) terms, which dpper advances by ZNL·t
    // and ZNS·t; fmod leaves them in (−2π, 2π).
    zmol = std::fmod(4.7199672 + 0.22997150 * c.day - c.gam, DEUXPI);
    zmos = std::fmod(6.2565837 + 0.017201977 * c.day, DEUXPI);

    // solar coefficients
    se2 = 2.0 * c.ss1 * c.ss6;
    se3 = 2.0 * c.ss1 * c.ss7;
    si2 = 2.0 * c.ss2 * c.sz12;
    si3 = 2.0 * c.ss2 * (c.sz13 - c.sz11);
    sl2 = -2.0 * c.ss3 * c.sz2;
    sl3 = -2.0 * c.ss3 * (c.sz3 - c.sz1);
    sl4 = -2.0 * c.ss3 * (-21.0 - 9.0 * c.emsq) * ZES;
    sgh2 = 2.0 * c.ss4 * c.sz32;
    sgh3 = 2.0 * c.ss4 * (c.sz33 - c.sz31);
    sgh4 = -18.0 * c.ss4 * ZES;
    sh2 = -2.0 * c.ss2 * c.sz22;
    sh3 = -2.0 * c.ss2 * (c.sz23 - c.sz21);
    // lunar coefficients
    ee2 = 2.0 * c.s1 * c.s6;
    e3 = 2.0 * c.s1 * c.s7;
    xi2 = 2.0 * c.s2 * c.z12;
    xi3 = 2.0 * c.s2 * (c.z13 - c.z11);
    xl2 = -2.0 * c.s3 * c.z2;
    xl3 = -2.0 * c.s3 * (c.z3 - c.z1);
    xl4 = -2.0 * c.s3 * (-21.0 - 9.0 * c.emsq) * ZEL;
    xgh2 = 2.0 * c.s4 * c.z32;
    xgh3 = 2.0 * c.s4 * (c.z33 - c.z31);
    xgh4 = -18.0 * c.s4 * ZEL;
    xh2 = -2.0 * c.s2 * c.z22;
    xh3 = -2.0 * c.s2 * (c.z23 - c.z21);
}

// Lunar-solar long-period periodics at t minutes; applied to the elements unless at the
// set-up, with Lyddane's form below 0.2 rad of inclination.
void PropagateurSGP4::dpper(double t, bool initialisation, double &ep, double &inclp,
                            double &nodep, double &argpp, double &mp) const
{
    double zm = initialisation ? zmos : zmos + ZNS * t;
    // Adds the first term of the equation of the centre, 2e·sin M, to the angle; f2 and f3 are
    // second-harmonic factors of the result.
    double zf = zm + 2.0 * ZES * std::sin(zm);
    double sinzf = std::sin(zf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * std::cos(zf);
    const double ses = se2 * f2 + se3 * f3;
    const double sis = si2 * f2 + si3 * f3;
    const double sls = sl2 * f2 + sl3 * f3 + sl4 * sinzf;
    const double sghs = sgh2 * f2 + sgh3 * f3 + sgh4 * sinzf;
    const double shs = sh2 * f2 + sh3 * f3;
    zm = initialisation ? zmol : zmol + ZNL * t;
    zf = zm + 2.0 * ZEL * std::sin(zm);
    sinzf = std::sin(zf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * std::cos(zf);
    const double sel = ee2 * f2 + e3 * f3;
    const double sil = xi2 * f2 + xi3 * f3;
    const double sll = xl2 * f2 + xl3 * f3 + xl4 * sinzf;
    const double sghl = xgh2 * f2 + xgh3 * f3 + xgh4 * sinzf;
    const double shll = xh2 * f2 + xh3 * f3;
    // At the set-up the terms are only evaluated: the call from init returns with ep, inclp,
    // nodep, argpp and mp exactly as they were passed.
    if (initialisation)
        return;

    // Each perturbation is the solar term plus the lunar term, less its epoch offset as dscom left
    // it.
    const double pe = ses + sel - peo;
    const double pinc = sis + sil - pinco;
    const double pl = sls + sll - plo;
    double pgh = sghs + sghl - pgho;
    double ph = shs + shll - pho;
    inclp = inclp + pinc;
    ep = ep + pe;
    const double sinip = std::sin(inclp);
    const double cosip = std::cos(inclp);

    // At 0.2 rad (about 11.5°) or more, the node and perigee terms are divided by sin i directly.
    // Below that, the division grows without bound, so the Lyddane branch works on the components
    // sin i·sin Ω and sin i·cos Ω instead.
    if (inclp >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        argpp = argpp + pgh;
        nodep = nodep + ph;
        mp = mp + pl;
    } else {
        // Lyddane's modification for small inclinations
        const double sinop = std::sin(nodep);
        const double cosop = std::cos(nodep);
        double alfdp = sinip * sinop;
        double betdp = sinip * cosop;
        const double dalf = ph * cosop + pinc * cosip * sinop;
        const double dbet = -ph * sinop + pinc * cosip * cosop;
        alfdp = alfdp + dalf;
        betdp = betdp + dbet;
        nodep = std::fmod(nodep, DEUXPI);
        double xls = mp + argpp + cosip * nodep;
        const double dls = pl + pgh - pinc * nodep * sinip;
        xls = xls + dls;
        const double xnoh = nodep;
        // atan2 returns a value in (−π, π]; when that jumps more than π from the previous node, 2π
        // is added or taken off to keep the node continuous. Example: xnoh 6.2 and atan2 0.1
        // differ by 6.1, and 0.1 < 6.2, so the node becomes 0.1 + 2π ≈ 6.383.
        nodep = std::atan2(alfdp, betdp);
        if (std::fabs(xnoh - nodep) > PI_) {
            if (nodep < xnoh)
                nodep = nodep + DEUXPI;
            else
                nodep = nodep - DEUXPI;
        }
        mp = mp + pl;
        // The perigee is rebuilt from the perturbed longitude, so that mp + argpp + cosip·nodep
        // still equals xls.
        argpp = xls - mp - cosip * nodep;
    }
}

// Secular lunar-solar rates and the resonance coefficients (12 h and 24 h orbits).
void PropagateurSGP4::dsinit(const Commun &c, double tc, double xpidot, double &em,
                             double &argpm, double &inclm, double &mm, double &nm, double &nodem)
{
    constexpr double Q22 = 1.7891679e-6, Q31 = 2.1460748e-6, Q33 = 2.2123015e-7;
    constexpr double ROOT22 = 1.7891679e-6, ROOT44 = 7.3636953e-9, ROOT54 = 2.1765803e-9;
    constexpr double ROOT32 = 3.7393792e-7, ROOT52 = 1.1428639e-7;

    const double cosim = c.cosim, sinim = c.sinim;
    double emsq = c.emsq;

    // Picks the resonance class from the mean motion in rad/min. irez 1 covers 0.0035 to 0.0052
    // (periods of 1200 to 1800 min), e.g. a geostationary 2π/1440 ≈ 0.00436. irez 2 covers 0.00826
    // to 0.00924 with e ≥ 0.5 (about 680 to 761 min), e.g. two revolutions a day, 0.00873, with e
    // 0.7.
    irez = 0;
    if (nm < 0.0052359877 && nm > 0.0034906585)
        irez = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5)
        irez = 2;

    // solar terms
    const double ses = c.ss1 * ZNS * c.ss5;
    const double sis = c.ss2 * ZNS * (c.sz11 + c.sz13);
    const double sls = -ZNS * c.ss3 * (c.sz1 + c.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = c.ss4 * ZNS * (c.sz31 + c.sz33 - 6.0);
    double shs = -ZNS * c.ss2 * (c.sz21 + c.sz23);
    // Within about 0.052 rad of 0 or π the node-rate terms are zeroed, and the division by sin i
    // is skipped only when sin i is exactly zero.
    if (inclm < 5.2359877e-2 || inclm > PI_ - 5.2359877e-2)
        shs = 0.0;
    if (sinim != 0.0)
        shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    // lunar terms
    dedt = ses + c.s1 * ZNL * c.s5;
    didt = sis + c.s2 * ZNL * (c.z11 + c.z13);
    dmdt = sls - ZNL * c.s3 * (c.z1 + c.z3 - 14.0 - 6.0 * emsq);
    const double sghl = c.s4 * ZNL * (c.z31 + c.z33 - 6.0);
    double shll = -ZNL * c.s2 * (c.z21 + c.z23);
    if (inclm < 5.2359877e-2 || inclm > PI_ - 5.2359877e-2)
        shll = 0.0;
    domdt = sgs + sghl;
    dnodt = shs;
    if (sinim != 0.0) {
        domdt = domdt - cosim / sinim * shll;
        dnodt = dnodt + shll / sinim;
    }

    // resonance effects at the set-up time (t = 0)
    const double t = 0.0;
    double dndt = 0.0;
    const double theta = std::fmod(gsto + tc * RPTIM, DEUXPI);
    em = em + dedt * t;
    inclm = inclm + didt * t;
    argpm = argpm + domdt * t;
    nodem = nodem + dnodt * t;
    mm = mm + dmdt * t;

    if (irez == 0)
        return;
    // aonv = (n/XKE)^(2/3) is the inverse of the semi-major axis in earth radii; the resonance
    // amplitudes below scale with its powers.
    const double aonv = std::pow(nm / XKE, X2O3);

    if (irez == 2) {
        // geopotential resonance of 12 hour orbits
        const double cosisq = cosim * cosim;
        // The 12-hour coefficients are fits in the epoch eccentricity ecco, so em and emsq are
        // swapped for it and restored at the end of the block.
        const double emo = em;
        em = ecco;
        const double emsqo = emsq;
        emsq = ecco * ecco;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // The fits switch at e 0.65, 0.7 and 0.715. Example: e 0.68 takes the second g211 to g422
        // fits, the 1464.74 form of g520 and the first g533/g521/g532 fits.
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            if (em > 0.715)
                g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            else
                g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
        }
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim
                            * (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq)
                               + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim
                            * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq)
                               + 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim
                            * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim
                            * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        // Each d amplitude is 3n² times a growing power of aonv, times its ROOT constant, an
        // inclination function f and an eccentricity fit g.
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * ROOT22;
        d2201 = temp * f220 * g201;
        d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * ROOT32;
        d3210 = temp * f321 * g310;
        d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * ROOT44;
        d4410 = temp * f441 * g410;
        d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * ROOT52;
        d5220 = temp * f522 * g520;
        d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * ROOT54;
        d5421 = temp * f542 * g521;
        d5433 = temp * f543 * g533;
        // xlamo is the starting resonance angle, M + 2Ω − 2θ for 12-hour orbits. xfact is the rate
        // of that angle less the mean motion, so resonance can use xni + xfact as the rate.
        xlamo = std::fmod(mo + nodeo + nodeo - theta - theta, DEUXPI);
        xfact = mdot + dmdt + 2.0 * (nodedot + dnodt - RPTIM) - no;
        em = emo;
        emsq = emsqo;
    }

    // For 24-hour orbits the angle is M + Ω + ω − θ; del1, del2 and del3 are the three harmonic
    // amplitudes that resonance pairs with FASX2, FASX4 and FASX6.
    if (irez == 1) {
        // synchronous resonance (24 hour orbits)
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        del1 = 3.0 * nm * nm * aonv * aonv;
        del2 = 2.0 * del1 * f220 * g200 * Q22;
        del3 = 3.0 * del1 * f330 * g300 * Q33 * aonv;
        del1 = del1 * f311 * g310 * Q31 * aonv;
        xlamo = std::fmod(mo + nodeo + argpo - theta, DEUXPI);
        xfact = mdot + xpidot - RPTIM + dmdt + domdt + dnodt - no;
    }

    // integrator start
    xli = xlamo;
    xni = no;
    atime = 0.0;
    nm = no + dndt;
}

// Secular lunar-solar terms and the resonance integration (Euler-Maclaurin, 720 min steps,
// going on from the last step kept when it lies between the epoch and t).
void PropagateurSGP4::dspace(double t, double &em, double &argpm, double &inclm, double &mm,
                             double &nodem, double &nm)
{
    // The secular rates are linear from the epoch, so they keep no state; only the resonance part
    // depends on earlier calls.
    em = em + dedt * t;
    inclm = inclm + didt * t;
    argpm = argpm + domdt * t;
    nodem = nodem + dnodt * t;
    mm = mm + dmdt * t;
    if (irez != 0)
        resonance(t, nodem, argpm, mm, nm);
}

// The resonance integration at t (minutes), going on from the last step kept.
void PropagateurSGP4::resonance(double t, double nodem, double argpm, double &mm, double &nm)
{
    constexpr double FASX2 = 0.13130908, FASX4 = 2.8843198, FASX6 = 0.37448087;
    constexpr double G22 = 5.7686396, G32 = 0.95240898, G44 = 1.8014998, G52 = 1.0508330;
    constexpr double G54 = 4.4108898;
    constexpr double STEPP = 720.0, STEPN = -720.0, STEP2 = 259200.0;

    const double theta = std::fmod(gsto + t * RPTIM, DEUXPI);
    // Restarts from the epoch when no step is kept, when t lies on the other side of the epoch
    // from the kept step (t·atime ≤ 0), or when t is nearer the epoch than that step. Example: a
    // call at 3000 min ends with atime 2880; a later call at 5000 goes on from 2880, while a call
    // at 1000 or −500 restarts at 0.
    if (atime == 0.0 || t * atime <= 0.0 || std::fabs(t) < std::fabs(atime)) {
        atime = 0.0;
        xni = no;
        xli = xlamo;
    }
    // Steps are 720 min toward t, forward or backward by the sign of t; t = 0 takes the backward
    // step size but stops at once, since |t − atime| is 0.
    const double delt = t > 0.0 ? STEPP : STEPN;
    double ft = 0.0, xndt = 0.0, xldot = 0.0, xnddt = 0.0;
    for (;;) {
        // When the integrator sits exactly on the node where the last call stopped, the
        // derivatives saved there are reused; at every other node they are computed.
        if (atime == memoAtime && xli == memoXli && xni == memoXni) {
            // the derivatives of the node the last call ended on
            xndt = memoXndt;
            xldot = memoXldot;
            xnddt = memoXnddt;
        } else if (irez != 2) {
            // near-synchronous resonance terms
            xndt = del1 * std::sin(xli - FASX2) + del2 * std::sin(2.0 * (xli - FASX4))
                   + del3 * std::sin(3.0 * (xli - FASX6));
            xldot = xni + xfact;
            xnddt = del1 * std::cos(xli - FASX2) + 2.0 * del2 * std::cos(2.0 * (xli - FASX4))
                    + 3.0 * del3 * std::cos(3.0 * (xli - FASX6));
            xnddt = xnddt * xldot;
        } else {
            // near half-day resonance terms
            const double xomi = argpo + argpdot * atime;
            const double x2omi = xomi + xomi;
            const double x2li = xli + xli;
            xndt = d2201 * std::sin(x2omi + xli - G22) + d2211 * std::sin(xli - G22)
                   + d3210 * std::sin(xomi + xli - G32) + d3222 * std::sin(-xomi + xli - G32)
                   + d4410 * std::sin(x2omi + x2li - G44) + d4422 * std::sin(x2li - G44)
                   + d5220 * std::sin(xomi + xli - G52) + d5232 * std::sin(-xomi + xli - G52)
                   + d5421 * std::sin(xomi + x2li - G54) + d5433 * std::sin(-xomi + x2li - G54);
            xldot = xni + xfact;
            xnddt = d2201 * std::cos(x2omi + xli - G22) + d2211 * std::cos(xli - G22)
                    + d3210 * std::cos(xomi + xli - G32) + d3222 * std::cos(-xomi + xli - G32)
                    + d5220 * std::cos(xomi + xli - G52) + d5232 * std::cos(-xomi + xli - G52)
                    + 2.0 * (d4410 * std::cos(x2omi + x2li - G44) + d4422 * std::cos(x2li - G44)
                             + d5421 * std::cos(xomi + x2li - G54)
                             + d5433 * std::cos(-xomi + x2li - G54));
            xnddt = xnddt * xldot;
        }
        // Stops once t is within one step, saves the node and its derivatives for the next call,
        // and keeps the remaining partial step in ft. Example: t 3000 steps through 0, 720, 1440
        // and 2160, then stops at atime 2880 because 3000 − 2880 = 120 < 720, so ft is 120.
        if (std::fabs(t - atime) < STEPP) {
            ft = t - atime;
            memoAtime = atime;
            memoXli = xli;
            memoXni = xni;
            memoXndt = xndt;
            memoXldot = xldot;
            memoXnddt = xnddt;
            break;
        }
        // Second-order Taylor step, where STEP2 = 720²/2 = 259200 is the factor of the second
        // derivative.
        xli = xli + xldot * delt + xndt * STEP2;
        xni = xni + xndt * delt + xnddt * STEP2;
        atime = atime + delt;
    }

    // The partial step ft uses the same second-order form.
    nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
    // Recovers the mean anomaly by inverting how dsinit formed xlamo: for irez 2 it subtracts 2Ω
    // and adds 2θ, and for irez 1 it subtracts Ω and ω and adds θ.
    if (irez != 1)
        mm = xl - 2.0 * nodem + 2.0 * theta;
    else
        mm = xl - nodem - argpm + theta;
    const double dndt = nm - no;
    nm = no + dndt;
}

int PropagateurSGP4::init(const ElementsSGP4 &el)
{
    *this = PropagateurSGP4();
    const double valeurs[] = {el.epoqueJJ, el.bstar, el.exc, el.incl, el.noeud,
                              el.argPerigee, el.anomalieMoy, el.mouvMoyen};
    // A NaN or infinite element refuses the set before any arithmetic is done.
    for (double x : valeurs)
        if (!std::isfinite(x))
            return SGP4_ELEMENTS_INVALIDES;
    // Outside these the theory divides by zero or takes roots of negative numbers.
    if (el.exc < 0.0 || el.exc >= 1.0 || !(el.mouvMoyen > 0.0))
        return el.mouvMoyen > 0.0 ? SGP4_EXCENTRICITE_MOYENNE : SGP4_MOUVEMENT_MOYEN;

    epoque = el.epoqueJJ - SGP4_JJ_ORIGINE;
    bstar = el.bstar;
    ecco = el.exc;
    inclo = el.incl;
    nodeo = el.noeud;
    argpo = el.argPerigee;
    mo = el.anomalieMoy;
    noKozai = el.mouvMoyen;

    // Default density parameters in earth radii, built from the fixed 78 and 120 km values;
    // perigees below 156 km replace them further down.
    const double ss = 78.0 / SGP4_RAYON_KM + 1.0;
    const double qzms2ttemp = (120.0 - 78.0) / SGP4_RAYON_KM;
    const double qzms2t = qzms2ttemp * qzms2ttemp * qzms2ttemp * qzms2ttemp;

    // epoch quantities; mean motion freed of the Kozai convention (Brouwer's)
    const double eccsq = ecco * ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(inclo);
    const double cosio2 = cosio * cosio;
    // ak comes from the element mean motion, and del from J2 at that axis. One refinement through
    // adel gives no = noKozai/(1 + del), and every later rate uses no.
    const double ak = std::pow(XKE / noKozai, X2O3);
    const double d1 = 0.75 * SGP4_J2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    no = noKozai / (1.0 + del);
    const double ao = std::pow(XKE / no, X2O3);
    const double sinio = std::sin(inclo);
    sinInclo = sinio;
    cosInclo = cosio;
    const double po = ao * omeosq;
    const double con42 = 1.0 - 5.0 * cosio2;
    con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1.0 - ecco);
    // gsto is the sidereal angle at the epoch; dsinit and resonance advance it by RPTIM per minute
    // to get theta.
    gsto = sideralMoyen1982(epoque + SGP4_JJ_ORIGINE);

    a = std::pow(no / XKE, -X2O3);
    // A non-finite a, a no that is not positive, or a non-finite gsto refuses the set here.
    if (!std::isfinite(a) || !(no > 0.0) || !std::isfinite(gsto))
        return SGP4_ELEMENTS_INVALIDES;

    // isimp becomes 1 (simple drag) when the perigee radius rp is below 1 + 220/R earth radii,
    // i.e. a perigee under 220 km; d2 to t5cof then stay unused.
    isimp = rp < (220.0 / SGP4_RAYON_KM + 1.0) ? 1 : 0;
    double sfour = ss;
    double qzms24 = qzms2t;
    const double perige = (rp - 1.0) * SGP4_RAYON_KM;
    // perigees below 156 km change the density parameters
    if (perige < 156.0) {
        sfour = perige - 78.0;
        if (perige < 98.0)
            sfour = 20.0;
        const double qzms24temp = (120.0 - sfour) / SGP4_RAYON_KM;
        qzms24 = qzms24temp * qzms24temp * qzms24temp * qzms24temp;
        sfour = sfour / SGP4_RAYON_KM + 1.0;
    }
    const double pinvsq = 1.0 / posq;
    const double tsi = 1.0 / (ao - sfour);
    eta = ao * ecco * tsi;
    const double etasq = eta * eta;
    const double eeta = ecco * eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * no
                       * (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq))
                          + 0.375 * SGP4_J2 * tsi / psisq * con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    cc1 = bstar * cc2;
    double cc3 = 0.0;
    // cc3 and xmcof divide by ecco or eeta, so they stay zero for e ≤ 1e-4.
    if (ecco > 1.0e-4)
        cc3 = -2.0 * coef * tsi * J3OJ2 * no * sinio / ecco;
    x1mth2 = 1.0 - cosio2;
    cc4 = 2.0 * no * coef1 * ao * omeosq
          * (eta * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq)
             - SGP4_J2 * tsi / (ao * psisq)
                   * (-3.0 * con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta))
                      + 0.75 * x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * argpo)));
    cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * SGP4_J2 * pinvsq * no;
    const double temp2 = 0.5 * temp1 * SGP4_J2 * pinvsq;
    const double temp3 = -0.46875 * SGP4_J4 * pinvsq * pinvsq * no;
    mdot = no + 0.5 * temp1 * rteosq * con41
           + 0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4)
              + temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    const double xpidot = argpdot + nodedot;
    omgcof = bstar * cc3 * std::cos(argpo);
    xmcof = 0.0;
    if (ecco > 1.0e-4)
        xmcof = -X2O3 * coef * bstar / eeta;
    nodecf = 3.5 * omeosq * xhdot1 * cc1;
    t2cof = 1.5 * cc1;
    // Near 180° inclination 1 + cos i tends to zero, so TEMP4 replaces it; with cos i exactly −1
    // the division is by 1.5e-12.
    if (std::fabs(cosio + 1.0) > TEMP4)
        xlcof = -0.25 * J3OJ2 * sinio * (3.0 + 5.0 * cosio) / (1.0 + cosio);
    else
        xlcof = -0.25 * J3OJ2 * sinio * (3.0 + 5.0 * cosio) / TEMP4;
    aycof = -0.5 * J3OJ2 * sinio;
    const double delmotemp = 1.0 + eta * std::cos(mo);
    delmo = delmotemp * delmotemp * delmotemp;
    sinmao = std::sin(mo);
    x7thm1 = 7.0 * cosio2 - 1.0;

    // deep space: periods of 225 minutes or more
    if (DEUXPI / no >= 225.0) {
        methode = 'd';
        // Deep space also forces isimp to 1, so the higher-order drag coefficients below are never
        // built for it.
        isimp = 1;
        const double tc = 0.0;
        double inclm = inclo;
        Commun c{};
        dscom(tc, c);
        double ep = ecco, inclp = inclo, nodep = nodeo, argpp = argpo, mp = mo;
        dpper(0.0, true, ep, inclp, nodep, argpp, mp);
        double argpm = 0.0, nodem = 0.0, mm = 0.0;
        double em = c.em, nm = c.nm;
        // dsinit must follow dscom, which fills c and the solar and lunar coefficients that it
        // reads.
        dsinit(c, tc, xpidot, em, argpm, inclm, mm, nm, nodem);
    }

    // Higher-order drag coefficients for the full model only; calcule reads them under the same
    // isimp test.
    if (isimp != 1) {
        const double cc1sq = cc1 * cc1;
        d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = d2 * tsi * cc1 / 3.0;
        d3 = (17.0 * ao + sfour) * temp;
        d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * cc1;
        t3cof = d2 + 2.0 * cc1sq;
        t4cof = 0.25 * (3.0 * d3 + cc1 * (12.0 * d2 + 10.0 * cc1sq));
        t5cof = 0.2 * (3.0 * d4 + 12.0 * cc1 * d3 + 6.0 * d2 * d2 + 15.0 * cc1sq * (2.0 * d2 + cc1sq));
    }

    // pret is set before the trial propagation at the epoch because propage refuses otherwise. If
    // that trial fails, pret returns to false and the code is returned, so the set is refused.
    pret = true;
    double r[3], v[3];
    const int code = propage(0.0, r, v);
    if (code != SGP4_OK)
        pret = false;
    return code;
}

int PropagateurSGP4::propage(double tsince, double r[3], double v[3])
{
    // An unprepared propagator or a non-finite time is refused without computing, and r and v are
    // left untouched.
    if (!pret || !std::isfinite(tsince))
        return SGP4_ELEMENTS_INVALIDES;
    // Once calcule fails at some tsince ≥ 0, any time at or beyond it returns the same code at
    // once. Example: a failure at 5000 min answers 6000 immediately but still computes 4000; a new
    // failure at 4500 lowers the bound to 4500. The side before the epoch works the same way,
    // toward zero.
    if (codeApres != SGP4_OK && tsince >= arretApres)
        return codeApres;
    if (codeAvant != SGP4_OK && tsince <= arretAvant)
        return codeAvant;
    const int code = calcule(tsince, r, v);
    // A failure at tsince 0 is recorded on the after side.
    if (code != SGP4_OK && tsince >= 0.0) {
        arretApres = tsince;
        codeApres = code;
    } else if (code != SGP4_OK) {
        arretAvant = tsince;
        codeAvant = code;
    }
    return code;
}

int PropagateurSGP4::calcule(double tsince, double r[3], double v[3])
{
    const double t = tsince;

    // secular gravity and atmospheric drag
    const double xmdf = mo + mdot * t;
    const double argpdf = argpo + argpdot * t;
    const double nodedf = nodeo + nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + nodecf * t2;
    double tempa = 1.0 - cc1 * t;
    double tempe = bstar * cc4 * t;
    double templ = t2cof * t2;

    // The full drag model adds cubic and quartic terms to tempa and templ, and shifts the perigee
    // and mean anomaly through omgcof and xmcof.
    if (isimp != 1) {
        const double delomg = omgcof * t;
        const double delmtemp = 1.0 + eta * std::cos(xmdf);
        const double delm = xmcof * (delmtemp * delmtemp * delmtemp - delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - d2 * t2 - d3 * t3 - d4 * t4;
        tempe = tempe + bstar * cc5 * (std::sin(mm) - sinmao);
        templ = templ + t3cof * t3 + t4 * (t4cof + t * t5cof);
    }

    double nm = no;
    double em = ecco;
    double inclm = inclo;
    // Deep space adds the lunar-solar secular rates and, for resonant orbits, replaces mm and nm
    // with the integrator's values.
    if (methode == 'd')
        dspace(t, em, argpm, inclm, mm, nodem, nm);

    // A mean motion from the resonance that is not positive stops here, before XKE/nm is taken.
    if (nm <= 0.0)
        return SGP4_MOUVEMENT_MOYEN;
    const double xn = XKE / nm;
    // am = (XKE/nm)^(2/3)·tempa², so drag shrinks the axis as tempa falls below 1; nm is then
    // recomputed from am.
    const double am = std::cbrt(xn * xn) * tempa * tempa;
    nm = XKE / (am * std::sqrt(am));
    em = em - tempe;
    // The eccentricity after drag fails at 1 or more, below −0.001, or with a non-finite am;
    // values from −0.001 up to 1e-6 are raised to 1e-6.
    if (em >= 1.0 || em < -0.001 || !std::isfinite(am))
        return SGP4_EXCENTRICITE_MOYENNE;
    if (em < 1.0e-6)
        em = 1.0e-6;
    mm = mm + no * templ;
    double xlm = mm + argpm + nodem;

    // The three angles and their sum are reduced by 2π, and mm is rebuilt from the sum so that the
    // three stay consistent.
    nodem = std::fmod(nodem, DEUXPI);
    argpm = std::fmod(argpm, DEUXPI);
    xlm = std::fmod(xlm, DEUXPI);
    mm = std::fmod(xlm - argpm - nodem, DEUXPI);

    // lunar-solar periodics (near the Earth, the inclination of the epoch)
    double ep = em;
    double xincp = inclm;
    double argpp = argpm;
    double nodep = nodem;
    double mp = mm;
    double sinip = sinInclo;
    double cosip = cosInclo;
    double aycofT = aycof, xlcofT = xlcof, con41T = con41, x1mth2T = x1mth2, x7thm1T = x7thm1;
    if (methode == 'd') {
        dpper(t, false, ep, xincp, nodep, argpp, mp);
        // A negative perturbed inclination is folded: i becomes −i, the node gains π and the
        // perigee loses π, which describe the same orbit.
        if (xincp < 0.0) {
            xincp = -xincp;
            nodep = nodep + PI_;
            argpp = argpp - PI_;
        }
        if (ep < 0.0 || ep > 1.0)
            return SGP4_EXCENTRICITE_PERTURBEE;
        // long-period coefficients with the perturbed inclination
        sinip = std::sin(xincp);
        cosip = std::cos(xincp);
        aycofT = -0.5 * J3OJ2 * sinip;
        if (std::fabs(cosip + 1.0) > TEMP4)
            xlcofT = -0.25 * J3OJ2 * sinip * (3.0 + 5.0 * cosip) / (1.0 + cosip);
        else
            xlcofT = -0.25 * J3OJ2 * sinip * (3.0 + 5.0 * cosip) / TEMP4;
    }

    // long-period periodics
    const double axnl = ep * std::cos(argpp);
    // temp is 1/p with p = am(1 − ep²); the J3 long-period terms are added to the y component of
    // the eccentricity vector and to the longitude.
    double temp = 1.0 / (am * (1.0 - ep * ep));
    const double aynl = ep * std::sin(argpp) + temp * aycofT;
    const double xl = mp + argpp + nodep + temp * xlcofT * axnl;

    // Kepler's equation for E + omega
    const double u = std::fmod(xl - nodep, DEUXPI);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = 0.0, coseo1 = 0.0;
    // Newton iteration on E + ω, for at most 10 passes, stopping when the correction falls below
    // 1e-12. Each correction is clipped to ±0.95 rad, so a computed step of 1.3 is applied as
    // 0.95.
    for (int ktr = 1; std::fabs(tem5) >= 1.0e-12 && ktr <= 10; ++ktr) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95)
            tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // short-period preliminary quantities
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    // A negative semi-latus rectum pl fails this time before any square root is taken.
    if (pl < 0.0)
        return SGP4_SEMI_LATUS;
    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * SGP4_J2 * temp;
    const double temp2 = temp1 * temp;

    // short-period periodics
    if (methode == 'd') {
        const double cosisq = cosip * cosip;
        con41T = 3.0 * cosisq - 1.0;
        x1mth2T = 1.0 - cosisq;
        x7thm1T = 7.0 * cosisq - 1.0;
    }
    // mrt is the radius in earth radii with the J2 short-period terms added. mvt and rvdot are the
    // radial and transverse velocities, in units that VKMPARSEC turns into km/s.
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41T) + 0.5 * temp1 * x1mth2T * cos2u;
    // u turned by its short-period term, without going through the angle
    const double du = 0.25 * temp2 * x7thm1T * sin2u;
    const double sinDu = std::sin(du), cosDu = std::cos(du);
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2T * sin2u / XKE;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2T * cos2u + 1.5 * con41T) / XKE;

    // orientation vectors
    const double sinsu = sinu * cosDu - cosu * sinDu, cossu = cosu * cosDu + sinu * sinDu;
    const double snod = std::sin(xnode), cnod = std::cos(xnode);
    const double sini = std::sin(xinc), cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    // A radius under one earth radius is reported as SGP4_RENTREE, and propage records that time
    // as a bound.
    if (mrt < 1.0)
        return SGP4_RENTREE;
    const double rr[3] = {mrt * ux * SGP4_RAYON_KM, mrt * uy * SGP4_RAYON_KM, mrt * uz * SGP4_RAYON_KM};
    const double vv[3] = {(mvt * ux + rvdot * vx) * VKMPARSEC, (mvt * uy + rvdot * vy) * VKMPARSEC,
                          (mvt * uz + rvdot * vz) * VKMPARSEC};
    // r and v are written only when all six values are finite; on any error the caller's arrays
    // keep their old contents.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(rr[k]) || !std::isfinite(vv[k]))
            return SGP4_ELEMENTS_INVALIDES;
    for (int k = 0; k < 3; ++k) {
        r[k] = rr[k];
        v[k] = vv[k];
    }
    // These are the mean elements after the secular and resonance terms but before the periodics,
    // and they are kept only when the call succeeds.
    omMoy = nodem;
    wMoy = argpm;
    mMoy = mm;
    return SGP4_OK;
}
