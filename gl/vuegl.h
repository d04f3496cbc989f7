#pragma once
// Base of the three-dimensional views: a parentless top-level OpenGL window (fixed pipeline,
// compatibility context, double buffer, depth buffer, RGBA) with the camera settings shared
// by the views, the camera keys, the projection, the context menu ("&Configuration",
// "Sauve Image", "&Help") and the help window.
//
// A view derives from it, sets in its constructor the help window's title and text
// (definitAide) and its preferred size, and supplies:
//  - majProjection(): the field (champBase, degrees), the distance (distBase, metres or the
//    view's unit) and the near and far planes of its current viewpoint; ends with update().
//    Called after a resize, after every camera key, and by dialogs and scenario loading.
//  - placeCamera(): the rotations of the camera, multiplied onto the model-view matrix after
//    the translation by -gainDist x distBase.
//  - dessineScene(): the drawing, called with the camera in place and the scene moved by
//    `translation`, the depth and colour buffers cleared. Not called while the height is 0.
//  - initializeGL(), and confDialogSlot() when it has a dialog.
// The projection and the camera are applied again at the start of every paint, from the
// fields alone: changing a field and calling majProjection() is all a caller has to do.
#include <QOpenGLWidget>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class Simulation;

class VueGL : public QOpenGLWidget
{
    Q_OBJECT
public:
    // A hidden top-level window of preferred size `taille`; `simulation` (may be null) gives
    // the shared state to the subclasses, and the view repaints, when visible, after each of
    // its scene updates.
    VueGL(Simulation *simulation, const QSize &taille);
    ~VueGL() override;

    QSize sizeHint() const override;

    // Camera of the current viewpoint (see above).
    virtual void majProjection() = 0;

    // Applies one camera key as the key table says; false (nothing changed) for any other key.
    // Letters count whatever the modifiers; "Shift" is the Shift modifier alone.
    bool appliqueTouche(int touche, Qt::KeyboardModifiers modificateurs);

    // What one press of X, Y or Z moves the scene by: distBase / 100 unless a view says
    // otherwise.
    virtual double pasTranslation() const;

    // Half-height of the orthographic box: what the perspective frames at the camera's
    // distance, tan(gainAngle x champBase / 2) x gainDist x distBase.
    double demiHauteurOrtho() const;

    // Picture of the window as it is drawn, without alpha (the frame buffer read back).
    QImage imageVue();

    // Drawing outside any window, into the current OpenGL context of the caller (rendering
    // without a display): the view's own initialisation, once per context, then its resize
    // to w x h when the size changes and its paint.
    void initialiseHorsFenetre();
    void dessineHorsFenetre(int w, int h);

    // Asks for the file name of "Sauve Image" (parent, caption, start directory, filter);
    // an empty name cancels. A standard save-file dialog unless replaced.
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
        demandeNomFichier;

    Simulation *sim;
    QLabel *fenetreAide = nullptr;  // top-level help window

    // --- camera (scenario keys where a scenario saves them) ---
    int largeur = 0;            // drawing area, pixels, from the last resize
    int hauteur = 0;
    int perspective = 1;        // 1 perspective projection, 0 orthographic
    double gainAngle = 1.0;     // multiplies the field of view
    double champBase = 45.0;    // vertical field of the viewpoint, degrees
    double translation[3] = {0.0, 0.0, 0.0};  // scene offset along the camera axes
    double gainDist = 1.0;      // multiplies the camera distance
    double distBase = 1.0;      // camera distance of the viewpoint
    double aziScene = 0.0;      // camera azimuth, degrees, kept in [-180, 180] by the arrows
    double aziInit = 0.0;       // azimuth restored by Escape
    double sitScene = 0.0;      // camera elevation, degrees, kept in [-180, 180] by the arrows
    double sitInit = 0.0;       // elevation restored by Escape
    double planProche = 1.0;    // near and far planes of the projection
    double planLointain = 1000.0;

public slots:
    virtual void confDialogSlot();
    virtual void grabImageSlot();
    virtual void afficheHelpSlot();

protected:
    void definitAide(const QString &titre, const QString &texteRiche);

    virtual void placeCamera() = 0;
    virtual void dessineScene() = 0;

    // The state both views start from: dark grey background, depth test, back faces culled,
    // white light 0 with a faint global ambient, specular colour added after texturing.
    static void initialiseEtatCommun();

    // Viewport, projection matrix and camera from the fields; the model-view matrix is left
    // at the camera (current matrix mode: model-view).
    void appliqueProjection();

    void resizeGL(int w, int h) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The wheel brings the camera nearer (forward) or takes it farther, by GAIN_MOLETTE a
    // notch (with Ctrl, the field instead), gainDist and gainAngle kept within
    // GAIN_MOLETTE_MIN to GAIN_MOLETTE_MAX; a drag with the left button turns the camera,
    // 180 degrees for the window's height.
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize taillePreferee;
    bool presse = false;  // left button down
    QPoint dernierPoint;  // of the drag under way
};
