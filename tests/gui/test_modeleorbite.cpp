// "Configuration générale" with the modern element-set files and the orbit-model choice,
// driven through its widgets: Alpha-5 and OMM files loaded by "Charger TLE depuis disque",
// the numbers shown in the list, non-OMM files refused with their reason, and "Modèle
// d'orbite" switching the satellites built from element sets (and only those) at once.
#include "app/caelora.h"
#include "astro/rapport.h"
#include "astro/reperes.h"
#include "sat/satgeo.h"
#include "sat/satsgp4.h"
#include "sat/sgp4.h"
#include "sat/twole.h"
#include "app/confdialog.h"
#include "essai_ihm.h"
#include "instant_essai.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

QStringList titresRapports, textesRapports;
void rapporteurTest(const QString &titre, const QString &texte)
{
    titresRapports << titre;
    textesRapports << texte;
}

using Boite = QPair<QString, QString>;

} // namespace

class TestModeleOrbite : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    ConfDialog *dialogue = nullptr;
    QTimer gardien;
    QList<Boite> boites;
    QString reponseFichier;

    template <class W>
    W *controle(const char *nom) { return controleDans<W>(dialogue, nom); }
    void charge(const QString &chemin)
    {
        reponseFichier = chemin;
        QTest::mouseClick(controle<QPushButton>("pushButton_addTLE"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList lignesVue(const char *vue)
    {
        auto *modele = qobject_cast<QStringListModel *>(controle<QListView>(vue)->model());
        return modele ? modele->stringList() : QStringList();
    }
    void selectionne(int ligne)
    {
        auto *v = controle<QListView>("listView_AddSats");
        v->clearSelection();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->visualRect(v->model()->index(ligne, 0)).center());
    }
    // Chooses an entry of the model box as a user does, with the keyboard.
    void choisitModele(int index)
    {
        auto *c = controle<QComboBox>("comboBox_modeleOrbite");
        c->setFocus();
        while (c->currentIndex() < index)
            QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > index)
            QTest::keyClick(c, Qt::Key_Up);
    }
    QString copie(const QTemporaryDir &rep, const char *fixture, const char *nom)
    {
        const QString chemin = rep.filePath(QLatin1String(nom));
        QFile::copy(donnee(fixture), chemin);
        return chemin;
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        installeRapporteur(rapporteurTest);
        fermeBoites(gardien, this, [this](QMessageBox *m) { boites << Boite(m->windowTitle(), m->text()); });
    }
    void init()
    {
        choisitModeleOrbite(MODELE_KEPLER_J2, {});
        fenetre = std::make_unique<Caelora>();
        dialogue = fenetre->confDialog;
        dialogue->demandeFichier = [this](const QString &) { return reponseFichier; };
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
        boites.clear();
        titresRapports.clear();
        textesRapports.clear();
    }
    void cleanup()
    {
        fenetre.reset();
        dialogue = nullptr;
        choisitModeleOrbite(MODELE_KEPLER_J2, {});
    }

    void reglageEtAide();
    void fichiersModernes();
    void fichierQuiNEstPasOMM();
    void modeleAppliqueAuxJeuxSeulement();
};

// The setting, its two entries with the default model first, and the help saying that the
// scenario file does not keep it.
void TestModeleOrbite::reglageEtAide()
{
    QCOMPARE(controle<QLabel>("label_modeleOrbite")->text(), QStringLiteral("Modèle d'orbite"));
    auto *c = controle<QComboBox>("comboBox_modeleOrbite");
    QCOMPARE(c->count(), 2);
    QCOMPARE(c->itemText(0), QStringLiteral("Képler + J2"));
    QCOMPARE(c->itemText(1), QStringLiteral("SGP4/SDP4"));
    QCOMPARE(c->currentIndex(), 0);
    QVERIFY(c->isVisible());
    QVERIFY(fenetre->aide->text().contains(
        QStringLiteral("n'est pas enregistré dans le fichier scénario")));
    if (!qEnvironmentVariableIsEmpty("CAELORA_CAPTURE"))
        dialogue->grab().save(qEnvironmentVariable("CAELORA_CAPTURE"));
}

// Every form through the button, whatever the file's name; each set listed with its number
// in the published form. The same sets in another form (same numbers, same epochs) take the
// place of those listed.
void TestModeleOrbite::fichiersModernes()
{
    QTemporaryDir rep;
    charge(copie(rep, "sgp4/alpha5.tle", "alpha5.tle"));
    const QList<TwoLE *> deuxLignes = fenetre->sim.listeTLE;
    charge(copie(rep, "sgp4/omm_sample.json", "omm.json"));
    charge(copie(rep, "sgp4/sample_omm.csv", "vanguard.csv"));
    charge(copie(rep, "sgp4/sample_omm.xml", "vanguard.XML"));
    const QString remplaces = QString::fromUtf8("\n%1 TLE déjà listée(s) remplacée(s) par celle(s) du fichier, de même "
                                                "numéro de catalogue et d'époque égale ou plus récente.");
    QCOMPARE(boites, QList<Boite>({Boite("AJOUT TLEs", QString::fromUtf8("3 TLE ajoutées, soit 3 tle en tout.")),
                                   Boite("AJOUT TLEs", QString::fromUtf8("0 TLE ajoutées, soit 3 tle en tout.")
                                                           + remplaces.arg(3)),
                                   Boite("AJOUT TLEs", QString::fromUtf8("1 TLE ajoutées, soit 4 tle en tout.")),
                                   Boite("AJOUT TLEs", QString::fromUtf8("0 TLE ajoutées, soit 4 tle en tout.")
                                                           + remplaces.arg(1))}));
    for (int k = 0; k < 3; ++k)
        QVERIFY(fenetre->sim.listeTLE[k] != deuxLignes[k]);  // the records read from JSON
    const QStringList attendus{"CAELORA TEST 1 (A0001)", "CAELORA TEST 2 (T0000)", "CAELORA TEST 3 (Z9999)",
                               "VANGUARD 1 (00005)"};
    QCOMPARE(lignesVue("listView_AddSats"), attendus);
    QVERIFY(titresRapports.isEmpty());
    if (!qEnvironmentVariableIsEmpty("CAELORA_CAPTURE"))
        dialogue->grab().save(qEnvironmentVariable("CAELORA_CAPTURE").replace(".png", "_liste.png"));
}

// A JSON file of something else says so, naming the file; nothing is added.
void TestModeleOrbite::fichierQuiNEstPasOMM()
{
    QTemporaryDir rep;
    const QString chemin = rep.filePath("meteo.json");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"station\": \"Brest\", \"temperature\": 12.5}");
    f.close();
    charge(chemin);
    QCOMPARE(titresRapports, QStringList{"AJOUT TLE"});
    QVERIFY(textesRapports[0].contains(chemin));
    QVERIFY(textesRapports[0].contains(QStringLiteral("n'est pas au format OMM")));
    QVERIFY(boites.isEmpty());
    QVERIFY(fenetre->sim.listeTLE.isEmpty());
    QVERIFY(lignesVue("listView_AddSats").isEmpty());
}

// A satellite built from an element set follows the model as soon as it is chosen (its
// state at the current instant is the SGP4 one, and back to Kepler + J2 the same bits as
// before); the sample satellite from its orbit file never changes.
void TestModeleOrbite::modeleAppliqueAuxJeuxSeulement()
{
    fenetre->sim.setDrawSatellites(true, 0);
    QTemporaryDir rep;
    charge(copie(rep, "sgp4/alpha5.tle", "alpha5.tle"));
    selectionne(1);
    QTest::mouseClick(controle<QPushButton>("pushButton_AddSatsfromTle"), Qt::LeftButton);
    QCOMPARE(fenetre->sim.satellites.size(), 2);
    SatGeo *jeu = fenetre->sim.satellites[0];
    SatGeo *bidon = fenetre->sim.satellites[1];
    QCOMPARE(QByteArray(jeu->nom), QByteArray("CAELORA TEST 2"));
    const double t = jeu->dateEtat;  // the instant of the scene
    QVERIFY(std::fabs(t - fenetre->sim.tCourant) < 86400.0);
    QCOMPARE(bidon->dateEtat, t);
    const Vec3 kepler = jeu->position, bidonAvant = bidon->position;

    choisitModele(1);
    QCOMPARE(modeleOrbite(), int(MODELE_SGP4));
    QCOMPARE(jeu->dateEtat, t);
    PropagateurSGP4 p;
    QCOMPARE(p.init(elementsDeTLE(*fenetre->sim.listeTLE[1])), int(SGP4_OK));
    double r[3], v[3];
    QCOMPARE(p.propage((t - jeu->t0) / 60.0, r, v), int(SGP4_OK));
    const Vec3 attendu = temeVersRc(Vec3{r[0] * 1000.0, r[1] * 1000.0, r[2] * 1000.0}, t / 86400.0);
    Vec3 ecart;
    v3_sub(&ecart, &jeu->position, &attendu);
    QVERIFY2(v3_norm(&ecart) < 1e-3, qPrintable(QString::number(v3_norm(&ecart))));
    QVERIFY(std::memcmp(&bidonAvant, &bidon->position, sizeof(Vec3)) == 0);

    choisitModele(0);
    QCOMPARE(modeleOrbite(), int(MODELE_KEPLER_J2));
    QVERIFY(std::memcmp(&kepler, &jeu->position, sizeof(Vec3)) == 0);
    QVERIFY(std::memcmp(&bidonAvant, &bidon->position, sizeof(Vec3)) == 0);
}

QTEST_MAIN(TestModeleOrbite)
#include "test_modeleorbite.moc"
