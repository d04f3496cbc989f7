// Solar-system view in a real window under the X display: bodies found in the rendered picture
// where the camera puts them (expected pixels from the camera's own geometry and planet places
// solved in this file from the published mean elements), the light coming from the Sun, the
// scales, the colours, the keys, the menu, a missing texture, height 0, and the view in the
// running main window.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "app/caelora.h"
#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "gl/outilsgl.h"
#include "gl/univglwidget.h"
#include "essai_gl.h"
#include "instant_essai.h"

namespace {

constexpr int LARGEUR_PX = 1024;
constexpr int HAUTEUR_PX = 512;
constexpr double tolPx = 1.5;  // pixels, centre of a rendered disc
constexpr double DEG = M_PI / 180.0;
constexpr double UA = 149597870691.0;  // m

// 1992 December 20, 0h TT, the date of Meeus's worked examples 32.a and 33.a.
constexpr double JOUR_TT = -2568.5;

// ---- Planet places solved here: mean elements of date (Meeus, Astronomical Algorithms,
// table 31.A: constant, linear and quadratic terms), Kepler's equation by fixed-point
// iteration, the orbit plane turned by three rotations.
struct Polynome {
    double c0, c1, c2;
    double en(double T) const { return c0 + T * (c1 + T * c2); }
};
struct Elements {
    Polynome L, a, e, i, noeud, perihelie;  // degrees, AU
};
const Elements TERRE_31A = {{100.466457, 36000.7698278, 0.00030322}, {1.000001018, 0, 0},
                            {0.01670863, -0.000042037, -0.0000001267}, {0, 0, 0}, {0, 0, 0},
                            {102.937348, 1.7195366, 0.00045688}};
const Elements JUPITER_31A = {{34.351519, 3036.3027748, 0.0002233}, {5.202603209, 0.0000001913, 0},
                              {0.04849793, 0.000163225, -0.0000004714},
                              {1.303267, -0.0054965, 0.00000466},
                              {100.464407, 1.0209774, 0.00040315},
                              {14.331207, 1.6126352, 0.00103042}};
const Elements NEPTUNE_31A = {{304.348665, 219.8833092, 0.00030882},
                              {30.110386869, -0.0000001663, 0.00000000069},
                              {0.00945575, 0.000006033, 0}, {1.769953, -0.0093082, -0.00000708},
                              {131.784057, 1.1022039, 0.00025952},
                              {48.120276, 1.4262957, 0.00038434}};
const Elements SATURNE_31A = {{50.077444, 1223.5110686, 0.00051908},
                              {9.554909192, -0.000002139, 0.000000004},
                              {0.05554814, -0.0003446641, -0.0000006436},
                              {2.488879, -0.0037362, -0.00001519},
                              {113.665503, 0.877088, -0.00012176},
                              {93.057237, 1.9637613, 0.00083753}};
const Elements URANUS_31A = {{314.055005, 429.8640561, 0.0003039},
                             {19.218446062, -0.0000000372, 0.00000000098},
                             {0.04638122, -0.000027293, 0.0000000789},
                             {0.773197, 0.0007744, 0.00003749},
                             {74.005957, 0.5211278, 0.00133947},
                             {173.005291, 1.486379, 0.00021406}};

struct P3 {
    double x, y, z;
};
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(double k, P3 a) { return {k * a.x, k * a.y, k * a.z}; }
double scal(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norme(P3 a) { return std::sqrt(scal(a, a)); }

// (x, y) in the orbit plane (x toward the perihelion) to the ecliptic: Rz(node) Rx(i) Rz(omega).
P3 versEcliptique(double x, double y, double omega, double i, double noeud)
{
    const double x1 = x * std::cos(omega) - y * std::sin(omega);
    const double y1 = x * std::sin(omega) + y * std::cos(omega);
    const double y2 = y1 * std::cos(i);
    const double z2 = y1 * std::sin(i);
    return {x1 * std::cos(noeud) - y2 * std::sin(noeud), x1 * std::sin(noeud) + y2 * std::cos(noeud),
            z2};
}

P3 placeHeliocentrique(const Elements &el, double jourTT)
{
    const double T = jourTT / 36525.0;
    const double a = el.a.en(T), e = el.e.en(T), i = el.i.en(T) * DEG, noeud = el.noeud.en(T) * DEG;
    const double perihelie = el.perihelie.en(T) * DEG;
    const double M = std::remainder(el.L.en(T) * DEG - perihelie, 2.0 * M_PI);
    double E = M;
    for (int n = 0; n < 200; ++n)
        E = M + e * std::sin(E);
    return versEcliptique(a * (std::cos(E) - e), a * std::sqrt(1.0 - e * e) * std::sin(E),
                          perihelie - noeud, i, noeud);
}

double longitudeDeg(P3 p)
{
    return std::atan2(p.y, p.x) / DEG;
}

// ---- The camera: on a sphere of radius `distance` about `cible`, at azimuth `aziDeg` from +x
// toward +y and elevation `sitDeg` above the ecliptic, looking at `cible`, its up direction the
// sphere's local north, a vertical field `champDeg` over the window's height.
struct Camera {
    double aziDeg = 0, sitDeg = 30, distance = 3, champDeg = 45;
    P3 cible{0, 0, 0};
};

// Window coordinates (pixels from the top-left corner) and depth of the point p.
QPointF projette(const Camera &c, P3 p, double *profondeur = nullptr)
{
    const double az = c.aziDeg * DEG, el = c.sitDeg * DEG;
    const P3 versCamera{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
    const P3 oeil = c.cible + c.distance * versCamera;
    const P3 droite{-std::sin(az), std::cos(az), 0};
    const P3 haut{-std::sin(el) * std::cos(az), -std::sin(el) * std::sin(az), std::cos(el)};
    const P3 d = p - oeil;
    const double z = -scal(d, versCamera);
    if (profondeur)
        *profondeur = z;
    const double k = HAUTEUR_PX / 2.0 / (z * std::tan(c.champDeg * DEG / 2.0));
    return {LARGEUR_PX / 2.0 + k * scal(d, droite), HAUTEUR_PX / 2.0 - k * scal(d, haut)};
}

// Radius in pixels of a sphere of radius r seen at depth z.
double rayonPx(const Camera &c, double r, double z)
{
    return HAUTEUR_PX / 2.0 * std::tan(std::asin(r / z)) / std::tan(c.champDeg * DEG / 2.0);
}

// ---- Reading the picture. The clear colour is (0.05, 0.05, 0.05); a body's night side is
// black (no ambient material); orbits are lines of their exact planet colours.
const QRgb COULEURS_ORBITES[8] = {qRgb(51, 51, 51),   qRgb(255, 255, 0), qRgb(120, 181, 255),
                                  qRgb(255, 0, 0),    qRgb(255, 255, 51), qRgb(255, 255, 0),
                                  qRgb(0, 255, 0),    qRgb(0, 0, 255)};

bool proche(QRgb p, QRgb q, int tol)
{
    return std::abs(qRed(p) - qRed(q)) <= tol && std::abs(qGreen(p) - qGreen(q)) <= tol
        && std::abs(qBlue(p) - qBlue(q)) <= tol;
}

bool fond(QRgb p)
{
    return proche(p, qRgb(13, 13, 13), 2);
}

bool orbite(QRgb p)
{
    for (QRgb c : COULEURS_ORBITES)
        if (proche(p, c, 1))
            return true;
    return false;
}

struct Disque {
    double x = 0, y = 0;  // centroid, window coordinates of the pixel centres
    int n = 0;            // pixels
    double rouge = 0, vert = 0, bleu = 0;  // mean colour
};

// The body's pixels in the square of half-side `demiCote` around `centre`: neither background
// nor orbit.
Disque mesure(const QImage &image, QPointF centre, int demiCote)
{
    Disque d;
    for (int y = int(centre.y()) - demiCote; y <= int(centre.y()) + demiCote; ++y)
        for (int x = int(centre.x()) - demiCote; x <= int(centre.x()) + demiCote; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            const QRgb p = image.pixel(x, y);
            if (fond(p) || orbite(p))
                continue;
            ++d.n;
            d.x += x + 0.5;
            d.y += y + 0.5;
            d.rouge += qRed(p);
            d.vert += qGreen(p);
            d.bleu += qBlue(p);
        }
    if (d.n > 0) {
        d.x /= d.n;
        d.y /= d.n;
        d.rouge /= d.n;
        d.vert /= d.n;
        d.bleu /= d.n;
    }
    return d;
}

// Mean colour of the (2k+1)^2 pixels around (x, y).
QColor moyenne(const QImage &image, int x, int y, int k)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int j = y - k; j <= y + k; ++j)
        for (int i = x - k; i <= x + k; ++i) {
            const QRgb p = image.pixel(i, j);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

// The view with its resize reachable (a window manager may refuse a top-level window of
// height 0) and its drawings counted.
class VueUniv : public UnivGLWidget
{
public:
    VueUniv() : UnivGLWidget(nullptr) {}
    void redimensionne(int w, int h) { resizeGL(w, h); }
    int nbDessins = 0;

protected:
    void dessineScene() override
    {
        ++nbDessins;
        UnivGLWidget::dessineScene();
    }
};

} // namespace

class TestUniv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placesResoluesContreMeeus();
    void cameraDeDepartEtEchappement();
    void soleilAuCentreEtLumineux();
    void planetesAuxPlacesCalculees_data();
    void planetesAuxPlacesCalculees();
    void neptuneAuxTroisQuartsSurSonOrbite();
    void luneAFixeDistanceDeLaTerre();
    void coteEclaireTourneVersLeSoleil_data();
    void coteEclaireTourneVersLeSoleil();
    void couleursUnies_data();
    void couleursUnies();
    void orbiteDeJupiterCouleurBornee();
    void textureAbsente();
    void hauteurNulle();
    void menuAideEtImage();

    void fenetrePrincipale();

private:
    VueUniv *vue = nullptr;
    std::optional<EcouteAlertes> ecoute;
    QTemporaryDir dossier;

    QImage rendu()
    {
        if (!vue->isVisible()) {
            vue->resize(LARGEUR_PX, HAUTEUR_PX);
            vue->show();
            if (!QTest::qWaitForWindowExposed(vue))
                qWarning("window not exposed");
        }
        vue->majProjection();
        return vue->imageVue();
    }
    // Puts the view's camera where `c` is (translation: the target to the origin).
    void place(const Camera &c)
    {
        vue->aziScene = c.aziDeg;
        vue->sitScene = c.sitDeg;
        vue->gainDist = c.distance / 3.0;
        vue->translation[0] = -c.cible.x;
        vue->translation[1] = -c.cible.y;
        vue->translation[2] = -c.cible.z;
    }
};

void TestUniv::initTestCase()
{
    fixeInstantEssai();
    // The scene at the fixed instant, as the main window's update computes it.
    const double jourUT = JOUR_TT - jul2deltaET(JOUR_TT + 2451545.0);
    updateEarthRotation(jourUT, 1e-9);
    computeMoon(JOUR_TT, 1e-9);
    computeMoonOrientation(JOUR_TT, 1e-9);
    computePlanets(JOUR_TT, 1e-9);
}

void TestUniv::init()
{
    ecoute.emplace();
    vue = new VueUniv;
}

void TestUniv::cleanup()
{
    delete vue;
    vue = nullptr;
    ecoute.reset();
}

// The places solved here against Meeus's examples 32.a and 33.a (VSOP87, 1992 Dec 20 0h TD):
// the Earth at heliocentric longitude 88.35704 deg, 0.983824 AU; the mean elements agree with
// the full theory to about 0.01 deg for the Earth.
void TestUniv::placesResoluesContreMeeus()
{
    const P3 terre = placeHeliocentrique(TERRE_31A, JOUR_TT);
    QVERIFY2(std::abs(longitudeDeg(terre) - 88.35704) < 0.02, qPrintable(QString::number(longitudeDeg(terre))));
    QVERIFY(std::abs(norme(terre) - 0.983824) < 2e-4);
    QVERIFY(std::abs(terre.z) < 1e-12);
}

// At start: 3 AU from the Sun, 30 deg above the ecliptic, a 45 deg field; after turning,
// zooming, widening and moving, Escape brings back exactly the same picture.
void TestUniv::cameraDeDepartEtEchappement()
{
    QCOMPARE(vue->windowTitle(), QStringLiteral("Vue 3D système solaire"));
    QCOMPARE(vue->sizeHint(), QSize(1024, 512));
    QCOMPARE(vue->champBase, 45.0);
    QCOMPARE(vue->distBase, 3.0);
    QCOMPARE(vue->sitScene, 30.0);
    QCOMPARE(vue->aziScene, 0.0);
    QCOMPARE(vue->gainDist, 1.0);
    QCOMPARE(vue->gainAngle, 1.0);
    QCOMPARE(vue->perspective, 1);
    const QImage depart = rendu();

    // The Earth where a camera 3 AU away, 30 deg up, puts it.
    const Camera c;
    const P3 terre = placeHeliocentrique(TERRE_31A, JOUR_TT);
    const QPointF attendu = projette(c, terre);
    const Disque d = mesure(depart, attendu, 8);
    QVERIFY(d.n > 10);
    QVERIFY2(std::hypot(d.x - attendu.x(), d.y - attendu.y()) < tolPx,
             qPrintable(QString("Earth at %1,%2, expected %3,%4").arg(d.x).arg(d.y).arg(attendu.x()).arg(attendu.y())));

    const Qt::Key touches[] = {Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_E, Qt::Key_A,
                               Qt::Key_X, Qt::Key_Z, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down};
    for (Qt::Key t : touches)
        QTest::keyClick(vue, t);
    QTest::keyClick(vue, Qt::Key_Y, Qt::ShiftModifier);
    QCOMPARE(vue->translation[0], 0.03);  // distBase / 100
    QCOMPARE(vue->translation[1], -0.03);
    QCOMPARE(vue->sitScene, 29.0);
    QCOMPARE(vue->aziScene, -1.0);
    QVERIFY(rendu() != depart);
    QTest::keyClick(vue, Qt::Key_Escape);
    QCOMPARE(vue->sitScene, 30.0);
    QCOMPARE(vue->aziScene, 0.0);
    QCOMPARE(vue->gainDist, 1.0);
    QCOMPARE(vue->gainAngle, 1.0);
    QCOMPARE(vue->translation[0] + vue->translation[1] + vue->translation[2], 0.0);
    QVERIFY(rendu() == depart);
}

// The Sun at the centre, 10 times its radius, bright across its whole disc: it is the light
// source, drawn with its own picture (pale yellow), not a body lit from inside.
void TestUniv::soleilAuCentreEtLumineux()
{
    const QImage image = rendu();
    const Camera c;
    const double r = rayonPx(c, 6.96e9 / UA, 3.0);
    const Disque d = mesure(image, QPointF(LARGEUR_PX / 2.0, HAUTEUR_PX / 2.0), int(r) + 3);
    QVERIFY2(std::hypot(d.x - LARGEUR_PX / 2.0, d.y - HAUTEUR_PX / 2.0) < tolPx,
             qPrintable(QString("Sun at %1,%2").arg(d.x).arg(d.y)));
    QVERIFY2(std::abs(std::sqrt(d.n / M_PI) - r) < 1.0,
             qPrintable(QString("Sun radius %1 px, expected %2").arg(std::sqrt(d.n / M_PI)).arg(r)));
    const int k = int(0.7 * r);
    const QPoint points[] = {{0, 0}, {k, 0}, {-k, 0}, {0, k}, {0, -k}};
    for (const QPoint &q : points) {
        const QRgb p = image.pixel(LARGEUR_PX / 2 + q.x(), HAUTEUR_PX / 2 + q.y());
        QVERIFY2(proche(p, qRgb(255, 255, 165), 12),
                 qPrintable(QString("Sun pixel %1,%2,%3").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p))));
    }
}

void TestUniv::planetesAuxPlacesCalculees_data()
{
    QTest::addColumn<int>("planete");
    QTest::addColumn<double>("aziDeg");
    QTest::addColumn<double>("rayonM");
    const P3 jupiter = placeHeliocentrique(JUPITER_31A, JOUR_TT);
    const P3 terre = placeHeliocentrique(TERRE_31A, JOUR_TT);
    // Jupiter is in view when it lies beyond the Sun: the camera on the opposite side.
    QTest::newRow("Terre, camera de depart") << 2 << 0.0 << 3185000000.0;
    QTest::newRow("Terre, camera tournee") << 2 << std::round(2.0 * (longitudeDeg(terre) - 60.0)) / 2.0
                                          << 3185000000.0;
    QTest::newRow("Jupiter au-dela du Soleil")
        << 4 << std::round(2.0 * std::remainder(longitudeDeg(jupiter) + 180.0, 360.0)) / 2.0
        << 34950000000.0;
}

// Each planet's disc centred where the camera projects its heliocentric place, at its drawn
// size (500 times its radius). A Sun list left turning the matrix would put them a quarter
// turn away.
void TestUniv::planetesAuxPlacesCalculees()
{
    QFETCH(int, planete);
    QFETCH(double, aziDeg);
    QFETCH(double, rayonM);
    Camera c;
    c.aziDeg = aziDeg;
    place(c);
    const QImage image = rendu();
    const P3 p = placeHeliocentrique(planete == 2 ? TERRE_31A : JUPITER_31A, JOUR_TT);
    double z = 0;
    const QPointF attendu = projette(c, p, &z);
    const double r = rayonPx(c, rayonM / UA, z);
    const Disque d = mesure(image, attendu, int(r) + 4);
    QVERIFY2(std::hypot(d.x - attendu.x(), d.y - attendu.y()) < tolPx,
             qPrintable(QString("disc at %1,%2, expected %3,%4").arg(d.x).arg(d.y).arg(attendu.x()).arg(attendu.y())));
    const double rMesure = std::sqrt(d.n / M_PI);
    QVERIFY2(std::abs(rMesure - r) < std::max(1.0, 0.06 * r),
             qPrintable(QString("radius %1 px, expected %2").arg(rMesure).arg(r)));
}

// Neptune drawn at three quarters of its distance, on its orbit drawn at the same scale: the
// camera looks at the drawn Neptune from the Sun's side; the disc is at the centre and the
// blue orbit line runs through it on both sides.
void TestUniv::neptuneAuxTroisQuartsSurSonOrbite()
{
    const P3 vraie = placeHeliocentrique(NEPTUNE_31A, JOUR_TT);
    const P3 dessinee = 0.75 * vraie;
    Camera c;
    c.cible = dessinee;
    c.aziDeg = std::round(2.0 * std::remainder(longitudeDeg(vraie) + 180.0, 360.0)) / 2.0;
    place(c);
    const QImage image = rendu();
    const Disque d = mesure(image, projette(c, dessinee), 45);
    QVERIFY2(std::hypot(d.x - LARGEUR_PX / 2.0, d.y - HAUTEUR_PX / 2.0) < tolPx,
             qPrintable(QString("Neptune at %1,%2").arg(d.x).arg(d.y)));
    QVERIFY2(std::abs(std::sqrt(d.n / M_PI) - rayonPx(c, 24.6e9 / UA, 3.0)) < 2.0,
             qPrintable(QString("radius %1 px").arg(std::sqrt(d.n / M_PI))));

    // The drawn orbit: 60 points of the fixed ellipse (a = 30.1 x 0.75 AU, e = 0.0086,
    // omega 4.81711, i 0.03089, node 2.3 rad), joined by straight lines.
    const double a = 0.75 * 30.1, e = 0.0086;
    P3 sommets[61];
    for (int k = 0; k <= 60; ++k) {
        const double E = 2.0 * M_PI * k / 60;
        sommets[k] = versEcliptique(a * (std::cos(E) - e), a * std::sqrt(1 - e * e) * std::sin(E),
                                    4.81711, 0.03089, 2.3);
    }
    // Neptune lies on it within a small part of its own drawn radius (0.164 AU).
    double ecartMin = 1e9;
    for (int k = 0; k < 60; ++k)
        for (int s = 0; s <= 100; ++s)
            ecartMin = std::min(ecartMin, norme(sommets[k] + (s / 100.0) * (sommets[k + 1] - sommets[k]) - dessinee));
    QVERIFY2(ecartMin < 0.08, qPrintable(QString::number(ecartMin)));

    // Every point of the line 0.3 to 0.8 AU from Neptune is drawn in Neptune's blue.
    int verifies = 0;
    for (int k = 0; k < 60; ++k)
        for (int s = 0; s <= 100; ++s) {
            const P3 q = sommets[k] + (s / 100.0) * (sommets[k + 1] - sommets[k]);
            const double ecart = norme(q - dessinee);
            if (ecart < 0.3 || ecart > 0.8)
                continue;
            const QPointF px = projette(c, q);
            bool trouve = false;
            for (int dy = -2; dy <= 2 && !trouve; ++dy)
                for (int dx = -2; dx <= 2 && !trouve; ++dx)
                    trouve = image.pixel(int(px.x()) + dx, int(px.y()) + dy) == qRgb(0, 0, 255);
            QVERIFY2(trouve, qPrintable(QString("no orbit pixel near %1,%2").arg(px.x()).arg(px.y())));
            ++verifies;
        }
    QVERIFY(verifies > 10);
}

// The Moon 0.1287 AU (50 Earth-Moon distances) from the Earth in the direction of the date,
// whatever its true distance; seen from above the Earth.
void TestUniv::luneAFixeDistanceDeLaTerre()
{
    const P3 terre = placeHeliocentrique(TERRE_31A, JOUR_TT);
    Camera c;
    c.cible = terre;
    c.sitDeg = 90.0;
    c.distance = 0.5;
    place(c);
    const double distanceVraie = moonDist;
    moonDist = 2.0 * distanceVraie;  // not read by this view
    const QImage image = rendu();
    moonDist = distanceVraie;
    // Direction of the Moon of the date from its ecliptic longitude and latitude.
    const P3 direction{std::cos(moonLat) * std::cos(moonLon), std::cos(moonLat) * std::sin(moonLon),
                       std::sin(moonLat)};
    const P3 lune = terre + 0.1286784892798 * direction;
    double z = 0;
    const QPointF attendu = projette(c, lune, &z);
    const double r = rayonPx(c, 500.0 * 1737400.0 / UA, z);
    const Disque d = mesure(image, attendu, int(r) + 3);
    QVERIFY2(std::hypot(d.x - attendu.x(), d.y - attendu.y()) < tolPx,
             qPrintable(QString("Moon at %1,%2, expected %3,%4").arg(d.x).arg(d.y).arg(attendu.x()).arg(attendu.y())));
    QVERIFY(std::abs(std::sqrt(d.n / M_PI) - r) < 1.5);
    // The Earth, the camera's target, at the centre.
    const Disque t = mesure(image, QPointF(LARGEUR_PX / 2.0, HAUTEUR_PX / 2.0), 30);
    QVERIFY2(std::hypot(t.x - LARGEUR_PX / 2.0, t.y - HAUTEUR_PX / 2.0) < tolPx,
             qPrintable(QString("Earth at %1,%2").arg(t.x).arg(t.y)));
}

void TestUniv::coteEclaireTourneVersLeSoleil_data()
{
    QTest::addColumn<double>("decalageDeg");
    QTest::addColumn<int>("sensSoleil");  // +1: the Sun to the right of the picture
    QTest::newRow("Soleil a droite") << 90.0 << 1;
    QTest::newRow("Soleil a gauche") << -90.0 << -1;
}

// Seen from 90 deg off the Sun-Earth line, in the ecliptic, close up: the Earth's limb toward
// the Sun is lit, the opposite limb dark.
void TestUniv::coteEclaireTourneVersLeSoleil()
{
    QFETCH(double, decalageDeg);
    QFETCH(int, sensSoleil);
    const P3 terre = placeHeliocentrique(TERRE_31A, JOUR_TT);
    Camera c;
    c.cible = terre;
    c.sitDeg = 0.0;
    c.distance = 0.1;
    c.aziDeg = longitudeDeg(terre) + decalageDeg;
    place(c);
    const QImage image = rendu();
    // The Sun's side on the picture, from the camera's geometry.
    const double xSoleil = projette(c, P3{0, 0, 0}).x();
    QCOMPARE(xSoleil > LARGEUR_PX / 2.0 ? 1 : -1, sensSoleil);
    const double r = rayonPx(c, 3185000000.0 / UA, 0.1);
    const int k = int(0.85 * r);
    const QColor versSoleil = moyenne(image, LARGEUR_PX / 2 + sensSoleil * k, HAUTEUR_PX / 2, 3);
    const QColor oppose = moyenne(image, LARGEUR_PX / 2 - sensSoleil * k, HAUTEUR_PX / 2, 3);
    QVERIFY2(std::max({versSoleil.red(), versSoleil.green(), versSoleil.blue()}) > 40,
             qPrintable(QString("sunward limb %1").arg(versSoleil.name())));
    QVERIFY2(std::max({oppose.red(), oppose.green(), oppose.blue()}) < 6,
             qPrintable(QString("far limb %1").arg(oppose.name())));
}

void TestUniv::couleursUnies_data()
{
    QTest::addColumn<int>("planete");
    QTest::addColumn<double>("echelle");
    QTest::addColumn<QColor>("couleur");
    QTest::newRow("Saturne") << 5 << 1.0 << QColor(255, 255, 0);
    QTest::newRow("Uranus") << 6 << 0.75 << QColor(0, 255, 0);
    QTest::newRow("Neptune") << 7 << 0.75 << QColor(0, 0, 255);
}

// Saturn, Uranus and Neptune in their plain colours, seen from the Sun's side.
void TestUniv::couleursUnies()
{
    QFETCH(int, planete);
    QFETCH(double, echelle);
    QFETCH(QColor, couleur);
    const Elements &el = planete == 5 ? SATURNE_31A : planete == 6 ? URANUS_31A : NEPTUNE_31A;
    const P3 vraie = placeHeliocentrique(el, JOUR_TT);
    Camera c;
    c.cible = echelle * vraie;
    c.aziDeg = longitudeDeg(vraie) + 180.0;
    c.sitDeg = 10.0;
    place(c);
    const QImage image = rendu();
    // Half-way from the centre to the limb: diffuse light, away from the highlight.
    const double r = rayonPx(c, 24.6e9 / UA, 3.0);
    const QColor p = moyenne(image, LARGEUR_PX / 2 + int(0.6 * r), HAUTEUR_PX / 2, 1);
    const auto rapport = [](int composante, int maxi) { return double(composante) / std::max(maxi, 1); };
    const int maxi = std::max({p.red(), p.green(), p.blue()});
    QVERIFY2(maxi > 120, qPrintable(p.name()));
    QVERIFY2(std::abs(rapport(p.red(), maxi) - couleur.redF()) < 0.15
                 && std::abs(rapport(p.green(), maxi) - couleur.greenF()) < 0.15
                 && std::abs(rapport(p.blue(), maxi) - couleur.blueF()) < 0.15,
             qPrintable(p.name()));
}

// Jupiter's orbit colour (7, 7, 0.2) comes out clamped to (1, 1, 0.2): its line, beyond the
// Sun from the camera, is drawn in (255, 255, 51).
void TestUniv::orbiteDeJupiterCouleurBornee()
{
    const P3 jupiter = placeHeliocentrique(JUPITER_31A, JOUR_TT);
    Camera c;
    c.aziDeg = std::round(2.0 * std::remainder(longitudeDeg(jupiter) + 180.0, 360.0)) / 2.0;
    place(c);
    const QImage image = rendu();
    int n = 0;
    for (int y = 0; y < HAUTEUR_PX; ++y)
        for (int x = 0; x < LARGEUR_PX; ++x)
            n += image.pixel(x, y) == qRgb(255, 255, 51);
    QVERIFY2(n > 200, qPrintable(QString::number(n)));
}

// A texture that cannot be read: one alert, that body is missing, the rest is drawn.
void TestUniv::textureAbsente()
{
    vue->texturesCorps[UnivGLWidget::Terre] = QStringLiteral(":/nexistepas");
    const QImage image = rendu();
    QCOMPARE(alertes, QStringList{"ERREUR | Echec chargement image texture"});
    QCOMPARE(vue->listesCorps[UnivGLWidget::Terre], GLuint(0));
    const Camera c;
    QCOMPARE(mesure(image, projette(c, placeHeliocentrique(TERRE_31A, JOUR_TT)), 4).n, 0);
    QVERIFY(mesure(image, QPointF(LARGEUR_PX / 2.0, HAUTEUR_PX / 2.0), 12).n > 200);  // the Sun
    rendu();
    QCOMPARE(alertes.size(), 1);
}

// Height 0: nothing drawn, no error; the next real size draws again.
void TestUniv::hauteurNulle()
{
    rendu();
    const int avant = vue->nbDessins;
    vue->redimensionne(LARGEUR_PX, 0);
    vue->imageVue();
    QCoreApplication::processEvents();
    QCOMPARE(vue->nbDessins, avant);
    vue->makeCurrent();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    vue->doneCurrent();
    vue->redimensionne(LARGEUR_PX, HAUTEUR_PX);
    rendu();
    QVERIFY(vue->nbDessins > avant);
}

// The menu: "&Configuration" opens nothing; "&Help" shows the help with its exact title and
// text; "Sauve Image" saves the picture; closing the view closes the help.
void TestUniv::menuAideEtImage()
{
    QStringList textes;
    for (QAction *a : vue->actions())
        textes << a->text();
    QCOMPARE(textes, (QStringList{"&Configuration", "Sauve Image", "&Help"}));
    const QImage image = rendu();

    int visibles = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visibles += w->isVisible();
    vue->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    int visiblesApres = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visiblesApres += w->isVisible();
    QCOMPARE(visiblesApres, visibles);

    vue->actions().at(2)->trigger();
    QVERIFY(vue->fenetreAide->isVisible());
    QCOMPARE(vue->fenetreAide->windowTitle(), QStringLiteral("Aide Vue Système Solaire"));
    QCOMPARE(vue->fenetreAide->text(),
             QStringLiteral("Dans cette vue du système solaire les distances du Soleil aux planètes<br/>sont respectées, sauf pour Uranus et Neptune (multipliées par 3/4).<br/>Les dimensions des planètes et de la Lune sont multipliées par 500,<br/>sauf Uranus et Neptune multipliées par 1000.<br/>La dimension du Soleil est multipliée par 10.<h4>Action touches clavier :</h4><ul><li>Flèches haut/bas : Rotation en site.</li><li>Flèches droite/gauche : Rotation en azimut.</li><li>Lettre E/e : Eloignement ou rapprochement.</li><<li>Echappement : Retour point de vue initial.</li></ul><h4>Menu contextuel :</h4><ul><li>Configuration :<br/>Affiche une boite de dialogue permettant ?? A faire</li><li>Sauve Image :<br/>Permet de sauvegarder la vue de la fenêtre en image jpeg.</li><li>Help :<br/>Affiche cette aide.</li></ul>"));

    // The format follows the name: a lossless one gives back the very picture.
    QString nom = dossier.filePath("systeme.png");
    vue->demandeNomFichier = [&](QWidget *, const QString &, const QString &, const QString &) {
        return nom;
    };
    vue->actions().at(1)->trigger();
    QVERIFY(QImage(nom).convertToFormat(QImage::Format_RGB32) == image);
    nom = dossier.filePath("systeme.jpg");
    vue->actions().at(1)->trigger();
    QCOMPARE(QImage(nom).size(), image.size());

    vue->close();
    QVERIFY(!vue->fenetreAide->isVisible());
}

// In the running main window: the action before "&Help"; the view shown, the Moon computed
// while it is visible (even with the Moon switched off), a repaint after every scene update,
// nothing while hidden; closing the main window closes it.
void TestUniv::fenetrePrincipale()
{
    Caelora fenetre;
    QStringList textes;
    QAction *action = nullptr;
    for (QAction *a : fenetre.actions()) {
        textes << a->text();
        if (a->text() == QStringLiteral("&Affichage Système solaire"))
            action = a;
    }
    QVERIFY(action);
    const int i = textes.indexOf(QStringLiteral("&Affichage Système solaire"));
    QCOMPARE(textes.value(i + 1), QStringLiteral("&Help"));
    QVERIFY(textes.indexOf(QStringLiteral("&Affichage ciel étoilé")) < i);
    QVERIFY(fenetre.univView);
    QVERIFY(!fenetre.univView->isVisible());

    fenetre.sim.drawLune = false;
    const double t = fenetre.sim.tCourant + 86400.0;
    fenetre.sim.calculeScene(t);
    const double moonTAvant = moonT;
    action->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.univView));
    QVERIFY(std::abs(moonT * 86400.0 - t) < 120.0);  // TT days of the current instant
    QVERIFY(moonT != moonTAvant);

    QSignalSpy images(fenetre.univView, &QOpenGLWidget::frameSwapped);
    QCoreApplication::processEvents();
    images.clear();
    fenetre.sim.calculeScene(t + 86400.0);
    QVERIFY(std::abs(moonT * 86400.0 - (t + 86400.0)) < 120.0);
    QTRY_VERIFY(images.count() >= 1);

    fenetre.univView->hide();
    QCoreApplication::processEvents();
    images.clear();
    const double moonTCache = moonT;
    fenetre.sim.calculeScene(t + 2 * 86400.0);
    QCoreApplication::processEvents();
    QTest::qWait(100);
    QCOMPARE(images.count(), 0);
    QCOMPARE(moonT, moonTCache);

    action->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.univView));
    fenetre.univView->actions().at(2)->trigger();
    fenetre.close();
    QVERIFY(!fenetre.univView->isVisible());
    QVERIFY(!fenetre.univView->fenetreAide->isVisible());
}

int main(int argc, char *argv[])
{
    return lanceEssaiGL<TestUniv>(argc, argv);
}

#include "test_univ.moc"
