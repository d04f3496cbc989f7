/*
 * Copies scenario settings between a ReglagesScenario record and the live Simulation, sky view and
 * Earth view. reglagesActuels gathers the current values. reglagesAvantLecture gives the same
 * record, but with the sky view's defaults in place of its current values. appliqueReglages writes
 * a record back into all three. The sky view's thirteen fields pass through the mirrored helpers
 * valeursCiel and ecritCiel, so a field added to one must be added to the other.
 */
#include "app/scenariovues.h"

#include "astro/reperes.h"
#include "gl/terreglwidget.h"
#include "sim/scenario.h"
#include "sim/simulation.h"
#include "sky/starswidget.h"

namespace {

// Copies exactly the thirteen sky fields that ecritCiel writes back; the reset in
// reglagesAvantLecture relies on the two lists matching, or a setting would be lost.
void valeursCiel(const StarsWidget &v, ReglagesScenario &r)
{
    r.aziVisee = v.aziVisee;
    r.sitVisee = v.sitVisee;
    r.alfamax = v.alfamax;
    r.magmin = v.magmin;
    r.clarte = v.clarte;
    r.flagHoriz = v.flagHoriz;
    r.flagChamp = v.flagChamp;
    r.drawConstel = v.drawConstel;
    r.drawStarName = v.drawStarName;
    r.drawSgName = v.drawSgName;
    r.drawConsName = v.drawConsName;
    r.kmulSL = v.kmulSL;
    r.drawPlanetes = v.drawPlanetes;
}

void ecritCiel(StarsWidget &v, const ReglagesScenario &r)
{
    v.aziVisee = r.aziVisee;
    v.sitVisee = r.sitVisee;
    v.alfamax = r.alfamax;
    v.magmin = r.magmin;
    v.clarte = r.clarte;
    v.flagHoriz = r.flagHoriz;
    v.flagChamp = r.flagChamp;
    v.drawConstel = r.drawConstel;
    v.drawStarName = r.drawStarName;
    v.drawSgName = r.drawSgName;
    v.drawConsName = r.drawConsName;
    v.kmulSL = r.kmulSL;
    v.drawPlanetes = r.drawPlanetes;
}

} // namespace

ReglagesScenario reglagesActuels(const Simulation &sim, const StarsWidget &ciel,
                                 const TerreGLWidget &terre)
{
    ReglagesScenario r;
    r.tdeb = sim.tdeb;
    r.tfin = sim.tfin;
    r.accel = sim.accel;
    r.periode = sim.periode;
    r.creneau = sim.creneau;
    // The observer's position is read from obsLon and obsLat, not from the simulation or either
    // view.
    r.longitude = obsLon;
    r.latitude = obsLat;
    valeursCiel(ciel, r);
    r.scenar = sim.scenar;
    r.decalage = sim.decalage;
    r.drawLune = sim.drawLune;
    r.drawSatellites = sim.drawSatellites;
    r.precision = sim.precision;
    r.terrePDV = terre.terrePDV;
    r.gainDist = terre.gainDist;
    r.gainAngle = terre.gainAngle;
    r.aziScene = terre.aziScene;
    r.sitScene = terre.sitScene;
    return r;
}

// The simulation and Earth values are the current ones, and the sky values are the view's
// defaults; the view itself ends with its own settings unchanged.
ReglagesScenario reglagesAvantLecture(const Simulation &sim, StarsWidget &ciel,
                                      const TerreGLWidget &terre)
{
    // the view's own reset gives its defaults; its settings are then put back
    ReglagesScenario r = reglagesActuels(sim, ciel, terre);
    ReglagesScenario actuels;
    // Saved first because resetViewSettings overwrites the view's fields; the ecritCiel after the
    // second copy restores them.
    valeursCiel(ciel, actuels);
    ciel.resetViewSettings();
    valeursCiel(ciel, r);
    ecritCiel(ciel, actuels);
    return r;
}

bool appliqueReglages(Simulation &sim, StarsWidget &ciel, TerreGLWidget &terre,
                      const ReglagesScenario &r)
{
    // Schedule and viewing direction.
    sim.tdeb = r.tdeb;
    sim.tfin = r.tfin;
    sim.accel = r.accel;
    sim.periode = r.periode;
    sim.creneau = r.creneau;
    ciel.aziVisee = r.aziVisee;
    ciel.sitVisee = r.sitVisee;

    // Observer.
    setObserver(r.longitude, r.latitude);

    // Sky view settings, schedule options, switches and precision.
    ciel.alfamax = r.alfamax;
    ciel.flagHoriz = r.flagHoriz;
    ciel.clarte = r.clarte;
    ciel.flagChamp = r.flagChamp;
    ciel.magmin = r.magmin;
    ciel.drawStarName = r.drawStarName;
    ciel.drawConstel = r.drawConstel;
    ciel.drawConsName = r.drawConsName;
    ciel.drawSgName = r.drawSgName;
    sim.scenar = r.scenar;
    sim.decalage = r.decalage;
    ciel.kmulSL = r.kmulSL;
    sim.drawLune = r.drawLune;
    ciel.drawPlanetes = r.drawPlanetes;
    sim.precision = r.precision;
    sim.drawSatellites = r.drawSatellites;

    // The Earth view's five values.
    const bool pdvChange = r.terrePDV != terre.terrePDV;
    terre.gainDist = r.gainDist;
    terre.terrePDV = r.terrePDV;
    terre.gainAngle = r.gainAngle;
    terre.aziScene = r.aziScene;
    terre.sitScene = r.sitScene;

    // Acceleration rules of scenario files, then the normalisation.
    sim.appliqueAccelScenario();
    return pdvChange;
}
