#pragma once
// "Configuration observation Terre": the Earth view's viewpoint, applied by "Prise en
// compte", and the Moon and satellite switches of the main window, shared with the sky
// view's dialog. It keeps no copy of the settings: its controls mirror the view and the
// main window.
#include <QDialog>

class TerreGLWidget;

namespace Ui {
class ConfEarthDialog;
}

class ConfEarthDialog : public QDialog
{
    Q_OBJECT
public:
    ConfEarthDialog(TerreGLWidget *vue, QWidget *parent);
    ~ConfEarthDialog() override;

    // Gives `vue` its configuration dialog (a child of the view, shown by its menu).
    static ConfEarthDialog *attache(TerreGLWidget *vue);

    // Sets the controls from the view's viewpoint and the main window's switches (the
    // handlers stay inert meanwhile), then brings the view's camera up to date.
    void syncFromView();

    Ui::ConfEarthDialog *ui;
    TerreGLWidget *vueTerre;
    int pdvChoisi = 0;         // viewpoint chosen in the list, not yet applied
    bool enChargement = true;  // the handlers do nothing while true

public slots:
    void on_comboBox_PtDeVue_currentIndexChanged(int index);
    void on_pushButton_update_clicked();
    void on_checkBox_Lune_toggled(bool checked);
    void on_checkBox_Satellites_toggled(bool checked);
};
