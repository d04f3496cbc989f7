/*
 * Builds the program's main window over the Simulation it owns. The command panel's steps and
 * offsets go to the simulation, which computes the scene, and the recorder saves one image per
 * step. The constructor then creates the scheduling and configuration dialogs, the sky, Earth and
 * solar-system views, and the ephemerides and passes dialogs, and registers each context-menu
 * entry and shortcut. Everything after the star-data check depends on that data loading; if it
 * fails, no view is built and pret() stays false. Scenario files pass through one settings record,
 * which is either read from the simulation, views and dialogs or applied to them; after applying
 * it the clock restarts at step 0.
 */
#include "app/caelora.h"

#include "app/commandwidget.h"
#include "app/confdialog.h"
#include "app/enregistrement.h"
#include "app/ephemeridesdialog.h"
#include "app/evenementsfiche.h"
#include "astro/evenements.h"
#include "app/passagesdialog.h"
#include "app/preferences.h"
#include "app/scenariovues.h"
#include "app/timedialog.h"
#include "astro/reperes.h"
#include "gl/confearthdialog.h"
#include "gl/terreglwidget.h"
#include "gl/univglwidget.h"
#include "gl/vuegl.h"
#include "sim/scenario.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

// Rich-text help shown in the aide label by the Help entry and by F1. It describes the panel
// buttons, the context-menu entries and the shortcuts the constructor sets up.
const char *const TEXTE_AIDE =
    "<h4>Interface de commande :</h4><ul><li>Bouton REC : Pour faire un enregistrement des images en vue de faire une vidéo.<br/>Une seule image est enregistrée à chaque pas d'avance de la simulation.</li><li>Bouton PLAY/PAUSE : Pour faire avancer ou stopper la simulation.</li>.<li>Bouton UN_PAS_DIR/Un_PAS_INV : pour faire avancer/reculer la simulation d'un seul pas.</li><li>Bouton INVERSER : Pour inverser le sens de la simulation.</li><li>BOUTON INIT : Pour revenir au début</li><li>Le numéro du pas encours et le nombre de pas total est affiché entre le bouton INIT et le curseur.<br/>Le nombre de pas total dépend de l'ordonnancement choisi (voir menu Ordonnancement).<br/>Le curseur permet de commander le numéro des pas dans les deux sens.</li></ul><h4>Menu contextuel :</h4><ul><li>Ordonnancement :<br/>Affiche une boite de dialogue permettant de modifier les dates et tranches d'observation.</li><li>Configuration :<br/>Pour ajouter des satellites et modifier la position de l'observateur.<br/>Les jeux d'éléments se chargent depuis des fichiers TLE (numéros à 5 chiffres ou Alpha-5, avec ou sans ligne de nom) ou OMM (CSV, JSON, XML), quel que soit le nom du fichier. Un jeu dont le numéro de catalogue est déjà dans la liste la remplace, sauf s'il est plus ancien ; « Vider la liste » les retire tous.<br/>Le « Modèle d'orbite » (Képler + J2 ou SGP4/SDP4) des satellites issus de jeux d'éléments n'est pas enregistré dans le fichier scénario : il reste celui choisi dans la configuration.</li><li>Ecriture scenario :<br/>Pour enregistrer les paramètres de configuration et ordonnancement actuels.</li><li>Lecture scenario :<br/>Pour acquérir les paramètres d'un scénario pré-enregistré.</li><li>Affichage ciel étoilé :<br/>Affiche une vue du ciel étoilé depuis un point d'observation sur Terre.</li><li>Affichage Terre :<br/>Affiche la Terre ou la Lune selon divers point de vue.</li><li>Help :<br/>Affiche cette aide.</li></ul>"
    "<h4>Autres entrées du menu contextuel :</h4><ul>"
    "<li>Aller à :<br/>Amène l'horloge au lever, au coucher, à la culmination du Soleil, aux crépuscules, au lever ou au coucher de la Lune, à ses phases, aux équinoxes et solstices suivants ou précédents (Ctrl+touche, Ctrl+Maj+touche pour le précédent).</li>"
    "<li>Éphémérides du lieu… :<br/>Liste les événements du Soleil et de la Lune d'une période ; un double-clic sur une ligne y amène l'horloge.</li>"
    "<li>Passages… :<br/>Calcule les passages des satellites au-dessus de l'observateur (lever, culmination, coucher, éclairement, visibilité) ; un double-clic sur un passage y amène l'horloge.</li>"
    "<li>À propos de Caelora, Quitter (Ctrl+Q).</li></ul>"
    "<h4>Raccourcis :</h4><ul><li>F1 : cette aide ; Espace : PLAY/PAUSE ; Ctrl+F dans le ciel étoilé : rechercher un astre.</li></ul>";

// Rich text of the About box. aProposSlot replaces %1 with CAELORA_VERSION and adds the licence
// text as the box's detailed text.
const char *const TEXTE_A_PROPOS =
    "<h3>Caelora %1</h3>"
    "<p>Simulateur d'astronomie : le ciel étoilé, la Terre, la Lune, les planètes et les "
    "satellites artificiels au fil d'une horloge simulée.</p>"
    "<p>Logiciel libre, sous la licence publique générale GNU, version 3 ou ultérieure "
    "(GPL-3.0-or-later) ; son texte complet s'affiche avec le bouton des détails ci-dessous.</p>"
    "<p><b>Sources des données :</b></p><ul>"
    "<li>Étoiles : <i>The Bright Star Catalogue</i>, 5<sup>e</sup> édition révisée, "
    "E. D. Hoffleit et W. H. Warren Jr., Astronomical Data Center, NSSDC/ADC, NASA Goddard "
    "Space Flight Center (1991), diffusé par le CDS de Strasbourg (catalogue V/50), copie non "
    "modifiée.</li>"
    "<li>Noms propres des étoiles : ceux approuvés par le groupe de travail de l'UAI sur les noms "
    "d'étoiles ; figures des constellations : culture céleste occidentale "
    "(GPL-2.0-or-later, CC BY-SA 4.0) ; noms français des constellations.</li>"
    "<li>Textures : la Terre, NASA Blue Marble (NASA Earth Observatory, domaine public) ; la "
    "Lune, USGS Astrogeology et Clementine (domaine public) ; Mercure, NASA MESSENGER ; Vénus, "
    "Björn Jónsson (GPL-2.0-or-later) ; Mars, cartes JPL de David Seal ; Jupiter, James "
    "Hastings-Trew (données Cassini).</li>"
    "<li>Lune : termes périodiques des tables 47.A et 47.B de J. Meeus, <i>Astronomical "
    "Algorithms</i> (2<sup>e</sup> édition, 1998).</li></ul>";

} // namespace

Caelora::Caelora(QWidget *parent) : Brevant(parent)
{
    setWindowTitle("Caelora");

    const int W = minimumSizeHint().width();
    const int Wc = commande->minimumSizeHint().width();
    const int H = minimumSizeHint().height();
    const QRect bureau = QGuiApplication::primaryScreen()->geometry();
    // The fixed width is the screen width less what the window adds around the panel, so the panel
    // gets the rest. With a 1920-pixel screen, W 700 and Wc 680, the window is 1900 wide and as
    // tall as its minimum hint.
    setFixedSize(bureau.width() - (W - Wc), H);
    // Placed at the screen's top-left corner, so the strip runs across the top of the screen.
    move(0, 0);

    // The base class sent the panel's steps to its title update. Here they go to majSceneSlot
    // instead (connected below), so the base connection is dropped.
    disconnect(commande, &CommandWidget::isTime, this, &Brevant::timeOutSlot);
    // The recorder is given the panel. majSceneSlot and allerAEvenement call enregistrePas after
    // each scene, and the views it records are attached once they exist.
    enregistreur = new Enregistreur(commande, this);

    // Default file and error callbacks. They are public members, so a caller can replace them. A
    // nullptr parent makes the dialogs and boxes top-level.
    demandeFichierEcriture = [](const QString &titre) {
        return ::demandeFichierEcriture(nullptr, titre, SorteFichier::Scenario);
    };
    demandeFichierLecture = [](const QString &titre) {
        return ::demandeFichierLecture(nullptr, titre, SorteFichier::Scenario);
    };
    signaleErreur = [](const QString &titre, const QString &texte) {
        QMessageBox::warning(nullptr, titre, texte, QMessageBox::Ok);
    };

    // The panel follows the schedule's steps; its steps and offsets drive the scene.
    connect(&sim, &Simulation::pasChoisi, commande, &CommandWidget::setPas);
    // The panel's timer interval comes from the simulation; playpauseSlot reads it each time PLAY
    // starts the timer.
    commande->intervalleMs = sim.intervalleMs;
    // The pasChoisi connection is made first, so a step chosen during this first normalisation
    // reaches the panel. starsView is still null here, so no scene is computed yet.
    synchroTimeDialogSlot();
    // From here on, each step the panel reports, whether from the timer, a button or the slider,
    // computes the scene and records it. Each offset change goes to majOffsetSlot.
    connect(commande, &CommandWidget::isTime, this, &Caelora::majSceneSlot);
    connect(commande, &CommandWidget::isOffset, this, &Caelora::majOffsetSlot);

    // Scheduling dialog: sends the schedule, shows the corrections and the displayed instant.
    timeDialog = new TimeDialog(sim, this);
    connect(timeDialog, &TimeDialog::doSynchro, this, &Caelora::synchroTimeDialogSlot);
    connect(&sim, &Simulation::accelModifiee, timeDialog, &TimeDialog::setAccel);
    connect(&sim, &Simulation::creneauModifie, timeDialog, &TimeDialog::setCreneau);
    connect(&sim, &Simulation::periodeModifiee, timeDialog, &TimeDialog::setPeriode);
    connect(&sim, &Simulation::horaireNormalise, timeDialog, &TimeDialog::horaireNormaliseSlot);
    connect(&sim, &Simulation::sceneCalculee, timeDialog, &TimeDialog::majCourantSlot);
    // Each computed scene writes its instant, as the simulation formats it, into the panel's date
    // label.
    connect(&sim, &Simulation::sceneCalculee, this,
            [this](double t) { commande->labelDate->setText(sim.texteInstant(t)); });
    // Each QAction added to the window becomes a context-menu entry, because the base sets
    // Qt::ActionsContextMenu; the order of the addAction calls is the menu's order.
    auto *actionOrdonnancement = new QAction("&Ordonnancement", this);
    connect(actionOrdonnancement, &QAction::triggered, this, &Caelora::showTimeDialogSlot);
    addAction(actionOrdonnancement);

    confDialog = new ConfDialog(sim, this);
    // Fills the dialog's satellite list from the simulation before the dialog is first shown.
    confDialog->refreshSatList();

    auto *actionConfiguration = new QAction("&Configuration", this);
    connect(actionConfiguration, &QAction::triggered, this, &Caelora::showConfDialogSlot);
    addAction(actionConfiguration);
    auto *actionEcriture = new QAction("&Ecriture Scenario", this);
    connect(actionEcriture, &QAction::triggered, this, &Caelora::saveSceneSlot);
    addAction(actionEcriture);
    auto *actionLecture = new QAction("&Lecture Scenario", this);
    connect(actionLecture, &QAction::triggered, this, &Caelora::loadSceneSlot);
    addAction(actionLecture);

    // The help label has no parent, so it is its own window and is deleted in the destructor. It
    // is made before the star-data check, so closeEvent can always close it.
    aide = new QLabel(QString::fromUtf8(TEXTE_AIDE));
    aide->setWindowTitle("Aide Caelora");
    aide->setTextFormat(Qt::RichText);

    // Without the star data there is nothing to show: the caller ends the program.
    if (!sim.chargeEtoiles())
        return;

    // Reached only when the star data loaded. The three views have no parent: each is a top-level
    // window that the destructor deletes.
    starsView = new StarsWidget(720, 500, sim.catalogue, sim.constellations, &sim);
    ConfStarsDialog::attache(starsView);
    // Lets the recorder save images of the sky view; the Earth view is attached the same way
    // below.
    enregistreur->branchVueCiel(starsView);
    starsView->evenementsDuJour = EvenementsFiche(sim);  // the selection's rise and set
    auto *actionStars = new QAction(QStringLiteral("&Affichage ciel étoilé"), this);
    connect(actionStars, &QAction::triggered, this, &Caelora::showStarsSlot);
    addAction(actionStars);

    terreView = new TerreGLWidget(&sim);
    ConfEarthDialog::attache(terreView);
    enregistreur->branchVueTerre(terreView);  // recorded from its frame buffer
    auto *actionTerre = new QAction(QStringLiteral("&Affichage Terre"), this);
    connect(actionTerre, &QAction::triggered, this, &Caelora::showTerreSlot);
    addAction(actionTerre);

    univView = new UnivGLWidget(&sim);
    // The simulation asks through this callback whether the solar-system view is on screen;
    // showUnivSlot relies on that. The destructor clears the callback before deleting univView.
    sim.luneMontree = [this] { return univView && univView->isVisible(); };
    auto *actionUniv = new QAction(QStringLiteral("&Affichage Système solaire"), this);
    connect(actionUniv, &QAction::triggered, this, &Caelora::showUnivSlot);
    addAction(actionUniv);

    actionHelp = new QAction("&Help", this);
    connect(actionHelp, &QAction::triggered, this, &Caelora::afficheHelpSlot);
    addAction(actionHelp);
    // The entries beyond the document's eight come after them.

    // "Aller à": next and previous event of each kind, Ctrl+key and Ctrl+Shift+key.
    struct Saut {
        // One row of the "Aller à" menu: the event kind, its label, the letter or digit of its
        // shortcut, and whether the label is feminine, which selects the adjective's form.
        evenements::Genre genre;
        const char *nom;
        Qt::Key touche;
        bool feminin;
    };
    // Sixteen kinds, each giving a next and a previous entry, 32 actions in all. Each key belongs
    // to one kind only.
    const Saut sauts[] = {
        {evenements::Genre::LeverSoleil, "Lever du Soleil", Qt::Key_L, false},
        {evenements::Genre::CoucherSoleil, "Coucher du Soleil", Qt::Key_K, false},
        {evenements::Genre::CulminationSoleil, "Culmination du Soleil", Qt::Key_U, true},
        {evenements::Genre::DebutCrepusculeCivil, "Début du crépuscule civil", Qt::Key_1, false},
        {evenements::Genre::FinCrepusculeCivil, "Fin du crépuscule civil", Qt::Key_4, true},
        {evenements::Genre::DebutCrepusculeNautique, "Début du crépuscule nautique", Qt::Key_2, false},
        {evenements::Genre::FinCrepusculeNautique, "Fin du crépuscule nautique", Qt::Key_5, true},
        {evenements::Genre::DebutCrepusculeAstronomique, "Début du crépuscule astronomique", Qt::Key_3, false},
        {evenements::Genre::FinCrepusculeAstronomique, "Fin du crépuscule astronomique", Qt::Key_6, true},
        {evenements::Genre::LeverLune, "Lever de la Lune", Qt::Key_J, false},
        {evenements::Genre::CoucherLune, "Coucher de la Lune", Qt::Key_H, false},
        {evenements::Genre::NouvelleLune, "Nouvelle lune", Qt::Key_7, true},
        {evenements::Genre::PremierQuartier, "Premier quartier", Qt::Key_8, false},
        {evenements::Genre::PleineLune, "Pleine lune", Qt::Key_9, true},
        {evenements::Genre::DernierQuartier, "Dernier quartier", Qt::Key_0, false},
        {evenements::Genre::Saisons, "Équinoxe ou solstice", Qt::Key_E, false},
    };
    menuAllerA = new QMenu(QStringLiteral("Aller à"), this);
    for (const Saut &s : sauts) {
        // sens +1 builds the next entry and -1 the previous one. For PleineLune the labels are
        // "Pleine lune suivante" and "Pleine lune précédente", and the shortcuts are Ctrl+9 and
        // Ctrl+Shift+9.
        for (int sens : {+1, -1}) {
            auto *a = menuAllerA->addAction(
                QStringLiteral("%1 %2").arg(QString::fromUtf8(s.nom),
                                            sens > 0 ? (s.feminin ? QStringLiteral("suivante") : QStringLiteral("suivant"))
                                                     : (s.feminin ? QStringLiteral("précédente") : QStringLiteral("précédent"))));
            // The object name joins the kind's integer value and the direction, for example
            // allerA_<n>_precedent.
            a->setObjectName(QStringLiteral("allerA_%1_%2").arg(int(s.genre)).arg(sens > 0 ? "suivant" : "precedent"));
            a->setShortcut(QKeySequence(int(Qt::CTRL) | (sens > 0 ? 0 : int(Qt::SHIFT)) | int(s.touche)));
            // ApplicationShortcut makes the key work in whichever of the program's windows is
            // active, not only in this one.
            a->setShortcutContext(Qt::ApplicationShortcut);
            // Kind and direction are captured by value: sauts is a local array that is gone once
            // the constructor returns, while the lambda lives as long as the action.
            const int genre = int(s.genre);
            connect(a, &QAction::triggered, this, [this, genre, sens] { allerAEvenement(genre, sens); });
        }
        // A separator after each pair keeps the next and previous entries of one kind together.
        menuAllerA->addSeparator();
    }
    // The submenu's own action is added to the window, so the submenu appears as a single "Aller
    // à" entry of the context menu.
    addAction(menuAllerA->menuAction());

    ephemeridesDialog = new EphemeridesDialog(sim, this);
    auto *actionEphemerides = new QAction(QStringLiteral("Éphémérides du lieu…"), this);
    connect(actionEphemerides, &QAction::triggered, this, [this] {
        // Each opening starts the list at the instant shown now, not where the dialog was last
        // left.
        ephemeridesDialog->depuisInstantAffiche();
        ephemeridesDialog->show();
    });
    addAction(actionEphemerides);
    // The passes dialog needs the sky view, which is why it is built after the star-data check.
    passagesDialog = new PassagesDialog(sim, starsView, this);
    // When a pass moves the clock, the schedule is normalised again and the scheduling dialog
    // reloads from the simulation.
    passagesDialog->horaireModifie = [this] {
        synchroTimeDialogSlot();
        timeDialog->majDepuisSimulation();
    };
    // When the dialog changes the satellite list, the configuration dialog's list is refreshed to
    // match.
    passagesDialog->listeModifiee = [this] { confDialog->refreshSatList(); };
    auto *actionPassages = new QAction(QStringLiteral("&Passages…"), this);
    connect(actionPassages, &QAction::triggered, passagesDialog, &QWidget::show);
    addAction(actionPassages);

    // The views' images are saved where the last one was.
    auto demandeImage = [](QWidget *parent, const QString &titre, const QString &,
                           const QString &filtre) {
        // The suggested name (third argument) is ignored. The view's own filter is offered,
        // followed by an all-files filter.
        return ::demandeFichierEcriture(parent, titre, SorteFichier::Image,
                                        filtre + QStringLiteral(";;Tous les fichiers (*)"));
    };
    starsView->demandeNomFichier = demandeImage;
    terreView->demandeNomFichier = demandeImage;
    univView->demandeNomFichier = demandeImage;

    // The About box itself is built only on first use, in aProposSlot.
    actionAPropos = new QAction(QStringLiteral("À propos de Caelora"), this);
    connect(actionAPropos, &QAction::triggered, this, &Caelora::aProposSlot);
    addAction(actionAPropos);
    // Quitter closes the main window, which runs closeEvent to close every other window.
    actionQuitter = new QAction(QStringLiteral("Quitter"), this);
    connect(actionQuitter, &QAction::triggered, this, &QWidget::close);
    addAction(actionQuitter);

    // Keys of the whole program, whichever of its windows is active. Space in a text field
    // still types a space: the field takes the key before the shortcut.
    actionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // QKeySequence::Quit is the platform's standard quit sequence.
    actionQuitter->setShortcut(QKeySequence(QKeySequence::Quit));
    for (QAction *a : {actionHelp, actionQuitter})
        a->setShortcutContext(Qt::ApplicationShortcut);
    auto *espace = new QShortcut(QKeySequence(Qt::Key_Space), this);
    espace->setContext(Qt::ApplicationShortcut);
    // Space clicks the PLAY button, so it toggles playback exactly as the mouse does, including
    // the button label and the offset slider's state.
    connect(espace, &QShortcut::activated, commande->boutonPlay, &QPushButton::click);

    // With the views now built, this normalisation also computes the scene of the chosen step. The
    // next call then computes and records the current step.
    synchroTimeDialogSlot();
    majSceneSlot(sim.numPas);
}

Caelora::~Caelora()
{
    // Cleared first: the callback reads univView, so the simulation must not call it once univView
    // is deleted.
    sim.luneMontree = nullptr;
    delete terreView;  // the views before the satellites they read
    delete univView;
    delete starsView;
    // The help label and the About box have no parent either, so they are deleted here; deleting a
    // null pointer does nothing.
    delete aide;
    delete aPropos;
}

// Called by the scheduling dialog, by the passes dialog, and twice by the constructor.
void Caelora::synchroTimeDialogSlot()
{
    sim.normaliseHoraire();
    // The scene follows the step the normalisation chose, so that the panel, the "Courant"
    // row and the views show one instant. Before the star data are loaded there is no scene.
    if (starsView)
        majSceneSlot(sim.numPas);
}

bool Caelora::demarreAuLieuEnregistre()
{
    // Both the saved place and the observer update must succeed. If lieuParDefaut finds nothing or
    // setObserver returns false, nothing more changes and false is returned.
    double lon = 0.0, lat = 0.0;
    if (!lieuParDefaut(&lon, &lat) || !setObserver(lon, lat))
        return false;
    // The configuration dialog shows the new position. The scene is recomputed at the current
    // instant only when the views exist.
    confDialog->syncPosition(obsLon, obsLat);
    if (starsView)
        sim.calculeScene(sim.tCourant);
    return true;
}

// ---------------------------------------------------------------- scenario files

ReglagesScenario Caelora::reglagesScenario() const
{
    // Dereferences starsView and terreView, so the views must be built (pret() true).
    return reglagesActuels(sim, *starsView, *terreView);
}

void Caelora::saveSceneSlot()
{
    // An empty name means the dialog was cancelled, and nothing is written.
    const QString nom = demandeFichierEcriture(QStringLiteral("Fichier Ecriture Scenario ?"));
    if (nom.isEmpty())
        return;
    ecritScenario(nom);
}

bool Caelora::ecritScenario(const QString &fichier)
{
    QString raison;
    // raison receives the writer's explanation. When writing fails, it is shown with the file's
    // native path.
    if (ecritFichierScenario(fichier, reglagesScenario(), &raison))
        return true;
    signaleErreur(QStringLiteral("ERREUR"),
                  QStringLiteral("Le scénario n'a pas été enregistré dans %1 :\n%2")
                      .arg(QDir::toNativeSeparators(fichier), raison));
    return false;
}

void Caelora::loadSceneSlot()
{
    const QString nom = demandeFichierLecture(QStringLiteral("Fichier Lecture Scenario ?"));
    // An empty name means the dialog was cancelled, and nothing is read.
    if (nom.isEmpty())
        return;
    chargeScenario(nom);
}

bool Caelora::chargeScenario(const QString &fichier, LectureScenario *issue)
{
    // Working copy: the owners' current values, the sky view's settings at their defaults.
    ReglagesScenario r = reglagesAvantLecture(sim, *starsView, *terreView);

    QString detail;
    // The reader fills r from the file and sets detail on failure. r is applied only when the
    // result is Lue, so a refused file leaves every owner as it was.
    const LectureScenario lecture = lisFichierScenario(fichier, r, &detail);
    // The outcome is handed back before any error box, so the caller learns it on failure too.
    if (issue)
        *issue = lecture;
    switch (lecture) {
    case LectureScenario::OuvertureImpossible:
        signaleErreur(QStringLiteral("ERREUR OPEN"),
                      QStringLiteral("Le scénario %1 n'a pas pu être lu :\n%2")
                          .arg(QDir::toNativeSeparators(fichier), detail));
        return false;
    case LectureScenario::ValeurErronee:
    case LectureScenario::AucuneCle:
        // the reader has written the same line to the diagnostic output
        signaleErreur(QStringLiteral("ERREUR"), detail);
        return false;
    case LectureScenario::Lue:
        break;
    }
    appliqueScenario(r);
    return true;
}

void Caelora::appliqueScenario(const ReglagesScenario &r)
{
    // Settings go to their owners first. The return value says whether the Earth view's viewpoint
    // changed, which decides below between a new projection and a plain repaint.
    const bool pdvTerreChange = appliqueReglages(sim, *starsView, *terreView, r);

    // Dialogs reloaded (the observer shown by the configuration), sky view geometry and colours.
    confDialog->syncPosition(obsLon, obsLat);
    // The dialogs read back from their owners only after the record is applied, so they show the
    // new values.
    timeDialog->majDepuisSimulation();
    // These casts rely on the dialogs attached by ConfStarsDialog::attache and
    // ConfEarthDialog::attache in the constructor.
    static_cast<ConfStarsDialog *>(starsView->confDialog)->syncFromView();
    static_cast<ConfEarthDialog *>(terreView->dialogueConf)->syncFromView();
    starsView->updateViewGeometry();
    starsView->applyColorMode();

    // 3D views. A new viewpoint brings its own field and distance; the gains and the camera
    // angles are applied by every paint, so a repaint is enough to show them.
    if (pdvTerreChange)
        terreView->majProjection();
    else if (terreView->isVisible())
        terreView->update();
    // The solar-system view is reprojected only while it is visible.
    if (univView->isVisible())
        univView->majProjection();

    // Restart at step 0 (offset 0, forward), then the start instant itself, without decalage.
    commande->initButtonSlot();
    // initButtonSlot emits isTime(0), which computes step 0 through majSceneSlot. This call then
    // computes the scene at tdeb itself.
    sim.calculeScene(sim.tdeb);
}

void Caelora::majSceneSlot(int n)
{
    // The step's scene is computed first, so the recorder saves the images of this step, one per
    // step.
    sim.majScene(n);
    enregistreur->enregistrePas();
}

void Caelora::allerAEvenement(int genre, int sens)
{
    // The search uses the observer's longitude and latitude and starts from the instant shown
    // (tAffiche), in the direction given by sens.
    evenements::Lieu lieu;
    lieu.lon = obsLon;
    lieu.lat = obsLat;
    evenements::Evenement e;
    // When prochain finds no event, the box says none lay within 400 days of the shown instant,
    // and the clock stays where it was.
    if (!evenements::prochain(evenements::Genre(genre), lieu, sim.tAffiche, sens, &e)) {
        signaleErreur(QStringLiteral("Aller à"),
                      QStringLiteral("Aucun événement de ce genre dans les 400 jours %1 le %2.")
                          .arg(sens > 0 ? QStringLiteral("qui suivent") : QStringLiteral("qui précèdent"),
                               sim.texteInstant(sim.tAffiche)));
        return;
    }
    // The clock jumps to the event's instant, and that image is recorded as a step is.
    sim.allerA(e.t);
    enregistreur->enregistrePas();
}

void Caelora::majOffsetSlot(int v)
{
    // The offset goes with the panel's bound maxOffset; the slider ranges from -maxOffset to
    // maxOffset.
    sim.majOffset(v, commande->maxOffset);
}

void Caelora::showTimeDialogSlot()
{
    timeDialog->show();
}

void Caelora::showConfDialogSlot()
{
    confDialog->show();
}

void Caelora::showStarsSlot()
{
    starsView->show();
}

void Caelora::showTerreSlot()
{
    terreView->show();
}

void Caelora::showUnivSlot()
{
    // Read before show(), which makes the view visible. If neither drawLune was set nor the view
    // was already visible, the Moon was not being computed, so it is brought up to date after
    // showing.
    const bool luneAJour = sim.drawLune || univView->isVisible();
    univView->show();
    // The Moon is computed only while something shows it: bring it to the current instant.
    if (!luneAJour)
        sim.calculeScene(sim.tCourant);
}

void Caelora::afficheHelpSlot()
{
    aide->show();
}

void Caelora::aProposSlot()
{
    // Built once and kept; later calls only show it again.
    if (!aPropos) {
        aPropos = new QMessageBox(QMessageBox::Information, QStringLiteral("À propos de Caelora"),
                                  QString::fromUtf8(TEXTE_A_PROPOS).arg(QStringLiteral(CAELORA_VERSION)),
                                  QMessageBox::Close);
        aPropos->setTextFormat(Qt::RichText);
        aPropos->setIconPixmap(QIcon(QStringLiteral(":/icone")).pixmap(64, 64));
        QFile licence(QStringLiteral(":/LICENSE"));
        // When the licence resource cannot be opened, the box has no detailed text.
        if (licence.open(QIODevice::ReadOnly))
            aPropos->setDetailedText(QString::fromUtf8(licence.readAll()));
        // Non-modal, so the other windows stay usable. raise and activateWindow bring an already
        // open box to the front.
        aPropos->setModal(false);
    }
    aPropos->show();
    aPropos->raise();
    aPropos->activateWindow();
}

void Caelora::closeEvent(QCloseEvent *event)
{
    // Closing the main window closes the other windows too, since the views, the help label and
    // the About box are top-level windows. Pointers are checked because passagesDialog and the
    // views stay null when the star data did not load, and aPropos stays null until first shown.
    if (timeDialog)
        timeDialog->close();
    if (confDialog)
        confDialog->close();
    if (passagesDialog)
        passagesDialog->close();
    if (univView && univView->isVisible())
        univView->close();
    if (terreView && terreView->isVisible())
        terreView->close();
    if (starsView && starsView->isVisible())
        starsView->close();
    aide->close();
    if (aPropos)
        aPropos->close();
    event->accept();
}
