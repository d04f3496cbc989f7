/*
 * Shared camera and window behaviour of the three-dimensional views. Keys, the wheel and
 * left-button drags change the camera fields, call the view's majProjection() and request a
 * repaint. Each paint rebuilds the viewport, projection and model-view matrix from those fields
 * alone, adds the translation, then hands over to dessineScene(). The off-window entry points go
 * through the same initializeGL, resizeGL and paintGL, so a caller's own context is drawn exactly
 * as the window would be. The constructor creates the help label and the file-name callback, which
 * the context-menu slots then use.
 */
#include "gl/vuegl.h"

#include "sim/simulation.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PAS_ANGLE_DEG = 0.5;   // arrow keys, degrees per press
// A without Shift divides gainAngle by 0.975, widening the field by about 2.6% per press; with
// Shift it multiplies, narrowing it.
constexpr double FACTEUR_GAIN = 0.975;  // A and E keys, per press
constexpr double FRACTION_TRANSLATION = 0.01;  // X, Y, Z keys: part of distBase per press
constexpr double DEMI_TOUR_DEG = 180.0;
constexpr double TOUR_DEG = 360.0;
constexpr double DEG_RAD = 3.141592653589793 / 180.0;
constexpr double GAIN_MOLETTE = 0.8;        // gainDist (or gainAngle) per wheel notch forward
constexpr double GAIN_MOLETTE_MIN = 0.01;   // the wheel keeps the gains within these
constexpr double GAIN_MOLETTE_MAX = 100.0;
constexpr double CRAN_MOLETTE = 120.0;      // angle delta of one notch
constexpr double DEG_PAR_HAUTEUR = 180.0;   // a drag across the window's height turns this much

// a in [-180, 180] degrees
double angleReduit(double a)
{
    // Wraps one turn at a time rather than with a modulo. For example, 400 becomes 40 and -500
    // becomes -140. Exactly 180 and -180 are kept, so the range is closed at both ends.
    while (a > DEMI_TOUR_DEG)
        a -= TOUR_DEG;
    while (a < -DEMI_TOUR_DEG)
        a += TOUR_DEG;
    return a;
}

} // namespace

VueGL::VueGL(Simulation *simulation, const QSize &taille)
    : QOpenGLWidget(nullptr), sim(simulation), taillePreferee(taille)
{
    // Starts from the application's default format so that its other settings are kept. The depth
    // buffer is only raised to 24 bits, never lowered.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    if (format.depthBufferSize() < 24)
        format.setDepthBufferSize(24);
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);

    demandeNomFichier = [](QWidget *parent, const QString &titre, const QString &rep,
                           const QString &filtre) {
        return QFileDialog::getSaveFileName(parent, titre, rep, filtre);
    };

    // Created without a parent so that it is a separate top-level window; no Qt parent owns it,
    // which is why the destructor deletes it.
    fenetreAide = new QLabel;
    fenetreAide->setTextFormat(Qt::RichText);

    // With ActionsContextMenu, a right click lists this widget's actions in the order they are
    // added below.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *actionConf = new QAction(QStringLiteral("&Configuration"), this);
    connect(actionConf, &QAction::triggered, this, &VueGL::confDialogSlot);
    addAction(actionConf);
    auto *actionImage = new QAction(QStringLiteral("Sauve Image"), this);
    connect(actionImage, &QAction::triggered, this, &VueGL::grabImageSlot);
    addAction(actionImage);
    auto *actionAide = new QAction(QStringLiteral("&Help"), this);
    connect(actionAide, &QAction::triggered, this, &VueGL::afficheHelpSlot);
    addAction(actionAide);

    if (sim)
        connect(sim, &Simulation::sceneCalculee, this, [this] {
            // Hidden views skip the repaint on each scene step; update() only schedules a paint,
            // and several requests before it merge into one.
            if (isVisible())
                update();
        });
}

VueGL::~VueGL()
{
    delete fenetreAide;
}

QSize VueGL::sizeHint() const
{
    return taillePreferee;
}

void VueGL::definitAide(const QString &titre, const QString &texteRiche)
{
    fenetreAide->setWindowTitle(titre);
    fenetreAide->setText(texteRiche);
}

bool VueGL::appliqueTouche(int touche, Qt::KeyboardModifiers modificateurs)
{
    // Exact comparison, so Ctrl+Shift+A counts as unshifted and widens the field like A.
    const bool shift = modificateurs == Qt::ShiftModifier;
    switch (touche) {
    case Qt::Key_A:
        gainAngle = shift ? gainAngle * FACTEUR_GAIN : gainAngle / FACTEUR_GAIN;
        break;
    case Qt::Key_E:
        gainDist = shift ? gainDist * FACTEUR_GAIN : gainDist / FACTEUR_GAIN;
        break;
    case Qt::Key_P:
        perspective = shift ? 0 : 1;
        break;
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z: {
        const double pas = pasTranslation();
        // Qt::Key_X, Key_Y and Key_Z are consecutive codes, so the subtraction yields indices 0, 1
        // and 2.
        translation[touche - Qt::Key_X] += shift ? -pas : pas;
        break;
    }
    case Qt::Key_Escape:
        // Escape leaves the perspective mode unchanged.
        aziScene = aziInit;
        sitScene = sitInit;
        gainDist = 1.0;
        gainAngle = 1.0;
        translation[0] = translation[1] = translation[2] = 0.0;
        break;
    case Qt::Key_Left:
        aziScene -= PAS_ANGLE_DEG;
        // One correction is enough, since a 0.5-degree step from inside [-180, 180] overshoots by
        // at most 0.5. For example, -179.8 goes to -180.3, then to 179.7.
        if (aziScene < -DEMI_TOUR_DEG)
            aziScene += TOUR_DEG;
        break;
    case Qt::Key_Right:
        aziScene += PAS_ANGLE_DEG;
        if (aziScene > DEMI_TOUR_DEG)
            aziScene -= TOUR_DEG;
        break;
    case Qt::Key_Up:
        sitScene += PAS_ANGLE_DEG;
        if (sitScene > DEMI_TOUR_DEG)
            sitScene -= TOUR_DEG;
        break;
    case Qt::Key_Down:
        sitScene -= PAS_ANGLE_DEG;
        if (sitScene < -DEMI_TOUR_DEG)
            sitScene += TOUR_DEG;
        break;
    default:
        return false;
    }
    return true;
}

void VueGL::keyPressEvent(QKeyEvent *event)
{
    if (!appliqueTouche(event->key(), event->modifiers())) {
        // Unhandled keys go to the base class so they can still propagate; handled ones first
        // refresh the projection, then schedule the paint.
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    majProjection();
    update();
}

double VueGL::pasTranslation() const
{
    return FRACTION_TRANSLATION * distBase;
}

void VueGL::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units, and high-resolution wheels give fractions: a delta of 60 is half a
    // notch, scaling the gain by 0.8^0.5, about 0.894. A zero vertical delta, such as a pure
    // horizontal scroll, is ignored so that it propagates.
    const double crans = event->angleDelta().y() / CRAN_MOLETTE;
    if (crans == 0.0) {
        event->ignore();
        return;
    }
    // Tests the Ctrl bit, so Ctrl with any other modifier still scales the field, unlike the exact
    // Shift test of the keys.
    double &gain = (event->modifiers() & Qt::ControlModifier) ? gainAngle : gainDist;
    // For example, gainDist 0.012 moved one notch forward gives 0.0096, which is clamped to 0.01.
    gain = std::clamp(gain * std::pow(GAIN_MOLETTE, crans), GAIN_MOLETTE_MIN, GAIN_MOLETTE_MAX);
    majProjection();
    update();
    event->accept();
}

void VueGL::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mousePressEvent(event);
        return;
    }
    presse = true;
    dernierPoint = event->pos();
}

void VueGL::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a left-button drag are passed on. A zero height would make the degrees per
    // pixel infinite.
    if (!presse || hauteur <= 0) {
        QOpenGLWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint d = event->pos() - dernierPoint;
    dernierPoint = event->pos();
    // For example, a height of 600 pixels gives 0.3 degree per pixel, so a 100-pixel drag to the
    // right adds 30 degrees of azimuth.
    const double degParPixel = DEG_PAR_HAUTEUR / hauteur;
    aziScene = angleReduit(aziScene + degParPixel * d.x());
    sitScene = angleReduit(sitScene + degParPixel * d.y());
    majProjection();
    update();
}

void VueGL::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        presse = false;
    QOpenGLWidget::mouseReleaseEvent(event);
}

double VueGL::demiHauteurOrtho() const
{
    // For example, champBase 45, both gains 1 and distBase 10 give tan(22.5°) × 10, about 4.14.
    return std::tan(0.5 * gainAngle * champBase * DEG_RAD) * gainDist * distBase;
}

void VueGL::initialiseEtatCommun()
{
    glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    // Counter-clockwise front faces with back-face culling: a surface wound clockwise as seen from
    // outside is not drawn.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    // Light 0 has no ambient term of its own; only the 0.1 global ambient keeps the sides away
    // from the light faintly visible.
    const GLfloat ambiante[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat speculaire[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat ambianteGlobale[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambiante);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, speculaire);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambianteGlobale);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glShadeModel(GL_SMOOTH);
}

void VueGL::appliqueProjection()
{
    const qreal ratio = devicePixelRatioF();
    // The viewport is in device pixels while largeur and hauteur are widget sizes. For example, a
    // 400 × 300 widget at ratio 2 gets an 800 × 600 viewport.
    glViewport(0, 0, GLsizei(std::lround(largeur * ratio)), GLsizei(std::lround(hauteur * ratio)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = hauteur > 0 ? double(largeur) / hauteur : 1.0;
    if (perspective == 1) {
        // The field scales with gainAngle and the distance with gainDist, so the two gains change
        // the framing independently.
        gluPerspective(gainAngle * champBase, aspect, planProche, planLointain);
    } else {
        const double h = demiHauteurOrtho();
        glOrtho(-h * aspect, h * aspect, -h, h, planProche, planLointain);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The pull-back along -z is set before placeCamera multiplies its rotations on, so those
    // rotations turn the scene about its origin and it is then seen from that distance.
    glTranslated(0.0, 0.0, -gainDist * distBase);
    placeCamera();
}

void VueGL::resizeGL(int w, int h)
{
    largeur = w;
    hauteur = h;
    majProjection();
}

void VueGL::paintGL()
{
    // A zero height, for a minimised or not yet sized window, skips the whole paint.
    if (hauteur <= 0)
        return;
    appliqueProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTranslated(translation[0], translation[1], translation[2]);
    dessineScene();
}

QImage VueGL::imageVue()
{
    return grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

void VueGL::initialiseHorsFenetre()
{
    initializeGL();
}

void VueGL::dessineHorsFenetre(int w, int h)
{
    // Resizes only when the size changes. The first call resizes unless w and h are both 0, since
    // largeur and hauteur start at 0.
    if (w != largeur || h != hauteur)
        resizeGL(w, h);
    paintGL();
}

void VueGL::confDialogSlot()
{
}

void VueGL::grabImageSlot()
{
    const QImage image = imageVue();
    const QString nom = demandeNomFichier(this, QStringLiteral("Sauve Image"), QStringLiteral("."),
                                          QStringLiteral("Fichier image (*.jpg)"));
    if (nom.isEmpty())
        return;
    // QImage::save without a format takes it from the file's suffix. A failed save only shows a
    // warning.
    if (!image.save(nom))
        QMessageBox::warning(this, QStringLiteral("ERREUR"),
                             QStringLiteral("Echec de l'écriture de l'image %1").arg(nom),
                             QMessageBox::Ok);
}

void VueGL::afficheHelpSlot()
{
    fenetreAide->show();
}

void VueGL::closeEvent(QCloseEvent *event)
{
    // The help window is parentless and top-level, so it has to be closed here or it would stay
    // open after the view closes.
    fenetreAide->close();
    QOpenGLWidget::closeEvent(event);
}
