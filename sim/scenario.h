#pragma once
// Scenario file: the whole set-up of a simulation as 30 lines of text, "key = value #comment".
// The format lives here alone, with no window: a plain record of the 30 settings, the text
// the writer makes of it and the reader that fills it back. Qt Core and the date library only.
//
// In the record angles are radians and durations seconds, as their owners hold them; the
// file has decimal degrees and `periode` in days. The Earth view's scene azimuth and
// elevation are degrees on both sides.
#include "astro/constantes.h"

#include <QByteArray>
#include <QString>

class QIODevice;

struct ReglagesScenario {
    // Schedule (main window): instants in UT seconds since J2000.0, durations in seconds.
    double tdeb = 0;
    double tfin = 0;
    double accel = 1500;
    double periode = 86400;
    double creneau = 86400;
    // Observer (rad).
    double longitude = 0;
    double latitude = PI / 4;
    // Sky view (angles in rad).
    double aziVisee = 0;
    double sitVisee = PI / 90;
    double alfamax = DEUX_PI / 3;
    double magmin = 4.5;
    int clarte = 2;
    bool flagHoriz = false;
    bool flagChamp = false;
    bool drawConstel = true;
    bool drawStarName = true;
    bool drawSgName = false;
    bool drawConsName = true;
    // Main window.
    int scenar = 0;
    double decalage = 0;  // s
    // Sky view.
    double kmulSL = 1.0;
    // Switches.
    bool drawLune = true;
    bool drawPlanetes = true;
    bool drawSatellites = false;
    // Earth view.
    int terrePDV = 2;
    // Main window: general precision (rad).
    double precision = 0.0001;
    // Earth view: gains, scene azimuth and elevation (degrees).
    double gainDist = 1.0;
    double gainAngle = 1.0;
    double aziScene = 0;
    double sitScene = 0;
};

// Number of lines of a scenario file, and the key of line i (0 to 29) as written.
inline constexpr int NB_CLES_SCENARIO = 30;
const char *cleScenario(int i);

// The 30 lines of the file, in their fixed order, comments in UTF-8, decimal point whatever
// the locale.
QByteArray texteScenario(const ReglagesScenario &r);

// Writes the file through a temporary file of the same directory renamed over it at the
// end, so that a failed or interrupted write leaves any earlier file whole. False, with the
// reason in *pourquoi (in French, the system's own words after it), when it cannot be written.
bool ecritFichierScenario(const QString &fichier, const ReglagesScenario &r, QString *pourquoi);

// Why scenario lines were refused.
struct RefusScenario {
    QString cle;     // key of the first wrong value; empty when no line holds a known key
    QString detail;  // the value read and what was expected, or "aucune clé reconnue"
};

// Reads scenario lines from `source` (pieces of at most 254 bytes, each taken as a line)
// into a working copy of `r`; on success the copy replaces `r`. Lines whose key is none of
// the 30 (blank, comment, other letter case) are skipped. A value must be wholly a number
// (decimal point), an integer or three to six date fields, with at most blanks and a comment
// ("#") after it, and lie in its key's range (a value of white space alone reads as 0). On
// the first wrong value, or when no line holds a known key, `r` is left as it was, *refus
// (when not null) says why and false is returned.
bool lisScenario(QIODevice &source, ReglagesScenario &r, RefusScenario *refus = nullptr);

// The diagnostic line of a refusal: "Erreur lecture variable " followed by the key and the
// detail, or, when no key was recognised, "Erreur lecture scénario « fichier » : " and the
// detail.
QString texteRefusScenario(const RefusScenario &refus, const QString &fichier);

// Outcome of reading a scenario file.
enum class LectureScenario { Lue, OuvertureImpossible, ValeurErronee, AucuneCle };

// Opens and reads a file with lisScenario. A refused file also has its texteRefusScenario
// line written to the standard error stream. *detail receives the reason the file could not
// be opened, or that line.
LectureScenario lisFichierScenario(const QString &fichier, ReglagesScenario &r, QString *detail);
