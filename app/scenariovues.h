#pragma once
// A scenario's settings taken from, and given to, their owners: the simulation (schedule,
// observer, switches, precision), the sky view and the Earth view. Shared by the main window
// and the command-line renderer.
struct ReglagesScenario;
class Simulation;
class StarsWidget;
class TerreGLWidget;

// The current settings of the owners in one record.
ReglagesScenario reglagesActuels(const Simulation &sim, const StarsWidget &ciel,
                                 const TerreGLWidget &terre);
// The record a scenario file is read into: the owners' current values, except the sky view's
// settings, which start from the view's defaults (the view itself is left as it is).
ReglagesScenario reglagesAvantLecture(const Simulation &sim, StarsWidget &ciel,
                                      const TerreGLWidget &terre);
// Gives a record to its owners, owner by owner in a fixed order, ending with the acceleration
// rules of scenario files and the schedule normalisation. Fields only: the views' geometry,
// the dialogs and the clock are the caller's. True when the Earth view's viewpoint changed.
bool appliqueReglages(Simulation &sim, StarsWidget &ciel, TerreGLWidget &terre,
                      const ReglagesScenario &r);
