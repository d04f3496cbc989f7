/*
 * Links the Earth view's configuration dialog to a TerreGLWidget and to the Simulation that the
 * widget points to. The viewpoint list only records a pending choice in pdvChoisi, and the update
 * button applies that choice to the view. The Moon and satellite boxes act on the simulation at
 * once. enChargement keeps the handlers inert while syncFromView fills the controls. Switch
 * changes that the simulation signals with source 0 refill the controls, while this dialog's own
 * switch calls pass source 1.
 */
#include "gl/confearthdialog.h"

#include "ui_confearthdialog.h"

#include "sim/simulation.h"
#include "gl/terreglwidget.h"

ConfEarthDialog::ConfEarthDialog(TerreGLWidget *vue, QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfEarthDialog), vueTerre(vue)
{
    // Raised before setupUi and before the list is filled: adding the first item to an empty combo
    // box makes it current and emits currentIndexChanged, and with the flag up that signal is
    // ignored.
    enChargement = true;
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Configuration observation Terre"));
    // The array has NB_PDV_TERRE entries, so a list index is a viewpoint number, which the view's
    // terrePDV takes directly.
    const char *const pointsDeVue[NB_PDV_TERRE] = {
        "vue Terre du zénith local",    "vue Terre depuis satellite",  "vue Terre du rep. céleste",
        "vue Terre du rep. écliptique", "vue Terre du Soleil",         "vue Lune depuis centre Terre",
        "vue Lune depuis rep. local",   "vue système solaire"};
    for (const char *texte : pointsDeVue)
        ui->comboBox_PtDeVue->addItem(QString::fromUtf8(texte));
    // syncFromView lowers enChargement at its end, which makes the handlers live.
    syncFromView();
    // a switch changed by the sky view's dialog is shown here too
    if (vueTerre && vueTerre->sim)
        connect(vueTerre->sim, &Simulation::interrupteursModifies, this, [this](int source) {
            if (source == 0)
                syncFromView();
        });
}

ConfEarthDialog *ConfEarthDialog::attache(TerreGLWidget *vue)
{
    // The dialog's parent is the view, so Qt deletes the dialog along with the view, and the view
    // reaches the dialog through dialogueConf.
    auto *dialogue = new ConfEarthDialog(vue, vue);
    vue->dialogueConf = dialogue;
    return dialogue;
}

ConfEarthDialog::~ConfEarthDialog()
{
    delete ui;
}

void ConfEarthDialog::syncFromView()
{
    enChargement = true;
    // Resets the pending choice to the applied viewpoint, so a choice that was never applied is
    // dropped on every sync.
    pdvChoisi = vueTerre->terrePDV;
    ui->comboBox_PtDeVue->setCurrentIndex(pdvChoisi);
    Simulation *m = vueTerre->sim;
    ui->checkBox_Lune->setChecked(m && m->drawLune);
    ui->checkBox_Satellites->setChecked(m && m->drawSatellites);
    enChargement = false;
    // A switch changed elsewhere may change the viewpoint shown (Moon or satellite views).
    vueTerre->majProjection();
}

void ConfEarthDialog::on_comboBox_PtDeVue_currentIndexChanged(int index)
{
    if (enChargement || index < 0)
        return;
    // Only records the choice; nothing reaches the view until the update button is pressed.
    pdvChoisi = index;
}

void ConfEarthDialog::on_pushButton_update_clicked()
{
    if (enChargement)
        return;
    // The same viewpoint needs only a repaint, with no camera change.
    if (pdvChoisi == vueTerre->terrePDV) {
        vueTerre->update();
        return;
    }
    vueTerre->terrePDV = pdvChoisi;
    // Example: with the Moon box unchecked, choosing "vue Lune depuis rep. local" sets drawLune,
    // then checks the box, whose handler runs because enChargement is false and recomputes the
    // scene.
    if (pdvChoisi == PDV_LUNE_CENTRE || pdvChoisi == PDV_LUNE_LOCAL) {
        if (vueTerre->sim)
            vueTerre->sim->drawLune = true;
        ui->checkBox_Lune->setChecked(true);  // runs the Moon switch when it was unchecked
    }
    vueTerre->majProjection();
    vueTerre->update();
}

void ConfEarthDialog::on_checkBox_Lune_toggled(bool checked)
{
    Simulation *m = vueTerre->sim;
    if (enChargement || !m)
        return;
    // Source 1 marks this dialog, so the constructor's connection, which only resyncs on source 0,
    // ignores the change.
    m->setDrawLune(checked, 1);
    vueTerre->majProjection();
    // The scene is recomputed at the current time only when a switch is turned on, so that the
    // newly drawn body has a position.
    if (checked)
        m->calculeScene(m->tCourant);
}

void ConfEarthDialog::on_checkBox_Satellites_toggled(bool checked)
{
    Simulation *m = vueTerre->sim;
    if (enChargement || !m)
        return;
    m->setDrawSatellites(checked, 1);
    vueTerre->majProjection();
    if (checked)
        m->calculeScene(m->tCourant);
}
