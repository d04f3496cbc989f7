#include "sim/simulation.h"

#include "astro/catalogue.h"
#include "astro/constantes.h"
#include "astro/dates.h"
#include "astro/lune.h"
#include "astro/planetes.h"
#include "astro/reperes.h"
#include "astro/soleil.h"
#include "astro/vecmat.h"
#include "sat/etatsatellites.h"
#include "sat/satgeo.h"
#include "sat/twole.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Smallest window and acceleration the scheduling dialog accepts.
constexpr double CRENEAU_MIN_S = 0.01;
constexpr double ACCEL_MIN = 0.01;

} // namespace

namespace {
Horloge horlogeFixee = nullptr;
} // namespace

void fixeHorloge(Horloge horloge)
{
    horlogeFixee = horloge;
}

double instantPresent()
{
    if (horlogeFixee)
        return std::floor(horlogeFixee());
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    const qint64 J = maintenant.date().toJulianDay();
    const QTime h = maintenant.time();
    return (double(J) - 0.5 - JJ2000) * SECONDES_PAR_JOUR + 3600.0 * h.hour() + 60.0 * h.minute()
        + h.second();
}

Simulation::Simulation(QObject *parent) : QObject(parent)
{
    const double present = instantPresent();
    tCourant = present;
    tdeb = present - SECONDES_PAR_JOUR;
    tfin = present + SECONDES_PAR_JOUR;
    setObserver(0.0, PI / 4);
    initPlanets(0, 1);

    // Sample satellite, read straight from the built-in orbit file: the start-up creates,
    // changes and deletes nothing in the working directory.
    auto *bidon = new SatGeo;
    if (bidon->lireFichier(":/bidon"))
        satellites.append(bidon);
    else
        delete bidon;
}

Simulation::~Simulation()
{
    qDeleteAll(satellites);
    qDeleteAll(listeTLE);
}

bool Simulation::chargeEtoiles()
{
    // the process-wide tables, read once
    if (!catalogue)
        catalogue = loadStarCatalogue();
    if (catalogue && !constellations)
        constellations = loadConstellations();
    return catalogue && constellations;
}

int Simulation::normaliseHoraire()
{
    int corrections = 0;
    // Values no dialog offers but a scenario file may hold: corrected rather than divided by.
    if (!(periode > 0) || !std::isfinite(periode)) {
        periode = SECONDES_PAR_JOUR;
        corrections |= PeriodeCorrigee;
    }
    if ((tfin - tdeb) / periode > NB_PAS_MAX) {
        // More slices than the panel can count (a scenario file may hold them; the dialog
        // refuses them): the slice is lengthened so that the whole span is still scheduled.
        periode = (tfin - tdeb) / NB_PAS_MAX;
        corrections |= PeriodeCorrigee;
    }
    if (!(creneau >= CRENEAU_MIN_S) || !std::isfinite(creneau)) {
        creneau = CRENEAU_MIN_S;
        corrections |= CreneauCorrige;
    }
    if (creneau > periode) {
        creneau = periode;
        corrections |= CreneauCorrige;
    }
    if (!(accel >= ACCEL_MIN) || !std::isfinite(accel)) {
        accel = ACCEL_MIN;
        corrections |= AccelCorrigee;
    }
    trancheSynchro = -1;
    decalageSynchro = 0;

    const double D = intervalleMs * accel * 0.001;
    if (D > creneau) {
        dureePas = creneau;
        accel = creneau / (intervalleMs * 0.001);
        corrections |= AccelCorrigee;
    } else {
        dureePas = D;
    }

    const double etendue = tfin - tdeb;
    const int m = tronqueInt(etendue / periode);
    const double R = etendue - m * periode;
    double simule = std::min(R, creneau) + m * creneau;
    if (simule / dureePas > NB_PAS_MAX) {
        // A step so short that the count would overflow the panel: lengthen it.
        dureePas = simule / NB_PAS_MAX;
        accel = dureePas / (intervalleMs * 0.001);
        corrections |= AccelCorrigee;
    }
    nbPas = tronqueInt(simule / dureePas);
    if (nbPas < 1) {
        // An empty span (end not after the start, or shorter than a step): the schedule keeps
        // the single step at its start, so the clock never runs a meaningless count.
        nbPas = 1;
        corrections |= HoraireVide;
    }

    // The step is found from the instant of the schedule itself: when tCourant still holds the
    // last step's instant, the time offset and the sunrise/sunset shift it includes are left
    // out, otherwise every normalisation would move the clock on by them.
    double tHoraire = tCourant == tCourantDuPas ? tPasSansDecalage : tCourant;
    if (tHoraire < tdeb || tHoraire >= tfin) {
        tCourant = tdeb;
        tHoraire = tdeb;
    }
    const int u = tronqueInt((tHoraire - tdeb) / periode);
    const double R2 = (tHoraire - tdeb) - u * periode;
    numPas = tronqueInt((std::min(R2, creneau) + u * creneau) / dureePas);
    if (numPas > nbPas - 1)
        numPas = nbPas - 1;
    if (numPas < 0)
        numPas = 0;

    if (corrections & PeriodeCorrigee)
        emit periodeModifiee(periode);
    if (corrections & CreneauCorrige)
        emit creneauModifie(creneau);
    if (corrections & AccelCorrigee)
        emit accelModifiee(accel);
    emit pasChoisi(numPas, nbPas);
    emit horaireNormalise(corrections);
    return corrections;
}

int Simulation::appliqueAccelScenario()
{
    if (creneau > periode)
        creneau = periode;
    if (accel < 0) {
        dureePas = creneau / -accel;
        accel = dureePas / (intervalleMs * 0.001);
    } else {
        dureePas = accel * intervalleMs * 0.001;
    }
    if (creneau < dureePas) {
        dureePas = creneau;
        accel = creneau / (intervalleMs * 0.001);
    }
    return normaliseHoraire();
}

void Simulation::remiseAuPresent()
{
    const double present = instantPresent();
    tCourant = present;
    tdeb = present - SECONDES_PAR_JOUR;
    tfin = present + SECONDES_PAR_JOUR;
    accel = 1500;
    creneau = SECONDES_PAR_JOUR;
    periode = SECONDES_PAR_JOUR;
    decalageCurseur = 0;
    decalage = 0;
}


int Simulation::trancheDuPas(int n) const
{
    return tronqueInt(n * dureePas / creneau);
}

int Simulation::premierPasDeTranche(int n) const
{
    const int k = trancheDuPas(n);
    int m = std::clamp(int(std::ceil(k * creneau / dureePas)), 0, n);
    while (m > 0 && trancheDuPas(m - 1) == k)
        --m;
    while (m < n && trancheDuPas(m) != k)
        ++m;
    return m;
}

double Simulation::instantDuPas(int n) const
{
    const double a = n * dureePas;
    const int k = trancheDuPas(n);
    return tdeb + a + k * (periode - creneau);
}

void Simulation::majScene(int n)
{
    numPas = n;
    const int k = trancheDuPas(n);
    const double t = instantDuPas(n);
    double T = t;
    if (scenar != 0) {
        if (k == trancheSynchro) {
            T = t + decalageSynchro;
        } else {
            trancheSynchro = k;
            const double dUT = t / SECONDES_PAR_JOUR;
            const double dTT = dUT + jul2deltaET(dUT + JJ2000);
            double lever = 0, coucher = 0;
            if (sunRiseSet(dUT, dTT, obsLon, obsLat, scenar, &lever, &coucher)) {
                const double R = SECONDES_PAR_JOUR * (scenar == 1 ? lever : coucher);
                decalageSynchro = R - t;
                T = R;
            } else {
                decalageSynchro = 0;
            }
        }
    }
    calculeScene(T + decalage);
    tPasSansDecalage = t;
    tCourantDuPas = tCourant;
}

QString Simulation::texteInstant(double t) const
{
    static const QDateTime j2000(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    if (!std::isfinite(t) || std::fabs(t) > 3.0e11)
        return QString();
    const QDateTime utc = j2000.addMSecs(qint64(std::floor(t) * 1000.0));
    const QDateTime local = utc.toTimeZone(fuseau.isValid() ? fuseau : QTimeZone::utc());
    const QString heureLocale = local.date() == utc.date()
                                    ? local.toString(QStringLiteral("HH:mm:ss"))
                                    : local.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return QStringLiteral("%1 UTC \u2014 %2 heure locale")
        .arg(utc.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), heureLocale);
}

void Simulation::allerA(double t)
{
    if (!std::isfinite(t))
        return;
    const int n = numPas;
    const double delta = t - decalage - decalageCurseur - instantDuPas(n);
    tdeb += delta;
    tfin += delta;
    tCourant = instantDuPas(n);
    tCourantDuPas = -1e300;
    normaliseHoraire();
    if (numPas != n && n < nbPas) {
        // the step found back from its instant may round one step off
        numPas = n;
        emit pasChoisi(numPas, nbPas);
    }
    // realigned on sunrise or sunset, the slice of the step takes the event as its shift
    if (scenar != 0) {
        trancheSynchro = trancheDuPas(numPas);
        decalageSynchro = 0;
    }
    majScene(numPas);
}

void Simulation::majOffset(int v, int vMax)
{
    decalageCurseur = v * periode / vMax;
    calculeScene(tCourant);
}

void Simulation::calculeScene(double t)
{
    tCourant = t;
    const double e = t + decalageCurseur;
    tAffiche = e;
    const double dUT = e / SECONDES_PAR_JOUR;
    const double dTT = dUT + jul2deltaET(dUT + JJ2000);

    computeSun(dTT, precision);
    updateEarthRotation(dUT, precision);
    if (drawLune || (luneMontree && luneMontree())) {
        computeMoon(dTT, precision);
        updateMoonFrame();
        computeMoonOrientation(dTT, precision);
    }
    computePlanets(dTT, precision);
    if (drawSatellites)
        etatSatellites(satellites, e, precision);
    updateStars(dTT, precision);
    emit sceneCalculee(e);
}

void Simulation::setDrawLune(bool on, int source)
{
    drawLune = on;
    emit interrupteursModifies(source);
}

void Simulation::setDrawSatellites(bool on, int source)
{
    drawSatellites = on;
    emit interrupteursModifies(source);
}
