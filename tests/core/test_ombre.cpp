// Satellites in the Earth's shadow: cases whose answer is plain geometry.
#include <QtTest>

#include "astro/reperes.h"
#include "sat/ombre.h"

class TestOmbre : public QObject
{
    Q_OBJECT

private slots:
    void cas_data();
    void cas();
};

void TestOmbre::cas_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<bool>("ombre");
    // the Sun 1 au away along +x; the shadow is nearly the cylinder of radius R behind the Earth
    QTest::newRow("nuit, sur l'axe") << -7000e3 << 0.0 << 0.0 << true;
    QTest::newRow("jour") << 7000e3 << 0.0 << 0.0 << false;
    QTest::newRow("terminateur") << 0.0 << 7000e3 << 0.0 << false;
    QTest::newRow("nuit, juste dans l'ombre") << -7000e3 << 6300e3 << 0.0 << true;
    QTest::newRow("nuit, juste hors de l'ombre") << -7000e3 << 0.0 << 6450e3 << false;
    QTest::newRow("géostationnaire, équinoxe, minuit") << -42164e3 << 0.0 << 0.0 << true;
    QTest::newRow("géostationnaire, solstice") << -42164e3 << 0.0 << 42164e3 * 0.4 << false;
}

void TestOmbre::cas()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(bool, ombre);
    const Vec3 soleil{1.495978707e11, 0.0, 0.0};
    QCOMPARE(dansOmbreTerre(Vec3{x, y, z}, soleil, TERRE_RAYON_EQ_M), ombre);
}

QTEST_APPLESS_MAIN(TestOmbre)
#include "test_ombre.moc"
