// The clock after a new schedule, as a new user meets it: each sequence starts from a freshly
// started main window and goes through its menu, the scheduling dialog and the command panel.
// The step the schedule chooses must be the step shown by the panel and the instant computed
// and shown in the "Courant" row.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/timedialog.h"
#include "astro/reperes.h"
#include "essai_ihm.h"

#include <QAction>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
// Seconds between the Unix epoch and J2000.0 (2000 January 1, 12h UT): 10957.5 days.
constexpr double UNIX_J2000_S = 946728000.0;
// Unix day 0 (1970 January 1, 0h UT) is Julian day 2440587.5.
constexpr double JJ_UNIX = 2440587.5;
// The Earth's rotation is recomputed once it has turned by the precision (1e-4 rad): 1.4 s.
constexpr double tolRotationSec = 2.0;
} // namespace

class TestHorloge : public QObject
{
    Q_OBJECT
    std::unique_ptr<Caelora> fenetre;
    TimeDialog *dialogue = nullptr;

    template <class W>
    W *controle(const QString &nom) { return controleDans<W>(dialogue, nom); }
    void tape(const QString &nom, const QString &texte)
    {
        tapeDansSpin(controle<QAbstractSpinBox>(nom), texte);
    }
    void clique(const QString &nom) { QTest::mouseClick(controle<QPushButton>(nom), Qt::LeftButton); }
    QString texte(const QString &nom) { return controle<QLabel>(nom)->text(); }

    // Julian day of an instant (UT s since J2000.0) through the Unix clock's day count,
    // independent of the program's date library.
    static double jjDe(double t) { return (t + UNIX_J2000_S) / 86400.0 + JJ_UNIX; }

    // The panel, the main window, the scene and the "Courant" row all stand at instant t,
    // step numPas of nbPas.
    void toutMontre(double t, int numPas, int nbPas, const QString &etiquette)
    {
        QCOMPARE(fenetre->commande->labelPas->text(), etiquette);
        QCOMPARE(fenetre->commande->numPas, numPas);
        QCOMPARE(fenetre->commande->sliderPas->value(), numPas);
        QCOMPARE(fenetre->sim.numPas, numPas);
        QCOMPARE(fenetre->sim.nbPas, nbPas);
        QCOMPARE(fenetre->sim.tCourant, t);
        QCOMPARE(fenetre->sim.tAffiche, t);
        QVERIFY2(std::fabs(earthRotUT * 86400.0 - t) <= tolRotationSec,
                 qPrintable(QString::number(earthRotUT * 86400.0 - t)));
        QCOMPARE(texte("l_julien"), QString::number(jjDe(t), 'f', 4));
        const QDateTime date = QDateTime::fromSecsSinceEpoch(qint64(t + UNIX_J2000_S), Qt::UTC);
        const QStringList champs{texte("l_annee"), texte("l_mois"), texte("l_jour"),
                                 texte("l_heure"), texte("l_minute"), texte("l_seconde")};
        QCOMPARE(champs, (QStringList{QString::number(date.date().year()), QString::number(date.date().month()),
                                      QString::number(date.date().day()), QString::number(date.time().hour()),
                                      QString::number(date.time().minute()),
                                      QString::number(date.time().second())}));
    }

private slots:
    void init()
    {
        fenetre = std::make_unique<Caelora>();
        fenetre->show();
        dialogue = fenetre->timeDialog;
        QAction *ordonnancement = nullptr;
        for (QAction *a : fenetre->actions())
            if (a->text() == "&Ordonnancement")
                ordonnancement = a;
        QVERIFY(ordonnancement);
        ordonnancement->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(dialogue));
    }
    void cleanup()
    {
        fenetre.reset();
        dialogue = nullptr;
    }

    // At start, acceleration 15000 and "Synchro": steps of 40 ms x 15000 = 600 s, 288 of them
    // in the two days; the present instant, one day after the start, is step 144, not the
    // last step 287 where the slider, left at 1440, would be clamped.
    void accelerationAuDemarrage()
    {
        const double present = fenetre->sim.tCourant;
        const double debut = fenetre->sim.tdeb;
        QCOMPARE(present, debut + 86400);
        toutMontre(present, 1440, 2880, "1440/2879");

        tape("doubleSpinBox_accel", "15000");
        clique("pushButton_Synchro");
        QCOMPARE(fenetre->sim.dureePas, 600.0);
        toutMontre(present, 144, 288, "144/287");
    }

    // End year + 1, "Synchro", End on the step slider (the end of the long span), then
    // "Date actuelle (UTC)": the present instant, step 1440 of 2880, not step 2879 (tomorrow).
    void dateActuelleApresLaFinDUnLongHoraire()
    {
        auto *anneeFin = controle<QSpinBox>("spinBox_anneeFin");
        tape("spinBox_anneeFin", QString::number(anneeFin->value() + 1));
        clique("pushButton_Synchro");
        QVERIFY(fenetre->sim.nbPas > 365 * 1440);

        QSlider *pas = fenetre->commande->sliderPas;
        pas->setFocus();
        QTest::keyClick(pas, Qt::Key_End);
        QCOMPARE(fenetre->commande->numPas, fenetre->sim.nbPas - 1);
        QVERIFY(fenetre->sim.tCourant > fenetre->sim.tdeb + 365 * 86400.0);

        const double avantUnix = double(QDateTime::currentSecsSinceEpoch()) - UNIX_J2000_S;
        clique("pushButton_Now");
        const double apresUnix = double(QDateTime::currentSecsSinceEpoch()) - UNIX_J2000_S;
        const double present = fenetre->sim.tCourant;
        QVERIFY(present >= avantUnix && present <= apresUnix);
        QCOMPARE(fenetre->sim.tdeb, present - 86400);
        toutMontre(present, 1440, 2880, "1440/2879");
    }
};

QTEST_MAIN(TestHorloge)
#include "test_horloge.moc"
