/*
 * Downloads one group of OMM JSON element sets over HTTP into a cache directory, with one copy
 * file and one small state file per group. Telechargeur::lance checks the group and the source,
 * and refuses to send when the state file records a request less than two hours old. It records
 * the new request before sending, then sends a GET that is conditional when a copy the reader
 * accepts is already there. The reply's signals feed surDonnees, which gathers the body under a
 * size limit and restarts the silence timer, and surFin, which sorts out the outcome and keeps the
 * body through enregistreCopie only when lisCorps accepts it. Every path ends in termine, which
 * clears the busy flag and emits fini from the event loop; telechargeGroupe waits for that signal
 * in a local loop, and telechargementLot wraps it as a command-line mode.
 */
#include "app/telechargement.h"

#include "app/rendulot.h"
#include "sat/omm.h"
#include "sat/twole.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#ifndef QT_NO_SSL
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#endif

#include <algorithm>
#include <cstdio>

namespace {

// The group name becomes part of the cache file names, so groupeValide allows at most this many
// characters.
constexpr int GROUPE_LONGUEUR_MAX = 64;
constexpr int EXTRAIT_REPONSE_MAX = 160;  // characters of an answer quoted in a message
constexpr int EXTRAIT_VALEUR_MAX = 80;    // characters of a refused value quoted
// Settings key that sourceReglee reads and regleSource writes.
const char *const CLE_SOURCE = "elements/source";

QString texteDate(const QDateTime &t)
{
    // Converted to UTC first, so the text matches its "UTC" suffix whatever the instant's own time
    // spec is.
    return t.toUTC().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm 'UTC'"));
}

// A value quoted in a message: control characters shown as "?", cut with an ellipsis.
QString valeurCitee(const QString &v, int max = EXTRAIT_VALEUR_MAX)
{
    // Example with max 80: a 100-character value becomes its first 79 characters plus the
    // ellipsis, which makes 80 characters in all.
    QString t;
    for (const QChar c : v)
        t += c.isPrint() ? c : QLatin1Char('?');
    if (t.size() > max)
        t = t.left(max - 1) + QChar(0x2026);
    return t;
}

// The start of an answer as text for a message: tags left out, blanks collapsed.
QString extraitReponse(const QByteArray &corps)
{
    // Takes 16 × 160 = 2560 bytes, because tags and runs of blanks are removed before valeurCitee
    // cuts the text to 160 characters.
    QString t = QString::fromUtf8(corps.left(16 * EXTRAIT_REPONSE_MAX));
    t.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return valeurCitee(t.simplified(), EXTRAIT_REPONSE_MAX);
}

// Sets an OMM JSON text holds; a reason when it is refused.
QString lisCorps(const QByteArray &corps, const QByteArray &typeContenu, int *jeux, int *refuses)
{
    *jeux = *refuses = 0;
    // A UTF-8 byte-order mark and surrounding whitespace are removed from the first 1024 bytes;
    // this trimmed start is used only to recognise HTML.
    QByteArray debut = corps.left(1024);
    if (debut.startsWith("\xEF\xBB\xBF"))
        debut.remove(0, 3);
    debut = debut.trimmed();
    if (corps.trimmed().isEmpty())
        return QStringLiteral("réponse vide");
    // Only short bodies are tested here. Example: "[ ]\n" simplifies to "[ ]", and removing the
    // space leaves "[]".
    if (corps.size() < 1024 && corps.simplified().replace(' ', "") == "[]")
        return QStringLiteral("liste vide");
    const QByteArray debutMin = debut.toLower();
    // HTML is recognised by its Content-Type or by a leading tag, and this is checked before
    // format detection, so an error page from a server gets its own message.
    if (typeContenu.toLower().contains("html") || debutMin.startsWith("<!doctype") || debutMin.startsWith("<html"))
        return QStringLiteral("page HTML au lieu d'éléments OMM (« %1 »)").arg(extraitReponse(corps));
    if (detecteFormat(corps) != FORMAT_OMM_JSON)
        return QStringLiteral("réponse qui n'est pas une liste OMM en JSON (« %1 »)").arg(extraitReponse(corps));
    // Only the counts are kept; the parsed sets are deleted right after.
    const LectureOMM l = lireOMM(corps, FORMAT_OMM_JSON);
    *jeux = l.jeux.size();
    *refuses = l.refus.size();
    qDeleteAll(l.jeux);
    if (!l.erreur.isEmpty())
        return QStringLiteral("liste refusée par le lecteur OMM : %1").arg(l.erreur);
    // The list parsed but gave no sets. When no record was refused either, the list counts as
    // empty; otherwise the message gives the count and the first refusal reason.
    if (*jeux == 0)
        return *refuses == 0 ? QStringLiteral("liste vide")
                             : QStringLiteral("aucun jeu valide dans la liste, %1 enregistrement(s) refusé(s) ; "
                                              "premier motif : %2")
                                   .arg(*refuses)
                                   .arg(l.refus.first());
    // An empty string means the body is accepted, with *jeux greater than zero.
    return QString();
}

// A file that is missing, cannot be opened or is larger than max reads as empty, just like an
// empty file.
QByteArray lisFichier(const QString &chemin, qint64 max)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > max)
        return QByteArray();
    return f.readAll();
}

// HTTP date (RFC 7231) of an instant.
QByteArray dateHttp(const QDateTime &t)
{
    // The C locale gives the English day and month abbreviations that HTTP dates use.
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// A header value that can be sent back as it came: printable ASCII, short.
bool enteteSur(const QByteArray &v)
{
    // Accepts 1 to 64 bytes, each in 0x20–0x7E, so a stored value can never carry a line break
    // into a request header.
    return !v.isEmpty() && v.size() <= 64
           && std::all_of(v.cbegin(), v.cend(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void ecris(const QString &texte, FILE *flux)
{
    const QByteArray octets = texte.toUtf8();
    // Writes the UTF-8 bytes directly and flushes them, so each message appears at once even when
    // the output goes to a pipe.
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}

} // namespace

QStringList groupesProposes()
{
    return {QStringLiteral("stations"), QStringLiteral("visual"),  QStringLiteral("active"),
            QStringLiteral("starlink"), QStringLiteral("gps-ops"), QStringLiteral("galileo"),
            QStringLiteral("geo"),      QStringLiteral("weather"), QStringLiteral("amateur"),
            QStringLiteral("science")};
}

QString sourceParDefaut()
{
    // %1 is the only placeholder; adresseGroupe puts the group in its place.
    return QStringLiteral("https://celestrak.org/NORAD/elements/gp.php?GROUP=%1&FORMAT=json");
}

QString sourceReglee()
{
    // An empty stored value counts as unset, so saving an empty source brings back the default.
    const QString s = QSettings().value(QLatin1String(CLE_SOURCE)).toString();
    return s.isEmpty() ? sourceParDefaut() : s;
}

void regleSource(const QString &source)
{
    QSettings().setValue(QLatin1String(CLE_SOURCE), source);
}

QString repertoireCacheParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/elements");
}

bool groupeValide(const QString &groupe, QString *raison)
{
    static const QRegularExpression motif(QStringLiteral("^[A-Za-z0-9-]+$"));
    // The + in the pattern needs at least one character, so an empty name is refused and accepted
    // lengths run from 1 to 64.
    if (groupe.size() <= GROUPE_LONGUEUR_MAX && motif.match(groupe).hasMatch())
        return true;
    // one pass of arg: a "%2" in the name stays as typed
    *raison = QStringLiteral("nom de groupe refusé : « %1 » (attendu des lettres, des chiffres et « - », "
                             "%2 au plus, par exemple stations)")
                  .arg(valeurCitee(groupe), QString::number(GROUPE_LONGUEUR_MAX));
    return false;
}

bool sourceValide(const QString &source, QString *raison)
{
    // The placeholder is replaced with a sample word, so the strict parse sees a complete address.
    // Every %1 is replaced, as adresseGroupe does.
    const QUrl essai(QString(source).replace(QLatin1String("%1"), QLatin1String("groupe")), QUrl::StrictMode);
    const QString schema = essai.scheme().toLower();
    QString pourquoi;
    // The checks run in this order: placeholder, then validity and scheme, then host. Only the
    // first failure is reported.
    if (!source.contains(QLatin1String("%1")))
        pourquoi = QStringLiteral("%1 y manque à la place du groupe");
    else if (!essai.isValid() || (schema != QLatin1String("https") && schema != QLatin1String("http")))
        pourquoi = QStringLiteral("attendu une adresse https:// ou http://");
    else if (essai.host().isEmpty())
        pourquoi = QStringLiteral("aucun serveur dans l'adresse");
    if (pourquoi.isEmpty())
        return true;
    *raison = QStringLiteral("adresse source refusée : « %1 » (%2 ; par exemple %3)")
                  .arg(valeurCitee(source, 200), pourquoi, sourceParDefaut());
    return false;
}

QUrl adresseGroupe(const QString &source, const QString &groupe)
{
    // Every %1 is replaced. Since lance validates the group first, only letters, digits and "-"
    // are put into the address.
    return QUrl(QString(source).replace(QLatin1String("%1"), groupe), QUrl::StrictMode);
}

// ---------------------------------------------------------------- cache

QString CacheElements::cheminCopie(const QString &groupe) const
{
    // lance lowercases the group before it gets here, so one group gives one file whatever case
    // the user typed.
    return rep + QLatin1Char('/') + groupe + QStringLiteral(".json");
}

QString CacheElements::cheminEtat(const QString &groupe) const
{
    return rep + QLatin1Char('/') + groupe + QStringLiteral(".etat");
}

// The state file: "demande=", "recue=" (ISO 8601, UTC) and "derniere-modification=" lines.
// Without it, a copy is dated by its file and no request is known.
EtatGroupe CacheElements::etat(const QString &groupe) const
{
    EtatGroupe e;
    e.copie = cheminCopie(groupe);
    const QFileInfo info(e.copie);
    e.aCopie = info.isFile();
    // A state file that is missing or over 4096 bytes gives no lines, which leaves every field
    // unset.
    const QByteArray texte = lisFichier(cheminEtat(groupe), 4096);
    for (const QByteArray &ligne : texte.split('\n')) {
        const int egal = ligne.indexOf('=');
        if (egal < 0)
            continue;
        const QByteArray cle = ligne.left(egal).trimmed();
        const QByteArray valeur = ligne.mid(egal + 1).trimmed();
        // A date that does not parse becomes an invalid QDateTime, the same as an absent line.
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(valeur), Qt::ISODate).toUTC();
        // Unknown keys are ignored, and when a key appears twice the later line wins.
        if (cle == "demande")
            e.demande = t;
        else if (cle == "recue")
            e.recue = t;
        else if (cle == "derniere-modification" && enteteSur(valeur))
            e.derniereModif = valeur;
    }
    // Without a copy, the fetch time and Last-Modified are dropped, so a request is never made
    // conditional on a copy that is gone. The request time is kept, so the interval still applies.
    if (!e.aCopie) {
        e.recue = QDateTime();
        e.derniereModif.clear();
    } else if (!e.recue.isValid()) {
        // enregistreCopie sets the copy's modification time to its fetch time, so this fallback
        // agrees with what the state file would have held.
        e.recue = info.lastModified().toUTC();
    }
    return e;
}

bool CacheElements::ecritEtat(const QString &groupe, const EtatGroupe &e, QString *raison) const
{
    // Unset fields are left out of the file, and etat reads them back as unset.
    QByteArray texte;
    if (e.demande.isValid())
        texte += "demande=" + e.demande.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    if (e.recue.isValid())
        texte += "recue=" + e.recue.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    if (!e.derniereModif.isEmpty())
        texte += "derniere-modification=" + e.derniereModif + '\n';
    QSaveFile f(cheminEtat(groupe));
    // mkpath creates the directory on the first write. QSaveFile renames the new file into place
    // only on commit, so a write that fails leaves the previous state file untouched.
    if (!QDir().mkpath(rep) || !f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size() || !f.commit()) {
        *raison = QStringLiteral("répertoire des copies %1 impossible à écrire (%2)")
                      .arg(QDir::toNativeSeparators(rep), f.errorString());
        return false;
    }
    return true;
}

bool CacheElements::noteDemande(const QString &groupe, const QDateTime &instant, QString *raison) const
{
    // The current state is read first so the fetch time and Last-Modified carry over.
    EtatGroupe e = etat(groupe);
    e.demande = instant;
    // When there is no state file, etat derived recue from the copy's file time. Clearing it keeps
    // that derived value out of the new file, so later reads keep following the file.
    if (!QFileInfo::exists(cheminEtat(groupe)))
        e.recue = QDateTime();  // a copy put there by hand keeps its file's date
    return ecritEtat(groupe, e, raison);
}

bool CacheElements::enregistreCopie(const QString &groupe, const QByteArray &corps, const QDateTime &recue,
                                    const QByteArray &derniereModif, QString *raison) const
{
    QSaveFile f(cheminCopie(groupe));
    // The copy is committed before the state file, so a failure in the later state write still
    // leaves the new copy in place.
    if (!QDir().mkpath(rep) || !f.open(QIODevice::WriteOnly) || f.write(corps) != corps.size() || !f.commit()) {
        *raison = QStringLiteral("copie %1 impossible à écrire (%2)")
                      .arg(QDir::toNativeSeparators(cheminCopie(groupe)), f.errorString());
        return false;
    }
    // the copy itself carries the time it was fetched, as its modification time
    QFile copie(cheminCopie(groupe));
    // Setting the file time is best effort: a failure to open the file is not reported.
    if (copie.open(QIODevice::ReadWrite))
        copie.setFileTime(recue, QFileDevice::FileModificationTime);
    copie.close();
    // Reading the state again keeps the request time that noteDemande recorded.
    EtatGroupe e = etat(groupe);
    e.recue = recue;
    // A Last-Modified that fails enteteSur is stored as empty, so the next conditional request
    // uses dateHttp of the fetch time instead.
    e.derniereModif = enteteSur(derniereModif) ? derniereModif : QByteArray();
    return ecritEtat(groupe, e, raison);
}

// ---------------------------------------------------------------- outcome

QString ResultatGroupe::message() const
{
    const QString copieTexte =
        QStringLiteral("%1 jeu(x) d'éléments dans %2 (reçus le %3)")
            .arg(jeux)
            .arg(QDir::toNativeSeparators(copie), texteDate(recue))
        + (refuses > 0 ? QStringLiteral(", %1 enregistrement(s) refusé(s)").arg(refuses) : QString());
    switch (issue) {
    case Nouvelle:
        return QStringLiteral("Groupe « %1 » téléchargé : %2.").arg(groupe, copieTexte);
    case Inchangee:
        return QStringLiteral("Groupe « %1 » inchangé sur le serveur : %2.").arg(groupe, copieTexte);
    case Refusee:
        // For Refusee the reason stands alone, with its first letter raised and a full stop added.
        return raison.left(1).toUpper() + raison.mid(1) + QLatin1Char('.');
    case Attente:
    case Echec:
        break;
    }
    // Attente and Echec share this sentence, which says whether a readable copy remains.
    const QString suite = aCopie() ? QStringLiteral("copie gardée, %1.").arg(copieTexte)
                                   : QStringLiteral("aucune copie.");
    return QStringLiteral("Groupe « %1 » non mis à jour : %2 ; %3").arg(groupe, raison, suite);
}

// ---------------------------------------------------------------- downloader

Telechargeur::Telechargeur(const QString &repertoireCache, QObject *parent)
    : QObject(parent), cache(repertoireCache), reseau(new QNetworkAccessManager(this)), silence(new QTimer(this))
{
    horloge = [] { return QDateTime::currentDateTimeUtc(); };
    silence->setSingleShot(true);
    // The single-shot timer is restarted at every sign of activity from the reply; when it fires,
    // it stops the request through arrete.
    connect(silence, &QTimer::timeout, this, [this] {
        // Example: 30000 ms is shown as "30".
        arrete(QStringLiteral("aucune donnée reçue pendant %1 s").arg(QString::number(delaiSilenceMs / 1000.0)));
    });
}

Telechargeur::~Telechargeur()
{
    // Disconnecting before abort keeps the finished signal that abort sends from reaching surFin
    // on an object being destroyed.
    if (reponse) {
        reponse->disconnect(this);
        reponse->abort();
    }
}

void Telechargeur::completeCopie(ResultatGroupe &r) const
{
    // Reads the copy from disk and fills the copy fields only when lisCorps accepts it. An empty
    // content type leaves only the body checks.
    const EtatGroupe e = cache.etat(groupe);
    if (!e.aCopie)
        return;
    int jeux = 0, refuses = 0;
    const QByteArray texte = lisFichier(e.copie, TAILLE_REPONSE_MAX);
    if (!lisCorps(texte, QByteArray(), &jeux, &refuses).isEmpty())
        return;  // a copy the reader no longer takes counts as none
    r.copie = e.copie;
    r.jeux = jeux;
    r.refuses = refuses;
    r.recue = e.recue;
}

void Telechargeur::termine(ResultatGroupe r)
{
    // The busy flag is cleared before fini goes out, so a slot receiving fini can call lance
    // again.
    occupe_ = false;
    // Because the signal is queued, fini is never emitted inside lance. A caller that connects and
    // then starts a local loop, as telechargeGroupe does, therefore cannot miss it.
    QMetaObject::invokeMethod(this, [this, r] { emit fini(r); }, Qt::QueuedConnection);
}

void Telechargeur::lance(const QString &nomGroupe)
{
    // A second call while busy is ignored, and no fini follows it.
    if (occupe_)
        return;
    occupe_ = true;
    corps.clear();
    raisonArret.clear();
    annuleParUtilisateur = false;
    erreursCertificat.clear();
    conditionnelle = false;
    ResultatGroupe r;
    r.groupe = nomGroupe;
    QString raison;
    // A refusal still goes through termine, so fini arrives as for any other outcome.
    if (!groupeValide(nomGroupe, &raison) || !sourceValide(source, &raison)) {
        r.issue = ResultatGroupe::Refusee;
        r.raison = raison;
        termine(r);
        return;
    }
    // The name is validated in whatever case it was given but used in lowercase from here on.
    groupe = nomGroupe.toLower();  // one copy, and one count of requests, whatever the case
    r.groupe = groupe;

    const QDateTime maintenant = horloge().toUTC();
    const EtatGroupe e = cache.etat(groupe);
    if (e.demande.isValid()) {
        // Example: a request recorded 5400 s ago gives 5400 < 7200, so the outcome is Attente,
        // with the next request allowed at the request time plus 7200 s. One recorded 3600 s ahead
        // gives −3600 > −7200, which is also Attente.
        const qint64 ecoule = e.demande.secsTo(maintenant);
        // a request recorded a little in the future (clock set back) counts as recent
        if (ecoule > -INTERVALLE_DEMANDES_S && ecoule < INTERVALLE_DEMANDES_S) {
            r.issue = ResultatGroupe::Attente;
            r.prochaine = e.demande.addSecs(INTERVALLE_DEMANDES_S);
            r.raison = QStringLiteral("déjà demandé le %1, il y a moins de deux heures (prochaine demande "
                                      "possible le %2)")
                           .arg(texteDate(e.demande), texteDate(r.prochaine));
            // Even without a request, the outcome reports the copy already there.
            completeCopie(r);
            termine(r);
            return;
        }
    }
    // avant records whether a copy the reader accepts exists. A copy it refuses does not make the
    // request conditional, so a full body is fetched instead.
    ResultatGroupe avant = r;
    completeCopie(avant);
    // the request counts from now on, whatever comes of it
    if (!cache.noteDemande(groupe, maintenant, &raison)) {
        // When the request cannot be recorded, nothing is sent, so the two-hour interval holds
        // even with a cache that cannot be written.
        r.issue = ResultatGroupe::Echec;
        r.raison = raison;
        completeCopie(r);
        termine(r);
        return;
    }

    QNetworkRequest requete(adresseGroupe(source, groupe));
    // Redirects are not followed; surFin reports a 3xx status as a failure.
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's own network cache is bypassed for loading and saving, so freshness depends only on the
    // state file and If-Modified-Since.
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    requete.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    requete.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Caelora/%1").arg(QCoreApplication::applicationVersion()));
    requete.setRawHeader("Accept", "application/json");
    if (avant.aCopie()) {
        conditionnelle = true;
        // The server's Last-Modified is sent back as stored when there is one; otherwise the
        // copy's fetch time is sent as an HTTP date.
        requete.setRawHeader("If-Modified-Since",
                             e.derniereModif.isEmpty() ? dateHttp(e.recue) : e.derniereModif);
    }
#ifndef QT_NO_SSL
    QSslConfiguration ssl = requete.sslConfiguration();
    // Certificate errors are only collected below and never ignored, so a server that fails
    // verification ends the reply with an error.
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    requete.setSslConfiguration(ssl);
#endif
    reponse = reseau->get(requete);
    // This runs when the headers arrive: a Content-Length above the limit stops the request before
    // any of the body is read.
    connect(reponse, &QNetworkReply::metaDataChanged, this, [this] {
        silence->start(delaiSilenceMs);
        const QVariant longueur = reponse->header(QNetworkRequest::ContentLengthHeader);
        if (longueur.isValid() && longueur.toLongLong() > TAILLE_REPONSE_MAX)
            arrete(QStringLiteral("réponse trop volumineuse : %1 octets annoncés, %2 Mio au plus")
                       .arg(longueur.toLongLong())
                       .arg(TAILLE_REPONSE_MAX >> 20));
    });
    connect(reponse, &QIODevice::readyRead, this, &Telechargeur::surDonnees);
    connect(reponse, &QNetworkReply::downloadProgress, this, [this](qint64 recus, qint64 total) {
        silence->start(delaiSilenceMs);
        emit progression(recus, total);
    });
#ifndef QT_NO_SSL
    // never ignored: the reply fails
    connect(reponse, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &erreurs) {
        for (const QSslError &err : erreurs)
            erreursCertificat << err.errorString();
    });
#endif
    connect(reponse, &QNetworkReply::finished, this, &Telechargeur::surFin);
    // The timer starts now, so a server that never answers also fails after the delay.
    silence->start(delaiSilenceMs);
}

void Telechargeur::annule()
{
    // Does nothing when no reply is under way, for example after an Attente or Refusee outcome.
    if (!reponse)
        return;
    annuleParUtilisateur = true;
    arrete(QStringLiteral("téléchargement annulé"));
}

void Telechargeur::arrete(const QString &raison)
{
    // The first reason wins: a later stop, such as the silence timer firing after a cancellation,
    // does not replace it.
    if (!reponse || !raisonArret.isEmpty())
        return;
    raisonArret = raison;
    reponse->abort();  // finished, then surFin
}

void Telechargeur::surDonnees()
{
    // Once a stop is asked for, arriving data is ignored.
    if (!reponse || !raisonArret.isEmpty())
        return;
    silence->start(delaiSilenceMs);
    corps += reponse->readAll();
    if (corps.size() > TAILLE_REPONSE_MAX) {
        // The body is discarded, since a stopped request never keeps it.
        corps.clear();
        arrete(QStringLiteral("réponse trop volumineuse : plus de %1 Mio").arg(TAILLE_REPONSE_MAX >> 20));
    }
}

void Telechargeur::surFin()
{
    // The timer is stopped so it cannot call arrete after the reply is gone.
    silence->stop();
    QNetworkReply *rep = reponse;
    if (!rep)
        return;
    // Clearing reponse makes arrete, annule and surDonnees do nothing from now on, while
    // deleteLater keeps rep usable until this function returns.
    reponse = nullptr;
    rep->deleteLater();
    if (raisonArret.isEmpty()) {
        corps += rep->readAll();
        if (corps.size() > TAILLE_REPONSE_MAX)
            raisonArret = QStringLiteral("réponse trop volumineuse : plus de %1 Mio").arg(TAILLE_REPONSE_MAX >> 20);
    }

    ResultatGroupe r;
    r.groupe = groupe;
    // The outcome stays Echec unless a 304 answers a conditional request or an accepted body is
    // stored.
    r.issue = ResultatGroupe::Echec;
    const int statut = rep->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString phrase = rep->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QDateTime maintenant = horloge().toUTC();
    // The first matching case wins: stop reason, certificate errors, no HTTP status, then status
    // ranges. For example, a cancelled reply with status 200 reports the cancellation.
    if (!raisonArret.isEmpty()) {
        r.raison = raisonArret;
        r.annule = annuleParUtilisateur;
    } else if (!erreursCertificat.isEmpty()) {
        r.raison = QStringLiteral("certificat du serveur refusé (%1)").arg(erreursCertificat.join(QStringLiteral(" ; ")));
    } else if (statut == 0) {
        r.raison = QStringLiteral("pas de réponse du serveur (%1)").arg(rep->errorString());
    } else if (statut == 304) {
        if (conditionnelle)
            r.issue = ResultatGroupe::Inchangee;
        else
            r.raison = QStringLiteral("réponse HTTP 304 à une demande qui n'était pas conditionnelle");
    } else if (statut >= 300 && statut < 400) {
        r.raison = QStringLiteral("redirection HTTP %1 vers « %2 », non suivie")
                       .arg(statut)
                       .arg(valeurCitee(QString::fromLatin1(rep->rawHeader("Location")), 200));
    } else if (statut >= 400 || statut < 200) {
        r.raison = QStringLiteral("le serveur a répondu HTTP %1 %2").arg(statut).arg(valeurCitee(phrase));
        const QString extrait = extraitReponse(corps);
        if (!extrait.isEmpty())
            r.raison += QStringLiteral(" (« %1 »)").arg(extrait);
    } else if (rep->error() != QNetworkReply::NoError) {
        r.raison = QStringLiteral("transfert interrompu après %1 octets (%2)").arg(corps.size()).arg(rep->errorString());
    } else {
        const QVariant longueur = rep->header(QNetworkRequest::ContentLengthHeader);
        int jeux = 0, refuses = 0;
        // Example: 1000 bytes announced and 800 received gives a truncated answer. A body without
        // Content-Length is judged by lisCorps alone.
        if (longueur.isValid() && longueur.toLongLong() != corps.size())
            r.raison = QStringLiteral("réponse tronquée : %1 octets reçus sur %2 annoncés")
                           .arg(corps.size())
                           .arg(longueur.toLongLong());
        else
            r.raison = lisCorps(corps, rep->header(QNetworkRequest::ContentTypeHeader).toByteArray(), &jeux, &refuses);
        if (r.raison.isEmpty()) {
            QString raison;
            // The fetch time is the moment the reply finished, and the Last-Modified header is
            // passed on raw for enregistreCopie to check.
            if (cache.enregistreCopie(groupe, corps, maintenant, rep->rawHeader("Last-Modified"), &raison))
                r.issue = ResultatGroupe::Nouvelle;
            else
                r.raison = raison;
        }
    }
    corps.clear();
    // The next allowed request counts from the request time that lance recorded.
    if (r.issue == ResultatGroupe::Echec)
        r.prochaine = cache.etat(groupe).demande.addSecs(INTERVALLE_DEMANDES_S);
    // For Nouvelle this reads the copy just written; for a failure it reports the previous copy,
    // if one is still readable.
    completeCopie(r);
    termine(r);
}

ResultatGroupe telechargeGroupe(Telechargeur &telechargeur, const QString &groupe)
{
    ResultatGroupe resultat;
    // Refused without touching the request already running.
    if (telechargeur.occupe()) {
        resultat.issue = ResultatGroupe::Refusee;
        resultat.groupe = groupe;
        resultat.raison = QStringLiteral("un autre téléchargement est en cours");
        return resultat;
    }
    QEventLoop boucle;
    // Connected before lance; since fini is queued, quit is called only after exec has started.
    const QMetaObject::Connection c =
        QObject::connect(&telechargeur, &Telechargeur::fini, &boucle, [&](const ResultatGroupe &r) {
            resultat = r;
            boucle.quit();
        });
    telechargeur.lance(groupe);
    boucle.exec();
    // Disconnected so a later fini cannot reach the loop once it is destroyed.
    QObject::disconnect(c);
    return resultat;
}

// ---------------------------------------------------------------- command line

int telechargementLot(const QStringList &arguments)
{
    // The scan starts after the program name, and min keeps an empty list from being read past its
    // end. Only --telecharge or --telecharge=… selects this mode; -1 leaves the other modes to the
    // caller.
    const bool demande = std::any_of(arguments.cbegin() + std::min(1, int(arguments.size())), arguments.cend(),
                                     [](const QString &a) {
                                         return a == QLatin1String("--telecharge")
                                                || a.startsWith(QLatin1String("--telecharge="));
                                     });
    if (!demande)
        return -1;
    auto erreur = [](const QString &texte) {
        ecris(QStringLiteral("caelora : %1\n").arg(texte), stderr);
        return int(SortieLigneCommande);
    };
    // parse, not process, so parsing errors come back here and are written with this mode's
    // wording.
    QCommandLineParser p;
    const QCommandLineOption telecharge(QStringLiteral("telecharge"), QString(), QStringLiteral("GROUPE"));
    const QCommandLineOption source(QStringLiteral("source"), QString(), QStringLiteral("URL"));
    const QCommandLineOption cache(QStringLiteral("cache"), QString(), QStringLiteral("RÉP"));
    p.addOptions({telecharge, source, cache});
    if (!p.parse(arguments)) {
        if (!p.unknownOptionNames().isEmpty())
        {
            const QString nom = valeurCitee(p.unknownOptionNames().first());
            // A one-letter name gets one dash and a longer name gets two, so "x" shows as "-x".
            return erreur(QStringLiteral("option inconnue avec --telecharge : %1%2 (seules --source et --cache "
                                         "l'accompagnent, voir caelora --help)")
                              .arg(nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), nom));
        }
        return erreur(QStringLiteral("option sans sa valeur (voir caelora --help) : %1").arg(p.errorText()));
    }
    // Example: two --source options are refused, even when their values are the same.
    for (const QString &nom : {QStringLiteral("telecharge"), QStringLiteral("source"), QStringLiteral("cache")})
        if (p.optionNames().count(nom) > 1)
            return erreur(QStringLiteral("option répétée : --%1 (une seule permise, voir caelora --help)").arg(nom));
    if (!p.positionalArguments().isEmpty())
        return erreur(QStringLiteral("argument inattendu : %1 (voir caelora --help)")
                          .arg(valeurCitee(p.positionalArguments().first())));
    QString raison;
    const QString groupe = p.value(telecharge);
    if (!groupeValide(groupe, &raison))
        return erreur(raison);
    // --source takes precedence over the stored setting but is not saved.
    const QString adresse = p.isSet(source) ? p.value(source) : sourceReglee();
    if (!sourceValide(adresse, &raison))
        return erreur(raison);
    // An empty --cache is refused; a relative directory is made absolute against the working
    // directory.
    if (p.isSet(cache) && p.value(cache).isEmpty())
        return erreur(QStringLiteral("--cache sans répertoire"));

    Telechargeur t(p.isSet(cache) ? QDir(p.value(cache)).absolutePath() : repertoireCacheParDefaut());
    t.source = adresse;
    const ResultatGroupe r = telechargeGroupe(t, groupe);
    // A refused group, address or concurrent run gives the command-line error status.
    if (r.issue == ResultatGroupe::Refusee)
        return erreur(r.raison);
    // Success means a readable copy exists afterwards, even when it was not updated, as after
    // Attente or a failed request.
    if (r.aCopie()) {
        ecris(r.message() + QLatin1Char('\n'), stdout);
        return SortieReussie;
    }
    // Without a copy, the message goes to standard error with the download failure status.
    ecris(QStringLiteral("caelora : %1\n").arg(r.message()), stderr);
    return SortieTelechargement;
}
