/*
 * Designs a satellite orbit in one of three tabs: sun-synchronous by days and revolutions, by
 * semi-major axis with e·cos ω and e·sin ω, or by position and velocity. The date is edited as an
 * offset from J2000, 12:00 UTC. Adding checks the name, builds a SatGeo through construit and
 * refuses failed or sub-surface orbits. An accepted satellite goes into the main window's list and
 * the configuration dialog's list is refreshed. The dialog is a child of that configuration dialog
 * and hides when it finishes.
 */
#include "sky/orbitedialog.h"

#include "ui_orbitedialog.h"

#include "app/caelora.h"
#include "app/saisienumerique.h"
#include "sat/satgeo.h"
#include "sky/confdialog.h"

#include <QAbstractSpinBox>
#include <QDateTime>
#include <QFontDatabase>

#include <cmath>

namespace {

constexpr int NOM_OCTETS_MAX = 79;                // bytes of a satellite name
constexpr double TOLERANCE_HELIO = 1e-6;          // relative, node rate and nodal revolutions of a design
// Tab indices follow the form; any other index is read as position and velocity.
constexpr int ONGLET_HELIO = 0, ONGLET_CIRCULAIRE = 1, ONGLET_POSVIT = 2;

const QDateTime &dateJ2000()
{
    // Simulation time counts seconds from this instant; setDate and the add button convert through
    // it in whole milliseconds.
    static const QDateTime j2000(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    return j2000;
}

QString km(double m)
{
    return QString::number(m / KM_EN_M, 'f', 3);
}

} // namespace

OrbiteDialog::OrbiteDialog(Caelora *fenetre, ConfDialog *conf)
    : QDialog(conf), ui(new Ui::OrbiteDialog), mainWindow(fenetre), confDialog(conf)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Concevoir une orbite"));
    // numbers shown with a decimal point, a typed comma taken as one
    uniformiseSaisieNumerique(this);
    // The edit's limit counts characters, but the name is checked in UTF-8 bytes when added, so a
    // name with accented letters can still be refused there.
    ui->lineEdit_nom->setMaxLength(NOM_OCTETS_MAX);
    ui->plainTextEdit_rapport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setDate(mainWindow->tCourant);
    // closes with the configuration it was opened from (and so with the main window)
    connect(confDialog, &QDialog::finished, this, &QWidget::hide);
}

OrbiteDialog::~OrbiteDialog()
{
    delete ui;
}

void OrbiteDialog::setDate(double t)
{
    ui->dateTimeEdit_date->setDateTime(dateJ2000().addMSecs(qint64(std::llround(t * 1000.0))));
}

void OrbiteDialog::refuse(const QString &raison)
{
    ui->label_message->setText(raison);
}

// Fills s from the current tab and returns the reason for refusal, empty when accepted; in the
// sun-synchronous case s already holds an orbit when the check below refuses it.
QString OrbiteDialog::construit(SatGeo &s, const QByteArray &nom, double t)
{
    switch (ui->tabWidget->currentIndex()) {
    case ONGLET_HELIO: {
        const int jours = ui->spinBox_jours->value(), orbites = ui->spinBox_orbites->value();
        // setHelio takes the date in days.
        if (!s.setHelio(nom.constData(), jours, orbites, ui->doubleSpinBox_heure->value(), t / SECONDES_PAR_JOUR))
            return QStringLiteral("Orbite refusée.");
        // Target nodal rate: 14 orbits in 1 day give 2π·14 / 86400 ≈ 1.018e-3 rad/s; both this
        // rate and the node's drift against the Sun's mean rate must match within one part in a
        // million.
        const double vise = DEUX_PI * orbites / (SECONDES_PAR_JOUR * jours);
        if (std::fabs(s.vitNoeud / VIT_SOLEIL_MOYENNE - 1.0) > TOLERANCE_HELIO
            || std::fabs(s.nNodal / vise - 1.0) > TOLERANCE_HELIO) {
            // An inclination left at exactly π is reported as needing cos i below −1; any other
            // miss is reported as a search that did not converge.
            const QString pourquoi = s.incl == PI ? QStringLiteral("il faudrait cos i < −1")
                                                  : QStringLiteral("la recherche de l'inclinaison n'aboutit pas");
            return QStringLiteral("Orbite non héliosynchrone : aucune orbite héliosynchrone ne fait %1 orbites en "
                                  "%2 jour(s) (%3). Satellite non ajouté.")
                .arg(orbites)
                .arg(jours)
                .arg(pourquoi);
        }
        return QString();
    }
    case ONGLET_CIRCULAIRE: {
        const double h = ui->doubleSpinBox_ecosw->value(), k = ui->doubleSpinBox_esinw->value();
        // The two inputs are the eccentricity vector's components: 0.6 and 0.8 give e = 1, which
        // is refused before setCirculaire is called.
        const double e = std::hypot(h, k);
        if (e >= 1.0)
            return QStringLiteral("L'excentricité √((e·cos ω)² + (e·sin ω)²) = %1 doit être inférieure à 1.")
                .arg(e, 0, 'g', 7);
        if (!s.setCirculaire(ui->doubleSpinBox_a->value() * KM_EN_M, h, k, ui->doubleSpinBox_incl->value() * DEG_EN_RAD,
                             ui->doubleSpinBox_noeud->value() * DEG_EN_RAD, ui->doubleSpinBox_u0->value() * DEG_EN_RAD, t,
                             nom.constData()))
            return QStringLiteral("Orbite refusée.");
        return QString();
    }
    default: {
        // Positions in km and velocities in km/s are scaled to m and m/s by the same factor.
        const Vec3 R{ui->doubleSpinBox_x->value() * KM_EN_M, ui->doubleSpinBox_y->value() * KM_EN_M,
                     ui->doubleSpinBox_z->value() * KM_EN_M};
        const Vec3 V{ui->doubleSpinBox_vx->value() * KM_EN_M, ui->doubleSpinBox_vy->value() * KM_EN_M,
                     ui->doubleSpinBox_vz->value() * KM_EN_M};
        if (!s.setPosVit(nom.constData(), t, R, V))
            return QStringLiteral("Erreur constructeur d'orbite : Orbite non elliptique !\n"
                                  "La vitesse atteint la vitesse de libération, ou la position et la vitesse "
                                  "sont nulles ou alignées.");
        return QString();
    }
    }
}

// The design goes into a new satellite; only an accepted one joins the list. The scene is
// recomputed in every case: a construction moves the Sun to its epoch.
void OrbiteDialog::on_pushButton_ajouter_clicked()
{
    const QByteArray nom = ui->lineEdit_nom->text().trimmed().toUtf8();
    if (nom.isEmpty() || nom.size() > NOM_OCTETS_MAX) {
        refuse(QStringLiteral("Donnez un nom au satellite (%1 octets au plus).").arg(NOM_OCTETS_MAX));
        return;
    }
    const double t = dateJ2000().msecsTo(ui->dateTimeEdit_date->dateTime()) / 1000.0;
    auto *satellite = new SatGeo;
    QString raison = construit(*satellite, nom, t);
    const bool fait = satellite->dateEtat == satellite->t0;  // a new satellite has no instant until set
    if (fait) {
        // The report is shown for any built orbit, even one refused just below, with the first
        // character of texteOrbite left out.
        ui->plainTextEdit_rapport->setPlainText(satellite->texteOrbite().mid(1));
        // The perigee radius is a(1 − e), checked only when construit accepted the orbit.
        const double perigee = satellite->demiAxe * (1.0 - satellite->exc);
        if (raison.isEmpty() && perigee < TERRE_RAYON_EQ_M)
            raison = QStringLiteral("Le périgée (%1 km du centre de la Terre) est sous la surface de la Terre "
                                    "(%2 km). Satellite non ajouté.")
                         .arg(km(perigee), km(TERRE_RAYON_EQ_M));
    } else {
        ui->plainTextEdit_rapport->clear();
    }
    // An accepted satellite is handed to the main window's list and not deleted here; each refused
    // one is deleted.
    if (raison.isEmpty()) {
        mainWindow->satellites.append(satellite);
        confDialog->refreshSatList();
        ui->label_message->setText(
            QStringLiteral("Satellite « %1 » ajouté à la liste.").arg(QString::fromUtf8(nom)));
    } else {
        delete satellite;
        refuse(raison);
    }
    mainWindow->calculeScene(mainWindow->tCourant);
}

void OrbiteDialog::on_pushButton_fermer_clicked()
{
    hide();
}
