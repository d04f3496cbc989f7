#pragma once
// The recorded views and the dialogs of the recording, whose state lives in the main window.
#include <QImage>
#include <QMessageBox>
#include <QString>

#include <functional>

// A view that can be recorded: one JPEG image per step while it is visible.
struct VueEnregistree {
    int bit = 0;                      // its bit in modeEnregistrement
    QString nom;                      // its button in the question of the views to record
    QString menu;                     // the context-menu entry that shows it
    QString titreRepertoire;          // caption of the dialog choosing its directory
    QString nomVideo;                 // video assembled in that directory
    QString questionVideo;            // offer to play that video
    std::function<bool()> visible;    // empty: the view does not exist (never recorded)
    std::function<QImage()> capture;  // the view's current picture, at the view's size
    QString *repertoire = nullptr;    // chosen directory
    int *numImage = nullptr;          // number of its next image
};

// The questions, messages and the player of the recording. Each is a standard box, the
// directory dialog or ffplay unless replaced (tests answer them and start no real player).
struct DialoguesEnregistrement {
    // Views to record (bits 1 sky, 2 Earth; 0 for Abort).
    std::function<int()> choixVues;
    // A directory for a view (caption); empty when cancelled.
    std::function<QString(const QString &titre)> choixRepertoire;
    // A Yes/No question of the main window; true for Yes.
    std::function<bool(const QString &texte)> question;
    // A box of the main window with one Ok button; details empty: none.
    std::function<void(QMessageBox::Icon icone, const QString &titre, const QString &texte,
                       const QString &details)>
        message;
    // Starts a player on a video and returns at once, the player running on its own: empty,
    // or why it could not be started.
    std::function<QString(const QString &video)> lecteur;
};
