#pragma once
// Shared by the fuzz targets: the input as a file the readers can open, a silent error
// reporter, and a stop on any broken promise of a reader (found as a crash by libFuzzer).
#include "astro/rapport.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The harness's own scans of whole tables: left out of coverage tracing, which would
// otherwise cost more than the reader under test and only guide on the harness itself.
#define FUZZ_HORS_COUVERTURE __attribute__((no_sanitize("coverage")))

namespace fuzz {

inline void rapporteurMuet(const QString &, const QString &) {}

// Installs the silent reporter once (the readers also write on stderr, which the runs close).
inline void initialise()
{
    static const bool fait = [] {
        installeRapporteur(&rapporteurMuet);
        return true;
    }();
    (void)fait;
}

// Path of a scratch file of this process, in memory when /dev/shm exists.
inline const std::string &cheminTemporaire(const char *suffixe)
{
    static std::string chemins[4];
    static int n = 0;
    for (int k = 0; k < n; ++k)
        if (chemins[k].find(suffixe) != std::string::npos)
            return chemins[k];
    const char *dossier = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    chemins[n] = std::string(dossier) + "/caelora_fuzz_" + std::to_string(getpid()) + "_" + suffixe;
    return chemins[n++];
}

// Writes the bytes into the scratch file named by suffixe and returns its path.
inline const char *ecrit(const char *suffixe, const uint8_t *data, size_t taille)
{
    const std::string &chemin = cheminTemporaire(suffixe);
    FILE *f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        std::abort();
    if (taille && std::fwrite(data, 1, taille, f) != taille)
        std::abort();
    std::fclose(f);
    return chemin.c_str();
}

// A broken promise of a reader: printed, then a crash libFuzzer records.
[[noreturn]] inline void faute(const char *quoi)
{
    std::fprintf(stderr, "FAUTE: %s\n", quoi);
    std::abort();
}

} // namespace fuzz
