#include "app/confdialog.h"

#include "ui_confdialog.h"

#include "sim/simulation.h"
#include "sky/saisienumerique.h"
#include "astro/ephemerides.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "sat/omm.h"
#include "sat/satgeo.h"
#include "sat/satsgp4.h"
#include "sat/twole.h"
#include "app/dialoguetelechargement.h"
#include "app/orbitedialog.h"
#include "app/preferences.h"
#include "sky/projection.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimeZone>
#include <QLabel>
#include <QHBoxLayout>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStringListModel>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double CENTIEMES_PAR_DEGRE = 100.0;          // position slider steps per degree
constexpr double PRECISION_SLIDER_0 = -3.0;            // log10 of the precision (rad) at slider 0
constexpr double CRANS_PAR_DECADE = 10.0;              // precision slider steps per factor 10

QString textePrecision(double precision)
{
    return QString::number(precision, 'e', 2);
}

// Rows selected in a list view, in the order the selection reports them.
QList<int> lignesChoisies(const QAbstractItemView *vue)
{
    QList<int> lignes;
    if (const QItemSelectionModel *selection = vue->selectionModel())
        for (const QModelIndex &index : selection->selectedIndexes())
            lignes << index.row();
    return lignes;
}

// A warning box whose text shows as written: a file's name or text never turns into markup.
void avertit(QWidget *parent, const QString &titre, const QString &texte)
{
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::Ok, parent);
    boite.setTextFormat(Qt::PlainText);
    boite.exec();
}

// Models of the rows of the ephemeris list, in the form's order.
constexpr ModeleEphemerides MODELES_EPHEMERIDES[] = {ModeleEphemerides::ElementsMoyens,
                                                     ModeleEphemerides::Vsop87};
constexpr int NB_MODELES_EPHEMERIDES = int(std::size(MODELES_EPHEMERIDES));

// Captions of the two file dialogs: element sets, orbit files.
const char TITRE_FICHIER_TLE[] = "Fichier TLE ?";
const char TITRE_FICHIER_ORBITE[] = "Fichier Satellite ?";

int indexEphemerides(ModeleEphemerides modele)
{
    for (int i = 0; i < NB_MODELES_EPHEMERIDES; ++i)
        if (MODELES_EPHEMERIDES[i] == modele)
            return i;
    return 0;
}

} // namespace

ConfDialog::ConfDialog(Simulation &simulation, QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfDialog), sim(simulation)
{
    loading = true;
    ui->setupUi(this);
    uniformiseSaisieNumerique(this);
    setWindowTitle(QStringLiteral("Configuration générale"));
    // element sets and orbit files each open where the last one of their kind was
    demandeFichier = [](const QString &titre) {
        const SorteFichier sorte = titre == QLatin1String(TITRE_FICHIER_ORBITE)
                                       ? SorteFichier::Orbite
                                       : SorteFichier::JeuxElements;
        return demandeFichierLecture(nullptr, titre, sorte);
    };

    boutonLieuParDefaut = new QPushButton(QStringLiteral("Enregistrer comme lieu par défaut"), this);
    boutonLieuParDefaut->setToolTip(
        QStringLiteral("Les prochains démarrages de Caelora commenceront à cette position"));
    ui->gridLayout->addWidget(boutonLieuParDefaut, 2, 0, 1, 3);
    connect(boutonLieuParDefaut, &QPushButton::clicked, this, [this] {
        if (!enregistreLieuParDefaut(obsLon, obsLat))
            avertit(this, QStringLiteral("ERREUR"),
                    QStringLiteral("Le lieu par défaut n'a pas pu être enregistré."));
    });

    syncPosition(obsLon, obsLat);
    connect(ui->doubleSpinBox_lon, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfDialog::slider_lon_setValue);
    connect(ui->doubleSpinBox_lat, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfDialog::slider_lat_setValue);
    connect(ui->horizontalSlider_lon, &QSlider::valueChanged, this, &ConfDialog::spinbox_lon_setValue);
    connect(ui->horizontalSlider_lat, &QSlider::valueChanged, this, &ConfDialog::spinbox_lat_setValue);

    ui->listView_AddSats->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->listView_selSats->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tleModel = new QStringListModel(this);
    satModel = new QStringListModel(this);

    // Slider position of the precision, clamped by the slider to 0..30; when it moves, the
    // precision handler (active while loading) rounds the precision to the slider's step.
    const double precision = sim.precision;
    ui->labelPrecision->setText(textePrecision(precision));
    ui->horizontalSliderPrecision->setValue(
        tronqueInt(std::trunc((std::log10(precision) - PRECISION_SLIDER_0) * -CRANS_PAR_DECADE + 0.5)));
    ui->comboBox_ephemerides->setCurrentIndex(indexEphemerides(modeleEphemerides));
    ui->comboBox_modeleOrbite->setCurrentIndex(modeleOrbite() == MODELE_SGP4 ? 1 : 0);

    // "Mettre à jour depuis Internet…" beside "Charger TLE depuis disque", in the free row
    // under it: side by side, the column is too narrow for both texts
    auto *boutonInternet = new QPushButton(QStringLiteral("Mettre à jour depuis Internet…"), this);
    boutonInternet->setObjectName(QStringLiteral("pushButton_majInternet"));
    boutonInternet->setAutoDefault(false);
    int ligne = 0, col = 0, lignes = 1, cols = 1;
    ui->gridLayout_2->getItemPosition(ui->gridLayout_2->indexOf(ui->pushButton_addTLE), &ligne, &col, &lignes, &cols);
    ui->gridLayout_2->addWidget(boutonInternet, ligne + lignes, col);
    connect(boutonInternet, &QPushButton::clicked, this, &ConfDialog::majInternetSlot);
    // Time zone of the local time shown beside UTC, from the system's database.
    comboBoxFuseau = new QComboBox(this);
    comboBoxFuseau->setObjectName(QStringLiteral("comboBox_fuseau"));
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        comboBoxFuseau->addItem(QString::fromUtf8(id));
    // the desktop's zone may be missing from the toolkit's list ("Etc/UTC"): listed first then,
    // rather than showing another zone than the one in use
    const QString idFuseau = QString::fromUtf8(sim.fuseau.id());
    if (comboBoxFuseau->findText(idFuseau) < 0)
        comboBoxFuseau->insertItem(0, idFuseau);
    comboBoxFuseau->setCurrentText(idFuseau);
    auto *ligneFuseau = new QHBoxLayout;
    ligneFuseau->addWidget(new QLabel(QStringLiteral("Fuseau horaire de l'heure locale"), this));
    ligneFuseau->addWidget(comboBoxFuseau, 1);
    ui->verticalLayout_2->addLayout(ligneFuseau);
    connect(comboBoxFuseau, &QComboBox::currentTextChanged, this, [this](const QString &id) {
        const QTimeZone zone(id.toUtf8());
        if (loading || !zone.isValid())
            return;
        sim.fuseau = zone;
        sim.calculeScene(sim.tCourant);
    });
    loading = false;
}

ConfDialog::~ConfDialog()
{
    delete ui;
}

// The spin boxes show the position to two decimals of a degree and the sliders the same
// value in hundredths; the observer keeps its exact position.
void ConfDialog::syncPosition(double lon, double lat)
{
    const bool avant = loading;
    loading = true;
    ui->doubleSpinBox_lon->setValue(lon * RAD_EN_DEG);
    ui->horizontalSlider_lon->setValue(positionCurseur(CENTIEMES_PAR_DEGRE, ui->doubleSpinBox_lon->value()));
    ui->doubleSpinBox_lat->setValue(lat * RAD_EN_DEG);
    ui->horizontalSlider_lat->setValue(positionCurseur(CENTIEMES_PAR_DEGRE, ui->doubleSpinBox_lat->value()));
    loading = avant;
}

void ConfDialog::refreshSatList()
{
    QStringList noms;
    for (const SatGeo *s : sim.satellites)
        noms << nomEnTexte(s->nom);
    satModel->setStringList(noms);
    if (ui->listView_selSats->model() != satModel)
        ui->listView_selSats->setModel(satModel);
}

void ConfDialog::satellitesChanges()
{
    refreshSatList();
    sim.calculeScene(sim.tCourant);
}

// ---------------------------------------------------------------- observer position

void ConfDialog::on_doubleSpinBox_lat_valueChanged(double value)
{
    if (loading)
        return;
    setObserver(obsLon, value * DEG_EN_RAD);
    sim.calculeScene(sim.tCourant);
}

void ConfDialog::on_doubleSpinBox_lon_valueChanged(double value)
{
    if (loading)
        return;
    setObserver(value * DEG_EN_RAD, obsLat);
    sim.calculeScene(sim.tCourant);
}

void ConfDialog::slider_lat_setValue(double value)
{
    ui->horizontalSlider_lat->setValue(positionCurseur(CENTIEMES_PAR_DEGRE, value));
}

void ConfDialog::slider_lon_setValue(double value)
{
    ui->horizontalSlider_lon->setValue(positionCurseur(CENTIEMES_PAR_DEGRE, value));
}

void ConfDialog::spinbox_lat_setValue(int value)
{
    ui->doubleSpinBox_lat->setValue(value / CENTIEMES_PAR_DEGRE);
}

void ConfDialog::spinbox_lon_setValue(int value)
{
    ui->doubleSpinBox_lon->setValue(value / CENTIEMES_PAR_DEGRE);
}

// ---------------------------------------------------------------- satellites

// Element-set file, of any form recognised from its content: its valid sets join listeTLE
// all together (one set per catalogue number, the most recent epoch kept), or none when the
// file cannot be read. A cancelled file question does nothing.
void ConfDialog::on_pushButton_addTLE_clicked()
{
    if (loading)
        return;
    const QString nom = demandeFichier(QString::fromLatin1(TITRE_FICHIER_TLE));
    if (nom.isEmpty())
        return;  // cancelled
    // two-line sets or OMM records (CSV, JSON, XML), whatever the file's name
    QList<TwoLE *> lus;
    BilanTLE bilan;
    const int n = lireFichierElements(QFile::encodeName(nom).constData(), lus, &bilan);
    if (n < 0)
        return;  // the reader has said why the file cannot be opened
    if (n == 0) {
        if (bilan.signale)
            return;  // the reader has shown why
        const QString texte = bilan.refuses > 0
            ? QStringLiteral("Fichier %1 refusé : aucun jeu d'éléments valide, %2 jeu(x) refusé(s).\n"
                             "Premier motif : %3.")
                  .arg(QDir::toNativeSeparators(nom))
                  .arg(bilan.refuses)
                  .arg(bilan.premiereRaison)
            : QStringLiteral("Fichier %1 refusé : aucun jeu d'éléments (%2).")
                  .arg(QDir::toNativeSeparators(nom), bilan.premiereRaison);
        avertit(this, QStringLiteral("AJOUT TLE"), texte);
        return;
    }
    // the list shows the new sets before the box opens: no row names a set deleted here
    const BilanFusion fusion = fusionneJeux(sim.listeTLE, lus);
    refreshTleList();
    QString texte = tr("%1 TLE ajoutées, soit %2 tle en tout.").arg(fusion.ajoutes).arg(sim.listeTLE.size());
    if (fusion.remplaces > 0)
        texte += QStringLiteral("\n%1 TLE déjà listée(s) remplacée(s) par celle(s) du fichier, de même numéro de "
                                "catalogue et d'époque égale ou plus récente.")
                     .arg(fusion.remplaces);
    if (fusion.ecartes > 0)
        texte += QStringLiteral("\n%1 TLE du fichier écartée(s) : d'époque plus ancienne que celle(s) de même "
                                "numéro de catalogue déjà listée(s).")
                     .arg(fusion.ecartes);
    QMessageBox::information(this, QStringLiteral("AJOUT TLEs"), texte, QMessageBox::Ok);
}

// "Vider la liste": every element set is released; the satellites built from them keep
// their own copy of the elements and stay.
void ConfDialog::on_pushButton_viderTLE_clicked()
{
    if (loading)
        return;
    const QList<TwoLE *> jeux = sim.listeTLE;
    sim.listeTLE.clear();
    refreshTleList();  // no row left to name a released set
    qDeleteAll(jeux);
}

void ConfDialog::refreshTleList()
{
    QStringList noms;
    for (const TwoLE *jeu : sim.listeTLE)
        noms << libelleJeu(*jeu);
    tleModel->setStringList(noms);
    if (ui->listView_AddSats->model() != tleModel)
        ui->listView_AddSats->setModel(tleModel);
}

// Orbit file: one satellite appended at the end, or nothing when the file is refused.
void ConfDialog::on_pushButton_addSatFile_clicked()
{
    if (loading)
        return;
    const QString nom = demandeFichier(QString::fromLatin1(TITRE_FICHIER_ORBITE));
    if (nom.isEmpty())
        return;  // cancelled
    if (!nom.endsWith(QLatin1String("dat"), Qt::CaseInsensitive)) {
        QMessageBox::warning(this, QStringLiteral("AJOUT SATELLITE"),
                             QStringLiteral("Fichier %1 refusé : un fichier d'orbite doit finir par .dat.")
                                 .arg(QDir::toNativeSeparators(nom)),
                             QMessageBox::Ok);
        return;
    }
    auto *satellite = new SatGeo;
    if (!satellite->lireFichier(QFile::encodeName(nom).constData())) {
        delete satellite;  // the reader has said why, naming the file
        return;
    }
    sim.satellites.append(satellite);
    satellitesChanges();
}

void ConfDialog::on_pushButton_selSatcou_clicked()
{
    if (loading || !ui->listView_selSats->model())
        return;
    const QList<int> lignes = lignesChoisies(ui->listView_selSats);
    if (lignes.size() != 1) {
        QMessageBox::warning(this, QStringLiteral("Warning ConfDialog"),
                             QStringLiteral("Sélectionnez un seul satellite dans la liste !"), QMessageBox::Ok);
        return;
    }
    sim.satCourant = lignes.first();
}

// The selected element sets become satellites placed at the front, in the order of the
// list (the file's order), whatever the order of the clicks. All or nothing: when one set
// is refused, the list stays as it was. The current satellite stays the same satellite.
void ConfDialog::on_pushButton_AddSatsfromTle_clicked()
{
    if (loading || !ui->listView_AddSats->model())
        return;
    const QList<TwoLE *> &jeux = sim.listeTLE;
    QList<int> lignes = lignesChoisies(ui->listView_AddSats);
    std::sort(lignes.begin(), lignes.end());
    lignes.erase(std::unique(lignes.begin(), lignes.end()), lignes.end());
    QList<SatGeo *> nouveaux;
    for (int r : lignes) {
        if (r < 0 || r >= jeux.size())
            continue;
        auto *satellite = new SatGeo;
        if (!satellite->setTLE(*jeux[r])) {
            delete satellite;
            qDeleteAll(nouveaux);
            // the sets already built moved the Sun and the Earth's rotation to their epochs
            sim.calculeScene(sim.tCourant);
            return;
        }
        nouveaux.append(satellite);
    }
    if (nouveaux.isEmpty())
        return;
    QList<SatGeo *> &satellites = sim.satellites;
    if (!satellites.isEmpty())
        sim.satCourant += nouveaux.size();
    satellites = nouveaux + satellites;
    satellitesChanges();
}

void ConfDialog::on_pusButton_OterSats_clicked()
{
    if (loading || !ui->listView_selSats->model())
        return;
    const QList<int> lignes = lignesChoisies(ui->listView_selSats);
    const QSet<int> otees(lignes.begin(), lignes.end());
    QList<SatGeo *> gardes, retires;
    const QList<SatGeo *> &satellites = sim.satellites;
    for (int i = 0; i < satellites.size(); ++i)
        (otees.contains(i) ? retires : gardes) << satellites[i];
    sim.satellites = gardes;
    qDeleteAll(retires);
    sim.satCourant = 0;
    satellitesChanges();
}

// ---------------------------------------------------------------- orbit model

// 0: Kepler + J2 drift, 1: SGP4/SDP4 for the satellites built from element sets; the states
// concerned are recomputed at once. Scenario files do not store the choice.
void ConfDialog::on_comboBox_modeleOrbite_currentIndexChanged(int index)
{
    if (loading)
        return;
    choisitModeleOrbite(index == 1 ? MODELE_SGP4 : MODELE_KEPLER_J2, sim.satellites);
    sim.calculeScene(sim.tCourant);
}

// ---------------------------------------------------------------- precision

// Slider v (0 to 30) gives 10^(-3 - v/10) rad: 1e-3 at 0, 1e-4 at 10, 1e-6 at 30.
void ConfDialog::on_horizontalSliderPrecision_valueChanged(int value)
{
    sim.precision = std::pow(10.0, PRECISION_SLIDER_0 - value / CRANS_PAR_DECADE);
    ui->labelPrecision->setText(textePrecision(sim.precision));
}

// ---------------------------------------------------------------- orbit design

// The designer opens at the current instant the first time, then keeps what was typed.
void ConfDialog::on_pushButton_concevoirOrbite_clicked()
{
    if (loading)
        return;
    if (!orbiteDialog) {
        orbiteDialog = new OrbiteDialog(sim, this);
        connect(orbiteDialog, &OrbiteDialog::satelliteAjoute, this, &ConfDialog::refreshSatList);
    }
    orbiteDialog->show();
    orbiteDialog->raise();
    orbiteDialog->activateWindow();
}

// ---------------------------------------------------------------- ephemerides

// The model of the Sun and the planets; the scene is recomputed at once, so every view shows
// the chosen model at the current instant.
void ConfDialog::on_comboBox_ephemerides_currentIndexChanged(int index)
{
    if (loading || index < 0 || index >= NB_MODELES_EPHEMERIDES)
        return;
    setModeleEphemerides(MODELES_EPHEMERIDES[index]);
    sim.calculeScene(sim.tCourant);
}

// ---------------------------------------------------------------- element sets from the network

void ConfDialog::majInternetSlot()
{
    if (loading)
        return;
    if (!dialogueTelechargement) {
        dialogueTelechargement = new DialogueTelechargement(sim, this);
        connect(dialogueTelechargement, &DialogueTelechargement::jeuxCharges, this, &ConfDialog::refreshTleList);
    }
    dialogueTelechargement->rafraichitGroupes();
    dialogueTelechargement->show();
    dialogueTelechargement->raise();
    dialogueTelechargement->activateWindow();
}
