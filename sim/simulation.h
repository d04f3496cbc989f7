#pragma once
// The simulation: owner of the clock and its schedule, of the switches and the precision, of
// the element sets and the satellites, and of the star data; the scene update of an instant.
// Qt Core only: the windows, the dialogs and the command-line renderer read and write its
// fields and repaint on its signals.
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>

struct Constellation;
struct Etoile;
class SatGeo;
struct TwoLE;

// Seconds of UT since J2000.0 of the present instant, truncated to the second: the system
// clock's, or the clock set by fixeHorloge.
double instantPresent();

// Replaces the clock the program reads the present from (seconds of UT since J2000.0);
// nullptr gives back the system clock. Lets a run start at a known instant.
using Horloge = double (*)();
void fixeHorloge(Horloge horloge);

// Largest step count the step slider holds; the schedule never counts more steps, nor slices.
inline constexpr double NB_PAS_MAX = 1.0e9;

class Simulation : public QObject
{
    Q_OBJECT
public:
    // The default schedule (two days around the present instant in steps of one minute), the
    // observer at longitude 0 and latitude 45 degrees north, no star data yet.
    explicit Simulation(QObject *parent = nullptr);
    ~Simulation() override;
    Simulation(const Simulation &) = delete;
    Simulation &operator=(const Simulation &) = delete;

    // Reads the built-in star catalogue and constellation figures into the process-wide
    // tables; false (after the loaders' messages) when either cannot be read.
    bool chargeEtoiles();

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

    // Instant of step n before the offsets (the slices' skips included), and the scene of the
    // step: realigned on sunrise or sunset when scenar asks for it, decalage added.
    double instantDuPas(int n) const;
    // Slice of step n (0 for the first), and the first step of that slice.
    int trancheDuPas(int n) const;
    int premierPasDeTranche(int n) const;
    void majScene(int n);
    // Moves the schedule so that step numPas shows the instant t (UT seconds, offsets
    // included): the span, the step and the pace are kept, the span shifted as a whole; then
    // shows that step (pasChoisi, the scene). With realignment on sunrise or sunset the event
    // stands for the slice's sunrise or sunset: the other steps of the slice keep their
    // distance to it.
    void allerA(double t);
    // Offset slider at position v of vMax: a fraction of the slice added to the shown instant.
    void majOffset(int v, int vMax);
    // Scene update for the instant t (UT seconds since J2000.0, offsets of the schedule
    // included); emits sceneCalculee.
    void calculeScene(double t);

    // Switch the Moon or the satellites; source 0: the change comes from the sky view's
    // dialog, 1: from the Earth view's dialog (the other dialog then reloads its controls).
    void setDrawLune(bool on, int source);
    void setDrawSatellites(bool on, int source);

    bool drawLune = true;
    bool drawSatellites = false;
    // True while a view shows the Moon whatever drawLune says (the solar-system view): the
    // Moon is then computed even when not drawn. Empty: no such view.
    std::function<bool()> luneMontree;
    int scenar = 0;
    double precision = 0.0001;
    int intervalleMs = 40;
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
    int trancheSynchro = -1;
    int numPas = 0;
    int nbPas = 100;
    QList<TwoLE *> listeTLE;
    QList<SatGeo *> satellites;
    int satCourant = 0;

    Etoile *catalogue = nullptr;
    Constellation *constellations = nullptr;

    // Time zone of the local time shown beside UTC (the desktop's unless chosen).
    QTimeZone fuseau = QTimeZone::systemTimeZone();
    // "18/12/2026 19:03:27 UTC — 20:03:27 heure locale" for the instant t (UT seconds since
    // J2000.0), the local date written too when it is not the UTC one.
    QString texteInstant(double t) const;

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
    // Emitted by the normalisation with the step it chose and the count of steps, before
    // horaireNormalise.
    void pasChoisi(int numPas, int nbPas);
    // Emitted at the end of every normalisation with the corrections it made (0 for none).
    void horaireNormalise(int corrections);
    // Emitted after every scene update with the displayed instant (UT seconds).
    void sceneCalculee(double tAffiche);
    // A switch changed (source as setDrawLune).
    void interrupteursModifies(int source);
};
