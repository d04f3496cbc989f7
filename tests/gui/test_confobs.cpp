// Sky view configuration dialog, driven through its real controls: spin box and slider
// coupling (round half to even), the constellation list, colour modes, switches, and the
// reload from the view's settings.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <functional>

#include "astro/catalogue.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolRad = 1e-12;              // rad (degrees converted once)
constexpr double tolMag = 1e-12;              // magnitudes

} // namespace

class TestConfObs : public QObject
{
    Q_OBJECT

    StarsWidget *vue = nullptr;
    ConfStarsDialog *dlg = nullptr;

    template <typename T>
    T *controle(const char *nom)
    {
        T *w = dlg->findChild<T *>(nom);
        if (!w)
            qFatal("control %s missing", nom);
        return w;
    }

    // Clicks a check box or radio button on its indicator (a click beyond its text, in a
    // widget stretched by the layout, is not a click on the button).
    void clique(QAbstractButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
    }

    // Types text into a spin box as a user would (select all, type, Enter).
    void tape(QDoubleSpinBox *spin, const QString &texte)
    {
        spin->setFocus();
        spin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(spin, texte);
        QTest::keyClick(spin, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(caelora);  // the built-in data sit in a static library
        QVERIFY(loadStarCatalogue());
        QVERIFY(loadConstellations());
        vue = new StarsWidget(720, 500, tableEtoiles, tableConstellations, nullptr);
        dlg = ConfStarsDialog::attache(vue);
        vue->confDialogSlot();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
    }
    void cleanupTestCase() { delete vue; }

    void formulaire()
    {
        QCOMPARE(dlg->windowTitle(), QString("Configuration observateur"));
        QCOMPARE(dlg->parentWidget(), vue);
        QVERIFY(!dlg->loading);
        // the view's defaults mirrored: south, 2 deg, 120 deg, magnitude 4.5, factor 1
        QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_sit")->value(), 2.0);
        QCOMPARE(controle<QSlider>("horizontalSlider_alf")->value(), 120);
        QCOMPARE(controle<QSlider>("horizontalSlider_mag")->value(), 450);
        QVERIFY(controle<QRadioButton>("radioButton_gris")->isChecked());
        QVERIFY(controle<QCheckBox>("checkBox_nomStar")->isChecked());
        QVERIFY(!controle<QCheckBox>("checkBox_sgName")->isChecked());
        QPushButton *aide = controle<QPushButton>("pushButton");
        QTest::mouseClick(aide, Qt::LeftButton);
        QVERIFY(dlg->helpLabel->isVisible());
        QCOMPARE(dlg->helpLabel->windowTitle(), QString("Aide configuration"));
        dlg->close();
        QVERIFY(!dlg->helpLabel->isVisible());
        vue->confDialogSlot();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
    }

    // A value typed in a spin box survives only when it rounds (ties to even) to the
    // slider's position; otherwise it becomes that rounded integer. Worked cases: azimuth
    // slider at 12: 12.4 stays, 12.6 becomes 13; field slider at 1: 0.5 rounds to 0, which
    // gives 0.01; field slider at 3: 2.5 rounds to 2.
    void couplage_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("depart");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<double>("attendu");
        QTest::addColumn<int>("curseur");
        QTest::newRow("azi 12.4") << "doubleSpinBox_azi" << "horizontalSlider_azi" << 12 << "12.4" << 12.4 << 12;
        QTest::newRow("azi 12.6") << "doubleSpinBox_azi" << "horizontalSlider_azi" << 12 << "12.6" << 13.0 << 13;
        QTest::newRow("azi -12.5") << "doubleSpinBox_azi" << "horizontalSlider_azi" << 0 << "-12.5" << -12.0 << -12;
        QTest::newRow("alf 0.5") << "doubleSpinBox_alf" << "horizontalSlider_alf" << 1 << "0.5" << 0.01 << 0;
        QTest::newRow("alf 2.5") << "doubleSpinBox_alf" << "horizontalSlider_alf" << 3 << "2.5" << 2.0 << 2;
        QTest::newRow("sit 45.5") << "doubleSpinBox_sit" << "horizontalSlider_sit" << 10 << "45.5" << 46.0 << 46;
        QTest::newRow("kSL 2.5") << "doubleSpinBox_kSL" << "horizontalSlider_kSL" << 1 << "2.5" << 2.0 << 2;
    }
    void couplage()
    {
        QFETCH(QString, spin);
        QFETCH(QString, slider);
        QFETCH(int, depart);
        QFETCH(QString, texte);
        QFETCH(double, attendu);
        QFETCH(int, curseur);
        auto *s = controle<QDoubleSpinBox>(qPrintable(spin));
        auto *c = controle<QSlider>(qPrintable(slider));
        c->setValue(depart + 1);  // a real move, whatever the previous row left
        c->setValue(depart);
        QCOMPARE(s->value(), depart == 0 && spin == "doubleSpinBox_alf" ? 0.01 : double(depart));
        tape(s, texte);
        QCOMPARE(s->value(), attendu);
        QCOMPARE(c->value(), curseur);
        QVERIFY(!dlg->helpLabel->isVisible());  // Enter in a spin box is not a click on "Aide"
        double champVue = 0, enDegres = 1 / DEG;
        if (spin == "doubleSpinBox_azi")
            champVue = vue->aziVisee * enDegres;
        else if (spin == "doubleSpinBox_alf")
            champVue = vue->alfamax * enDegres;
        else if (spin == "doubleSpinBox_sit")
            champVue = vue->sitVisee * enDegres;
        else
            champVue = vue->kmulSL;
        QVERIFY2(std::fabs(champVue - attendu) < 1e-9, qPrintable(QString::number(champVue, 'g', 17)));
        if (spin != "doubleSpinBox_kSL")
            QVERIFY(std::fabs(vue->halfField - vue->alfamax / 2) < tolRad);  // geometry refreshed
    }

    // The magnitude pair is exact in hundredths both ways.
    void magnitude()
    {
        auto *c = controle<QSlider>("horizontalSlider_mag");
        c->setValue(455);
        QVERIFY(std::fabs(vue->magmin - 4.55) < tolMag);
        QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_mag")->value(), 4.55);
        tape(controle<QDoubleSpinBox>("doubleSpinBox_mag"), "6.37");
        QCOMPARE(c->value(), 637);
        QVERIFY(std::fabs(vue->magmin - 6.37) < tolMag);
    }

    // "Toutes" first, then the names in byte order of their UTF-8 (an accented letter after
    // every plain one); a row selects its constellation's table index + 1.
    void constellations()
    {
        auto *combo = controle<QComboBox>("comboBox_selConst");
        QCOMPARE(combo->count(), nbConstellations + 1);
        QCOMPARE(combo->itemText(0), QString("Toutes"));
        // resources/constels: "Aigle" (Aql) is the second record, table index 1
        QCOMPARE(combo->itemText(1), QString("Aigle"));
        QVERIFY(combo->findText("Bouvier") < combo->findText("Bélier"));
        QVERIFY(combo->findText("Voiles") < combo->findText("Éridan"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(vue->selConst, 2);
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(vue->selConst, 0);
    }

    // Colour modes; the unchecking of the previous radio button changes nothing.
    void couleurs_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("clarte");
        QTest::addColumn<QColor>("ciel");
        QTest::addColumn<QColor>("encre");
        QTest::newRow("Ciel blanc") << "radioButton_noir" << 0 << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("Ciel noir") << "radioButton_blanc" << 1 << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("variable") << "radioButton_gris" << 2 << QColor(Qt::black) << QColor(Qt::white);
    }
    void couleurs()
    {
        QFETCH(QString, radio);
        QFETCH(int, clarte);
        QFETCH(QColor, ciel);
        QFETCH(QColor, encre);
        clique(controle<QRadioButton>(qPrintable(radio)));
        QCOMPARE(vue->clarte, clarte);
        QCOMPARE(vue->skyColor, ciel);
        QCOMPARE(vue->inkColor, encre);
        QCOMPARE(vue->palette().color(QPalette::Base), encre);
    }

    void interrupteurs_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("champ");
        QTest::newRow("Horizon") << "checkBox_Horiz" << 0;
        QTest::newRow("Champ de vue") << "checkBox_Champ" << 1;
        QTest::newRow("Trace constels.") << "checkBox_drawConstel" << 2;
        QTest::newRow("Noms etoiles cons.") << "checkBox_sgName" << 3;
        QTest::newRow("Noms constels.") << "checkBox_consName" << 4;
        QTest::newRow("Noms etoiles") << "checkBox_nomStar" << 5;
        QTest::newRow("Planetes") << "checkBox_Planetes" << 6;
    }
    void interrupteurs()
    {
        QFETCH(QString, case_);
        QFETCH(int, champ);
        const std::function<bool()> lit[] = {
            [&] { return vue->flagHoriz; },    [&] { return vue->flagChamp; },
            [&] { return vue->drawConstel; },  [&] { return vue->drawSgName; },
            [&] { return vue->drawConsName; }, [&] { return vue->drawStarName; },
            [&] { return vue->drawPlanetes; },
        };
        auto *c = controle<QCheckBox>(qPrintable(case_));
        const bool avant = lit[champ]();
        QCOMPARE(c->isChecked(), avant);
        clique(c);
        QCOMPARE(lit[champ](), !avant);
        clique(c);
        QCOMPARE(lit[champ](), avant);
    }

    // A reload after a scenario: values outside the controls' ranges are clamped and
    // written back (elevation 0 becomes 1 deg); the radio button and the combo follow.
    void syncDepuisVue()
    {
        vue->resetViewSettings();
        vue->sitVisee = 0.0;
        vue->clarte = 0;
        vue->selConst = 1;  // Andromede, table record 0
        vue->flagHoriz = true;
        vue->updateViewGeometry();
        vue->applyColorMode();
        dlg->syncFromView();
        QCOMPARE(controle<QDoubleSpinBox>("doubleSpinBox_sit")->value(), 1.0);
        QVERIFY(std::fabs(vue->sitVisee - 1.0 * DEG) < tolRad);
        QVERIFY(!vue->horizonDroit);  // geometry refreshed for 1 deg
        QVERIFY(controle<QRadioButton>("radioButton_noir")->isChecked());
        QCOMPARE(controle<QComboBox>("comboBox_selConst")->currentText(), QString("Andromède"));
        QCOMPARE(vue->selConst, 1);
        QVERIFY(controle<QCheckBox>("checkBox_Horiz")->isChecked());
        // values held after a unit conversion come back unchanged: 120 deg in radians is
        // 119.99999999999999 deg, magnitude 4.55 times 100 is 454.99999999999994
        QVERIFY(std::fabs(vue->alfamax - 120.0 * DEG) < tolRad);
        QCOMPARE(controle<QSlider>("horizontalSlider_alf")->value(), 120);
        vue->magmin = 4.55;
        dlg->syncFromView();
        QVERIFY(std::fabs(vue->magmin - 4.55) < tolMag);
        QCOMPARE(controle<QSlider>("horizontalSlider_mag")->value(), 455);
    }
};

QTEST_MAIN(TestConfObs)
#include "test_confobs.moc"
