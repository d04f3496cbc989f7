#pragma once
// Main window: owner of the simulation state (schedule, switches, satellites, star data)
// and hub of the views and dialogs, which read and write its public fields directly.
#include "app/brevant.h"

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QTimer;
class ConfDialog;
class SatGeo;
class StarsWidget;
class TerreGLWidget;
class TimeDialog;
struct TwoLE;
struct Etoile;
struct Constellation;

// Copies a built-in resource to a file (created or truncated); false, after a warning box,
// when either cannot be opened.
bool copieRessource(const QString &ressource, const QString &fichier);

// Seconds of UT since J2000.0 of the system clock's present instant, truncated to the second.
double instantPresent();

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
        PeriodeCorrigee = 4,  // slice length that was not positive set to one day
        HoraireVide = 8,      // span shorter than one step: reduced to the single step at tdeb
    };
    // Schedule normalisation; returns the corrections it made (0 for none).
    int normaliseHoraire();
    // Acceleration read from a scenario file (negative: steps per slice), then normalisation.
    int appliqueAccelScenario();
    // Reset of the schedule to a two-day span centred on the present instant.
    void remiseAuPresent();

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

    QLabel *aide = nullptr;
    QAction *actionHelp = nullptr;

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
    void showStarsSlot();
    void showTerreSlot();
    void afficheHelpSlot();

protected:
    void closeEvent(QCloseEvent *event) override;
};
