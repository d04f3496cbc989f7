#pragma once
// Recording of the views as numbered JPEG images, one per step: the recorded views, the
// dialogs of the recording, and the recorder that holds its state (directories, image
// numbers, the writer), used by REC and by the command-line renderer.
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

// A view that can be recorded: one JPEG image per step while it is visible.
struct VueEnregistree {
    int bit = 0;                      // its bit in modeEnregistrement
    QString nom;                      // its button in the question of the views to record
    QString menu;                     // the context-menu entry that shows it
    QString titreRepertoire;          // caption of the dialog choosing its directory
    QString nomVideo;                 // video assembled in that directory
    QString questionVideo;            // offer to play that video
    std::function<bool()> visible;    // empty: the view does not exist (never recorded)
    std::function<QImage()> capture;  // the view's current picture, at the view's size
    QString *repertoire = nullptr;    // chosen directory
    int *numImage = nullptr;          // number of its next image
};

// The questions, messages and the player of the recording. Each is a standard box, the
// directory dialog or ffplay unless replaced (tests answer them and start no real player).
struct DialoguesEnregistrement {
    // Views to record (bits 1 sky, 2 Earth; 0 for Abort).
    std::function<int()> choixVues;
    // A directory for a view (caption); empty when cancelled.
    std::function<QString(const QString &titre)> choixRepertoire;
    // A Yes/No question of the main window; true for Yes.
    std::function<bool(const QString &texte)> question;
    // A box of the main window with one Ok button; details empty: none.
    std::function<void(QMessageBox::Icon icone, const QString &titre, const QString &texte,
                       const QString &details)>
        message;
    // Starts a player on a video and returns at once, the player running on its own: empty,
    // or why it could not be started.
    std::function<QString(const QString &video)> lecteur;
};

class CommandWidget;
class EcrivainImages;
class QOpenGLWidget;
class QTimer;
class QWidget;
class StarsWidget;

class Enregistreur : public QObject
{
    Q_OBJECT
public:
    // `commande`: the panel whose REC button starts and stops the recording and blinks while
    // it runs (nullptr: no button, as in the command-line renderer); `fenetre`: the parent of
    // the recording's boxes.
    Enregistreur(CommandWidget *commande, QWidget *fenetre);

    // Plugs the views into the recording: each is recorded while visible, the sky view from
    // its picture, the Earth view from its frame buffer. Until then a view can be chosen but
    // records nothing.
    void branchVueCiel(StarsWidget *vue);
    void branchVueTerre(QOpenGLWidget *vue);
    // Per-step capture of the visible recorded views (after each step's scene).
    void enregistrePas();
    // Outcome of one step's capture.
    enum EtatCapture {
        CaptureContinue,       // images queued (or nothing to capture)
        CaptureEchec,          // an image could not be written: nothing more is taken
        CaptureDernierNumero,  // an image number passed the last one of six digits
    };
    // Captures the views of `mode` (bits as modeEnregistrement) that are visible and hands
    // their images to the writer under their next numbers. Used by enregistrePas and by the
    // rendering without a window.
    EtatCapture capturePas(int mode);
    // Index of each view in the writer's counts.
    static constexpr int INDICE_TERRE = 0;
    static constexpr int INDICE_CIEL = 1;

    bool etatCligno = false;
    int modeEnregistrement = 0;       // bits: 1 sky view, 2 Earth view
    QTimer *timerCligno = nullptr;
    QString repTerre, repCiel;
    int numImageTerre = 0, numImageCiel = 0;
    VueEnregistree vueEnregistreeTerre, vueEnregistreeCiel;
    DialoguesEnregistrement dialoguesEnregistrement;
    EcrivainImages *ecrivain = nullptr;  // writes the images on its own thread

public slots:
    void recordSlot();
    void clignoRecordSlot();

private:
    void demarreEnregistrement();
    // Asks the views to record and their directories; the mode they make (0: nothing).
    int choisitVues();
    void arreteEnregistrement();
    // Assembles the video of a view and offers to play it; false when ffmpeg could not be
    // started at all (it cannot be for the other view either).
    bool assembleVideo(const VueEnregistree &vue, int indice);
    bool arretEnCours = false;
    CommandWidget *commande;
    QWidget *fenetre;
};
