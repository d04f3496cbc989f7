#pragma once
// Shared by the sky benchmarks: the scene of a winter evening over Paris.
#include <cstdlib>

#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"

// 2024-03-01 21:00 UT (UT days from J2000.0), Paris: a winter evening sky.
constexpr double JOUR_UT = 8826.375;
constexpr double PRECISION = 0.0001;  // rad, the main window's default

// Loads the catalogues (exits on failure) and computes the sky at JOUR_UT from Paris.
inline void prepareCielParis()
{
    if (!loadStarCatalogue() || !loadConstellations())
        std::exit(1);
    setObserver(2.35 * DEG_EN_RAD, 48.85 * DEG_EN_RAD);
    computeSun(JOUR_UT, PRECISION);
    updateEarthRotation(JOUR_UT, PRECISION);
    computePlanets(JOUR_UT, PRECISION);
    updateStars(JOUR_UT, PRECISION);
}
