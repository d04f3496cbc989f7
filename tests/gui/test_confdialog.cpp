// General configuration dialog driven through its widgets: observer position sliders and
// spin boxes, element-set and orbit files (file names answered by the test), the satellite
// lists, the current satellite, the precision slider, and lists never half-changed.
#include "app/caelora.h"
#include "app/rapportgui.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "app/confdialog.h"
#include "essai_ihm.h"
#include "instant_essai.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QComboBox>
#include <QTimeZone>

#include <cmath>
#include <memory>

namespace {

constexpr double kDeg = 0.017453292519943295;  // rad per degree
constexpr double tolRad = 1e-15;

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

// Reports of the computation core, kept instead of shown.
QStringList titresRapports;
QStringList textesRapports;
void rapporteurTest(const QString &titre, const QString &texte)
{
    titresRapports << titre;
    textesRapports << texte;
}

using Boite = QPair<QString, QString>;  // title, text

} // namespace

class TestConfDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    ConfDialog *dialogue = nullptr;
    QTimer gardien;            // closes every modal message box and records it
    QList<Boite> boites;
    QList<Qt::TextFormat> formats;  // how each box showed its text
    QStringList titresFichier;  // captions of the file questions
    QString reponseFichier;     // name the "user" chooses

    template <class W>
    W *controle(const char *nom) { return controleDans<W>(dialogue, nom); }
    void clique(const char *nom) { QTest::mouseClick(controle<QPushButton>(nom), Qt::LeftButton); }
    // Answers the next file question with nom, then presses the button.
    void choisitFichier(const char *bouton, const QString &nom)
    {
        reponseFichier = nom;
        clique(bouton);
        QCoreApplication::processEvents();
    }
    // Selects rows of a list view as a user does: a click, then Ctrl-clicks.
    void selectionne(const char *vue, const QList<int> &lignes)
    {
        auto *v = controle<QListView>(vue);
        v->clearSelection();
        for (int k = 0; k < lignes.size(); ++k) {
            const QRect r = v->visualRect(v->model()->index(lignes[k], 0));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              r.center());
        }
    }
    QStringList lignesVue(const char *vue)
    {
        auto *modele = qobject_cast<QStringListModel *>(controle<QListView>(vue)->model());
        return modele ? modele->stringList() : QStringList();
    }
    QStringList nomsSatellites()
    {
        QStringList noms;
        for (const SatGeo *s : fenetre->sim.satellites)
            noms << QString::fromUtf8(s->nom);
        return noms;
    }
    // A copy of a fixture under another name.
    QString copie(const QTemporaryDir &rep, const char *fixture, const QString &nom)
    {
        const QString chemin = rep.filePath(nom);
        QFile::remove(chemin);
        if (!QFile::copy(donnee(fixture), chemin))
            qFatal("copy of %s failed", fixture);
        return chemin;
    }
    void chargeTrois()
    {
        choisitFichier("pushButton_addTLE", donnee("tle_trois.txt"));
        boites.clear();
        formats.clear();
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        // A French desktop: positions are still typed and shown with a point.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        installeRapporteur(rapporteurTest);
        fermeBoites(gardien, this, [this](QMessageBox *m) {
            boites << Boite(m->windowTitle(), m->text());
            formats << m->textFormat();
        });
    }
    void init()
    {
        fenetre = std::make_unique<Caelora>();
        dialogue = fenetre->confDialog;
        QVERIFY(dialogue);
        dialogue->demandeFichier = [this](const QString &titre) {
            titresFichier << titre;
            return reponseFichier;
        };
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
        boites.clear();
        formats.clear();
        titresFichier.clear();
        titresRapports.clear();
        textesRapports.clear();
    }
    void cleanup()
    {
        fenetre.reset();
        dialogue = nullptr;
    }

    void demarrage();
    void actionDuMenu();
    void nomDuFichierTLE_data();
    void nomDuFichierTLE();
    void chargerDeuxFoisLeMemeFichier();
    void jeuPlusRecentRemplaceLeListe();
    void viderLaListe();
    void fichierTLEIllisibleNeChangeRien();
    void fichierTLESansJeuValideRefuse_data();
    void fichierTLESansJeuValideRefuse();
    void rapportEnTexteBrut();
    void nomsLatin1();
    void ordreDesSatellitesAjoutes();
    void jeuRefuseNAjouteAucunSatellite();
    void fichierOrbite_data();
    void fichierOrbite();
    void oterDesSatellites();
    void satelliteCourant();
    void curseurDePrecision_data();
    void curseurDePrecision();
    void precisionALaConstruction_data();
    void precisionALaConstruction();
    void fuseauHorsDeLaListe_data();
    void fuseauHorsDeLaListe();
    void curseurDeLongitude();
    void latitudeTapee();
    void syncPositionMontreSansDeplacer();
    void chaquePasPropageLesSatellites();
    void ajoutDeSatellitesLaisseLeCielALInstant_data();
    void ajoutDeSatellitesLaisseLeCielALInstant();
};

// The observer at 45 deg north, the sample satellite listed.
void TestConfDialog::demarrage()
{
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Configuration générale"));
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_lat")->value(), 45.0);
    QCOMPARE(controle<QSlider>("horizontalSlider_lat")->value(), 4500);
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_lon")->value(), 0.0);
    QCOMPARE(controle<QSlider>("horizontalSlider_lon")->value(), 0);
    QCOMPARE(lignesVue("listView_selSats"), QStringList{"Bidon"});
    QVERIFY(!controle<QListView>("listView_AddSats")->model());
    QCOMPARE(controle<QLabel>("labelPrecision")->text(), QStringLiteral("1.00e-04"));
    QCOMPARE(controle<QSlider>("horizontalSliderPrecision")->value(), 10);
}

// "&Configuration" follows "&Ordonnancement" in the context menu and shows the dialog.
void TestConfDialog::actionDuMenu()
{
    dialogue->hide();
    QStringList textes;
    for (const QAction *a : fenetre->actions())
        textes << a->text();
    const int i = textes.indexOf("&Ordonnancement");
    QVERIFY(i >= 0);
    QCOMPARE(textes.value(i + 1), QStringLiteral("&Configuration"));
    fenetre->actions().at(i + 1)->trigger();
    QVERIFY(dialogue->isVisible());
}

// The form is recognised from the content: every name is tried, a two-line file named
// iss.dat included; a cancelled question does nothing and says nothing.
void TestConfDialog::nomDuFichierTLE_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("nom");  // name of the copy; empty: the fixture itself
    QTest::addColumn<QStringList>("lignes");
    const QStringList trois{"ESSAI A (90001)", "ESSAI B (90002)", "ESSAI C (90003)"};
    QTest::newRow(".TLE") << "tle_trois.txt" << "jeux.TLE" << trois;
    QTest::newRow(".tle") << "tle_trois.txt" << "jeux.tle" << trois;
    QTest::newRow(".txt") << "tle_trois.txt" << "jeux.txt" << trois;
    QTest::newRow(".dat") << "tle_trois.txt" << "jeux.dat" << trois;
    QTest::newRow("sans extension") << "tle_trois.txt" << "jeux" << trois;
    QTest::newRow("iss.dat") << "iss.dat" << QString() << QStringList{"ISS (ZARYA) (25544)"};
    QTest::newRow("deux lignes sans nom") << "tle_sans_noms.txt" << QString() << QStringList{"25544", "90003"};
    QTest::newRow("annule") << QString() << QString() << QStringList();
}

void TestConfDialog::nomDuFichierTLE()
{
    QFETCH(QString, fixture);
    QFETCH(QString, nom);
    QFETCH(QStringList, lignes);
    QTemporaryDir rep;
    const QByteArray f = fixture.toUtf8();
    const QString chemin = fixture.isEmpty() ? QString() : nom.isEmpty() ? donnee(f.constData()) : copie(rep, f.constData(), nom);
    choisitFichier("pushButton_addTLE", chemin);
    QCOMPARE(titresFichier, QStringList{"Fichier TLE ?"});
    QVERIFY(titresRapports.isEmpty());
    if (lignes.isEmpty()) {
        QVERIFY(boites.isEmpty());
        QVERIFY(fenetre->sim.listeTLE.isEmpty());
        QVERIFY(!controle<QListView>("listView_AddSats")->model());
        return;
    }
    QCOMPARE(boites, QList<Boite>{Boite("AJOUT TLEs", QString::fromUtf8("%1 TLE ajoutées, soit %1 tle en tout.")
                                                          .arg(lignes.size()))});
    QCOMPARE(lignesVue("listView_AddSats"), lignes);
}

// The same file again replaces each set by itself (same number, same epoch), and says so:
// the list keeps three sets.
void TestConfDialog::chargerDeuxFoisLeMemeFichier()
{
    choisitFichier("pushButton_addTLE", donnee("tle_trois.txt"));
    const QList<TwoLE *> premiers = fenetre->sim.listeTLE;
    choisitFichier("pushButton_addTLE", donnee("tle_trois.txt"));
    QCOMPARE(boites, QList<Boite>({Boite("AJOUT TLEs", QString::fromUtf8("3 TLE ajoutées, soit 3 tle en tout.")),
                                   Boite("AJOUT TLEs", QString::fromUtf8(
                                       "0 TLE ajoutées, soit 3 tle en tout.\n3 TLE déjà listée(s) remplacée(s) par "
                                       "celle(s) du fichier, de même numéro de catalogue et d'époque égale ou plus "
                                       "récente."))}));
    QCOMPARE(fenetre->sim.listeTLE.size(), 3);
    for (int k = 0; k < 3; ++k)
        QVERIFY(fenetre->sim.listeTLE[k] != premiers[k]);
    QCOMPARE(lignesVue("listView_AddSats"), QStringList({"ESSAI A (90001)", "ESSAI B (90002)", "ESSAI C (90003)"}));
}

// tle_mise_a_jour.txt holds 90001 a day later (it takes ESSAI A's place), 90002 six days
// earlier (set aside: ESSAI B stays) and 90004 without a name line (appended).
void TestConfDialog::jeuPlusRecentRemplaceLeListe()
{
    chargeTrois();
    const QList<TwoLE *> avant = fenetre->sim.listeTLE;
    choisitFichier("pushButton_addTLE", donnee("tle_mise_a_jour.txt"));
    QCOMPARE(boites, QList<Boite>{Boite("AJOUT TLEs", QString::fromUtf8(
        "1 TLE ajoutées, soit 4 tle en tout.\n"
        "1 TLE déjà listée(s) remplacée(s) par celle(s) du fichier, de même numéro de catalogue et d'époque "
        "égale ou plus récente.\n"
        "1 TLE du fichier écartée(s) : d'époque plus ancienne que celle(s) de même numéro de catalogue déjà "
        "listée(s)."))});
    QCOMPARE(lignesVue("listView_AddSats"),
             QStringList({"ESSAI A BIS (90001)", "ESSAI B (90002)", "ESSAI C (90003)", "90004"}));
    const QList<TwoLE *> &apres = fenetre->sim.listeTLE;
    QCOMPARE(apres[0]->jourAnnee, 46.5);
    QCOMPARE(apres.mid(1, 2), avant.mid(1, 2));
    QCOMPARE(apres[1]->jourAnnee, 46.25);
    // the satellite made of the new set has its epoch: 2026 day 46.5 = 2026-02-15 12h UTC,
    // 9542 days after J2000.0 (Python's datetime)
    selectionne("listView_AddSats", {0});
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(nomsSatellites(), QStringList({"ESSAI A BIS", "Bidon"}));
    QCOMPARE(fenetre->sim.satellites.first()->t0, 9542.0 * 86400.0);
}

// "Vider la liste" releases every set: the list shows nothing and offers nothing to add,
// while the satellites built from the sets, the current one among them, stay and move on.
void TestConfDialog::viderLaListe()
{
    clique("pushButton_viderTLE");  // nothing loaded yet: nothing to do
    QVERIFY(fenetre->sim.listeTLE.isEmpty());
    chargeTrois();
    selectionne("listView_AddSats", {0, 2});
    clique("pushButton_AddSatsfromTle");
    selectionne("listView_selSats", {1});
    clique("pushButton_selSatcou");
    QCOMPARE(fenetre->sim.satCourant, 1);
    const QList<SatGeo *> satellites = fenetre->sim.satellites;
    selectionne("listView_AddSats", {1});

    clique("pushButton_viderTLE");
    QVERIFY(fenetre->sim.listeTLE.isEmpty());
    QCOMPARE(lignesVue("listView_AddSats"), QStringList());
    QVERIFY(controle<QListView>("listView_AddSats")->selectionModel()->selectedIndexes().isEmpty());
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(fenetre->sim.satellites, satellites);
    QCOMPARE(nomsSatellites(), QStringList({"ESSAI A", "ESSAI C", "Bidon"}));
    QCOMPARE(fenetre->sim.satCourant, 1);
    fenetre->sim.setDrawSatellites(true, 2);
    fenetre->majSceneSlot(4);
    for (const SatGeo *s : fenetre->sim.satellites)
        QCOMPARE(s->dateEtat, fenetre->sim.tAffiche);
    QVERIFY(boites.isEmpty());

    chargeTrois();
    QCOMPARE(lignesVue("listView_AddSats"), QStringList({"ESSAI A (90001)", "ESSAI B (90002)", "ESSAI C (90003)"}));
}

// A file that cannot be opened is reported by the reader; the lists stay as they were.
void TestConfDialog::fichierTLEIllisibleNeChangeRien()
{
    chargeTrois();
    const QList<TwoLE *> avant = fenetre->sim.listeTLE;
    choisitFichier("pushButton_addTLE", donnee("pas_de_fichier.txt"));
    QVERIFY(boites.isEmpty());
    QCOMPARE(titresRapports, QStringList{"ERREUR OPEN"});
    QCOMPARE(fenetre->sim.listeTLE, avant);
    QCOMPARE(lignesVue("listView_AddSats"), QStringList({"ESSAI A (90001)", "ESSAI B (90002)", "ESSAI C (90003)"}));
    QCOMPARE(textesRapports.size(), 1);
    QVERIFY2(textesRapports.first().contains(donnee("pas_de_fichier.txt"))
                 && textesRapports.first().contains("fichier absent"),
             qPrintable(textesRapports.first()));
}

// A file without a valid set gets one box naming it, the first reason and how many sets
// were refused; the lists stay as they were.
void TestConfDialog::fichierTLESansJeuValideRefuse_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("motif");
    QByteArray trois;
    {
        QFile f(donnee("tle_trois.txt"));
        f.open(QIODevice::ReadOnly);
        trois = f.readAll();
    }
    QByteArray binaire;
    {
        QFile f(donnee("binaire.bin"));
        f.open(QIODevice::ReadOnly);
        binaire = f.readAll();
    }
    QTest::newRow("vide") << QByteArray() << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (fichier vide).");
    QTest::newRow("texte quelconque")
        << QByteArray("Liste de courses\npain\nlait\noeufs\n")
        << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (aucune ligne d'éléments ; ligne 1 : "
                             "« Liste de courses »).");
    // the first line quoted: printable characters only, 40 at most, and its number
    QTest::newRow("binaire") << binaire
        << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (aucune ligne d'éléments ; ligne 1 : "
                             "« ??PK??????éÿ?[2J") + QString(23, QLatin1Char('A')) + QString::fromUtf8("… »).");
    QTest::newRow("blancs puis binaire") << QByteArray("\n  \r\n") + binaire
        << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (aucune ligne d'éléments ; ligne 3 : "
                             "« ??PK??????éÿ?[2J") + QString(23, QLatin1Char('A')) + QString::fromUtf8("… »).");
    // markup in the file shows as written
    QTest::newRow("balises") << QByteArray("Satellites <b>gras</b> &lt;\n")
        << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (aucune ligne d'éléments ; ligne 1 : "
                             "« Satellites <b>gras</b> &lt; »).");
    QTest::newRow("une ligne de 3 Mo") << QByteArray(3 << 20, 'x')
        << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments (aucune ligne d'éléments ; ligne 1 : « ")
               + QString(39, QLatin1Char('x')) + QString::fromUtf8("… »).");
    // the three sets with a wrong checksum each: the first one is named
    QByteArray faux = trois;
    faux.replace("0001234 077.0000 283.0000 14.20000000012347", "0001234 077.0000 283.0000 14.20000000012348");
    faux.replace(" 1025\r", " 1026\r");
    faux.replace("ESSAI C", "ESSAI X");
    faux.replace("U 26003A", "S 26003A");
    QTest::newRow("trois jeux refusés")
        << faux << QString::fromUtf8("Fichier %1 refusé : aucun jeu d'éléments valide, 3 jeu(x) refusé(s).\n"
                                     "Premier motif : jeu « ESSAI A » (ligne 1) : somme de contrôle fausse.");
}

void TestConfDialog::fichierTLESansJeuValideRefuse()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, motif);
    chargeTrois();
    const QList<TwoLE *> avant = fenetre->sim.listeTLE;
    QTemporaryDir rep;
    const QString chemin = rep.filePath("jeux.txt");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
    f.close();
    choisitFichier("pushButton_addTLE", chemin);
    QCOMPARE(boites.size(), 1);
    QCOMPARE(boites.first().first, QStringLiteral("AJOUT TLE"));
    QVERIFY2(boites.first().second.startsWith(motif.arg(chemin)), qPrintable(boites.first().second));
    for (const QChar c : boites.first().second)
        QVERIFY2(c.isPrint() || c == QLatin1Char('\n'), qPrintable(boites.first().second));
    QCOMPARE(formats, QList<Qt::TextFormat>{Qt::PlainText});
    QVERIFY(titresRapports.isEmpty());
    QCOMPARE(fenetre->sim.listeTLE, avant);
    QCOMPARE(lignesVue("listView_AddSats"), QStringList({"ESSAI A (90001)", "ESSAI B (90002)", "ESSAI C (90003)"}));
}

// The program's reporter shows a refusal as written: a file named "<b>meteo.json" is not
// taken for markup.
void TestConfDialog::rapportEnTexteBrut()
{
    QTemporaryDir rep;
    const QString chemin = rep.filePath(QStringLiteral("<b>meteo.json"));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"station\": \"Brest\"}");
    f.close();
    installeRapporteurGui();
    choisitFichier("pushButton_addTLE", chemin);
    installeRapporteur(rapporteurTest);
    QCOMPARE(boites.size(), 1);
    QCOMPARE(boites.first().first, QStringLiteral("AJOUT TLE"));
    QVERIFY2(boites.first().second.startsWith(QStringLiteral("Fichier %1 : ").arg(chemin)), qPrintable(boites.first().second));
    QCOMPARE(formats, QList<Qt::TextFormat>{Qt::PlainText});
    QVERIFY(fenetre->sim.listeTLE.isEmpty());
}

// Names written in Latin-1 (not UTF-8) show their accents, in both lists.
void TestConfDialog::nomsLatin1()
{
    QFile f(donnee("tle_trois.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray contenu = f.readAll();
    contenu.replace("ESSAI A", "ESSAI \xC9T\xC9");       // "ÉTÉ" in Latin-1
    contenu.replace("ESSAI B", "ESSAI \xC3\x89T\xC3\x89");  // the same in UTF-8
    QTemporaryDir rep;
    QFile copieLatin(rep.filePath("latin.txt"));
    QVERIFY(copieLatin.open(QIODevice::WriteOnly));
    copieLatin.write(contenu);
    copieLatin.close();
    choisitFichier("pushButton_addTLE", copieLatin.fileName());
    const QString ete = QString::fromUtf8("ESSAI ÉTÉ");
    QCOMPARE(lignesVue("listView_AddSats"), QStringList({ete + " (90001)", ete + " (90002)", "ESSAI C (90003)"}));
    selectionne("listView_AddSats", {0});
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(lignesVue("listView_selSats"), QStringList({ete, "Bidon"}));
}

// Sets C then A, clicked in that order, become [A, C, earlier satellites]: the file's order;
// an orbit file's satellite goes to the end.
void TestConfDialog::ordreDesSatellitesAjoutes()
{
    chargeTrois();
    selectionne("listView_AddSats", {2, 0});
    const QModelIndexList rapportees = controle<QListView>("listView_AddSats")->selectionModel()->selectedIndexes();
    QCOMPARE(rapportees.size(), 2);
    QCOMPARE(rapportees.first().row(), 2);  // the selection reports C first
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(nomsSatellites(), QStringList({"ESSAI A", "ESSAI C", "Bidon"}));
    QCOMPARE(lignesVue("listView_selSats"), nomsSatellites());
    QCOMPARE(fenetre->sim.satCourant, 2);  // still the sample satellite
    choisitFichier("pushButton_addSatFile", donnee("sat_une_ligne.dat"));
    QCOMPARE(titresFichier.last(), QStringLiteral("Fichier Satellite ?"));
    QCOMPARE(nomsSatellites(), QStringList({"ESSAI A", "ESSAI C", "Bidon", "Molnia-essai"}));
    QCOMPARE(lignesVue("listView_selSats"), nomsSatellites());
    QVERIFY(boites.isEmpty());
}

// A selection holding a set whose mean motion is 0 is refused whole, with a message.
void TestConfDialog::jeuRefuseNAjouteAucunSatellite()
{
    choisitFichier("pushButton_addTLE", donnee("tle_mouvement_nul.txt"));
    QCOMPARE(fenetre->sim.listeTLE.size(), 2);
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    selectionne("listView_AddSats", {0, 1});
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(fenetre->sim.satellites, avant);
    QCOMPARE(fenetre->sim.satCourant, 0);
    QCOMPARE(lignesVue("listView_selSats"), QStringList{"Bidon"});
    QCOMPARE(titresRapports, QStringList{"ERREUR SATELLITE"});
}

void TestConfDialog::fichierOrbite_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QStringList>("rapports");
    QTest::newRow("fichier .dat") << donnee("sat_une_ligne.dat") << QStringList({"Bidon", "Molnia-essai"})
                                  << QStringList();
    QTest::newRow("cle mal ecrite") << donnee("sat_cle3_mal_ecrite.dat") << QStringList{"Bidon"}
        << QStringList{"ERREUR SATELLITE", QString::fromUtf8(
               "Fichier d'orbite %1 refusé : entrée 3, clé « inclinason_dg » trouvée à la place de « inclinaison_dg »."
           )};
    QTest::newRow("excentricite 1.2") << donnee("sat_excentricite_1_2.dat") << QStringList{"Bidon"}
        << QStringList{"ERREUR SATELLITE", QString::fromUtf8(
               "Fichier d'orbite %1 refusé : éléments d'orbite du satellite EssaiExc : excentricité hors de [0, 1) (1.2).")};
    QTest::newRow("fichier absent") << donnee("absent.dat") << QStringList{"Bidon"}
        << QStringList{"ERREUR OPEN", QString::fromUtf8("Erreur d'accès au fichier %1 : fichier absent.")};
    QTest::newRow("autre extension") << donnee("tle_trois.txt") << QStringList{"Bidon"}
        << QStringList{"AJOUT SATELLITE", QString::fromUtf8(
               "Fichier %1 refusé : un fichier d'orbite doit finir par .dat.")};
    QTest::newRow("annule") << QString() << QStringList{"Bidon"} << QStringList();
}

// Only a readable .dat file adds a satellite; every refused file gets one box naming it and
// saying why (from the reader, or from the dialog for the name); a cancel says nothing.
void TestConfDialog::fichierOrbite()
{
    QFETCH(QString, fichier);
    QFETCH(QStringList, noms);
    QFETCH(QStringList, rapports);
    choisitFichier("pushButton_addSatFile", fichier);
    QCOMPARE(nomsSatellites(), noms);
    QCOMPARE(lignesVue("listView_selSats"), noms);
    QCOMPARE(fenetre->sim.satCourant, 0);
    QList<Boite> toutes = boites;
    for (int k = 0; k < titresRapports.size(); ++k)
        toutes << Boite(titresRapports[k], textesRapports[k]);
    if (rapports.isEmpty()) {
        QVERIFY(toutes.isEmpty());
        return;
    }
    QCOMPARE(toutes, QList<Boite>{Boite(rapports[0], rapports[1].arg(fichier))});
}

void TestConfDialog::oterDesSatellites()
{
    chargeTrois();
    selectionne("listView_AddSats", {0, 1});
    clique("pushButton_AddSatsfromTle");
    fenetre->sim.satCourant = 1;
    const QList<SatGeo *> avant = fenetre->sim.satellites;
    controle<QListView>("listView_selSats")->clearSelection();
    clique("pusButton_OterSats");
    QCOMPARE(fenetre->sim.satellites, avant);
    QCOMPARE(fenetre->sim.satCourant, 0);
    selectionne("listView_selSats", {1});
    clique("pusButton_OterSats");
    QCOMPARE(nomsSatellites(), QStringList({"ESSAI A", "Bidon"}));
    QCOMPARE(lignesVue("listView_selSats"), nomsSatellites());
}

// Exactly one selected row makes the current satellite; none or two give the warning.
void TestConfDialog::satelliteCourant()
{
    chargeTrois();
    selectionne("listView_AddSats", {2});
    clique("pushButton_AddSatsfromTle");
    selectionne("listView_selSats", {1});
    clique("pushButton_selSatcou");
    QCOMPARE(fenetre->sim.satCourant, 1);
    QVERIFY(boites.isEmpty());
    const Boite avertissement("Warning ConfDialog", QString::fromUtf8("Sélectionnez un seul satellite dans la liste !"));
    selectionne("listView_selSats", {0, 1});
    clique("pushButton_selSatcou");
    controle<QListView>("listView_selSats")->clearSelection();
    clique("pushButton_selSatcou");
    QCOMPARE(boites, QList<Boite>({avertissement, avertissement}));
    QCOMPARE(fenetre->sim.satCourant, 1);
}

// Slider v gives 10^(-3 - v/10) rad, shown in exponent form with two decimals.
void TestConfDialog::curseurDePrecision_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("precision");
    QTest::addColumn<QString>("texte");
    QTest::newRow("15") << 15 << 3.1622776601683795e-05 << "3.16e-05";
    QTest::newRow("0") << 0 << 1e-3 << "1.00e-03";
    QTest::newRow("30") << 30 << 1e-6 << "1.00e-06";
}

void TestConfDialog::curseurDePrecision()
{
    QFETCH(int, position);
    QFETCH(double, precision);
    QFETCH(QString, texte);
    const double tolRelatif = 1e-14;
    controle<QSlider>("horizontalSliderPrecision")->setValue(position);
    QVERIFY(qAbs(fenetre->sim.precision / precision - 1.0) < tolRelatif);
    QCOMPARE(controle<QLabel>("labelPrecision")->text(), texte);
}

// The slider starts at trunc((log10(precision) + 3) x -10 + 0.5), clamped to 0..30.
void TestConfDialog::precisionALaConstruction_data()
{
    QTest::addColumn<double>("precision");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("apres");
    QTest::addColumn<QString>("texte");
    QTest::newRow("1e-3") << 1e-3 << 0 << 1e-3 << "1.00e-03";
    QTest::newRow("1e-2, -9 ramene a 0") << 1e-2 << 0 << 1e-2 << "1.00e-02";
    QTest::newRow("3e-5 arrondie au cran 15") << 3e-5 << 15 << 3.1622776601683795e-05 << "3.16e-05";
}

void TestConfDialog::precisionALaConstruction()
{
    QFETCH(double, precision);
    QFETCH(int, position);
    QFETCH(double, apres);
    QFETCH(QString, texte);
    const double tolRelatif = 1e-14;
    fenetre->sim.precision = precision;
    ConfDialog autre(fenetre->sim, fenetre.get());
    QCOMPARE(autre.findChild<QSlider *>("horizontalSliderPrecision")->value(), position);
    QVERIFY(qAbs(fenetre->sim.precision / apres - 1.0) < tolRelatif);
    QCOMPARE(autre.findChild<QLabel *>("labelPrecision")->text(), texte);
}

// The zone in use is the one shown, even when the toolkit's list of zones lacks its name (a
// desktop set to "Etc/UTC"); choosing another one then changes the zone.
void TestConfDialog::fuseauHorsDeLaListe_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("Etc/UTC") << QByteArray("Etc/UTC");
    QTest::newRow("Europe/Paris") << QByteArray("Europe/Paris");
}

void TestConfDialog::fuseauHorsDeLaListe()
{
    QFETCH(QByteArray, id);
    const QTimeZone zone(id);
    if (!zone.isValid())
        QSKIP("zone unknown to this system's time zone database");
    fenetre->sim.fuseau = zone;
    ConfDialog autre(fenetre->sim, fenetre.get());
    auto *liste = autre.findChild<QComboBox *>("comboBox_fuseau");
    QVERIFY(liste);
    QCOMPARE(liste->currentText(), QString::fromLatin1(id));
    QCOMPARE(liste->findText(QString::fromLatin1(id)), liste->currentIndex());
    liste->setCurrentText(QStringLiteral("Asia/Tokyo"));
    QCOMPARE(fenetre->sim.fuseau.id(), QByteArray("Asia/Tokyo"));
}

// Slider at 250: the spin box shows 2.50, the observer is at 2.5 deg and the scene recomputed.
void TestConfDialog::curseurDeLongitude()
{
    QSignalSpy scenes(&fenetre->sim, &Simulation::sceneCalculee);
    const double latitude = obsLat;
    controle<QSlider>("horizontalSlider_lon")->setValue(250);
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_lon")->text(), QStringLiteral("2.50"));
    QVERIFY(qAbs(obsLon - 2.5 * kDeg) < tolRad);
    QCOMPARE(obsLat, latitude);
    QVERIFY(scenes.count() >= 1);
    QCOMPARE(controle<QSlider>("horizontalSlider_lon")->value(), 250);
}

// A latitude typed in the spin box moves the observer and the slider (hundredths).
void TestConfDialog::latitudeTapee()
{
    QSignalSpy scenes(&fenetre->sim, &Simulation::sceneCalculee);
    auto *spin = controle<QDoubleSpinBox>("doubleSpinBox_lat");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "-33.87");
    QTest::keyClick(spin, Qt::Key_Enter);
    QVERIFY(qAbs(obsLat - -33.87 * kDeg) < tolRad);
    QCOMPARE(controle<QSlider>("horizontalSlider_lat")->value(), -3387);  // 100 x -33.87 is -3386.99...
    QCOMPARE(scenes.count(), 1);
    // Enter only validates the typed value: it presses no button of the dialog
    QVERIFY(titresFichier.isEmpty());
    QVERIFY(boites.isEmpty());
}

// A position shown by the scenario reader: controls at two decimals, observer untouched.
void TestConfDialog::syncPositionMontreSansDeplacer()
{
    QSignalSpy scenes(&fenetre->sim, &Simulation::sceneCalculee);
    setObserver(0.123456, -0.5);
    dialogue->syncPosition(obsLon, obsLat);
    // 0.123456 rad = 7.0735 deg, -0.5 rad = -28.6479 deg
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_lon")->text(), QStringLiteral("7.07"));
    QCOMPARE(controle<QSlider>("horizontalSlider_lon")->value(), 707);
    QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_lat")->text(), QStringLiteral("-28.65"));
    QCOMPARE(controle<QSlider>("horizontalSlider_lat")->value(), -2865);
    QCOMPARE(obsLon, 0.123456);
    QCOMPARE(obsLat, -0.5);
    QCOMPARE(scenes.count(), 0);
}

// With "Satellites" on, each step brings every satellite to the displayed instant.
void TestConfDialog::chaquePasPropageLesSatellites()
{
    chargeTrois();
    selectionne("listView_AddSats", {0, 1, 2});
    clique("pushButton_AddSatsfromTle");
    fenetre->sim.setDrawSatellites(false, 2);
    fenetre->majSceneSlot(3);
    const double horsService = fenetre->sim.satellites.first()->dateEtat;
    QVERIFY(horsService != fenetre->sim.tAffiche);
    fenetre->sim.setDrawSatellites(true, 2);
    for (int pas : {5, 6}) {
        fenetre->majSceneSlot(pas);
        for (const SatGeo *s : fenetre->sim.satellites)
            QCOMPARE(s->dateEtat, fenetre->sim.tAffiche);
    }
}

void TestConfDialog::ajoutDeSatellitesLaisseLeCielALInstant_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QList<int>>("lignes");
    QTest::addColumn<int>("ajoutes");
    QTest::newRow("trois jeux") << donnee("tle_trois.txt") << QList<int>{0, 1, 2} << 3;
    QTest::newRow("un jeu valide puis un refuse") << donnee("tle_mouvement_nul.txt") << QList<int>{0, 1} << 0;
}

// A satellite is set at the epoch of its elements, which moves the shared Sun and the
// Earth's rotation there: adding satellites, even refused ones, with the satellites not
// drawn, must leave the sky at the displayed instant.
void TestConfDialog::ajoutDeSatellitesLaisseLeCielALInstant()
{
    QFETCH(QString, fichier);
    QFETCH(QList<int>, lignes);
    QFETCH(int, ajoutes);
    // Sun at J2000.0 (2000 Jan 1, 12h): apparent right ascension 281.28 deg (18h45m08s),
    // worked by hand with Meeus, Astronomical Algorithms, ch. 25 (low accuracy); the element
    // sets hold 2026 epochs.
    const double tolDeg = 0.05;
    QVERIFY(!fenetre->sim.drawSatellites);
    fenetre->sim.calculeScene(0.0);
    QCOMPARE(fenetre->sim.tAffiche, 0.0);
    const int avant = fenetre->sim.satellites.size();
    choisitFichier("pushButton_addTLE", fichier);
    boites.clear();
    selectionne("listView_AddSats", lignes);
    clique("pushButton_AddSatsfromTle");
    QCOMPARE(fenetre->sim.satellites.size(), avant + ajoutes);
    QCOMPARE(earthRotUT, 0.0);
    const double ecartDeg = std::remainder(sunRa / kDeg - 281.28, 360.0);
    QVERIFY2(qAbs(ecartDeg) < tolDeg, qPrintable(QString::number(sunRa / kDeg)));
}

QTEST_MAIN(TestConfDialog)
#include "test_confdialog.moc"
