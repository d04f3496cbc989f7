#pragma once
// "Éphémérides du lieu…": the events of the Sun and the Moon of a span at the observer's
// place, as caelora --evenements lists them; a double-click on a row moves the clock there.
#include <QDialog>

#include "astro/evenements.h"

#include <vector>

class QDateTimeEdit;
class QSpinBox;
class QTableWidget;
class Simulation;

// French name of an event, for menus and lists ("Lever", "Début du crépuscule civil", ...).
QString libelleType(evenements::Type type);

class EphemeridesDialog : public QDialog
{
    Q_OBJECT
public:
    EphemeridesDialog(Simulation &sim, QWidget *parent);

    // Lists the events of the span chosen, from the observer of the simulation.
    void calcule();
    // Starts the span at the day of the instant shown, then lists.
    void depuisInstantAffiche();

    QDateTimeEdit *debut = nullptr;  // UTC
    QSpinBox *duree = nullptr;       // days
    QTableWidget *table = nullptr;
    std::vector<evenements::Evenement> liste;

private:
    Simulation &sim;
};
