#pragma once
// Where the sky view looks, moved by the mouse and the keys: the direction under a window
// point, a zoom that keeps the direction under the cursor in place, a turn by the angle a
// drag spans, a turn toward a direction. Pure functions over the view's settings.
//
// Beside the azimuth, the elevation and the field, a view carries a vertical offset of its
// centre in pixels (0: the layout of the scale rule, the horizon's lowest point or the bottom
// of the field on the bottom edge). The mouse and the keys keep the centre where it is on
// the screen, so that what lies under the cursor follows it; the dialog, a scenario and a
// search put the offset back to 0.
#include "astro/constantes.h"
#include "sky/projection.h"

inline constexpr double CHAMP_MIN_RAD = 0.01 * DEG_EN_RAD;  // narrowest field (the dialog's)
inline constexpr double CHAMP_MAX_RAD = PI;                 // widest field, 180 degrees
inline constexpr double SITE_MIN_RAD = 1.0 * DEG_EN_RAD;    // lowest view the dialog allows
inline constexpr double SITE_MAX_RAD = DEMI_PI;             // the zenith

struct Visee {
    double azi;     // rad, 0 south, positive east
    double sit;     // rad
    double alf;     // full field, rad
    int decalageY;  // pixels added to the centre's row
};

// Scale and centre of view v in a W x H window: calculeEchelleVue, the centre lowered by
// v.decalageY.
EchelleVue echelleVisee(int W, int H, const Visee &v);

// Window position, without truncation, of the local unit vector q (south, east, zenith)
// in view v; false for the direction opposite to the view centre, which has none.
bool pointReel(const Vec3 &q, const Visee &v, int W, int H, double *X, double *Y);

// Local unit vector whose position in view v is the window point (X, Y), pixels.
Vec3 directionSousPoint(double X, double Y, const Visee &v, int W, int H);

// The window point a drawn pixel P stands for, c being the centre's coordinate on that axis:
// positions are truncated toward the centre, so the middle of the pixels that land on P.
double milieuPixel(int P, int c);

// Azimuth (rad, 0 south, positive east, in [-pi, pi]) and elevation (rad) of a local unit vector.
void aziSite(const Vec3 &q, double *azi, double *sit);

// The field multiplied by 1/facteur (facteur > 1 zooms in) within CHAMP_MIN_RAD to
// CHAMP_MAX_RAD, the direction under the window point (X, Y) kept at that point: the view
// turns toward it or away, its centre staying on the same pixel row. When the elevation
// that would need leaves SITE_MIN_RAD to SITE_MAX_RAD, it stays at the bound and the centre
// moves up or down instead.
Visee zoomeAutour(const Visee &v, int W, int H, int X, int Y, double facteur);

// The view turned by the angles a drag of (dX, dY) pixels spans at the view's scale s: by
// dY / s in elevation (within SITE_MIN_RAD to SITE_MAX_RAD), and along the horizontal by
// the azimuth that moves the view direction by dX / s of arc; the sky follows the pointer
// (a drag to the right turns the view toward the left). The centre keeps its pixel row.
Visee tourneParGlisse(const Visee &v, int W, int H, int dX, int dY);

// The view turned by dAzi in azimuth and dSit in elevation (rad), the elevation kept within
// SITE_MIN_RAD to SITE_MAX_RAD, the centre on its pixel row.
Visee tourne(const Visee &v, int W, int H, double dAzi, double dSit);

// The view centred on the local unit vector q, offset 0; an elevation below SITE_MIN_RAD
// stays at it (the direction is then below the centre).
Visee centreSur(const Visee &v, const Vec3 &q);
