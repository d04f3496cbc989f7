// SGP4/SDP4 against the published verification set (Vallado et al. 2006): every listed
// state of every case, and the cases whose listing stops on an error.
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "verification_sgp4.h"

#include <QFile>
#include <QMap>
#include <QVector>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

constexpr double TOL_POSITION_KM = 1e-6;
constexpr double TOL_VITESSE_KM_S = 1e-9;

using Cas = CasVerificationSGP4;

struct Ligne {
    double t;
    double r[3], v[3];
};

// The listed states, one block per case in the order of the element sets.
QVector<QVector<Ligne>> lisSorties()
{
    QVector<QVector<Ligne>> blocs;
    QFile f(donnee("sgp4/tcppver.out"));
    if (!f.open(QIODevice::ReadOnly))
        return blocs;
    while (!f.atEnd()) {
        const QList<QByteArray> mots = f.readLine().simplified().split(' ');
        if (mots.size() == 2 && mots[1] == "xx") {
            blocs.append(QVector<Ligne>());
        } else if (mots.size() >= 7 && !blocs.isEmpty()) {
            Ligne li;
            li.t = mots[0].toDouble();
            for (int k = 0; k < 3; ++k) {
                li.r[k] = mots[1 + k].toDouble();
                li.v[k] = mots[4 + k].toDouble();
            }
            blocs.last().append(li);
        }
    }
    return blocs;
}

// Times of the listing: the epoch, then from the start by the step, the stop included.
QVector<double> grille(const Cas &c)
{
    QVector<double> t{0.0};
    double x = c.debut;
    if (c.debut != 0.0)
        t << x;
    while (x < c.fin) {
        x = std::min(x + c.pas, c.fin);
        t << x;
    }
    return t;
}

} // namespace

class TestSGP4 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jeuDeVerification_data();
    void jeuDeVerification();
    void pireCas();
    void elementsHorsDomaine_data();
    void elementsHorsDomaine();
    void tempsArbitraireDansLesDeuxSens();

private:
    QVector<Cas> cas;
    QVector<QVector<Ligne>> sorties;
    double pirePos = 0, pireVit = 0;
    QString pirePosCas, pireVitCas;
};

void TestSGP4::initTestCase()
{
    cas = lisCasVerificationSGP4(donnee("sgp4/SGP4-VER.TLE"));
    sorties = lisSorties();
    QCOMPARE(cas.size(), 33);
    QCOMPARE(sorties.size(), cas.size());
}

void TestSGP4::jeuDeVerification_data()
{
    QTest::addColumn<int>("indice");
    for (int k = 0; k < cas.size(); ++k)
        QTest::newRow(QByteArray::number(cas[k].numero) + (k == cas.size() - 1 ? " (2009)" : ""))
            << k;
}

// Each listed state within 1e-6 km and 1e-9 km/s; a listing that ends before the stop
// time ends on an error of the theory, which the propagator must meet at the next time.
// A set whose listing only repeats the previous case's last state was refused by the
// reference at its set-up.
void TestSGP4::jeuDeVerification()
{
    QFETCH(int, indice);
    const Cas &c = cas[indice];
    const QVector<Ligne> &attendu = sorties[indice];
    TwoLE jeu;
    jeu.set("verification", c.ligne1.constData(), c.ligne2.constData());
    QCOMPARE(jeu.numCatalogue, c.numero);
    PropagateurSGP4 p;
    const int codeInit = p.init(elementsDeTLE(jeu));

    const bool refuseALaReference = indice > 0 && attendu.size() == 1 && !sorties[indice - 1].isEmpty()
                                    && std::memcmp(attendu[0].r, sorties[indice - 1].last().r,
                                                   sizeof attendu[0].r) == 0;
    if (refuseALaReference) {
        QVERIFY2(codeInit != SGP4_OK, "the reference refuses this set at its set-up");
        double r[3], v[3];
        QVERIFY(p.propage(0.0, r, v) != SGP4_OK);
        return;
    }
    QCOMPARE(codeInit, int(SGP4_OK));

    const QVector<double> temps = grille(c);
    QVERIFY(attendu.size() <= temps.size());
    for (int k = 0; k < attendu.size(); ++k) {
        QCOMPARE(attendu[k].t, temps[k]);
        double r[3], v[3];
        const int code = p.propage(temps[k], r, v);
        QVERIFY2(code == SGP4_OK, qPrintable(QStringLiteral("erreur %1 a t = %2").arg(code).arg(temps[k])));
        for (int j = 0; j < 3; ++j) {
            const double dr = std::fabs(r[j] - attendu[k].r[j]);
            const double dv = std::fabs(v[j] - attendu[k].v[j]);
            const QString ou = QStringLiteral("%1 t=%2 min").arg(c.numero).arg(temps[k]);
            if (dr > pirePos) {
                pirePos = dr;
                pirePosCas = ou;
            }
            if (dv > pireVit) {
                pireVit = dv;
                pireVitCas = ou;
            }
            QVERIFY2(dr <= TOL_POSITION_KM,
                     qPrintable(ou + QStringLiteral(" r[%1] = %2, attendu %3").arg(j).arg(r[j], 0, 'f', 9).arg(attendu[k].r[j], 0, 'f', 9)));
            QVERIFY2(dv <= TOL_VITESSE_KM_S,
                     qPrintable(ou + QStringLiteral(" v[%1] = %2, attendu %3").arg(j).arg(v[j], 0, 'f', 12).arg(attendu[k].v[j], 0, 'f', 12)));
        }
    }
    if (attendu.size() < temps.size()) {
        double r[3] = {1, 2, 3}, v[3] = {4, 5, 6};
        const int code = p.propage(temps[attendu.size()], r, v);
        QVERIFY2(code != SGP4_OK, qPrintable(QStringLiteral("pas d'erreur a t = %1").arg(temps[attendu.size()])));
        QCOMPARE(r[0], 1.0);  // a refused instant leaves the outputs untouched
        QCOMPARE(v[2], 6.0);
    }
}

// The largest differences met over the whole set (printed for the record).
void TestSGP4::pireCas()
{
    std::printf("Pire ecart de position : %.3e km (%s)\n", pirePos, qPrintable(pirePosCas));
    std::printf("Pire ecart de vitesse  : %.3e km/s (%s)\n", pireVit, qPrintable(pireVitCas));
    QVERIFY(pirePos > 0.0 && pirePos <= TOL_POSITION_KM);
    QVERIFY(pireVit > 0.0 && pireVit <= TOL_VITESSE_KM_S);
}

void TestSGP4::elementsHorsDomaine_data()
{
    QTest::addColumn<double>("exc");
    QTest::addColumn<double>("mouvMoyen");
    QTest::addColumn<double>("incl");
    QTest::addColumn<int>("code");
    const double n = 15.5 / (1440.0 / (2.0 * M_PI));
    QTest::newRow("excentricite 1") << 1.0 << n << 0.9 << int(SGP4_EXCENTRICITE_MOYENNE);
    QTest::newRow("excentricite negative") << -0.1 << n << 0.9 << int(SGP4_EXCENTRICITE_MOYENNE);
    QTest::newRow("mouvement moyen nul") << 0.001 << 0.0 << 0.9 << int(SGP4_MOUVEMENT_MOYEN);
    QTest::newRow("mouvement moyen negatif") << 0.001 << -n << 0.9 << int(SGP4_MOUVEMENT_MOYEN);
    QTest::newRow("inclinaison NaN") << 0.001 << n << std::nan("") << int(SGP4_ELEMENTS_INVALIDES);
    QTest::newRow("mouvement moyen infini") << 0.001 << HUGE_VAL << 0.9 << int(SGP4_ELEMENTS_INVALIDES);
    // perigee inside the Earth: refused at the epoch as decayed
    QTest::newRow("perigee sous la surface") << 0.3 << n << 0.9 << int(SGP4_RENTREE);
}

void TestSGP4::elementsHorsDomaine()
{
    QFETCH(double, exc);
    QFETCH(double, mouvMoyen);
    QFETCH(double, incl);
    QFETCH(int, code);
    ElementsSGP4 el;
    el.epoqueJJ = 2461000.5;
    el.exc = exc;
    el.mouvMoyen = mouvMoyen;
    el.incl = incl;
    el.anomalieMoy = 0.0;  // at perigee
    PropagateurSGP4 p;
    QCOMPARE(p.init(el), code);
    QVERIFY(!p.valide());
    double r[3], v[3];
    QVERIFY(p.propage(10.0, r, v) != SGP4_OK);
    QVERIFY(p.propage(std::nan(""), r, v) != SGP4_OK);
}

// The resonance integrator keeps its last step: states asked in any order (back and forth
// across the epoch) equal those of a fresh propagator asked once.
void TestSGP4::tempsArbitraireDansLesDeuxSens()
{
    const QVector<int> profonds{8195, 9998, 24208, 26975};
    for (const Cas &c : cas) {
        if (!profonds.contains(c.numero))
            continue;
        TwoLE jeu;
        jeu.set("x", c.ligne1.constData(), c.ligne2.constData());
        PropagateurSGP4 suivi;
        QCOMPARE(suivi.init(elementsDeTLE(jeu)), int(SGP4_OK));
        QVERIFY(suivi.profond());
        for (double t : {3000.0, -2000.0, 5000.0, 700.0, -7000.0, 1.0, 10000.0}) {
            PropagateurSGP4 neuf;
            QCOMPARE(neuf.init(elementsDeTLE(jeu)), int(SGP4_OK));
            double r1[3], v1[3], r2[3], v2[3];
            QCOMPARE(suivi.propage(t, r1, v1), int(SGP4_OK));
            QCOMPARE(neuf.propage(t, r2, v2), int(SGP4_OK));
            for (int k = 0; k < 3; ++k) {
                QVERIFY(std::fabs(r1[k] - r2[k]) < 1e-7);
                QVERIFY(std::fabs(v1[k] - v2[k]) < 1e-10);
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestSGP4)
#include "test_sgp4.moc"
