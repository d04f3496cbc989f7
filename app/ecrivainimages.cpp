#include "app/ecrivainimages.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageWriter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg's errors back to the caller rather than out of the program.
struct ErreurJpeg {
    jpeg_error_mgr mgr;
    std::jmp_buf retour;
    char message[JMSG_LENGTH_MAX];
};

void sortieErreurJpeg(j_common_ptr cinfo)
{
    ErreurJpeg *e = reinterpret_cast<ErreurJpeg *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->retour, 1);
}

// The images of the views, 32 bits a pixel, straight to libjpeg as the toolkit's writer gives
// them to it (the same settings and markers: JFIF with the image's density, quality 75,
// baseline tables), their bytes read in place rather than turned into RGB row by row first.
// False when the image is of another kind, or carries texts: the toolkit's writer then.
bool encodeDirect(const QImage &image, QByteArray *donnees, QString *raison)
{
    const QImage::Format f = image.format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        || !image.textKeys().isEmpty() || image.isNull() || Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false;
    jpeg_compress_struct cinfo;
    ErreurJpeg erreur;
    cinfo.err = jpeg_std_error(&erreur.mgr);
    erreur.mgr.error_exit = sortieErreurJpeg;
    unsigned char *sortie = nullptr;
    unsigned long taille = 0;
    if (setjmp(erreur.retour)) {
        jpeg_destroy_compress(&cinfo);
        std::free(sortie);
        *raison = QString::fromLocal8Bit(erreur.message);
        donnees->clear();
        return true;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &sortie, &taille);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;  // a QRgb in memory: blue, green, red, alpha
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = UINT16(qRound(image.dotsPerMeterX() * 2.54 / 100.0));
    cinfo.Y_density = UINT16(qRound(image.dotsPerMeterY() * 2.54 / 100.0));
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW ligne = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &ligne, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    *donnees = QByteArray(reinterpret_cast<const char *>(sortie), int(taille));
    std::free(sortie);
    return true;
}

} // namespace

bool ecritJpeg(const QImage &image, const QString &fichier, QString *raison)
{
    QByteArray donnees;
    QString raisonCodeur;
    if (encodeDirect(image, &donnees, &raisonCodeur)) {
        if (donnees.isEmpty()) {
            *raison = raisonCodeur;
            return false;
        }
    } else {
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
