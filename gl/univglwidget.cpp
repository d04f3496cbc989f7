#include "gl/univglwidget.h"

#include "astro/constantes.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/vecmat.h"
#include "gl/outilsgl.h"

#include <cmath>

namespace {

const char *const TEXTE_AIDE =
    "Dans cette vue du système solaire les distances du Soleil aux planètes<br/>sont respectées, sauf pour Uranus et Neptune (multipliées par 3/4).<br/>Les dimensions des planètes et de la Lune sont multipliées par 500,<br/>sauf Uranus et Neptune multipliées par 1000.<br/>La dimension du Soleil est multipliée par 10.<h4>Action touches clavier :</h4><ul><li>Flèches haut/bas : Rotation en site.</li><li>Flèches droite/gauche : Rotation en azimut.</li><li>Lettre E/e : Eloignement ou rapprochement.</li><<li>Echappement : Retour point de vue initial.</li></ul><h4>Menu contextuel :</h4><ul><li>Configuration :<br/>Affiche une boite de dialogue permettant ?? A faire</li><li>Sauve Image :<br/>Permet de sauvegarder la vue de la fenêtre en image jpeg.</li><li>Help :<br/>Affiche cette aide.</li></ul>";

constexpr double CHAMP_DEG = 45.0;        // vertical field at gainAngle 1
constexpr double DISTANCE_UA = 3.0;       // camera distance from the Sun at gainDist 1
constexpr double SITE_INITIAL_DEG = 30.0; // camera elevation above the ecliptic at start
constexpr double PLAN_PROCHE_UA = 0.0001;
constexpr double PLAN_LOINTAIN_UA = 100000.0;
constexpr double QUART_DE_TOUR_DEG = 90.0;

// Drawn radius of each body (m; 500 times the true radius, Uranus and Neptune 1000 times, the
// Sun 10 times), in the order of UnivGLWidget::Corps.
constexpr double RAYON_M[UnivGLWidget::NB_CORPS] = {
    1220000000.0, 3025000000.0, 3185000000.0, 1695000000.0, 34950000000.0,
    29100000000.0, 25400000000.0, 24600000000.0, 500.0 * 1737400.0, 6960000000.0};
constexpr int FACETTES = 12;       // slices and stacks of every sphere
constexpr int FACETTES_LUNE = 24;

// Colour of each planet (untextured spheres and orbits). Jupiter's is over range on purpose:
// the colour buffer clamps it to (1, 1, 0.2).
constexpr GLfloat COULEUR[8][3] = {{0.2f, 0.2f, 0.2f}, {1.0f, 1.0f, 0.0f}, {0.47f, 0.71f, 1.0f},
                                   {1.0f, 0.0f, 0.0f}, {7.0f, 7.0f, 0.2f}, {1.0f, 1.0f, 0.0f},
                                   {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

// Fixed elements of the drawn orbits: a (AU), e, argument of perihelion, inclination, node (rad).
struct ElementsOrbite {
    double a, e, omega, i, noeud;
};
constexpr ElementsOrbite ORBITE[8] = {
    {0.387, 0.206, 0.50824, 0.12217, 0.843},     {0.723, 0.0068, 0.95731, 0.05934, 1.3387},
    {1.0, 0.0167, 1.79594, 0.0, 0.0},            {1.524, 0.093, 5.00037, 0.03229, 0.8657},
    {5.202, 0.048, 4.7822, 0.02278, 1.7523},     {9.555, 0.055, 5.91318, 0.04335, 1.984},
    {19.2, 0.046, 1.71042, 0.01344, 1.2915},     {30.1, 0.0086, 4.81711, 0.03089, 2.3}};
constexpr int POINTS_ORBITE = 60;

bool lointaine(int k)
{
    return k == UnivGLWidget::Uranus || k == UnivGLWidget::Neptune;
}

// Closed line of the orbit of planet k, points at equal steps of eccentric anomaly.
GLuint creeListeOrbite(int k)
{
    const ElementsOrbite &o = ORBITE[k];
    const double a = lointaine(k) ? UnivGLWidget::ECHELLE_LOINTAINES * o.a : o.a;
    const double b = a * std::sqrt(1.0 - o.e * o.e);
    const GLuint liste = glGenLists(1);
    glNewList(liste, GL_COMPILE);
    glBegin(GL_LINE_LOOP);
    for (int n = 0; n < POINTS_ORBITE; ++n) {
        const double E = DEUX_PI * n / POINTS_ORBITE;
        const double x1 = a * (std::cos(E) - o.e);
        const double y1 = b * std::sin(E);
        const double xp = x1 * std::cos(o.omega) - y1 * std::sin(o.omega);
        const double yp = x1 * std::sin(o.omega) + y1 * std::cos(o.omega);
        glVertex3d(xp * std::cos(o.noeud) - yp * std::sin(o.noeud) * std::cos(o.i),
                   xp * std::sin(o.noeud) + yp * std::cos(o.noeud) * std::cos(o.i),
                   yp * std::sin(o.i));
    }
    glEnd();
    glEndList();
    return liste;
}

// Multiplies the current matrix by eclToEq^T M: the frame that M turns into Rc, expressed in
// the ecliptic of date.
void multiplieDansEcliptique(const Mat3 &M)
{
    Mat3 P;
    m3_tmul(&P, &eclToEq, &M);
    double G[16];
    glMultMatrixd(m3_togl(G, &P));
}

} // namespace

UnivGLWidget::UnivGLWidget(Simulation *simulation)
    : VueGL(simulation, QSize(1024, 512))
{
    setWindowTitle(QStringLiteral("Vue 3D système solaire"));
    definitAide(QStringLiteral("Aide Vue Système Solaire"), QString::fromUtf8(TEXTE_AIDE));
    champBase = CHAMP_DEG;
    distBase = DISTANCE_UA;
    aziScene = aziInit = 0.0;
    sitScene = sitInit = SITE_INITIAL_DEG;
    planProche = PLAN_PROCHE_UA;
    planLointain = PLAN_LOINTAIN_UA;
    texturesCorps[Soleil] = QStringLiteral(":/leSoleil");
    texturesCorps[Lune] = QStringLiteral(":/laLune");
    texturesCorps[Mercure] = QStringLiteral(":/Mercure");
    texturesCorps[Venus] = QStringLiteral(":/Venus");
    texturesCorps[Terre] = QStringLiteral(":/laTerre");
    texturesCorps[Mars] = QStringLiteral(":/Mars");
    texturesCorps[Jupiter] = QStringLiteral(":/Jupiter");
}

void UnivGLWidget::initializeGL()
{
    initialiseEtatCommun();

    const int ordre[NB_CORPS] = {Soleil, Lune, Mercure, Venus, Terre, Mars, Jupiter, Saturne,
                                 Uranus, Neptune};
    for (int k : ordre) {
        const GLfloat rayon = GLfloat(RAYON_M[k] / UA_M);
        const int n = k == Lune ? FACETTES_LUNE : FACETTES;
        listesCorps[k] = texturesCorps[k].isEmpty()
            ? creeListeSphere(rayon, n)
            : creeListeSphereTexturee(rayon, n, texturesCorps[k]);
    }
    for (int k = 0; k < NB_PLANETES; ++k)
        listesOrbites[k] = creeListeOrbite(k);
}

void UnivGLWidget::majProjection()
{
    champBase = CHAMP_DEG;
    distBase = DISTANCE_UA;
    planProche = PLAN_PROCHE_UA;
    planLointain = PLAN_LOINTAIN_UA;
    update();
}

void UnivGLWidget::placeCamera()
{
    glRotated(sitScene - QUART_DE_TOUR_DEG, 1.0, 0.0, 0.0);
    glRotated(-aziScene - QUART_DE_TOUR_DEG, 0.0, 0.0, 1.0);
}

void UnivGLWidget::dessineScene()
{
    glEnable(GL_LIGHTING);
    // The Sun is the light: a point light at the origin of the scene.
    const GLfloat positionSoleil[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, positionSoleil);

    // Textured bodies: white diffuse material, modulated by their pictures.
    const GLfloat blanc[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat noir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat speculaire[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glColor4fv(blanc);
    glDisable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, blanc);
    glMaterialfv(GL_FRONT, GL_AMBIENT, noir);
    glMaterialfv(GL_FRONT, GL_SPECULAR, speculaire);
    glMaterialf(GL_FRONT, GL_SHININESS, 32.0f);

    // The Sun, unlit: the source of the light shows its own picture.
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glCallList(listesCorps[Soleil]);
    glPopMatrix();
    glEnable(GL_LIGHTING);

    for (int k = 0; k < NB_PLANETES; ++k) {
        const PlaneteHelio &p = planetHelio[k];
        const double f = lointaine(k) ? ECHELLE_LOINTAINES : 1.0;
        const bool couleurUnie = texturesCorps[k].isEmpty();
        glPushMatrix();
        glTranslated(f * p.x, f * p.y, f * p.z);
        if (k == Terre) {
            glPushMatrix();
            glTranslated(distLuneVue * moonEcl.x, distLuneVue * moonEcl.y, distLuneVue * moonEcl.z);
            multiplieDansEcliptique(moonOrient);
            glCallList(listesCorps[Lune]);
            glPopMatrix();
            multiplieDansEcliptique(earthRot);
        } else if (couleurUnie) {
            glEnable(GL_COLOR_MATERIAL);
            glColor3fv(COULEUR[k]);
        }
        glCallList(listesCorps[k]);
        if (couleurUnie) {
            glColor4fv(blanc);  // taken into the diffuse material before tracking stops
            glDisable(GL_COLOR_MATERIAL);
        }
        glPopMatrix();
    }

    glDisable(GL_LIGHTING);
    for (int k = 0; k < NB_PLANETES; ++k) {
        glColor3fv(COULEUR[k]);
        glCallList(listesOrbites[k]);
    }
    glColor4fv(blanc);
}
