/*
 * Turns an ObjetCiel into what the sky view needs. placeObjet takes its vector and projection kind
 * from the star table, the planet, Sun and Moon globals, or the simulation's satellite list.
 * nomObjet and ficheObjet build its label and panel rows; ficheObjet calls placeObjet first and
 * returns an empty list when the object is gone. chercheObjet and nomsCherchables share one
 * ordered candidate list, rebuilt on each call, and compare names through normaliseNom. Angles are
 * written with a true minus sign, and rounding carries into the next unit so no field ever shows
 * 60.
 */
#include "sky/objetsciel.h"

#include "astro/catalogue.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/ombre.h"
#include "sat/satgeo.h"
#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double MAGNITUDE_SOLEIL = -26.74;  // V, Allen's Astrophysical Quantities
// Moon's V magnitude from its phase angle i (deg): -12.73 + 0.026 |i| + 4e-9 i^4
// (Allen's Astrophysical Quantities, 4th ed., 12.2)
constexpr double MAG_LUNE_PLEINE = -12.73;
constexpr double MAG_LUNE_LINEAIRE = 0.026;
constexpr double MAG_LUNE_QUARTIQUE = 4e-9;
constexpr double TOLERANCE_PHASE = 0.03;  // illuminated fraction: within this of 0, 1/2, 1 the phase is named for it

QString nomEtoileTexte(const char *texte)
{
    // Proper names in the table store '_' where a blank is shown.
    return QString::fromUtf8(texte).replace(QLatin1Char('_'), QLatin1Char(' '));
}

const SatGeo *satelliteDeLaListe(const ObjetCiel &o, const SourcesCiel &src)
{
    if (!src.sim || !o.satellite)
        return nullptr;
    // The object's pointer is only compared, never dereferenced, until it is found in the
    // simulation's current list, so a satellite removed since it was chosen yields null.
    for (const SatGeo *s : src.sim->satellites)
        if (s == o.satellite)
            return s;
    return nullptr;
}

const Etoile *etoileValide(int hr, const SourcesCiel &src)
{
    // The table is indexed directly by HR number, 1 to NB_HR_MAX inclusive; an entry not flagged
    // valid counts as absent.
    if (!src.etoiles || hr < 1 || hr > NB_HR_MAX || !src.etoiles[hr].valid)
        return nullptr;
    return &src.etoiles[hr];
}

QString nombre(double x, int decimales)
{
    // a true minus sign, as the view's other texts
    QString t = QString::number(x, 'f', decimales);
    if (t.startsWith(QLatin1Char('-')))
        t.replace(0, 1, QChar(0x2212));
    return t;
}

QString angleDeg(double rad, int decimales)
{
    return nombre(rad2deg(rad), decimales) + QChar(0x00B0);
}

// Right ascension in hours, minutes and seconds.
QString heuresMinSec(double ra)
{
    double h = rad2deg(angle_mod(ra, DEUX_PI)) / 15.0;
    int H = int(h);
    double m = (h - H) * 60.0;
    int M = int(m);
    // Seconds are rounded to tenths before the carry: 59.96 s gives 599.6, which rounds to 600, so
    // S is 60.0, then becomes 0.0 with one minute carried; a 60-minute carry moves to the next
    // hour, and 23h wraps to 0h.
    double S = std::round((m - M) * 600.0) / 10.0;  // tenths of a second
    if (S >= 60.0) {
        S -= 60.0;
        ++M;
    }
    if (M >= 60) {
        M -= 60;
        H = (H + 1) % 24;
    }
    return QStringLiteral("%1h %2m %3s").arg(H).arg(M, 2, 10, QLatin1Char('0')).arg(S, 4, 'f', 1, QLatin1Char('0'));
}

// Declination in degrees, minutes and seconds of arc.
QString degresMinSec(double dec)
{
    // The sign is kept apart from the magnitude so declinations between 0° and −1° keep it: −0.5°
    // shows as −0° 30′ 00″.
    const bool negatif = dec < 0.0;
    double d = std::fabs(rad2deg(dec));
    int D = int(d);
    double m = (d - D) * 60.0;
    int M = int(m);
    int S = int(std::lround((m - M) * 60.0));
    if (S >= 60) {
        S -= 60;
        ++M;
    }
    if (M >= 60) {
        M -= 60;
        ++D;
    }
    return QStringLiteral("%1%2%3 %4%5 %6%7")
        .arg(negatif ? QString(QChar(0x2212)) : QStringLiteral("+"))
        .arg(D)
        .arg(QChar(0x00B0))
        .arg(M, 2, 10, QLatin1Char('0'))
        .arg(QChar(0x2032))
        .arg(S, 2, 10, QLatin1Char('0'))
        .arg(QChar(0x2033));
}

// Right ascension and declination of the direction u of Rc.
void raDec(const Vec3 &u, double *ra, double *dec)
{
    *ra = angle_mod(std::atan2(u.y, u.x), DEUX_PI);
    *dec = std::asin(std::clamp(u.z, -1.0, 1.0));
}

} // namespace

// On every failing case v and nature are left untouched; Proche objects give a position in Rc (m),
// the others a unit direction.
bool placeObjet(const ObjetCiel &o, const SourcesCiel &src, Vec3 *v, Projecteur::Nature *nature)
{
    switch (o.genre) {
    case GenreObjet::Etoile: {
        const Etoile *e = etoileValide(o.indice, src);
        if (!e)
            return false;
        *v = e->uDate;
        *nature = Projecteur::Lointain;
        return true;
    }
    case GenreObjet::Planete:
        // The Earth has a planet index but no place in its own sky, so it fails like an
        // out-of-range index.
        if (o.indice < 0 || o.indice >= NB_PLANETES || o.indice == PLANETE_TERRE)
            return false;
        v3_unit(v, &planetGeo[o.indice]);
        *nature = Projecteur::Lointain;
        return true;
    case GenreObjet::Soleil:
        *v = sunDir;
        *nature = Projecteur::Lointain;
        return true;
    case GenreObjet::Lune:
        *v = moonPos;
        *nature = Projecteur::Proche;
        return true;
    case GenreObjet::Satellite: {
        const SatGeo *s = satelliteDeLaListe(o, src);
        if (!s)
            return false;
        *v = s->position;
        *nature = Projecteur::Proche;
        return true;
    }
    case GenreObjet::Aucun:
        break;
    }
    return false;
}

QString nomObjet(const ObjetCiel &o, const SourcesCiel &src)
{
    switch (o.genre) {
    case GenreObjet::Etoile: {
        const Etoile *e = etoileValide(o.indice, src);
        if (!e)
            return QString();
        // The name falls back from proper name to designation plus constellation abbreviation,
        // then to the HR number; a designation of "?" counts as none.
        if (e->properName[0] != '\0')
            return nomEtoileTexte(e->properName);
        if (e->desig[0] != '\0' && std::strcmp(e->desig, "?") != 0)
            return QStringLiteral("%1 %2").arg(QString::fromUtf8(e->desig), QString::fromLatin1(e->constel));
        return QStringLiteral("HR %1").arg(o.indice);
    }
    case GenreObjet::Planete:
        return (o.indice >= 0 && o.indice < NB_PLANETES) ? QString::fromUtf8(planetNames[o.indice]) : QString();
    case GenreObjet::Soleil:
        return QStringLiteral("Soleil");
    case GenreObjet::Lune:
        return QStringLiteral("Lune");
    case GenreObjet::Satellite: {
        const SatGeo *s = satelliteDeLaListe(o, src);
        return s ? QString::fromUtf8(s->nom) : QString();
    }
    case GenreObjet::Aucun:
        break;
    }
    return QString();
}

// A phase cosine of 1 gives 0 (new), −1 gives 1 (full) and 0 gives one half; the clamp keeps
// rounding of the cosine inside [0, 1].
double fractionEclairee(double phaseCos)
{
    return std::clamp(0.5 * (1.0 - phaseCos), 0.0, 1.0);
}

QString nomPhase(double phaseAngle)
{
    // The lit fraction picks the name, and the angle's sign only picks waxing or waning: at π/2
    // the cosine is 0, k is 0.5, and a positive angle gives Premier quartier.
    const double k = fractionEclairee(std::cos(phaseAngle));
    const bool croissante = phaseAngle >= 0.0;
    // The tests run in order, so the bands near 0 and 1 win first; the quarter band is k from 0.47
    // to 0.53.
    if (k < TOLERANCE_PHASE)
        return QStringLiteral("Nouvelle Lune");
    if (k > 1.0 - TOLERANCE_PHASE)
        return QStringLiteral("Pleine Lune");
    if (std::fabs(k - 0.5) <= TOLERANCE_PHASE)
        return croissante ? QStringLiteral("Premier quartier") : QStringLiteral("Dernier quartier");
    if (k < 0.5)
        return croissante ? QStringLiteral("Premier croissant") : QStringLiteral("Dernier croissant");
    return croissante ? QStringLiteral("Gibbeuse croissante") : QStringLiteral("Gibbeuse décroissante");
}

QList<LigneFiche> ficheObjet(const ObjetCiel &o, const SourcesCiel &src, const LieuObservateur &lieu)
{
    QList<LigneFiche> lignes;
    Vec3 v;
    Projecteur::Nature nature;
    // An object that cannot be placed yields no rows, not even its name; the direct star lookup
    // and the satellite dereference below depend on this check having passed.
    if (!placeObjet(o, src, &v, &nature))
        return lignes;
    lignes << LigneFiche{QStringLiteral("Nom"), nomObjet(o, src)};

    // direction of date (geocentric) and local direction (from the observer's place)
    Vec3 u = v;
    // For the Moon and satellites the position is normalized, so right ascension and declination
    // are geocentric, while versLocal still gets the full position.
    if (nature == Projecteur::Proche)
        v3_unit(&u, &v);
    Projecteur proj{};
    proj.lieu = lieu;
    const Vec3 q = proj.versLocal(v, nature);

    switch (o.genre) {
    case GenreObjet::Etoile: {
        const Etoile &e = src.etoiles[o.indice];
        QString cons = QString::fromLatin1(e.constel);
        // When the table is null or lacks the abbreviation, the abbreviation itself is shown; with
        // duplicate abbreviations the last match wins.
        for (int k = 0; src.constellations && k < src.nbConstellations; ++k)
            if (std::strcmp(src.constellations[k].abbr, e.constel) == 0)
                cons = QString::fromUtf8(src.constellations[k].name);
        QString ident = QStringLiteral("HR %1").arg(o.indice);
        if (e.desig[0] != '\0' && std::strcmp(e.desig, "?") != 0)
            ident += QStringLiteral(", %1 %2").arg(QString::fromUtf8(e.desig), QString::fromLatin1(e.constel));
        lignes << LigneFiche{QStringLiteral("Catalogue"), ident};
        lignes << LigneFiche{QStringLiteral("Constellation"), cons};
        lignes << LigneFiche{QStringLiteral("Magnitude"), nombre(e.vmag, 2)};
        break;
    }
    case GenreObjet::Planete:
        lignes << LigneFiche{QStringLiteral("Magnitude"), nombre(planetMag[o.indice], 1)};
        break;
    case GenreObjet::Soleil:
        lignes << LigneFiche{QStringLiteral("Magnitude"), nombre(MAGNITUDE_SOLEIL, 2)};
        break;
    case GenreObjet::Lune: {
        // Here the phase angle is 0 at new Moon, so its complement is the Sun-Moon-Earth angle: at
        // full Moon (±π) iDeg is 0 and the magnitude is −12.73; at quarter iDeg is 90, and −12.73
        // + 2.34 + 0.26 gives −10.1.
        const double iDeg = 180.0 - std::fabs(rad2deg(moonPhaseAngle));  // Sun-Moon-Earth angle
        const double mag = MAG_LUNE_PLEINE + MAG_LUNE_LINEAIRE * iDeg + MAG_LUNE_QUARTIQUE * std::pow(iDeg, 4);
        lignes << LigneFiche{QStringLiteral("Magnitude"), nombre(mag, 1)};
        lignes << LigneFiche{QStringLiteral("Phase"),
                             QStringLiteral("%1, éclairée à %2 %")
                                 .arg(nomPhase(moonPhaseAngle))
                                 .arg(QString::number(100.0 * fractionEclairee(moonPhaseCos), 'f', 1))};
        break;
    }
    case GenreObjet::Satellite: {
        const SatGeo *s = satelliteDeLaListe(o, src);
        // A catalogue number of 0 or below is treated as none.
        if (s->numCatalogue > 0)
            lignes << LigneFiche{QStringLiteral("Numéro"), QString::number(s->numCatalogue)};
        Vec3 e;
        // The Rc position is turned by the transpose of earthRot into the frame of obsPos before
        // the subtraction, giving the range from the observer rather than from the Earth's centre.
        m3_tmulv(&e, &lieu.earthRot, &v);
        v3_sub(&e, &e, &lieu.obsPos);
        lignes << LigneFiche{QStringLiteral("Distance"),
                             QStringLiteral("%1 km").arg(QString::number(v3_norm(&e) / KM_EN_M, 'f', 1))};
        Vec3 soleil;
        // The shadow test needs the Sun as a position: its direction scaled by sunDist.
        v3_scale(&soleil, sunDist, &sunDir);
        lignes << LigneFiche{QStringLiteral("Éclairage"), dansOmbreTerre(s->position, soleil, TERRE_RAYON_EQ_M)
                                                             ? QStringLiteral("dans l'ombre de la Terre")
                                                             : QStringLiteral("éclairé par le Soleil")};
        break;
    }
    case GenreObjet::Aucun:
        break;
    }

    double ra, dec;
    raDec(u, &ra, &dec);
    lignes << LigneFiche{QStringLiteral("Ascension droite"), heuresMinSec(ra)};
    lignes << LigneFiche{QStringLiteral("Déclinaison"), degresMinSec(dec)};
    // Azimuth and elevation come from the local unit vector q; the clamp keeps asin defined when
    // rounding pushes z just past ±1.
    const double azi = std::atan2(q.y, q.x);
    const double sit = std::asin(std::clamp(q.z, -1.0, 1.0));
    lignes << LigneFiche{QStringLiteral("Azimut"), angleDeg(azi, 2) + QStringLiteral(" (0 au sud, + vers l'est)")};
    lignes << LigneFiche{QStringLiteral("Hauteur"), angleDeg(sit, 2)};
    return lignes;
}

QString normaliseNom(const QString &texte)
{
    // NFKD splits an accented letter into its base letter and combining marks, and the loop drops
    // those marks: "Bételgeuse" ends as "betelgeuse" after case folding.
    const QString d = texte.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        r += (c == QLatin1Char('_')) ? QChar(QLatin1Char(' ')) : c;
    }
    // simplified trims the ends and turns each run of blanks, including those that came from '_',
    // into one space.
    return r.toCaseFolded().simplified();
}

namespace {

struct Candidat {
    QString nom;
    ObjetCiel objet;
};

// The candidate order is the search priority: Sun, Moon, the planets without the Earth,
// proper-named stars by ascending magnitude (stable_sort keeps HR order among equal magnitudes),
// then satellites in list order.
std::vector<Candidat> candidats(const SourcesCiel &src)
{
    std::vector<Candidat> c;
    c.push_back({QStringLiteral("Soleil"), ObjetCiel{GenreObjet::Soleil, 0, nullptr}});
    c.push_back({QStringLiteral("Lune"), ObjetCiel{GenreObjet::Lune, 0, nullptr}});
    for (int k = 0; k < NB_PLANETES; ++k)
        if (k != PLANETE_TERRE)
            c.push_back({QString::fromUtf8(planetNames[k]), ObjetCiel{GenreObjet::Planete, k, nullptr}});
    if (src.etoiles) {
        std::vector<int> nommees;
        for (int hr = 1; hr <= NB_HR_MAX; ++hr)
            if (src.etoiles[hr].valid && src.etoiles[hr].properName[0] != '\0')
                nommees.push_back(hr);
        std::stable_sort(nommees.begin(), nommees.end(), [&](int a, int b) {
            return src.etoiles[a].vmag < src.etoiles[b].vmag;
        });
        for (int hr : nommees)
            c.push_back({nomEtoileTexte(src.etoiles[hr].properName), ObjetCiel{GenreObjet::Etoile, hr, nullptr}});
    }
    if (src.sim)
        for (const SatGeo *s : src.sim->satellites)
            c.push_back({QString::fromUtf8(s->nom), ObjetCiel{GenreObjet::Satellite, 0, s}});
    return c;
}

} // namespace

ObjetCiel chercheObjet(const QString &texte, const SourcesCiel &src)
{
    const QString cle = normaliseNom(texte);
    // An empty key would be a prefix of every name and return the Sun, so Aucun is returned
    // instead.
    if (cle.isEmpty())
        return ObjetCiel{};
    const std::vector<Candidat> c = candidats(src);
    // a catalogue number
    bool estNombre = false;
    const int numero = cle.toInt(&estNombre);
    // A numeric key is first tried as a satellite catalogue number; if none matches, it still goes
    // on to the name search.
    if (estNombre && numero > 0 && src.sim)
        for (const SatGeo *s : src.sim->satellites)
            if (s->numCatalogue == numero)
                return ObjetCiel{GenreObjet::Satellite, 0, s};
    // Every candidate is tried for an exact match before any prefix match, so a name that begins
    // an earlier candidate's name is still found.
    for (const Candidat &k : c)
        if (normaliseNom(k.nom) == cle)
            return k.objet;
    for (const Candidat &k : c)
        if (normaliseNom(k.nom).startsWith(cle))
            return k.objet;
    return ObjetCiel{};
}

QStringList nomsCherchables(const SourcesCiel &src)
{
    QStringList noms;
    for (const Candidat &k : candidats(src))
        noms << k.nom;
    return noms;
}
