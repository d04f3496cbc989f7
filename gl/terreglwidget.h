#pragma once
// "Vue 3D voisinage Terre": the textured Earth turned by the sidereal angle and lit by the
// Sun, the textured Moon, the satellites as points and, from a satellite, a schematic model
// of it in front of the camera, seen from eight viewpoints. It reads the state left by the
// scene update (Sun, frames, Moon, satellites) and changes none of it.
#include "gl/vuegl.h"

#include <qopengl.h>

class QDialog;
class SatGeo;

// Viewpoints, indexes of the configuration dialog's list.
enum PointDeVueTerre {
    PDV_ZENITH_LOCAL = 0,
    PDV_SATELLITE = 1,
    PDV_CELESTE = 2,
    PDV_ECLIPTIQUE = 3,
    PDV_SOLEIL = 4,
    PDV_LUNE_CENTRE = 5,
    PDV_LUNE_LOCAL = 6,
    PDV_SYSTEME = 7,
};
inline constexpr int NB_PDV_TERRE = 8;

inline constexpr double DIST_LUNE_MOY_M = 385000560.0;  // mean Earth-Moon distance, m
inline constexpr double LUNE_RAYON_M = 1737400.0;       // Moon's radius, m

// Display list of the schematic satellite (solar blades, hexagonal body, lens, barrel,
// antenna rod, red field-of-view fan), every length multiplied by s metres; the instrument
// points to +z. Leaves two-sided lighting on, culling off, colour tracking on both faces.
GLuint creeModeleSatellite(double s);

class TerreGLWidget : public VueGL
{
    Q_OBJECT
public:
    explicit TerreGLWidget(Simulation *simulation);
    ~TerreGLWidget() override;

    // Field, distance and planes of the effective viewpoint, then a repaint.
    void majProjection() override;

    // The viewpoint drawn: terrePDV, except 1 without a usable current satellite (empty list,
    // satellites off, satCourant out of the list, no state yet) and 5 or 6 with the Moon off,
    // which show the celestial frame (2).
    int pdvEffectif() const;

    // X, Y and Z move the scene by a tenth of the half-height framed at the camera's
    // distance, so that one press keeps in view what was at the centre.
    double pasTranslation() const override;

    // Current satellite when it can be used for viewpoint 1, else null.
    const SatGeo *satelliteCourant() const;

    // Its configuration dialog ("&Configuration" of its menu), attached by
    // ConfEarthDialog::attache; null: none.
    QDialog *dialogueConf = nullptr;
    GLuint listeTerre = 0;
    GLuint listeLune = 0;
    GLuint listeSatellite = 0;
    int terrePDV = PDV_CELESTE;

    // Texture images (built-in resources).
    QString cheminTerre = QStringLiteral(":/laTerre");
    QString cheminLune = QStringLiteral(":/laLune");

public slots:
    void confDialogSlot() override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void placeCamera() override;
    void dessineScene() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Camera values of the effective viewpoint, without a repaint.
    void majCamera();
    void dessineLuneSeule(int v);
    void dessineSatellites(int v);

    int pdvCamera = -1;  // effective viewpoint of the last majCamera
};
