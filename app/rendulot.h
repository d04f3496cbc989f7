#pragma once
// Rendering of a scenario from the command line, without showing any window: every step of
// its schedule (or a range of it) as fast as the machine allows, the chosen views written as
// the numbered JPEG images the recording makes, then, on request, assembled by ffmpeg.
#include <QSize>
#include <QString>
#include <QStringList>

struct OptionsLot {
    QString scenario;
    QString repCiel;       // empty: the sky view is not rendered
    QString repTerre;      // empty: the Earth view is not rendered
    QSize taille;          // empty: each view at its default size
    int pasDebut = -1;     // first and last steps, both included; -1: the whole schedule
    int pasFin = -1;
    bool video = false;
};

// Exit statuses of the command-line mode.
enum CodeSortieLot {
    SortieReussie = 0,
    SortieLigneCommande = 1,   // wrong options
    SortieScenario = 2,        // scenario missing, unreadable or refused
    SortieEcriture = 3,        // directory or image that cannot be written
    SortieRenduGL = 4,         // no OpenGL context for the Earth view
    SortieEncodeur = 5,        // ffmpeg could not be run or failed
    SortieTelechargement = 6,  // --telecharge: the download failed and there is no copy
    SortieDonnees = 7,         // the built-in star data could not be read
    SortieInterrompue = 130,   // Ctrl+C (SIGINT) or SIGTERM
};

// Reads the program's arguments (the program's name first). Returns -1 with *options filled
// when a rendering must follow; otherwise the exit status, the help, the version or the
// error having been printed.
int analyseArgumentsLot(const QStringList &arguments, OptionsLot *options);

// Renders as *options says, printing progress and errors on the standard error stream.
// Needs a QApplication; returns the exit status.
int executeLot(const OptionsLot &options);
