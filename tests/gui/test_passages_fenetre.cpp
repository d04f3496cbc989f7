// Passes: the command line (caelora --passages, run as a separate program) and the
// "Passages…" dialog driven through its widgets.
#include "app/caelora.h"
#include "app/passagesdialog.h"
#include "astro/constantes.h"
#include "sat/omm.h"
#include "sat/passages.h"
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "sky/starswidget.h"

#include "essai_ihm.h"
#include "instant_essai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

struct Resultat {
    int code = -1;
    QByteArray sortie;
    QString erreurs;
};

Resultat lance(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CAELORA_PROGRAMME), arguments);
    Resultat r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.sortie = p.readAllStandardOutput();
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const char *const ENTETE =
    "nom,numero,lever_utc,lever_azimut,culmination_utc,culmination_hauteur,culmination_azimut,"
    "coucher_utc,coucher_azimut,eclaire,visible";

// Rows of a CSV text without its header (which must be the one expected).
QList<QStringList> lignes(const QByteArray &texte)
{
    QList<QStringList> res;
    const QList<QByteArray> l = texte.split('\n');
    if (l.isEmpty() || l.first() != ENTETE)
        return {{QStringLiteral("ENTÊTE FAUSSE")}};
    for (int k = 1; k < l.size(); ++k)
        if (!l[k].isEmpty())
            res << QString::fromUtf8(l[k]).split(QLatin1Char(','));
    return res;
}

// The sub-satellite longitude of an element set at t (deg), from the theory itself.
double longitudeSous(const TwoLE &j, double t)
{
    PropagateurSGP4 p;
    p.init(elementsDeTLE(j));
    double r[3], v[3];
    p.propage(t / 60.0 - (p.epoqueJJ() - JJ2000) * 1440.0, r, v);
    const Vec3 f = versTerrestre(Vec3{r[0], r[1], r[2]}, t);
    return std::atan2(f.y, f.x) * RAD_EN_DEG;
}

} // namespace

class TestPassagesFenetre : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { fixeInstantEssai(); }
    void ligneDeCommande();
    void formesDeFichiers();
    void geostationnaireEtRentree();
    void refus_data();
    void refus();
    void dialogue();
    void annulation();
};

// The CSV: header, eleven fields, ISO times with milliseconds, angles with three decimals,
// Alpha-5 numbers kept, rows in order of rise; --sortie writes the file, progress on stderr.
void TestPassagesFenetre::ligneDeCommande()
{
    const QStringList args{"--passages", donnee("sgp4/alpha5.tle"), "--lieu", "2.35,48.85,35",
                           "--debut", "2026-12-15 12:00:00", "--duree", "24"};
    const Resultat r = lance(args);
    QCOMPARE(r.code, 0);
    QVERIFY(r.erreurs.contains(QStringLiteral("Passages : 100 %")));
    const QList<QStringList> l = lignes(r.sortie);
    QVERIFY(l.size() >= 6);
    const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
    const QRegularExpression angle(QStringLiteral("^-?\\d+\\.\\d{3}$"));
    QString levePrec;
    QSet<QString> numeros;
    for (const QStringList &c : l) {
        QCOMPARE(c.size(), 11);
        numeros << c[1];
        QVERIFY(c[0].startsWith(QStringLiteral("CAELORA TEST")));
        for (int k : {2, 4, 7})
            QVERIFY2(iso.match(c[k]).hasMatch(), qPrintable(c[k]));
        for (int k : {3, 5, 6, 8})
            QVERIFY2(angle.match(c[k]).hasMatch(), qPrintable(c[k]));
        QVERIFY(c[2] >= levePrec);  // ISO times sort as text
        levePrec = c[2];
        QVERIFY(c[2] < c[4] && c[4] < c[7]);
        QVERIFY(c[9] == QStringLiteral("1.00") || c[9].contains(QRegularExpression("^0\\.\\d\\d$")));
        QVERIFY(c[10] == QStringLiteral("oui") || c[10] == QStringLiteral("non"));
        // in the window, or under way at one of its ends (the longest period here is 12 h)
        QVERIFY(c[7] >= QStringLiteral("2026-12-15T12") && c[2] <= QStringLiteral("2026-12-16T12"));
        QVERIFY(c[2] >= QStringLiteral("2026-12-15T00") && c[7] <= QStringLiteral("2026-12-17T00"));
    }
    QCOMPARE(numeros, (QSet<QString>{"A0001", "T0000", "Z9999"}));

    // the same rows through --sortie, nothing on the standard output
    QTemporaryDir rep;
    const QString fichier = rep.filePath(QStringLiteral("p.csv"));
    const Resultat f = lance(QStringList(args) << "--sortie" << fichier);
    QCOMPARE(f.code, 0);
    QVERIFY(f.sortie.isEmpty());
    QFile csv(fichier);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), r.sortie);

    // the model chosen is the one used: Kepler + J2 puts the same sets elsewhere
    const Resultat k = lance(QStringList(args) << "--modele" << "kepler");
    QCOMPARE(k.code, 0);
    QVERIFY(k.sortie != r.sortie);
    QVERIFY(lignes(k.sortie).size() >= 6);
}

// Two-line sets and OMM JSON records of the same three satellites give the same passes.
void TestPassagesFenetre::formesDeFichiers()
{
    const QStringList reste{"--debut", "2026-12-15 00:00:00", "--duree", "12", "--lieu", "-70,-33"};
    const Resultat tle = lance(QStringList{"--passages", donnee("sgp4/alpha5.tle")} + reste);
    const Resultat json = lance(QStringList{"--passages", donnee("sgp4/omm_sample.json")} + reste);
    QCOMPARE(tle.code, 0);
    QCOMPARE(json.code, 0);
    QVERIFY(lignes(tle.sortie).size() >= 3);
    QCOMPARE(json.sortie, tle.sortie);
    const Resultat xml = lance({"--passages", donnee("sgp4/sample_omm.xml"), "--debut", "2020-10-13 00:00:00",
                                "--duree", "72", "--hauteur-min", "0", "--lieu", "0,20"});
    QCOMPARE(xml.code, 0);
    const QList<QStringList> l = lignes(xml.sortie);
    QVERIFY(!l.isEmpty());
    QCOMPARE(l.first().value(0), QStringLiteral("VANGUARD 1"));
}

// A geostationary satellite seen all day: one row, empty rise and set; a decaying one: its
// last pass without set.
void TestPassagesFenetre::geostationnaireEtRentree()
{
    QList<TwoLE *> jeux;
    QCOMPARE(lireFichierElements(donnee("passages.tle").toLocal8Bit().constData(), jeux), 7);
    const double t = 204674400.0;  // 2006-06-26 00:00:00 UTC, after the epoch of GEO 28626
    const double lon = longitudeSous(*jeux[3], t);
    QTemporaryDir rep;
    const QString geo = rep.filePath(QStringLiteral("geo.tle"));
    QFile f(geo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("GEO 28626\n"
            "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190\n"
            "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891\n");
    f.close();
    const Resultat r = lance({"--passages", geo, "--debut", "2006-06-26 00:00:00", "--lieu",
                              QStringLiteral("%1,45").arg(lon, 0, 'f', 4)});
    QCOMPARE(r.code, 0);
    const QList<QStringList> l = lignes(r.sortie);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].value(1), QStringLiteral("28626"));
    QVERIFY(l[0][2].isEmpty() && l[0][3].isEmpty() && l[0][7].isEmpty() && l[0][8].isEmpty());
    QVERIFY(l[0][4].startsWith(QStringLiteral("2006-06-2")));
    QVERIFY(std::fabs(l[0][5].toDouble() - 38.2) < 0.5);
    // from 80 degrees it never rises
    const Resultat nord = lance({"--passages", geo, "--debut", "2006-06-26 00:00:00", "--lieu",
                                 QStringLiteral("%1,80").arg(lon, 0, 'f', 4)});
    QCOMPARE(nord.code, 0);
    QCOMPARE(nord.sortie, QByteArray(ENTETE) + '\n');
    qDeleteAll(jeux);
}

void TestPassagesFenetre::refus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString tle = donnee("sgp4/alpha5.tle");
    QTest::newRow("fichier absent") << QStringList{"--passages", "/nulle/part.tle"} << 2 << "illisible";
    QTest::newRow("aucun jeu") << QStringList{"--passages", donnee("lune_meeus47.csv")} << 2 << "aucun jeu";
    QTest::newRow("lieu") << QStringList{"--passages", tle, "--lieu", "2,95"} << 1 << "lieu « 2,95 »";
    QTest::newRow("lieu incomplet") << QStringList{"--passages", tle, "--lieu", "2"} << 1 << "LON,LAT";
    QTest::newRow("début") << QStringList{"--passages", tle, "--debut", "2026-13-01 00:00:00"} << 1 << "début";
    QTest::newRow("durée nulle") << QStringList{"--passages", tle, "--duree", "0"} << 1 << "durée « 0 »";
    QTest::newRow("hauteur") << QStringList{"--passages", tle, "--hauteur-min", "dix"} << 1 << "hauteur minimale";
    QTest::newRow("modèle") << QStringList{"--passages", tle, "--modele", "sgp8"} << 1 << "sgp4 ou kepler";
    QTest::newRow("répétée") << QStringList{"--passages", tle, "--duree", "2", "--duree", "3"} << 1 << "répétée";
    QTest::newRow("sortie") << QStringList{"--passages", tle, "--sortie", "/nulle/part/p.csv"} << 3 << "impossible d'écrire";
}

// Bad input: a message naming the value, the exit status of the renderer's table, no file.
void TestPassagesFenetre::refus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir rep;
    const QString fichier = rep.filePath(QStringLiteral("p.csv"));
    if (!arguments.contains(QStringLiteral("--sortie")))
        arguments << "--sortie" << fichier;
    const Resultat r = lance(arguments);
    QCOMPARE(r.code, code);
    QVERIFY2(r.erreurs.contains(message), qPrintable(r.erreurs));
    QVERIFY(r.sortie.isEmpty());
    QVERIFY(!QFile::exists(fichier));
}

// The dialog from the context menu: computing, table, filter, sorting, plot, export and the
// double-click that moves the clock to a pass.
void TestPassagesFenetre::dialogue()
{
    Caelora fenetre;
    QVERIFY(fenetre.pret());
    QCOMPARE(lireFichierElements(donnee("sgp4/alpha5.tle").toLocal8Bit().constData(), fenetre.sim.listeTLE), 3);
    fenetre.show();
    action(&fenetre, QStringLiteral("&Passages…"))->trigger();
    auto *d = fenetre.findChild<PassagesDialog *>();
    QVERIFY(d && d->isVisible());
    // the start defaults to the simulated instant
    QCOMPARE(d->debutEdit->dateTime().toMSecsSinceEpoch(), qint64(INSTANT_ESSAI * 1000.0 + 946728000000.0));
    QCOMPARE(d->dureeSpin->value(), 24.0);
    QCOMPARE(d->hauteurSpin->value(), 10.0);

    QSignalSpy fini(d, &PassagesDialog::calculTermine);
    QTest::mouseClick(d->calculerBouton, Qt::LeftButton);
    QVERIFY(fini.wait(30000));
    const int n = int(d->passages().size());
    QVERIFY(n >= 6);
    QCOMPARE(d->table->rowCount(), n);
    QVERIFY(d->etat->text().startsWith(QStringLiteral("%1 passages").arg(n)));
    QCOMPARE(d->progression->value(), 3);

    // the same passes as the search itself for the observer of the simulation
    CalculPassages c;
    c.parametres.observateur = {obsLon, obsLat, 0.0};
    c.parametres.debut = INSTANT_ESSAI;
    c.parametres.fin = INSTANT_ESSAI + 86400.0;
    c.prepare(fenetre.sim.listeTLE, modeleOrbite());
    QCOMPARE(int(calculePassages(c, 1).size()), n);

    // sorting by the culmination elevation, through the header
    QHeaderView *entete = d->table->horizontalHeader();
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                      QPoint(entete->sectionViewportPosition(4) + 5, entete->height() / 2));
    double prec = -1e9;
    bool croissant = true, decroissant = true;
    for (int k = 0; k < d->table->rowCount(); ++k) {
        const double h = d->table->item(k, 4)->text().toDouble();
        croissant = croissant && h >= prec;
        decroissant = decroissant && (k == 0 || h <= prec);
        prec = h;
    }
    QVERIFY(croissant || decroissant);

    // "Visibles seulement"
    int visibles = 0;
    for (const Passage &p : d->passages())
        visibles += p.visible;
    QTest::mouseClick(d->visiblesCase, Qt::LeftButton);
    QCOMPARE(d->table->rowCount(), visibles);
    for (int k = 0; k < d->table->rowCount(); ++k)
        QCOMPARE(d->table->item(k, 9)->text(), QStringLiteral("oui"));
    QTest::mouseClick(d->visiblesCase, Qt::LeftButton);
    QCOMPARE(d->table->rowCount(), n);

    // a row selected: its track in the plot, sunlit in yellow or shadowed in blue
    d->table->sortByColumn(1, Qt::AscendingOrder);
    int ligne = -1;
    for (int k = 0; k < d->table->rowCount() && ligne < 0; ++k)
        if (!d->table->item(k, 1)->text().isEmpty() && !d->table->item(k, 6)->text().isEmpty())
            ligne = k;
    QVERIFY(ligne >= 0);
    const QRect cellule = d->table->visualItemRect(d->table->item(ligne, 0));
    QTest::mouseClick(d->table->viewport(), Qt::LeftButton, {}, cellule.center());
    QVERIFY(!d->ciel->trace.empty());
    const QImage image = d->ciel->grab().toImage();
    int couleurs = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            couleurs += (p.red() > 230 && p.green() > 200 && p.blue() < 100) || (p.blue() > 180 && p.red() < 110);
        }
    QVERIFY(couleurs > 100);
    d->grab().save(QStringLiteral("passages.png"));

    // export of the rows listed
    const QString csv = QDir::current().filePath(QStringLiteral("export.csv"));
    d->demandeFichierExport = [csv] { return csv; };
    QTest::mouseClick(d->exporterBouton, Qt::LeftButton);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> l = lignes(f.readAll());
    QCOMPARE(l.size(), n);

    // double-click: the schedule spans the pass, the clock at its culmination, the satellite
    // current, the sky view toward it
    const int k = d->table->item(ligne, 0)->data(Qt::UserRole).toInt();
    const Passage p = d->passages()[std::size_t(k)];
    QTest::mouseDClick(d->table->viewport(), Qt::LeftButton, {}, cellule.center());
    QVERIFY(fenetre.sim.tdeb <= p.lever && fenetre.sim.tfin >= p.coucher);
    QVERIFY(fenetre.sim.tfin - fenetre.sim.tdeb < p.coucher - p.lever + 300.0);
    QVERIFY(std::fabs(fenetre.sim.tAffiche - p.culmination) <= fenetre.sim.dureePas);
    QVERIFY(fenetre.sim.drawSatellites);
    const QString nom = d->table->item(ligne, 0)->text().section(QLatin1Char(' '), 0, 2);
    QCOMPARE(QString::fromUtf8(fenetre.sim.satellites.at(fenetre.sim.satCourant)->nom), nom);
    double az = p.azCulmination - PI;
    if (az <= -PI)
        az += DEUX_PI;
    // (to the sky dialog's rounding, which shows the direction)
    QVERIFY2(std::fabs(fenetre.starsView->aziVisee - az) < 0.06 * DEG_EN_RAD,
             qPrintable(QStringLiteral("%1 %2").arg(fenetre.starsView->aziVisee).arg(az)));
    QVERIFY(std::fabs(fenetre.starsView->sitVisee - p.hauteurCulmination) < 0.06 * DEG_EN_RAD);
    QVERIFY(fenetre.starsView->isVisible());
}

// Cancel while the worker computes: the window keeps answering, nothing is listed.
void TestPassagesFenetre::annulation()
{
    Caelora fenetre;
    QVERIFY(fenetre.pret());
    for (int k = 0; k < 400; ++k)
        lireFichierElements(donnee("sgp4/alpha5.tle").toLocal8Bit().constData(), fenetre.sim.listeTLE);
    action(&fenetre, QStringLiteral("&Passages…"))->trigger();
    auto *d = fenetre.findChild<PassagesDialog *>();
    tapeDansSpin(d->dureeSpin, QStringLiteral("744"));
    QCOMPARE(d->dureeSpin->value(), 744.0);
    QSignalSpy fini(d, &PassagesDialog::calculTermine);
    QTest::mouseClick(d->calculerBouton, Qt::LeftButton);
    QVERIFY(d->enCalcul());
    QVERIFY(d->annulerBouton->isEnabled());
    QVERIFY(!d->calculerBouton->isEnabled());
    QTest::qWait(200);  // the event loop runs meanwhile
    QTest::mouseClick(d->annulerBouton, Qt::LeftButton);
    QVERIFY(fini.wait(30000));
    QCOMPARE(d->etat->text(), QStringLiteral("Calcul annulé."));
    QCOMPARE(d->table->rowCount(), 0);
    QVERIFY(d->calculerBouton->isEnabled());
}

QTEST_MAIN(TestPassagesFenetre)
#include "test_passages_fenetre.moc"
