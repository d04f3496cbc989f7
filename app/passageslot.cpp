/*
 * Runs the pass search from the command line. executePassages checks every option, opens the
 * output, reads the element file and runs calculePassages on the calling thread, with progress on
 * stderr. It then writes the CSV to a file or to stdout. A refused option, an unreadable file or a
 * failed write returns its own exit code with a message. SIGINT and SIGTERM raise a flag that the
 * search polls, and an interrupted search writes nothing.
 */
#include "app/passageslot.h"

#include "app/rendulot.h"
#include "astro/constantes.h"
#include "sat/omm.h"
#include "sat/passages.h"
#include "sat/twole.h"
#include "sim/simulation.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>

namespace {

// Unix time in milliseconds of the instant taken as t = 0.
constexpr double J2000_MS_UNIX = 946728000000.0;
// 366 days in hours, that is 8784.
constexpr double DUREE_MAX_H = 24.0 * 366.0;

void ecris(const QString &texte, FILE *flux = stderr)
{
    // UTF-8 bytes flushed at once, so the progress line rewritten with \r shows while the search
    // runs.
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}

void erreur(const QString &texte) { ecris(QStringLiteral("caelora : %1\n").arg(texte)); }

std::atomic<bool> interrompu{false};
// The handler only stores to an atomic flag, which calculePassages reads.
void surSignal(int) { interrompu = true; }

// A number of the command line, finite and within [min, max].
bool nombre(const QString &texte, double min, double max, double *valeur)
{
    bool ok = false;
    // The text is trimmed first, so " 12.5 " reads as 12.5. On any refusal *valeur keeps its
    // default.
    const double v = texte.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return false;
    *valeur = v;
    return true;
}

} // namespace

bool demandePassages(const QStringList &arguments)
{
    // Matches only an argument exactly equal to "--passages".
    return arguments.contains(QStringLiteral("--passages"));
}

int executePassages(const QStringList &arguments)
{
    QCommandLineParser p;
    const QCommandLineOption passages(QStringLiteral("passages"), QStringLiteral("Jeux d'éléments."),
                                      QStringLiteral("ELEMENTS"));
    const QCommandLineOption lieu(QStringLiteral("lieu"), QStringLiteral("Observateur."),
                                  QStringLiteral("LON,LAT[,ALT_M]"));
    const QCommandLineOption debut(QStringLiteral("debut"), QStringLiteral("Début (UTC)."),
                                   QStringLiteral("AAAA-MM-JJ HH:MM:SS"));
    const QCommandLineOption duree(QStringLiteral("duree"), QStringLiteral("Durée."), QStringLiteral("HEURES"));
    const QCommandLineOption hauteurMin(QStringLiteral("hauteur-min"), QStringLiteral("Hauteur minimale."),
                                        QStringLiteral("DEG"));
    const QCommandLineOption modele(QStringLiteral("modele"), QStringLiteral("Modèle d'orbite."),
                                    QStringLiteral("sgp4|kepler"));
    const QCommandLineOption sortie(QStringLiteral("sortie"), QStringLiteral("Fichier CSV."),
                                    QStringLiteral("FICHIER.csv"));
    const QList<QCommandLineOption> options{passages, lieu, debut, duree, hauteurMin, modele, sortie};
    p.addOptions(options);
    // Unknown options or a missing value end here with the parser's message.
    if (!p.parse(arguments)) {
        erreur(QStringLiteral("%1 (voir caelora --help)").arg(p.errorText()));
        return SortieLigneCommande;
    }
    // optionNames lists a name once per time it was given, so a count above 1 means a repeat.
    const QStringList donnees = p.optionNames();
    for (const QCommandLineOption &o : options) {
        if (donnees.count(o.names().first()) > 1) {
            erreur(QStringLiteral("option répétée : --%1 (une seule permise, voir caelora --help)")
                       .arg(o.names().first()));
            return SortieLigneCommande;
        }
    }
    if (!p.positionalArguments().isEmpty()) {
        erreur(QStringLiteral("argument inattendu : %1 (voir caelora --help)").arg(p.positionalArguments().first()));
        return SortieLigneCommande;
    }
    // An option given with an empty value is refused like a missing one.
    const QString fichier = p.value(passages);
    if (fichier.isEmpty()) {
        erreur(QStringLiteral("il manque le fichier d'éléments après --passages (voir caelora --help)"));
        return SortieLigneCommande;
    }

    CalculPassages calcul;
    ParametresPassages &param = calcul.parametres;
    // Longitude 0, latitude 45° and altitude 0 when --lieu is absent.
    param.observateur = {0.0, 45.0 * DEG_EN_RAD, 0.0};  // the program's observer at start
    if (p.isSet(lieu)) {
        const QStringList champs = p.value(lieu).split(QLatin1Char(','));
        double lon = 0, lat = 0, alt = 0;
        // Two or three fields: "2.35,48.85" leaves the altitude at 0 and "2.35,48.85,35" sets 35
        // m. The altitude stays in metres, while the angles become radians below.
        if ((champs.size() != 2 && champs.size() != 3) || !nombre(champs[0], -180.0, 180.0, &lon)
            || !nombre(champs[1], -90.0, 90.0, &lat) || (champs.size() == 3 && !nombre(champs[2], -1e4, 1e5, &alt))) {
            erreur(QStringLiteral("lieu « %1 » refusé : attendu LON,LAT[,ALT_M], longitude de -180 à 180°, "
                                  "latitude de -90 à 90°, altitude en mètres de -10000 à 100000")
                       .arg(p.value(lieu)));
            return SortieLigneCommande;
        }
        param.observateur = {lon * DEG_EN_RAD, lat * DEG_EN_RAD, alt};
    }
    // Without --debut the search starts at the present instant.
    double t0 = instantPresent();
    if (p.isSet(debut)) {
        QDateTime d = QDateTime::fromString(p.value(debut).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid()) {
            erreur(QStringLiteral("début « %1 » refusé : attendu AAAA-MM-JJ HH:MM:SS (UTC)").arg(p.value(debut)));
            return SortieLigneCommande;
        }
        // The fields were parsed as local time; changing the spec keeps them and reads them as
        // UTC.
        d.setTimeSpec(Qt::UTC);
        t0 = (double(d.toMSecsSinceEpoch()) - J2000_MS_UNIX) / 1000.0;
    }
    double heures = 24.0;
    // The range admits 0, so the heures > 0 test refuses a zero duration.
    if (p.isSet(duree) && (!nombre(p.value(duree), 0.0, DUREE_MAX_H, &heures) || !(heures > 0.0))) {
        erreur(QStringLiteral("durée « %1 » refusée : attendu un nombre d'heures plus grand que 0 et "
                              "au plus %2")
                   .arg(p.value(duree))
                   .arg(DUREE_MAX_H));
        return SortieLigneCommande;
    }
    double hMin = 10.0;
    // The bound 89.999 keeps 90° itself out.
    if (p.isSet(hauteurMin) && !nombre(p.value(hauteurMin), -90.0, 89.999, &hMin)) {
        erreur(QStringLiteral("hauteur minimale « %1 » refusée : attendu un angle en degrés de -90 à 90 "
                              "(90 exclu)")
                   .arg(p.value(hauteurMin)));
        return SortieLigneCommande;
    }
    int choixModele = MODELE_SGP4;
    // Trimmed and case-insensitive; SGP4 is the default.
    if (p.isSet(modele)) {
        const QString m = p.value(modele).trimmed().toLower();
        if (m == QLatin1String("kepler")) {
            choixModele = MODELE_KEPLER_J2;
        } else if (m != QLatin1String("sgp4")) {
            erreur(QStringLiteral("modèle « %1 » refusé : attendu sgp4 ou kepler").arg(p.value(modele)));
            return SortieLigneCommande;
        }
    }
    param.debut = t0;
    param.fin = t0 + heures * 3600.0;
    param.hauteurMin = hMin * DEG_EN_RAD;

    // The output is opened before the search, so that a file that cannot be written costs no
    // computation; it replaces the old file only once complete.
    QSaveFile csv(p.value(sortie));
    QFile sortieStandard;
    QIODevice *flux = &csv;
    // Only a file needs opening; otherwise stdout is wrapped in a QFile.
    if (p.isSet(sortie)) {
        if (p.value(sortie).isEmpty() || !csv.open(QIODevice::WriteOnly)) {
            erreur(QStringLiteral("impossible d'écrire le fichier « %1 » : %2").arg(p.value(sortie), csv.errorString()));
            return SortieEcriture;
        }
    } else {
        sortieStandard.open(stdout, QIODevice::WriteOnly);
        flux = &sortieStandard;
    }

    QList<TwoLE *> jeux;
    BilanTLE bilan;
    // A negative count means the file could not be read, and zero means no valid set, reported
    // with the first reason.
    const int lus = lireFichierElements(QFile::encodeName(fichier).constData(), jeux, &bilan);
    // (the list was empty: the sets read are jeux[0, lus))
    if (lus < 0) {
        erreur(QStringLiteral("fichier d'éléments « %1 » illisible").arg(fichier));
        return SortieScenario;
    }
    if (lus == 0) {
        erreur(QStringLiteral("aucun jeu d'éléments valide dans « %1 »%2")
                   .arg(fichier, bilan.premiereRaison.isEmpty() ? QString() : QStringLiteral(" : ") + bilan.premiereRaison));
        return SortieScenario;
    }
    // Refused satellites are reported one by one while the rest are still searched.
    calcul.prepare(jeux, choixModele);
    for (const QString &r : calcul.refus)
        erreur(QStringLiteral("satellite écarté, %1").arg(r));

    // The handlers are installed only for the search, and the previous ones are put back
    // afterwards.
    struct sigaction action {}, ancienInt {}, ancienTerm {};
    action.sa_handler = surSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &ancienInt);
    sigaction(SIGTERM, &action, &ancienTerm);
    int dernierPourcent = -1;
    const std::vector<Passage> liste = calculePassages(calcul, 0, [&](int faits, int total) {
        // Printed only when the percentage changes: 37 of 120 satellites gives 30 %, and a total
        // of 0 gives 100.
        const int pourcent = total > 0 ? faits * 100 / total : 100;
        if (pourcent != dernierPourcent) {
            dernierPourcent = pourcent;
            ecris(QStringLiteral("\rPassages : %1 % (%2/%3 satellites)").arg(pourcent).arg(faits).arg(total));
        }
    }, &interrompu);
    sigaction(SIGINT, &ancienInt, nullptr);
    sigaction(SIGTERM, &ancienTerm, nullptr);
    ecris(QStringLiteral("\n"));
    qDeleteAll(jeux);
    // QSaveFile is not committed on this path, so an existing output file is left as it was.
    if (interrompu) {
        erreur(QStringLiteral("interrompu : rien n'est écrit"));
        return SortieInterrompue;
    }

    // Maps each element set's index to its prepared orbit; refused sets stay null.
    std::vector<const OrbitePassages *> parIndice(std::size_t(lus), nullptr);
    for (const OrbitePassages &o : calcul.orbites)
        parIndice[std::size_t(o.indice)] = &o;
    QByteArray texte = QByteArray(ENTETE_CSV_PASSAGES) + '\n';
    for (const Passage &ps : liste)
        texte += ligneCsvPassage(ps, *parIndice[std::size_t(ps.satellite)]).toUtf8() + '\n';
    // All the text goes in one write, and a file replaces the old one only when commit succeeds.
    if (flux->write(texte) != texte.size() || (p.isSet(sortie) && !csv.commit())) {
        erreur(QStringLiteral("impossible d'écrire le fichier « %1 » : %2")
                   .arg(p.isSet(sortie) ? p.value(sortie) : QStringLiteral("sortie standard"), flux->errorString()));
        return SortieEcriture;
    }
    sortieStandard.close();
    int visibles = 0;
    for (const Passage &ps : liste)
        visibles += ps.visible;
    // The summary goes to stderr, so it never mixes with CSV sent to stdout.
    ecris(QStringLiteral("%1 passages (%2 visibles) de %3 satellites, du %4 au %5\n")
              .arg(liste.size())
              .arg(visibles)
              .arg(calcul.orbites.size())
              .arg(instantIso(param.debut), instantIso(param.fin)));
    return SortieReussie;
}
