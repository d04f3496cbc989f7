#pragma once
// Three-vectors, 3x3 matrices, rotation builders and angle reductions.
//
// Every function writes its result through the destination given first and returns it
// (or returns a scalar), so calls nest. A destination may also be a source: each function
// reads all of its inputs before writing. No state, no allocation, safe from any thread.
// Angles are in radians unless a name says degrees.
#include <climits>
#include <cmath>
#include <cstddef>

#include "astro/constantes.h"

// Three doubles, contiguous. Positions in metres, directions as unit vectors.
struct Vec3 {
    double x, y, z;
};

// Nine doubles stored column by column: row i, column j (from 0) is m[3*j + i],
// so (M v).x = m[0] v.x + m[3] v.y + m[6] v.z.
struct Mat3 {
    double m[9];
};

// Size of a text buffer large enough for v3_format in every ordinary use.
inline constexpr std::size_t V3_FORMAT_TAILLE = 128;

// ---------------------------------------------------------------- vectors

// d = a
inline Vec3 *v3_copy(Vec3 *d, const Vec3 *a)
{
    const Vec3 t = *a;
    *d = t;
    return d;
}

// d = -a
inline Vec3 *v3_neg(Vec3 *d, const Vec3 *a)
{
    const Vec3 t{-a->x, -a->y, -a->z};
    *d = t;
    return d;
}

// d = k a
inline Vec3 *v3_scale(Vec3 *d, double k, const Vec3 *a)
{
    const Vec3 t{k * a->x, k * a->y, k * a->z};
    *d = t;
    return d;
}

// d = a + b
inline Vec3 *v3_add(Vec3 *d, const Vec3 *a, const Vec3 *b)
{
    const Vec3 t{a->x + b->x, a->y + b->y, a->z + b->z};
    *d = t;
    return d;
}

// d = a - b
inline Vec3 *v3_sub(Vec3 *d, const Vec3 *a, const Vec3 *b)
{
    const Vec3 t{a->x - b->x, a->y - b->y, a->z - b->z};
    *d = t;
    return d;
}

// a . b
inline double v3_dot(const Vec3 *a, const Vec3 *b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// d = a x b
inline Vec3 *v3_cross(Vec3 *d, const Vec3 *a, const Vec3 *b)
{
    const Vec3 t{a->y * b->z - a->z * b->y,
                 a->z * b->x - a->x * b->z,
                 a->x * b->y - a->y * b->x};
    *d = t;
    return d;
}

// Length of a.
inline double v3_norm(const Vec3 *a)
{
    return std::sqrt(v3_dot(a, a));
}

// d = a / |a|, and returns |a|. A vector of length exactly 0 gives (1, 0, 0).
inline double v3_unitn(Vec3 *d, const Vec3 *a)
{
    const double n = v3_norm(a);
    if (n == 0.0) {
        *d = Vec3{1.0, 0.0, 0.0};
    } else {
        const double k = 1.0 / n;
        const Vec3 t{k * a->x, k * a->y, k * a->z};
        *d = t;
    }
    return n;
}

// d = a / |a|. A vector of length exactly 0 gives (1, 0, 0).
inline Vec3 *v3_unit(Vec3 *d, const Vec3 *a)
{
    v3_unitn(d, a);
    return d;
}

// Writes the three components of v into buf, each as a blank then a fixed-point number
// of width w with p decimals; at most `taille` bytes including the terminating zero.
char *v3_format(char *buf, const Vec3 *v, int w, int p, std::size_t taille = V3_FORMAT_TAILLE);

// ---------------------------------------------------------------- matrices

// M = identity
Mat3 *m3_identite(Mat3 *M);

// d = M v
inline Vec3 *m3_mulv(Vec3 *d, const Mat3 *M, const Vec3 *v)
{
    const double *m = M->m;
    const Vec3 t{m[0] * v->x + m[3] * v->y + m[6] * v->z,
                 m[1] * v->x + m[4] * v->y + m[7] * v->z,
                 m[2] * v->x + m[5] * v->y + m[8] * v->z};
    *d = t;
    return d;
}

// d = M^T v
inline Vec3 *m3_tmulv(Vec3 *d, const Mat3 *M, const Vec3 *v)
{
    const double *m = M->m;
    const Vec3 t{m[0] * v->x + m[1] * v->y + m[2] * v->z,
                 m[3] * v->x + m[4] * v->y + m[5] * v->z,
                 m[6] * v->x + m[7] * v->y + m[8] * v->z};
    *d = t;
    return d;
}

// P = A B (P may be A or B)
Mat3 *m3_mul(Mat3 *P, const Mat3 *A, const Mat3 *B);

// P = A^T B (P may be A or B)
Mat3 *m3_tmul(Mat3 *P, const Mat3 *A, const Mat3 *B);

// Rotations by +a (rad) about x, y, z: counter-clockwise seen from the axis' positive end.
Mat3 *m3_rotx(Mat3 *M, double a);
Mat3 *m3_roty(Mat3 *M, double a);
Mat3 *m3_rotz(Mat3 *M, double a);

// M = rotz(e.x) rotx(e.y) rotz(e.z), the 3-1-3 Euler angles of e (rad).
Mat3 *m3_euler313(Mat3 *M, const Vec3 *e);

// Local frame of the place of longitude lon and latitude lat (rad): the columns of M are
// the local south, east and zenith in Earth-fixed axes. M x gives the Earth-fixed vector of
// local components x; M^T y gives the local components of the Earth-fixed vector y.
Mat3 *m3_localframe(Mat3 *M, double lon, double lat);

// Camera frame looking toward longitude a and latitude b (rad): columns right, up, and the
// opposite of the viewing direction.
Mat3 *m3_viewframe(Mat3 *M, double a, double b);

// G (sixteen doubles, column by column as the graphics library wants) = M in the upper-left
// 3x3 block, zeros in the rest of the last row and column, 1 in the corner.
double *m3_togl(double *G, const Mat3 *M);

// As m3_togl with the transpose of M.
double *m3_togl_t(double *G, const Mat3 *M);

// ---------------------------------------------------------------- angles

// Degrees to radians.
inline double deg2rad(double x)
{
    return x * DEG_EN_RAD;
}

// Radians to degrees.
inline double rad2deg(double x)
{
    return x * RAD_EN_DEG;
}

// a reduced into [0, p) for a period p > 0 (same unit as a).
inline double angle_mod(double a, double p)
{
    double r = a - std::floor(a / p) * p;
    if (r < 0.0) // a / p underflowed to -0
        r += p;
    if (r >= p) // a tiny negative a rounded up to p itself
        r -= p;
    return r;
}

// a reduced into [-p/2, p/2) for a period p > 0 (same unit as a).
inline double angle_mod_sym(double a, double p)
{
    double r = a - std::floor((a + 0.5 * p) / p) * p;
    if (r < -0.5 * p) // quotient underflowed to -0
        r += p;
    if (r >= 0.5 * p) // rounded up to the upper end
        r -= p;
    return r;
}

// x truncated toward zero to a 32-bit int, saturated at the int range (NaN gives 0), so that
// a conversion out of range is never undefined.
inline int tronqueInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return int(x);
}
