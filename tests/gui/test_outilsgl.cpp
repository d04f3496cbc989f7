// OpenGL helpers and the base of the three-dimensional views, in a real window under the
// X display: textures read back from the graphics library, spheres rendered and measured in
// pixels, the camera keys through real key events, the context menu, the help window and
// "Sauve Image".
#include <QtTest>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <optional>

#include "gl/outilsgl.h"
#include "gl/vuegl.h"
#include "essai_gl.h"

namespace {

constexpr int COTE_PX = 200;      // the test window is square
constexpr double tolPx = 1.5;     // pixels, edge of a rendered disc

// A view whose scene is given by the test. Its camera: no rotation unless `rotationY`
// (degrees about y) is set; champBase and distBase are the test's.
class VueEssai : public VueGL
{
public:
    VueEssai() : VueGL(nullptr, QSize(COTE_PX, COTE_PX))
    {
        definitAide(QStringLiteral("Aide essai"), QStringLiteral("<b>aide</b>"));
        champBase = 10.0;
        distBase = 100.0;
        planProche = 1.0;
        planLointain = 1000.0;
    }
    void majProjection() override
    {
        ++nbMajProjection;
        update();
    }
    // The resize the toolkit makes when the drawing area loses its height (a window manager
    // may refuse a top-level window of height 0, so the test makes it directly).
    void redimensionne(int w, int h) { resizeGL(w, h); }
    std::function<void()> initialisation;
    std::function<void()> dessin;
    double rotationY = 0.0;
    int nbMajProjection = 0;
    int nbDessins = 0;

protected:
    void initializeGL() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        if (initialisation)
            initialisation();
    }
    void placeCamera() override { glRotated(rotationY, 0.0, 1.0, 0.0); }
    void dessineScene() override
    {
        ++nbDessins;
        if (dessin)
            dessin();
    }
};

// Light from the camera, white colour-tracking material.
void eclaireDepuisCamera()
{
    glPushMatrix();
    glLoadIdentity();
    const GLfloat direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
}

// Distance in pixels from the window's centre to the first pixel darker than `seuil` (red,
// green and blue all at most seuil) going right along the middle row.
int bordDroit(const QImage &image, int seuil)
{
    const int y = image.height() / 2;
    for (int x = image.width() / 2; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) <= seuil && qGreen(p) <= seuil && qBlue(p) <= seuil)
            return x - image.width() / 2;
    }
    return image.width();
}

} // namespace

class TestOutilsGL : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textureLueDansLOrdreDuGraphisme();
    void textureUnPixelDeHautMipmappee();
    void imageAbsenteAlerteEtZero();
    void sphereRendueALaBonneTaille();
    void sphereTextureeMeridienOrigineSurX();
    void listeTextureeTourneDeQuartDeTour();

    void touches_data();
    void touches();
    void gaucheTroisCentSoixanteEtUnFois();
    void shiftEDixFoisPuisEDixFois();
    void boiteOrthographique();
    void hauteurNulleRienDessine();
    void menuAideEtFermeture();
    void sauveImage();

private:
    VueEssai *vue = nullptr;
    QTemporaryDir dossier;
    std::optional<EcouteAlertes> ecoute;

    // Shows the view and renders one frame; the context is current afterwards.
    QImage rendu()
    {
        if (!vue->isVisible()) {
            vue->resize(COTE_PX, COTE_PX);
            vue->show();
            if (!QTest::qWaitForWindowExposed(vue))
                qWarning("window not exposed");
        }
        const QImage image = vue->imageVue();
        vue->makeCurrent();
        return image;
    }
};

void TestOutilsGL::init()
{
    ecoute.emplace();
    vue = new VueEssai;
}

void TestOutilsGL::cleanup()
{
    delete vue;
    vue = nullptr;
    ecoute.reset();
}

// A 3 x 2 picture, top row red green blue, bottom row white black yellow: the first row of
// the texture is the picture's bottom row, in R, G, B, A bytes.
void TestOutilsGL::textureLueDansLOrdreDuGraphisme()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(255, 255, 255));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    image.setPixel(2, 1, qRgb(255, 255, 0));
    const QString chemin = dossier.filePath("damier.png");
    QVERIFY(image.save(chemin));

    rendu();
    const GLuint nom = chargeTexture(chemin, GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE);
    QVERIFY(nom != 0);
    GLint lie = 0, mag = 0, min = 0, wrapT = 0, env = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lie);
    QCOMPARE(GLuint(lie), nom);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    QCOMPARE(mag, GLint(GL_LINEAR));
    QCOMPARE(min, GLint(GL_NEAREST));
    QCOMPARE(wrapT, GLint(GL_CLAMP_TO_EDGE));
    QCOMPARE(env, GLint(GL_MODULATE));

    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    QCOMPARE(w, 3);
    QCOMPARE(h, 2);
    unsigned char octets[3 * 2 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, octets);
    const unsigned char attendu[3 * 2 * 4] = {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 255,
                                              255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    for (int i = 0; i < 24; ++i)
        QCOMPARE(int(octets[i]), int(attendu[i]));
    QVERIFY(alertes.isEmpty());
}

// One pixel high with a mipmapping filter: a one-dimensional texture with its levels.
void TestOutilsGL::textureUnPixelDeHautMipmappee()
{
    QImage image(16, 1, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    const QString chemin = dossier.filePath("ligne.png");
    QVERIFY(image.save(chemin));

    rendu();
    const GLuint nom = chargeTexture(chemin, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT);
    QVERIFY(nom != 0);
    GLint lie = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &lie);
    QCOMPARE(GLuint(lie), nom);
    GLint w0 = 0, w2 = 0, w4 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &w0);
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 2, GL_TEXTURE_WIDTH, &w2);
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 4, GL_TEXTURE_WIDTH, &w4);
    QCOMPARE(w0, 16);
    QCOMPARE(w2, 4);
    QCOMPARE(w4, 1);
    unsigned char octets[4 * 4] = {};
    glGetTexImage(GL_TEXTURE_1D, 2, GL_RGBA, GL_UNSIGNED_BYTE, octets);
    QCOMPARE(int(octets[0]), 10);
    QCOMPARE(int(octets[1]), 200);
    QCOMPARE(int(octets[2]), 30);
}

// A path that leads nowhere: one alert per load, and no texture, no list.
void TestOutilsGL::imageAbsenteAlerteEtZero()
{
    rendu();
    QCOMPARE(chargeTexture(":/nexistepas", GL_NEAREST, GL_NEAREST, GL_REPEAT), GLuint(0));
    QCOMPARE(alertes, QStringList{"ERREUR | Echec chargement image texture"});
    QCOMPARE(creeListeSphereTexturee(1.0f, 12, dossier.filePath("absente.jpg")), GLuint(0));
    QCOMPARE(alertes.size(), 2);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
}

// A sphere of radius 5 at 100 with a 10 degree field: its edge at 5 / (100 tan 5deg) of the
// half-height, the lit centre facing the light from the camera.
void TestOutilsGL::sphereRendueALaBonneTaille()
{
    GLuint liste = 0;
    vue->initialisation = [&] { liste = creeListeSphere(5.0f, 48); };
    vue->dessin = [&] {
        eclaireDepuisCamera();
        glCallList(liste);
    };
    vue->perspective = 0;  // orthographic: the edge is at exactly r / h of the half-height
    const QImage image = rendu();
    QVERIFY(liste != 0);
    const double h = 100.0 * std::tan(5.0 * M_PI / 180.0);
    const double rayonPx = 5.0 / h * COTE_PX / 2.0;
    QVERIFY2(std::abs(bordDroit(image, 5) - rayonPx) <= tolPx,
             qPrintable(QString("edge %1 px, expected %2").arg(bordDroit(image, 5)).arg(rayonPx)));
    QVERIFY(qGray(image.pixel(COTE_PX / 2, COTE_PX / 2)) > 200);
    QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));
}

// A picture of eight 45-degree columns: the middle ones (longitudes -45 to 45) red, 45 to 135
// green, -135 to -45 blue, the rest grey. Seen from +x the sphere shows red, from +y green,
// from -y blue.
void TestOutilsGL::sphereTextureeMeridienOrigineSurX()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    for (int y = 0; y < 4; ++y) {
        image.setPixel(3, y, qRgb(255, 0, 0));
        image.setPixel(4, y, qRgb(255, 0, 0));
        image.setPixel(5, y, qRgb(0, 255, 0));
        image.setPixel(6, y, qRgb(0, 255, 0));
        image.setPixel(1, y, qRgb(0, 0, 255));
        image.setPixel(2, y, qRgb(0, 0, 255));
    }
    const QString chemin = dossier.filePath("fuseaux.png");
    QVERIFY(image.save(chemin));

    GLuint liste = 0;
    vue->initialisation = [&] { liste = creeListeSphereTexturee(5.0f, 48, chemin); };
    vue->dessin = [&] {
        eclaireDepuisCamera();
        glPushMatrix();
        glCallList(liste);
        glPopMatrix();
    };
    struct Cas {
        double rotationY, rotationZ;
        QRgb attendu;
    };
    // The camera looks along -z: a turn of -90 deg about y brings +x to face it; then a turn
    // about z of -90 (or +90) brings +y (or -y) there.
    const Cas cas[] = {{-90.0, 0.0, qRgb(255, 0, 0)},
                       {-90.0, -90.0, qRgb(0, 255, 0)},
                       {-90.0, 90.0, qRgb(0, 0, 255)}};
    for (const Cas &c : cas) {
        vue->rotationY = c.rotationY;
        const double rz = c.rotationZ;
        vue->dessin = [&, rz] {
            eclaireDepuisCamera();
            glPushMatrix();
            glRotated(rz, 0.0, 0.0, 1.0);
            glCallList(liste);
            glPopMatrix();
        };
        const QImage vu = rendu();
        const QRgb p = vu.pixel(COTE_PX / 2, COTE_PX / 2);
        QVERIFY2(std::abs(qRed(p) - qRed(c.attendu)) < 30 && std::abs(qGreen(p) - qGreen(c.attendu)) < 30
                     && std::abs(qBlue(p) - qBlue(c.attendu)) < 30,
                 qPrintable(QString("turn %1: pixel %2,%3,%4").arg(rz).arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p))));
    }
    QVERIFY(alertes.isEmpty());
}

// The list leaves the matrix turned: twice without a pop, a half turn about z.
void TestOutilsGL::listeTextureeTourneDeQuartDeTour()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    const QString chemin = dossier.filePath("gris.png");
    QVERIFY(image.save(chemin));
    rendu();
    const GLuint liste = creeListeSphereTexturee(1.0f, 8, chemin);
    QVERIFY(liste != 0);
    GLint modeOmbre = 0;
    glGetIntegerv(GL_SHADE_MODEL, &modeOmbre);
    QCOMPARE(modeOmbre, GLint(GL_SMOOTH));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCallList(liste);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // x goes to +y, y to -x (column by column)
    QVERIFY(std::abs(m[0]) < 1e-6 && std::abs(m[1] - 1.0) < 1e-6);
    QVERIFY(std::abs(m[4] + 1.0) < 1e-6 && std::abs(m[5]) < 1e-6);
    glCallList(liste);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    QVERIFY(std::abs(m[0] + 1.0) < 1e-6 && std::abs(m[5] + 1.0) < 1e-6);
    QVERIFY(!glIsEnabled(GL_TEXTURE_2D));
}

void TestOutilsGL::touches_data()
{
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<QString>("champ");
    QTest::addColumn<double>("attendu");

    const int shift = int(Qt::ShiftModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // distBase 100: X, Y, Z move by 1
    QTest::newRow("a") << int(Qt::Key_A) << 0 << "gainAngle" << 1.0 / 0.975;
    QTest::newRow("A") << int(Qt::Key_A) << shift << "gainAngle" << 0.975;
    QTest::newRow("e") << int(Qt::Key_E) << 0 << "gainDist" << 1.0 / 0.975;
    QTest::newRow("E") << int(Qt::Key_E) << shift << "gainDist" << 0.975;
    QTest::newRow("ctrl+shift+E counts as e") << int(Qt::Key_E) << ctrlShift << "gainDist" << 1.0 / 0.975;
    QTest::newRow("P") << int(Qt::Key_P) << shift << "perspective" << 0.0;
    QTest::newRow("x") << int(Qt::Key_X) << 0 << "tx" << 1.0;
    QTest::newRow("Y") << int(Qt::Key_Y) << shift << "ty" << -1.0;
    QTest::newRow("z") << int(Qt::Key_Z) << 0 << "tz" << 1.0;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << "azi" << 0.5;
    QTest::newRow("up") << int(Qt::Key_Up) << shift << "sit" << 0.5;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << "sit" << -0.5;
}

// One key through a real key event: the field moves, the camera is recomputed.
void TestOutilsGL::touches()
{
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(QString, champ);
    QFETCH(double, attendu);
    rendu();
    const int avant = vue->nbMajProjection;
    QTest::keyClick(vue, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
    const double valeurs[] = {vue->gainAngle, vue->gainDist, double(vue->perspective),
                              vue->translation[0], vue->translation[1], vue->translation[2],
                              vue->aziScene, vue->sitScene};
    const QStringList noms{"gainAngle", "gainDist", "perspective", "tx", "ty", "tz", "azi", "sit"};
    const int k = noms.indexOf(champ);
    QVERIFY(k >= 0);
    QVERIFY2(std::abs(valeurs[k] - attendu) < 1e-12, qPrintable(QString::number(valeurs[k], 'g', 17)));
    QCOMPARE(vue->nbMajProjection, avant + 1);

    // Escape brings everything back exactly; another key changes nothing.
    QTest::keyClick(vue, Qt::Key_Escape);
    QCOMPARE(vue->gainAngle, 1.0);
    QCOMPARE(vue->gainDist, 1.0);
    QCOMPARE(vue->aziScene, 0.0);
    QCOMPARE(vue->sitScene, 0.0);
    QCOMPARE(vue->translation[0] + vue->translation[1] + vue->translation[2], 0.0);
    const int apres = vue->nbMajProjection;
    QTest::keyClick(vue, Qt::Key_Q);
    QCOMPARE(vue->nbMajProjection, apres);
}

void TestOutilsGL::gaucheTroisCentSoixanteEtUnFois()
{
    rendu();
    for (int i = 0; i < 360; ++i)
        QTest::keyClick(vue, Qt::Key_Left);
    QCOMPARE(vue->aziScene, -180.0);
    QTest::keyClick(vue, Qt::Key_Left);  // -180.5 + 360
    QCOMPARE(vue->aziScene, 179.5);
}

void TestOutilsGL::shiftEDixFoisPuisEDixFois()
{
    rendu();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(vue, Qt::Key_E, Qt::ShiftModifier);
    QVERIFY(std::abs(vue->gainDist - std::pow(0.975, 10)) < 1e-12);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(vue, Qt::Key_E);
    QVERIFY(std::abs(vue->gainDist - 1.0) < 1e-12);
    QTest::keyClick(vue, Qt::Key_Escape);
    QCOMPARE(vue->gainDist, 1.0);
}

// The orthographic box frames at the camera's distance what the perspective frames.
void TestOutilsGL::boiteOrthographique()
{
    vue->champBase = 1.0;
    vue->distBase = 3.0 * 385000560.0;
    // 2 tan(0.5 deg) x 3 x 385000560 m: about 20 160 km (worked value)
    QVERIFY(std::abs(2.0 * vue->demiHauteurOrtho() - 20159.1e3) < 1e3);
    vue->gainDist = 2.0;
    QVERIFY(std::abs(2.0 * vue->demiHauteurOrtho() - 2.0 * 20159.1e3) < 2e3);
}

// Height 0: nothing is drawn and no GL error is left.
void TestOutilsGL::hauteurNulleRienDessine()
{
    rendu();
    const int avant = vue->nbDessins;
    vue->redimensionne(COTE_PX, 0);
    QCOMPARE(vue->hauteur, 0);
    vue->imageVue();
    QCoreApplication::processEvents();
    QCOMPARE(vue->nbDessins, avant);
    vue->makeCurrent();
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    vue->redimensionne(COTE_PX, COTE_PX);
    rendu();
    QVERIFY(vue->nbDessins > avant);
}

void TestOutilsGL::menuAideEtFermeture()
{
    QStringList textes;
    for (QAction *a : vue->actions())
        textes << a->text();
    QCOMPARE(textes, (QStringList{"&Configuration", "Sauve Image", "&Help"}));
    QCOMPARE(vue->contextMenuPolicy(), Qt::ActionsContextMenu);
    rendu();
    vue->actions().at(2)->trigger();
    QVERIFY(vue->fenetreAide->isVisible());
    QCOMPARE(vue->fenetreAide->windowTitle(), QStringLiteral("Aide essai"));
    QCOMPARE(vue->fenetreAide->textFormat(), Qt::RichText);
    vue->close();
    QVERIFY(!vue->fenetreAide->isVisible());
}

// "Sauve Image": the question is asked with the caption, directory and filter; the picture
// is saved without alpha, at the window's size; a cancelled question saves nothing.
void TestOutilsGL::sauveImage()
{
    vue->dessin = [] {
        glClearColor(0.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    rendu();
    QString question;
    const QString nom = dossier.filePath("vue.jpg");
    vue->demandeNomFichier = [&](QWidget *parent, const QString &titre, const QString &rep,
                                 const QString &filtre) {
        question = QStringList{parent == vue ? "vue" : "?", titre, rep, filtre}.join('|');
        return nom;
    };
    vue->actions().at(1)->trigger();
    QCOMPARE(question, QStringLiteral("vue|Sauve Image|.|Fichier image (*.jpg)"));
    const QImage lue(nom);
    QVERIFY(!lue.isNull());
    QCOMPARE(lue.size(), QSize(COTE_PX, COTE_PX));
    QVERIFY(qBlue(lue.pixel(10, 10)) > 240 && qRed(lue.pixel(10, 10)) < 15);
    QVERIFY(!vue->imageVue().hasAlphaChannel());

    QFile::remove(nom);
    vue->demandeNomFichier = [](QWidget *, const QString &, const QString &, const QString &) {
        return QString();
    };
    vue->actions().at(1)->trigger();
    QVERIFY(!QFile::exists(nom));
}

int main(int argc, char *argv[])
{
    return lanceEssaiGL<TestOutilsGL>(argc, argv);
}

#include "test_outilsgl.moc"
