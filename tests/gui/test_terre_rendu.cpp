// The Earth-neighbourhood view in the running program: rendered frames checked at pixels that
// only a correct scene gives. The expected places are computed here, independently of the
// program, with textbook formulas: Julian day (Meeus, Astronomical Algorithms, 2nd ed.,
// eq. 7.1), Greenwich mean sidereal time (eq. 12.4), the Sun of low accuracy (ch. 25), the
// Moon's main periodic terms (ch. 47, the ten largest of tables 47.A and 47.B), and the
// pinhole projection of the camera each viewpoint describes. Textures are read back from
// the built-in Earth picture (equirectangular, longitude -180 at the left edge).
#include <QtTest>

#include <QAction>
#include <QImage>
#include <QTemporaryDir>

#include <GL/glu.h>

#include <cmath>

#include "app/caelora.h"
#include "astro/reperes.h"
#include "gl/outilsgl.h"
#include "gl/terreglwidget.h"
#include "gl/vuegl.h"
#include "sat/satgeo.h"
#include "essai_gl.h"
#include "instant_essai.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr int COTE_PX = 720;                  // the view's preferred size, square
constexpr double C_PX = COTE_PX / 2.0;        // centre of the window (pixel edges)
constexpr double RT_M = 6378136.6;            // Earth's equatorial radius, m
constexpr double D_TERRE_M = 3.0 * 385000560.0;  // camera distance of the Earth views, m
constexpr double tolPx = 2.0;                 // pixels
constexpr int tolCouleur = 24;                // 8-bit levels
constexpr QRgb FOND = 0xff0d0d0d;             // clear colour 0.05 -> 13

// --- independent astronomy -----------------------------------------------------------

// Julian day of a Gregorian date at h hours UT (Meeus eq. 7.1).
double jourJulien(int an, int mois, int jour, double h)
{
    if (mois <= 2) {
        an -= 1;
        mois += 12;
    }
    const int A = an / 100;
    const int B = 2 - A + A / 4;
    return std::floor(365.25 * (an + 4716)) + std::floor(30.6001 * (mois + 1)) + jour + B - 1524.5
        + h / 24.0;
}

double instantUT(double jj)
{
    return (jj - 2451545.0) * 86400.0;
}

// Greenwich mean sidereal time, degrees (Meeus eq. 12.4).
double tsmgDeg(double jj)
{
    const double T = (jj - 2451545.0) / 36525.0;
    return std::fmod(280.46061837 + 360.98564736629 * (jj - 2451545.0) + 0.000387933 * T * T
                         - T * T * T / 38710000.0,
                     360.0);
}

struct Equatorial {
    double alpha, delta;  // rad
    double dist;          // m
};

// Sun of low accuracy, mean equinox of date (Meeus ch. 25).
Equatorial soleil(double jj)
{
    const double T = (jj - 2451545.0) / 36525.0;
    const double L0 = 280.46646 + 36000.76983 * T;
    const double M = (357.52911 + 35999.05029 * T) * DEG;
    const double C = (1.914602 - 0.004817 * T) * std::sin(M) + 0.019993 * std::sin(2 * M)
        + 0.000289 * std::sin(3 * M);
    const double lambda = (L0 + C) * DEG;
    const double eps = (23.439291 - 0.0130042 * T) * DEG;
    return {std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)),
            std::asin(std::sin(eps) * std::sin(lambda)), 1.496e11};
}

// Moon from the main terms of Meeus ch. 47 (about 0.1 deg, 500 km).
Equatorial lune(double jj)
{
    const double T = (jj - 2451545.0) / 36525.0;
    const double Lp = 218.3164477 + 481267.88123421 * T;
    const double D = (297.8501921 + 445267.1114034 * T) * DEG;
    const double M = (357.5291092 + 35999.0502909 * T) * DEG;
    const double Mp = (134.9633964 + 477198.8675055 * T) * DEG;
    const double F = (93.2720950 + 483202.0175233 * T) * DEG;
    const double l = Lp + 6.288774 * std::sin(Mp) + 1.274027 * std::sin(2 * D - Mp)
        + 0.658314 * std::sin(2 * D) + 0.213618 * std::sin(2 * Mp) - 0.185116 * std::sin(M)
        - 0.114332 * std::sin(2 * F) + 0.058793 * std::sin(2 * D - 2 * Mp)
        + 0.057066 * std::sin(2 * D - M - Mp) + 0.053322 * std::sin(2 * D + Mp)
        + 0.045758 * std::sin(2 * D - M);
    const double b = 5.128122 * std::sin(F) + 0.280602 * std::sin(Mp + F) + 0.277693 * std::sin(Mp - F)
        + 0.173237 * std::sin(2 * D - F) + 0.055413 * std::sin(2 * D - Mp + F)
        + 0.046271 * std::sin(2 * D - Mp - F);
    const double km = 385000.56 - 20905.355 * std::cos(Mp) - 3699.111 * std::cos(2 * D - Mp)
        - 2955.968 * std::cos(2 * D) - 569.925 * std::cos(2 * Mp) + 48.888 * std::cos(M)
        + 246.158 * std::cos(2 * D - 2 * Mp) - 152.138 * std::cos(2 * D - M - Mp)
        - 170.733 * std::cos(2 * D + Mp) - 204.586 * std::cos(2 * D - M);
    const double lam = l * DEG, bet = b * DEG, eps = (23.439291 - 0.0130042 * T) * DEG;
    const double x = std::cos(bet) * std::cos(lam);
    const double y = std::cos(bet) * std::sin(lam) * std::cos(eps) - std::sin(bet) * std::sin(eps);
    const double z = std::cos(bet) * std::sin(lam) * std::sin(eps) + std::sin(bet) * std::cos(eps);
    return {std::atan2(y, x), std::asin(z), km * 1000.0};
}

struct P3 {
    double x, y, z;
};

P3 cartesien(const Equatorial &e, double r)
{
    return {r * std::cos(e.delta) * std::cos(e.alpha), r * std::cos(e.delta) * std::sin(e.alpha),
            r * std::sin(e.delta)};
}

// Celestial-frame viewpoint: camera on +x at distance D, y to the right, z up, vertical
// field fovDeg; the pixel of a point of the frame (m).
QPointF pixelCeleste(const P3 &p, double D, double fovDeg)
{
    const double k = C_PX / std::tan(0.5 * fovDeg * DEG) / (D - p.x);
    return QPointF(C_PX + k * p.y, C_PX - k * p.z);
}

int gris(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

QString rgb(QRgb c)
{
    return QString("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Mean colour of a square of side 2k + 1 around (x, y).
QRgb moyenne(const QImage &im, int x, int y, int k)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int j = -k; j <= k; ++j)
        for (int i = -k; i <= k; ++i) {
            const QRgb c = im.pixel(x + i, y + j);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    return qRgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
}

// The satellite model alone, lit from the camera with no specular or ambient light, so that
// a face turned to the camera shows its colour exactly. Orthographic box of half-height 5 m
// seen from 5 m.
class VueModele : public VueGL
{
public:
    VueModele() : VueGL(nullptr, QSize(COTE_PX, COTE_PX))
    {
        champBase = 90.0;
        distBase = 5.0;
        perspective = 0;
        planProche = 0.1;
        planLointain = 100.0;
    }
    void majProjection() override { update(); }
    double rotX = 0.0, rotY = 0.0;

protected:
    void initializeGL() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        liste = creeModeleSatellite(1.0);
    }
    void placeCamera() override
    {
        glRotated(rotX, 1.0, 0.0, 0.0);
        glRotated(rotY, 0.0, 1.0, 0.0);
    }
    void dessineScene() override
    {
        const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const GLfloat un[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const GLfloat direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        glPushMatrix();
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glPopMatrix();
        glLightfv(GL_LIGHT0, GL_DIFFUSE, un);
        glLightfv(GL_LIGHT0, GL_AMBIENT, zero);
        glLightfv(GL_LIGHT0, GL_SPECULAR, zero);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, zero);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glCallList(liste);
    }

private:
    GLuint liste = 0;
};

} // namespace

class TestTerreRendu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void depuisLeSoleilDisqueEclaire();
    void terminateurAuSolsticeDeJuin();
    void pointSubsolaireAuZenith();
    void couleursSousLObservateur_data();
    void couleursSousLObservateur();
    void luneASaPlace();
    void satellitesEtProfondeur();
    void depuisSatelliteLeSol();
    void modeleSatellite_data();
    void modeleSatellite();
    void systemeTerreLune();
    void textureIllisible();

private:
    Caelora *m = nullptr;
    TerreGLWidget *vue = nullptr;   // the program's view, real textures
    TerreGLWidget *grise = nullptr; // a second view with a uniform grey Earth
    QTemporaryDir dossier;
    QImage carte;                   // the built-in Earth picture

    QImage rendre(TerreGLWidget *v, int pdv)
    {
        v->terrePDV = pdv;
        v->majProjection();
        return v->imageVue();
    }
    void montre(QWidget *w)
    {
        w->resize(COTE_PX, COTE_PX);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("window not exposed");
    }
    void placeSatellites(const QList<SatGeo *> &liste, double t)
    {
        qDeleteAll(m->sim.satellites);
        m->sim.satellites = liste;
        m->sim.satCourant = 0;
        m->sim.drawSatellites = true;
        m->sim.calculeScene(t);
    }
    // Texture colour at a geographic place (degrees).
    QRgb texture(double lonDeg, double latDeg) const
    {
        const int x = std::min(carte.width() - 1, int((lonDeg + 180.0) / 360.0 * carte.width()));
        const int y = std::min(carte.height() - 1, int((90.0 - latDeg) / 180.0 * carte.height()));
        return carte.pixel(x, y);
    }
};

void TestTerreRendu::initTestCase()
{
    fixeInstantEssai();
    carte = QImage(":/laTerre");
    QVERIFY(!carte.isNull());
    QImage grisUni(64, 32, QImage::Format_RGB32);
    grisUni.fill(qRgb(200, 200, 200));
    QVERIFY(grisUni.save(dossier.filePath("gris.png")));

    m = new Caelora;
    m->show();
    QAction *affiche = nullptr;
    for (QAction *a : m->actions())
        if (a->text() == QStringLiteral("&Affichage Terre"))
            affiche = a;
    QVERIFY(affiche);
    m->terreView->resize(COTE_PX, COTE_PX);
    affiche->trigger();
    vue = m->terreView;
    QVERIFY(QTest::qWaitForWindowExposed(vue));

    grise = new TerreGLWidget(&m->sim);
    grise->cheminTerre = dossier.filePath("gris.png");
    montre(grise);
}

void TestTerreRendu::cleanupTestCase()
{
    delete grise;
    delete m;
}

void TestTerreRendu::init()
{
    for (TerreGLWidget *v : {vue, grise}) {
        v->gainAngle = 1.0;
        v->gainDist = 1.0;
        v->aziScene = v->sitScene = 0.0;
        v->perspective = 1;
        v->translation[0] = v->translation[1] = v->translation[2] = 0.0;
    }
    m->sim.drawLune = true;
    m->sim.drawSatellites = false;
    m->sim.satCourant = 0;
    setObserver(0.0, 45.0 * DEG);
}

// From the Sun the disc facing the camera is lit, with the Earth's radius at the distance of
// the view; turned half round, the camera sees the night side.
void TestTerreRendu::depuisLeSoleilDisqueEclaire()
{
    m->sim.calculeScene(instantUT(jourJulien(2024, 5, 10, 7.5)));
    QImage im = rendre(grise, PDV_SOLEIL);
    QVERIFY2(gris(im.pixel(360, 360)) > 180, qPrintable(rgb(im.pixel(360, 360))));
    // angular radius asin(R / D) as a pixel radius of the 1 degree field
    const double rPx = std::tan(std::asin(RT_M / D_TERRE_M)) / std::tan(0.5 * DEG) * C_PX;
    int bord = COTE_PX - 1;
    while (bord > 360 && im.pixel(bord, 360) == FOND)
        --bord;
    QVERIFY2(std::abs(bord + 1 - (C_PX + rPx)) <= tolPx, qPrintable(QString("limb at %1, expected %2").arg(bord + 1).arg(C_PX + rPx)));

    for (int i = 0; i < 360; ++i)
        QTest::keyClick(grise, Qt::Key_Left);
    QCOMPARE(grise->aziScene, -180.0);
    im = grise->imageVue();
    QVERIFY2(gris(im.pixel(360, 360)) < 5, qPrintable(rgb(im.pixel(360, 360))));
    QVERIFY2(gris(im.pixel(int(C_PX + 0.9 * rPx), 360)) < 5, "the far side is dark to its limb");
    QCOMPARE(im.pixel(int(C_PX + rPx + 3), 360), FOND);
}

// June solstice, celestial frame seen from the vernal equinox's direction: the Sun is to the
// right (+y) and 23.4 deg north, so the right half is lit, the left dark, and the north pole
// region is lit while the south pole region is in the night.
void TestTerreRendu::terminateurAuSolsticeDeJuin()
{
    const double jj = jourJulien(2024, 6, 20, 20.85);
    m->sim.calculeScene(instantUT(jj));
    const Equatorial s = soleil(jj);
    const QImage im = rendre(grise, PDV_CELESTE);
    const double rPx = std::tan(std::asin(RT_M / D_TERRE_M)) / std::tan(0.5 * DEG) * C_PX;
    // Screen points (u right, w up, in Earth radii) and the cosine of the Sun's incidence there.
    struct Point {
        double u, w;
    };
    const Point points[] = {{0.6, 0.0}, {-0.6, 0.0}, {0.0, 0.6}, {0.0, -0.6}, {0.5, -0.5}, {-0.5, 0.5}};
    const P3 sd = cartesien(s, 1.0);
    // half-way vector between the Sun and the camera's axis (+x), for the specular part
    const double nh = std::sqrt((sd.x + 1) * (sd.x + 1) + sd.y * sd.y + sd.z * sd.z);
    const P3 h{(sd.x + 1) / nh, sd.y / nh, sd.z / nh};
    for (const Point &p : points) {
        const double nx = std::sqrt(1.0 - p.u * p.u - p.w * p.w);
        const double incidence = nx * sd.x + p.u * sd.y + p.w * sd.z;
        const double speculaire = 255.0 * 0.25 * std::pow(std::max(0.0, nx * h.x + p.u * h.y + p.w * h.z), 32.0);
        const QRgb c = im.pixel(int(C_PX + p.u * rPx), int(C_PX - p.w * rPx));
        const QString quoi = QString("point (%1, %2): incidence %3, pixel %4").arg(p.u).arg(p.w).arg(incidence).arg(rgb(c));
        if (incidence > 0.2)
            QVERIFY2(std::abs(gris(c) - (200.0 * incidence + speculaire)) < tolCouleur, qPrintable(quoi));
        else if (incidence < -0.05)
            QVERIFY2(gris(c) < 5, qPrintable(quoi));
    }
}

// At the March equinox at noon in Greenwich, an observer at the sub-solar point (from the
// Sun's right ascension and declination and the sidereal time) has the brightest spot of
// the disc at the picture's centre in "vue Terre du zénith local"; 90 degrees farther east
// the Sun sets: the west half (left) is lit and the east half (right) dark.
void TestTerreRendu::pointSubsolaireAuZenith()
{
    const double jj = jourJulien(2024, 3, 20, 12.0);
    const Equatorial s = soleil(jj);
    const double lon = std::remainder(s.alpha / DEG - tsmgDeg(jj), 360.0);
    const double lat = s.delta / DEG;
    QVERIFY(std::abs(lon) < 3.0 && std::abs(lat) < 0.5);  // in the Gulf of Guinea
    QVERIFY(setObserver(lon * DEG, lat * DEG));
    m->sim.calculeScene(instantUT(jj));
    QImage im = rendre(grise, PDV_ZENITH_LOCAL);
    int maxi = 0;
    for (int y = 100; y < 620; ++y)
        for (int x = 100; x < 620; ++x)
            maxi = std::max(maxi, gris(im.pixel(x, y)));
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 100; y < 620; ++y)
        for (int x = 100; x < 620; ++x)
            if (gris(im.pixel(x, y)) >= maxi - 2) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    QVERIFY(n > 0);
    QVERIFY2(std::hypot(sx / n - C_PX, sy / n - C_PX) <= tolPx,
             qPrintable(QString("brightest at (%1, %2)").arg(sx / n).arg(sy / n)));

    QVERIFY(setObserver((lon + 90.0) * DEG, lat * DEG));
    im = rendre(grise, PDV_ZENITH_LOCAL);
    QVERIFY2(gris(im.pixel(360 - 120, 360)) > 100, qPrintable(rgb(im.pixel(240, 360))));
    QVERIFY2(gris(im.pixel(360 + 120, 360)) < 5, qPrintable(rgb(im.pixel(480, 360))));
}

void TestTerreRendu::couleursSousLObservateur_data()
{
    QTest::addColumn<double>("lonDeg");
    QTest::addColumn<double>("latDeg");
    QTest::newRow("Paris") << 2.35 << 48.85;
    QTest::newRow("Sahara") << 10.0 << 23.0;
    QTest::newRow("Atlantique") << -30.0 << 35.0;
    QTest::newRow("Inde") << 78.0 << 22.0;
}

// "vue Terre du zénith local": the picture's centre shows the texture at the observer's
// place, lit by the Sun's elevation there (diffuse light times the picture's colour, plus
// the separate specular part halfway between the Sun and the zenith).
void TestTerreRendu::couleursSousLObservateur()
{
    QFETCH(double, lonDeg);
    QFETCH(double, latDeg);
    const double jj = jourJulien(2024, 6, 21, 10.0);
    QVERIFY(setObserver(lonDeg * DEG, latDeg * DEG));
    m->sim.calculeScene(instantUT(jj));
    const QImage im = rendre(vue, PDV_ZENITH_LOCAL);

    const Equatorial s = soleil(jj);
    const double H = (tsmgDeg(jj) + lonDeg) * DEG - s.alpha;
    const double phi = latDeg * DEG;
    const double sinH = std::sin(phi) * std::sin(s.delta) + std::cos(phi) * std::cos(s.delta) * std::cos(H);
    QVERIFY(sinH > 0.3);
    const double cosDemi = std::sqrt((1.0 + sinH) / 2.0);  // zenith . (Sun + zenith) / |...|
    const double speculaire = 255.0 * 0.25 * std::pow(cosDemi, 32.0);
    // the texture around the place, over the ground that 5 x 5 pixels cover (28 km each)
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (double dlat = -0.6; dlat <= 0.6; dlat += 0.1)
        for (double dlon = -0.6 / std::cos(phi); dlon <= 0.6 / std::cos(phi); dlon += 0.1) {
            const QRgb t = texture(lonDeg + dlon, latDeg + dlat);
            r += qRed(t);
            g += qGreen(t);
            b += qBlue(t);
            ++n;
        }
    const auto attendu = [&](double canal) { return std::min(255.0, canal / n * sinH + speculaire); };
    const QRgb c = moyenne(im, 360, 360, 2);
    const QString quoi = QString("pixel %1, expected (%2,%3,%4)").arg(rgb(c)).arg(attendu(r)).arg(attendu(g)).arg(attendu(b));
    QVERIFY2(std::abs(qRed(c) - attendu(r)) < tolCouleur, qPrintable(quoi));
    QVERIFY2(std::abs(qGreen(c) - attendu(g)) < tolCouleur, qPrintable(quoi));
    QVERIFY2(std::abs(qBlue(c) - attendu(b)) < tolCouleur, qPrintable(quoi));
}

// 2024 April 8 at 18h UT the Moon (just new) is near the Sun's direction: in the celestial
// view widened 20 times it shows at its computed place, lit toward the camera; without the
// Moon switch that place stays dark.
void TestTerreRendu::luneASaPlace()
{
    const double jj = jourJulien(2024, 4, 8, 18.0);
    m->sim.calculeScene(instantUT(jj));
    grise->gainAngle = 20.0;
    const QImage im = rendre(grise, PDV_CELESTE);
    const Equatorial l = lune(jj);
    const QPointF p = pixelCeleste(cartesien(l, l.dist), D_TERRE_M, 20.0);
    QVERIFY(p.x() > 500 && p.x() < 700);  // well away from the Earth's disc
    int maxi = 0;
    QPoint ou;
    for (int y = int(p.y()) - 20; y <= int(p.y()) + 20; ++y)
        for (int x = int(p.x()) - 20; x <= int(p.x()) + 20; ++x)
            if (gris(im.pixel(x, y)) > maxi) {
                maxi = gris(im.pixel(x, y));
                ou = QPoint(x, y);
            }
    QVERIFY2(maxi > 60, qPrintable(QString::number(maxi)));
    // the lit disc (radius about 4 px) around the computed centre
    QVERIFY2(std::hypot(ou.x() + 0.5 - p.x(), ou.y() + 0.5 - p.y()) <= 4.0 + tolPx,
             qPrintable(QString("brightest (%1, %2), Moon at (%3, %4)").arg(ou.x()).arg(ou.y()).arg(p.x()).arg(p.y())));

    m->sim.drawLune = false;
    const QImage sans = grise->imageVue();
    QCOMPARE(sans.pixel(ou), FOND);
}

// Satellites of 8000 km radius: the current one a red point of 5 px, the others green
// points of 2 px, each at its projected pixel; one behind the Earth is hidden by the depth
// test, one behind but high above the limb is seen.
void TestTerreRendu::satellitesEtProfondeur()
{
    const double jj = jourJulien(2024, 3, 20, 12.0);
    const double t = instantUT(jj);
    const double r = 8.0e6;
    const double n = std::sqrt(MU_TERRE / (r * r * r));
    struct Orbite {
        const char *nom;
        double iDeg, noeudDeg, uDeg;
        double alphaDeg, deltaDeg;  // the place these elements give at the epoch
    };
    const Orbite orbites[] = {{"courant", 0, 0, 90, 90, 0},
                              {"nord", 30, 0, 90, 90, 30},
                              {"cache", 0, 0, 180, 180, 0},
                              {"au-dessus", 60, 90, 90, 180, 60}};
    QList<SatGeo *> liste;
    for (const Orbite &o : orbites) {
        auto *s = new SatGeo;
        QCOMPARE(s->set(o.nom, n, 0.0, o.iDeg * DEG, o.uDeg * DEG, o.noeudDeg * DEG, 0.0, t), 1);
        liste << s;
    }
    placeSatellites(liste, t);
    for (int k = 0; k < 4; ++k) {
        const Vec3 &p = liste[k]->position;
        const double rr = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const P3 u = cartesien({orbites[k].alphaDeg * DEG, orbites[k].deltaDeg * DEG, 1.0}, 1.0);
        QVERIFY2((p.x * u.x + p.y * u.y + p.z * u.z) / rr > std::cos(0.01 * DEG), orbites[k].nom);
    }

    const QImage im = rendre(grise, PDV_CELESTE);
    const auto pixel = [&](int k) {
        const Vec3 &p = liste[k]->position;
        const QPointF q = pixelCeleste({p.x, p.y, p.z}, D_TERRE_M, 1.0);
        return QPoint(int(std::floor(q.x())), int(std::floor(q.y())));
    };
    const QRgb rouge = qRgb(255, 0, 0), vert = qRgb(0, 255, 0);
    QCOMPARE(im.pixel(pixel(0)), rouge);
    QCOMPARE(im.pixel(pixel(0) + QPoint(1, 1)), rouge);   // 5 px wide
    QCOMPARE(im.pixel(pixel(0) - QPoint(1, 1)), rouge);
    QCOMPARE(im.pixel(pixel(1)), vert);
    QVERIFY(im.pixel(pixel(1) + QPoint(2, 2)) != vert);  // 2 px wide
    QVERIFY(im.pixel(pixel(2)) != vert);                   // behind the Earth
    QVERIFY(gris(im.pixel(pixel(2))) > 100);               // the lit grey Earth instead
    QCOMPARE(im.pixel(pixel(3)), vert);                    // behind, but above the limb
    QVERIFY(std::hypot(pixel(3).x() - C_PX, pixel(3).y() - C_PX)
            > std::tan(std::asin(RT_M / D_TERRE_M)) / std::tan(0.5 * DEG) * C_PX);

    // satellites off: no point at all
    m->sim.drawSatellites = false;
    const QImage sans = grise->imageVue();
    QVERIFY(sans.pixel(pixel(0)) != rouge && sans.pixel(pixel(1)) != vert);
}

// From a satellite 1000 km above the Sahara in the morning, the camera looks down: below the
// model, 21.8 deg off the nadir, the ground is the sunlit desert about 4 deg from the point
// under the satellite (the antipode, in the Pacific night, would be black).
void TestTerreRendu::depuisSatelliteLeSol()
{
    const double jj = jourJulien(2024, 6, 21, 9.0);
    const double t = instantUT(jj);
    const double lon0 = 10.0, lat0 = 23.0, iDeg = 30.0;
    const double r = RT_M + 1.0e6;
    const double u = std::asin(std::sin(lat0 * DEG) / std::sin(iDeg * DEG));
    // right ascension of the point under the satellite, then the node that puts it there
    const double alpha = (tsmgDeg(jj) + lon0) * DEG;
    const double noeud = alpha - std::atan2(std::cos(iDeg * DEG) * std::sin(u), std::cos(u));
    auto *s = new SatGeo;
    QCOMPARE(s->set("Sahara", std::sqrt(MU_TERRE / (r * r * r)), 0.0, iDeg * DEG, u, noeud, 0.0, t), 1);
    placeSatellites({s}, t);
    QVERIFY(std::abs(s->longitude / DEG - lon0) < 0.1);

    const QImage im = rendre(vue, PDV_SATELLITE);
    QCOMPARE(vue->pdvEffectif(), int(PDV_SATELLITE));
    QCOMPARE(vue->champBase, 90.0);
    const QRgb sol = moyenne(im, 360, 360 + 144, 3);
    QVERIFY2(gris(sol) > 90 && qRed(sol) > qBlue(sol) + 20, qPrintable(rgb(sol)));
    // the model sits in the middle, the current satellite is not a point
    QVERIFY(im.pixel(360, 360) != qRgb(255, 0, 0));
}

void TestTerreRendu::modeleSatellite_data()
{
    QTest::addColumn<double>("rotX");
    QTest::addColumn<double>("rotY");
    QTest::addColumn<double>("xM");  // point of the model, metres, in the picture's axes
    QTest::addColumn<double>("yM");
    QTest::addColumn<QColor>("attendu");
    // From -z (a half turn about x: model y goes down the picture): the blade facing 270 deg
    // shows its cells above the centre, 0.779 + 1.05 m out.
    QTest::newRow("cells") << 180.0 << 0.0 << 0.0 << 1.83 << QColor::fromRgbF(0.106, 0.137, 0.318);
    // The same blade from +z: its back.
    QTest::newRow("back") << 0.0 << 0.0 << 0.0 << -1.83 << QColor::fromRgbF(0.765, 0.765, 0.765);
    // From +z: the lens in the barrel's mouth.
    QTest::newRow("lens") << 0.0 << 0.0 << 0.1 << 0.1 << QColor::fromRgbF(0.05, 0.05, 0.15);
    // From -z: the adapter's end.
    QTest::newRow("adapter") << 180.0 << 0.0 << 0.1 << 0.0 << QColor::fromRgbF(1.0, 0.78, 0.2);
    // From +x (model z to the left of the picture): the field-of-view fan, 3 m out.
    QTest::newRow("fan") << 0.0 << -90.0 << -3.0 << 0.0 << QColor(255, 0, 0);
    // From +x, 0.5 m beside the fan's axis 3 m out (the fan is 0.13 m wide there): nothing.
    QTest::newRow("beside fan") << 0.0 << -90.0 << -3.0 << 0.5 << QColor(0, 0, 0);
}

void TestTerreRendu::modeleSatellite()
{
    QFETCH(double, rotX);
    QFETCH(double, rotY);
    QFETCH(double, xM);
    QFETCH(double, yM);
    QFETCH(QColor, attendu);
    VueModele v;
    v.rotX = rotX;
    v.rotY = rotY;
    montre(&v);
    const QImage im = v.imageVue();
    const double pxParM = C_PX / 5.0;
    const QRgb c = im.pixel(int(C_PX + xM * pxParM), int(C_PX - yM * pxParM));
    const QString quoi = QString("pixel %1, expected %2").arg(rgb(c)).arg(rgb(attendu.rgb()));
    QVERIFY2(std::abs(qRed(c) - attendu.red()) <= 3 && std::abs(qGreen(c) - attendu.green()) <= 3
                 && std::abs(qBlue(c) - attendu.blue()) <= 3,
             qPrintable(quoi));
}

// Viewpoint 7: the Earth-Moon system from the north of the ecliptic, the Sun to the right;
// the Moon's orbit is in the frame and the Moon is where the independent ephemeris puts it.
void TestTerreRendu::systemeTerreLune()
{
    const double jj = jourJulien(2024, 4, 15, 0.0);  // first quarter: Moon 90 deg east of the Sun
    m->sim.calculeScene(instantUT(jj));
    const QImage im = rendre(grise, PDV_SYSTEME);
    QCOMPARE(grise->champBase, 30.0);
    QCOMPARE(grise->distBase, 4.5 * 385000560.0);
    // a circle of 410 000 km (beyond the apogee) fits the half-height
    QVERIFY(std::tan(15.0 * DEG) * grise->distBase > 4.1e8);

    // Sun-fixed ecliptic axes: x toward the Sun, y 90 deg ahead; the camera above the pole.
    const Equatorial l = lune(jj), s = soleil(jj);
    const double eps = 23.4393 * DEG;
    const auto ecliptique = [&](const Equatorial &e) {
        const P3 q = cartesien(e, 1.0);
        const double lam = std::atan2(q.y * std::cos(eps) + q.z * std::sin(eps), q.x);
        const double bet = std::asin(q.z * std::cos(eps) - q.y * std::sin(eps));
        return std::pair<double, double>(lam, bet);
    };
    const auto [lamL, betL] = ecliptique(l);
    const double lamS = ecliptique(s).first;
    const double xL = l.dist * std::cos(betL) * std::cos(lamL - lamS);
    const double yL = l.dist * std::cos(betL) * std::sin(lamL - lamS);
    const double zL = l.dist * std::sin(betL);
    const double k = C_PX / std::tan(15.0 * DEG) / (grise->distBase - zL);
    const QPointF p(C_PX + k * xL, C_PX - k * yL);
    QVERIFY(p.y() < 250);  // first quarter: well above the Earth
    int maxi = 0;
    for (int y = int(p.y()) - 3; y <= int(p.y()) + 3; ++y)
        for (int x = int(p.x()) - 3; x <= int(p.x()) + 3; ++x)
            maxi = std::max(maxi, gris(im.pixel(x, y)));
    QVERIFY2(maxi > 100, qPrintable(QString("Moon expected near (%1, %2)").arg(p.x()).arg(p.y())));
    // the Earth's day side faces the Sun, on the right
    QVERIFY(gris(im.pixel(362, 360)) > gris(im.pixel(357, 360)) + 50);
}

// A texture that cannot be read: one "ERREUR" alert at initialisation, that body missing, the
// rest drawn; later frames raise no further alert.
void TestTerreRendu::textureIllisible()
{
    EcouteAlertes ecoute;
    TerreGLWidget v(&m->sim);
    v.cheminTerre = QStringLiteral(":/pas/de/terre");
    montre(&v);
    QCOMPARE(alertes, QStringList{"ERREUR | Echec chargement image texture"});
    QCOMPARE(v.listeTerre, GLuint(0));
    QVERIFY(v.listeLune != 0);

    const double jj = jourJulien(2024, 4, 8, 18.0);
    m->sim.calculeScene(instantUT(jj));
    v.gainAngle = 20.0;
    const QImage im = rendre(&v, PDV_CELESTE);
    QCOMPARE(im.pixel(360, 360), FOND);  // no Earth
    const Equatorial l = lune(jj);
    const QPointF p = pixelCeleste(cartesien(l, l.dist), D_TERRE_M, 20.0);
    QVERIFY(gris(im.pixel(int(p.x()), int(p.y()))) > 40);  // the Moon still there
    rendre(&v, PDV_SOLEIL);
    QCOMPARE(alertes.size(), 1);
}

int main(int argc, char *argv[])
{
    return lanceEssaiGL<TestTerreRendu>(argc, argv);
}

#include "test_terre_rendu.moc"
