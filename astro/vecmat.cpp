/*
 * Builds the column-major Mat3 of vecmat.h and writes it out as text or as a 4x4 graphics matrix.
 * Each builder fills all nine values in one assignment. Products and conversions work on a copy,
 * so the destination may also be a source. The literals list values column by column, so each
 * reads as the transpose of the rows in the comment above it.
 */
#include "astro/vecmat.h"

#include <cstdio>

char *v3_format(char *buf, const Vec3 *v, int w, int p, std::size_t taille)
{
    // A zero size writes nothing, not even a terminating zero.
    if (taille == 0)
        return buf;
    // Longer text is cut to taille - 1 characters plus the zero.
    std::snprintf(buf, taille, " %*.*f %*.*f %*.*f", w, p, v->x, w, p, v->y, w, p, v->z);
    return buf;
}

Mat3 *m3_identite(Mat3 *M)
{
    *M = Mat3{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
    return M;
}

Mat3 *m3_mul(Mat3 *P, const Mat3 *A, const Mat3 *B)
{
    // The product goes into t so that P may be A or B; writing P directly would overwrite entries
    // the later terms still read.
    Mat3 t;
    // Element (i, j) is row i of A (m[i], m[3+i], m[6+i]) times column j of B (m[3j] to m[3j+2]).
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            t.m[3 * j + i] = A->m[i] * B->m[3 * j] + A->m[3 + i] * B->m[3 * j + 1]
                             + A->m[6 + i] * B->m[3 * j + 2];
    *P = t;
    return P;
}

Mat3 *m3_tmul(Mat3 *P, const Mat3 *A, const Mat3 *B)
{
    // row i of A^T is column i of A
    Mat3 t;
    // Element (i, j) is column i of A times column j of B, which is row i of A^T.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            t.m[3 * j + i] = A->m[3 * i] * B->m[3 * j] + A->m[3 * i + 1] * B->m[3 * j + 1]
                             + A->m[3 * i + 2] * B->m[3 * j + 2];
    *P = t;
    return P;
}

// Rows (1, 0, 0), (0, co, -si), (0, si, co).
Mat3 *m3_rotx(Mat3 *M, double a)
{
    // The first column listed is (1, 0, 0) and the second (0, co, si), so rotx(pi/2) sends y to z.
    const double co = std::cos(a), si = std::sin(a);
    *M = Mat3{{1.0, 0.0, 0.0, 0.0, co, si, 0.0, -si, co}};
    return M;
}

// Rows (co, 0, si), (0, 1, 0), (-si, 0, co).
Mat3 *m3_roty(Mat3 *M, double a)
{
    const double co = std::cos(a), si = std::sin(a);
    *M = Mat3{{co, 0.0, -si, 0.0, 1.0, 0.0, si, 0.0, co}};
    return M;
}

// Rows (co, -si, 0), (si, co, 0), (0, 0, 1).
Mat3 *m3_rotz(Mat3 *M, double a)
{
    const double co = std::cos(a), si = std::sin(a);
    *M = Mat3{{co, si, 0.0, -si, co, 0.0, 0.0, 0.0, 1.0}};
    return M;
}

// The product rotz(p) rotx(q) rotz(r) written out.
Mat3 *m3_euler313(Mat3 *M, const Vec3 *e)
{
    // p, q and r of the product are e.x, e.y and e.z.
    const double cp = std::cos(e->x), sp = std::sin(e->x);
    const double cq = std::cos(e->y), sq = std::sin(e->y);
    const double cr = std::cos(e->z), sr = std::sin(e->z);
    *M = Mat3{{cp * cr - sp * cq * sr, sp * cr + cp * cq * sr, sq * sr,     // column 0
               -cp * sr - sp * cq * cr, -sp * sr + cp * cq * cr, sq * cr,   // column 1
               sp * sq, -cp * sq, cq}};                                      // column 2
    return M;
}

Mat3 *m3_localframe(Mat3 *M, double lon, double lat)
{
    // At lon 0, lat 0, south is (0, 0, -1), east (0, 1, 0) and the zenith (1, 0, 0).
    const double cl = std::cos(lon), sl = std::sin(lon);
    const double cb = std::cos(lat), sb = std::sin(lat);
    *M = Mat3{{cl * sb, sl * sb, -cb,    // south
               -sl, cl, 0.0,             // east
               cl * cb, sl * cb, sb}};   // zenith
    return M;
}

Mat3 *m3_viewframe(Mat3 *M, double a, double b)
{
    // At a = 0, b = 0, right is (0, -1, 0), up (0, 0, 1) and the third column (-1, 0, 0), so the
    // view looks along +x.
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    *M = Mat3{{sa, -ca, 0.0,                 // right
               -ca * sb, -sa * sb, cb,       // up
               -ca * cb, -sa * cb, -sb}};    // opposite of the viewing direction
    return M;
}

double *m3_togl(double *G, const Mat3 *M)
{
    const Mat3 t = *M;
    // Column j of M fills G[4j] to G[4j+2]; each column's fourth entry, the bottom row, is zero.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            G[4 * j + i] = t.m[3 * j + i];
        G[4 * j + 3] = 0.0;
    }
    // The translation column is zero and the corner is 1, so G only rotates.
    G[12] = G[13] = G[14] = 0.0;
    G[15] = 1.0;
    return G;
}

double *m3_togl_t(double *G, const Mat3 *M)
{
    const Mat3 t = *M;
    for (int j = 0; j < 3; ++j) {
        // Column j of G takes row j of M, which gives the transpose.
        for (int i = 0; i < 3; ++i)
            G[4 * j + i] = t.m[3 * i + j];
        G[4 * j + 3] = 0.0;
    }
    G[12] = G[13] = G[14] = 0.0;
    G[15] = 1.0;
    return G;
}
