#pragma once
// The objects the sky view draws, named and described: a star of the catalogue, a planet,
// the Sun, the Moon or a satellite; its place for the projection, the rows of the view's
// information panel, and the search of an object by name.
#include <QList>
#include <QString>
#include <QStringList>

#include "astro/vecmat.h"
#include "sky/projection.h"

class SatGeo;
class Simulation;
struct Constellation;
struct Etoile;

enum class GenreObjet { Aucun, Etoile, Planete, Soleil, Lune, Satellite };

struct ObjetCiel {
    GenreObjet genre = GenreObjet::Aucun;
    int indice = 0;                     // HR number of a star, number of a planet
    const SatGeo *satellite = nullptr;  // a satellite of the simulation's list
    bool existe() const { return genre != GenreObjet::Aucun; }
    bool operator==(const ObjetCiel &o) const
    {
        return genre == o.genre && indice == o.indice && satellite == o.satellite;
    }
    bool operator!=(const ObjetCiel &o) const { return !(*this == o); }
};

// What the descriptions read: the star and constellation tables and the simulation (its
// satellites, its switches); any may be null.
struct SourcesCiel {
    const Etoile *etoiles = nullptr;
    const Constellation *constellations = nullptr;
    int nbConstellations = 0;
    const Simulation *sim = nullptr;
};

// Where o stands as the projection takes it: a unit vector of Rc for a distant object, a
// position in Rc (m) for the Moon and a satellite. False when o is gone (a satellite no
// longer in the list, a star not in the table).
bool placeObjet(const ObjetCiel &o, const SourcesCiel &src, Vec3 *v, Projecteur::Nature *nature);

// The name shown: a star's proper name (blanks for '_') or its designation and
// constellation, "HR n" when it has neither; the planet's name, "Soleil", "Lune", the
// satellite's name.
QString nomObjet(const ObjetCiel &o, const SourcesCiel &src);

// One row of the panel.
struct LigneFiche {
    QString libelle;
    QString valeur;
};

// The rows describing o seen from the observer's place `lieu`: name, HR number and
// constellation, magnitude, right ascension and declination of date, azimuth (from the
// south, positive toward the east, as the view's) and elevation; the Moon's illuminated
// fraction and phase; a satellite's catalogue number, range, and whether the Sun lights it.
QList<LigneFiche> ficheObjet(const ObjetCiel &o, const SourcesCiel &src, const LieuObservateur &lieu);

// Fraction of the Moon's disc lit, 0 to 1, from the cosine of its phase angle (1: new).
double fractionEclairee(double phaseCos);
// The phase's name from the phase angle (rad, positive while the Moon waxes).
QString nomPhase(double phaseAngle);

// A name made comparable: accents dropped, case folded, '_' and runs of blanks as one space.
QString normaliseNom(const QString &texte);

// The object named `texte` (accents and case ignored): the Sun, the Moon, a planet, a star
// by proper name, a satellite by name or catalogue number. An exact name wins; otherwise the
// first name that begins with the text, in the order Sun, Moon, planets, stars by
// brightness, satellites. Aucun when none.
ObjetCiel chercheObjet(const QString &texte, const SourcesCiel &src);

// Every name chercheObjet knows, for completion, in that order.
QStringList nomsCherchables(const SourcesCiel &src);
