#include "app/evenementsfiche.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

#include "astro/catalogue.h"
#include "astro/evenements.h"
#include "astro/reperes.h"
#include "sim/simulation.h"

namespace {

const QDateTime &j2000()
{
    static const QDateTime t(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    return t;
}

double secondesDepuisJ2000(const QDateTime &d)
{
    return double(j2000().msecsTo(d)) / 1000.0;
}

// A number with a true minus sign and the degree sign, as the panel's other rows.
QString angle(double deg)
{
    QString t = QString::number(deg, 'f', 2);
    if (t.startsWith(QLatin1Char('-')))
        t.replace(0, 1, QChar(0x2212));
    return t + QChar(0x00B0);
}

// Azimuth from the north through the east turned to the panel's: from the south, positive
// toward the east, in (-180, 180].
double azimutPanneau(double azimutNord)
{
    return -std::remainder(azimutNord * RAD_EN_DEG - 180.0, 360.0);
}

// Apparent right ascension and declination of a star of the table at t, whatever precision
// the view draws it at; false when the star is not in the table.
bool directionEtoile(const Etoile *etoiles, int hr, double t, double *ra, double *dec)
{
    if (!etoiles || hr < 1 || hr > NB_HR_MAX || !etoiles[hr].valid)
        return false;
    const Etoile &e = etoiles[hr];
    return evenements::placeApparenteEtoile(e.ra2000, e.dec2000, e.pmRa, e.pmDec, t, ra, dec);
}

} // namespace

QList<LigneFiche> EvenementsFiche::operator()(const ObjetCiel &o, double tAffiche)
{
    if (!std::isfinite(tAffiche) || std::fabs(tAffiche) > 3.0e11)
        return {};
    const QTimeZone zone = sim->fuseau.isValid() ? sim->fuseau : QTimeZone::utc();
    const QDateTime local =
        j2000().addMSecs(qint64(std::floor(tAffiche) * 1000.0)).toTimeZone(zone);
    const QDate date = local.date();
    if (garde && o == objet && date == jour && zone.id() == fuseau && obsLon == lon && obsLat == lat)
        return lignes;

    // the day's bounds: its two local midnights (23 or 25 h apart on a change of hour)
    QDateTime debut(date, QTime(0, 0), zone);
    if (!debut.isValid())  // no midnight that day (the clocks go forward at 0 h)
        debut = local.addMSecs(-qint64(local.time().msecsSinceStartOfDay()));
    const double t0 = secondesDepuisJ2000(debut);
    const double t1 = secondesDepuisJ2000(debut.addDays(1));

    evenements::Lieu l;
    l.lon = obsLon;
    l.lat = obsLat;
    evenements::Journee j;
    double ra, dec;
    bool calculee = true;
    switch (o.genre) {
    case GenreObjet::Soleil: j = evenements::journee(evenements::Astre::Soleil, l, t0); break;
    case GenreObjet::Lune: j = evenements::journee(evenements::Astre::Lune, l, t0); break;
    case GenreObjet::Planete: j = evenements::journeePlanete(o.indice, l, t0); break;
    case GenreObjet::Etoile:
        // its place at the day's middle (the aberration moves it by 1" a day)
        calculee = directionEtoile(sim->catalogue, o.indice, 0.5 * (t0 + t1), &ra, &dec);
        if (calculee)
            j = evenements::journeeFixe(ra, dec, l, t0);
        break;
    default: calculee = false; break;
    }

    lignes.clear();
    if (calculee) {
        const auto heure = [&zone](double t) {
            return j2000().addMSecs(qint64(std::llround(t)) * 1000).toTimeZone(zone).toString(QStringLiteral("HH:mm:ss"));
        };
        const auto dansLeJour = [t1](bool a, const evenements::Evenement &e) { return a && e.t < t1; };
        lignes << LigneFiche{QStringLiteral("Lever"),
                             dansLeJour(j.aLever, j.lever)
                                 ? QStringLiteral("%1, azimut %2").arg(heure(j.lever.t), angle(azimutPanneau(j.lever.azimut)))
                                 : QStringLiteral("aucun ce jour")};
        lignes << LigneFiche{QStringLiteral("Culmination"),
                             dansLeJour(j.aCulmination, j.culmination)
                                 ? QStringLiteral("%1, hauteur %2").arg(heure(j.culmination.t), angle(j.culmination.hauteur * RAD_EN_DEG))
                                 : QStringLiteral("aucune ce jour")};
        lignes << LigneFiche{QStringLiteral("Coucher"),
                             dansLeJour(j.aCoucher, j.coucher)
                                 ? QStringLiteral("%1, azimut %2").arg(heure(j.coucher.t), angle(azimutPanneau(j.coucher.azimut)))
                                 : QStringLiteral("aucun ce jour")};
    }
    garde = true;
    objet = o;
    jour = date;
    fuseau = zone.id();
    lon = obsLon;
    lat = obsLat;
    return lignes;
}
