// Element sets from the network, against an HTTP server of the test on 127.0.0.1 that serves
// good, throttled, HTML, truncated, slow, redirected and huge answers and counts the requests:
// the cache's two-hour rule and conditional requests at instants set here, the previous copy
// kept on every refusal, the command-line mode run as a program without a display, and the
// dialog of the general configuration driven through its widgets. Nothing leaves the machine;
// the settings and the cache live in temporary directories.
#include "app/caelora.h"
#include "app/confdialog.h"
#include "app/dialoguetelechargement.h"
#include "app/telechargement.h"
#include "astro/rapport.h"
#include "sat/twole.h"
#include "sim/simulation.h"
#include "essai_ihm.h"
#include "instant_essai.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString donnee(const char *nom) { return QStringLiteral(CAELORA_TEST_DATA "/") + QLatin1String(nom); }

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QDateTime T0(QDate(2026, 12, 18), QTime(6, 0), Qt::UTC);
const QByteArray DERNIERE_MODIF = "Wed, 16 Dec 2026 10:00:00 GMT";
const QByteArray MESSAGE_LIMITE = "GP data has not updated since your last successful download of GROUP=stations "
                                  "at 2026-12-18 05:00:00 UTC.\nData is updated once every 2 hours.";
// one record whose epoch is not a date: the reader refuses it, so the list holds no set
const QByteArray JSON_REFUSE =
    "[{\"OBJECT_NAME\": \"X\", \"EPOCH\": \"hier\", \"MEAN_MOTION\": 15.5, \"ECCENTRICITY\": 0.001, "
    "\"INCLINATION\": 51.6, \"RA_OF_ASC_NODE\": 10, \"ARG_OF_PERICENTER\": 20, \"MEAN_ANOMALY\": 30, "
    "\"NORAD_CAT_ID\": 25544, \"BSTAR\": 0.0003, \"MEAN_MOTION_DOT\": 0.0001, \"MEAN_MOTION_DDOT\": 0}]";

// The test's HTTP server. The first segment of the path chooses the answer; every request is
// counted by path, with its If-Modified-Since. With a certificate it speaks TLS.
class ServeurEssai : public QTcpServer
{
public:
    QMap<QString, int> demandes;
    int total = 0;
    QList<QByteArray> conditions;  // If-Modified-Since of each request, empty when absent
    QByteArray corpsBon = contenu(donnee("sgp4/omm_sample.json"));
    QByteArray derniereModif = DERNIERE_MODIF;
    QSslCertificate certificat;
    QSslKey cle;

    ServeurEssai() { listen(QHostAddress::LocalHost); }
    // Source address of a mode, %1 standing for the group.
    QString source(const char *mode) const
    {
        return (certificat.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
               + QStringLiteral("://127.0.0.1:%1/%2/").arg(serverPort()).arg(QLatin1String(mode)) + QStringLiteral("%1");
    }

protected:
    void incomingConnection(qintptr descripteur) override
    {
        QTcpSocket *s;
        if (!certificat.isNull()) {
            auto *ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(descripteur);
            ssl->setLocalCertificate(certificat);
            ssl->setPrivateKey(cle);
            ssl->startServerEncryption();
            s = ssl;
        } else {
            s = new QTcpSocket(this);
            s->setSocketDescriptor(descripteur);
        }
        auto tampon = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, tampon] {
            *tampon += s->readAll();
            const int fin = tampon->indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            const QByteArray tete = tampon->left(fin);
            tampon->clear();
            repond(s, tete);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    // A whole answer; the connection stays open for the next request (HTTP/1.1).
    static void envoie(QTcpSocket *s, const QByteArray &statut, const QByteArray &entetes, const QByteArray &corps)
    {
        s->write("HTTP/1.1 " + statut + "\r\nContent-Length: " + QByteArray::number(corps.size()) + "\r\n" + entetes
                 + "\r\n" + corps);
    }

    // Closes once the client has surely read the answer's start: Qt Network sends a request
    // again by itself (up to twice) when the connection drops before it has begun reading.
    static void fermeApres(QTcpSocket *s)
    {
        QTimer::singleShot(300, s, [s] { s->disconnectFromHost(); });
    }

    void repond(QTcpSocket *s, const QByteArray &tete)
    {
        const QList<QByteArray> lignes = tete.split('\n');
        const QString chemin = QString::fromLatin1(lignes[0].trimmed().split(' ').value(1));
        QByteArray ims;
        for (const QByteArray &l : lignes.mid(1))
            if (l.toLower().startsWith("if-modified-since:"))
                ims = l.mid(18).trimmed();
        ++total;
        ++demandes[chemin];
        conditions << ims;
        const QByteArray mode = chemin.section(QLatin1Char('/'), 1, 1).toLatin1();
        const QByteArray groupe = chemin.section(QLatin1Char('/'), 2, 2).toLatin1();
        const QByteArray json = "Content-Type: application/json\r\n";
        if (mode == "bon") {
            if (ims == derniereModif)
                envoie(s, "304 Not Modified", QByteArray(), QByteArray());
            else
                envoie(s, "200 OK", json + "Last-Modified: " + derniereModif + "\r\n", corpsBon);
        } else if (mode == "limite") {
            envoie(s, "403 Forbidden", "Content-Type: text/plain\r\n", MESSAGE_LIMITE);
        } else if (mode == "html") {
            envoie(s, "200 OK", "Content-Type: text/html\r\n",
                   "<!DOCTYPE html><html><head><title>Maintenance</title></head><body><p>Service en "
                   "maintenance</p></body></html>");
        } else if (mode == "html-sous-json") {
            envoie(s, "200 OK", json, "\n<html><body>Maintenance</body></html>");
        } else if (mode == "texte") {
            envoie(s, "200 OK", "Content-Type: text/plain\r\n", "No GP data found");
        } else if (mode == "vide") {
            envoie(s, "200 OK", json, "[ ]\n");
        } else if (mode == "pas-omm") {
            envoie(s, "200 OK", json, "[{\"name\": \"x\", \"values\": [1, 2]}]");
        } else if (mode == "refusee") {
            envoie(s, "200 OK", json, JSON_REFUSE);
        } else if (mode == "erreur500") {
            envoie(s, "500 Internal Server Error", "Content-Type: text/plain\r\n", "boom");
        } else if (mode == "redirection") {
            envoie(s, "301 Moved Permanently",
                   "Location: http://127.0.0.1:" + QByteArray::number(serverPort()) + "/bon/" + groupe + "\r\n",
                   QByteArray());
        } else if (mode == "tronque") {
            // the announced length, half the body, then the end of the connection
            s->write("HTTP/1.1 200 OK\r\n" + json + "Content-Length: " + QByteArray::number(corpsBon.size())
                     + "\r\n\r\n" + corpsBon.left(corpsBon.size() / 2));
            fermeApres(s);
        } else if (mode == "tronque-sans-longueur") {
            s->write("HTTP/1.1 200 OK\r\n" + json + "Connection: close\r\n\r\n" + corpsBon.left(corpsBon.size() / 2));
            fermeApres(s);
        } else if (mode == "lent-apres") {
            s->write("HTTP/1.1 200 OK\r\n" + json + "Content-Length: " + QByteArray::number(corpsBon.size())
                     + "\r\n\r\n" + corpsBon.left(10));
        } else if (mode == "enorme") {
            s->write("HTTP/1.1 200 OK\r\n" + json + "Content-Length: " + QByteArray::number(TAILLE_REPONSE_MAX + 1)
                     + "\r\n\r\n[");
        } else if (mode == "enorme-flux") {
            // no length announced: 65 MiB of a JSON array of zeros, a mebibyte at a time
            s->write("HTTP/1.1 200 OK\r\n" + json + "Connection: close\r\n\r\n[0");
            auto envoyes = std::make_shared<qint64>(0);
            auto suite = [s, envoyes] {
                if (s->bytesToWrite() > 0 || s->state() != QAbstractSocket::ConnectedState)
                    return;
                if (*envoyes > (65ll << 20)) {
                    s->write("]");
                    s->disconnectFromHost();
                    return;
                }
                QByteArray morceau;
                morceau.reserve(1 << 20);
                while (morceau.size() < (1 << 20))
                    morceau += ",0,0,0,0,0,0,0";
                *envoyes += morceau.size();
                s->write(morceau);
            };
            connect(s, &QTcpSocket::bytesWritten, s, suite);
        } else if (mode != "lent") {
            envoie(s, "404 Not Found", "Content-Type: text/plain\r\n", "not found");
        }
        // "lent": no answer at all, the connection left open
    }
};

struct Sortie {
    int code = -1;
    QString sortie, erreurs;
};

} // namespace

class TestTelechargement : public QObject
{
    Q_OBJECT
    QTemporaryDir reglages;  // settings and cache of the user during the test
    std::unique_ptr<QTemporaryDir> rep;
    std::unique_ptr<ServeurEssai> serveur;
    QDateTime instant;

    // A downloader on the test's cache whose clock reads `instant`.
    std::unique_ptr<Telechargeur> telechargeur(const char *mode)
    {
        auto t = std::make_unique<Telechargeur>(rep->path());
        t->source = serveur->source(mode);
        t->horloge = [this] { return instant; };
        t->delaiSilenceMs = 1000;
        return t;
    }
    ResultatGroupe telecharge(const char *mode, const QString &groupe = QStringLiteral("stations"))
    {
        auto t = telechargeur(mode);
        return telechargeGroupe(*t, groupe);
    }
    QString copie() const { return rep->filePath(QStringLiteral("stations.json")); }

    // The program itself, without a display, on the test's settings; the server answers
    // meanwhile.
    Sortie lance(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), reglages.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), reglages.filePath(QStringLiteral("cache")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CAELORA_PROGRAMME), arguments);
        Sortie s;
        if (!p.waitForStarted(30000))
            return s;
        QElapsedTimer attente;
        attente.start();
        while (p.state() != QProcess::NotRunning && attente.elapsed() < 120000)
            QTest::qWait(20);
        s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        s.sortie = QString::fromUtf8(p.readAllStandardOutput());
        s.erreurs = QString::fromUtf8(p.readAllStandardError());
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(reglages.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(reglages.filePath(QStringLiteral("config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(reglages.filePath(QStringLiteral("cache"))));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.filePath(QStringLiteral("config")));
        QVERIFY(repertoireCacheParDefaut().startsWith(reglages.path()));
        fixeInstantEssai();
    }
    void init()
    {
        rep = std::make_unique<QTemporaryDir>();
        serveur = std::make_unique<ServeurEssai>();
        QVERIFY(serveur->isListening());
        instant = T0;
    }

    void copiePuisDeuxHeuresPuisConditionnelle();
    void refusGardeLaCopie_data();
    void refusGardeLaCopie();
    void groupeOuSourceRefuses_data();
    void groupeOuSourceRefuses();
    void certificatRefuse();
    void annulation();
    void ligneDeCommande();
    void dialogue();
};

// The first request brings a copy; within two hours no request goes out; after them a
// conditional request, whose 304 keeps the copy and restarts the two hours; a newer list
// then replaces the copy.
void TestTelechargement::copiePuisDeuxHeuresPuisConditionnelle()
{
    ResultatGroupe r = telecharge("bon");
    QCOMPARE(int(r.issue), int(ResultatGroupe::Nouvelle));
    QCOMPARE(r.copie, copie());
    QCOMPARE(r.jeux, 3);
    QCOMPARE(r.recue, T0);
    QCOMPARE(contenu(copie()), serveur->corpsBon);
    QCOMPARE(serveur->total, 1);
    QCOMPARE(serveur->demandes.value(QStringLiteral("/bon/stations")), 1);
    QVERIFY(serveur->conditions[0].isEmpty());
    QCOMPARE(r.message(), QStringLiteral("Groupe « stations » téléchargé : 3 jeu(x) d'éléments dans %1 (reçus le "
                                         "18/12/2026 à 06:00 UTC).")
                              .arg(QDir::toNativeSeparators(copie())));
    QCOMPARE(QFileInfo(copie()).lastModified().toUTC(), T0);  // the copy carries its time
    // nothing else in the cache but the copy and its state
    QCOMPARE(QDir(rep->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("stations.etat"), QStringLiteral("stations.json")}));

    instant = T0.addSecs(2 * 3600 - 1);
    r = telecharge("bon");
    QCOMPARE(int(r.issue), int(ResultatGroupe::Attente));
    QCOMPARE(serveur->total, 1);
    QCOMPARE(r.copie, copie());
    QCOMPARE(r.jeux, 3);
    QCOMPARE(r.prochaine, T0.addSecs(2 * 3600));
    QVERIFY2(r.message().contains(QStringLiteral("déjà demandé le 18/12/2026 à 06:00 UTC, il y a moins de deux "
                                                 "heures (prochaine demande possible le 18/12/2026 à 08:00 UTC) ; "
                                                 "copie gardée, 3 jeu(x)")),
             qPrintable(r.message()));
    // a group written in capitals is the same group: same copy, same count of requests
    r = telecharge("bon", QStringLiteral("STATIONS"));
    QCOMPARE(int(r.issue), int(ResultatGroupe::Attente));
    QCOMPARE(serveur->total, 1);

    instant = T0.addSecs(2 * 3600);
    r = telecharge("bon");
    QCOMPARE(int(r.issue), int(ResultatGroupe::Inchangee));
    QCOMPARE(serveur->total, 2);
    QCOMPARE(serveur->conditions[1], DERNIERE_MODIF);
    QCOMPARE(r.jeux, 3);
    QCOMPARE(r.recue, T0);  // the copy is the one fetched first
    QCOMPARE(contenu(copie()), serveur->corpsBon);

    // the 304 restarted the two hours
    instant = T0.addSecs(4 * 3600 - 60);
    QCOMPARE(int(telecharge("bon").issue), int(ResultatGroupe::Attente));
    QCOMPARE(serveur->total, 2);

    // a newer list: the copy is replaced
    instant = T0.addSecs(4 * 3600);
    const QByteArray ancien = serveur->corpsBon;
    serveur->corpsBon = "[" + ancien.mid(ancien.indexOf('{'), ancien.indexOf('}') - ancien.indexOf('{') + 1) + "]";
    serveur->derniereModif = "Fri, 18 Dec 2026 09:30:00 GMT";
    r = telecharge("bon");
    QCOMPARE(int(r.issue), int(ResultatGroupe::Nouvelle));
    QCOMPARE(serveur->conditions[2], DERNIERE_MODIF);
    QCOMPARE(r.jeux, 1);
    QCOMPARE(r.recue, T0.addSecs(4 * 3600));
    QCOMPARE(contenu(copie()), serveur->corpsBon);
    // the next conditional request sends the new date
    instant = T0.addSecs(6 * 3600);
    QCOMPARE(int(telecharge("bon").issue), int(ResultatGroupe::Inchangee));
    QCOMPARE(serveur->conditions[3], serveur->derniereModif);

    // a clock set back puts the last request in the future: still no request within two hours
    instant = T0.addSecs(5 * 3600);
    QCOMPARE(int(telecharge("bon").issue), int(ResultatGroupe::Attente));
    QCOMPARE(serveur->total, 4);
}

void TestTelechargement::refusGardeLaCopie_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("raison");
    QTest::newRow("403 du service") << QByteArray("limite")
                                    << QStringLiteral("le serveur a répondu HTTP 403 Forbidden (« GP data has not "
                                                      "updated since your last successful download");
    QTest::newRow("500") << QByteArray("erreur500") << QStringLiteral("HTTP 500 Internal Server Error (« boom »)");
    QTest::newRow("404") << QByteArray("inconnu") << QStringLiteral("HTTP 404");
    QTest::newRow("HTML") << QByteArray("html")
                          << QStringLiteral("page HTML au lieu d'éléments OMM (« Maintenance Service en maintenance »)");
    QTest::newRow("HTML annoncé JSON") << QByteArray("html-sous-json") << QStringLiteral("page HTML");
    QTest::newRow("texte") << QByteArray("texte")
                           << QStringLiteral("réponse qui n'est pas une liste OMM en JSON (« No GP data found »)");
    QTest::newRow("liste vide") << QByteArray("vide") << QStringLiteral("liste vide");
    QTest::newRow("pas OMM") << QByteArray("pas-omm")
                             << QStringLiteral("liste refusée par le lecteur OMM : ce fichier JSON n'est pas au format OMM");
    QTest::newRow("enregistrement refusé")
        << QByteArray("refusee")
        << QStringLiteral("aucun jeu valide dans la liste, 1 enregistrement(s) refusé(s) ; premier motif : "
                          "enregistrement 1 (X) : champ EPOCH");
    QTest::newRow("tronquée") << QByteArray("tronque") << QStringLiteral("octets");
    QTest::newRow("tronquée sans longueur") << QByteArray("tronque-sans-longueur")
                                            << QStringLiteral("liste refusée par le lecteur OMM : JSON illisible");
    QTest::newRow("sans réponse") << QByteArray("lent") << QStringLiteral("aucune donnée reçue pendant 1 s");
    QTest::newRow("arrêt en cours") << QByteArray("lent-apres") << QStringLiteral("aucune donnée reçue pendant 1 s");
    QTest::newRow("redirection") << QByteArray("redirection")
                                 << QStringLiteral("redirection HTTP 301 vers « http://127.0.0.1:%1/bon/stations », "
                                                   "non suivie");
    QTest::newRow("plus de 64 Mio annoncés")
        << QByteArray("enorme") << QStringLiteral("réponse trop volumineuse : 67108865 octets annoncés, 64 Mio au plus");
    QTest::newRow("plus de 64 Mio reçus") << QByteArray("enorme-flux")
                                          << QStringLiteral("réponse trop volumineuse : plus de 64 Mio");
}

// A good copy, then three hours later a refused answer: the copy stays byte for byte, with its
// date, the user is told why, and the refused request counts for the two hours. Without a
// copy the same answer leaves none, and nothing half-written.
void TestTelechargement::refusGardeLaCopie()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, raison);
    const QString modele = raison;
    if (modele.contains(QLatin1String("%1")))
        raison = modele.arg(serveur->serverPort());
    QCOMPARE(int(telecharge("bon").issue), int(ResultatGroupe::Nouvelle));
    const QByteArray avant = contenu(copie());
    const QByteArray etatAvant = contenu(rep->filePath(QStringLiteral("stations.etat")));

    instant = T0.addSecs(3 * 3600);
    ResultatGroupe r = telecharge(mode.constData());
    QCOMPARE(int(r.issue), int(ResultatGroupe::Echec));
    QVERIFY2(r.raison.contains(raison), qPrintable(r.raison));
    QVERIFY(!r.annule);
    QCOMPARE(r.copie, copie());
    QCOMPARE(r.jeux, 3);
    QCOMPARE(r.recue, T0);
    QCOMPARE(r.prochaine, T0.addSecs(5 * 3600));
    QCOMPARE(contenu(copie()), avant);
    QVERIFY(contenu(rep->filePath(QStringLiteral("stations.etat"))) != etatAvant);  // the request is noted
    QVERIFY2(r.message().startsWith(QStringLiteral("Groupe « stations » non mis à jour : ")), qPrintable(r.message()));
    QVERIFY2(r.message().endsWith(QStringLiteral("; copie gardée, 3 jeu(x) d'éléments dans %1 (reçus le 18/12/2026 à "
                                                 "06:00 UTC).")
                                      .arg(QDir::toNativeSeparators(copie()))),
             qPrintable(r.message()));
    // Qt Network sends the GET again by itself (twice at most) when the connection drops
    // before it has begun reading the answer, and such a copy may come late: the program
    // asked once
    const QString cheminMode = QStringLiteral("/") + QString::fromLatin1(mode) + QStringLiteral("/stations");
    const auto fois = [&] { return serveur->demandes.value(cheminMode); };
    if (mode.startsWith("tronque"))
        QVERIFY2(fois() >= 1 && fois() <= 3, qPrintable(QString::number(fois())));
    else
        QCOMPARE(fois(), 1);
    QCOMPARE(serveur->demandes.value(QStringLiteral("/bon/stations")), 1);  // a redirect is never followed
    QCOMPARE(serveur->total, 1 + fois());
    QVERIFY(serveur->conditions[1] == DERNIERE_MODIF);

    // the failed request counts: none within two hours
    instant = T0.addSecs(5 * 3600 - 1);
    r = telecharge("bon");
    QCOMPARE(int(r.issue), int(ResultatGroupe::Attente));
    QCOMPARE(serveur->demandes.value(QStringLiteral("/bon/stations")), 1);
    QCOMPARE(serveur->total, 1 + fois());

    // without a copy: none afterwards, and nothing left in the cache but the noted request
    init();
    r = telecharge(mode.constData());
    QCOMPARE(int(r.issue), int(ResultatGroupe::Echec));
    if (modele.contains(QLatin1String("%1")))
        raison = modele.arg(serveur->serverPort());  // the new server's port
    QVERIFY2(r.raison.contains(raison), qPrintable(r.raison));
    QVERIFY(!r.aCopie());
    QVERIFY(r.message().endsWith(QStringLiteral("; aucune copie.")));
    QCOMPARE(QDir(rep->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stations.etat")});
    QVERIFY(serveur->conditions[0].isEmpty());
}

void TestTelechargement::groupeOuSourceRefuses_data()
{
    QTest::addColumn<QString>("groupe");
    QTest::addColumn<QString>("source");  // empty: the test server's good one
    QTest::addColumn<QString>("raison");
    const QString groupe = QStringLiteral("nom de groupe refusé : « %1 » (attendu des lettres, des chiffres et « - », "
                                          "64 au plus, par exemple stations)");
    for (const char *g : {"st/x", "../etc", "a b", "stations&FORMAT=tle", "stations%2F", "été", "", "gps_ops"})
        QTest::newRow(g) << QString::fromUtf8(g) << QString() << groupe.arg(QString::fromUtf8(g));
    QTest::newRow("saut de ligne") << QStringLiteral("a\nb") << QString() << groupe.arg(QStringLiteral("a?b"));
    QTest::newRow("65 caractères") << QString(65, QLatin1Char('a')) << QString() << QStringLiteral("nom de groupe refusé");
    QTest::newRow("sans %1") << QStringLiteral("stations") << QStringLiteral("https://exemple.org/gp.json")
                             << QStringLiteral("adresse source refusée : « https://exemple.org/gp.json » (%1 y manque");
    QTest::newRow("ftp") << QStringLiteral("stations") << QStringLiteral("ftp://exemple.org/%1")
                         << QStringLiteral("adresse source refusée : « ftp://exemple.org/%1 » (attendu une adresse "
                                           "https:// ou http://");
    QTest::newRow("fichier") << QStringLiteral("stations") << QStringLiteral("file:///tmp/%1")
                             << QStringLiteral("adresse source refusée : « file:///tmp/%1 »");
    QTest::newRow("sans serveur") << QStringLiteral("stations") << QStringLiteral("http:///%1")
                                  << QStringLiteral("adresse source refusée : « http:///%1 »");
}

// A refused group name or address: no request, no cache written, the value named.
void TestTelechargement::groupeOuSourceRefuses()
{
    QFETCH(QString, groupe);
    QFETCH(QString, source);
    QFETCH(QString, raison);
    const QString cache = rep->filePath(QStringLiteral("copies"));
    Telechargeur t(cache);
    t.source = source.isEmpty() ? serveur->source("bon") : source;
    t.horloge = [this] { return instant; };
    const ResultatGroupe r = telechargeGroupe(t, groupe);
    QCOMPARE(int(r.issue), int(ResultatGroupe::Refusee));
    QVERIFY2(r.raison.contains(raison), qPrintable(r.raison));
    QVERIFY(!r.aCopie());
    QCOMPARE(serveur->total, 0);
    QVERIFY(!QFileInfo::exists(cache));
    // only %1 is replaced, every time it appears
    QCOMPARE(adresseGroupe(QStringLiteral("http://h/a%20b/%1?g=%1&x=%25"), QStringLiteral("geo")).toEncoded(),
             QByteArray("http://h/a%20b/geo?g=geo&x=%25"));
}

// A server whose certificate is not trusted (signed by itself): refused, no request served.
void TestTelechargement::certificatRefuse()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS library for Qt Network on this machine");
    QList<QSslCertificate> certificats = QSslCertificate::fromPath(donnee("reseau_certificat.pem"));
    QCOMPARE(certificats.size(), 1);
    serveur->certificat = certificats.first();
    serveur->cle = QSslKey(contenu(donnee("reseau_cle.pem")), QSsl::Ec);
    QVERIFY(!serveur->cle.isNull());
    const ResultatGroupe r = telecharge("bon");
    QVERIFY2(serveur->source("bon").startsWith(QLatin1String("https://127.0.0.1:")), qPrintable(serveur->source("bon")));
    QCOMPARE(int(r.issue), int(ResultatGroupe::Echec));
    QVERIFY2(r.raison.startsWith(QStringLiteral("certificat du serveur refusé (")), qPrintable(r.raison));
    QCOMPARE(serveur->total, 0);
    QVERIFY(!r.aCopie());
}

// Cancel stops the request under way; the copy stays.
void TestTelechargement::annulation()
{
    QCOMPARE(int(telecharge("bon").issue), int(ResultatGroupe::Nouvelle));
    instant = T0.addSecs(3 * 3600);
    auto t = telechargeur("lent");
    t->delaiSilenceMs = 600000;
    QSignalSpy fini(t.get(), &Telechargeur::fini);
    t->lance(QStringLiteral("stations"));
    QVERIFY(t->occupe());
    QTRY_COMPARE_WITH_TIMEOUT(serveur->total, 2, 30000);
    t->annule();
    QTRY_COMPARE_WITH_TIMEOUT(fini.size(), 1, 30000);
    const ResultatGroupe r = fini[0][0].value<ResultatGroupe>();
    QVERIFY(r.annule);
    QCOMPARE(r.raison, QStringLiteral("téléchargement annulé"));
    QCOMPARE(r.jeux, 3);
    QCOMPARE(contenu(copie()), serveur->corpsBon);
    QVERIFY(!t->occupe());
}

// The program itself, without a display: exit 0 whenever a copy is there afterwards, 6
// without one, 1 for a wrong option or group.
void TestTelechargement::ligneDeCommande()
{
    const QString cache = rep->filePath(QStringLiteral("copies"));
    const QString fichier = cache + QStringLiteral("/stations.json");
    Sortie s = lance({QStringLiteral("--telecharge"), QStringLiteral("stations"), QStringLiteral("--source"),
                      serveur->source("bon"), QStringLiteral("--cache"), cache});
    QCOMPARE(s.code, 0);
    QVERIFY2(s.sortie.startsWith(QStringLiteral("Groupe « stations » téléchargé : 3 jeu(x) d'éléments dans %1 (reçus le ")
                                     .arg(fichier)),
             qPrintable(s.sortie + s.erreurs));
    QCOMPARE(contenu(fichier), serveur->corpsBon);
    QCOMPARE(serveur->total, 1);

    // again at once: no request, the copy named
    s = lance({QStringLiteral("--telecharge"), QStringLiteral("stations"), QStringLiteral("--source"),
               serveur->source("bon"), QStringLiteral("--cache"), cache});
    QCOMPARE(s.code, 0);
    QVERIFY2(s.sortie.contains(QStringLiteral("il y a moins de deux heures")), qPrintable(s.sortie));
    QVERIFY(s.sortie.contains(QStringLiteral("copie gardée, 3 jeu(x) d'éléments dans %1").arg(fichier)));
    QCOMPARE(serveur->total, 1);

    // the last request long ago: the throttled answer keeps the copy, exit 0
    QFile etat(cache + QStringLiteral("/stations.etat"));
    QVERIFY(etat.open(QIODevice::WriteOnly));
    etat.write("demande=2000-01-01T00:00:00Z\nrecue=2000-01-01T00:00:00Z\n");
    etat.close();
    s = lance({QStringLiteral("--telecharge=stations"), QStringLiteral("--source=") + serveur->source("limite"),
               QStringLiteral("--cache"), cache});
    QCOMPARE(s.code, 0);
    QVERIFY2(s.sortie.contains(QStringLiteral("HTTP 403 Forbidden")), qPrintable(s.sortie + s.erreurs));
    QVERIFY(s.sortie.contains(QStringLiteral("copie gardée, 3 jeu(x) d'éléments dans %1 (reçus le 01/01/2000 à 00:00 UTC)")
                                  .arg(fichier)));
    QCOMPARE(contenu(fichier), serveur->corpsBon);
    QCOMPARE(serveur->total, 2);

    // no copy: exit 6, the reason on the error stream
    s = lance({QStringLiteral("--telecharge"), QStringLiteral("geo"), QStringLiteral("--source"),
               serveur->source("html"), QStringLiteral("--cache"), cache});
    QCOMPARE(s.code, 6);
    QVERIFY2(s.erreurs.contains(QStringLiteral("Groupe « geo » non mis à jour : page HTML")), qPrintable(s.erreurs));
    QVERIFY(s.erreurs.contains(QStringLiteral("aucune copie.")));
    QVERIFY(!QFileInfo::exists(cache + QStringLiteral("/geo.json")));
    QCOMPARE(serveur->total, 3);

    // wrong options and refused names: exit 1, no request
    const QList<QStringList> fautes{
        {QStringLiteral("--telecharge"), QStringLiteral("../x")},
        {QStringLiteral("--telecharge"), QStringLiteral("geo"), QStringLiteral("--source"), QStringLiteral("ftp://h/%1")},
        {QStringLiteral("--telecharge"), QStringLiteral("geo"), QStringLiteral("--scenario"), QStringLiteral("a.txt")},
        {QStringLiteral("--telecharge"), QStringLiteral("geo"), QStringLiteral("--telecharge"), QStringLiteral("gps-ops")},
        {QStringLiteral("--telecharge"), QStringLiteral("geo"), QStringLiteral("en-trop")},
        {QStringLiteral("--telecharge")},
    };
    const QStringList messages{QStringLiteral("nom de groupe refusé : « ../x »"),
                               QStringLiteral("adresse source refusée : « ftp://h/%1 »"),
                               QStringLiteral("option inconnue avec --telecharge : --scenario"),
                               QStringLiteral("option répétée : --telecharge"),
                               QStringLiteral("argument inattendu : en-trop"),
                               QStringLiteral("option sans sa valeur")};
    for (int k = 0; k < fautes.size(); ++k) {
        s = lance(QStringList{QStringLiteral("--cache"), cache} + fautes[k]);
        QCOMPARE(s.code, 1);
        QVERIFY2(s.erreurs.contains(messages[k]), qPrintable(s.erreurs));
    }
    QCOMPARE(serveur->total, 3);

    // the help names the options and the exit status 6
    s = lance({QStringLiteral("--help")});
    QCOMPARE(s.code, 0);
    QVERIFY(s.sortie.contains(QStringLiteral("--telecharge GROUPE")));
    QVERIFY(s.sortie.contains(QStringLiteral("6 téléchargement impossible et aucune copie du groupe")));
}

// "Mettre à jour depuis Internet…" of the general configuration, through its widgets: groups
// checked, the address typed, the sets loaded into the list as a file's are; a failed group
// told with the copy it keeps; Cancel loads nothing.
void TestTelechargement::dialogue()
{
    QVERIFY(QDir(repertoireCacheParDefaut()).removeRecursively() || !QFileInfo::exists(repertoireCacheParDefaut()));
    Caelora fenetre;
    ConfDialog *conf = fenetre.confDialog;
    conf->show();
    QVERIFY(QTest::qWaitForWindowExposed(conf));
    QList<QPair<QString, QString>> boites;
    QTimer gardien;
    fermeBoites(gardien, this, [&](QMessageBox *m) { boites << qMakePair(m->windowTitle(), m->text()); });

    auto *bouton = controleDans<QPushButton>(conf, QStringLiteral("pushButton_majInternet"));
    QCOMPARE(bouton->text(), QStringLiteral("Mettre à jour depuis Internet…"));
    // beside "Charger TLE depuis disque": just under it, in its column
    auto *charger = controleDans<QPushButton>(conf, QStringLiteral("pushButton_addTLE"));
    QCOMPARE(bouton->geometry().left(), charger->geometry().left());
    QCOMPARE(bouton->geometry().width(), charger->geometry().width());
    QVERIFY(bouton->geometry().top() > charger->geometry().bottom());
    QVERIFY(bouton->geometry().top() < charger->geometry().bottom() + charger->height());
    QVERIFY(bouton->width() >= bouton->sizeHint().width());  // the whole text shows
    QTest::mouseClick(bouton, Qt::LeftButton);
    auto *d = conf->findChild<DialogueTelechargement *>();
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->telechargeur->horloge = [this] { return instant; };
    d->telechargeur->delaiSilenceMs = 300;

    auto *liste = controleDans<QListWidget>(d, QStringLiteral("listWidget_groupes"));
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->item(i)->text();
    QCOMPARE(textes.mid(0, 10), (QStringList{"stations — aucune copie", "visual — aucune copie", "active — aucune copie",
                                             "starlink — aucune copie", "gps-ops — aucune copie", "galileo — aucune copie",
                                             "geo — aucune copie", "weather — aucune copie", "amateur — aucune copie",
                                             "science — aucune copie"}));
    auto *source = controleDans<QLineEdit>(d, QStringLiteral("lineEdit_source"));
    QCOMPARE(source->text(), sourceParDefaut());
    auto coche = [&](int ligne) {
        liste->setCurrentRow(ligne);
        QTest::keyClick(liste, Qt::Key_Space);
    };
    auto tapeSource = [&](const QString &s) {
        source->setFocus();
        source->selectAll();
        QTest::keyClicks(source, s);
    };
    auto *telecharger = controleDans<QPushButton>(d, QStringLiteral("pushButton_telecharger"));
    auto *annuler = controleDans<QPushButton>(d, QStringLiteral("pushButton_annuler"));
    auto *barre = controleDans<QProgressBar>(d, QStringLiteral("progressBar_telechargement"));

    // nothing checked: told, no request
    QTest::mouseClick(telecharger, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boites.size(), 1, 30000);
    QCOMPARE(boites[0].second, QStringLiteral("Cochez au moins un groupe dans la liste."));
    QCOMPARE(serveur->total, 0);

    // stations and gps-ops from the good server: 3 sets (gps-ops brings the same three numbers)
    coche(0);
    coche(4);
    QCOMPARE(liste->item(0)->checkState(), Qt::Checked);
    QCOMPARE(liste->item(4)->checkState(), Qt::Checked);
    tapeSource(serveur->source("bon"));
    boites.clear();
    QTest::mouseClick(telecharger, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boites.size(), 1, 30000);
    QCOMPARE(serveur->total, 2);
    QCOMPARE(serveur->demandes.value(QStringLiteral("/bon/stations")), 1);
    QCOMPARE(serveur->demandes.value(QStringLiteral("/bon/gps-ops")), 1);
    QCOMPARE(boites[0].first, QStringLiteral("MISE À JOUR TLE"));
    QVERIFY2(boites[0].second.contains(QStringLiteral("Groupe « stations » téléchargé : 3 jeu(x)")), qPrintable(boites[0].second));
    QVERIFY(boites[0].second.contains(QStringLiteral("Groupe « gps-ops » téléchargé : 3 jeu(x)")));
    QVERIFY(boites[0].second.contains(QStringLiteral("3 TLE ajoutées, soit 3 tle en tout.")));
    QVERIFY(boites[0].second.contains(QStringLiteral("3 TLE déjà listée(s) remplacée(s)")));
    QCOMPARE(fenetre.sim.listeTLE.size(), 3);
    QCOMPARE(QByteArray(fenetre.sim.listeTLE[0]->nom), QByteArray("CAELORA TEST 1"));
    auto *vue = controleDans<QListView>(conf, QStringLiteral("listView_AddSats"));
    QVERIFY(vue->model());
    QCOMPARE(vue->model()->rowCount(), 3);
    QCOMPARE(barre->value(), barre->maximum());
    QCOMPARE(liste->item(0)->text(), QStringLiteral("stations — copie du 18/12/2026 à 06:00 UTC"));
    QCOMPARE(liste->item(4)->text(), QStringLiteral("gps-ops — copie du 18/12/2026 à 06:00 UTC"));
    QCOMPARE(QSettings().value(QStringLiteral("elements/source")).toString(), serveur->source("bon"));
    QCOMPARE(contenu(repertoireCacheParDefaut() + QStringLiteral("/stations.json")), serveur->corpsBon);

    // three hours later, a throttled service: told, the copies kept and loaded again
    instant = T0.addSecs(3 * 3600);
    coche(4);  // gps-ops unchecked
    tapeSource(serveur->source("limite"));
    boites.clear();
    QTest::mouseClick(telecharger, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boites.size(), 1, 30000);
    QCOMPARE(serveur->total, 3);
    QVERIFY2(boites[0].second.contains(QStringLiteral("Groupe « stations » non mis à jour : le serveur a répondu HTTP 403")),
             qPrintable(boites[0].second));
    QVERIFY(boites[0].second.contains(QStringLiteral("copie gardée, 3 jeu(x)")));
    QCOMPARE(fenetre.sim.listeTLE.size(), 3);
    QCOMPARE(liste->item(0)->text(), QStringLiteral("stations — copie du 18/12/2026 à 06:00 UTC"));

    // a slow server cancelled: nothing loaded, the progress bar back to 0
    instant = T0.addSecs(6 * 3600);
    d->telechargeur->delaiSilenceMs = 600000;
    qDeleteAll(fenetre.sim.listeTLE);
    fenetre.sim.listeTLE.clear();
    conf->refreshTleList();
    tapeSource(serveur->source("lent"));
    boites.clear();
    QTest::mouseClick(telecharger, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(serveur->total, 4, 30000);
    QVERIFY(annuler->isEnabled());
    QVERIFY(!telecharger->isEnabled());
    QTest::mouseClick(annuler, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boites.size(), 1, 30000);
    QVERIFY2(boites[0].second.contains(QStringLiteral("téléchargement annulé")), qPrintable(boites[0].second));
    QVERIFY(boites[0].second.contains(QStringLiteral("aucun jeu chargé")));
    QCOMPARE(fenetre.sim.listeTLE.size(), 0);
    QCOMPARE(vue->model()->rowCount(), 0);
    QCOMPARE(barre->value(), 0);
    QVERIFY(telecharger->isEnabled());
    QVERIFY(!annuler->isEnabled());

    // a refused address: named, nothing requested, the setting unchanged
    tapeSource(QStringLiteral("ftp://exemple.org/%1"));
    boites.clear();
    QTest::mouseClick(telecharger, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(boites.size(), 1, 30000);
    QVERIFY2(boites[0].second.startsWith(QStringLiteral("Adresse source refusée : « ftp://exemple.org/%1 »")),
             qPrintable(boites[0].second));
    QCOMPARE(serveur->total, 4);
    QCOMPARE(QSettings().value(QStringLiteral("elements/source")).toString(), serveur->source("lent"));
    d->close();
}

QTEST_MAIN(TestTelechargement)
#include "test_telechargement.moc"
