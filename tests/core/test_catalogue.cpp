// Star catalogue, star names and constellation figures: the built-in data and small
// fixtures for the faults of each file.
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "astro/catalogue.h"
#include "astro/rapport.h"
#include "capture_stderr.h"

namespace {

const QString DONNEES = QStringLiteral(CAELORA_TEST_DATA "/");
constexpr double tolArcsec = 0.01;
constexpr double ARCSEC_PAR_RAD = 206264.80624709636;

// Reports received through rapporteErreur, as "titre|texte".
QStringList rapports;
void collecte(const QString &titre, const QString &texte)
{
    rapports << titre + QLatin1Char('|') + texte;
}

double hmsDeg(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0; }
double dmsDeg(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

QStringList abreviations()
{
    QStringList l;
    for (int i = 0; i < nbConstellations; ++i)
        l << QString::fromUtf8(tableConstellations[i].abbr);
    return l;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rapports.clear();
        installeRapporteur(collecte);
    }
    void cleanup() { installeRapporteur(nullptr); }

    void ressourceEtoiles();
    void etoiles_data();
    void etoiles();
    void fixtureEtoiles();
    void echecsCatalogue();
    void nombresFautifs();
    void ligneEnorme();
    void echecsNoms();
    void ressourceConstellations();
    void figures();
    void figuresFautives_data();
    void figuresFautives();
    void echecsConstellations();
};

void TestCatalogue::ressourceEtoiles()
{
    QCOMPARE(loadStarCatalogue(), tableEtoiles);
    QCOMPARE(rapports, QStringList());
    // Bright Star Catalogue, 5th rev. ed.: 9110 entries, of which 14 have no position.
    QCOMPARE(nbStars, 9110);
    int valides = 0, noms = 0;
    for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
        valides += tableEtoiles[hr].valid;
        noms += tableEtoiles[hr].properName[0] != '\0';
        QCOMPARE(tableEtoiles[hr].hr, hr);
    }
    QCOMPARE(valides, 9110 - 14);
    QCOMPARE(noms, 111);  // data lines of the names resource
    QVERIFY(!tableEtoiles[0].valid);
}

void TestCatalogue::etoiles_data()
{
    QTest::addColumn<int>("hr");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<double>("raDeg");
    QTest::addColumn<double>("decDeg");
    QTest::addColumn<double>("vmag");
    QTest::addColumn<QString>("desig");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("nom");

    // Catalogue lines of the Bright Star Catalogue (5th rev. ed.) and the 100Stars names.
    QTest::newRow("HR 1, sans designation") << 1 << true << hmsDeg(0, 5, 9.9) << dmsDeg(45, 13, 45)
                                            << 6.70 << "?1" << "?1:" << "";
    QTest::newRow("HR 3, Flamsteed") << 3 << true << hmsDeg(0, 5, 20.1) << -dmsDeg(5, 42, 27) << 4.61
                                     << "33" << "33:Psc" << "";
    QTest::newRow("HR 2491, Sirius") << 2491 << true << hmsDeg(6, 45, 8.9) << -dmsDeg(16, 42, 58)
                                     << -1.46 << QString::fromUtf8("\u03b1")
                                     << QString::fromUtf8("\u03b1:CMa") << "Sirius";
    QTest::newRow("HR 5459, lettre et indice") << 5459 << true << hmsDeg(14, 39, 35.9)
                                               << -dmsDeg(60, 50, 7) << -0.01
                                               << QString::fromUtf8("\u03b11")
                                               << QString::fromUtf8("\u03b11:Cen") << "Rigil_Kentaurus";
    QTest::newRow("HR 4375, xi") << 4375 << true << hmsDeg(11, 18, 11.0) << dmsDeg(31, 31, 45) << 4.41
                                 << QString::fromUtf8("\u03be") << QString::fromUtf8("\u03be:UMa") << "";
    QTest::newRow("HR 193, omicron") << 193 << true << hmsDeg(0, 44, 43.5) << dmsDeg(48, 17, 4) << 4.54
                                     << QString::fromUtf8("\u03bf") << QString::fromUtf8("\u03bf:Cas") << "";
    QTest::newRow("HR 180, mu") << 180 << true << hmsDeg(0, 41, 19.6) << -dmsDeg(46, 5, 6) << 4.59
                                << QString::fromUtf8("\u03bc") << QString::fromUtf8("\u03bc:Phe") << "";
    // Nova 1572: no position; its name field gives the Bayer field "VA 1", not a Greek letter.
    QTest::newRow("HR 92, sans position") << 92 << false << 0.0 << 0.0 << 0.0 << "" << ":572" << "";
}

void TestCatalogue::etoiles()
{
    QFETCH(int, hr);
    QFETCH(bool, valide);
    QFETCH(double, raDeg);
    QFETCH(double, decDeg);
    QFETCH(double, vmag);
    QFETCH(QString, desig);
    QFETCH(QString, label);
    QFETCH(QString, nom);
    if (nbStars != 9110)
        QVERIFY(loadStarCatalogue());
    const Etoile &e = tableEtoiles[hr];
    QCOMPARE(e.hr, hr);
    QCOMPARE(e.valid, valide);
    QVERIFY(std::fabs(e.ra2000 * RAD_EN_DEG - raDeg) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(e.dec2000 * RAD_EN_DEG - decDeg) * 3600.0 < tolArcsec);
    QCOMPARE(e.vmag, vmag);
    QCOMPARE(QString::fromUtf8(e.desig), desig);
    QCOMPARE(QString::fromUtf8(e.label), label);
    QCOMPARE(QString::fromUtf8(e.properName), nom);
    // Every place starts at J2000.0.
    QCOMPARE(e.epoch, 0.0);
    QCOMPARE(e.raDate(), e.ra2000);
    QCOMPARE(e.decDate(), e.dec2000);
    if (valide) {
        // unit vector (cos d cos a, cos d sin a, sin d) of the catalogue place
        const double a = raDeg * DEG_EN_RAD, d = decDeg * DEG_EN_RAD;
        const Vec3 u{std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
        for (const Vec3 *v : {&e.uEpoch, &e.uMoyen, &e.uDate})
            QVERIFY(std::hypot(v->x - u.x, v->y - u.y, v->z - u.z) * ARCSEC_PAR_RAD < tolArcsec);
    }
}

// Proper motion of Sirius, catalogue columns 149-160: -0.553"/yr on the sky in right
// ascension, -1.205"/yr in declination; plus the synthetic lines of the fixture.
void TestCatalogue::fixtureEtoiles()
{
    QVERIFY(loadStarCatalogue());
    const Etoile &sirius = tableEtoiles[2491];
    QVERIFY(std::fabs(sirius.pmDec * ARCSEC_PAR_RAD - (-1.205)) < 1e-9);
    QVERIFY(std::fabs(sirius.pmRa * std::cos(sirius.dec2000) * ARCSEC_PAR_RAD - (-0.553)) < 1e-9);
    QVERIFY(std::fabs(sirius.pmTotal * ARCSEC_PAR_RAD - std::hypot(0.553, 1.205)) < 1e-9);

    rapports.clear();
    QCOMPARE(loadStarCatalogue(DONNEES + "catalogue_fixture.dat", DONNEES + "catalogue_noms.txt"),
             tableEtoiles);
    // Two lines with HR 0 and 9111 are refused, one per message; the short line is skipped.
    const QString horsLimite = QStringLiteral("ERREUR|Numéro d'étoile hors limte\ndans le catalogue d'étoiles V50");
    QCOMPARE(rapports, QStringList() << horsLimite << horsLimite);
    QCOMPARE(nbStars, 5);
    QVERIFY(!tableEtoiles[14].valid);
    QCOMPARE(tableEtoiles[14].hr, 0);  // the cleared record
    QCOMPARE(tableEtoiles[2491].hr, 0);  // nothing left of the previous load

    struct Cas { int hr; bool valide; const char *desig; const char *label; const char *nom; };
    const Cas cas[] = {
        {10, true, "", ":Ori", ""},                              // letters VA: no Greek letter
        {11, true, "", ":Ori", ""},                              // Bayer field "1": no letter
        {12, true, "\u03ba2", "\u03ba2:Ori", "Fixture_Star"},    // Kap2, Flamsteed ignored
        {13, true, "45", "45:Ori", "Deux"},                      // name line ending in CR LF
        {15, false, "7", "7:Ori", ""},                           // blank second digit of the seconds
    };
    for (const Cas &c : cas) {
        const Etoile &e = tableEtoiles[c.hr];
        QCOMPARE(e.hr, c.hr);
        QCOMPARE(e.valid, c.valide);
        QCOMPARE(QByteArray(e.desig), QByteArray(c.desig));
        QCOMPARE(QByteArray(e.label), QByteArray(c.label));
        QCOMPARE(QByteArray(e.properName), QByteArray(c.nom));
    }
    // 05h35m08.3s -05d23m28s, V 2.06, +0.010 -0.020 "/yr (fixture line of HR 12)
    const Etoile &e = tableEtoiles[12];
    QVERIFY(std::fabs(e.ra2000 * RAD_EN_DEG - hmsDeg(5, 35, 8.3)) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(e.dec2000 * RAD_EN_DEG + dmsDeg(5, 23, 28)) * 3600.0 < tolArcsec);
    QCOMPARE(e.vmag, 2.06);
    QCOMPARE(QByteArray(e.bayer), QByteArray("Kap2"));
    QCOMPARE(QByteArray(e.constel), QByteArray("Ori"));
    QCOMPARE(e.flamsteed, 12);
    QCOMPARE(QByteArray(e.nameField), QByteArray(" 12Kap2Ori"));  // columns 5-14 as read
    QVERIFY(std::fabs(e.pmDec * ARCSEC_PAR_RAD + 0.020) < 1e-9);
    QVERIFY(std::fabs(tableEtoiles[13].vmag + 0.50) < 1e-12);
}

void TestCatalogue::echecsCatalogue()
{
    QCOMPARE(loadStarCatalogue(DONNEES + "catalogue_absent.dat"), static_cast<Etoile *>(nullptr));
    QCOMPARE(rapports, QStringList() << "ERREUR|Erreur à l'accès du catalogue d'étoile V50"
                                     << "ERREUR|Echec lecture Catalogue étoile V50");
    QCOMPARE(nbStars, 0);

    rapports.clear();
    QCOMPARE(loadStarCatalogue(DONNEES + "catalogue_court.dat"), static_cast<Etoile *>(nullptr));
    QCOMPARE(rapports, QStringList() << "ERREUR|Echec lecture Catalogue étoile V50");
    QCOMPARE(nbStars, 0);
}

// Number columns holding "nan", "inf" or an exponent (1e308, 1e99), or a declination past
// the pole: each star is read but kept out of the sky, with finite values; the sound line
// of HR 12 beside them is read as usual.
void TestCatalogue::nombresFautifs()
{
    QCOMPARE(loadStarCatalogue(DONNEES + "catalogue_nombres_fautifs.dat", DONNEES + "catalogue_noms.txt"),
             tableEtoiles);
    QCOMPARE(nbStars, 7);
    QVERIFY(tableEtoiles[12].valid);
    QVERIFY(std::fabs(tableEtoiles[12].ra2000 * RAD_EN_DEG - hmsDeg(5, 35, 8.3)) * 3600.0 < tolArcsec);
    QCOMPARE(tableEtoiles[12].vmag, 2.06);
    for (int hr = 20; hr <= 25; ++hr) {
        const Etoile &e = tableEtoiles[hr];
        QCOMPARE(e.hr, hr);
        QVERIFY2(!e.valid, qPrintable(QString::number(hr)));
        for (double x : {e.ra2000, e.dec2000, e.pmRa, e.pmDec, e.pmTotal, e.vmag, e.uEpoch.x, e.uEpoch.y, e.uEpoch.z})
            QVERIFY2(std::isfinite(x), qPrintable(QString::number(hr)));
    }
}

// A line of 300 MB is skipped a piece at a time, never held whole: the stars around it
// are read and the peak memory of the process grows by far less than the line.
void TestCatalogue::ligneEnorme()
{
    QTemporaryFile f;
    QVERIFY(f.open());
    QFile fixture(DONNEES + "catalogue_nombres_fautifs.dat");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray etoiles = fixture.readAll();
    const QByteArray ligne12 = etoiles.left(etoiles.indexOf('\n') + 1);
    QVERIFY(f.write(ligne12) == ligne12.size());
    const QByteArray morceau(1 << 20, '7');
    constexpr int MEGAS = 300;
    for (int k = 0; k < MEGAS; ++k)
        QVERIFY(f.write(morceau) == morceau.size());
    QByteArray ligne13 = ligne12;
    ligne13.replace(0, 4, "  13");
    QVERIFY(f.write("\n" + ligne13) == ligne13.size() + 1);
    f.close();

    rusage avant{};
    getrusage(RUSAGE_SELF, &avant);
    QCOMPARE(loadStarCatalogue(f.fileName(), DONNEES + "catalogue_noms.txt"), tableEtoiles);
    rusage apres{};
    getrusage(RUSAGE_SELF, &apres);
    QCOMPARE(nbStars, 2);
    QVERIFY(tableEtoiles[12].valid);
    QVERIFY(tableEtoiles[13].valid);
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer keeps freed blocks in quarantine: the peak tells nothing there)
    const long croissanceKo = apres.ru_maxrss - avant.ru_maxrss;
    QVERIFY2(croissanceKo < 32 * 1024, qPrintable(QString::number(croissanceKo)));
#endif
}

void TestCatalogue::echecsNoms()
{
    QCOMPARE(loadStarCatalogue(QStringLiteral(":/catalogV50"), DONNEES + "catalogue_noms_absent.txt"),
             tableEtoiles);
    QCOMPARE(rapports, QStringList()
                           << "ERREUR|Erreur à l'accès du fichier contenant les noms de 100 étoiles"
                           << "ERREUR|Echec lecture fichier nom des étoiles");
    QCOMPARE(nbStars, 9110);
    QCOMPARE(tableEtoiles[2491].properName[0], '\0');

    // Lines numbered 0 and 9200 are ignored without a message: no name read.
    rapports.clear();
    QCOMPARE(loadStarCatalogue(QStringLiteral(":/catalogV50"), DONNEES + "catalogue_noms_vides.txt"),
             tableEtoiles);
    QCOMPARE(rapports, QStringList() << "ERREUR|Echec lecture fichier nom des étoiles");
}

void TestCatalogue::ressourceConstellations()
{
    QVERIFY(loadStarCatalogue());
    CaptureStderr err;
    QCOMPARE(loadConstellations(), tableConstellations);
    QCOMPARE(err.texte(), QString());
    QCOMPARE(rapports, QStringList());
    QCOMPARE(nbConstellations, 54);
    // First record of the resource: "Constellation And : Andromède",
    // stars 15 165 337 603 269 226, segments 0 1 1 2 3 2 2 4 4 5.
    const Constellation &c = tableConstellations[0];
    QCOMPARE(QByteArray(c.abbr), QByteArray("And"));
    QCOMPARE(QString::fromUtf8(c.name), QString::fromUtf8("Andromède"));
    QCOMPARE(c.starHr, (std::vector<int>{15, 165, 337, 603, 269, 226}));
    QCOMPARE(c.nStars, 6);
    QCOMPARE(c.segA, (std::vector<int>{0, 1, 3, 2, 4}));
    QCOMPARE(c.segB, (std::vector<int>{1, 2, 2, 4, 5}));
    QCOMPARE(c.nSegs, 5);
    for (int i = 0; i < nbConstellations; ++i) {
        const Constellation &k = tableConstellations[i];
        QCOMPARE(static_cast<int>(k.segA.size()), k.nSegs);
        for (int s = 0; s < k.nSegs; ++s)
            QVERIFY(k.segA[s] < k.nStars && k.segB[s] < k.nStars);
    }
}

// Odd segment count, a one-star figure (its centre is that star) and a long name.
void TestCatalogue::figures()
{
    QVERIFY(loadStarCatalogue());
    QCOMPARE(loadConstellations(DONNEES + "constels_impair.txt"), tableConstellations);
    QCOMPARE(nbConstellations, 2);
    const Constellation &ori = tableConstellations[0];
    QCOMPARE(ori.segA, (std::vector<int>{0, 1}));  // "0 1 1 2 2": the last 2 is dropped
    QCOMPARE(ori.segB, (std::vector<int>{1, 2}));
    QCOMPARE(ori.nSegs, 2);

    const Constellation &cma = tableConstellations[1];
    QCOMPARE(cma.nStars, 1);
    QCOMPARE(cma.nSegs, 0);
    // at most 39 bytes, not cutting the two-byte letter that straddles the limit
    QCOMPARE(QByteArray(cma.name), QByteArray("Grand Chien, nom d'essai bien trop lon"));
    // Sirius, J2000: 06h45m08.9s -16d42m58s (catalogue line of HR 2491)
    QVERIFY(std::fabs(cma.ra * RAD_EN_DEG - hmsDeg(6, 45, 8.9)) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(cma.dec * RAD_EN_DEG + dmsDeg(16, 42, 58)) * 3600.0 < tolArcsec);
    QVERIFY(std::fabs(cma.centre.z - std::sin(cma.dec)) < 1e-12);
    QVERIFY(std::fabs(cma.centre.x - std::cos(cma.dec) * std::cos(cma.ra)) < 1e-12);
}

void TestCatalogue::figuresFautives_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("gardees");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("segment hors de la figure")
        << "constels_segment_hors.txt" << (QStringList() << "Aaa" << "Ccc")
        << (QStringList()
            << "Erreur : constellation Bbb, segment hors de la liste de ses 3 étoiles, figure ignorée"
            << "Erreur : constellation Ddd, segment hors de la liste de ses 2 étoiles, figure ignorée");
    QTest::newRow("ligne d'étoiles vide")
        << "constels_sans_etoile.txt" << (QStringList() << "Aaa" << "Ccc")
        << (QStringList() << "Erreur : constellation Vid sans étoile, figure ignorée");
    // An HR number out of range ends the reading; the message has no line end.
    QTest::newRow("étoile hors catalogue")
        << "constels_hr_hors.txt" << (QStringList() << "Aaa")
        << (QStringList() << "Erreur : numero étoile, hors catalogue V50");
}

void TestCatalogue::figuresFautives()
{
    QFETCH(QString, fichier);
    QFETCH(QStringList, gardees);
    QFETCH(QStringList, messages);
    QVERIFY(loadStarCatalogue());
    CaptureStderr err;
    QCOMPARE(loadConstellations(DONNEES + fichier), tableConstellations);
    const QString sortie = err.texte();
    QCOMPARE(sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts), messages);
    QCOMPARE(abreviations(), gardees);
    QCOMPARE(rapports, QStringList());
    // The figures kept are whole.
    QCOMPARE(tableConstellations[0].starHr, (std::vector<int>{2491, 2326}));
    QCOMPARE(tableConstellations[0].nSegs, 1);
    if (gardees.size() > 1)
        QCOMPARE(tableConstellations[1].starHr, (std::vector<int>{7001, 7557}));
}

void TestCatalogue::echecsConstellations()
{
    QVERIFY(loadStarCatalogue());
    QCOMPARE(loadConstellations(DONNEES + "constels_absent.txt"), static_cast<Constellation *>(nullptr));
    QCOMPARE(rapports, QStringList() << "ERREUR|Erreur à l'accès du fichier décrivant les constellations");

    rapports.clear();
    QVERIFY(!loadStarCatalogue(DONNEES + "catalogue_absent.dat"));
    rapports.clear();
    QCOMPARE(loadConstellations(), static_cast<Constellation *>(nullptr));
    QCOMPARE(rapports, QStringList() << "ERREUR|La classe étoile n'est pas encore initialisée !");
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
