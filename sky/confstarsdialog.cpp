/*
 * Edits the sky view's aim, display flags and the Moon and satellite switches through a form whose
 * controls write straight into a StarsWidget and repaint it. The constructor builds the form with
 * `loading` set, so that filling the controls from the view (syncFromView) does not write the same
 * values back. It builds a name-sorted constellation list, adds two check boxes in code, and
 * couples each spin box to a slider. Angles are degrees in the controls and radians in the view.
 * The Moon and satellite switches go through Simulation with source 0; a change from source 1
 * reloads every control here, and a change of the view's aim (viseeModifiee) reloads only azimuth,
 * elevation and field.
 */
#include "sky/confstarsdialog.h"

#include "ui_confstarsdialog.h"

#include "sim/simulation.h"
#include "sky/saisienumerique.h"
#include "astro/catalogue.h"
#include "sky/projection.h"
#include "sky/starswidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Slider position 450 gives magnitude 450 / 100 = 4.5 in spinbox_mag_setValue; the other sliders
// use a scale of 1, one position per degree or per unit of factor.
constexpr double ECHELLE_MAG = 100.0;                  // magnitude slider steps per magnitude
// spinbox_alf_setValue turns slider position 0 into this field, so the slider can never set a zero
// field of view.
constexpr double CHAMP_MIN_DEG = 0.01;                 // field given for a field slider at 0

// Rich-text help shown in the separate window helpLabel by the help button.
const char *const TEXTE_AIDE =
    "<h4>Configuration visée :</h4><ul><li>Azimut visée : 0 c'est vers le Sud.</li><li>Site "
    "visée : 0 pour visée horizontale.</li><li>Champ de vue : 0.01 à 180° (inverse du "
    "grossisement).</li><li>Magnitude : Seules les étoiles de cette magnitude<br/>ou plus "
    "brillante sont affichées.</li></ul><h4>Configuration affichage :</h4><ul><li>Fond ciel "
    "BLANC : Etoiles points noirs sur fond blanc.</li><li>Fond ciel NOIR : Etoiles points "
    "blancs sur fond noir.</li><li>Fond ciel VARIABLE : Etoiles visibles de nuit seulement."
    "</li><li>Horizon : Si coché, ce qui est sous l'horizon est caché.</li><li>Champ de vue : "
    "Si coché, ce qui est hors du champ de vue est caché.</li><li>Nom étoiles : Affiche nom "
    "commun des principales étoiles.</li><li>Nom étoiles cons : Affiche nom étoile relatif aux "
    "constellations.</li><li>Tracé des constellations : Tracées en pointillés si coché.</li>"
    "<li>Noms constellations : Si coché, affichage du nom des constellation.</li></ul><h4>k X "
    "sol & lune</h4><ul>Coef. multiplicateur de la taille lune et soleil.</ul><h4>"
    "Constellations affichées : </h4><ul>Affichage de toutes les constellations ou d'une seule "
    "à choisir.</ul>";

// Shows `valeur` in a spin box and its coupled slider. The slider goes first, quietly, to
// the position the coupling gives the value the spin box will show; the spin box then
// writes that value to the view and the coupling finds its slider in place, so a value
// that is not a whole slider step (87.5 degrees, a factor 2.3) survives the reload.
void montreCouple(QDoubleSpinBox *spin, QSlider *slider, double echelle, double valeur)
{
    // the spin box's own rounding to its decimals, then its range
    const double montree = std::clamp(QString::number(valeur, 'f', spin->decimals()).toDouble(),
                                      spin->minimum(), spin->maximum());
    {
        // Blocked so that its valueChanged does not reach spinbox_*_setValue, which would replace
        // the spin box value with the whole slider step. For example, 87.5 degrees would become
        // the step's whole number of degrees.
        const QSignalBlocker silence(slider);
        slider->setValue(positionCurseur(echelle, montree));
    }
    // Its valueChanged reaches the view through the on_ handler and slider_*_setValue; the slider
    // is already at that position, so it emits nothing back.
    spin->setValue(valeur);
}

} // namespace

// `loading` stays true until step 7, so every on_ handler and lambda ignores the values that
// setupUi and syncFromView put into the controls.
ConfStarsDialog::ConfStarsDialog(StarsWidget *view, QWidget *parent)
    : QDialog(parent), ui(new Ui::ConfStarsDialog), starsView(view)
{
    // 1. The form, whose on_ handlers bind to the controls by name.
    loading = true;
    // setupUi connects the on_<object>_<signal> slots by object name; a renamed control silently
    // loses its handler.
    ui->setupUi(this);
    uniformiseSaisieNumerique(this);
    setWindowTitle(QStringLiteral("Configuration observateur"));

    // 2. The constellation list: "Toutes", then the names in byte order of their UTF-8.
    const int n = (view && view->constellations) ? nbConstellations : 0;
    // Entry 0 is "Toutes" with number 0. Entry k has number k, one more than its index in
    // view->constellations. With no view or no constellations, only "Toutes" remains.
    constList.resize(std::size_t(n) + 1);
    constList[0].numero = 0;
    // qstrncpy truncates to the fixed buffer and always terminates it.
    qstrncpy(constList[0].nom, "Toutes", sizeof constList[0].nom);
    for (int k = 1; k <= n; ++k) {
        constList[k].numero = k;
        qstrncpy(constList[k].nom, view->constellations[k - 1].name, sizeof constList[k].nom);
    }
    // The sort starts at entry 1, so "Toutes" stays first. strcmp orders raw UTF-8 bytes, so an
    // accented initial sorts after 'Z'. The numbers travel with the names, so a combo index maps
    // back to the constellation number.
    std::stable_sort(constList.begin() + 1, constList.end(),
                     [](const EntreeConst &a, const EntreeConst &b) {
                         return std::strcmp(a.nom, b.nom) < 0;
                     });

    // 3. The combo box, in list order.
    for (const EntreeConst &e : constList)
        ui->comboBox_selConst->addItem(QString::fromUtf8(e.nom));

    // 4. Help window.
    helpLabel = new QLabel(QString::fromUtf8(TEXTE_AIDE));
    // No parent: a top-level window of its own, closed and deleted by this dialog.
    helpLabel->setWindowTitle(QStringLiteral("Aide configuration"));

    // The satellites' names, beside their switch.
    auto *nomsSat = new QCheckBox(QStringLiteral("Noms satellites"), this);
    // This object name lets syncFromView find the box with findChild; it sits at row 4, column 0
    // of gridLayout_3.
    nomsSat->setObjectName(QStringLiteral("checkBox_satName"));
    ui->gridLayout_3->addWidget(nomsSat, 4, 0);
    // Writes only the view's flag; satellite names are not a Simulation switch, so no signal is
    // emitted.
    connect(nomsSat, &QCheckBox::toggled, this, [this](bool checked) {
        if (loading)
            return;
        starsView->drawSatName = checked;
        starsView->update();
    });

    // 5. Controls from the view.
    syncFromView();

    // 6. Each spin box and its slider follow each other.
    connect(ui->doubleSpinBox_azi, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfStarsDialog::slider_azi_setValue);
    connect(ui->doubleSpinBox_sit, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfStarsDialog::slider_sit_setValue);
    connect(ui->doubleSpinBox_alf, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfStarsDialog::slider_alf_setValue);
    connect(ui->doubleSpinBox_mag, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfStarsDialog::slider_mag_setValue);
    connect(ui->doubleSpinBox_kSL, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ConfStarsDialog::slider_kSL_setValue);
    // A slider move puts whole degrees (hundredths of a magnitude for mag) into the spin box,
    // whose on_ handler then writes the view.
    connect(ui->horizontalSlider_azi, &QSlider::valueChanged, this, &ConfStarsDialog::spinbox_azi_setValue);
    connect(ui->horizontalSlider_sit, &QSlider::valueChanged, this, &ConfStarsDialog::spinbox_sit_setValue);
    connect(ui->horizontalSlider_alf, &QSlider::valueChanged, this, &ConfStarsDialog::spinbox_alf_setValue);
    connect(ui->horizontalSlider_mag, &QSlider::valueChanged, this, &ConfStarsDialog::spinbox_mag_setValue);
    connect(ui->horizontalSlider_kSL, &QSlider::valueChanged, this, &ConfStarsDialog::spinbox_kSL_setValue);

    // The simulated date in a corner (not a scenario key: on unless switched off here).
    checkBoxDate = new QCheckBox(QStringLiteral("Date et heure simulées dans un coin"), this);
    // Checked when there is no view. It is set before the connection below, so this initial state
    // writes nothing.
    checkBoxDate->setObjectName(QStringLiteral("checkBox_date"));
    checkBoxDate->setChecked(!view || view->drawDate);
    // Appended to the dialog's top-level layout, when the form has one.
    if (layout())
        layout()->addWidget(checkBoxDate);
    connect(checkBoxDate, &QCheckBox::toggled, this, [this](bool on) {
        if (loading || !starsView)
            return;
        starsView->drawDate = on;
        starsView->update();
    });

    // 7.
    loading = false;

    // a switch changed by the Earth view's dialog is shown here too
    if (view)
        connect(view, &StarsWidget::viseeModifiee, this, &ConfStarsDialog::montreVisee);
    // Only source 1 reloads the controls; source 0 changes are made by this dialog's own switches.
    if (view && view->sim)
        connect(view->sim, &Simulation::interrupteursModifies, this, [this](int source) {
            if (source == 1)
                syncFromView();
        });
}

// Parented to the view, so the dialog is destroyed with it; the view keeps it in confDialog.
ConfStarsDialog *ConfStarsDialog::attache(StarsWidget *view)
{
    auto *dialogue = new ConfStarsDialog(view, view);
    view->confDialog = dialogue;
    return dialogue;
}

// helpLabel has no parent, so it is not deleted with the dialog and must be freed here.
ConfStarsDialog::~ConfStarsDialog()
{
    helpLabel->close();
    delete helpLabel;
    delete ui;
}

// Closing the dialog also hides its help window.
void ConfStarsDialog::closeEvent(QCloseEvent *event)
{
    helpLabel->close();
    QDialog::closeEvent(event);
}

// Needs starsView set, because it is dereferenced without a check. After construction `loading` is
// false, so each control that changes also rewrites the view through its on_ handler.
void ConfStarsDialog::syncFromView()
{
    StarsWidget *v = starsView;
    montreCouple(ui->doubleSpinBox_azi, ui->horizontalSlider_azi, 1.0, v->aziVisee * RAD_EN_DEG);
    montreCouple(ui->doubleSpinBox_sit, ui->horizontalSlider_sit, 1.0, v->sitVisee * RAD_EN_DEG);
    montreCouple(ui->doubleSpinBox_alf, ui->horizontalSlider_alf, 1.0, v->alfamax * RAD_EN_DEG);
    montreCouple(ui->doubleSpinBox_mag, ui->horizontalSlider_mag, ECHELLE_MAG, v->magmin);
    montreCouple(ui->doubleSpinBox_kSL, ui->horizontalSlider_kSL, 1.0, v->kmulSL);

    // If no entry has the view's selConst, the combo keeps its current choice.
    for (std::size_t i = 0; i < constList.size(); ++i) {
        if (constList[i].numero == v->selConst) {
            ui->comboBox_selConst->setCurrentIndex(int(i));
            break;
        }
    }

    // A clarte other than 0, 1 or 2 leaves the radio buttons as they were.
    if (v->clarte == 0)
        ui->radioButton_noir->setChecked(true);
    else if (v->clarte == 1)
        ui->radioButton_blanc->setChecked(true);
    else if (v->clarte == 2)
        ui->radioButton_gris->setChecked(true);

    ui->checkBox_Horiz->setChecked(v->flagHoriz);
    ui->checkBox_Champ->setChecked(v->flagChamp);
    ui->checkBox_drawConstel->setChecked(v->drawConstel);
    ui->checkBox_sgName->setChecked(v->drawSgName);
    ui->checkBox_consName->setChecked(v->drawConsName);
    ui->checkBox_nomStar->setChecked(v->drawStarName);
    ui->checkBox_Lune->setChecked(v->sim && v->sim->drawLune);
    ui->checkBox_Planetes->setChecked(v->drawPlanetes);
    ui->checkBox_stellites->setChecked(v->sim && v->sim->drawSatellites);
    // The satellite-name box is not part of the form, so it is found by the object name given in
    // the constructor.
    findChild<QCheckBox *>(QStringLiteral("checkBox_satName"))->setChecked(v->drawSatName);
}

void ConfStarsDialog::montreVisee()
{
    // Both controls of a pair are blocked, so the view is not written back. The slider takes the
    // spin box's value after its own rounding and clamping.
    const StarsWidget *v = starsView;
    auto montre = [](QDoubleSpinBox *spin, QSlider *slider, double valeur) {
        const QSignalBlocker a(spin), b(slider);
        spin->setValue(valeur);
        slider->setValue(positionCurseur(1.0, spin->value()));
    };
    montre(ui->doubleSpinBox_azi, ui->horizontalSlider_azi, v->aziVisee * RAD_EN_DEG);
    montre(ui->doubleSpinBox_sit, ui->horizontalSlider_sit, v->sitVisee * RAD_EN_DEG);
    montre(ui->doubleSpinBox_alf, ui->horizontalSlider_alf, v->alfamax * RAD_EN_DEG);
}

// ---------------------------------------------------------------- name-bound handlers

void ConfStarsDialog::on_comboBox_selConst_currentIndexChanged(int index)
{
    // The combo reports -1 when it has no current item.
    if (loading || index < 0 || std::size_t(index) >= constList.size())
        return;
    starsView->selConst = constList[std::size_t(index)].numero;
    starsView->update();
}

void ConfStarsDialog::on_pushButton_clicked()
{
    helpLabel->show();
}

void ConfStarsDialog::on_doubleSpinBox_mag_valueChanged(double value)
{
    if (loading)
        return;
    starsView->magmin = value;
    starsView->update();
}

void ConfStarsDialog::on_doubleSpinBox_alf_valueChanged(double value)
{
    if (loading)
        return;
    // Degrees from the box, radians in the view. decalageY is zeroed before updateViewGeometry
    // recomputes the geometry for the new field.
    starsView->alfamax = value * DEG_EN_RAD;
    starsView->decalageY = 0;  // the scale rule's layout
    starsView->updateViewGeometry();
    starsView->update();
}

void ConfStarsDialog::on_doubleSpinBox_sit_valueChanged(double value)
{
    if (loading)
        return;
    starsView->sitVisee = value * DEG_EN_RAD;
    starsView->decalageY = 0;  // the scale rule's layout
    starsView->updateViewGeometry();
    starsView->update();
}

void ConfStarsDialog::on_doubleSpinBox_azi_valueChanged(double value)
{
    if (loading)
        return;
    starsView->aziVisee = value * DEG_EN_RAD;
    starsView->decalageY = 0;  // the scale rule's layout
    starsView->updateViewGeometry();
    starsView->update();
}

void ConfStarsDialog::on_doubleSpinBox_kSL_valueChanged(double value)
{
    if (loading)
        return;
    starsView->kmulSL = value;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_nomStar_toggled(bool checked)
{
    if (loading)
        return;
    starsView->drawStarName = checked;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_consName_toggled(bool checked)
{
    if (loading)
        return;
    starsView->drawConsName = checked;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_sgName_toggled(bool checked)
{
    if (loading)
        return;
    starsView->drawSgName = checked;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_drawConstel_toggled(bool checked)
{
    if (loading)
        return;
    starsView->drawConstel = checked;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_Champ_toggled(bool checked)
{
    if (loading)
        return;
    starsView->flagChamp = checked;
    starsView->update();
}

void ConfStarsDialog::on_checkBox_Horiz_toggled(bool checked)
{
    if (loading)
        return;
    starsView->flagHoriz = checked;
    starsView->update();
}

void ConfStarsDialog::on_radioButton_gris_toggled(bool checked)
{
    // Each radio switch emits toggled(false) for the old button and toggled(true) for the new one;
    // only the checked one acts, so the colour mode is applied once.
    if (loading || !checked)
        return;
    starsView->clarte = 2;
    starsView->applyColorMode();
    starsView->update();
}

void ConfStarsDialog::on_radioButton_blanc_toggled(bool checked)
{
    if (loading || !checked)
        return;
    starsView->clarte = 1;
    starsView->applyColorMode();
    starsView->update();
}

void ConfStarsDialog::on_radioButton_noir_toggled(bool checked)
{
    if (loading || !checked)
        return;
    starsView->clarte = 0;
    starsView->applyColorMode();
    starsView->update();
}

// ---------------------------------------------------------------- couplings

void ConfStarsDialog::slider_mag_setValue(double value)
{
    ui->horizontalSlider_mag->setValue(positionCurseur(ECHELLE_MAG, value));
}

void ConfStarsDialog::slider_alf_setValue(double value)
{
    ui->horizontalSlider_alf->setValue(positionCurseur(1.0, value));
}

void ConfStarsDialog::slider_sit_setValue(double value)
{
    ui->horizontalSlider_sit->setValue(positionCurseur(1.0, value));
}

void ConfStarsDialog::slider_azi_setValue(double value)
{
    ui->horizontalSlider_azi->setValue(positionCurseur(1.0, value));
}

void ConfStarsDialog::slider_kSL_setValue(double value)
{
    ui->horizontalSlider_kSL->setValue(positionCurseur(1.0, value));
}

void ConfStarsDialog::spinbox_mag_setValue(int value)
{
    // The inverse of slider_mag_setValue: position 450 becomes magnitude 4.5.
    ui->doubleSpinBox_mag->setValue(value / ECHELLE_MAG);
}

void ConfStarsDialog::spinbox_alf_setValue(int value)
{
    ui->doubleSpinBox_alf->setValue(value == 0 ? CHAMP_MIN_DEG : double(value));
}

void ConfStarsDialog::spinbox_sit_setValue(int value)
{
    ui->doubleSpinBox_sit->setValue(value);
}

void ConfStarsDialog::spinbox_azi_setValue(int value)
{
    ui->doubleSpinBox_azi->setValue(value);
}

void ConfStarsDialog::spinbox_kSL_setValue(int value)
{
    ui->doubleSpinBox_kSL->setValue(value);
}

// ---------------------------------------------------------------- switches of the main window

void ConfStarsDialog::on_checkBox_Lune_toggled(bool checked)
{
    // setDrawLune emits interrupteursModifies with source 0, so only the Earth view's dialog
    // reloads its controls.
    Simulation *m = starsView->sim;
    if (loading || !m)
        return;
    m->setDrawLune(checked, 0);
    // calculeScene skips the Moon while drawLune is false (unless luneMontree says a view shows
    // it), so it is recomputed at tCourant as soon as it is switched on.
    if (checked)
        m->calculeScene(m->tCourant);
}

void ConfStarsDialog::on_checkBox_Planetes_toggled(bool checked)
{
    if (loading)
        return;
    // The planets flag lives on the view, so nothing is signalled; the scene is recomputed at the
    // current instant when they are shown again.
    starsView->drawPlanetes = checked;
    Simulation *m = starsView->sim;
    if (checked && m)
        m->calculeScene(m->tCourant);
}

void ConfStarsDialog::on_checkBox_stellites_toggled(bool checked)
{
    Simulation *m = starsView->sim;
    if (loading || !m)
        return;
    // etatSatellites runs only while drawSatellites is set, so positions are recomputed at once
    // when the switch is turned on.
    m->setDrawSatellites(checked, 0);
    if (checked)
        m->calculeScene(m->tCourant);
}
