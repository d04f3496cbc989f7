/*
 * Propagates a batch of satellites by SGP4 four at a time in AVX2 vectors and writes each one's
 * derived state into SatGeo. etatSGP4Vectoriel walks the array with staged prefetching. It sends
 * straight to reprises each satellite the scalar path would refuse, and gathers the rest into
 * near-Earth and deep-space groups of four. Each full group goes through SGP4Vectoriel::quatre,
 * which reads the PropagateurSGP4 coefficients as a friend, runs the theory with per-lane masks
 * and writes back only the lanes that passed every check. Failed lanes join reprises, whose new
 * entries are sorted at the end so the caller can redo those indices by the scalar path.
 */
#include "sat/sgp4vectoriel.h"

#include "sat/satgeo.h"
#include "sat/sgp4.h"

#include "astro/vecteurs4.h"

#ifdef CAELORA_VECTEURS4

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int LARGEUR = 4;  // satellites per vector
// The three prefetch stages use 3, 2 and 1 times this distance: SatGeo, then its propagator's
// first lines, then its deep-space lines. Each stage reads what the one before brought in.
constexpr int AVANCE = 8;   // satellites between a propagator's prefetch and its use
// The state's fields, contiguous in SatGeo from dateEtat to matNoeudInc: written four at a time.
constexpr int NB_CHAMPS = 46;
// The 46 doubles must span exactly from dateEtat to the end of matNoeudInc, because quatre's block
// store writes them as one array per satellite. Adding or reordering a field there fails the
// build.
static_assert(offsetof(SatGeo, matNoeudInc) + sizeof(Mat3) - offsetof(SatGeo, dateEtat) == NB_CHAMPS * sizeof(double),
              "the state's fields of SatGeo are contiguous doubles");
// These offsets match the order quatre fills champs: 10 scalars, then position at 10, velocity at
// 13, repereOrbital's 9 at 16, the Earth-fixed matrix's 9 at 25 and vitRotation at 34. The node
// matrix follows at 37 and ends at 46.
static_assert(offsetof(SatGeo, position) - offsetof(SatGeo, dateEtat) == 10 * sizeof(double)
                  && offsetof(SatGeo, repereOrbital) - offsetof(SatGeo, dateEtat) == 16 * sizeof(double)
                  && offsetof(SatGeo, vitRotation) - offsetof(SatGeo, dateEtat) == 34 * sizeof(double),
              "the state's fields of SatGeo in the order written");

// The theory's constants, written as sat/sgp4.cpp writes them (the same bits).
constexpr double PI_ = 3.14159265358979323846;
constexpr double DEUXPI = 2.0 * PI_;
constexpr double J3OJ2 = SGP4_J3 / SGP4_J2;
// Floor for 1 + cos i in xlcof, so that an inclination near pi does not divide by zero.
constexpr double TEMP4 = 1.5e-12;
// sqrt(mu/R^3) per minute, the theory's time unit with lengths in earth radii.
const double XKE = 60.0 / std::sqrt(SGP4_RAYON_KM * SGP4_RAYON_KM * SGP4_RAYON_KM / SGP4_MU_KM3_S2);
// Converts velocity in earth radii per canonical time unit (1/XKE minutes) to km/s.
const double VKMPARSEC = SGP4_RAYON_KM * XKE / 60.0;
constexpr double ZNS = 1.19459e-5, ZES = 0.01675, ZNL = 1.5835218e-4, ZEL = 0.05490;
constexpr double SECONDES_PAR_MINUTE = 60.0;

using namespace vecteurs4;

// Ordered comparison: a lane holding NaN gives false.
VECTORIEL inline V infEg(V a, V b)
{
    return _mm256_cmp_pd(a, b, _CMP_LE_OQ);
}

// the lanes whose value is finite
VECTORIEL inline V fini(V x)
{
    // x - x is 0 for a finite lane and NaN for an infinite or NaN one, and the ordered equality is
    // false on NaN.
    return _mm256_cmp_pd(x - x, _mm256_setzero_pd(), _CMP_EQ_OQ);
}

// Four-lane sine of the vector maths library, one call for all lanes.
VECTORIEL inline V sinV(V x)
{
    return _ZGVdN4v_sin(x);
}

VECTORIEL inline V cosV(V x)
{
    return _ZGVdN4v_cos(x);
}

// std::fmod(x, 2 pi) on each lane: the remainder of x's sign below 2 pi in size.
VECTORIEL V reste2Pi(V x)
{
    const V y = diffuse(DEUXPI);
    const V q = _mm256_round_pd(x / y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    V r = x - q * y;
    const V zero = _mm256_setzero_pd();
    const V negatif = inf(x, zero);
    r = choisit(sauf(inf(r, zero), negatif), r + y, r);
    r = choisit(sauf(_mm256_cmp_pd(r, y, _CMP_GE_OQ), negatif), r - y, r);
    r = choisit(et(negatif, inf(zero, r)), r - y, r);
    r = choisit(et(negatif, infEg(r, -y)), r + y, r);
    return r;
}

// Writes lane j of v through place(j) for the lanes kept.
template <typename F>
VECTORIEL inline void range(const bool garde[LARGEUR], V v, F place)
{
    // The lane values go through an aligned buffer. When every lane is kept, the per-lane test is
    // skipped.
    alignas(32) double x[LARGEUR];
    _mm256_store_pd(x, v);
    if (garde[0] && garde[1] && garde[2] && garde[3]) {
        for (int j = 0; j < LARGEUR; ++j)
            *place(j) = x[j];
        return;
    }
    for (int j = 0; j < LARGEUR; ++j)
        if (garde[j])
            *place(j) = x[j];
}

} // namespace

// Friend of PropagateurSGP4: reads its coefficients, keeps its mean elements of the instant.
struct SGP4Vectoriel {
    using P = PropagateurSGP4;

    // The scalar path's refusals before any computation, and the satellites it must handle.
    static bool vectorisable(const SatGeo &s, double tsince)
    {
        // These are the refusals propage makes before computing: no propagator, one that is not
        // ready, a non-finite time, or an instant at or past a failure already met on that side of
        // the epoch. Such satellites are left to the scalar path, which reports the stored code.
        const P *p = s.sgp4.get();
        if (!p || !p->pret || !std::isfinite(tsince))
            return false;
        if (p->codeApres != SGP4_OK && tsince >= p->arretApres)
            return false;
        if (p->codeAvant != SGP4_OK && tsince <= p->arretAvant)
            return false;
        return true;
    }

    // Dereferences sgp4 without a check, so it is only called after vectorisable has succeeded.
    static bool profond(const SatGeo &s) { return s.sgp4->methode == 'd'; }

    // The propagator's first lines, all a near-Earth step reads; then, once they are there,
    // the deep-space terms of a deep-space one.
    static void prefetchDebut(const SatGeo &s)
    {
        // Prefetches 64-byte lines from the object's start up to epoque with a write hint, since
        // omMoy, wMoy and mMoy are written back.
        const char *octets = reinterpret_cast<const char *>(s.sgp4.get());
        if (octets)
            for (std::size_t o = 0; o < offsetof(P, epoque); o += 64)
                __builtin_prefetch(octets + o, 1);
    }
    static void prefetchProfond(const SatGeo &s)
    {
        const P *p = s.sgp4.get();
        // Reads methode, so this needs the first lines already fetched, which is why it runs one
        // stage later than prefetchDebut.
        if (!p || p->methode != 'd')
            return;
        const char *octets = reinterpret_cast<const char *>(p);
        // Rounding epoque's offset down to a line boundary also fetches the line that holds epoque
        // itself.
        for (std::size_t o = offsetof(P, epoque) & ~std::size_t(63); o < sizeof(P); o += 64)
            __builtin_prefetch(octets + o, 1);
    }

    VECTORIEL static inline V charge(P *const *p, double P::*champ)
    {
        // _mm256_set_pd takes the highest lane first, so lane j holds p[j]'s field.
        return _mm256_set_pd(p[3]->*champ, p[2]->*champ, p[1]->*champ, p[0]->*champ);
    }

    // The lunar-solar long-period periodics of dpper at t.
    VECTORIEL static void dpper(P *const *p, V t, V &ep, V &inclp, V &nodep, V &argpp, V &mp)
    {
        // The first block is built from zmos with ZNS and ZES, the second has the same form from
        // zmol with ZNL and ZEL. Each gives f2 and f3 from the sine and cosine of its angle.
        V zm = charge(p, &P::zmos) + diffuse(ZNS) * t;
        V zf = zm + diffuse(2.0 * ZES) * sinV(zm);
        V sinzf = sinV(zf);
        V f2 = diffuse(0.5) * sinzf * sinzf - diffuse(0.25);
        V f3 = diffuse(-0.5) * sinzf * cosV(zf);
        const V ses = charge(p, &P::se2) * f2 + charge(p, &P::se3) * f3;
        const V sis = charge(p, &P::si2) * f2 + charge(p, &P::si3) * f3;
        const V sls = charge(p, &P::sl2) * f2 + charge(p, &P::sl3) * f3 + charge(p, &P::sl4) * sinzf;
        const V sghs = charge(p, &P::sgh2) * f2 + charge(p, &P::sgh3) * f3 + charge(p, &P::sgh4) * sinzf;
        const V shs = charge(p, &P::sh2) * f2 + charge(p, &P::sh3) * f3;
        zm = charge(p, &P::zmol) + diffuse(ZNL) * t;
        zf = zm + diffuse(2.0 * ZEL) * sinV(zm);
        sinzf = sinV(zf);
        f2 = diffuse(0.5) * sinzf * sinzf - diffuse(0.25);
        f3 = diffuse(-0.5) * sinzf * cosV(zf);
        const V sel = charge(p, &P::ee2) * f2 + charge(p, &P::e3) * f3;
        const V sil = charge(p, &P::xi2) * f2 + charge(p, &P::xi3) * f3;
        const V sll = charge(p, &P::xl2) * f2 + charge(p, &P::xl3) * f3 + charge(p, &P::xl4) * sinzf;
        const V sghl = charge(p, &P::xgh2) * f2 + charge(p, &P::xgh3) * f3 + charge(p, &P::xgh4) * sinzf;
        const V shll = charge(p, &P::xh2) * f2 + charge(p, &P::xh3) * f3;

        // Subtracts the stored offsets peo..pho from the summed terms, then adds the inclination
        // and eccentricity changes directly.
        const V pe = ses + sel - charge(p, &P::peo);
        const V pinc = sis + sil - charge(p, &P::pinco);
        const V pl = sls + sll - charge(p, &P::plo);
        const V pgh = sghs + sghl - charge(p, &P::pgho);
        const V ph = shs + shll - charge(p, &P::pho);
        inclp = inclp + pinc;
        ep = ep + pe;
        const V sinip = sinV(inclp);
        const V cosip = cosV(inclp);

        // Both forms are computed and blended by mask: the direct one for every lane, the Lyddane
        // one only when at least one lane is below 0.2 rad.
        const V lyddane = inf(inclp, diffuse(0.2));
        // from 0.2 rad of inclination on
        const V phI = ph / sinip;
        const V pghI = pgh - cosip * phI;
        V argppR = argpp + pghI;
        V nodepR = nodep + phI;
        const V mpR = mp + pl;
        if (!aucun(lyddane)) {
            // Lyddane's modification for small inclinations
            const V sinop = sinV(nodep);
            const V cosop = cosV(nodep);
            V alfdp = sinip * sinop;
            V betdp = sinip * cosop;
            const V dalf = ph * cosop + pinc * cosip * sinop;
            const V dbet = -ph * sinop + pinc * cosip * cosop;
            alfdp = alfdp + dalf;
            betdp = betdp + dbet;
            // The node is reduced to (-2 pi, 2 pi) before it enters xls, as in the scalar fmod.
            const V nodepL = reste2Pi(nodep);
            V xls = mp + argpp + cosip * nodepL;
            const V dls = pl + pgh - pinc * nodepL * sinip;
            xls = xls + dls;
            const V xnoh = nodepL;
            V nodepA = _ZGVdN4vv_atan2(alfdp, betdp);
            // atan2 returns (-pi, pi]. When that lands more than pi from the reduced node, it is
            // shifted by 2 pi toward it. With xnoh = 6.2 and atan2 = -0.08, the gap 6.28 exceeds
            // pi, so the node becomes 6.20.
            const V saut = _mm256_cmp_pd(absolu(xnoh - nodepA), diffuse(PI_), _CMP_GT_OQ);
            nodepA = choisit(saut, choisit(inf(nodepA, xnoh), nodepA + diffuse(DEUXPI), nodepA - diffuse(DEUXPI)),
                             nodepA);
            const V argppL = xls - mpR - cosip * nodepA;
            argppR = choisit(lyddane, argppL, argppR);
            nodepR = choisit(lyddane, nodepA, nodepR);
        }
        argpp = argppR;
        nodep = nodepR;
        mp = mpR;
    }

    // Satellites s[0..nb) (the lanes after nb repeat the last) brought to t; ok[j] false for
    // those left to the scalar path.
    template <bool PROFOND>
    VECTORIEL static void quatre(SatGeo *const *s, int nb, double t, const Mat3 &temeRc, const Mat3 &rotTerre,
                                 bool ok[LARGEUR])
    {
        // Lanes nb..3 are copies of the last satellite: they compute like it but are never written
        // back, since ok[j] requires j < nb.
        P *p[LARGEUR];
        alignas(32) double tsl[LARGEUR];
        for (int j = 0; j < LARGEUR; ++j) {
            p[j] = s[j]->sgp4.get();
            // t and t0 are in seconds and tsince is in minutes.
            tsl[j] = (t - s[j]->t0) / SECONDES_PAR_MINUTE;
        }
        const V un = diffuse(1.0);
        const V zero = _mm256_setzero_pd();
        const V ts = _mm256_load_pd(tsl);

        // secular gravity and atmospheric drag
        const V xmdf = charge(p, &P::mo) + charge(p, &P::mdot) * ts;
        const V argpdf = charge(p, &P::argpo) + charge(p, &P::argpdot) * ts;
        const V nodedf = charge(p, &P::nodeo) + charge(p, &P::nodedot) * ts;
        V argpm = argpdf;
        V mm = xmdf;
        const V t2 = ts * ts;
        V nodem = nodedf + charge(p, &P::nodecf) * t2;
        const V cc1 = charge(p, &P::cc1), bstar = charge(p, &P::bstar);
        V tempa = un - cc1 * ts;
        V tempe = bstar * charge(p, &P::cc4) * ts;
        V templ = charge(p, &P::t2cof) * t2;

        if (!PROFOND) {
            // isimp is compared as a double. Lanes whose isimp is not 1 get the higher-order drag
            // terms, computed only when at least one lane needs them and merged with choisit.
            const V complet = _mm256_cmp_pd(_mm256_set_pd(p[3]->isimp, p[2]->isimp, p[1]->isimp, p[0]->isimp), un,
                                            _CMP_NEQ_UQ);
            if (!aucun(complet)) {
                const V delomg = charge(p, &P::omgcof) * ts;
                const V delmtemp = un + charge(p, &P::eta) * cosV(xmdf);
                const V delm = charge(p, &P::xmcof) * (delmtemp * delmtemp * delmtemp - charge(p, &P::delmo));
                const V temp = delomg + delm;
                const V mmC = xmdf + temp;
                const V argpmC = argpdf - temp;
                const V t3 = t2 * ts;
                const V t4 = t3 * ts;
                const V tempaC = tempa - charge(p, &P::d2) * t2 - charge(p, &P::d3) * t3 - charge(p, &P::d4) * t4;
                const V tempeC = tempe + bstar * charge(p, &P::cc5) * (sinV(mmC) - charge(p, &P::sinmao));
                const V templC = templ + charge(p, &P::t3cof) * t3
                                 + t4 * (charge(p, &P::t4cof) + ts * charge(p, &P::t5cof));
                mm = choisit(complet, mmC, mm);
                argpm = choisit(complet, argpmC, argpm);
                tempa = choisit(complet, tempaC, tempa);
                tempe = choisit(complet, tempeC, tempe);
                templ = choisit(complet, templC, templ);
            }
        }

        const V no = charge(p, &P::no);
        V nm = no;
        V em = charge(p, &P::ecco);
        V inclm = charge(p, &P::inclo);
        if (PROFOND) {
            em = em + charge(p, &P::dedt) * ts;
            inclm = inclm + charge(p, &P::didt) * ts;
            argpm = argpm + charge(p, &P::domdt) * ts;
            nodem = nodem + charge(p, &P::dnodt) * ts;
            mm = mm + charge(p, &P::dmdt) * ts;
            // the resonance integration, lane by lane
            bool resonant = false;
            // Only the first nb lanes are visited, because a padding lane would step its
            // satellite's integrator a second time.
            for (int j = 0; j < nb; ++j)
                resonant = resonant || p[j]->irez != 0;
            if (resonant) {
                // resonance is scalar and keeps each propagator's integrator state. It reads nodem
                // and argpm and updates mm and nm in the spilled arrays, and non-resonant lanes
                // come back unchanged.
                alignas(32) double nodemL[LARGEUR], argpmL[LARGEUR], mmL[LARGEUR], nmL[LARGEUR];
                _mm256_store_pd(nodemL, nodem);
                _mm256_store_pd(argpmL, argpm);
                _mm256_store_pd(mmL, mm);
                _mm256_store_pd(nmL, nm);
                for (int j = 0; j < nb; ++j)
                    if (p[j]->irez != 0)
                        p[j]->resonance(tsl[j], nodemL[j], argpmL[j], mmL[j], nmL[j]);
                mm = _mm256_load_pd(mmL);
                nm = _mm256_load_pd(nmL);
            }
        }

        // bon gathers every check lane by lane. A lane failing any of them is neither written nor
        // trusted, and goes to the scalar path.
        V bon = _mm256_cmp_pd(nm, zero, _CMP_GT_OQ);
        const V xke = diffuse(XKE);
        const V xn = xke / nm;
        // Semi-major axis in earth radii, (XKE/nm)^(2/3) times tempa squared: at nm = XKE and
        // tempa = 1 it is 1.
        const V am = _ZGVdN4v_cbrt(xn * xn) * tempa * tempa;
        nm = xke / (am * _mm256_sqrt_pd(am));
        em = em - tempe;
        // The drag-reduced eccentricity must lie in [-0.001, 1) with a finite axis. It is then
        // floored at 1e-6.
        bon = et(bon, et(et(inf(em, un), _mm256_cmp_pd(em, diffuse(-0.001), _CMP_GE_OQ)), fini(am)));
        em = choisit(inf(em, diffuse(1.0e-6)), diffuse(1.0e-6), em);
        mm = mm + no * templ;
        // The mean longitude is reduced on its own and mm is re-derived from it, so that mm agrees
        // with the reduced node and perigee.
        V xlm = mm + argpm + nodem;
        nodem = reste2Pi(nodem);
        argpm = reste2Pi(argpm);
        xlm = reste2Pi(xlm);
        mm = reste2Pi(xlm - argpm - nodem);

        // lunar-solar periodics (near the Earth, the inclination of the epoch)
        V ep = em;
        V xincp = inclm;
        V argpp = argpm;
        V nodep = nodem;
        V mp = mm;
        // Near the Earth the epoch inclination's coefficients stand. Deep space recomputes them
        // from the perturbed inclination, so zero is only a placeholder there.
        V sinip = PROFOND ? zero : charge(p, &P::sinInclo);
        V cosip = PROFOND ? zero : charge(p, &P::cosInclo);
        V aycofT = charge(p, &P::aycof), xlcofT = charge(p, &P::xlcof), con41T = charge(p, &P::con41);
        V x1mth2T = charge(p, &P::x1mth2), x7thm1T = charge(p, &P::x7thm1);
        if (PROFOND) {
            dpper(p, ts, ep, xincp, nodep, argpp, mp);
            // A negative inclination after the periodics is made positive with the node moved by
            // pi and the perigee by -pi, which describes the same orbit.
            const V negatif = inf(xincp, zero);
            xincp = choisit(negatif, -xincp, xincp);
            nodep = choisit(negatif, nodep + diffuse(PI_), nodep);
            argpp = choisit(negatif, argpp - diffuse(PI_), argpp);
            bon = sauf(bon, ou(inf(ep, zero), inf(un, ep)));
            sinip = sinV(xincp);
            cosip = cosV(xincp);
            aycofT = diffuse(-0.5 * J3OJ2) * sinip;
            // Where |1 + cos i| is at most TEMP4, TEMP4 is used as the divisor.
            const V ecarte = _mm256_cmp_pd(absolu(cosip + un), diffuse(TEMP4), _CMP_GT_OQ);
            xlcofT = diffuse(-0.25 * J3OJ2) * sinip * (diffuse(3.0) + diffuse(5.0) * cosip)
                     / choisit(ecarte, un + cosip, diffuse(TEMP4));
        }

        // long-period periodics
        const V axnl = ep * cosV(argpp);
        V temp = un / (am * (un - ep * ep));
        const V aynl = ep * sinV(argpp) + temp * aycofT;
        const V xl = mp + argpp + nodep + temp * xlcofT * axnl;

        // Kepler's equation for E + omega, each lane stopping on its own test
        const V u = reste2Pi(xl - nodep);
        V eo1 = u;
        V sineo1 = zero, coseo1 = zero;
        V actif = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
        // sine and cosine of the next eo1: anew after a large correction, by angle addition
        // with the series of the correction's after a small one (as sat/keplervectoriel.cpp)
        V sn = sinV(eo1), cs = cosV(eo1);
        for (int ktr = 1; ktr <= 10; ++ktr) {
            // Taken at the top of each pass, so the sine and cosine kept are those of the eo1 the
            // last correction started from.
            sineo1 = choisit(actif, sn, sineo1);
            coseo1 = choisit(actif, cs, coseo1);
            V tem5 = un - cs * axnl - sn * aynl;
            tem5 = (u - aynl * cs + axnl * sn - eo1) / tem5;
            const V borne = _mm256_cmp_pd(absolu(tem5), diffuse(0.95), _CMP_GE_OQ);
            tem5 = choisit(borne, choisit(_mm256_cmp_pd(tem5, zero, _CMP_GT_OQ), diffuse(0.95), diffuse(-0.95)), tem5);
            eo1 = choisit(actif, eo1 + tem5, eo1);
            actif = et(actif, _mm256_cmp_pd(absolu(tem5), diffuse(1.0e-12), _CMP_GE_OQ));
            if (aucun(actif) || ktr == 10)
                break;
            // Stopped lanes rotate by zero, so their sine and cosine stay fixed. The series are
            // sin d to d^7 and cos d to d^6.
            const V d = choisit(actif, tem5, zero);
            const V d2 = d * d;
            const V sd = d * (un - d2 * diffuse(1.0 / 6.0) * (un - d2 * diffuse(1.0 / 20.0) * (un - d2 * diffuse(1.0 / 42.0))));
            const V cd = un - d2 * diffuse(0.5) * (un - d2 * diffuse(1.0 / 12.0) * (un - d2 * diffuse(1.0 / 30.0)));
            const V snA = sn * cd + cs * sd;
            const V csA = cs * cd - sn * sd;
            sn = snA;
            cs = csA;
            // For a step of at least PAS_KEPLER_ADDITION, the series is replaced by a direct sine
            // and cosine.
            const V grand = et(actif, _mm256_cmp_pd(absolu(d), diffuse(PAS_KEPLER_ADDITION), _CMP_GE_OQ));
            if (!aucun(grand)) {
                sn = choisit(grand, sinV(eo1), sn);
                cs = choisit(grand, cosV(eo1), cs);
            }
        }

        // short-period preliminary quantities
        const V ecose = axnl * coseo1 + aynl * sineo1;
        const V esine = axnl * sineo1 - aynl * coseo1;
        const V el2 = axnl * axnl + aynl * aynl;
        const V pl = am * (un - el2);
        // A negative semi-latus rectum rejects the lane before its square root is used.
        bon = sauf(bon, inf(pl, zero));
        const V rl = am * (un - ecose);
        const V rdotl = _mm256_sqrt_pd(am) * esine / rl;
        const V rvdotl = _mm256_sqrt_pd(pl) / rl;
        const V betal = _mm256_sqrt_pd(un - el2);
        temp = esine / (un + betal);
        const V sinu = am / rl * (sineo1 - aynl - axnl * temp);
        const V cosu = am / rl * (coseo1 - axnl + aynl * temp);
        const V sin2u = (cosu + cosu) * sinu;
        const V cos2u = un - diffuse(2.0) * sinu * sinu;
        temp = un / pl;
        const V temp1 = diffuse(0.5 * SGP4_J2) * temp;
        const V temp2 = temp1 * temp;

        // short-period periodics
        if (PROFOND) {
            // Deep space rebuilds these coefficients from the perturbed inclination; near the
            // Earth the precomputed ones stand.
            const V cosisq = cosip * cosip;
            con41T = diffuse(3.0) * cosisq - un;
            x1mth2T = un - cosisq;
            x7thm1T = diffuse(7.0) * cosisq - un;
        }
        // mrt is the radius in earth radii with its short-period term. Below 1 the satellite has
        // decayed and the lane is rejected further down.
        const V mrt = rl * (un - diffuse(1.5) * temp2 * betal * con41T) + diffuse(0.5) * temp1 * x1mth2T * cos2u;
        const V du = diffuse(0.25) * temp2 * x7thm1T * sin2u;
        const V sinDu = sinV(du), cosDu = cosV(du);
        const V xnode = nodep + diffuse(1.5) * temp2 * cosip * sin2u;
        const V xinc = xincp + diffuse(1.5) * temp2 * cosip * sinip * cos2u;
        const V mvt = rdotl - nm * temp1 * x1mth2T * sin2u / xke;
        const V rvdot = rvdotl + nm * temp1 * (x1mth2T * cos2u + diffuse(1.5) * con41T) / xke;

        // orientation vectors
        const V sinsu = sinu * cosDu - cosu * sinDu, cossu = cosu * cosDu + sinu * sinDu;
        const V snod = sinV(xnode), cnod = cosV(xnode);
        const V sini = sinV(xinc), cosi = cosV(xinc);
        const V xmx = -snod * cosi;
        const V xmy = cnod * cosi;
        const V ux = xmx * sinsu + cnod * cossu;
        const V uy = xmy * sinsu + snod * cossu;
        const V uz = sini * sinsu;
        const V vx = xmx * cossu - cnod * sinsu;
        const V vy = xmy * cossu - snod * sinsu;
        const V vz = sini * cossu;

        bon = sauf(bon, inf(mrt, un));
        const V rayon = diffuse(SGP4_RAYON_KM), vkm = diffuse(VKMPARSEC);
        // Position is scaled to km by the earth radius, and velocity to km/s by VKMPARSEC.
        const V rr[3] = {mrt * ux * rayon, mrt * uy * rayon, mrt * uz * rayon};
        const V vv[3] = {(mvt * ux + rvdot * vx) * vkm, (mvt * uy + rvdot * vy) * vkm, (mvt * uz + rvdot * vz) * vkm};
        for (int k = 0; k < 3; ++k)
            bon = et(bon, et(fini(rr[k]), fini(vv[k])));

        // the state of SatGeo::etatTEME: TEME (m) to Rc
        const V km = diffuse(KM_EN_M);
        const V rT[3] = {rr[0] * km, rr[1] * km, rr[2] * km};
        const V vT[3] = {vv[0] * km, vv[1] * km, vv[2] * km};
        V pos[3], vit[3];
        // Element m[3k + i] multiplies component k of the TEME vector to give component i in Rc.
        for (int i = 0; i < 3; ++i) {
            const V m0 = diffuse(temeRc.m[i]), m1 = diffuse(temeRc.m[3 + i]), m2 = diffuse(temeRc.m[6 + i]);
            pos[i] = m0 * rT[0] + m1 * rT[1] + m2 * rT[2];
            vit[i] = m0 * vT[0] + m1 * vT[1] + m2 * vT[2];
        }
        const V distance = _mm256_sqrt_pd(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
        const V kd = un / distance;
        // rho is the unit position and h the angular momentum. R's rows are n x rho, the orbit
        // normal n and rho.
        const V rho[3] = {kd * pos[0], kd * pos[1], kd * pos[2]};
        const V h[3] = {pos[1] * vit[2] - pos[2] * vit[1], pos[2] * vit[0] - pos[0] * vit[2],
                        pos[0] * vit[1] - pos[1] * vit[0]};
        const V moment = _mm256_sqrt_pd(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        // a zero distance or moment: the scalar path's own special cases
        bon = sauf(bon, ou(_mm256_cmp_pd(distance, zero, _CMP_EQ_OQ), _mm256_cmp_pd(moment, zero, _CMP_EQ_OQ)));
        const V kh = un / moment;
        const V nx = kh * h[0], ny = kh * h[1], nz = kh * h[2];
        const V avant[3] = {ny * rho[2] - nz * rho[1], nz * rho[0] - nx * rho[2], nx * rho[1] - ny * rho[0]};
        const V R[9] = {avant[0], avant[1], avant[2], nx, ny, nz, rho[0], rho[1], rho[2]};

        // The node frame is taken from the normal. For an equatorial orbit (sinI = 0) the node is
        // placed along x.
        const V sinI = _mm256_sqrt_pd(nx * nx + ny * ny);
        const V incline = _mm256_cmp_pd(sinI, zero, _CMP_GT_OQ);
        const V cosNoeud = choisit(incline, -ny / sinI, un);
        const V sinNoeud = choisit(incline, nx / sinI, zero);
        const V N[9] = {cosNoeud, sinNoeud, zero, -sinNoeud * nz, cosNoeud * nz, sinI, nx, ny, nz};
        const V rhoNx = N[0] * rho[0] + N[1] * rho[1] + N[2] * rho[2];
        const V rhoNy = N[3] * rho[0] + N[4] * rho[1] + N[5] * rho[2];
        const V argLatitude = _ZGVdN4vv_atan2(rhoNy, rhoNx);

        const V mu = diffuse(MU_TERRE);
        const V v2 = vit[0] * vit[0] + vit[1] * vit[1] + vit[2] * vit[2];
        const V rv = pos[0] * vit[0] + pos[1] * vit[1] + pos[2] * vit[2];
        const V k1 = v2 - mu / distance;
        // Eccentricity vector, (v^2 - mu/r) r - (r.v) v, divided by mu. The true anomaly is the
        // argument of latitude minus the perigee's direction in the node frame.
        const V eVec[3] = {(k1 * pos[0] - rv * vit[0]) / mu, (k1 * pos[1] - rv * vit[1]) / mu,
                           (k1 * pos[2] - rv * vit[2]) / mu};
        const V eNx = N[0] * eVec[0] + N[1] * eVec[1] + N[2] * eVec[2];
        const V eNy = N[3] * eVec[0] + N[4] * eVec[1] + N[5] * eVec[2];
        // When the in-plane eccentricity is below 1e-12, the perigee is undefined and the true
        // anomaly falls back to the argument of latitude.
        const V circulaire = inf(eNx * eNx + eNy * eNy, diffuse(1e-24));
        const V anomalieVraie = choisit(circulaire, argLatitude, argLatitude - _ZGVdN4vv_atan2(eNy, eNx));

        const V vitU = moment / (distance * distance);
        const V vitNoeud = _mm256_set_pd(s[3]->vitNoeud, s[2]->vitNoeud, s[1]->vitNoeud, s[0]->vitNoeud);
        const V ascDroite = _ZGVdN4vv_atan2(rho[1], rho[0]);
        V z = rho[2];
        // Clamped to [-1, 1] because rounding can push rho's z slightly past 1 and make asin
        // return NaN.
        z = choisit(inf(z, diffuse(-1.0)), diffuse(-1.0), z);
        z = choisit(inf(un, z), un, z);
        const V latitude = _ZGVdN4v_asin(z);
        V T[9];
        // Each row of R is rotated by rotTerre. Longitude comes from the rotated rho, row 2.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                T[3 * j + i] = diffuse(rotTerre.m[3 * i]) * R[3 * j] + diffuse(rotTerre.m[3 * i + 1]) * R[3 * j + 1]
                               + diffuse(rotTerre.m[3 * i + 2]) * R[3 * j + 2];
        const V longitude = _ZGVdN4vv_atan2(T[7], T[6]);

        // the lanes that succeeded keep their state; the others go to the scalar path untouched
        const int masque = _mm256_movemask_pd(bon);
        for (int j = 0; j < LARGEUR; ++j)
            ok[j] = j < nb && (masque >> j & 1);
        range(ok, nodem, [&](int j) { return &p[j]->omMoy; });
        range(ok, argpm, [&](int j) { return &p[j]->wMoy; });
        range(ok, mm, [&](int j) { return &p[j]->mMoy; });
        // the state's fields in their order in SatGeo, dateEtat to matNoeudInc
        V champs[NB_CHAMPS + 2];
        int c = 0;
        champs[c++] = diffuse(t);
        champs[c++] = distance;
        champs[c++] = nodem;
        champs[c++] = argpm;
        champs[c++] = mm;
        champs[c++] = anomalieVraie;
        champs[c++] = argLatitude;
        champs[c++] = ascDroite;
        champs[c++] = latitude;
        champs[c++] = longitude;
        for (int k = 0; k < 3; ++k)
            champs[c++] = pos[k];
        for (int k = 0; k < 3; ++k)
            champs[c++] = vit[k];
        for (int k = 0; k < 9; ++k)
            champs[c++] = R[k];
        for (int k = 0; k < 9; ++k)
            champs[c++] = T[k];
        // Angular velocity h/r^2, with the satellite's vitNoeud added on z.
        champs[c++] = vitU * nx;
        champs[c++] = vitU * ny;
        champs[c++] = vitU * nz + vitNoeud;
        for (int k = 0; k < 9; ++k)
            champs[c++] = N[k];
        // These two zero vectors pad champs to 48 so that the last block of four can be
        // transposed. Only its first two fields are stored.
        champs[c++] = zero;
        champs[c++] = zero;
        // erreurSGP4 is cleared only for the satellites written.
        for (int j = 0; j < LARGEUR; ++j)
            if (ok[j])
                s[j]->erreurSGP4 = 0;
        // Each 4x4 transpose turns four field vectors into one row per satellite. The block at b =
        // 44 stores only two doubles, since NB_CHAMPS is 46.
        if (ok[0] && ok[1] && ok[2] && ok[3]) {
            // the four states written satellite by satellite, four fields at a time
            double *base[LARGEUR];
            for (int j = 0; j < LARGEUR; ++j)
                base[j] = &s[j]->dateEtat;
            for (int b = 0; b < NB_CHAMPS; b += 4) {
                const V t0 = _mm256_unpacklo_pd(champs[b], champs[b + 1]);
                const V t1 = _mm256_unpackhi_pd(champs[b], champs[b + 1]);
                const V t2 = _mm256_unpacklo_pd(champs[b + 2], champs[b + 3]);
                const V t3 = _mm256_unpackhi_pd(champs[b + 2], champs[b + 3]);
                const V lignes[LARGEUR] = {_mm256_permute2f128_pd(t0, t2, 0x20), _mm256_permute2f128_pd(t1, t3, 0x20),
                                           _mm256_permute2f128_pd(t0, t2, 0x31), _mm256_permute2f128_pd(t1, t3, 0x31)};
                for (int j = 0; j < LARGEUR; ++j) {
                    if (b + 4 <= NB_CHAMPS)
                        _mm256_storeu_pd(base[j] + b, lignes[j]);
                    else
                        _mm_storeu_pd(base[j] + b, _mm256_castpd256_pd128(lignes[j]));
                }
            }
        } else {
            // With some lanes refused, fields are written one lane at a time, and the refused
            // satellites' state is left untouched.
            for (int k = 0; k < NB_CHAMPS; ++k)
                range(ok, champs[k], [&](int j) { return &s[j]->dateEtat + k; });
        }
    }
};

namespace {

// Satellites gathered four by four, near-Earth and deep-space apart.
struct Groupe {
    // indices holds each satellite's position in the caller's array, so that failures are reported
    // in its numbering.
    SatGeo *sats[LARGEUR];
    int indices[LARGEUR];
    int nb = 0;
};

// Pads a partial group with its last satellite, propagates it, appends the caller indices of
// failed lanes and empties the group. An empty group is skipped.
template <bool PROFOND>
void vide(Groupe &g, double t, const Mat3 &temeRc, const Mat3 &rotTerre, std::vector<int> &reprises)
{
    if (g.nb == 0)
        return;
    for (int j = g.nb; j < LARGEUR; ++j)
        g.sats[j] = g.sats[g.nb - 1];
    bool ok[LARGEUR];
    SGP4Vectoriel::quatre<PROFOND>(g.sats, g.nb, t, temeRc, rotTerre, ok);
    for (int j = 0; j < g.nb; ++j)
        if (!ok[j])
            reprises.push_back(g.indices[j]);
    g.nb = 0;
}

} // namespace

bool sgp4VectorielDisponible()
{
    return vecteurs4::avx2Disponible();
}

// Appends to reprises, in ascending order, the indices into sats that were not handled, and leaves
// entries already in reprises alone. Only that new tail is sorted, because the two groups flush in
// an order different from the array's.
void etatSGP4Vectoriel(SatGeo *const *sats, int n, double t, const Mat3 &temeRc, const Mat3 &rotTerre,
                       std::vector<int> &reprises)
{
    const std::size_t debut = reprises.size();
    Groupe proches, profonds;
    for (int k = 0; k < n; ++k) {
        // the satellites further on, then their propagators, on their way to the cache: the
        // computation of a satellite is shorter than the fetching of its cache lines
        if (k + 3 * AVANCE < n) {
            // Fetches the whole SatGeo, which the propagator prefetches of later stages need for
            // reading its sgp4 pointer.
            const char *octets = reinterpret_cast<const char *>(sats[k + 3 * AVANCE]);
            for (std::size_t o = 0; o < sizeof(SatGeo); o += 64)
                __builtin_prefetch(octets + o, 1);
        }
        if (k + 2 * AVANCE < n)
            SGP4Vectoriel::prefetchDebut(*sats[k + 2 * AVANCE]);
        if (k + AVANCE < n)
            SGP4Vectoriel::prefetchProfond(*sats[k + AVANCE]);
        SatGeo *s = sats[k];
        // The same tsince as quatre computes, so that the refusal tests match the propagation.
        if (!SGP4Vectoriel::vectorisable(*s, (t - s->t0) / SECONDES_PAR_MINUTE)) {
            reprises.push_back(k);
            continue;
        }
        Groupe &g = SGP4Vectoriel::profond(*s) ? profonds : proches;
        g.sats[g.nb] = s;
        g.indices[g.nb] = k;
        // A group is flushed as soon as it is full, and the leftovers of both kinds are flushed
        // after the loop.
        if (++g.nb == LARGEUR) {
            if (&g == &profonds)
                vide<true>(g, t, temeRc, rotTerre, reprises);
            else
                vide<false>(g, t, temeRc, rotTerre, reprises);
        }
    }
    vide<false>(proches, t, temeRc, rotTerre, reprises);
    vide<true>(profonds, t, temeRc, rotTerre, reprises);
    std::sort(reprises.begin() + std::ptrdiff_t(debut), reprises.end());
}

#else

// Builds without the vector maths library or off x86-64: the callers keep the scalar path.
bool sgp4VectorielDisponible()
{
    return false;
}

// Does nothing and appends nothing to reprises.
void etatSGP4Vectoriel(SatGeo *const *, int, double, const Mat3 &, const Mat3 &, std::vector<int> &) {}

#endif
