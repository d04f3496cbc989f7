#pragma once
// Main window: owner of the simulation state (schedule, switches, satellites, star data)
// and hub of the views and dialogs, which read and write its public fields directly.
#include "app/brevant.h"
#include "app/enregistrement.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QOpenGLWidget;
class QTimer;
class ConfDialog;
class EcrivainImages;
class SatGeo;
class StarsWidget;
class TerreGLWidget;
class TimeDialog;
class UnivGLWidget;
struct TwoLE;
struct Etoile;
struct Constellation;
struct ReglagesScenario;
enum class LectureScenario;

// Seconds of UT since J2000.0 of the present instant, truncated to the second: the system
// clock's, or the clock set by fixeHorloge.
double instantPresent();

// Replaces the clock the program reads the present from (seconds of UT since J2000.0);
// nullptr gives back the system clock. Lets a run start at a known instant.
using Horloge = double (*)();
void fixeHorloge(Horloge horloge);

class Caelora : public Brevant
{
    Q_OBJECT
public:
    explicit Caelora(QWidget *parent = nullptr);
    ~Caelora() override;

    // Scene update for the instant t (UT seconds since J2000.0, offsets of the schedule included).
    void calculeScene(double t);

    // Switch the Moon or the satellites; source 0: the change comes from the sky view's
    // dialog, 1: from the Earth view's dialog (the other dialog then reloads its controls).
    void setDrawLune(bool on, int source);
    void setDrawSatellites(bool on, int source);

    // Corrections made by the schedule normalisation (bits of the value it returns).
    enum Correction {
        CreneauCorrige = 1,   // window shortened to the slice (or raised to its minimum)
        AccelCorrigee = 2,    // acceleration changed so that a step fits the window
        PeriodeCorrigee = 4,  // slice not positive set to one day, or too many slices lengthened
        HoraireVide = 8,      // span shorter than one step: reduced to the single step at tdeb
    };
    // Schedule normalisation; returns the corrections it made (0 for none).
    int normaliseHoraire();
    // Acceleration read from a scenario file (negative: steps per slice), then normalisation.
    int appliqueAccelScenario();
    // Reset of the schedule to a two-day span centred on the present instant.
    void remiseAuPresent();

    // --- scenario files ---
    // The current settings of their owners (schedule, observer, sky view, switches,
    // precision, Earth view) in one record.
    ReglagesScenario reglagesScenario() const;
    // Writes the current settings to `fichier`; false, after the error box, when it cannot.
    bool ecritScenario(const QString &fichier);
    // Reads `fichier` and applies it; false, after the error box, when it cannot be opened or
    // is refused (nothing is then changed). *issue (when not null) receives the reading's outcome.
    bool chargeScenario(const QString &fichier, LectureScenario *issue = nullptr);
    // Applies a record read from a file, owner by owner in a fixed order, then restarts the
    // clock at step 0 and shows the start instant.
    void appliqueScenario(const ReglagesScenario &r);

    // Asks for the scenario file to write, or to read, with the given caption; an empty
    // name cancels. The standard file dialogs unless replaced.
    std::function<QString(const QString &titre)> demandeFichierEcriture;
    std::function<QString(const QString &titre)> demandeFichierLecture;
    // Shows an error met with a scenario file. A modal warning box unless replaced.
    std::function<void(const QString &titre, const QString &texte)> signaleErreur;

    bool drawLune = true;
    bool drawSatellites = false;
    TimeDialog *timeDialog = nullptr;
    ConfDialog *confDialog = nullptr;
    int scenar = 0;
    double precision = 0.0001;
    double tCourant = 0;
    double tdeb = 0;
    double tfin = 0;
    double periode = 86400;
    double creneau = 86400;
    double decalageCurseur = 0;
    double decalage = 0;
    double accel = 1500;
    double dureePas = 60;
    double decalageSynchro = 0;
    QList<TwoLE *> listeTLE;
    QList<SatGeo *> satellites;
    int satCourant = 0;
    int trancheSynchro = -1;

    Etoile *catalogue = nullptr;
    Constellation *constellations = nullptr;
    StarsWidget *starsView = nullptr;  // sky view, top-level
    TerreGLWidget *terreView = nullptr;  // Earth-neighbourhood view, top-level
    UnivGLWidget *univView = nullptr;  // solar-system view, top-level

    QLabel *aide = nullptr;
    QAction *actionHelp = nullptr;

    // --- recording of the views ---
    // Plugs the Earth view into the recording: it is recorded while visible, from its frame
    // buffer. Until then the Earth view can be chosen but records nothing.
    void branchVueTerre(QOpenGLWidget *vue);
    // Per-step capture of the visible recorded views (end of majSceneSlot).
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

    // Instant shown by the last scene update (tCourant + decalageCurseur), UT seconds.
    double tAffiche = 0;
    // Instant of the last step before the offsets, and the tCourant that step produced.
    double tPasSansDecalage = 0;
    double tCourantDuPas = -1e300;

signals:
    // Emitted by the normalisation when it corrects a value the scheduling dialog shows.
    void accelModifiee(double accel);
    void creneauModifie(double creneau);
    void periodeModifiee(double periode);
    // Emitted at the end of every normalisation with the corrections it made (0 for none).
    void horaireNormalise(int corrections);
    // Emitted after every scene update with the displayed instant (UT seconds).
    void sceneCalculee(double tAffiche);

public slots:
    void majSceneSlot(int n);
    void majOffsetSlot(int v);
    void synchroTimeDialogSlot();
    void showTimeDialogSlot();
    void showConfDialogSlot();
    void saveSceneSlot();
    void loadSceneSlot();
    void showStarsSlot();
    void showTerreSlot();
    void showUnivSlot();
    void afficheHelpSlot();
    void recordSlot();
    void clignoRecordSlot();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initEnregistrement();
    void demarreEnregistrement();
    // Asks the views to record and their directories; the mode they make (0: nothing).
    int choisitVues();
    void arreteEnregistrement();
    // Assembles the video of a view and offers to play it; false when ffmpeg could not be
    // started at all (it cannot be for the other view either).
    bool assembleVideo(const VueEnregistree &vue, int indice);
    bool arretEnCours = false;

    // The Earth view's five scenario values, read from or written to the view (fields only);
    // true when the viewpoint written differs from the view's.
    void valeursVueTerre(ReglagesScenario &r) const;
    bool appliqueVueTerre(const ReglagesScenario &r);
    // The sky view's scenario settings, read from or written to the view (fields only).
    void valeursCiel(ReglagesScenario &r) const;
    void ecritCiel(const ReglagesScenario &r);
};
