#pragma once
// What the program keeps between two starts, in the user's settings (QSettings, organisation
// and application "caelora": ~/.config/caelora/caelora.conf): the default observer, saved by
// "Enregistrer comme lieu par défaut", and the last directory of each kind of file, where the
// next file dialog of that kind opens. The file dialogs of the program go through here, with
// the filters of their kind.
#include <QString>

class QSettings;
class QWidget;

enum class SorteFichier { JeuxElements, Orbite, Scenario, Image, RepertoireRec };

// The user's settings (a new object: QSettings is neither copied nor shared).
QSettings *nouveauxReglages();

// Filters of the file dialogs of a kind ("Tous les fichiers (*)" last); empty for directories.
QString filtresFichiers(SorteFichier sorte);
// Directory the next dialog of that kind opens in: the last one used when it still exists,
// else the working directory.
QString dernierRepertoire(SorteFichier sorte);
// Remembers the directory of `chemin` (a file, or for RepertoireRec the directory itself).
void retiensRepertoire(SorteFichier sorte, const QString &chemin);

// The toolkit's file dialogs, opened in the kind's last directory, which they update when a
// name is chosen; an empty name when cancelled. `filtre` replaces the kind's filters.
QString demandeFichierLecture(QWidget *parent, const QString &titre, SorteFichier sorte);
QString demandeFichierEcriture(QWidget *parent, const QString &titre, SorteFichier sorte,
                               const QString &filtre = QString());
QString demandeRepertoire(QWidget *parent, const QString &titre, SorteFichier sorte);

// Saves the observer (longitude east positive and latitude, rad) as the place later starts
// begin at; false, after a message on the standard error stream, when it cannot be written.
bool enregistreLieuParDefaut(double lon, double lat);
// The saved place (rad) in *lon, *lat; false when none is saved. A saved value that is not a
// longitude in [-180, 180] and a latitude in [-90, 90] degrees is refused with a message on
// the standard error stream naming it, and false returned.
bool lieuParDefaut(double *lon, double *lat);
