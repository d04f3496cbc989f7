#pragma once
// "Configuration observateur": the sky view's settings (viewing direction, field, limiting
// magnitude, Sun and Moon size, sky colour, what is drawn, the constellation shown). It
// keeps no copy: its controls mirror the view's fields and write them at every change.
#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class StarsWidget;

namespace Ui {
class ConfStarsDialog;
}

class ConfStarsDialog : public QDialog
{
    Q_OBJECT
public:
    // One row of the constellation list: 0 for "Toutes", k for table record k - 1.
    struct EntreeConst {
        int numero;
        char nom[40];  // UTF-8, at most 39 bytes
    };

    ConfStarsDialog(StarsWidget *view, QWidget *parent);
    ~ConfStarsDialog() override;

    // Gives `view` its configuration dialog (a child of the view, shown by its menu).
    static ConfStarsDialog *attache(StarsWidget *view);

    // Sets every control from the view's settings and the main window's switches.
    void syncFromView();
    // Shows the view's direction and field as the mouse or the keys left them, writing
    // nothing back (the controls' precision would round the view).
    void montreVisee();

    Ui::ConfStarsDialog *ui;
    bool loading = false;
    QLabel *helpLabel = nullptr;
    QCheckBox *checkBoxDate = nullptr;  // the simulated date in a corner of the view
    StarsWidget *starsView;
    std::vector<EntreeConst> constList;

public slots:
    void on_comboBox_selConst_currentIndexChanged(int index);
    void on_pushButton_clicked();
    void on_doubleSpinBox_mag_valueChanged(double value);
    void on_doubleSpinBox_alf_valueChanged(double value);
    void on_doubleSpinBox_sit_valueChanged(double value);
    void on_doubleSpinBox_azi_valueChanged(double value);
    void on_doubleSpinBox_kSL_valueChanged(double value);
    void on_checkBox_nomStar_toggled(bool checked);
    void on_checkBox_consName_toggled(bool checked);
    void on_checkBox_sgName_toggled(bool checked);
    void on_checkBox_drawConstel_toggled(bool checked);
    void on_checkBox_Champ_toggled(bool checked);
    void on_checkBox_Horiz_toggled(bool checked);
    void on_radioButton_gris_toggled(bool checked);
    void on_radioButton_blanc_toggled(bool checked);
    void on_radioButton_noir_toggled(bool checked);
    void slider_mag_setValue(double value);
    void slider_alf_setValue(double value);
    void slider_sit_setValue(double value);
    void slider_azi_setValue(double value);
    void slider_kSL_setValue(double value);
    void spinbox_mag_setValue(int value);
    void spinbox_alf_setValue(int value);
    void spinbox_sit_setValue(int value);
    void spinbox_azi_setValue(int value);
    void spinbox_kSL_setValue(int value);
    void on_checkBox_Lune_toggled(bool checked);
    void on_checkBox_Planetes_toggled(bool checked);
    void on_checkBox_stellites_toggled(bool checked);

protected:
    void closeEvent(QCloseEvent *event) override;
};
