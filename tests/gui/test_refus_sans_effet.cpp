// Refused files change nothing: valid element-set, orbit and scenario files corrupted at
// random (truncations, byte flips, huge lines, binary noise; fixed seed) are read through the
// program's own buttons and menus, and the observable state (satellite list, current
// satellite, element sets, schedule, observer, view settings) is compared before and after.
// What is accepted must still give satellites with a real state a day after their epoch.
#include "app/caelora.h"
#include "sim/scenario.h"
#include "astro/rapport.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "app/confdialog.h"
#include "essai_ihm.h"
#include "instant_essai.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

void rapporteurMuet(const QString &, const QString &) {}

constexpr quint32 GRAINE = 20261216;
constexpr int ESSAIS_PAR_FICHIER = 40;

// One random corruption of a valid file.
QByteArray corrompt(const QByteArray &valide, QRandomGenerator &hasard)
{
    QByteArray f = valide;
    const auto position = [&](int taille) { return taille > 0 ? int(hasard.bounded(taille)) : 0; };
    switch (hasard.bounded(5)) {
    case 0:  // truncation
        f.truncate(position(f.size()));
        break;
    case 1:  // a few bytes changed
        for (int k = 1 + int(hasard.bounded(4)); k > 0 && !f.isEmpty(); --k)
            f[position(f.size())] = char(hasard.bounded(256));
        break;
    case 2:  // a few bits flipped
        for (int k = 1 + int(hasard.bounded(8)); k > 0 && !f.isEmpty(); --k)
            f[position(f.size())] = char(f[position(f.size())] ^ char(1 << hasard.bounded(8)));
        break;
    case 3:  // a huge line inserted
        f.insert(position(f.size()), QByteArray(200000 + int(hasard.bounded(100000)), char('0' + hasard.bounded(10))));
        break;
    default: {  // a span of binary noise
        const int debut = position(f.size());
        QByteArray bruit(1 + int(hasard.bounded(200)), Qt::Uninitialized);
        for (char &c : bruit)
            c = char(hasard.bounded(256));
        f.replace(debut, int(hasard.bounded(64)), bruit);
        break;
    }
    }
    return f;
}

// An element set of the list: its name's bytes, catalogue number and epoch.
struct JeuVu {
    QByteArray nom;
    int numero = 0;
    int annee = 0;
    double jour = 0;
    bool operator==(const JeuVu &o) const
    {
        return nom == o.nom && numero == o.numero && annee == o.annee && jour == o.jour;
    }
    bool pasPlusAncienQue(const JeuVu &o) const { return annee != o.annee ? annee > o.annee : jour >= o.jour; }
};

// Everything a user sees of the set-up.
struct Etat {
    QByteArray reglages;   // schedule, observer, sky and Earth view settings, as a scenario
    QStringList satellites;
    int satCourant = 0;
    QList<JeuVu> jeux;
    bool operator==(const Etat &o) const
    {
        return reglages == o.reglages && satellites == o.satellites && satCourant == o.satCourant && jeux == o.jeux;
    }
};

} // namespace

class TestRefusSansEffet : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    QTimer gardien;  // closes every modal message box
    QString reponse;
    QTemporaryDir dossier;

    Etat etat() const
    {
        Etat e;
        e.reglages = texteScenario(fenetre->reglagesScenario());
        for (const SatGeo *s : fenetre->sim.satellites)
            e.satellites << QStringLiteral("%1 %2 %3 %4")
                                .arg(QString::fromUtf8(s->nom))
                                .arg(s->demiAxe, 0, 'g', 17)
                                .arg(s->exc, 0, 'g', 17)
                                .arg(s->t0, 0, 'g', 17);
        e.satCourant = fenetre->sim.satCourant;
        for (const TwoLE *j : fenetre->sim.listeTLE)
            e.jeux << JeuVu{QByteArray(j->nom, int(sizeof j->nom)), j->numCatalogue, j->anneeEpoque, j->jourAnnee};
        return e;
    }
    QPushButton *bouton(const char *nom)
    {
        auto *b = fenetre->confDialog->findChild<QPushButton *>(nom);
        if (!b)
            qFatal("button %s missing", nom);
        return b;
    }
    QString ecrit(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
            qFatal("cannot write %s", qPrintable(chemin));
        return chemin;
    }
    void choisit(const char *nomBouton, const QString &fichier)
    {
        reponse = fichier;
        QTest::mouseClick(bouton(nomBouton), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A satellite accepted anywhere must have a real state a day after its epoch.
    static bool etatReel(SatGeo s)
    {
        s.etat(s.t0 + 86400.0, 1e-4);
        return std::isfinite(s.distance) && s.distance > 1000.0 && std::isfinite(s.position.x)
               && std::isfinite(s.vitesse.x);
    }
    // Sets up a non-default state: a satellite from the sample orbit and one from an element
    // set, the second one current, an observer and a schedule of their own.
    void prepare()
    {
        const int auDepart = fenetre->sim.satellites.size();
        choisit("pushButton_addTLE", donnee("tle_trois.txt"));
        auto *vue = fenetre->confDialog->findChild<QListView *>("listView_AddSats");
        QVERIFY(vue && vue->model());
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier,
                          vue->visualRect(vue->model()->index(1, 0)).center());
        QTest::mouseClick(bouton("pushButton_AddSatsfromTle"), Qt::LeftButton);
        choisit("pushButton_addSatFile", ecrit(QStringLiteral("bidon.dat"), bidon()));
        QCOMPARE(fenetre->sim.satellites.size(), auDepart + 2);
        fenetre->sim.satCourant = 1;
        ReglagesScenario r = fenetre->reglagesScenario();
        r.longitude = 0.1;
        r.latitude = -0.6;
        r.magmin = 5.5;
        r.tdeb = 86400.0 * 9000;
        r.tfin = r.tdeb + 86400.0 * 3;
        fenetre->appliqueScenario(r);
    }
    static QByteArray bidon()
    {
        QFile f(QStringLiteral(":/bidon"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("no sample orbit");
        return f.readAll();
    }
    QAction *action(const QString &texte) { return ::action(fenetre.get(), texte); }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        QVERIFY(dossier.isValid());
        installeRapporteur(rapporteurMuet);
        fermeBoites(gardien, this, nullptr, 10);
    }
    void init()
    {
        fenetre = std::make_unique<Caelora>();
        fenetre->confDialog->demandeFichier = [this](const QString &) { return reponse; };
        fenetre->demandeFichierLecture = [this](const QString &) { return reponse; };
        fenetre->signaleErreur = [](const QString &, const QString &) {};
        fenetre->confDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre->confDialog));
        prepare();
    }
    void cleanup() { fenetre.reset(); }

    void fichiersTLECorrompus();
    void fichiersOrbiteCorrompus();
    void scenariosCorrompus();
};

// An element-set file: refused, it changes nothing; read, each of its sets takes the place of
// the listed set of its catalogue number unless it is older, or is appended, and the
// satellites made of the appended sets are all added, each with a real state, or none.
void TestRefusSansEffet::fichiersTLECorrompus()
{
    QFile f(donnee("tle_trois.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray valide = f.readAll();
    QRandomGenerator hasard(GRAINE);
    auto *vue = fenetre->confDialog->findChild<QListView *>("listView_AddSats");
    for (int essai = 0; essai < ESSAIS_PAR_FICHIER; ++essai) {
        const QByteArray corrompu = corrompt(valide, hasard);
        const Etat avant = etat();
        choisit("pushButton_addTLE", ecrit(QStringLiteral("essai.tle"), corrompu));
        Etat apres = etat();
        const int ajoutes = apres.jeux.size() - avant.jeux.size();
        QVERIFY2(ajoutes >= 0, qPrintable(corrompu.toHex()));
        QSet<int> numeros;
        for (int k = 0; k < apres.jeux.size(); ++k) {
            const JeuVu &j = apres.jeux[k];
            QVERIFY2(!numeros.contains(j.numero), qPrintable(corrompu.toHex()));
            numeros.insert(j.numero);
            if (k < avant.jeux.size())
                QVERIFY2(j == avant.jeux[k] || (j.numero == avant.jeux[k].numero && j.pasPlusAncienQue(avant.jeux[k])),
                         qPrintable(corrompu.toHex()));
        }
        apres.jeux = avant.jeux;
        QVERIFY2(apres == avant, qPrintable(corrompu.toHex()));
        if (ajoutes == 0)
            continue;
        // the new sets, selected together, become satellites all together or not at all
        vue->clearSelection();
        for (int k = 0; k < ajoutes; ++k)
            QTest::mouseClick(vue->viewport(), Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              vue->visualRect(vue->model()->index(avant.jeux.size() + k, 0)).center());
        const Etat avantSatellites = etat();
        QTest::mouseClick(bouton("pushButton_AddSatsfromTle"), Qt::LeftButton);
        const Etat apresSatellites = etat();
        if (apresSatellites.satellites.size() == avantSatellites.satellites.size()) {
            QVERIFY2(apresSatellites == avantSatellites, qPrintable(corrompu.toHex()));
        } else {
            QCOMPARE(apresSatellites.satellites.size(), avantSatellites.satellites.size() + ajoutes);
            QCOMPARE(apresSatellites.satellites.mid(ajoutes), avantSatellites.satellites);
            for (int k = 0; k < ajoutes; ++k)
                QVERIFY2(etatReel(*fenetre->sim.satellites[k]), qPrintable(corrompu.toHex()));
        }
    }
}

// An orbit file: refused, it changes nothing; read, it appends one satellite with a real
// state and changes nothing else.
void TestRefusSansEffet::fichiersOrbiteCorrompus()
{
    const QByteArray valide = bidon();
    QRandomGenerator hasard(GRAINE + 1);
    for (int essai = 0; essai < ESSAIS_PAR_FICHIER; ++essai) {
        const QByteArray corrompu = corrompt(valide, hasard);
        const Etat avant = etat();
        choisit("pushButton_addSatFile", ecrit(QStringLiteral("essai.dat"), corrompu));
        Etat apres = etat();
        if (apres.satellites.size() == avant.satellites.size() + 1) {
            QVERIFY2(etatReel(*fenetre->sim.satellites.last()), qPrintable(corrompu.toHex()));
            // an empty name would start the description with its separating blank
            QVERIFY2(!apres.satellites.last().startsWith(QLatin1Char(' ')), qPrintable(corrompu.toHex()));
            apres.satellites.removeLast();
        }
        QVERIFY2(apres == avant, qPrintable(corrompu.toHex()));
    }
}

// A scenario file read through "&Lecture Scenario": refused, it changes nothing.
void TestRefusSansEffet::scenariosCorrompus()
{
    const QString chemin = dossier.filePath(QStringLiteral("valide.txt"));
    QVERIFY(fenetre->ecritScenario(chemin));
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray valide = f.readAll();
    QRandomGenerator hasard(GRAINE + 2);
    int refuses = 0;
    for (int essai = 0; essai < ESSAIS_PAR_FICHIER; ++essai) {
        QByteArray corrompu = corrompt(valide, hasard);
        if (essai % 2) {
            // most lines spoilt at random only lose their key (and are skipped): spoil a value
            QList<QByteArray> lignes = valide.split('\n');
            QByteArray &ligne = lignes[int(hasard.bounded(NB_CLES_SCENARIO))];
            const int egal = ligne.indexOf('=');
            ligne = ligne.left(egal + 2) + corrompt(ligne.mid(egal + 2, ligne.indexOf('#') - egal - 3), hasard) + " #";
            corrompu = lignes.join('\n');
        }
        const Etat avant = etat();
        const QString essaiChemin = ecrit(QStringLiteral("essai.txt"), corrompu);
        ReglagesScenario attendu = fenetre->reglagesScenario();
        QString detail;
        const bool lisible = lisFichierScenario(essaiChemin, attendu, &detail) == LectureScenario::Lue;
        reponse = essaiChemin;
        action(QStringLiteral("&Lecture Scenario"))->trigger();
        QCoreApplication::processEvents();
        if (!lisible) {
            ++refuses;
            QVERIFY2(etat() == avant, qPrintable(corrompu.toHex()));
        } else {
            // an accepted file changes the settings only: the satellites stay
            QCOMPARE(etat().satellites, avant.satellites);
            QCOMPARE(etat().jeux, avant.jeux);
        }
        // back to the valid set-up for the next try
        reponse = chemin;
        action(QStringLiteral("&Lecture Scenario"))->trigger();
        QCoreApplication::processEvents();
    }
    QVERIFY(refuses > 0);  // the corruptions did reach the refusals
}

QTEST_MAIN(TestRefusSansEffet)
#include "test_refus_sans_effet.moc"
