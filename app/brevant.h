#pragma once
// Base of the main window: a stay-on-top strip holding the command panel.
#include <QMainWindow>

class CommandWidget;

class Brevant : public QMainWindow
{
    Q_OBJECT
public:
    explicit Brevant(QWidget *parent = nullptr);

    int intervalleMs = 40;
    CommandWidget *commande = nullptr;
    int numPas = 0;
    int nbPas = 100;

public slots:
    void timeOutSlot(int n);
};
