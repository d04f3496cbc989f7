// Command panel: labels, play/pause states, wrap-around at both ends, INIT, INVERSER, setPas.
#include "app/commandwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

// Qt Test cases for CommandWidget; QtTest pairs each slot ending in _data with the slot of the
// same name without the suffix, so the two names must change together.
class TestCommande : public QObject
{
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void negativeOffsetLabel();
    void stepWraps_data();
    void stepWraps();
    void runningForwardFromLastStepPauses();
    void runningBackwardWrapsAfterStepZero();
    void initWhileRunningBackward();
    void inverserKeepsRunning();
    void setPasEmitsNothing();
    void setPasBelowSliderEmitsNothing_data();
    void setPasBelowSliderEmitsNothing();
    void offsetSliderDisabledWhileRunning();
};

// Finds a button by object name and clicks it. A failing QVERIFY returns only from this helper:
// the test is marked failed, but the caller keeps running.
static void clique(CommandWidget &w, const char *nom)
{
    auto *b = w.findChild<QPushButton *>(nom);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestCommande::labels_data()
{
    QTest::addColumn<int>("nbPas");
    QTest::addColumn<int>("numPas");
    QTest::addColumn<QString>("texte");
    // The label pads to the digit count of the last step, nbPas - 1: 2880 steps end at 2879, which
    // is four digits, so step 7 shows as 0007.
    QTest::newRow("default schedule, step 1440") << 2880 << 1440 << "1440/2879";
    QTest::newRow("default schedule, step 7") << 2880 << 7 << "0007/2879";
    QTest::newRow("single step") << 1 << 0 << "0/0";
    // Ten steps end at 9, so one digit is used; eleven steps end at 10, so two digits are used and
    // step 3 becomes 03.
    QTest::newRow("ten steps: one digit") << 10 << 3 << "3/9";
    QTest::newRow("eleven steps: two digits") << 11 << 3 << "03/10";
}

void TestCommande::labels()
{
    QFETCH(int, nbPas);
    QFETCH(int, numPas);
    QFETCH(QString, texte);
    CommandWidget w(40, nbPas);
    w.setPas(numPas, nbPas);
    QCOMPARE(w.labelPas->text(), texte);
    QCOMPARE(w.sliderPas->value(), numPas);
    QCOMPARE(w.sliderPas->maximum(), nbPas - 1);
    // Whatever the step, the offset label keeps its initial "000/999".
    QCOMPARE(w.labelOffset->text(), QString("000/999"));
}

void TestCommande::negativeOffsetLabel()
{
    CommandWidget w(40, 100);
    QSignalSpy offsets(&w, &CommandWidget::isOffset);
    // A programmatic setValue still emits isOffset, exactly once. The negative value keeps three
    // characters: the sign plus two digits.
    w.sliderOffset->setValue(-5);
    QCOMPARE(w.labelOffset->text(), QString("-05/999"));
    QCOMPARE(offsets.count(), 1);
    QCOMPARE(offsets.at(0).at(0).toInt(), -5);
}

// Single step (button) while paused, at either end: wraps and starts the simulation.
void TestCommande::stepWraps_data()
{
    QTest::addColumn<int>("nbPas");
    QTest::addColumn<int>("depart");
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<int>("arrivee");
    QTest::addColumn<int>("enPause");
    // enPause 1 means paused. Middle rows move one step and stay paused; rows at either end wrap
    // to the other end and start the timer.
    QTest::newRow("middle, forward") << 10 << 4 << false << 5 << 1;
    QTest::newRow("middle, backward") << 10 << 4 << true << 3 << 1;
    QTest::newRow("last step, forward: wraps and runs") << 10 << 9 << false << 0 << 0;
    QTest::newRow("step 0, backward: wraps and runs") << 10 << 0 << true << 9 << 0;
    // With one step, going forward from 0 wraps back to 0.
    QTest::newRow("single step schedule") << 1 << 0 << false << 0 << 0;
}

void TestCommande::stepWraps()
{
    QFETCH(int, nbPas);
    QFETCH(int, depart);
    QFETCH(bool, inverse);
    QFETCH(int, arrivee);
    QFETCH(int, enPause);
    CommandWidget w(40, nbPas);
    w.setPas(depart, nbPas);
    if (inverse) {
        clique(w, "boutonInverser");
        QCOMPARE(w.boutonUnPas->text(), QString("UN_PAS_INV"));
    }
    QSignalSpy temps(&w, &CommandWidget::isTime);
    clique(w, "boutonUnPas");
    QCOMPARE(w.numPas, arrivee);
    QCOMPARE(w.enPause, enPause);
    QCOMPARE(w.boutonPlay->text(), QString(enPause ? "PLAY" : "PAUSE"));
    QCOMPARE(w.timer->isActive(), enPause == 0);
    // When arrivee equals depart, as in the single-step row, the isTime count is not checked.
    if (arrivee != depart) {
        QCOMPARE(temps.count(), 1);
        QCOMPARE(temps.at(0).at(0).toInt(), arrivee);
    }
}

void TestCommande::runningForwardFromLastStepPauses()
{
    // A 5 ms period lets the timer fire well within the 2000 ms QTRY timeout. From step 19 of 20,
    // the tick wraps to 0 and pauses, and the label reads "00/19".
    CommandWidget w(5, 20);
    w.setPas(19, 20);
    clique(w, "boutonPlay");
    QCOMPARE(w.enPause, 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.enPause, 1, 2000);
    QCOMPARE(w.numPas, 0);
    QCOMPARE(w.labelPas->text(), QString("00/19"));
    QVERIFY(!w.timer->isActive());
}

void TestCommande::runningBackwardWrapsAfterStepZero()
{
    // a timer too slow to fire: the ticks are driven by the single-step button, same slot
    CommandWidget w(100000, 20);
    // Starts at step 1 going backward. The first tick lands on 0 and keeps running; the second
    // wraps to 19 and pauses, so isTime fires twice.
    w.setPas(1, 20);
    clique(w, "boutonInverser");
    clique(w, "boutonPlay");
    QSignalSpy temps(&w, &CommandWidget::isTime);
    clique(w, "boutonUnPas");
    QCOMPARE(w.numPas, 0);
    QCOMPARE(w.enPause, 0);
    clique(w, "boutonUnPas");
    QCOMPARE(w.numPas, 19);
    QCOMPARE(w.enPause, 1);
    QCOMPARE(temps.count(), 2);
}

void TestCommande::initWhileRunningBackward()
{
    CommandWidget w(40, 50);
    w.setPas(30, 50);
    w.sliderOffset->setValue(100);
    clique(w, "boutonInverser");
    clique(w, "boutonPlay");
    // The spies are created only after the offset, inversion and play setup, so those earlier
    // emissions are not counted.
    QSignalSpy temps(&w, &CommandWidget::isTime);
    QSignalSpy offsets(&w, &CommandWidget::isOffset);
    clique(w, "boutonInit");
    QCOMPARE(w.sens, 1);
    QCOMPARE(w.boutonUnPas->text(), QString("UN_PAS_DIR"));
    QCOMPARE(w.numPas, 0);
    QCOMPARE(w.sliderOffset->value(), 0);
    QCOMPARE(w.labelOffset->text(), QString("000/999"));
    QCOMPARE(w.enPause, 0);
    // the slider move reports step 0, then INIT reports it once more
    QCOMPARE(temps.count(), 2);
    QCOMPARE(temps.last().at(0).toInt(), 0);
    QCOMPARE(offsets.count(), 1);
    // Play is clicked once more, pausing the run that INIT left going.
    clique(w, "boutonPlay");
}

void TestCommande::inverserKeepsRunning()
{
    CommandWidget w(40, 50);
    clique(w, "boutonPlay");
    // Inverting while running flips sens between -1 and 1 without pausing. A second inversion
    // brings back the UN_PAS_DIR label.
    clique(w, "boutonInverser");
    QCOMPARE(w.enPause, 0);
    QCOMPARE(w.sens, -1);
    clique(w, "boutonInverser");
    QCOMPARE(w.sens, 1);
    QCOMPARE(w.boutonUnPas->text(), QString("UN_PAS_DIR"));
    clique(w, "boutonPlay");
    QCOMPARE(w.enPause, 1);
}

void TestCommande::setPasEmitsNothing()
{
    CommandWidget w(40, 100);
    QSignalSpy temps(&w, &CommandWidget::isTime);
    // setPas moves the slider and relabels without emitting isTime. With 100 steps, the label pads
    // to two digits.
    w.setPas(42, 100);
    QCOMPARE(temps.count(), 0);
    QCOMPARE(w.sliderPas->value(), 42);
    QCOMPARE(w.labelPas->text(), QString("42/99"));
}

// A schedule shorter than the slider's position: the slider's clamp to the new last step
// reports nothing; the panel shows the step the schedule chose (a step beyond the new end is
// brought to the last one).
void TestCommande::setPasBelowSliderEmitsNothing_data()
{
    QTest::addColumn<int>("numPas");
    QTest::addColumn<int>("affiche");
    QTest::addColumn<QString>("texte");
    QTest::newRow("step inside the new schedule") << 20 << 20 << "20/49";
    QTest::newRow("step 0") << 0 << 0 << "00/49";
    QTest::newRow("step beyond the new end") << 80 << 49 << "49/49";
}

void TestCommande::setPasBelowSliderEmitsNothing()
{
    QFETCH(int, numPas);
    QFETCH(int, affiche);
    QFETCH(QString, texte);
    CommandWidget w(40, 100);
    // Starting at step 80 of 100 puts the slider above 49, the new 50-step schedule's maximum.
    w.setPas(80, 100);
    QSignalSpy temps(&w, &CommandWidget::isTime);
    w.setPas(numPas, 50);
    QCOMPARE(temps.count(), 0);
    QCOMPARE(w.sliderPas->maximum(), 49);
    QCOMPARE(w.sliderPas->value(), affiche);
    QCOMPARE(w.numPas, affiche);
    QCOMPARE(w.labelPas->text(), texte);
    // the slider is connected again: the user's next move is reported
    w.sliderPas->setValue(affiche == 10 ? 11 : 10);
    QCOMPARE(temps.count(), 1);
}

void TestCommande::offsetSliderDisabledWhileRunning()
{
    CommandWidget w(40, 100);
    // While running, the offset slider is disabled; a second Play click pauses and enables it
    // again.
    clique(w, "boutonPlay");
    QVERIFY(!w.sliderOffset->isEnabled());
    clique(w, "boutonPlay");
    QVERIFY(w.sliderOffset->isEnabled());
}

QTEST_MAIN(TestCommande)
#include "test_commande.moc"
