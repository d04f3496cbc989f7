#pragma once
// Element sets from the network: one group of the public GP query service (or of a mirror
// at another address) downloaded as OMM JSON into a cache, one copy per group, replaced only
// by a body that the OMM reader takes. At most one request per group every two hours,
// whatever its answer; after that a conditional request (If-Modified-Since). Qt Core and
// Network only: the command line uses it without a display.
#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Groups offered by the dialog, in its order.
QStringList groupesProposes();
// Address of the public GP query service, %1 standing for the group.
QString sourceParDefaut();
// The address kept in the settings ("elements/source"), or the default one.
QString sourceReglee();
void regleSource(const QString &source);
// The user's cache directory for the copies: CacheLocation/elements.
QString repertoireCacheParDefaut();

// Seconds between two requests for one group, as the service asks.
constexpr qint64 INTERVALLE_DEMANDES_S = 2 * 3600;
// Largest body taken, bytes.
constexpr qint64 TAILLE_REPONSE_MAX = 64ll << 20;
// Time without any data after which a request fails, ms.
constexpr int DELAI_SILENCE_MS = 30000;

// A group name: letters, digits and "-" only, 1 to 64 of them. False with the reason, naming
// the value, otherwise.
bool groupeValide(const QString &groupe, QString *raison);
// A source address: http or https, with a host, holding "%1" (the group, its only
// substitution). False with the reason, naming the value, otherwise.
bool sourceValide(const QString &source, QString *raison);
// The address of a group: "%1" of the source replaced by the group, nothing else changed.
QUrl adresseGroupe(const QString &source, const QString &groupe);

// What the cache keeps of a group: its copy (the body as received, its modification time the
// time it was fetched) and a small state file with the time of the last request, the time the
// copy was fetched and the server's Last-Modified.
struct EtatGroupe {
    QString copie;             // path of the copy
    bool aCopie = false;       // the copy exists
    QDateTime recue;           // when the copy was fetched (UTC); invalid without one
    QDateTime demande;         // last request made (UTC), whatever its answer; invalid when none
    QByteArray derniereModif;  // the server's Last-Modified for the copy, as sent
};

class CacheElements
{
public:
    explicit CacheElements(const QString &repertoire) : rep(repertoire) {}
    QString repertoire() const { return rep; }
    QString cheminCopie(const QString &groupe) const;  // DIR/groupe.json
    QString cheminEtat(const QString &groupe) const;   // DIR/groupe.etat
    EtatGroupe etat(const QString &groupe) const;
    // Each write replaces its file whole (written aside, then renamed); false with the reason.
    bool noteDemande(const QString &groupe, const QDateTime &instant, QString *raison) const;
    bool enregistreCopie(const QString &groupe, const QByteArray &corps, const QDateTime &recue,
                         const QByteArray &derniereModif, QString *raison) const;

private:
    bool ecritEtat(const QString &groupe, const EtatGroupe &e, QString *raison) const;
    QString rep;
};

// Outcome of a download.
struct ResultatGroupe {
    enum Issue {
        Nouvelle,   // a new copy was received and kept
        Inchangee,  // 304: the copy is still the server's
        Attente,    // requested less than two hours ago: no request made
        Echec,      // no new copy (network, HTTP error, refused body, cancelled)
        Refusee,    // group name or address refused: no request made
    };
    Issue issue = Echec;
    QString groupe;
    QString raison;      // why no new copy; empty for Nouvelle and Inchangee
    QString copie;       // path of the copy there afterwards; empty when there is none
    int jeux = 0;        // sets the copy holds
    int refuses = 0;     // records of the copy the reader refused
    QDateTime recue;     // when the copy was fetched
    QDateTime prochaine; // first instant of the next request allowed (Attente and Echec)
    bool annule = false; // stopped by the user

    bool aCopie() const { return !copie.isEmpty(); }
    // One sentence for the user: what was done, where the copy is, how many sets it holds.
    QString message() const;
};
Q_DECLARE_METATYPE(ResultatGroupe)

// Downloads groups one at a time into a cache.
class Telechargeur : public QObject
{
    Q_OBJECT
public:
    explicit Telechargeur(const QString &repertoireCache, QObject *parent = nullptr);
    ~Telechargeur() override;

    CacheElements cache;
    QString source = sourceParDefaut();
    // The present instant in UTC; the system clock unless a test sets it.
    std::function<QDateTime()> horloge;
    int delaiSilenceMs = DELAI_SILENCE_MS;

    // Starts with one group; fini follows, from the event loop, even when nothing is requested.
    void lance(const QString &groupe);
    // Stops the request under way (the copy stays as it was).
    void annule();
    bool occupe() const { return occupe_; }

signals:
    void progression(qint64 recus, qint64 total);  // total -1 while unknown
    void fini(const ResultatGroupe &resultat);

private:
    void termine(ResultatGroupe r);
    void arrete(const QString &raison);
    void surDonnees();
    void surFin();
    void completeCopie(ResultatGroupe &r) const;

    QNetworkAccessManager *reseau;
    QTimer *silence;
    QPointer<QNetworkReply> reponse;
    QString groupe;
    QByteArray corps;
    QString raisonArret;
    QStringList erreursCertificat;
    bool conditionnelle = false;
    bool annuleParUtilisateur = false;
    bool occupe_ = false;
};

// One group downloaded to the end (a local event loop runs meanwhile).
ResultatGroupe telechargeGroupe(Telechargeur &telechargeur, const QString &groupe);

// The command-line mode "--telecharge GROUPE [--source URL] [--cache DIR]": -1 when the
// arguments do not ask for it; otherwise the exit status (0 a copy is there afterwards,
// 6 none, 1 wrong option or group refused), the outcome printed.
int telechargementLot(const QStringList &arguments);
