// Calendar conversions, weekday names, date texts and the TT - UT model.
#include <QtTest>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "astro/dates.h"

namespace {

// Julian days and days of the month, in days (1e-7 d is about 9 ms).
constexpr double tolJours = 1e-7;
// Sub-day parts of the table values given to two decimals, in days.
constexpr double tolJoursTable = 1e-9;
// TT - UT, in seconds.
constexpr double tolSec = 0.005;      // values quoted to 0.01 s
constexpr double tolSecDixieme = 0.05; // values quoted to 0.1 s

constexpr double SEC_PAR_JOUR = 86400.0;

// 1998 December 31, 23:59:44: 1999 January 1.0 = JD 2451179.5 (Meeus, Astronomical
// Algorithms, Table 7.a) minus 16 s = 2451179.4998148 (to 7 decimals).
constexpr double JJ_19981231 = 2451179.4998148;

} // namespace

class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void calendrier_data();
    void calendrier();
    void reforme_data();
    void reforme();
    void jourSemaine_data();
    void jourSemaine();
    void horsDomaine();
    void textes_data();
    void textes();
    void texteTampon();
    void tdat_data();
    void tdat();
    void lecture19_data();
    void lecture19();
    void lectureNeDepassePasLaFin();
    void ajout_data();
    void ajout();
    void ajoutRefuse_data();
    void ajoutRefuse();
    void deltaT_data();
    void deltaT();
};

// Dates and Julian days both ways.
void TestDates::calendrier_data()
{
    QTest::addColumn<double>("jdec");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("annee");
    QTest::addColumn<double>("jj");
    QTest::addColumn<double>("tol");
    // Meeus, Astronomical Algorithms, Table 7.a
    QTest::newRow("2000 jan 1.5") << 1.5 << 1 << 2000 << 2451545.0 << tolJoursTable;
    QTest::newRow("1999 jan 1.0") << 1.0 << 1 << 1999 << 2451179.5 << tolJoursTable;
    QTest::newRow("1987 jan 27.0") << 27.0 << 1 << 1987 << 2446822.5 << tolJoursTable;
    QTest::newRow("1987 jun 19.5") << 19.5 << 6 << 1987 << 2446966.0 << tolJoursTable;
    QTest::newRow("1988 jan 27.0") << 27.0 << 1 << 1988 << 2447187.5 << tolJoursTable;
    QTest::newRow("1988 jun 19.5") << 19.5 << 6 << 1988 << 2447332.0 << tolJoursTable;
    QTest::newRow("1900 jan 1.0") << 1.0 << 1 << 1900 << 2415020.5 << tolJoursTable;
    QTest::newRow("1600 jan 1.0") << 1.0 << 1 << 1600 << 2305447.5 << tolJoursTable;
    QTest::newRow("1600 dec 31.0") << 31.0 << 12 << 1600 << 2305812.5 << tolJoursTable;
    QTest::newRow("837 apr 10.3") << 10.3 << 4 << 837 << 2026871.8 << tolJoursTable;
    QTest::newRow("-123 dec 31.0") << 31.0 << 12 << -123 << 1676496.5 << tolJoursTable;
    QTest::newRow("-122 jan 1.0") << 1.0 << 1 << -122 << 1676497.5 << tolJoursTable;
    QTest::newRow("-1000 jul 12.5") << 12.5 << 7 << -1000 << 1356001.0 << tolJoursTable;
    QTest::newRow("-1000 feb 29.0") << 29.0 << 2 << -1000 << 1355866.5 << tolJoursTable;
    QTest::newRow("-1001 aug 17.9") << 17.9 << 8 << -1001 << 1355671.4 << tolJoursTable;
    QTest::newRow("-4712 jan 1.5") << 1.5 << 1 << -4712 << 0.0 << tolJoursTable;
    // Meeus, examples 7.a, 7.b and 7.c
    QTest::newRow("1957 oct 4.81") << 4.81 << 10 << 1957 << 2436116.31 << tolJoursTable;
    QTest::newRow("333 jan 27.5") << 27.5 << 1 << 333 << 1842713.0 << tolJoursTable;
    QTest::newRow("-584 may 28.63") << 28.63 << 5 << -584 << 1507900.13 << tolJoursTable;
    // 1998 Dec 31 23:59:44 (see JJ_19981231)
    QTest::newRow("1998 dec 31.9998148") << 31.9998148 << 12 << 1998 << JJ_19981231 << tolJours;
}

void TestDates::calendrier()
{
    QFETCH(double, jdec);
    QFETCH(int, mois);
    QFETCH(int, annee);
    QFETCH(double, jj);
    QFETCH(double, tol);
    const double j = dat2jul(jdec, mois, annee);
    QVERIFY2(std::fabs(j - jj) <= tol,
             qPrintable(QString("dat2jul %1, expected %2").arg(j, 0, 'f', 9).arg(jj, 0, 'f', 9)));
    double d = -1;
    int m = -1, a = -1;
    jul2dat(&d, &m, &a, jj);
    QCOMPARE(a, annee);
    QCOMPARE(m, mois);
    QVERIFY2(std::fabs(d - jdec) <= tol,
             qPrintable(QString("jul2dat day %1, expected %2").arg(d, 0, 'f', 9).arg(jdec)));
}

// The Gregorian reform: 1582 October 4 (Julian) is followed by October 15 (Gregorian).
void TestDates::reforme_data()
{
    QTest::addColumn<double>("jj");
    QTest::addColumn<double>("jdec");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("annee");
    // Meeus ch. 7: 1582 October 15.0 = JD 2299160.5; the day before is October 4 (Julian)
    QTest::newRow("15 oct 1582 0h") << 2299160.5 << 15.0 << 10 << 1582;
    QTest::newRow("4 oct 1582 0h") << 2299159.5 << 4.0 << 10 << 1582;
    QTest::newRow("4 oct 1582 21h36") << 2299160.4 << 4.9 << 10 << 1582;
    QTest::newRow("15 oct 1582 12h") << 2299161.0 << 15.5 << 10 << 1582;
}

void TestDates::reforme()
{
    QFETCH(double, jj);
    QFETCH(double, jdec);
    QFETCH(int, mois);
    QFETCH(int, annee);
    double d;
    int m, a;
    jul2dat(&d, &m, &a, jj);
    QCOMPARE(a, annee);
    QCOMPARE(m, mois);
    QVERIFY(std::fabs(d - jdec) <= tolJoursTable);
    QVERIFY(std::fabs(dat2jul(jdec, mois, annee) - jj) <= tolJoursTable);
    // a day of the gap (October 5 to 14) is read as a Julian-calendar date:
    // October 10 (Julian) = October 20 (Gregorian) = JD 2299165.5
    QVERIFY(std::fabs(dat2jul(10.0, 10, 1582) - 2299165.5) <= tolJoursTable);
}

void TestDates::jourSemaine_data()
{
    QTest::addColumn<double>("jj");
    QTest::addColumn<QString>("jour");
    QTest::newRow("JD 0, Monday (Meeus ch. 7)") << 0.0 << "Lundi";
    QTest::newRow("2000 jan 1, Saturday") << 2451545.0 << "Samedi";
    QTest::newRow("1998 dec 31, Thursday") << JJ_19981231 << "Jeudi";
    QTest::newRow("1954 jun 30, Wednesday (Meeus ex. 7.e)") << 2434923.5 << "Mercredi";
    QTest::newRow("1582 oct 15, Friday") << 2299160.5 << "Vendredi";
    QTest::newRow("1582 oct 4, Thursday") << 2299159.5 << "Jeudi";
    QTest::newRow("1999 jan 3.0, Sunday") << 2451181.5 << "Dimanche";
    QTest::newRow("1999 jan 4.99, Monday") << 2451183.49 << "Lundi";
    QTest::newRow("2000 jan 4, Tuesday") << 2451548.0 << "Mardi";
}

void TestDates::jourSemaine()
{
    QFETCH(double, jj);
    QFETCH(QString, jour);
    QCOMPARE(QString(jul2jour(jj)), jour);
    QCOMPARE(QString(jul2dat(nullptr, nullptr, nullptr, jj)), jour);
    int t[6];
    QCOMPARE(QString(jul2tdat(t, jj)), jour);
}

// Julian days outside the convertible domain are taken at its nearest bound.
void TestDates::horsDomaine()
{
    double d;
    int m, a;
    // below: JD -0.5 is -4712 January 1.0 (JD 0 = January 1.5, Meeus ch. 7)
    const double bas[] = {-1.0, -1e300, -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double jj : bas) {
        QCOMPARE(QString(jul2dat(&d, &m, &a, jj)), QString("Lundi"));
        QCOMPARE(a, -4712);
        QCOMPARE(m, 1);
        QCOMPARE(d, 1.0);
    }
    // above: far future days all give the date of the upper bound, a sound one
    int borne[6], t[6];
    jul2tdat(borne, JJ_MAX_DATES);
    QVERIFY(borne[0] > 52000 && borne[1] >= 1 && borne[1] <= 12 && borne[2] >= 1 && borne[2] <= 31);
    const double haut[] = {JJ_MAX_DATES + 1e6, 1e300, std::numeric_limits<double>::infinity()};
    for (double jj : haut) {
        jul2tdat(t, jj);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(t[k], borne[k]);
    }
    // any int arguments are converted without overflow
    QVERIFY(std::isfinite(dat2jul(1.0, 1, INT_MAX)) && dat2jul(1.0, 1, INT_MAX) > 7e11);
    QVERIFY(std::isfinite(dat2jul(1.0, INT_MIN, INT_MIN)));
    QVERIFY(std::isfinite(dat2jul(1.0, INT_MAX, 2000)));
}

void TestDates::textes_data()
{
    QTest::addColumn<double>("jdec");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("annee");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("texte2");
    // 1998 December 31 at 23:59:44 (see JJ_19981231)
    QTest::newRow("1998 dec 31") << 31.9998148 << 12 << 1998
                                 << QString::fromUtf8("1998/12/31 à 23h59mn44s")
                                 << "1998/12/31 a 23h59mn44.00s";
    // 23:59:59.6 rounds to 60 s, carried into the minute and the hour, not the day
    QTest::newRow("23:59:59.6") << 1.0 + 86399.6 / SEC_PAR_JOUR << 1 << 2000
                                << QString::fromUtf8("2000/1/1 à 24h00mn00s")
                                << "2000/1/1 a 23h59mn59.60s";
    // 12:34:59.7 carries into the minute only
    QTest::newRow("12:34:59.7") << 5.0 + (12 * 3600 + 34 * 60 + 59.7) / SEC_PAR_JOUR << 7 << -44
                                << QString::fromUtf8("-44/7/5 à 12h35mn00s")
                                << "-44/7/5 a 12h34mn59.70s";
    // 12:34:56.4 rounds down
    QTest::newRow("12:34:56.4") << 9.0 + (12 * 3600 + 34 * 60 + 56.4) / SEC_PAR_JOUR << 11 << 2024
                                << QString::fromUtf8("2024/11/9 à 12h34mn56s")
                                << "2024/11/9 a 12h34mn56.40s";
}

void TestDates::textes()
{
    QFETCH(double, jdec);
    QFETCH(int, mois);
    QFETCH(int, annee);
    QFETCH(QString, texte);
    QFETCH(QString, texte2);
    char buf[DATE_TEXTE_TAILLE];
    QCOMPARE(dat2str(buf, jdec, mois, annee), buf);
    QCOMPARE(QString::fromUtf8(buf), texte);
    QCOMPARE(dat2str_2(buf, jdec, mois, annee), buf);
    QCOMPARE(QString::fromUtf8(buf), texte2);
}

// From a Julian day, and into a buffer too short.
void TestDates::texteTampon()
{
    char buf[DATE_TEXTE_TAILLE];
    QCOMPARE(QString::fromUtf8(jul2str(buf, JJ_19981231)), QString::fromUtf8("1998/12/31 à 23h59mn44s"));
    QCOMPARE(QString::fromUtf8(jul2str_2(buf, JJ_19981231)), QString("1998/12/31 a 23h59mn44.00s"));
    // 2000 January 1.5 (Meeus Table 7.a)
    QCOMPARE(QString::fromUtf8(jul2str(buf, 2451545.0)), QString::fromUtf8("2000/1/1 à 12h00mn00s"));

    char petit[14];
    std::memset(petit, '#', sizeof petit);
    QCOMPARE(jul2str_2(petit, 2451545.0, 11), petit);
    QCOMPARE(QByteArray(petit), QByteArray("2000/1/1 a"));
    QCOMPARE(petit[11], '#');
    std::memset(petit, '#', sizeof petit);
    dat2str(petit, 1.5, 1, 2000, 12);
    QCOMPARE(QByteArray(petit), QByteArray("2000/1/1 \xc3\xa0"));
    QCOMPARE(petit[12], '#');
}

void TestDates::tdat_data()
{
    QTest::addColumn<double>("jj");
    QTest::addColumn<QVector<int>>("champs");
    // see JJ_19981231
    QTest::newRow("1998-12-31 23:59:44") << JJ_19981231 << QVector<int>{1998, 12, 31, 23, 59, 44};
    // Meeus Table 7.a
    QTest::newRow("2000-01-01 12:00:00") << 2451545.0 << QVector<int>{2000, 1, 1, 12, 0, 0};
    QTest::newRow("-1001-08-17 21:36:00") << 1355671.4 << QVector<int>{-1001, 8, 17, 21, 36, 0};
    QTest::newRow("-4712-01-01 12:00:00") << 0.0 << QVector<int>{-4712, 1, 1, 12, 0, 0};
}

void TestDates::tdat()
{
    QFETCH(double, jj);
    QFETCH(QVector<int>, champs);
    int t[6];
    jul2tdat(t, jj);
    for (int k = 0; k < 6; ++k)
        QCOMPARE(t[k], champs[k]);
    QVERIFY2(std::fabs(tdat2jul(champs.constData()) - jj) <= tolJours,
             qPrintable(QString::number(tdat2jul(champs.constData()), 'f', 9)));

    // 2000 January 1, 23:59:59.6: the rounded second carries up to hour 24 of the same day
    const double jjPresqueMinuit = 2451545.0 + (12 * 3600 - 0.4) / SEC_PAR_JOUR;
    jul2tdat(t, jjPresqueMinuit);
    const int attendu[6] = {2000, 1, 1, 24, 0, 0};
    for (int k = 0; k < 6; ++k)
        QCOMPARE(t[k], attendu[k]);
}

void TestDates::lecture19_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<double>("jj");
    QTest::newRow("1998:12:31 23:59:44") << QByteArray("1998:12:31 23:59:44") << JJ_19981231;
    // any single character separates; several blanks between date and time (Meeus Table 7.a)
    QTest::newRow("other separators") << QByteArray("2000-01-01   12h00m00") << 2451545.0;
    QTest::newRow("negative year") << QByteArray("-1000:07:12 12:00:00") << 1356001.0;
    QTest::newRow("tab, trailing text") << QByteArray("1999/01/01\t00.00.00 UT") << 2451179.5;
    // a text cut short, or that does not read as six integers, gives 0.0
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("after year") << QByteArray("1998") << 0.0;
    QTest::newRow("after separator") << QByteArray("1998:") << 0.0;
    QTest::newRow("after month") << QByteArray("1998:12") << 0.0;
    QTest::newRow("after day") << QByteArray("1998:12:31") << 0.0;
    QTest::newRow("after hour") << QByteArray("1998:12:31 23") << 0.0;
    QTest::newRow("after minute") << QByteArray("1998:12:31 23:59") << 0.0;
    QTest::newRow("no second") << QByteArray("1998:12:31 23:59:") << 0.0;
    QTest::newRow("no blank before time") << QByteArray("1998:12:31T23:59:44") << 0.0;
    QTest::newRow("letters") << QByteArray("abcd:12:31 23:59:44") << 0.0;
    QTest::newRow("year too large") << QByteArray("99999999999:12:31 23:59:44") << 0.0;
}

void TestDates::lecture19()
{
    QFETCH(QByteArray, texte);
    QFETCH(double, jj);
    const double j = str19tojul(texte.constData());
    QVERIFY2(std::fabs(j - jj) <= tolJours,
             qPrintable(QString("got %1, expected %2").arg(j, 0, 'f', 9).arg(jj, 0, 'f', 9)));
}

// The reading stops at the terminating zero even when readable text follows it.
void TestDates::lectureNeDepassePasLaFin()
{
    const char coupeMois[] = "1998:12\0:31 23:59:44";
    QCOMPARE(str19tojul(coupeMois), 0.0);
    const char coupeSeparateur[] = "1998:12:31 23:59\0:44";
    QCOMPARE(str19tojul(coupeSeparateur), 0.0);
    const char coupeApresSeparateur[] = "1998:12:31 23:59:\00044";
    QCOMPARE(str19tojul(coupeApresSeparateur), 0.0);
    QCOMPARE(str19tojul(nullptr), 0.0);
}

void TestDates::ajout_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<double>("jours");
    QTest::addColumn<QByteArray>("attendu");
    // civil calendar reckoning by hand
    QTest::newRow("+5.25 d") << QByteArray("2000:05:20 14:00:00") << 5.25 << QByteArray("2000:05:25 20:00:00");
    QTest::newRow("over new year") << QByteArray("1999:12:31 23:00:00") << 1.0 / 24 << QByteArray("2000:01:01 00:00:00");
    QTest::newRow("2000 is leap") << QByteArray("2000:03:01 00:00:00") << -1.0 << QByteArray("2000:02:29 00:00:00");
    QTest::newRow("1900 is not") << QByteArray("1900:03:01 00:00:00") << -1.0 << QByteArray("1900:02:28 00:00:00");
    QTest::newRow("across the reform") << QByteArray("1582:10:04 12:00:00") << 1.0 << QByteArray("1582:10:15 12:00:00");
    QTest::newRow("year 0") << QByteArray("0001:01:01 06:30:15") << -1.0 << QByteArray("0000:12:31 06:30:15");
    QTest::newRow("-999") << QByteArray("-999:12:31 00:00:00") << 0.5 << QByteArray("-999:12:31 12:00:00");
    QTest::newRow("9999") << QByteArray("9999:12:30 00:00:00") << 1.0 << QByteArray("9999:12:31 00:00:00");
    // 23:59:59.6 rounds to the next day's 0h, not to a 24th hour of the same day
    QTest::newRow("seconds rounded to midnight") << QByteArray("2026:12:16 23:59:59") << 0.6 / 86400
                                                 << QByteArray("2026:12:17 00:00:00");
}

void TestDates::ajout()
{
    QFETCH(QByteArray, texte);
    QFETCH(double, jours);
    QFETCH(QByteArray, attendu);
    char buf[DATE_TEXTE_TAILLE];
    std::memset(buf, '#', sizeof buf);
    std::memcpy(buf, texte.constData(), texte.size() + 1);
    QCOMPARE(add2date(buf, jours), buf);
    QCOMPARE(QByteArray(buf), attendu);
}

// Refusals leave the text as it was.
void TestDates::ajoutRefuse_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<double>("jours");
    QTest::newRow("year 10000") << QByteArray("9999:12:31 12:00:00") << 1.0;
    // 23:59:59.6 of the last day: rounded, it falls in year 10000 (found by fuzzing, where it
    // gave "9999:12:31 24:00:00")
    QTest::newRow("rounded into year 10000") << QByteArray("9999:12:31 23:59:57") << 2.6 / 86400;
    QTest::newRow("year -1000") << QByteArray("-999:01:01 00:00:00") << -1.0;
    QTest::newRow("cut short") << QByteArray("1998:12:31 23:59") << 1.0;
    QTest::newRow("cut short, far days") << QByteArray("1998:12") << 2451545.0;
    QTest::newRow("shorter than 19") << QByteArray("2000:5:20 14:00:00") << 1.0;
    QTest::newRow("far future") << QByteArray("2000:05:20 14:00:00") << 1e12;
    QTest::newRow("NaN days") << QByteArray("2000:05:20 14:00:00") << std::nan("");
}

void TestDates::ajoutRefuse()
{
    QFETCH(QByteArray, texte);
    QFETCH(double, jours);
    char buf[DATE_TEXTE_TAILLE];
    std::memset(buf, '#', sizeof buf);
    std::memcpy(buf, texte.constData(), texte.size() + 1);
    QCOMPARE(add2date(buf, jours), static_cast<char *>(nullptr));
    QCOMPARE(QByteArray(buf), texte);
    QCOMPARE(buf[texte.size() + 1], '#');
    QCOMPARE(add2date(nullptr, 1.0), static_cast<char *>(nullptr));
}

void TestDates::deltaT_data()
{
    QTest::addColumn<double>("jj");
    QTest::addColumn<double>("dtSec");
    QTest::addColumn<double>("tol");
    // Values of the TT - UT model at its epochs and on both sides of its joins, in seconds.
    const double avant = 1e-6; // one day-millionth before a join
    QTest::newRow("1998 dec 31 23:59:44") << JJ_19981231 << 63.20 << tolSec;
    QTest::newRow("2000 jan 1.5") << 2451545.0 << 63.86 << tolSec;
    QTest::newRow("just before 2000") << 2451545.0 - avant << 63.83 << tolSec;
    QTest::newRow("1880 jan 1.5") << 2407716.0 << -11.26 << tolSec;
    QTest::newRow("just before 1880") << 2407716.0 - avant << -11.26 << tolSec;
    QTest::newRow("1850 jan 1.5") << 2396759.0 << 6.6 << tolSecDixieme;
    QTest::newRow("1848") << 2396028.0 << 5.53 << tolSec;
    QTest::newRow("just before 1848") << 2396028.0 - avant << 5.53 << tolSec;
    QTest::newRow("1664") << 2328824.0 << 45.0 << tolSecDixieme;
    QTest::newRow("just before 1664") << 2328824.0 - avant << 45.97 << tolSec;
    QTest::newRow("1625 jan 1.5") << 2314580.0 << 40.65 << tolSec;
}

void TestDates::deltaT()
{
    QFETCH(double, jj);
    QFETCH(double, dtSec);
    QFETCH(double, tol);
    const double s = jul2deltaET(jj) * SEC_PAR_JOUR;
    QVERIFY2(std::fabs(s - dtSec) <= tol,
             qPrintable(QString("JD %1: %2 s, expected %3 s +- %4 s")
                            .arg(jj, 0, 'f', 7).arg(s, 0, 'f', 4).arg(dtSec).arg(tol)));
}

QTEST_APPLESS_MAIN(TestDates)
#include "test_dates.moc"
