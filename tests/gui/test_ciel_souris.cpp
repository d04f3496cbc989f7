// The sky view under the mouse and the keys, through real mouse, wheel and key events on a
// shown view: the wheel zooms about the point under the cursor, a drag turns the view by the
// angle its pixels span, a click selects the nearest drawn object, and the satellites are
// drawn by whether the Sun lights them. The observer frame is the equatorial frame, so a
// star's uDate is its local direction (south, east, zenith).
#define QTEST_QPA_MOUSE_HANDLING  // mouse events through the window, buttons held across moves
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QWheelEvent>

#include <cmath>

#include "astro/catalogue.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "sat/satgeo.h"
#include "sim/simulation.h"
#include "sky/confstarsdialog.h"
#include "sky/objetsciel.h"
#include "sky/starswidget.h"
#include "sky/visee.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolPx = 1.0;                 // pixels
constexpr double tolRad = 1e-6;               // rad

Etoile etoiles[NB_HR_MAX + 1];
Constellation figures[1];

Vec3 local(double azDeg, double altDeg)
{
    const double a = azDeg * DEG, h = altDeg * DEG;
    return Vec3{std::cos(h) * std::cos(a), std::cos(h) * std::sin(a), std::sin(h)};
}

void placeEtoile(int hr, double azDeg, double altDeg, double mag, const char *nom = "")
{
    Etoile &e = etoiles[hr];
    e = Etoile{};
    e.valid = true;
    e.hr = hr;
    e.uDate = local(azDeg, altDeg);
    e.vmag = mag;
    qstrncpy(e.constel, "Tst", sizeof e.constel);
    qstrncpy(e.properName, nom, sizeof e.properName);
    qstrncpy(e.desig, "?", sizeof e.desig);
}

void observateurIdentite()
{
    m3_identite(&obsFrame);
    m3_identite(&earthRot);
    m3_identite(&obsLocal);
    obsPos = Vec3{0, 0, 0};
}

// Centroid of the bright pixels (grey > 128) within `demi` pixels of p; false when none.
bool centreClair(const QImage &im, const QPoint &p, int demi, QPointF *c)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = p.y() - demi; y <= p.y() + demi; ++y)
        for (int x = p.x() - demi; x <= p.x() + demi; ++x)
            if (im.rect().contains(x, y) && qGray(im.pixel(x, y)) > 128) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return false;
    *c = QPointF(sx / n, sy / n);
    return true;
}

// Unit vector of the viewing direction (azimuth, elevation).
Vec3 direction(double azi, double sit)
{
    return Vec3{std::cos(sit) * std::cos(azi), std::cos(sit) * std::sin(azi), std::sin(sit)};
}

double angleEntre(const Vec3 &a, const Vec3 &b)
{
    Vec3 c;
    v3_cross(&c, &a, &b);
    return std::atan2(v3_norm(&c), v3_dot(&a, &b));
}

void molette(QWidget *w, const QPoint &pos, int delta)
{
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestCielSouris : public QObject
{
    Q_OBJECT

    Simulation *sim = nullptr;
    StarsWidget *vue = nullptr;
    ConfStarsDialog *dlg = nullptr;

    void regle(double aziDeg, double sitDeg, double alfDeg)
    {
        vue->aziVisee = aziDeg * DEG;
        vue->sitVisee = sitDeg * DEG;
        vue->alfamax = alfDeg * DEG;
        vue->decalageY = 0;
        vue->updateViewGeometry();
    }
    // Window point of a local direction by the view's projection (a first guess for the
    // search of the drawn disc).
    QPoint pointPrevu(const Vec3 &u) const
    {
        const EchelleVue e = echelleVisee(vue->width(), vue->height(), vue->visee());
        const PointVue q = projetteVue(u, vue->viewFrame, e, vue->halfField, false);
        return QPoint(q.X, q.Y);
    }
    QImage image() { return vue->imageVue().convertToFormat(QImage::Format_RGB32); }
    QString fiche() const { return vue->findChild<QLabel *>("ficheSelection")->text(); }

private slots:
    void initTestCase()
    {
        sim = new Simulation;
        qDeleteAll(sim->satellites);
        sim->satellites.clear();
        sim->drawLune = false;
        nbConstellations = 0;
        vue = new StarsWidget(800, 600, etoiles, figures, sim);
        dlg = ConfStarsDialog::attache(vue);
        vue->resize(800, 600);
        vue->show();
        QVERIFY(QTest::qWaitForWindowExposed(vue));
        QCOMPARE(vue->size(), QSize(800, 600));
    }
    void cleanupTestCase()
    {
        delete vue;
        delete sim;
    }

    void init()
    {
        observateurIdentite();
        for (Etoile &e : etoiles)
            e = Etoile{};
        sunDir = local(180.0, -60.0);  // deep night
        sunDist = UA_M;
        for (int k = 0; k < NB_PLANETES; ++k)
            planetGeo[k] = local(180.0, -80.0);
        vue->resetViewSettings();
        vue->clarte = 1;  // white ink on a black sky
        vue->applyColorMode();
        vue->drawConsName = false;
        vue->choisit(ObjetCiel{});
        sim->drawSatellites = false;
        regle(0.0, 10.0, 90.0);
    }

    // The wheel at a star's pixel: the star is drawn within 1 pixel of where it was, and the
    // field is divided by 1.25 per notch forward. Views low with the field reaching below the
    // horizon, narrow, at the zenith, and at the lowest elevation the dialog allows.
    void zoomAutourDuCurseur_data()
    {
        QTest::addColumn<double>("aziDeg");
        QTest::addColumn<double>("sitDeg");
        QTest::addColumn<double>("alfDeg");
        QTest::addColumn<double>("azEtoile");
        QTest::addColumn<double>("altEtoile");
        QTest::addColumn<int>("delta");
        QTest::newRow("90 deg, in") << 0.0 << 10.0 << 90.0 << 20.0 << 30.0 << 120;
        QTest::newRow("90 deg, on the centre column") << 0.0 << 10.0 << 90.0 << 0.0 << 40.0 << 120;
        QTest::newRow("90 deg, out") << 0.0 << 10.0 << 90.0 << -25.0 << 25.0 << -120;
        QTest::newRow("two notches") << 0.0 << 10.0 << 90.0 << 15.0 << 20.0 << 240;
        QTest::newRow("120 deg, low") << 40.0 << 2.0 << 120.0 << 70.0 << 15.0 << 120;
        QTest::newRow("2 deg") << 30.0 << 45.0 << 2.0 << 30.5 << 45.4 << 120;
        QTest::newRow("zenith") << 0.0 << 90.0 << 60.0 << 40.0 << 70.0 << 120;
        QTest::newRow("lowest view, star near the horizon") << 0.0 << 1.0 << 30.0 << 5.0 << 0.5 << 120;
    }
    void zoomAutourDuCurseur()
    {
        QFETCH(double, aziDeg);
        QFETCH(double, sitDeg);
        QFETCH(double, alfDeg);
        QFETCH(double, azEtoile);
        QFETCH(double, altEtoile);
        QFETCH(int, delta);
        placeEtoile(100, azEtoile, altEtoile, 1.0);
        regle(aziDeg, sitDeg, alfDeg);
        QPointF avant, apres;
        QVERIFY(centreClair(image(), pointPrevu(etoiles[100].uDate), 8, &avant));
        const QPoint curseur(int(std::lround(avant.x())), int(std::lround(avant.y())));
        molette(vue, curseur, delta);
        const double attendu = alfDeg / std::pow(1.25, delta / 120.0);
        QVERIFY2(std::fabs(vue->alfamax / DEG - attendu) < 1e-9, qPrintable(QString::number(vue->alfamax / DEG)));
        QVERIFY(centreClair(image(), curseur, 12, &apres));
        const double ecart = std::hypot(apres.x() - avant.x(), apres.y() - avant.y());
        QVERIFY2(ecart <= tolPx, qPrintable(QString("(%1, %2) -> (%3, %4)")
                                                .arg(avant.x()).arg(avant.y()).arg(apres.x()).arg(apres.y())));
        // the dialog shows the new field and direction, and writes nothing back
        QCOMPARE(dlg->findChild<QDoubleSpinBox *>("doubleSpinBox_alf")->value(),
                 std::round(attendu * 100.0) / 100.0);
        QCOMPARE(dlg->findChild<QDoubleSpinBox *>("doubleSpinBox_azi")->value(),
                 std::round(vue->aziVisee / DEG * 10.0) / 10.0);
        QVERIFY(std::fabs(vue->alfamax / DEG - attendu) < 1e-9);
    }

    // The field stays within 0.01 and 180 degrees.
    void zoomBorne()
    {
        regle(0.0, 45.0, 0.011);
        molette(vue, QPoint(400, 300), 120);
        QCOMPARE(vue->alfamax, 0.01 * DEG);
        regle(0.0, 45.0, 170.0);
        molette(vue, QPoint(400, 300), -120);
        QCOMPARE(vue->alfamax, PI);
    }

    // A drag of N pixels turns the view by N / s radians, s = 509.296 px/rad for this view
    // (800 x 600, field 90 deg, elevation 10 deg: s = min(800 / (pi/2), 600 / (10 + 45 deg))),
    // however the drag is cut into moves; a drag to the right turns toward the east (the
    // left of a view to the south), a drag down raises the view. It selects nothing.
    void glisseTourneDeLAngle_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("morceaux");
        QTest::newRow("100 px right") << 100 << 0 << 1;
        QTest::newRow("150 px left, in 3 moves") << -150 << 0 << 3;
        QTest::newRow("60 px down") << 0 << 60 << 1;
        QTest::newRow("40 px up, in 4 moves") << 0 << -40 << 4;
    }
    void glisseTourneDeLAngle()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, morceaux);
        constexpr double S_PX_RAD = 509.29582;  // the worked scale (px/rad)
        placeEtoile(100, 0.0, 10.0, 1.0);       // under the press point
        const double azi0 = vue->aziVisee, sit0 = vue->sitVisee;
        const EchelleVue e = echelleVisee(800, 600, vue->visee());
        const QPoint depart(e.cx, e.cy);
        QTest::mousePress(vue, Qt::LeftButton, Qt::NoModifier, depart);
        for (int i = 1; i <= morceaux; ++i)
            QTest::mouseMove(vue, depart + QPoint(dx * i / morceaux, dy * i / morceaux));
        QTest::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, depart + QPoint(dx, dy));
        const double angle = angleEntre(direction(azi0, sit0), direction(vue->aziVisee, vue->sitVisee));
        const double attendu = std::hypot(dx, dy) / S_PX_RAD;
        QVERIFY2(std::fabs(angle - attendu) < 1e-5,
                 qPrintable(QString("%1 rad, expected %2").arg(angle, 0, 'g', 9).arg(attendu, 0, 'g', 9)));
        if (dx != 0)
            QVERIFY(dx > 0 ? vue->aziVisee > azi0 : vue->aziVisee < azi0);
        else
            QVERIFY(std::fabs(vue->sitVisee - (sit0 + dy / S_PX_RAD)) < 1e-5);
        QVERIFY(!vue->selection.existe());
        QCOMPARE(dlg->findChild<QDoubleSpinBox *>("doubleSpinBox_sit")->value(),
                 std::round(vue->sitVisee / DEG * 10.0) / 10.0);
    }

    // Arrows turn by a twentieth of the field, + and - zoom by 1.25 about the centre, whose
    // direction stays at the centre.
    void touches()
    {
        regle(0.0, 30.0, 40.0);
        QTest::keyClick(vue, Qt::Key_Left);
        QVERIFY(std::fabs(vue->aziVisee - 2.0 * DEG) < tolRad);  // toward the east
        QTest::keyClick(vue, Qt::Key_Up);
        QVERIFY(std::fabs(vue->sitVisee - 32.0 * DEG) < tolRad);
        QTest::keyClick(vue, Qt::Key_Down);
        QTest::keyClick(vue, Qt::Key_Right);
        QVERIFY(std::fabs(vue->aziVisee) < tolRad);
        QVERIFY(std::fabs(vue->sitVisee - 30.0 * DEG) < tolRad);
        QTest::keyClick(vue, Qt::Key_Plus);
        QVERIFY(std::fabs(vue->alfamax - 32.0 * DEG) < tolRad);
        QVERIFY(std::fabs(vue->aziVisee) < tolRad && std::fabs(vue->sitVisee - 30.0 * DEG) < tolRad);
        QTest::keyClick(vue, Qt::Key_Minus);
        QVERIFY(std::fabs(vue->alfamax - 40.0 * DEG) < tolRad);
    }

    // A click selects the nearest drawn object within a few pixels of its disc and fills the
    // panel; a click on empty sky forgets it, and so does Escape.
    void clicChoisit()
    {
        placeEtoile(100, 10.0, 25.0, 1.0, "Testa");
        placeEtoile(200, 12.0, 25.0, 3.0, "Testb");
        placeEtoile(300, 10.0, 27.0, 6.0, "Faible");  // fainter than magmin: not drawn
        QPointF c;
        QVERIFY(centreClair(image(), pointPrevu(etoiles[100].uDate), 6, &c));
        const QPoint p(int(std::lround(c.x())), int(std::lround(c.y())));
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, p + QPoint(4, 3));
        QCOMPARE(vue->selection.genre, GenreObjet::Etoile);
        QCOMPARE(vue->selection.indice, 100);
        QVERIFY(vue->panneau->isVisible());
        QVERIFY2(fiche().contains("Testa") && fiche().contains("HR 100"), qPrintable(fiche()));
        const QPoint b = pointPrevu(etoiles[200].uDate);
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, b);
        QCOMPARE(vue->selection.indice, 200);
        // 18 px above Testa, where only the undrawn faint star stands
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, pointPrevu(etoiles[300].uDate));
        QVERIFY(!vue->selection.existe());
        QVERIFY(!vue->panneau->isVisible());
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(vue->selection.indice, 100);
        QTest::keyClick(vue, Qt::Key_Escape);
        QVERIFY(!vue->selection.existe());
    }

    // A satellite in the Earth's shadow (on the axis away from the Sun) is drawn dim, one
    // the Sun lights in full ink; both are seen at 20000 km from the Earth's centre.
    void satelliteOmbreTerne()
    {
        sunDir = local(180.0, -30.0);
        auto *clair = new SatGeo;
        auto *ombre = new SatGeo;
        qstrncpy(clair->nom, "CLAIR", sizeof clair->nom);
        qstrncpy(ombre->nom, "OMBRE", sizeof ombre->nom);
        v3_scale(&clair->position, 2.0e7, &(const Vec3 &)local(90.0, 30.0));
        v3_scale(&ombre->position, -2.0e7, &sunDir);  // local (0, 30)
        sim->satellites = {clair, ombre};
        sim->drawSatellites = true;
        regle(45.0, 30.0, 120.0);
        const QImage im = image();
        const QPoint pc = pointPrevu(local(90.0, 30.0)), po = pointPrevu(local(0.0, 30.0));
        const int gc = qGray(im.pixel(pc)), go = qGray(im.pixel(po));
        const int fond = qGray(im.pixel(po + QPoint(0, 20)));
        QVERIFY2(gc >= 250, qPrintable(QString::number(gc)));
        QVERIFY2(go > fond + 40 && go < 160, qPrintable(QString("%1 over %2").arg(go).arg(fond)));
        // the panel says which is lit
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, po);
        QVERIFY2(fiche().contains("OMBRE") && fiche().contains("dans l'ombre de la Terre"), qPrintable(fiche()));
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, pc);
        QVERIFY2(fiche().contains("éclairé par le Soleil"), qPrintable(fiche()));
        vue->choisit(ObjetCiel{});
        sim->satellites.clear();
        delete clair;
        delete ombre;
    }

    // Names: all of them up to 50 satellites in view, beyond only the current and the
    // selected one; none with the switch off.
    void nomsSatellites()
    {
        sunDir = local(180.0, -30.0);
        regle(0.0, 45.0, 120.0);
        QList<SatGeo *> liste;
        for (int i = 0; i < 60; ++i) {
            auto *s = new SatGeo;
            qstrncpy(s->nom, "XXXXX", sizeof s->nom);
            // a grid of directions sunlit (toward the Sun's side of the sky), spaced apart
            const double az = -50.0 + 20.0 * (i % 6), alt = 20.0 + 6.0 * (i / 6);
            v3_scale(&s->position, 4.0e7, &(const Vec3 &)local(az, alt));
            liste << s;
        }
        sim->drawSatellites = true;
        sim->satCourant = 3;
        auto nommes = [&](int n) {
            sim->satellites = liste.mid(0, n);
            const QImage im = image();
            int k = 0;
            for (int i = 0; i < n; ++i) {
                const QPoint p = pointPrevu(local(-50.0 + 20.0 * (i % 6), 20.0 + 6.0 * (i / 6)));
                int clairs = 0;
                for (int y = p.y() - 15; y < p.y() - 4; ++y)
                    for (int x = p.x() + 1; x < p.x() + 30; ++x)
                        clairs += qGray(im.pixel(x, y)) > 128 ? 1 : 0;
                k += clairs > 10 ? 1 : 0;
            }
            return k;
        };
        QCOMPARE(nommes(50), 50);
        QCOMPARE(nommes(60), 1);  // the current one
        vue->choisit(ObjetCiel{GenreObjet::Satellite, 0, liste[40]});
        QCOMPARE(nommes(60), 2);
        auto *interrupteur = dlg->findChild<QCheckBox *>("checkBox_satName");
        QVERIFY(interrupteur && interrupteur->isChecked());
        interrupteur->click();
        QVERIFY(!vue->drawSatName);
        QCOMPARE(nommes(10), 0);
        interrupteur->click();
        QVERIFY(vue->drawSatName);
        vue->choisit(ObjetCiel{});
        sim->satellites.clear();
        qDeleteAll(liste);
    }

    // "Suivre" keeps the selection at the centre as the clock runs: after a scene update an
    // hour later the view looks where the star now stands (its local direction through the
    // new observer frame). A drag stops the following.
    void suivreAuFilDuTemps()
    {
        constexpr double T0 = 851347800.0;  // 2026-12-24 01:30 UTC, UT seconds from J2000.0
        sim->drawLune = true;  // computed with the scene
        sim->calculeScene(T0);
        Vec3 u;
        const Vec3 q0 = local(10.0, 40.0);
        m3_mulv(&u, &obsFrame, &q0);  // the star 40 deg up toward azimuth 10 deg at T0
        placeEtoile(100, 0.0, 0.0, 1.0, "Suivie");
        etoiles[100].uDate = u;
        vue->choisit(ObjetCiel{GenreObjet::Etoile, 100, nullptr});
        auto *suivi = vue->panneau->findChild<QCheckBox *>("checkBox_suivre");
        QVERIFY(suivi && suivi->isVisible());
        QTest::mouseClick(suivi, Qt::LeftButton, Qt::NoModifier, QPoint(8, suivi->height() / 2));
        QVERIFY(vue->suivre);
        QVERIFY(std::fabs(vue->aziVisee - 10.0 * DEG) < tolRad && std::fabs(vue->sitVisee - 40.0 * DEG) < tolRad);
        sim->calculeScene(T0 + 3600.0);
        Vec3 q;
        m3_tmulv(&q, &obsFrame, &u);
        const double az = std::atan2(q.y, q.x), alt = std::asin(q.z);
        QVERIFY(std::fabs(az - 10.0 * DEG) > 5.0 * DEG);  // it has moved
        QVERIFY2(std::fabs(vue->aziVisee - az) < tolRad && std::fabs(vue->sitVisee - alt) < tolRad,
                 qPrintable(QString("%1 %2 / %3 %4").arg(vue->aziVisee / DEG).arg(vue->sitVisee / DEG)
                                .arg(az / DEG).arg(alt / DEG)));
        const EchelleVue e = echelleVisee(800, 600, vue->visee());
        QTest::mousePress(vue, Qt::LeftButton, Qt::NoModifier, QPoint(e.cx, e.cy));
        QTest::mouseMove(vue, QPoint(e.cx + 50, e.cy));
        QTest::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, QPoint(e.cx + 50, e.cy));
        QVERIFY(!vue->suivre && !suivi->isChecked());

        // the Moon at that instant, full: phase angle 3 deg 53', lit fraction 0.998847
        // (swetest -b24.12.2026 -ut2:30 -p1 -emos -f+-*)
        vue->choisit(ObjetCiel{GenreObjet::Lune, 0, nullptr});
        QVERIFY2(fiche().contains(QStringLiteral("Phase : Pleine Lune, éclairée à 99.9 %")), qPrintable(fiche()));
        vue->choisit(ObjetCiel{});
        sim->drawLune = false;
    }

    // Search by name or number, accents and case ignored.
    void recherche()
    {
        placeEtoile(100, 10.0, 25.0, 1.0, "Bételgeuse");
        placeEtoile(200, 20.0, -25.0, 1.0, "Sous_Sol");
        auto *s = new SatGeo;
        qstrncpy(s->nom, "ISS (ZARYA)", sizeof s->nom);
        s->numCatalogue = 25544;
        s->position = Vec3{1e7, 0, 1e7};
        sim->satellites = {s};
        const SourcesCiel src{etoiles, nullptr, 0, sim};
        QCOMPARE(chercheObjet("BETELGEUSE", src).indice, 100);
        QCOMPARE(chercheObjet("bétel", src).indice, 100);
        QCOMPARE(chercheObjet("sous sol", src).indice, 200);
        QCOMPARE(chercheObjet("25544", src).satellite, s);
        QCOMPARE(chercheObjet("iss", src).satellite, s);
        QCOMPARE(chercheObjet("mars", src).genre, GenreObjet::Planete);
        QCOMPARE(chercheObjet("lune", src).genre, GenreObjet::Lune);
        QVERIFY(!chercheObjet("Nulle part", src).existe());

        QString message;
        QVERIFY(vue->centreSurNom("betelgeuse", &message));
        QVERIFY(message.isEmpty());
        QVERIFY(std::fabs(vue->aziVisee - 10.0 * DEG) < tolRad && std::fabs(vue->sitVisee - 25.0 * DEG) < tolRad);
        QVERIFY(vue->centreSurNom("Sous Sol", &message));
        QVERIFY2(message.contains("sous l'horizon") && message.contains("Sous Sol"), qPrintable(message));
        QVERIFY(!vue->centreSurNom("xyz", &message));
        QCOMPARE(message, QStringLiteral("Aucun objet nommé « xyz »."));
        vue->choisit(ObjetCiel{});
        sim->satellites.clear();
        delete s;
    }

    // The Moon's phase named from its angle (positive while waxing); the lit fraction is
    // (1 - cos phi) / 2: 14.6 % at 45 degrees.
    void phaseLune_data()
    {
        QTest::addColumn<double>("phiDeg");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("nom");
        QTest::newRow("new") << 0.0 << 0.0 << "Nouvelle Lune";
        QTest::newRow("45") << 45.0 << 0.1464466 << "Premier croissant";
        QTest::newRow("90") << 90.0 << 0.5 << "Premier quartier";
        QTest::newRow("135") << 135.0 << 0.8535534 << "Gibbeuse croissante";
        QTest::newRow("full") << 180.0 << 1.0 << "Pleine Lune";
        QTest::newRow("-135") << -135.0 << 0.8535534 << "Gibbeuse décroissante";
        QTest::newRow("-90") << -90.0 << 0.5 << "Dernier quartier";
        QTest::newRow("-45") << -45.0 << 0.1464466 << "Dernier croissant";
    }
    void phaseLune()
    {
        QFETCH(double, phiDeg);
        QFETCH(double, fraction);
        QFETCH(QString, nom);
        QVERIFY(std::fabs(fractionEclairee(std::cos(phiDeg * DEG)) - fraction) < 1e-6);
        QCOMPARE(nomPhase(phiDeg * DEG), nom);
    }
};

QTEST_MAIN(TestCielSouris)
#include "test_ciel_souris.moc"
