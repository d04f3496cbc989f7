#pragma once
// "Passages…" dialog: the passes of the satellites over the observer, computed on a worker
// thread, listed in a sortable table, exported as CSV, the selected one drawn in a polar sky
// plot; a double-click moves the clock, the current satellite and the sky view to the pass.
#include "sat/passages.h"

#include <QDialog>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class Simulation;
class StarsWidget;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Polar plot of the sky: azimuth around (north up, east right), elevation inward.
class CielPolaire : public QWidget
{
    Q_OBJECT
public:
    explicit CielPolaire(QWidget *parent = nullptr);
    std::vector<PointTrace> trace;   // the pass, sunlit or in the Earth's shadow
    bool avecLever = false, avecCoucher = false;
    // the Sun's and the Moon's places at culmination (rad)
    double hauteurSoleil = -1.0, azSoleil = 0.0, hauteurLune = -1.0, azLune = 0.0;
    bool astres = false;
    // Point of the plot of an elevation and azimuth.
    QPointF point(double hauteur, double azimut) const;
    QSize sizeHint() const override { return QSize(360, 360); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class PassagesDialog : public QDialog
{
    Q_OBJECT
public:
    // Over the simulation, with the sky view that turns toward a pass (may be null).
    PassagesDialog(Simulation &sim, StarsWidget *vueCiel, QWidget *parent = nullptr);
    ~PassagesDialog() override;

    // Asks for the CSV file to write; the standard file dialog unless replaced.
    std::function<QString()> demandeFichierExport;
    // Told by the move to a pass: the schedule changed (the clock is then to follow it), a
    // satellite was added to the list.
    std::function<void()> horaireModifie;
    std::function<void()> listeModifiee;

    QDateTimeEdit *debutEdit = nullptr;
    QDoubleSpinBox *dureeSpin = nullptr;
    QDoubleSpinBox *hauteurSpin = nullptr;
    QComboBox *choixCombo = nullptr;      // 0: every element set loaded, 1: the list's satellites
    QPushButton *calculerBouton = nullptr;
    QPushButton *annulerBouton = nullptr;
    QProgressBar *progression = nullptr;
    QTableWidget *table = nullptr;
    QCheckBox *visiblesCase = nullptr;
    QPushButton *exporterBouton = nullptr;
    CielPolaire *ciel = nullptr;
    QLabel *etat = nullptr;

    // The passes found by the last search, in order of rise, and what they refer to.
    const std::vector<Passage> &passages() const { return resultats; }
    bool enCalcul() const { return travail.joinable(); }

    // Writes the passes listed (the filter applied) as CSV; false with a box when it cannot.
    bool exporte(const QString &fichier);
    // Moves the clock to the pass of row `ligne` of the table (see the class comment).
    void allerAuPassage(int ligne);

signals:
    void calculTermine();

public slots:
    void calculerSlot();
    void annulerSlot();
    void exporterSlot();
    void filtreSlot();
    void selectionSlot();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void termine(std::vector<Passage> liste, bool annuleParUtilisateur);
    void remplitTable();
    const Passage *passageDeLigne(int ligne) const;
    void arrete();

    Simulation &sim;
    StarsWidget *vueCiel;
    std::thread travail;
    std::atomic<bool> annule{false};
    std::shared_ptr<CalculPassages> calcul;
    std::vector<Passage> resultats;
    std::vector<int> rangOrbite;  // satellite index -> rank in calcul->orbites
    int choixCalcul = 0;          // the choice the results come from
};
