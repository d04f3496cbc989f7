#pragma once
// Two-line element sets (TLE): decoding, checking and reading from text files.
// A set is two fixed-column element lines of 69 characters, with or without a name line
// before them; values are kept in the units of the format (degrees, revolutions per day,
// day of year).
#include <QList>
#include <QString>

class QFile;

// One decoded element set. Columns quoted below count from 1, as in the published format.
struct TwoLE {
    char nom[72] = {};            // satellite name, trailing white space removed; without a name
                                  // line, the catalogue number as written (columns 3-7)
    int numCatalogue = 0;         // catalogue number (line 1, columns 3-7; Alpha-5 A0001 = 100001)
    int numJeu = 0;               // element set number (line 1, columns 65-68)
    char designation[12] = {};    // international designator (line 1, columns 10-17)
    int anneeEpoque = 0;          // epoch year, four digits (line 1, columns 19-20: 57-99 are 1957-1999, 00-56 2000-2056)
    double jourAnnee = 0;         // epoch, day of year with fraction, 1.0 = 1 January 0h UTC (columns 21-32)
    double inclinaison = 0;       // inclination, degrees (line 2, columns 9-16)
    double ascDroiteNA = 0;       // right ascension of the ascending node, degrees (columns 18-25)
    double excentricite = 0;      // eccentricity (columns 27-33, leading decimal point implied)
    double argPerigee = 0;        // argument of perigee, degrees (columns 35-42)
    double anomalieMoy = 0;       // mean anomaly at epoch, degrees (columns 44-51)
    double mouvMoyen = 0;         // mean motion, revolutions per day (columns 53-63)
    double der1MouvMoy = 0;       // first derivative of the mean motion / 2, rev/day^2 (line 1, columns 34-43)
    double der2MouvMoy = 0;       // second derivative of the mean motion / 6, rev/day^3 (columns 45-52)
    double bstar = 0;             // drag term, 1/earth radii, exponent sign read (columns 54-61; SGP4)
    int nbRevolutions = 0;        // revolution number at epoch (line 2, columns 64-68)

    // Fills every field from the name text and the two element lines; checks nothing.
    // Columns missing from a short line decode as 0.
    void set(const char *nomSat, const char *ligne1, const char *ligne2);

    // Looks for the first set named nomVoulu (ASCII case ignored) in the file at chemin; a
    // set without a name line is named by its catalogue number as written.
    // Returns 1 with the record filled when that set is valid; 0 otherwise (message on
    // stderr, nom emptied). A file that cannot be opened is reported, returns 0 and
    // leaves the record unchanged.
    int lire(const char *nomVoulu, const char *chemin);

    // Prints the record on the standard output, one field per line.
    void affiche() const;
};

// Checks the two element lines of a set (line terminators may follow column 69).
// Returns -1 when a checksum is wrong, 1 when a fixed character or digit is wrong, when a
// number field holds a character its form does not allow (an exponent, a letter) or
// when anything but white space follows column 69, 0 when the set is valid.
int verifTLE(const char *ligne1, const char *ligne2);

// What the reading of an element-set file refused, for a message to the user.
struct BilanTLE {
    int refuses = 0;          // sets refused: bad checksum, bad layout, short element line
    QString premiereRaison;   // why the first of them was refused, or why no set was found
    bool signale = false;     // the reader has already shown the refusal to the user
};

// Reads every set of the file at chemin and appends one new record per valid set to
// liste, which owns them, in the file's order. A line is element line 1 or 2 by its first
// seven columns (its number, a space, a catalogue number); any other line that is not blank
// names the set whose line 1 follows it, and is ignored when none does; a set without a
// name line is named by its catalogue number as written, and both forms may be mixed.
// Invalid and incomplete sets are reported on stderr and skipped, and a short element line
// ends the reading. Returns the number appended, or -1 when the file cannot be opened
// (reported on stderr and through rapporteErreur; liste untouched). The new records are
// appended together once the file has been read. When bilan is given, it receives the
// count of refused sets and the first reason (in French, with the line where the set
// begins; the file's text only through extraitLisible).
int lireFichierTLE(const char *chemin, QList<TwoLE *> &liste, BilanTLE *bilan = nullptr);

// How a list of element sets took new ones (fusionneJeux).
struct BilanFusion {
    int ajoutes = 0;    // sets of a catalogue number not in the list yet, appended
    int remplaces = 0;  // sets that took the place of the set of their number, not more recent
    int ecartes = 0;    // sets older than the list's set of their number, deleted
};

// Epoch of a set earlier than that of another (year, then day of the year).
bool epoqueAnterieure(const TwoLE &a, const TwoLE &b);

// Adds the records of nouveaux to liste, one by one in their order, keeping one set per
// catalogue number: a set whose number is already in the list takes the place of that set
// (same position) unless its epoch is older, in which case it is set aside; a set of a new
// number is appended. liste owns the records it keeps; those it replaces or sets aside are
// deleted, so the caller drops every other pointer to them.
BilanFusion fusionneJeux(QList<TwoLE *> &liste, const QList<TwoLE *> &nouveaux);

// A satellite name for display: its bytes as UTF-8 when they are valid UTF-8, otherwise as
// Latin-1 (names written by older tools); control characters show as "?".
QString nomEnTexte(const char *nom);

// Text of a file quoted in a message: its bytes decoded as nomEnTexte does, leading and
// trailing white space removed, every character that is not printable shown as "?", at most
// 40 characters (the 40th an ellipsis when the text goes on).
QString extraitLisible(const QByteArray &octets);

// Opens the file at chemin (local 8-bit encoding) for reading. When it cannot be opened,
// "Erreur acces fichier" is written on stderr and reported through rapporteErreur.
bool ouvreEnLecture(QFile &fichier, const char *chemin);

// Removes trailing white space in place (never the first character); returns texte.
char *coupeBlancs(char *texte);
