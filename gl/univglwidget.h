#pragma once
// Solar-system view "Vue 3D système solaire": the Sun, the eight planets at their heliocentric
// places with their drawn orbits, and the Moon beside the Earth, in the ecliptic frame of date
// with lengths in astronomical units. Distances and sizes follow fixed scales (help window):
// true distances except Uranus and Neptune (x 3/4), planets and Moon 500 times their size
// (Uranus and Neptune 1000), the Sun 10 times. The Sun is the light source: a point light at
// the origin lights each body's sunward side; the Sun itself is drawn unlit.
//
// Reads, and never changes: planetHelio, moonEcl, moonOrient, earthRot, eclToEq.
#include "gl/vuegl.h"

#include <qopengl.h>

class UnivGLWidget : public VueGL
{
    Q_OBJECT
public:
    explicit UnivGLWidget(Simulation *simulation);

    void majProjection() override;

    // Index of each body in listesCorps and texturesCorps.
    enum Corps { Mercure, Venus, Terre, Mars, Jupiter, Saturne, Uranus, Neptune, Lune, Soleil,
                 NB_CORPS };

    // Moon drawn at this distance from the Earth whatever its true distance: 50 times the mean
    // Earth-Moon distance (385000560 m), in AU.
    static constexpr double distLuneVue = 0.12867848927984846;
    // Drawn distance of Uranus and Neptune, and of their orbits, relative to the true one.
    static constexpr double ECHELLE_LOINTAINES = 0.75;

    // Display lists built at the OpenGL initialisation (0 for a body whose texture failed).
    GLuint listesCorps[NB_CORPS] = {};
    GLuint listesOrbites[8] = {};
    // Texture of each body (empty: a plain coloured sphere). Read once, at the OpenGL
    // initialisation.
    QString texturesCorps[NB_CORPS];

protected:
    void initializeGL() override;
    void placeCamera() override;
    void dessineScene() override;
};
