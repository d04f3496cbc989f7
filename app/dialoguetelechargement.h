#pragma once
// "Mettre à jour depuis Internet": groups of element sets, each with the date of its copy,
// downloaded one after the other into the cache (progress bar, Cancel), then their copies
// loaded into the list of element sets as a file is.
#include "app/telechargement.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class Simulation;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class DialogueTelechargement : public QDialog
{
    Q_OBJECT
public:
    DialogueTelechargement(Simulation &sim, QWidget *parent);

    Simulation &sim;
    Telechargeur *telechargeur;  // the cache of the user, the address of the settings
    QListWidget *listeGroupes;   // checkable, one row per group (its name in Qt::UserRole)
    QLineEdit *ligneSource;
    QProgressBar *barre;
    QLabel *etat;
    QPushButton *boutonTelecharger;
    QPushButton *boutonAnnuler;
    QPushButton *boutonFermer;

    // Rows' texts: each group with the date of its copy.
    void rafraichitGroupes();

signals:
    // listeTLE has taken sets: the lists that show it are to be rebuilt.
    void jeuxCharges();

public slots:
    void telechargeSlot();
    void annuleSlot();

protected:
    void reject() override;

private:
    void suivant();
    void groupeFini(const ResultatGroupe &r);
    void termineTout();
    void progresse(qint64 recus, qint64 total);

    QStringList aFaire;
    QList<ResultatGroupe> resultats;
    int nbGroupes = 0;
    bool annule = false;
};
