/*
 * Renders a scenario without windows. analyseArgumentsLot turns the command line into an
 * OptionsLot or an exit status. executeLot loads the star data and the scenario into a Simulation
 * with its sky and Earth views, then steps through the chosen range. At each step it captures each
 * requested view and hands the image to a pool of JPEG writer threads, and it may then assemble
 * each directory's images into a video. SIGINT and SIGTERM reach the event loop through a socket
 * pair, so stepping and encoding stop between steps. Progress is throttled and, on a terminal,
 * rewritten in place.
 */
#include "app/rendulot.h"

#include "app/enregistrement.h"
#include "app/scenariovues.h"
#include "app/ecrivainimages.h"
#include "app/encodeurvideo.h"
#include "sim/scenario.h"
#include "sim/simulation.h"
#include "gl/rendueglhorsecran.h"
#include "gl/terreglwidget.h"
#include "sky/starswidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Largest image number, that is largest step: six digits in the file names.
constexpr int NUM_IMAGE_MAX = 999999;
// Largest side of a view, pixels.
constexpr int COTE_MAX = 8192;
// Smallest side, in pixels, that --taille accepts.
constexpr int COTE_MIN = 16;
// Time between two progress lines, ms (on a terminal the line is rewritten in place).
constexpr qint64 INTERVALLE_PROGRES_MS = 250;
// When the standard error stream is not a terminal, each progress report is a new line, so reports
// are spaced further apart to keep a log short.
constexpr qint64 INTERVALLE_PROGRES_FICHIER_MS = 2000;

// Printed by -h or --help on the standard output. It also describes --evenements, --passages and
// --telecharge, options that the parser below does not declare.
const char *const TEXTE_AIDE_LOT =
    "Utilisation : caelora [options]\n"
    "Sans option, le simulateur démarre avec ses fenêtres.\n"
    "Avec --scenario, il rend le scénario sans fenêtre, pas par pas, aussi vite que possible,\n"
    "écrit les images des vues choisies, numérotées par pas (img000000.jpg pour le pas 0, …),\n"
    "et s'arrête. Une image ne dépend que du scénario et de son pas : des parties rendues à\n"
    "part (--pas) dans un même répertoire forment la suite d'un rendu d'un seul tenant.\n"
    "Avec --telecharge, il télécharge un groupe de jeux d'éléments (OMM en JSON) dans le\n"
    "répertoire des copies, dit où est la copie et combien de jeux elle compte, et s'arrête.\n"
    "Un groupe est demandé au plus une fois toutes les deux heures ; entre-temps, ou quand le\n"
    "téléchargement échoue, la copie précédente est gardée.\n"
    "\n"
    "Options :\n"
    "  --scenario FICHIER  scénario à rendre\n"
    "  --ciel RÉP          images de la vue « Ciel étoilé » dans RÉP (créé au besoin)\n"
    "  --terre RÉP         images de la « Vue 3D voisinage Terre » dans RÉP (créé au besoin)\n"
    "  --taille LxH        taille des deux vues en pixels (par défaut 720x500 pour le ciel,\n"
    "                      720x720 pour la Terre)\n"
    "  --pas N0:N1         premier et dernier pas de l'horaire à rendre, inclus\n"
    "                      (par défaut tous les pas)\n"
    "  --video             assemble les images rendues de chaque vue avec ffmpeg (stars.mp4,\n"
    "                      terre.mp4)\n"
    "  --telecharge GROUPE télécharge le groupe GROUPE (lettres, chiffres et « - »,\n"
    "                      par exemple stations, active, gps-ops)\n"
    "  --source URL        avec --telecharge : adresse du service, https:// ou http://, %1 à\n"
    "                      la place du groupe (par défaut celle de la configuration, sinon\n"
    "                      https://celestrak.org/NORAD/elements/gp.php?GROUP=%1&FORMAT=json)\n"
    "  --cache RÉP         avec --telecharge : les copies dans RÉP (par défaut le répertoire\n"
    "                      cache de l'utilisateur, sous-répertoire elements)\n"
    "  -h, --help          affiche cette aide\n"
    "  -v, --version       affiche la version\n"
    "Chaque option se donne une seule fois ; --ciel et --terre désignent deux répertoires\n"
    "différents.\n"
    "\n"
    "Événements du Soleil et de la Lune : caelora --evenements [options]\n"
    "liste en CSV (UTF-8) les levers, couchers et culminations du Soleil et de la Lune, les\n"
    "crépuscules, les phases de la Lune, les équinoxes et solstices de la période ; en-tête\n"
    "utc,evenement,astre,azimut,hauteur, instants en UTC.\n"
    "  --evenements        liste les événements\n"
    "  --lieu LON,LAT[,ALT_M]  observateur en degrés, altitude en mètres (par défaut 0,45)\n"
    "  --debut \"AAAA-MM-JJ HH:MM:SS\"  début en temps universel (par défaut maintenant)\n"
    "  --duree JOURS       durée de la liste (par défaut 1)\n"
    "  --sortie FICHIER.csv  fichier écrit (par défaut la sortie standard)\n"
    "\n"
    "Passages de satellites : caelora --passages ELEMENTS [options]\n"
    "calcule les passages des satellites d'un fichier de jeux d'éléments (deux lignes, Alpha-5,\n"
    "OMM CSV, JSON ou XML) au-dessus de l'observateur et les écrit en CSV, un passage par ligne.\n"
    "  --passages ELEMENTS fichier des jeux d'éléments\n"
    "  --lieu LON,LAT[,ALT_M]  observateur en degrés, altitude en mètres (par défaut 0,45)\n"
    "  --debut \"AAAA-MM-JJ HH:MM:SS\"  début en temps universel (par défaut maintenant)\n"
    "  --duree HEURES      durée de la recherche (par défaut 24)\n"
    "  --hauteur-min DEG   hauteur minimale au-dessus de l'horizon (par défaut 10)\n"
    "  --modele sgp4|kepler  modèle d'orbite (par défaut sgp4)\n"
    "  --sortie FICHIER.csv  fichier écrit (par défaut la sortie standard)\n"
    "\n"
    "Codes de sortie : 0 réussite ; 1 ligne de commande erronée ; 2 scénario absent,\n"
    "illisible ou refusé, ou fichier d'éléments illisible ; 3 répertoire, image ou fichier\n"
    "impossible à écrire ; 4 rendu OpenGL impossible ; 5 échec de ffmpeg ;\n"
    "6 téléchargement impossible et aucune copie du groupe ; 7 données des étoiles\n"
    "illisibles ; 130 interruption (Ctrl+C). Avec --telecharge : 0 dès qu'une copie du groupe\n"
    "est là (nouvelle ou gardée), 6 sans copie, 1 option ou nom de groupe refusé.\n";

// Progress and errors go to the standard error stream, the help and the version to the
// standard output.
void ecris(const QString &texte, FILE *flux = stderr)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    // Flushed at once so progress and errors come out in order even when the stream is a file or a
    // pipe.
    std::fflush(flux);
}

void erreur(const QString &texte)
{
    // Each error line starts with the program's name.
    ecris(QStringLiteral("caelora : %1\n").arg(texte));
}

// --- Ctrl+C: the handler only writes a byte into a socket pair; the event loop reads it.
int tubeSignal[2] = {-1, -1};

// Runs in signal context, so it does nothing but call write, which is async-signal-safe. errno is
// saved and restored so the interrupted code never sees it changed by the handler.
void surSignal(int)
{
    const int errnoSauve = errno;
    const char c = 1;
    const ssize_t n = ::write(tubeSignal[1], &c, 1);
    (void)n;
    errno = errnoSauve;
}

// Installs a handler for SIGINT and SIGTERM for its lifetime and puts the previous actions back on
// destruction. The handler writes one byte into tubeSignal[1]. The QSocketNotifier on
// tubeSignal[0] wakes the event loop, which reads that byte and calls quandSignal. tubeSignal is a
// single global, so two guards alive at once would share, and then close, the same pair.
class GardeSignaux
{
public:
    // `quandSignal` runs on the GUI thread, from the event loop, once per signal received.
    explicit GardeSignaux(std::function<void()> quandSignal_) : quandSignal(std::move(quandSignal_))
    {
        // When the socket pair cannot be made, no handler is installed and actif stays false.
        // Signals then keep their previous behaviour and the destructor does nothing.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, tubeSignal) != 0)
            return;
        notificateur = new QSocketNotifier(tubeSignal[0], QSocketNotifier::Read);
        QObject::connect(notificateur, &QSocketNotifier::activated, [this] {
            char c;
            // One byte is read per activation, so each byte written by the handler yields one call
            // of quandSignal.
            if (::read(tubeSignal[0], &c, 1) == 1)
                quandSignal();
        });
        struct sigaction action {};
        action.sa_handler = surSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &ancienInt);
        sigaction(SIGTERM, &action, &ancienTerm);
        actif = true;
    }
    ~GardeSignaux()
    {
        if (!actif)
            return;
        // The old handlers are put back before the descriptors are closed, so surSignal no longer
        // runs once the pair is gone.
        sigaction(SIGINT, &ancienInt, nullptr);
        sigaction(SIGTERM, &ancienTerm, nullptr);
        delete notificateur;
        ::close(tubeSignal[0]);
        ::close(tubeSignal[1]);
        // Reset so the global no longer names descriptors the system may hand out again.
        tubeSignal[0] = tubeSignal[1] = -1;
    }
    GardeSignaux(const GardeSignaux &) = delete;
    GardeSignaux &operator=(const GardeSignaux &) = delete;

private:
    std::function<void()> quandSignal;
    QSocketNotifier *notificateur = nullptr;
    // The actions in force before the constructor ran, restored by the destructor.
    struct sigaction ancienInt {}, ancienTerm {};
    bool actif = false;
};

// A directory where images can be written: created when missing, then tried with a file.
bool prepareRepertoire(const QString &rep, QString *raison)
{
    // mkpath also succeeds when the directory already exists, which then goes straight to the
    // write test.
    if (!QDir().mkpath(rep)) {
        *raison = QStringLiteral("impossible de créer le répertoire %1")
                      .arg(QDir::toNativeSeparators(rep));
        return false;
    }
    // XXXXXX becomes a unique suffix, and the file is removed when essai goes out of scope, so the
    // test leaves nothing behind.
    QTemporaryFile essai(rep + QStringLiteral("/.caelora-essai-XXXXXX"));
    if (!essai.open()) {
        *raison = QStringLiteral("impossible d'écrire dans le répertoire %1 : %2")
                      .arg(QDir::toNativeSeparators(rep), essai.errorString());
        return false;
    }
    return true;
}

// A directory as the system sees it, whether it exists yet or not: its deepest existing
// ancestor with the symbolic links resolved, then the rest of the path ("d" and "./d/" agree).
QString repertoireCanonique(const QString &rep)
{
    // Example: with "out/ciel" where only the working directory "/w" exists, the loop climbs to
    // "/w" keeping "out" and "ciel", canonicalises "/w" and returns "/w/out/ciel".
    QString chemin = QDir::cleanPath(QDir(rep).absolutePath());
    QStringList reste;
    while (!QFileInfo::exists(chemin)) {
        const QFileInfo info(chemin);
        // At the root, info.path() equals the path itself; this ends the loop even when nothing
        // along the path exists.
        if (info.path() == chemin)
            break;
        reste.prepend(info.fileName());
        chemin = info.path();
    }
    const QString existant = QFileInfo(chemin).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the path is then used as it is.
    reste.prepend(existant.isEmpty() ? chemin : existant);
    return QDir::cleanPath(reste.join(QLatin1Char('/')));
}

// Rounds to the nearest second. 42.2 gives "42 s", 59.6 gives "1 min 00 s", and 3725 gives "1 h 02
// min", dropping the seconds.
QString duree(double secondes)
{
    const qint64 s = qint64(secondes + 0.5);
    if (s >= 3600)
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (s >= 60)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(s);
}

} // namespace

// Returns -1 when executeLot should run, with *options filled; *options is written only on that
// path. Otherwise it returns the exit status: SortieReussie after the help or the version,
// SortieLigneCommande after an error message.
int analyseArgumentsLot(const QStringList &arguments, OptionsLot *options)
{
    QCommandLineParser p;
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("Scénario à rendre."),
                                      QStringLiteral("FICHIER"));
    const QCommandLineOption ciel(QStringLiteral("ciel"), QStringLiteral("Images du ciel."),
                                  QStringLiteral("RÉP"));
    const QCommandLineOption terre(QStringLiteral("terre"), QStringLiteral("Images de la Terre."),
                                   QStringLiteral("RÉP"));
    const QCommandLineOption taille(QStringLiteral("taille"), QStringLiteral("Taille des vues."),
                                    QStringLiteral("LxH"));
    const QCommandLineOption pas(QStringLiteral("pas"), QStringLiteral("Pas à rendre."),
                                 QStringLiteral("N0:N1"));
    const QCommandLineOption video(QStringLiteral("video"), QStringLiteral("Assemble les vidéos."));
    const QCommandLineOption aide({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version."));
    p.addOptions({scenario, ciel, terre, taille, pas, video, aide, version});

    // parse fails both on an unknown option and on an option missing its value. An unknown name is
    // reported with one dash when it is a single letter and two otherwise.
    if (!p.parse(arguments)) {
        if (!p.unknownOptionNames().isEmpty()) {
            const QString nom = p.unknownOptionNames().first();
            erreur(QStringLiteral("option inconnue : %1%2 (voir caelora --help)")
                       .arg(nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), nom));
        } else {
            erreur(QStringLiteral("option sans sa valeur (voir caelora --help) : %1")
                       .arg(p.errorText()));
        }
        return SortieLigneCommande;
    }
    // An option given twice is a mistake, not a choice of the last one.
    const QStringList donnees = p.optionNames();  // as given, a repeated one as often
    // Each option is counted under all of its names, so "-h --help" counts twice. "--ciel a --ciel
    // b" gives fois 2 and is refused, rather than keeping "b". noms.last() names the long form.
    for (const QCommandLineOption &o : {scenario, ciel, terre, taille, pas, video, aide, version}) {
        const QStringList noms = o.names();
        const int fois = int(std::count_if(donnees.cbegin(), donnees.cend(),
                                           [&](const QString &n) { return noms.contains(n); }));
        if (fois > 1) {
            const QString nom = noms.last();
            erreur(QStringLiteral("option répétée : %1%2 (donnée %3 fois ; une seule permise, voir "
                                  "caelora --help)")
                       .arg(nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), nom,
                            QString::number(fois)));
            return SortieLigneCommande;
        }
    }
    // Help and version come after the repetition check but before the other checks, so "caelora
    // --help" succeeds without --scenario.
    if (p.isSet(aide)) {
        ecris(QString::fromUtf8(TEXTE_AIDE_LOT), stdout);
        return SortieReussie;
    }
    if (p.isSet(version)) {
        ecris(QStringLiteral("caelora %1\n").arg(QCoreApplication::applicationVersion()), stdout);
        return SortieReussie;
    }
    if (!p.positionalArguments().isEmpty()) {
        erreur(QStringLiteral("argument inattendu : %1 (voir caelora --help)")
                   .arg(p.positionalArguments().first()));
        return SortieLigneCommande;
    }
    // An empty value, as in --scenario "", counts as missing.
    if (!p.isSet(scenario) || p.value(scenario).isEmpty()) {
        erreur(QStringLiteral("il manque --scenario FICHIER (voir caelora --help)"));
        return SortieLigneCommande;
    }
    OptionsLot o;
    o.scenario = p.value(scenario);
    o.repCiel = p.value(ciel);
    o.repTerre = p.value(terre);
    if (o.repCiel.isEmpty() && o.repTerre.isEmpty()) {
        erreur(QStringLiteral("aucune vue à rendre : indiquez --ciel RÉP, --terre RÉP ou les deux"));
        return SortieLigneCommande;
    }
    // both sequences are numbered by step: in one directory the Earth's would overwrite the
    // sky's
    if (!o.repCiel.isEmpty() && !o.repTerre.isEmpty()
        && repertoireCanonique(o.repCiel) == repertoireCanonique(o.repTerre)) {
        // Both sides went through repertoireCanonique, so "d", "./d/" and a symbolic link to d are
        // found to be the same even before d exists.
        erreur(QStringLiteral("--ciel et --terre désignent le même répertoire (%1) : les images de "
                              "la Terre remplaceraient celles du ciel, indiquez-en deux différents")
                   .arg(QDir::toNativeSeparators(repertoireCanonique(o.repCiel))));
        return SortieLigneCommande;
    }
    if (p.isSet(taille)) {
        // Accepts x, X or ×, with one to five digits per side. A non-matching value gives 0 by 0,
        // which the range test then refuses. "1280x720" passes; "10x720" is refused because 10 is
        // below 16.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{1,5})[xX×](\\d{1,5})$")).match(p.value(taille));
        const int l = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (l < COTE_MIN || h < COTE_MIN || l > COTE_MAX || h > COTE_MAX) {
            erreur(QStringLiteral("taille refusée : « %1 » (attendu LxH, de %2 à %3 pixels, "
                                  "par exemple 1280x720)")
                       .arg(p.value(taille))
                       .arg(COTE_MIN)
                       .arg(COTE_MAX));
            return SortieLigneCommande;
        }
        o.taille = QSize(l, h);
    }
    if (p.isSet(pas)) {
        // At most nine digits keeps toInt within int range. Both ends are inclusive and may be
        // equal, while "5:3" is refused. The check against the scenario's step count waits for
        // executeLot, once the scenario is read.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{1,9}):(\\d{1,9})$")).match(p.value(pas));
        if (!m.hasMatch() || m.captured(1).toInt() > m.captured(2).toInt()) {
            erreur(QStringLiteral("pas refusés : « %1 » (attendu N0:N1, premier et dernier pas, "
                                  "N0 ≤ N1, par exemple 0:99)")
                       .arg(p.value(pas)));
            return SortieLigneCommande;
        }
        o.pasDebut = m.captured(1).toInt();
        o.pasFin = m.captured(2).toInt();
    }
    // Without --pas, pasDebut and pasFin keep OptionsLot's own values; executeLot takes a negative
    // one to mean the first or the last step.
    o.video = p.isSet(video);
    *options = o;
    return -1;
}

// Returns one of the Sortie codes. The scenario, the star data and the step range are all checked
// before any directory is created, so a refused run writes nothing.
int executeLot(const OptionsLot &options)
{
    // Without a desktop the toolkit falls back on a 12-point font: the sky view's texts take
    // the plain desktop's default instead, the size REC records there.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
#ifdef __GLIBC__
    // Each step's images and their JPEG files are a few megabytes each: kept in the C library's
    // heap once freed rather than given back to the system and faulted in anew page by page.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif

    // interrompu is set by the signal callback on the GUI thread and read between steps after
    // processEvents. arreteEncodeur holds a stop function only while a video is being encoded, so
    // a signal during encoding also stops the encoder.
    bool interrompu = false;
    std::function<void()> arreteEncodeur;
    GardeSignaux signaux([&] {
        if (!interrompu)
            ecris(QStringLiteral("\nInterruption demandée : arrêt…\n"));
        interrompu = true;
        if (arreteEncodeur)
            arreteEncodeur();
    });

    const QString scenario = QFileInfo(options.scenario).absoluteFilePath();
    if (!QFileInfo(scenario).isFile()) {
        erreur(QStringLiteral("le scénario %1 est introuvable ou n'est pas un fichier")
                   .arg(QDir::toNativeSeparators(options.scenario)));
        return SortieScenario;
    }
    const QString repCiel =
        options.repCiel.isEmpty() ? QString() : QDir(options.repCiel).absolutePath();
    const QString repTerre =
        options.repTerre.isEmpty() ? QString() : QDir(options.repTerre).absolutePath();

    // The simulation and the two views alone, never shown: no main window, no dialog.
    Simulation sim;
    // The sky view is built from sim.catalogue and sim.constellations, so the star data are loaded
    // first.
    if (!sim.chargeEtoiles()) {
        erreur(QStringLiteral("les données des étoiles n'ont pas pu être lues"));
        return SortieDonnees;
    }
    StarsWidget ciel(720, 500, sim.catalogue, sim.constellations, &sim);
    TerreGLWidget terre(&sim);
    ReglagesScenario reglages = reglagesAvantLecture(sim, ciel, terre);
    QString detail;
    const LectureScenario lecture = lisFichierScenario(scenario, reglages, &detail);
    if (lecture != LectureScenario::Lue) {
        // a refused file has already had its diagnostic line from the reader
        if (lecture == LectureScenario::OuvertureImpossible)
            erreur(QStringLiteral("scénario refusé : Le scénario %1 n'a pas pu être lu :\n%2")
                       .arg(QDir::toNativeSeparators(scenario), detail));
        return SortieScenario;
    }
    if (appliqueReglages(sim, ciel, terre, reglages))
        terre.majProjection();
    ciel.updateViewGeometry();
    ciel.applyColorMode();
    // as the window does on reading a scenario: step 0, then the start instant itself
    sim.decalageCurseur = 0;
    sim.majScene(0);
    sim.calculeScene(sim.tdeb);
    Enregistreur enregistreur(nullptr, nullptr);

    // By default the range runs from 0 to the last step. With a scenario of 100 steps that is 0 to
    // 99, and --pas 50:120 is refused here. n0 needs no check of its own, since parsing already
    // ensured n0 ≤ n1.
    const int dernierPas = sim.nbPas - 1;
    const int n0 = options.pasDebut < 0 ? 0 : options.pasDebut;
    const int n1 = options.pasFin < 0 ? dernierPas : options.pasFin;
    if (n1 > dernierPas) {
        erreur(QStringLiteral("pas hors de l'horaire : le scénario compte %1 pas, de 0 à %2")
                   .arg(sim.nbPas)
                   .arg(dernierPas));
        return SortieLigneCommande;
    }
    // File names carry six digits, so steps past 999999 would need a seventh digit.
    if (n1 > NUM_IMAGE_MAX) {
        erreur(QStringLiteral("pas trop grand (%1) : les images sont numérotées par pas sur six "
                              "chiffres, au plus jusqu'au pas %2 ; choisissez les pas avec --pas")
                   .arg(n1)
                   .arg(NUM_IMAGE_MAX));
        return SortieLigneCommande;
    }
    // Inclusive count: --pas 0:99 gives 100 steps.
    const int nbPasLot = n1 - n0 + 1;

    // The directories once the scenario is known good: a refused run leaves nothing behind.
    struct Vue {
        // 1 for the sky, 2 for the Earth. The bits are OR-ed into mode, which tells the step loop
        // which views to capture.
        int bit;
        int indice;
        QString rep;
        QString nomVideo;
        QString nom;
    };
    QList<Vue> vues;  // in the recording's order: the Earth view, then the sky view
    if (!repTerre.isEmpty())
        vues.append({2, Enregistreur::INDICE_TERRE, repTerre,
                     QStringLiteral("terre.mp4"), QStringLiteral("Terre")});
    if (!repCiel.isEmpty())
        vues.append({1, Enregistreur::INDICE_CIEL, repCiel,
                     QStringLiteral("stars.mp4"), QStringLiteral("ciel")});
    for (const Vue &v : vues) {
        QString raison;
        if (!prepareRepertoire(v.rep, &raison)) {
            erreur(raison);
            return SortieEcriture;
        }
    }
    // The views, never shown, at their sizes; captured as the recording captures them.
    int mode = 0;
    // The Earth view is drawn into an offscreen OpenGL target, opened only when that view is
    // requested. When it cannot be opened, the run ends with SortieRenduGL.
    RenduHorsEcranGL renduTerre;
    // --taille sets both views; without it each view keeps its own size hint.
    const QSize tailleCiel = options.taille.isEmpty() ? ciel.sizeHint() : options.taille;
    const QSize tailleTerre = options.taille.isEmpty() ? terre.sizeHint() : options.taille;
    for (const Vue &v : vues) {
        mode |= v.bit;
        if (v.bit == 1) {
            ciel.resize(tailleCiel);
            // visible always answers true because nothing is shown. The capture closures hold
            // references to ciel, terre and renduTerre, which live until executeLot returns.
            enregistreur.vueEnregistreeCiel.visible = [] { return true; };
            enregistreur.vueEnregistreeCiel.capture = [&ciel] { return ciel.imageVue(); };
            enregistreur.repCiel = v.rep;
        } else {
            QString raison;
            if (!renduTerre.ouvre(tailleTerre.width(), tailleTerre.height(), &raison)) {
                erreur(QStringLiteral("la vue Terre ne peut pas être rendue sans affichage : %1")
                           .arg(raison));
                return SortieRenduGL;
            }
            terre.resize(tailleTerre);
            enregistreur.vueEnregistreeTerre.visible = [] { return true; };
            enregistreur.vueEnregistreeTerre.capture = [&renduTerre, &terre] {
                return renduTerre.image(terre);
            };
            enregistreur.repTerre = v.rep;
        }
    }
    // JPEG encoding on every core; the GUI thread paints meanwhile.
    const int nbFils = std::max(1, QThread::idealThreadCount());
    delete enregistreur.ecrivain;
    // The Enregistreur's writer is replaced by one built from the core count; on an 8-core machine
    // its arguments are 18 and 8.
    enregistreur.ecrivain = new EcrivainImages(2 * nbFils + 2, &enregistreur, nbFils);
    enregistreur.ecrivain->demarre();

    // Decides between rewriting one line with "\r\033[K" at the short interval and printing whole
    // lines at the long one.
    const bool terminal = ::isatty(STDERR_FILENO);
    QElapsedTimer chrono;
    chrono.start();
    // Starting one long interval in the past makes the first report print at once.
    qint64 dernierAffichage = -INTERVALLE_PROGRES_FICHIER_MS;
    const int nbVues = vues.size();
    // Example: 40 of 100 steps done with two views in 10 s gives 8.0 images/s and 60 × 10 / 40 =
    // 15 s left. The step shown is the last one finished, n0 + faits − 1, held at n0 before any is
    // done. With fin set, the report ignores the interval and ends with a newline.
    auto progres = [&](int faits, bool fin) {
        const qint64 ms = chrono.elapsed();
        if (!fin && ms - dernierAffichage < (terminal ? INTERVALLE_PROGRES_MS : INTERVALLE_PROGRES_FICHIER_MS))
            return;
        dernierAffichage = ms;
        const double s = std::max(ms, qint64(1)) / 1000.0;
        const double parSeconde = faits * nbVues / s;
        const double reste = faits > 0 ? (nbPasLot - faits) * s / faits : 0;
        ecris(QStringLiteral("%1Pas %2 sur %3 (pas %4 de l'horaire) — %5 images/s — reste %6%7")
                  .arg(terminal ? QStringLiteral("\r\033[K") : QString())
                  .arg(faits)
                  .arg(nbPasLot)
                  .arg(n0 + std::max(faits, 1) - 1)
                  .arg(parSeconde, 0, 'f', 1)
                  .arg(duree(reste))
                  .arg(terminal && !fin ? QString() : QStringLiteral("\n")));
    };

    // A slice aligned on sunrise or sunset takes its shift from the first step processed in
    // it. A whole run enters every slice at its first step: a part of it enters its first
    // slice there too.
    if (sim.scenar != 0) {
        // majScene(premier) only sets the scene up; no image is captured for that step, and the
        // loop below starts at n0.
        const int premier = sim.premierPasDeTranche(n0);
        if (premier < n0)
            sim.majScene(premier);
    }
    int faits = 0;
    for (int n = n0; n <= n1; ++n) {
        // Lets the signal notifier fire between steps, so a Ctrl+C stops the run only after the
        // current step has been handed over whole.
        QCoreApplication::processEvents();
        if (interrompu)
            break;
        sim.majScene(n);
        // each image numbered by its step; one view at a time, the Earth's first, so that the
        // recording's last number does not leave out the sky's image
        enregistreur.numImageCiel = enregistreur.numImageTerre = n;
        if ((mode & 2) && enregistreur.capturePas(2) == Enregistreur::CaptureEchec)
            break;
        if ((mode & 1) && enregistreur.capturePas(1) == Enregistreur::CaptureEchec)
            break;
        ++faits;
        progres(faits, false);
    }
    // Waits until every queued image is written, so the error check and the per-view counts below
    // include them all.
    enregistreur.ecrivain->attendVidange();
    QCoreApplication::processEvents();
    progres(faits, true);

    // A write error takes precedence: SortieEcriture is returned even when the run was also
    // interrupted.
    if (enregistreur.ecrivain->enEchec()) {
        erreur(QStringLiteral("impossible d'écrire l'image %1 : %2")
                   .arg(QDir::toNativeSeparators(enregistreur.ecrivain->fichierEchec()),
                        enregistreur.ecrivain->raisonEchec()));
        return SortieEcriture;
    }
    if (interrompu) {
        ecris(QStringLiteral("Interrompu : %1 pas rendus, les images écrites restent%2.\n")
                  .arg(faits)
                  .arg(options.video ? QStringLiteral(", aucune vidéo assemblée") : QString()));
        return SortieInterrompue;
    }
    // The elapsed time includes waiting for the writers to finish.
    ecris(QStringLiteral("%1 pas rendus en %2.\n").arg(faits).arg(duree(chrono.elapsed() / 1000.0)));

    if (!options.video)
        return SortieReussie;
    // Videos are assembled one view at a time in the order of vues, the Earth's first. The first
    // failure or interruption ends the run, and the remaining views get no video.
    for (const Vue &v : vues) {
        // Counts only the images written by this run for that view, so the encoder takes nbImages
        // images numbered from n0 and ignores other parts sharing the directory.
        const int nbImages = enregistreur.ecrivain->ecrites(v.indice);
        const QString video = v.rep + '/' + v.nomVideo;
        SuiviEncodage suivi;
        qint64 derniere = -INTERVALLE_PROGRES_FICHIER_MS;
        QElapsedTimer c;
        c.start();
        suivi.progres = [&](int n) {
            if (c.elapsed() - derniere < (terminal ? INTERVALLE_PROGRES_MS : INTERVALLE_PROGRES_FICHIER_MS))
                return;
            derniere = c.elapsed();
            ecris(QStringLiteral("%1Assemblage de %2 : %3 images sur %4%5")
                      .arg(terminal ? QStringLiteral("\r\033[K") : QString(), v.nomVideo)
                      .arg(std::min(n, nbImages))
                      .arg(nbImages)
                      .arg(terminal ? QString() : QStringLiteral("\n")));
        };
        // The encoder hands over its stop function so a signal can end it. The function is cleared
        // right after encoding, so a later signal does not call it.
        suivi.brancheArret = [&](const std::function<void()> &arrete) { arreteEncodeur = arrete; };
        // from the first step rendered, its images only: other parts of the run may share the
        // directory
        const ResultatEncodage r = executeEncodeur(v.rep, v.nomVideo, suivi, n0, nbImages);
        arreteEncodeur = nullptr;
        if (terminal)
            ecris(QStringLiteral("\r\033[K"));
        // A signal seen by this loop and an encoder reporting cancellation are treated alike, as
        // an interruption.
        if (interrompu || r.etat == ResultatEncodage::Annule) {
            // an unfinished video is no use: it goes, the images stay
            QFile::remove(video);
            ecris(QStringLiteral("Interrompu pendant l'assemblage de %1 : les images restent, "
                                 "la vidéo inachevée est supprimée.\n")
                      .arg(v.nomVideo));
            return SortieInterrompue;
        }
        // Any other failure of the encoder also removes the partial video and returns
        // SortieEncodeur with the encoder's details.
        if (r.etat == ResultatEncodage::Echoue) {
            QFile::remove(video);
            erreur(QStringLiteral("Il y a eu un problème avec ffmpeg pour la vue %1 :\n%2")
                       .arg(v.nom, r.details));
            return SortieEncodeur;
        }
        ecris(QStringLiteral("Vidéo %1 assemblée (%2 images).\n")
                  .arg(QDir::toNativeSeparators(video))
                  .arg(nbImages));
    }
    return SortieReussie;
}
