// Rendering a scenario from the command line: the real program run without any display
// (offscreen platform, no X server), its images compared with those the interactive
// recording writes for the same steps in a main window driven here, a part of a run against
// the whole run, its videos checked with ffprobe, its refusals (bad scenario, missing file,
// directory that cannot be made, wrong options) and its stop on SIGINT.
#include "app/caelora.h"
#include "app/enregistrement.h"
#include "app/commandwidget.h"
#include "gl/terreglwidget.h"
#include "sky/starswidget.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <cmath>
#include <QDateTime>
#include <QRegularExpression>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace {

// An hour of a March evening over Paris in steps of two minutes. Precision 0: every
// ephemeris is computed afresh at each step, so that nothing computed at the start-up instant
// (the present, different in each process) is kept and the pictures of two processes agree.
const char *const SCENARIO_PARIS = "tdeb = 2024 3 1 20 0 0 #début\n"
                                   "tfin = 2024 3 1 21 0 0 #fin\n"
                                   "accel = 3000\n"
                                   "periode = 1\n"
                                   "creneau = 3600\n"
                                   "longitude = 2.35\n"
                                   "latitude = 48.85\n"
                                   "precision = 0\n";
// Two days in steps of one minute: 2880 steps.
const char *const SCENARIO_LONG = "tdeb = 2024 3 1 0 0 0\n"
                                  "tfin = 2024 3 3 0 0 0\n"
                                  "accel = 1500\n";
// Twelve days in steps of one second: 1036800 steps, more than six digits can number.
const char *const SCENARIO_MILLION = "tdeb = 2024 3 1 0 0 0\n"
                                     "tfin = 2024 3 13 0 0 0\n"
                                     "accel = 25\n";
// A winter evening over Paris in steps of a minute, the satellites drawn, at the precision the
// program starts with (no precision line): every cached ephemeris is refreshed on its own
// grid of instants, the Earth's rotation every 1.4 s, the precession every 41 years.
const char *const SCENARIO_SOIR = "tdeb = 2024 1 15 17 0 0\n"
                                  "tfin = 2024 1 15 19 0 0\n"
                                  "accel = 1500\n"
                                  "periode = 1\n"
                                  "creneau = 86400\n"
                                  "longitude = 2.35\n"
                                  "latitude = 48.85\n"
                                  "drawSatellites = 1\n";

struct Resultat {
    int code = -1;
    QString erreurs;
};

QProcessEnvironment environnementSansAffichage()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

Resultat lance(const QStringList &arguments,
             const QProcessEnvironment &env = environnementSansAffichage())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CAELORA_PROGRAMME), arguments);
    Resultat r;
    if (!p.waitForFinished(300000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool ecrisFichier(const QString &nom, const QByteArray &texte)
{
    QFile f(nom);
    return f.open(QIODevice::WriteOnly) && f.write(texte) == texte.size();
}

QString image(const QString &rep, int n)
{
    return rep + QString::asprintf("/img%06d.jpg", n);
}

// ffprobe's count of decoded frames and size of a video ("n WxH"), empty on failure.
QString sonde(const QString &video)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames,width,height", "-of", "csv=p=0", video});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    const QStringList c = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(',');
    return c.size() == 3 ? QStringLiteral("%1 %2x%3").arg(c[2], c[0], c[1]) : QString();
}

// Mean and largest difference of the channels of two images of one size.
void ecarts(const QImage &a, const QImage &b, double *moyen, int *maxi)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double somme = 0;
    *maxi = 0;
    for (int j = 0; j < x.height(); ++j) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(j));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            const int d[3] = {std::abs(qRed(p[i]) - qRed(q[i])),
                              std::abs(qGreen(p[i]) - qGreen(q[i])),
                              std::abs(qBlue(p[i]) - qBlue(q[i]))};
            for (int k : d) {
                somme += k;
                *maxi = std::max(*maxi, k);
            }
        }
    }
    *moyen = somme / (3.0 * x.width() * x.height());
}

// Share of the pixels clearly off the Earth view's dark grey background (13 in each channel).
double partEclairee(const QImage &im)
{
    int n = 0;
    for (int j = 0; j < im.height(); ++j)
        for (int i = 0; i < im.width(); ++i) {
            const QRgb p = im.pixel(i, j);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) > 24)
                ++n;
        }
    return double(n) / (im.width() * im.height());
}

} // namespace

class TestRenduLot : public QObject
{
    Q_OBJECT
private slots:
    void imagesDeLEnregistrementEtVideos();
    void partiesIdentiques_data();
    void partiesIdentiques();
    void numerosAuDelaDeLEnregistrement();
    void videoDUnePartie();
    void refus_data();
    void refus();
    void encodeurAbsent();
    void interruption();
    void evenementsEnCsv();
    void evenementsRefuses_data();
    void evenementsRefuses();
};

// Steps 1 to 3 of the scenario, rendered without a display and recorded by REC in a main
// window showing both views (three UN_PAS_DIR clicks after the scenario is read). The renderer
// numbers its images by step, REC from 1 on: here both write img000001 to img000003.
void TestRenduLot::imagesDeLEnregistrementEtVideos()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("paris.txt");
    QVERIFY(ecrisFichier(scenario, SCENARIO_PARIS));
    const QString lotCiel = tmp.filePath("lot ciel"), lotTerre = tmp.filePath("lot terre");

    const Resultat r = lance({"--scenario", scenario, "--ciel", lotCiel, "--terre", lotTerre,
                              "--pas", "1:3", "--video"});
    QVERIFY2(r.code == 0, qPrintable(r.erreurs));
    QVERIFY2(r.erreurs.contains(QStringLiteral("Pas 3 sur 3")), qPrintable(r.erreurs));
    QVERIFY(r.erreurs.contains(QStringLiteral("images/s")));
    QCOMPARE(QDir(lotCiel).entryList({"img*.jpg"}, QDir::Files).size(), 3);
    QCOMPARE(QDir(lotTerre).entryList({"img*.jpg"}, QDir::Files).size(), 3);
    QCOMPARE(sonde(lotCiel + "/stars.mp4"), QStringLiteral("3 720x500"));
    QCOMPARE(sonde(lotTerre + "/terre.mp4"), QStringLiteral("3 720x720"));

    // The same steps recorded by REC.
    const QString recCiel = tmp.filePath("rec ciel"), recTerre = tmp.filePath("rec terre");
    QVERIFY(QDir().mkpath(recCiel) && QDir().mkpath(recTerre));
    {
        Caelora f;
        f.signaleErreur = [](const QString &t, const QString &x) { QFAIL(qPrintable(t + x)); };
        QVERIFY(f.chargeScenario(scenario));
        // (the offscreen screen is small: the windows get their default sizes back)
        f.starsView->show();
        f.terreView->show();
        f.starsView->resize(720, 500);
        f.terreView->resize(720, 720);
        QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
        QVERIFY(QTest::qWaitForWindowExposed(f.terreView));
        QCOMPARE(f.starsView->size(), QSize(720, 500));
        QCOMPARE(f.terreView->size(), QSize(720, 720));
        DialoguesEnregistrement &d = f.enregistreur->dialoguesEnregistrement;
        d.choixVues = [] { return 3; };
        d.choixRepertoire = [&](const QString &titre) {
            return titre.contains(QStringLiteral("ciel")) ? recCiel : recTerre;
        };
        d.question = [](const QString &) { return false; };
        d.message = [](QMessageBox::Icon, const QString &, const QString &, const QString &) {};
        QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
        QCOMPARE(f.enregistreur->modeEnregistrement, 3);
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(f.commande->boutonUnPas, Qt::LeftButton);
        QCOMPARE(f.sim.numPas, 3);
        QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
        QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    }

    for (int n = 1; n <= 3; ++n) {
        const QImage lc(image(lotCiel, n)), rc(image(recCiel, n));
        QVERIFY(!lc.isNull() && !rc.isNull());
        QCOMPARE(lc.size(), QSize(720, 500));
        QVERIFY2(lc == rc, qPrintable(QStringLiteral("ciel, image %1").arg(n)));

        const QImage lt(image(lotTerre, n)), rt(image(recTerre, n));
        QVERIFY(!lt.isNull() && !rt.isNull());
        QCOMPARE(lt.size(), rt.size());
        // The Earth really drawn: a large lit disc, not the background alone.
        QVERIFY2(partEclairee(lt) > 0.15, qPrintable(QString::number(partEclairee(lt))));
        double moyen = 0;
        int maxi = 0;
        ecarts(lt, rt, &moyen, &maxi);
        QVERIFY2(moyen < 1.0 && maxi < 48,
                 qPrintable(QStringLiteral("Terre, image %1 : écart moyen %2, maximal %3")
                                .arg(n)
                                .arg(moyen)
                                .arg(maxi)));
    }
    // Not the same picture at every step: the views follow the clock.
    QVERIFY(QImage(image(lotCiel, 1)) != QImage(image(lotCiel, 3)));
}

// A step's images are those of the scenario and the step alone: steps 40 to 45 rendered on
// their own are, byte for byte, those of a run of steps 0 (or 1) to 60, sky and Earth, at the
// precision the program starts with and at precision 0, and when each slice starts at
// sunrise (slices of 30 steps: step 40 is the eleventh of the second slice, which a whole run
// enters at step 30). The images are numbered by step.
void TestRenduLot::partiesIdentiques_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("tout");
    const QByteArray soir(SCENARIO_SOIR);
    QTest::newRow("précision de départ") << soir << QStringLiteral("0:60");
    QTest::newRow("précision 0") << soir + "precision = 0\n" << QStringLiteral("1:60");
    QTest::newRow("lever du Soleil")
        << QByteArray("tdeb = 2024 3 1 20 0 0\n"
                      "tfin = 2024 3 4 20 0 0\n"
                      "accel = -30\n"
                      "periode = 1\n"
                      "creneau = 7200\n"
                      "longitude = 2.35\n"
                      "latitude = 48.85\n"
                      "scenar = 1\n"
                      "drawSatellites = 1\n")
        << QStringLiteral("0:60");
}

void TestRenduLot::partiesIdentiques()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, tout);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString fichier = tmp.filePath("scenario.txt");
    QVERIFY(ecrisFichier(fichier, scenario));
    const QString partie = tmp.filePath("partie"), entier = tmp.filePath("entier");
    for (const auto &[rep, pas] : {std::pair{partie, QStringLiteral("40:45")}, std::pair{entier, tout}}) {
        const Resultat r = lance({"--scenario", fichier, "--ciel", rep + "/ciel", "--terre",
                                  rep + "/terre", "--pas", pas});
        QVERIFY2(r.code == 0, qPrintable(r.erreurs));
    }
    const int premier = tout.section(':', 0, 0).toInt();
    for (const QString vue : {"ciel", "terre"}) {
        QStringList attendues;
        for (int n = 40; n <= 45; ++n)
            attendues << QString::asprintf("img%06d.jpg", n);
        QCOMPARE(QDir(partie + '/' + vue).entryList({"img*.jpg"}, QDir::Files, QDir::Name), attendues);
        const QStringList toutes = QDir(entier + '/' + vue).entryList({"img*.jpg"}, QDir::Files, QDir::Name);
        QCOMPARE(toutes.size(), 61 - premier);
        QCOMPARE(toutes.first(), QString::asprintf("img%06d.jpg", premier));
        for (int n = 40; n <= 45; ++n) {
            QFile a(image(partie + '/' + vue, n)), b(image(entier + '/' + vue, n));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(QStringLiteral("%1, pas %2").arg(vue).arg(n)));
        }
    }
    // the steps differ from one another: the comparison is not of one picture
    QVERIFY(QImage(image(partie + "/ciel", 40)) != QImage(image(partie + "/ciel", 45)));
}

// Images numbered by step up to six digits: steps 199999 and 200000, past the recording's last
// number, both views; step 1000000 would take seven digits and is refused.
void TestRenduLot::numerosAuDelaDeLEnregistrement()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("million.txt");
    QVERIFY(ecrisFichier(scenario, SCENARIO_MILLION));
    const QString ciel = tmp.filePath("ciel"), terre = tmp.filePath("terre");
    Resultat r = lance({"--scenario", scenario, "--ciel", ciel, "--terre", terre, "--pas",
                        "199999:200000"});
    QVERIFY2(r.code == 0, qPrintable(r.erreurs));
    for (const QString &rep : {ciel, terre})
        QCOMPARE(QDir(rep).entryList({"img*.jpg"}, QDir::Files, QDir::Name),
                 QStringList({"img199999.jpg", "img200000.jpg"}));

    r = lance({"--scenario", scenario, "--ciel", tmp.filePath("sept")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.erreurs.count(QStringLiteral("pas trop grand (1036799) : les images sont numérotées par "
                                            "pas sur six chiffres, au plus jusqu'au pas 999999"))
                 == 1,
             qPrintable(r.erreurs));
    QVERIFY(!QFileInfo::exists(tmp.filePath("sept")));
}

// --video assembles the images of the steps rendered, from the first one: alone in its
// directory (numbered from 40, where the encoder would look from 0 to 4 only), and among the
// images of a whole run (the encoder stopping at the last step rendered).
void TestRenduLot::videoDUnePartie()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("soir.txt");
    QVERIFY(ecrisFichier(scenario, SCENARIO_SOIR));
    const QString seule = tmp.filePath("seule"), partagee = tmp.filePath("partagee");
    Resultat r = lance({"--scenario", scenario, "--ciel", partagee, "--pas", "0:60"});
    QVERIFY2(r.code == 0, qPrintable(r.erreurs));
    for (const QString &rep : {seule, partagee}) {
        r = lance({"--scenario", scenario, "--ciel", rep, "--pas", "40:45", "--video"});
        QVERIFY2(r.code == 0, qPrintable(rep + " " + r.erreurs));
        QVERIFY2(r.erreurs.contains(QStringLiteral("assemblée (6 images)")), qPrintable(r.erreurs));
        QCOMPARE(sonde(rep + "/stars.mp4"), QStringLiteral("6 720x500"));
    }
    QCOMPARE(QDir(partagee).entryList({"img*.jpg"}, QDir::Files).size(), 61);
}

void TestRenduLot::refus_data()
{
    QTest::addColumn<QByteArray>("contenu");   // scenario written before the run; null: none
    QTest::addColumn<QStringList>("options");  // after --scenario FILE (when a scenario is given)
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");      // "FICHIER" stands for the scenario's path

    const QByteArray paris(SCENARIO_PARIS);
    const QStringList vues = {"--ciel", "CIEL", "--terre", "TERRE", "--video"};
    QTest::newRow("valeur erronée")
        << paris + "latitude = 91\n" << vues << 2
        << QStringLiteral("Erreur lecture variable latitude : « 91 » hors de [-90, 90]\n");
    QTest::newRow("virgule décimale")
        << paris + "latitude = 48,85\n" << vues << 2
        << QStringLiteral("Erreur lecture variable latitude : « 48,85 » n'est pas un nombre, attendu "
                          "un nombre de [-90, 90] (le séparateur décimal est le point)\n");
    QTest::newRow("précision qui fige le ciel")
        << paris + "precision = 10\n" << vues << 2
        << QStringLiteral("Erreur lecture variable precision : « 10 » hors de [0, 0.001]\n");
    QTest::newRow("fichier vide") << QByteArray("") << vues << 2
                                  << QStringLiteral("Erreur lecture scénario « FICHIER » : aucune clé reconnue\n");
    QByteArray binaire(100 * 1024, '\0');
    QRandomGenerator hasard(20240301);
    for (char &c : binaire)
        c = char(hasard.bounded(256));
    QTest::newRow("fichier binaire") << binaire << vues << 2
                                     << QStringLiteral("Erreur lecture scénario « FICHIER » : aucune clé reconnue\n");
    QTest::newRow("fichier absent") << QByteArray() << vues << 2
                                    << QStringLiteral("est introuvable");
    QTest::newRow("répertoire impossible")
        << paris << QStringList{"--ciel", "UN_FICHIER/ciel", "--video"} << 3
        << QStringLiteral("impossible de créer le répertoire");
    QTest::newRow("pas hors de l'horaire")
        << paris << (vues + QStringList{"--pas", "0:100"}) << 1
        << QStringLiteral("pas hors de l'horaire : le scénario compte");
    QTest::newRow("taille") << paris << (vues + QStringList{"--taille", "1280"}) << 1
                            << QStringLiteral("taille refusée");
    QTest::newRow("sans vue") << paris << QStringList{} << 1
                              << QStringLiteral("aucune vue à rendre");
    QTest::newRow("option inconnue") << paris << (vues + QStringList{"--vitesse"}) << 1
                                     << QStringLiteral("option inconnue : --vitesse");
    // The two sequences share their names: one directory, however written, is refused.
    const QString memeRep = QStringLiteral("--ciel et --terre désignent le même répertoire");
    QTest::newRow("même répertoire") << paris << QStringList{"--ciel", "TMP/d", "--terre", "TMP/./d/"} << 1
                                     << memeRep;
    QTest::newRow("même répertoire par un lien")
        << paris << QStringList{"--ciel", "TMP/existant/images", "--terre", "TMP/lien/images"} << 1 << memeRep;
    QTest::newRow("même répertoire existant")
        << paris << QStringList{"--terre", "TMP/existant", "--ciel", "TMP/existant/../existant"} << 1 << memeRep;
    const QString repetee = QStringLiteral("option répétée : ");
    QTest::newRow("--ciel répétée") << paris << (QStringList{"--ciel", "CIEL", "--ciel", "TERRE"}) << 1
                                    << repetee + "--ciel (donnée 2 fois";
    QTest::newRow("--scenario répétée") << paris << (vues + QStringList{"--scenario", "TMP/autre.txt"}) << 1
                                        << repetee + "--scenario";
    QTest::newRow("--pas répétée") << paris << (vues + QStringList{"--pas", "0:1", "--pas=1:2"}) << 1
                                   << repetee + "--pas";
    QTest::newRow("--video répétée") << paris << (vues + QStringList{"--video"}) << 1 << repetee + "--video";
}

// Each refusal has its message, once, and its status, and leaves no image and no video.
void TestRenduLot::refus()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("scenario.txt");
    if (!contenu.isNull())
        QVERIFY(ecrisFichier(scenario, contenu));
    QVERIFY(ecrisFichier(tmp.filePath("UN_FICHIER"), "pas un répertoire"));
    QVERIFY(QDir().mkpath(tmp.filePath("existant")));
    QVERIFY(QFile::link(tmp.filePath("existant"), tmp.filePath("lien")));
    for (QString &o : options) {
        if (o == "CIEL" || o == "TERRE" || o.startsWith("UN_FICHIER"))
            o = tmp.filePath(o);
        else if (o.startsWith("TMP/"))
            o = tmp.path() + o.mid(3);
    }
    message.replace("FICHIER", scenario);

    const Resultat r = lance(QStringList{"--scenario", scenario} + options);
    QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + " " + r.erreurs));
    QVERIFY2(r.erreurs.count(message) == 1, qPrintable(r.erreurs));
    QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QVERIFY2(!f.endsWith(".jpg") && !f.endsWith(".mp4"), qPrintable(f));
    }
    // refused before any directory is made
    QVERIFY(!QFileInfo::exists(tmp.filePath("CIEL")) && !QFileInfo::exists(tmp.filePath("d")));
}

// ffmpeg out of the search path: its message and status, the images kept, no video.
void TestRenduLot::encodeurAbsent()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("paris.txt");
    QVERIFY(ecrisFichier(scenario, SCENARIO_PARIS));
    QProcessEnvironment env = environnementSansAffichage();
    env.insert("PATH", tmp.path());
    const QString ciel = tmp.filePath("ciel");
    const Resultat r = lance({"--scenario", scenario, "--ciel", ciel, "--pas", "0:1", "--video"}, env);
    QVERIFY2(r.code == 5, qPrintable(QString::number(r.code) + " " + r.erreurs));
    QVERIFY2(r.erreurs.contains(QStringLiteral("Il y a eu un problème avec ffmpeg")),
             qPrintable(r.erreurs));
    QVERIFY(QFile::exists(image(ciel, 0)) && QFile::exists(image(ciel, 1)));
    QVERIFY(!QFile::exists(ciel + "/stars.mp4"));
}

// SIGINT during the rendering: status 130, the images written so far whole, no video.
void TestRenduLot::interruption()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString scenario = tmp.filePath("long.txt");
    QVERIFY(ecrisFichier(scenario, SCENARIO_LONG));
    const QString ciel = tmp.filePath("ciel");

    QProcess p;
    p.setProcessEnvironment(environnementSansAffichage());
    p.start(QStringLiteral(CAELORA_PROGRAMME),
            {"--scenario", scenario, "--ciel", ciel, "--video"});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(image(ciel, 19)), 120000);
    QCOMPARE(::kill(pid_t(p.processId()), SIGINT), 0);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 130);
    const QString erreurs = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(erreurs.contains(QStringLiteral("Interrompu")), qPrintable(erreurs));

    const QStringList images = QDir(ciel).entryList({"img*.jpg"}, QDir::Files, QDir::Name);
    QVERIFY(images.size() >= 20);
    QVERIFY2(images.size() < 2880, "the run was not stopped");
    // numbered by step from 0 without a gap, the last one complete
    QCOMPARE(images.first(), QStringLiteral("img000000.jpg"));
    QCOMPARE(images.last(), QString::asprintf("img%06d.jpg", int(images.size()) - 1));
    QImageReader dernier(ciel + '/' + images.last());
    const QImage im = dernier.read();
    QVERIFY2(!im.isNull(), qPrintable(dernier.errorString()));
    QCOMPARE(im.size(), QSize(720, 500));
    QVERIFY(!QFile::exists(ciel + "/stars.mp4"));
}

// caelora --evenements: the CSV of a day at Paris, its header, its time order and two of its
// rows against swetest (the core's tests hold the table: sunrise 2026-12-18 07:39:27.85 UTC,
// moonrise 12:01:43.2), written to the file asked for; the default observer otherwise.
void TestRenduLot::evenementsEnCsv()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString csv = tmp.filePath("paris.csv");
    Resultat r = lance({"--evenements", "--lieu", "2.35,48.85", "--debut", "2026-12-18 00:00:00",
                        "--duree", "1", "--sortie", csv});
    QCOMPARE(r.code, 0);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lignes.first(), QString("utc,evenement,astre,azimut,hauteur"));
    QVERIFY(lignes.size() >= 13);
    QStringList instants;
    const QRegularExpression iso("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$");
    const QRegularExpression degres("^-?\\d+\\.\\d{3}$");
    for (int i = 1; i < lignes.size(); ++i) {
        const QStringList c = lignes[i].split(',');
        QCOMPARE(c.size(), 5);
        QVERIFY2(iso.match(c[0]).hasMatch(), qPrintable(c[0]));
        QVERIFY(degres.match(c[3]).hasMatch() && degres.match(c[4]).hasMatch());
        instants << c[0];
    }
    QStringList tries = instants;
    tries.sort();
    QCOMPARE(instants, tries);
    auto secondes = [&](const QString &genre) {
        for (const QString &l : lignes)
            if (l.section(',', 1, 2) == genre)
                return QDateTime::fromString(l.section(',', 0, 0), Qt::ISODateWithMs).toMSecsSinceEpoch() / 1000.0;
        return qQNaN();
    };
    const auto utc = [](int h, int m, int s, int ms) {
        return QDateTime(QDate(2026, 12, 18), QTime(h, m, s, ms), Qt::UTC).toMSecsSinceEpoch() / 1000.0;
    };
    QVERIFY(std::fabs(secondes("lever,Soleil") - utc(7, 39, 27, 850)) < 10);
    QVERIFY(std::fabs(secondes("lever,Lune") - utc(12, 1, 43, 200)) < 30);

    // on the standard output, from the default observer (longitude 0, latitude 45 N): the
    // sunrise of 2026-12-24 at 07:36:27 (swetest, see test_allera)
    QProcess p;
    p.setProcessEnvironment(environnementSansAffichage());
    p.start(QStringLiteral(CAELORA_PROGRAMME), {"--evenements", "--debut", "2026-12-24 00:00:00"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(sortie.contains("2026-12-24T07:36:2"), qPrintable(sortie));
}

void TestRenduLot::evenementsRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("lieu hors limites") << QStringList{"--lieu", "200,45"} << 1 << "« 200,45 »";
    QTest::newRow("lieu incomplet") << QStringList{"--lieu", "2.35"} << 1 << "LON,LAT[,ALT_M]";
    QTest::newRow("date illisible") << QStringList{"--debut", "18/12/2026"} << 1 << "AAAA-MM-JJ HH:MM:SS";
    QTest::newRow("durée nulle") << QStringList{"--duree", "0"} << 1 << "« 0 »";
    QTest::newRow("option inconnue") << QStringList{"--vite"} << 1 << "vite";
    QTest::newRow("option répétée") << QStringList{"--duree", "1", "--duree", "2"} << 1 << "--duree";
    QTest::newRow("fichier impossible") << QStringList{"--sortie", "/proc/caelora/x.csv"} << 3
                                        << "/proc/caelora/x.csv";
}

// A wrong option is refused with a message naming it; nothing is written.
void TestRenduLot::evenementsRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QProcess p;
    p.setProcessEnvironment(environnementSansAffichage());
    p.setWorkingDirectory(tmp.path());
    p.start(QStringLiteral(CAELORA_PROGRAMME), QStringList{"--evenements"} + options);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), code);
    QVERIFY(p.readAllStandardOutput().isEmpty());
    const QString erreurs = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(erreurs.contains(message), qPrintable(erreurs));
    QVERIFY(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

int main(int argc, char *argv[])
{
    // The recording compared runs on the platform the program gets without a display, with
    // the font it then takes (see executeLot): text is rasterised with the settings of the
    // platform, and the images must agree pixel for pixel. The Earth view's window still
    // draws through the X display's OpenGL.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    TestRenduLot test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_rendulot.moc"
