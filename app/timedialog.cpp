/*
 * Holds a local copy of the schedule (both ends, acceleration, period, slot and offset), filled
 * from the Simulation by majDepuisSimulation and written back only by the Synchro button, which
 * then emits doSynchro. Each end keeps calendar fields, a Julian day and seconds since J2000. An
 * edit of either form recomputes the other and redraws through afficheExtremite. One label shows
 * both refusals and the empty-schedule warning, and refusAffiche records which one it holds. The
 * loading flag keeps the scenario combo silent while the constructor fills it.
 */
#include "app/timedialog.h"

#include "sim/simulation.h"
#include "app/commandwidget.h"
#include "sky/saisienumerique.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "ui_timedialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const char *const TEXTE_AIDE =
    "<h4>Ordonnancement :</h4><ul>La simulation se déroule entre la date début et la date fin.</ul><h4>Accélération : </h4><ul>Coef. multiplicateur du temps pour accélérer la simulation : c'est la durée de<br/>temps simulée pour 1 seconde de temps usager.</ul><h4>Tranches d'observation :</h4><ul>La simulation peut être découpée en tranches de durée 'période' dans lesquelles<br/>seul un premier intervalle de temps de durée 'creneau' est simulé, puis on saute<br/>instantanément à la tranche suivante. Pas de sauts si creneau >= tranche.<br/>Attention :<li>Période : est exprimé en jours, par exemple 1 (jour).</li><li>creneau : est exprimé en secondes, par exemple 86400 (secondes).</li><li>Décalage temporel : décalage de l'instant de début de simulation dans chaque<br/>tranche. Utile dans le cas des scenarios 'Levers ou 'Couchers' pour décaler le début<br/>de l'observation par rapports aux instants de lever ou coucher du Soleil.</li></ul><h4>Scenario :</h4><ul><li>Aucun : Les instants de début de chaque tranche sont des multiples exacts de période.</li><li>Levers : Modification de l'instant de début de tranche pour qu'elle débute au lever<br/>du Soleil le plus proche.</li><li>Couchers : Modification de l'instant de début de tranche pour qu'elle débute au coucher<br/>du Soleil le plus proche.</li></ul><h4>Synchro</h4><ul>Envoi des paramètres à la simulation.</ul>";

const char *const TEXTE_FIN_AVANT_DEBUT =
    "La date de fin précède la date de début : la simulation se réduit à l'instant de début.";
const char *const TEXTE_DUREE_TROP_COURTE =
    "La durée simulée est plus courte qu'un pas : la simulation se réduit à l'instant de début.";

const char *const TEXTE_DATE_HORS_DOMAINE =
    "Date refusée : elle doit rester entre le %1 et le %2 (jours juliens %3 à %4).";
const char *const TEXTE_TROP_DE_TRANCHES =
    "Horaire refusé : la durée simulée compte %1 tranches d'observation, au plus %2. "
    "Allongez la période ou raccourcissez la durée.";

// Positions of the fields in a tdat array.
enum { ANNEE = 0, MOIS = 1, JOUR = 2, HEURE = 3, MINUTE = 4, SECONDE = 5 };
constexpr int HEURES_JOUR = 24;

// Calendar fields and weekday of Julian day jj. The date library may round the seconds up to
// an hour 24 of the same day; that is carried into the next day so the fields read as a date.
const char *tdatDepuisJJ(int tdat[6], double jj)
{
    // jul2tdat fills tdat and returns the weekday text shown beside the fields.
    const char *jour = jul2tdat(tdat, jj);
    // tdat2jul reads 31/3 24:00:00 as the Julian day of 1/4 0h, so the second pass shows 1/4
    // 00:00:00 with its weekday.
    if (tdat[HEURE] >= HEURES_JOUR)
        jour = jul2tdat(tdat, tdat2jul(tdat));
    return jour;
}

// "day/month/year" of calendar fields.
QString texteDate(const int tdat[6])
{
    // Day first with no zero padding: noon of J2000.0 reads "1/1/2000".
    return QStringLiteral("%1/%2/%3").arg(tdat[JOUR]).arg(tdat[MOIS]).arg(tdat[ANNEE]);
}

} // namespace

TimeDialog::TimeDialog(Simulation &simulation, QWidget *parent)
    : QDialog(parent), ui(new Ui::TimeDialog), sim(simulation)
{
    ui->setupUi(this);
    uniformiseSaisieNumerique(this);
    // Filling the combo and setting its index below both fire currentIndexChanged; with loading at
    // 1 that slot neither writes sim.scenar nor emits doSynchro.
    loading = 1;

    // Boxes go in tdat order, so champEdite indexes champs and tdat with the same constant.
    debut.champs[ANNEE] = ui->spinBox_anneeDeb;
    debut.champs[MOIS] = ui->spinBox_moisDeb;
    debut.champs[JOUR] = ui->spinBox_jourDeb;
    debut.champs[HEURE] = ui->spinBox_hDeb;
    debut.champs[MINUTE] = ui->spinBox_mDeb;
    debut.champs[SECONDE] = ui->spinBox_sDeb;
    debut.spinJJ = ui->doubleSpinBox_jjDeb;
    debut.labelJour = ui->label_jourDeb;
    fin.champs[ANNEE] = ui->spinBox_anneeFin;
    fin.champs[MOIS] = ui->spinBox_moisFin;
    fin.champs[JOUR] = ui->spinBox_jourFin;
    fin.champs[HEURE] = ui->spinBox_hFin;
    fin.champs[MINUTE] = ui->spinBox_mFin;
    fin.champs[SECONDE] = ui->spinBox_sFin;
    fin.spinJJ = ui->doubleSpinBox_jjFin;
    fin.labelJour = ui->label_jourFin;

    ui->comboBox_scenar->addItem("Sans modification");
    ui->comboBox_scenar->addItem("Synchro avec levers");
    ui->comboBox_scenar->addItem("Synchro avec couchers");

    // The help window has no parent: it is a separate top-level window, deleted by the destructor
    // and closed by closeEvent and done.
    aide = new QLabel(QString::fromUtf8(TEXTE_AIDE));
    aide->setTextFormat(Qt::RichText);
    aide->setWindowTitle("Aide ordonnancement");

    // The notice keeps its two lines of room while hidden: its coming and going never moves
    // the fields and buttons under the user's pointer.
    QLabel *avis = ui->label_horaireVide;
    QSizePolicy politique = avis->sizePolicy();
    politique.setRetainSizeWhenHidden(true);
    avis->setSizePolicy(politique);
    avis->setMinimumHeight(2 * avis->fontMetrics().lineSpacing());
    avis->hide();
    // Reserving the notice's height raises the size hint; the dialog grows to it but never shrinks
    // below its current height.
    resize(width(), std::max(height(), sizeHint().height()));

    majDepuisSimulation();
    loading = 0;
}

TimeDialog::~TimeDialog()
{
    delete aide;
    delete ui;
}

void TimeDialog::montreValeur(QDoubleSpinBox *spin, double valeur)
{
    // The blocker restores the box's signals when it goes out of scope at the end of the call.
    const QSignalBlocker bloque(spin);
    spin->setValue(valeur);
}

void TimeDialog::majDepuisSimulation()
{
    // After construction, a changed index runs the combo slot, which writes the same index back
    // and emits doSynchro.
    ui->comboBox_scenar->setCurrentIndex(sim.scenar);

    // t keeps the simulation's seconds exactly; jj only feeds the display, e.g. half a day of
    // seconds gives JJ2000 + 0.5.
    debut.t = sim.tdeb;
    debut.jj = sim.tdeb / SECONDES_PAR_JOUR + JJ2000;
    afficheExtremite(debut);
    fin.t = sim.tfin;
    fin.jj = sim.tfin / SECONDES_PAR_JOUR + JJ2000;
    afficheExtremite(fin);

    accel = sim.accel;
    creneau = sim.creneau;
    decalage = sim.decalage;
    periode = sim.periode;
    montreValeur(ui->doubleSpinBox_accel, accel);
    montreValeur(ui->doubleSpinBox_jcreneau, creneau);
    montreValeur(ui->doubleSpinBox_decalTime, decalage);
    // The box shows days while periode holds seconds; the valueChanged slot converts back.
    montreValeur(ui->doubleSpinBox_jperiode, periode / SECONDES_PAR_JOUR);

    afficheCourant(sim.tCourant);
}

void TimeDialog::afficheExtremite(Extremite &e)
{
    // Programmatic setValue emits no editingFinished, so redrawing an end starts no new edit.
    e.spinJJ->setValue(e.jj);
    // The calendar fields are always rebuilt from jj, never copied from the boxes.
    e.labelJour->setText(QString::fromUtf8(tdatDepuisJJ(e.tdat, e.jj)));
    for (int i = 0; i < 6; ++i)
        e.champs[i]->setValue(e.tdat[i]);
}

void TimeDialog::champEdite(Extremite &e, int indice)
{
    // Works on a copy so a refused date leaves e.tdat as it was; only the edited box is read, the
    // other fields come from the stored date.
    int tdat[6];
    std::copy(e.tdat, e.tdat + 6, tdat);
    tdat[indice] = e.champs[indice]->value();
    const double jj = tdat2jul(tdat);
    // Written as a negated range test so that a NaN Julian day is refused too.
    if (!(jj >= e.spinJJ->minimum() && jj <= e.spinJJ->maximum())) {
        // A date the Julian-day field cannot hold is refused, not moved to its bound: the
        // fields show the date kept.
        int min[6], max[6];
        // The box bounds are turned into dates only to word the message.
        tdatDepuisJJ(min, e.spinJJ->minimum());
        tdatDepuisJJ(max, e.spinJJ->maximum());
        afficheRefus(QString::fromUtf8(TEXTE_DATE_HORS_DOMAINE)
                         .arg(texteDate(min), texteDate(max))
                         .arg(e.spinJJ->minimum(), 0, 'f', 0)
                         .arg(e.spinJJ->maximum(), 0, 'f', 0));
        // Redrawing from the unchanged end puts the kept value back into the edited box.
        afficheExtremite(e);
        return;
    }
    // Clears a refusal only; a normalisation warning stays on screen.
    effaceRefus();
    std::copy(tdat, tdat + 6, e.tdat);
    e.jj = jj;
    // whole seconds from the Julian day of 0h, a half-integer that a double holds exactly
    int minuit[6] = {tdat[ANNEE], tdat[MOIS], tdat[JOUR], 0, 0, 0};
    // Exact for whole seconds, unlike (jj - JJ2000) times seconds per day. Example: 1/1/2000
    // 12:00:00 has its 0h Julian day at JJ2000 - 0.5, so t = -43200 + 43200 = 0.
    e.t = (tdat2jul(minuit) - JJ2000) * SECONDES_PAR_JOUR
        + (tdat[HEURE] * 60.0 + tdat[MINUTE]) * 60.0 + tdat[SECONDE];
    // The boxes then show the normalised date, e.g. 31/4 as 1/5.
    afficheExtremite(e);
}

void TimeDialog::afficheRefus(const QString &texte)
{
    // Marks the label as holding a refusal, so that effaceRefus may hide it.
    refusAffiche = true;
    ui->label_horaireVide->setText(texte);
    ui->label_horaireVide->show();
}

void TimeDialog::effaceRefus()
{
    if (!refusAffiche)
        return;
    refusAffiche = false;
    ui->label_horaireVide->hide();
}

void TimeDialog::jjEdite(Extremite &e)
{
    // No range check: the box itself keeps its value within its minimum and maximum.
    effaceRefus();
    e.jj = e.spinJJ->value();
    // Here t derives from jj and so carries only its precision.
    e.t = (e.jj - JJ2000) * SECONDES_PAR_JOUR;
    afficheExtremite(e);
}

void TimeDialog::afficheCourant(double t)
{
    // Same conversion as majDepuisSimulation; the label shows four decimals of the Julian day.
    const double j = t / SECONDES_PAR_JOUR + JJ2000;
    ui->l_julien->setText(QString::number(j, 'f', 4));
    int tdat[6];
    ui->l_strJour->setText(QString::fromUtf8(tdatDepuisJJ(tdat, j)));
    ui->l_jour->setText(QString::number(tdat[JOUR]));
    ui->l_mois->setText(QString::number(tdat[MOIS]));
    ui->l_annee->setText(QString::number(tdat[ANNEE]));
    ui->l_heure->setText(QString::number(tdat[HEURE]));
    ui->l_minute->setText(QString::number(tdat[MINUTE]));
    ui->l_seconde->setText(QString::number(tdat[SECONDE]));
}

// The three setters store and show a value without running the value slots, keeping full
// precision.
void TimeDialog::setAccel(double valeur)
{
    accel = valeur;
    montreValeur(ui->doubleSpinBox_accel, accel);
}

void TimeDialog::setCreneau(double secondes)
{
    creneau = secondes;
    montreValeur(ui->doubleSpinBox_jcreneau, creneau);
}

void TimeDialog::setPeriode(double secondes)
{
    periode = secondes;
    montreValeur(ui->doubleSpinBox_jperiode, periode / SECONDES_PAR_JOUR);
}

void TimeDialog::majCourantSlot(double tAffiche)
{
    // While hidden the row is not updated; showEvent catches up from sim.tAffiche.
    if (isVisible())
        afficheCourant(tAffiche);
}

void TimeDialog::horaireNormaliseSlot(int corrections)
{
    // A normalisation replaces any refusal text, so the flag drops whether or not the warning
    // shows.
    refusAffiche = false;
    if (!(corrections & Simulation::HoraireVide)) {
        ui->label_horaireVide->hide();
        return;
    }
    // An end before the start and a span shorter than a step get different texts.
    ui->label_horaireVide->setText(QString::fromUtf8(
        sim.tfin < sim.tdeb ? TEXTE_FIN_AVANT_DEBUT : TEXTE_DUREE_TROP_COURTE));
    ui->label_horaireVide->show();
}

// Each box passes its tdat index to champEdite; editingFinished fires on Enter or when focus
// leaves.
void TimeDialog::on_spinBox_jourDeb_editingFinished() { champEdite(debut, JOUR); }
void TimeDialog::on_spinBox_moisDeb_editingFinished() { champEdite(debut, MOIS); }
void TimeDialog::on_spinBox_anneeDeb_editingFinished() { champEdite(debut, ANNEE); }
void TimeDialog::on_spinBox_hDeb_editingFinished() { champEdite(debut, HEURE); }
void TimeDialog::on_spinBox_mDeb_editingFinished() { champEdite(debut, MINUTE); }
void TimeDialog::on_spinBox_sDeb_editingFinished() { champEdite(debut, SECONDE); }
void TimeDialog::on_spinBox_jourFin_editingFinished() { champEdite(fin, JOUR); }
void TimeDialog::on_spinBox_moisFin_editingFinished() { champEdite(fin, MOIS); }
void TimeDialog::on_spinBox_anneeFin_editingFinished() { champEdite(fin, ANNEE); }
void TimeDialog::on_spinBox_hFin_editingFinished() { champEdite(fin, HEURE); }
void TimeDialog::on_spinBox_mFin_editingFinished() { champEdite(fin, MINUTE); }
void TimeDialog::on_spinBox_sFin_editingFinished() { champEdite(fin, SECONDE); }
void TimeDialog::on_doubleSpinBox_jjDeb_editingFinished() { jjEdite(debut); }
void TimeDialog::on_doubleSpinBox_jjFin_editingFinished() { jjEdite(fin); }

void TimeDialog::on_doubleSpinBox_accel_valueChanged(double valeur)
{
    // The value slots only store; the simulation sees nothing until Synchro.
    accel = valeur;
}

void TimeDialog::on_doubleSpinBox_jperiode_valueChanged(double jours)
{
    // 1.5 in the box stores 1.5 × SECONDES_PAR_JOUR seconds.
    periode = jours * SECONDES_PAR_JOUR;
}

void TimeDialog::on_doubleSpinBox_jcreneau_valueChanged(double secondes)
{
    creneau = secondes;
}

void TimeDialog::on_doubleSpinBox_decalTime_valueChanged(double secondes)
{
    decalage = secondes;
}

void TimeDialog::on_comboBox_scenar_currentIndexChanged(int index)
{
    if (loading)
        return;
    sim.scenar = index;
    emit doSynchro();
}

void TimeDialog::on_pushButton_Synchro_clicked()
{
    // More slices than the clock can count would be scheduled only in part: refused.
    const double tranches = (fin.t - debut.t) / periode;
    // A zero or negative period skips the check. Example: a 10-day span with a 1-day period gives
    // 10 slices.
    if (periode > 0 && tranches > NB_PAS_MAX) {
        afficheRefus(QString::fromUtf8(TEXTE_TROP_DE_TRANCHES)
                         .arg(tranches, 0, 'f', 0)
                         .arg(NB_PAS_MAX, 0, 'f', 0));
        return;
    }
    // Nothing reaches the simulation on a refusal; the six values are copied together only when
    // accepted.
    sim.tfin = fin.t;
    sim.tdeb = debut.t;
    sim.accel = accel;
    sim.creneau = creneau;
    sim.decalage = decalage;
    sim.periode = periode;
    emit doSynchro();
}

void TimeDialog::on_pushButton_Aide_clicked()
{
    aide->show();
}

void TimeDialog::on_pushButton_Now_clicked()
{
    // Reloading from the simulation drops any edits not yet synchronised.
    sim.remiseAuPresent();
    majDepuisSimulation();
    emit doSynchro();
}

void TimeDialog::showEvent(QShowEvent *event)
{
    // Scene updates made while the dialog was hidden were not followed.
    afficheCourant(sim.tAffiche);
    QDialog::showEvent(event);
}

void TimeDialog::closeEvent(QCloseEvent *event)
{
    // A hidden dialog is not hidden again by its close, but its help window must still close.
    aide->close();
    QDialog::closeEvent(event);
}

void TimeDialog::done(int resultat)
{
    // Accept, reject and Escape end here without a close event, so the help window is closed here
    // too.
    aide->close();
    QDialog::done(resultat);
}
