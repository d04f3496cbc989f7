/*
 * Builds a stay-on-top main window whose central widget holds one CommandWidget, made with a 40 ms
 * interval and 100 steps. Each step the panel reports through isTime reaches timeOutSlot, which
 * shows the step's number in the title.
 */
#include "app/brevant.h"

#include "app/commandwidget.h"

#include <QVBoxLayout>

Brevant::Brevant(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle("Brevant");
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::WindowStaysOnTopHint);
    intervalleMs = 40;
    numPas = 0;
    nbPas = 100;
    commande = new CommandWidget(intervalleMs, nbPas, this);
    connect(commande, &CommandWidget::isTime, this, &Brevant::timeOutSlot);
    auto *central = new QWidget(this);
    auto *boite = new QVBoxLayout(central);
    boite->addWidget(commande);
    setCentralWidget(central);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Brevant::timeOutSlot(int n)
{
    setWindowTitle(QString("Brevant n = %1").arg(n));
}
