// The sky view inside the running program. At 2024-03-01 21:00 UT, from Paris
// (2.35 deg E, 48.85 deg N), looking south at 30 deg with a 120 deg field, Orion stands in
// the south-west, Sirius low in the south-south-west, Aldebaran higher to the west and
// Procyon near the meridian: the view, opened from the main window's menu, must show the
// brightest of them where a planisphere puts them.
//
// Expected places are computed here independently of the program, from the catalogue
// positions (J2000.0, Bright Star Catalogue, 5th revised ed.) with textbook formulas:
// Greenwich mean sidereal time (Meeus, Astronomical Algorithms, 2nd ed., eq. 12.4), the
// annual precession in right ascension and declination (Meeus eq. 21.1), the hour angle and
// the horizontal coordinates (Meeus eq. 13.5 and 13.6), and the oblique azimuthal
// equidistant projection (Snyder, Map Projections - A Working Manual, 1987, eq. 25-2 to
// 25-4, mirrored since the sky is seen from inside).
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QScreen>
#include <QSignalSpy>

#include <cmath>

#include "app/caelora.h"
#include "astro/lune.h"
#include "astro/reperes.h"
#include "sat/satgeo.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"
#include "essai_ihm.h"
#include "instant_essai.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolPx = 2.0;                 // pixels (a disc's centre)

// 2024 March 1, 21:00 UT: Julian day 2460370.5 is 2024 March 1 at 0h (Meeus ch. 7).
constexpr double JJ = 2460371.375;
constexpr double INSTANT_S = (JJ - 2451545.0) * 86400.0;  // UT seconds from J2000.0
constexpr double LON_DEG = 2.35, LAT_DEG = 48.85;         // Paris, east positive

// The view: 720 x 500 window, south at 30 deg, field 120 deg. Scale and centre by the
// view's rule: s = min(720 / (2 pi/3), 500 / (pi/6 + pi/3)) = 500 / (pi/2) = 318.30989 px/rad,
// cx = 360, cy = trunc(500 - (pi/6) s) = trunc(333.333) = 333.
constexpr double S_PX = 318.30988618379067;
constexpr int CX = 360, CY = 333;
constexpr double SIT0_DEG = 30.0;

struct Etoile2000 {
    const char *nom;
    int hr;
    int raH, raM;
    double raS;
    int decSigne, decD, decM, decS;
};

// Bright Star Catalogue, 5th revised ed., J2000.0 positions.
const Etoile2000 etoilesOrion[] = {
    {"Betelgeuse", 2061, 5, 55, 10.3, +1, 7, 24, 25},
    {"Rigel", 1713, 5, 14, 32.3, -1, 8, 12, 6},
    {"Sirius", 2491, 6, 45, 8.9, -1, 16, 42, 58},
    {"Aldebaran", 1457, 4, 35, 55.2, +1, 16, 30, 33},
    {"Procyon", 2943, 7, 39, 18.1, +1, 5, 13, 30},
    {"Bellatrix", 1790, 5, 25, 7.9, +1, 6, 20, 59},
};

struct Horizontal {
    double azDeg;   // from the south, positive toward the east
    double altDeg;
};

Horizontal horizontales(const Etoile2000 &e)
{
    double ra = (e.raH + e.raM / 60.0 + e.raS / 3600.0) * 15.0;
    double dec = e.decSigne * (e.decD + e.decM / 60.0 + e.decS / 3600.0);
    // annual precession, Meeus eq. 21.1 with m = 3.075 s, n = 1.336 s = 20.04 arcsec
    const double ans = (JJ - 2451545.0) / 365.25;
    const double m = 3.075 * 15.0 / 3600.0, nAlpha = 1.336 * 15.0 / 3600.0, nDelta = 20.04 / 3600.0;
    const double ra0 = ra, dec0 = dec;
    ra += ans * (m + nAlpha * std::sin(ra0 * DEG) * std::tan(dec0 * DEG));
    dec += ans * nDelta * std::cos(ra0 * DEG);
    // mean sidereal time, Meeus eq. 12.4
    const double T = (JJ - 2451545.0) / 36525.0;
    const double tsmg = 280.46061837 + 360.98564736629 * (JJ - 2451545.0) + 0.000387933 * T * T
        - T * T * T / 38710000.0;
    const double H = (tsmg + LON_DEG - ra) * DEG;  // hour angle
    const double phi = LAT_DEG * DEG, d = dec * DEG;
    // Meeus eq. 13.5 (azimuth from the south, westward) and 13.6
    const double Aouest = std::atan2(std::sin(H), std::cos(H) * std::sin(phi) - std::tan(d) * std::cos(phi));
    const double h = std::asin(std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(H));
    return Horizontal{-Aouest / DEG, h / DEG};
}

// Window position of a horizontal direction, view toward the south at SIT0_DEG: Snyder's
// oblique azimuthal equidistant projection, x mirrored (east on the left seen from inside).
QPointF pixel(const Horizontal &hz)
{
    const double A = hz.azDeg * DEG, h = hz.altDeg * DEG, h0 = SIT0_DEG * DEG;
    const double c = std::acos(std::sin(h0) * std::sin(h) + std::cos(h0) * std::cos(h) * std::cos(A));
    const double k = c / std::sin(c);
    const double x = -k * std::cos(h) * std::sin(A);
    const double y = k * (std::cos(h0) * std::sin(h) - std::sin(h0) * std::cos(h) * std::cos(A));
    return QPointF(CX + S_PX * x, CY - S_PX * y);
}

bool blanc(QRgb c)
{
    return qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) >= 200;
}

// Centre of the star disc near p: the mean of the points whose 5 x 5 neighbourhood is
// (almost) all white, within 6 px of p. A text stroke cannot fill such a square.
bool centreDisque(const QImage &im, const QPointF &p, QPointF *centre)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            const int x = int(std::lround(p.x())) + dx, y = int(std::lround(p.y())) + dy;
            int b = 0;
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i)
                    if (im.rect().contains(x + i, y + j) && blanc(im.pixel(x + i, y + j)))
                        ++b;
            if (b >= 23) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n == 0)
        return false;
    *centre = QPointF(sx / n, sy / n);
    return true;
}

} // namespace

class TestCielOrion : public QObject
{
    Q_OBJECT

    Caelora *fenetre = nullptr;
    StarsWidget *vue = nullptr;
    ConfStarsDialog *dlg = nullptr;

    void tape(const char *nom, const QString &texte)
    {
        auto *spin = dlg->findChild<QDoubleSpinBox *>(nom);
        QVERIFY(spin);
        spin->setFocus();
        spin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(spin, texte);
        QTest::keyClick(spin, Qt::Key_Return);
    }
    void clique(const char *nom)
    {
        auto *c = dlg->findChild<QCheckBox *>(nom);
        QVERIFY(c);
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
        fenetre = new Caelora;
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        vue = fenetre->starsView;
        QVERIFY(vue);
        dlg = static_cast<ConfStarsDialog *>(vue->confDialog);
        QVERIFY(!vue->isVisible());
    }
    void cleanupTestCase() { delete fenetre; }

    // The menu: the sky view's action stands between "&Lecture Scenario" (or whatever comes
    // before it) and "&Help", and opens the 720 x 500 window.
    void ouverture()
    {
        QStringList textes;
        for (QAction *a : fenetre->actions())
            textes << a->text();
        const int i = textes.indexOf(QStringLiteral("&Affichage ciel étoilé"));
        QVERIFY(i >= 0);
        QVERIFY(i < textes.indexOf("&Help"));
        const int lecture = textes.indexOf("&Lecture Scenario");
        if (lecture >= 0)
            QCOMPARE(i, lecture + 1);
        vue->move(0, fenetre->frameGeometry().bottom() + 40);  // below the always-on-top strip
        action(fenetre, QStringLiteral("&Affichage ciel étoilé"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(vue));
        QCOMPARE(vue->size(), QSize(720, 500));
        QCOMPARE(vue->windowTitle(), QStringLiteral("Ciel étoilé"));
    }

    void orion()
    {
        setObserver(LON_DEG * DEG, LAT_DEG * DEG);
        fenetre->sim.calculeScene(INSTANT_S);
        action(vue, "&Configuration")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        tape("doubleSpinBox_azi", "0");
        tape("doubleSpinBox_sit", "30");
        tape("doubleSpinBox_alf", "120");
        QVERIFY(std::fabs(vue->sitVisee - 30.0 * DEG) < 1e-12);
        QVERIFY(std::fabs(vue->alfamax - 120.0 * DEG) < 1e-12);
        dlg->hide();
        QTest::qWait(100);

        // The picture as the user sees it (names and figures on), kept for a human look.
        const QImage ecran = vue->screen()->grabWindow(0).toImage();
        QVERIFY(ecran.save("ecran_orion.png"));
        QVERIFY(vue->grab().toImage().save("ciel_orion.png"));

        // Only the discs for the measure: no names, no figures.
        clique("checkBox_nomStar");
        clique("checkBox_drawConstel");
        clique("checkBox_consName");
        QVERIFY(!vue->drawStarName && !vue->drawConstel && !vue->drawConsName);
        const QImage im = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const Etoile2000 &e : etoilesOrion) {
            const Horizontal hz = horizontales(e);
            const QPointF attendu = pixel(hz);
            QPointF trouve;
            QVERIFY2(centreDisque(im, attendu, &trouve),
                     qPrintable(QString("%1 (az %2, alt %3): no disc near (%4, %5)")
                                    .arg(e.nom).arg(hz.azDeg).arg(hz.altDeg).arg(attendu.x()).arg(attendu.y())));
            const double ecart = std::hypot(trouve.x() - attendu.x(), trouve.y() - attendu.y());
            QVERIFY2(ecart <= tolPx, qPrintable(QString("%1: found (%2, %3), expected (%4, %5)")
                                                    .arg(e.nom).arg(trouve.x()).arg(trouve.y())
                                                    .arg(attendu.x()).arg(attendu.y())));
        }
        // A night sky: dark, a few white discs.
        int blancs = 0;
        for (int y = 60; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                blancs += blanc(im.pixel(x, y)) ? 1 : 0;
        QVERIFY2(blancs < im.width() * im.height() / 50, qPrintable(QString::number(blancs)));
        QVERIFY(qGray(im.pixel(600, 80)) < 30);
        clique("checkBox_nomStar");
        clique("checkBox_drawConstel");
        clique("checkBox_consName");
    }

    // A click on Sirius's place (the planisphere's, computed here) names it in the panel.
    void clicNommeEtoile()
    {
        const QPointF p = pixel(horizontales(etoilesOrion[2]));
        QCOMPARE(etoilesOrion[2].hr, 2491);
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, QPoint(int(std::lround(p.x())), int(std::lround(p.y()))));
        auto *fiche = vue->findChild<QLabel *>("ficheSelection");
        QVERIFY(fiche && vue->panneau->isVisible());
        QVERIFY2(fiche->text().contains("Sirius") && fiche->text().contains("HR 2491"), qPrintable(fiche->text()));
        vue->choisit(ObjetCiel{});
    }

    // Ctrl+F, a name typed with an accent the catalogue does not have, Enter: the view turns
    // so that Betelgeuse stands at the centre within a pixel. A star that never rises at
    // Paris is reported below the horizon.
    void rechercheCentre()
    {
        action(vue, "&Configuration")->trigger();
        clique("checkBox_nomStar");  // the disc alone: no names, no figures across it
        clique("checkBox_drawConstel");
        dlg->hide();
        QTest::keyClick(vue, Qt::Key_F, Qt::ControlModifier);
        QDialog *d = vue->dialogueRecherche;
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Rechercher"));
        auto *texte = d->findChild<QLineEdit *>("texteRecherche");
        QTest::keyClicks(texte, QStringLiteral("BÉTELGEUSE"));
        QTest::keyClick(texte, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(vue->selection.indice, 2061);
        // the view's direction against the star's, at the scale rule's s for the new elevation
        const Horizontal hz = horizontales(etoilesOrion[0]);
        const double eps = vue->sitVisee, beta = vue->alfamax / 2.0;
        const double s = std::min(720.0 / vue->alfamax, 500.0 / (eps + beta));
        const Vec3 vers{std::cos(eps) * std::cos(vue->aziVisee), std::cos(eps) * std::sin(vue->aziVisee), std::sin(eps)};
        const Vec3 etoile{std::cos(hz.altDeg * DEG) * std::cos(hz.azDeg * DEG),
                          std::cos(hz.altDeg * DEG) * std::sin(hz.azDeg * DEG), std::sin(hz.altDeg * DEG)};
        const double ecartPx = std::acos(std::min(1.0, v3_dot(&vers, &etoile))) * s;
        QVERIFY2(ecartPx <= 1.0, qPrintable(QString::number(ecartPx)));
        // and on the picture: the disc's centre at the crossing of the centre lines
        const QPointF centre(360, int(500.0 - eps * s));
        const QImage im = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPointF trouve;
        QVERIFY(centreDisque(im, centre, &trouve));
        QVERIFY2(std::hypot(trouve.x() - centre.x(), trouve.y() - centre.y()) <= 1.0,
                 qPrintable(QString("(%1, %2)").arg(trouve.x()).arg(trouve.y())));

        QTest::keyClick(vue, Qt::Key_F, Qt::ControlModifier);
        texte->selectAll();
        QTest::keyClicks(texte, QStringLiteral("rigil kentaurus"));
        QTest::keyClick(texte, Qt::Key_Return);
        QVERIFY(d->isVisible());
        const QString message = d->findChild<QLabel *>("messageRecherche")->text();
        QVERIFY2(message.startsWith(QStringLiteral("« Rigil Kentaurus » est sous l'horizon (hauteur -")),
                 qPrintable(message));
        d->hide();
        vue->choisit(ObjetCiel{});
        action(vue, "&Configuration")->trigger();
        clique("checkBox_nomStar");
        clique("checkBox_drawConstel");
        tape("doubleSpinBox_azi", "0");
        tape("doubleSpinBox_sit", "30");
        dlg->hide();
    }

    // Whatever the satellite list holds is drawn when the satellites are on: a point and
    // its name, seen from the observer's place.
    void satellites()
    {
        auto *sat = new SatGeo;
        qstrncpy(sat->nom, "SATTEST", sizeof sat->nom);
        // 2000 km from the observer, toward azimuth -40 deg (west of south), elevation 20 deg
        const Horizontal hz{-40.0, 20.0};
        const Vec3 u{std::cos(hz.altDeg * DEG) * std::cos(hz.azDeg * DEG),
                     std::cos(hz.altDeg * DEG) * std::sin(hz.azDeg * DEG), std::sin(hz.altDeg * DEG)};
        Vec3 f, p;
        m3_mulv(&f, &obsLocal, &u);
        v3_scale(&f, 2.0e6, &f);
        v3_add(&f, &f, &obsPos);
        m3_mulv(&p, &earthRot, &f);
        sat->position = p;
        sat->dateEtat = fenetre->sim.tAffiche;
        fenetre->sim.satellites.append(sat);
        fenetre->sim.drawSatellites = true;
        const QImage im = vue->imageVue().convertToFormat(QImage::Format_RGB32);
        fenetre->sim.drawSatellites = false;
        fenetre->sim.satellites.removeAll(sat);
        delete sat;
        const QPointF q = pixel(hz);
        int points = 0, texte = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                points += qGray(im.pixel(int(q.x()) + dx, int(q.y()) + dy)) > 60 ? 1 : 0;  // lit or in the shadow
        for (int y = int(q.y()) - 20; y < int(q.y()) - 3; ++y)
            for (int x = int(q.x()); x < int(q.x()) + 60; ++x)
                texte += qGray(im.pixel(x, y)) > 128 ? 1 : 0;
        QVERIFY(points >= 1);
        QVERIFY2(texte > 15, qPrintable(QString::number(texte)));
    }

    // The Moon's disc (at least 5 px in radius, ten times larger with kmulSL 10 before that
    // floor) and the phase picture in the corner: the lit part is nothing at new Moon, the
    // whole disc at full Moon, the right half for a phase angle of +90 deg and the left half
    // for -90 deg (limb angle 0).
    void luneEtPhase_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<int>("diametre");
        QTest::addColumn<double>("phaseDeg");
        QTest::addColumn<int>("eclaires");  // bits: left (15, 25), centre (25, 25), right (35, 25)
        // radius trunc(k 1737400 / 384400000 s), s = 318.31 px/rad: 1.44 -> 5; x10: 14
        QTest::newRow("new") << 1.0 << 10 << 0.0 << 0;
        QTest::newRow("full, x10") << 10.0 << 28 << 180.0 << 7;
        QTest::newRow("+90") << 1.0 << 10 << 90.0 << 4;
        QTest::newRow("-90") << 1.0 << 10 << -90.0 << 1;
    }
    void luneEtPhase()
    {
        QFETCH(double, k);
        QFETCH(int, diametre);
        QFETCH(double, phaseDeg);
        QFETCH(int, eclaires);
        const Vec3 mp0 = moonPos;
        const double md0 = moonDist, pa0 = moonPhaseAngle, pc0 = moonPhaseCos, la0 = moonLimbAngle;
        // the Moon 384400 km from the observer toward azimuth 30 deg, elevation 15 deg
        const Horizontal hz{30.0, 15.0};
        const double dist = 384400000.0;
        const Vec3 u{std::cos(hz.altDeg * DEG) * std::cos(hz.azDeg * DEG),
                     std::cos(hz.altDeg * DEG) * std::sin(hz.azDeg * DEG), std::sin(hz.altDeg * DEG)};
        Vec3 f;
        m3_mulv(&f, &obsLocal, &u);
        v3_scale(&f, dist, &f);
        v3_add(&f, &f, &obsPos);
        m3_mulv(&moonPos, &earthRot, &f);
        moonDist = dist;
        moonPhaseAngle = phaseDeg * DEG;
        moonPhaseCos = std::cos(moonPhaseAngle);
        moonLimbAngle = 0.0;
        vue->kmulSL = k;
        const QImage im = vue->imageVue().convertToFormat(QImage::Format_RGB32);
        vue->kmulSL = 1.0;
        moonPos = mp0;
        moonDist = md0;
        moonPhaseAngle = pa0;
        moonPhaseCos = pc0;
        moonLimbAngle = la0;

        const QPointF q = pixel(hz);
        const QRgb gris = qRgb(160, 160, 164);
        int run = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            const int y = int(q.y()) + dy;
            int g = int(q.x()), d = int(q.x());
            if (im.pixel(g, y) != gris)
                continue;
            while (im.pixel(g - 1, y) == gris)
                --g;
            while (im.pixel(d + 1, y) == gris)
                ++d;
            run = std::max(run, d - g + 1);
        }
        QVERIFY2(std::abs(run - diametre) <= 2, qPrintable(QString("run %1").arg(run)));
        const int bits = (im.pixel(15, 25) == qRgb(255, 255, 255) ? 1 : 0)
            | (im.pixel(25, 25) == qRgb(255, 255, 255) ? 2 : 0)
            | (im.pixel(35, 25) == qRgb(255, 255, 255) ? 4 : 0);
        QCOMPARE(bits, eclaires);
    }

    // The Moon switch acts on the main window; checking it recomputes the scene at once,
    // unchecking it does not. The other view's dialog can switch it too (source 1).
    void lune()
    {
        QSignalSpy scenes(&fenetre->sim, &Simulation::sceneCalculee);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(fenetre->sim.drawLune);
        clique("checkBox_Lune");
        QVERIFY(!fenetre->sim.drawLune);
        QCOMPARE(scenes.count(), 0);
        clique("checkBox_Lune");
        QVERIFY(fenetre->sim.drawLune);
        QCOMPARE(scenes.count(), 1);
        fenetre->sim.setDrawLune(false, 1);
        QVERIFY(!dlg->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
        fenetre->sim.setDrawLune(true, 1);
        QVERIFY(dlg->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
        fenetre->sim.setDrawSatellites(true, 1);
        QVERIFY(dlg->findChild<QCheckBox *>("checkBox_stellites")->isChecked());
        fenetre->sim.setDrawSatellites(false, 1);
        dlg->hide();
    }

    // The scene update repaints the sky view only while it is shown; closing the main
    // window closes the view.
    void repeintEtFermeture()
    {
        CompteurPeinture compteur;
        vue->installEventFilter(&compteur);
        fenetre->sim.calculeScene(INSTANT_S + 60.0);
        QTRY_VERIFY(compteur.n > 0);
        vue->hide();
        compteur.n = 0;
        fenetre->sim.calculeScene(INSTANT_S + 120.0);
        QTest::qWait(50);
        QCOMPARE(compteur.n, 0);
        vue->show();
        QVERIFY(QTest::qWaitForWindowExposed(vue));
        vue->removeEventFilter(&compteur);
        fenetre->close();
        QVERIFY(!vue->isVisible());
    }
};

QTEST_MAIN(TestCielOrion)
#include "test_ciel_orion.moc"
