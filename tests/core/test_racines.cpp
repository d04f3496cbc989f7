// Crossings and maxima of functions whose roots are known in closed form.
#include <QtTest>

#include <cmath>

#include "astro/racines.h"

class TestRacines : public QObject
{
    Q_OBJECT

private slots:
    void croisementsDuSinus_data();
    void croisementsDuSinus();
    void pasAdaptatif();
    void indefiniSansCroisement();
    void maximaDuCosinus();
    void maximumAuBord();
    void maximumLoinDeLOrigine_data();
    void maximumLoinDeLOrigine();
};

void TestRacines::croisementsDuSinus_data()
{
    QTest::addColumn<double>("niveau");
    QTest::addColumn<double>("pas");
    // sin t = niveau on [0, 4π]: t = asin(niveau) (rising), π - asin(niveau) (setting), + 2π
    QTest::newRow("zéro, pas fin") << 0.0 << 0.1;
    QTest::newRow("0,5, pas grossier") << 0.5 << 0.9;
    QTest::newRow("-0,99, près des creux") << -0.99 << 0.05;
}

void TestRacines::croisementsDuSinus()
{
    QFETCH(double, niveau);
    QFETCH(double, pas);
    const auto f = [niveau](double t) { return std::sin(t) - niveau; };
    // starting just after 0 so that the zero level's root at 0 is not on the first sample
    const auto c = racines::croisements(f, 1e-3, 4.0 * M_PI, pas, 1e-10);
    const double a = std::asin(niveau);
    std::vector<std::pair<double, bool>> attendus;
    for (int k = 0; k < 3; ++k) {
        for (const auto &r : {std::make_pair(a + 2 * M_PI * k, true),
                              std::make_pair(M_PI - a + 2 * M_PI * k, false)})
            if (r.first > 1e-3 && r.first < 4.0 * M_PI)
                attendus.push_back(r);
    }
    std::sort(attendus.begin(), attendus.end());
    QCOMPARE(int(c.size()), int(attendus.size()));
    for (size_t i = 0; i < c.size(); ++i) {
        QVERIFY2(std::fabs(c[i].t - attendus[i].first) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(c[i].montant, attendus[i].second);
    }
}

void TestRacines::pasAdaptatif()
{
    // f(t) = 1 - t² + small ripple: rate at most 2|t| + 0.01; the step |v| / max rate never
    // jumps over the two roots near ±1, however large the interval.
    const auto f = [](double t) { return 1.0 - t * t; };
    int appels = 0;
    const auto g = [&](double t) { ++appels; return f(t); };
    const auto pas = [](double t, double v) { return std::fabs(v) / (2.0 * std::fabs(t) + 2.0) + 1e-6; };
    const auto c = racines::croisements(g, -50.0, 50.0, pas, 1e-12);
    QCOMPARE(int(c.size()), 2);
    QVERIFY(std::fabs(c[0].t + 1.0) < 1e-10 && c[0].montant);
    QVERIFY(std::fabs(c[1].t - 1.0) < 1e-10 && !c[1].montant);
    QVERIFY2(appels < 2000, qPrintable(QString::number(appels)));  // not a fine step everywhere
}

void TestRacines::indefiniSansCroisement()
{
    // Undefined after t = 2 (a satellite that decayed): the fall to "not a number" is no crossing.
    const auto f = [](double t) { return t < 2.0 ? t - 1.0 : std::nan(""); };
    const auto c = racines::croisements(f, 0.0, 5.0, 0.3, 1e-9);
    QCOMPARE(int(c.size()), 1);
    QVERIFY(std::fabs(c[0].t - 1.0) < 1e-9);
}

void TestRacines::maximaDuCosinus()
{
    // cos(t - 0.3) has its maxima at 0.3 + 2πk
    const auto f = [](double t) { return std::cos(t - 0.3); };
    const auto m = racines::maxima(f, 0.0, 13.0, 0.5, 1e-9);
    QCOMPARE(int(m.size()), 2);
    QVERIFY(std::fabs(m[0].t - 0.3) < 1e-7);
    QVERIFY(std::fabs(m[1].t - 0.3 - 2 * M_PI) < 1e-7);
    QVERIFY(std::fabs(m[1].valeur - 1.0) < 1e-12);
}

void TestRacines::maximumAuBord()
{
    const auto m = racines::maximum([](double t) { return t; }, 0.0, 2.0, 1e-9);
    QCOMPARE(m.t, 2.0);
    // Not listed as an interior maximum
    QVERIFY(racines::maxima([](double t) { return t; }, 0.0, 2.0, 0.1, 1e-9).empty());
}

void TestRacines::maximumLoinDeLOrigine_data()
{
    QTest::addColumn<double>("origine");
    // instants in seconds since J2000: a day's maximum in 2026 stands near 8.5e8 s
    QTest::newRow("près de l'origine") << 0.0;
    QTest::newRow("2026 en secondes") << 8.5e8;
}

// The tolerance asked for holds however far the instants are from their origin: a peak that
// is not a parabola (|t - t0|^1.5) leaves the search to its golden sections.
void TestRacines::maximumLoinDeLOrigine()
{
    QFETCH(double, origine);
    const double t0 = origine + 31234.567;
    const auto f = [t0](double t) { return -std::pow(std::fabs(t - t0), 1.5); };
    const double a = origine + 20000.0, b = origine + 60000.0;
    const auto m = racines::maximum(f, a, b, 0.01);
    QVERIFY2(std::fabs(m.t - t0) < 0.01, qPrintable(QString::number(m.t - t0)));
    const auto liste = racines::maxima(f, a, b, 3600.0, 0.01);
    QCOMPARE(int(liste.size()), 1);
    QVERIFY2(std::fabs(liste[0].t - t0) < 0.01, qPrintable(QString::number(liste[0].t - t0)));
}

QTEST_APPLESS_MAIN(TestRacines)
#include "test_racines.moc"
