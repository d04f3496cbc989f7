#include "sat/twole.h"

#include "astro/rapport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextCodec>
#include <QVector>

#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LONGUEUR_ELEMENTS = 69;      // characters of an element line, checksum included
constexpr int COLONNES_SOMME = 68;         // columns summed by the checksum
constexpr qint64 LONGUEUR_LUE_MAX = 4096;  // bytes of a line kept; the rest of the line is skipped
constexpr double ECHELLE_EXCENTRICITE = 1e-7;   // implied leading decimal point, 7 digits
constexpr double ECHELLE_MANTISSE = 1e-5;       // packed exponent form: implied decimal point, 5 digits
constexpr int EXTRAIT_MAX = 40;                 // characters of a file's text quoted in a message
constexpr int PIVOT_ANNEE = 57;                 // two-digit years from it are 19xx (no satellite before 1957), others 20xx

bool estBlanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool estChiffre(char c) { return c >= '0' && c <= '9'; }

char minusculeAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool memeNomSansCasse(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (minusculeAscii(*a) != minusculeAscii(*b))
            return false;
    return *a == *b;
}

// Value of one character in the checksum: a digit its value, the minus sign 1, others 0.
int valeurSomme(char c)
{
    if (estChiffre(c))
        return c - '0';
    return c == '-' ? 1 : 0;
}

bool sommeJuste(const char *ligne)
{
    int somme = 0;
    for (int k = 0; k < COLONNES_SOMME; ++k)
        somme += valeurSomme(ligne[k]);
    return somme % 10 == valeurSomme(ligne[COLONNES_SOMME]);
}

// Character at column col (from 1) is c.
bool colonne(const char *ligne, int col, char c) { return ligne[col - 1] == c; }

bool colonnesSont(const char *ligne, std::initializer_list<int> cols, char c)
{
    for (int col : cols)
        if (!colonne(ligne, col, c))
            return false;
    return true;
}

bool colonnesChiffres(const char *ligne, std::initializer_list<int> cols)
{
    for (int col : cols)
        if (!estChiffre(ligne[col - 1]))
            return false;
    return true;
}

// Every character of columns deb..fin (from 1, inclusive) is one of `permis`.
bool colonnesParmi(const char *ligne, int deb, int fin, const char *permis)
{
    for (int col = deb; col <= fin; ++col)
        if (ligne[col - 1] == '\0' || !std::strchr(permis, ligne[col - 1]))
            return false;
    return true;
}

constexpr const char *CHIFFRES_BLANCS = "0123456789 ";
constexpr const char *SIGNES = "+- ";

// The number fields hold only the characters of their fixed-point or packed exponent form,
// so that no exponent, "nan" or "inf" is read from them (the points are checked apart).
bool champsNumeriques(const char *ligne1, const char *ligne2)
{
    const auto chiffres = [](const char *l, int deb, int fin) { return colonnesParmi(l, deb, fin, CHIFFRES_BLANCS); };
    // packed exponent: sign, five mantissa digits, exponent sign, exponent digit
    const auto compact = [&](const char *l, int deb) {
        return colonnesParmi(l, deb, deb, SIGNES) && chiffres(l, deb + 1, deb + 5) && colonnesParmi(l, deb + 6, deb + 6, SIGNES)
               && chiffres(l, deb + 7, deb + 7);
    };
    // catalogue number: digits, or an Alpha-5 capital letter (not I or O) and four digits
    const auto numero = [&](const char *l) {
        return chiffres(l, 3, 7) || (colonnesParmi(l, 3, 3, "ABCDEFGHJKLMNPQRSTUVWXYZ") && colonnesParmi(l, 4, 7, "0123456789"));
    };
    const bool ligne1Ok = numero(ligne1) && chiffres(ligne1, 21, 23) && chiffres(ligne1, 25, 32)
                          && colonnesParmi(ligne1, 34, 34, SIGNES) && chiffres(ligne1, 36, 43) && compact(ligne1, 45)
                          && compact(ligne1, 54) && chiffres(ligne1, 65, 68);
    const bool ligne2Ok = numero(ligne2) && chiffres(ligne2, 9, 11) && chiffres(ligne2, 13, 16)
                          && chiffres(ligne2, 18, 20) && chiffres(ligne2, 22, 25) && chiffres(ligne2, 27, 33)
                          && chiffres(ligne2, 35, 37) && chiffres(ligne2, 39, 42) && chiffres(ligne2, 44, 46)
                          && chiffres(ligne2, 48, 51) && chiffres(ligne2, 53, 54) && chiffres(ligne2, 56, 68);
    return ligne1Ok && ligne2Ok;
}

// Only white space after column 69.
bool finBlanche(const char *ligne)
{
    for (const char *p = ligne + LONGUEUR_ELEMENTS; *p; ++p)
        if (!estBlanc(*p))
            return false;
    return true;
}

// Copies columns deb..fin (from 1, inclusive) into buf, stopping at the end of the text.
char *champ(const char *ligne, int deb, int fin, char *buf)
{
    const std::size_t longueur = std::strlen(ligne);
    int n = 0;
    for (int col = deb; col <= fin && std::size_t(col) <= longueur; ++col)
        buf[n++] = ligne[col - 1];
    buf[n] = '\0';
    return buf;
}

// Skips leading blanks and reads an optional sign; returns the rest, sets negatif.
// A second sign makes no number: null is returned.
const char *signe(const char *texte, bool &negatif)
{
    while (estBlanc(*texte))
        ++texte;
    negatif = (*texte == '-');
    if (*texte == '-' || *texte == '+')
        ++texte;
    return (*texte == '-' || *texte == '+') ? nullptr : texte;
}

// Decimal integer at the start of texte (blanks and sign allowed); 0 when none.
int lireEntier(const char *texte)
{
    bool negatif = false;
    const char *debut = signe(texte, negatif);
    if (!debut)
        return 0;
    long valeur = 0;
    const auto r = std::from_chars(debut, debut + std::strlen(debut), valeur);
    if (r.ec != std::errc() || valeur > 2147483647L)
        return 0;
    return int(negatif ? -valeur : valeur);
}

// Decimal number at the start of texte, conversion stopping at the first character that
// does not belong to it; 0 when none. Independent of the process locale.
double lireReel(const char *texte)
{
    bool negatif = false;
    const char *debut = signe(texte, negatif);
    if (!debut)
        return 0.0;
    double valeur = 0.0;
    const auto r = std::from_chars(debut, debut + std::strlen(debut), valeur);
    if (r.ec != std::errc())
        return 0.0;
    return negatif ? -valeur : valeur;
}

// Packed exponent notation: six columns of sign and mantissa (decimal point implied before
// the five digits) and one exponent digit; the exponent is taken as negative unless
// signeLu and its sign column holds '+'.
double lireExposantCompact(const char *ligne, int debMantisse, int colExposant, bool signeLu = false)
{
    char buf[16];
    const double mantisse = lireReel(champ(ligne, debMantisse, debMantisse + 5, buf)) * ECHELLE_MANTISSE;
    if (mantisse == 0.0)
        return 0.0;
    const double puissance = std::pow(10.0, lireEntier(champ(ligne, colExposant, colExposant, buf)));
    const bool positif = signeLu && std::strlen(ligne) >= std::size_t(colExposant - 1)
                         && ligne[colExposant - 2] == '+';
    return positif ? mantisse * puissance : mantisse / puissance;
}

// Catalogue number of columns 3-7: five digits, or the Alpha-5 form of the numbers from
// 100000 to 339999, a capital letter (A = 10 ... Z = 33, I and O unused) and four digits.
int lireNumeroCatalogue(const char *ligne)
{
    char buf[16];
    champ(ligne, 3, 7, buf);
    const char lettre = buf[0];
    if (lettre >= 'A' && lettre <= 'Z' && lettre != 'I' && lettre != 'O' && std::strlen(buf) == 5
        && estChiffre(buf[1]) && estChiffre(buf[2]) && estChiffre(buf[3]) && estChiffre(buf[4])) {
        int valeur = 10 + (lettre - 'A');
        if (lettre > 'I')
            --valeur;
        if (lettre > 'O')
            --valeur;
        return valeur * 10000 + lireEntier(buf + 1);
    }
    return lireEntier(buf);
}

// Reads the next whole line, terminator included, into ligne; false at the end of the file.
// A line longer than LONGUEUR_LUE_MAX keeps its first bytes; the rest of it is skipped, so
// that a long line never shifts the grouping of the following lines.
bool lireLigne(QFile &fichier, QByteArray &ligne)
{
    if (fichier.atEnd())
        return false;
    // a local buffer: QFile::readLine(max) would allocate max bytes for every line
    char tampon[LONGUEUR_LUE_MAX + 1];
    qint64 lus = fichier.readLine(tampon, sizeof tampon);
    if (lus <= 0)
        return false;
    ligne = QByteArray(tampon, int(lus));
    while (tampon[lus - 1] != '\n' && !fichier.atEnd()) {
        lus = fichier.readLine(tampon, sizeof tampon);
        if (lus <= 0)
            break;
    }
    return true;
}

// The name line, trimmed and cut to the size of TwoLE::nom.
void nomDeLigne(const QByteArray &ligne, char (&nom)[72])
{
    const QByteArray coupe = ligne.left(int(sizeof nom) - 1);
    std::memcpy(nom, coupe.constData(), std::size_t(coupe.size()));
    nom[coupe.size()] = '\0';
    coupeBlancs(nom);
}

bool ligneCourte(const QByteArray &ligne) { return ligne.size() < LONGUEUR_ELEMENTS; }

// Columns 3-7 hold a catalogue number: digits and blanks (one digit at least), or the
// Alpha-5 form, a capital letter and four digits.
bool numeroEcrit(const QByteArray &ligne)
{
    if (ligne.size() < 7)
        return false;
    const char *numero = ligne.constData() + 2;
    bool chiffre = false;
    bool chiffresEtBlancs = true;
    for (int k = 0; k < 5; ++k) {
        chiffre = chiffre || estChiffre(numero[k]);
        chiffresEtBlancs = chiffresEtBlancs && (estChiffre(numero[k]) || numero[k] == ' ');
    }
    if (chiffre && chiffresEtBlancs)
        return true;
    return numero[0] >= 'A' && numero[0] <= 'Z' && estChiffre(numero[1]) && estChiffre(numero[2])
           && estChiffre(numero[3]) && estChiffre(numero[4]);
}

// What a line is: element line 1 or 2 by its first seven columns (its number, a space and a
// catalogue number), white space only, or anything else, which names the set that follows.
enum SorteLigne { LIGNE_1, LIGNE_2, LIGNE_BLANCHE, LIGNE_NOM };

SorteLigne sorteLigne(const QByteArray &ligne)
{
    if ((ligne.startsWith("1 ") || ligne.startsWith("2 ")) && numeroEcrit(ligne))
        return ligne[0] == '1' ? LIGNE_1 : LIGNE_2;
    for (const char c : ligne)
        if (!estBlanc(c))
            return LIGNE_NOM;
    return LIGNE_BLANCHE;
}

// The lines of one set as met in a file.
struct Groupe {
    enum Etat {
        COMPLET,       // line 1 then line 2, each of 69 characters at least
        COURT,         // an element line of fewer than 69 characters: the file is read no further
        SANS_LIGNE_2,  // line 1 not followed by a line 2
        SANS_LIGNE_1,  // line 2 not preceded by a line 1
    };
    Etat etat = COMPLET;
    char nom[sizeof TwoLE::nom] = {};  // the name line, or the catalogue number as written
    int numeroLigne = 0;               // line (from 1) where the set begins, its name line if any
    QByteArray ligne1, ligne2;
};

// Walks an element-set file set by set. A set is a line 1 followed by a line 2, named by the
// line just before them when that line is not an element line (three-line form), otherwise
// by its catalogue number (two-line form); both forms may be mixed. Blank lines are skipped;
// a name line that no set follows is ignored.
class ParcoursJeux
{
public:
    explicit ParcoursJeux(QFile &fichier) : fichier(fichier) {}

    // The next set; false at the end of the file or after a short element line.
    bool suivant(Groupe &g)
    {
        QByteArray ligne;
        SorteLigne sorte;
        int numero;
        while (!fini && lit(ligne, sorte, numero)) {
            if (sorte == LIGNE_NOM) {
                nom = ligne;
                numeroNom = numero;
                continue;
            }
            g = Groupe();
            if (!nom.isEmpty()) {
                nomDeLigne(nom, g.nom);
                g.numeroLigne = numeroNom;
            } else {
                char numeroCatalogue[8];
                champ(ligne.constData(), 3, 7, numeroCatalogue);
                std::snprintf(g.nom, sizeof g.nom, "%s", QByteArray(numeroCatalogue).trimmed().constData());
                g.numeroLigne = numero;
            }
            nom.clear();
            if (sorte == LIGNE_2) {
                g.ligne2 = ligne;
                g.etat = ligneCourte(ligne) ? Groupe::COURT : Groupe::SANS_LIGNE_1;
            } else {
                g.ligne1 = ligne;
                if (ligneCourte(ligne))
                    g.etat = Groupe::COURT;
                else if (!lit(ligne, sorte, numero))
                    g.etat = Groupe::SANS_LIGNE_2;
                else if (sorte != LIGNE_2) {
                    remet(ligne, sorte, numero);
                    g.etat = Groupe::SANS_LIGNE_2;
                } else {
                    g.ligne2 = ligne;
                    g.etat = ligneCourte(ligne) ? Groupe::COURT : Groupe::COMPLET;
                }
            }
            fini = g.etat == Groupe::COURT;
            return true;
        }
        return false;
    }

    // First line that is not blank, with its number (0: none).
    QByteArray premiereLigne;
    int numeroPremiere = 0;

private:
    // The next line that is not blank; false at the end of the file.
    bool lit(QByteArray &ligne, SorteLigne &sorte, int &numero)
    {
        if (avance) {
            avance = false;
            ligne = ligneAvance;
            sorte = sorteAvance;
            numero = numeroAvance;
            return true;
        }
        while (lireLigne(fichier, ligne)) {
            numero = ++lues;
            sorte = sorteLigne(ligne);
            if (sorte == LIGNE_BLANCHE)
                continue;
            if (numeroPremiere == 0) {
                premiereLigne = ligne;
                numeroPremiere = numero;
            }
            return true;
        }
        return false;
    }
    // Gives back a line read ahead, for the next call to lit.
    void remet(const QByteArray &ligne, SorteLigne sorte, int numero)
    {
        avance = true;
        ligneAvance = ligne;
        sorteAvance = sorte;
        numeroAvance = numero;
    }

    QFile &fichier;
    bool fini = false;
    int lues = 0;
    QByteArray nom;  // the last name line read, until a set takes it
    int numeroNom = 0;
    bool avance = false;
    QByteArray ligneAvance;
    SorteLigne sorteAvance = LIGNE_BLANCHE;
    int numeroAvance = 0;
};

// "jeu « name » (ligne n)", the start of every refusal of a set.
QString jeuEnTexte(const Groupe &g)
{
    return QStringLiteral("jeu « %1 » (ligne %2)").arg(extraitLisible(g.nom)).arg(g.numeroLigne);
}

// Checks a complete set and reports a refused one on stderr; true when it is valid. The
// reason of a refusal goes to *raison when given.
bool jeuValide(const Groupe &g, QString *raison = nullptr)
{
    const int verif = verifTLE(g.ligne1.constData(), g.ligne2.constData());
    if (verif == -1)
        std::fprintf(stderr, "Erreur checksum TLE satellite %s\n", g.nom);
    else if (verif == 1)
        std::fprintf(stderr, "Erreur codage TLE satellite %s\n", g.nom);
    if (verif != 0 && raison)
        *raison = QStringLiteral("%1 : %2").arg(jeuEnTexte(g), verif == -1 ? QStringLiteral("somme de contrôle fausse")
                                                                         : QStringLiteral("colonnes mal codées"));
    return verif == 0;
}

// Why a set that is not complete is refused; the missing line is also reported on stderr.
QString raisonIncomplet(const Groupe &g)
{
    switch (g.etat) {
    case Groupe::SANS_LIGNE_2:
        std::fprintf(stderr, "Erreur TLE satellite %s : ligne 2 absente\n", g.nom);
        return QStringLiteral("%1 : ligne 1 sans ligne 2").arg(jeuEnTexte(g));
    case Groupe::SANS_LIGNE_1:
        std::fprintf(stderr, "Erreur TLE satellite %s : ligne 1 absente\n", g.nom);
        return QStringLiteral("%1 : ligne 2 sans ligne 1").arg(jeuEnTexte(g));
    default:
        return QStringLiteral("%1 : ligne d'éléments de moins de %2 caractères").arg(jeuEnTexte(g)).arg(LONGUEUR_ELEMENTS);
    }
}

} // namespace

bool ouvreEnLecture(QFile &fichier, const char *chemin)
{
    fichier.setFileName(QFile::decodeName(chemin));
    if (fichier.open(QIODevice::ReadOnly))
        return true;
    std::fprintf(stderr, "Erreur acces fichier %s\n", chemin);
    const QFileInfo info(fichier.fileName());
    const QString raison = !info.exists() ? QStringLiteral("fichier absent")
                           : info.isDir() ? QStringLiteral("c'est un dossier")
                                          : QStringLiteral("lecture non permise");
    rapporteErreur(QStringLiteral("ERREUR OPEN"),
                   QStringLiteral("Erreur d'accès au fichier %1 : %2.").arg(fichier.fileName(), raison));
    return false;
}

char *coupeBlancs(char *texte)
{
    const std::size_t longueur = std::strlen(texte);
    for (std::size_t k = longueur; k > 1 && estBlanc(texte[k - 1]); --k)
        texte[k - 1] = '\0';
    return texte;
}

// Checksum first (line 1, then line 2), then the fixed characters of the format.
int verifTLE(const char *ligne1, const char *ligne2)
{
    if (std::strlen(ligne1) < std::size_t(LONGUEUR_ELEMENTS) || std::strlen(ligne2) < std::size_t(LONGUEUR_ELEMENTS))
        return 1;
    if (!sommeJuste(ligne1) || !sommeJuste(ligne2))
        return -1;
    const bool ligne1Ok = colonne(ligne1, 1, '1') && colonnesSont(ligne1, {2, 9, 18, 33, 44, 53, 62, 64}, ' ')
                          && colonne(ligne1, 8, 'U') && colonnesSont(ligne1, {24, 35}, '.')
                          && colonne(ligne1, 63, '0') && colonnesChiffres(ligne1, {19, 20, 69});
    const bool ligne2Ok = colonne(ligne2, 1, '2') && colonnesSont(ligne2, {2, 8, 17, 26, 34, 43, 52}, ' ')
                          && colonnesSont(ligne2, {12, 21, 38, 47, 55}, '.')
                          && colonnesChiffres(ligne2, {32, 33, 69});
    const bool memeNumero = std::strncmp(ligne1 + 2, ligne2 + 2, 5) == 0;
    if (!ligne1Ok || !ligne2Ok || !memeNumero || !finBlanche(ligne1) || !finBlanche(ligne2)
        || !champsNumeriques(ligne1, ligne2))
        return 1;
    return 0;
}

void TwoLE::set(const char *nomSat, const char *ligne1, const char *ligne2)
{
    char buf[16];
    std::snprintf(nom, sizeof nom, "%s", nomSat ? nomSat : "");

    numCatalogue = lireNumeroCatalogue(ligne1);
    coupeBlancs(champ(ligne1, 10, 17, designation));
    const int annee = lireEntier(champ(ligne1, 19, 20, buf));
    anneeEpoque = annee >= PIVOT_ANNEE ? 1900 + annee : 2000 + annee;
    jourAnnee = lireReel(champ(ligne1, 21, 32, buf));
    der1MouvMoy = lireReel(champ(ligne1, 34, 43, buf));
    der2MouvMoy = lireExposantCompact(ligne1, 45, 52);
    bstar = lireExposantCompact(ligne1, 54, 61, true);
    numJeu = lireEntier(champ(ligne1, 65, 68, buf));

    inclinaison = lireReel(champ(ligne2, 9, 16, buf));
    ascDroiteNA = lireReel(champ(ligne2, 18, 25, buf));
    excentricite = lireReel(champ(ligne2, 27, 33, buf)) * ECHELLE_EXCENTRICITE;
    argPerigee = lireReel(champ(ligne2, 35, 42, buf));
    anomalieMoy = lireReel(champ(ligne2, 44, 51, buf));
    mouvMoyen = lireReel(champ(ligne2, 53, 63, buf));
    nbRevolutions = lireEntier(champ(ligne2, 64, 68, buf));
}

int TwoLE::lire(const char *nomVoulu, const char *chemin)
{
    QFile fichier;
    if (!ouvreEnLecture(fichier, chemin))
        return 0;
    int resultat = 0;
    ParcoursJeux parcours(fichier);
    Groupe g;
    while (parcours.suivant(g)) {
        if (!memeNomSansCasse(g.nom, nomVoulu))
            continue;
        if (g.etat == Groupe::COMPLET && jeuValide(g)) {
            set(g.nom, g.ligne1.constData(), g.ligne2.constData());
            resultat = 1;
        }
        break;
    }
    if (resultat == 0) {
        std::fprintf(stderr, "Satellite %s non trouve dans le fichier %s\n", nomVoulu, chemin);
        nom[0] = '\0';
    }
    return resultat;
}

int lireFichierTLE(const char *chemin, QList<TwoLE *> &liste, BilanTLE *bilan)
{
    QFile fichier;
    if (!ouvreEnLecture(fichier, chemin))
        return -1;
    BilanTLE lu;
    const auto refuse = [&lu](const QString &raison) {
        if (lu.refuses++ == 0)
            lu.premiereRaison = raison;
    };
    QList<TwoLE *> nouveaux;
    ParcoursJeux parcours(fichier);
    Groupe g;
    while (parcours.suivant(g)) {
        QString raison;
        if (g.etat != Groupe::COMPLET) {
            refuse(raisonIncomplet(g));
            continue;
        }
        if (!jeuValide(g, &raison)) {
            refuse(raison);
            continue;
        }
        TwoLE *jeu = new TwoLE;
        jeu->set(g.nom, g.ligne1.constData(), g.ligne2.constData());
        nouveaux.append(jeu);
    }
    if (nouveaux.isEmpty() && lu.refuses == 0)
        lu.premiereRaison = fichier.size() == 0 ? QStringLiteral("fichier vide")
                            : parcours.numeroPremiere == 0
                                ? QStringLiteral("que des lignes blanches")
                                : QStringLiteral("aucune ligne d'éléments ; ligne %1 : « %2 »")
                                      .arg(parcours.numeroPremiere)
                                      .arg(extraitLisible(parcours.premiereLigne));
    liste.append(nouveaux);
    if (bilan)
        *bilan = lu;
    return nouveaux.size();
}

bool epoqueAnterieure(const TwoLE &a, const TwoLE &b)
{
    return a.anneeEpoque != b.anneeEpoque ? a.anneeEpoque < b.anneeEpoque : a.jourAnnee < b.jourAnnee;
}

BilanFusion fusionneJeux(QList<TwoLE *> &liste, const QList<TwoLE *> &nouveaux)
{
    BilanFusion bilan;
    QHash<int, int> rangParNumero;  // catalogue number -> position in liste
    for (int k = 0; k < liste.size(); ++k)
        rangParNumero.insert(liste[k]->numCatalogue, k);
    for (TwoLE *jeu : nouveaux) {
        const auto present = rangParNumero.constFind(jeu->numCatalogue);
        if (present == rangParNumero.cend()) {
            rangParNumero.insert(jeu->numCatalogue, liste.size());
            liste.append(jeu);
            ++bilan.ajoutes;
        } else if (epoqueAnterieure(*jeu, *liste[*present])) {
            delete jeu;
            ++bilan.ecartes;
        } else {
            delete liste[*present];
            liste[*present] = jeu;
            ++bilan.remplaces;
        }
    }
    return bilan;
}

QString nomEnTexte(const char *nom)
{
    const QByteArray octets(nom);
    QTextCodec::ConverterState etat;
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    QString texte = utf8->toUnicode(octets.constData(), octets.size(), &etat);
    if (etat.invalidChars > 0 || etat.remainingChars > 0)
        texte = QString::fromLatin1(octets);
    for (QChar &c : texte)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return texte;
}

QString extraitLisible(const QByteArray &octets)
{
    const QVector<uint> points = nomEnTexte(octets.trimmed().replace('\0', '\x01').constData()).toUcs4();
    QVector<uint> lisibles;
    for (const uint c : points) {
        if (lisibles.size() == EXTRAIT_MAX) {
            lisibles.last() = 0x2026;  // ellipsis: the text goes on
            break;
        }
        lisibles << (QChar::isPrint(c) && c != QChar::ReplacementCharacter ? c : uint('?'));
    }
    return QString::fromUcs4(lisibles.constData(), lisibles.size());
}

void TwoLE::affiche() const
{
    std::printf("Nom du satellite :                %s\n", nom);
    std::printf("Catalog Number :                  %d\n", numCatalogue);
    std::printf("Element set :                     %d\n", numJeu);
    std::printf("Designation :                     %s\n", designation);
    std::printf("Annee de la date des donnees :    %d\n", anneeEpoque);
    std::printf("Jour dans l'annee :               %lf\n", jourAnnee);
    std::printf("Inclinaison orbite :              %lf degres\n", inclinaison);
    std::printf("Ascension droite NA :             %lf degres\n", ascDroiteNA);
    std::printf("Excentricite :                    %lg\n", excentricite);
    std::printf("Argument du perigee :             %lf degres\n", argPerigee);
    std::printf("Anomalie moyenne a la date :      %lf degres\n", anomalieMoy);
    std::printf("Mouvement moyen :                 %lf  tours/jour\n", mouvMoyen);
    std::printf("1/2 der1 mouv. moy :              %lg  tours/jour**2\n", der1MouvMoy);
    std::printf("1/6 der2 mouv. moy :              %lg  tours/jour**3\n", der2MouvMoy);
    std::printf("Trainee bstar :                   %lg ??\n", bstar);
    std::printf("Nombre de revolutions a la date : %d\n", nbRevolutions);
}
