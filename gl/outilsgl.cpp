/*
 * OpenGL helpers: a process-wide default surface format, texture loading from an image file, and
 * display lists for plain and textured spheres. Failures are reported through a replaceable alert,
 * which is a message box unless installeAlerteGL sets another. Every function other than
 * formatGLParDefaut and installeAlerteGL issues GL calls and needs a current context.
 */
#include "gl/outilsgl.h"

#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QSurfaceFormat>

#include <GL/glu.h>

namespace {

void alerteBoite(const QString &titre, const QString &texte)
{
    QMessageBox::information(nullptr, titre, texte, QMessageBox::Ok);
}

// The active alert starts as the message box and is swapped only by installeAlerteGL.
AlerteGL alerteCourante = alerteBoite;

// Only these two minifying filters use a single level; any other filter sends chargeTexture to
// build mipmaps, because a mipmap filter with only level 0 leaves the texture incomplete.
bool filtreSansMipmap(GLint filtre)
{
    return filtre == GL_NEAREST || filtre == GL_LINEAR;
}

} // namespace

AlerteGL installeAlerteGL(AlerteGL alerte)
{
    const AlerteGL avant = alerteCourante;
    // A null alert restores the message box, and the previous alert is returned so that the caller
    // can put it back.
    alerteCourante = alerte ? alerte : alerteBoite;
    return avant;
}

void formatGLParDefaut()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    // The compatibility profile is needed for the display lists, GLU quadrics and matrix calls
    // used here.
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
}

GLuint chargeTexture(const QString &chemin, GLint filtreMin, GLint filtreMag, GLint enveloppe)
{
    QImageReader lecteur(chemin);
    // The file format is chosen from the content rather than from the extension.
    lecteur.setDecideFormatFromContent(true);
    const QImage lue = lecteur.read();
    if (lue.isNull()) {
        alerteCourante(QStringLiteral("ERREUR"), QStringLiteral("Echec chargement image texture"));
        // glGenTextures never returns 0, so callers test for 0 to detect a failure.
        return 0;
    }
    // 8-bit R, G, B, A in memory order, first row at the bottom of the picture.
    const QImage image = lue.convertToFormat(QImage::Format_RGBA8888).mirrored();
    const GLsizei w = image.width();
    const GLsizei h = image.height();
    // Example: a 256 x 1 image becomes a GL_TEXTURE_1D.
    const GLenum cible = h == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;

    GLuint nom = 0;
    glGenTextures(1, &nom);
    glBindTexture(cible, nom);
    glTexParameteri(cible, GL_TEXTURE_MAG_FILTER, filtreMag);
    glTexParameteri(cible, GL_TEXTURE_MIN_FILTER, filtreMin);
    glTexParameteri(cible, GL_TEXTURE_WRAP_S, enveloppe);
    glTexParameteri(cible, GL_TEXTURE_WRAP_T, enveloppe);
    // GL_MODULATE multiplies the texel colour by the lit fragment colour, so lighting still shades
    // textured surfaces.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // RGBA8888 rows take 4 x width bytes, so an alignment of 4 matches them without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const uchar *pixels = image.constBits();
    if (filtreSansMipmap(filtreMin)) {
        if (cible == GL_TEXTURE_1D)
            glTexImage1D(cible, 0, GL_RGBA, w, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        else
            glTexImage2D(cible, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else if (cible == GL_TEXTURE_1D) {
        gluBuild1DMipmaps(cible, GL_RGBA, w, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        gluBuild2DMipmaps(cible, GL_RGBA, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // The texture is left bound to its target.
    return nom;
}

GLuint creeListeSphere(GLfloat rayon, int n)
{
    GLUquadric *q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    const GLuint liste = glGenLists(1);
    glNewList(liste, GL_COMPILE);
    gluSphere(q, rayon, n, n);
    glEndList();
    gluDeleteQuadric(q);
    return liste;
}

GLuint creeListeSphereTexturee(GLfloat rayon, int n, const QString &chemin)
{
    // With GL_NEAREST no mipmap levels are built; a failure returns 0 before any list is
    // generated.
    const GLuint texture = chargeTexture(chemin, GL_NEAREST, GL_NEAREST, GL_REPEAT);
    if (texture == 0)
        return 0;
    const GLuint liste = glGenLists(1);
    // Called before glNewList, so it changes the current state once and is not recorded in the
    // list.
    glShadeModel(GL_SMOOTH);
    GLUquadric *q = gluNewQuadric();
    glNewList(liste, GL_COMPILE);
    // GLU puts the texture's seam (s = 0) on +y and its middle column on -y: a quarter turn
    // brings the middle column to +x.
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    // The rotation is compiled into the list without a matrix save, so callers that need their
    // matrix afterwards save it around glCallList.
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricTexture(q, GL_TRUE);
    // The list records the binding of this texture name, so the texture is used each time the list
    // runs.
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    gluSphere(q, rayon, n, n);
    // Texturing is turned off inside the list, so drawing after glCallList is untextured.
    glDisable(GL_TEXTURE_2D);
    glEndList();
    gluDeleteQuadric(q);
    return liste;
}
