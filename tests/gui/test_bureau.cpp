// The program on a desktop: its keys in every window (F1, Space, Ctrl+Q; Space still typed in
// a text field), the context menu's "À propos de Caelora" and "Quitter", the command panel's
// tooltips, the default place kept in the user's settings and the last directory of each kind
// of file. The settings live in a scratch folder of the test, never in the user's.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/confdialog.h"
#include "app/orbitedialog.h"
#include "app/preferences.h"
#include "astro/constantes.h"
#include "astro/reperes.h"
#include "gl/terreglwidget.h"
#include "sky/starswidget.h"
#include "instant_essai.h"
#include "tests/core/capture_stderr.h"

#include "ui_confdialog.h"
#include "ui_orbitedialog.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr double tolRad = 1e-12;

// What a file dialog showed before it was answered, and the box that followed.
struct DialogueVu
{
    bool vu = false;
    QString repertoire;
    QStringList filtres;
    QString messageSuivant;
};

// Answers the next modal file dialog: reads its directory and filters, then picks `fichier`
// (or cancels when it is empty); the message box that the reading then shows is read and
// closed.
void repondsAuDialogue(DialogueVu *vu, const QString &fichier)
{
    QTimer::singleShot(0, [vu, fichier] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        vu->vu = true;
        vu->repertoire = d->directory().absolutePath();
        vu->filtres = d->nameFilters();
        if (fichier.isEmpty()) {
            d->reject();
            return;
        }
        QTimer::singleShot(0, [vu] {
            if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                vu->messageSuivant = m->text();
                m->done(QMessageBox::Ok);
            }
        });
        d->selectFile(fichier);
        static_cast<QDialog *>(d)->accept();  // QFileDialog::accept, by its virtual
    });
}

void tape(QAbstractSpinBox *champ, const QString &texte)
{
    champ->setFocus();
    champ->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(champ, texte);
    QTest::keyClick(champ, Qt::Key_Enter);
}

} // namespace

class TestBureau : public QObject
{
    Q_OBJECT
    QTemporaryDir reglages;
    QTemporaryDir travail;
    std::unique_ptr<Caelora> fenetre;

    QWidget *fenetreNommee(const QString &nom)
    {
        if (nom == "principale")
            return fenetre.get();
        if (nom == "ciel")
            return fenetre->starsView;
        if (nom == "terre")
            return fenetre->terreView;
        return fenetre->confDialog;
    }
    static void active(QWidget *w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(reglages.isValid());
        QVERIFY(travail.isValid());
        // before any settings are read: the user's settings in the scratch folder
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, reglages.path());
        QVERIFY(QDir::setCurrent(travail.path()));
        fixeInstantEssai();
        fenetre = std::make_unique<Caelora>();
        QVERIFY(fenetre->pret());
        active(fenetre.get());
    }
    void cleanupTestCase() { fenetre.reset(); }

    // F1 shows the help and Space starts or stops the clock, whichever window is active.
    void touchesDansChaqueFenetre_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("fenêtre principale") << "principale";
        QTest::newRow("ciel étoilé") << "ciel";
        QTest::newRow("vue Terre") << "terre";
        QTest::newRow("configuration générale") << "conf";
    }
    void touchesDansChaqueFenetre()
    {
        QFETCH(QString, nom);
        QWidget *w = fenetreNommee(nom);
        active(w);
        QWidget *cible = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        // a field of the configuration keeps the focus: give it to a button there
        if (qobject_cast<QAbstractSpinBox *>(cible) || qobject_cast<QLineEdit *>(cible)) {
            fenetre->confDialog->ui->pushButton_addTLE->setFocus();
            cible = fenetre->confDialog->ui->pushButton_addTLE;
        }

        fenetre->aide->hide();
        QTest::keyClick(cible, Qt::Key_F1);
        QTRY_VERIFY(fenetre->aide->isVisible());
        fenetre->aide->hide();
        active(w);

        CommandWidget *c = fenetre->commande;
        QCOMPARE(c->enPause, 1);
        QTest::keyClick(cible, Qt::Key_Space);
        QCOMPARE(c->enPause, 0);
        QCOMPARE(c->boutonPlay->text(), QStringLiteral("PAUSE"));
        QTest::keyClick(cible, Qt::Key_Space);
        QCOMPARE(c->enPause, 1);
        QCOMPARE(c->boutonPlay->text(), QStringLiteral("PLAY"));
        if (w != fenetre.get())
            w->hide();
    }

    // In a text field Space types a space and leaves the clock alone.
    void espaceDansUnChamp()
    {
        fenetre->confDialog->ui->pushButton_concevoirOrbite->click();
        OrbiteDialog *d = fenetre->confDialog->orbiteDialog;
        QVERIFY(d);
        active(d);
        QLineEdit *nom = d->ui->lineEdit_nom;
        nom->setFocus();
        nom->clear();
        QTest::keyClicks(nom, QStringLiteral("Mon"));
        QTest::keyClick(nom, Qt::Key_Space);
        QTest::keyClicks(nom, QStringLiteral("satellite"));
        QCOMPARE(nom->text(), QStringLiteral("Mon satellite"));
        QCOMPARE(fenetre->commande->enPause, 1);
        d->hide();
        fenetre->confDialog->hide();
    }

    // The document's eight entries first, in their order; "À propos de Caelora" and "Quitter"
    // last; the box tells the version, the licence (its whole text in the details) and the data's sources.
    void menuContextuelEtAPropos()
    {
        QStringList textes;
        for (QAction *a : fenetre->actions())
            textes << a->text();
        QCOMPARE(textes.mid(0, 8),
                 (QStringList{QStringLiteral("&Ordonnancement"), QStringLiteral("&Configuration"),
                              QStringLiteral("&Ecriture Scenario"), QStringLiteral("&Lecture Scenario"),
                              QStringLiteral("&Affichage ciel étoilé"), QStringLiteral("&Affichage Terre"),
                              QStringLiteral("&Affichage Système solaire"), QStringLiteral("&Help")}));
        QCOMPARE(textes.mid(textes.size() - 2),
                 (QStringList{QStringLiteral("À propos de Caelora"), QStringLiteral("Quitter")}));
        QCOMPARE(fenetre->actionHelp->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(fenetre->actionQuitter->shortcut(), QKeySequence(QKeySequence::Quit));

        fenetre->actionAPropos->trigger();
        QMessageBox *boite = fenetre->aPropos;
        QVERIFY(boite);
        QTRY_VERIFY(boite->isVisible());
        QCOMPARE(boite->windowTitle(), QStringLiteral("À propos de Caelora"));
        const QString texte = boite->text();
        for (const char *attendu : {"Caelora 0.1", "GPL-3.0-or-later", "The Bright Star Catalogue",
                                    "Hoffleit", "catalogue V/50", "UAI", "NASA Blue Marble",
                                    "Meeus"})
            QVERIFY2(texte.contains(QString::fromUtf8(attendu)), attendu);
        QFile licence(QStringLiteral(CAELORA_TEST_DATA "/../../LICENSE"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QCOMPARE(boite->detailedText(), QString::fromUtf8(licence.readAll()));
        boite->close();
    }

    // Every button and slider of the command panel says what it does.
    void infobulles()
    {
        CommandWidget *c = fenetre->commande;
        const QList<QWidget *> commandes{c->boutonRec,      c->boutonPlay, c->boutonUnPas,
                                         c->boutonInverser, c->boutonInit, c->sliderPas,
                                         c->sliderOffset};
        QSet<QString> vues;
        for (QWidget *w : commandes) {
            QVERIFY2(w->toolTip().size() > 15, qPrintable(w->objectName()));
            vues << w->toolTip();
        }
        QCOMPARE(vues.size(), commandes.size());
        QVERIFY(c->boutonPlay->toolTip().contains(QStringLiteral("Espace")));
    }

    // Nothing saved: the observer the simulation starts with stays (longitude 0, latitude
    // 45 degrees). Saved from "Configuration générale": the next start begins there.
    void lieuParDefautEnregistre()
    {
        {
            Caelora sansLieu;
            QVERIFY(!sansLieu.demarreAuLieuEnregistre());
            QCOMPARE(obsLon, 0.0);
            QCOMPARE(obsLat, PI / 4);
        }
        ConfDialog *conf = fenetre->confDialog;
        active(conf);
        tape(conf->ui->doubleSpinBox_lon, QStringLiteral("2.35"));
        tape(conf->ui->doubleSpinBox_lat, QStringLiteral("48.85"));
        QVERIFY(std::fabs(obsLat - 48.85 * DEG_EN_RAD) < tolRad);
        QVERIFY(conf->boutonLieuParDefaut);
        QCOMPARE(conf->boutonLieuParDefaut->text(), QStringLiteral("Enregistrer comme lieu par défaut"));
        QTest::mouseClick(conf->boutonLieuParDefaut, Qt::LeftButton);
        conf->hide();

        Caelora suivante;
        QCOMPARE(obsLat, PI / 4);  // the simulation's own start
        QVERIFY(suivante.demarreAuLieuEnregistre());
        QVERIFY(std::fabs(obsLon - 2.35 * DEG_EN_RAD) < tolRad);
        QVERIFY(std::fabs(obsLat - 48.85 * DEG_EN_RAD) < tolRad);
        QCOMPARE(suivante.confDialog->ui->doubleSpinBox_lon->value(), 2.35);
        QCOMPARE(suivante.confDialog->ui->doubleSpinBox_lat->value(), 48.85);
        // and the file is the user's settings file of the program
        QSettings lu(reglages.filePath(QStringLiteral("caelora/caelora.conf")), QSettings::IniFormat);
        QCOMPARE(lu.value(QStringLiteral("observateur/latitude")).toDouble(), 48.85);
    }

    // A saved place that is no place is refused with a message naming it; the simulation's
    // observer stays.
    void lieuEnregistreRefuse_data()
    {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("latitude");
        QTest::newRow("texte") << "abc" << "48.85";
        QTest::newRow("longitude 200") << "200" << "10";
        QTest::newRow("latitude -91") << "2.35" << "-91";
        QTest::newRow("nan") << "nan" << "0";
        QTest::newRow("latitude seule") << "" << "12";
    }
    void lieuEnregistreRefuse()
    {
        QFETCH(QString, longitude);
        QFETCH(QString, latitude);
        {
            std::unique_ptr<QSettings> r(nouveauxReglages());
            r->setValue(QStringLiteral("observateur/longitude"), longitude);
            r->setValue(QStringLiteral("observateur/latitude"), latitude);
        }
        Caelora f;
        CaptureFlux erreurs(stderr, 2);
        QVERIFY(!f.demarreAuLieuEnregistre());
        const QString message = erreurs.texte();
        QCOMPARE(obsLon, 0.0);
        QCOMPARE(obsLat, PI / 4);
        QVERIFY2(message.contains(QStringLiteral("longitude « %1 », latitude « %2 »").arg(longitude, latitude)),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("de -90 à 90 degrés")), qPrintable(message));
    }

    // Element sets, orbit files and scenarios each open where the last file of their kind
    // was chosen, with the filters of their kind; a cancelled dialog remembers nothing.
    void dernierRepertoireParSorte()
    {
        const QString donnees = QDir(QStringLiteral(CAELORA_TEST_DATA)).absolutePath();
        const QString ici = QDir::current().absolutePath();
        ConfDialog *conf = fenetre->confDialog;
        active(conf);

        DialogueVu vu;
        repondsAuDialogue(&vu, donnees + QStringLiteral("/tle_trois.txt"));
        conf->ui->pushButton_addTLE->click();
        QVERIFY(vu.vu);
        QCOMPARE(vu.repertoire, ici);
        QCOMPARE(vu.filtres, (QStringList{QStringLiteral("Jeux d'éléments (*.tle *.txt *.csv *.json *.xml)"),
                                          QStringLiteral("Tous les fichiers (*)")}));
        QCOMPARE(vu.messageSuivant, QStringLiteral("3 TLE ajoutées, soit 3 tle en tout."));

        vu = DialogueVu();
        repondsAuDialogue(&vu, QString());
        conf->ui->pushButton_addTLE->click();
        QVERIFY(vu.vu);
        QCOMPARE(vu.repertoire, donnees);

        // orbit files: their own directory, still the working one
        vu = DialogueVu();
        repondsAuDialogue(&vu, QString());
        conf->ui->pushButton_addSatFile->click();
        QVERIFY(vu.vu);
        QCOMPARE(vu.repertoire, ici);
        QCOMPARE(vu.filtres, (QStringList{QStringLiteral("Fichiers d'orbite (*.dat)"),
                                          QStringLiteral("Tous les fichiers (*)")}));
        conf->hide();

        vu = DialogueVu();
        repondsAuDialogue(&vu, QString());
        fenetre->loadSceneSlot();
        QVERIFY(vu.vu);
        QCOMPARE(vu.repertoire, ici);
        QCOMPARE(vu.filtres, (QStringList{QStringLiteral("Scénarios (*.txt)"),
                                          QStringLiteral("Tous les fichiers (*)")}));

        // kept in the settings, for the next start
        QCOMPARE(dernierRepertoire(SorteFichier::JeuxElements), donnees);
        QCOMPARE(dernierRepertoire(SorteFichier::Orbite), QStringLiteral("."));
    }

    // Ctrl+Q from another window than the main one closes them all.
    void ctrlQQuitte()
    {
        active(fenetre->starsView);
        QVERIFY(fenetre->isVisible());
        QTest::keyClick(fenetre->starsView, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!fenetre->isVisible());
        QVERIFY(!fenetre->starsView->isVisible());
    }
};

QTEST_MAIN(TestBureau)
#include "test_bureau.moc"
