#include "app/caelora.h"

#include "app/commandwidget.h"
#include "app/scenario.h"
#include "app/timedialog.h"
#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/vecmat.h"
#include "astro/soleil.h"
#include "gl/confearthdialog.h"
#include "gl/terreglwidget.h"
#include "gl/univglwidget.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "sky/confdialog.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const TEXTE_AIDE =
    "<h4>Interface de commande :</h4><ul><li>Bouton REC : Pour faire un enregistrement des images en vue de faire une vidéo.<br/>Une seule image est enregistrée à chaque pas d'avance de la simulation.</li><li>Bouton PLAY/PAUSE : Pour faire avancer ou stopper la simulation.</li>.<li>Bouton UN_PAS_DIR/Un_PAS_INV : pour faire avancer/reculer la simulation d'un seul pas.</li><li>Bouton INVERSER : Pour inverser le sens de la simulation.</li><li>BOUTON INIT : Pour revenir au début</li><li>Le numéro du pas encours et le nombre de pas total est affiché entre le bouton INIT et le curseur.<br/>Le nombre de pas total dépend de l'ordonnancement choisi (voir menu Ordonnancement).<br/>Le curseur permet de commander le numéro des pas dans les deux sens.</li></ul><h4>Menu contextuel :</h4><ul><li>Ordonnancement :<br/>Affiche une boite de dialogue permettant de modifier les dates et tranches d'observation.</li><li>Configuration :<br/>Pour ajouter des satellites et modifier la position de l'observateur.<br/>Les jeux d'éléments se chargent depuis des fichiers TLE (numéros à 5 chiffres ou Alpha-5, avec ou sans ligne de nom) ou OMM (CSV, JSON, XML), quel que soit le nom du fichier. Un jeu dont le numéro de catalogue est déjà dans la liste la remplace, sauf s'il est plus ancien ; « Vider la liste » les retire tous.<br/>Le « Modèle d'orbite » (Képler + J2 ou SGP4/SDP4) des satellites issus de jeux d'éléments n'est pas enregistré dans le fichier scénario : il reste celui choisi dans la configuration.</li><li>Ecriture scenario :<br/>Pour enregistrer les paramètres de configuration et ordonnancement actuels.</li><li>Lecture scenario :<br/>Pour acquérir les paramètres d'un scénario pré-enregistré.</li><li>Affichage ciel étoilé :<br/>Affiche une vue du ciel étoilé depuis un point d'observation sur Terre.</li><li>Affichage Terre :<br/>Affiche la Terre ou la Lune selon divers point de vue.</li><li>Help :<br/>Affiche cette aide.</li></ul>";

// Smallest window and acceleration the scheduling dialog accepts.
constexpr double CRENEAU_MIN_S = 0.01;
constexpr double ACCEL_MIN = 0.01;

} // namespace

namespace {
Horloge horlogeFixee = nullptr;
} // namespace

void fixeHorloge(Horloge horloge)
{
    horlogeFixee = horloge;
}

double instantPresent()
{
    if (horlogeFixee)
        return std::floor(horlogeFixee());
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    const qint64 J = maintenant.date().toJulianDay();
    const QTime h = maintenant.time();
    return (double(J) - 0.5 - JJ2000) * SECONDES_PAR_JOUR + 3600.0 * h.hour() + 60.0 * h.minute()
        + h.second();
}

Caelora::Caelora(QWidget *parent) : Brevant(parent)
{
    setWindowTitle("Caelora");

    const int W = minimumSizeHint().width();
    const int Wc = commande->minimumSizeHint().width();
    const int H = minimumSizeHint().height();
    const QRect bureau = QGuiApplication::primaryScreen()->geometry();
    setFixedSize(bureau.width() - (W - Wc), H);
    move(0, 0);

    disconnect(commande, &CommandWidget::isTime, this, &Brevant::timeOutSlot);
    initEnregistrement();

    demandeFichierEcriture = [](const QString &titre) {
        return QFileDialog::getSaveFileName(nullptr, titre, QStringLiteral("."));
    };
    demandeFichierLecture = [](const QString &titre) {
        return QFileDialog::getOpenFileName(nullptr, titre, QStringLiteral("."));
    };
    signaleErreur = [](const QString &titre, const QString &texte) {
        QMessageBox::warning(nullptr, titre, texte, QMessageBox::Ok);
    };

    intervalleMs = 40;
    precision = 0.0001;
    accel = 1500;
    dureePas = 60;

    const double present = instantPresent();
    scenar = 0;
    satCourant = 0;
    tCourant = present;
    tdeb = present - SECONDES_PAR_JOUR;
    tfin = present + SECONDES_PAR_JOUR;
    periode = SECONDES_PAR_JOUR;
    creneau = SECONDES_PAR_JOUR;
    decalageCurseur = 0;
    decalage = 0;

    setObserver(0.0, PI / 4);
    initPlanets(0, 1);

    commande->intervalleMs = intervalleMs;
    synchroTimeDialogSlot();
    connect(commande, &CommandWidget::isTime, this, &Caelora::majSceneSlot);
    connect(commande, &CommandWidget::isOffset, this, &Caelora::majOffsetSlot);

    // Scheduling dialog: sends the schedule, shows the corrections and the displayed instant.
    timeDialog = new TimeDialog(this, this);
    connect(timeDialog, &TimeDialog::doSynchro, this, &Caelora::synchroTimeDialogSlot);
    connect(this, &Caelora::accelModifiee, timeDialog, &TimeDialog::setAccel);
    connect(this, &Caelora::creneauModifie, timeDialog, &TimeDialog::setCreneau);
    connect(this, &Caelora::periodeModifiee, timeDialog, &TimeDialog::setPeriode);
    connect(this, &Caelora::horaireNormalise, timeDialog, &TimeDialog::horaireNormaliseSlot);
    connect(this, &Caelora::sceneCalculee, timeDialog, &TimeDialog::majCourantSlot);
    auto *actionOrdonnancement = new QAction("&Ordonnancement", this);
    connect(actionOrdonnancement, &QAction::triggered, this, &Caelora::showTimeDialogSlot);
    addAction(actionOrdonnancement);

    confDialog = new ConfDialog(this, this);

    // Sample satellite, read straight from the built-in orbit file: the start-up creates,
    // changes and deletes nothing in the working directory.
    auto *bidon = new SatGeo;
    if (bidon->lireFichier(":/bidon"))
        satellites.append(bidon);
    else
        delete bidon;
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

    aide = new QLabel(QString::fromUtf8(TEXTE_AIDE));
    aide->setWindowTitle("Aide Caelora");
    aide->setTextFormat(Qt::RichText);

    drawLune = true;
    drawSatellites = false;

    catalogue = loadStarCatalogue();
    if (!catalogue)
        std::exit(1);
    constellations = loadConstellations();
    if (!constellations)
        std::exit(1);

    starsView = new StarsWidget(720, 500, catalogue, constellations, this);
    auto *actionStars = new QAction(QStringLiteral("&Affichage ciel étoilé"), this);
    connect(actionStars, &QAction::triggered, this, &Caelora::showStarsSlot);
    addAction(actionStars);

    terreView = new TerreGLWidget(this);
    branchVueTerre(terreView);  // recorded from its frame buffer
    auto *actionTerre = new QAction(QStringLiteral("&Affichage Terre"), this);
    connect(actionTerre, &QAction::triggered, this, &Caelora::showTerreSlot);
    addAction(actionTerre);

    univView = new UnivGLWidget(this);
    auto *actionUniv = new QAction(QStringLiteral("&Affichage Système solaire"), this);
    connect(actionUniv, &QAction::triggered, this, &Caelora::showUnivSlot);
    addAction(actionUniv);

    actionHelp = new QAction("&Help", this);
    connect(actionHelp, &QAction::triggered, this, &Caelora::afficheHelpSlot);
    addAction(actionHelp);

    synchroTimeDialogSlot();
    majSceneSlot(numPas);
}

Caelora::~Caelora()
{
    delete terreView;  // the views before the satellites they read
    delete univView;
    delete starsView;
    qDeleteAll(satellites);
    qDeleteAll(listeTLE);
    delete aide;
}

int Caelora::normaliseHoraire()
{
    int corrections = 0;
    // Values no dialog offers but a scenario file may hold: corrected rather than divided by.
    if (!(periode > 0) || !std::isfinite(periode)) {
        periode = SECONDES_PAR_JOUR;
        corrections |= PeriodeCorrigee;
    }
    if ((tfin - tdeb) / periode > NB_PAS_MAX) {
        // More slices than the panel can count (a scenario file may hold them; the dialog
        // refuses them): the slice is lengthened so that the whole span is still scheduled.
        periode = (tfin - tdeb) / NB_PAS_MAX;
        corrections |= PeriodeCorrigee;
    }
    if (!(creneau >= CRENEAU_MIN_S) || !std::isfinite(creneau)) {
        creneau = CRENEAU_MIN_S;
        corrections |= CreneauCorrige;
    }
    if (creneau > periode) {
        creneau = periode;
        corrections |= CreneauCorrige;
    }
    if (!(accel >= ACCEL_MIN) || !std::isfinite(accel)) {
        accel = ACCEL_MIN;
        corrections |= AccelCorrigee;
    }
    trancheSynchro = -1;
    decalageSynchro = 0;

    const double D = intervalleMs * accel * 0.001;
    if (D > creneau) {
        dureePas = creneau;
        accel = creneau / (intervalleMs * 0.001);
        corrections |= AccelCorrigee;
    } else {
        dureePas = D;
    }

    const double etendue = tfin - tdeb;
    const int m = tronqueInt(etendue / periode);
    const double R = etendue - m * periode;
    double simule = std::min(R, creneau) + m * creneau;
    if (simule / dureePas > NB_PAS_MAX) {
        // A step so short that the count would overflow the panel: lengthen it.
        dureePas = simule / NB_PAS_MAX;
        accel = dureePas / (intervalleMs * 0.001);
        corrections |= AccelCorrigee;
    }
    nbPas = tronqueInt(simule / dureePas);
    if (nbPas < 1) {
        // An empty span (end not after the start, or shorter than a step): the schedule keeps
        // the single step at its start, so the clock never runs a meaningless count.
        nbPas = 1;
        corrections |= HoraireVide;
    }

    // The step is found from the instant of the schedule itself: when tCourant still holds the
    // last step's instant, the time offset and the sunrise/sunset shift it includes are left
    // out, otherwise every normalisation would move the clock on by them.
    double tHoraire = tCourant == tCourantDuPas ? tPasSansDecalage : tCourant;
    if (tHoraire < tdeb || tHoraire >= tfin) {
        tCourant = tdeb;
        tHoraire = tdeb;
    }
    const int u = tronqueInt((tHoraire - tdeb) / periode);
    const double R2 = (tHoraire - tdeb) - u * periode;
    numPas = tronqueInt((std::min(R2, creneau) + u * creneau) / dureePas);
    if (numPas > nbPas - 1)
        numPas = nbPas - 1;
    if (numPas < 0)
        numPas = 0;

    if (corrections & PeriodeCorrigee)
        emit periodeModifiee(periode);
    if (corrections & CreneauCorrige)
        emit creneauModifie(creneau);
    if (corrections & AccelCorrigee)
        emit accelModifiee(accel);
    commande->setPas(numPas, nbPas);
    emit horaireNormalise(corrections);
    return corrections;
}

void Caelora::synchroTimeDialogSlot()
{
    normaliseHoraire();
    // The scene follows the step the normalisation chose, so that the panel, the "Courant"
    // row and the views show one instant. Before the star data are loaded there is no scene.
    if (catalogue)
        majSceneSlot(numPas);
}

int Caelora::appliqueAccelScenario()
{
    if (creneau > periode)
        creneau = periode;
    if (accel < 0) {
        dureePas = creneau / -accel;
        accel = dureePas / (intervalleMs * 0.001);
    } else {
        dureePas = accel * intervalleMs * 0.001;
    }
    if (creneau < dureePas) {
        dureePas = creneau;
        accel = creneau / (intervalleMs * 0.001);
    }
    return normaliseHoraire();
}

void Caelora::remiseAuPresent()
{
    const double present = instantPresent();
    tCourant = present;
    tdeb = present - SECONDES_PAR_JOUR;
    tfin = present + SECONDES_PAR_JOUR;
    accel = 1500;
    creneau = SECONDES_PAR_JOUR;
    periode = SECONDES_PAR_JOUR;
    decalageCurseur = 0;
    decalage = 0;
}

// ---------------------------------------------------------------- scenario files

void Caelora::valeursVueTerre(ReglagesScenario &r) const
{
    const TerreGLWidget *v = terreView;
    r.terrePDV = v->terrePDV;
    r.gainDist = v->gainDist;
    r.gainAngle = v->gainAngle;
    r.aziScene = v->aziScene;
    r.sitScene = v->sitScene;
}

bool Caelora::appliqueVueTerre(const ReglagesScenario &r)
{
    TerreGLWidget *v = terreView;
    const bool pdvChange = r.terrePDV != v->terrePDV;
    v->gainDist = r.gainDist;
    v->terrePDV = r.terrePDV;
    v->gainAngle = r.gainAngle;
    v->aziScene = r.aziScene;
    v->sitScene = r.sitScene;
    return pdvChange;
}

void Caelora::valeursCiel(ReglagesScenario &r) const
{
    const StarsWidget *v = starsView;
    r.aziVisee = v->aziVisee;
    r.sitVisee = v->sitVisee;
    r.alfamax = v->alfamax;
    r.magmin = v->magmin;
    r.clarte = v->clarte;
    r.flagHoriz = v->flagHoriz;
    r.flagChamp = v->flagChamp;
    r.drawConstel = v->drawConstel;
    r.drawStarName = v->drawStarName;
    r.drawSgName = v->drawSgName;
    r.drawConsName = v->drawConsName;
    r.kmulSL = v->kmulSL;
    r.drawPlanetes = v->drawPlanetes;
}

void Caelora::ecritCiel(const ReglagesScenario &r)
{
    StarsWidget *v = starsView;
    v->aziVisee = r.aziVisee;
    v->sitVisee = r.sitVisee;
    v->alfamax = r.alfamax;
    v->magmin = r.magmin;
    v->clarte = r.clarte;
    v->flagHoriz = r.flagHoriz;
    v->flagChamp = r.flagChamp;
    v->drawConstel = r.drawConstel;
    v->drawStarName = r.drawStarName;
    v->drawSgName = r.drawSgName;
    v->drawConsName = r.drawConsName;
    v->kmulSL = r.kmulSL;
    v->drawPlanetes = r.drawPlanetes;
}

ReglagesScenario Caelora::reglagesScenario() const
{
    ReglagesScenario r;
    r.tdeb = tdeb;
    r.tfin = tfin;
    r.accel = accel;
    r.periode = periode;
    r.creneau = creneau;
    r.longitude = obsLon;
    r.latitude = obsLat;
    valeursCiel(r);
    r.scenar = scenar;
    r.decalage = decalage;
    r.drawLune = drawLune;
    r.drawSatellites = drawSatellites;
    r.precision = precision;
    valeursVueTerre(r);
    return r;
}

void Caelora::saveSceneSlot()
{
    const QString nom = demandeFichierEcriture(QStringLiteral("Fichier Ecriture Scenario ?"));
    if (nom.isEmpty())
        return;
    ecritScenario(nom);
}

bool Caelora::ecritScenario(const QString &fichier)
{
    QString raison;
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
    if (nom.isEmpty())
        return;
    chargeScenario(nom);
}

bool Caelora::chargeScenario(const QString &fichier, LectureScenario *issue)
{
    // Working copies: the owners' current values, except the sky view's settings, which
    // start from the view's defaults (its own reset, its settings then put back).
    ReglagesScenario r = reglagesScenario();
    ReglagesScenario actuels;
    valeursCiel(actuels);
    starsView->resetViewSettings();
    valeursCiel(r);
    ecritCiel(actuels);

    QString detail;
    const LectureScenario lecture = lisFichierScenario(fichier, r, &detail);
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
    // Schedule and viewing direction.
    tdeb = r.tdeb;
    tfin = r.tfin;
    accel = r.accel;
    periode = r.periode;
    creneau = r.creneau;
    starsView->aziVisee = r.aziVisee;
    starsView->sitVisee = r.sitVisee;

    // Observer, shown by the configuration dialog.
    setObserver(r.longitude, r.latitude);
    confDialog->syncPosition(obsLon, obsLat);

    // Sky view settings, schedule options, switches and precision.
    starsView->alfamax = r.alfamax;
    starsView->flagHoriz = r.flagHoriz;
    starsView->clarte = r.clarte;
    starsView->flagChamp = r.flagChamp;
    starsView->magmin = r.magmin;
    starsView->drawStarName = r.drawStarName;
    starsView->drawConstel = r.drawConstel;
    starsView->drawConsName = r.drawConsName;
    starsView->drawSgName = r.drawSgName;
    scenar = r.scenar;
    decalage = r.decalage;
    starsView->kmulSL = r.kmulSL;
    drawLune = r.drawLune;
    starsView->drawPlanetes = r.drawPlanetes;
    precision = r.precision;
    drawSatellites = r.drawSatellites;

    const bool pdvTerreChange = appliqueVueTerre(r);

    // Acceleration rules of scenario files, then the normalisation.
    appliqueAccelScenario();

    // Dialogs reloaded, sky view geometry and colours.
    timeDialog->majDepuisSimulation();
    starsView->confDialog->syncFromView();
    terreView->dialogueConf->syncFromView();
    starsView->updateViewGeometry();
    starsView->applyColorMode();

    // 3D views. A new viewpoint brings its own field and distance; the gains and the camera
    // angles are applied by every paint, so a repaint is enough to show them.
    if (pdvTerreChange)
        terreView->majProjection();
    else if (terreView->isVisible())
        terreView->update();
    if (univView->isVisible())
        univView->majProjection();

    // Restart at step 0 (offset 0, forward), then the start instant itself, without decalage.
    commande->initButtonSlot();
    calculeScene(tdeb);
}

void Caelora::majSceneSlot(int n)
{
    numPas = n;
    const double a = n * dureePas;
    const int k = tronqueInt(a / creneau);
    const double t = tdeb + a + k * (periode - creneau);
    double T = t;
    if (scenar != 0) {
        if (k == trancheSynchro) {
            T = t + decalageSynchro;
        } else {
            trancheSynchro = k;
            const double dUT = t / SECONDES_PAR_JOUR;
            const double dTT = dUT + jul2deltaET(dUT + JJ2000);
            double lever = 0, coucher = 0;
            if (sunRiseSet(dUT, dTT, obsLon, obsLat, scenar, &lever, &coucher)) {
                const double R = SECONDES_PAR_JOUR * (scenar == 1 ? lever : coucher);
                decalageSynchro = R - t;
                T = R;
            } else {
                decalageSynchro = 0;
            }
        }
    }
    calculeScene(T + decalage);
    tPasSansDecalage = t;
    tCourantDuPas = tCourant;
    enregistrePas();
}

void Caelora::majOffsetSlot(int v)
{
    decalageCurseur = v * periode / commande->maxOffset;
    calculeScene(tCourant);
}

void Caelora::calculeScene(double t)
{
    tCourant = t;
    const double e = t + decalageCurseur;
    tAffiche = e;
    const double dUT = e / SECONDES_PAR_JOUR;
    const double dTT = dUT + jul2deltaET(dUT + JJ2000);

    computeSun(dTT, precision);
    updateEarthRotation(dUT, precision);
    if (drawLune || (univView && univView->isVisible())) {
        computeMoon(dTT, precision);
        updateMoonFrame();
        computeMoonOrientation(dTT, precision);
    }
    computePlanets(dTT, precision);
    if (drawSatellites)
        etatSatellites(satellites, e, precision);
    updateStars(dTT, precision);
    if (starsView && starsView->isVisible())
        starsView->update();
    if (terreView && terreView->isVisible())
        terreView->update();
    if (univView && univView->isVisible())
        univView->update();
    emit sceneCalculee(e);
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
    const bool luneAJour = drawLune || univView->isVisible();
    univView->show();
    // The Moon is computed only while something shows it: bring it to the current instant.
    if (!luneAJour)
        calculeScene(tCourant);
}

void Caelora::setDrawLune(bool on, int source)
{
    drawLune = on;
    if (source == 0 && terreView)
        terreView->dialogueConf->syncFromView();
    if (source == 1 && starsView)
        starsView->confDialog->syncFromView();
}

void Caelora::setDrawSatellites(bool on, int source)
{
    drawSatellites = on;
    if (source == 0 && terreView)
        terreView->dialogueConf->syncFromView();
    if (source == 1 && starsView)
        starsView->confDialog->syncFromView();
}

void Caelora::afficheHelpSlot()
{
    aide->show();
}

void Caelora::closeEvent(QCloseEvent *event)
{
    if (timeDialog)
        timeDialog->close();
    if (confDialog)
        confDialog->close();
    if (univView && univView->isVisible())
        univView->close();
    if (terreView && terreView->isVisible())
        terreView->close();
    if (starsView && starsView->isVisible())
        starsView->close();
    aide->close();
    event->accept();
}
