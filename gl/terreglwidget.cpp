#include "gl/terreglwidget.h"

#include "sim/simulation.h"
#include "astro/lune.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "gl/outilsgl.h"
#include "sat/satgeo.h"

#include <QDialog>
#include <QCloseEvent>
#include <QLabel>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

const char *const TEXTE_AIDE =
    "<h4>Action touches clavier :</h4><ul><li>Flèches haut/bas : Rotation en site.</li><li>Flèches droite/gauche : Rotation en azimut.</li><li>Lettre E/e : Eloignement ou rapprochement.</li><<li>Echappement : Retour point de vue initial.</li></ul><h4>Menu contextuel :</h4><ul><li>Configuration :<br/>Affiche une boite de dialogue permettant de sélectionner divers points de vue.</li><li>Sauve Image :<br/>Permet de sauvegarder la vue de la fenêtre en image jpeg.</li><li>Help :<br/>Affiche cette aide.</li></ul>";

constexpr int COTE_PREFERE_PX = 720;
constexpr double LOINTAIN_M = 1000.0 * UA_M;  // far plane of every viewpoint
constexpr double FRACTION_CHAMP_TRANSLATION = 0.1;  // X, Y, Z: part of the framed half-height per press
// Earth views (0, 2, 3, 4): 1 degree from three mean Moon distances.
constexpr double CHAMP_TERRE_DEG = 1.0;
constexpr double DIST_TERRE_M = 3.0 * DIST_LUNE_MOY_M;
constexpr double PROCHE_TERRE_M = TERRE_RAYON_EQ_M / 10.0;
// From a satellite: 90 degrees, 10 m behind the model.
constexpr double CHAMP_SATELLITE_DEG = 90.0;
constexpr double DIST_SATELLITE_M = 10.0;
constexpr double PROCHE_SATELLITE_M = 1.0;
// Moon views (5, 6): 0.8 degree from the mean Moon distance.
constexpr double CHAMP_LUNE_DEG = 0.8;
constexpr double DIST_LUNE_M = DIST_LUNE_MOY_M;
constexpr double PROCHE_LUNE_M = DIST_LUNE_MOY_M / 100.0;
// Earth-Moon system (7): 30 degrees from 4.5 mean Moon distances frames a circle of
// 464 000 km, the Moon's orbit (apogee 406 700 km) with a margin.
constexpr double CHAMP_SYSTEME_DEG = 30.0;
constexpr double DIST_SYSTEME_M = 4.5 * DIST_LUNE_MOY_M;
constexpr double PROCHE_SYSTEME_M = TERRE_RAYON_EQ_M / 10.0;

constexpr int TRANCHES_TERRE = 48;
constexpr int TRANCHES_LUNE = 24;
constexpr GLfloat TAILLE_POINT_COURANT_PX = 5.0f;
constexpr GLfloat TAILLE_POINT_PX = 2.0f;
constexpr GLfloat TAILLE_POINT_LUNE_PX = 3.0f;

// Satellite model, metres (multiplied by the scale).
constexpr double RAYON_CORPS = 0.9;          // body hexagon, circumradius
constexpr double LARGEUR_PANNEAU = 2.1;      // blade, outward from the body
constexpr double Z_BAS_CORPS = -1.6;
constexpr double Z_BOUT_ADAPTATEUR = -1.9;
constexpr double RAYON_BOUT_ADAPTATEUR = 0.3;
constexpr double RAYON_HAUT_ADAPTATEUR = 0.4;
constexpr double Z_HAUT_CORPS = 0.0;
constexpr double Z_PLATEAU = 0.85;
constexpr double RAYON_HAUT_SECTION = 0.625;
constexpr double RAYON_OBJECTIF = 0.325;
constexpr double Z_OBJECTIF = 0.9;
constexpr double RAYON_PLATEAU_GRAND = 0.75;
constexpr double Z_HAUT_FUT = 1.15;
constexpr double X_ANTENNE = 0.625;
constexpr double DEMI_DIAG_ANTENNE = 0.05;
constexpr double LONGUEUR_CHAMP = 1.0e6;                 // field-of-view fan, 1000 km
constexpr double PENTE_CHAMP = 0.0436609416367708;       // tan(2.5 deg)

const GLfloat COULEUR_CELLULES[3] = {0.106f, 0.137f, 0.318f};
const GLfloat COULEUR_DOS_PANNEAU[3] = {0.765f, 0.765f, 0.765f};
const GLfloat COULEUR_OR[3] = {1.0f, 0.78f, 0.2f};
const GLfloat COULEUR_OBJECTIF[3] = {0.05f, 0.05f, 0.15f};
const GLfloat COULEUR_FUT[3] = {0.4f, 0.4f, 0.4f};
const GLfloat COULEUR_ANTENNE[3] = {0.8f, 0.65f, 0.15f};

constexpr double DEG = 3.141592653589793 / 180.0;

void sommet(double s, double r, double angleDeg, double z)
{
    glVertex3d(s * r * std::cos(angleDeg * DEG), s * r * std::sin(angleDeg * DEG), s * z);
}

// Fan of a regular polygon of n corners (one on +x), radius r at height z, seen from -z
// (vers = -1) or +z (vers = +1) as counter-clockwise.
void polygone(double s, int n, double r, double z, int vers)
{
    glNormal3d(0.0, 0.0, vers);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0.0, 0.0, s * z);
    for (int k = 0; k <= n; ++k)
        sommet(s, r, vers * 360.0 * k / n, z);
    glEnd();
}

// Six faces joining the hexagon of radius r1 at z1 (below) to that of radius r2 at z2,
// each with its horizontal outward normal.
void tronc(double s, double r1, double z1, double r2, double z2)
{
    glBegin(GL_QUADS);
    for (int k = 0; k < 6; ++k) {
        const double a1 = 60.0 * k, a2 = 60.0 * (k + 1), milieu = a1 + 30.0;
        glNormal3d(std::cos(milieu * DEG), std::sin(milieu * DEG), 0.0);
        sommet(s, r1, a1, z1);
        sommet(s, r1, a2, z1);
        sommet(s, r2, a2, z2);
        sommet(s, r2, a1, z2);
    }
    glEnd();
}

// The three blades, outward from the sides of the body facing 30, 150 and 270 degrees.
void panneaux(double s)
{
    glBegin(GL_QUADS);
    for (int k = 0; k < 3; ++k) {
        const double a1 = 120.0 * k, a2 = a1 + 60.0, milieu = a1 + 30.0;
        const double ux = LARGEUR_PANNEAU * std::cos(milieu * DEG);
        const double uy = LARGEUR_PANNEAU * std::sin(milieu * DEG);
        const double x1 = RAYON_CORPS * std::cos(a1 * DEG), y1 = RAYON_CORPS * std::sin(a1 * DEG);
        const double x2 = RAYON_CORPS * std::cos(a2 * DEG), y2 = RAYON_CORPS * std::sin(a2 * DEG);
        // counter-clockwise seen from +z
        glVertex3d(s * x1, s * y1, s * Z_BAS_CORPS);
        glVertex3d(s * (x1 + ux), s * (y1 + uy), s * Z_BAS_CORPS);
        glVertex3d(s * (x2 + ux), s * (y2 + uy), s * Z_BAS_CORPS);
        glVertex3d(s * x2, s * y2, s * Z_BAS_CORPS);
    }
    glEnd();
}

void matriceColonnes(Mat3 *F, const Vec3 axes[3])
{
    for (int j = 0; j < 3; ++j) {
        F->m[3 * j] = axes[j].x;
        F->m[3 * j + 1] = axes[j].y;
        F->m[3 * j + 2] = axes[j].z;
    }
}

} // namespace

GLuint creeModeleSatellite(double s)
{
    const GLuint liste = glGenLists(1);
    glNewList(liste, GL_COMPILE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);

    // Solar array: the cells face -z (clockwise front faces), the back faces +z.
    glFrontFace(GL_CW);
    glColor3fv(COULEUR_CELLULES);
    glNormal3d(0.0, 0.0, -1.0);
    panneaux(s);
    glFrontFace(GL_CCW);
    glColor3fv(COULEUR_DOS_PANNEAU);
    glNormal3d(0.0, 0.0, 1.0);
    panneaux(s);

    // Adapter end, body bottom, adapter, body, top section.
    glColor3fv(COULEUR_OR);
    polygone(s, 6, RAYON_BOUT_ADAPTATEUR, Z_BOUT_ADAPTATEUR, -1);
    polygone(s, 6, RAYON_CORPS, Z_BAS_CORPS, -1);
    tronc(s, RAYON_BOUT_ADAPTATEUR, Z_BOUT_ADAPTATEUR, RAYON_HAUT_ADAPTATEUR, Z_BAS_CORPS);
    tronc(s, RAYON_CORPS, Z_BAS_CORPS, RAYON_CORPS, Z_HAUT_CORPS);
    tronc(s, RAYON_CORPS, Z_HAUT_CORPS, RAYON_HAUT_SECTION, Z_PLATEAU);

    // Lens.
    glColor3fv(COULEUR_OBJECTIF);
    polygone(s, 12, RAYON_OBJECTIF, Z_OBJECTIF, 1);

    // Thin parts, seen from both sides.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_CULL_FACE);

    // Top plate: from the lens's corners at 0, 60, ... 300 degrees out to corners of radius
    // 0.75 (0, 120, 240 degrees) and 0.625 (60, 180, 300 degrees).
    glColor3fv(COULEUR_OR);
    glNormal3d(0.0, 0.0, 1.0);
    glBegin(GL_QUADS);
    for (int k = 0; k < 6; ++k) {
        const double a1 = 60.0 * k, a2 = 60.0 * (k + 1);
        const double r1 = k % 2 == 0 ? RAYON_PLATEAU_GRAND : RAYON_HAUT_SECTION;
        const double r2 = k % 2 == 0 ? RAYON_HAUT_SECTION : RAYON_PLATEAU_GRAND;
        sommet(s, RAYON_OBJECTIF, a1, Z_PLATEAU);
        sommet(s, r1, a1, Z_PLATEAU);
        sommet(s, r2, a2, Z_PLATEAU);
        sommet(s, RAYON_OBJECTIF, a2, Z_PLATEAU);
    }
    glEnd();

    // Instrument barrel.
    glColor3fv(COULEUR_FUT);
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= 12; ++k) {
        const double a = 30.0 * k;
        glNormal3d(std::cos(a * DEG), std::sin(a * DEG), 0.0);
        sommet(s, RAYON_OBJECTIF, a, Z_PLATEAU);
        sommet(s, RAYON_OBJECTIF, a, Z_HAUT_FUT);
    }
    glEnd();

    // Antenna rod: a square of half-diagonal 0.05 centred at (0.625, 0), corners on the axes.
    glColor3fv(COULEUR_ANTENNE);
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= 4; ++k) {
        const double a = 90.0 * (k % 4);
        const double nx = std::cos(a * DEG), ny = std::sin(a * DEG);
        glNormal3d(nx, ny, 0.0);
        glVertex3d(s * (X_ANTENNE + DEMI_DIAG_ANTENNE * nx), s * DEMI_DIAG_ANTENNE * ny, s * Z_PLATEAU);
        glVertex3d(s * (X_ANTENNE + DEMI_DIAG_ANTENNE * nx), s * DEMI_DIAG_ANTENNE * ny, s * Z_HAUT_FUT);
    }
    glEnd();

    // Field of view: a red glowing fan in the plane x = 0.
    const GLfloat rouge[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat noir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, rouge);
    glColor3f(1.0f, 0.0f, 0.0f);
    glNormal3d(1.0, 0.0, 0.0);
    glBegin(GL_TRIANGLES);
    glVertex3d(0.0, 0.0, s * Z_HAUT_FUT);
    glVertex3d(0.0, s * LONGUEUR_CHAMP * PENTE_CHAMP, s * LONGUEUR_CHAMP);
    glVertex3d(0.0, -s * LONGUEUR_CHAMP * PENTE_CHAMP, s * LONGUEUR_CHAMP);
    glEnd();
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, noir);
    glEndList();
    return liste;
}

TerreGLWidget::TerreGLWidget(Simulation *simulation)
    : VueGL(simulation, QSize(COTE_PREFERE_PX, COTE_PREFERE_PX))
{
    setWindowTitle(QStringLiteral("Vue 3D voisinage Terre"));
    definitAide(QStringLiteral("Aide Vue Terre"), QString::fromUtf8(TEXTE_AIDE));
    perspective = 1;
    gainAngle = 1.0;
    gainDist = 1.0;
    aziScene = aziInit = 0.0;
    sitScene = sitInit = 0.0;
    terrePDV = PDV_CELESTE;
    majCamera();
}

TerreGLWidget::~TerreGLWidget() = default;

const SatGeo *TerreGLWidget::satelliteCourant() const
{
    if (!sim || !sim->drawSatellites)
        return nullptr;
    const int i = sim->satCourant;
    if (i < 0 || i >= sim->satellites.size())
        return nullptr;
    const SatGeo *s = sim->satellites.at(i);
    if (!s || std::isnan(s->dateEtat) || !(s->distance > 0.0))
        return nullptr;
    return s;
}

int TerreGLWidget::pdvEffectif() const
{
    int v = terrePDV;
    if (v < 0 || v >= NB_PDV_TERRE)
        v = PDV_CELESTE;
    if (v == PDV_SATELLITE && !satelliteCourant())
        v = PDV_CELESTE;
    if ((v == PDV_LUNE_CENTRE || v == PDV_LUNE_LOCAL) && !(sim && sim->drawLune))
        v = PDV_CELESTE;
    return v;
}

void TerreGLWidget::majCamera()
{
    const int v = pdvEffectif();
    switch (v) {
    case PDV_SATELLITE:
        champBase = CHAMP_SATELLITE_DEG;
        distBase = DIST_SATELLITE_M;
        planProche = PROCHE_SATELLITE_M;
        break;
    case PDV_LUNE_CENTRE:
    case PDV_LUNE_LOCAL:
        champBase = CHAMP_LUNE_DEG;
        distBase = DIST_LUNE_M;
        planProche = PROCHE_LUNE_M;
        break;
    case PDV_SYSTEME:
        champBase = CHAMP_SYSTEME_DEG;
        distBase = DIST_SYSTEME_M;
        planProche = PROCHE_SYSTEME_M;
        break;
    default:
        champBase = CHAMP_TERRE_DEG;
        distBase = DIST_TERRE_M;
        planProche = PROCHE_TERRE_M;
        break;
    }
    planLointain = LOINTAIN_M;
    pdvCamera = v;
}

double TerreGLWidget::pasTranslation() const
{
    return FRACTION_CHAMP_TRANSLATION * demiHauteurOrtho();
}

void TerreGLWidget::majProjection()
{
    majCamera();
    update();
}

void TerreGLWidget::confDialogSlot()
{
    if (!dialogueConf)
        return;
    dialogueConf->setModal(false);
    dialogueConf->show();
}

void TerreGLWidget::closeEvent(QCloseEvent *event)
{
    if (dialogueConf)
        dialogueConf->close();
    VueGL::closeEvent(event);
}

void TerreGLWidget::initializeGL()
{
    initialiseEtatCommun();
    glEnable(GL_COLOR_MATERIAL);

    listeTerre = creeListeSphereTexturee(GLfloat(TERRE_RAYON_EQ_M), TRANCHES_TERRE, cheminTerre);
    listeLune = creeListeSphereTexturee(GLfloat(LUNE_RAYON_M), TRANCHES_LUNE, cheminLune);
    listeSatellite = creeModeleSatellite(1.0);
}

void TerreGLWidget::paintGL()
{
    // The switches, the satellite list or the current satellite may have changed the
    // viewpoint actually shown since the last camera set-up.
    if (pdvEffectif() != pdvCamera)
        majCamera();
    VueGL::paintGL();
}

void TerreGLWidget::placeCamera()
{
    switch (pdvCamera) {
    case PDV_ZENITH_LOCAL:
        glRotated(-90.0, 0.0, 0.0, 1.0);
        glRotated(aziScene, 1.0, 0.0, 0.0);
        glRotated(sitScene, 0.0, 1.0, 0.0);
        break;
    case PDV_SATELLITE:
        glRotated(aziScene, 0.0, 1.0, 0.0);
        glRotated(sitScene + 180.0, 1.0, 0.0, 0.0);
        break;
    case PDV_CELESTE:
    case PDV_ECLIPTIQUE:
    case PDV_SOLEIL:
        glRotated(sitScene - 90.0, 1.0, 0.0, 0.0);
        glRotated(-aziScene - 90.0, 0.0, 0.0, 1.0);
        break;
    case PDV_SYSTEME:
        // from the north of the ecliptic; the arrows tilt and turn the camera
        glRotated(sitScene, 1.0, 0.0, 0.0);
        glRotated(-aziScene, 0.0, 0.0, 1.0);
        break;
    default:
        break;
    }
}

void TerreGLWidget::dessineScene()
{
    const int v = pdvCamera;
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat ambiante[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat speculaire[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambiante);
    glMaterialfv(GL_FRONT, GL_SPECULAR, speculaire);
    glMaterialf(GL_FRONT, GL_SHININESS, 32.0f);

    if (v == PDV_LUNE_CENTRE || v == PDV_LUNE_LOCAL) {
        dessineLuneSeule(v);
        return;
    }

    double G[16];
    const SatGeo *S = nullptr;
    switch (v) {
    case PDV_ZENITH_LOCAL:
        glMultMatrixd(m3_togl_t(G, &obsFrame));
        break;
    case PDV_SATELLITE: {
        S = satelliteCourant();
        if (!S)  // paintGL re-derives the viewpoint first: not reached
            return;
        // The scene gets a near plane of its own, half way to the ground: with the model's
        // plane of 1 m the depth buffer could not tell the Earth from the far plane.
        const double proche = planProche;
        planProche = std::max(proche, 0.5 * (S->distance - TERRE_RAYON_EQ_M + gainDist * distBase));
        appliqueProjection();
        planProche = proche;
        glTranslated(translation[0], translation[1], translation[2]);
        // Frame of the satellite looking down: along-track, minus the orbit normal, nadir.
        glTranslated(0.0, 0.0, S->distance);
        glRotated(180.0, 1.0, 0.0, 0.0);
        glMultMatrixd(m3_togl_t(G, &S->repereOrbital));
        break;
    }
    case PDV_ECLIPTIQUE:
        glRotated(-epsDeg, 1.0, 0.0, 0.0);
        break;
    case PDV_SOLEIL:
    case PDV_SYSTEME:
        glRotated(-rad2deg(sunLon), 0.0, 0.0, 1.0);
        glRotated(-epsDeg, 1.0, 0.0, 0.0);
        break;
    default:
        break;
    }

    const GLfloat lumiere[4] = {GLfloat(sunDir.x), GLfloat(sunDir.y), GLfloat(sunDir.z), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lumiere);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glMultMatrixd(m3_togl(G, &earthRot));
    glCallList(listeTerre);
    glPopMatrix();

    if (sim && sim->drawLune) {
        glPushMatrix();
        glTranslated(moonPos.x, moonPos.y, moonPos.z);
        glMultMatrixd(m3_togl(G, &moonOrient));
        glCallList(listeLune);
        glPopMatrix();
        if (v == PDV_SYSTEME) {
            // At this scale the Moon is a pixel wide: a grey point shows where it is.
            glDisable(GL_LIGHTING);
            glPointSize(TAILLE_POINT_LUNE_PX);
            glColor3f(0.7f, 0.7f, 0.7f);
            glBegin(GL_POINTS);
            glVertex3d(moonPos.x, moonPos.y, moonPos.z);
            glEnd();
            glColor3f(1.0f, 1.0f, 1.0f);
            glEnable(GL_LIGHTING);
        }
    }

    dessineSatellites(v);

    if (S) {
        // The model in front of everything, with the camera's own planes.
        glClear(GL_DEPTH_BUFFER_BIT);
        appliqueProjection();
        glTranslated(translation[0], translation[1], translation[2]);
        glEnable(GL_LIGHTING);
        glCallList(listeSatellite);
        glColor3f(1.0f, 1.0f, 1.0f);
        glDisable(GL_LIGHTING);
    }
}

void TerreGLWidget::dessineLuneSeule(int v)
{
    double G[16];
    glTranslated(0.0, 0.0, -gainDist * (moonDist - DIST_LUNE_MOY_M));
    glRotated(sitScene - 90.0, 1.0, 0.0, 0.0);
    glRotated(90.0 - aziScene, 0.0, 0.0, 1.0);
    Mat3 F;
    matriceColonnes(&F, v == PDV_LUNE_CENTRE ? moonBasis : moonSkyAxes);
    glMultMatrixd(m3_togl_t(G, &F));
    const GLfloat lumiere[4] = {GLfloat(sunDir.x), GLfloat(sunDir.y), GLfloat(sunDir.z), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lumiere);
    glMultMatrixd(m3_togl(G, &moonOrient));
    glCallList(listeLune);
}

void TerreGLWidget::dessineSatellites(int v)
{
    if (!sim || !sim->drawSatellites)
        return;
    glDisable(GL_LIGHTING);
    const QList<SatGeo *> &liste = sim->satellites;
    for (int i = 0; i < liste.size(); ++i) {
        const SatGeo *s = liste.at(i);
        if (!s || std::isnan(s->dateEtat))
            continue;
        if (i == sim->satCourant) {
            if (v == PDV_SATELLITE)
                continue;
            glPointSize(TAILLE_POINT_COURANT_PX);
            glColor3f(1.0f, 0.0f, 0.0f);
        } else {
            glPointSize(TAILLE_POINT_PX);
            glColor3f(0.0f, 1.0f, 0.0f);
        }
        glBegin(GL_POINTS);
        glVertex3d(s->position.x, s->position.y, s->position.z);
        glEnd();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}
