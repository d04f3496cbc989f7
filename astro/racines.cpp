// Crossings and maxima of a function of time: sampling, then Brent's refinements.
#include "astro/racines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace racines {

namespace {

// Machine epsilon, the relative part of both tolerances: it keeps the tests meaningful when the
// estimate is far from zero.
constexpr double EPS = std::numeric_limits<double>::epsilon();

} // namespace

double zero(const Fonction &f, double a, double b, double fa, double fb, double tol)
{
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    // Brent (1973), "zero": bisection, secant and inverse quadratic interpolation.
    double c = a, fc = fa, d = b - a, e = d;
    for (int iter = 0; iter < 200; ++iter) {
        // Keeps f(b) and f(c) of opposite signs. When the new b has the sign of c, the previous
        // point a becomes the other end, and the step lengths restart at the whole bracket.
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // Makes b the point with the smaller |f|, the best estimate. a keeps the previous b, for
        // interpolation.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // For example, b = 1e6 and tol = 1 give tol1 = 2 * 2.2e-16 * 1e6 + 0.5, about 0.5. The
        // search stops once half the bracket is below that.
        const double tol1 = 2.0 * EPS * std::fabs(b) + 0.5 * tol;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol1 || fb == 0.0)
            return b;
        // Bisects when the step before was already tiny or the last point did not lower |f|.
        if (std::fabs(e) < tol1 || std::fabs(fa) <= std::fabs(fb)) {
            d = e = m;
        } else {
            double p, q;
            const double s = fb / fa;
            // With only two distinct points it uses the secant; otherwise it uses inverse
            // quadratic interpolation through a, b and c.
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            else
                p = -p;
            // Accepts the interpolated step only if it stays well inside the bracket and is under
            // half the step before last. Otherwise it bisects, which bounds the number of
            // iterations.
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        }
        a = b;
        fa = fb;
        // Moves at least tol1 toward c, so the new point always differs from b.
        b += std::fabs(d) > tol1 ? d : (m > 0.0 ? tol1 : -tol1);
        fb = f(b);
        if (std::isnan(fb))
            return 0.5 * (a + c);  // undefined inside: the bracket's middle is the best known
    }
    // After 200 iterations the current best estimate is returned.
    return b;
}

Extremum maximum(const Fonction &fAbsolue, double aAbsolu, double bAbsolu, double tol)
{
    if (bAbsolu < aAbsolu)
        std::swap(aAbsolu, bAbsolu);
    // Searched in offsets from the bracket's start: the method's relative tolerance applies to
    // the offset, not to an instant counted from a distant origin (seconds since J2000 would
    // give 13 s).
    const double origine = aAbsolu;
    const auto f = [&](double u) { return fAbsolue(origine + u); };
    double a = 0.0, b = bAbsolu - aAbsolu;
    // Brent (1973), "localmin", on -f.
    const double c = 0.5 * (3.0 - std::sqrt(5.0));
    // Starts at the golden-section point, 0.382 of the way into the bracket.
    double v = a + c * (b - a), w = v, x = v, d = 0.0, e = 0.0;
    // The search minimises -f, so fx, fv and fw hold negated values; the result negates fx back.
    double fx = -f(x), fv = fx, fw = fx;
    for (int iter = 0; iter < 200; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = std::sqrt(EPS) * std::fabs(x) + tol / 3.0;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a))
            break;
        bool doree = true;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            else
                q = -q;
            const double r2 = e;
            e = d;
            // Accepts the parabola's vertex only if it lies inside (a, b) and the step is under
            // half the step before last.
            if (std::fabs(p) < std::fabs(0.5 * q * r2) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                // Keeps evaluations at least tol2 away from the bracket ends.
                if (u - a < tol2 || b - u < tol2)
                    d = xm >= x ? tol1 : -tol1;
                doree = false;
            }
        }
        if (doree) {
            e = (x >= xm ? a : b) - x;
            d = c * e;
        }
        const double u = x + (std::fabs(d) >= tol1 ? d : (d > 0.0 ? tol1 : -tol1));
        const double fu = -f(u);
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    Extremum res{origine + x, -fx};
    // The search keeps inside the bracket: a maximum at an end is checked apart.
    for (const double bord : {aAbsolu, bAbsolu}) {
        const double fb = fAbsolue(bord);
        if (fb > res.valeur)
            res = {bord, fb};
    }
    return res;
}

std::vector<Croisement> croisements(const Fonction &f, double t0, double t1,
                                    const PasSuivant &pas, double tol)
{
    std::vector<Croisement> res;
    // A reversed or empty interval, or a tol that is zero, negative or not a number, gives no
    // crossing.
    if (!(t1 > t0) || !(tol > 0.0))
        return res;
    double ta = t0, fa = f(ta);
    while (ta < t1) {
        double h = pas(ta, fa);
        // Also catches a step that is not a number.
        if (!(h >= tol))
            h = tol;
        // Clipping to t1 makes the last step end exactly there, so the loop stops.
        const double tb = std::min(ta + h, t1);
        const double fb = f(tb);
        if (!std::isnan(fa) && !std::isnan(fb)) {
            // a zero exactly on a sample belongs to the step that ends there
            const bool croise = (fa < 0.0 && fb >= 0.0) || (fa > 0.0 && fb <= 0.0);
            if (croise)
                res.push_back({zero(f, ta, tb, fa, fb, tol), fa < 0.0});
        }
        ta = tb;
        fa = fb;
    }
    return res;
}

std::vector<Croisement> croisements(const Fonction &f, double t0, double t1, double pas,
                                    double tol)
{
    return croisements(f, t0, t1, [pas](double, double) { return pas; }, tol);
}

std::vector<Extremum> maxima(const Fonction &f, double t0, double t1, double pas, double tol)
{
    std::vector<Extremum> res;
    if (!(t1 > t0) || !(pas > 0.0))
        return res;
    // Takes at least two steps so there is an interior sample. For example, t0 = 0, t1 = 10 and
    // pas = 3 give n = 4 and h = 2.5.
    const long n = std::max(2L, long(std::ceil((t1 - t0) / pas)));
    const double h = (t1 - t0) / double(n);
    double tPrec = t0, fPrec = f(t0);
    double t = t0 + h, ft = f(t);
    for (long i = 2; i <= n; ++i) {
        // Sets the last sample to exactly t1 rather than to a sum that rounding could move.
        const double tSuiv = i == n ? t1 : t0 + double(i) * h;
        const double fSuiv = f(tSuiv);
        // Using >= before and > after means a flat top of equal samples is refined once, around
        // its last sample.
        if (ft >= fPrec && ft > fSuiv) {
            const Extremum m = maximum(f, tPrec, tSuiv, tol);
            // maximum can return a bracket end, and an end of [t0, t1] is not listed.
            if (m.t > t0 && m.t < t1)
                res.push_back(m);
        }
        tPrec = t;
        fPrec = ft;
        t = tSuiv;
        ft = fSuiv;
    }
    return res;
}

} // namespace racines
