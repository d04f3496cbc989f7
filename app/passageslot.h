#pragma once
// Passes of satellites from the command line (caelora --passages ELEMENTS ...): every pass of
// the element sets of a file over an observer, written as CSV.
#include <QStringList>

// True when the arguments ask for passes.
bool demandePassages(const QStringList &arguments);

// Reads the arguments (the program's name first), computes and writes the passes, printing
// progress and errors on the standard error stream. Returns the exit status (CodeSortieLot).
int executePassages(const QStringList &arguments);
