#include "sat/keplervectoriel.h"

#include "sat/satgeo.h"

#include "astro/vecteurs4.h"

#ifdef CAELORA_VECTEURS4

#include <algorithm>

namespace {

constexpr int LARGEUR = 4;  // satellites per vector

using namespace vecteurs4;

// One field of four satellites in one vector, and back.
VECTORIEL inline V charge(SatGeo *const *s, double SatGeo::*champ)
{
    return _mm256_set_pd(s[3]->*champ, s[2]->*champ, s[1]->*champ, s[0]->*champ);
}

VECTORIEL inline V chargeI(SatGeo *const *s, int k)
{
    return _mm256_set_pd(s[3]->matI.m[k], s[2]->matI.m[k], s[1]->matI.m[k], s[0]->matI.m[k]);
}

// Writes lane j of v through place(j) for the nb real satellites of the group.
template <typename F>
VECTORIEL inline void range(int nb, V v, F place)
{
    alignas(32) double x[LARGEUR];
    _mm256_store_pd(x, v);
    for (int j = 0; j < nb; ++j)
        *place(j) = x[j];
}

VECTORIEL inline void rangeChamp(SatGeo *const *s, int nb, double SatGeo::*champ, V v)
{
    range(nb, v, [&](int j) { return &(s[j]->*champ); });
}

VECTORIEL inline void rangeVec(SatGeo *const *s, int nb, Vec3 SatGeo::*champ, V x, V y, V z)
{
    range(nb, x, [&](int j) { return &(s[j]->*champ).x; });
    range(nb, y, [&](int j) { return &(s[j]->*champ).y; });
    range(nb, z, [&](int j) { return &(s[j]->*champ).z; });
}

VECTORIEL inline void rangeMat(SatGeo *const *s, int nb, Mat3 SatGeo::*champ, const V *m)
{
    for (int k = 0; k < 9; ++k)
        range(nb, m[k], [&](int j) { return &(s[j]->*champ).m[k]; });
}

// angle_mod_sym(a, 2 pi) on each lane: a reduced to [-pi, pi).
VECTORIEL V reduitSym(V a)
{
    const V p = diffuse(DEUX_PI), demi = diffuse(0.5 * DEUX_PI);
    V r = a - _mm256_floor_pd((a + demi) / p) * p;
    r = choisit(_mm256_cmp_pd(r, -demi, _CMP_LT_OQ), r + p, r);
    r = choisit(_mm256_cmp_pd(r, demi, _CMP_GE_OQ), r - p, r);
    return r;
}

// Kepler's equation M = E - e sin E solved on each lane as resousKepler does (same start,
// same corrections, same stopping test, angle addition for the small corrections); a lane
// stops on its own test, whatever its neighbours do.
VECTORIEL void resousKepler4(V m, V e, V &sinE, V &cosE)
{
    const V un = diffuse(1.0);
    const V mr = reduitSym(m);
    const V excentrique = _mm256_cmp_pd(e, diffuse(EXC_DEPART_DANBY), _CMP_GE_OQ);
    const V signe = choisit(_mm256_cmp_pd(mr, _mm256_setzero_pd(), _CMP_LT_OQ), diffuse(-1.0), diffuse(1.0));
    V E = choisit(excentrique, mr + diffuse(FACTEUR_DANBY) * e * signe, mr);
    sinE = _ZGVdN4v_sin(E);
    cosE = _ZGVdN4v_cos(E);
    V actif = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    for (int k = 0; k < CORRECTIONS_KEPLER_EXC; ++k) {
        if (k == CORRECTIONS_KEPLER)
            actif = et(actif, excentrique);
        const V residu = mr - (E - e * sinE);
        actif = sauf(actif, _mm256_cmp_pd(absolu(residu), diffuse(TOLERANCE_KEPLER), _CMP_LT_OQ));
        if (aucun(actif))
            return;
        const V d = residu / (un - e * cosE);
        E = choisit(actif, E + d, E);
        // sine and cosine of E + d by angle addition, those of d by their series (the
        // factorials' quotients as products by their inverses: six divisions fewer, for a
        // change below 1e-22 rad)
        const V d2 = d * d;
        const V sd = d * (un - d2 * diffuse(1.0 / 6.0) * (un - d2 * diffuse(1.0 / 20.0) * (un - d2 * diffuse(1.0 / 42.0))));
        const V cd = un - d2 * diffuse(0.5) * (un - d2 * diffuse(1.0 / 12.0) * (un - d2 * diffuse(1.0 / 30.0)));
        V s = sinE * cd + cosE * sd;
        V c = cosE * cd - sinE * sd;
        // the large corrections: sine and cosine anew
        const V grand = sauf(actif, _mm256_cmp_pd(absolu(d), diffuse(PAS_KEPLER_ADDITION), _CMP_LT_OQ));
        if (!aucun(grand)) {
            s = choisit(grand, _ZGVdN4v_sin(E), s);
            c = choisit(grand, _ZGVdN4v_cos(E), c);
        }
        sinE = choisit(actif, s, sinE);
        cosE = choisit(actif, c, cosE);
    }
}

// Four satellites (nb of them real, the others repeat the last) brought to t.
VECTORIEL void quatre(SatGeo *const *s, int nb, double t, const Mat3 &rotTerre, double angleTerre)
{
    const V un = diffuse(1.0);
    const V dt = diffuse(t) - charge(s, &SatGeo::t0);
    const V vitNoeud = charge(s, &SatGeo::vitNoeud), vitPerigee = charge(s, &SatGeo::vitPerigee);
    const V noeudT = charge(s, &SatGeo::noeud) + vitNoeud * dt;
    const V omegaT = charge(s, &SatGeo::omega) + vitPerigee * dt;

    // mean motion, semi-major axis and eccentricity under the drag terms
    const V mouvMoy = charge(s, &SatGeo::mouvMoy), demiAxe = charge(s, &SatGeo::demiAxe);
    const V exc = charge(s, &SatGeo::exc);
    const V nPoint = charge(s, &SatGeo::nPoint), nPoint2 = charge(s, &SatGeo::nPoint2);
    V nt = mouvMoy + dt * (diffuse(2.0) * nPoint + diffuse(3.0) * dt * nPoint2);
    V at = demiAxe, e = exc;
    const V trainee = _mm256_cmp_pd(nt, mouvMoy, _CMP_NEQ_UQ);
    if (!aucun(trainee)) {
        const V rapport = mouvMoy / nt;
        const V a = demiAxe * _ZGVdN4v_cbrt(rapport * rapport);
        V ea = un - (un - exc) * demiAxe / a;
        ea = choisit(_mm256_cmp_pd(ea, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_setzero_pd(), ea);
        // far from the epoch the drag polynomial may stop giving an orbit: keep its shape
        const V fini = _mm256_cmp_pd(a - a, _mm256_setzero_pd(), _CMP_EQ_OQ);
        const V orbite = et(et(_mm256_cmp_pd(nt, _mm256_setzero_pd(), _CMP_GT_OQ), fini),
                            _mm256_cmp_pd(ea, un, _CMP_LT_OQ));
        const V garde = et(trainee, orbite);
        nt = choisit(garde, nt, mouvMoy);
        at = choisit(garde, a, demiAxe);
        e = choisit(garde, ea, exc);
    }
    const V anomalieMoyT = charge(s, &SatGeo::M0) + dt * (mouvMoy + dt * (nPoint + dt * nPoint2));

    V sinE, cosE;
    resousKepler4(anomalieMoyT, e, sinE, cosE);
    const V racine = _mm256_sqrt_pd(un - e * e);
    const V unMoinsECosE = un - e * cosE;
    const V sinV = racine * sinE / unMoinsECosE;
    const V cosV = (cosE - e) / unMoinsECosE;
    const V anomalieVraie = _ZGVdN4vv_atan2(sinV, cosV);
    const V unPlusECosV = un + e * cosV;
    const V distance = at * racine * racine / unPlusECosV;

    const V sinW = _ZGVdN4v_sin(omegaT), cosW = _ZGVdN4v_cos(omegaT);
    const V sinU = sinV * cosW + cosV * sinW;
    const V cosU = cosV * cosW - sinV * sinW;
    const V argLatitude = anomalieVraie + omegaT;

    // velocity in the node frame (x toward the ascending node, z along the orbit normal)
    const V vitesseOrb = at * nt / racine;
    const V vx = -vitesseOrb * (sinU + e * sinW);
    const V vy = vitesseOrb * (cosU + e * cosW);

    // matNoeudInc = rotz(noeudT) matI, column by column (row 2 of rotz is (0, 0, 1))
    const V sinN = _ZGVdN4v_sin(noeudT), cosN = _ZGVdN4v_cos(noeudT);
    V N[9];
    for (int j = 0; j < 3; ++j) {
        const V i0 = chargeI(s, 3 * j), i1 = chargeI(s, 3 * j + 1);
        N[3 * j] = cosN * i0 - sinN * i1;
        N[3 * j + 1] = sinN * i0 + cosN * i1;
        N[3 * j + 2] = chargeI(s, 3 * j + 2);
    }
    // repereOrbital = matNoeudInc (columns (-sin u, cos u, 0), (0, 0, 1), (cos u, sin u, 0))
    V R[9];
    for (int i = 0; i < 3; ++i) {
        R[i] = N[i] * -sinU + N[3 + i] * cosU;
        R[3 + i] = N[6 + i];
        R[6 + i] = N[i] * cosU + N[3 + i] * sinU;
    }
    const V vitU = nt * unPlusECosV * unPlusECosV / (racine * racine * racine) + vitPerigee;

    const V ascDroite = _ZGVdN4vv_atan2(R[7], R[6]);
    V z = R[8];
    z = choisit(_mm256_cmp_pd(z, diffuse(-1.0), _CMP_LT_OQ), diffuse(-1.0), z);
    z = choisit(_mm256_cmp_pd(un, z, _CMP_LT_OQ), un, z);
    const V latitude = _ZGVdN4v_asin(z);

    // repereTerrestre = rotTerre^T repereOrbital
    V T[9];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            T[3 * j + i] = diffuse(rotTerre.m[3 * i]) * R[3 * j] + diffuse(rotTerre.m[3 * i + 1]) * R[3 * j + 1]
                           + diffuse(rotTerre.m[3 * i + 2]) * R[3 * j + 2];
    // the Earth turns about the pole: longitude = right ascension - sidereal angle
    V longitude = ascDroite - diffuse(angleTerre);
    const V audela = _mm256_cmp_pd(longitude, diffuse(PI), _CMP_GT_OQ);
    const V endeca = _mm256_cmp_pd(longitude, diffuse(-PI), _CMP_LE_OQ);
    longitude = choisit(audela, longitude - diffuse(DEUX_PI), choisit(endeca, longitude + diffuse(DEUX_PI), longitude));

    for (int j = 0; j < nb; ++j)
        s[j]->dateEtat = t;
    rangeChamp(s, nb, &SatGeo::noeudT, noeudT);
    rangeChamp(s, nb, &SatGeo::omegaT, omegaT);
    rangeChamp(s, nb, &SatGeo::anomalieMoyT, anomalieMoyT);
    rangeChamp(s, nb, &SatGeo::anomalieVraie, anomalieVraie);
    rangeChamp(s, nb, &SatGeo::distance, distance);
    rangeChamp(s, nb, &SatGeo::argLatitude, argLatitude);
    rangeChamp(s, nb, &SatGeo::ascDroite, ascDroite);
    rangeChamp(s, nb, &SatGeo::latitude, latitude);
    rangeChamp(s, nb, &SatGeo::longitude, longitude);
    rangeMat(s, nb, &SatGeo::matNoeudInc, N);
    rangeMat(s, nb, &SatGeo::repereOrbital, R);
    rangeMat(s, nb, &SatGeo::repereTerrestre, T);
    rangeVec(s, nb, &SatGeo::vitRotation, vitU * N[6], vitU * N[7], vitU * N[8] + vitNoeud);
    rangeVec(s, nb, &SatGeo::position, distance * R[6], distance * R[7], distance * R[8]);
    rangeVec(s, nb, &SatGeo::vitesse, N[0] * vx + N[3] * vy, N[1] * vx + N[4] * vy, N[2] * vx + N[5] * vy);
}

} // namespace

bool keplerVectorielDisponible()
{
    return vecteurs4::avx2Disponible();
}

void etatKeplerVectoriel(SatGeo *const *sats, int n, double t, const Mat3 &rotTerre, double angleTerre)
{
    for (int k = 0; k < n; k += LARGEUR) {
        // the satellites of the group after next on their way to the cache: the computation
        // of a group is shorter than the fetching of its ten cache lines per satellite
        for (int j = k + 2 * LARGEUR; j < std::min(n, k + 3 * LARGEUR); ++j) {
            const char *octets = reinterpret_cast<const char *>(sats[j]);
            for (std::size_t o = 0; o < sizeof(SatGeo); o += 64)
                __builtin_prefetch(octets + o, 1);
        }
        const int nb = std::min(LARGEUR, n - k);
        SatGeo *groupe[LARGEUR];
        for (int j = 0; j < LARGEUR; ++j)
            groupe[j] = sats[k + std::min(j, nb - 1)];
        quatre(groupe, nb, t, rotTerre, angleTerre);
    }
}

#else

// Builds without the vector maths library or off x86-64: the callers keep the scalar path.
bool keplerVectorielDisponible()
{
    return false;
}

void etatKeplerVectoriel(SatGeo *const *, int, double, const Mat3 &, double) {}

#endif
