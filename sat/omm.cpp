/*
 * Turns files of orbital elements into TwoLE sets: lireFichierElements classifies the first bytes
 * with detecteFormat, hands two-line files to lireFichierTLE, and reads OMM text in JSON, XML or
 * CSV through lireOMM. lireOMM reduces each form to records mapping keywords to text, decides
 * whether the file is OMM at all, then converts each record with enJeu, which checks every field
 * and range before allocating a set. Bad CSV lines are refused while the text is split and listed
 * first; every other refusal follows in record order. The sets are allocated with new and handed
 * over through the caller's list.
 */
#include "sat/omm.h"

#include "astro/dates.h"
#include "astro/rapport.h"
#include "sat/lecturejson.h"
#include "sat/twole.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 TAILLE_DETECTION = 4096;            // bytes looked at to recognise the form
// 256 shifted left by 20 bits: 256 MiB.
constexpr qint64 TAILLE_FICHIER_MAX = 256ll << 20;   // bytes of an OMM file read at most
// 64 KiB per read.
constexpr qint64 TAILLE_MORCEAU = 1 << 16;           // bytes read at a time
constexpr int REFUS_MONTRES_MAX = 10;                // refusals listed in the message box
constexpr double TLE_DERIVEE_MAX = 0.99999999;        // largest |.nnnnnnnn| of line 1, columns 34-43
constexpr double TLE_EXPOSANT_COMPACT_MAX = 0.99999e9;  // largest |nnnnn±n| (columns 45-52, 54-61)
// Catalogue numbers from 100000 to 339999 are those numeroPublie writes as one letter and four
// digits.
constexpr int NUMERO_ALPHA5_MIN = 100000;
constexpr int NUMERO_ALPHA5_MAX = 339999;
// Four-digit years only, 1900 to 2999 inclusive.
constexpr int ANNEE_MIN = 1900, ANNEE_MAX = 2999;     // epoch years accepted

// Keywords of a record: the mean elements and the element-set parameters of the SGP4 theory.
const char *const CLES_OBLIGATOIRES[] = {"OBJECT_NAME", "EPOCH", "MEAN_MOTION", "ECCENTRICITY",
                                         "INCLINATION", "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
                                         "MEAN_ANOMALY", "NORAD_CAT_ID", "BSTAR", "MEAN_MOTION_DOT",
                                         "MEAN_MOTION_DDOT"};
// Keywords whose presence marks a record as OMM.
const char *const CLES_RECONNUES[] = {"EPOCH", "MEAN_MOTION", "NORAD_CAT_ID", "ECCENTRICITY",
                                      "MEAN_ELEMENT_THEORY", "OBJECT_NAME", "OBJECT_ID"};

using Enregistrement = QMap<QString, QString>;

// One recognised keyword is enough; its value is not looked at.
bool estOMM(const Enregistrement &e)
{
    for (const char *cle : CLES_RECONNUES)
        if (e.contains(QLatin1String(cle)))
            return true;
    return false;
}

// A decimal number as a whole text (blanks around, optional sign, leading point allowed),
// finite; independent of the process locale.
bool nombre(const QString &texte, double &valeur)
{
    const QByteArray t = texte.trimmed().toLatin1();
    const char *debut = t.constData();
    const char *fin = debut + t.size();
    // One leading + is dropped because from_chars refuses a sign there; a second one, as in ++1,
    // is refused explicitly.
    if (debut < fin && *debut == '+')
        ++debut;
    if (debut == fin || *debut == '+')
        return false;
    // from_chars must consume the whole text, so 1.5x fails; inf and nan parse but fail isfinite.
    const auto r = std::from_chars(debut, fin, valeur);
    return r.ec == std::errc() && r.ptr == fin && std::isfinite(valeur);
}

bool entier(const QString &texte, long long min, long long max, long long &valeur)
{
    double x;
    // Goes through the decimal reader, so 3.0 and 3e2 are taken as the integers 3 and 300 while
    // 3.5 is not; the bounds are checked on the double before the cast.
    if (!nombre(texte, x) || x != std::floor(x) || x < double(min) || x > double(max))
        return false;
    valeur = static_cast<long long>(x);
    return true;
}

// EPOCH: "YYYY-MM-DD" or "YYYY-DDD", then optionally "Thh:mm:ss[.f...]" and "Z".
// Gives the year and the day of the year with its fraction (1.0 = 1 January 0h).
bool epoque(const QString &texte, int &annee, double &jourAnnee)
{
    const QString t = texte.trimmed();
    // Date and time split at the first T; a trailing Z is dropped from the time part only.
    const int posT = t.indexOf(QLatin1Char('T'));
    const QString date = posT < 0 ? t : t.left(posT);
    QString heure = posT < 0 ? QString() : t.mid(posT + 1);
    if (heure.endsWith(QLatin1Char('Z')))
        heure.chop(1);

    const QStringList d = date.split(QLatin1Char('-'));
    long long a = 0, m = 0, j = 0;
    // The year must be exactly four characters within ANNEE_MIN..ANNEE_MAX, and the date must have
    // one or two dashes.
    if (d.size() < 2 || d.size() > 3 || d[0].size() != 4 || !entier(d[0], ANNEE_MIN, ANNEE_MAX, a))
        return false;
    double jour = 0;
    // Gregorian leap rule: 2000 is a leap year, 1900 is not.
    const bool bissextile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    if (d.size() == 3) {
        static const int joursMois[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // Calendar form: two-digit month, then a two-digit day bounded by that month's length, 29
        // for February in a leap year.
        if (d[1].size() != 2 || d[2].size() != 2 || !entier(d[1], 1, 12, m))
            return false;
        const int maxJour = joursMois[m - 1] + (m == 2 && bissextile ? 1 : 0);
        if (!entier(d[2], 1, maxJour, j))
            return false;
        // The day of the year is a difference of two dat2jul values plus one, so 1 January itself
        // gives 1.
        jour = dat2jul(double(j), int(m), int(a)) - dat2jul(1.0, 1, int(a)) + 1.0;
    } else {
        // Ordinal form: three digits from 1 to 365, or to 366 in a leap year.
        if (d[1].size() != 3 || !entier(d[1], 1, bissextile ? 366 : 365, j))
            return false;
        jour = double(j);
    }

    double fraction = 0;
    if (!heure.isEmpty()) {
        const QStringList h = heure.split(QLatin1Char(':'));
        long long hh = 0, mm = 0;
        double ss = 0;
        // Hours and minutes need two characters each; the seconds refuse an explicit sign and must
        // lie in [0, 61), which leaves room for a leap second.
        if (h.size() != 3 || h[0].size() != 2 || h[1].size() != 2 || !entier(h[0], 0, 23, hh)
            || !entier(h[1], 0, 59, mm) || h[2].startsWith(QLatin1Char('-')) || h[2].startsWith(QLatin1Char('+'))
            || !nombre(h[2], ss) || ss < 0.0 || ss >= 61.0)
            return false;
        // 12:00:00 gives 0.5, so 2024-001T12:00:00 gives jourAnnee 1.5.
        fraction = (double(hh) * 3600.0 + double(mm) * 60.0 + ss) / 86400.0;
    }
    annee = int(a);
    jourAnnee = jour + fraction;
    return true;
}

// Copies UTF-8 text into a fixed buffer without cutting a character, trailing blanks removed.
template <std::size_t N>
void copieTexte(char (&dest)[N], const QString &texte)
{
    QByteArray u = texte.toUtf8();
    if (u.size() > int(N) - 1) {
        // The cut moves back over continuation bytes so the last character is dropped whole: with
        // N = 4, abé (four bytes) starts at n = 3 on the é's second byte, moves to 2 and keeps ab.
        int n = int(N) - 1;
        while (n > 0 && (static_cast<unsigned char>(u[n]) & 0xC0) == 0x80)
            --n;  // u[n] continues a character: cut before that character
        u.truncate(n);
    }
    // u.size() is at most N-1 here, so the terminating zero fits.
    std::memcpy(dest, u.constData(), std::size_t(u.size()));
    dest[u.size()] = '\0';
    coupeBlancs(dest);
}

// International designator "1998-067A" in the form of the two-line sets, "98067A".
QString designationCourte(const QString &id)
{
    const QString t = id.trimmed();
    // Only YYYY-NNN followed by one to three characters is shortened, by dropping the century and
    // the dash: 1998-067A gives 98067A.
    if (t.size() >= 9 && t.size() <= 11 && t[4] == QLatin1Char('-')) {
        bool ok1 = false, ok2 = false;
        t.left(4).toInt(&ok1);
        t.mid(5, 3).toInt(&ok2);
        if (ok1 && ok2)
            return t.mid(2, 2) + t.mid(5);
    }
    // Anything else is kept as it is, cut to 11 characters; an absent OBJECT_ID gives an empty
    // designation.
    return t.left(11);
}

QString nomPourMessage(const Enregistrement &e, int rang)
{
    // The name passes through extraitLisible before it goes into a message; a record without a
    // name is named by its rank alone.
    const QString nom = extraitLisible(e.value(QStringLiteral("OBJECT_NAME")).toUtf8());
    return nom.isEmpty() ? QStringLiteral("enregistrement %1").arg(rang)
                         : QStringLiteral("enregistrement %1 (%2)").arg(rang).arg(nom);
}

// One record to an element set; null with the reason when a field is missing, not a number
// or outside its range, or when the record is not of the SGP4 theory.
TwoLE *enJeu(const Enregistrement &e, int rang, QString &raison)
{
    const QString qui = nomPourMessage(e, rang);
    // Every mandatory keyword must be present before any value is checked; the first one missing,
    // in CLES_OBLIGATOIRES order, is the one reported.
    for (const char *cle : CLES_OBLIGATOIRES) {
        if (!e.contains(QLatin1String(cle))) {
            raison = QStringLiteral("%1 : champ %2 absent").arg(qui, QLatin1String(cle));
            return nullptr;
        }
    }
    // Builds the reason with the value as found and returns nullptr, so that each check can return
    // refuse(...) directly.
    auto refuse = [&](const char *cle, const QString &pourquoi) {
        raison = QStringLiteral("%1 : champ %2 %3 (« %4 »)")
                     .arg(qui, QLatin1String(cle), pourquoi, extraitLisible(e.value(QLatin1String(cle)).toUtf8()));
        return nullptr;
    };

    const QString theorie = e.value(QStringLiteral("MEAN_ELEMENT_THEORY")).trimmed();
    // An absent or blank theory is taken as SGP4; any other name refuses the record.
    if (!theorie.isEmpty() && theorie.compare(QLatin1String("SGP4"), Qt::CaseInsensitive) != 0)
        return refuse("MEAN_ELEMENT_THEORY", QStringLiteral("autre que SGP4"));
    if (e.contains(QStringLiteral("EPHEMERIS_TYPE"))) {
        long long type = 0;
        // EPHEMERIS_TYPE, when present, must be the integer 0, the range being 0..0.
        if (!entier(e.value(QStringLiteral("EPHEMERIS_TYPE")), 0, 0, type))
            return refuse("EPHEMERIS_TYPE", QStringLiteral("autre que 0 (SGP4)"));
    }
    if (e.value(QStringLiteral("OBJECT_NAME")).trimmed().isEmpty())
        return refuse("OBJECT_NAME", QStringLiteral("vide"));

    static const char *const reels[] = {"MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
                                        "ARG_OF_PERICENTER", "MEAN_ANOMALY", "BSTAR",
                                        "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};
    // v follows the order of reels: v[0] the mean motion, v[6] BSTAR, v[7] and v[8] the first and
    // second derivatives.
    double v[9];
    for (int k = 0; k < 9; ++k)
        if (!nombre(e.value(QLatin1String(reels[k])), v[k]))
            return refuse(reels[k], QStringLiteral("non numérique"));
    // The drag terms within what the two-line columns hold: ±.99999999 for the first
    // derivative, a five-digit mantissa and a one-digit exponent (±0.99999e9) for the others.
    // Beyond, the mean motion runs away and the satellite has no real state a day later.
    static const struct { int k; double max; const char *texte; } bornes[] = {
        {6, TLE_EXPOSANT_COMPACT_MAX, "hors de [-0.99999e9, 0.99999e9]"},
        {7, TLE_DERIVEE_MAX, "hors de [-0.99999999, 0.99999999]"},
        {8, TLE_EXPOSANT_COMPACT_MAX, "hors de [-0.99999e9, 0.99999e9]"},
    };
    for (const auto &b : bornes)
        if (!(std::fabs(v[b.k]) <= b.max))
            return refuse(reels[b.k], QString::fromUtf8(b.texte));
    long long numero = 0, jeuNo = 0, revolutions = 0;
    // Up to 999999999, which still fits the int numCatalogue.
    if (!entier(e.value(QStringLiteral("NORAD_CAT_ID")), 0, 999999999, numero))
        return refuse("NORAD_CAT_ID", QStringLiteral("n'est pas un entier positif"));
    // Optional counters stay 0 when their keyword is absent.
    if (e.contains(QStringLiteral("ELEMENT_SET_NO"))
        && !entier(e.value(QStringLiteral("ELEMENT_SET_NO")), 0, 999999999, jeuNo))
        return refuse("ELEMENT_SET_NO", QStringLiteral("n'est pas un entier positif"));
    if (e.contains(QStringLiteral("REV_AT_EPOCH"))
        && !entier(e.value(QStringLiteral("REV_AT_EPOCH")), 0, 999999999, revolutions))
        return refuse("REV_AT_EPOCH", QStringLiteral("n'est pas un entier positif"));
    int annee = 0;
    double jour = 0;
    if (!epoque(e.value(QStringLiteral("EPOCH")), annee, jour))
        return refuse("EPOCH", QStringLiteral("n'est pas une date AAAA-MM-JJThh:mm:ss"));

    // Allocated only once every check has passed, so a refused record allocates nothing.
    auto *jeu = new TwoLE;
    copieTexte(jeu->nom, e.value(QStringLiteral("OBJECT_NAME")).trimmed());
    copieTexte(jeu->designation, designationCourte(e.value(QStringLiteral("OBJECT_ID"))));
    jeu->numCatalogue = int(numero);
    jeu->numJeu = int(jeuNo);
    jeu->anneeEpoque = annee;
    jeu->jourAnnee = jour;
    jeu->mouvMoyen = v[0];
    jeu->excentricite = v[1];
    jeu->inclinaison = v[2];
    jeu->ascDroiteNA = v[3];
    jeu->argPerigee = v[4];
    jeu->anomalieMoy = v[5];
    jeu->bstar = v[6];
    jeu->der1MouvMoy = v[7];
    jeu->der2MouvMoy = v[8];
    jeu->nbRevolutions = int(revolutions);
    return jeu;
}

// CSV fields of one record, with double quotes around fields that hold commas, line breaks
// or quotes (a quote inside a quoted field is doubled).
QStringList champsCsv(const QString &ligne)
{
    QStringList champs;
    QString courant;
    bool entreGuillemets = false;
    for (int k = 0; k < ligne.size(); ++k) {
        const QChar c = ligne[k];
        // Inside quotes a doubled quote adds one quote and skips the second; a lone quote ends the
        // quoted part but not the field, so a"b"c gives abc.
        if (entreGuillemets) {
            if (c == QLatin1Char('"')) {
                if (k + 1 < ligne.size() && ligne[k + 1] == QLatin1Char('"')) {
                    courant += c;
                    ++k;
                } else {
                    entreGuillemets = false;
                }
            } else {
                courant += c;
            }
        } else if (c == QLatin1Char('"')) {
            entreGuillemets = true;
        } else if (c == QLatin1Char(',')) {
            champs << courant;
            courant.clear();
        } else {
            courant += c;
        }
    }
    // The last field is pushed after the loop, so an empty line gives one empty field and a, gives
    // two.
    champs << courant;
    return champs;
}

bool enteteCsv(const QString &ligne)
{
    const QStringList champs = champsCsv(ligne);
    // A header needs at least two fields, so a line without a comma is never one, and one of the
    // three keywords in any case.
    if (champs.size() < 2)
        return false;
    for (const QString &c : champs) {
        const QString cle = c.trimmed().toUpper();
        if (cle == QLatin1String("EPOCH") || cle == QLatin1String("MEAN_MOTION")
            || cle == QLatin1String("NORAD_CAT_ID"))
            return true;
    }
    return false;
}

// Records of CSV text (RFC 4180): a line break, LF or CRLF, ends a record unless it lies
// between the double quotes of a field, where it belongs to the field. Each record comes with
// the line (from 1) where it begins.
QList<QPair<int, QString>> lignesCsv(const QString &texte)
{
    QList<QPair<int, QString>> lignes;
    bool entreGuillemets = false;  // a doubled quote inside a field toggles twice
    int debut = 0, ligne = 1, ligneDebut = 1;
    // k runs up to texte.size() inclusive so that the last record is emitted whether or not a line
    // break ends the text; a final break leaves an empty record, which enregistrementsCsv skips.
    for (int k = 0; k <= texte.size(); ++k) {
        const bool fin = k == texte.size();
        if (!fin && texte[k] == QLatin1Char('"'))
            entreGuillemets = !entreGuillemets;
        if (!fin && texte[k] != QLatin1Char('\n'))
            continue;
        // Every LF is counted, quoted or not, so the starting line of the next record stays right
        // after a multi-line field.
        if (!fin)
            ++ligne;
        if (!fin && entreGuillemets)
            continue;
        QString enregistrement = texte.mid(debut, k - debut);
        // Only the CR at the record's end is removed; one inside a quoted field stays in the
        // field.
        if (enregistrement.endsWith(QLatin1Char('\r')))
            enregistrement.chop(1);
        lignes << qMakePair(ligneDebut, enregistrement);
        debut = k + 1;
        ligneDebut = ligne;
    }
    return lignes;
}

QList<Enregistrement> enregistrementsCsv(const QString &texte, QStringList &refus)
{
    QList<Enregistrement> liste;
    QStringList entete;
    int rang = 0;
    for (const QPair<int, QString> &l : lignesCsv(texte)) {
        const QString &ligne = l.second;
        // Blank records are skipped wherever they lie and take no rank.
        if (ligne.trimmed().isEmpty())
            continue;
        const QStringList champs = champsCsv(ligne);
        // The first non-blank record is the header; its names are upper-cased so that keywords
        // match in any case.
        if (entete.isEmpty()) {
            for (const QString &c : champs)
                entete << c.trimmed().toUpper();
            continue;
        }
        ++rang;
        // With a header of 12 columns, a line of 11 fields refuses that record, reported here with
        // its rank and its line.
        if (champs.size() != entete.size()) {
            refus << QStringLiteral("enregistrement %1 (ligne %2) : %3 champs pour %4 colonnes")
                         .arg(rang).arg(l.first).arg(champs.size()).arg(entete.size());
            liste << Enregistrement();  // keeps the numbering of the records
            continue;
        }
        Enregistrement e;
        for (int k = 0; k < champs.size(); ++k)
            if (!entete[k].isEmpty())
                e.insert(entete[k], champs[k].trimmed());
        liste << e;
    }
    return liste;
}

} // namespace

FormatElements detecteFormat(const QByteArray &debut)
{
    QByteArray t = debut;
    if (t.startsWith("\xEF\xBB\xBF"))
        t.remove(0, 3);
    int k = 0;
    // After leading blanks, [ or { means JSON and < means XML.
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t' || t[k] == '\r' || t[k] == '\n'))
        ++k;
    if (k < t.size() && (t[k] == '[' || t[k] == '{'))
        return FORMAT_OMM_JSON;
    if (k < t.size() && t[k] == '<')
        return FORMAT_OMM_XML;
    // Otherwise the first line alone decides between CSV and two-line text; it runs to the first
    // LF, or to the end of debut when there is none.
    const int fin = t.indexOf('\n', k);
    const QString premiere = QString::fromUtf8(t.mid(k, fin < 0 ? -1 : fin - k));
    return enteteCsv(premiere) ? FORMAT_OMM_CSV : FORMAT_TLE;
}

LectureOMM lireOMM(const QByteArray &texteBrut, FormatElements format)
{
    LectureOMM lecture;
    QByteArray texte = texteBrut;
    if (texte.startsWith("\xEF\xBB\xBF"))
        texte.remove(0, 3);
    QList<Enregistrement> enregistrements;
    QList<int> rangsRefuses;  // bad CSV lines, refused and reported while splitting the text
    QHash<int, QString> refusAvant;  // JSON records refused before decoding, reported in their turn

    if (format == FORMAT_OMM_JSON) {
        // Any JSON syntax error refuses the whole file, with the position given by
        // lisDocumentJson.
        const DocumentJson doc = lisDocumentJson(texte);
        if (!doc.erreur.isEmpty()) {
            lecture.erreur = QStringLiteral("JSON illisible (ligne %1, colonne %2) : %3")
                                 .arg(doc.ligne).arg(doc.colonne).arg(doc.erreur);
            return lecture;
        }
        for (int k = 0; k < doc.elements.size(); ++k) {
            Enregistrement e;
            QSet<QString> vues;
            QString repetee;
            for (const MembreJson &m : doc.elements[k].membres) {
                // Keys are trimmed and upper-cased, so epoch and EPOCH in one object count as one
                // key given twice.
                const QString cle = m.cle.trimmed().toUpper();
                if (vues.contains(cle) && repetee.isEmpty())
                    repetee = cle;
                vues.insert(cle);
                // A null member counts for the repetition check but leaves its key absent, so a
                // mandatory key set to null is refused as missing.
                if (!m.nul)
                    e.insert(cle, m.valeur);
            }
            // a key given twice leaves the record without one meaning
            if (!repetee.isEmpty())
                refusAvant.insert(k, QStringLiteral("%1 : clé %2 donnée deux fois")
                                         .arg(nomPourMessage(e, k + 1), extraitLisible(repetee.toUtf8())));
            // Every array element is kept, object or not, so ranks match positions in the array;
            // an element that is not an object gives an empty record, refused later.
            enregistrements << e;
        }
    } else if (format == FORMAT_OMM_XML) {
        QXmlStreamReader xml(texte);
        Enregistrement courant;
        bool dansOmm = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QString nom = xml.name().toString();
                // Each <omm> element, in any case, starts a fresh record, which its end tag
                // closes.
                if (nom.compare(QLatin1String("omm"), Qt::CaseInsensitive) == 0) {
                    courant.clear();
                    dansOmm = true;
                } else if (dansOmm && nom == nom.toUpper()) {
                    // keywords are written in capitals, the enclosing elements are not
                    courant.insert(nom, xml.readElementText(QXmlStreamReader::SkipChildElements));
                }
            } else if (xml.isEndElement() && dansOmm
                       && xml.name().compare(QLatin1String("omm"), Qt::CaseInsensitive) == 0) {
                enregistrements << courant;
                dansOmm = false;
            }
        }
        // An XML error anywhere refuses the whole file, even after complete records.
        if (xml.hasError()) {
            lecture.erreur = QStringLiteral("XML illisible (ligne %1, colonne %2) : %3")
                                 .arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
            return lecture;
        }
        if (enregistrements.isEmpty()) {
            lecture.erreur = QStringLiteral("ce fichier XML n'est pas au format OMM (aucun élément <omm>)");
            return lecture;
        }
    } else if (format == FORMAT_OMM_CSV) {
        // Bad lines are refused inside enregistrementsCsv, so they come first in lecture.refus;
        // their ranks are noted so that the loop below passes over them.
        enregistrements = enregistrementsCsv(QString::fromUtf8(texte), lecture.refus);
        for (int k = 0; k < enregistrements.size(); ++k)
            if (enregistrements[k].isEmpty())
                rangsRefuses << k;
    } else {
        lecture.erreur = QStringLiteral("ce fichier n'est pas au format OMM");
        return lecture;
    }

    // a CSV file is OMM by its header; JSON and XML by the keywords of their records
    bool unOMM = format == FORMAT_OMM_CSV && !enregistrements.isEmpty();
    // A CSV file with at least one record is OMM by its header; otherwise one record with a
    // recognised keyword is enough for the whole file.
    for (const Enregistrement &e : enregistrements)
        unOMM = unOMM || estOMM(e);
    if (!unOMM) {
        lecture.erreur = format == FORMAT_OMM_JSON
                             ? QStringLiteral("ce fichier JSON n'est pas au format OMM (aucun objet avec "
                                              "EPOCH, MEAN_MOTION ou NORAD_CAT_ID)")
                             : QStringLiteral("aucun enregistrement OMM dans ce fichier");
        return lecture;
    }
    // Records are converted in file order; ranks in messages count from 1.
    for (int k = 0; k < enregistrements.size(); ++k) {
        if (rangsRefuses.contains(k))
            continue;  // already reported
        if (refusAvant.contains(k)) {
            lecture.refus << refusAvant.value(k);
            continue;
        }
        QString raison;
        // A record is empty when it kept no member, as for an array element that is not an object
        // or an object whose members are all null.
        if (enregistrements[k].isEmpty()) {
            lecture.refus << QStringLiteral("enregistrement %1 : pas un objet OMM").arg(k + 1);
            continue;
        }
        if (TwoLE *jeu = enJeu(enregistrements[k], k + 1, raison))
            lecture.jeux << jeu;
        else
            lecture.refus << raison;
    }
    return lecture;
}

int lireFichierElements(const char *chemin, QList<TwoLE *> &liste, BilanTLE *bilan)
{
    QFile fichier;
    // -1 only when the file cannot be opened; failures about its content return 0.
    if (!ouvreEnLecture(fichier, chemin))
        return -1;
    // peek leaves the data unread; a two-line file is closed here and read again by lireFichierTLE
    // from its path.
    const FormatElements format = detecteFormat(fichier.peek(TAILLE_DETECTION));
    if (format == FORMAT_TLE) {
        fichier.close();
        return lireFichierTLE(chemin, liste, bilan);
    }
    // read by pieces: a single read would reserve the largest size for any file
    QByteArray texte;
    // Reading stops once the text exceeds TAILLE_FICHIER_MAX, at most one piece past it, so a
    // larger file is recognised without being read whole.
    while (texte.size() <= TAILLE_FICHIER_MAX) {
        const QByteArray morceau = fichier.read(TAILLE_MORCEAU);
        if (morceau.isEmpty())
            break;
        texte += morceau;
    }
    fichier.close();

    const QString nomFichier = QFile::decodeName(chemin);
    LectureOMM lecture;
    if (texte.size() > TAILLE_FICHIER_MAX)
        lecture.erreur = QStringLiteral("fichier trop volumineux");
    else
        lecture = lireOMM(texte, format);

    if (!lecture.erreur.isEmpty()) {
        std::fprintf(stderr, "Erreur fichier %s : %s\n", chemin, lecture.erreur.toUtf8().constData());
        rapporteErreur(QStringLiteral("AJOUT TLE"),
                       QStringLiteral("Fichier %1 : %2.").arg(nomFichier, lecture.erreur));
        if (bilan)
            bilan->signale = true;
        return 0;
    }
    if (!lecture.refus.isEmpty()) {
        for (const QString &r : lecture.refus)
            std::fprintf(stderr, "Erreur OMM fichier %s, %s\n", chemin, r.toUtf8().constData());
        // The message box shows the first ten refusals and a count of the rest; stderr gets all of
        // them.
        QStringList montres = lecture.refus.mid(0, REFUS_MONTRES_MAX);
        if (lecture.refus.size() > REFUS_MONTRES_MAX)
            montres << QStringLiteral("… et %1 autre(s).").arg(lecture.refus.size() - REFUS_MONTRES_MAX);
        rapporteErreur(QStringLiteral("AJOUT TLE"),
                       QStringLiteral("Fichier %1 : %2 enregistrement(s) refusé(s) :\n%3")
                           .arg(nomFichier).arg(lecture.refus.size()).arg(montres.join(QLatin1Char('\n'))));
        if (bilan) {
            bilan->refuses = lecture.refus.size();
            // premiereRaison is the first refusal in the order of lecture.refus, bad CSV lines
            // first.
            bilan->premiereRaison = lecture.refus.first();
            bilan->signale = true;
        }
    } else if (lecture.jeux.isEmpty() && bilan) {
        // A file read without error or refusal but yielding no set still gets a reason in the
        // summary.
        bilan->premiereRaison = QStringLiteral("aucun enregistrement OMM");
    }
    // The accepted sets are appended even when some records were refused; the return value is
    // their count.
    liste.append(lecture.jeux);
    return lecture.jeux.size();
}

QString numeroPublie(int numero)
{
    if (numero >= 0 && numero < NUMERO_ALPHA5_MIN)
        return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
    if (numero >= NUMERO_ALPHA5_MIN && numero <= NUMERO_ALPHA5_MAX) {
        static const char lettres[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // 10 to 33, I and O unused
        // The letter replaces the two leading digits: 123456 gives 12 - 10 = 2, the letter C, then
        // 3456, hence C3456.
        return QLatin1Char(lettres[numero / 10000 - 10]) + QStringLiteral("%1").arg(numero % 10000, 4, 10, QLatin1Char('0'));
    }
    // Negative numbers and those past 339999 are written in plain decimal.
    return QString::number(numero);
}

QString libelleJeu(const TwoLE &jeu)
{
    // Gives NAME (00042), or the number alone when the name is that same number.
    const QString nom = nomEnTexte(jeu.nom);
    const QString numero = numeroPublie(jeu.numCatalogue);
    // a set read without a name line is named by its number already
    return nom == numero ? nom : QStringLiteral("%1 (%2)").arg(nom, numero);
}
