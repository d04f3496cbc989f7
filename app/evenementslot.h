#pragma once
// The list of the Sun's and the Moon's events of a span, from the command line
// (caelora --evenements), as CSV.
#include <QString>
#include <QStringList>

#include "astro/evenements.h"

// "utc,evenement,astre,azimut,hauteur"
extern const char *const ENTETE_CSV_EVENEMENTS;

// An instant (UT seconds since J2000.0) as ISO 8601 with milliseconds and Z:
// 2026-12-18T07:35:49.125Z.
QString isoUtc(double t);

// One CSV row of an event (no line end): azimuth and altitude in degrees, 3 decimals.
QString ligneCsv(const evenements::Evenement &e);

// Reads the options after "--evenements" (the program's name first), computes and writes the
// list. Messages on the standard error stream; returns the exit status (CodeSortieLot).
int executeEvenements(const QStringList &arguments);
