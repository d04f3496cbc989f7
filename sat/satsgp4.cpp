/*
 * Connects the SGP4 theory to the rest of the program. prepareSGP4 initialises a propagator from
 * an element set and reports a refusal only under the SGP4 model. temeVersRc and matriceTemeVersRc
 * share one cached TEME-to-Rc matrix, which is rebuilt whenever the instant or earthRot changes.
 */
#include "sat/satsgp4.h"

#include "astro/constantes.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "sat/sgp4.h"
#include "sat/twole.h"

#include <cstdio>
#include <cstring>
#include <limits>

bool prepareSGP4(const TwoLE &tle, PropagateurSGP4 &propagateur)
{
    const int code = propagateur.init(elementsDeTLE(tle));
    if (code == SGP4_OK)
        return true;
    // Under any other orbit model a refusal is silent and true is returned, so the element set is
    // kept.
    if (modeleOrbite() != MODELE_SGP4)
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
    // NaN compares unequal to every value, so the first call always builds the matrix.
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

Mat3 matriceTemeVersRc(double joursUT)
{
    return matriceTemeRc(joursUT);
}
