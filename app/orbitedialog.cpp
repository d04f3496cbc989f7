/*
 * Designs a satellite orbit on the current tab (sun-synchronous by repetition, from orbital
 * elements, or from a position and a velocity), then previews it or adds it to the simulation. The
 * Aperçu and Ajouter buttons both go through concoit, which checks the name, makes it unique with
 * nomLibre and has construit build a new SatGeo. construit returns a reason for a refusal, and
 * refuse shows that reason while clearing the report. An accepted orbit's text fills the report,
 * and only Ajouter moves the satellite into sim.satellites and emits satelliteAjoute. Dates are
 * UTC seconds since J2000, converted at the millisecond.
 */
#include "app/orbitedialog.h"

#include "ui_orbitedialog.h"

#include "sim/simulation.h"
#include "sky/saisienumerique.h"
#include "sat/satgeo.h"

#include <QAbstractSpinBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QSet>

#include <cmath>
#include <memory>

namespace {

// The line edit caps characters, but a character can take several bytes in UTF-8, so concoit and
// nomLibre check the limit in bytes.
constexpr int NOM_OCTETS_MAX = 79;                // bytes of a satellite name
// Any other tab index is the position-and-velocity tab, the default case of construit.
constexpr int ONGLET_HELIO = 0, ONGLET_CIRCULAIRE = 1;
constexpr double CENTIEMES = 100.0;               // revolutions per day stated to the hundredth

const QDateTime &dateJ2000()
{
    static const QDateTime j2000(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    return j2000;
}

QString km(double m)
{
    return QString::number(m / KM_EN_M, 'f', 3);
}

// "1 jour", "3 jours"
QString compte(int n, const char *nom)
{
    // The plural s is added only for n above 1, so 0 and 1 stay singular.
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(nom), n > 1 ? QStringLiteral("s") : QString());
}

// Why an orbit of semi-major axis a (m) and eccentricity e cannot be flown, or an empty text.
QString refusPerigee(double a, double e)
{
    // With a = 7000 km and e = 0.1 the perigee is 6300 km from the centre, under the surface,
    // which gives the first message; a perigee above the surface but lower than
    // PERIGEE_ALTITUDE_MIN_M gives the second.
    const double perigee = a * (1.0 - e);
    if (perigee < TERRE_RAYON_EQ_M)
        return QStringLiteral("Le périgée (%1 km du centre de la Terre) est sous la surface de la Terre (%2 km).")
            .arg(km(perigee), km(TERRE_RAYON_EQ_M));
    if (perigee - TERRE_RAYON_EQ_M < PERIGEE_ALTITUDE_MIN_M)
        return QStringLiteral("Le périgée est à %1 km d'altitude, sous la limite de %2 km : le satellite n'y ferait "
                              "pas une révolution.")
            .arg(km(perigee - TERRE_RAYON_EQ_M), QString::number(PERIGEE_ALTITUDE_MIN_M / KM_EN_M));
    return QString();
}

// The repetitions that have a sun-synchronous orbit: N/D rounded inward to the hundredth, so
// that every ratio stated has one, and the orbits of a cycle of `jours` days.
QString domaineHelio(int jours)
{
    const IntervalleHelio bornes = intervalleHelio();
    // Rounding the lowest rate up and the highest down keeps the range shown inside the true one,
    // so a minimum of 12.341 is shown as 12.35; the orbit counts of the cycle are rounded inward
    // the same way.
    return QStringLiteral("Les orbites héliosynchrones font de %1 à %2 orbites par jour, soit en %3 de %4 à %5 "
                          "orbites.")
        .arg(QString::number(std::ceil(bornes.minTourJour * CENTIEMES) / CENTIEMES, 'f', 2),
             QString::number(std::floor(bornes.maxTourJour * CENTIEMES) / CENTIEMES, 'f', 2), compte(jours, "jour"),
             QString::number(std::ceil(jours * bornes.minTourJour)),
             QString::number(std::floor(jours * bornes.maxTourJour)));
}

// Shown both when ellipsePosVit finds no ellipse and when setPosVit refuses the orbit.
const char *const NON_ELLIPTIQUE = "Erreur constructeur d'orbite : Orbite non elliptique !\n"
                                   "La vitesse atteint la vitesse de libération, ou la position et la vitesse "
                                   "sont nulles ou alignées.";

} // namespace

OrbiteDialog::OrbiteDialog(Simulation &simulation, QDialog *parent)
    : QDialog(parent), ui(new Ui::OrbiteDialog), sim(simulation)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Concevoir une orbite"));
    // numbers shown with a decimal point, a typed comma taken as one
    uniformiseSaisieNumerique(this);
    ui->lineEdit_nom->setMaxLength(NOM_OCTETS_MAX);
    ui->plainTextEdit_rapport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setDate(sim.tCourant);
    // closes with the configuration it was opened from (and so with the main window)
    if (parent)
        connect(parent, &QDialog::finished, this, &QWidget::hide);
}

OrbiteDialog::~OrbiteDialog()
{
    delete ui;
}

void OrbiteDialog::setDate(double t)
{
    // Rounded to the millisecond, the unit QDateTime counts in.
    ui->dateTimeEdit_date->setDateTime(dateJ2000().addMSecs(qint64(std::llround(t * 1000.0))));
}

void OrbiteDialog::refuse(const QString &raison)
{
    ui->label_message->setText(raison);
    // Clearing the report keeps the orbit of an earlier success from showing beside a refusal.
    ui->plainTextEdit_rapport->clear();
}

// Each construction is checked before it is made, so that the core reports nothing: the
// perigee at least PERIGEE_ALTITUDE_MIN_M high, a sun-synchronous inclination, an ellipse.
QString OrbiteDialog::construit(SatGeo &s, const QByteArray &nom, double t)
{
    // Every tab checks in the same order: first whether the orbit can exist, then the perigee, and
    // only then builds the satellite, whose own refusal gives its own message.
    switch (ui->tabWidget->currentIndex()) {
    case ONGLET_HELIO: {
        const int jours = ui->spinBox_jours->value(), orbites = ui->spinBox_orbites->value();
        double n, i;
        if (!conceptionHelio(jours, orbites, n, i))
            return QStringLiteral("Aucune orbite héliosynchrone ne fait %1 en %2 : il faudrait une inclinaison "
                                  "au-delà de 180° (cos i < −1). %3")
                .arg(compte(orbites, "orbite"), compte(jours, "jour"), domaineHelio(jours));
        // Kepler's third law gives the semi-major axis of the circular orbit (e = 0) from the mean
        // motion n returned by conceptionHelio.
        const QString perigee = refusPerigee(std::cbrt(MU_TERRE / (n * n)), 0.0);
        if (!perigee.isEmpty())
            return perigee + QLatin1Char(' ') + domaineHelio(jours);
        // The epoch reaches setHelio in days since J2000.
        if (!s.setHelio(nom.constData(), jours, orbites, ui->doubleSpinBox_heure->value(), t / SECONDES_PAR_JOUR))
            return QStringLiteral("Orbite refusée.");
        return QString();
    }
    case ONGLET_CIRCULAIRE: {
        const double a = ui->doubleSpinBox_a->value() * KM_EN_M;
        const double h = ui->doubleSpinBox_ecosw->value(), k = ui->doubleSpinBox_esinw->value();
        // The eccentricity is rebuilt from its two components: h = 0.6 and k = 0.8 give e = 1,
        // which is refused.
        const double e = std::hypot(h, k);
        if (e >= 1.0)
            return QStringLiteral("L'excentricité √((e·cos ω)² + (e·sin ω)²) = %1 doit être inférieure à 1.")
                .arg(e, 0, 'g', 7);
        const QString perigee = refusPerigee(a, e);
        if (!perigee.isEmpty())
            return perigee;
        if (!s.setCirculaire(a, h, k, ui->doubleSpinBox_incl->value() * DEG_EN_RAD,
                             ui->doubleSpinBox_noeud->value() * DEG_EN_RAD, ui->doubleSpinBox_u0->value() * DEG_EN_RAD, t,
                             nom.constData()))
            return QStringLiteral("Orbite refusée.");
        return QString();
    }
    default: {
        const Vec3 R{ui->doubleSpinBox_x->value() * KM_EN_M, ui->doubleSpinBox_y->value() * KM_EN_M,
                     ui->doubleSpinBox_z->value() * KM_EN_M};
        const Vec3 V{ui->doubleSpinBox_vx->value() * KM_EN_M, ui->doubleSpinBox_vy->value() * KM_EN_M,
                     ui->doubleSpinBox_vz->value() * KM_EN_M};
        double a, e;
        // The axis and eccentricity are derived from R and V only so the perigee can be checked
        // before anything is built.
        if (!ellipsePosVit(R, V, a, e))
            return QString::fromUtf8(NON_ELLIPTIQUE);
        const QString perigee = refusPerigee(a, e);
        if (!perigee.isEmpty())
            return perigee;
        if (!s.setPosVit(nom.constData(), t, R, V))
            return QString::fromUtf8(NON_ELLIPTIQUE);
        return QString();
    }
    }
}

QByteArray OrbiteDialog::nomLibre(const QByteArray &nom) const
{
    // A free name is returned unchanged; otherwise " 2", " 3" and so on are tried, so a taken
    // "ISS" gives "ISS 2", then "ISS 3".
    QSet<QByteArray> pris;
    for (const SatGeo *s : sim.satellites)
        pris.insert(QByteArray(s->nom));
    if (!pris.contains(nom))
        return nom;
    for (int k = 2;; ++k) {
        const QByteArray numero = ' ' + QByteArray::number(k);
        QString base = QString::fromUtf8(nom);
        // The base loses one character at a time until base and suffix fit in NOM_OCTETS_MAX
        // bytes, and a low surrogate takes its pair along so no half character is left; the trim
        // then avoids a double space when the cut ends on a space.
        while (base.toUtf8().size() + numero.size() > NOM_OCTETS_MAX)
            base.chop(base.size() > 1 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
        const QByteArray candidat = base.trimmed().toUtf8() + numero;
        if (!pris.contains(candidat))
            return candidat;
    }
}

// The design goes into a new satellite; only an accepted one, and only on "Ajouter", joins
// the list. The scene is recomputed in every case: a construction moves the Sun to its epoch.
void OrbiteDialog::concoit(bool ajouter)
{
    const QByteArray saisi = ui->lineEdit_nom->text().trimmed().toUtf8();
    // The trimmed name is checked in UTF-8 bytes, a limit the line edit cannot enforce in
    // characters.
    if (saisi.isEmpty() || saisi.size() > NOM_OCTETS_MAX) {
        refuse(QStringLiteral("Donnez un nom au satellite (%1 octets au plus).").arg(NOM_OCTETS_MAX));
        return;
    }
    const QByteArray nom = nomLibre(saisi);
    const double t = dateJ2000().msecsTo(ui->dateTimeEdit_date->dateTime()) / 1000.0;
    // A satellite that is refused or only previewed is destroyed when the unique_ptr leaves scope;
    // only release hands it to sim.satellites.
    auto satellite = std::make_unique<SatGeo>();
    const QString raison = construit(*satellite, nom, t);
    if (!raison.isEmpty()) {
        refuse(ajouter ? raison + QStringLiteral(" Satellite non ajouté.") : raison);
    } else {
        ui->plainTextEdit_rapport->setPlainText(satellite->texteOrbite().mid(1));
        const QString nomTexte = QString::fromUtf8(nom);
        if (ajouter) {
            sim.satellites.append(satellite.release());
            emit satelliteAjoute();
            ui->label_message->setText(QStringLiteral("Satellite « %1 » ajouté à la liste.").arg(nomTexte));
        } else {
            ui->label_message->setText(QStringLiteral("Aperçu de « %1 » : satellite pas encore ajouté.").arg(nomTexte));
        }
    }
    sim.calculeScene(sim.tCourant);
}

void OrbiteDialog::on_pushButton_apercu_clicked()
{
    concoit(false);
}

void OrbiteDialog::on_pushButton_ajouter_clicked()
{
    concoit(true);
}

void OrbiteDialog::on_pushButton_fermer_clicked()
{
    hide();
}

// The status line speaks of the tab left.
void OrbiteDialog::on_tabWidget_currentChanged(int)
{
    ui->label_message->clear();
}
