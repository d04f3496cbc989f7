#pragma once
// Test helper: redirects a standard stream (stderr or stdout) into a temporary file while it
// lives; texte() restores the stream and returns what was written to it.
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class CaptureFlux
{
public:
    CaptureFlux(std::FILE *flux, int descripteur) : flux(flux), descripteur(descripteur)
    {
        fichier.open();
        std::fflush(flux);
        sauve = dup(descripteur);
        dup2(fichier.handle(), descripteur);
    }
    ~CaptureFlux() { texte(); }
    CaptureFlux(const CaptureFlux &) = delete;
    CaptureFlux &operator=(const CaptureFlux &) = delete;

    QString texte()
    {
        if (sauve >= 0) {
            std::fflush(flux);
            dup2(sauve, descripteur);
            close(sauve);
            sauve = -1;
            fichier.seek(0);
            capture = QString::fromUtf8(fichier.readAll());
        }
        return capture;
    }

private:
    std::FILE *flux;
    int descripteur;
    QTemporaryFile fichier;
    int sauve = -1;
    QString capture;
};

class CaptureStderr : public CaptureFlux
{
public:
    CaptureStderr() : CaptureFlux(stderr, 2) {}
};

class CaptureStdout : public CaptureFlux
{
public:
    CaptureStdout() : CaptureFlux(stdout, 1) {}
};
