#pragma once
// Geometry of the sky view: the azimuthal equidistant projection around the viewing
// direction, the circle that stands for the horizon, the scale that fits the field into a
// window, and the two pure rendering rules (star size by magnitude, sky shade by the Sun's
// elevation). Pure functions over plain values, usable without a window.
//
// Projection coordinates are radians of angular distance: x rightward, y upward, origin
// at the view centre. Window coordinates are pixels: X rightward, Y downward.
#include "astro/vecmat.h"

// pi^2 / 4: square of the angular distance (rad) from the view centre to the horizon
// points at +-90 degrees of azimuth from the viewing azimuth.
inline constexpr double K_HORIZON = 2.4674011002723395;

// Geometry derived from the viewing direction and the field.
struct GeometrieVue {
    double halfField;         // half the full field, rad
    Mat3 viewFrame;           // m3_viewframe(aziVisee, sitVisee): right, up, backward
    double horizonRadius;     // radius of the horizon circle, rad (+inf when straight)
    double horizonOffset;     // ordinate of its centre, rad (+inf when straight)
    double lensX, lensY;      // right-hand intersection of horizon and field circles, rad
    double lensFieldAngle;    // polar angle of that point on the field circle, deg
    double lensHorizonAngle;  // polar angle of that point on the horizon circle, deg
    bool lensExists;          // the two circles intersect
    bool horizonDroit;        // elevation <= 0: the horizon is the straight line y = -elevation
};

// Geometry for a view toward azimuth aziVisee (rad, 0 south, positive east), elevation
// sitVisee (rad) with a full field alfamax (rad). The horizon (elevation 0) is replaced by
// the circle through its point below the centre (0, -sitVisee) and its points at +-90
// degrees of azimuth (+-pi/2, 0); the sky is inside it. For sitVisee <= 0 that circle has
// no finite radius: the horizon is the horizontal line through (0, -sitVisee), the sky the
// half-plane above it, and the lens fields take their limits (lensY -> 0, lensX -> half
// field, lensHorizonAngle -> -90 degrees).
GeometrieVue calculeGeometrieVue(double aziVisee, double sitVisee, double alfamax);

// Scale and centre of the projection in a window.
struct EchelleVue {
    double s;    // pixels per radian of projection
    int cx, cy;  // window position of the view centre, pixels
    double rf;   // radius of the field circle, pixels
    double df;   // its diameter, pixels
};

// Largest scale that fits the field (alfamax, rad) across a window of W x H pixels and,
// vertically, from the lowest horizon point (sitVisee, rad, below the centre) or the
// bottom of the field circle, whichever is higher, to the top of the field; that lowest
// point touches the bottom edge. A scale that is not a finite positive number (no field
// and a view on the horizon) gives s = 0.
EchelleVue calculeEchelleVue(int W, int H, double sitVisee, double alfamax);

// A projected direction.
struct PointVue {
    int X, Y;      // window position, pixels (the view centre for the centre itself)
    bool visible;  // drawn: defined, and within half the field when the field clips
};

// Projects the unit vector q of the observer's local frame (south, east, zenith) with the
// azimuthal equidistant projection around the viewing direction of viewFrame:
// w = viewFrame^T q, d = acos(-w.z) the angle from the view centre, rho = |(w.x, w.y)|,
// X = cx + trunc(s d / rho w.x), Y = cy - trunc(s d / rho w.y). The direction exactly at
// the centre (rho = 0, d = 0) lands on (cx, cy); the direction exactly opposite
// (rho = 0, d = pi) has no position and is never visible. With flagChamp a direction
// farther than halfField (rad) from the centre is not visible (d = halfField is).
// Window coordinates beyond the int range saturate.
PointVue projetteVue(const Vec3 &q, const Mat3 &viewFrame, const EchelleVue &e,
                     double halfField, bool flagChamp);

// The observer's place as the frames of the scene update give it (reperes.h): obsFrame
// (local -> Rc), earthRot (Earth-fixed -> Rc), obsLocal (local -> Earth-fixed) and obsPos
// (Earth-fixed, m).
struct LieuObservateur {
    Mat3 obsFrame;
    Mat3 earthRot;
    Mat3 obsLocal;
    Vec3 obsPos;
};

// The projection of one picture: the view (its frame, half field and field clipping), the
// scale and centre in the window, and the observer's place, held by value. Its methods
// read nothing else, so the same projector gives the same points for the window, a saved
// image or a recorded frame, and a paint keeps the points it needs itself.
struct Projecteur {
    // A distant object (stars, Sun, planets, figure centres) is given by a unit vector of
    // Rc; a near one (Moon, satellites) by its position in Rc, m, seen from obsPos.
    enum Nature { Lointain, Proche };

    Mat3 viewFrame;     // m3_viewframe(aziVisee, sitVisee)
    double halfField;   // rad
    bool flagChamp;     // nothing farther than halfField from the centre is visible
    EchelleVue echelle;
    LieuObservateur lieu;

    // Unit vector of the local frame (south, east, zenith) of v.
    Vec3 versLocal(const Vec3 &v, Nature nature) const
    {
        Vec3 q;
        if (nature == Lointain) {
            m3_tmulv(&q, &lieu.obsFrame, &v);
        } else {
            // Topocentric: from the observer's place, in the Earth-fixed frame.
            Vec3 e;
            m3_tmulv(&e, &lieu.earthRot, &v);
            v3_sub(&e, &e, &lieu.obsPos);
            v3_unit(&e, &e);
            m3_tmulv(&q, &lieu.obsLocal, &e);
        }
        return q;
    }
    // Sine of the local elevation of v.
    double sinusHauteur(const Vec3 &v, Nature nature) const { return versLocal(v, nature).z; }
    // Window point of v: projetteVue of its local direction.
    PointVue projectDirection(const Vec3 &v, Nature nature) const
    {
        return projectLocal(versLocal(v, nature));
    }
    // Window point of a unit vector u of the local frame (cardinal points).
    PointVue projectLocal(const Vec3 &u) const
    {
        return projetteVue(u, viewFrame, echelle, halfField, flagChamp);
    }
};

// Width in pixels of the pen that draws a star of visual magnitude m (a disc of that
// diameter with a round cap): 10 below 0, 10 - 7m/4 up to 4, 5 - m/2 up to 8, 8/m beyond.
double largeurEtoile(double m);

// Sky shade level in [0, 1] for the Sun's elevation sine z: slow in deep night and in
// full day, a fast rise through twilight (|z| <= 0.05, 0.0475 to 0.9525).
double niveauCiel(double z);

// Grey value 0 to 255 of the shade level g: trunc(255 g).
int grisCiel(double g);

// x rounded to the nearest integer, ties to the even neighbour (12.5 -> 12, 13.5 -> 14).
double arrondiPair(double x);

// Slider position of a value shown by a coupled spin box: round(scale x value), ties to even.
int positionCurseur(double echelle, double valeur);
