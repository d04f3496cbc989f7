#pragma once
// Scheduling dialog "Horaires simulation": edits the main window's schedule (start and end
// dates, acceleration, slices, offset, sunrise/sunset scenario) and shows the displayed instant.
// Edits stay in the dialog until "Synchro"; the scenario and "Date actuelle (UTC)" act at once.
#include <QDialog>

class Simulation;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace Ui {
class TimeDialog;
}

class TimeDialog : public QDialog
{
    Q_OBJECT
public:
    TimeDialog(Simulation &sim, QWidget *parent = nullptr);
    ~TimeDialog() override;

    // Reloads every field and control from the main window's schedule.
    void majDepuisSimulation();
    // Shows the instant t (UT seconds since J2000.0) in the "Courant" row.
    void afficheCourant(double t);

    // Corrections of the schedule normalisation: store the value and show it.
    void setAccel(double valeur);
    void setCreneau(double secondes);
    void setPeriode(double secondes);

signals:
    void doSynchro();

public slots:
    // Scene update of the main window: the "Courant" row follows it while the dialog is visible.
    void majCourantSlot(double tAffiche);
    // End of a schedule normalisation: shows or hides the empty-schedule warning.
    void horaireNormaliseSlot(int corrections);

private slots:
    void on_spinBox_jourDeb_editingFinished();
    void on_spinBox_moisDeb_editingFinished();
    void on_spinBox_anneeDeb_editingFinished();
    void on_spinBox_hDeb_editingFinished();
    void on_spinBox_mDeb_editingFinished();
    void on_spinBox_sDeb_editingFinished();
    void on_spinBox_jourFin_editingFinished();
    void on_spinBox_moisFin_editingFinished();
    void on_spinBox_anneeFin_editingFinished();
    void on_spinBox_hFin_editingFinished();
    void on_spinBox_mFin_editingFinished();
    void on_spinBox_sFin_editingFinished();
    void on_doubleSpinBox_jjDeb_editingFinished();
    void on_doubleSpinBox_jjFin_editingFinished();
    void on_doubleSpinBox_accel_valueChanged(double valeur);
    void on_doubleSpinBox_jperiode_valueChanged(double jours);
    void on_doubleSpinBox_jcreneau_valueChanged(double secondes);
    void on_doubleSpinBox_decalTime_valueChanged(double secondes);
    void on_comboBox_scenar_currentIndexChanged(int index);
    void on_pushButton_Synchro_clicked();
    void on_pushButton_Aide_clicked();
    void on_pushButton_Now_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int resultat) override;

private:
    // One end of the span: its calendar fields (tdat order: year, month, day, hour, minute,
    // second), its Julian day (UT) and the controls that show them.
    struct Extremite {
        int tdat[6] = {2000, 1, 1, 12, 0, 0};
        double jj = 0;
        // The instant sent by "Synchro", UT s since J2000.0: the main window's own value until
        // an edit, so that an unedited end goes back unchanged (a Julian day holds it only to
        // some ten microseconds, enough to move a step boundary).
        double t = 0;
        QSpinBox *champs[6] = {};
        QDoubleSpinBox *spinJJ = nullptr;
        QLabel *labelJour = nullptr;
    };

    // A calendar field of `e` edited: stores it, converts the date to its Julian day and shows
    // the date back normalised (day 31 of a 30-day month or hour 24 become the next day).
    void champEdite(Extremite &e, int indice);
    // The Julian day of `e` edited: the calendar fields and weekday follow.
    void jjEdite(Extremite &e);
    // Fills the calendar fields of `e` from its Julian day and shows the end.
    void afficheExtremite(Extremite &e);
    // Shows a value in a decimal spin box without running its value-changed slot, so that the
    // stored value keeps its full precision.
    static void montreValeur(QDoubleSpinBox *spin, double valeur);
    // Shows in red why an edit or a schedule was refused; the next accepted edit, or the next
    // normalisation, takes the message away.
    void afficheRefus(const QString &texte);
    void effaceRefus();

    int loading = 1;
    bool refusAffiche = false;
    Ui::TimeDialog *ui = nullptr;
    QLabel *aide = nullptr;
    Simulation &sim;
    Extremite debut;
    Extremite fin;
    double creneau = 0;
    double decalage = 0;
    double periode = 0;
    double accel = 0;
};
