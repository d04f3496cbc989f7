// Vectors, matrices, rotation builders, frames and angle reductions.
#include <QtTest>

#include <cmath>
#include <cstring>

#include "astro/vecmat.h"

namespace {

// Direction cosines and matrix elements are dimensionless.
constexpr double tolCos = 1e-15;
// Angle reductions in degrees (or hours).
constexpr double tolDeg = 1e-12;

// Builds a matrix from its rows, as written on paper.
Mat3 parLignes(double a, double b, double c, double d, double e, double f, double g, double h,
               double i)
{
    return Mat3{{a, d, g, b, e, h, c, f, i}};
}

// Element of row i, column j.
double el(const Mat3 &M, int i, int j)
{
    return M.m[3 * j + i];
}

void compareVec(const Vec3 &v, const Vec3 &attendu, double tol)
{
    const QString msg = QString("got (%1, %2, %3), expected (%4, %5, %6), tol %7")
                            .arg(v.x, 0, 'g', 17).arg(v.y, 0, 'g', 17).arg(v.z, 0, 'g', 17)
                            .arg(attendu.x).arg(attendu.y).arg(attendu.z).arg(tol);
    QVERIFY2(std::fabs(v.x - attendu.x) <= tol && std::fabs(v.y - attendu.y) <= tol
                 && std::fabs(v.z - attendu.z) <= tol,
             qPrintable(msg));
}

void compareMat(const Mat3 &M, const Mat3 &attendu, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QVERIFY2(std::fabs(el(M, i, j) - el(attendu, i, j)) <= tol,
                     qPrintable(QString("row %1 col %2: got %3, expected %4, tol %5")
                                    .arg(i).arg(j).arg(el(M, i, j), 0, 'g', 17)
                                    .arg(el(attendu, i, j)).arg(tol)));
}

Vec3 colonne(const Mat3 &M, int j)
{
    return Vec3{M.m[3 * j], M.m[3 * j + 1], M.m[3 * j + 2]};
}

// Non-symmetric integer matrices: their products are exact and catch any index mix-up.
const Mat3 A_ENT = parLignes(1, 2, 3, 4, 5, 6, 7, 8, 10);
const Mat3 B_ENT = parLignes(2, 0, 1, 1, 3, 0, 0, 1, 4);

} // namespace

Q_DECLARE_METATYPE(Vec3)

class TestVecmat : public QObject
{
    Q_OBJECT

private slots:
    void unitaire_data();
    void unitaire();
    void produitVectoriel();
    void operationsSurPlace();
    void produitsMatrices();
    void rotations_data();
    void rotations();
    void euler313();
    void repereLocal();
    void repereVisee();
    void versGL();
    void angles_data();
    void angles();
    void reductionResteDansIntervalle();
    void formatVecteur();
};

void TestVecmat::unitaire_data()
{
    QTest::addColumn<Vec3>("a");
    QTest::addColumn<Vec3>("unite");
    QTest::addColumn<double>("longueur");
    // zero vector: by convention (1, 0, 0), length 0
    QTest::newRow("nul") << Vec3{0, 0, 0} << Vec3{1, 0, 0} << 0.0;
    // Pythagorean triple 3-4-5
    QTest::newRow("3-0-4") << Vec3{3, 0, 4} << Vec3{0.6, 0, 0.8} << 5.0;
    // 2-3-6-7 quadruple (4 + 9 + 36 = 49)
    QTest::newRow("-2-3-6") << Vec3{-2, 3, -6} << Vec3{-2.0 / 7, 3.0 / 7, -6.0 / 7} << 7.0;
}

void TestVecmat::unitaire()
{
    QFETCH(Vec3, a);
    QFETCH(Vec3, unite);
    QFETCH(double, longueur);
    Vec3 d{9, 9, 9};
    QCOMPARE(v3_unit(&d, &a), &d);
    compareVec(d, unite, tolCos);
    QCOMPARE(v3_norm(&a), longueur);
    Vec3 e = a; // in place
    QCOMPARE(v3_unitn(&e, &e), longueur);
    compareVec(e, unite, tolCos);
}

void TestVecmat::produitVectoriel()
{
    // (1,2,3) x (4,5,6) = (2*6-3*5, 3*4-1*6, 1*5-2*4) = (-3, 6, -3), by hand
    const Vec3 a{1, 2, 3}, b{4, 5, 6}, attendu{-3, 6, -3};
    Vec3 d;
    compareVec(*v3_cross(&d, &a, &b), attendu, 0.0);
    Vec3 a2 = a; // destination is the first operand
    compareVec(*v3_cross(&a2, &a2, &b), attendu, 0.0);
    Vec3 b2 = b; // destination is the second operand
    compareVec(*v3_cross(&b2, &a, &b2), attendu, 0.0);
    // right-handed axes: x cross y = z
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    compareVec(*v3_cross(&d, &x, &y), Vec3{0, 0, 1}, 0.0);
    QCOMPARE(v3_dot(&a, &b), 32.0); // 4 + 10 + 18
}

void TestVecmat::operationsSurPlace()
{
    Vec3 v{1, -2, 4};
    const Vec3 w{0.5, 3, -1};
    compareVec(*v3_add(&v, &v, &w), Vec3{1.5, 1, 3}, 0.0);
    compareVec(*v3_sub(&v, &v, &w), Vec3{1, -2, 4}, 0.0);
    compareVec(*v3_scale(&v, -2.0, &v), Vec3{-2, 4, -8}, 0.0);
    compareVec(*v3_neg(&v, &v), Vec3{2, -4, 8}, 0.0);
    Vec3 c;
    compareVec(*v3_copy(&c, &w), w, 0.0);
    // A (1,1,1) sums the rows of A, A^T (1,1,1) its columns
    Vec3 u{1, 1, 1};
    compareVec(*m3_mulv(&u, &A_ENT, &u), Vec3{6, 15, 25}, 0.0);
    u = Vec3{1, 1, 1};
    compareVec(*m3_tmulv(&u, &A_ENT, &u), Vec3{12, 15, 19}, 0.0);
}

void TestVecmat::produitsMatrices()
{
    // A B and A^T B worked by hand
    const Mat3 AB = parLignes(4, 9, 13, 13, 21, 28, 22, 34, 47);
    const Mat3 AtB = parLignes(6, 19, 29, 9, 23, 34, 12, 28, 43);
    Mat3 P;
    compareMat(*m3_mul(&P, &A_ENT, &B_ENT), AB, 0.0);
    Mat3 A = A_ENT, B = B_ENT;
    QCOMPARE(m3_mul(&A, &A, &B), &A); // destination is the first operand
    compareMat(A, AB, 0.0);
    A = A_ENT;
    m3_mul(&B, &A, &B); // destination is the second operand
    compareMat(B, AB, 0.0);

    compareMat(*m3_tmul(&P, &A_ENT, &B_ENT), AtB, 0.0);
    A = A_ENT;
    B = B_ENT;
    compareMat(*m3_tmul(&A, &A, &B), AtB, 0.0);
    A = A_ENT;
    compareMat(*m3_tmul(&B, &A, &B), AtB, 0.0);

    Mat3 I;
    compareMat(*m3_mul(&P, m3_identite(&I), &A_ENT), A_ENT, 0.0);
}

void TestVecmat::rotations_data()
{
    QTest::addColumn<char>("axe");
    QTest::addColumn<double>("angle");
    QTest::addColumn<Vec3>("v");
    QTest::addColumn<Vec3>("attendu");
    // a quarter turn counter-clockwise seen from the axis' positive end
    QTest::newRow("z 90 x") << 'z' << PI / 2 << Vec3{1, 0, 0} << Vec3{0, 1, 0};
    QTest::newRow("x 90 y") << 'x' << PI / 2 << Vec3{0, 1, 0} << Vec3{0, 0, 1};
    QTest::newRow("y 90 z") << 'y' << PI / 2 << Vec3{0, 0, 1} << Vec3{1, 0, 0};
    QTest::newRow("y 90 x") << 'y' << PI / 2 << Vec3{1, 0, 0} << Vec3{0, 0, -1};
    // 30 degrees: cos 30 = sqrt(3)/2 = 0.8660254037844386, sin 30 = 0.5
    QTest::newRow("z 30 x") << 'z' << PI / 6 << Vec3{1, 0, 0} << Vec3{0.8660254037844386, 0.5, 0};
    QTest::newRow("x -30 z") << 'x' << -PI / 6 << Vec3{0, 0, 1} << Vec3{0, 0.5, 0.8660254037844386};
    // the axis itself is left alone
    QTest::newRow("x 1 rad axe") << 'x' << 1.0 << Vec3{2, 0, 0} << Vec3{2, 0, 0};
}

void TestVecmat::rotations()
{
    QFETCH(char, axe);
    QFETCH(double, angle);
    QFETCH(Vec3, v);
    QFETCH(Vec3, attendu);
    Mat3 R;
    if (axe == 'x')
        m3_rotx(&R, angle);
    else if (axe == 'y')
        m3_roty(&R, angle);
    else
        m3_rotz(&R, angle);
    Vec3 d;
    compareVec(*m3_mulv(&d, &R, &v), attendu, tolCos);
    // the transpose turns back
    compareVec(*m3_tmulv(&d, &R, &d), v, tolCos);
}

void TestVecmat::euler313()
{
    // angles (90, 90, 0) degrees: rows (0,0,1), (1,0,0), (0,1,0) from the written-out product
    Mat3 M;
    Vec3 e{PI / 2, PI / 2, 0};
    compareMat(*m3_euler313(&M, &e), parLignes(0, 0, 1, 1, 0, 0, 0, 1, 0), tolCos);
    // (0, 0, r) is a single rotation about z
    e = Vec3{0, 0, PI / 6};
    Vec3 d;
    const Vec3 x{1, 0, 0};
    compareVec(*m3_mulv(&d, m3_euler313(&M, &e), &x), Vec3{0.8660254037844386, 0.5, 0}, tolCos);
    // any angles: the same as rotz(p) rotx(q) rotz(r) built one by one
    const double p = 0.3, q = 1.1, r = -2.0;
    e = Vec3{p, q, r};
    Mat3 Rz1, Rx, Rz2, P;
    m3_rotz(&Rz1, p);
    m3_rotx(&Rx, q);
    m3_rotz(&Rz2, r);
    m3_mul(&P, m3_mul(&P, &Rz1, &Rx), &Rz2);
    compareMat(*m3_euler313(&M, &e), P, 4 * tolCos);
}

void TestVecmat::repereLocal()
{
    Mat3 M;
    // longitude 0, latitude 0: south is -z, east is +y, zenith is +x
    compareMat(*m3_localframe(&M, 0, 0), parLignes(0, 0, 1, 0, 1, 0, -1, 0, 0), tolCos);
    // north pole on meridian 90 E: zenith +z, south along +y, east along -x
    compareMat(*m3_localframe(&M, PI / 2, PI / 2), parLignes(0, -1, 0, 1, 0, 0, 0, 0, 1), tolCos);
    // any place: a right-handed orthonormal triad (south x east = zenith)
    m3_localframe(&M, 2.0, -0.7);
    const Vec3 s = colonne(M, 0), e = colonne(M, 1), z = colonne(M, 2);
    Vec3 c;
    compareVec(*v3_cross(&c, &s, &e), z, tolCos);
    QVERIFY(std::fabs(v3_norm(&s) - 1) < tolCos && std::fabs(v3_norm(&e) - 1) < tolCos);
    QVERIFY(std::fabs(v3_dot(&s, &e)) < tolCos);
    // M^T takes the Earth-fixed zenith back to local (0, 0, 1)
    compareVec(*m3_tmulv(&c, &M, &z), Vec3{0, 0, 1}, 2 * tolCos);
}

void TestVecmat::repereVisee()
{
    Mat3 M;
    // looking along +x, horizon level: right is -y, up is +z, back is -x
    compareMat(*m3_viewframe(&M, 0, 0), parLignes(0, 0, -1, -1, 0, 0, 0, 1, 0), tolCos);
    // looking at the zenith from longitude 90: back is -z, right is +x, up is -y
    m3_viewframe(&M, PI / 2, PI / 2);
    compareVec(colonne(M, 0), Vec3{1, 0, 0}, tolCos);
    compareVec(colonne(M, 1), Vec3{0, -1, 0}, tolCos);
    compareVec(colonne(M, 2), Vec3{0, 0, -1}, tolCos);
    // any direction: right x up = back (right-handed camera)
    m3_viewframe(&M, -2.5, 0.4);
    const Vec3 r = colonne(M, 0), u = colonne(M, 1);
    Vec3 c;
    compareVec(*v3_cross(&c, &r, &u), colonne(M, 2), tolCos);
}

void TestVecmat::versGL()
{
    double G[16];
    std::fill(G, G + 16, -7.0);
    QCOMPARE(m3_togl(G, &A_ENT), G);
    // graphics layout: row i, column j at 4 j + i
    const double attendu[16] = {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 10, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k)
        QCOMPARE(G[k], attendu[k]);
    std::fill(G, G + 16, -7.0);
    m3_togl_t(G, &A_ENT);
    const double attenduT[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k)
        QCOMPARE(G[k], attenduT[k]);
}

void TestVecmat::angles_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("periode");
    QTest::addColumn<double>("mod");
    QTest::addColumn<double>("modSym");
    // reductions worked by hand, degrees
    QTest::newRow("-30") << -30.0 << 360.0 << 330.0 << -30.0;
    QTest::newRow("270") << 270.0 << 360.0 << 270.0 << -90.0;
    QTest::newRow("180") << 180.0 << 360.0 << 180.0 << -180.0;
    QTest::newRow("-180") << -180.0 << 360.0 << 180.0 << -180.0;
    QTest::newRow("725") << 725.0 << 360.0 << 5.0 << 5.0;
    QTest::newRow("-1080") << -1080.0 << 360.0 << 0.0 << 0.0;
    // hours of right ascension
    QTest::newRow("25 h") << 25.0 << 24.0 << 1.0 << 1.0;
}

void TestVecmat::angles()
{
    QFETCH(double, a);
    QFETCH(double, periode);
    QFETCH(double, mod);
    QFETCH(double, modSym);
    QVERIFY(std::fabs(angle_mod(a, periode) - mod) <= tolDeg);
    QVERIFY(std::fabs(angle_mod_sym(a, periode) - modSym) <= tolDeg);
}

void TestVecmat::reductionResteDansIntervalle()
{
    // 180 degrees is pi = 3.141592653589793
    QCOMPARE(deg2rad(180.0), 3.141592653589793);
    QCOMPARE(rad2deg(3.141592653589793 / 2), 90.0);
    // just below 0 (or below -p/2) must not come back as p (or +p/2) through rounding
    const double petits[] = {-1e-20, -1e-300, -5e-324, -0.0};
    for (double a : petits) {
        const double r = angle_mod(a, DEUX_PI);
        QVERIFY2(r >= 0.0 && r < DEUX_PI, qPrintable(QString::number(r, 'g', 17)));
        const double s = angle_mod_sym(-PI + a, DEUX_PI);
        QVERIFY2(s >= -PI && s < PI, qPrintable(QString::number(s, 'g', 17)));
    }
}

void TestVecmat::formatVecteur()
{
    const Vec3 v{1.5, -2.25, 1000};
    char buf[V3_FORMAT_TAILLE];
    QCOMPARE(v3_format(buf, &v, 8, 3), buf);
    QCOMPARE(QByteArray(buf), QByteArray("    1.500   -2.250 1000.000"));
    // a short buffer gets a cut text and nothing beyond it
    char petit[12];
    std::memset(petit, '#', sizeof petit);
    v3_format(petit, &v, 8, 3, 10);
    QCOMPARE(QByteArray(petit), QByteArray("    1.500"));
    QCOMPARE(petit[10], '#');
    QCOMPARE(petit[11], '#');
}

QTEST_APPLESS_MAIN(TestVecmat)
#include "test_vecmat.moc"
