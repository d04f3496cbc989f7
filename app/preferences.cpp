/*
 * Keeps the user's settings in short-lived QSettings objects. Each function opens its own with
 * nouveauxReglages, reads or writes one or two keys, and lets it go when it returns. Before
 * opening, a file dialog asks dernierRepertoire for the last directory of its kind. Afterwards it
 * stores the chosen name's directory with retiensRepertoire, so the next dialog of that kind
 * starts there. The default observer is stored in degrees under two keys and converted from and to
 * radians at this boundary; reading checks both values before anything reaches the caller.
 */
#include "app/preferences.h"

#include "astro/constantes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Stored in degrees so the settings file reads plainly; callers of this file pass and receive
// radians.
const char *const CLE_LONGITUDE = "observateur/longitude";  // degrees, east positive
const char *const CLE_LATITUDE = "observateur/latitude";    // degrees

// Each enumerator has its own key; the final return serves only a value that matches no case.
QString cleRepertoire(SorteFichier sorte)
{
    switch (sorte) {
    case SorteFichier::JeuxElements:
        return QStringLiteral("repertoires/jeux_elements");
    case SorteFichier::Orbite:
        return QStringLiteral("repertoires/orbites");
    case SorteFichier::Scenario:
        return QStringLiteral("repertoires/scenarios");
    case SorteFichier::Image:
        return QStringLiteral("repertoires/images");
    case SorteFichier::RepertoireRec:
        return QStringLiteral("repertoires/enregistrements");
    }
    return QStringLiteral("repertoires/autres");
}

// Each message starts with the program's name and is sent as UTF-8, so accented text survives on
// the standard error stream.
void ecrisErreur(const QString &texte)
{
    std::fputs(QStringLiteral("caelora : %1\n").arg(texte).toUtf8().constData(), stderr);
}

} // namespace

// The caller owns the returned object. Every caller here wraps it in a std::unique_ptr, so the
// settings are written back when it is destroyed at the end of the function.
QSettings *nouveauxReglages()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("caelora"),
                         QStringLiteral("caelora"));
}

// For RepertoireRec the switch breaks out and an empty string is returned, since a directory
// dialog takes no filter.
QString filtresFichiers(SorteFichier sorte)
{
    const QString tous = QStringLiteral("Tous les fichiers (*)");
    switch (sorte) {
    case SorteFichier::JeuxElements:
        return QStringLiteral("Jeux d'éléments (*.tle *.txt *.csv *.json *.xml);;") + tous;
    case SorteFichier::Orbite:
        return QStringLiteral("Fichiers d'orbite (*.dat);;") + tous;
    case SorteFichier::Scenario:
        return QStringLiteral("Scénarios (*.txt);;") + tous;
    case SorteFichier::Image:
        return QStringLiteral("Images JPEG (*.jpg *.jpeg);;") + tous;
    case SorteFichier::RepertoireRec:
        break;
    }
    return QString();
}

// A stored directory that was deleted since then falls back to the working directory, so a dialog
// never opens on a missing path.
QString dernierRepertoire(SorteFichier sorte)
{
    std::unique_ptr<QSettings> r(nouveauxReglages());
    const QString rep = r->value(cleRepertoire(sorte)).toString();
    if (!rep.isEmpty() && QFileInfo(rep).isDir())
        return rep;
    return QStringLiteral(".");
}

// An empty name is what a cancelled dialog returns; skipping it keeps the previous directory. For
// a file "/home/u/a.tle" the value stored is "/home/u". For RepertoireRec a chosen "/home/u/rec"
// is stored as is, because the name is itself the directory.
void retiensRepertoire(SorteFichier sorte, const QString &chemin)
{
    if (chemin.isEmpty())
        return;
    const QFileInfo info(chemin);
    const QString rep =
        sorte == SorteFichier::RepertoireRec ? info.absoluteFilePath() : info.absolutePath();
    std::unique_ptr<QSettings> r(nouveauxReglages());
    r->setValue(cleRepertoire(sorte), rep);
}

QString demandeFichierLecture(QWidget *parent, const QString &titre, SorteFichier sorte)
{
    const QString nom =
        QFileDialog::getOpenFileName(parent, titre, dernierRepertoire(sorte), filtresFichiers(sorte));
    retiensRepertoire(sorte, nom);
    return nom;
}

QString demandeFichierEcriture(QWidget *parent, const QString &titre, SorteFichier sorte,
                               const QString &filtre)
{
    // A non-empty filtre replaces the kind's filters; an empty one keeps them.
    const QString nom = QFileDialog::getSaveFileName(
        parent, titre, dernierRepertoire(sorte), filtre.isEmpty() ? filtresFichiers(sorte) : filtre);
    retiensRepertoire(sorte, nom);
    return nom;
}

QString demandeRepertoire(QWidget *parent, const QString &titre, SorteFichier sorte)
{
    const QString rep = QFileDialog::getExistingDirectory(
        parent, titre, dernierRepertoire(sorte),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    retiensRepertoire(sorte, rep);
    return rep;
}

// Radians are turned into degrees before storing. sync is called here so that a failed write shows
// in status() now, rather than passing unnoticed when the object is destroyed.
bool enregistreLieuParDefaut(double lon, double lat)
{
    std::unique_ptr<QSettings> r(nouveauxReglages());
    r->setValue(QString::fromLatin1(CLE_LONGITUDE), lon * RAD_EN_DEG);
    r->setValue(QString::fromLatin1(CLE_LATITUDE), lat * RAD_EN_DEG);
    r->sync();
    if (r->status() != QSettings::NoError) {
        ecrisErreur(QStringLiteral("le lieu par défaut n'a pas pu être enregistré dans « %1 »")
                        .arg(QDir::toNativeSeparators(r->fileName())));
        return false;
    }
    return true;
}

bool lieuParDefaut(double *lon, double *lat)
{
    std::unique_ptr<QSettings> r(nouveauxReglages());
    const QString cleLon = QString::fromLatin1(CLE_LONGITUDE);
    const QString cleLat = QString::fromLatin1(CLE_LATITUDE);
    if (!r->contains(cleLon) && !r->contains(cleLat))
        return false;
    bool okLon = false, okLat = false;
    const QString texteLon = r->value(cleLon).toString();
    const QString texteLat = r->value(cleLat).toString();
    const double degLon = texteLon.toDouble(&okLon);
    const double degLat = texteLat.toDouble(&okLat);
    // Refuses text that is not a number, infinities and NaN, and values out of range. A stored
    // latitude of 95, for instance, parses but is refused.
    if (!okLon || !okLat || !std::isfinite(degLon) || !std::isfinite(degLat)
        || std::fabs(degLon) > 180.0 || std::fabs(degLat) > 90.0) {
        ecrisErreur(QStringLiteral("lieu par défaut ignoré dans « %1 » : longitude « %2 », latitude "
                                   "« %3 » (attendu : une longitude de -180 à 180 degrés et une "
                                   "latitude de -90 à 90 degrés)")
                        .arg(QDir::toNativeSeparators(r->fileName()), texteLon, texteLat));
        // On every false return *lon and *lat are left untouched, so the caller keeps what it held
        // before.
        return false;
    }
    *lon = degLon * DEG_EN_RAD;
    *lat = degLat * DEG_EN_RAD;
    return true;
}
