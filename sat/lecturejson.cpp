/*
 * Reads a JSON text in one forward pass over its bytes with the Lecteur class, whose cursor p
 * moves from debut toward fin; lisDocumentJson only builds one and calls lis. lis dispatches on
 * the first non-blank byte: a top object goes to objet, and in a top array object elements go to
 * objet while any other value is checked by saute and appended with objet left false. objet keeps
 * each member through cle and scalaire, and hands nested containers to saute, which follows them
 * on a vector of its own. The first failure records its place and reason through echec; lis then
 * empties the elements and turns that place into a line and a character column.
 */
#include "sat/lecturejson.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

bool chiffre(char c)
{
    return c >= '0' && c <= '9';
}

int valeurHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the UTF-8 sequence of one character beyond ASCII at p, and the character; 0 when
// the bytes are not one (overlong forms, surrogates and values beyond U+10FFFF included).
int sequenceUtf8(const unsigned char *p, const unsigned char *fin, char32_t &car)
{
    int n;
    char32_t minimum;
    // The lead byte fixes the length and the payload bits it carries: C2..DF two bytes, E0..EF
    // three, F0..F4 four. C0, C1, F5 and above, and stray continuation bytes give 0 at once.
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        n = 2, car = p[0] & 0x1Fu, minimum = 0x80;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        n = 3, car = p[0] & 0x0Fu, minimum = 0x800;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        n = 4, car = p[0] & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is refused rather than read past fin.
    if (fin - p < n)
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        car = (car << 6) | (p[k] & 0x3Fu);
    }
    // minimum refuses overlong forms such as E0 80 80 for U+0000; D800..DFFF are the UTF-16
    // surrogate halves and no character.
    if (car < minimum || car > 0x10FFFF || (car >= 0xD800 && car <= 0xDFFF))
        return 0;
    return n;
}

// Parser state over one byte buffer: debut and fin bound the text, p is the cursor every method
// advances, and lieuErreur and raison hold the first failure. The pointers come from the
// QByteArray given to the constructor, which must outlive the Lecteur.
class Lecteur
{
public:
    explicit Lecteur(const QByteArray &texte)
        : debut(texte.constData()), p(debut), fin(debut + texte.size())
    {
    }

    DocumentJson lis();

private:
    const char *const debut;
    const char *p;
    const char *const fin;
    const char *lieuErreur = nullptr;
    const char *raison = nullptr;

    // Keeps only the first failure, so the earliest and innermost reason survives the unwinding,
    // and returns false so that callers can write return echec(...).
    bool echec(const char *lieu, const char *pourquoi)
    {
        if (!raison) {
            lieuErreur = lieu;
            raison = pourquoi;
        }
        return false;
    }
    // Skips exactly the four JSON whitespace bytes; any other byte, a form feed included, stops
    // it.
    void blancs()
    {
        while (p < fin && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // Skips blanks, then consumes c; on a mismatch the failure points at the unexpected byte, or
    // at fin.
    bool attendu(char c, const char *pourquoi)
    {
        blancs();
        if (p == fin || *p != c)
            return echec(p, pourquoi);
        ++p;
        return true;
    }
    bool chaine(QString *sortie);
    bool nombre(QString &sortie);
    bool mot(const char *m);
    bool cle(QString *sortie);
    bool scalaire(MembreJson *m);
    bool saute();
    bool objet(ElementJson &e);
};

// A string at p (on its opening quote), decoded into sortie when given.
bool Lecteur::chaine(QString *sortie)
{
    // ouverture is kept so that an unterminated string is reported where it began, not at the end
    // of the text.
    const char *const ouverture = p++;
    for (;;) {
        // plain ASCII goes over in runs
        const char *run = p;
        // Control bytes, the quote, the backslash and every byte from 0x80 stop the run and take
        // the slower paths below.
        while (p < fin && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80
               && *p != '"' && *p != '\\')
            ++p;
        // Appending only when sortie is given lets saute and skipped members check strings without
        // building text.
        if (sortie && p > run)
            sortie->append(QLatin1String(run, int(p - run)));
        if (p == fin)
            return echec(ouverture, "texte entre guillemets sans fin");
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            ++p;
            return true;
        }
        // A raw byte below 0x20, a tab or a newline included, is refused inside a string; JSON
        // requires it escaped.
        if (c < 0x20)
            return echec(p, "caractère de contrôle dans un texte entre guillemets");
        if (c == '\\') {
            const char *const echappement = p;
            // A backslash needs at least one byte after it; a final backslash counts as an
            // unterminated string.
            if (fin - p < 2)
                return echec(ouverture, "texte entre guillemets sans fin");
            char16_t u;
            switch (p[1]) {
            case '"': u = '"'; break;
            case '\\': u = '\\'; break;
            case '/': u = '/'; break;
            case 'b': u = '\b'; break;
            case 'f': u = '\f'; break;
            case 'n': u = '\n'; break;
            case 'r': u = '\r'; break;
            case 't': u = '\t'; break;
            case 'u': {
                if (fin - p < 6)
                    return echec(echappement, "échappement \\u sans ses quatre chiffres hexadécimaux");
                int v = 0;
                for (int k = 2; k < 6; ++k) {
                    const int h = valeurHexa(p[k]);
                    if (h < 0)
                        return echec(echappement, "échappement \\u sans ses quatre chiffres hexadécimaux");
                    v = v * 16 + h;
                }
                u = char16_t(v);  // the halves of a surrogate pair join in the UTF-16 text
                p += 4;
                break;
            }
            default:
                return echec(echappement, "échappement inconnu");
            }
            // Each escape covers at least its two bytes, the backslash and its letter.
            p += 2;
            if (sortie)
                sortie->append(QChar(u));
            continue;
        }
        char32_t car;
        // Bytes from 0x80 must form one valid UTF-8 character, stored as one UTF-16 unit, or as a
        // surrogate pair above U+FFFF.
        const int n = sequenceUtf8(reinterpret_cast<const unsigned char *>(p),
                                   reinterpret_cast<const unsigned char *>(fin), car);
        if (n == 0)
            return echec(p, "octets qui ne sont pas de l'UTF-8");
        if (sortie) {
            if (QChar::requiresSurrogates(car)) {
                sortie->append(QChar(QChar::highSurrogate(car)));
                sortie->append(QChar(QChar::lowSurrogate(car)));
            } else {
                sortie->append(QChar(char16_t(car)));
            }
        }
        p += n;
    }
}

// A number at p, written back to 17 significant digits as a double; beyond a double it keeps
// its own text, which no numeric field takes.
bool Lecteur::nombre(QString &sortie)
{
    // The grammar is checked by hand: an optional minus, an integer part that is 0 alone or starts
    // with 1 to 9, then an optional fraction and exponent, each needing at least one digit.
    const char *const d = p;
    if (*p == '-')
        ++p;
    if (p == fin || !chiffre(*p))
        return echec(d, "nombre mal formé");
    // A leading 0 ends the integer part, so in 012 only the 0 is read and the caller then refuses
    // the 1 as an unexpected byte.
    if (*p == '0')
        ++p;
    else
        while (p < fin && chiffre(*p))
            ++p;
    if (p < fin && *p == '.') {
        ++p;
        if (p == fin || !chiffre(*p))
            return echec(d, "nombre mal formé");
        while (p < fin && chiffre(*p))
            ++p;
    }
    if (p < fin && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < fin && (*p == '+' || *p == '-'))
            ++p;
        if (p == fin || !chiffre(*p))
            return echec(d, "nombre mal formé");
        while (p < fin && chiffre(*p))
            ++p;
    }
    double v = 0;
    // from_chars follows fixed rules whatever the process locale; a value out of range such as
    // 1e400 fails and keeps its own text.
    const auto r = std::from_chars(d, p, v);
    if (r.ec == std::errc() && r.ptr == p && std::isfinite(v))
        sortie = QString::number(v, 'g', 17);
    else
        sortie = QString::fromLatin1(d, int(p - d));
    return true;
}

// scalaire has looked at the first byte only, so tru or nul end here with the generic
// unknown-value message.
bool Lecteur::mot(const char *m)
{
    const auto n = std::strlen(m);
    if (size_t(fin - p) < n || std::memcmp(p, m, n) != 0)
        return echec(p, "valeur inconnue (ni texte, ni nombre, ni true, false, null, tableau ou objet)");
    p += n;
    return true;
}

// A member's key and its colon.
bool Lecteur::cle(QString *sortie)
{
    // Called with nullptr by saute for the keys it passes over; attendu skips the blanks before
    // the colon itself.
    blancs();
    if (p == fin || *p != '"')
        return echec(p, "nom de membre entre guillemets attendu");
    return chaine(sortie) && attendu(':', "« : » attendu après le nom du membre");
}

// A value that is not an array or an object, kept in m when given.
bool Lecteur::scalaire(MembreJson *m)
{
    // Dispatch is on the first byte; callers have skipped blanks and checked that p is before fin.
    QString texte;
    bool nul = false;
    if (*p == '"') {
        // A string is decoded only when a member will keep it.
        if (!chaine(m ? &texte : nullptr))
            return false;
    } else if (*p == '-' || chiffre(*p)) {
        if (!nombre(texte))
            return false;
    } else if (*p == 't') {
        if (!mot("true"))
            return false;
        texte = QStringLiteral("true");
    } else if (*p == 'f') {
        if (!mot("false"))
            return false;
        texte = QStringLiteral("false");
    } else if (!mot("null")) {
        return false;
    } else {
        nul = true;
    }
    // null leaves valeur empty with nul set, which tells it apart from an empty string.
    if (m) {
        m->valeur = texte;
        m->nul = nul;
    }
    return true;
}

// Any value at p, checked and passed over. Nested arrays and objects are followed on a
// stack of their own, so that no depth of nesting can exhaust the program's stack.
bool Lecteur::saute()
{
    std::vector<char> ouverts;  // '[' or '{' of each container still open
    for (;;) {
        blancs();
        if (p == fin)
            return echec(p, "fin du texte au milieu d'une valeur");
        // An empty container ends at once and counts as a finished value; otherwise it is pushed,
        // and an object first needs its first key and colon.
        if (*p == '[' || *p == '{') {
            const char ouvrant = *p++;
            blancs();
            if (p < fin && *p == (ouvrant == '[' ? ']' : '}')) {
                ++p;
            } else {
                ouverts.push_back(ouvrant);
                if (ouvrant == '{' && !cle(nullptr))
                    return false;
                continue;  // its first element
            }
        } else if (!scalaire(nullptr)) {
            return false;
        }
        // a value is over: close what it ends, or go on to the next element
        for (;;) {
            // An empty stack means the value saute started, and everything inside it, is complete.
            if (ouverts.empty())
                return true;
            const bool tableau = ouverts.back() == '[';
            blancs();
            if (p < fin && *p == (tableau ? ']' : '}')) {
                ++p;
                ouverts.pop_back();
                continue;
            }
            // After an element only a comma or the matching closer is valid; in [1,] the comma is
            // taken and the ] then fails as an unknown value.
            if (p == fin || *p != ',')
                return echec(p, tableau ? "« , » ou « ] » attendu" : "« , » ou « } » attendu");
            ++p;
            // In an object each further member needs its key and colon before its value.
            if (!tableau && !cle(nullptr))
                return false;
            break;
        }
    }
}

// An object at p (on its brace), its members kept in e.
bool Lecteur::objet(ElementJson &e)
{
    ++p;
    // e.objet is set before the members are read; on failure lis discards every element anyway.
    e.objet = true;
    blancs();
    if (p < fin && *p == '}') {
        ++p;
        return true;
    }
    for (;;) {
        MembreJson m;
        if (!cle(&m.cle))
            return false;
        blancs();
        if (p == fin)
            return echec(p, "fin du texte au milieu d'un objet");
        // A nested container keeps only a marker of its kind as its value, while saute still
        // checks all of it.
        if (*p == '[' || *p == '{') {
            m.valeur = *p == '[' ? QStringLiteral("<tableau>") : QStringLiteral("<objet>");
            if (!saute())
                return false;
        } else if (!scalaire(&m)) {
            return false;
        }
        // A repeated key is appended again; ElementJson keeps both and leaves the choice to the
        // caller.
        e.membres.append(m);
        blancs();
        if (p < fin && *p == ',') {
            ++p;
            continue;
        }
        if (p < fin && *p == '}') {
            ++p;
            return true;
        }
        return echec(p, "« , » ou « } » attendu");
    }
}

DocumentJson Lecteur::lis()
{
    DocumentJson doc;
    blancs();
    if (p == fin) {
        echec(p, "texte vide");
    } else if (*p == '{') {
        ElementJson e;
        if (objet(e))
            doc.elements.append(e);
    } else if (*p == '[') {
        // A top array: each element is read in turn, objects by objet and any other value by saute
        // with an ElementJson whose objet stays false.
        ++p;
        blancs();
        if (p < fin && *p == ']') {
            ++p;
        } else {
            for (;;) {
                blancs();
                ElementJson e;
                // Either reader has already recorded its reason when it fails; the loop only
                // stops.
                if (p < fin && *p == '{' ? !objet(e) : !saute())
                    break;
                doc.elements.append(e);
                blancs();
                if (p < fin && *p == ',') {
                    ++p;
                    continue;
                }
                // After the last element only ] is valid; anything else is recorded and the loop
                // ends.
                if (p < fin && *p == ']')
                    ++p;
                else
                    echec(p, "« , » ou « ] » attendu");
                break;
            }
        }
    } else {
        echec(p, "le document n'est ni un tableau ni un objet");
    }
    // Non-blank bytes after a complete value make the whole text invalid, as in {} {}.
    if (!raison) {
        blancs();
        if (p < fin)
            echec(p, "texte après la fin du document");
    }
    if (raison) {
        // On any failure no element is returned, so a caller never gets a partly read document.
        doc.elements.clear();
        doc.erreur = QString::fromUtf8(raison);
        // line and column of the fault, the column counted in characters
        const char *debutLigne = debut;
        doc.ligne = 1;
        // Lines are counted by LF only; a CR before it is part of the previous line.
        for (const char *q = debut; q < lieuErreur; ++q)
            if (*q == '\n') {
                ++doc.ligne;
                debutLigne = q + 1;
            }
        doc.colonne = 1;
        // UTF-8 continuation bytes are not counted, so on the line aé, a failure at the comma is
        // column 3.
        for (const char *q = debutLigne; q < lieuErreur; ++q)
            if ((static_cast<unsigned char>(*q) & 0xC0u) != 0x80u)
                ++doc.colonne;
    }
    return doc;
}

} // namespace

// Each call reads the whole text with a fresh Lecteur; no state outlives the call.
DocumentJson lisDocumentJson(const QByteArray &texte)
{
    return Lecteur(texte).lis();
}
