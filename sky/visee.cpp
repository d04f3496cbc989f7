#include "sky/visee.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ITERATIONS_MAX = 40;     // Newton steps of a zoom
constexpr double TOLERANCE_PX = 1e-7;  // pixels: a zoom's point found
constexpr double FACTEUR_MAX = 4.0;    // one zoom step at most x4 or /4

double bornee(double sit)
{
    return std::clamp(sit, SITE_MIN_RAD, SITE_MAX_RAD);
}

// Azimuth brought back to [-pi, pi).
double aziReduit(double a)
{
    return angle_mod_sym(a, DEUX_PI);
}

// The offset that puts the centre of a view of elevation sit and field alf on row cy.
int decalagePourLigne(int W, int H, double sit, double alf, int cy)
{
    return cy - calculeEchelleVue(W, H, sit, alf).cy;
}

// A view with the same centre row as v.
Visee memeLigne(const Visee &v, int W, int H, double azi, double sit, double alf)
{
    const int cy = echelleVisee(W, H, v).cy;
    return Visee{aziReduit(azi), sit, alf, decalagePourLigne(W, H, sit, alf, cy)};
}

} // namespace

EchelleVue echelleVisee(int W, int H, const Visee &v)
{
    EchelleVue e = calculeEchelleVue(W, H, v.sit, v.alf);
    e.cy += v.decalageY;
    return e;
}

bool pointReel(const Vec3 &q, const Visee &v, int W, int H, double *X, double *Y)
{
    Mat3 cadre;
    m3_viewframe(&cadre, v.azi, v.sit);
    const EchelleVue e = echelleVisee(W, H, v);
    Vec3 w;
    m3_tmulv(&w, &cadre, &q);
    const double d = std::acos(std::clamp(-w.z, -1.0, 1.0));
    const double rho = std::sqrt(w.x * w.x + w.y * w.y);
    if (rho == 0.0) {
        *X = e.cx;
        *Y = e.cy;
        return w.z < 0.0;
    }
    *X = e.cx + e.s * d / rho * w.x;
    *Y = e.cy - e.s * d / rho * w.y;
    return true;
}

Vec3 directionSousPoint(double X, double Y, const Visee &v, int W, int H)
{
    Mat3 cadre;
    m3_viewframe(&cadre, v.azi, v.sit);
    const EchelleVue e = echelleVisee(W, H, v);
    Vec3 w{0.0, 0.0, -1.0};
    if (e.s > 0.0) {
        const double x = (X - e.cx) / e.s;
        const double y = (e.cy - Y) / e.s;
        const double d = std::hypot(x, y);
        if (d > 0.0) {
            const double k = std::sin(d) / d;
            w = Vec3{k * x, k * y, -std::cos(d)};
        }
    }
    Vec3 q;
    m3_mulv(&q, &cadre, &w);
    v3_unit(&q, &q);
    return q;
}

double milieuPixel(int P, int c)
{
    if (P > c)
        return P + 0.5;
    if (P < c)
        return P - 0.5;
    return P;
}

void aziSite(const Vec3 &q, double *azi, double *sit)
{
    *azi = std::atan2(q.y, q.x);
    *sit = std::asin(std::clamp(q.z, -1.0, 1.0));
}

Visee zoomeAutour(const Visee &v, int W, int H, int X, int Y, double facteur)
{
    if (!(facteur > 0.0) || !std::isfinite(facteur))
        return v;
    facteur = std::clamp(facteur, 1.0 / FACTEUR_MAX, FACTEUR_MAX);
    const EchelleVue e = echelleVisee(W, H, v);
    const double alf = std::clamp(v.alf / facteur, CHAMP_MIN_RAD, CHAMP_MAX_RAD);
    if (!(e.s > 0.0))
        return Visee{v.azi, v.sit, alf, v.decalageY};
    const double tx = milieuPixel(X, e.cx);
    const double ty = milieuPixel(Y, e.cy);
    const Vec3 u = directionSousPoint(tx, ty, v, W, H);

    // Newton on (azimuth, elevation), the centre row held: the direction u at (tx, ty).
    double a = v.azi, b = v.sit;
    auto ecart = [&](double aa, double bb, double *ex, double *ey) {
        const Visee w = memeLigne(v, W, H, aa, bornee(bb), alf);
        double px, py;
        if (!pointReel(u, w, W, H, &px, &py))
            return false;
        *ex = px - tx;
        *ey = py - ty;
        return true;
    };
    const double h = 1e-6 * alf;  // rad: a fraction of a pixel at any scale
    for (int i = 0; i < ITERATIONS_MAX; ++i) {
        double ex, ey;
        if (!ecart(a, b, &ex, &ey))
            break;
        if (std::hypot(ex, ey) < TOLERANCE_PX)
            break;
        double ax, ay, bx, by;
        const double hb = b + h <= SITE_MAX_RAD ? h : -h;  // at the zenith, from below
        if (!ecart(a + h, b, &ax, &ay) || !ecart(a, b + hb, &bx, &by))
            break;
        const double j11 = (ax - ex) / h, j21 = (ay - ey) / h;
        const double j12 = (bx - ex) / hb, j22 = (by - ey) / hb;
        const double det = j11 * j22 - j12 * j21;
        if (std::fabs(det) < 1e-300)
            break;
        double da = -(j22 * ex - j12 * ey) / det;
        double db = -(-j21 * ex + j11 * ey) / det;
        // steps no longer than the field: a safe way down a curved error
        const double pas = std::hypot(da, db);
        if (pas > alf) {
            da *= alf / pas;
            db *= alf / pas;
        }
        a += da;
        b = bornee(b + db);
    }
    Visee r = memeLigne(v, W, H, a, bornee(b), alf);
    // an elevation held at its bound leaves a vertical gap: the centre moves to close it
    double px, py;
    if (pointReel(u, r, W, H, &px, &py) && std::isfinite(py))
        r.decalageY -= int(std::lround(std::clamp(py - ty, -1e8, 1e8)));
    return r;
}

Visee tourneParGlisse(const Visee &v, int W, int H, int dX, int dY)
{
    const EchelleVue e = echelleVisee(W, H, v);
    if (!(e.s > 0.0))
        return v;
    const double sit = bornee(v.sit + dY / e.s);
    const double theta = dX / e.s;
    // along the almucantar of the view: hav(theta) = cos^2(sit) hav(dAzi)
    const double cb = std::cos(sit);
    double dAzi = theta;
    if (cb > 1e-12) {
        const double sinDemi = std::clamp(std::sin(0.5 * std::fabs(theta)) / cb, 0.0, 1.0);
        dAzi = std::copysign(2.0 * std::asin(sinDemi), theta);
    }
    return memeLigne(v, W, H, v.azi + dAzi, sit, v.alf);
}

Visee tourne(const Visee &v, int W, int H, double dAzi, double dSit)
{
    return memeLigne(v, W, H, v.azi + dAzi, bornee(v.sit + dSit), v.alf);
}

Visee centreSur(const Visee &v, const Vec3 &q)
{
    double azi, sit;
    aziSite(q, &azi, &sit);
    return Visee{aziReduit(azi), bornee(sit), v.alf, 0};
}
