#include "app/scenario.h"

#include "astro/constantes.h"
#include "astro/dates.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// Order of the lines, as written; the reader accepts them in any order.
enum Cle {
    TDEB, TFIN, ACCEL, PERIODE, CRENEAU, LONGITUDE, LATITUDE, AZIVISEE, SITVISEE, ALFAMAX,
    MAGMIN, CLARTE, FLAGHORIZ, FLAGCHAMP, DRAWCONSTEL, DRAWSTARNAME, DRAWSGNAME, DRAWCONSNAME,
    SCENAR, DECALAGE, KMULSL, DRAWLUNE, DRAWPLANETES, DRAWSATELLITES, TERREPDV, PRECISION,
    GAINDIST, GAINANGLE, AZISCENE, SITSCENE
};

struct Ligne {
    const char *cle;
    const char *commentaire;  // UTF-8
};

// Keys and comments as files have always carried them: line 26 holds only the distance gain
// under a two-name key, and each of the next three keys holds the value of the line before
// its name (angle gain, scene azimuth, scene elevation).
const Ligne LIGNES[NB_CLES_SCENARIO] = {
    {"tdeb", "année mois jour heures minutes secondes"},
    {"tfin", "année mois jour heures minutes secondes"},
    {"accel", "Accélération du temps si >0 et nb d'ech/ période si <0"},
    {"periode", "Période en jours de répétition de la simulation"},
    {"creneau", "Durée en secondes de la simulation par période"},
    {"longitude", "Longitude de l'observateur en degrés décimaux [-180, +180]"},
    {"latitude", "Latitude de l'observateur en degrés décimaux [-90, +90]"},
    {"aziVisee", "Azimut par rapport au Sud de la visée en degrés décimaux [-180, +180]"},
    {"sitVisee", "Site de la visée en degrés décimaux [0, 90]"},
    {"alfamax", "Champs de vue en degrés décimaux [0.01, 180]"},
    {"magmin", "Magnitude des étoiles observées [0, 8]"},
    {"clarte", "Couleur du ciel : 0=blanc, 1=noir, 2=selon l'éclairement par le soleil"},
    {"flagHoriz", "Etoiles cachées par le sol visibles si 0"},
    {"flagChamp", "Etoiles cachées par le champ de vue visibles si 0"},
    {"drawConstel", "Constellations non tracées si 0"},
    {"drawStarName", "Noms des principales étoiles non écrits si 0"},
    {"drawSgName", "Noms courts de toutes les étoiles non écrits si 0"},
    {"drawConsName", "Noms des constellations nons écrits si 0"},
    {"scenar", "Scenario : 0=aucun, 1=lever, 2=coucher"},
    {"decalage", "Décalage temporel en secondes"},
    {"kmulSL", "Coef. mult. taille Soleil et Lune [1, 10]"},
    {"drawLune", "Lune non tracée si 0"},
    {"drawPlanetes", "Planètes non tracées si 0"},
    {"drawSatellites", "Satellites non tracés si 0"},
    {"terrePDV", "Point de vue fenêtre Terre"},
    {"precision", "Précision générale"},
    {"gainDist, gainAngle", "Gain distance visu Terre"},
    {"aziScene", "Gain angle visu Terre"},
    {"sitScene", "Azimut scene visu Terre"},
    {"perspective", "Sit. scene visu scene"},
};

// fgets-sized pieces: a longer line is read as several pieces, each taken as a line.
constexpr int TAILLE_MORCEAU = 254;
constexpr int CHAMPS_DATE = 6;
constexpr int CHAMPS_DATE_MIN = 3;
enum { ANNEE = 0, HEURE = 3 };
constexpr int HEURES_JOUR = 24;

// ---------------------------------------------------------------- writing

// "%lf": six decimals, decimal point whatever the locale.
// Smallest value of a setting that must stay positive: the six decimals written would turn a
// smaller one into 0, and the file saved could not be read again.
constexpr double VALEUR_POSITIVE_MIN = 0.000001;

QByteArray reel(double v)
{
    char tampon[400];  // the largest double has 309 digits before the point
    const std::to_chars_result r =
        std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed, 6);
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

// Decimal number at the start of `s`, as strtod reads it in the "C" locale: the number
// ends where the text stops being one, and text that is not a number gives 0. False for a
// number too large for a double (or not finite), which no setting can hold.
bool lisReel(const QByteArray &s, double *v)
{
    const char *p = s.constData();
    const char *fin = p + s.size();
    bool negatif = false;
    if (p < fin && (*p == '+' || *p == '-')) {
        negatif = *p == '-';
        ++p;
    }
    if (p < fin && (*p == '+' || *p == '-')) {  // a doubled sign is not a number
        *v = 0;
        return true;
    }
    double x = 0;
    const std::from_chars_result r = std::from_chars(p, fin, x, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) {
        *v = 0;
        return true;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // too small: read as 0, like strtod; too large: refused
        const QByteArray lu(p, int(r.ptr - p));
        if (!lu.contains("e-") && !lu.contains("E-"))
            return false;
        x = 0;
    }
    if (!std::isfinite(x))
        return false;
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

int lisEntier(const QByteArray &s)
{
    return lisEntier(s.constData(), s.constData() + s.size());
}

// Up to six integers, separated by white space, from the text after "=": year, month, day,
// hour, minute, second. Fewer than three: false. The instant in UT seconds since J2000.0.
bool lisDate(const QByteArray &reste, double *t)
{
    int tdat[CHAMPS_DATE] = {0, 0, 0, 0, 0, 0};
    const char *p = reste.constData();
    const char *fin = p + reste.size();
    int n = 0;
    while (n < CHAMPS_DATE) {
        while (p < fin && blanc(*p))
            ++p;
        const char *apres = p;
        const int v = lisEntier(p, fin, &apres);
        if (apres == p)
            break;
        tdat[n++] = v;
        p = apres;
    }
    if (n < CHAMPS_DATE_MIN)
        return false;
    *t = (tdat2jul(tdat) - JJ2000) * SECONDES_PAR_JOUR;
    return std::isfinite(*t);
}

bool dans(double v, double min, double max)
{
    return v >= min && v <= max;
}

// Whether key k with the number v, as written (key, " = ", six decimals), fits in one piece.
// A larger number would be cut when read again and come back as another one (or, for the
// period turned into seconds, overflow): no setting takes it. Every number read here is
// written back under its own unit, angles in degrees being far below the limit.
bool ecritEnUnMorceau(int k, double v)
{
    return int(std::strlen(LIGNES[k].cle)) + 3 + reel(v).size() <= TAILLE_MORCEAU;
}

// One piece of the file: skipped, read into r, or refused (false, with the key's index).
bool lisMorceau(const QByteArray &morceauBrut, ReglagesScenario &r, int *fautive)
{
    // A zero byte ends the text of the piece.
    const int zero = morceauBrut.indexOf('\0');
    const QByteArray morceau = zero >= 0 ? morceauBrut.left(zero) : morceauBrut;

    const int egal = morceau.indexOf('=');
    const QByteArray cle = sansBlancs(egal >= 0 ? morceau.left(egal) : morceau);
    int k = -1;
    for (int i = 0; i < NB_CLES_SCENARIO; ++i) {
        if (cle == LIGNES[i].cle) {
            k = i;
            break;
        }
    }
    if (k < 0)
        return true;
    *fautive = k;

    // The value: the first token after "=" (tokens end at blanks and tabs), trimmed. Nothing
    // after the key, not even a newline, is a missing value; an empty token reads as 0.
    const QByteArray reste = egal >= 0 ? morceau.mid(egal + 1) : QByteArray();
    int debut = 0;
    while (debut < reste.size() && (reste[debut] == ' ' || reste[debut] == '\t'))
        ++debut;
    if (debut >= reste.size())
        return false;
    int fin = debut;
    while (fin < reste.size() && reste[fin] != ' ' && reste[fin] != '\t')
        ++fin;
    const QByteArray jeton = sansBlancs(reste.mid(debut, fin - debut));

    if (k == TDEB || k == TFIN)
        return lisDate(reste, k == TDEB ? &r.tdeb : &r.tfin);

    switch (k) {
    case CLARTE:
    case SCENAR: {
        const int v = lisEntier(jeton);
        if (v < 0 || v > 2)
            return false;
        (k == CLARTE ? r.clarte : r.scenar) = v;
        return true;
    }
    case TERREPDV: {
        // the Earth view has eight viewpoints, 0 to 7
        const int v = lisEntier(jeton);
        if (v < 0 || v > 7)
            return false;
        r.terrePDV = v;
        return true;
    }
    case FLAGHORIZ: r.flagHoriz = lisEntier(jeton) != 0; return true;
    case FLAGCHAMP: r.flagChamp = lisEntier(jeton) != 0; return true;
    case DRAWCONSTEL: r.drawConstel = lisEntier(jeton) != 0; return true;
    case DRAWSTARNAME: r.drawStarName = lisEntier(jeton) != 0; return true;
    case DRAWSGNAME: r.drawSgName = lisEntier(jeton) != 0; return true;
    case DRAWCONSNAME: r.drawConsName = lisEntier(jeton) != 0; return true;
    case DRAWLUNE: r.drawLune = lisEntier(jeton) != 0; return true;
    case DRAWPLANETES: r.drawPlanetes = lisEntier(jeton) != 0; return true;
    case DRAWSATELLITES: r.drawSatellites = lisEntier(jeton) != 0; return true;
    default:
        break;
    }

    double v = 0;
    if (!lisReel(jeton, &v) || !ecritEnUnMorceau(k, v))
        return false;
    switch (k) {
    case ACCEL: r.accel = v; return true;
    case PERIODE:
        if (!(v >= VALEUR_POSITIVE_MIN))
            return false;
        r.periode = v * SECONDES_PAR_JOUR;
        return true;
    case CRENEAU:
        if (!(v >= VALEUR_POSITIVE_MIN))
            return false;
        r.creneau = v;
        return true;
    case LONGITUDE:
        if (!dans(v, -180, 180))
            return false;
        r.longitude = v * DEG_EN_RAD;
        return true;
    case LATITUDE:
        if (!dans(v, -90, 90))
            return false;
        r.latitude = v * DEG_EN_RAD;
        return true;
    case AZIVISEE:
        if (!dans(v, -180, 180))
            return false;
        r.aziVisee = v * DEG_EN_RAD;
        return true;
    case SITVISEE:
        if (!dans(v, 0, 90))
            return false;
        r.sitVisee = v * DEG_EN_RAD;
        return true;
    case ALFAMAX:
        if (!dans(v, 0.01, 180))
            return false;
        r.alfamax = v * DEG_EN_RAD;
        return true;
    case MAGMIN:
        if (!dans(v, 0, 8))
            return false;
        r.magmin = v;
        return true;
    case DECALAGE: r.decalage = v; return true;
    case KMULSL: r.kmulSL = v; return true;
    case PRECISION: r.precision = v; return true;
    case GAINDIST:
    case GAINANGLE:
        // a zero or negative gain leaves the Earth view without a picture
        if (!(v >= VALEUR_POSITIVE_MIN))
            return false;
        (k == GAINDIST ? r.gainDist : r.gainAngle) = v;
        return true;
    case AZISCENE: r.aziScene = v; return true;
    case SITSCENE: r.sitScene = v; return true;
    default: return false;
    }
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

bool lisScenario(QIODevice &source, ReglagesScenario &r, QString *cleFautive)
{
    ReglagesScenario copie = r;
    char morceau[TAILLE_MORCEAU + 1];
    for (;;) {
        const qint64 n = source.readLine(morceau, sizeof morceau);
        if (n <= 0)
            break;
        int fautive = -1;
        if (!lisMorceau(QByteArray(morceau, int(n)), copie, &fautive)) {
            if (cleFautive)
                *cleFautive = QString::fromLatin1(LIGNES[fautive].cle);
            return false;
        }
    }
    r = copie;
    return true;
}

QString texteErreurScenario(const QString &cle)
{
    return QStringLiteral("Erreur lecture variable ") + cle;
}

LectureScenario lisFichierScenario(const QString &fichier, ReglagesScenario &r, QString *detail)
{
    QFile entree(fichier);
    if (!entree.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = raison(entree, "ouverture impossible");
        return LectureScenario::OuvertureImpossible;
    }
    QString cle;
    if (!lisScenario(entree, r, &cle)) {
        const QString texte = texteErreurScenario(cle);
        std::fprintf(stderr, "%s\n", texte.toUtf8().constData());
        std::fflush(stderr);
        if (detail)
            *detail = texte;
        return LectureScenario::ValeurErronee;
    }
    return LectureScenario::Lue;
}
