// Scenario file format without windows: the exact text written, the reading rules (keys,
// tokens, checks, pieces of long lines), the round trip, and the file operations (atomic
// write, write failures, files that cannot be opened).
#include "sim/scenario.h"
#include "capture_stderr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolSec = 1e-3;               // s: instants written to the second
constexpr double tolFichier = 5e-7;           // file units (deg, days, s...): six decimals
constexpr double tolExact = 1e-9;             // values read back without conversion loss

// Instant of 2024 March 1 at 12h UT: JD 2460371.0, 8826 days after J2000.0.
constexpr double MARS_2024_S = 8826.0 * 86400.0;

// The 30 values of a record in file units (degrees, days), in line order.
QVector<double> valeursFichier(const ReglagesScenario &r)
{
    return {r.tdeb, r.tfin, r.accel, r.periode / 86400, r.creneau, r.longitude / DEG,
            r.latitude / DEG, r.aziVisee / DEG, r.sitVisee / DEG, r.alfamax / DEG, r.magmin,
            double(r.clarte), double(r.flagHoriz), double(r.flagChamp), double(r.drawConstel),
            double(r.drawStarName), double(r.drawSgName), double(r.drawConsName),
            double(r.scenar), r.decalage, r.kmulSL, double(r.drawLune), double(r.drawPlanetes),
            double(r.drawSatellites), double(r.terrePDV), r.precision, r.gainDist, r.gainAngle,
            r.aziScene, r.sitScene};
}

// A record unlike the defaults in every value, each exact to six decimals in file units.
ReglagesScenario reglagesTemoins()
{
    ReglagesScenario r;
    r.tdeb = -43200.0 + 86400.0 * 10 + 3723;  // 2000 January 11, 1h 2min 3s
    r.tfin = r.tdeb + 5.5 * 86400;
    r.accel = 3600.25;
    r.periode = 0.5 * 86400;
    r.creneau = 7200.5;
    r.longitude = 2.351234 * DEG;
    r.latitude = -48.856613 * DEG;
    r.aziVisee = -91.5 * DEG;
    r.sitVisee = 12.25 * DEG;
    r.alfamax = 60.125 * DEG;
    r.magmin = 5.75;
    r.clarte = 1;
    r.flagHoriz = true;
    r.flagChamp = true;
    r.drawConstel = false;
    r.drawStarName = false;
    r.drawSgName = true;
    r.drawConsName = false;
    r.scenar = 2;
    r.decalage = -1800.5;
    r.kmulSL = 3.5;
    r.drawLune = false;
    r.drawPlanetes = false;
    r.drawSatellites = true;
    r.terrePDV = 5;
    r.precision = 0.000032;
    r.gainDist = 0.75;
    r.gainAngle = 1.5;
    r.aziScene = -35.5;
    r.sitScene = 20.25;
    return r;
}

// Reads `texte` into r; on a refusal *cle gets the key named and *detail the reason.
bool lis(const QByteArray &texte, ReglagesScenario &r, QString *cle, QString *detail = nullptr)
{
    QBuffer tampon;
    tampon.setData(texte);
    tampon.open(QIODevice::ReadOnly);
    RefusScenario refus;
    const bool ok = lisScenario(tampon, r, &refus);
    *cle = refus.cle;
    if (detail)
        *detail = refus.detail;
    return ok;
}

QByteArray contenuFichier(const QString &nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<illisible>");
    return f.readAll();
}

} // namespace

class TestScenario : public QObject
{
    Q_OBJECT
private slots:
    void exempleOctetPourOctet();
    void decimalesSansLocale();
    void lecture_data();
    void lecture();
    void refus_data();
    void refus();
    void allerRetour();
    void ecritRelisible_data();
    void ecritRelisible();
    void ecritureAtomiqueEtCheminsAccentues();
    void echecsEcriture_data();
    void echecsEcriture();
    void disquePlein();
    void fichierIllisible();
    void erreurSurLaSortieDiagnostic_data();
    void erreurSurLaSortieDiagnostic();
};

// The defaults of the program at 2024 March 1, 12h UT, start one day before: the 30 lines
// with their keys and UTF-8 comments exactly as files carry them.
void TestScenario::exempleOctetPourOctet()
{
    ReglagesScenario r;
    r.tdeb = MARS_2024_S - 86400;
    r.tfin = MARS_2024_S + 86400;
    const QByteArray attendu =
        "tdeb = 2024 2 29 12 0 0 #année mois jour heures minutes secondes\n"
        "tfin = 2024 3 2 12 0 0 #année mois jour heures minutes secondes\n"
        "accel = 1500.000000 #Accélération du temps si >0 et nb d'ech/ période si <0\n"
        "periode = 1.000000 #Période en jours de répétition de la simulation\n"
        "creneau = 86400.000000 #Durée en secondes de la simulation par période\n"
        "longitude = 0.000000 #Longitude de l'observateur en degrés décimaux [-180, +180]\n"
        "latitude = 45.000000 #Latitude de l'observateur en degrés décimaux [-90, +90]\n"
        "aziVisee = 0.000000 #Azimut par rapport au Sud de la visée en degrés décimaux [-180, +180]\n"
        "sitVisee = 2.000000 #Site de la visée en degrés décimaux [0, 90]\n"
        "alfamax = 120.000000 #Champs de vue en degrés décimaux [0.01, 180]\n"
        "magmin = 4.500000 #Magnitude des étoiles observées [0, 8]\n"
        // the sky view draws a white sky for clarte 0 and a black one for 1
        "clarte = 2 #Couleur du ciel : 0=blanc, 1=noir, 2=selon l'éclairement par le soleil\n"
        "flagHoriz = 0 #Etoiles cachées par le sol visibles si 0\n"
        "flagChamp = 0 #Etoiles cachées par le champ de vue visibles si 0\n"
        "drawConstel = 1 #Constellations non tracées si 0\n"
        "drawStarName = 1 #Noms des principales étoiles non écrits si 0\n"
        "drawSgName = 0 #Noms courts de toutes les étoiles non écrits si 0\n"
        "drawConsName = 1 #Noms des constellations nons écrits si 0\n"
        "scenar = 0 #Scenario : 0=aucun, 1=lever, 2=coucher\n"
        "decalage = 0.000000 #Décalage temporel en secondes\n"
        "kmulSL = 1.000000 #Coef. mult. taille Soleil et Lune [1, 10]\n"
        "drawLune = 1 #Lune non tracée si 0\n"
        "drawPlanetes = 1 #Planètes non tracées si 0\n"
        "drawSatellites = 0 #Satellites non tracés si 0\n"
        "terrePDV = 2 #Point de vue fenêtre Terre\n"
        "precision = 0.000100 #Précision générale\n"
        "gainDist, gainAngle = 1.000000 #Gain distance visu Terre\n"
        "aziScene = 1.000000 #Gain angle visu Terre\n"
        "sitScene = 0.000000 #Azimut scene visu Terre\n"
        "perspective = 0.000000 #Sit. scene visu scene\n";
    const QByteArray ecrit = texteScenario(r);
    QCOMPARE(ecrit.count('\n'), 30);
    // line by line first, so that a difference names its line
    const QList<QByteArray> lignes = ecrit.split('\n'), lignesAttendues = attendu.split('\n');
    for (int i = 0; i < lignesAttendues.size(); ++i)
        QCOMPARE(lignes.value(i), lignesAttendues[i]);
    QCOMPARE(ecrit, attendu);

    // The Earth view's four values under their keys: the distance gain under the two-name
    // key, the angle gain under "aziScene", the azimuth under "sitScene", the elevation
    // under "perspective".
    r.gainDist = 2.5;
    r.gainAngle = 0.5;
    r.aziScene = -12.5;
    r.sitScene = 33.25;
    const QByteArray terre = texteScenario(r);
    QVERIFY(terre.contains("\ngainDist, gainAngle = 2.500000 #"));
    QVERIFY(terre.contains("\naziScene = 0.500000 #Gain angle"));
    QVERIFY(terre.contains("\nsitScene = -12.500000 #Azimut"));
    QVERIFY(terre.contains("\nperspective = 33.250000 #Sit."));
}

// The text keeps its decimal point under a locale with a decimal comma (when the system
// has one to offer).
void TestScenario::decimalesSansLocale()
{
    const char *ancienne = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray sauve(ancienne ? ancienne : "C");
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no locale with a decimal comma installed");
    const ReglagesScenario r = reglagesTemoins();
    const QByteArray texte = texteScenario(r);
    ReglagesScenario relu;
    QString cle;
    const bool ok = lis(texte, relu, &cle);
    std::setlocale(LC_NUMERIC, sauve.constData());
    QVERIFY(texte.contains("accel = 3600.250000 #"));
    QVERIFY(ok);
    QCOMPARE(relu.accel, 3600.25);
}

// Each case reads a text into the witness record; either one value changes (named by its
// line number in file order, with its value in file units) or the read fails on a key and
// the record is left as it was. The sky view's defaults are the caller's business: the
// reader starts from what it is given.
void TestScenario::lecture_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("cleFautive");  // empty: the read succeeds
    QTest::addColumn<int>("ligne");           // -1: nothing changes
    QTest::addColumn<double>("valeur");       // file units

    const QByteArray longue(300, 'x');
    const QByteArray commentaire253 = "#" + QByteArray(253, 'y');  // 254 bytes: one piece

    QTest::newRow("scenar seul") << QByteArray("scenar = 1\n") << "" << 18 << 1.0;
    QTest::newRow("latitude 91") << QByteArray("scenar = 1\nlatitude = 91\nmagmin = 2\n")
                                 << "latitude" << -1 << 0.0;
    QTest::newRow("latitude -90") << QByteArray("latitude = -90\n") << "" << 6 << -90.0;
    // 2000 January 1 at 0h UT: JD 2451544.5, half a day before J2000.0
    QTest::newRow("tdeb trois champs") << QByteArray("tdeb = 2000 1 1\n") << "" << 0 << -43200.0;
    QTest::newRow("tfin six champs") << QByteArray("tfin = 2000 1 1 12 0 30 #c\n") << "" << 1 << 30.0;
    QTest::newRow("tdeb deux champs") << QByteArray("tdeb = 2000 1\n") << "tdeb" << -1 << 0.0;
    QTest::newRow("accel -24") << QByteArray("accel = -24\n") << "" << 2 << -24.0;
    QTest::newRow("ligne collée") << QByteArray("accel=2000#Accélération du temps\n") << "" << 2 << 2000.0;
    QTest::newRow("clé deux fois") << QByteArray("magmin = 3\nmagmin = 5.25\n") << "" << 10 << 5.25;
    // a long line is read as pieces of 254 bytes: the piece that starts at byte 254 is a line
    QTest::newRow("morceau lu comme ligne") << commentaire253 + "magmin = 6.5 #fin\n" << "" << 10 << 6.5;
    QTest::newRow("morceau fautif") << commentaire253 + "latitude = 91\n" << "latitude" << -1 << 0.0;
    QTest::newRow("commentaire long") << "magmin = 6.5 #" + longue + "=" + longue + "\n" << "" << 10 << 6.5;
    QTest::newRow("fin sans valeur") << QByteArray("scenar = 1\nmagmin =") << "magmin" << -1 << 0.0;
    QTest::newRow("fin sans valeur, blanc") << QByteArray("magmin = \t") << "magmin" << -1 << 0.0;
    QTest::newRow("clé sans égal") << QByteArray("magmin\n") << "magmin" << -1 << 0.0;
    QTest::newRow("valeur vide") << QByteArray("decalage =\nscenar = 2\n") << "" << 19 << 0.0;
    QTest::newRow("valeur blanche vaut 0") << QByteArray("magmin =  \n") << "" << 10 << 0.0;
    QTest::newRow("periode vide refusée") << QByteArray("periode =\n") << "periode" << -1 << 0.0;
    QTest::newRow("casse différente") << QByteArray("Latitude = 91\nMAGMIN = 7\nscenar = 1\n") << "" << 18 << 1.0;
    QTest::newRow("lignes vides et commentaires")
        << QByteArray("\n# latitude = 91\n   \nautre = 3\nscenar = 1\n") << "" << 18 << 1.0;
    QTest::newRow("fin de ligne CRLF") << QByteArray("magmin = 3.5\r\n") << "" << 10 << 3.5;
    QTest::newRow("texte non numérique") << QByteArray("precision = abc\n") << "precision" << -1 << 0.0;
    QTest::newRow("drapeau non nul") << QByteArray("drawConstel = 7\n") << "" << 14 << 1.0;
    QTest::newRow("clarte 3") << QByteArray("clarte = 3\n") << "clarte" << -1 << 0.0;
    QTest::newRow("scenar -1") << QByteArray("scenar = -1\n") << "scenar" << -1 << 0.0;
    QTest::newRow("sitVisee 0") << QByteArray("sitVisee = 0\n") << "" << 8 << 0.0;
    QTest::newRow("sitVisee 90.5") << QByteArray("sitVisee = 90.5\n") << "sitVisee" << -1 << 0.0;
    QTest::newRow("alfamax 0.005") << QByteArray("alfamax = 0.005\n") << "alfamax" << -1 << 0.0;
    QTest::newRow("magmin 8.01") << QByteArray("magmin = 8.01\n") << "magmin" << -1 << 0.0;
    QTest::newRow("longitude -180") << QByteArray("longitude = -180\n") << "" << 5 << -180.0;
    QTest::newRow("aziVisee 180.5") << QByteArray("aziVisee = 180.5\n") << "aziVisee" << -1 << 0.0;
    QTest::newRow("creneau 0") << QByteArray("creneau = 0\n") << "creneau" << -1 << 0.0;
    QTest::newRow("periode en jours") << QByteArray("periode = 7\n") << "" << 3 << 7.0;
    QTest::newRow("terrePDV") << QByteArray("terrePDV = 6\n") << "" << 24 << 6.0;
    QTest::newRow("terrePDV 8") << QByteArray("terrePDV = 8\n") << "terrePDV" << -1 << 0.0;
    QTest::newRow("terrePDV -1") << QByteArray("terrePDV = -1\n") << "terrePDV" << -1 << 0.0;
    QTest::newRow("clé à deux noms") << QByteArray("gainDist, gainAngle = 2.5\n") << "" << 26 << 2.5;
    QTest::newRow("gain de distance nul") << QByteArray("gainDist, gainAngle = 0\n") << "gainDist, gainAngle" << -1 << 0.0;
    QTest::newRow("gain d'angle négatif") << QByteArray("aziScene = -1\n") << "aziScene" << -1 << 0.0;
    QTest::newRow("perspective") << QByteArray("perspective = -12.5\n") << "" << 29 << -12.5;
    QTest::newRow("nombre infini") << QByteArray("decalage = 1e999\n") << "decalage" << -1 << 0.0;
    QTest::newRow("erreur après valeurs")
        << QByteArray("magmin = 1\nscenar = 2\ncreneau = -5\n") << "creneau" << -1 << 0.0;
    // what the format allows: signs, a bare point, exponents, blanks and tabs, a comment after
    // the number whatever it holds
    QTest::newRow("signe plus et commentaire") << QByteArray("latitude = +48.85 # Paris\n") << "" << 6 << 48.85;
    QTest::newRow("tabulations") << QByteArray("latitude =\t-48.85\t#c\n") << "" << 6 << -48.85;
    QTest::newRow("point en tête") << QByteArray("magmin = .5\n") << "" << 10 << 0.5;
    QTest::newRow("point final") << QByteArray("magmin = 5.\n") << "" << 10 << 5.0;
    QTest::newRow("exposant") << QByteArray("accel = 1E3\n") << "" << 2 << 1000.0;
    QTest::newRow("trop petit vaut 0") << QByteArray("decalage = 1e-999\n") << "" << 19 << 0.0;
    QTest::newRow("commentaire après le nombre") << QByteArray("magmin = 3 # 12abc, 48,85\n") << "" << 10 << 3.0;
    QTest::newRow("entier signé") << QByteArray("clarte = +1 #\n") << "" << 11 << 1.0;
    QTest::newRow("date et tabulation") << QByteArray("tdeb = 2000\t1 1\r\n") << "" << 0 << -43200.0;
    QTest::newRow("precision 0") << QByteArray("precision = 0\n") << "" << 25 << 0.0;
    QTest::newRow("precision 0.001") << QByteArray("precision = 0.001000 #Précision générale\n") << "" << 25 << 0.001;
}

// Each refused text names its key (none when no line holds a known key), the value read,
// printable and shortened, and what the key expects; the record is left as it was.
void TestScenario::refus_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("detail");

    const QString nombreLatitude = "attendu un nombre de [-90, 90]";
    QTest::newRow("latitude 91") << QByteArray("latitude = 91\n") << "latitude" << "« 91 » hors de [-90, 90]";
    QTest::newRow("virgule décimale")
        << QByteArray("scenar = 1\nlatitude = 48,85\n") << "latitude"
        << "« 48,85 » n'est pas un nombre, " + nombreLatitude + " (le séparateur décimal est le point)";
    QTest::newRow("lettres après le nombre")
        << QByteArray("magmin = 12abc\n") << "magmin" << "« 12abc » n'est pas un nombre, attendu un nombre de [0, 8]";
    QTest::newRow("deux nombres") << QByteArray("accel = 2000 1500 #c\n") << "accel"
                                  << "« 2000 1500 » n'est pas un nombre, attendu un nombre";
    QTest::newRow("degrés écrits") << QByteArray("sitVisee = 45°\n") << "sitVisee"
                                   << "« 45° » n'est pas un nombre, attendu un nombre de [0, 90]";
    QTest::newRow("latitude infinie") << QByteArray("latitude = -1e999\n") << "latitude"
                                      << "« -1e999 » hors de [-90, 90]";
    QTest::newRow("inf") << QByteArray("decalage = inf\n") << "decalage"
                         << "« inf » n'est pas un nombre, attendu un nombre";
    // the general configuration's precision goes from 1e-6 to 1e-3 rad; 0 recomputes everything
    QTest::newRow("precision 10") << QByteArray("precision = 10\n") << "precision" << "« 10 » hors de [0, 0.001]";
    QTest::newRow("precision 0.0011") << QByteArray("precision = 0.0011\n") << "precision"
                                      << "« 0.0011 » hors de [0, 0.001]";
    QTest::newRow("precision négative") << QByteArray("precision = -1e-6\n") << "precision"
                                        << "« -1e-6 » hors de [0, 0.001]";
    QTest::newRow("precision non numérique") << QByteArray("precision = abc\n") << "precision"
                                             << "« abc » n'est pas un nombre, attendu un nombre de [0, 0.001]";
    QTest::newRow("clarte 1.5") << QByteArray("clarte = 1.5\n") << "clarte"
                                << "« 1.5 » n'est pas un entier, attendu un entier de [0, 2]";
    QTest::newRow("clarte 3") << QByteArray("clarte = 3\n") << "clarte" << "« 3 » hors de [0, 2]";
    QTest::newRow("entier démesuré") << QByteArray("terrePDV = 99999999999\n") << "terrePDV"
                                     << "« 99999999999 » hors de [0, 7]";
    QTest::newRow("drapeau en mots") << QByteArray("drawLune = oui\n") << "drawLune"
                                     << "« oui » n'est pas un entier, attendu un entier, 0 ou 1";
    const QString date = " n'est pas une date, attendu 3 à 6 entiers : année mois jour [heures minutes secondes]";
    QTest::newRow("date de deux champs") << QByteArray("tdeb = 2000 1 #c\n") << "tdeb" << "« 2000 1 »" + date;
    QTest::newRow("date à tirets") << QByteArray("tdeb = 2000-01-01\n") << "tdeb" << "« 2000-01-01 »" + date;
    QTest::newRow("date de sept champs") << QByteArray("tfin = 2000 1 1 0 0 0 7\n") << "tfin"
                                         << "« 2000 1 1 0 0 0 7 »" + date;
    QTest::newRow("date décimale") << QByteArray("tfin = 2000 1 1.5\n") << "tfin" << "« 2000 1 1.5 »" + date;
    QTest::newRow("periode vide") << QByteArray("periode =\n") << "periode"
                                  << "valeur vide (lue 0) hors de [0.000001, +∞[";
    QTest::newRow("gain nul") << QByteArray("gainDist, gainAngle = 0\n") << "gainDist, gainAngle"
                              << "« 0 » hors de [0.000001, +∞[";
    QTest::newRow("sans valeur") << QByteArray("magmin\n") << "magmin" << "valeur absente, attendu un nombre de [0, 8]";
    // "accel = ", 239 digits, the point and six decimals fill the 254 characters of a piece
    QTest::newRow("trop de chiffres") << QByteArray("accel = 2e239\n") << "accel"
                                      << "« 2e239 » trop grand, attendu un nombre d'au plus 239 chiffres avant le point";
    QTest::newRow("trop grand négatif") << QByteArray("accel = -1e999\n") << "accel"
                                        << "« -1e999 » trop grand, attendu un nombre d'au plus 238 chiffres avant le point";
    QTest::newRow("valeur longue") << "kmulSL = 1" + QByteArray(99, 'x') + "\n" << "kmulSL"
                                   << "« 1" + QString(39, 'x') + "… » n'est pas un nombre, attendu un nombre";
    QTest::newRow("octets de contrôle et nul") << QByteArray("kmulSL = 1\x01\x7f" "2\0x\n", 16) << "kmulSL"
                                               << "« 1??2?x » n'est pas un nombre, attendu un nombre";
    QTest::newRow("latin-1") << QByteArray("kmulSL = d\xe9j\xe0\n") << "kmulSL"
                             << "« déjà » n'est pas un nombre, attendu un nombre";

    QTest::newRow("fichier vide") << QByteArray() << "" << "aucune clé reconnue";
    QTest::newRow("commentaires seuls") << QByteArray("# scénario\n\n   \n") << "" << "aucune clé reconnue";
    QTest::newRow("clés d'une autre casse") << QByteArray("Latitude = 45\nMAGMIN = 7\n") << "" << "aucune clé reconnue";
    // 100 kB of bytes that are no text at all
    QByteArray binaire(100 * 1024, '\0');
    QRandomGenerator hasard(20240301);
    for (char &c : binaire)
        c = char(hasard.bounded(256));
    QTest::newRow("fichier binaire") << binaire << "" << "aucune clé reconnue";
}

void TestScenario::refus()
{
    QFETCH(QByteArray, texte);
    QFETCH(QString, cle);
    QFETCH(QString, detail);
    const ReglagesScenario depart = reglagesTemoins();
    ReglagesScenario r = depart;
    QString cleLue, detailLu;
    QVERIFY(!lis(texte, r, &cleLue, &detailLu));
    QCOMPARE(cleLue, cle);
    QCOMPARE(detailLu, detail);
    QCOMPARE(texteScenario(r), texteScenario(depart));
}

void TestScenario::lecture()
{
    QFETCH(QByteArray, texte);
    QFETCH(QString, cleFautive);
    QFETCH(int, ligne);
    QFETCH(double, valeur);

    const ReglagesScenario depart = reglagesTemoins();
    ReglagesScenario r = depart;
    QString cle;
    const bool ok = lis(texte, r, &cle);
    QCOMPARE(ok, cleFautive.isEmpty());
    QCOMPARE(cle, cleFautive);

    QVector<double> attendu = valeursFichier(depart);
    if (ligne >= 0)
        attendu[ligne] = valeur;
    const QVector<double> lu = valeursFichier(r);
    for (int i = 0; i < attendu.size(); ++i) {
        const double tol = i < 2 ? tolSec : tolExact;
        QVERIFY2(std::fabs(lu[i] - attendu[i]) <= tol * std::max(1.0, std::fabs(attendu[i])),
                 qPrintable(QString("%1: %2 read, %3 expected").arg(cleScenario(i)).arg(lu[i], 0, 'g', 17)
                                .arg(attendu[i], 0, 'g', 17)));
    }
}

// Written then read over other values: every setting comes back to the six decimals written.
void TestScenario::allerRetour()
{
    const ReglagesScenario ecrit = reglagesTemoins();
    ReglagesScenario relu;  // the defaults, different in every value
    QString cle;
    QVERIFY(lis(texteScenario(ecrit), relu, &cle));
    const QVector<double> a = valeursFichier(ecrit), b = valeursFichier(relu);
    for (int i = 0; i < a.size(); ++i) {
        const double tol = i < 2 ? tolSec : tolFichier;
        QVERIFY2(std::fabs(a[i] - b[i]) <= tol, cleScenario(i));
    }
    // a second pass writes the same text
    QCOMPARE(texteScenario(relu), texteScenario(ecrit));
}

// Whatever a file makes the program accept, the file it writes reads again: a positive setting
// that the six written decimals would turn into 0 is refused on reading. The last row is an
// input found by fuzzing.
void TestScenario::ecritRelisible_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<bool>("accepte");
    QTest::newRow("periode 1e-7 jour") << QByteArray("periode = 0.0000001\n") << false;
    QTest::newRow("periode 1e-6 jour") << QByteArray("periode = 0.000001\n") << true;
    QTest::newRow("creneau 1e-7 s") << QByteArray("creneau = 1e-7\n") << false;
    QTest::newRow("gain de distance 1e-7") << QByteArray("gainDist, gainAngle = 1e-7\n") << false;
    QTest::newRow("gain d'angle 1e-7") << QByteArray("aziScene = 0.0000001\n") << false;
    QTest::newRow("gain d'angle 2e-6") << QByteArray("aziScene = 0.000002\n") << true;
    // "accel = " and the 239 digits, the point and six decimals of 2e238 make 254 characters,
    // one piece; 2e239 is one character too long and is refused. Far beyond it, the piece
    // ends inside the digits and another number would be read back.
    QTest::newRow("accel 2e238") << QByteArray("accel = 2e238\n") << true;
    QTest::newRow("accel 2e239") << QByteArray("accel = 2e239\n") << false;
    QTest::newRow("accel -1e300") << QByteArray("accel = -1e300\n") << false;
    QTest::newRow("decalage 1e250") << QByteArray("decalage = 1e250\n") << false;
    // 1e308 days in seconds is beyond the largest double
    QTest::newRow("periode 1e308 jours") << QByteArray("periode = 1e308\n") << false;
    for (const char *nom : {"scenario_relu_refuse.txt", "scenario_periode_infinie.txt"}) {
        QFile f(QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(nom) << f.readAll() << false;
    }
}

void TestScenario::ecritRelisible()
{
    QFETCH(QByteArray, texte);
    QFETCH(bool, accepte);
    ReglagesScenario r;
    QString cle;
    const bool ok = lis(texte, r, &cle);
    if (ok) {
        ReglagesScenario relu;
        QVERIFY2(lis(texteScenario(r), relu, &cle), qPrintable(cle));
        QCOMPARE(texteScenario(relu), texteScenario(r));  // the same settings, six decimals
    }
    QCOMPARE(ok, accepte);
}

// A path with blanks and accents; an existing file replaced whole; no file left beside it.
void TestScenario::ecritureAtomiqueEtCheminsAccentues()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString rep = dossier.filePath(QStringLiteral("été à Paris/sous-répertoire très long ")
                                         + QString(100, QChar(u'é')));
    QVERIFY(QDir().mkpath(rep));
    const QString nom = rep + QStringLiteral("/levers de l'été 2027.scn");
    const ReglagesScenario r = reglagesTemoins();
    QString raison;
    QVERIFY(ecritFichierScenario(nom, ReglagesScenario(), &raison));
    QVERIFY2(ecritFichierScenario(nom, r, &raison), qPrintable(raison));
    QCOMPARE(contenuFichier(nom), texteScenario(r));
    QCOMPARE(QDir(rep).entryList(QDir::Files | QDir::Hidden), QStringList{"levers de l'été 2027.scn"});

    ReglagesScenario relu;
    QString detail;
    QCOMPARE(lisFichierScenario(nom, relu, &detail), LectureScenario::Lue);
    QCOMPARE(texteScenario(relu), texteScenario(r));
}

// A file that cannot be written is reported with a reason, and what stood there is intact.
void TestScenario::echecsEcriture_data()
{
    QTest::addColumn<QString>("cas");
    QTest::newRow("répertoire de ce nom") << "repertoire";
    QTest::newRow("répertoire absent") << "absent";
    QTest::newRow("sans permission") << "permission";
}

void TestScenario::echecsEcriture()
{
    QFETCH(QString, cas);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QString nom = dossier.filePath("scenario.txt");
    if (cas == "repertoire") {
        QVERIFY(QDir().mkdir(nom));
    } else if (cas == "absent") {
        nom = dossier.filePath("absent/scenario.txt");
    } else {
        if (geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        QFile ancien(nom);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write("ancien\n");
        ancien.close();
        QVERIFY(QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    QString raison;
    const bool ok = ecritFichierScenario(nom, reglagesTemoins(), &raison);
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!ok);
    QVERIFY(!raison.isEmpty());
    if (cas == "repertoire")
        QVERIFY(QFileInfo(nom).isDir());
    if (cas == "permission")
        QCOMPARE(contenuFichier(nom), QByteArray("ancien\n"));
}

// A write cut short (here by a file size limit, as a full disk would) fails, reports it and
// leaves the earlier scenario whole, with no temporary file beside it.
void TestScenario::disquePlein()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString nom = dossier.filePath("scenario.txt");
    const ReglagesScenario ancien;
    QString raison;
    QVERIFY(ecritFichierScenario(nom, ancien, &raison));
    const QByteArray avant = contenuFichier(nom);

    rlimit limite{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit sauve = limite;
    limite.rlim_cur = 100;  // bytes: less than the first two lines
    auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool ok = ecritFichierScenario(nom, reglagesTemoins(), &raison);
    setrlimit(RLIMIT_FSIZE, &sauve);
    std::signal(SIGXFSZ, ancienSignal);

    QVERIFY(!ok);
    QVERIFY(!raison.isEmpty());
    qInfo("reason given: %s", qPrintable(raison));
    QCOMPARE(contenuFichier(nom), avant);
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"scenario.txt"});
}

// Missing file, a directory: not opened, the reason given, the record untouched.
void TestScenario::fichierIllisible()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const ReglagesScenario depart = reglagesTemoins();
    for (const QString &nom : {dossier.filePath("absent.txt"), dossier.path()}) {
        ReglagesScenario r = depart;
        QString detail;
        QCOMPARE(lisFichierScenario(nom, r, &detail), LectureScenario::OuvertureImpossible);
        QVERIFY(!detail.isEmpty());
        QCOMPARE(texteScenario(r), texteScenario(depart));
    }
}

// A refused file writes one diagnostic line, the same text as the detail returned: the key,
// the value and the range, or the file's name when no line holds a known key.
void TestScenario::erreurSurLaSortieDiagnostic_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("etat");
    QTest::addColumn<QString>("ligne");  // "FICHIER" stands for the file's path
    QTest::newRow("latitude 91") << QByteArray("scenar = 1\nlatitude = 91\n") << int(LectureScenario::ValeurErronee)
                                 << "Erreur lecture variable latitude : « 91 » hors de [-90, 90]";
    QTest::newRow("fichier vide") << QByteArray() << int(LectureScenario::AucuneCle)
                                  << "Erreur lecture scénario « FICHIER » : aucune clé reconnue";
}

void TestScenario::erreurSurLaSortieDiagnostic()
{
    QFETCH(QByteArray, contenu);
    QFETCH(int, etat);
    QFETCH(QString, ligne);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString nom = dossier.filePath("faux été.txt");
    QFile f(nom);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();
    ligne.replace("FICHIER", nom);
    ReglagesScenario r;
    QString detail;
    CaptureStderr capture;
    const LectureScenario lu = lisFichierScenario(nom, r, &detail);
    const QString sortie = capture.texte();
    QCOMPARE(int(lu), etat);
    QCOMPARE(detail, ligne);
    QCOMPARE(sortie, ligne + "\n");
    QCOMPARE(r.scenar, 0);
}

QTEST_GUILESS_MAIN(TestScenario)
#include "test_scenario.moc"
