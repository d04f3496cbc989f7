/*
 * Builds the simulation's command panel: five buttons, a step slider with its counter, an offset
 * slider with its counter, and a date label. Each step change, whether from the timer, the
 * one-step button or dragging, passes through the step slider. Its valueChanged reaches
 * setNechSlot, which announces the step as isTime. The offset slider is announced the same way, as
 * isOffset. setPas replaces the step range from outside without announcing anything, while
 * initButtonSlot announces step 0 even when the slider already stood there.
 */
#include "app/commandwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Builds a zero-padded counter format wide enough for valeurMax. For 999, int(log10 999) + 1 = 3
// digits gives "%03d/%03d"; zero or a negative value gives one digit.
QString formatCompteur(int valeurMax)
{
    const int chiffres = valeurMax > 0 ? int(std::log10(double(valeurMax))) + 1 : 1;
    char fmt[32];
    std::snprintf(fmt, sizeof fmt, "%%0%dd/%%0%dd", chiffres, chiffres);
    return QString::fromLatin1(fmt);
}

// Fills a format from formatCompteur with the two numbers, so "%03d/%03d" with 7 and 999 gives
// "007/999".
static QString formateCompteur(const QString &format, int a, int b)
{
    char texte[64];
    std::snprintf(texte, sizeof texte, format.toLatin1().constData(), a, b);
    return QString::fromLatin1(texte);
}

CommandWidget::CommandWidget(int intervalle, int nombrePas, QWidget *parent) : QWidget(parent)
{
    setWindowTitle("CommandDialog");
    setFocusPolicy(Qt::StrongFocus);

    // The placeholder text sets the label's minimum size, so the layout keeps room for six-digit
    // counters.
    labelPas = new QLabel("000000/000000", this);
    labelPas->setMinimumSize(labelPas->sizeHint());
    sliderPas = new QSlider(Qt::Horizontal, this);
    sliderPas->setObjectName("sliderPas");

    boutonRec = new QPushButton("REC", this);
    boutonRec->setObjectName("boutonRec");
    boutonPlay = new QPushButton("PLAY", this);
    boutonPlay->setObjectName("boutonPlay");
    boutonUnPas = new QPushButton("UN_PAS_DIR", this);
    boutonUnPas->setObjectName("boutonUnPas");
    boutonInverser = new QPushButton("INVERSER", this);
    boutonInverser->setObjectName("boutonInverser");
    boutonInit = new QPushButton("INIT", this);
    boutonInit->setObjectName("boutonInit");

    labelOffset = new QLabel("000/999", this);
    labelOffset->setMinimumSize(labelOffset->sizeHint());
    sliderOffset = new QSlider(Qt::Horizontal, this);
    sliderOffset->setObjectName("sliderOffset");
    // The offset runs symmetrically from -maxOffset to maxOffset, with 0 in the middle.
    sliderOffset->setRange(-maxOffset, maxOffset);
    sliderOffset->setValue(0);
    formatOffset = formatCompteur(maxOffset);

    timer = new QTimer(this);
    // The panel starts paused; enPause is 1 while paused.
    enPause = 1;

    boutonRec->setToolTip(QStringLiteral("Enregistre une image des vues choisies à chaque pas, "
                                         "en vue d'une vidéo"));
    boutonPlay->setToolTip(QStringLiteral("Fait avancer ou arrête la simulation (Espace)"));
    boutonUnPas->setToolTip(QStringLiteral("Avance ou recule la simulation d'un seul pas"));
    boutonInverser->setToolTip(QStringLiteral("Inverse le sens de la simulation"));
    boutonInit->setToolTip(QStringLiteral("Revient au premier pas de l'horaire"));
    sliderPas->setToolTip(QStringLiteral("Pas de l'horaire montré, dans un sens ou dans l'autre"));
    sliderOffset->setToolTip(
        QStringLiteral("Décale l'instant montré, au plus d'une période de l'horaire"));

    auto *rangee = new QHBoxLayout(this);
    for (QPushButton *b : {boutonRec, boutonPlay, boutonUnPas, boutonInverser, boutonInit})
        rangee->addWidget(b);
    auto *colonne = new QVBoxLayout;
    auto *lignePas = new QHBoxLayout;
    lignePas->addWidget(new QLabel("Etendue", this));
    lignePas->addWidget(labelPas);
    lignePas->addWidget(sliderPas, 1);
    auto *ligneOffset = new QHBoxLayout;
    ligneOffset->addWidget(new QLabel("Offset", this));
    ligneOffset->addWidget(labelOffset);
    ligneOffset->addWidget(sliderOffset, 1);
    colonne->addLayout(lignePas);
    colonne->addLayout(ligneOffset);
    labelDate = new QLabel(this);
    labelDate->setObjectName(QStringLiteral("labelDate"));
    colonne->addWidget(labelDate);
    rangee->addLayout(colonne, 1);

    connect(boutonPlay, &QPushButton::clicked, this, &CommandWidget::playpauseSlot);
    // One click on UN_PAS does exactly what one timer tick does.
    connect(boutonUnPas, &QPushButton::clicked, this, &CommandWidget::timeOutSlot);
    connect(boutonInverser, &QPushButton::clicked, this, &CommandWidget::invSlot);
    connect(boutonInit, &QPushButton::clicked, this, &CommandWidget::initButtonSlot);
    connect(sliderPas, &QSlider::valueChanged, this, &CommandWidget::setNechSlot);
    connect(sliderOffset, &QSlider::valueChanged, this, &CommandWidget::setNoffSlot);
    connect(timer, &QTimer::timeout, this, &CommandWidget::timeOutSlot);

    sens = 1;
    intervalleMs = intervalle;
    ecritLabelOffset();
    // Sets the initial range and counter without announcing a step.
    setPas(0, nombrePas);
}

void CommandWidget::setPas(int n, int nb)
{
    nbPas = nb;
    // The step is clamped to the new range: n = 150 with nb = 100 gives 99, and nb = 0 gives 0.
    numPas = std::max(0, std::min(n, nbPas - 1));
    // Disconnected while the range changes: a slider standing beyond the new last step is
    // clamped by the slider, and that clamp must not report a step the schedule did not choose.
    disconnect(sliderPas, &QSlider::valueChanged, this, &CommandWidget::setNechSlot);
    sliderPas->setMaximum(nbPas - 1);
    formatPas = formatCompteur(nbPas - 1);
    ecritLabelPas();
    sliderPas->setValue(numPas);
    connect(sliderPas, &QSlider::valueChanged, this, &CommandWidget::setNechSlot);
}

void CommandWidget::playpauseSlot()
{
    // While playing, the offset slider is disabled. The timer starts with the current
    // intervalleMs, so a changed interval applies at the next PLAY.
    if (enPause) {
        enPause = 0;
        sliderOffset->setEnabled(false);
        boutonPlay->setText("PAUSE");
        timer->start(intervalleMs);
    } else {
        timer->stop();
        enPause = 1;
        sliderOffset->setEnabled(true);
        boutonPlay->setText("PLAY");
    }
}

void CommandWidget::timeOutSlot()
{
    // Moving past either end calls playpauseSlot and wraps. With nbPas 100 and sens 1, step 99
    // becomes 100, so the play state toggles and the step becomes 0; going back from 0 gives 99.
    numPas += sens;
    if (numPas >= nbPas) {
        playpauseSlot();
        numPas = 0;
    } else if (numPas < 0) {
        playpauseSlot();
        numPas = nbPas - 1;
    }
    // The slider announces the new step through setNechSlot; a value equal to the current one
    // produces no signal.
    sliderPas->setValue(numPas);
}

void CommandWidget::invSlot()
{
    // Only the direction and the button's label change; if playback is running, it continues the
    // other way.
    sens = -sens;
    boutonUnPas->setText(sens > 0 ? "UN_PAS_DIR" : "UN_PAS_INV");
}

void CommandWidget::initButtonSlot()
{
    sens = 1;
    boutonUnPas->setText("UN_PAS_DIR");
    numPas = 0;
    sliderPas->setValue(0);
    ecritLabelPas();
    numOffset = 0;
    sliderOffset->setValue(0);
    ecritLabelOffset();
    // Emitted directly because setValue(0) emits nothing when the slider already stood at 0. For
    // the same reason, the offset reset above reports isOffset(0) only when the offset was not
    // already 0.
    emit isTime(numPas);
}

void CommandWidget::setNechSlot(int v)
{
    numPas = v;
    ecritLabelPas();
    emit isTime(v);
}

void CommandWidget::setNoffSlot(int v)
{
    numOffset = v;
    ecritLabelOffset();
    emit isOffset(v);
}

void CommandWidget::ecritLabelPas()
{
    // The counter shows the current step against the last step, nbPas - 1.
    labelPas->setText(formateCompteur(formatPas, numPas, nbPas - 1));
}

void CommandWidget::ecritLabelOffset()
{
    labelOffset->setText(formateCompteur(formatOffset, numOffset, maxOffset));
}
