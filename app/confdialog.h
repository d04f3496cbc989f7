#pragma once
// "Configuration générale": the observer's position, the satellites that are propagated and
// drawn (from element-set files and orbit files), the general precision and the model of the
// Sun and the planets. It keeps no copy: it works on the main window's fields, the observer
// state of the frames and the ephemeris model.
#include <QDialog>
#include <QString>

#include <functional>

class Simulation;
class OrbiteDialog;
class DialogueTelechargement;
class QComboBox;
class QPushButton;
class QStringListModel;

namespace Ui {
class ConfDialog;
}

class ConfDialog : public QDialog
{
    Q_OBJECT
public:
    ConfDialog(Simulation &sim, QWidget *parent);
    ~ConfDialog() override;

    // Shows a position (longitude, latitude in radians) in the four position controls,
    // without moving the observer.
    void syncPosition(double lon, double lat);
    // Reloads the satellite list from the main window's satellites.
    void refreshSatList();
    // Reloads the element-set list from the main window's listeTLE.
    void refreshTleList();

    Ui::ConfDialog *ui;
    bool loading = false;
    Simulation &sim;
    QStringListModel *tleModel = nullptr;
    QStringListModel *satModel = nullptr;
    QComboBox *comboBoxFuseau = nullptr;  // time zone of the local time shown
    OrbiteDialog *orbiteDialog = nullptr;  // "Concevoir une orbite", built on first use
    DialogueTelechargement *dialogueTelechargement = nullptr;  // "Mettre à jour depuis Internet…", on first use
    // "Enregistrer comme lieu par défaut": the observer shown becomes the place later starts
    // begin at.
    QPushButton *boutonLieuParDefaut = nullptr;

    // Asks the user for a file to open, given the dialog's caption; returns its name, or an
    // empty name when cancelled. The real file dialog by default.
    std::function<QString(const QString &titre)> demandeFichier;

public slots:
    void on_doubleSpinBox_lat_valueChanged(double value);
    void on_doubleSpinBox_lon_valueChanged(double value);
    void slider_lat_setValue(double value);
    void slider_lon_setValue(double value);
    void spinbox_lat_setValue(int value);
    void spinbox_lon_setValue(int value);
    void on_pushButton_addTLE_clicked();
    void on_pushButton_viderTLE_clicked();
    void on_pushButton_addSatFile_clicked();
    void on_pushButton_selSatcou_clicked();
    void on_pushButton_AddSatsfromTle_clicked();
    void on_pusButton_OterSats_clicked();
    void on_comboBox_modeleOrbite_currentIndexChanged(int index);
    void on_horizontalSliderPrecision_valueChanged(int value);
    void on_pushButton_concevoirOrbite_clicked();
    void on_comboBox_ephemerides_currentIndexChanged(int index);
    void majInternetSlot();

private:
    // After a change of the satellite list: the dialog's list, and the scene, so that new
    // satellites show at the current instant and the Sun and the Earth's rotation, moved to
    // the epoch of each new satellite, come back to it.
    void satellitesChanges();
};
