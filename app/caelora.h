#pragma once
// Main window: the command panel, the context menu, and the views and dialogs it opens over
// the simulation it owns. The views and dialogs read and write the simulation, not the window.
#include "app/brevant.h"
#include "sim/simulation.h"

#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMessageBox;
class ConfDialog;
class EphemeridesDialog;
class QMenu;
class PassagesDialog;
class Enregistreur;
class StarsWidget;
class TerreGLWidget;
class TimeDialog;
class UnivGLWidget;
struct ReglagesScenario;
enum class LectureScenario;

class Caelora : public Brevant
{
    Q_OBJECT
public:
    // Builds the windows over the simulation; without the star data (a message has said why)
    // no view is built and pret() is false.
    explicit Caelora(QWidget *parent = nullptr);
    ~Caelora() override;

    // The star data were read and the views built.
    bool pret() const { return starsView != nullptr; }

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

    // Moves the observer to the place saved by "Enregistrer comme lieu par défaut", if one is
    // saved, and shows it; otherwise the observer the simulation starts with stays. True when
    // a saved place was applied.
    bool demarreAuLieuEnregistre();

    // Asks for the scenario file to write, or to read, with the given caption; an empty
    // name cancels. The standard file dialogs unless replaced.
    std::function<QString(const QString &titre)> demandeFichierEcriture;
    std::function<QString(const QString &titre)> demandeFichierLecture;
    // Shows an error met with a scenario file. A modal warning box unless replaced.
    std::function<void(const QString &titre, const QString &texte)> signaleErreur;

    Simulation sim;
    TimeDialog *timeDialog = nullptr;
    ConfDialog *confDialog = nullptr;
    StarsWidget *starsView = nullptr;  // sky view, top-level
    TerreGLWidget *terreView = nullptr;  // Earth-neighbourhood view, top-level
    UnivGLWidget *univView = nullptr;  // solar-system view, top-level
    Enregistreur *enregistreur = nullptr;  // REC
    PassagesDialog *passagesDialog = nullptr;  // "Passages…"

    EphemeridesDialog *ephemeridesDialog = nullptr;
    QMenu *menuAllerA = nullptr;  // next and previous event of each kind

    // Moves the clock to the next (sens > 0) or previous (sens < 0) event of kind genre
    // (evenements::Genre) at the observer's place, from the instant shown.
    void allerAEvenement(int genre, int sens);

    QLabel *aide = nullptr;
    QAction *actionHelp = nullptr;  // F1 in every window
    QAction *actionAPropos = nullptr;  // "À propos de Caelora": version, licence, data sources
    QAction *actionQuitter = nullptr;  // Ctrl+Q in every window
    QMessageBox *aPropos = nullptr;  // built when first shown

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
    void aProposSlot();

protected:
    void closeEvent(QCloseEvent *event) override;
};
