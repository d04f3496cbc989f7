#include "app/ecrivainimages.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageWriter>

bool ecritJpeg(const QImage &image, const QString &fichier, QString *raison)
{
    QByteArray donnees;
    {
        QBuffer tampon(&donnees);
        tampon.open(QIODevice::WriteOnly);
        QImageWriter codeur(&tampon, "jpg");
        if (!codeur.write(image)) {
            *raison = codeur.errorString();
            return false;
        }
    }
    QFile f(fichier);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *raison = f.errorString();
        return false;
    }
    // A full disk shows in the write or in the flush of the last bytes.
    if (f.write(donnees) != donnees.size() || !f.flush()) {
        *raison = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    return true;
}

EcrivainImages::EcrivainImages(int capacite_, QObject *parent, int nbFils)
    : QObject(parent), capacite(capacite_ > 0 ? capacite_ : 1)
{
    for (int i = 0; i < (nbFils > 0 ? nbFils : 1); ++i)
        fils.emplace_back([this] { boucle(); });
}

EcrivainImages::~EcrivainImages()
{
    {
        std::lock_guard<std::mutex> l(verrou);
        fin = true;
    }
    aFaire.notify_all();
    for (std::thread &f : fils)
        f.join();
}

void EcrivainImages::demarre()
{
    attendVidange();
    std::lock_guard<std::mutex> l(verrou);
    fichierRate.clear();
    raisonRatee.clear();
    for (int &n : nbEcrites)
        n = 0;
}

bool EcrivainImages::ajoute(int vue, const QString &fichier, const QImage &image)
{
    std::unique_lock<std::mutex> l(verrou);
    place.wait(l, [this] { return int(file.size()) < capacite || !fichierRate.isEmpty(); });
    if (!fichierRate.isEmpty())
        return false;
    file.push_back({vue, fichier, image});
    l.unlock();
    aFaire.notify_one();
    return true;
}

void EcrivainImages::attendVidange()
{
    std::unique_lock<std::mutex> l(verrou);
    place.wait(l, [this] { return file.empty() && enCours == 0; });
}

bool EcrivainImages::enEchec() const
{
    std::lock_guard<std::mutex> l(verrou);
    return !fichierRate.isEmpty();
}

QString EcrivainImages::fichierEchec() const
{
    std::lock_guard<std::mutex> l(verrou);
    return fichierRate;
}

QString EcrivainImages::raisonEchec() const
{
    std::lock_guard<std::mutex> l(verrou);
    return raisonRatee;
}

int EcrivainImages::ecrites(int vue) const
{
    std::lock_guard<std::mutex> l(verrou);
    return vue >= 0 && vue < NB_VUES ? nbEcrites[vue] : 0;
}

void EcrivainImages::boucle()
{
    std::unique_lock<std::mutex> l(verrou);
    for (;;) {
        aFaire.wait(l, [this] { return fin || !file.empty(); });
        if (file.empty())
            return;  // fin, with nothing left to write
        Tache t = std::move(file.front());
        file.pop_front();
        ++enCours;
        l.unlock();
        place.notify_all();

        QString raison;
        const bool ok = ecritJpeg(t.image, t.fichier, &raison);
        t.image = QImage();

        l.lock();
        --enCours;
        if (ok) {
            if (t.vue >= 0 && t.vue < NB_VUES)
                ++nbEcrites[t.vue];
        } else if (fichierRate.isEmpty()) {
            // The first failure: what was queued after it is dropped.
            fichierRate = t.fichier;
            raisonRatee = raison.isEmpty() ? QStringLiteral("erreur inconnue") : raison;
            file.clear();
            const QString f = fichierRate, r = raisonRatee;
            QMetaObject::invokeMethod(this, [this, f, r] { emit echec(f, r); },
                                      Qt::QueuedConnection);
        }
        place.notify_all();
    }
}
