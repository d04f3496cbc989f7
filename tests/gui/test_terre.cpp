// The Earth view in the running program: its place in the main window's menu, its window,
// help and picture saving, the camera keys through real key events, the viewpoint fallbacks,
// the configuration dialog through its real widgets and the sharing of the Moon and
// satellite switches with the sky view's dialog, the repaint after each scene update, and
// the closing of its windows.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <GL/glu.h>

#include <cmath>

#include "app/caelora.h"
#include "astro/lune.h"
#include "gl/confearthdialog.h"
#include "gl/terreglwidget.h"
#include "sat/satgeo.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"
#include "essai_gl.h"
#include "essai_ihm.h"
#include "instant_essai.h"

namespace {

constexpr int COTE_PX = 720;
constexpr double DEG = 0.017453292519943295;
constexpr double RT_M = 6378136.6;

const char *const AIDE_TERRE =
    "<h4>Action touches clavier :</h4><ul><li>Flèches haut/bas : Rotation en site.</li><li>Flèches droite/gauche : Rotation en azimut.</li><li>Lettre E/e : Eloignement ou rapprochement.</li><<li>Echappement : Retour point de vue initial.</li></ul><h4>Menu contextuel :</h4><ul><li>Configuration :<br/>Affiche une boite de dialogue permettant de sélectionner divers points de vue.</li><li>Sauve Image :<br/>Permet de sauvegarder la vue de la fenêtre en image jpeg.</li><li>Help :<br/>Affiche cette aide.</li></ul>";

// The Earth view with its resize reachable: a window manager may refuse a height of 0.
class TerreEssai : public TerreGLWidget
{
public:
    using TerreGLWidget::TerreGLWidget;
    using TerreGLWidget::resizeGL;
};

} // namespace

class TestTerre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void menuEtFenetre();
    void sauveImage();
    void repeinteApresChaqueScene();
    void boiteOrthographiqueParLesTouches();
    void touchesDeLaVue();
    void decalageGardeLaTerre();
    void moletteEtGlisse();
    void pdvDeSecours_data();
    void pdvDeSecours();
    void dialogueFormulaire();
    void dialogueLuneDepuisPdvLune();
    void dialogueChoixSansBouton();
    void dialogueSatellitesDecochesDepuisSatellite();
    void dialogueBoutonSurPdvCourant();
    void dialoguePdvCinqPuisSept();
    void interrupteursPartagesAvecLeCiel();
    void hauteurNulle();
    void fermetures();

private:
    Caelora *m = nullptr;
    TerreGLWidget *vue = nullptr;
    ConfEarthDialog *dlg = nullptr;
    QTemporaryDir dossier;
    SatGeo *sat = nullptr;  // a satellite with a state, owned by the main window's list

    void choisit(int pdv)
    {
        dlg->findChild<QComboBox *>("comboBox_PtDeVue")->setCurrentIndex(pdv);
    }
    void prendEnCompte()
    {
        QTest::mouseClick(dlg->findChild<QPushButton *>("pushButton_update"), Qt::LeftButton);
    }
    void clique(QCheckBox *c)
    {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
};

void TestTerre::initTestCase()
{
    fixeInstantEssai();  // a full Moon
    m = new Caelora;
    QCOMPARE(m->sim.tCourant, INSTANT_ESSAI);
    m->show();
    QVERIFY(QTest::qWaitForWindowExposed(m));
    vue = m->terreView;
    QVERIFY(vue);
    dlg = static_cast<ConfEarthDialog *>(vue->dialogueConf);
    vue->resize(COTE_PX, COTE_PX);
    action(m, QStringLiteral("&Affichage Terre"))->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(vue));
    vue->confDialogSlot();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));

    // one satellite of 8000 km radius at the start instant
    qDeleteAll(m->sim.satellites);
    m->sim.satellites.clear();
    sat = new SatGeo;
    const double r = 8.0e6;
    QCOMPARE(sat->set("essai", std::sqrt(MU_TERRE / (r * r * r)), 0.0, 0.5, 0.0, 0.0, 0.0, m->sim.tCourant), 1);
    m->sim.satellites << sat;
}

void TestTerre::cleanupTestCase()
{
    delete m;
}

void TestTerre::init()
{
    m->sim.satCourant = 0;
    if (m->sim.satellites.isEmpty())
        m->sim.satellites << sat;
    m->sim.setDrawLune(true, 0);
    m->sim.setDrawSatellites(false, 0);
    vue->terrePDV = PDV_CELESTE;
    QTest::keyClick(vue, Qt::Key_Escape);
    QTest::keyClick(vue, Qt::Key_P);
    dlg->syncFromView();
    m->sim.calculeScene(m->sim.tCourant);
}

// "&Affichage Terre" comes after the sky view's action and before "&Help"; it shows the
// window, whose context menu and help are the view's own.
void TestTerre::menuEtFenetre()
{
    QStringList textes;
    for (QAction *a : m->actions())
        textes << a->text();
    const int ciel = textes.indexOf(QStringLiteral("&Affichage ciel étoilé"));
    QVERIFY(ciel >= 0);
    QCOMPARE(textes.indexOf(QStringLiteral("&Affichage Terre")), ciel + 1);
    QVERIFY(textes.indexOf(QStringLiteral("&Help")) > ciel + 1);

    QVERIFY(vue->isVisible());
    QCOMPARE(vue->windowTitle(), QStringLiteral("Vue 3D voisinage Terre"));
    QCOMPARE(vue->sizeHint(), QSize(720, 720));
    QStringList menu;
    for (QAction *a : vue->actions())
        menu << a->text();
    QCOMPARE(menu, (QStringList{"&Configuration", "Sauve Image", "&Help"}));
    QCOMPARE(vue->contextMenuPolicy(), Qt::ActionsContextMenu);
    action(vue, "&Help")->trigger();
    QVERIFY(vue->fenetreAide->isVisible());
    QCOMPARE(vue->fenetreAide->windowTitle(), QStringLiteral("Aide Vue Terre"));
    QCOMPARE(vue->fenetreAide->text(), QString::fromUtf8(AIDE_TERRE));
    vue->fenetreAide->close();
    action(vue, "&Configuration")->trigger();
    QVERIFY(dlg->isVisible());
    QVERIFY(!dlg->isModal());
}

// "Sauve Image" writes the picture under the name given, in the format of its suffix.
void TestTerre::sauveImage()
{
    const QString nom = dossier.filePath("terre.jpg");
    QString question;
    vue->demandeNomFichier = [&](QWidget *, const QString &titre, const QString &rep, const QString &filtre) {
        question = titre + "|" + rep + "|" + filtre;
        return nom;
    };
    // seen from the Sun, the Earth is lit whatever the hour of the run
    choisit(PDV_SOLEIL);
    prendEnCompte();
    action(vue, "Sauve Image")->trigger();
    QCOMPARE(question, QStringLiteral("Sauve Image|.|Fichier image (*.jpg)"));
    QImageReader lecteur(nom);
    QCOMPARE(lecteur.format(), QByteArray("jpeg"));
    const QImage lue = lecteur.read();
    QCOMPARE(lue.size(), vue->size());
    // the lit Earth in the middle, the dark background in a corner
    QVERIFY(qGray(lue.pixel(360, 360)) > 40);
    QVERIFY(qGray(lue.pixel(5, 5)) < 25);
}

// Every scene update repaints the view while it is shown, and not while it is hidden.
void TestTerre::repeinteApresChaqueScene()
{
    CompteurPeinture compteur;
    vue->installEventFilter(&compteur);
    QCoreApplication::processEvents();
    compteur.n = 0;
    m->sim.calculeScene(m->sim.tCourant + 60.0);
    QTRY_VERIFY(compteur.n > 0);

    vue->hide();
    QCoreApplication::processEvents();
    compteur.n = 0;
    m->sim.calculeScene(m->sim.tCourant + 60.0);
    QTest::qWait(50);
    QCOMPARE(compteur.n, 0);
    vue->removeEventFilter(&compteur);
    vue->show();
    QVERIFY(QTest::qWaitForWindowExposed(vue));
}

// Shift+P in "vue Terre du rep. céleste" at gainDist 1: an orthographic box
// 2 tan(0.5 deg) x 3 x 385000560 m high (about 20 160 km), the Earth's disc as wide as that
// box says; P brings the perspective back.
void TestTerre::boiteOrthographiqueParLesTouches()
{
    QTest::keyClick(vue, Qt::Key_P, Qt::ShiftModifier);
    QCOMPARE(vue->perspective, 0);
    const QImage im = vue->imageVue();
    vue->makeCurrent();
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    const double hauteurBoite = 2.0 / p[5];
    QVERIFY2(std::abs(hauteurBoite - 2.0 * std::tan(0.5 * DEG) * 3.0 * 385000560.0) < 1.0,
             qPrintable(QString::number(hauteurBoite, 'f', 1)));
    QVERIFY(std::abs(hauteurBoite - 20159.1e3) < 1e3);
    QCOMPARE(p[15], 1.0);  // no perspective division
    vue->doneCurrent();
    // the Earth's limb along the middle row
    int bord = COTE_PX - 1;
    while (bord > 360 && im.pixel(bord, 360) == qRgb(13, 13, 13))  // the night side is black
        --bord;
    const double limbe = 360.0 + RT_M / (hauteurBoite / 2.0) * 360.0;
    QVERIFY2(std::abs(bord + 1 - limbe) <= 2.0, qPrintable(QString("%1 / %2").arg(bord + 1).arg(limbe)));

    QTest::keyClick(vue, Qt::Key_P);
    QCOMPARE(vue->perspective, 1);
    vue->imageVue();
    vue->makeCurrent();
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    QCOMPARE(p[15], 0.0);
    vue->doneCurrent();
}

// The key table on the Earth view itself.
void TestTerre::touchesDeLaVue()
{
    for (int i = 0; i < 361; ++i)
        QTest::keyClick(vue, Qt::Key_Left);
    QCOMPARE(vue->aziScene, 179.5);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(vue, Qt::Key_E, Qt::ShiftModifier);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(vue, Qt::Key_E);
    QVERIFY(std::abs(vue->gainDist - 1.0) < 1e-12);
    QTest::keyClick(vue, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(vue->gainDist, 1.0 / 0.975);  // away, as e
    QTest::keyClick(vue, Qt::Key_X);
    // a tenth of the half-height framed at the camera's distance: 1 deg field, 3 Moon distances
    const double pas = 0.1 * std::tan(0.5 * DEG_EN_RAD) * vue->gainDist * 3.0 * 385000560.0;
    QVERIFY(std::abs(vue->translation[0] - pas) < 1e-6 * pas);
    QTest::keyClick(vue, Qt::Key_Escape);
    QCOMPARE(vue->gainDist, 1.0);
    QCOMPARE(vue->aziScene, 0.0);
    QCOMPARE(vue->translation[0], 0.0);
}

// Horizontal extent of the Earth on the middle row: first and last pixel that is not the
// background; false when the row is all background.
static bool etendueTerre(const QImage &im, int *gauche, int *droite)
{
    const int y = im.height() / 2;
    *gauche = -1;
    *droite = -1;
    for (int x = 0; x < im.width(); ++x)
        if (im.pixel(x, y) != qRgb(13, 13, 13)) {
            if (*gauche < 0)
                *gauche = x;
            *droite = x;
        }
    return *gauche >= 0;
}

// In the celestial-frame view Y moves the scene across the screen: one press moves the Earth
// by a tenth of the half-height (36 px of a 720 px window) and keeps it wholly in view.
void TestTerre::decalageGardeLaTerre()
{
    int g0 = 0, d0 = 0, g1 = 0, d1 = 0;
    QVERIFY(etendueTerre(vue->imageVue(), &g0, &d0));
    QVERIFY2(g0 > 0 && d0 < COTE_PX - 1, qPrintable(QString("%1 %2").arg(g0).arg(d0)));
    QTest::keyClick(vue, Qt::Key_Y);
    QVERIFY(etendueTerre(vue->imageVue(), &g1, &d1));
    QVERIFY2(std::abs(std::abs(g1 - g0) - 36) <= 1 && std::abs(std::abs(d1 - d0) - 36) <= 1,
             qPrintable(QString("%1 %2 -> %3 %4").arg(g0).arg(d0).arg(g1).arg(d1)));
    QVERIFY(g1 > 0 && d1 < COTE_PX - 1);
    QTest::keyClick(vue, Qt::Key_Escape);
}

// The wheel: a notch forward brings the camera to 0.8 of its distance, back to 1.25; with
// Ctrl it acts on the field. A drag of 72 px to the right and 36 px up turns the camera by
// 18 deg in azimuth and -9 deg in elevation (180 deg for the window's height of 720 px).
void TestTerre::moletteEtGlisse()
{
    auto molette = [this](int delta, Qt::KeyboardModifiers m) {
        const QPoint c(COTE_PX / 2, COTE_PX / 2);
        QWheelEvent e(QPointF(c), QPointF(vue->mapToGlobal(c)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vue, &e);
    };
    molette(120, Qt::NoModifier);
    QVERIFY(std::abs(vue->gainDist - 0.8) < 1e-12);
    molette(-240, Qt::NoModifier);
    QVERIFY(std::abs(vue->gainDist - 1.25) < 1e-12);
    molette(120, Qt::ControlModifier);
    QVERIFY(std::abs(vue->gainAngle - 0.8) < 1e-12);
    const QPoint depart(COTE_PX / 2, COTE_PX / 2);
    QTest::mousePress(vue, Qt::LeftButton, Qt::NoModifier, depart);
    const QPoint fin = depart + QPoint(72, -36);
    QMouseEvent deplace(QEvent::MouseMove, fin, vue->mapToGlobal(fin), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vue, &deplace);
    QTest::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, fin);
    QVERIFY(std::abs(vue->aziScene - 18.0) < 1e-9);
    QVERIFY(std::abs(vue->sitScene + 9.0) < 1e-9);
    QTest::keyClick(vue, Qt::Key_Escape);
}

void TestTerre::pdvDeSecours_data()
{
    QTest::addColumn<int>("pdv");
    QTest::addColumn<bool>("satellites");
    QTest::addColumn<bool>("listeVide");
    QTest::addColumn<int>("satCourant");
    QTest::addColumn<bool>("lune");
    QTest::addColumn<int>("montre");
    QTest::newRow("satellite") << 1 << true << false << 0 << true << 1;
    QTest::newRow("satellite, empty list") << 1 << true << true << 0 << true << 2;
    QTest::newRow("satellite, satellites off") << 1 << false << false << 0 << true << 2;
    QTest::newRow("satellite, index past the list") << 1 << true << false << 1 << true << 2;
    QTest::newRow("satellite, negative index") << 1 << true << false << -1 << true << 2;
    QTest::newRow("Moon from the centre") << 5 << false << false << 0 << true << 5;
    QTest::newRow("Moon from the centre, Moon off") << 5 << false << false << 0 << false << 2;
    QTest::newRow("Moon from the observer, Moon off") << 6 << true << false << 0 << false << 2;
}

// A viewpoint that cannot be shown falls back to the celestial frame: the same picture,
// pixel for pixel, as "vue Terre du rep. céleste" with the same switches.
void TestTerre::pdvDeSecours()
{
    QFETCH(int, pdv);
    QFETCH(bool, satellites);
    QFETCH(bool, listeVide);
    QFETCH(int, satCourant);
    QFETCH(bool, lune);
    QFETCH(int, montre);
    choisit(pdv);
    prendEnCompte();
    QCOMPARE(vue->terrePDV, pdv);
    if (listeVide)
        m->sim.satellites.clear();
    m->sim.satCourant = satCourant;
    m->sim.setDrawSatellites(satellites, 0);  // as the sky view's dialog does
    m->sim.setDrawLune(lune, 0);
    m->sim.calculeScene(m->sim.tCourant);
    const QImage image = vue->imageVue();
    QCOMPARE(vue->pdvEffectif(), montre);
    choisit(PDV_CELESTE);
    prendEnCompte();
    const QImage celeste = vue->imageVue();
    if (montre == PDV_CELESTE)
        QVERIFY(image == celeste);
    else
        QVERIFY(image != celeste);
    // the camera follows the viewpoint shown
    vue->terrePDV = pdv;
    vue->imageVue();
    QCOMPARE(vue->champBase, montre == PDV_CELESTE ? 1.0 : montre == PDV_SATELLITE ? 90.0 : 0.8);
}

// The form: object names, texts, the list of the eight viewpoints, the title.
void TestTerre::dialogueFormulaire()
{
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Configuration observation Terre"));
    QCOMPARE(dlg->size(), QSize(427, 164));
    QCOMPARE(dlg->findChild<QCheckBox *>("checkBox_Lune")->text(), QStringLiteral("Lune"));
    QCOMPARE(dlg->findChild<QCheckBox *>("checkBox_Satellites")->text(), QStringLiteral("Satellites"));
    QCOMPARE(dlg->findChild<QLabel *>("label")->text(), QStringLiteral("Choix point de vue"));
    QCOMPARE(dlg->findChild<QPushButton *>("pushButton_update")->text(), QStringLiteral("Prise en compte"));
    auto *liste = dlg->findChild<QComboBox *>("comboBox_PtDeVue");
    QVERIFY(liste);
    QStringList entrees;
    for (int i = 0; i < liste->count(); ++i)
        entrees << liste->itemText(i);
    QCOMPARE(entrees, (QStringList{QStringLiteral("vue Terre du zénith local"), "vue Terre depuis satellite",
                                   QStringLiteral("vue Terre du rep. céleste"),
                                   QStringLiteral("vue Terre du rep. écliptique"), "vue Terre du Soleil",
                                   "vue Lune depuis centre Terre", "vue Lune depuis rep. local",
                                   QStringLiteral("vue système solaire")}));
    QCOMPARE(liste->currentIndex(), vue->terrePDV);
}

// "vue Lune depuis centre Terre" with "Lune" unchecked: the button checks "Lune", turns the
// Moon on in both dialogs, computes it at the current instant and shows it.
void TestTerre::dialogueLuneDepuisPdvLune()
{
    clique(dlg->findChild<QCheckBox *>("checkBox_Lune"));
    QVERIFY(!m->sim.drawLune);
    QVERIFY(!m->starsView->confDialog->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
    moonT = -1e20;  // forget the last computation: the button must bring it back
    choisit(PDV_LUNE_CENTRE);
    prendEnCompte();
    QVERIFY(m->sim.drawLune);
    QVERIFY(dlg->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
    QVERIFY(m->starsView->confDialog->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
    QVERIFY(moonT > -1e19);
    QCOMPARE(vue->pdvEffectif(), int(PDV_LUNE_CENTRE));
    QCOMPARE(vue->champBase, 0.8);
    // the full Moon fills the middle of the picture: its disc radius of about 0.26 deg in a
    // 0.8 deg field is 0.64 of the half-height; the corner shows the background
    const QImage im = vue->imageVue();
    const double rPx = std::tan(std::asin(1737400.0 / moonDist)) / std::tan(0.4 * DEG) * 360.0;
    QVERIFY(rPx > 200 && rPx < 260);
    QCOMPARE(im.pixel(3, 3), qRgb(13, 13, 13));
    int eclaires = 0;  // lit across its diameter
    for (int k = -100; k <= 100; k += 10)
        eclaires += qGray(im.pixel(360 + k, 360)) > 40;
    QCOMPARE(eclaires, 21);
}

// Choosing in the list without the button changes nothing in the view.
void TestTerre::dialogueChoixSansBouton()
{
    choisit(PDV_SOLEIL);
    QCOMPARE(dlg->pdvChoisi, int(PDV_SOLEIL));
    QCOMPARE(vue->terrePDV, int(PDV_CELESTE));
    QCOMPARE(vue->pdvEffectif(), int(PDV_CELESTE));
}

// Unchecking "Satellites" while on "vue Terre depuis satellite" shows the celestial frame.
void TestTerre::dialogueSatellitesDecochesDepuisSatellite()
{
    clique(dlg->findChild<QCheckBox *>("checkBox_Satellites"));
    QVERIFY(m->sim.drawSatellites);
    QVERIFY(!std::isnan(sat->dateEtat));
    choisit(PDV_SATELLITE);
    prendEnCompte();
    QCOMPARE(vue->pdvEffectif(), int(PDV_SATELLITE));
    QCOMPARE(vue->champBase, 90.0);
    clique(dlg->findChild<QCheckBox *>("checkBox_Satellites"));
    QVERIFY(!m->sim.drawSatellites);
    QVERIFY(!m->starsView->confDialog->findChild<QCheckBox *>("checkBox_stellites")->isChecked());
    vue->imageVue();
    QCOMPARE(vue->terrePDV, int(PDV_SATELLITE));
    QCOMPARE(vue->pdvEffectif(), int(PDV_CELESTE));
    QCOMPARE(vue->champBase, 1.0);
    QCOMPARE(vue->distBase, 3.0 * 385000560.0);
}

// The button with the list on the current viewpoint only repaints: the camera is not
// recomputed.
void TestTerre::dialogueBoutonSurPdvCourant()
{
    CompteurPeinture compteur;
    vue->installEventFilter(&compteur);
    QCoreApplication::processEvents();
    compteur.n = 0;
    vue->champBase = 5.0;  // a value only the camera set-up would replace
    choisit(PDV_CELESTE);
    prendEnCompte();
    QTRY_VERIFY(compteur.n > 0);
    QCOMPARE(vue->champBase, 5.0);
    vue->removeEventFilter(&compteur);
    vue->majProjection();
}

// From "vue Lune depuis centre Terre" to "vue système solaire": the Earth-Moon system gets
// its own camera (30 deg from 4.5 mean Moon distances) and the Moon view gets its own back.
void TestTerre::dialoguePdvCinqPuisSept()
{
    choisit(PDV_LUNE_CENTRE);
    prendEnCompte();
    QCOMPARE(vue->champBase, 0.8);
    QCOMPARE(vue->distBase, 385000560.0);
    choisit(PDV_SYSTEME);
    prendEnCompte();
    QCOMPARE(vue->pdvEffectif(), int(PDV_SYSTEME));
    QCOMPARE(vue->champBase, 30.0);
    QCOMPARE(vue->distBase, 4.5 * 385000560.0);
    // the Earth in the middle, a few pixels wide
    const QImage im = vue->imageVue();
    QVERIFY(im.pixel(360, 360) != qRgb(13, 13, 13) || im.pixel(362, 360) != qRgb(13, 13, 13));
    QCOMPARE(im.pixel(360, 380), qRgb(13, 13, 13));
    choisit(PDV_LUNE_CENTRE);
    prendEnCompte();
    QCOMPARE(vue->champBase, 0.8);
    QCOMPARE(vue->distBase, 385000560.0);
}

// A switch changed in either dialog shows in the other.
void TestTerre::interrupteursPartagesAvecLeCiel()
{
    auto *ciel = static_cast<ConfStarsDialog *>(m->starsView->confDialog);
    QCheckBox *lune = ciel->findChild<QCheckBox *>("checkBox_Lune");
    QCheckBox *sats = ciel->findChild<QCheckBox *>("checkBox_stellites");
    ciel->show();
    QVERIFY(QTest::qWaitForWindowExposed(ciel));
    clique(lune);
    QVERIFY(!m->sim.drawLune);
    QVERIFY(!dlg->findChild<QCheckBox *>("checkBox_Lune")->isChecked());
    clique(sats);
    QVERIFY(m->sim.drawSatellites);
    QVERIFY(dlg->findChild<QCheckBox *>("checkBox_Satellites")->isChecked());
    clique(dlg->findChild<QCheckBox *>("checkBox_Lune"));
    QVERIFY(m->sim.drawLune);
    QVERIFY(lune->isChecked());
    clique(dlg->findChild<QCheckBox *>("checkBox_Satellites"));
    QVERIFY(!m->sim.drawSatellites);
    QVERIFY(!sats->isChecked());
    ciel->close();
}

// A drawing area of height 0 is not painted and leaves no error.
void TestTerre::hauteurNulle()
{
    TerreEssai v(&m->sim);
    v.resize(COTE_PX, COTE_PX);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.imageVue();
    v.makeCurrent();
    v.resizeGL(COTE_PX, 0);
    QCOMPARE(v.hauteur, 0);
    for (int p = 0; p < NB_PDV_TERRE; ++p) {
        v.terrePDV = p;
        v.majProjection();
        v.imageVue();
    }
    v.makeCurrent();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    v.resizeGL(COTE_PX, COTE_PX);
    v.terrePDV = PDV_CELESTE;
    v.majProjection();
    QVERIFY(qGray(v.imageVue().pixel(360, 200)) != 13 || qGray(v.imageVue().pixel(200, 360)) != 13);
}

// Closing the view closes its dialog and help; closing the main window closes the view.
void TestTerre::fermetures()
{
    vue->confDialogSlot();
    vue->afficheHelpSlot();
    QVERIFY(dlg->isVisible() && vue->fenetreAide->isVisible());
    vue->close();
    QVERIFY(!dlg->isVisible());
    QVERIFY(!vue->fenetreAide->isVisible());

    action(m, QStringLiteral("&Affichage Terre"))->trigger();
    QVERIFY(vue->isVisible());
    m->close();
    QVERIFY(!vue->isVisible());
}

int main(int argc, char *argv[])
{
    return lanceEssaiGL<TestTerre>(argc, argv, false);
}

#include "test_terre.moc"
