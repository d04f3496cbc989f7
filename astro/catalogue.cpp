#include "astro/catalogue.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "astro/vecteurs4.h"

#include "astro/rapport.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

Etoile tableEtoiles[NB_HR_MAX + 1];
Constellation tableConstellations[NB_CONSTELLATIONS_MAX];
int nbStars = 0;
int nbConstellations = 0;

namespace {

const QString TITRE_ERREUR = QStringLiteral("ERREUR");

// Catalogue lines of this length or shorter carry no star.
constexpr int LONGUEUR_LIGNE_MIN = 106;

struct LettreGrecque {
    const char *cle;    // Bayer abbreviation, lower case
    const char *utf8;   // the letter
};

// The 24 letters in alphabetical order (U+03B1 to U+03C9, final sigma U+03C2 left out).
constexpr LettreGrecque LETTRES_GRECQUES[] = {
    {"alp", "\u03b1"}, {"bet", "\u03b2"}, {"gam", "\u03b3"}, {"del", "\u03b4"},
    {"eps", "\u03b5"}, {"zet", "\u03b6"}, {"eta", "\u03b7"}, {"the", "\u03b8"},
    {"iot", "\u03b9"}, {"kap", "\u03ba"}, {"lam", "\u03bb"}, {"mu", "\u03bc"},
    {"nu", "\u03bd"},  {"xi", "\u03be"},  {"omi", "\u03bf"}, {"pi", "\u03c0"},
    {"rho", "\u03c1"}, {"sig", "\u03c3"}, {"tau", "\u03c4"}, {"ups", "\u03c5"},
    {"phi", "\u03c6"}, {"chi", "\u03c7"}, {"psi", "\u03c8"}, {"ome", "\u03c9"},
};

// Columns a to b (from 1, inclusive) of a line; the part beyond its end is empty.
QByteArray colonnes(const QByteArray &ligne, int a, int b)
{
    return ligne.mid(a - 1, b - a + 1);
}

// Longest line read; a longer one is skipped, never held whole in memory (the files have
// lines of about 200 bytes).
constexpr qint64 LONGUEUR_LUE_MAX = 4096;

// A field holds a fixed-point number: blanks, then an optional sign, digits and at most
// one decimal point, then blanks. No exponent, no "nan" or "inf". Blank is a number (0).
bool champNumerique(const QByteArray &champ)
{
    const QByteArray t = champ.trimmed();
    int k = 0, points = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-'))
        ++k;
    for (; k < t.size(); ++k) {
        if (t[k] == '.')
            ++points;
        else if (t[k] < '0' || t[k] > '9')
            return false;
    }
    return points <= 1;
}

// Decimal integer of a field, trimmed; 0 when blank or not a number.
int entier(const QByteArray &champ)
{
    return champ.trimmed().toInt();
}

// Number of a field in fixed-point form, trimmed; 0 when blank. A field that is not such a
// number reads as 0 and sets *illisible.
double reel(const QByteArray &champ, bool *illisible)
{
    if (!champNumerique(champ)) {
        *illisible = true;
        return 0.0;
    }
    return champ.trimmed().toDouble();
}

// Copies text into a fixed zero-terminated buffer of `taille` bytes, cut if needed at a
// UTF-8 character boundary.
void copieTexte(char *dst, std::size_t taille, const QByteArray &src)
{
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(src.size()), taille - 1);
    if (n < static_cast<std::size_t>(src.size()))
        while (n > 0 && (static_cast<unsigned char>(src[static_cast<int>(n)]) & 0xC0) == 0x80)
            --n;  // do not split a multi-byte character
    std::memcpy(dst, src.constData(), n);
    dst[n] = '\0';
}

// One line without its line end, or false at the end of the file.
bool litLigne(QFile &f, QByteArray *ligne)
{
    if (f.atEnd())
        return false;
    // read into a local buffer: QFile::readLine(max) would allocate max bytes for every line
    char tampon[LONGUEUR_LUE_MAX + 1];
    const qint64 lus = f.readLine(tampon, sizeof tampon);
    *ligne = QByteArray(tampon, int(std::max<qint64>(lus, 0)));
    if (!ligne->endsWith('\n') && !f.atEnd()) {
        // an over-long line is no data: skipped a piece at a time, it reads as an empty line
        ligne->clear();
        char reste[LONGUEUR_LUE_MAX];
        for (;;) {
            const qint64 n = f.readLine(reste, LONGUEUR_LUE_MAX);
            if (n <= 0 || reste[n - 1] == '\n')
                break;
        }
    }
    while (ligne->endsWith('\n') || ligne->endsWith('\r'))
        ligne->chop(1);
    return true;
}

// Display designation of a star from its Bayer letters, its Flamsteed number or its HR
// number, in that order of preference (see the catalogue description).
QByteArray designation(const Etoile &e, const QByteArray &ligne)
{
    const QByteArray bayer(e.bayer);
    if (!bayer.isEmpty()) {
        int n = 0;
        for (char c : bayer)
            if (std::isalpha(static_cast<unsigned char>(c)))
                ++n;
        const QByteArray cle = bayer.left(n).toLower();
        for (const LettreGrecque &l : LETTRES_GRECQUES)
            if (cle == l.cle)
                return QByteArray(l.utf8) + bayer.mid(n).trimmed();
        return QByteArray();
    }
    if (e.flamsteed != 0)
        return colonnes(ligne, 5, 7).trimmed();
    return "?" + colonnes(ligne, 1, 4).trimmed();
}

// Reads one catalogue line of more than LONGUEUR_LIGNE_MIN characters into tableEtoiles.
// Returns false, leaving the table unchanged, when its HR number is out of range.
bool litEtoile(const QByteArray &ligne)
{
    const int hr = entier(colonnes(ligne, 1, 4));
    if (hr < 1 || hr > NB_HR_MAX)
        return false;
    Etoile &e = tableEtoiles[hr];
    e = Etoile{};
    e.hr = hr;
    copieTexte(e.nameField, sizeof e.nameField, colonnes(ligne, 5, 14));
    e.flamsteed = entier(colonnes(ligne, 5, 7));
    copieTexte(e.bayer, sizeof e.bayer, colonnes(ligne, 8, 11).trimmed());
    copieTexte(e.constel, sizeof e.constel, colonnes(ligne, 12, 14).trimmed());

    // A star with a number field that is not a fixed-point number (an exponent, "nan",
    // letters) is kept out of the sky, like one without a position.
    bool illisible = false;
    const auto nombre = [&ligne, &illisible](int a, int b) { return reel(colonnes(ligne, a, b), &illisible); };
    const double raDeg = (nombre(76, 77) + nombre(78, 79) / 60.0 + nombre(80, 83) / 3600.0) * 15.0;
    double decDeg = nombre(85, 86) + nombre(87, 88) / 60.0 + nombre(89, 90) / 3600.0;
    if (colonnes(ligne, 84, 84) == "-")
        decDeg = -decDeg;
    e.vmag = nombre(103, 107);
    const double muAlpha = nombre(149, 154);  // arcsec per year
    const double muDelta = nombre(155, 160);
    // a place off the sphere (24 hours or more, beyond a pole) is no place either
    const bool horsSphere = !(raDeg >= 0.0 && raDeg < 360.0) || !(std::fabs(decDeg) <= 90.0);
    if (illisible || horsSphere)
        placeEtoileJ2000(&e, 0.0, 0.0, 0.0, 0.0);
    else
        placeEtoileJ2000(&e, deg2rad(raDeg), deg2rad(decDeg), muAlpha * ARCSEC_EN_RAD,
                         muDelta * ARCSEC_EN_RAD);

    const auto blanc = [&ligne](int c) { return colonnes(ligne, c, c).trimmed().isEmpty(); };
    e.valid = !blanc(77) && !blanc(79) && !blanc(81) && !illisible && !horsSphere;

    copieTexte(e.desig, sizeof e.desig, designation(e, ligne));
    copieTexte(e.label, sizeof e.label, QByteArray(e.desig) + ':' + QByteArray(e.constel));
    return true;
}

// Reads the proper names into the star table; returns the number of names read.
int litNoms(QFile &f)
{
    int lus = 0;
    QByteArray ligne;
    while (litLigne(f, &ligne)) {
        if (ligne.startsWith('-') || ligne.startsWith('#'))
            continue;
        const int hr = entier(colonnes(ligne, 74, 77));
        if (hr < 1 || hr > NB_HR_MAX)
            continue;
        const QByteArray nom = colonnes(ligne, 79, 93).trimmed();
        if (nom.isEmpty())
            continue;
        copieTexte(tableEtoiles[hr].properName, sizeof tableEtoiles[hr].properName, nom);
        ++lus;
    }
    return lus;
}

// Integers of a line separated by blanks or tabs.
QList<int> entiers(const QByteArray &ligne)
{
    QList<int> l;
    const QByteArray simple = ligne.simplified();
    if (simple.isEmpty())
        return l;
    for (const QByteArray &mot : simple.split(' '))
        l.append(mot.toInt());
    return l;
}

} // namespace

void placeEtoileJ2000(Etoile *e, double ra, double dec, double muAlpha, double muDelta)
{
    e->ra2000 = e->raEpoch = ra;
    e->dec2000 = e->decEpoch = dec;
    e->pmTotal = std::sqrt(muAlpha * muAlpha + muDelta * muDelta);
    e->pmRa = muAlpha / std::cos(dec);  // motion on the sky -> rate of right ascension
    e->pmDec = muDelta;
    const double cd = std::cos(dec);
    e->uEpoch = Vec3{cd * std::cos(ra), cd * std::sin(ra), std::sin(dec)};
    e->uMoyen = e->uDate = e->uEpoch;
    e->epoch = 0.0;
}

Etoile *loadStarCatalogue(const QString &cheminCatalogue, const QString &cheminNoms)
{
    // One block rather than 9111 assignments: Etoile{} is all zeros.
    static_assert(std::is_trivial_v<Etoile>, "the table is cleared with memset");
    std::memset(tableEtoiles, 0, sizeof tableEtoiles);
    nbStars = 0;

    QFile catalogue(cheminCatalogue);
    if (!catalogue.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rapporteErreur(TITRE_ERREUR, QStringLiteral("Erreur à l'accès du catalogue d'étoile V50"));
        rapporteErreur(TITRE_ERREUR, QStringLiteral("Echec lecture Catalogue étoile V50"));
        return nullptr;
    }
    QByteArray ligne;
    while (litLigne(catalogue, &ligne)) {
        if (ligne.size() <= LONGUEUR_LIGNE_MIN)
            continue;
        if (litEtoile(ligne))
            ++nbStars;
        else
            rapporteErreur(TITRE_ERREUR,
                           QStringLiteral("Numéro d'étoile hors limte\ndans le catalogue d'étoiles V50"));
    }
    if (nbStars == 0) {
        rapporteErreur(TITRE_ERREUR, QStringLiteral("Echec lecture Catalogue étoile V50"));
        return nullptr;
    }

    QFile noms(cheminNoms);
    if (!noms.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rapporteErreur(TITRE_ERREUR,
                       QStringLiteral("Erreur à l'accès du fichier contenant les noms de 100 étoiles"));
        rapporteErreur(TITRE_ERREUR, QStringLiteral("Echec lecture fichier nom des étoiles"));
    } else if (litNoms(noms) == 0) {
        rapporteErreur(TITRE_ERREUR, QStringLiteral("Echec lecture fichier nom des étoiles"));
    }
    return tableEtoiles;
}

// Figures: three lines each (header "Constellation Abr : Name", HR numbers, pairs of
// positions in that list). Reading stops at the end of the file, at a line that is not a
// header, after NB_CONSTELLATIONS_MAX figures, at a missing line, or at an HR number out of
// range (the figure being read is then dropped). A figure with no star, or with a segment
// end outside its star list, is dropped with a message and reading goes on.
Constellation *loadConstellations(const QString &chemin)
{
    if (nbStars == 0) {
        rapporteErreur(TITRE_ERREUR, QStringLiteral("La classe étoile n'est pas encore initialisée !"));
        return nullptr;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rapporteErreur(TITRE_ERREUR,
                       QStringLiteral("Erreur à l'accès du fichier décrivant les constellations"));
        return nullptr;
    }
    for (Constellation &c : tableConstellations)
        c = Constellation{};
    nbConstellations = 0;

    QByteArray entete, ligneEtoiles, ligneSegments;
    while (nbConstellations < NB_CONSTELLATIONS_MAX) {
        if (!litLigne(f, &entete) || !entete.startsWith("Constellation"))
            break;
        const QByteArray abbr = colonnes(entete, 15, 17).trimmed();
        if (!litLigne(f, &ligneEtoiles))
            break;
        const QList<int> hrs = entiers(ligneEtoiles);
        bool horsCatalogue = false;
        for (int hr : hrs)
            horsCatalogue = horsCatalogue || hr < 1 || hr > NB_HR_MAX;
        if (horsCatalogue) {
            std::fputs("Erreur : numero étoile, hors catalogue V50", stderr);
            break;
        }
        if (!litLigne(f, &ligneSegments))
            break;
        const QList<int> ends = entiers(ligneSegments);
        const int nSegs = ends.size() / 2;  // a last number without a partner is dropped

        if (hrs.isEmpty()) {
            std::fprintf(stderr, "Erreur : constellation %s sans étoile, figure ignorée\n",
                         abbr.constData());
            continue;
        }
        bool segmentHors = false;
        for (int i = 0; i < 2 * nSegs; ++i)
            segmentHors = segmentHors || ends[i] < 0 || ends[i] >= hrs.size();
        if (segmentHors) {
            std::fprintf(stderr,
                         "Erreur : constellation %s, segment hors de la liste de ses %d étoiles, "
                         "figure ignorée\n",
                         abbr.constData(), static_cast<int>(hrs.size()));
            continue;
        }

        Constellation &c = tableConstellations[nbConstellations];
        copieTexte(c.abbr, sizeof c.abbr, abbr);
        copieTexte(c.name, sizeof c.name, entete.mid(20).trimmed());
        c.starHr.assign(hrs.begin(), hrs.end());
        c.nStars = static_cast<int>(c.starHr.size());
        for (int i = 0; i < nSegs; ++i) {
            c.segA.push_back(ends[2 * i]);
            c.segB.push_back(ends[2 * i + 1]);
        }
        c.nSegs = nSegs;
        Vec3 s{0.0, 0.0, 0.0};
        for (int hr : c.starHr) {
            const Vec3 &u = tableEtoiles[hr].uDate;
            s = Vec3{s.x + u.x, s.y + u.y, s.z + u.z};
        }
        v3_unit(&s, &s);
        c.dec = std::asin(s.z);
        c.ra = std::atan2(s.y, s.x);
        c.centre = Vec3{std::cos(c.dec) * std::cos(c.ra), std::cos(c.dec) * std::sin(c.ra),
                        std::sin(c.dec)};
        ++nbConstellations;
    }
    return tableConstellations;
}

// ---------------------------------------------------------------- places of date

double aberYears = JAMAIS_CALCULE;

void Etoile::moveToEpoch(double y)
{
    raEpoch = ra2000 + y * pmRa;
    decEpoch = dec2000 + y * pmDec;
    const double cd = std::cos(decEpoch);
    uEpoch = Vec3{cd * std::cos(raEpoch), cd * std::sin(raEpoch), std::sin(decEpoch)};
    epoch = y;
}

namespace {

#ifdef CAELORA_VECTEURS4

// The proper motions of a precession step four stars at a time, with the vector sine and
// cosine, a few units in the last place from the scalar ones.
bool deplacementVectoriel()
{
    return vecteurs4::avx2Disponible();
}

// Etoile::moveToEpoch of e[0..nb) to y[0..nb), the same formulas (the lanes after nb repeat
// the last star and are not written).
VECTORIEL void deplaceQuatre(Etoile *const e[4], const double y[4], int nb)
{
    double ra[4], dec[4], pmRa[4], pmDec[4], ye[4];
    for (int j = 0; j < 4; ++j) {
        const int k = j < nb ? j : nb - 1;
        ra[j] = e[k]->ra2000;
        dec[j] = e[k]->dec2000;
        pmRa[j] = e[k]->pmRa;
        pmDec[j] = e[k]->pmDec;
        ye[j] = y[k];
    }
    const __m256d t = _mm256_loadu_pd(ye);
    const __m256d a = _mm256_loadu_pd(ra) + t * _mm256_loadu_pd(pmRa);
    const __m256d d = _mm256_loadu_pd(dec) + t * _mm256_loadu_pd(pmDec);
    const __m256d cd = _ZGVdN4v_cos(d);
    alignas(32) double x[4], yy[4], z[4], av[4], dv[4];
    _mm256_store_pd(x, cd * _ZGVdN4v_cos(a));
    _mm256_store_pd(yy, cd * _ZGVdN4v_sin(a));
    _mm256_store_pd(z, _ZGVdN4v_sin(d));
    _mm256_store_pd(av, a);
    _mm256_store_pd(dv, d);
    for (int j = 0; j < nb; ++j) {
        e[j]->raEpoch = av[j];
        e[j]->decEpoch = dv[j];
        e[j]->uEpoch = Vec3{x[j], yy[j], z[j]};
        e[j]->epoch = ye[j];
    }
}

#else

bool deplacementVectoriel()
{
    return false;
}

void deplaceQuatre(Etoile *const e[4], const double y[4], int nb)
{
    for (int j = 0; j < nb; ++j)
        e[j]->moveToEpoch(y[j]);
}

#endif

} // namespace

void Etoile::precess()
{
    m3_mulv(&uMoyen, &precMat, &uEpoch);
    uDate = uMoyen;
}

void Etoile::aberrate(bool withE)
{
    uDate = aberre(uMoyen, vecteurAberration(withE));
}

// Places of date of the stars at d = TT days from J2000.0, precision p (rad). Each step is
// taken at its own grid instant (instantGrille) and runs when that instant, or the
// precision, is not the one of its last run:
// 1. Precession step, at the grid instant Tp of the precession (0.0244 rad per century):
//    proper motion of each star to the instant nearest to Tp of its own grid (rate pmTotal),
//    then the mean place of date.
// 2. Aberration step, when p < kappa, at the grid instant of the aberration (kappa per
//    year), also after every precession step: every star's uDate becomes its mean place plus
//    the aberration of the Sun of that instant (aberrationALaDate, no shared state read).
// The mean place is kept apart (uMoyen), so the aberration always starts from it, and the
// place handed to the views never loses its aberration at a precession step.
void updateStars(double d, double p)
{
    const double y = d / JOURS_PAR_AN_JULIEN;
    const double Tp = instantGrille(y / 100.0, VITESSE_PRECESSION_RAD_PAR_SIECLE, p);
    const bool precession = Tp != precT || p != precP;
    const bool avecAberration = p < KAPPA_ABERRATION;
    const double ya = avecAberration ? instantGrille(y, VITESSE_ABERRATION_RAD_PAR_AN, p)
                                     : JAMAIS_CALCULE;
    const bool aberration = avecAberration && (precession || ya != aberYears);
    if (!precession && !aberration)
        return;

    if (precession) {
        computePrecession(0.0, Tp);
        precP = p;
    }
    Vec3 a{0.0, 0.0, 0.0};
    if (aberration)
        aberrationALaDate(ya * JOURS_PAR_AN_JULIEN, p, &a);

    // Each star on its own grid, the instants n p / pmTotal (instantGrille's, its index found
    // by a product: a division per star would double the cost of the loop).
    const double yp = Tp * 100.0;
    const double parP = p > 0.0 ? 1.0 / p : 0.0;
    auto placeDeDate = [&](Etoile &e) {
        if (precession)
            m3_mulv(&e.uMoyen, &precMat, &e.uEpoch);
        if (aberration)
            e.uDate = aberre(e.uMoyen, a);
        else
            e.uDate = e.uMoyen;
    };
    // The stars whose proper motion moves go four by four (every one of them, the last group
    // short, so that a star's place never depends on the stars moved with it).
    const bool vectoriel = deplacementVectoriel();
    Etoile *groupe[4];
    double yGroupe[4];
    int nbGroupe = 0;
    auto videGroupe = [&]() {
        if (nbGroupe == 0)
            return;
        deplaceQuatre(groupe, yGroupe, nbGroupe);
        for (int j = 0; j < nbGroupe; ++j)
            placeDeDate(*groupe[j]);
        nbGroupe = 0;
    };
    for (int hr = 1; hr <= NB_HR_MAX; ++hr) {
        Etoile &e = tableEtoiles[hr];
        if (!e.valid)
            continue;
        if (precession) {
            double ye = yp;  // p = 0, or a step too fine to count: the instant itself
            const double x = yp * e.pmTotal * parP;
            if (p > 0.0 && std::fabs(x) < PAS_GRILLE_MAX)
                ye = e.pmTotal > 0.0 ? indiceProche(x) * (p / e.pmTotal) : 0.0;
            if (ye != e.epoch) {
                if (!vectoriel) {
                    e.moveToEpoch(ye);
                } else {
                    groupe[nbGroupe] = &e;
                    yGroupe[nbGroupe] = ye;
                    if (++nbGroupe == 4)
                        videGroupe();
                    continue;
                }
            }
        }
        placeDeDate(e);
    }
    videGroupe();
    aberYears = ya;
}
