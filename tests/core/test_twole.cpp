// Two-line element sets: decoding, checking, trimming and reading files.
#include "astro/rapport.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "capture_stderr.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Published example set of the ISS (Wikipedia, "Two-line element set", example section).
const char *const ISS_1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const char *const ISS_2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

QStringList titresRecus;
void rapporteurTest(const QString &titre, const QString &) { titresRecus << titre; }

// Replaces the columns from col (from 1) of a line by texte.
QByteArray remplace(const char *ligne, int col, const char *texte)
{
    QByteArray l(ligne);
    l.replace(col - 1, int(qstrlen(texte)), texte);
    return l;
}

} // namespace

class TestTwoLE : public QObject
{
    Q_OBJECT

private slots:
    void decodeUnJeuPublie();
    void decodeChamps_data();
    void decodeChamps();
    void epoqueAuCalendrier_data();
    void epoqueAuCalendrier();
    void verifie_data();
    void verifie();
    void coupeLesBlancs_data();
    void coupeLesBlancs();
    void litUnFichier_data();
    void litUnFichier();
    void ajouteSansToucherAuxJeuxPresents();
    void unJeuParNumero_data();
    void unJeuParNumero();
    void nomAffichable_data();
    void nomAffichable();
    void extraitDansLesMessages_data();
    void extraitDansLesMessages();
    void fichierAbsentNeTerminePasLeProcessus();
    void chercheParNom_data();
    void chercheParNom();
};

// Every field of the published ISS example against the values tabulated with it.
void TestTwoLE::decodeUnJeuPublie()
{
    const double tolDeg = 1e-12, tolTourJour = 1e-12, tolJour = 1e-12, tolRel = 1e-12;
    TwoLE jeu;
    jeu.set("ISS (ZARYA)", ISS_1, ISS_2);
    QCOMPARE(QByteArray(jeu.nom), QByteArray("ISS (ZARYA)"));
    QCOMPARE(jeu.numCatalogue, 25544);
    QCOMPARE(QByteArray(jeu.designation), QByteArray("98067A"));
    QCOMPARE(jeu.anneeEpoque, 2008);
    QVERIFY(qAbs(jeu.jourAnnee - 264.51782528) < tolJour);
    QVERIFY(qAbs(jeu.der1MouvMoy - -0.00002182) < tolRel * 1e-5);
    QCOMPARE(jeu.der2MouvMoy, 0.0);
    QVERIFY(qAbs(jeu.bstar - -0.11606e-4) < tolRel * 1e-5);
    QCOMPARE(jeu.numJeu, 292);
    QVERIFY(qAbs(jeu.inclinaison - 51.6416) < tolDeg);
    QVERIFY(qAbs(jeu.ascDroiteNA - 247.4627) < tolDeg);
    QVERIFY(qAbs(jeu.excentricite - 0.0006703) < tolRel);
    QVERIFY(qAbs(jeu.argPerigee - 130.5360) < tolDeg);
    QVERIFY(qAbs(jeu.anomalieMoy - 325.0288) < tolDeg);
    QVERIFY(qAbs(jeu.mouvMoyen - 15.72125391) < tolTourJour);
    QCOMPARE(jeu.nbRevolutions, 56353);
}

// Columns replaced in the ISS example and the value the field must then hold.
void TestTwoLE::decodeChamps_data()
{
    QTest::addColumn<int>("ligne");
    QTest::addColumn<int>("colonne");
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<double>("attendu");
    // two-digit epoch years: 57 to 99 are 19xx (the first satellite flew in 1957), 00 to 56 20xx
    QTest::newRow("annee 56") << 1 << 19 << QByteArray("56") << "annee" << 2056.0;
    QTest::newRow("annee 57") << 1 << 19 << QByteArray("57") << "annee" << 1957.0;
    QTest::newRow("annee 55") << 1 << 19 << QByteArray("55") << "annee" << 2055.0;
    QTest::newRow("annee 99") << 1 << 19 << QByteArray("99") << "annee" << 1999.0;
    QTest::newRow("annee 00") << 1 << 19 << QByteArray("00") << "annee" << 2000.0;
    // packed exponent: sign and five digits with an implied leading point, then the exponent
    QTest::newRow("der2 12345-4") << 1 << 45 << QByteArray(" 12345-4") << "der2" << 0.12345e-4;
    QTest::newRow("der2 12345+4") << 1 << 45 << QByteArray(" 12345+4") << "der2" << 0.12345e-4;
    QTest::newRow("der2 -12345-4") << 1 << 45 << QByteArray("-12345-4") << "der2" << -0.12345e-4;
    QTest::newRow("der2 00000-7") << 1 << 45 << QByteArray(" 00000-7") << "der2" << 0.0;
    QTest::newRow("bstar 34567-3") << 1 << 54 << QByteArray(" 34567-3") << "bstar" << 0.34567e-3;
    QTest::newRow("bstar 00000+9") << 1 << 54 << QByteArray(" 00000+9") << "bstar" << 0.0;
    QTest::newRow("excentricite 0001234") << 2 << 27 << QByteArray("0001234") << "exc" << 0.0001234;
    QTest::newRow("excentricite 9999999") << 2 << 27 << QByteArray("9999999") << "exc" << 0.9999999;
    QTest::newRow("der1 +.00012345") << 1 << 34 << QByteArray("+.00012345") << "der1" << 0.00012345;
    // a column that is not a number decodes as 0, a doubled sign included
    QTest::newRow("inclinaison illisible") << 2 << 9 << QByteArray("  abcdef") << "incl" << 0.0;
    QTest::newRow("der1 deux signes moins") << 1 << 34 << QByteArray("--.0001234") << "der1" << 0.0;
    QTest::newRow("der2 signes plus moins") << 1 << 45 << QByteArray("+-1234-4") << "der2" << 0.0;
}

void TestTwoLE::decodeChamps()
{
    QFETCH(int, ligne);
    QFETCH(int, colonne);
    QFETCH(QByteArray, texte);
    QFETCH(QString, champ);
    QFETCH(double, attendu);
    const double tolRel = 1e-12;
    const QByteArray l1 = ligne == 1 ? remplace(ISS_1, colonne, texte.constData()) : QByteArray(ISS_1);
    const QByteArray l2 = ligne == 2 ? remplace(ISS_2, colonne, texte.constData()) : QByteArray(ISS_2);
    TwoLE jeu;
    jeu.set("X", l1.constData(), l2.constData());
    const double lu = champ == "annee" ? jeu.anneeEpoque
                      : champ == "der2"  ? jeu.der2MouvMoy
                      : champ == "bstar" ? jeu.bstar
                      : champ == "exc"   ? jeu.excentricite
                      : champ == "der1"  ? jeu.der1MouvMoy
                                         : jeu.inclinaison;
    if (attendu == 0.0)
        QCOMPARE(lu, 0.0);
    else
        QVERIFY2(qAbs(lu - attendu) <= tolRel * qAbs(attendu), qPrintable(QString::number(lu, 'g', 17)));
}

// Two-digit epochs to the instant of the satellite built from the set: seconds from J2000.0
// (2000 Jan 1, 12h UTC) to the calendar date, worked with Python's datetime in UTC.
void TestTwoLE::epoqueAuCalendrier_data()
{
    QTest::addColumn<QByteArray>("epoque");
    QTest::addColumn<double>("secondes");
    QTest::newRow("56001.0 = 2056-01-01 0h") << QByteArray("56001.00000000") << 1767182400.0;
    QTest::newRow("57001.0 = 1957-01-01 0h") << QByteArray("57001.00000000") << -1356955200.0;
    QTest::newRow("00001.5 = 2000-01-01 12h") << QByteArray("00001.50000000") << 0.0;
    QTest::newRow("99365.0 = 1999-12-31 0h") << QByteArray("99365.00000000") << -129600.0;
}

void TestTwoLE::epoqueAuCalendrier()
{
    QFETCH(QByteArray, epoque);
    QFETCH(double, secondes);
    const double tolSec = 1e-3;
    TwoLE jeu;
    jeu.set("ISS (ZARYA)", remplace(ISS_1, 19, epoque.constData()).constData(), ISS_2);
    SatGeo s;
    QCOMPARE(s.setTLE(jeu), 1);
    QVERIFY2(qAbs(s.t0 - secondes) < tolSec, qPrintable(QString::number(s.t0, 'f', 3)));
}

// Element lines typed in with their expected verdict; each checksum digit was worked by hand
// from the rule (digits at face value, minus sign 1, others 0, sum modulo 10).
void TestTwoLE::verifie_data()
{
    QTest::addColumn<QByteArray>("ligne1");
    QTest::addColumn<QByteArray>("ligne2");
    QTest::addColumn<int>("attendu");
    QTest::newRow("ISS valide") << QByteArray(ISS_1) << QByteArray(ISS_2) << 0;
    QTest::newRow("ISS avec terminateurs CRLF")
        << QByteArray(ISS_1) + "\r\n" << QByteArray(ISS_2) + "\r\n" << 0;
    QTest::newRow("somme ligne 1 fausse") << remplace(ISS_1, 69, "8") << QByteArray(ISS_2) << -1;
    QTest::newRow("somme ligne 2 fausse") << QByteArray(ISS_1) << remplace(ISS_2, 69, "0") << -1;
    // digits of columns 1-68 sum to 37: a plus sign in column 54 adds nothing, so 7 ...
    QTest::newRow("somme 37 signe plus")
        << QByteArray("1 00005U 58002B   00001.00000000  .00000000  00000-0 +10000-0 0   397")
        << QByteArray("2 00005  34.2500 348.7000 1846000 331.7000  19.3000 10.82419157413667") << 0;
    // ... while a minus sign there adds 1, so 8
    QTest::newRow("somme 38 signe moins")
        << QByteArray("1 00005U 58002B   00001.00000000  .00000000  00000-0 -10000-0 0   398")
        << QByteArray("2 00005  34.2500 348.7000 1846000 331.7000  19.3000 10.82419157413667") << 0;
    QTest::newRow("signe moins avec le chiffre de la somme 37")
        << QByteArray("1 00005U 58002B   00001.00000000  .00000000  00000-0 -10000-0 0   397")
        << QByteArray("2 00005  34.2500 348.7000 1846000 331.7000  19.3000 10.82419157413667") << -1;
    // classified set (S): same checksum, refused as badly coded
    QTest::newRow("classification S")
        << QByteArray("1 25544S 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927")
        << QByteArray(ISS_2) << 1;
    QTest::newRow("type d'elements 2")
        << QByteArray("1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 2  2929")
        << QByteArray(ISS_2) << 1;
    QTest::newRow("numeros de catalogue differents") << QByteArray(ISS_1)
        << QByteArray("2 25545  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563538") << 1;
    // 68 characters and the terminator: the terminator stands in column 69 and counts 0
    QTest::newRow("ligne de 68, somme finissant par 7") << QByteArray(ISS_1)
        << QByteArray("2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353\n") << -1;
    QTest::newRow("ligne de 68, somme finissant par 0")
        << QByteArray("1 90002U 26002A   26046.25000000  .00000012  00000-0  00000-0 0  1025")
        << QByteArray("2 90002  63.4000 120.0000 7000000 270.0000 010.0000  2.0060000000321\n") << 1;
    QTest::newRow("caracteres apres la colonne 69") << QByteArray(ISS_1) + "12" << QByteArray(ISS_2) << 1;
    QTest::newRow("blancs apres la colonne 69") << QByteArray(ISS_1) + "  \r\n" << QByteArray(ISS_2) << 0;
    QTest::newRow("ligne trop courte") << QByteArray(ISS_1).left(40) << QByteArray(ISS_2) << 1;
}

void TestTwoLE::verifie()
{
    QFETCH(QByteArray, ligne1);
    QFETCH(QByteArray, ligne2);
    QFETCH(int, attendu);
    QCOMPARE(verifTLE(ligne1.constData(), ligne2.constData()), attendu);
}

void TestTwoLE::coupeLesBlancs_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("blancs, CR, LF") << QByteArray("ISS (ZARYA)  \t\r\n") << QByteArray("ISS (ZARYA)");
    QTest::newRow("tabulation verticale, saut de page") << QByteArray("AB\v\f") << QByteArray("AB");
    QTest::newRow("rien a couper") << QByteArray("NOAA 19") << QByteArray("NOAA 19");
    QTest::newRow("premier caractere jamais touche") << QByteArray("   ") << QByteArray(" ");
    QTest::newRow("un seul caractere") << QByteArray("\n") << QByteArray("\n");
    QTest::newRow("vide") << QByteArray("") << QByteArray("");
}

void TestTwoLE::coupeLesBlancs()
{
    QFETCH(QByteArray, texte);
    QFETCH(QByteArray, attendu);
    char buf[64];
    qstrcpy(buf, texte.constData());
    QCOMPARE(coupeBlancs(buf), buf);
    QCOMPARE(QByteArray(buf), attendu);
}

// Fixture files, the names they must yield, the refusal messages they must print, and the
// count and first reason of the refusals, for the user.
void TestTwoLE::litUnFichier_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("refuses");
    QTest::addColumn<QString>("raison");
    QTest::newRow("trois jeux, CRLF, noms suivis de blancs")
        << "tle_trois.txt" << QStringList{"ESSAI A", "ESSAI B", "ESSAI C"} << QStringList{} << 0 << QString();
    QTest::newRow("deuxieme jeu a somme fausse") << "tle_mauvais_deuxieme.txt"
        << QStringList{"ESSAI A", "ESSAI C"} << QStringList{"Erreur checksum TLE satellite ESSAI B"}
        << 1 << QString::fromUtf8("jeu « ESSAI B » (ligne 4) : somme de contrôle fausse");
    QTest::newRow("sept lignes") << "tle_sept_lignes.txt" << QStringList{"ESSAI A", "ESSAI B"} << QStringList{}
        << 0 << QString();
    QTest::newRow("jeu classifie") << "tle_recherche.txt" << QStringList{"ESSAI B", "ESSAI A"}
        << QStringList{"Erreur codage TLE satellite essai a"}
        << 1 << QString::fromUtf8("jeu « essai a » (ligne 4) : colonnes mal codées");
    // the over-long line refuses its own set only: the following set is still read whole
    QTest::newRow("ligne trop longue") << "tle_ligne_longue.txt" << QStringList{"ESSAI A", "ESSAI C"}
        << QStringList{"Erreur codage TLE satellite ESSAI B"}
        << 1 << QString::fromUtf8("jeu « ESSAI B » (ligne 4) : colonnes mal codées");
    // a 68-character line is refused; the short line after ESSAI C ends the reading and
    // counts as a refused set too
    QTest::newRow("ligne de 68 puis ligne courte") << "tle_ligne68.txt" << QStringList{"ESSAI A", "ESSAI C"}
        << QStringList{"Erreur codage TLE satellite ESSAI B"}
        << 2 << QString::fromUtf8("jeu « ESSAI B » (ligne 4) : colonnes mal codées");
    // exponent notation in fixed-point columns: checksum and layout right, the set refused
    // (otherwise accepted with a derivative of 9e307, an epoch of 1e299 days or a mean
    // motion of 1e133 rev/day, and a NaN state or one at the Earth's centre a day later)
    const char *const exposants[][2] = {
        {"tle_exposant_derivee1.txt", "exposant dans la derivee premiere"},
        {"tle_exposant_derivee2.txt", "exposant dans la mantisse de la derivee seconde"},
        {"tle_exposant_epoque.txt", "exposant dans l'epoque"},
        {"tle_exposant_mouvement.txt", "exposant dans le mouvement moyen"},
    };
    for (const auto &cas : exposants)
        QTest::newRow(cas[1]) << cas[0] << QStringList{} << QStringList{"Erreur codage TLE satellite ESSAI A"}
                              << 1 << QString::fromUtf8("jeu « ESSAI A » (ligne 1) : colonnes mal codées");
    // sets without a name line are named by their catalogue number as written (Alpha-5 too);
    // both forms may be mixed, blank lines between sets are skipped
    QTest::newRow("deux lignes sans nom") << "tle_sans_noms.txt" << QStringList{"25544", "90003"}
        << QStringList{} << 0 << QString();
    QTest::newRow("formes melees") << "tle_noms_meles.txt" << QStringList{"90001", "ESSAI B", "A0001"}
        << QStringList{} << 0 << QString();
    // a line 1 without its line 2, a line 2 without its line 1: each refused, the rest read
    QTest::newRow("jeux incomplets") << "tle_incomplets.txt" << QStringList{"ESSAI B", "ESSAI C"}
        << QStringList{"Erreur TLE satellite ESSAI A : ligne 2 absente", "Erreur TLE satellite 90003 : ligne 1 absente"}
        << 2 << QString::fromUtf8("jeu « ESSAI A » (ligne 1) : ligne 1 sans ligne 2");
    // no element line at all: the first line quoted, printable characters only, 40 at most
    QTest::newRow("une ligne") << "sat_une_ligne.dat" << QStringList{} << QStringList{} << 0
        << QString::fromUtf8("aucune ligne d'éléments ; ligne 1 : « nom Molnia-essai date_jours/J2000 -365.… »");
    // NUL, control and escape bytes as "?", Latin-1 letters kept
    QTest::newRow("binaire") << "binaire.bin" << QStringList{} << QStringList{} << 0
        << QString::fromUtf8("aucune ligne d'éléments ; ligne 1 : « ??PK??????éÿ?[2J") + QString(23, QLatin1Char('A'))
               + QString::fromUtf8("… »");
}

void TestTwoLE::litUnFichier()
{
    QFETCH(QString, fichier);
    QFETCH(QStringList, noms);
    QFETCH(QStringList, messages);
    QFETCH(int, refuses);
    QFETCH(QString, raison);
    QList<TwoLE *> liste;
    CaptureStderr capture;
    BilanTLE bilan;
    const int n = lireFichierTLE(QFile::encodeName(donnee(fichier.toUtf8().constData())).constData(), liste, &bilan);
    const QStringList lignes = capture.texte().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(bilan.refuses, refuses);
    QCOMPARE(bilan.premiereRaison, raison);
    QCOMPARE(n, noms.size());
    QStringList lus;
    for (const TwoLE *jeu : liste)
        lus << QString::fromUtf8(jeu->nom);
    QCOMPARE(lus, noms);
    QCOMPARE(lignes, messages);
    qDeleteAll(liste);
}

// Names are shown as UTF-8 when they are, otherwise as Latin-1; control characters as "?".
void TestTwoLE::nomAffichable_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");
    QTest::newRow("ASCII") << QByteArray("ISS (ZARYA)") << "ISS (ZARYA)";
    QTest::newRow("UTF-8") << QByteArray("T\xC3\xA9l\xC3\xA9" "com") << QString::fromUtf8("Télécom");
    QTest::newRow("Latin-1") << QByteArray("T\xE9l\xE9" "com") << QString::fromUtf8("Télécom");
    QTest::newRow("UTF-8 cut in the middle of a letter") << QByteArray("Caf\xC3") << QString::fromUtf8("CafÃ");
    QTest::newRow("control characters") << QByteArray("A\tB\x01") << "A?B?";
}

void TestTwoLE::nomAffichable()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    QCOMPARE(nomEnTexte(octets.constData()), texte);
}

// Text of a file quoted in a message: printable characters only, 40 at most.
void TestTwoLE::extraitDansLesMessages_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");
    QTest::newRow("court, blancs autour") << QByteArray("  ISS (ZARYA) \r\n") << "ISS (ZARYA)";
    QTest::newRow("40 caracteres gardes") << QByteArray(40, 'x') << QString(40, QLatin1Char('x'));
    QTest::newRow("41 coupes a 39 et points de suspension") << QByteArray(41, 'x')
        << QString(39, QLatin1Char('x')) + QChar(0x2026);
    QTest::newRow("octet nul, echappement, suppression") << QByteArray("A\0B\x1b[0m\x7f", 8) << "A?B?[0m?";
    // U+202E (right-to-left override) would turn the rest of the message around
    QTest::newRow("controle de sens UTF-8") << QByteArray("AB\xE2\x80\xAE" "CD") << "AB?CD";
    QTest::newRow("hors du plan de base, une lettre") << QByteArray("\xF0\x9F\x9B\xB0 SAT") << QString::fromUtf8("🛰 SAT");
    QTest::newRow("Latin-1") << QByteArray("T\xE9l\xE9" "com") << QString::fromUtf8("Télécom");
}

void TestTwoLE::extraitDansLesMessages()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    QCOMPARE(extraitLisible(octets), texte);
}

// Sets already in the list stay in front; a second read appends the same sets again.
void TestTwoLE::ajouteSansToucherAuxJeuxPresents()
{
    const QByteArray chemin = QFile::encodeName(donnee("tle_trois.txt"));
    QList<TwoLE *> liste;
    TwoLE *present = new TwoLE;
    present->set("DEJA LA", ISS_1, ISS_2);
    liste << present;
    QCOMPARE(lireFichierTLE(chemin.constData(), liste), 3);
    QCOMPARE(lireFichierTLE(chemin.constData(), liste), 3);
    QCOMPARE(liste.size(), 7);
    QCOMPARE(liste.first(), present);
    QCOMPARE(QByteArray(liste[4]->nom), QByteArray("ESSAI A"));
    // values of the second set of the file, as typed in the fixture
    const TwoLE &b = *liste[2];
    QCOMPARE(b.numCatalogue, 90002);
    QCOMPARE(b.anneeEpoque, 2026);
    QCOMPARE(b.excentricite, 0.7);
    QCOMPARE(b.mouvMoyen, 2.006);
    QCOMPARE(b.inclinaison, 63.4);
    qDeleteAll(liste);
}

// Sets joining a list, keyed by catalogue number: "numero:epoch" where the epoch is the two-
// digit year and day of the columns (00-56 are 20xx, 57-99 19xx). Expected: the list's
// epochs after the merge and the counts appended, replaced, set aside.
void TestTwoLE::unJeuParNumero_data()
{
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<QStringList>("nouveaux");
    QTest::addColumn<QStringList>("attendu");
    QTest::addColumn<QList<int>>("compte");
    QTest::newRow("numero nouveau ajoute a la fin") << QStringList{"1:26045.5"} << QStringList{"2:26001.0"}
        << QStringList{"1:26045.5", "2:26001.0"} << QList<int>{1, 0, 0};
    QTest::newRow("plus recent remplace a sa place") << QStringList{"1:26045.5", "2:26001.0"}
        << QStringList{"1:26046.0"} << QStringList{"1:26046.0", "2:26001.0"} << QList<int>{0, 1, 0};
    QTest::newRow("meme epoque remplace") << QStringList{"1:26045.5"} << QStringList{"1:26045.5"}
        << QStringList{"1:26045.5"} << QList<int>{0, 1, 0};
    QTest::newRow("plus ancien ecarte") << QStringList{"1:26045.5"} << QStringList{"1:26045.4"}
        << QStringList{"1:26045.5"} << QList<int>{0, 0, 1};
    // the year first: day 365 of 2025 is before day 1 of 2026, 1999 before 2000
    QTest::newRow("annee avant le jour") << QStringList{"1:26001.0", "2:00001.0"}
        << QStringList{"1:25365.0", "2:99365.0"} << QStringList{"1:26001.0", "2:00001.0"} << QList<int>{0, 0, 2};
    QTest::newRow("1999 puis 2000") << QStringList{"1:99365.0"} << QStringList{"1:00001.0"}
        << QStringList{"1:00001.0"} << QList<int>{0, 1, 0};
    // within one file: the later set of a number takes the earlier one's place if not older
    QTest::newRow("deux fois dans le fichier") << QStringList{}
        << QStringList{"3:26010.0", "4:26001.0", "3:26012.0", "3:26011.0"}
        << QStringList{"3:26012.0", "4:26001.0"} << QList<int>{2, 1, 1};
}

void TestTwoLE::unJeuParNumero()
{
    QFETCH(QStringList, liste);
    QFETCH(QStringList, nouveaux);
    QFETCH(QStringList, attendu);
    QFETCH(QList<int>, compte);
    // the ISS example with its catalogue number and epoch columns replaced
    const auto jeu = [](const QString &texte) {
        const QStringList parties = texte.split(QLatin1Char(':'));
        const QByteArray numero = QByteArray::number(parties[0].toInt()).rightJustified(5, '0');
        const QByteArray epoque = parties[1].toLatin1().leftJustified(14, '0');
        auto *j = new TwoLE;
        j->set(texte.toLatin1().constData(), remplace(remplace(ISS_1, 3, numero.constData()), 19, epoque.constData()).constData(),
               remplace(ISS_2, 3, numero.constData()).constData());
        return j;
    };
    QList<TwoLE *> jeux, ajout;
    for (const QString &t : liste)
        jeux << jeu(t);
    for (const QString &t : nouveaux)
        ajout << jeu(t);
    const BilanFusion bilan = fusionneJeux(jeux, ajout);
    QStringList noms;
    for (const TwoLE *j : jeux)
        noms << QString::fromLatin1(j->nom);
    QCOMPARE(noms, attendu);
    QCOMPARE(QList<int>({bilan.ajoutes, bilan.remplaces, bilan.ecartes}), compte);
    qDeleteAll(jeux);
}

// A file that cannot be opened is reported on stderr and to the reporter; the caller's list
// and record are untouched and the process goes on.
void TestTwoLE::fichierAbsentNeTerminePasLeProcessus()
{
    titresRecus.clear();
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    const QByteArray chemin = QFile::encodeName(donnee("pas_de_fichier.txt"));
    QList<TwoLE *> liste;
    TwoLE *present = new TwoLE;
    present->set("DEJA LA", ISS_1, ISS_2);
    liste << present;
    CaptureStderr capture;
    QCOMPARE(lireFichierTLE(chemin.constData(), liste), -1);
    QCOMPARE(present->lire("DEJA LA", chemin.constData()), 0);
    const QString erreurs = capture.texte();
    installeRapporteur(ancien);
    QCOMPARE(liste.size(), 1);
    QCOMPARE(QByteArray(present->nom), QByteArray("DEJA LA"));
    QCOMPARE(present->numCatalogue, 25544);
    QCOMPARE(erreurs.count(QStringLiteral("Erreur acces fichier ") + QString::fromLocal8Bit(chemin)), 2);
    QCOMPARE(titresRecus, QStringList({"ERREUR OPEN", "ERREUR OPEN"}));
    qDeleteAll(liste);
}

void TestTwoLE::chercheParNom_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QByteArray>("voulu");
    QTest::addColumn<int>("attendu");
    QTest::addColumn<int>("numCatalogue");
    QTest::addColumn<QByteArray>("nom");
    QTest::newRow("casse differente") << "tle_recherche.txt" << QByteArray("Essai b") << 1 << 90002 << QByteArray("ESSAI B");
    QTest::newRow("premier nom trouve invalide") << "tle_recherche.txt" << QByteArray("ESSAI a") << 0 << 0 << QByteArray();
    QTest::newRow("absent") << "tle_recherche.txt" << QByteArray("ESSAI Z") << 0 << 0 << QByteArray();
    // without a name line, a set is found by its catalogue number
    QTest::newRow("sans nom, par numero") << "tle_noms_meles.txt" << QByteArray("A0001") << 1 << 100001 << QByteArray("A0001");
    QTest::newRow("nom apres un jeu sans nom") << "tle_noms_meles.txt" << QByteArray("essai B") << 1 << 90002
                                              << QByteArray("ESSAI B");
}

// tle_recherche.txt holds ESSAI B, then an invalid "essai a", then a valid ESSAI A:
// the search stops at the first name that matches, valid or not.
void TestTwoLE::chercheParNom()
{
    QFETCH(QString, fichier);
    QFETCH(QByteArray, voulu);
    QFETCH(int, attendu);
    QFETCH(int, numCatalogue);
    QFETCH(QByteArray, nom);
    const QByteArray chemin = QFile::encodeName(donnee(fichier.toUtf8().constData()));
    TwoLE jeu;
    jeu.set("AVANT", ISS_1, ISS_2);
    CaptureStderr capture;
    QCOMPARE(jeu.lire(voulu.constData(), chemin.constData()), attendu);
    const QString erreurs = capture.texte();
    if (attendu == 1) {
        QCOMPARE(jeu.numCatalogue, numCatalogue);
        QCOMPARE(QByteArray(jeu.nom), nom);
        QVERIFY(erreurs.isEmpty());
    } else {
        QCOMPARE(QByteArray(jeu.nom), QByteArray(""));
        QVERIFY(erreurs.contains(QStringLiteral("Satellite %1 non trouve dans le fichier %2")
                                     .arg(QString::fromLatin1(voulu), QString::fromLocal8Bit(chemin))));
    }
}

QTEST_GUILESS_MAIN(TestTwoLE)
#include "test_twole.moc"
