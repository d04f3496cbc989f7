#pragma once
// Rendering of an OpenGL view without any window or display server: an EGL context of the
// desktop OpenGL API (compatibility profile) on Mesa's surfaceless platform, drawing into a
// pbuffer of a fixed size that is read back as an image.
#include <QImage>
#include <QString>

class VueGL;

class RenduHorsEcranGL
{
public:
    RenduHorsEcranGL() = default;
    ~RenduHorsEcranGL();
    RenduHorsEcranGL(const RenduHorsEcranGL &) = delete;
    RenduHorsEcranGL &operator=(const RenduHorsEcranGL &) = delete;

    // Creates the context and a w x h drawing surface and makes them current; false, with
    // the reason in *raison, when the system offers no such context.
    bool ouvre(int w, int h, QString *raison);

    // Draws `vue` (initialised on its first picture) and returns the picture read back,
    // without alpha, as VueGL::imageVue gives it from a window.
    QImage image(VueGL &vue);

private:
    void *affichage = nullptr;  // EGLDisplay
    void *surface = nullptr;    // EGLSurface
    void *contexte = nullptr;   // EGLContext
    int largeur = 0, hauteur = 0;
    VueGL *vueInitialisee = nullptr;
};
