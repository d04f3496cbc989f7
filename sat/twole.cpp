#include "sat/twole.h"

#include "astro/rapport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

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

// Checks a set and reports a refused one on stderr; true when it is valid. The reason of a
// refusal goes to *raison when given.
bool jeuValide(const char *nom, const QByteArray &ligne1, const QByteArray &ligne2, QString *raison = nullptr)
{
    const int verif = verifTLE(ligne1.constData(), ligne2.constData());
    if (verif == -1)
        std::fprintf(stderr, "Erreur checksum TLE satellite %s\n", nom);
    else if (verif == 1)
        std::fprintf(stderr, "Erreur codage TLE satellite %s\n", nom);
    if (verif != 0 && raison)
        *raison = QStringLiteral("jeu « %1 » : %2")
                      .arg(nomEnTexte(nom), verif == -1 ? QStringLiteral("somme de contrôle fausse")
                                                        : QStringLiteral("colonnes mal codées"));
    return verif == 0;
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
    QByteArray ligneNom, ligne1, ligne2;
    char nomLu[sizeof nom];
    while (lireLigne(fichier, ligneNom) && lireLigne(fichier, ligne1) && lireLigne(fichier, ligne2)) {
        nomDeLigne(ligneNom, nomLu);
        if (!memeNomSansCasse(nomLu, nomVoulu))
            continue;
        if (!ligneCourte(ligne1) && !ligneCourte(ligne2) && jeuValide(nomLu, ligne1, ligne2)) {
            set(nomLu, ligne1.constData(), ligne2.constData());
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
    QByteArray ligneNom, ligne1, ligne2;
    char nomLu[sizeof TwoLE::nom];
    int groupes = 0;
    while (lireLigne(fichier, ligneNom) && lireLigne(fichier, ligne1) && lireLigne(fichier, ligne2)) {
        ++groupes;
        nomDeLigne(ligneNom, nomLu);
        if (ligneCourte(ligne1) || ligneCourte(ligne2)) {
            refuse(QStringLiteral("jeu « %1 » : ligne d'éléments de moins de %2 caractères")
                       .arg(nomEnTexte(nomLu))
                       .arg(LONGUEUR_ELEMENTS));
            break;
        }
        QString raison;
        if (!jeuValide(nomLu, ligne1, ligne2, &raison)) {
            refuse(raison);
            continue;
        }
        TwoLE *jeu = new TwoLE;
        jeu->set(nomLu, ligne1.constData(), ligne2.constData());
        nouveaux.append(jeu);
    }
    if (groupes == 0)
        lu.premiereRaison = fichier.size() == 0 ? QStringLiteral("fichier vide")
                                                : QStringLiteral("moins de trois lignes : aucun jeu complet");
    liste.append(nouveaux);
    if (bilan)
        *bilan = lu;
    return nouveaux.size();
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
