/*
 * Turns the viewing direction and field into the horizon circle and its crossing with the field
 * circle, fits them into a window scale, projects local directions to pixels, and holds the
 * star-width and sky-shade rules. projetteVue takes the frame and half field from
 * calculeGeometrieVue and the scale and centre from calculeEchelleVue; each function reads only
 * its arguments.
 */
#include "sky/projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

GeometrieVue calculeGeometrieVue(double aziVisee, double sitVisee, double alfamax)
{
    GeometrieVue g{};
    const double eps = sitVisee;
    const double beta = 0.5 * alfamax;
    g.halfField = beta;
    m3_viewframe(&g.viewFrame, aziVisee, sitVisee);

    // Written as a negation so that a NaN elevation also takes the straight-horizon branch.
    if (!(eps > 0.0)) {
        // Horizon on (or above) the view centre: a straight line, the limit of the circle.
        const double inf = std::numeric_limits<double>::infinity();
        g.horizonDroit = true;
        g.horizonRadius = inf;
        g.horizonOffset = inf;
        g.lensY = -eps;
        // The line y = -eps meets the field circle at x = sqrt(beta^2 - eps^2); for beta = 1 and
        // eps = -0.5, lensY = 0.5 and lensX ≈ 0.866.
        const double m = beta * beta - g.lensY * g.lensY;
        g.lensExists = m > 0.0;
        g.lensX = g.lensExists ? std::sqrt(m) : 0.0;
        g.lensFieldAngle = g.lensExists ? rad2deg(std::asin(g.lensY / beta)) : 0.0;
        g.lensHorizonAngle = g.lensExists ? -90.0 : 0.0;
        return g;
    }

    g.horizonDroit = false;
    // Centre c and radius R satisfy c - R = -eps and K + c^2 = R^2; for eps = 0.5, c ≈ 2.217 and R
    // ≈ 2.717.
    g.horizonRadius = (eps * eps + K_HORIZON) / (2.0 * eps);
    g.horizonOffset = (K_HORIZON - eps * eps) / (2.0 * eps);
    // Common chord of the horizon circle and the field circle (centre 0, radius beta).
    g.lensY = (beta * beta - K_HORIZON) / (2.0 * g.horizonOffset);
    const double m = beta * beta - g.lensY * g.lensY;
    if (m > 0.0) {
        g.lensExists = true;
        g.lensX = std::sqrt(m);
        g.lensFieldAngle = rad2deg(std::asin(g.lensY / beta));
        // Rounding can push the ratio just past ±1, where asin would give NaN.
        const double sinH = std::clamp((g.lensY - g.horizonOffset) / g.horizonRadius, -1.0, 1.0);
        g.lensHorizonAngle = rad2deg(std::asin(sinH));
    } else {
        g.lensExists = false;
        g.lensX = 0.0;
        g.lensFieldAngle = 0.0;
        g.lensHorizonAngle = 0.0;
    }
    return g;
}

EchelleVue calculeEchelleVue(int W, int H, double sitVisee, double alfamax)
{
    EchelleVue e{};
    const double eps = sitVisee;
    const double beta = 0.5 * alfamax;
    const bool sousHorizon = beta > eps;  // the field reaches below the horizon
    // For W = 800, H = 600, a 120-degree field and eps = 2 degrees, s = min(382, 554) = 382.
    double s = sousHorizon ? std::min(W / alfamax, H / (eps + beta))
                           : std::min(W / alfamax, H / (2.0 * beta));
    // Also catches NaN, which fails the comparison.
    if (!(s > 0.0) || !std::isfinite(s))
        s = 0.0;
    e.s = s;
    e.cx = W / 2;
    e.cy = tronqueInt(sousHorizon ? H - eps * s : H - beta * s);
    e.rf = beta * s;
    e.df = alfamax * s;
    return e;
}

PointVue projetteVue(const Vec3 &q, const Mat3 &viewFrame, const EchelleVue &e,
                     double halfField, bool flagChamp)
{
    Vec3 w;
    m3_tmulv(&w, &viewFrame, &q);
    // The frame's third axis points backward, so -w.z is the cosine of the angle from the centre.
    const double d = std::acos(std::clamp(-w.z, -1.0, 1.0));
    const double rho = std::sqrt(w.x * w.x + w.y * w.y);
    PointVue p{e.cx, e.cy, false};
    if (!std::isfinite(d) || !std::isfinite(rho))
        return p;
    if (rho == 0.0) {
        // On the viewing axis: the centre itself, or the opposite point (no position).
        p.visible = w.z < 0.0 && (!flagChamp || d <= halfField);
        return p;
    }
    // d / rho rescales the off-axis part so its pixel length is s * d.
    p.X = e.cx + tronqueInt(e.s * d / rho * w.x);
    p.Y = e.cy - tronqueInt(e.s * d / rho * w.y);
    p.visible = !flagChamp || d <= halfField;
    return p;
}

double largeurEtoile(double m)
{
    // The pieces meet: a width of 3 at m = 4 and 1 at m = 8.
    if (m < 0.0)
        return 10.0;
    if (m < 4.0)
        return 10.0 - 7.0 * m / 4.0;
    if (m <= 8.0)
        return 5.0 - m / 2.0;
    return 8.0 / m;
}

double niveauCiel(double z)
{
    if (z < -0.05)
        return 0.05 * (z + 1.0);
    // Continuous at both ends: 0.0475 at z = -0.05 and 0.9525 at z = 0.05.
    if (z <= 0.05)
        return 0.0475 + (z + 0.05) * 0.4525 / 0.05;
    return 1.0 + 0.05 * (z - 1.0);
}

int grisCiel(double g)
{
    return std::clamp(tronqueInt(255.0 * g), 0, 255);
}

double arrondiPair(double x)
{
    const double r = std::round(x);  // ties away from zero
    if (std::fabs(r - x) == 0.5)
        return 2.0 * std::round(0.5 * x);  // a tie goes to the even neighbour
    return r;
}

int positionCurseur(double echelle, double valeur)
{
    return tronqueInt(arrondiPair(echelle * valeur));
}
