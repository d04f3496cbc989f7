#pragma once
// Command panel: drives the simulated clock by step numbers.
// It knows nothing of time: it emits the step number (isTime) and the offset slider value
// (isOffset); the main window turns them into instants.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class CommandWidget : public QWidget
{
    Q_OBJECT
public:
    CommandWidget(int intervalleMs, int nbPas, QWidget *parent = nullptr);

    // Hands the schedule's current step and step count to the panel. Moves the step slider
    // without emitting isTime, even when the slider stood beyond the new last step.
    void setPas(int numPas, int nbPas);

    int maxOffset = 999;
    QPushButton *boutonRec = nullptr;
    int enPause = 1;
    int intervalleMs = 40;
    int sens = 1;
    int numPas = 0;
    int nbPas = 1;
    int numOffset = 0;

    QTimer *timer = nullptr;
    QSlider *sliderPas = nullptr;
    QSlider *sliderOffset = nullptr;
    QLabel *labelPas = nullptr;
    QLabel *labelOffset = nullptr;
    QLabel *labelDate = nullptr;  // the simulated date, written by the main window
    QString formatPas;
    QString formatOffset;
    QPushButton *boutonPlay = nullptr;
    QPushButton *boutonUnPas = nullptr;
    QPushButton *boutonInverser = nullptr;
    QPushButton *boutonInit = nullptr;

signals:
    void isTime(int n);
    void isOffset(int v);

public slots:
    void playpauseSlot();
    void timeOutSlot();
    void invSlot();
    void initButtonSlot();
    void setNechSlot(int v);
    void setNoffSlot(int v);

private:
    void ecritLabelPas();
    void ecritLabelOffset();
};

// printf format "%0Nd/%0Nd" with N the number of decimal digits of `valeurMax` (1 for 0).
QString formatCompteur(int valeurMax);
