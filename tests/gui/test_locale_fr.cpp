// The dialogs on a French desktop (LANG=fr_FR.UTF-8 in the test's environment, and the French
// locale set as the default explicitly, the system needing no French locale installed): every
// decimal field shows a decimal point, like the labels and the files, and a value typed with a
// point or with a comma is the number meant.
#include "app/caelora.h"
#include "sky/saisienumerique.h"
#include "app/timedialog.h"
#include "astro/reperes.h"
#include "app/confdialog.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"
#include "instant_essai.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {
constexpr double kDeg = 0.017453292519943295;  // rad per degree
constexpr double tolRad = 1e-15;
constexpr double tolJour = 0.5e-6;             // the Julian-day fields show six decimals
} // namespace

class TestLocaleFr : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;

    QDialog *dialogue(const QString &nom)
    {
        if (nom == "TimeDialog")
            return fenetre->timeDialog;
        if (nom == "ConfDialog")
            return fenetre->confDialog;
        return fenetre->starsView->confDialog;
    }
    static void tape(QAbstractSpinBox *spin, const QString &texte)
    {
        spin->setFocus();
        spin->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(spin, texte);
        QTest::keyClick(spin, Qt::Key_Enter);
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        // The process environment is French (set by the test declaration), and so is the
        // default locale of the widgets, whatever locales the system has installed.
        QCOMPARE(QLocale::system().decimalPoint(), QChar(','));
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(QLocale().decimalPoint(), QChar(','));
        fenetre = std::make_unique<Caelora>();
        fenetre->show();
        fenetre->timeDialog->show();
        fenetre->confDialog->show();
        fenetre->starsView->confDialog->show();
    }
    void cleanupTestCase() { fenetre.reset(); }

    // Every spin box of the three dialogs shows its value with a point and no group
    // separator, as the Julian day of the "Courant" row does beside it.
    void chaqueChampMontreUnPoint_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("ordonnancement") << "TimeDialog";
        QTest::newRow("configuration générale") << "ConfDialog";
        QTest::newRow("configuration observateur") << "ConfStarsDialog";
    }
    void chaqueChampMontreUnPoint()
    {
        QFETCH(QString, nom);
        const QList<QAbstractSpinBox *> champs = dialogue(nom)->findChildren<QAbstractSpinBox *>();
        QVERIFY(champs.size() >= 2);
        for (QAbstractSpinBox *champ : champs) {
            QVERIFY2(!champ->text().contains(','), qPrintable(champ->objectName() + " " + champ->text()));
            QVERIFY2(!champ->text().contains(QChar(0x202F)) && !champ->text().contains(QChar(0xA0)),
                     qPrintable(champ->objectName()));
            if (auto *decimal = qobject_cast<QDoubleSpinBox *>(champ))
                QVERIFY2(decimal->text().contains('.'), qPrintable(champ->objectName() + " " + champ->text()));
        }
        if (nom == "TimeDialog") {
            const QString julien = fenetre->timeDialog->findChild<QLabel *>("l_julien")->text();
            const QString champ = fenetre->timeDialog->findChild<QDoubleSpinBox *>("doubleSpinBox_jjDeb")->text();
            QCOMPARE(julien.indexOf('.'), champ.indexOf('.'));  // both seven digits then a point
        }
    }

    // The same value typed with a point or a comma, in a field of each dialog.
    void pointOuVirgule_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<double>("attendu");
        for (const char *separateur : {".", ","}) {
            const QString s = QString::fromLatin1(separateur);
            QTest::addRow("Longitude 6%s53", separateur) << "ConfDialog" << "doubleSpinBox_lon" << "6" + s + "53" << 6.53;
            QTest::addRow("Latitude -33%s87", separateur) << "ConfDialog" << "doubleSpinBox_lat" << "-33" + s + "87" << -33.87;
            QTest::addRow("Jour julien 2451545%s5", separateur)
                << "TimeDialog" << "doubleSpinBox_jjDeb" << "2451545" + s + "5" << 2451545.5;
            QTest::addRow("Période 0%s25", separateur) << "TimeDialog" << "doubleSpinBox_jperiode" << "0" + s + "25" << 0.25;
            QTest::addRow("Magnitude 4%s25", separateur) << "ConfStarsDialog" << "doubleSpinBox_mag" << "4" + s + "25" << 4.25;
            QTest::addRow("Champ de vue 0%s01", separateur) << "ConfStarsDialog" << "doubleSpinBox_alf" << "0" + s + "01" << 0.01;
        }
    }
    void pointOuVirgule()
    {
        QFETCH(QString, nom);
        QFETCH(QString, champ);
        QFETCH(QString, saisie);
        QFETCH(double, attendu);
        auto *spin = dialogue(nom)->findChild<QDoubleSpinBox *>(champ);
        QVERIFY(spin);
        tape(spin, saisie);
        QCOMPARE(spin->value(), attendu);
        // what the value drives follows it
        if (champ == "doubleSpinBox_lon")
            QVERIFY(qAbs(obsLon - attendu * kDeg) < tolRad);
        else if (champ == "doubleSpinBox_lat")
            QVERIFY(qAbs(obsLat - attendu * kDeg) < tolRad);
        else if (champ == "doubleSpinBox_mag")
            QCOMPARE(fenetre->starsView->magmin, attendu);
        else if (champ == "doubleSpinBox_alf")
            QVERIFY(qAbs(fenetre->starsView->alfamax - attendu * kDeg) < tolRad);
        else if (champ == "doubleSpinBox_jjDeb") {
            // JD 2451545.5 is 2000 January 2 at 0h (Meeus, ch. 7)
            QCOMPARE(dialogue(nom)->findChild<QSpinBox *>("spinBox_jourDeb")->value(), 2);
            QCOMPARE(dialogue(nom)->findChild<QSpinBox *>("spinBox_hDeb")->value(), 0);
            QVERIFY(qAbs(spin->value() - attendu) <= tolJour);
        }
    }

    // A spin box made later, by a dialog written afterwards, gets the same treatment.
    void champCreePlusTard()
    {
        QWidget racine;
        auto *spin = new QDoubleSpinBox(&racine);
        spin->setRange(0, 100);
        spin->setDecimals(3);
        uniformiseSaisieNumerique(&racine);
        uniformiseSaisieNumerique(&racine);  // twice changes nothing
        racine.show();
        QVERIFY(QTest::qWaitForWindowExposed(&racine));
        tape(spin, "1,5");
        QCOMPARE(spin->value(), 1.5);
        QCOMPARE(spin->text(), QString("1.500"));
        tape(spin, "2.25");
        QCOMPARE(spin->value(), 2.25);
    }
};

QTEST_MAIN(TestLocaleFr)
#include "test_locale_fr.moc"
