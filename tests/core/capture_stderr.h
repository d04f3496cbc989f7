#pragma once
// Test helper: redirects the standard error stream into a temporary file while it lives;
// texte() restores the stream and returns what was written to it.
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class CaptureStderr
{
public:
    CaptureStderr()
    {
        fichier.open();
        std::fflush(stderr);
        sauve = dup(2);
        dup2(fichier.handle(), 2);
    }
    ~CaptureStderr() { texte(); }
    CaptureStderr(const CaptureStderr &) = delete;
    CaptureStderr &operator=(const CaptureStderr &) = delete;

    QString texte()
    {
        if (sauve >= 0) {
            std::fflush(stderr);
            dup2(sauve, 2);
            close(sauve);
            sauve = -1;
            fichier.seek(0);
            capture = QString::fromUtf8(fichier.readAll());
        }
        return capture;
    }

private:
    QTemporaryFile fichier;
    int sauve = -1;
    QString capture;
};
