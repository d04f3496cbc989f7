#include "sat/ombre.h"

#include <cmath>

double margeOmbreTerre(const Vec3 &sat, const Vec3 &soleil, double rayonTerre)
{
    Vec3 u;
    v3_sub(&u, &soleil, &sat);  // from the satellite toward the Sun
    const double uu = v3_dot(&u, &u);
    if (!(uu > 0.0))
        return 1.0;
    // point of the segment nearest to the Earth's centre: sat + k u, k in [0, 1]
    double k = -v3_dot(&sat, &u) / uu;
    if (k <= 0.0)
        return std::sqrt(v3_dot(&sat, &sat)) - rayonTerre;  // Sun on the far side of the Earth's centre: only inside
    if (k > 1.0)
        k = 1.0;
    const Vec3 p{sat.x + k * u.x, sat.y + k * u.y, sat.z + k * u.z};
    return std::sqrt(v3_dot(&p, &p)) - rayonTerre;
}

bool dansOmbreTerre(const Vec3 &sat, const Vec3 &soleil, double rayonTerre)
{
    return margeOmbreTerre(sat, soleil, rayonTerre) < 0.0;
}
