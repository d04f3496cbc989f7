// Element-set files of every form: Alpha-5 two-line sets, OMM records in CSV, JSON and XML,
// their refusals, and the SGP4 states of the records read.
#include "astro/rapport.h"
#include "sat/lecturejson.h"
#include "sat/omm.h"
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "capture_stderr.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// Builds a path under the test data directory. CAELORA_TEST_DATA is a string literal that the
// preprocessor joins to "/", so "sgp4/alpha5.tle" becomes that directory followed by
// /sgp4/alpha5.tle.
QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

// Returns the whole file, or an empty QByteArray when it cannot be opened. A missing sample
// therefore shows up later as an empty input or a wrong count, not as an exception.
QByteArray contenu(const char *nom)
{
    QFile f(donnee(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Filled by rapporteurTest and shared by every test function. init() empties them, so a check such
// as titresRecus.size() counts only the reports made in the current test.
QStringList titresRecus, textesRecus;
// Reporter handed to installeRapporteur. Instead of showing anything, it records each title and
// text, so tests can count the reports and search their wording.
void rapporteurTest(const QString &titre, const QString &texte)
{
    titresRecus << titre;
    textesRecus << texte;
}

// One expected state: the set's name, the time after epoch in minutes, then position and velocity,
// compared at 1e-6 km and 1e-9 km/s.
struct Etat {
    QString nom;
    double t;
    double r[3], v[3];
};

// expected_sgp4.txt: name, minutes, x y z, vx vy vz (tab after the name).
QList<Etat> etatsAttendus()
{
    // Parses the expected-state file one line at a time. Comment lines starting with '#', blank
    // lines and lines with fewer than four tab-separated fields are skipped and add no state.
    QList<Etat> etats;
    for (const QByteArray &ligne : contenu("sgp4/expected_sgp4.txt").split('\n')) {
        if (ligne.startsWith('#') || ligne.trimmed().isEmpty())
            continue;
        const QList<QByteArray> parties = ligne.split('\t');
        if (parties.size() < 4)
            continue;
        Etat e;
        e.nom = QString::fromUtf8(parties[0]);
        e.t = parties[1].toDouble();
        // simplified() collapses padded runs of spaces, so split(' ') yields the three components.
        // value(k) gives an empty array for a missing component, which reads as 0.
        const QList<QByteArray> r = parties[2].simplified().split(' ');
        const QList<QByteArray> v = parties[3].simplified().split(' ');
        for (int k = 0; k < 3; ++k) {
            e.r[k] = r.value(k).toDouble();
            e.v[k] = v.value(k).toDouble();
        }
        etats << e;
    }
    return etats;
}

// Calls lireFichierElements with the path converted by QFile::encodeName to the local 8-bit
// file-name form. n receives the returned count. The list holds heap-allocated sets that each
// caller frees with qDeleteAll.
QList<TwoLE *> litFichier(const QString &chemin, int &n)
{
    QList<TwoLE *> liste;
    n = lireFichierElements(QFile::encodeName(chemin).constData(), liste);
    return liste;
}

// Writes texte to nom inside dir, truncating any earlier file of that name, and returns the path
// whether or not the write succeeded. The damage loop relies on the truncation because it rewrites
// "abime.txt" on every try.
QString ecrit(QTemporaryDir &dir, const char *nom, const QByteArray &texte)
{
    const QString chemin = dir.filePath(QLatin1String(nom));
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(texte);
    return chemin;
}

// A record of omm_sample.json with one key changed (or removed when valeur is null).
QByteArray jsonModifie(const char *cle, const char *valeur)
{
    // The first record is taken as the text from the first '{' to the first '}'. Taking left(fin +
    // 1) before mid() keeps the closing brace, so premier runs from "{" to "}" inclusive.
    QByteArray t = contenu("sgp4/omm_sample.json");
    const int fin = t.indexOf('}');
    QByteArray premier = t.left(fin + 1).mid(t.indexOf('{'));
    // The key is found as "KEY": followed by one space, and is assumed to sit on a line of its
    // own. Its line ends at the next '\n' after the match.
    const QByteArray motif = QByteArray("\"") + cle + "\": ";
    const int debut = premier.indexOf(motif);
    const int finLigne = premier.indexOf('\n', debut);
    // Records whether the member's line ended with a comma. The replacement then keeps the
    // separator, so a changed member in the middle of the object still leaves a valid list of
    // members.
    const bool virgule = premier.mid(debut, finLigne - debut).trimmed().endsWith(',');
    // valeur is pasted in as raw JSON. It may hold several members, such as "x", "KEY": y, which
    // is how the duplicate-key rows are built. Removal deletes the line together with its '\n'
    // (the +1).
    if (valeur)
        premier.replace(debut, finLigne - debut, motif + valeur + (virgule ? "," : ""));
    else
        premier.remove(debut, finLigne - debut + 1);
    // Wrapping the single object in brackets makes a one-record array document, the form lireOMM
    // receives throughout these tests.
    return "[" + premier + "]";
}

} // namespace

// Each slot ending in _data declares columns and rows. QtTest runs the slot of the same name once
// per row, and that slot reads the row's values with QFETCH.
class TestOMM : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void numeroPublieEtAlpha5_data();
    void numeroPublieEtAlpha5();
    void libelleDansLaListe_data();
    void libelleDansLaListe();
    void exposantDeLaTrainee_data();
    void exposantDeLaTrainee();
    void formeReconnue_data();
    void formeReconnue();
    void alpha5EtJsonDonnentLesEtatsPublies_data();
    void alpha5EtJsonDonnentLesEtatsPublies();
    void vanguardEnCsvEtEnXml_data();
    void vanguardEnCsvEtEnXml();
    void enregistrementRefuseAvecSaRaison_data();
    void enregistrementRefuseAvecSaRaison();
    void termesDeTraineeDuFormatDeuxLignes_data();
    void termesDeTraineeDuFormatDeuxLignes();
    void deriveeEnormeTrouveeParFuzzing();
    void jsonLuSelonLaNorme_data();
    void jsonLuSelonLaNorme();
    void csvChampsSurPlusieursLignes_data();
    void csvChampsSurPlusieursLignes();
    void fichierQuiNEstPasOMM_data();
    void fichierQuiNEstPasOMM();
    void fichierSignaleEtInchange();
    void entreesMalformeesSansPlantage();
};

// QtTest calls init() before each test function, which clears the recorded reports.
// fichierSignaleEtInchange also calls it directly between its steps, so each step counts only its
// own reports.
void TestOMM::init()
{
    titresRecus.clear();
    textesRecus.clear();
}

// Alpha-5: a letter for the two leading digits (A = 10 ... Z = 33, I and O skipped).
void TestOMM::numeroPublieEtAlpha5_data()
{
    QTest::addColumn<QByteArray>("colonnes");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("publie");
    // colonnes are the five raw catalogue columns, numero is the number set() must decode, and
    // publie is what numeroPublie turns that number back into, always five characters.
    QTest::newRow("classique") << QByteArray("25544") << 25544 << "25544";
    QTest::newRow("zeros en tete") << QByteArray("00005") << 5 << "00005";
    QTest::newRow("99999") << QByteArray("99999") << 99999 << "99999";
    // The letter stands for the leading two digits: A = 10, so A0000 = 10 × 10000 = 100000.
    QTest::newRow("A0000") << QByteArray("A0000") << 100000 << "A0000";
    QTest::newRow("A0001") << QByteArray("A0001") << 100001 << "A0001";
    QTest::newRow("H9999 avant I") << QByteArray("H9999") << 179999 << "H9999";
    QTest::newRow("J0000 apres I") << QByteArray("J0000") << 180000 << "J0000";
    // O is skipped as well, so P is 23 and P0000 = 230000.
    QTest::newRow("P0000 apres O") << QByteArray("P0000") << 230000 << "P0000";
    QTest::newRow("T0000") << QByteArray("T0000") << 270000 << "T0000";
    QTest::newRow("Z9999") << QByteArray("Z9999") << 339999 << "Z9999";
    // not Alpha-5: decoded as before (no leading number)
    QTest::newRow("lettre I") << QByteArray("I0001") << 0 << "00000";
    QTest::newRow("minuscule") << QByteArray("a0001") << 0 << "00000";
}

void TestOMM::numeroPublieEtAlpha5()
{
    QFETCH(QByteArray, colonnes);
    QFETCH(int, numero);
    QFETCH(QString, publie);
    QByteArray l1("1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927");
    QByteArray l2("2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
    // Replaces the catalogue number, five characters at 0-based offset 2, in both lines.
    // Everything else, including each line's last digit, stays as in the base set.
    l1.replace(2, 5, colonnes);
    l2.replace(2, 5, colonnes);
    TwoLE jeu;
    jeu.set("X", l1.constData(), l2.constData());
    // numeroPublie is checked on the decoded number, so each valid row is a round trip from
    // columns to number and back to the same columns.
    QCOMPARE(jeu.numCatalogue, numero);
    QCOMPARE(numeroPublie(numero), publie);
}

// A set is listed with its name and published number, or its number alone when it has no
// other name (two-line sets without a name line).
void TestOMM::libelleDansLaListe_data()
{
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("nom et numero") << QByteArray("ISS (ZARYA)") << 25544 << "ISS (ZARYA) (25544)";
    QTest::newRow("numero seul") << QByteArray("25544") << 25544 << "25544";
    QTest::newRow("Alpha-5 seul") << QByteArray("A0001") << 100001 << "A0001";
    QTest::newRow("zeros en tete") << QByteArray("00005") << 5 << "00005";
    // The name is a number different from the catalogue number, so both are shown.
    QTest::newRow("nom qui est un autre numero") << QByteArray("25545") << 25544 << "25545 (25544)";
}

void TestOMM::libelleDansLaListe()
{
    QFETCH(QByteArray, nom);
    QFETCH(int, numero);
    QFETCH(QString, libelle);
    TwoLE jeu;
    // qstrcpy copies into the fixed char array nom. numCatalogue is set directly without set(), so
    // only libelleJeu's choice between name and number is under test.
    qstrcpy(jeu.nom, nom.constData());
    jeu.numCatalogue = numero;
    QCOMPARE(libelleJeu(jeu), libelle);
}

void TestOMM::exposantDeLaTrainee_data()
{
    QTest::addColumn<QByteArray>("champ");
    QTest::addColumn<double>("bstar");
    // The field has an implied leading decimal point: " 12345-1" is 0.12345 × 10^-1 = 0.012345.
    QTest::newRow("exposant negatif") << QByteArray(" 12345-1") << 0.012345;
    // A positive exponent must raise the value: " 12345+1" is 0.12345 × 10 = 1.2345.
    QTest::newRow("exposant positif") << QByteArray(" 12345+1") << 1.2345;
    QTest::newRow("negatif, exposant positif") << QByteArray("-12345+0") << -0.12345;
    QTest::newRow("zero") << QByteArray(" 00000+0") << 0.0;
}

// The drag term keeps the sign of its exponent (SGP4 uses it).
void TestOMM::exposantDeLaTrainee()
{
    QFETCH(QByteArray, champ);
    QFETCH(double, bstar);
    QByteArray l1("1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927");
    l1.replace(53, 8, champ);
    TwoLE jeu;
    jeu.set("X", l1.constData(), "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537");
    // Relative tolerance of 1e-15. For the zero row the bound is itself zero, so bstar must come
    // out exactly 0.0.
    QVERIFY(std::fabs(jeu.bstar - bstar) <= 1e-15 * std::fabs(bstar));
}

void TestOMM::formeReconnue_data()
{
    QTest::addColumn<QByteArray>("debut");
    QTest::addColumn<int>("format");
    QTest::newRow("deux lignes") << contenu("sgp4/alpha5.tle") << int(FORMAT_TLE);
    QTest::newRow("csv") << contenu("sgp4/sample_omm.csv") << int(FORMAT_OMM_CSV);
    QTest::newRow("json") << contenu("sgp4/omm_sample.json") << int(FORMAT_OMM_JSON);
    QTest::newRow("xml") << contenu("sgp4/sample_omm.xml") << int(FORMAT_OMM_XML);
    // A UTF-8 byte-order mark and blank characters before the first '{' do not prevent JSON
    // detection.
    QTest::newRow("json avec BOM et blancs") << QByteArray("\xEF\xBB\xBF \r\n {}") << int(FORMAT_OMM_JSON);
    // A comma in a name line does not make the text CSV. It stays a two-line file.
    QTest::newRow("nom avec virgule") << QByteArray("SAT, A\n1 ...") << int(FORMAT_TLE);
    // Empty input falls back to FORMAT_TLE.
    QTest::newRow("vide") << QByteArray() << int(FORMAT_TLE);
}

void TestOMM::formeReconnue()
{
    QFETCH(QByteArray, debut);
    QFETCH(int, format);
    QCOMPARE(int(detecteFormat(debut)), format);
}

void TestOMM::alpha5EtJsonDonnentLesEtatsPublies_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::newRow("alpha5.tle") << donnee("sgp4/alpha5.tle");
    QTest::newRow("omm_sample.json") << donnee("sgp4/omm_sample.json");
}

// The two files hold the same three sets; each read and propagated gives the published
// states (printed to 1e-6 km and 1e-9 km/s).
void TestOMM::alpha5EtJsonDonnentLesEtatsPublies()
{
    QFETCH(QString, fichier);
    int n = 0;
    const QList<TwoLE *> jeux = litFichier(fichier, n);
    // Both files must yield exactly three sets. The arrays below give the catalogue numbers and
    // their Alpha-5 forms: A0001 = 100001, T0000 = 27 × 10000 = 270000, Z9999 = 339999.
    QCOMPARE(n, 3);
    const int numeros[3] = {100001, 270000, 339999};
    const char *const publies[3] = {"A0001", "T0000", "Z9999"};
    const QList<Etat> attendus = etatsAttendus();
    // The expected file must hold 12 states in all. A missing or empty file fails here, not in the
    // comparison loop.
    QCOMPARE(attendus.size(), 12);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(QString::fromUtf8(jeux[k]->nom), QStringLiteral("CAELORA TEST %1").arg(k + 1));
        QCOMPARE(jeux[k]->numCatalogue, numeros[k]);
        QCOMPARE(libelleJeu(*jeux[k]), QStringLiteral("CAELORA TEST %1 (%2)").arg(k + 1).arg(publies[k]));
    }
    // Spot checks of fields that the propagation does not test: the designator of the first set
    // and the epoch of the second, year 2026, day 349.25.
    QCOMPARE(QByteArray(jeux[0]->designation), QByteArray("98067A"));
    QCOMPARE(jeux[1]->anneeEpoque, 2026);
    QVERIFY(std::fabs(jeux[1]->jourAnnee - 349.25) < 1e-9);

    for (const Etat &e : attendus) {
        // The set is picked by the last character of the state's name: "CAELORA TEST 2" gives k =
        // 1. This works only while set numbers have one digit.
        const int k = e.nom.right(1).toInt() - 1;
        PropagateurSGP4 p;
        // Each state uses a fresh propagator initialised from its set, so no state depends on an
        // earlier propagation.
        QCOMPARE(p.init(elementsDeTLE(*jeux[k])), int(SGP4_OK));
        double r[3], v[3];
        QCOMPARE(p.propage(e.t, r, v), int(SGP4_OK));
        for (int j = 0; j < 3; ++j) {
            // Tolerances are 1.5 times the printed precision (1e-6 km, 1e-9 km/s), which leaves
            // room for rounding in the printed last digit. The failure message prints both values
            // with one more digit.
            QVERIFY2(std::fabs(r[j] - e.r[j]) <= 1.5e-6,
                     qPrintable(QStringLiteral("%1 t=%2 r%3 %4 / %5").arg(e.nom).arg(e.t).arg(j).arg(r[j], 0, 'f', 7).arg(e.r[j], 0, 'f', 7)));
            QVERIFY2(std::fabs(v[j] - e.v[j]) <= 1.5e-9,
                     qPrintable(QStringLiteral("%1 t=%2 v%3 %4 / %5").arg(e.nom).arg(e.t).arg(j).arg(v[j], 0, 'f', 10).arg(e.v[j], 0, 'f', 10)));
        }
    }
    qDeleteAll(jeux);
}

void TestOMM::vanguardEnCsvEtEnXml_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::newRow("csv") << donnee("sgp4/sample_omm.csv");
    QTest::newRow("xml") << donnee("sgp4/sample_omm.xml");
}

// Every field against the values written in the record; the epoch 2020-10-13T04:52:48.472320
// is day 287 of 2020 (leap year: 274 days to the end of September) plus 17568.47232 s.
void TestOMM::vanguardEnCsvEtEnXml()
{
    QFETCH(QString, fichier);
    int n = 0;
    const QList<TwoLE *> jeux = litFichier(fichier, n);
    // The CSV and XML samples each hold a single record, so every field can be compared with its
    // written value.
    QCOMPARE(n, 1);
    const TwoLE &j = *jeux[0];
    QCOMPARE(QByteArray(j.nom), QByteArray("VANGUARD 1"));
    QCOMPARE(QByteArray(j.designation), QByteArray("58002B"));
    QCOMPARE(j.numCatalogue, 5);
    QCOMPARE(j.numJeu, 999);
    QCOMPARE(j.nbRevolutions, 21814);
    QCOMPARE(j.anneeEpoque, 2020);
    // Day 287 is 274 days to the end of September plus 13. 04:52:48.47232 is 14400 + 3120 +
    // 48.47232 = 17568.47232 s. A tolerance of 1e-11 day is under a microsecond.
    QVERIFY(std::fabs(j.jourAnnee - (287.0 + 17568.47232 / 86400.0)) < 1e-11);
    // QCOMPARE on doubles uses Qt's fuzzy comparison, not bitwise equality. Values such as
    // 0.1845686 therefore match the parsed text even with decimal-to-binary rounding.
    QCOMPARE(j.mouvMoyen, 10.84869164);
    QCOMPARE(j.excentricite, 0.1845686);
    QCOMPARE(j.inclinaison, 34.2443);
    QCOMPARE(j.ascDroiteNA, 225.5254);
    QCOMPARE(j.argPerigee, 162.2516);
    QCOMPARE(j.anomalieMoy, 205.2356);
    QCOMPARE(j.bstar, -0.22483e-4);
    QCOMPARE(j.der1MouvMoy, -1.6e-7);
    QCOMPARE(j.der2MouvMoy, 0.0);
    QCOMPARE(libelleJeu(j), QStringLiteral("VANGUARD 1 (00005)"));
    PropagateurSGP4 p;
    QCOMPARE(p.init(elementsDeTLE(j)), int(SGP4_OK));
    // 1440 / 10.84869164 ≈ 132.7 min per revolution, under the 225-minute limit at which SGP4
    // switches to its deep-space branch.
    QVERIFY(!p.profond());  // 132.7 min per revolution: near-Earth branch
    // at the epoch the distance lies between perigee and apogee of a = (mu / n^2)^(1/3)
    double r[3], v[3];
    QCOMPARE(p.propage(0.0, r, v), int(SGP4_OK));
    // The mean motion goes from rev/day to rad/s: 10.84869164 × 2π / 86400 ≈ 7.889e-4. With μ =
    // 398600.8 km³/s², a ≈ 8620 km, so the distance must lie roughly between 7029 and 10211 km,
    // with a 30 km margin on each side.
    const double nRad = 10.84869164 * 2.0 * M_PI / 86400.0;
    const double a = std::cbrt(398600.8 / (nRad * nRad));
    const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    QVERIFY(d > a * (1.0 - 0.1845686) - 30.0 && d < a * (1.0 + 0.1845686) + 30.0);
    qDeleteAll(jeux);
}

void TestOMM::enregistrementRefuseAvecSaRaison_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("raison");
    // A null valeur removes the member, so the record lacks MEAN_MOTION.
    QTest::newRow("json sans MEAN_MOTION") << jsonModifie("MEAN_MOTION", nullptr) << int(FORMAT_OMM_JSON)
                                           << "champ MEAN_MOTION absent";
    QTest::newRow("json excentricite texte") << jsonModifie("ECCENTRICITY", "\"abc\"") << int(FORMAT_OMM_JSON)
                                             << "champ ECCENTRICITY non numérique";
    // A member set to null counts as absent, not as zero.
    QTest::newRow("json BSTAR null") << jsonModifie("BSTAR", "null") << int(FORMAT_OMM_JSON)
                                     << "champ BSTAR absent";
    QTest::newRow("json inclinaison objet") << jsonModifie("INCLINATION", "{\"a\": 1}") << int(FORMAT_OMM_JSON)
                                            << "champ INCLINATION non numérique";
    // 12.5 is numeric but is refused as a catalogue number because it is not a positive integer.
    QTest::newRow("json numero decimal") << jsonModifie("NORAD_CAT_ID", "12.5") << int(FORMAT_OMM_JSON)
                                         << "champ NORAD_CAT_ID n'est pas un entier positif";
    // The text has date form, but 30 February does not exist, so the date is refused.
    QTest::newRow("json 30 fevrier") << jsonModifie("EPOCH", "\"2026-02-30T00:00:00\"") << int(FORMAT_OMM_JSON)
                                     << "champ EPOCH n'est pas une date";
    QTest::newRow("json theorie SGP4-XP") << jsonModifie("MEAN_ELEMENT_THEORY", "\"SGP4-XP\"")
                                          << int(FORMAT_OMM_JSON) << "MEAN_ELEMENT_THEORY autre que SGP4";
    // The quoted string "inf" is refused as non-numeric, so no infinite value reaches a set.
    QTest::newRow("json infini") << jsonModifie("MEAN_MOTION", "\"inf\"") << int(FORMAT_OMM_JSON)
                                 << "champ MEAN_MOTION non numérique";
    // 1e400 is valid JSON but does not fit a double. The refusal quotes it.
    QTest::newRow("json nombre au-dela d'un double") << jsonModifie("MEAN_MOTION", "1e400") << int(FORMAT_OMM_JSON)
                                                    << "champ MEAN_MOTION non numérique (« 1e400 »)";
    // a value quoted in the refusal: printable characters only, 40 at most
    QTest::newRow("json valeur avec controles")
        << jsonModifie("MEAN_MOTION", "\"\\u001b[31mX\\u202eY\"") << int(FORMAT_OMM_JSON)
        << "champ MEAN_MOTION non numérique (« ?[31mX?Y »)";
    // 60 characters are cut to 39 plus an ellipsis, 40 in all.
    QTest::newRow("json valeur longue") << jsonModifie("MEAN_MOTION", "\"" + QByteArray(60, 'x') + "\"")
        << int(FORMAT_OMM_JSON)
        << QString::fromUtf8("champ MEAN_MOTION non numérique (« ") + QString(39, QLatin1Char('x'))
               + QString::fromUtf8("… »)");
    // The injected name closes its string and adds a second MEAN_MOTION member. The BEL in the
    // name is shown as ? in the record's label.
    QTest::newRow("json nom avec controle")
        << jsonModifie("OBJECT_NAME", "\"\\u0007SAT\", \"MEAN_MOTION\": \"?\"") << int(FORMAT_OMM_JSON)
        << "enregistrement 1 (?SAT) : clé MEAN_MOTION donnée deux fois";
    // Duplicate keys are found regardless of case: "epoch" collides with "EPOCH".
    QTest::newRow("json EPOCH deux fois, casse differente")
        << jsonModifie("EPOCH", "\"2026-12-15T12:00:00\", \"epoch\": \"2026-12-16T12:00:00\"") << int(FORMAT_OMM_JSON)
        << "enregistrement 1 (CAELORA TEST 1) : clé EPOCH donnée deux fois";
    // A null member still counts as given, so a later BSTAR is a duplicate.
    QTest::newRow("json null puis valeur") << jsonModifie("BSTAR", "null, \"BSTAR\": 0.0003") << int(FORMAT_OMM_JSON)
                                          << "clé BSTAR donnée deux fois";
    // found by fuzzing: repeated keys, some holding arrays
    QTest::newRow("json cles doublees") << contenu("omm_cles_doublees.json") << int(FORMAT_OMM_JSON)
                                       << "clé ELEMENT_SET_NO donnée deux fois";
    // CSV variants edit the sample's mean-motion field. Emptying it leaves the field count intact.
    QByteArray csv = contenu("sgp4/sample_omm.csv");
    QTest::newRow("csv champ vide") << QByteArray(csv).replace(",10.84869164,", ",,") << int(FORMAT_OMM_CSV)
                                    << "champ MEAN_MOTION non numérique";
    // Dropping the field shifts the row to 16 fields against 17 header columns.
    QTest::newRow("csv champ en moins") << QByteArray(csv).replace(",10.84869164,", ",") << int(FORMAT_OMM_CSV)
                                        << "16 champs pour 17 colonnes";
    QByteArray xml = contenu("sgp4/sample_omm.xml");
    // The XML variants remove an element, or write a decimal comma, which the reader does not take
    // as a decimal separator.
    QTest::newRow("xml sans ECCENTRICITY")
        << QByteArray(xml).replace("<ECCENTRICITY>.1845686</ECCENTRICITY>", "") << int(FORMAT_OMM_XML)
        << "champ ECCENTRICITY absent";
    QTest::newRow("xml decimale a virgule")
        << QByteArray(xml).replace("<INCLINATION>34.2443<", "<INCLINATION>34,2443<") << int(FORMAT_OMM_XML)
        << "champ INCLINATION non numérique";
}

// The record is refused with its rank, its name and the field at fault; a second, valid
// record of the same text is still read.
void TestOMM::enregistrementRefuseAvecSaRaison()
{
    QFETCH(QByteArray, texte);
    QFETCH(int, format);
    QFETCH(QString, raison);
    LectureOMM l = lireOMM(texte, FormatElements(format));
    // A refused record is not a document error. erreur stays empty, and the reason goes to refus
    // alone.
    QVERIFY2(l.erreur.isEmpty(), qPrintable(l.erreur));
    QCOMPARE(l.jeux.size(), 0);
    QCOMPARE(l.refus.size(), 1);
    QVERIFY2(l.refus[0].contains(raison), qPrintable(l.refus[0]));
    // Records are numbered from 1 in refusals.
    QVERIFY2(l.refus[0].startsWith(QLatin1String("enregistrement 1")), qPrintable(l.refus[0]));

    if (format == FORMAT_OMM_JSON) {
        // Drops the closing ']' of the one-record array and appends "," plus the sample without
        // its '['. The refused record then comes first, followed by three valid ones, and all
        // three must still be read. Only the JSON rows are built this way.
        QByteArray deux = texte;
        deux.chop(1);
        deux += "," + contenu("sgp4/omm_sample.json").mid(1);
        l = lireOMM(deux, FORMAT_OMM_JSON);
        QCOMPARE(l.jeux.size(), 3);
        QCOMPARE(l.refus.size(), 1);
        qDeleteAll(l.jeux);
    }
}

void TestOMM::termesDeTraineeDuFormatDeuxLignes_data()
{
    QTest::addColumn<QByteArray>("cle");
    QTest::addColumn<QByteArray>("valeur");
    QTest::addColumn<bool>("accepte");
    // 0.99999999 is the largest first derivative that a two-line field holds. 1.0 no longer fits
    // and is refused.
    QTest::newRow("derivee .99999999") << QByteArray("MEAN_MOTION_DOT") << QByteArray("0.99999999") << true;
    QTest::newRow("derivee -.99999999") << QByteArray("MEAN_MOTION_DOT") << QByteArray("-0.99999999") << true;
    QTest::newRow("derivee 1") << QByteArray("MEAN_MOTION_DOT") << QByteArray("1.0") << false;
    QTest::newRow("derivee 5e20") << QByteArray("MEAN_MOTION_DOT") << QByteArray("500016717000000000001") << false;
    // 0.99999e9 is written " 99999+9" in two-line form, the largest second derivative or drag
    // term. A magnitude of 1e9 is refused.
    QTest::newRow("derivee seconde 99999+9") << QByteArray("MEAN_MOTION_DDOT") << QByteArray("0.99999e9") << true;
    QTest::newRow("derivee seconde -1e9") << QByteArray("MEAN_MOTION_DDOT") << QByteArray("-1e9") << false;
    QTest::newRow("trainee -99999+9") << QByteArray("BSTAR") << QByteArray("-0.99999e9") << true;
    QTest::newRow("trainee 1e9") << QByteArray("BSTAR") << QByteArray("1e9") << false;
}

// An OMM record carries the drag terms a two-line set can hold, no more: beyond, the mean
// motion runs away and a day later the satellite has no real state.
void TestOMM::termesDeTraineeDuFormatDeuxLignes()
{
    QFETCH(QByteArray, cle);
    QFETCH(QByteArray, valeur);
    QFETCH(bool, accepte);
    LectureOMM l = lireOMM(jsonModifie(cle.constData(), valeur.constData()), FORMAT_OMM_JSON);
    QCOMPARE(l.jeux.size(), accepte ? 1 : 0);
    if (!accepte)
        QVERIFY2(l.refus.value(0).contains(QStringLiteral("champ ") + QLatin1String(cle) + " hors de"),
                 qPrintable(l.refus.value(0)));
    qDeleteAll(l.jeux);
}

// The file found by fuzzing: a first derivative of 5e20 rev/day², then a record with nothing
// but a name. No set is kept, and the first refusal names the derivative.
void TestOMM::deriveeEnormeTrouveeParFuzzing()
{
    const LectureOMM l = lireOMM(contenu("omm_derivee_enorme.json"), FORMAT_OMM_JSON);
    QVERIFY2(l.erreur.isEmpty(), qPrintable(l.erreur));
    QCOMPARE(l.jeux.size(), 0);
    // Both records are refused, and the derivative's refusal must come first, in file order.
    QCOMPARE(l.refus.size(), 2);
    QVERIFY2(l.refus[0].contains(QLatin1String("champ MEAN_MOTION_DOT hors de")), qPrintable(l.refus[0]));
}

void TestOMM::jsonLuSelonLaNorme_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<bool>("nul");
    // One character outside the Basic Multilingual Plane. It is expected from both the
    // surrogate-pair escape and the raw four-byte UTF-8 row.
    const QString rire = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("texte") << QByteArray("{\"a\": \"ISS (ZARYA)\"}") << "ISS (ZARYA)" << false;
    // Raw string literal. Each JSON escape must give its single character, and \/ gives a plain
    // '/'.
    QTest::newRow("echappements") << QByteArray(R"({"a": "\"\\\/\b\f\n\r\t"})") << "\"\\/\b\f\n\r\t" << false;
    QTest::newRow("echappements u") << QByteArray(R"({"a": "\u00e9\u00C9\ud83d\ude00"})")
                                    << QString::fromUtf8("éÉ") + rire << false;
    QTest::newRow("utf-8") << QByteArray("{\"a\": \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"}")
                           << QString::fromUtf8("été € ") + rire << false;
    QTest::newRow("entier") << QByteArray("{\"a\": 25544}") << "25544" << false;
    // Numbers come back in a normalised text form: 2.5544E4 gives "25544" and -0.25e2 gives "-25".
    // The largest double is shown with 17 significant digits, while 1e400, which no double holds,
    // keeps its written form.
    QTest::newRow("entier en exposant") << QByteArray("{\"a\": 2.5544E4}") << "25544" << false;
    QTest::newRow("negatif") << QByteArray("{\"a\": -0.25e2}") << "-25" << false;
    QTest::newRow("fraction exacte") << QByteArray("{\"a\": 0.5}") << "0.5" << false;
    QTest::newRow("plus grand double") << QByteArray("{\"a\": 1.7976931348623157e308}")
                                       << "1.7976931348623157e+308" << false;
    QTest::newRow("au-dela d'un double") << QByteArray("{\"a\": 1e400}") << "1e400" << false;
    QTest::newRow("vrai") << QByteArray("{\"a\": true}") << "true" << false;
    QTest::newRow("faux") << QByteArray("{\"a\":false}") << "false" << false;
    // A null gives an empty value with nul set, unlike the string "" or the word false.
    QTest::newRow("null") << QByteArray("{\"a\": null}") << "" << true;
    // Arrays and objects become the placeholders "<tableau>" and "<objet>". The "]}" and "}"
    // inside strings must not close them.
    QTest::newRow("tableau") << QByteArray("{\"a\": [1, {\"b\": [\"]}\"]}, []]}") << "<tableau>" << false;
    QTest::newRow("objet") << QByteArray("{\"a\": {\"b\": {}, \"c\": \"}\"}}") << "<objet>" << false;
    // Space, tab, CR and LF may appear between any tokens.
    QTest::newRow("blancs de la norme") << QByteArray(" \t\r\n{ \"a\"\n:\t\"x\" \r}\n") << "x" << false;
}

// Values of a member as the OMM reader sees them, the text decoded to the last character.
void TestOMM::jsonLuSelonLaNorme()
{
    QFETCH(QByteArray, texte);
    QFETCH(QString, valeur);
    QFETCH(bool, nul);
    // Each row is checked twice: alone, and as the first and last element of an array with 7, "x"
    // and [] between them.
    for (const QByteArray &document : {texte, "[" + texte + ", 7, \"x\", [], " + texte + "]"}) {
        const DocumentJson doc = lisDocumentJson(document);
        QVERIFY2(doc.erreur.isEmpty(), qPrintable(doc.erreur));
        QCOMPARE(doc.elements.size(), document == texte ? 1 : 5);
        // k takes the first and last index. For the single document both are 0, so the one element
        // is simply checked twice.
        for (int k : {0, doc.elements.size() - 1}) {
            const ElementJson &e = doc.elements[k];
            QVERIFY(e.objet);
            QCOMPARE(e.membres.size(), 1);
            QCOMPARE(e.membres[0].cle, QStringLiteral("a"));
            QCOMPARE(e.membres[0].valeur, valeur);
            QCOMPARE(e.membres[0].nul, nul);
        }
        // The three middle elements are a number, a string and an empty array, none of them an
        // object.
        if (document != texte)
            for (int k = 1; k < 4; ++k)
                QVERIFY(!doc.elements[k].objet);
    }
}

// RFC 4180: a quoted field may hold line breaks (LF or CRLF) and doubled quotes; the record
// goes on to the closing quote. The sample's record, its name written in the row's way,
// followed by a second record (the sample's again, or one field short to see where the
// refusal places it).
void TestOMM::csvChampsSurPlusieursLignes_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QList<QByteArray>>("noms");
    QTest::addColumn<QString>("refus");
    const QByteArray csv = contenu("sgp4/sample_omm.csv");
    // The header is the first line. ligne is the single data record, trimmed of its trailing line
    // break.
    const int finEntete = csv.indexOf('\n');
    const QByteArray entete = csv.left(finEntete);
    const QByteArray ligne = csv.mid(finEntete + 1).trimmed();
    // The short record lacks its MEAN_MOTION value, one field fewer than the header.
    const QByteArray courte = QByteArray(ligne).replace(",10.84869164,", ",");
    // Builds header, line ending, the record with its name replaced by nom, line ending, the
    // second record, line ending. Each file therefore ends with a line break of the chosen kind.
    auto fichier = [&](const QByteArray &nom, const QByteArray &fin, const QByteArray &suivante) {
        return entete + fin + QByteArray(ligne).replace("VANGUARD 1", nom) + fin + suivante + fin;
    };
    QTest::newRow("LF dans le nom") << fichier("\"VANGUARD\n1\"", "\n", ligne)
                                    << QList<QByteArray>{"VANGUARD\n1", "VANGUARD 1"} << QString();
    // A CRLF inside quotes stays in the name as both bytes, not as a record break.
    QTest::newRow("CRLF dans le nom, fichier en CRLF") << fichier("\"VANGUARD\r\n1\"", "\r\n", ligne)
                                                      << QList<QByteArray>{"VANGUARD\r\n1", "VANGUARD 1"} << QString();
    // A lone LF inside quotes stays as it is even when the file uses CRLF.
    QTest::newRow("LF dans le nom, fichier en CRLF") << fichier("\"VANGUARD\n1\"", "\r\n", ligne)
                                                    << QList<QByteArray>{"VANGUARD\n1", "VANGUARD 1"} << QString();
    // A doubled quote inside a quoted field gives one quote: ""1"" becomes "1".
    QTest::newRow("guillemet double") << fichier("\"VANGUARD \"\"1\"\"\"", "\n", ligne)
                                      << QList<QByteArray>{"VANGUARD \"1\"", "VANGUARD 1"} << QString();
    // Doubled quotes and line breaks mixed: "VAN""\nGUARD""\n\n1" gives VAN"\nGUARD"\n\n1. The
    // empty line inside the quotes does not end the record.
    QTest::newRow("guillemet double et sauts de ligne")
        << fichier("\"VAN\"\"\nGUARD\"\"\n\n1\"", "\n", ligne)
        << QList<QByteArray>{"VAN\"\nGUARD\"\n\n1", "VANGUARD 1"} << QString();
    // A comma inside quotes does not split the field.
    QTest::newRow("virgule et saut de ligne") << fichier("\"VANGUARD,\r\n1\"", "\r\n", ligne)
                                              << QList<QByteArray>{"VANGUARD,\r\n1", "VANGUARD 1"} << QString();
    // the short record begins on line 4: the header, then lines 2 and 3 for the first record
    QTest::newRow("refus apres un champ sur deux lignes") << fichier("\"VANGUARD\n1\"", "\n", courte)
                                                          << QList<QByteArray>{"VANGUARD\n1"}
                                                          << "enregistrement 2 (ligne 4) : 16 champs pour 17 colonnes";
    QTest::newRow("refus apres deux sauts en CRLF") << fichier("\"VAN\r\nGU\r\nARD\"", "\r\n", courte)
                                                    << QList<QByteArray>{"VAN\r\nGU\r\nARD"}
                                                    << "enregistrement 2 (ligne 5) : 16 champs pour 17 colonnes";
}

void TestOMM::csvChampsSurPlusieursLignes()
{
    QFETCH(QByteArray, texte);
    QFETCH(QList<QByteArray>, noms);
    QFETCH(QString, refus);
    // Line breaks inside a quoted name must not stop the text from being detected as CSV.
    QCOMPARE(detecteFormat(texte), FORMAT_OMM_CSV);
    const LectureOMM l = lireOMM(texte, FORMAT_OMM_CSV);
    QVERIFY2(l.erreur.isEmpty(), qPrintable(l.erreur));
    // An empty refus column means no refusal at all, not merely that no refusal matches.
    QCOMPARE(l.refus, refus.isEmpty() ? QStringList() : QStringList{refus});
    QCOMPARE(l.jeux.size(), noms.size());
    for (int k = 0; k < noms.size(); ++k) {
        QCOMPARE(QByteArray(l.jeux[k]->nom), noms[k]);
        // the fields after the name keep their columns
        QCOMPARE(l.jeux[k]->numCatalogue, 5);
        QCOMPARE(l.jeux[k]->mouvMoyen, 10.84869164);
        QCOMPARE(l.jeux[k]->der2MouvMoy, 0.0);
    }
    qDeleteAll(l.jeux);
}

void TestOMM::fichierQuiNEstPasOMM_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("json d'autre chose") << QByteArray("{\"name\": \"x\", \"values\": [1, 2]}")
                                        << int(FORMAT_OMM_JSON) << "n'est pas au format OMM";
    // An empty array, or an array of numbers, is well-formed JSON but holds no OMM record.
    QTest::newRow("json tableau vide") << QByteArray("[]") << int(FORMAT_OMM_JSON) << "n'est pas au format OMM";
    QTest::newRow("json tableau de nombres") << QByteArray("[1, 2, 3]") << int(FORMAT_OMM_JSON)
                                             << "n'est pas au format OMM";
    // The first 200 bytes of the sample end inside a string. The reported line and column are
    // where that string opened.
    QTest::newRow("json tronque") << contenu("sgp4/omm_sample.json").left(200) << int(FORMAT_OMM_JSON)
                                  << "JSON illisible (ligne 9, colonne 12) : texte entre guillemets sans fin";
    // Each entry is a document the JSON reader cannot parse, with its 1-based line and column. In
    // "{\"EPOCH\": 1} {}", column 14 is the second '{', the first non-blank after the document
    // ends. In "01", the 0 is read as a complete number and the 1 at column 12 is unexpected.
    const struct {
        const char *nom, *texte, *erreur;
    } illisibles[] = {
        {"json vide", " \r\n", "(ligne 2, colonne 1) : texte vide"},
        {"json virgule finale", "[{\"EPOCH\": 1},\n]", "(ligne 2, colonne 1) : valeur inconnue"},
        {"json virgule finale d'objet", "{\"EPOCH\": 1,\n }", "(ligne 2, colonne 2) : nom de membre entre guillemets attendu"},
        {"json suite apres le document", "{\"EPOCH\": 1} {}", "(ligne 1, colonne 14) : texte après la fin du document"},
        {"json nombre seul", "42", "(ligne 1, colonne 1) : le document n'est ni un tableau ni un objet"},
        {"json zero en tete", "{\"EPOCH\": 01}", "(ligne 1, colonne 12) : « , » ou « } » attendu"},
        {"json moins seul", "[-]", "(ligne 1, colonne 2) : nombre mal formé"},
        {"json point sans chiffre", "[1.]", "(ligne 1, colonne 2) : nombre mal formé"},
        {"json exposant vide", "[1e+]", "(ligne 1, colonne 2) : nombre mal formé"},
        {"json mot tronque", "[tru]", "(ligne 1, colonne 2) : valeur inconnue"},
        {"json cle sans guillemets", "{EPOCH: 1}", "(ligne 1, colonne 2) : nom de membre entre guillemets attendu"},
        {"json deux-points manquant", "{\"EPOCH\" 1}", "(ligne 1, colonne 10) : « : » attendu"},
        {"json tabulation dans un texte", "{\"OBJECT_NAME\": \"a\tb\"}", "(ligne 1, colonne 19) : caractère de contrôle"},
        {"json echappement inconnu", "{\"OBJECT_NAME\": \"a\\x\"}", "(ligne 1, colonne 19) : échappement inconnu"},
        {"json echappement u court", "{\"OBJECT_NAME\": \"\\u12\"}", "(ligne 1, colonne 18) : échappement \\u sans ses quatre chiffres"},
        {"json utf-8 trop long", "{\"OBJECT_NAME\": \"\xC0\xAF\"}", "(ligne 1, colonne 18) : octets qui ne sont pas de l'UTF-8"},
        {"json utf-8 coupe", "{\"OBJECT_NAME\": \"\xC3\"}", "(ligne 1, colonne 18) : octets qui ne sont pas de l'UTF-8"},
        {"json demi-paire en utf-8", "{\"OBJECT_NAME\": \"\xED\xA0\x80\"}", "(ligne 1, colonne 18) : octets qui ne sont pas de l'UTF-8"},
        {"json tableau non ferme", "[{\"EPOCH\": 1}", "(ligne 1, colonne 14) : « , » ou « ] » attendu"},
        {"json imbrication non fermee", "[{\"a\": [[{\"b\": []}]}]", "(ligne 1, colonne 20) : « , » ou « ] » attendu"},
    };
    // Every entry expects the prefix "JSON illisible " before its message. The test checks only
    // that the error contains this text.
    for (const auto &i : illisibles)
        QTest::newRow(i.nom) << QByteArray(i.texte) << int(FORMAT_OMM_JSON)
                             << QStringLiteral("JSON illisible ") + QString::fromUtf8(i.erreur);
    // nesting is followed on the heap: no depth exhausts the stack
    const int profondeur = 1000000;
    // A million balanced brackets make a readable document with no object in it, so it is refused
    // as not OMM.
    QTest::newRow("json tableaux imbriques") << QByteArray(profondeur, '[') + QByteArray(profondeur, ']')
                                             << int(FORMAT_OMM_JSON) << "n'est pas au format OMM";
    // A million unclosed brackets: the text ends while values are still open.
    QTest::newRow("json imbrication sans fin") << "{\"EPOCH\": " + QByteArray(profondeur, '[')
                                               << int(FORMAT_OMM_JSON) << "fin du texte au milieu d'une valeur";
    QTest::newRow("xml d'autre chose") << QByteArray("<html><body><p>EPOCH</p></body></html>")
                                       << int(FORMAT_OMM_XML) << "n'est pas au format OMM";
    QTest::newRow("xml tronque") << contenu("sgp4/sample_omm.xml").left(300) << int(FORMAT_OMM_XML)
                                 << "XML illisible";
    // A header line with no data line yields no record.
    QTest::newRow("csv sans ligne") << QByteArray("OBJECT_NAME,EPOCH,MEAN_MOTION\n") << int(FORMAT_OMM_CSV)
                                    << "aucun enregistrement OMM";
}

void TestOMM::fichierQuiNEstPasOMM()
{
    QFETCH(QByteArray, texte);
    QFETCH(int, format);
    QFETCH(QString, erreur);
    const LectureOMM l = lireOMM(texte, FormatElements(format));
    // contains() is used so only the telling part of each message is fixed, not the file-name
    // prefix that callers may add.
    QVERIFY2(l.erreur.contains(erreur), qPrintable(l.erreur));
    QVERIFY(l.jeux.isEmpty());
}

// Through the file: the refusal is reported naming the file and the reason, on stderr and
// in one box; a file refused whole adds nothing to the sets already there.
void TestOMM::fichierSignaleEtInchange()
{
    QTemporaryDir dir;
    // installeRapporteur returns the reporter it replaces. It is restored before the test returns,
    // so later tests get the usual reporter.
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    QList<TwoLE *> liste;
    // One set is already in the list. A refused file must leave the size at 1, and a file that is
    // read appends after it.
    liste << new TwoLE;
    {
        const QString chemin = ecrit(dir, "autre.json", "{\"type\": \"FeatureCollection\"}");
        CaptureStderr capture;
        // The whole file is refused: 0 sets, the path on stderr, and one report naming the path
        // and the reason.
        QCOMPARE(lireFichierElements(QFile::encodeName(chemin).constData(), liste), 0);
        QVERIFY(capture.texte().contains(chemin));
        QCOMPARE(liste.size(), 1);
        QCOMPARE(titresRecus.size(), 1);
        QVERIFY(textesRecus[0].contains(chemin));
        QVERIFY(textesRecus[0].contains(QStringLiteral("n'est pas au format OMM")));
    }
    // Clears the report lists so the next block counts only its own report.
    init();
    {
        // The refused record comes first and the sample's three records follow. chopped(1) removes
        // the one-record array's ']'.
        const QByteArray texte = jsonModifie("BSTAR", "\"x\"").chopped(1) + ","
                                 + contenu("sgp4/omm_sample.json").mid(1);
        const QString chemin = ecrit(dir, "mixte.json", texte);
        CaptureStderr capture;
        // The three valid records are appended after the existing set, giving four. A single
        // report sums up the refused record.
        QCOMPARE(lireFichierElements(QFile::encodeName(chemin).constData(), liste), 3);
        QCOMPARE(liste.size(), 4);
        QVERIFY(capture.texte().contains("champ BSTAR non num"));
        QCOMPARE(titresRecus.size(), 1);
        QVERIFY(textesRecus[0].contains(chemin));
        QVERIFY(textesRecus[0].contains(QStringLiteral("1 enregistrement(s) refusé(s)")));
    }
    init();
    {
        // a two-line file goes through the two-line reader, whatever its extension
        const QString chemin = ecrit(dir, "jeux.json", contenu("sgp4/alpha5.tle"));
        QCOMPARE(lireFichierElements(QFile::encodeName(chemin).constData(), liste), 3);
        // The last set appended is the file's third one, Z9999 = 339999. No report is made for a
        // file read without refusals.
        QCOMPARE(liste.last()->numCatalogue, 339999);
        QVERIFY(titresRecus.isEmpty());
    }
    installeRapporteur(ancien);
    // Frees the initial set and every set read across the three blocks.
    qDeleteAll(liste);
}

// Random damage to every sample (bytes changed, inserted, removed, cut): the readers never
// crash, and every record they accept holds finite numbers that the propagator takes or
// refuses without crashing.
void TestOMM::entreesMalformeesSansPlantage()
{
    // A fixed seed gives the same damage on every run, so a failing input can be reproduced.
    QRandomGenerator alea(20261216);
    const QList<QByteArray> echantillons{contenu("sgp4/omm_sample.json"), contenu("sgp4/sample_omm.xml"),
                                         contenu("sgp4/sample_omm.csv")};
    // The syntax characters of JSON, XML and CSV, plus digits and blanks. sizeof - 1 excludes the
    // terminating NUL from the draw.
    const char speciaux[] = "{}[]<>\",:.-+eE0123456789 \n/&;!?";
    int acceptes = 0;
    for (int essai = 0; essai < 3000; ++essai) {
        // The samples are used in turn: JSON, XML, CSV, JSON and so on.
        QByteArray t = echantillons[essai % 3];
        const int changements = 1 + int(alea.bounded(8));
        // Stops once the text is empty, because bounded(t.size()) needs a positive bound.
        for (int c = 0; c < changements && !t.isEmpty(); ++c) {
            const int pos = int(alea.bounded(t.size()));
            // Four kinds of damage, each equally likely: overwrite with a syntax character, insert
            // any byte, remove 1 to 20 bytes, or cut the text at pos.
            switch (alea.bounded(4)) {
            case 0: t[pos] = speciaux[alea.bounded(int(sizeof speciaux - 1))]; break;
            case 1: t.insert(pos, char(alea.bounded(256))); break;
            case 2: t.remove(pos, 1 + int(alea.bounded(20))); break;
            default: t.truncate(pos); break;
            }
        }
        // Text detected as a two-line file is given to the CSV reader instead, so every try goes
        // through one of the OMM readers.
        const LectureOMM l = lireOMM(t, detecteFormat(t) == FORMAT_TLE ? FORMAT_OMM_CSV : detecteFormat(t));
        for (TwoLE *j : l.jeux) {
            ++acceptes;
            for (double x : {j->jourAnnee, j->mouvMoyen, j->excentricite, j->inclinaison, j->bstar})
                QVERIFY(std::isfinite(x));
            // The name must end within its fixed array, with the NUL inside it.
            QVERIFY(std::strlen(j->nom) < sizeof j->nom);
            PropagateurSGP4 p;
            // Propagates one day ahead only when init accepts the elements. The result is not
            // checked, only that the call returns.
            if (p.init(elementsDeTLE(*j)) == SGP4_OK) {
                double r[3], v[3];
                p.propage(1440.0, r, v);
            }
        }
        qDeleteAll(l.jeux);
    }
    // At least one record must have come through the damage whole. Otherwise the checks above
    // would have run on nothing.
    QVERIFY(acceptes > 0);  // the damage left some records whole

    // whole files, two-line sets included: recognised, read or refused, never a crash
    QTemporaryDir dir;
    // The second phase damages whole files, two-line sets included, and reads them through
    // lireFichierElements. Reports are collected and stderr is captured so the refusals stay out
    // of the test output.
    const Rapporteur ancien = installeRapporteur(rapporteurTest);
    const QList<QByteArray> fichiers{contenu("sgp4/alpha5.tle"), contenu("sgp4/omm_sample.json"),
                                     contenu("sgp4/sample_omm.xml")};
    int jeuxLus = 0;
    for (int essai = 0; essai < 300; ++essai) {
        QByteArray t = fichiers[essai % 3];
        for (int c = 0; c < 3; ++c) {
            // Three bytes of each file are set to random values. Unlike the first phase, the
            // length never changes.
            const int pos = int(alea.bounded(t.size()));
            t[pos] = char(alea.bounded(256));
        }
        const QString chemin = ecrit(dir, "abime.txt", t);
        QList<TwoLE *> liste;
        CaptureStderr capture;
        const int n = lireFichierElements(QFile::encodeName(chemin).constData(), liste);
        // The count returned must equal the number of sets appended to the empty list.
        QCOMPARE(n, liste.size());
        jeuxLus += n;
        qDeleteAll(liste);
    }
    installeRapporteur(ancien);
    QVERIFY(jeuxLus > 0);
}

QTEST_APPLESS_MAIN(TestOMM)
#include "test_omm.moc"
