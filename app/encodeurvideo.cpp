/*
 * Runs ffmpeg as a child process on a numbered JPEG sequence and reports how it ended, and starts
 * ffplay detached. executeEncodeur puts its fixed options before the arguments of argumentsFfmpeg,
 * then runs a local event loop that the process's signals end. Standard output is cut into lines
 * whose frame= values go to the caller's progres, and DernieresLignes keeps the last lines of
 * standard error for the failure details. encodeVideo wraps a run in a modal progress dialog whose
 * Cancel reaches the run through brancheArret.
 */
#include "app/encodeurvideo.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

namespace {

// Lines of the encoder's error output kept for the failure box.
constexpr int LIGNES_ERREUR = 12;
// Time the encoder gets to end after a request to stop, before it is killed.
constexpr int DELAI_ARRET_MS = 3000;

// Keeps the last LIGNES_ERREUR non-empty lines of a growing output.
class DernieresLignes
{
public:
    // Only complete lines are kept. A line still open at the end of a chunk stays in reste until a
    // later chunk ends it or texte takes it.
    void ajoute(const QByteArray &morceau)
    {
        reste += QString::fromLocal8Bit(morceau);
        // ffmpeg ends some of its status lines with a carriage return only
        reste.replace('\r', '\n');
        // After the carriage returns are turned into newlines, a "\r\n" ending gives an empty
        // line, which SkipEmptyParts drops.
        const int fin = reste.lastIndexOf('\n');
        if (fin < 0)
            return;
        for (const QString &l : reste.left(fin).split('\n', Qt::SkipEmptyParts))
            garde(l);
        reste = reste.mid(fin + 1);
    }
    // Adds the unfinished last line, if it holds more than blanks, before joining. It is called
    // once, after the process has ended.
    QString texte()
    {
        if (!reste.trimmed().isEmpty()) {
            garde(reste);
            reste.clear();
        }
        return lignes.join('\n');
    }

private:
    // Oldest lines go first. With 12 kept and a 13th added, the first one is removed.
    void garde(const QString &l)
    {
        if (l.trimmed().isEmpty())
            return;
        lignes.append(l);
        while (lignes.size() > LIGNES_ERREUR)
            lignes.removeFirst();
    }
    QString reste;
    QStringList lignes;
};

} // namespace

// Example: repertoire "/r%x", video "v.mp4", premier 1, nombre 10 gives -f image2 -start_number 1
// -i /r%%x/img%06d.jpg -vcodec mpeg4 -b 3000k -frames:v 10 /r%x/v.mp4. The output path keeps its
// '%' as given.
QStringList argumentsFfmpeg(const QString &repertoire, const QString &video, int premier,
                            int nombre)
{
    QString motif = repertoire;
    motif.replace('%', QStringLiteral("%%"));
    QStringList a = {QStringLiteral("-f"), QStringLiteral("image2")};
    if (premier >= 0)
        a += {QStringLiteral("-start_number"), QString::number(premier)};
    a += {QStringLiteral("-i"), motif + QStringLiteral("/img%06d.jpg"),
          QStringLiteral("-vcodec"), QStringLiteral("mpeg4"),
          QStringLiteral("-b"), QStringLiteral("3000k")};
    if (nombre >= 0)
        a += {QStringLiteral("-frames:v"), QString::number(nombre)};
    a += repertoire + '/' + video;
    return a;
}

ResultatEncodage executeEncodeur(const QString &repertoire, const QString &video,
                                 const SuiviEncodage &suivi, int premier, int nombre)
{
    // Before the stated arguments: no banner, no question on standard input (an existing
    // video is replaced, as the images are), progress reports on standard output.
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                             QStringLiteral("-y"), QStringLiteral("-nostats"),
                             QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                             QStringLiteral("-stats_period"), QStringLiteral("0.2")};
    arguments += argumentsFfmpeg(repertoire, video, premier, nombre);

    QProcess encodeur;
    encodeur.setProgram(QStringLiteral("ffmpeg"));
    encodeur.setArguments(arguments);
    encodeur.setProcessChannelMode(QProcess::SeparateChannels);

    QEventLoop boucle;
    DernieresLignes erreurs;
    QByteArray sortie;
    bool fini = false, pasLance = false, annule = false;

    // With -progress pipe:1 the encoder writes key=value lines. "frame=42" gives 42 to progres; a
    // value that does not parse as a number is skipped.
    QObject::connect(&encodeur, &QProcess::readyReadStandardOutput, [&] {
        sortie += encodeur.readAllStandardOutput();
        int fin;
        while ((fin = sortie.indexOf('\n')) >= 0) {
            const QByteArray ligne = sortie.left(fin).trimmed();
            sortie.remove(0, fin + 1);
            if (ligne.startsWith("frame=")) {
                bool ok = false;
                const int n = ligne.mid(6).toInt(&ok);
                if (ok && n >= 0 && suivi.progres)
                    suivi.progres(n);
            }
        }
    });
    QObject::connect(&encodeur, &QProcess::readyReadStandardError,
                     [&] { erreurs.ajoute(encodeur.readAllStandardError()); });
    // Only FailedToStart ends the loop here. For other errors the loop is ended by finished.
    QObject::connect(&encodeur, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            pasLance = true;
            fini = true;
            boucle.quit();
        }
    });
    QObject::connect(&encodeur, qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                     [&] {
                         fini = true;
                         boucle.quit();
                     });
    // The stop is asked once. A second Cancel, or one after the end, does nothing. terminate asks
    // the encoder to end, and kill follows after 3000 ms if it has not.
    if (suivi.brancheArret)
        suivi.brancheArret([&] {
            if (fini || annule)
                return;
            annule = true;
            encodeur.terminate();
            // The timer has encodeur as its context, so it is dropped with the process when
            // executeEncodeur returns.
            QTimer::singleShot(DELAI_ARRET_MS, &encodeur, [&encodeur] { encodeur.kill(); });
        });

    encodeur.start();
    // A start failure reported during start() has already called quit. exec would then wait
    // forever, since a quit before exec is lost.
    if (!fini)
        boucle.exec();

    ResultatEncodage r;
    if (pasLance) {
        r.etat = ResultatEncodage::Echoue;
        r.nonLance = true;
        r.details = QStringLiteral("Impossible de lancer ffmpeg : %1")
                        .arg(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
                                 ? QStringLiteral("il est introuvable dans le path.")
                                 : encodeur.errorString());
        return r;
    }
    // The error output still unread when the process ended is added before the lines are used.
    erreurs.ajoute(encodeur.readAllStandardError());
    if (annule) {
        // the unfinished video cannot be played: it goes, the images stay
        QFile::remove(repertoire + '/' + video);
        r.etat = ResultatEncodage::Annule;
        return r;
    }
    // A stopped or crashed run is not a normal exit. Its text replaces the exit code, and details
    // end with the last error lines followed by that sentence.
    if (encodeur.exitStatus() != QProcess::NormalExit || encodeur.exitCode() != 0) {
        r.etat = ResultatEncodage::Echoue;
        QString fin = encodeur.exitStatus() != QProcess::NormalExit
            ? QStringLiteral("ffmpeg s'est arrêté anormalement.")
            : QStringLiteral("ffmpeg a rendu le code %1.").arg(encodeur.exitCode());
        const QString lignes = erreurs.texte();
        r.details = lignes.isEmpty() ? fin : lignes + '\n' + fin;
        return r;
    }
    r.etat = ResultatEncodage::Reussi;
    return r;
}

ResultatEncodage encodeVideo(QWidget *parent, const QString &repertoire, const QString &video,
                             int nbImages)
{
    // With nbImages 0 or less, the range is 0 to 0 and the dialog shows a busy bar instead of a
    // count.
    QProgressDialog progression(QStringLiteral("Assemblage de %1 par ffmpeg…").arg(video),
                                QStringLiteral("Annuler"), 0, nbImages > 0 ? nbImages : 0,
                                parent);
    progression.setWindowTitle(QStringLiteral("Caelora"));
    progression.setWindowModality(Qt::ApplicationModal);
    // Reaching the maximum before ffmpeg finishes must neither hide nor reset the dialog.
    progression.setAutoClose(false);
    progression.setAutoReset(false);
    progression.setMinimumDuration(0);
    progression.setValue(0);

    SuiviEncodage suivi;
    // The encoder's frame count is capped at nbImages: 130 reported for 120 images shows 120.
    suivi.progres = [&](int n) {
        if (nbImages > 0)
            progression.setValue(qMin(n, nbImages));
    };
    QMetaObject::Connection annulation;
    suivi.brancheArret = [&](const std::function<void()> &arrete) {
        annulation = QObject::connect(&progression, &QProgressDialog::canceled, arrete);
    };

    progression.show();
    const ResultatEncodage r = executeEncodeur(repertoire, video, suivi);
    // (closing the dialog reports a cancel: the run is over)
    QObject::disconnect(annulation);
    // Without the disconnect, the cancel that close reports would call the stop function after the
    // run's locals are gone.
    progression.close();
    return r;
}

QString lanceLecteur(const QString &video)
{
    // A missing player is found before any start attempt, which gives a clearer reason than a
    // failed start.
    const QString ffplay = QStandardPaths::findExecutable(QStringLiteral("ffplay"));
    if (ffplay.isEmpty())
        return QStringLiteral("le lecteur ffplay est introuvable dans le path.");
    // (the player's outcome is not followed: it is closed by the user, whenever)
    if (!QProcess::startDetached(ffplay, {video}))
        return QStringLiteral("le lecteur « %1 » n'a pas pu être lancé.")
            .arg(QDir::toNativeSeparators(ffplay));
    return QString();
}
