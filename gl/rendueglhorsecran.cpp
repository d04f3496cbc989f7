/*
 * Renders a VueGL with no window: ouvre builds, once, an EGL display, a config, a pbuffer of fixed
 * size and a context, and leaves them current. image makes them current again, initialises the
 * view whenever it differs from the last one initialised, draws it at the stored size and reads
 * the pixels back. The destructor unbinds, then frees the context, the surface and the display,
 * each only if it was made. Until ouvre succeeds, image returns a null image.
 */
#include "gl/rendueglhorsecran.h"

#include "gl/vuegl.h"

// (no X11 types: they clash with Qt's names)
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <qopengl.h>

namespace {

QString texteErreurEgl(const char *etape)
{
    // The EGL error code is printed in hexadecimal, e.g. an error value of 12289 shows as 0x3001.
    return QStringLiteral("%1 a échoué (code EGL 0x%2)")
        .arg(QString::fromLatin1(etape))
        .arg(eglGetError(), 0, 16);
}

} // namespace

RenduHorsEcranGL::~RenduHorsEcranGL()
{
    if (!affichage)
        return;
    // The context is released from the thread before it and its surface are destroyed.
    eglMakeCurrent(affichage, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (contexte)
        eglDestroyContext(affichage, contexte);
    if (surface)
        eglDestroySurface(affichage, surface);
    eglTerminate(affichage);
}

bool RenduHorsEcranGL::ouvre(int w, int h, QString *raison)
{
    auto plateforme = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!plateforme) {
        *raison = QStringLiteral("EGL ne permet pas de choisir une plateforme sans affichage");
        return false;
    }
    EGLDisplay d = plateforme(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
        *raison = texteErreurEgl("eglGetPlatformDisplayEXT");
        return false;
    }
    EGLint majeur = 0, mineur = 0;
    if (!eglInitialize(d, &majeur, &mineur)) {
        *raison = texteErreurEgl("eglInitialize");
        return false;
    }
    // Stored only after eglInitialize succeeds, so the destructor never terminates a display that
    // was never initialised.
    affichage = d;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        *raison = texteErreurEgl("eglBindAPI");
        return false;
    }
    // The widgets' own frame buffer: RGBA 8 bits, depth 24, stencil 8, no multisampling.
    const EGLint attributs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                EGL_NONE};
    EGLConfig config = nullptr;
    EGLint nb = 0;
    if (!eglChooseConfig(d, attributs, &config, 1, &nb) || nb < 1) {
        *raison = QStringLiteral("aucune configuration EGL RGBA avec profondeur");
        return false;
    }
    const EGLint taille[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    surface = eglCreatePbufferSurface(d, config, taille);
    if (surface == EGL_NO_SURFACE) {
        // Kept null so that the destructor skips a surface that was never made.
        surface = nullptr;
        *raison = texteErreurEgl("eglCreatePbufferSurface");
        return false;
    }
    // No version asked: the highest compatibility profile, fixed pipeline included.
    contexte = eglCreateContext(d, config, EGL_NO_CONTEXT, nullptr);
    if (contexte == EGL_NO_CONTEXT) {
        contexte = nullptr;
        *raison = texteErreurEgl("eglCreateContext");
        return false;
    }
    if (!eglMakeCurrent(d, surface, surface, contexte)) {
        *raison = texteErreurEgl("eglMakeCurrent");
        return false;
    }
    largeur = w;
    hauteur = h;
    return true;
}

QImage RenduHorsEcranGL::image(VueGL &vue)
{
    if (!contexte)
        return QImage();
    eglMakeCurrent(affichage, surface, surface, contexte);
    // A different view is initialised once in this context before it is drawn.
    if (vueInitialisee != &vue) {
        vue.initialiseHorsFenetre();
        vueInitialisee = &vue;
    }
    vue.dessineHorsFenetre(largeur, hauteur);
    // Waits for the drawing to end before the read.
    glFinish();
    // Read as the widgets' frame buffer is read: RGBA, premultiplied, rows from the bottom.
    QImage image(largeur, hauteur, QImage::Format_RGBA8888_Premultiplied);
    // With 4 bytes per RGBA pixel, rows need no padding: width 3 gives 12-byte rows, the same as
    // the QImage rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, largeur, hauteur, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // Flips the rows so the top comes first, then drops alpha.
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}
