#pragma once
// Writing of the recorded images: JPEG encoding and file writing on worker threads, taken in
// the order the images were handed over, through a bounded queue, so that a recorded step
// costs the GUI thread only the capture of its views.
#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Encodes `image` as JPEG (default quality) and writes it to `fichier` (created or truncated).
// On failure returns false with the reason in *raison; a partly written file is removed.
bool ecritJpeg(const QImage &image, const QString &fichier, QString *raison);

class EcrivainImages : public QObject
{
    Q_OBJECT
public:
    // Number of recorded views a queue entry can belong to (0 and 1).
    static constexpr int NB_VUES = 2;

    // At most `capacite` images wait in the queue; ajoute blocks while it is full. `nbFils`
    // threads encode and write (one keeps the files written in order).
    explicit EcrivainImages(int capacite = 8, QObject *parent = nullptr, int nbFils = 1);
    // Writes what is still queued, then stops the threads.
    ~EcrivainImages() override;

    // New recording: clears the failure and the counts of written images.
    void demarre();
    // Queues `image` for `fichier`, an image of view `vue`. Waits while the queue is full.
    // After a failure nothing more is queued (false).
    bool ajoute(int vue, const QString &fichier, const QImage &image);
    // Returns once every queued image is written or dropped after a failure.
    void attendVidange();

    // The first failure since demarre: file and reason (empty file: none).
    bool enEchec() const;
    QString fichierEchec() const;
    QString raisonEchec() const;
    // Images of view `vue` written since demarre.
    int ecrites(int vue) const;

signals:
    // The first failed write since demarre, delivered on the thread that owns this object.
    void echec(const QString &fichier, const QString &raison);

private:
    struct Tache {
        int vue;
        QString fichier;
        QImage image;
    };
    void boucle();

    const int capacite;
    mutable std::mutex verrou;
    std::condition_variable aFaire;   // an entry was queued, or the thread must end
    std::condition_variable place;    // an entry left the queue or was written
    std::deque<Tache> file;
    int enCours = 0;                  // entries taken off the queue and being written
    bool fin = false;
    QString fichierRate, raisonRatee;
    int nbEcrites[NB_VUES] = {0, 0};
    std::vector<std::thread> fils;
};
