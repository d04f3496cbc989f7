#pragma once
// Crossings and maxima of a continuous function of time, found by stepping then refining:
// written once for every event kind (rise, set, twilights, culminations, phases, seasons) and
// for the satellites' passes. The unit of time is the caller's (days or seconds).
#include <functional>
#include <vector>

namespace racines {

using Fonction = std::function<double(double)>;
// Length of the next step from t, where f(t) = v. A caller that knows how fast f can change
// bounds the step by |v| / that rate, so that no pair of crossings falls within one step.
using PasSuivant = std::function<double(double t, double v)>;

struct Croisement {
    double t = 0.0;        // instant where f crosses zero
    bool montant = false;  // f goes from negative to positive
};

struct Extremum {
    double t = 0.0;
    double valeur = 0.0;
};

// Zero of f in [a, b], where fa = f(a) and fb = f(b) have opposite signs (or one is zero),
// to within tol (Brent's method).
double zero(const Fonction &f, double a, double b, double fa, double fb, double tol);

// Greatest value of f on [a, b], f being unimodal there, to within tol in time (Brent's
// parabolic and golden-section search). The ends are candidates too.
Extremum maximum(const Fonction &f, double a, double b, double tol);

// Zero crossings of f on [t0, t1], in time order, each refined to within tol. f is sampled at
// steps of pas(t, f(t)) (never less than tol): two crossings within one step are not seen.
// A sample that is not a number (f undefined there) starts no crossing.
std::vector<Croisement> croisements(const Fonction &f, double t0, double t1,
                                    const PasSuivant &pas, double tol);
std::vector<Croisement> croisements(const Fonction &f, double t0, double t1, double pas,
                                    double tol);

// Interior local maxima of f on [t0, t1] in time order: f sampled every pas, each sample not
// lower than the one before it and higher than the one after it refined over the two steps
// around it. A maximum at t0 or t1 itself is not listed.
std::vector<Extremum> maxima(const Fonction &f, double t0, double t1, double pas, double tol);

} // namespace racines
