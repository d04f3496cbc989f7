// The dialog of the events of a span.
#include "app/ephemeridesdialog.h"

#include "app/evenementslot.h"
#include "astro/constantes.h"
#include "astro/reperes.h"
#include "sim/simulation.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Epoch of the simulation's instants, held in UTC so that secsTo and addSecs count plain seconds
// whatever the local zone; calcule and depuisInstantAffiche both convert through it.
const QDateTime J2000_UTC(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
} // namespace

// A value outside the enumeration is the only case that reaches the line after the switch, and it
// gets an empty label.
QString libelleType(evenements::Type type)
{
    using evenements::Type;
    switch (type) {
    case Type::Lever: return QStringLiteral("Lever");
    case Type::Coucher: return QStringLiteral("Coucher");
    case Type::Culmination: return QStringLiteral("Culmination");
    case Type::DebutCrepusculeCivil: return QStringLiteral("Début du crépuscule civil");
    case Type::FinCrepusculeCivil: return QStringLiteral("Fin du crépuscule civil");
    case Type::DebutCrepusculeNautique: return QStringLiteral("Début du crépuscule nautique");
    case Type::FinCrepusculeNautique: return QStringLiteral("Fin du crépuscule nautique");
    case Type::DebutCrepusculeAstronomique: return QStringLiteral("Début du crépuscule astronomique");
    case Type::FinCrepusculeAstronomique: return QStringLiteral("Fin du crépuscule astronomique");
    case Type::NouvelleLune: return QStringLiteral("Nouvelle lune");
    case Type::PremierQuartier: return QStringLiteral("Premier quartier");
    case Type::PleineLune: return QStringLiteral("Pleine lune");
    case Type::DernierQuartier: return QStringLiteral("Dernier quartier");
    case Type::EquinoxePrintemps: return QStringLiteral("Équinoxe de printemps");
    case Type::SolsticeEte: return QStringLiteral("Solstice d'été");
    case Type::EquinoxeAutomne: return QStringLiteral("Équinoxe d'automne");
    case Type::SolsticeHiver: return QStringLiteral("Solstice d'hiver");
    }
    return QString();
}

EphemeridesDialog::EphemeridesDialog(Simulation &simulation, QWidget *parent)
    : QDialog(parent), sim(simulation)
{
    setWindowTitle(QStringLiteral("Éphémérides du lieu"));
    debut = new QDateTimeEdit(this);
    debut->setTimeSpec(Qt::UTC);
    debut->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss 'UTC'"));
    duree = new QSpinBox(this);
    // The span lasts from one day up to 366, a leap year at most.
    duree->setRange(1, 366);
    duree->setSuffix(QStringLiteral(" jour(s)"));
    auto *bouton = new QPushButton(QStringLiteral("Calculer"), this);
    // Five columns, in the order of the fields that calcule puts in each row.
    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("UTC"), QStringLiteral("Événement"),
                                      QStringLiteral("Astre"), QStringLiteral("Azimut (°)"),
                                      QStringLiteral("Hauteur (°)")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setToolTip(QStringLiteral("Double-cliquer une ligne pour y amener l'horloge"));

    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Début"), debut);
    formulaire->addRow(QStringLiteral("Durée"), duree);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addWidget(bouton);
    colonne->addWidget(table, 1);
    resize(720, 520);

    connect(bouton, &QPushButton::clicked, this, &EphemeridesDialog::calcule);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int ligne, int) {
        // Row i of the table is event i of liste, because calcule sizes the table to the list; the
        // bound check keeps any other index out of the vector.
        if (ligne >= 0 && ligne < int(liste.size()))
            sim.allerA(liste[size_t(ligne)].t);
    });
}

void EphemeridesDialog::depuisInstantAffiche()
{
    // Instants count from noon, so adding half a day before flooring numbers the days from
    // midnight. For example, tAffiche = −50000 s gives floor(−6800 / 86400) = −1 and a start of
    // −129600 s, midnight of 31 December 1999 UTC, while tAffiche = 0 gives day 0 and −43200 s,
    // midnight of 1 January 2000.
    const double jour = std::floor((sim.tAffiche + SECONDES_PAR_JOUR / 2) / SECONDES_PAR_JOUR);
    debut->setDateTime(J2000_UTC.addSecs(qint64(jour * SECONDES_PAR_JOUR - SECONDES_PAR_JOUR / 2)));
    calcule();
}

void EphemeridesDialog::calcule()
{
    evenements::Lieu lieu;
    lieu.lon = obsLon;
    lieu.lat = obsLat;
    // The start is a UTC date and time in whole seconds, so t0 is a whole number of seconds since
    // J2000.
    const double t0 = double(J2000_UTC.secsTo(debut->dateTime()));
    // The altitude keeps Lieu's default; the span ends duree days after the start.
    liste = evenements::liste(lieu, t0, t0 + duree->value() * SECONDES_PAR_JOUR);
    // Sizing the table to the list drops the rows of an earlier span and keeps row i matching
    // liste[i], which the double-click relies on.
    table->setRowCount(int(liste.size()));
    for (int i = 0; i < int(liste.size()); ++i) {
        const evenements::Evenement &e = liste[size_t(i)];
        // Angles arrive in radians and are shown in degrees with three decimals; the time uses the
        // same ISO form as the CSV output.
        const QStringList champs = {isoUtc(e.t), libelleType(e.type),
                                    QString::fromLatin1(evenements::nomAstre(e.astre)),
                                    QString::number(e.azimut * RAD_EN_DEG, 'f', 3),
                                    QString::number(e.hauteur * RAD_EN_DEG, 'f', 3)};
        for (int c = 0; c < champs.size(); ++c)
            table->setItem(i, c, new QTableWidgetItem(champs[c]));
    }
}
