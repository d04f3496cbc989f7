// Recording of the views as numbered JPEG images, one per step, and their assembly into
// videos by ffmpeg when the recording stops.
#include "app/enregistrement.h"

#include "app/commandwidget.h"
#include "app/ecrivainimages.h"
#include "app/encodeurvideo.h"
#include "app/preferences.h"
#include "sky/starswidget.h"

#include <QDir>
#include <QOpenGLWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// clignoRecordSlot toggles the REC button every 250 ms, so it is red one tick in two.
constexpr int INTERVALLE_CLIGNO_MS = 250;
// Largest image number: six digits in the file names.
constexpr int NUM_IMAGE_MAX = 199999;
// Images waiting for the writer thread (about 2 MB each at 720 x 720).
constexpr int CAPACITE_FILE_IMAGES = 8;

// Shown by choisitVues when no view is shown, and when several chosen views are all hidden.
const char *const TEXTE_AUCUNE_VUE =
    "Rien ne serait enregistré : aucune vue n'est affichée.\n"
    "Ouvrez d'abord la vue à enregistrer (menu contextuel « Affichage ciel étoilé » ou "
    "« Affichage Terre »), puis cliquez à nouveau sur REC.";

const char *const TEXTE_AUCUNE_IMAGE =
    "Aucune image n'a été enregistrée : il n'y a pas de vidéo à faire.";

// Shown when the user answers No to the ffmpeg question. The command uses the same codec and bit
// rate as argumentsFfmpeg.
const char *const TEXTE_SANS_FFMPEG =
    "Pour faire une video avec les images enregistrées télechargez ffmpeg\n"
    "Exemple de commande pour faire une video avec ffmpeg :\n"
    "ffmpeg -f image2 -i img%06d.jpg -vcodec mpeg4 -b 3000k video.mp4";

} // namespace

// The window is the parent, so this object and its writer, a child, go with it. The writer's
// destructor writes what is still queued.
Enregistreur::Enregistreur(CommandWidget *commande_, QWidget *fenetre_)
    : QObject(fenetre_), commande(commande_), fenetre(fenetre_)
{
    if (commande)
        connect(commande->boutonRec, &QPushButton::clicked, this, &Enregistreur::recordSlot);
    etatCligno = false;
    timerCligno = new QTimer(this);
    modeEnregistrement = 0;
    connect(timerCligno, &QTimer::timeout, this, &Enregistreur::clignoRecordSlot);

    // ajoute blocks the GUI thread once eight images wait, so capture runs at most eight images
    // ahead of the disk.
    ecrivain = new EcrivainImages(CAPACITE_FILE_IMAGES, this);
    // (a report still queued when a new recording has started is stale: the failure is gone)
    connect(ecrivain, &EcrivainImages::echec, this, [this] {
        // echec arrives through the event loop, possibly while arreteEnregistrement's boxes are
        // open. arretEnCours keeps the stop from being run twice.
        if (modeEnregistrement != 0 && !arretEnCours && ecrivain->enEchec())
            arreteEnregistrement();
    });

    // The bits combine into a mode: 1 sky, 2 Earth, 3 both, matching what choixVues returns.
    // repertoire and numImage point at this object's own fields.
    vueEnregistreeCiel.bit = 1;
    vueEnregistreeCiel.nom = QStringLiteral("Ciel étoilé");
    vueEnregistreeCiel.menu = QStringLiteral("Affichage ciel étoilé");
    vueEnregistreeCiel.titreRepertoire = QStringLiteral("Repertoire enregistrement ciel étoilé ?");
    vueEnregistreeCiel.nomVideo = QStringLiteral("stars.mp4");
    vueEnregistreeCiel.questionVideo = QStringLiteral("Voulez-voir la video de la fenêtre Ciel ?");
    vueEnregistreeCiel.repertoire = &repCiel;
    vueEnregistreeCiel.numImage = &numImageCiel;

    vueEnregistreeTerre.bit = 2;
    vueEnregistreeTerre.nom = QStringLiteral("Vue Terre");
    vueEnregistreeTerre.menu = QStringLiteral("Affichage Terre");
    vueEnregistreeTerre.titreRepertoire =
        QStringLiteral("Repertoire enregistrement scène spatiale ?");
    vueEnregistreeTerre.nomVideo = QStringLiteral("terre.mp4");
    vueEnregistreeTerre.questionVideo =
        QStringLiteral("Voulez-voir la video de la fenêtre Terre ?");
    vueEnregistreeTerre.repertoire = &repTerre;
    vueEnregistreeTerre.numImage = &numImageTerre;

    DialoguesEnregistrement &d = dialoguesEnregistrement;
    // Returns 0 for Abort, or whenever the box closes without one of the three buttons.
    d.choixVues = [] {
        QMessageBox boite(QMessageBox::Information, QStringLiteral("QUESTION ?"),
                          QStringLiteral("Voulez-vous enregistrer"), QMessageBox::NoButton,
                          nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        QPushButton *ciel = boite.addButton(QStringLiteral("Ciel étoilé"), QMessageBox::ActionRole);
        QPushButton *terre = boite.addButton(QStringLiteral("Vue Terre"), QMessageBox::ActionRole);
        QPushButton *deux = boite.addButton(QStringLiteral("Les 2"), QMessageBox::ActionRole);
        boite.addButton(QMessageBox::Abort);
        boite.exec();
        QAbstractButton *b = boite.clickedButton();
        return b == ciel ? 1 : b == terre ? 2 : b == deux ? 3 : 0;
    };
    d.choixRepertoire = [](const QString &titre) {
        return demandeRepertoire(nullptr, titre, SorteFichier::RepertoireRec);
    };
    // True only for Yes. Closing the box counts as No.
    d.question = [this](const QString &texte) {
        return QMessageBox::question(fenetre, QStringLiteral("Caelora"), texte,
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    d.message = [this](QMessageBox::Icon icone, const QString &titre, const QString &texte,
                       const QString &details) {
        QMessageBox boite(icone, titre, texte, QMessageBox::Ok, fenetre);
        if (!details.isEmpty())
            boite.setDetailedText(details);
        boite.exec();
    };
    d.lecteur = lanceLecteur;
}

void Enregistreur::branchVueCiel(StarsWidget *vue)
{
    if (!vue) {
        vueEnregistreeCiel.visible = nullptr;
        vueEnregistreeCiel.capture = nullptr;
        return;
    }
    // Through the QPointer, visible turns false once the widget is destroyed. capturePas calls
    // capture only after visible returned true in the same step.
    QPointer<StarsWidget> p(vue);
    vueEnregistreeCiel.visible = [p] { return p && p->isVisible(); };
    vueEnregistreeCiel.capture = [p] { return p->imageVue(); };
}

void Enregistreur::branchVueTerre(QOpenGLWidget *vue)
{
    if (!vue) {
        vueEnregistreeTerre.visible = nullptr;
        vueEnregistreeTerre.capture = nullptr;
        return;
    }
    QPointer<QOpenGLWidget> p(vue);
    vueEnregistreeTerre.visible = [p] { return p && p->isVisible(); };
    // the frame buffer read back, without alpha
    vueEnregistreeTerre.capture = [p] {
        // Format_RGB32 is one of the formats the writer hands straight to libjpeg.
        return p->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    };
}

void Enregistreur::recordSlot()
{
    // During the stop's dialogs modeEnregistrement is already 0, so a click there would otherwise
    // start a new recording inside the stop.
    if (arretEnCours)
        return;
    if (modeEnregistrement == 0)
        demarreEnregistrement();
    else
        arreteEnregistrement();
}

void Enregistreur::clignoRecordSlot()
{
    etatCligno = !etatCligno;
    if (commande)
        commande->boutonRec->setStyleSheet(etatCligno ? QStringLiteral("background-color : red")
                                                      : QString());
}

void Enregistreur::demarreEnregistrement()
{
    // The two playpauseSlot calls come as a pair around the dialogs, and only when enPause was 0
    // at the start.
    const bool relance = commande && commande->enPause == 0;
    if (relance)
        commande->playpauseSlot();
    const int mode = choisitVues();
    if (relance)
        commande->playpauseSlot();
    if (mode != 0) {
        // demarre waits for earlier writes and clears the failure and counts before
        // modeEnregistrement lets enregistrePas queue new images.
        ecrivain->demarre();
        modeEnregistrement = mode;
        timerCligno->start(INTERVALLE_CLIGNO_MS);
    }
}

// Returns the bits of the chosen views that got a directory; 0 means no recording.
int Enregistreur::choisitVues()
{
    DialoguesEnregistrement &d = dialoguesEnregistrement;
    VueEnregistree *const vues[] = {&vueEnregistreeCiel, &vueEnregistreeTerre};
    // visible is empty when no widget was connected, and such a view counts as hidden.
    const auto affichee = [](const VueEnregistree *v) { return v->visible && v->visible(); };

    // A recording in which no chosen view is shown would blink and write nothing: refused.
    // A chosen view hidden beside a shown one starts its images when it is shown.
    if (std::none_of(std::begin(vues), std::end(vues), affichee)) {
        d.message(QMessageBox::Warning, QStringLiteral("Caelora"),
                  QString::fromUtf8(TEXTE_AUCUNE_VUE), QString());
        return 0;
    }
    // Example: sky shown, Earth hidden, choice 3 gives uneAffichee true and cachees [Earth], so
    // the recording goes on. Choice 2 alone with Earth hidden gives the box below that names the
    // view.
    const int choix = d.choixVues();
    QList<const VueEnregistree *> cachees;
    bool uneAffichee = false;
    for (const VueEnregistree *v : vues) {
        if (choix & v->bit) {
            if (affichee(v))
                uneAffichee = true;
            else
                cachees.append(v);
        }
    }
    // Choice 0 (Abort) leaves both false, skips this box, and the loop below returns 0.
    if (!uneAffichee && !cachees.isEmpty()) {
        d.message(QMessageBox::Warning, QStringLiteral("Caelora"),
                  cachees.size() == 1
                      ? QStringLiteral("Rien ne serait enregistré : la vue choisie, « %1 », "
                                       "n'est pas affichée.\nOuvrez-la d'abord (menu contextuel "
                                       "« %2 »), puis cliquez à nouveau sur REC.")
                            .arg(cachees[0]->nom, cachees[0]->menu)
                      : QString::fromUtf8(TEXTE_AUCUNE_VUE),
                  QString());
        return 0;
    }

    int mode = 0;
    for (VueEnregistree *v : vues) {
        if (!(choix & v->bit))
            continue;
        // A cancelled directory drops just that view: with choice 3 and the sky's directory
        // cancelled, mode is 2. Numbering restarts at 1, so earlier images of that directory are
        // overwritten.
        const QString rep = d.choixRepertoire(v->titreRepertoire);
        if (rep.isEmpty())
            continue;
        *v->repertoire = QDir(rep).absolutePath();
        *v->numImage = 1;
        mode |= v->bit;
    }
    return mode;
}

void Enregistreur::enregistrePas()
{
    // Steps run during the stop's modal dialogs capture nothing.
    if (modeEnregistrement == 0 || arretEnCours)
        return;
    if (capturePas(modeEnregistrement) != CaptureContinue)
        arreteEnregistrement();
}

Enregistreur::EtatCapture Enregistreur::capturePas(int mode)
{
    // A writer failure not yet delivered through echec stops the recording at the next step.
    if (ecrivain->enEchec())
        return CaptureEchec;
    // The Earth view first, then the sky view; a hidden view keeps its number.
    const struct {
        VueEnregistree *vue;
        int indice;
    } vues[] = {{&vueEnregistreeTerre, INDICE_TERRE}, {&vueEnregistreeCiel, INDICE_CIEL}};
    for (const auto &e : vues) {
        VueEnregistree &v = *e.vue;
        if (!(mode & v.bit) || !v.visible || !v.visible() || !v.capture)
            continue;
        // The name uses the number before the increment: numImage 41 writes img000041.jpg and
        // leaves 42.
        const QString fichier = *v.repertoire + QString::asprintf("/img%06d.jpg", *v.numImage);
        ++*v.numImage;
        // ajoute may block while the queue is full. It returns false after a writer failure.
        if (!ecrivain->ajoute(e.indice, fichier, v.capture()))
            return CaptureEchec;
        // With numImage 199999, that image is queued and the number becomes 200000, which stops
        // the recording. Returning inside the loop skips the sky image of that step when both
        // views record.
        if (*v.numImage > NUM_IMAGE_MAX)
            return CaptureDernierNumero;
    }
    return CaptureContinue;
}

void Enregistreur::arreteEnregistrement()
{
    // Set first, so recordSlot, enregistrePas and the echec handler ignore calls until the end,
    // including calls from the event loops of the boxes and the encoder's dialog.
    arretEnCours = true;
    // Nothing is captured from here on, even by steps run while the boxes are open.
    const int mode = modeEnregistrement;
    modeEnregistrement = 0;
    timerCligno->stop();
    etatCligno = false;
    if (commande)
        commande->boutonRec->setStyleSheet(QString());
    // Blocks the GUI thread until every queued image is written or dropped, so the failure and
    // counts read below are final.
    ecrivain->attendVidange();

    DialoguesEnregistrement &d = dialoguesEnregistrement;
    if (ecrivain->enEchec())
        d.message(QMessageBox::Warning, QStringLiteral("ERREUR"),
                  QStringLiteral("Impossible d'écrire l'image %1 :\n%2\n"
                                 "L'enregistrement est arrêté.")
                      .arg(QDir::toNativeSeparators(ecrivain->fichierEchec()),
                           ecrivain->raisonEchec()),
                  QString());

    // Only the views that wrote images have a video to make.
    const struct {
        VueEnregistree *vue;
        int indice;
    } vues[] = {{&vueEnregistreeTerre, INDICE_TERRE}, {&vueEnregistreeCiel, INDICE_CIEL}};
    // A view counts only if it was in the mode and the writer wrote at least one of its images.
    int avecImages = 0;
    for (const auto &e : vues)
        if ((mode & e.vue->bit) && ecrivain->ecrites(e.indice) > 0)
            avecImages |= e.vue->bit;

    if (avecImages == 0) {
        d.message(QMessageBox::Information, QStringLiteral("Caelora"),
                  QString::fromUtf8(TEXTE_AUCUNE_IMAGE), QString());
    } else if (d.question(QStringLiteral("Avez-vous ffmpeg accessible dans le path ?"))) {
        for (const auto &e : vues) {
            const VueEnregistree &v = *e.vue;
            if (!(mode & v.bit))
                continue;
            // A chosen view with no image, for instance one hidden for the whole recording, gets a
            // note instead of an encoder run.
            if (!(avecImages & v.bit)) {
                d.message(QMessageBox::Information, QStringLiteral("Caelora"),
                          QStringLiteral("Aucune image n'a été enregistrée pour « %1 » : "
                                         "la vidéo %2 n'est pas faite.")
                              .arg(v.nom, v.nomVideo),
                          QString());
                continue;
            }
            // False only when ffmpeg could not start. The other view is then not tried, which
            // avoids a second identical failure.
            if (!assembleVideo(v, e.indice))
                break;
        }
    } else {
        d.message(QMessageBox::Information, QStringLiteral("Caelora"),
                  QString::fromUtf8(TEXTE_SANS_FFMPEG), QString());
    }
    // Cleared only after every box and encoding, so REC works again only now.
    arretEnCours = false;
}

// Returns false only when the encoder could not be started at all. A cancelled or failed run
// returns true, so the next view is still encoded.
bool Enregistreur::assembleVideo(const VueEnregistree &vue, int indice)
{
    DialoguesEnregistrement &d = dialoguesEnregistrement;
    const QString video = *vue.repertoire + '/' + vue.nomVideo;
    // The count of written images sets the progress maximum. A hidden view keeps its number, so
    // files from 1 to n follow on and the encoder reads to the first missing number.
    const ResultatEncodage r =
        encodeVideo(fenetre, *vue.repertoire, vue.nomVideo, ecrivain->ecrites(indice));
    if (r.etat == ResultatEncodage::Echoue) {
        // the video first: the two views' failures show the same text
        d.message(QMessageBox::Information, QStringLiteral("Caelora"),
                  QStringLiteral("Il y a eu un problème avec ffmpeg"),
                  QStringLiteral("Vidéo %1 :\n%2")
                      .arg(QDir::toNativeSeparators(video), r.details));
        return !r.nonLance;
    }
    // The player is offered only after success; a cancelled run shows nothing.
    if (r.etat == ResultatEncodage::Reussi && d.question(vue.questionVideo)) {
        // lecteur returns an empty string when the player started.
        const QString raison = d.lecteur(video);
        if (!raison.isEmpty())
            d.message(QMessageBox::Warning, QStringLiteral("Caelora"),
                      QStringLiteral("Impossible de lire la vidéo « %1 » : %2")
                          .arg(QDir::toNativeSeparators(video), raison),
                      QString());
    }
    return true;
}
