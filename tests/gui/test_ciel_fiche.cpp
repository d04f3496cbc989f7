// The selection's panel in the running program tells the day's rise, culmination and set.
// At the tests' instant (2026-12-24 01:30 UTC) from Paris (2.35 deg E, 48.85 deg N), the
// local day in Europe/Paris is 2026-12-24 00:00 to 24:00 CET (23:00 UTC the day before to
// 23:00 UTC); a star clicked in the sky view shows its rows for that day, from swetest:
//   swetest -emos -head -pf -xfSirius -b24.12.2026 -ut19:40:00 -fTh -geopos2.35,48.85,0 -n61 -s1s
// (the geometric altitude every second, where it crosses -34'; the azimuth there, -fTi),
//   swetest -emos -head -pf -xfSirius -b23.12.2026 -ut23:00 -metr -geopos2.35,48.85,0 -n2
// (the culminations), the same for Dubhe, circumpolar at Paris (lowest at +20.4 deg).
#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

#include "app/caelora.h"
#include "astro/reperes.h"
#include "sim/simulation.h"
#include "sky/starswidget.h"
#include "essai_ihm.h"
#include "instant_essai.h"

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double DEBUT_JOUR = 851338800.0;    // 2026-12-24 00:00 CET, UT seconds since J2000.0
constexpr double TOL_S = 2.0;                 // the catalogue's place against swetest's
constexpr double TOL_DEG = 0.02;

// One row of the panel: "Lever : 20:40:21, azimut 64.74°". The seconds of the local day and
// the angle; false when the row is missing or says otherwise.
bool ligne(const QString &fiche, const QString &libelle, const QString &quoi, double *secondes, double *angle)
{
    const QRegularExpression re(QStringLiteral("^%1 : (\\d\\d):(\\d\\d):(\\d\\d), %2 ([−0-9.]+)°$")
                                    .arg(libelle, quoi),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(fiche);
    if (!m.hasMatch())
        return false;
    *secondes = m.captured(1).toInt() * 3600.0 + m.captured(2).toInt() * 60.0 + m.captured(3).toInt();
    *angle = QString(m.captured(4)).replace(QChar(0x2212), QLatin1Char('-')).toDouble();
    return true;
}

} // namespace

class TestCielFiche : public QObject
{
    Q_OBJECT

    Caelora *fenetre = nullptr;
    StarsWidget *vue = nullptr;

    QString fiche() const { return vue->findChild<QLabel *>("ficheSelection")->text(); }

    // Turns the view to the star by the search, then clicks on it where it was drawn.
    void cliqueSurEtoile(const QString &nom, int hr)
    {
        QTest::keyClick(vue, Qt::Key_F, Qt::ControlModifier);
        QDialog *d = vue->dialogueRecherche;
        QVERIFY(d && d->isVisible());
        auto *texte = d->findChild<QLineEdit *>("texteRecherche");
        texte->selectAll();
        QTest::keyClicks(texte, nom);
        QTest::keyClick(texte, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        vue->choisit(ObjetCiel{});
        QVERIFY(!vue->panneau->isVisible());
        vue->repaint();
        const StarsWidget::PointDessine *p = nullptr;
        for (const StarsWidget::PointDessine &q : vue->dessines())
            if (q.objet.genre == GenreObjet::Etoile && q.objet.indice == hr)
                p = &q;
        QVERIFY2(p, qPrintable(nom));
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, QPoint(int(std::lround(p->X)), int(std::lround(p->Y))));
        QVERIFY(vue->panneau->isVisible());
        QCOMPARE(vue->selection.indice, hr);
        QVERIFY2(fiche().startsWith(nom), qPrintable(fiche()));
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        Q_INIT_RESOURCE(caelora);
        fenetre = new Caelora;
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
        vue = fenetre->starsView;
        QVERIFY(vue);
        fenetre->sim.fuseau = QTimeZone("Europe/Paris");
        setObserver(2.35 * DEG, 48.85 * DEG);
        fenetre->sim.calculeScene(INSTANT_ESSAI);
        QCOMPARE(fenetre->sim.tAffiche, INSTANT_ESSAI);
        vue->move(0, fenetre->frameGeometry().bottom() + 40);
        action(fenetre, QStringLiteral("&Affichage ciel étoilé"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(vue));
    }
    void cleanupTestCase() { delete fenetre; }
    void init()
    {
        fenetre->sim.calculeScene(INSTANT_ESSAI);
        vue->choisit(ObjetCiel{});
    }

    // Sirius: set 06:09:11 toward the south-west, culmination 01:26:44 at 24.40 deg, rise
    // 20:40:21 toward the south-east (azimuths from the south, positive toward the east, as
    // the panel's).
    void siriusSeLeveEtSeCouche()
    {
        cliqueSurEtoile(QStringLiteral("Sirius"), 2491);
        if (QTest::currentTestFailed())
            return;
        const QString f = fiche();
        double s, a;
        QVERIFY2(ligne(f, "Lever", "azimut", &s, &a), qPrintable(f));
        QVERIFY2(std::fabs(s - (851413221.45 - DEBUT_JOUR)) <= TOL_S, qPrintable(f));
        QVERIFY2(std::fabs(a - (180.0 - 115.2605)) <= TOL_DEG, qPrintable(f));
        QVERIFY2(ligne(f, "Culmination", "hauteur", &s, &a), qPrintable(f));
        QVERIFY2(std::fabs(s - (851344004.3 - DEBUT_JOUR)) <= TOL_S, qPrintable(f));
        QVERIFY2(std::fabs(a - 24.39664) <= TOL_DEG, qPrintable(f));
        QVERIFY2(ligne(f, "Coucher", "azimut", &s, &a), qPrintable(f));
        QVERIFY2(std::fabs(s - (851360951.24 - DEBUT_JOUR)) <= TOL_S, qPrintable(f));
        QVERIFY2(std::fabs(a - (180.0 - 244.7374)) <= TOL_DEG, qPrintable(f));

        // the next day's rows once the clock has passed local midnight: culmination at
        // 2026-12-25 00:22:48.4 UTC
        fenetre->sim.calculeScene(INSTANT_ESSAI + 86400.0);
        QVERIFY2(ligne(fiche(), "Culmination", "hauteur", &s, &a), qPrintable(fiche()));
        QVERIFY2(std::fabs(s - (851430168.4 - DEBUT_JOUR - 86400.0)) <= TOL_S,
                 qPrintable(fiche()));
    }

    // Dubhe never sets at Paris: no rise, no set, its culmination at 05:45:04, 77.25 deg.
    void dubheCircumpolaire()
    {
        cliqueSurEtoile(QStringLiteral("Dubhe"), 4301);
        if (QTest::currentTestFailed())
            return;
        const QString f = fiche();
        QVERIFY2(f.contains(QStringLiteral("\nLever : aucun ce jour\n")), qPrintable(f));
        QVERIFY2(f.endsWith(QStringLiteral("\nCoucher : aucun ce jour")), qPrintable(f));
        double s, a;
        QVERIFY2(ligne(f, "Culmination", "hauteur", &s, &a), qPrintable(f));
        QVERIFY2(std::fabs(s - (851359504.2 - DEBUT_JOUR)) <= TOL_S, qPrintable(f));
        QVERIFY2(std::fabs(a - 77.25063) <= TOL_DEG, qPrintable(f));
    }
};

QTEST_MAIN(TestCielFiche)
#include "test_ciel_fiche.moc"
