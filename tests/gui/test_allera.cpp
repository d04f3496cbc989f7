// "Aller à" and the simulated date shown, on a real main window started at the tests'
// instant (2026-12-24 01:30:00 UTC, observer at longitude 0, latitude 45 N): the jumps through
// their keyboard shortcuts, the schedule they leave, the date in the panel and in the sky's
// corner, the local time zone chosen in the general configuration, and the list of the
// "Éphémérides du lieu" dialog.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/confdialog.h"
#include "app/ephemeridesdialog.h"
#include "essai_ihm.h"
#include "instant_essai.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

double instant(int an, int mois, int jour, int h, int mn, double s)
{
    const QDate d(an, mois, jour);
    return (double(d.toJulianDay()) - 2451545.5) * 86400.0 + 3600.0 * h + 60.0 * mn + s;
}

// swetest -emos -head -p0 -b24.12.2026 -ut7:32:30 -n241 -s2s -fh -geopos0,45,0 -topo0,45,0
// (topocentric geometric altitude crossing -50'): 2026-12-24 07:36:27.07 UTC; the day before
// 07:36:02.05 (same command from 23.12.2026).
const double LEVER_24 = instant(2026, 12, 24, 7, 36, 27.07);
const double LEVER_23 = instant(2026, 12, 23, 7, 36, 2.05);
// swetest -emos -head -p0 / -p1 -fl every 10 s in TT: the elongation reaches 180 deg at
// 2026-12-24 01:29:25.4 TT, 01:28:14.2 UT with the program's TT - UT (71.2 s).
const double PLEINE_LUNE = instant(2026, 12, 24, 1, 28, 14.2);

} // namespace

class TestAllerA : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;

    void appuie(Qt::Key touche, Qt::KeyboardModifiers mod)
    {
        QTest::keyClick(fenetre.get(), touche, mod);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        fixeInstantEssai();
        fenetre = std::make_unique<Caelora>();
        fenetre->sim.fuseau = QTimeZone::utc();
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QApplication::setActiveWindow(fenetre.get());
    }
    void cleanup() { fenetre.reset(); }

    void sautsParRaccourcis();
    void sautAvecRealignement();
    void menuCompletEtRaccourcisLibres();
    void dateDansLePanneauEtLeFuseau();
    void dateDansLeCoinDuCiel();
    void listeEtDoubleClic();
};

void TestAllerA::sautsParRaccourcis()
{
    Simulation &s = fenetre->sim;
    QCOMPARE(s.tAffiche, INSTANT_ESSAI);
    const double etendue = s.tfin - s.tdeb, pas = s.dureePas, accel = s.accel;
    const int nbPas = s.nbPas, numPas = s.numPas;

    // Ctrl+L: the next sunrise
    appuie(Qt::Key_L, Qt::ControlModifier);
    QVERIFY2(std::fabs(s.tAffiche - LEVER_24) < 10, qPrintable(QString::number(s.tAffiche - LEVER_24)));
    // span, step and pace kept; the event on the step shown, which the panel shows
    QCOMPARE(s.tfin - s.tdeb, etendue);
    QCOMPARE(s.dureePas, pas);
    QCOMPARE(s.accel, accel);
    QCOMPARE(s.nbPas, nbPas);
    QCOMPARE(s.numPas, numPas);
    QCOMPARE(fenetre->commande->numPas, numPas);
    QVERIFY(std::fabs(s.instantDuPas(s.numPas) - s.tAffiche) < 1e-3);
    const double leve = s.tAffiche;

    // one step on from there
    QTest::mouseClick(fenetre->commande->boutonUnPas, Qt::LeftButton);
    QVERIFY(std::fabs(s.tAffiche - (leve + pas)) < 1e-3);

    // Ctrl+Shift+L: the previous sunrise, that of the same morning, then the day before
    appuie(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(std::fabs(s.tAffiche - leve) < 1e-3);
    appuie(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(std::fabs(s.tAffiche - LEVER_23) < 10);

    // Ctrl+9 / Ctrl+Shift+9: full Moons; the previous one was 100 s before the start instant
    appuie(Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(s.tAffiche < LEVER_23);
    appuie(Qt::Key_9, Qt::ControlModifier);
    QVERIFY2(std::fabs(s.tAffiche - PLEINE_LUNE) < 60, qPrintable(QString::number(s.tAffiche - PLEINE_LUNE)));
    QCOMPARE(s.tfin - s.tdeb, etendue);
}

// With the slices realigned on sunrise, a jump still shows the event, and the next step of
// the slice is one step after it.
void TestAllerA::sautAvecRealignement()
{
    Simulation &s = fenetre->sim;
    s.scenar = 1;
    s.normaliseHoraire();
    appuie(Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(std::fabs(s.tAffiche - PLEINE_LUNE) < 60, qPrintable(QString::number(s.tAffiche - PLEINE_LUNE)));
    const double t = s.tAffiche;
    QTest::mouseClick(fenetre->commande->boutonUnPas, Qt::LeftButton);
    QVERIFY(std::fabs(s.tAffiche - (t + s.dureePas)) < 1e-3);
}

void TestAllerA::menuCompletEtRaccourcisLibres()
{
    QMenu *menu = fenetre->menuAllerA;
    QVERIFY(fenetre->actions().contains(menu->menuAction()));
    QCOMPARE(menu->menuAction()->text(), QStringLiteral("Aller à"));
    QStringList raccourcis;
    int n = 0;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        ++n;
        QVERIFY(!a->shortcut().isEmpty());
        raccourcis << a->shortcut().toString();
    }
    QCOMPARE(n, 2 * 16);
    raccourcis.removeDuplicates();
    QCOMPARE(raccourcis.size(), 32);
    // those of the other windows are not taken
    for (const char *pris : {"Space", "F1", "Ctrl+Q", "Ctrl+F", "+", "-", "X", "Y", "Z"})
        QVERIFY(!raccourcis.contains(QString(pris)));
    QVERIFY(raccourcis.contains("Ctrl+Shift+E"));
    // each name agrees with its event
    QStringList noms;
    for (QAction *a : menu->actions())
        noms << a->text();
    QVERIFY(noms.contains(QString::fromUtf8("Pleine lune suivante")));
    QVERIFY(noms.contains(QString::fromUtf8("Fin du crépuscule civil précédente")));
    QVERIFY(noms.contains(QString::fromUtf8("Lever du Soleil suivant")));
}

void TestAllerA::dateDansLePanneauEtLeFuseau()
{
    QLabel *date = fenetre->commande->labelDate;
    QCOMPARE(date->text(), QString::fromUtf8("24/12/2026 01:30:00 UTC — 01:30:00 heure locale"));
    // Paris in the general configuration: an hour ahead in winter
    QComboBox *fuseau = controleDans<QComboBox>(fenetre->confDialog, "comboBox_fuseau");
    fuseau->setCurrentText("Europe/Paris");
    QCOMPARE(date->text(), QString::fromUtf8("24/12/2026 01:30:00 UTC — 02:30:00 heure locale"));
    // a local date other than the UTC one is written
    fuseau->setCurrentText("America/New_York");
    QCOMPARE(date->text(), QString::fromUtf8("24/12/2026 01:30:00 UTC — 23/12/2026 20:30:00 heure locale"));
}

void TestAllerA::dateDansLeCoinDuCiel()
{
    StarsWidget *ciel = fenetre->starsView;
    QVERIFY(ciel->drawDate);
    const QImage avec = ciel->imageVue();
    QCheckBox *interrupteur = controleDans<QCheckBox>(ciel->confDialog, "checkBox_date");
    QVERIFY(interrupteur->isChecked());
    ciel->confDialog->show();
    QTest::mouseClick(interrupteur, Qt::LeftButton, {}, QPoint(8, interrupteur->height() / 2));
    QVERIFY(!ciel->drawDate);
    const QImage sans = ciel->imageVue();
    // the text stands in the upper right corner and nowhere else
    const QRect coin(ciel->width() / 2, 0, ciel->width() / 2, 30);
    int differents = 0, ailleurs = 0;
    for (int y = 0; y < avec.height(); ++y)
        for (int x = 0; x < avec.width(); ++x)
            if (avec.pixel(x, y) != sans.pixel(x, y))
                ++(coin.contains(x, y) ? differents : ailleurs);
    QVERIFY(differents > 100);
    QCOMPARE(ailleurs, 0);
}

void TestAllerA::listeEtDoubleClic()
{
    EphemeridesDialog *d = fenetre->ephemeridesDialog;
    d->depuisInstantAffiche();
    // 2026-12-24 at 45 N: the Sun rises, culminates and sets, three twilights begin and end,
    // the Moon rises or sets and culminates, and the full Moon of 01:28 is before the day
    QTableWidget *t = d->table;
    QCOMPARE(size_t(t->rowCount()), d->liste.size());
    QVERIFY(t->rowCount() >= 12);
    int ligne = -1;
    for (int i = 0; i < t->rowCount(); ++i)
        if (t->item(i, 1)->text() == "Lever" && t->item(i, 2)->text() == "Soleil")
            ligne = i;
    QVERIFY(ligne >= 0);
    QVERIFY(t->item(ligne, 0)->text().startsWith("2026-12-24T07:36:2"));
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    t->scrollToItem(t->item(ligne, 0));
    const QPoint centre = t->visualRect(t->model()->index(ligne, 0)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(std::fabs(fenetre->sim.tAffiche - LEVER_24) < 10);
}

QTEST_MAIN(TestAllerA)
#include "test_allera.moc"
