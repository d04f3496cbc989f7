// Sky view: projection and view geometry as pure functions, then the paint routine into
// images whose pixels are inspected. The observer state is set so that the equatorial frame
// of date coincides with the local frame (south, east, zenith): a star's uDate is then its
// local direction, which keeps every fixture readable.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

#include "astro/catalogue.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sky/projection.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolPx = 1.0;                 // pixels
constexpr double tolRad = 1e-5;               // radians of projection (the worked values' last digit)
constexpr double tolDeg = 1e-3;               // degrees
constexpr double tolPxPerRad = 1e-3;          // pixels per radian

Etoile etoiles[NB_HR_MAX + 1];
Constellation figures[2];

// Local unit vector of azimuth az (from the south, positive east) and elevation alt (deg).
Vec3 local(double azDeg, double altDeg)
{
    const double a = azDeg * DEG, h = altDeg * DEG;
    return Vec3{std::cos(h) * std::cos(a), std::cos(h) * std::sin(a), std::sin(h)};
}

void placeEtoile(int hr, double azDeg, double altDeg, double mag, const char *constel,
                 const char *nom = "")
{
    Etoile &e = etoiles[hr];
    e = Etoile{};
    e.valid = true;
    e.hr = hr;
    e.uDate = local(azDeg, altDeg);
    e.vmag = mag;
    qstrncpy(e.constel, constel, sizeof e.constel);
    qstrncpy(e.properName, nom, sizeof e.properName);
    qstrncpy(e.desig, "?", sizeof e.desig);
}

void videEtoiles()
{
    for (Etoile &e : etoiles)
        e = Etoile{};
}

// Observer frame equal to the equatorial frame: distant directions are local directions.
void observateurIdentite()
{
    m3_identite(&obsFrame);
    m3_identite(&earthRot);
    m3_identite(&obsLocal);
    obsPos = Vec3{0, 0, 0};
}

// Sun at the given local direction; planets parked below the horizon behind the observer.
void placeSoleil(const Vec3 &u)
{
    sunDir = u;
    sunDist = UA_M;
    for (int k = 0; k < NB_PLANETES; ++k) {
        planetGeo[k] = local(180.0, -80.0);
        planetMag[k] = 1.0;
    }
}

bool memeCouleur(QRgb a, const QColor &b)
{
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

// Colour within tolCouleur of b on each channel (antialiased text).
constexpr int tolCouleur = 40;  // 8-bit levels
bool procheCouleur(QRgb a, const QColor &b)
{
    return std::abs(qRed(a) - b.red()) <= tolCouleur && std::abs(qGreen(a) - b.green()) <= tolCouleur
        && std::abs(qBlue(a) - b.blue()) <= tolCouleur;
}

// Length of the run of pixels of colour c through (x, y) along the row.
int largeurTrace(const QImage &im, int x, int y, const QColor &c)
{
    if (!memeCouleur(im.pixel(x, y), c))
        return 0;
    int g = x, d = x;
    while (g > 0 && memeCouleur(im.pixel(g - 1, y), c))
        --g;
    while (d < im.width() - 1 && memeCouleur(im.pixel(d + 1, y), c))
        ++d;
    return d - g + 1;
}

// Widest run of colour c along the rows through the 3 x 3 pixels around (x, y): a disc of
// even diameter has no single centre pixel.
int largeurDisque(const QImage &im, int x, int y, const QColor &c)
{
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            n = std::max(n, largeurTrace(im, x + dx, y + dy, c));
    return n;
}

// Number of pixels of the rectangle whose colour satisfies the test.
template <typename F>
int compte(const QImage &im, const QRect &r, F test)
{
    int n = 0;
    const QRect z = r.intersected(im.rect());
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            n += test(im.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestCiel : public QObject
{
    Q_OBJECT

    StarsWidget *vue = nullptr;

    // The view set to the given direction and field, at W x H pixels.
    void regle(int W, int H, double aziDeg, double sitDeg, double alfDeg)
    {
        vue->resize(W, H);
        vue->aziVisee = aziDeg * DEG;
        vue->sitVisee = sitDeg * DEG;
        vue->alfamax = alfDeg * DEG;
        vue->updateViewGeometry();
    }

    QImage peint()
    {
        return vue->imageVue();
    }

    // Window point of a local direction in the view as set, by the projection alone.
    PointVue pointVue(const Vec3 &u) const
    {
        const EchelleVue e = calculeEchelleVue(vue->width(), vue->height(), vue->sitVisee, vue->alfamax);
        return projetteVue(u, vue->viewFrame, e, vue->halfField, vue->flagChamp);
    }

private slots:
    void initTestCase()
    {
        observateurIdentite();
        videEtoiles();
        nbConstellations = 0;
        vue = new StarsWidget(800, 600, etoiles, figures, nullptr);
        ConfStarsDialog::attache(vue);
    }
    void cleanupTestCase() { delete vue; }

    void init()
    {
        observateurIdentite();
        videEtoiles();
        nbConstellations = 0;
        placeSoleil(local(0.0, -60.0));  // deep night
        vue->resetViewSettings();
        vue->selConst = 0;
        vue->clarte = 1;
        vue->applyColorMode();
        regle(800, 600, 0.0, 10.0, 90.0);
    }

    // Worked geometry: 800 x 600 window, field 90 deg, view south at 10 deg.
    void geometrieVueSud()
    {
        QCOMPARE(vue->lensExists, true);
        QVERIFY(std::fabs(vue->lensX - 0.77413) < tolRad);
        QVERIFY(std::fabs(vue->lensY - -0.13254) < tolRad);
        QVERIFY(std::fabs(vue->lensFieldAngle - -9.715) < tolDeg);
        QVERIFY(std::fabs(vue->lensHorizonAngle - -83.789) < tolDeg);
        QVERIFY(std::fabs(vue->horizonRadius - 7.15585) < tolRad);
        QVERIFY(std::fabs(vue->horizonOffset - 6.98132) < tolRad);
        QVERIFY(std::fabs(vue->halfField - 45.0 * DEG) < 1e-15);

        const EchelleVue e = calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax);
        QVERIFY(std::fabs(e.s - 509.296) < tolPxPerRad);
        QCOMPARE(e.cx, 400);
        QCOMPARE(e.cy, 511);
    }

    // Window positions of local directions. Worked values: the 800 x 600, 90 deg, south at
    // 10 deg case; a 180 deg field at the zenith puts the bottom of the field circle (the
    // south horizon, up on the screen being north) on the bottom edge.
    void projection_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<double>("sitDeg");
        QTest::addColumn<double>("alfDeg");
        QTest::addColumn<double>("azDeg");
        QTest::addColumn<double>("altDeg");
        QTest::addColumn<int>("X");
        QTest::addColumn<int>("Y");
        QTest::newRow("S") << 800 << 600 << 10.0 << 90.0 << 0.0 << 0.0 << 400 << 599;
        QTest::newRow("zenith") << 800 << 600 << 10.0 << 90.0 << 0.0 << 90.0 << 400 << -200;
        QTest::newRow("E on the left") << 800 << 600 << 10.0 << 90.0 << 90.0 << 0.0 << -400 << 511;
        QTest::newRow("W on the right") << 800 << 600 << 10.0 << 90.0 << -90.0 << 0.0 << 1200 << 511;
        QTest::newRow("centre") << 800 << 600 << 10.0 << 90.0 << 0.0 << 10.0 << 400 << 511;
        QTest::newRow("180 at zenith: S") << 800 << 600 << 90.0 << 180.0 << 0.0 << 0.0 << 400 << 600;
        QTest::newRow("180 at zenith: zenith") << 800 << 600 << 90.0 << 180.0 << 0.0 << 90.0 << 400 << 300;
    }
    void projection()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(double, sitDeg);
        QFETCH(double, alfDeg);
        QFETCH(double, azDeg);
        QFETCH(double, altDeg);
        QFETCH(int, X);
        QFETCH(int, Y);
        const GeometrieVue g = calculeGeometrieVue(0.0, sitDeg * DEG, alfDeg * DEG);
        const EchelleVue e = calculeEchelleVue(W, H, sitDeg * DEG, alfDeg * DEG);
        const PointVue p = projetteVue(local(azDeg, altDeg), g.viewFrame, e, g.halfField, false);
        QVERIFY(p.visible);
        QVERIFY2(std::abs(p.X - X) <= tolPx && std::abs(p.Y - Y) <= tolPx,
                 qPrintable(QString("got (%1, %2)").arg(p.X).arg(p.Y)));
    }

    void champEtAxe()
    {
        // View toward the south horizon, field 180 deg: the zenith is exactly half the field
        // from the centre (acos(0) = pi/2 = half of pi), visible; a hair narrower, not.
        const GeometrieVue g = calculeGeometrieVue(0.0, 0.0, PI);
        const EchelleVue e = calculeEchelleVue(800, 600, 0.0, PI);
        QVERIFY(projetteVue(Vec3{0, 0, 1}, g.viewFrame, e, g.halfField, true).visible);
        const double moins = std::nextafter(PI, 0.0);
        const GeometrieVue g2 = calculeGeometrieVue(0.0, 0.0, moins);
        QVERIFY(!projetteVue(Vec3{0, 0, 1}, g2.viewFrame, e, g2.halfField, true).visible);
        QVERIFY(projetteVue(Vec3{0, 0, 1}, g2.viewFrame, e, g2.halfField, false).visible);

        // On the axis: the centre itself at the window centre, the opposite nowhere.
        const PointVue c = projetteVue(Vec3{1, 0, 0}, g.viewFrame, e, g.halfField, true);
        QVERIFY(c.visible);
        QCOMPARE(c.X, e.cx);
        QCOMPARE(c.Y, e.cy);
        QVERIFY(!projetteVue(Vec3{-1, 0, 0}, g.viewFrame, e, g.halfField, false).visible);
    }

    void horizonDroit()
    {
        // sitVisee 0: the horizon circle has no finite radius; its limits are used.
        const GeometrieVue g = calculeGeometrieVue(0.0, 0.0, 90.0 * DEG);
        QVERIFY(g.horizonDroit);
        QVERIFY(g.lensExists);
        QCOMPARE(g.lensY, 0.0);
        QVERIFY(std::fabs(g.lensX - 45.0 * DEG) < 1e-15);
        QCOMPARE(g.lensHorizonAngle, -90.0);
    }

    // The projector of a picture holds the observer's place by value. Round trips from a
    // local direction u (az, alt) over Paris at 2024-03-01 21:00 UT: a distant object at
    // obsFrame u, a near one at earthRot (obsLocal (dist u) + obsPos) land where u does and
    // have the elevation sine sin(alt); moving the observer afterwards changes none of it.
    void projecteurLieu_data()
    {
        QTest::addColumn<double>("azDeg");
        QTest::addColumn<double>("altDeg");
        QTest::addColumn<double>("distM");  // of the near object
        QTest::newRow("south 30, satellite") << 0.0 << 30.0 << 4.0e5;
        QTest::newRow("east 10, Moon") << 80.0 << 10.0 << 3.844e8;
        QTest::newRow("west 50, satellite") << -60.0 << 50.0 << 2.0e6;
        QTest::newRow("below the horizon") << 20.0 << -5.0 << 3.844e8;
    }
    void projecteurLieu()
    {
        QFETCH(double, azDeg);
        QFETCH(double, altDeg);
        QFETCH(double, distM);
        constexpr double tolSinus = 1e-12;
        QVERIFY(setObserver(2.35 * DEG, 48.85 * DEG));
        updateEarthRotation(8826.375, 1e-4);
        const Vec3 u = local(azDeg, altDeg);
        Vec3 lointain, f, proche;
        m3_mulv(&lointain, &obsFrame, &u);
        v3_scale(&f, distM, &u);
        m3_mulv(&f, &obsLocal, &f);
        v3_add(&f, &f, &obsPos);
        m3_mulv(&proche, &earthRot, &f);

        const Projecteur proj{vue->viewFrame, vue->halfField, false,
                              calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax),
                              LieuObservateur{obsFrame, earthRot, obsLocal, obsPos}};
        const PointVue attendu = pointVue(u);
        observateurIdentite();  // the scene moves on; the projector keeps its place
        for (const auto &[v, nature] : {std::pair{lointain, Projecteur::Lointain},
                                        std::pair{proche, Projecteur::Proche}}) {
            const PointVue q = proj.projectDirection(v, nature);
            QVERIFY2(std::abs(q.X - attendu.X) <= tolPx && std::abs(q.Y - attendu.Y) <= tolPx,
                     qPrintable(QString("%1: got (%2, %3), expected (%4, %5)")
                                    .arg(nature == Projecteur::Lointain ? "distant" : "near")
                                    .arg(q.X).arg(q.Y).arg(attendu.X).arg(attendu.Y)));
            QCOMPARE(q.visible, attendu.visible);
            QVERIFY(std::fabs(proj.sinusHauteur(v, nature) - std::sin(altDeg * DEG)) < tolSinus);
        }
    }

    void tailleEtoiles_data()
    {
        QTest::addColumn<double>("mag");
        QTest::addColumn<double>("largeur");
        // worked sizes: -1.46 -> 10 px, 2 -> 6.5 px, 6 -> 2 px; continuity 3 at 4, 1 at 8
        QTest::newRow("Sirius") << -1.46 << 10.0;
        QTest::newRow("m2") << 2.0 << 6.5;
        QTest::newRow("m4") << 4.0 << 3.0;
        QTest::newRow("m6") << 6.0 << 2.0;
        QTest::newRow("m8") << 8.0 << 1.0;
    }
    void tailleEtoiles()
    {
        QFETCH(double, mag);
        QFETCH(double, largeur);
        QCOMPARE(largeurEtoile(mag), largeur);
        // The painted disc: a white run of about that width through its centre on a black sky.
        placeEtoile(100, 20.0, 20.0, mag, "AAA");  // off the centre lines
        vue->drawStarName = false;
        vue->magmin = 8.0;
        const QImage im = peint();
        const Vec3 u = local(20.0, 20.0);
        const PointVue p = projetteVue(u, vue->viewFrame, calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax),
                                       vue->halfField, false);
        const int run = largeurDisque(im, p.X, p.Y, Qt::white);
        QVERIFY2(run >= 1 && std::fabs(run - largeur) <= 1.0, qPrintable(QString("run %1").arg(run)));
    }

    // Many stars of one magnitude are drawn together: each disc must still be exactly the
    // point of a round-capped pen of the magnitude's width.
    void disquesEnLot()
    {
        const double mags[2] = {2.0, 6.0};
        int hr = 500;
        for (double m : mags)
            for (int i = 0; i < 6; ++i)
                placeEtoile(hr++, -35.0 + 12.0 * i, m == 2.0 ? 20.0 : 35.0, m, "AAA");
        vue->drawStarName = false;
        vue->magmin = 8.0;
        const QImage im = peint().convertToFormat(QImage::Format_RGB32);
        for (int k = 500; k < hr; ++k) {
            const Etoile &e = etoiles[k];
            const PointVue q = pointVue(e.uDate);
            QImage ref(im.size(), QImage::Format_RGB32);
            ref.fill(Qt::black);
            QPainter p(&ref);
            p.setPen(QPen(Qt::white, largeurEtoile(e.vmag), Qt::SolidLine, Qt::RoundCap));
            p.drawPoint(q.X, q.Y);
            p.end();
            const QRect zone(q.X - 6, q.Y - 6, 13, 13);
            QCOMPARE(im.copy(zone), ref.copy(zone));
        }
    }

    void teinteCiel_data()
    {
        QTest::addColumn<double>("z");
        QTest::addColumn<int>("gris");
        // levels: 0 at the nadir, 0.0475 at -0.05, 0.5 at 0, 0.9525 at +0.05, 1 at the zenith
        QTest::newRow("nadir") << -1.0 << 0;
        QTest::newRow("-0.05") << -0.05 << 12;
        QTest::newRow("horizon") << 0.0 << 127;
        QTest::newRow("+0.05") << 0.05 << 242;
        QTest::newRow("zenith") << 1.0 << 255;
    }
    void teinteCiel()
    {
        QFETCH(double, z);
        QFETCH(int, gris);
        QCOMPARE(grisCiel(niveauCiel(z)), gris);
    }

    // Mode 2 with the Sun's centre on the horizon: grey 127, stars gone, planets shown.
    void soleilHorizon()
    {
        placeSoleil(Vec3{0.0, 1.0, 0.0});  // due east, z = 0 exactly
        planetGeo[4] = local(-20.0, 30.0);  // Jupiter in the field
        planetMag[4] = -2.2;
        placeEtoile(200, 20.0, 30.0, 0.0, "AAA", "Brillante");
        vue->clarte = 2;
        vue->applyColorMode();
        QImage im = peint();
        QVERIFY(memeCouleur(im.pixel(700, 100), QColor(127, 127, 127)));
        const EchelleVue e = calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax);
        const PointVue etoile = projetteVue(local(20.0, 30.0), vue->viewFrame, e, vue->halfField, false);
        const PointVue jupiter = projetteVue(local(-20.0, 30.0), vue->viewFrame, e, vue->halfField, false);
        QVERIFY(memeCouleur(im.pixel(etoile.X, etoile.Y), QColor(127, 127, 127)));
        QVERIFY(memeCouleur(im.pixel(jupiter.X, jupiter.Y), Qt::white));

        // A little after sunset (z < 0) the star is back.
        placeSoleil(local(90.0, -1.0));
        planetGeo[4] = local(-20.0, 30.0);
        im = peint();
        QVERIFY(memeCouleur(im.pixel(etoile.X, etoile.Y), Qt::white));
    }

    // Colour modes: white sky with black stars and blue names, black sky with white stars
    // and cyan names.
    void modesCouleur_data()
    {
        QTest::addColumn<int>("clarte");
        QTest::addColumn<QColor>("ciel");
        QTest::addColumn<QColor>("encre");
        QTest::addColumn<QColor>("nom");
        QTest::newRow("0") << 0 << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::blue);
        QTest::newRow("1") << 1 << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::cyan);
    }
    void modesCouleur()
    {
        QFETCH(int, clarte);
        QFETCH(QColor, ciel);
        QFETCH(QColor, encre);
        QFETCH(QColor, nom);
        placeEtoile(300, 25.0, 25.0, 1.0, "AAA");
        figures[0] = Constellation{};
        qstrncpy(figures[0].abbr, "AAA", 4);
        qstrncpy(figures[0].name, "MMMMMMMM", 40);
        figures[0].centre = local(-25.0, 25.0);
        nbConstellations = 1;
        vue->drawStarName = false;
        vue->clarte = clarte;
        vue->applyColorMode();
        QCOMPARE(vue->skyColor, ciel);
        QCOMPARE(vue->inkColor, encre);
        const QImage im = peint();
        const EchelleVue e = calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax);
        const PointVue etoile = projetteVue(local(25.0, 25.0), vue->viewFrame, e, vue->halfField, false);
        const PointVue centre = projetteVue(local(-25.0, 25.0), vue->viewFrame, e, vue->halfField, false);
        QVERIFY(memeCouleur(im.pixel(700, 100), ciel));
        QVERIFY(memeCouleur(im.pixel(etoile.X, etoile.Y), encre));
        // the name is centred on the figure's centre, its baseline there
        const int n = compte(im, QRect(centre.X - 60, centre.Y - 20, 120, 24),
                             [&](QRgb c) { return procheCouleur(c, nom); });
        QVERIFY2(n >= 20, qPrintable(QString("%1 name pixels").arg(n)));
    }

    // selConst: only the chosen constellation's stars, figure and name; a segment toward a
    // star of another constellation still ends on that star's projection.
    void selectionConstellation()
    {
        placeEtoile(10, 30.0, 30.0, 1.0, "AAA");
        placeEtoile(11, 10.0, 30.0, 1.0, "AAA");
        placeEtoile(20, -10.0, 30.0, 1.0, "BBB");
        placeEtoile(21, -30.0, 30.0, 1.0, "BBB");
        for (int k = 0; k < 2; ++k)
            figures[k] = Constellation{};
        qstrncpy(figures[0].abbr, "AAA", 4);
        qstrncpy(figures[0].name, "Premiere", 40);
        figures[0].starHr = {10, 11, 20};
        figures[0].nStars = 3;
        figures[0].segA = {0, 1};
        figures[0].segB = {1, 2};
        figures[0].nSegs = 2;
        figures[0].centre = local(20.0, 45.0);
        qstrncpy(figures[1].abbr, "BBB", 4);
        qstrncpy(figures[1].name, "Seconde", 40);
        figures[1].starHr = {20, 21};
        figures[1].nStars = 2;
        figures[1].segA = {0};
        figures[1].segB = {1};
        figures[1].nSegs = 1;
        figures[1].centre = local(-20.0, 45.0);
        nbConstellations = 2;
        vue->drawStarName = false;

        const EchelleVue e = calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax);
        auto ou = [&](double az, double alt) {
            return projetteVue(local(az, alt), vue->viewFrame, e, vue->halfField, false);
        };
        auto vert = [](QRgb c) { return memeCouleur(c, Qt::green); };
        auto cyan = [](QRgb c) { return procheCouleur(c, Qt::cyan); };
        const PointVue a0 = ou(30.0, 30.0), a1 = ou(10.0, 30.0), b0 = ou(-10.0, 30.0),
                       b1 = ou(-30.0, 30.0), cA = ou(20.0, 45.0), cB = ou(-20.0, 45.0);
        // segment midpoints, a small box around each (dashed lines)
        auto milieu = [](const PointVue &p, const PointVue &q) {
            return QRect((p.X + q.X) / 2 - 4, (p.Y + q.Y) / 2 - 4, 9, 9);
        };

        // a star's disc (8 px at magnitude 1) under the figure's dashed line
        auto etoile = [](const QImage &im, const PointVue &p) {
            return compte(im, QRect(p.X - 2, p.Y - 2, 5, 5), [](QRgb c) { return memeCouleur(c, Qt::white); }) >= 10;
        };
        vue->selConst = 1;
        QImage im = peint();
        QVERIFY(etoile(im, a0));
        QVERIFY(etoile(im, a1));
        QVERIFY(!etoile(im, b0));
        QVERIFY(!etoile(im, b1));
        QVERIFY(compte(im, milieu(a0, a1), vert) > 0);
        QVERIFY(compte(im, milieu(a1, b0), vert) > 0);  // toward the other constellation's star
        QCOMPARE(compte(im, milieu(b0, b1), vert), 0);
        QVERIFY(compte(im, QRect(cA.X - 50, cA.Y - 20, 100, 24), cyan) > 0);
        QCOMPARE(compte(im, QRect(cB.X - 50, cB.Y - 20, 100, 24), cyan), 0);
        // that segment ends on the other star's point, which only the figure pass projected
        auto versB0 = [&](double f) {
            const int x = int(a1.X + f * (b0.X - a1.X)), y = int(a1.Y + f * (b0.Y - a1.Y));
            return QRect(x - 4, y - 4, 9, 9);
        };
        QVERIFY(compte(im, versB0(0.9), vert) > 0);
        QCOMPARE(compte(im, versB0(1.15), vert), 0);

        vue->selConst = 0;
        im = peint();
        QVERIFY(etoile(im, b1));
        QVERIFY(compte(im, milieu(b0, b1), vert) > 0);
        QVERIFY(compte(im, QRect(cB.X - 50, cB.Y - 20, 100, 24), cyan) > 0);
    }

    // The magnitude limit: a fainter star is not drawn, and its figure line still ends on it.
    void magnitudeLimite()
    {
        placeEtoile(30, 20.0, 20.0, 4.6, "AAA");
        placeEtoile(31, 30.0, 35.0, 1.0, "AAA");
        figures[0] = Constellation{};
        qstrncpy(figures[0].abbr, "AAA", 4);
        figures[0].starHr = {30, 31};
        figures[0].nStars = 2;
        figures[0].segA = {0};
        figures[0].segB = {1};
        figures[0].nSegs = 1;
        figures[0].centre = local(180.0, -60.0);
        nbConstellations = 1;
        vue->drawStarName = false;
        vue->magmin = 4.5;
        const QImage im = peint();
        const PointVue faible = pointVue(local(20.0, 20.0));
        const int x = faible.X, y = faible.Y;
        QVERIFY(!memeCouleur(im.pixel(x, y), Qt::white));
        QVERIFY(compte(im, QRect(x - 3, y - 3, 7, 7), [](QRgb c) { return memeCouleur(c, Qt::green); }) > 0);
    }

    // Sun disc: at least 5 px in radius; kmulSL 10 makes it ten times larger first.
    void disqueSoleil_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<int>("diametre");
        // radius trunc(k 696342000 / 149597870691 s), s = 509.296 px/rad: 2.37 -> 5; x10: 23
        QTest::newRow("floor") << 1.0 << 10;
        QTest::newRow("x10") << 10.0 << 46;
    }
    void disqueSoleil()
    {
        QFETCH(double, k);
        QFETCH(int, diametre);
        placeSoleil(local(-20.0, 30.0));
        vue->clarte = 1;
        vue->applyColorMode();
        vue->kmulSL = k;
        const QImage im = peint();
        const EchelleVue e = calculeEchelleVue(800, 600, vue->sitVisee, vue->alfamax);
        const PointVue p = projetteVue(local(-20.0, 30.0), vue->viewFrame, e, vue->halfField, false);
        const int run = largeurDisque(im, p.X, p.Y, QColor(128, 0, 0));
        QVERIFY2(std::abs(run - diametre) <= 2, qPrintable(QString("run %1").arg(run)));
        // "SOLEIL" below right of the disc, in white ink on the black sky
        const int R = diametre / 2;
        QVERIFY(compte(im, QRect(p.X + R, p.Y + R - 20, 60, 18), [](QRgb c) { return procheCouleur(c, Qt::white); }) > 10);
    }

    // Sky region: whole window, field disc, horizon disc, lens; background inkColor outside.
    void regionCiel_data()
    {
        QTest::addColumn<bool>("champ");
        QTest::addColumn<bool>("horizon");
        QTest::addColumn<QPoint>("dedans");
        QTest::addColumn<QPoint>("dehors");
        // 800 x 600, 90 deg, south at 10 deg: centre (400, 511), field radius 400 px,
        // lowest horizon point (400, 599), horizon circle radius 3644 px centred 3555 px up.
        QTest::newRow("window") << false << false << QPoint(5, 5) << QPoint(-1, -1);
        // (100, 595) is inside the field but below the horizon (the circle is at y = 587 there)
        QTest::newRow("field") << true << false << QPoint(420, 150) << QPoint(5, 5);
        QTest::newRow("horizon") << false << true << QPoint(5, 5) << QPoint(100, 595);
        // lens: inside both just above the lowest horizon point; outside the field (corner)
        QTest::newRow("lens") << true << true << QPoint(420, 590) << QPoint(5, 5);
        QTest::newRow("lens, below horizon") << true << true << QPoint(420, 150) << QPoint(100, 595);
    }
    void regionCiel()
    {
        QFETCH(bool, champ);
        QFETCH(bool, horizon);
        QFETCH(QPoint, dedans);
        QFETCH(QPoint, dehors);
        vue->flagChamp = champ;
        vue->flagHoriz = horizon;
        vue->clarte = 0;  // white sky, black background
        vue->applyColorMode();
        const QImage im = peint();
        QVERIFY(memeCouleur(im.pixel(dedans), Qt::white));
        if (dehors.x() >= 0)
            QVERIFY(memeCouleur(im.pixel(dehors), Qt::black));
    }

    // With the horizon off, the dashed blue arc passes through the lowest horizon point.
    void arcHorizon()
    {
        vue->clarte = 1;
        vue->applyColorMode();
        const QImage im = peint();
        const int n = compte(im, QRect(300, 594, 200, 6), [](QRgb c) { return memeCouleur(c, Qt::blue); });
        QVERIFY2(n > 20, qPrintable(QString("%1 blue pixels").arg(n)));
        vue->flagHoriz = true;
        QCOMPARE(compte(vue->imageVue(), QRect(300, 594, 200, 6), [](QRgb c) { return memeCouleur(c, Qt::blue); }), 0);
    }

    // Elevation 0 (scenario only): the horizon is the line through the view centre, the
    // bottom edge; with the horizon and the field, the upper half of the field disc.
    void visee0()
    {
        regle(800, 600, 0.0, 0.0, 90.0);
        vue->flagChamp = true;
        vue->flagHoriz = true;
        vue->clarte = 0;
        vue->applyColorMode();
        const QImage im = peint();
        // centre (400, 600), field radius 400 px
        QVERIFY(memeCouleur(im.pixel(420, 300), Qt::white));
        QVERIFY(memeCouleur(im.pixel(100, 599), Qt::white));
        QVERIFY(memeCouleur(im.pixel(10, 10), Qt::black));
        vue->flagChamp = false;
        QVERIFY(memeCouleur(vue->imageVue().pixel(10, 10), Qt::white));
    }

    // A view barely above the horizon draws its horizon as the chord of a circle millions
    // of pixels wide; a field of 0 (no scale) paints only the background and the centre
    // lines. Neither may fail.
    void casLimites()
    {
        regle(800, 600, 0.0, 0.001, 90.0);
        vue->flagHoriz = true;
        vue->clarte = 0;
        vue->applyColorMode();
        QImage im = peint();
        QVERIFY(memeCouleur(im.pixel(10, 10), Qt::white));
        QVERIFY(memeCouleur(im.pixel(10, 590), Qt::white));
        vue->flagHoriz = false;
        im = peint();
        QVERIFY(compte(im, QRect(0, 595, 800, 5), [](QRgb c) { return memeCouleur(c, Qt::blue); }) > 100);

        regle(800, 600, 0.0, 0.0, 0.0);
        vue->flagChamp = true;
        im = peint();
        QVERIFY(memeCouleur(im.pixel(10, 10), Qt::black));  // background only
    }

    // "Sauve Image": the file name through the replaceable question, a JPEG that looks
    // like the window (the background outside the field included).
    void sauveImage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString chemin = dir.filePath("ciel.jpg");
        placeEtoile(40, 15.0, 25.0, -1.0, "AAA");
        vue->flagChamp = true;
        vue->clarte = 0;
        vue->applyColorMode();
        QString titre, filtre;
        vue->demandeNomFichier = [&](QWidget *, const QString &t, const QString &, const QString &f) {
            titre = t;
            filtre = f;
            return chemin;
        };
        QAction *action = nullptr;
        for (QAction *a : vue->actions())
            if (a->text() == "Sauve Image")
                action = a;
        QVERIFY(action);
        action->trigger();
        QCOMPARE(titre, QString("Sauve Image"));
        QCOMPARE(filtre, QString("Fichier image (*.jpg)"));
        QImage lu;
        QVERIFY(lu.load(chemin, "JPG"));
        QCOMPARE(lu.size(), vue->size());
        const QImage ref = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
        lu = lu.convertToFormat(QImage::Format_RGB32);
        double ecart = 0;
        for (int y = 0; y < lu.height(); y += 3)
            for (int x = 0; x < lu.width(); x += 3)
                ecart += std::abs(qGray(lu.pixel(x, y)) - qGray(ref.pixel(x, y)));
        ecart /= (lu.height() / 3) * (lu.width() / 3);
        QVERIFY2(ecart < 6.0, qPrintable(QString("mean grey difference %1").arg(ecart)));
        QVERIFY(qGray(lu.pixel(5, 5)) < 30);  // outside the field: the black background

        // A name without extension is saved as a JPEG image with ".jpg" added.
        vue->demandeNomFichier = [&](QWidget *, const QString &, const QString &, const QString &) {
            return dir.filePath("sans_extension");
        };
        action->trigger();
        QVERIFY(lu.load(dir.filePath("sans_extension.jpg"), "JPG"));
        QCOMPARE(lu.size(), vue->size());

        // A save that fails is reported with its reason.
        const QList<QPair<QString, QString>> echecs{
            {dir.filePath("absent/ciel.jpg"), QString::fromUtf8("le fichier ne peut pas être créé (dossier absent ou protégé en écriture)")},
            {dir.filePath("ciel.xyz"), QString::fromUtf8("format d'image « xyz » inconnu (choisir par exemple .jpg ou .png)")}};
        for (const auto &echec : echecs) {
            vue->demandeNomFichier = [&](QWidget *, const QString &, const QString &, const QString &) {
                return echec.first;
            };
            QString titreBoite, texteBoite;
            QTimer::singleShot(0, [&]() {
                if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    titreBoite = b->windowTitle();
                    texteBoite = b->text();
                    b->accept();
                }
            });
            action->trigger();
            QCOMPARE(titreBoite, QString("ERREUR"));
            QCOMPARE(texteBoite, QString::fromUtf8("Échec de l'écriture de l'image %1 : %2.").arg(echec.first, echec.second));
        }

        // An empty name saves nothing.
        vue->demandeNomFichier = [](QWidget *, const QString &, const QString &, const QString &) {
            return QString();
        };
        action->trigger();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"ciel.jpg", "sans_extension.jpg"}));
    }

    // A star's name and disc as the painter's own drawText and drawPoint put them: the
    // names laid out once and the stamped discs change no pixel.
    void nomsEtDisquesCommeLePeintre()
    {
        placeEtoile(70, 20.0, 25.0, 2.0, "AAA", "Brillante");  // width 6.5, a quarter multiple
        vue->magmin = 8.0;
        const QImage im = peint().convertToFormat(QImage::Format_RGB32);
        const PointVue q = pointVue(etoiles[70].uDate);
        QVERIFY(q.visible);
        QImage ref(im.size(), QImage::Format_RGB32);
        ref.fill(Qt::black);
        QPainter p(&ref);
        p.setFont(vue->font());
        p.setPen(QPen(Qt::white, largeurEtoile(etoiles[70].vmag), Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(q.X, q.Y);
        p.setPen(QPen(Qt::white, 1));
        p.drawText(q.X, q.Y - 5, QString("Brillante"));
        p.end();
        const QRect zone(q.X - 8, q.Y - 30, 120, 38);
        QCOMPARE(im.copy(zone), ref.copy(zone));
    }

    // A paint writes nothing into the star table: the catalogue reader and the scene update
    // are its only writers.
    void tablesIntactes()
    {
        for (int i = 0; i < 8; ++i)
            placeEtoile(700 + i, -30.0 + 9.0 * i, 20.0 + 4.0 * i, 0.5 * i, i < 4 ? "AAA" : "BBB",
                        i % 2 ? "Nom" : "");
        figures[0] = Constellation{};
        qstrncpy(figures[0].abbr, "AAA", 4);
        qstrncpy(figures[0].name, "Figure", 40);
        figures[0].starHr = {700, 701, 702, 706, 707};
        figures[0].nStars = 5;
        figures[0].segA = {0, 1, 2, 3};
        figures[0].segB = {1, 2, 3, 4};
        figures[0].nSegs = 4;
        figures[0].centre = local(0.0, 30.0);
        nbConstellations = 1;
        vue->magmin = 2.0;  // 706 and 707, fainter, reached by the figure only
        static Etoile copie[NB_HR_MAX + 1];
        std::memcpy(copie, etoiles, sizeof etoiles);
        for (const bool nomsFigures : {false, true}) {
            vue->drawSgName = nomsFigures;
            vue->selConst = nomsFigures ? 1 : 0;
            const QImage im = peint();
            QVERIFY(compte(im, im.rect(), [](QRgb c) { return memeCouleur(c, Qt::green); }) > 0);
            QVERIFY(std::memcmp(copie, etoiles, sizeof etoiles) == 0);
        }
    }

    // What the view keeps between paints (star order, disc stamps, laid-out names) never
    // shows a former picture: after each change, made through the configuration dialog or
    // to the data, the shown window is exactly what a new view paints.
    void rienDePerimeApresUnChangement_data()
    {
        QTest::addColumn<QString>("changement");
        QTest::newRow("couleurs") << "couleurs";
        QTest::newRow("magnitude limite") << "magnitude";
        QTest::newRow("noms des figures") << "figures";
        QTest::newRow("police") << "police";
        QTest::newRow("etoiles changees") << "etoiles";
        QTest::newRow("direction de visee") << "direction";
    }
    void rienDePerimeApresUnChangement()
    {
        QFETCH(QString, changement);
        for (int i = 0; i < 12; ++i)
            placeEtoile(600 + i, -40.0 + 7.0 * i, 15.0 + 3.0 * (i % 4), -1.0 + 0.7 * i, "AAA",
                        i % 3 == 0 ? "Nommee" : "");
        // fainter than the limit: only the figure pass gives it a point
        placeEtoile(612, 40.0, 30.0, 8.5, "AAA");
        figures[0] = Constellation{};
        qstrncpy(figures[0].abbr, "AAA", 4);
        qstrncpy(figures[0].name, "Figure", 40);
        figures[0].starHr = {600, 603, 606, 612};
        figures[0].nStars = 4;
        figures[0].segA = {0, 1, 2};
        figures[0].segB = {1, 2, 3};
        figures[0].nSegs = 3;
        figures[0].centre = local(-10.0, 40.0);
        nbConstellations = 1;
        vue->magmin = 8.0;
        const QFont policeAvant = vue->font();
        vue->show();
        QVERIFY(QTest::qWaitForWindowExposed(vue));
        const QImage avant = vue->grab().toImage();  // fills every cache

        QDialog *dialogue = vue->confDialog;
        dialogue->show();
        if (changement == "couleurs") {
            // from the night sky of init to the white sky: ink and stamps turn black
            auto *noir = dialogue->findChild<QRadioButton *>("radioButton_noir");
            QVERIFY(noir && !noir->isChecked());
            noir->click();
            QCOMPARE(vue->clarte, 0);
        } else if (changement == "magnitude") {
            auto *mag = dialogue->findChild<QDoubleSpinBox *>("doubleSpinBox_mag");
            QVERIFY(mag);
            mag->setValue(3.0);
            QCOMPARE(vue->magmin, 3.0);
        } else if (changement == "figures") {
            auto *sg = dialogue->findChild<QCheckBox *>("checkBox_sgName");
            QVERIFY(sg);
            const bool avantSg = vue->drawSgName;
            sg->click();
            QCOMPARE(vue->drawSgName, !avantSg);
        } else if (changement == "police") {
            QFont f = vue->font();
            f.setPointSize(f.pointSize() + 6);
            vue->setFont(f);
        } else if (changement == "direction") {
            auto *azi = dialogue->findChild<QDoubleSpinBox *>("doubleSpinBox_azi");
            QVERIFY(azi);
            azi->setValue(15.0);
            QVERIFY(std::fabs(vue->aziVisee - 15.0 * DEG) < 1e-12);
        } else {
            etoiles[603].vmag = 5.5;  // another width, another place in the order
            qstrncpy(etoiles[603].properName, "Renommee", sizeof etoiles[603].properName);
            etoiles[606].valid = false;
            placeEtoile(640, 35.0, 45.0, 0.5, "AAA", "Nouvelle");
        }
        const QImage apres = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);

        StarsWidget neuve(800, 600, etoiles, figures, nullptr);
        neuve.resize(vue->size());
        neuve.setFont(vue->font());
        neuve.clarte = vue->clarte;
        neuve.magmin = vue->magmin;
        neuve.drawSgName = vue->drawSgName;
        neuve.drawStarName = vue->drawStarName;
        neuve.drawConsName = vue->drawConsName;
        neuve.drawConstel = vue->drawConstel;
        neuve.aziVisee = vue->aziVisee;
        neuve.sitVisee = vue->sitVisee;
        neuve.alfamax = vue->alfamax;
        neuve.updateViewGeometry();
        neuve.applyColorMode();
        const QImage attendue = neuve.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(apres != avant.convertToFormat(QImage::Format_RGB32));  // the change shows
        QCOMPARE(apres, attendue);

        vue->hide();
        vue->setFont(policeAvant);
        vue->confDialog->hide();
    }

    void fenetreEtAide()
    {
        QCOMPARE(vue->windowTitle(), QString("Ciel étoilé"));
        QCOMPARE(vue->sizeHint(), QSize(800, 600));
        QStringList textes;
        for (QAction *a : vue->actions())
            textes << a->text();
        QCOMPARE(textes, (QStringList{"&Configuration", "Sauve Image", "&Help"}));
        vue->actions().at(2)->trigger();
        QVERIFY(vue->helpLabel->isVisible());
        QCOMPARE(vue->helpLabel->windowTitle(), QString("Aide Ciel étoilé"));
        QVERIFY(vue->helpLabel->text().startsWith("<h4>Menu contextuel :</h4>"));
        vue->actions().at(0)->trigger();
        QWidget *dialogue = vue->findChild<QDialog *>();
        QVERIFY(dialogue && dialogue->isVisible());
        vue->show();
        vue->close();
        QVERIFY(!vue->helpLabel->isVisible());
        QVERIFY(!dialogue->isVisible());
    }
};

QTEST_MAIN(TestCiel)
#include "test_ciel.moc"
