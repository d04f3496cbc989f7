#pragma once
// "Concevoir une orbite": designs a satellite in one of three ways (sun-synchronous phased
// orbit, quasi-circular orbit, position and velocity), adds it at the end of the main
// window's satellites as an orbit file does, recomputes the scene and shows the orbit report.
// A design that is refused says why in the dialog and changes no satellite.
#include <QDialog>
#include <QString>

class Caelora;
class ConfDialog;
class SatGeo;

namespace Ui {
class OrbiteDialog;
}

class OrbiteDialog : public QDialog
{
    Q_OBJECT
public:
    OrbiteDialog(Caelora *mainWindow, ConfDialog *confDialog);
    ~OrbiteDialog() override;

    // Shows an instant (s from J2000.0, UTC) in the date field.
    void setDate(double t);

    Ui::OrbiteDialog *ui;
    Caelora *mainWindow;
    ConfDialog *confDialog;

public slots:
    void on_pushButton_ajouter_clicked();
    void on_pushButton_fermer_clicked();

private:
    // Builds the satellite of the current tab into s; returns an empty text, or why the
    // design is refused.
    QString construit(SatGeo &s, const QByteArray &nom, double t);
    void refuse(const QString &raison);
};
