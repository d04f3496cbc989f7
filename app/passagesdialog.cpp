/*
 * Finds and shows the passes of satellites over the observer. A polar sky plot is drawn beside a
 * dialog that reads the search settings, prepares the satellites on the GUI thread and runs
 * calculePassages on a std::thread. Progress and results come back through queued invokeMethod
 * calls, and the results land in termine. The passes are kept in resultats, and rangOrbite maps
 * each pass's satellite index to its OrbitePassages in calcul, so the table, the plot, the CSV
 * export and the move to a pass can all find the orbit. Each row keeps its pass index in
 * Qt::UserRole of column 0, so the link survives sorting and filtering. enCalcul (the thread still
 * joinable) holds back the actions that read calcul, and it turns false only when termine or
 * arrete joins the thread.
 */
#include "app/passagesdialog.h"

#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/reperes.h"
#include "sat/modeleorbite.h"
#include "sat/omm.h"
#include "sat/satgeo.h"
#include "sat/twole.h"
#include "sim/simulation.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Unix time in milliseconds of the instant taken as t = 0 by dateDe and instantDe.
constexpr double J2000_MS_UNIX = 946728000000.0;
// Seconds added before the rise and after the set when allerAuPassage sets the schedule.
constexpr double MARGE_HORAIRE_S = 60.0;  // schedule around a pass

QDateTime dateDe(double t)
{
    // Rounds to a whole millisecond, so t = 0.5 gives 946728000500 ms, shown in UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(J2000_MS_UNIX + t * 1000.0)), Qt::UTC);
}

// Inverse of dateDe, exact only to the millisecond the date keeps.
double instantDe(const QDateTime &d) { return (double(d.toMSecsSinceEpoch()) - J2000_MS_UNIX) / 1000.0; }

QString texteInstant(double t)
{
    // NaN marks an instant that does not exist (no rise, no set), shown as an empty cell.
    return std::isnan(t) ? QString() : dateDe(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A cell that sorts by its number (or its instant), shown as text.
QTableWidgetItem *cellule(const QString &texte, double cle)
{
    // A plain item, so it sorts by its text even though it carries a key. The name column uses it
    // with the key 0.0, and every cell is read-only.
    auto *c = new QTableWidgetItem(texte);
    c->setData(Qt::UserRole + 1, cle);
    c->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return c;
}

class CelluleTriee : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Compares the numeric keys when both cells have one, so instants and angles sort by value and
    // not by their text.
    bool operator<(const QTableWidgetItem &autre) const override
    {
        const QVariant a = data(Qt::UserRole + 1), b = autre.data(Qt::UserRole + 1);
        if (a.isValid() && b.isValid()) {
            const double x = a.toDouble(), y = b.toDouble();
            // empty fields (no rise, no set) after every instant
            if (std::isnan(x) || std::isnan(y))
                return !std::isnan(x) && std::isnan(y);
            // Only when both keys are NaN does every test fail, so such cells count as equal. With
            // x = 5 and y = NaN the result is true, which puts the empty cell below in ascending
            // order.
            return x < y;
        }
        // Cells without a key fall back to Qt's comparison of the text.
        return QTableWidgetItem::operator<(autre);
    }
};

QTableWidgetItem *celluleTriee(const QString &texte, double cle)
{
    auto *c = new CelluleTriee(texte);
    c->setData(Qt::UserRole + 1, cle);
    c->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return c;
}

// Radians to degrees as text, with one decimal unless asked otherwise.
QString degres(double rad, int decimales = 1) { return QString::number(rad * RAD_EN_DEG, 'f', decimales); }

} // namespace

// ---------------------------------------------------------------- polar plot

CielPolaire::CielPolaire(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(240, 240);
    setObjectName(QStringLiteral("cielPolaire"));
}

QPointF CielPolaire::point(double hauteur, double azimut) const
{
    // R is the horizon circle's radius, leaving a 22 px border for the cardinal letters.
    const double R = 0.5 * std::min(width(), height()) - 22.0;
    const QPointF c(0.5 * width(), 0.5 * height());
    // Radius linear in zenith distance: the zenith is at the centre and the horizon at R, so an
    // elevation of π/4 lands at R/2. Elevations below the horizon are clamped onto the circle.
    const double r = R * std::clamp((DEMI_PI - hauteur) / DEMI_PI, 0.0, 1.0);
    // Azimuth 0 points up and π/2 to the right, matching the north-up, east-right layout.
    return QPointF(c.x() + r * std::sin(azimut), c.y() - r * std::cos(azimut));
}

void CielPolaire::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(10, 14, 40));
    const double R = 0.5 * std::min(width(), height()) - 22.0;
    const QPointF c(0.5 * width(), 0.5 * height());
    p.setPen(QPen(QColor(90, 100, 140), 1));
    p.setBrush(Qt::NoBrush);
    // Circles for elevations 0°, 30° and 60°.
    for (int h : {0, 30, 60})
        p.drawEllipse(c, R * (90 - h) / 90.0, R * (90 - h) / 90.0);
    p.drawLine(QPointF(c.x() - R, c.y()), QPointF(c.x() + R, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - R), QPointF(c.x(), c.y() + R));
    p.setPen(QColor(200, 200, 220));
    const char *points[4] = {"N", "E", "S", "O"};
    for (int k = 0; k < 4; ++k) {
        // An elevation of -0.15 is clamped to the horizon, so each letter is centred on the circle
        // at azimuths 0, π/2, π and 3π/2.
        const QPointF q = point(-0.15, k * DEMI_PI);
        p.drawText(QRectF(q.x() - 10, q.y() - 10, 20, 20), Qt::AlignCenter, QString::fromLatin1(points[k]));
    }
    if (astres) {
        auto astre = [&](double h, double az, const QColor &couleur, const QString &nom) {
            // A body under the horizon gets no disk, but its elevation still appears in the text
            // line below.
            if (h < 0.0)
                return;
            const QPointF q = point(h, az);
            p.setPen(Qt::NoPen);
            p.setBrush(couleur);
            p.drawEllipse(q, 7, 7);
            p.setPen(couleur);
            p.drawText(q + QPointF(9, -6), nom);
        };
        astre(hauteurSoleil, azSoleil, QColor(255, 200, 40), QStringLiteral("Soleil"));
        astre(hauteurLune, azLune, QColor(210, 210, 210), QStringLiteral("Lune"));
        // their elevations at culmination, also when they are below the horizon
        p.setPen(QColor(200, 200, 220));
        p.drawText(QRectF(4, height() - 20, width() - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Soleil %1°  Lune %2°")
                       .arg(QString::number(hauteurSoleil * RAD_EN_DEG, 'f', 1), QString::number(hauteurLune * RAD_EN_DEG, 'f', 1)));
    }
    // A segment needs two points, so an empty or one-point trace draws only the grid.
    if (trace.size() < 2)
        return;
    for (std::size_t k = 1; k < trace.size(); ++k) {
        // A segment is yellow only when both of its ends are sunlit; any shadowed end makes it
        // blue.
        const bool eclaire = trace[k - 1].eclaire && trace[k].eclaire;
        p.setPen(QPen(eclaire ? QColor(255, 230, 60) : QColor(90, 120, 200), 3));
        p.drawLine(point(trace[k - 1].hauteur, trace[k - 1].azimut), point(trace[k].hauteur, trace[k].azimut));
    }
    p.setPen(QPen(Qt::white, 1));
    // The rise and set markers are drawn only for a pass that truly rises or sets. Otherwise the
    // trace starts or ends at the arc bounds, which are not horizon crossings.
    if (avecLever) {
        p.setBrush(QColor(60, 200, 90));
        p.drawEllipse(point(trace.front().hauteur, trace.front().azimut), 5, 5);
    }
    if (avecCoucher) {
        p.setBrush(QColor(230, 70, 60));
        const QPointF q = point(trace.back().hauteur, trace.back().azimut);
        p.drawRect(QRectF(q.x() - 5, q.y() - 5, 10, 10));
    }
}

// ---------------------------------------------------------------- dialog

PassagesDialog::PassagesDialog(Simulation &sim_, StarsWidget *vueCiel_, QWidget *parent)
    : QDialog(parent), sim(sim_), vueCiel(vueCiel_)
{
    setWindowTitle(QStringLiteral("Passages"));
    setObjectName(QStringLiteral("passagesDialog"));
    // wide enough for the table's ten columns beside the plot
    resize(1440, 600);

    debutEdit = new QDateTimeEdit(this);
    debutEdit->setObjectName(QStringLiteral("debutEdit"));
    debutEdit->setTimeSpec(Qt::UTC);
    debutEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dureeSpin = new QDoubleSpinBox(this);
    dureeSpin->setObjectName(QStringLiteral("dureeSpin"));
    // From 0.1 h up to 744 h (31 days).
    dureeSpin->setRange(0.1, 24.0 * 31);
    dureeSpin->setDecimals(1);
    dureeSpin->setValue(24.0);
    dureeSpin->setSuffix(QStringLiteral(" h"));
    hauteurSpin = new QDoubleSpinBox(this);
    hauteurSpin->setObjectName(QStringLiteral("hauteurSpin"));
    // From -5° to 89°, turned into radians in calculerSlot.
    hauteurSpin->setRange(-5.0, 89.0);
    hauteurSpin->setDecimals(1);
    hauteurSpin->setValue(10.0);
    hauteurSpin->setSuffix(QStringLiteral("°"));
    choixCombo = new QComboBox(this);
    choixCombo->setObjectName(QStringLiteral("choixCombo"));
    choixCombo->addItem(QStringLiteral("Tous les jeux d'éléments chargés"));
    choixCombo->addItem(QStringLiteral("Les satellites de la liste"));
    calculerBouton = new QPushButton(QStringLiteral("Calculer"), this);
    calculerBouton->setObjectName(QStringLiteral("calculerBouton"));
    annulerBouton = new QPushButton(QStringLiteral("Annuler"), this);
    annulerBouton->setObjectName(QStringLiteral("annulerBouton"));
    annulerBouton->setEnabled(false);
    progression = new QProgressBar(this);
    progression->setObjectName(QStringLiteral("progression"));
    progression->setValue(0);

    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Début (UTC)"), debutEdit);
    formulaire->addRow(QStringLiteral("Durée"), dureeSpin);
    formulaire->addRow(QStringLiteral("Hauteur minimale"), hauteurSpin);
    formulaire->addRow(QStringLiteral("Satellites"), choixCombo);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(calculerBouton);
    boutons->addWidget(progression, 1);
    boutons->addWidget(annulerBouton);

    // The ten columns that remplitTable fills, in the order of the labels.
    table = new QTableWidget(0, 10, this);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("Lever (UTC)"),
                                      QStringLiteral("Az. lever"), QStringLiteral("Culmination (UTC)"),
                                      QStringLiteral("Hauteur"), QStringLiteral("Az. culm."),
                                      QStringLiteral("Coucher (UTC)"), QStringLiteral("Az. coucher"),
                                      QStringLiteral("Éclairé"), QStringLiteral("Visible")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Left on for the user; remplitTable turns it off while it fills the table.
    table->setSortingEnabled(true);
    table->setMinimumWidth(900);
    visiblesCase = new QCheckBox(QStringLiteral("Visibles seulement"), this);
    visiblesCase->setObjectName(QStringLiteral("visiblesCase"));
    exporterBouton = new QPushButton(QStringLiteral("Exporter…"), this);
    exporterBouton->setObjectName(QStringLiteral("exporterBouton"));
    exporterBouton->setEnabled(false);
    etat = new QLabel(this);
    etat->setObjectName(QStringLiteral("etat"));
    ciel = new CielPolaire(this);

    auto *bas = new QHBoxLayout;
    bas->addWidget(visiblesCase);
    bas->addWidget(etat, 1);
    bas->addWidget(exporterBouton);
    auto *gauche = new QVBoxLayout;
    gauche->addLayout(formulaire);
    gauche->addLayout(boutons);
    gauche->addWidget(table, 1);
    gauche->addLayout(bas);
    auto *tout = new QHBoxLayout(this);
    tout->addLayout(gauche, 1);
    tout->addWidget(ciel);

    // Kept as a std::function so the file prompt can be replaced; an empty name means no export.
    demandeFichierExport = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporter les passages"), QStringLiteral("passages.csv"),
                                            QStringLiteral("CSV (*.csv)"));
    };
    connect(calculerBouton, &QPushButton::clicked, this, &PassagesDialog::calculerSlot);
    connect(annulerBouton, &QPushButton::clicked, this, &PassagesDialog::annulerSlot);
    connect(exporterBouton, &QPushButton::clicked, this, &PassagesDialog::exporterSlot);
    connect(visiblesCase, &QCheckBox::toggled, this, &PassagesDialog::filtreSlot);
    connect(table, &QTableWidget::itemSelectionChanged, this, &PassagesDialog::selectionSlot);
    // The double-clicked row stands for its pass through passageDeLigne, whatever the sort.
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int ligne, int) { allerAuPassage(ligne); });
    // The start takes the simulated instant floored to a whole second; showEvent refreshes it
    // again.
    debutEdit->setDateTime(dateDe(std::floor(sim.tAffiche)));
}

// Sets the cancel flag and joins, so the worker that captured this has ended before the members
// go.
PassagesDialog::~PassagesDialog() { arrete(); }

void PassagesDialog::arrete()
{
    // calculePassages polls this flag, so the join below waits only for the current step to stop.
    annule = true;
    if (travail.joinable())
        travail.join();
}

void PassagesDialog::showEvent(QShowEvent *event)
{
    // the simulated instant, unless a search is under way
    if (!enCalcul())
        debutEdit->setDateTime(dateDe(std::floor(sim.tAffiche)));
    QDialog::showEvent(event);
}

void PassagesDialog::closeEvent(QCloseEvent *event)
{
    // Only asks the worker to stop; the join happens later in termine, once the result arrives.
    annulerSlot();
    QDialog::closeEvent(event);
}

void PassagesDialog::calculerSlot()
{
    if (enCalcul())
        return;
    // Held in a shared_ptr so the worker lambda keeps its own reference to what it reads.
    auto c = std::make_shared<CalculPassages>();
    // The observer is taken from obsLon and obsLat at altitude 0.
    c->parametres.observateur = {obsLon, obsLat, 0.0};
    c->parametres.debut = instantDe(debutEdit->dateTime());
    // Hours to seconds: 24 h gives an end 86400 s after the start.
    c->parametres.fin = c->parametres.debut + dureeSpin->value() * 3600.0;
    c->parametres.hauteurMin = hauteurSpin->value() * DEG_EN_RAD;
    // Saved because termine and allerAuPassage read each satellite index against this choice. The
    // combo may be changed after the search.
    choixCalcul = choixCombo->currentIndex();
    // The satellites are prepared here, on the thread that owns them; the search touches
    // nothing the views read.
    const int modele = modeleOrbite();
    if (choixCalcul == 0) {
        c->prepare(sim.listeTLE, modele);
        if (modele != MODELE_SGP4)
            sim.calculeScene(sim.tAffiche);  // the Keplerian set-up moved the Sun to the epochs
    } else {
        // For this choice each orbit's indice is a rank in sim.satellites.
        c->prepare(sim.satellites, modele);
        // the list's satellites get the catalogue numbers of the element sets of their names
        for (OrbitePassages &o : c->orbites)
            for (const TwoLE *j : sim.listeTLE)
                if (nomEnTexte(j->nom) == o.nom) {
                    // The first element set whose name matches supplies the number.
                    o.numero = numeroPublie(j->numCatalogue);
                    break;
                }
    }
    // No orbit was prepared (empty source or all refused), so no thread is started and the
    // previous results stay.
    if (c->orbites.empty()) {
        etat->setText(choixCalcul == 0 ? QStringLiteral("Aucun jeu d'éléments chargé (menu Configuration).")
                                       : QStringLiteral("Aucun satellite dans la liste."));
        return;
    }
    calcul = c;
    // Cleared before the thread starts; a stale true would end the new search at once.
    annule = false;
    // One step per prepared orbit, the count the progress callback reports against.
    progression->setRange(0, int(c->orbites.size()));
    progression->setValue(0);
    calculerBouton->setEnabled(false);
    annulerBouton->setEnabled(true);
    etat->setText(QStringLiteral("Calcul en cours…"));
    travail = std::thread([this, c] {
        std::vector<Passage> liste = calculePassages(*c, 0, [this](int faits, int) {
            // The callback runs on the worker, so the bar is set through a queued call on the GUI
            // thread.
            QMetaObject::invokeMethod(this, [this, faits] { progression->setValue(faits); }, Qt::QueuedConnection);
        }, &annule);
        // Read after the search returns: it is true when annulerSlot or arrete asked to stop.
        const bool interrompu = annule.load();
        // The results are moved into the queued call, so termine sees them on the GUI thread and
        // the worker keeps no copy.
        QMetaObject::invokeMethod(this, [this, liste = std::move(liste), interrompu]() mutable {
            termine(std::move(liste), interrompu);
        }, Qt::QueuedConnection);
    });
}

void PassagesDialog::annulerSlot()
{
    // Only raises the flag; the worker's own end brings the dialog back through termine.
    if (enCalcul())
        annule = true;
}

void PassagesDialog::termine(std::vector<Passage> liste, bool annuleParUtilisateur)
{
    // The worker posts this call as its last act, so the join returns at once and enCalcul becomes
    // false.
    if (travail.joinable())
        travail.join();
    calculerBouton->setEnabled(true);
    annulerBouton->setEnabled(false);
    // A cancelled search leaves the previous results, table and export as they were.
    if (annuleParUtilisateur) {
        etat->setText(QStringLiteral("Calcul annulé."));
        progression->setValue(0);
        emit calculTermine();
        return;
    }
    resultats = std::move(liste);
    // One slot for each satellite of the source the search used, -1 where no orbit was prepared.
    // If orbit k has indice 3, then rangOrbite[3] = k.
    rangOrbite.assign(std::size_t(choixCalcul == 0 ? sim.listeTLE.size() : sim.satellites.size()), -1);
    for (std::size_t k = 0; k < calcul->orbites.size(); ++k)
        rangOrbite[std::size_t(calcul->orbites[k].indice)] = int(k);
    remplitTable();
    int visibles = 0;
    for (const Passage &p : resultats)
        visibles += p.visible;
    // Counts every pass, even those the visible-only filter hides, plus the satellites refused by
    // prepare.
    etat->setText(QStringLiteral("%1 passages, dont %2 visibles%3")
                      .arg(resultats.size())
                      .arg(visibles)
                      .arg(calcul->refus.isEmpty() ? QString()
                                                    : QStringLiteral(" ; %1 satellites écartés").arg(calcul->refus.size())));
    exporterBouton->setEnabled(true);
    emit calculTermine();
}

void PassagesDialog::remplitTable()
{
    // Turned off while filling, since with sorting on each setItem could move the row being built.
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(0);
    const bool filtre = visiblesCase->isChecked();
    int ligne = 0;
    for (std::size_t k = 0; k < resultats.size(); ++k) {
        const Passage &p = resultats[k];
        if (filtre && !p.visible)
            continue;
        const OrbitePassages &o = calcul->orbites[std::size_t(rangOrbite[std::size_t(p.satellite)])];
        table->insertRow(ligne);
        // The catalogue number follows the name in parentheses unless it is empty or equals the
        // name.
        QTableWidgetItem *nom = cellule(o.numero.isEmpty() || o.numero == o.nom ? o.nom
                                                                                : QStringLiteral("%1 (%2)").arg(o.nom, o.numero),
                                        0.0);
        // The pass index in resultats, which stays with the row through sorting and filtering.
        nom->setData(Qt::UserRole, int(k));
        table->setItem(ligne, 0, nom);
        const bool lever = !std::isnan(p.lever), coucher = !std::isnan(p.coucher);
        table->setItem(ligne, 1, celluleTriee(texteInstant(p.lever), p.lever));
        // With no rise, the cell is empty and its key is SANS_INSTANT rather than an azimuth.
        table->setItem(ligne, 2, celluleTriee(lever ? degres(p.azLever) : QString(), lever ? p.azLever : SANS_INSTANT));
        table->setItem(ligne, 3, celluleTriee(texteInstant(p.culmination), p.culmination));
        table->setItem(ligne, 4, celluleTriee(degres(p.hauteurCulmination), p.hauteurCulmination));
        table->setItem(ligne, 5, celluleTriee(degres(p.azCulmination), p.azCulmination));
        // A pass ending in re-entry shows "rentrée" but still sorts by its coucher key.
        table->setItem(ligne, 6, celluleTriee(p.rentree ? QStringLiteral("rentrée") : texteInstant(p.coucher), p.coucher));
        table->setItem(ligne, 7, celluleTriee(coucher ? degres(p.azCoucher) : QString(), coucher ? p.azCoucher : SANS_INSTANT));
        // The sunlit fraction as a rounded percentage, so 0.734 gives "73 %".
        table->setItem(ligne, 8, celluleTriee(QStringLiteral("%1 %").arg(std::lround(p.eclaire * 100.0)), p.eclaire));
        table->setItem(ligne, 9, celluleTriee(p.visible ? QStringLiteral("oui") : QStringLiteral("non"), p.visible ? 1 : 0));
        ++ligne;
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
    // The refill drops the selection, so the plot is cleared to match.
    ciel->trace.clear();
    ciel->astres = false;
    ciel->update();
}

void PassagesDialog::filtreSlot() { remplitTable(); }

const Passage *PassagesDialog::passageDeLigne(int ligne) const
{
    const QTableWidgetItem *nom = table->item(ligne, 0);
    if (!nom)
        return nullptr;
    // Range-checked, so a row left from an older result gives null instead of reading out of
    // bounds.
    const int k = nom->data(Qt::UserRole).toInt();
    return k >= 0 && k < int(resultats.size()) ? &resultats[std::size_t(k)] : nullptr;
}

void PassagesDialog::selectionSlot()
{
    const QList<QTableWidgetItem *> choisis = table->selectedItems();
    const Passage *p = choisis.isEmpty() ? nullptr : passageDeLigne(choisis.first()->row());
    // The plot is emptied when nothing valid is selected or while a search is running.
    if (!p || !calcul || enCalcul()) {
        ciel->trace.clear();
        ciel->astres = false;
        ciel->update();
        return;
    }
    OrbitePassages &o = calcul->orbites[std::size_t(rangOrbite[std::size_t(p->satellite)])];
    // The trace runs from rise to set, or from the arc bounds where the pass has no rise or no
    // set. It is drawn with 200 points.
    const double t0 = std::isnan(p->lever) ? p->debutArc : p->lever;
    const double t1 = std::isnan(p->coucher) ? p->finArc : p->coucher;
    ciel->trace = tracePassage(o, calcul->parametres.observateur, calcul->soleil, t0, t1, 200);
    ciel->avecLever = !std::isnan(p->lever);
    ciel->avecCoucher = !std::isnan(p->coucher);

    // The Sun and the Moon at culmination: the Sun of the search, the Moon of the program's
    // ephemeris, whose state is put back as it was for the views.
    const RepereObservateur repere(calcul->parametres.observateur);
    const double tc = p->culmination;
    double d;
    // The Sun comes from the search's own ephemeris at the culmination; the distance d is not
    // used.
    repere.horizontales(versTerrestre(calcul->soleil.position(tc), tc), ciel->hauteurSoleil, ciel->azSoleil, d);
    // computeMoon writes these shared values, so they are saved here and put back after the call.
    const double moonTAvant = moonT, lonAvant = moonLon, latAvant = moonLat, distAvant = moonDist;
    const Vec3 eclAvant = moonEcl, dirAvant = moonDir, posAvant = moonPos;
    // Seconds to days from J2000; the Moon is then computed at that day shifted by jul2deltaET.
    const double jours = tc / SECONDES_PAR_JOUR;
    computeMoon(jours + jul2deltaET(jours + JJ2000), sim.precision);
    const Vec3 lune = moonPos;
    moonT = moonTAvant;
    moonLon = lonAvant;
    moonLat = latAvant;
    moonDist = distAvant;
    moonEcl = eclAvant;
    moonDir = dirAvant;
    moonPos = posAvant;
    // The saved position is the one just computed, taken before the restore.
    repere.horizontales(versTerrestre(lune, tc), ciel->hauteurLune, ciel->azLune, d);
    ciel->astres = true;
    ciel->update();
}

bool PassagesDialog::exporte(const QString &fichier)
{
    // Header, then one line per pass, using the same visible-only filter as the table.
    QByteArray texte = QByteArray(ENTETE_CSV_PASSAGES) + '\n';
    for (const Passage &p : resultats)
        if (!visiblesCase->isChecked() || p.visible)
            texte += ligneCsvPassage(p, calcul->orbites[std::size_t(rangOrbite[std::size_t(p.satellite)])]).toUtf8() + '\n';
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size() || !f.commit()) {
        QMessageBox::warning(this, QStringLiteral("ERREUR"),
                             QStringLiteral("Impossible d'écrire le fichier « %1 » : %2").arg(fichier, f.errorString()));
        return false;
    }
    return true;
}

void PassagesDialog::exporterSlot()
{
    if (!calcul || enCalcul())
        return;
    // An empty name means the prompt was cancelled and nothing is written.
    const QString fichier = demandeFichierExport();
    if (!fichier.isEmpty() && exporte(fichier))
        etat->setText(QStringLiteral("Passages écrits dans « %1 ».").arg(fichier));
}

void PassagesDialog::allerAuPassage(int ligne)
{
    const Passage *p = passageDeLigne(ligne);
    if (!p || !calcul || enCalcul())
        return;
    const OrbitePassages &o = calcul->orbites[std::size_t(rangOrbite[std::size_t(p->satellite)])];

    // the satellite becomes the current one (added to the list from its element set if needed)
    int rang = -1;
    // In list mode the satellite index is a rank in sim.satellites, checked because the list may
    // have shrunk since the search.
    if (choixCalcul == 1) {
        rang = p->satellite < sim.satellites.size() ? p->satellite : -1;
    } else {
        // Otherwise the satellite is matched by name, and the last match in the list wins.
        for (int k = 0; k < sim.satellites.size(); ++k)
            if (nomEnTexte(sim.satellites[k]->nom) == o.nom)
                rang = k;
        // With no match it is built from its element set and appended. The new object is deleted
        // if setTLE refuses it.
        if (rang < 0 && p->satellite < sim.listeTLE.size()) {
            auto *s = new SatGeo;
            if (s->setTLE(*sim.listeTLE[p->satellite])) {
                sim.satellites.append(s);
                rang = sim.satellites.size() - 1;
                if (listeModifiee)
                    listeModifiee();
            } else {
                delete s;
            }
        }
    }
    // When no satellite is found, the current one stays unchanged.
    if (rang >= 0)
        sim.satCourant = rang;
    sim.setDrawSatellites(true, 1);

    // the schedule spans the pass, the clock at its culmination
    const double debut = std::isnan(p->lever) ? p->debutArc : p->lever;
    const double fin = std::isnan(p->coucher) ? p->finArc : p->coucher;
    // For example, a rise at 1000.4 and a set at 1600.2 give tdeb 940, tfin 1661, and a period and
    // slot of 721 s.
    sim.tdeb = std::floor(debut - MARGE_HORAIRE_S);
    sim.tfin = std::ceil(fin + MARGE_HORAIRE_S);
    sim.periode = sim.creneau = sim.tfin - sim.tdeb;
    sim.scenar = 0;
    sim.decalage = 0;
    // The clock is placed at the culmination, inside the schedule just set.
    sim.tCourant = p->culmination;
    if (horaireModifie)
        horaireModifie();

    // the sky view toward the culmination (its azimuth counts from the south)
    if (StarsWidget *vue = vueCiel) {
        // Subtracts π and wraps into (-π, π]: north (0) becomes -π and then π, while west (3π/2)
        // becomes π/2.
        double az = p->azCulmination - PI;
        if (az <= -PI)
            az += DEUX_PI;
        vue->aziVisee = az;
        vue->sitVisee = p->hauteurCulmination;
        vue->updateViewGeometry();
        // The configuration dialog reads the new aim from the view so the two show the same
        // values.
        static_cast<ConfStarsDialog *>(vue->confDialog)->syncFromView();
        vue->show();
        vue->update();
    }
}
