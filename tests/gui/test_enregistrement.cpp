// Recording of the views through the running main window: the REC questions and directories,
// the refusal when no chosen view is shown, the blinking button, one JPEG per step and per
// visible recorded view, the stop at the last image number or at the first failed write, the
// videos assembled by the real ffmpeg (checked with ffprobe) for the views that wrote images,
// the encoder's failures, and the player started on its own. The Earth view is stood in for by
// a small OpenGL window whose frame buffer is grabbed. The questions are answered through the
// recording's hooks, or by clicking the real boxes. Where the external programs' behaviour
// matters, shell scripts put first on the search path stand in for them; no real player is
// ever started.
#include "app/caelora.h"
#include "app/enregistrement.h"
#include "app/commandwidget.h"
#include "app/ecrivainimages.h"
#include "sky/starswidget.h"
#include "instant_essai.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QMessageBox>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {

// A top-level OpenGL window of the Earth view's size: dark grey with a red square in the middle.
class VueTerreTest : public QOpenGLWidget
{
public:
    VueTerreTest() { setWindowTitle("Vue Terre de test"); }
    QSize sizeHint() const override { return QSize(720, 720); }

protected:
    void paintGL() override
    {
        QOpenGLFunctions *f = context()->functions();
        f->glDisable(GL_SCISSOR_TEST);
        f->glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(260, 260, 200, 200);
        f->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
        f->glDisable(GL_SCISSOR_TEST);
    }
};

struct Message {
    QMessageBox::Icon icone;
    QString titre, texte, details;
};

const QString QUESTION_FFMPEG = QStringLiteral("Avez-vous ffmpeg accessible dans le path ?");
const QString QUESTION_TERRE = QStringLiteral("Voulez-voir la video de la fenêtre Terre ?");
const QString QUESTION_CIEL = QStringLiteral("Voulez-voir la video de la fenêtre Ciel ?");
const QString TITRE_REP_CIEL = QStringLiteral("Repertoire enregistrement ciel étoilé ?");
const QString TITRE_REP_TERRE = QStringLiteral("Repertoire enregistrement scène spatiale ?");
const QString PROBLEME = QStringLiteral("Il y a eu un problème avec ffmpeg");
const QString AUCUNE_VUE = QStringLiteral(
    "Rien ne serait enregistré : aucune vue n'est affichée.\n"
    "Ouvrez d'abord la vue à enregistrer (menu contextuel « Affichage ciel étoilé » ou "
    "« Affichage Terre »), puis cliquez à nouveau sur REC.");
const QString AUCUNE_IMAGE =
    QStringLiteral("Aucune image n'a été enregistrée : il n'y a pas de vidéo à faire.");

// The refusal of a recording whose only chosen view is hidden.
QString refusVueCachee(const QString &nom, const QString &menu)
{
    return QStringLiteral("Rien ne serait enregistré : la vue choisie, « %1 », n'est pas "
                          "affichée.\nOuvrez-la d'abord (menu contextuel « %2 »), puis cliquez "
                          "à nouveau sur REC.")
        .arg(nom, menu);
}

// The note of a view that wrote no image, when the others' videos are made.
QString sansImages(const QString &nom, const QString &video)
{
    return QStringLiteral("Aucune image n'a été enregistrée pour « %1 » : la vidéo %2 n'est pas "
                          "faite.")
        .arg(nom, video);
}

// Writes the executable shell script `nom` into `rep`: a stand-in for ffmpeg or ffplay.
bool ecritOutil(const QString &rep, const QString &nom, const QString &script)
{
    QFile f(rep + '/' + nom);
    if (!f.open(QIODevice::WriteOnly) || f.write(script.toLocal8Bit()) < 0)
        return false;
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                            | QFileDevice::ExeOwner);
}

// A stand-in ffmpeg made of shell built-ins only (it runs with nothing else on the path): it
// notes its output, its last argument, as one line of `journal`, then creates that output and
// succeeds, or (echec) says it cannot open it on its error output and ends with status 1.
QString fauxFfmpeg(const QString &journal, bool echec)
{
    return QStringLiteral("#!/bin/sh\nfor a; do sortie=$a; done\n"
                          "printf '%s\\n' \"$sortie\" >> '%1'\n")
               .arg(journal)
        + (echec ? QStringLiteral("echo \"Error opening output file $sortie.\" >&2\nexit 1\n")
                 : QStringLiteral(": > \"$sortie\"\n"));
}

// A stand-in ffplay: writes its arguments, one a line, to `rep`/ffplay.arguments, plays until
// `rep`/libere exists (at most about 30 s), then writes `rep`/ffplay.fini and ends.
QString fauxFfplay(const QString &rep)
{
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/ffplay.arguments'\ni=0\n"
                          "while [ ! -e '%1/libere' ] && [ $i -lt 300 ]; do /bin/sleep 0.1; "
                          "i=$((i+1)); done\n: > '%1/ffplay.fini'\n")
        .arg(rep);
}

// When the test ends, passed or not: lets the stand-in player of `rep` end, and waits for it.
struct LibereLecteur {
    QString rep;
    ~LibereLecteur()
    {
        QFile libere(rep + "/libere");
        libere.open(QIODevice::WriteOnly);
        libere.close();
        if (QFileInfo::exists(rep + "/ffplay.arguments")
            && !QTest::qWaitFor([this] { return QFileInfo::exists(rep + "/ffplay.fini"); }, 10000))
            qWarning("the stand-in player of %s did not end", qPrintable(rep));
    }
};

// The lines of a text file; none when it does not exist.
QStringList lignes(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString image(const QString &rep, int n)
{
    return rep + QString::asprintf("/img%06d.jpg", n);
}

// Numbers of the images "img%06d.jpg" present in a directory, in order.
QList<int> numeros(const QString &rep)
{
    QList<int> n;
    for (const QString &f : QDir(rep).entryList({"img*.jpg"}, QDir::Files, QDir::Name))
        n.append(f.mid(3, 6).toInt());
    return n;
}

QList<int> suite(int de, int a)
{
    QList<int> n;
    for (int i = de; i <= a; ++i)
        n.append(i);
    return n;
}

// ffprobe's count of decoded frames, size and duration (seconds) of a video.
struct Sonde {
    int images = -1, largeur = -1, hauteur = -1;
    double duree = -1;
};

Sonde sonde(const QString &video)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames,width,height:format=duration", "-of",
                        "default=noprint_wrappers=1", video});
    Sonde s;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return s;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QString v = l.section('=', 1);
        if (l.startsWith("nb_read_frames="))
            s.images = v.toInt();
        else if (l.startsWith("width="))
            s.largeur = v.toInt();
        else if (l.startsWith("height="))
            s.hauteur = v.toInt();
        else if (l.startsWith("duration="))
            s.duree = v.toDouble();
    }
    return s;
}

// Mean absolute difference per channel of two images of the same size (0 to 255).
double ecartMoyen(const QImage &a0, const QImage &b0)
{
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
        return 1e9;
    double somme = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            somme += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    return somme / (3.0 * a.width() * a.height());
}

// Answers the modal boxes as they come, from a repeating timer: `reponse` gets each new
// active modal widget and returns true once it has dealt with it.
class Automate : public QObject
{
public:
    explicit Automate(std::function<bool(QWidget *)> reponse) : reponse(std::move(reponse))
    {
        connect(&minuterie, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w != traite && w->isVisible() && this->reponse(w))
                traite = w;
        });
        minuterie.start(20);
    }

private:
    std::function<bool(QWidget *)> reponse;
    QPointer<QWidget> traite;
    QTimer minuterie;
};

} // namespace

class TestEnregistrement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { fixeInstantEssai(); }
    void init();
    void cleanup();

    void startChoosesViewsAndDirectories_data();
    void startChoosesViewsAndDirectories();
    void refusedWhenNoChosenViewShown_data();
    void refusedWhenNoChosenViewShown();
    void blinksRedEveryQuarterSecond();
    void recordsBothViewsAndAssemblesVideos();
    void bothWithSkyHiddenThenShown();
    void noToEncoderShowsExampleOnly();
    void lastImageNumberStops_data();
    void lastImageNumberStops();
    void failedWriteStopsAndSaysWhy_data();
    void failedWriteStopsAndSaysWhy();
    void viewsWithoutImagesAreNotAssembled_data();
    void viewsWithoutImagesAreNotAssembled();
    void jpegCommeLeToolkit_data();
    void jpegCommeLeToolkit();
    void encoderFailureReportedOnce_data();
    void encoderFailureReportedOnce();
    void cancelStopsEncoderKeepsImages();
    void playerRunsOnItsOwn();
    void playerThatCannotStartIsReported_data();
    void playerThatCannotStartIsReported();
    void realBoxes();

private:
    // Hooks answering from the fields below and recording what was asked.
    void branche(Caelora &f);
    // n steps through the single-step button.
    void pas(Caelora &f, int n);
    // The test Earth view plugged into the recording; the sky view and that view shown or not.
    void montreVues(Caelora &f, VueTerreTest &vueTerre, bool ciel, bool terre);
    // The hooks of branche but the real player: two steps of the sky recorded into rep, then
    // stopped with Yes to ffmpeg and Yes to playing the video.
    void enregistreDeuxPasPuisLit(Caelora &f, const QString &rep);

    int choix = 0;
    QMap<QString, QString> repertoires;  // directory dialog caption -> answer
    QList<bool> reponses;                // answers to the Yes/No questions, in order
    QStringList questions;
    QStringList repertoiresDemandes;     // captions of the directory dialogs, in order
    QList<Message> messages;
    QStringList videosJouees;
    QList<int> pauseAuChoix;             // the panel's enPause when the views were asked
    QByteArray cheminInitial;
};

void TestEnregistrement::init()
{
    choix = 0;
    repertoires.clear();
    reponses.clear();
    questions.clear();
    repertoiresDemandes.clear();
    messages.clear();
    videosJouees.clear();
    pauseAuChoix.clear();
    cheminInitial = qgetenv("PATH");
}

void TestEnregistrement::cleanup()
{
    qputenv("PATH", cheminInitial);
}

void TestEnregistrement::branche(Caelora &f)
{
    DialoguesEnregistrement &d = f.enregistreur->dialoguesEnregistrement;
    d.choixVues = [this, &f] {
        pauseAuChoix.append(f.commande->enPause);
        return choix;
    };
    d.choixRepertoire = [this](const QString &titre) {
        repertoiresDemandes.append(titre);
        return repertoires.value(titre);
    };
    d.question = [this](const QString &texte) {
        questions.append(texte);
        return reponses.isEmpty() ? false : reponses.takeFirst();
    };
    d.message = [this](QMessageBox::Icon i, const QString &t, const QString &x, const QString &dt) {
        messages.append({i, t, x, dt});
    };
    d.lecteur = [this](const QString &video) {
        videosJouees.append(video);
        return QString();
    };
}

void TestEnregistrement::enregistreDeuxPasPuisLit(Caelora &f, const QString &rep)
{
    const auto lecteurReel = f.enregistreur->dialoguesEnregistrement.lecteur;
    branche(f);
    f.enregistreur->dialoguesEnregistrement.lecteur = lecteurReel;
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    choix = 1;
    repertoires[TITRE_REP_CIEL] = rep;
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    pas(f, 2);
    reponses = {true, true};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
}

void TestEnregistrement::montreVues(Caelora &f, VueTerreTest &vueTerre, bool ciel, bool terre)
{
    f.enregistreur->branchVueTerre(&vueTerre);
    if (ciel) {
        f.showStarsSlot();
        QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    }
    if (terre) {
        vueTerre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    }
}

void TestEnregistrement::pas(Caelora &f, int n)
{
    for (int i = 0; i < n; ++i)
        QTest::mouseClick(f.commande->boutonUnPas, Qt::LeftButton);
}

void TestEnregistrement::startChoosesViewsAndDirectories_data()
{
    QTest::addColumn<int>("choixVues");
    QTest::addColumn<bool>("repCiel");
    QTest::addColumn<bool>("repTerre");
    QTest::addColumn<int>("mode");
    QTest::newRow("Abort") << 0 << true << true << 0;
    QTest::newRow("Ciel étoilé") << 1 << true << true << 1;
    QTest::newRow("Vue Terre") << 2 << true << true << 2;
    QTest::newRow("Les 2") << 3 << true << true << 3;
    QTest::newRow("Les 2, sky directory cancelled") << 3 << false << true << 2;
    QTest::newRow("Les 2, Earth directory cancelled") << 3 << true << false << 1;
    QTest::newRow("Les 2, both cancelled") << 3 << false << false << 0;
}

void TestEnregistrement::startChoosesViewsAndDirectories()
{
    QFETCH(int, choixVues);
    QFETCH(bool, repCiel);
    QFETCH(bool, repTerre);
    QFETCH(int, mode);
    QTemporaryDir ciel, terre;
    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    f.enregistreur->branchVueTerre(&vueTerre);
    f.showStarsSlot();
    vueTerre.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    choix = choixVues;
    if (repCiel)
        repertoires[TITRE_REP_CIEL] = ciel.path();
    if (repTerre)
        repertoires[TITRE_REP_TERRE] = terre.path();

    // Started while running: paused for the questions, running again after them.
    QTest::mouseClick(f.commande->boutonPlay, Qt::LeftButton);
    QCOMPARE(f.commande->enPause, 0);
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(pauseAuChoix, QList<int>{1});
    QCOMPARE(f.commande->enPause, 0);
    QTest::mouseClick(f.commande->boutonPlay, Qt::LeftButton);

    QCOMPARE(f.enregistreur->modeEnregistrement, mode);
    QCOMPARE(f.enregistreur->timerCligno->isActive(), mode != 0);
    if (mode & 1) {
        QCOMPARE(f.enregistreur->repCiel, ciel.path());
        QCOMPARE(f.enregistreur->numImageCiel, 1);
    }
    if (mode & 2) {
        QCOMPARE(f.enregistreur->repTerre, terre.path());
        QCOMPARE(f.enregistreur->numImageTerre, 1);
    }
    QVERIFY(questions.isEmpty());
}

void TestEnregistrement::refusedWhenNoChosenViewShown_data()
{
    QTest::addColumn<bool>("cielAffiche");
    QTest::addColumn<bool>("terreAffichee");
    QTest::addColumn<int>("choixVues");
    QTest::addColumn<bool>("vuesDemandees");  // whether the views question was shown
    QTest::addColumn<QString>("refus");       // empty: the recording starts
    QTest::newRow("no view shown") << false << false << 3 << false << AUCUNE_VUE;
    QTest::newRow("Ciel étoilé, only the Earth view shown")
        << false << true << 1 << true << refusVueCachee("Ciel étoilé", "Affichage ciel étoilé");
    QTest::newRow("Vue Terre, only the sky view shown")
        << true << false << 2 << true << refusVueCachee("Vue Terre", "Affichage Terre");
    // the hidden view starts its images when it is shown
    QTest::newRow("Les 2, only the Earth view shown") << false << true << 3 << true << QString();
}

void TestEnregistrement::refusedWhenNoChosenViewShown()
{
    QFETCH(bool, cielAffiche);
    QFETCH(bool, terreAffichee);
    QFETCH(int, choixVues);
    QFETCH(bool, vuesDemandees);
    QFETCH(QString, refus);
    QTemporaryDir ciel, terre;
    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    montreVues(f, vueTerre, cielAffiche, terreAffichee);
    choix = choixVues;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    repertoires[TITRE_REP_TERRE] = terre.path();

    // Clicked while running: running again after the refusal as after the questions.
    QTest::mouseClick(f.commande->boutonPlay, Qt::LeftButton);
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.commande->enPause, 0);
    QTest::mouseClick(f.commande->boutonPlay, Qt::LeftButton);
    QCOMPARE(pauseAuChoix, vuesDemandees ? QList<int>{1} : QList<int>{});

    if (!refus.isEmpty()) {
        // Refused with one box saying which view to open; no directory asked, nothing blinks,
        // nothing is written.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icone, QMessageBox::Warning);
        QCOMPARE(messages[0].titre, QString("Caelora"));
        QCOMPARE(messages[0].texte, refus);
        QVERIFY(repertoiresDemandes.isEmpty());
        QCOMPARE(f.enregistreur->modeEnregistrement, 0);
        QVERIFY(!f.enregistreur->timerCligno->isActive());
        pas(f, 2);
        QVERIFY(f.commande->boutonRec->styleSheet().isEmpty());
        QVERIFY(QDir(ciel.path()).isEmpty());
        QVERIFY(QDir(terre.path()).isEmpty());
    } else {
        QVERIFY(messages.isEmpty());
        QCOMPARE(repertoiresDemandes, (QStringList{TITRE_REP_CIEL, TITRE_REP_TERRE}));
        QCOMPARE(f.enregistreur->modeEnregistrement, 3);
        QVERIFY(f.enregistreur->timerCligno->isActive());
        pas(f, 2);
        QVERIFY(f.enregistreur->numImageTerre >= 3);
        QCOMPARE(f.enregistreur->numImageCiel, 1);
        // (written by a thread)
        QTRY_COMPARE(numeros(terre.path()), suite(1, f.enregistreur->numImageTerre - 1));
        QVERIFY(numeros(ciel.path()).isEmpty());
    }
    QVERIFY(questions.isEmpty());
}

void TestEnregistrement::blinksRedEveryQuarterSecond()
{
    QTemporaryDir ciel;
    Caelora f;
    branche(f);
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    choix = 1;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    QPushButton *rec = f.commande->boutonRec;
    QTest::mouseClick(rec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->timerCligno->interval(), 250);
    QVERIFY(rec->styleSheet().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(rec->styleSheet(), QString("background-color : red"), 1000);
    QVERIFY(f.enregistreur->etatCligno);
    QTRY_COMPARE_WITH_TIMEOUT(rec->styleSheet(), QString(), 1000);
    QVERIFY(!f.enregistreur->etatCligno);
    QTRY_COMPARE_WITH_TIMEOUT(rec->styleSheet(), QString("background-color : red"), 1000);

    QTest::mouseClick(rec, Qt::LeftButton);  // stop, No to the encoder
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QVERIFY(!f.enregistreur->timerCligno->isActive());
    QVERIFY(rec->styleSheet().isEmpty());
    QVERIFY(!f.enregistreur->etatCligno);
}

void TestEnregistrement::recordsBothViewsAndAssemblesVideos()
{
    // Names no shell could be handed as they are; the Earth directory's path is longer than
    // 255 bytes.
    QTemporaryDir base;
    const QString ciel = base.path() + "/ciel a  b 'c\" $HOME; `x` é %d & |";
    QString terre = base.path();
    for (int i = 0; i < 3; ++i)
        terre += "/" + QString(60, QChar(0x00e9)) + QString(" $;'\"%1").arg(i);
    QVERIFY(terre.toLocal8Bit().size() > 255);
    QVERIFY(QDir().mkpath(ciel));
    QVERIFY(QDir().mkpath(terre));

    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    f.enregistreur->branchVueTerre(&vueTerre);
    f.showStarsSlot();
    vueTerre.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    QCOMPARE(f.starsView->size(), QSize(720, 500));
    QCOMPARE(vueTerre.size(), QSize(720, 720));

    choix = 3;
    repertoires[TITRE_REP_CIEL] = ciel;
    repertoires[TITRE_REP_TERRE] = terre;
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 3);
    const int N = 10;
    pas(f, N);
    const QImage cielAffiche = f.starsView->imageVue();  // the last step's sky

    reponses = {true, true, true};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QVERIFY(messages.isEmpty());
    QCOMPARE(questions, (QStringList{QUESTION_FFMPEG, QUESTION_TERRE, QUESTION_CIEL}));
    // The player gets each video as one argument, the Earth's first.
    QCOMPARE(videosJouees, (QStringList{terre + "/terre.mp4", ciel + "/stars.mp4"}));

    // One image per step and per view, JPEG at the view's size, numbered from 1.
    QCOMPARE(numeros(ciel), suite(1, N));
    QCOMPARE(numeros(terre), suite(1, N));
    for (int n : {1, N}) {
        QImageReader c(image(ciel, n)), t(image(terre, n));
        QCOMPARE(c.format(), QByteArray("jpeg"));
        QCOMPARE(t.format(), QByteArray("jpeg"));
        QCOMPARE(c.size(), QSize(720, 500));
        QCOMPARE(t.size(), QSize(720, 720));
    }
    // The sky image is the view's own painting, through the same JPEG coding (how much JPEG
    // loses depends on what the sky shows at the hour of the run; the step before is about 10
    // away); the Earth image is the frame buffer: red square in the middle (GL rows from the
    // bottom), dark grey around.
    const QString affiche = base.filePath("affiche.jpg");
    QString raison;
    QVERIFY(ecritJpeg(cielAffiche, affiche, &raison));
    QVERIFY(ecartMoyen(QImage(image(ciel, N)), QImage(affiche)) < 0.5);
    const QImage t(image(terre, 1));
    const QColor milieu = t.pixelColor(360, 360), coin = t.pixelColor(10, 10);
    QVERIFY2(milieu.red() > 230 && milieu.green() < 30 && milieu.blue() < 30,
             qPrintable(milieu.name()));
    QVERIFY2(coin.red() < 30 && coin.green() < 30 && coin.blue() < 30, qPrintable(coin.name()));

    // The videos: one frame per image at the encoder's 25 images per second.
    const double tolSec = 0.04;  // one frame
    for (const auto &v : {std::make_pair(ciel + "/stars.mp4", QSize(720, 500)),
                          std::make_pair(terre + "/terre.mp4", QSize(720, 720))}) {
        const Sonde s = sonde(v.first);
        QCOMPARE(s.images, N);
        QCOMPARE(QSize(s.largeur, s.hauteur), v.second);
        QVERIFY2(std::fabs(s.duree - N / 25.0) <= tolSec, qPrintable(QString::number(s.duree)));
    }
}

void TestEnregistrement::bothWithSkyHiddenThenShown()
{
    QTemporaryDir ciel, terre;
    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    f.enregistreur->branchVueTerre(&vueTerre);
    vueTerre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    choix = 3;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    repertoires[TITRE_REP_TERRE] = terre.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    pas(f, 3);
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    pas(f, 2);
    vueTerre.hide();
    pas(f, 1);
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(numeros(terre.path()), suite(1, 5));
    QCOMPARE(numeros(ciel.path()), suite(1, 3));
    QCOMPARE(f.enregistreur->numImageTerre, 6);
    QCOMPARE(f.enregistreur->numImageCiel, 4);
}

void TestEnregistrement::noToEncoderShowsExampleOnly()
{
    QTemporaryDir ciel;
    Caelora f;
    branche(f);
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    choix = 1;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    pas(f, 2);
    reponses = {false};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(questions, QStringList{QUESTION_FFMPEG});
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icone, QMessageBox::Information);
    QCOMPARE(messages[0].titre, QString("Caelora"));
    QCOMPARE(messages[0].texte,
             QString("Pour faire une video avec les images enregistrées télechargez ffmpeg\n"
                     "Exemple de commande pour faire une video avec ffmpeg :\n"
                     "ffmpeg -f image2 -i img%06d.jpg -vcodec mpeg4 -b 3000k video.mp4"));
    QCOMPARE(numeros(ciel.path()), suite(1, 2));
    QCOMPARE(QDir(ciel.path()).entryList(QDir::Files).size(), 2);  // no video
    QVERIFY(videosJouees.isEmpty());
}

void TestEnregistrement::lastImageNumberStops_data()
{
    QTest::addColumn<int>("vue");
    QTest::newRow("sky view") << 1;
    QTest::newRow("Earth view") << 2;
}

void TestEnregistrement::lastImageNumberStops()
{
    QFETCH(int, vue);
    QTemporaryDir rep;
    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    if (vue == 1) {
        f.showStarsSlot();
        QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    } else {
        f.enregistreur->branchVueTerre(&vueTerre);
        vueTerre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    }
    choix = vue;
    repertoires[vue == 1 ? TITRE_REP_CIEL : TITRE_REP_TERRE] = rep.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    int &numero = vue == 1 ? f.enregistreur->numImageCiel : f.enregistreur->numImageTerre;
    numero = 199998;
    pas(f, 1);
    QCOMPARE(f.enregistreur->modeEnregistrement, vue);
    QVERIFY(questions.isEmpty());
    pas(f, 1);  // image 199999: the last one
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QVERIFY(!f.enregistreur->timerCligno->isActive());
    QCOMPARE(questions, QStringList{QUESTION_FFMPEG});
    pas(f, 2);
    QCOMPARE(numeros(rep.path()), (QList<int>{199998, 199999}));
}

void TestEnregistrement::failedWriteStopsAndSaysWhy_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("image");   // number of the image that cannot be written
    QTest::addColumn<int>("erreur");  // errno of the failure
    QTest::newRow("a directory in the way") << "dossier" << 2 << EISDIR;
    QTest::newRow("full disk") << "plein" << 2 << ENOSPC;
    // (no image written: no video to offer)
    QTest::newRow("directory removed") << "supprime" << 1 << ENOENT;
}

void TestEnregistrement::failedWriteStopsAndSaysWhy()
{
    QFETCH(QString, cas);
    QFETCH(int, image);
    QFETCH(int, erreur);
    QTemporaryDir base;
    const QString rep = base.path() + "/images";
    QVERIFY(QDir().mkdir(rep));
    if (cas == "dossier")
        QVERIFY(QDir().mkdir(::image(rep, 2)));
    else if (cas == "plein")  // the device that is always full
        QVERIFY(QFile::link("/dev/full", ::image(rep, 2)));

    Caelora f;
    branche(f);
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    choix = 1;
    repertoires[TITRE_REP_CIEL] = rep;
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    if (cas == "supprime")
        QVERIFY(QDir(rep).removeRecursively());
    pas(f, 3);
    QTRY_COMPARE(f.enregistreur->modeEnregistrement, 0);
    QVERIFY(!f.enregistreur->timerCligno->isActive());
    QVERIFY(f.commande->boutonRec->styleSheet().isEmpty());

    // One box naming the file and the system's reason, then the usual end of a recording
    // (No to the encoder: the example command; with no image written, no offer).
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].icone, QMessageBox::Warning);
    QCOMPARE(messages[0].titre, QString("ERREUR"));
    QCOMPARE(messages[0].texte, QString("Impossible d'écrire l'image %1 :\n%2\n"
                                        "L'enregistrement est arrêté.")
                                    .arg(::image(rep, image),
                                         QString::fromLocal8Bit(std::strerror(erreur))));
    if (image > 1) {
        QCOMPARE(questions, QStringList{QUESTION_FFMPEG});
        QVERIFY(messages[1].texte.startsWith("Pour faire une video"));
    } else {
        QVERIFY(questions.isEmpty());
        QCOMPARE(messages[1].texte, AUCUNE_IMAGE);
    }

    // Nothing after the failed image; the failed image itself is not left half written.
    pas(f, 2);
    if (cas != "supprime") {
        QCOMPARE(numeros(rep), QList<int>{1});
        QVERIFY(!QFileInfo::exists(::image(rep, 3)));
    } else {
        QVERIFY(!QFileInfo::exists(rep));
    }
}

void TestEnregistrement::viewsWithoutImagesAreNotAssembled_data()
{
    QTest::addColumn<bool>("cielAffiche");
    QTest::addColumn<bool>("terreAffichee");
    QTest::addColumn<bool>("cacheesApresDebut");
    QTest::addColumn<int>("nbPas");
    QTest::addColumn<QStringList>("textes");   // of the boxes with one Ok button, in order
    QTest::addColumn<QStringList>("videos");   // made by ffmpeg and offered, in order
    QTest::newRow("Les 2, no step") << true << true << false << 0 << QStringList{AUCUNE_IMAGE}
                                    << QStringList{};
    QTest::newRow("Les 2, both views hidden after the start")
        << true << true << true << 2 << QStringList{AUCUNE_IMAGE} << QStringList{};
    QTest::newRow("Les 2, sky view hidden throughout")
        << false << true << false << 2 << QStringList{sansImages("Ciel étoilé", "stars.mp4")}
        << QStringList{"terre.mp4"};
    QTest::newRow("Les 2, Earth view hidden throughout")
        << true << false << false << 2 << QStringList{sansImages("Vue Terre", "terre.mp4")}
        << QStringList{"stars.mp4"};
}

void TestEnregistrement::viewsWithoutImagesAreNotAssembled()
{
    QFETCH(bool, cielAffiche);
    QFETCH(bool, terreAffichee);
    QFETCH(bool, cacheesApresDebut);
    QFETCH(int, nbPas);
    QFETCH(QStringList, textes);
    QFETCH(QStringList, videos);
    QTemporaryDir outils, ciel, terre;
    const QString journal = outils.filePath("ffmpeg.journal");
    QVERIFY(ecritOutil(outils.path(), "ffmpeg", fauxFfmpeg(journal, false)));
    qputenv("PATH", outils.path().toLocal8Bit() + ":" + cheminInitial);

    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    montreVues(f, vueTerre, cielAffiche, terreAffichee);
    choix = 3;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    repertoires[TITRE_REP_TERRE] = terre.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 3);
    if (cacheesApresDebut) {
        f.starsView->hide();
        vueTerre.hide();
    }
    pas(f, nbPas);
    reponses = {true, true, true};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);

    // With no image at all, no offer of the encoder; otherwise only the views that wrote
    // images are assembled (each once) and offered, the others being named.
    QStringList vus;
    for (const Message &m : messages) {
        QCOMPARE(m.icone, QMessageBox::Information);
        QCOMPARE(m.titre, QString("Caelora"));
        vus.append(m.texte);
    }
    QCOMPARE(vus, textes);
    QStringList attendues, faites;
    if (!videos.isEmpty())
        attendues.append(QUESTION_FFMPEG);
    for (const QString &v : videos) {
        attendues.append(v == "terre.mp4" ? QUESTION_TERRE : QUESTION_CIEL);
        faites.append((v == "terre.mp4" ? terre.path() : ciel.path()) + '/' + v);
    }
    QCOMPARE(questions, attendues);
    QCOMPARE(lignes(journal), faites);
    QCOMPARE(videosJouees, faites);
}

// The images written as JPEG are, byte for byte, those of the toolkit's own writer at its
// default quality, whatever the 32-bit format of the view and its density: a sky with discs,
// lines, text and a gradient, and the Earth view's kind of image.
void TestEnregistrement::jpegCommeLeToolkit_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("pointsParMetre");
    QTest::newRow("ciel ARGB32 premultiplie") << int(QImage::Format_ARGB32_Premultiplied) << 3780;
    QTest::newRow("terre RGB32") << int(QImage::Format_RGB32) << 3780;
    QTest::newRow("ARGB32, 300 dpi") << int(QImage::Format_ARGB32) << 11811;
    QTest::newRow("RGB888, par le toolkit") << int(QImage::Format_RGB888) << 3780;
}

void TestEnregistrement::jpegCommeLeToolkit()
{
    QFETCH(int, format);
    QFETCH(int, pointsParMetre);
    QImage image(333, 217, QImage::Format(format));
    image.fill(QColor(10, 20, 60));
    {
        QPainter p(&image);
        QLinearGradient degrade(0, 0, 333, 217);
        degrade.setColorAt(0, QColor(0, 40, 90));
        degrade.setColorAt(1, QColor(250, 200, 30));
        p.fillRect(QRect(0, 0, 200, 100), degrade);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        for (int k = 0; k < 40; ++k)
            p.drawEllipse(QPointF(7 + 8 * k, 150 + 20 * std::sin(k)), 1 + k % 5, 1 + k % 5);
        p.drawLine(0, 216, 332, 0);
        p.drawText(20, 200, QStringLiteral("Bételgeuse"));
    }
    image.setDotsPerMeterX(pointsParMetre);
    image.setDotsPerMeterY(pointsParMetre);
    QByteArray attendu;
    {
        QBuffer tampon(&attendu);
        tampon.open(QIODevice::WriteOnly);
        QVERIFY(QImageWriter(&tampon, "jpg").write(image));
    }
    QTemporaryDir tmp;
    const QString fichier = tmp.filePath("img.jpg");
    QString raison;
    QVERIFY2(ecritJpeg(image, fichier, &raison), qPrintable(raison));
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ecrit = f.readAll();
    QCOMPARE(ecrit.size(), attendu.size());
    QVERIFY(ecrit == attendu);
}

void TestEnregistrement::encoderFailureReportedOnce_data()
{
    QTest::addColumn<bool>("ffmpegAbsent");
    QTest::newRow("ffmpeg not in the path") << true;
    QTest::newRow("ffmpeg fails on each view") << false;
}

void TestEnregistrement::encoderFailureReportedOnce()
{
    QFETCH(bool, ffmpegAbsent);
    QTemporaryDir outils, ciel, terre;
    const QString journal = outils.filePath("ffmpeg.journal");
    if (ffmpegAbsent) {
        qputenv("PATH", outils.path().toLocal8Bit());
    } else {
        QVERIFY(ecritOutil(outils.path(), "ffmpeg", fauxFfmpeg(journal, true)));
        qputenv("PATH", outils.path().toLocal8Bit() + ":" + cheminInitial);
    }
    Caelora f;
    branche(f);
    VueTerreTest vueTerre;
    f.enregistreur->branchVueTerre(&vueTerre);
    f.showStarsSlot();
    vueTerre.show();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    QVERIFY(QTest::qWaitForWindowExposed(&vueTerre));
    choix = 3;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    repertoires[TITRE_REP_TERRE] = terre.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    pas(f, 2);
    reponses = {true};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(questions, QStringList{QUESTION_FFMPEG});  // no offer to play
    for (const Message &m : messages) {
        QCOMPARE(m.titre, QString("Caelora"));
        QCOMPARE(m.texte, PROBLEME);
    }
    const QString videoTerre = terre.path() + "/terre.mp4", videoCiel = ciel.path() + "/stars.mp4";
    if (ffmpegAbsent) {
        // The same cause for both views: said once, in French.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].details, QString("Vidéo %1 :\nImpossible de lancer ffmpeg : il est "
                                              "introuvable dans le path.")
                                          .arg(videoTerre));
    } else {
        // One failed run per view, each said once with the encoder's words and status.
        QCOMPARE(lignes(journal), (QStringList{videoTerre, videoCiel}));
        QCOMPARE(messages.size(), 2);
        const QString videos[] = {videoTerre, videoCiel};
        for (int i = 0; i < 2; ++i)
            QCOMPARE(messages[i].details, QString("Vidéo %1 :\nError opening output file %1.\n"
                                                  "ffmpeg a rendu le code 1.")
                                              .arg(videos[i]));
    }
    QVERIFY(!QFileInfo::exists(videoCiel));
    QVERIFY(!QFileInfo::exists(videoTerre));
    QCOMPARE(numeros(ciel.path()), suite(1, 2));
    QCOMPARE(numeros(terre.path()), suite(1, 2));
}

void TestEnregistrement::cancelStopsEncoderKeepsImages()
{
    // The real encoder, slowed to 25 images per second of input so that it is still running
    // when Cancel is clicked.
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    QVERIFY(!ffmpeg.isEmpty());
    QTemporaryDir outils, ciel;
    QFile script(outils.path() + "/ffmpeg");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nexec '%1' -re \"$@\"\n").arg(ffmpeg).toLocal8Bit());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", outils.path().toLocal8Bit() + ":" + cheminInitial);

    Caelora f;
    branche(f);
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    choix = 1;
    repertoires[TITRE_REP_CIEL] = ciel.path();
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    const int N = 60;
    pas(f, N);

    int maximum = -1, valeur = -1;
    Automate automate([&](QWidget *w) {
        auto *d = qobject_cast<QProgressDialog *>(w);
        if (!d || d->value() <= 0)
            return false;  // wait for the encoder's first reports
        maximum = d->maximum();
        valeur = d->value();
        for (QPushButton *b : d->findChildren<QPushButton *>())
            QTest::mouseClick(b, Qt::LeftButton);  // its only button: Cancel
        return true;
    });
    reponses = {true, true};
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(maximum, N);
    QVERIFY2(valeur > 0 && valeur < N, qPrintable(QString::number(valeur)));
    QCOMPARE(questions, QStringList{QUESTION_FFMPEG});  // no offer to play
    QVERIFY(messages.isEmpty());
    QCOMPARE(numeros(ciel.path()), suite(1, N));
    QVERIFY(!QFileInfo::exists(ciel.path() + "/stars.mp4"));
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
}

void TestEnregistrement::playerRunsOnItsOwn()
{
    // A player that plays until the test lets it end: the stop returns while it plays, and
    // the program goes on.
    QTemporaryDir outils, ciel;
    QVERIFY(ecritOutil(outils.path(), "ffmpeg",
                       fauxFfmpeg(outils.filePath("ffmpeg.journal"), false)));
    QVERIFY(ecritOutil(outils.path(), "ffplay", fauxFfplay(outils.path())));
    qputenv("PATH", outils.path().toLocal8Bit() + ":" + cheminInitial);
    const LibereLecteur garde{outils.path()};

    Caelora f;
    enregistreDeuxPasPuisLit(f, ciel.path());
    QCOMPARE(questions, (QStringList{QUESTION_FFMPEG, QUESTION_CIEL}));
    QVERIFY(messages.isEmpty());
    // The player got the video as its one argument, and plays on.
    QTRY_COMPARE(lignes(outils.filePath("ffplay.arguments")),
                 QStringList{ciel.path() + "/stars.mp4"});
    QVERIFY(!QFileInfo::exists(outils.filePath("ffplay.fini")));
    // Meanwhile the program answers: a new recording runs.
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 1);
    pas(f, 1);
    QCOMPARE(numeros(ciel.path()), suite(1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(f.commande->boutonRec->styleSheet(),
                              QString("background-color : red"), 1000);
    QVERIFY(!QFileInfo::exists(outils.filePath("ffplay.fini")));
}

void TestEnregistrement::playerThatCannotStartIsReported_data()
{
    QTest::addColumn<bool>("lecteurPresent");
    QTest::newRow("ffplay not in the path") << false;
    QTest::newRow("ffplay cannot be run") << true;
}

void TestEnregistrement::playerThatCannotStartIsReported()
{
    QFETCH(bool, lecteurPresent);
    QTemporaryDir outils, ciel;
    QVERIFY(ecritOutil(outils.path(), "ffmpeg",
                       fauxFfmpeg(outils.filePath("ffmpeg.journal"), false)));
    if (lecteurPresent)  // found on the path, but its interpreter does not exist
        QVERIFY(ecritOutil(outils.path(), "ffplay", "#!/nonexistent/interpreter\n"));
    qputenv("PATH", outils.path().toLocal8Bit());

    Caelora f;
    enregistreDeuxPasPuisLit(f, ciel.path());
    QCOMPARE(questions, (QStringList{QUESTION_FFMPEG, QUESTION_CIEL}));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icone, QMessageBox::Warning);
    QCOMPARE(messages[0].titre, QString("Caelora"));
    const QString raison = lecteurPresent
        ? QString("le lecteur « %1/ffplay » n'a pas pu être lancé.").arg(outils.path())
        : QString("le lecteur ffplay est introuvable dans le path.");
    QCOMPARE(messages[0].texte,
             QString("Impossible de lire la vidéo « %1/stars.mp4 » : %2").arg(ciel.path(), raison));
    QVERIFY(QFileInfo::exists(ciel.path() + "/stars.mp4"));
}

void TestEnregistrement::realBoxes()
{
    // The standard boxes, clicked: the refusal with no view shown, the views question, the
    // box of a recording without images, the encoder question, the note of a view without
    // images and the offer to play, the player being a stand-in.
    QTemporaryDir outils, ciel, terre;
    const QString journal = outils.filePath("ffmpeg.journal");
    QVERIFY(ecritOutil(outils.path(), "ffmpeg", fauxFfmpeg(journal, false)));
    QVERIFY(ecritOutil(outils.path(), "ffplay", fauxFfplay(outils.path())));
    qputenv("PATH", outils.path().toLocal8Bit() + ":" + cheminInitial);
    const LibereLecteur garde{outils.path()};

    Caelora f;
    f.enregistreur->dialoguesEnregistrement.choixRepertoire = [&](const QString &titre) {
        return titre == TITRE_REP_CIEL ? ciel.path() : terre.path();
    };
    QString texteChoix;
    QStringList boutons;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QStringList vues;  // "icon|title|text" of every other box, in order
    bool abandon = true;
    Automate automate([&](QWidget *w) {
        auto *b = qobject_cast<QMessageBox *>(w);
        if (!b)
            return false;
        if (b->windowTitle() == "QUESTION ?") {
            texteChoix = b->text();
            icone = b->icon();
            boutons.clear();
            for (QAbstractButton *x : b->buttons())
                boutons.append(b->standardButton(x) == QMessageBox::Abort ? QString("Abort")
                               : b->buttonRole(x) == QMessageBox::ActionRole ? x->text()
                                                                             : QString("?"));
            const QString cible = abandon ? QString() : QString("Les 2");
            for (QAbstractButton *x : b->buttons())
                if (cible.isEmpty() ? b->standardButton(x) == QMessageBox::Abort
                                    : x->text() == cible)
                    QTest::mouseClick(x, Qt::LeftButton);
            return true;
        }
        vues.append(QString("%1|%2|%3").arg(b->icon()).arg(b->windowTitle(), b->text()));
        QAbstractButton *oui = b->button(QMessageBox::Yes);
        QTest::mouseClick(oui ? oui : b->button(QMessageBox::Ok), Qt::LeftButton);
        return true;
    });
    const QString avertissement = QString::number(QMessageBox::Warning) + "|Caelora|";
    const QString information = QString::number(QMessageBox::Information) + "|Caelora|";
    const QString question = QString::number(QMessageBox::Question) + "|Caelora|";

    // No view shown: refused before any question.
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(vues, QStringList{avertissement + AUCUNE_VUE});
    QVERIFY(texteChoix.isEmpty());
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    vues.clear();

    // The sky view shown: the views question, abandoned.
    f.showStarsSlot();
    QVERIFY(QTest::qWaitForWindowExposed(f.starsView));
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(texteChoix, QString("Voulez-vous enregistrer"));
    QCOMPARE(icone, QMessageBox::Information);
    boutons.sort();
    QCOMPARE(boutons, (QStringList{"Abort", "Ciel étoilé", "Les 2", "Vue Terre"}));
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QVERIFY(!f.enregistreur->timerCligno->isActive());
    QVERIFY(vues.isEmpty());

    // "Les 2" stopped before any step: nothing to assemble, and no encoder offered.
    abandon = false;
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 3);
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QCOMPARE(vues, QStringList{information + AUCUNE_IMAGE});
    vues.clear();

    // "Les 2" with the Earth view hidden: its video is skipped and said so, the sky's is
    // made and played while the program goes on.
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    pas(f, 2);
    QTest::mouseClick(f.commande->boutonRec, Qt::LeftButton);
    QCOMPARE(f.enregistreur->modeEnregistrement, 0);
    QCOMPARE(vues, (QStringList{question + QUESTION_FFMPEG,
                                information + sansImages("Vue Terre", "terre.mp4"),
                                question + QUESTION_CIEL}));
    QCOMPARE(lignes(journal), QStringList{ciel.path() + "/stars.mp4"});
    QTRY_COMPARE(lignes(outils.filePath("ffplay.arguments")),
                 QStringList{ciel.path() + "/stars.mp4"});
    QVERIFY(!QFileInfo::exists(outils.filePath("ffplay.fini")));
}

QTEST_MAIN(TestEnregistrement)
#include "test_enregistrement.moc"
