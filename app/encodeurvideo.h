#pragma once
// Assembly of a recorded image sequence into an MPEG-4 video by the external encoder ffmpeg,
// and its playing by the external player ffplay, both found through the command search path.
// The encoder runs while a modal progress dialog, fed by its progress reports, shows the frames
// done; its Cancel button stops the encoder. The player runs on its own.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Arguments of the encoder, given to it as a list (no shell ever reads them): the image
// sequence "img%06d.jpg" of `repertoire` into `repertoire`/`video`. A '%' of the directory
// is doubled so that only the number pattern is one to the encoder. `premier` >= 0: the
// sequence starts at that number ("-start_number"; otherwise the encoder looks for its
// start among 0 to 4, where a recording starts at 1); `nombre` >= 0: that many images at
// most ("-frames:v"; otherwise up to the first missing number).
QStringList argumentsFfmpeg(const QString &repertoire, const QString &video, int premier = -1,
                            int nombre = -1);

struct ResultatEncodage {
    enum Etat { Reussi, Echoue, Annule };
    Etat etat = Echoue;
    // When Echoue: why the encoder could not start, or its last error lines.
    QString details;
    // Echoue because the encoder could not be started at all (no run took place).
    bool nonLance = false;
};

// How a caller follows an encoder run: `progres` receives the number of images encoded so far;
// `brancheArret` receives, before the run starts, the function that stops the encoder (valid
// until the run returns). Either may be empty.
struct SuiviEncodage {
    std::function<void(int images)> progres;
    std::function<void(const std::function<void()> &arrete)> brancheArret;
};

// Runs ffmpeg on the images of `repertoire` into `video` within a local event loop and returns
// when it ends; `premier` and `nombre` as for argumentsFfmpeg. A stop removes the unfinished
// video (Annule); the images stay.
ResultatEncodage executeEncodeur(const QString &repertoire, const QString &video,
                                 const SuiviEncodage &suivi, int premier = -1, int nombre = -1);

// Runs ffmpeg on the `nbImages` images of `repertoire` into `video`, behind a modal progress
// dialog (parent `parent`). Cancel stops the encoder and removes its unfinished video; the
// images stay.
ResultatEncodage encodeVideo(QWidget *parent, const QString &repertoire, const QString &video,
                             int nbImages);

// Starts ffplay, found through the command search path, on `video` (one argument, no shell),
// detached: the player lives on its own and the caller goes on at once. Returns empty, or why
// the player could not be started (French, for a message box).
QString lanceLecteur(const QString &video);
