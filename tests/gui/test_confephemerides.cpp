// The "Éphémérides" setting of the general configuration dialog, driven through its list:
// the choice shown at start, the scene recomputed at once on a change, and Saturn moving in
// the sky view from one model's place to the other's.
#include "app/caelora.h"
#include "astro/constantes.h"
#include "astro/ephemerides.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "app/confdialog.h"
#include "sky/projection.h"
#include "sky/starswidget.h"
#include "instant_essai.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

constexpr int SATURNE = 5;
// 2025 June 15, 0h UT, in UT seconds from J2000.0 (JD 2460841.5)
constexpr double T_JUIN_2025 = (2460841.5 - JJ2000) * SECONDES_PAR_JOUR;

// Saturn's direction in the observer's local frame (south, east, zenith), as the sky view
// takes it.
Vec3 saturneLocal()
{
    Vec3 u, q;
    v3_unit(&u, &planetGeo[SATURNE]);
    m3_tmulv(&q, &obsFrame, &u);
    return q;
}

// Angle between two unit vectors, rad.
double angle(const Vec3 &a, const Vec3 &b)
{
    Vec3 x;
    return std::atan2(v3_norm(v3_cross(&x, &a, &b)), v3_dot(&a, &b));
}

}  // namespace

class TestConfEphemerides : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    ConfDialog *dialogue = nullptr;
    QComboBox *liste = nullptr;

    // The hour of 2025 June 15 when Saturn stands highest for the observer.
    double instantSaturneHaut()
    {
        double meilleur = T_JUIN_2025, hauteur = -2.0;
        for (int h = 0; h < 24; ++h) {
            const double t = T_JUIN_2025 + h * 3600.0;
            fenetre->sim.calculeScene(t);
            if (saturneLocal().z > hauteur) {
                hauteur = saturneLocal().z;
                meilleur = t;
            }
        }
        return meilleur;
    }

private slots:
    void initTestCase() { fixeInstantEssai(); }
    void init()
    {
        setModeleEphemerides(ModeleEphemerides::ElementsMoyens);
        fenetre = std::make_unique<Caelora>();
        fenetre->sim.precision = 1e-7;
        dialogue = fenetre->confDialog;
        QVERIFY(dialogue);
        liste = dialogue->findChild<QComboBox *>(QStringLiteral("comboBox_ephemerides"));
        QVERIFY(liste);
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
    }
    void cleanup()
    {
        fenetre.reset();
        setModeleEphemerides(ModeleEphemerides::ElementsMoyens);
    }

    void choixAuDemarrage();
    void changementRecalculeLaScene();
    void saturneSeDeplaceDansLeCiel();
};

// The setting and its two choices, the mean elements chosen; a dialog built while the
// VSOP87 model is in use shows it, without recomputing anything.
void TestConfEphemerides::choixAuDemarrage()
{
    auto *etiquette = dialogue->findChild<QLabel *>(QStringLiteral("label_ephemerides"));
    QVERIFY(etiquette);
    QCOMPARE(etiquette->text(), QStringLiteral("Éphémérides"));
    QCOMPARE(liste->count(), 2);
    QCOMPARE(liste->itemText(0), QStringLiteral("Éléments moyens"));
    QCOMPARE(liste->itemText(1), QStringLiteral("Précises (VSOP87)"));
    QCOMPARE(liste->currentIndex(), 0);
    QVERIFY(modeleEphemerides == ModeleEphemerides::ElementsMoyens);

    setModeleEphemerides(ModeleEphemerides::Vsop87);
    fenetre->sim.calculeScene(T_JUIN_2025);
    const double tSoleil = sunT;
    ConfDialog autre(fenetre->sim, nullptr);
    QCOMPARE(autre.findChild<QComboBox *>(QStringLiteral("comboBox_ephemerides"))->currentIndex(), 1);
    QVERIFY(modeleEphemerides == ModeleEphemerides::Vsop87);
    QCOMPARE(sunT, tSoleil);
}

// Choosing with the keyboard switches the model and recomputes the Sun and the planets at
// the current instant, without a clock step; choosing back restores the mean elements'
// places exactly.
void TestConfEphemerides::changementRecalculeLaScene()
{
    fenetre->sim.calculeScene(T_JUIN_2025 - 60.0);  // the Sun's light time from a current distance
    fenetre->sim.calculeScene(T_JUIN_2025);
    const Vec3 soleil = sunDir;
    const Vec3 saturne = planetGeo[SATURNE];
    const double tCourant = fenetre->sim.tCourant;

    liste->setFocus();
    QTest::keyClick(liste, Qt::Key_Down);
    QCOMPARE(liste->currentIndex(), 1);
    QVERIFY(modeleEphemerides == ModeleEphemerides::Vsop87);
    QCOMPARE(fenetre->sim.tCourant, tCourant);
    // Saturn's mean elements are some 10' off in 2025, the Sun's some 10"
    QVERIFY(angle(saturne, planetGeo[SATURNE]) > 60 * ARCSEC_EN_RAD);
    QVERIFY(angle(soleil, sunDir) > 1 * ARCSEC_EN_RAD);

    QTest::keyClick(liste, Qt::Key_Up);
    QCOMPARE(liste->currentIndex(), 0);
    QVERIFY(modeleEphemerides == ModeleEphemerides::ElementsMoyens);
    QCOMPARE(planetGeo[SATURNE].x, saturne.x);
    QCOMPARE(planetGeo[SATURNE].y, saturne.y);
    QCOMPARE(planetGeo[SATURNE].z, saturne.z);
    // the Sun's light time came from the VSOP87 distance, some milliseconds of light away
    QVERIFY2(angle(soleil, sunDir) < 0.01 * ARCSEC_EN_RAD,
             qPrintable(QString::number(angle(soleil, sunDir) / ARCSEC_EN_RAD)));
}

// A narrow field of the sky view on Saturn: its disc sits where the projection puts the
// mean elements' place, then, after the switch, where it puts the VSOP87 place, and no
// longer at the first.
void TestConfEphemerides::saturneSeDeplaceDansLeCiel()
{
    const double t = instantSaturneHaut();
    fenetre->sim.calculeScene(t);
    const Vec3 avant = saturneLocal();
    QVERIFY2(avant.z > 0.3, "Saturn too low");

    fenetre->showStarsSlot();
    StarsWidget *vue = fenetre->starsView;
    QVERIFY(vue && QTest::qWaitForWindowExposed(vue));
    vue->resize(800, 600);
    vue->magmin = -5.0;  // no star, only the planet
    vue->drawConstel = false;
    vue->clarte = 1;     // black sky
    vue->applyColorMode();
    vue->aziVisee = std::atan2(avant.y, avant.x);
    vue->sitVisee = std::asin(avant.z);
    vue->alfamax = 1.0 * DEG_EN_RAD;
    vue->updateViewGeometry();

    auto position = [vue](const Vec3 &q) {
        const EchelleVue e = calculeEchelleVue(vue->width(), vue->height(), vue->sitVisee, vue->alfamax);
        return projetteVue(q, vue->viewFrame, e, vue->halfField, vue->flagChamp);
    };
    // lightness of the brightest pixel within 1 pixel of p
    auto eclat = [](const QImage &im, const PointVue &p) {
        int m = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (im.valid(p.X + dx, p.Y + dy))
                    m = std::max(m, QColor(im.pixel(p.X + dx, p.Y + dy)).lightness());
        return m;
    };

    const PointVue pAvant = position(avant);
    QVERIFY(pAvant.visible);
    const QImage imAvant = vue->grab().toImage();
    QVERIFY2(eclat(imAvant, pAvant) > 200, "Saturn not drawn at its place");

    liste->setFocus();
    QTest::keyClick(liste, Qt::Key_Down);
    QCOMPARE(fenetre->sim.tCourant, t);
    const Vec3 apres = saturneLocal();
    const PointVue pApres = position(apres);
    QVERIFY(pApres.visible);
    const double ecartPx = std::hypot(pApres.X - pAvant.X, pApres.Y - pAvant.Y);
    QVERIFY2(ecartPx > 20, qPrintable(QString::number(ecartPx)));
    const QImage imApres = vue->grab().toImage();
    QVERIFY2(eclat(imApres, pApres) > 200, "Saturn not drawn at its new place");
    QVERIFY2(eclat(imApres, pAvant) < 50, "Saturn still drawn at its former place");
}

QTEST_MAIN(TestConfEphemerides)
#include "test_confephemerides.moc"
