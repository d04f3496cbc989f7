#include "sim/scenario.h"

#include "astro/constantes.h"
#include "astro/dates.h"
#include "sat/twole.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QVector>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// Order of the lines, as written; the reader accepts them in any order.
enum Cle {
    TDEB, TFIN, ACCEL, PERIODE, CRENEAU, LONGITUDE, LATITUDE, AZIVISEE, SITVISEE, ALFAMAX,
    MAGMIN, CLARTE, FLAGHORIZ, FLAGCHAMP, DRAWCONSTEL, DRAWSTARNAME, DRAWSGNAME, DRAWCONSNAME,
    SCENAR, DECALAGE, KMULSL, DRAWLUNE, DRAWPLANETES, DRAWSATELLITES, TERREPDV, PRECISION,
    GAINDIST, GAINANGLE, AZISCENE, SITSCENE
};

// What a line holds: up to six date fields, a decimal number, an integer, or a switch (an
// integer, non-zero for on).
enum class Genre { Date, Reel, Entier, Drapeau };

constexpr double INFINI = std::numeric_limits<double>::infinity();
// Smallest value of a setting that must stay positive: the six decimals written would turn a
// smaller one into 0, and the file saved could not be read again.
constexpr double VALEUR_POSITIVE_MIN = 0.000001;
// Largest general precision (rad), the general configuration's coarsest; 0 recomputes
// everything at each step.
constexpr double PRECISION_MAX = 0.001;

struct Ligne {
    const char *cle;
    const char *commentaire;  // UTF-8
    Genre genre;
    double min, max;  // allowed values in file units (an open side is infinite)
    double facteur;   // file unit to the record's unit
};

// Keys and comments as files have always carried them: line 26 holds only the distance gain
// under a two-name key, and each of the next three keys holds the value of the line before
// its name (angle gain, scene azimuth, scene elevation).
const Ligne LIGNES[NB_CLES_SCENARIO] = {
    {"tdeb", "année mois jour heures minutes secondes", Genre::Date, 0, 0, 1},
    {"tfin", "année mois jour heures minutes secondes", Genre::Date, 0, 0, 1},
    {"accel", "Accélération du temps si >0 et nb d'ech/ période si <0", Genre::Reel, -INFINI, INFINI, 1},
    {"periode", "Période en jours de répétition de la simulation", Genre::Reel, VALEUR_POSITIVE_MIN, INFINI,
     SECONDES_PAR_JOUR},
    {"creneau", "Durée en secondes de la simulation par période", Genre::Reel, VALEUR_POSITIVE_MIN, INFINI, 1},
    {"longitude", "Longitude de l'observateur en degrés décimaux [-180, +180]", Genre::Reel, -180, 180,
     DEG_EN_RAD},
    {"latitude", "Latitude de l'observateur en degrés décimaux [-90, +90]", Genre::Reel, -90, 90, DEG_EN_RAD},
    {"aziVisee", "Azimut par rapport au Sud de la visée en degrés décimaux [-180, +180]", Genre::Reel, -180,
     180, DEG_EN_RAD},
    {"sitVisee", "Site de la visée en degrés décimaux [0, 90]", Genre::Reel, 0, 90, DEG_EN_RAD},
    {"alfamax", "Champs de vue en degrés décimaux [0.01, 180]", Genre::Reel, 0.01, 180, DEG_EN_RAD},
    {"magmin", "Magnitude des étoiles observées [0, 8]", Genre::Reel, 0, 8, 1},
    {"clarte", "Couleur du ciel : 0=blanc, 1=noir, 2=selon l'éclairement par le soleil", Genre::Entier, 0, 2, 1},
    {"flagHoriz", "Etoiles cachées par le sol visibles si 0", Genre::Drapeau, 0, 0, 1},
    {"flagChamp", "Etoiles cachées par le champ de vue visibles si 0", Genre::Drapeau, 0, 0, 1},
    {"drawConstel", "Constellations non tracées si 0", Genre::Drapeau, 0, 0, 1},
    {"drawStarName", "Noms des principales étoiles non écrits si 0", Genre::Drapeau, 0, 0, 1},
    {"drawSgName", "Noms courts de toutes les étoiles non écrits si 0", Genre::Drapeau, 0, 0, 1},
    {"drawConsName", "Noms des constellations nons écrits si 0", Genre::Drapeau, 0, 0, 1},
    {"scenar", "Scenario : 0=aucun, 1=lever, 2=coucher", Genre::Entier, 0, 2, 1},
    {"decalage", "Décalage temporel en secondes", Genre::Reel, -INFINI, INFINI, 1},
    {"kmulSL", "Coef. mult. taille Soleil et Lune [1, 10]", Genre::Reel, -INFINI, INFINI, 1},
    {"drawLune", "Lune non tracée si 0", Genre::Drapeau, 0, 0, 1},
    {"drawPlanetes", "Planètes non tracées si 0", Genre::Drapeau, 0, 0, 1},
    {"drawSatellites", "Satellites non tracés si 0", Genre::Drapeau, 0, 0, 1},
    // the Earth view has eight viewpoints
    {"terrePDV", "Point de vue fenêtre Terre", Genre::Entier, 0, 7, 1},
    {"precision", "Précision générale", Genre::Reel, 0, PRECISION_MAX, 1},
    // a zero or negative gain leaves the Earth view without a picture
    {"gainDist, gainAngle", "Gain distance visu Terre", Genre::Reel, VALEUR_POSITIVE_MIN, INFINI, 1},
    {"aziScene", "Gain angle visu Terre", Genre::Reel, VALEUR_POSITIVE_MIN, INFINI, 1},
    {"sitScene", "Azimut scene visu Terre", Genre::Reel, -INFINI, INFINI, 1},
    {"perspective", "Sit. scene visu scene", Genre::Reel, -INFINI, INFINI, 1},
};

// fgets-sized pieces: a longer line is read as several pieces, each taken as a line.
constexpr int TAILLE_MORCEAU = 254;
constexpr int CHAMPS_DATE = 6;
constexpr int CHAMPS_DATE_MIN = 3;
enum { ANNEE = 0, HEURE = 3 };
constexpr int HEURES_JOUR = 24;
// Characters of a wrong value quoted in a refusal, at most.
constexpr int VALEUR_MONTREE_MAX = 40;

// ---------------------------------------------------------------- writing

// "%lf": six decimals, decimal point whatever the locale.
constexpr int DECIMALES = 6;

QByteArray reel(double v)
{
    char tampon[400];  // the largest double has 309 digits before the point
    const std::to_chars_result r =
        std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed, DECIMALES);
    return QByteArray(tampon, int(r.ptr - tampon));
}

QByteArray entier(int v)
{
    return QByteArray::number(v);
}

// Year, month, day, hour, minute, second of an instant (UT seconds since J2000.0). The date
// library rounds the seconds and may leave hour 24: carried into the next day.
QByteArray date(double t)
{
    int tdat[CHAMPS_DATE];
    jul2tdat(tdat, t / SECONDES_PAR_JOUR + JJ2000);
    if (tdat[HEURE] >= HEURES_JOUR)
        jul2tdat(tdat, tdat2jul(tdat));
    QByteArray texte;
    for (int i = 0; i < CHAMPS_DATE; ++i) {
        if (i)
            texte += ' ';
        texte += entier(tdat[i]);
    }
    return texte;
}

// ---------------------------------------------------------------- reading

bool blanc(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArray sansBlancs(const QByteArray &s)
{
    int debut = 0, fin = s.size();
    while (debut < fin && blanc(s[debut]))
        ++debut;
    while (fin > debut && blanc(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut);
}

// The whole of `s` as a decimal number in the "C" locale (a sign, digits, a point, an
// exponent). False when `s` is not a number or holds anything after it ("48,85", "12abc",
// "inf"). A number too small for a double reads as 0, one too large as an infinity.
bool lisReel(const QByteArray &s, double *v)
{
    const char *p = s.constData();
    const char *fin = p + s.size();
    bool negatif = false;
    if (p < fin && (*p == '+' || *p == '-')) {
        negatif = *p == '-';
        ++p;
    }
    if (p < fin && (*p == '+' || *p == '-'))  // a doubled sign is not a number
        return false;
    double x = 0;
    const std::from_chars_result r = std::from_chars(p, fin, x, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument || r.ptr != fin)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        const QByteArray lu(p, int(r.ptr - p));
        x = lu.contains("e-") || lu.contains("E-") ? 0.0 : INFINI;
    } else if (!std::isfinite(x)) {
        return false;
    }
    *v = negatif ? -x : x;
    return true;
}

// Decimal integer at the start of `s` (atoi), beyond the int range held at its bound.
int lisEntier(const char *p, const char *fin, const char **apres = nullptr)
{
    const char *debut = p;
    bool negatif = false;
    if (p < fin && (*p == '+' || *p == '-')) {
        negatif = *p == '-';
        ++p;
    }
    const char *chiffres = p;
    long long x = 0;
    while (p < fin && *p >= '0' && *p <= '9') {
        if (x < LLONG_MAX / 10)
            x = x * 10 + (*p - '0');
        ++p;
    }
    if (apres)
        *apres = p == chiffres ? debut : p;
    if (negatif)
        x = -x;
    if (x > INT_MAX)
        return INT_MAX;
    if (x < INT_MIN)
        return INT_MIN;
    return int(x);
}

// The whole of `s` as a decimal integer; false when anything else is there ("1.5", "2x").
bool lisEntierSeul(const QByteArray &s, int *v)
{
    const char *fin = s.constData() + s.size();
    const char *apres = nullptr;
    const int x = lisEntier(s.constData(), fin, &apres);
    if (apres == s.constData() || apres != fin)
        return false;
    *v = x;
    return true;
}

// Three to six integers separated by white space, and nothing else: year, month, day, hour,
// minute, second. The instant in UT seconds since J2000.0.
bool lisDate(const QByteArray &valeur, double *t)
{
    int tdat[CHAMPS_DATE] = {0, 0, 0, 0, 0, 0};
    const char *p = valeur.constData();
    const char *fin = p + valeur.size();
    int n = 0;
    for (;;) {
        while (p < fin && blanc(*p))
            ++p;
        if (p == fin)
            break;
        const char *apres = p;
        const int v = lisEntier(p, fin, &apres);
        if (apres == p || (apres < fin && !blanc(*apres)) || n == CHAMPS_DATE)
            return false;
        tdat[n++] = v;
        p = apres;
    }
    if (n < CHAMPS_DATE_MIN)
        return false;
    *t = (tdat2jul(tdat) - JJ2000) * SECONDES_PAR_JOUR;
    return std::isfinite(*t);
}

// Digits that a number of key k may have before the point: written with its key, " = " and
// six decimals, its line must fit in one piece, or it would be cut when read again and come
// back as another number (or, for the period turned into seconds, overflow).
int chiffresMax(int k, bool negatif)
{
    return TAILLE_MORCEAU - int(std::strlen(LIGNES[k].cle)) - 3 - 1 - DECIMALES - (negatif ? 1 : 0);
}

bool tientEnUnMorceau(int k, double v)
{
    return std::isfinite(v) && int(std::strlen(LIGNES[k].cle)) + 3 + reel(v).size() <= TAILLE_MORCEAU;
}

// A bound as written in the messages: the shortest decimal form, no exponent.
QString borne(double v)
{
    char tampon[64];
    const std::to_chars_result r = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed);
    return QString::fromLatin1(tampon, int(r.ptr - tampon));
}

QString intervalle(const Ligne &l)
{
    return QStringLiteral("[%1, %2").arg(borne(l.min),
                                         std::isinf(l.max) ? QStringLiteral("+∞[") : borne(l.max) + ']');
}

// What a key expects, for the messages.
QString attendu(const Ligne &l)
{
    switch (l.genre) {
    case Genre::Date: return QStringLiteral("attendu 3 à 6 entiers : année mois jour [heures minutes secondes]");
    case Genre::Entier: return QStringLiteral("attendu un entier de %1").arg(intervalle(l));
    case Genre::Drapeau: return QStringLiteral("attendu un entier, 0 ou 1");
    case Genre::Reel: break;
    }
    return std::isinf(l.min) ? QStringLiteral("attendu un nombre")
                             : QStringLiteral("attendu un nombre de %1").arg(intervalle(l));
}

// A value as read, between guillemets: on one printable line (other characters show as "?"),
// shortened when long.
QString valeurMontree(const QByteArray &valeur)
{
    QByteArray octets = valeur.left(4 * VALEUR_MONTREE_MAX);
    octets.replace('\0', '?');
    const QVector<uint> points = nomEnTexte(octets.constData()).toUcs4();
    QString texte;
    for (int i = 0; i < points.size() && i < VALEUR_MONTREE_MAX; ++i) {
        const uint c = points[i];
        if (QChar::isSpace(c))
            texte += QLatin1Char(' ');
        else if (QChar::isPrint(c))
            texte += QString::fromUcs4(&c, 1);
        else
            texte += QLatin1Char('?');
    }
    if (points.size() > VALEUR_MONTREE_MAX)
        texte += QStringLiteral("…");
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

// Stores the value v (file units) of key k in r.
void range(ReglagesScenario &r, int k, double v)
{
    const double x = v * LIGNES[k].facteur;
    switch (k) {
    case TDEB: r.tdeb = v; break;
    case TFIN: r.tfin = v; break;
    case ACCEL: r.accel = x; break;
    case PERIODE: r.periode = x; break;
    case CRENEAU: r.creneau = x; break;
    case LONGITUDE: r.longitude = x; break;
    case LATITUDE: r.latitude = x; break;
    case AZIVISEE: r.aziVisee = x; break;
    case SITVISEE: r.sitVisee = x; break;
    case ALFAMAX: r.alfamax = x; break;
    case MAGMIN: r.magmin = x; break;
    case CLARTE: r.clarte = int(v); break;
    case FLAGHORIZ: r.flagHoriz = v != 0; break;
    case FLAGCHAMP: r.flagChamp = v != 0; break;
    case DRAWCONSTEL: r.drawConstel = v != 0; break;
    case DRAWSTARNAME: r.drawStarName = v != 0; break;
    case DRAWSGNAME: r.drawSgName = v != 0; break;
    case DRAWCONSNAME: r.drawConsName = v != 0; break;
    case SCENAR: r.scenar = int(v); break;
    case DECALAGE: r.decalage = x; break;
    case KMULSL: r.kmulSL = x; break;
    case DRAWLUNE: r.drawLune = v != 0; break;
    case DRAWPLANETES: r.drawPlanetes = v != 0; break;
    case DRAWSATELLITES: r.drawSatellites = v != 0; break;
    case TERREPDV: r.terrePDV = int(v); break;
    case PRECISION: r.precision = x; break;
    case GAINDIST: r.gainDist = x; break;
    case GAINANGLE: r.gainAngle = x; break;
    case AZISCENE: r.aziScene = x; break;
    case SITSCENE: r.sitScene = x; break;
    default: break;
    }
}

enum class Morceau { Ignore, Lu, Refuse };

// One piece of the file: skipped (no known key), read into r, or refused with the key's index
// in *k and the reason in *detail.
Morceau lisMorceau(const QByteArray &morceau, ReglagesScenario &r, int *k, QString *detail)
{
    const int egal = morceau.indexOf('=');
    const QByteArray cle = sansBlancs(egal >= 0 ? morceau.left(egal) : morceau);
    *k = -1;
    for (int i = 0; i < NB_CLES_SCENARIO; ++i) {
        if (cle == LIGNES[i].cle) {
            *k = i;
            break;
        }
    }
    if (*k < 0)
        return Morceau::Ignore;
    const Ligne &l = LIGNES[*k];

    // The value runs from the first character after "=" that is not a blank or tab to the
    // comment ("#", glued or not) or the end of the piece. Nothing after the key, not even a
    // newline, is a missing value; a value made of white space alone reads as 0.
    const QByteArray reste = egal >= 0 ? morceau.mid(egal + 1) : QByteArray();
    int debut = 0;
    while (debut < reste.size() && (reste[debut] == ' ' || reste[debut] == '\t'))
        ++debut;
    if (debut >= reste.size()) {
        *detail = QStringLiteral("valeur absente, ") + attendu(l);
        return Morceau::Refuse;
    }
    const int diese = reste.indexOf('#', debut);
    const QByteArray valeur = sansBlancs(reste.mid(debut, diese < 0 ? -1 : diese - debut));

    double v = 0;
    bool lu = true;
    switch (l.genre) {
    case Genre::Date:
        lu = lisDate(valeur, &v);
        break;
    case Genre::Entier:
    case Genre::Drapeau: {
        int n = 0;
        lu = valeur.isEmpty() || lisEntierSeul(valeur, &n);
        v = n;
        break;
    }
    case Genre::Reel:
        lu = valeur.isEmpty() || lisReel(valeur, &v);
        break;
    }
    if (!lu) {
        static const char *const QUOI[] = {"une date", "un nombre", "un entier", "un entier"};
        *detail = QStringLiteral("%1 n'est pas %2, %3")
                      .arg(valeurMontree(valeur), QLatin1String(QUOI[int(l.genre)]), attendu(l));
        if (l.genre == Genre::Reel && valeur.contains(','))
            *detail += QStringLiteral(" (le séparateur décimal est le point)");
        return Morceau::Refuse;
    }
    if (l.genre != Genre::Date && l.genre != Genre::Drapeau && !(v >= l.min && v <= l.max)) {
        *detail = QStringLiteral("%1 hors de %2")
                      .arg(valeur.isEmpty() ? QStringLiteral("valeur vide (lue 0)") : valeurMontree(valeur),
                           intervalle(l));
        return Morceau::Refuse;
    }
    if (l.genre == Genre::Reel && !tientEnUnMorceau(*k, v)) {
        *detail = QStringLiteral("%1 trop grand, attendu un nombre d'au plus %2 chiffres avant le point")
                      .arg(valeurMontree(valeur), QString::number(chiffresMax(*k, v < 0)));
        return Morceau::Refuse;
    }
    range(r, *k, v);
    return Morceau::Lu;
}

// The reason a file operation failed, in French, with the system's own words after it.
QString raison(const QFileDevice &f, const char *parDefaut)
{
    const char *texte = parDefaut;
    switch (f.error()) {
    case QFileDevice::PermissionsError: texte = "permission refusée"; break;
    case QFileDevice::ResourceError: texte = "disque plein ou ressources épuisées"; break;
    case QFileDevice::OpenError: texte = "ouverture impossible"; break;
    case QFileDevice::WriteError: texte = "écriture impossible"; break;
    case QFileDevice::RenameError: texte = "remplacement du fichier impossible"; break;
    case QFileDevice::ReadError: texte = "lecture impossible"; break;
    default: break;
    }
    const QString systeme = f.error() != QFileDevice::NoError ? f.errorString() : QString();
    return systeme.isEmpty() ? QString::fromUtf8(texte)
                             : QStringLiteral("%1 (%2)").arg(QString::fromUtf8(texte), systeme);
}

} // namespace

const char *cleScenario(int i)
{
    return i >= 0 && i < NB_CLES_SCENARIO ? LIGNES[i].cle : "";
}

QByteArray texteScenario(const ReglagesScenario &r)
{
    const QByteArray valeurs[NB_CLES_SCENARIO] = {
        date(r.tdeb),
        date(r.tfin),
        reel(r.accel),
        reel(r.periode / SECONDES_PAR_JOUR),
        reel(r.creneau),
        reel(r.longitude * RAD_EN_DEG),
        reel(r.latitude * RAD_EN_DEG),
        reel(r.aziVisee * RAD_EN_DEG),
        reel(r.sitVisee * RAD_EN_DEG),
        reel(r.alfamax * RAD_EN_DEG),
        reel(r.magmin),
        entier(r.clarte),
        entier(r.flagHoriz),
        entier(r.flagChamp),
        entier(r.drawConstel),
        entier(r.drawStarName),
        entier(r.drawSgName),
        entier(r.drawConsName),
        entier(r.scenar),
        reel(r.decalage),
        reel(r.kmulSL),
        entier(r.drawLune),
        entier(r.drawPlanetes),
        entier(r.drawSatellites),
        entier(r.terrePDV),
        reel(r.precision),
        reel(r.gainDist),
        reel(r.gainAngle),
        reel(r.aziScene),
        reel(r.sitScene),
    };
    QByteArray texte;
    for (int i = 0; i < NB_CLES_SCENARIO; ++i) {
        texte += LIGNES[i].cle;
        texte += " = ";
        texte += valeurs[i];
        texte += " #";
        texte += LIGNES[i].commentaire;
        texte += '\n';
    }
    return texte;
}

bool ecritFichierScenario(const QString &fichier, const ReglagesScenario &r, QString *pourquoi)
{
    QSaveFile sortie(fichier);
    const QByteArray texte = texteScenario(r);
    // Unbuffered: every short write shows here (a buffered one would be lost at the final
    // flush and the cut file renamed over the earlier one).
    if (!sortie.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (pourquoi)
            *pourquoi = raison(sortie, "ouverture impossible");
        return false;
    }
    qint64 ecrits = 0;
    while (ecrits < texte.size()) {
        const qint64 n = sortie.write(texte.constData() + ecrits, texte.size() - ecrits);
        if (n <= 0)
            break;
        ecrits += n;
    }
    if (ecrits != texte.size()) {
        if (pourquoi)
            *pourquoi = raison(sortie, "écriture incomplète");
        sortie.cancelWriting();
        return false;
    }
    if (!sortie.commit()) {
        if (pourquoi)
            *pourquoi = raison(sortie, "enregistrement impossible");
        return false;
    }
    return true;
}

bool lisScenario(QIODevice &source, ReglagesScenario &r, RefusScenario *refus)
{
    ReglagesScenario copie = r;
    bool cleLue = false;
    char morceau[TAILLE_MORCEAU + 1];
    for (;;) {
        const qint64 n = source.readLine(morceau, sizeof morceau);
        if (n <= 0)
            break;
        int k = -1;
        QString detail;
        switch (lisMorceau(QByteArray(morceau, int(n)), copie, &k, &detail)) {
        case Morceau::Ignore:
            break;
        case Morceau::Lu:
            cleLue = true;
            break;
        case Morceau::Refuse:
            if (refus)
                *refus = {QString::fromLatin1(LIGNES[k].cle), detail};
            return false;
        }
    }
    // an empty file, or one that is not a scenario at all, would reset the set-up for nothing
    if (!cleLue) {
        if (refus)
            *refus = {QString(), QStringLiteral("aucune clé reconnue")};
        return false;
    }
    r = copie;
    return true;
}

QString texteRefusScenario(const RefusScenario &refus, const QString &fichier)
{
    if (refus.cle.isEmpty())
        return QStringLiteral("Erreur lecture scénario « ") + QDir::toNativeSeparators(fichier)
               + QStringLiteral(" » : ") + refus.detail;
    return QStringLiteral("Erreur lecture variable ") + refus.cle + QStringLiteral(" : ") + refus.detail;
}

LectureScenario lisFichierScenario(const QString &fichier, ReglagesScenario &r, QString *detail)
{
    QFile entree(fichier);
    if (!entree.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = raison(entree, "ouverture impossible");
        return LectureScenario::OuvertureImpossible;
    }
    RefusScenario refus;
    if (!lisScenario(entree, r, &refus)) {
        const QString texte = texteRefusScenario(refus, fichier);
        std::fprintf(stderr, "%s\n", texte.toUtf8().constData());
        std::fflush(stderr);
        if (detail)
            *detail = texte;
        return refus.cle.isEmpty() ? LectureScenario::AucuneCle : LectureScenario::ValeurErronee;
    }
    return LectureScenario::Lue;
}
