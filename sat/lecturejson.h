#pragma once
// A JSON text (RFC 8259) read for the records it holds: the document is an array of
// elements, or a single object. The members of each object keep their values as text;
// nested arrays and objects are checked but not kept. One pass over the text, with no limit
// on nesting and no dependence on the process locale.
#include <QByteArray>
#include <QString>
#include <QVector>

struct MembreJson {
    QString cle;
    // A number to 17 significant digits (its own text when it is beyond a double), a string
    // decoded, "true" or "false", "<tableau>" or "<objet>"; empty for null.
    QString valeur;
    bool nul = false;
};

struct ElementJson {
    bool objet = false;             // false for a number, a string or an array in the document
    QVector<MembreJson> membres;    // in the order of the text, repeated keys included
};

struct DocumentJson {
    QVector<ElementJson> elements;  // a document that is one object gives one element
    QString erreur;                 // why the text is not JSON; empty when it was read
    int ligne = 0, colonne = 0;     // where the text stops being JSON (from 1, in characters)
};

DocumentJson lisDocumentJson(const QByteArray &texte);
