#include "sat/satsgp4.h"

#include "astro/dates.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "sat/satgeo.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <limits>

int modeleOrbite = MODELE_KEPLER_J2;

namespace {

constexpr double SECONDES_PAR_MINUTE = 60.0;

} // namespace

void choisitModeleOrbite(int modele, const QList<SatGeo *> &satellites)
{
    modeleOrbite = modele == MODELE_SGP4 ? MODELE_SGP4 : MODELE_KEPLER_J2;
    for (SatGeo *s : satellites)
        if (s && s->sgp4)
            s->dateEtat = std::numeric_limits<double>::quiet_NaN();
}

bool prepareSGP4(const TwoLE &tle, PropagateurSGP4 &propagateur)
{
    const int code = propagateur.init(elementsDeTLE(tle));
    if (code == SGP4_OK)
        return true;
    if (modeleOrbite != MODELE_SGP4)
        return true;
    std::fprintf(stderr, "Erreur SGP4 satellite %s : %s\n", tle.nom, texteErreurSGP4(code));
    rapporteErreur(QStringLiteral("AJOUT TLE"),
                   QStringLiteral("Satellite %1 refusé par le modèle SGP4/SDP4 : %2.")
                       .arg(QString::fromUtf8(tle.nom), QString::fromUtf8(texteErreurSGP4(code))));
    return false;
}

namespace {

// TEME to Rc matrix of the last instant asked, rebuilt when the instant or earthRot changes
// (one scene step asks it for every satellite).
const Mat3 &matriceTemeRc(double joursUT)
{
    static double joursCache = std::numeric_limits<double>::quiet_NaN();
    static Mat3 rotationCache{}, matrice{};
    if (joursUT != joursCache || std::memcmp(&rotationCache, &earthRot, sizeof(Mat3)) != 0) {
        Mat3 versFixe;
        m3_rotz(&versFixe, -sideralMoyen1982(joursUT + JJ2000));
        m3_mul(&matrice, &earthRot, &versFixe);
        joursCache = joursUT;
        rotationCache = earthRot;
    }
    return matrice;
}

} // namespace

Vec3 temeVersRc(const Vec3 &teme, double joursUT)
{
    Vec3 rc;
    m3_mulv(&rc, &matriceTemeRc(joursUT), &teme);
    return rc;
}

void adopteSGP4(SatGeo &satellite, const PropagateurSGP4 &propagateur, double epoque)
{
    satellite.erreurSGP4 = 0;
    if (!propagateur.valide())
        return;
    satellite.sgp4 = std::make_shared<PropagateurSGP4>(propagateur);
    if (modeleOrbite == MODELE_SGP4) {
        satellite.dateEtat = std::numeric_limits<double>::quiet_NaN();
        satellite.etat(epoque, PRECISION_EPOQUE);
    }
}

PropagateurSGP4 *propagateurSGP4(const SatGeo &satellite)
{
    return satellite.sgp4.get();
}

// Position and velocity from the theory, then the frames and angles of the state as the
// Keplerian model gives them: the radial direction, the orbit normal r x v, the node and
// inclination of the osculating plane; noeudT, omegaT and anomalieMoyT hold the theory's
// mean elements of the instant, anomalieVraie the osculating true anomaly.
int SatGeo::etatSGP4(double t, double precision)
{
    PropagateurSGP4 *sgp4 = propagateurSGP4(*this);
    if (!sgp4)
        return SGP4_ELEMENTS_INVALIDES;
    dateEtat = t;
    double r[3], v[3];
    const int code = sgp4->propage((t - t0) / SECONDES_PAR_MINUTE, r, v);
    if (code != SGP4_OK) {
        if (code != erreurSGP4) {
            char date[DATE_TEXTE_TAILLE];
            std::fprintf(stderr, "Satellite %s : modèle SGP4/SDP4 arrêté le %s (%s)\n", nom,
                         jul2str(date, t / SECONDES_PAR_JOUR + JJ2000), texteErreurSGP4(code));
        }
        erreurSGP4 = code;
        return code;
    }
    erreurSGP4 = 0;

    updateEarthRotation(t / SECONDES_PAR_JOUR, precision);
    const Vec3 rTeme{r[0] * KM_EN_M, r[1] * KM_EN_M, r[2] * KM_EN_M};
    const Vec3 vTeme{v[0] * KM_EN_M, v[1] * KM_EN_M, v[2] * KM_EN_M};
    position = temeVersRc(rTeme, t / SECONDES_PAR_JOUR);
    vitesse = temeVersRc(vTeme, t / SECONDES_PAR_JOUR);

    Vec3 rho, normale, h, avant;
    distance = v3_unitn(&rho, &position);
    v3_cross(&h, &position, &vitesse);
    const double moment = v3_unitn(&normale, &h);
    v3_cross(&avant, &normale, &rho);
    repereOrbital = Mat3{{avant.x, avant.y, avant.z, normale.x, normale.y, normale.z, rho.x, rho.y, rho.z}};

    // rotz(node) rotx(i) of the osculating plane, from its normal: columns the node
    // direction, the normal turned back by 90 degrees in the plane, the normal
    const double sinI = std::sqrt(normale.x * normale.x + normale.y * normale.y);
    const double cosNoeud = sinI > 0.0 ? -normale.y / sinI : 1.0;
    const double sinNoeud = sinI > 0.0 ? normale.x / sinI : 0.0;
    matNoeudInc = Mat3{{cosNoeud, sinNoeud, 0.0, -sinNoeud * normale.z, cosNoeud * normale.z, sinI,
                        normale.x, normale.y, normale.z}};
    Vec3 rhoNoeud;
    m3_tmulv(&rhoNoeud, &matNoeudInc, &rho);
    argLatitude = std::atan2(rhoNoeud.y, rhoNoeud.x);

    // osculating eccentricity vector: ((v^2 - mu/r) r - (r.v) v) / mu
    const double v2 = v3_dot(&vitesse, &vitesse);
    const double rv = v3_dot(&position, &vitesse);
    const double k1 = v2 - MU_TERRE / distance;
    const Vec3 eVec{(k1 * position.x - rv * vitesse.x) / MU_TERRE, (k1 * position.y - rv * vitesse.y) / MU_TERRE,
                    (k1 * position.z - rv * vitesse.z) / MU_TERRE};
    Vec3 eNoeud;
    m3_tmulv(&eNoeud, &matNoeudInc, &eVec);
    const bool circulaire = eNoeud.x * eNoeud.x + eNoeud.y * eNoeud.y < 1e-24;
    anomalieVraie = circulaire ? argLatitude : argLatitude - std::atan2(eNoeud.y, eNoeud.x);

    noeudT = sgp4->noeudMoyen();
    omegaT = sgp4->perigeeMoyen();
    anomalieMoyT = sgp4->anomalieMoyenne();

    const double vitU = moment / (distance * distance);
    vitRotation = Vec3{vitU * normale.x, vitU * normale.y, vitU * normale.z + vitNoeud};

    ascDroite = std::atan2(rho.y, rho.x);
    latitude = std::asin(std::clamp(rho.z, -1.0, 1.0));
    m3_tmul(&repereTerrestre, &earthRot, &repereOrbital);
    longitude = std::atan2(repereTerrestre.m[7], repereTerrestre.m[6]);
    return 0;
}
