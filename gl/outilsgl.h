#pragma once
// OpenGL helpers of the three-dimensional views: a texture from an image, and spheres
// compiled into display lists (plain, or textured with an equirectangular picture).
// Every function needs the caller's OpenGL context to be current; it returns an OpenGL
// name (texture or display list), 0 on failure. Nothing here deletes what it creates:
// textures and lists end with their context.
#include <qopengl.h>

#include <QString>

// Shows an error met while loading a texture (title, text). By default an information box
// without parent and a single OK button; tests install a recorder in its place.
using AlerteGL = void (*)(const QString &titre, const QString &texte);

// Installs the alert (nullptr restores the message box); returns the previous one.
AlerteGL installeAlerteGL(AlerteGL alerte);

// Asks every later OpenGL context for the compatibility profile (the views draw with the fixed
// pipeline) and a 24-bit depth buffer. To be called before the application object is made.
void formatGLParDefaut();

// Texture from the image at `chemin` (file or resource, format guessed from the content),
// with the given minification and magnification filters and wrap mode (s and t), texture
// environment "modulate". One pixel high: a one-dimensional texture, otherwise
// two-dimensional; a mipmapping minification filter builds every level with GLU. Loaded at
// the image's own size, rows from the bottom of the picture up. Returns the texture name,
// left bound, or 0 after the alert "ERREUR" when the image cannot be read.
GLuint chargeTexture(const QString &chemin, GLint filtreMin, GLint filtreMag, GLint enveloppe);

// Display list of a sphere of radius `rayon` with n slices and n stacks and smooth normals,
// no texture.
GLuint creeListeSphere(GLfloat rayon, int n);

// Display list of a sphere of radius `rayon`, n slices and stacks, textured with the
// equirectangular picture at `chemin` (nearest filters, repeat); 0 when the texture cannot be
// loaded. The list starts with a turn of +90 degrees about z that it does not undo: called
// between a push and a pop of the matrix, the picture's middle column (prime meridian) lies
// along +x and its top edge (north) toward +z.
GLuint creeListeSphereTexturee(GLfloat rayon, int n, const QString &chemin);
