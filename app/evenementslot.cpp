// caelora --evenements: the events of a span as CSV.
#include "app/evenementslot.h"

#include "app/rendulot.h"
#include "astro/constantes.h"
#include "sim/simulation.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

void erreur(const QString &texte)
{
    // Writes one line, "caelora : " and the text, as UTF-8 bytes straight to the standard error
    // stream.
    const QByteArray octets = QStringLiteral("caelora : %1\n").arg(texte).toUtf8();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), stderr);
}

const QDateTime J2000_UTC(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);

// Longest span listed, days: a century.
constexpr double DUREE_MAX_J = 36525.0;

} // namespace

// The five names match, in order, the fields that ligneCsv writes.
const char *const ENTETE_CSV_EVENEMENTS = "utc,evenement,astre,azimut,hauteur";

QString isoUtc(double t)
{
    // The instant is rounded to the millisecond before it is added: t = 0.0006 gives
    // 2000-01-01T12:00:00.001Z, and t = −0.0006 gives 2000-01-01T11:59:59.999Z.
    return J2000_UTC.addMSecs(qint64(std::llround(t * 1000.0)))
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString ligneCsv(const evenements::Evenement &e)
{
    // Type and body use the names from evenements, not the French labels of libelleType;
    // QString::arg writes doubles with a decimal point, so commas stay field separators.
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(isoUtc(e.t), QString::fromLatin1(evenements::nomType(e.type)),
             QString::fromLatin1(evenements::nomAstre(e.astre)))
        .arg(e.azimut * RAD_EN_DEG, 0, 'f', 3)
        .arg(e.hauteur * RAD_EN_DEG, 0, 'f', 3);
}

int executeEvenements(const QStringList &arguments)
{
    QCommandLineParser p;
    // A single dash reads as a long option, so -lieu is the same as --lieu.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption liste(QStringLiteral("evenements"), QStringLiteral("Événements."));
    const QCommandLineOption lieu(QStringLiteral("lieu"), QStringLiteral("Lieu."),
                                  QStringLiteral("LON,LAT[,ALT_M]"));
    const QCommandLineOption debut(QStringLiteral("debut"), QStringLiteral("Début."),
                                   QStringLiteral("AAAA-MM-JJ HH:MM:SS"));
    const QCommandLineOption duree(QStringLiteral("duree"), QStringLiteral("Durée."),
                                   QStringLiteral("JOURS"));
    const QCommandLineOption sortie(QStringLiteral("sortie"), QStringLiteral("Fichier."),
                                    QStringLiteral("FICHIER.csv"));
    p.addOptions({liste, lieu, debut, duree, sortie});
    // Parsing fails on an unknown option or a missing value.
    if (!p.parse(arguments)) {
        erreur(QStringLiteral("%1 (voir caelora --help)").arg(p.errorText()));
        return SortieLigneCommande;
    }
    if (!p.positionalArguments().isEmpty()) {
        erreur(QStringLiteral("argument inattendu : %1 (voir caelora --help)")
                   .arg(p.positionalArguments().first()));
        return SortieLigneCommande;
    }
    // optionNames holds one entry per occurrence, so "--duree 2 --duree 3" is refused instead of
    // one value silently winning.
    for (const QCommandLineOption &o : {liste, lieu, debut, duree, sortie}) {
        if (p.optionNames().count(o.names().first()) > 1) {
            erreur(QStringLiteral("option répétée : --%1 (une seule permise, voir caelora --help)")
                       .arg(o.names().first()));
            return SortieLigneCommande;
        }
    }

    // the program's default observer: longitude 0, latitude 45 degrees north
    evenements::Lieu l;
    // The altitude keeps Lieu's default unless --lieu gives a third field.
    l.lat = PI / 4;
    if (p.isSet(lieu)) {
        // "2.35,48.85" gives two fields and altitude 0, and "2.35,48.85,35" gives three; the loop
        // stops at the first field that is not a number, leaving ok false.
        const QStringList c = p.value(lieu).split(QLatin1Char(','));
        bool ok = c.size() == 2 || c.size() == 3;
        double v[3] = {0, 0, 0};
        for (int i = 0; ok && i < c.size(); ++i)
            v[i] = c[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])
            || std::fabs(v[0]) > 180 || std::fabs(v[1]) > 90 || v[2] < -500 || v[2] > 100000) {
            erreur(QStringLiteral("--lieu « %1 » : attendu LON,LAT[,ALT_M], longitude de -180 à 180, "
                                  "latitude de -90 à 90 (degrés), altitude de -500 à 100000 m")
                       .arg(p.value(lieu)));
            return SortieLigneCommande;
        }
        l.lon = v[0] * DEG_EN_RAD;
        l.lat = v[1] * DEG_EN_RAD;
        l.altitude = v[2];
    }
    double t0 = instantPresent();
    if (p.isSet(debut)) {
        QDateTime d = QDateTime::fromString(p.value(debut), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid()) {
            erreur(QStringLiteral("--debut « %1 » : attendu une date « AAAA-MM-JJ HH:MM:SS » (UTC)")
                       .arg(p.value(debut)));
            return SortieLigneCommande;
        }
        // The typed wall time is kept as it is and taken as UTC, not converted from the local
        // zone.
        d.setTimeSpec(Qt::UTC);
        t0 = double(J2000_UTC.msecsTo(d)) / 1000.0;
    }
    double jours = 1.0;
    if (p.isSet(duree)) {
        bool ok = false;
        jours = p.value(duree).toDouble(&ok);
        // The test !(jours > 0) also refuses NaN.
        if (!ok || !(jours > 0) || jours > DUREE_MAX_J) {
            erreur(QStringLiteral("--duree « %1 » : attendu un nombre de jours de plus de 0 à %2")
                       .arg(p.value(duree)).arg(DUREE_MAX_J));
            return SortieLigneCommande;
        }
    }

    const std::vector<evenements::Evenement> v =
        evenements::liste(l, t0, t0 + jours * SECONDES_PAR_JOUR);
    // The header line is written even when the span holds no event.
    QByteArray texte = QByteArray(ENTETE_CSV_EVENEMENTS) + '\n';
    for (const evenements::Evenement &e : v)
        texte += ligneCsv(e).toUtf8() + '\n';

    if (!p.isSet(sortie)) {
        std::fwrite(texte.constData(), 1, size_t(texte.size()), stdout);
        // Success depends on the flush alone; a failed flush gives SortieEcriture.
        return std::fflush(stdout) == 0 ? SortieReussie : SortieEcriture;
    }
    QFile f(p.value(sortie));
    // An empty file name is refused before any open; an existing file is truncated, and a short
    // write or a failed flush also counts as failure.
    if (p.value(sortie).isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(texte) != texte.size() || !f.flush()) {
        erreur(QStringLiteral("--sortie « %1 » : impossible d'écrire le fichier (%2)")
                   .arg(p.value(sortie), f.errorString()));
        return SortieEcriture;
    }
    return SortieReussie;
}
