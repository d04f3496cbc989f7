#pragma once
// "Concevoir une orbite": designs a satellite in one of three ways (sun-synchronous phased
// orbit, quasi-circular orbit, position and velocity) and shows its orbit report, only
// ("Aperçu") or adding it at the end of the main window's satellites as an orbit file does,
// under a name no satellite of the list bears; the scene is recomputed after each design.
// A design that is refused says why in the dialog, clears the report and changes no
// satellite.
#include <QDialog>
#include <QString>

class Simulation;
class SatGeo;

namespace Ui {
class OrbiteDialog;
}

class OrbiteDialog : public QDialog
{
    Q_OBJECT
public:
    // A dialog of `parent` (the configuration), which it follows when that is closed.
    OrbiteDialog(Simulation &sim, QDialog *parent);
    ~OrbiteDialog() override;

    // Shows an instant (s from J2000.0, UTC) in the date field.
    void setDate(double t);

    Ui::OrbiteDialog *ui;
    Simulation &sim;

signals:
    // A designed satellite was appended to the simulation's list.
    void satelliteAjoute();

public slots:
    void on_pushButton_apercu_clicked();
    void on_pushButton_ajouter_clicked();
    void on_pushButton_fermer_clicked();
    void on_tabWidget_currentChanged(int);

private:
    // Designs the satellite of the current tab and shows its report; adds it when `ajouter`.
    void concoit(bool ajouter);
    // Builds the satellite of the current tab into s; returns an empty text, or why the
    // design is refused (s then untouched).
    QString construit(SatGeo &s, const QByteArray &nom, double t);
    // The name itself when no satellite of the list bears it, else the first free one of
    // "nom 2", "nom 3"…, cut by whole characters to keep within the name's bytes.
    QByteArray nomLibre(const QByteArray &nom) const;
    void refuse(const QString &raison);
};
