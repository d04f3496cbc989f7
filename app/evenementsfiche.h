#pragma once
// The rise, culmination and set of the sky view's selection (StarsWidget::evenementsDuJour):
// on the local civil day, in the simulation's time zone, that holds the displayed instant,
// seen by the observer of the moment (obsLon, obsLat, at sea level). The rows are kept for
// one object, day, zone and place: the panel is laid out again at every tick.
#include <QByteArray>
#include <QDate>
#include <QList>

#include "sky/objetsciel.h"

class Simulation;

class EvenementsFiche
{
public:
    explicit EvenementsFiche(const Simulation &sim) : sim(&sim) {}
    // "Lever", "Culmination", "Coucher": the local time, with the azimuth (from the south,
    // positive toward the east, as the panel's) or the altitude; "aucun ce jour" when there
    // is none. No rows for a satellite, an object gone or an instant out of range.
    QList<LigneFiche> operator()(const ObjetCiel &o, double tAffiche);

private:
    const Simulation *sim;
    ObjetCiel objet;
    QDate jour;
    QByteArray fuseau;
    double lon = 0.0, lat = 0.0;
    bool garde = false;
    QList<LigneFiche> lignes;
};
