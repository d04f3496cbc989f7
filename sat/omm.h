#pragma once
// Element-set files of every published form, recognised from their content: two-line sets
// (five-digit or Alpha-5 catalogue numbers, read by lireFichierTLE) and CCSDS Orbit Mean-
// elements Messages (OMM) of the SGP4 theory in CSV, JSON or XML. Each OMM record becomes
// a TwoLE record, as a two-line set would.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TwoLE;
struct BilanTLE;

enum FormatElements {
    FORMAT_TLE,        // name line and two element lines
    FORMAT_OMM_CSV,    // header line of OMM keywords, then one record per line (RFC 4180:
                       // a quoted field may hold line breaks)
    FORMAT_OMM_JSON,   // an array of objects (or one object) keyed by OMM keywords
    FORMAT_OMM_XML     // NDM/XML, one <omm> element per record
};

// Form of a file from its first bytes: '[' or '{' JSON, '<' XML, a first line holding
// OMM keywords separated by commas CSV, anything else two-line sets.
FormatElements detecteFormat(const QByteArray &debut);

// Outcome of reading OMM text: the records built (owned by the caller), the reasons of the
// records refused, and the reason the whole text was refused (empty when it was read).
struct LectureOMM {
    QList<TwoLE *> jeux;
    QStringList refus;
    QString erreur;
};

// Decodes OMM text of the given form (not FORMAT_TLE). Never throws, whatever the text.
LectureOMM lireOMM(const QByteArray &texte, FormatElements format);

// Reads an element-set file of any form and appends its records to liste, all together.
// Two-line files go through lireFichierTLE unchanged. For OMM files, refused records and a
// file that cannot be read or is not OMM are reported on stderr and through rapporteErreur,
// naming the file and the reason. Returns the number appended, or -1 when the file cannot
// be opened. bilan, when given, receives the two-line reader's account, or for OMM files
// whether the refusal has already been shown.
int lireFichierElements(const char *chemin, QList<TwoLE *> &liste, BilanTLE *bilan = nullptr);

// Catalogue number in its published form: five digits below 100000, the Alpha-5 form from
// 100000 to 339999 (A0001 = 100001, I and O unused), the decimal number beyond.
QString numeroPublie(int numero);

// Label of an element set in the lists: its name and its published catalogue number, or the
// number alone when it is the name.
QString libelleJeu(const TwoLE &jeu);
