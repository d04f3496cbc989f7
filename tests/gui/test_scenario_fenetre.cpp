// Scenario files in the running program: the two menu actions with their file questions
// answered, a set-up made in the real dialogs written and read back, wrong files refused
// with a box and nothing changed, the acceleration rules, the Earth view's camera read into
// the shown view and written after the camera keys, and a file read while PLAY runs.
#include "app/caelora.h"
#include "app/commandwidget.h"
#include "app/timedialog.h"
#include "astro/reperes.h"
#include "gl/confearthdialog.h"
#include "gl/terreglwidget.h"
#include "app/confdialog.h"
#include "sky/confstarsdialog.h"
#include "sky/starswidget.h"
#include "tests/core/capture_stderr.h"
#include "essai_ihm.h"
#include "instant_essai.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

constexpr double DEG = 0.017453292519943295;  // rad per degree
constexpr double tolSec = 1e-3;               // s: instants are written to the second
constexpr double tolFichier = 5e-7;           // file units: six decimals written
constexpr double J2000_JJ = 2451545.0;

} // namespace

class TestScenarioFenetre : public QObject
{
    Q_OBJECT

    Caelora *fenetre = nullptr;
    QTemporaryDir dossier;
    QString reponseEcriture, reponseLecture;  // what the file questions answer
    QStringList questions;                    // captions of the questions asked
    QStringList erreurs;                      // "title|text" of the error boxes

    ConfStarsDialog *ciel() { return static_cast<ConfStarsDialog *>(fenetre->starsView->confDialog); }
    TerreGLWidget *terre() { return fenetre->terreView; }

    // The Earth view's camera set on the view itself (values its keys cannot reach exactly),
    // its dialog reloaded as after any change of viewpoint made elsewhere.
    void regleVueTerre(int pdv, double gainDist, double gainAngle, double azi, double sit)
    {
        TerreGLWidget *t = terre();
        t->terrePDV = pdv;
        t->gainDist = gainDist;
        t->gainAngle = gainAngle;
        t->aziScene = azi;
        t->sitScene = sit;
        static_cast<ConfEarthDialog *>(t->dialogueConf)->syncFromView();
    }

    template <typename T>
    static T *controle(QWidget *dialogue, const char *nom)
    {
        T *w = dialogue->findChild<T *>(nom);
        if (!w)
            qFatal("control %s missing", nom);
        return w;
    }

    QAction *action(const QString &texte) { return ::action(fenetre, texte); }

    // Types a number in a spin box as a user would (in the interface's locale), then Enter.
    static void tape(QAbstractSpinBox *spin, double valeur)
    {
        spin->setFocus();
        spin->findChild<QLineEdit *>()->selectAll();
        QLocale langue;  // decimal comma under a French locale, no group separator typed
        langue.setNumberOptions(QLocale::OmitGroupSeparator);
        QTest::keyClicks(spin, langue.toString(valeur, 'f', 6));
        QTest::keyClick(spin, Qt::Key_Return);
    }

    static void clique(QAbstractButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
    }
    // Clicks a check box when it does not show the wanted state.
    static void coche(QAbstractButton *b, bool voulu)
    {
        if (b->isChecked() != voulu)
            clique(b);
        QCOMPARE(b->isChecked(), voulu);
    }

    // Every value the three dialogs show (inputs only; the "Courant" row follows the clock).
    QMap<QString, QString> valeursMontrees()
    {
        QMap<QString, QString> v;
        for (QWidget *d : {static_cast<QWidget *>(fenetre->timeDialog),
                           static_cast<QWidget *>(fenetre->confDialog),
                           static_cast<QWidget *>(ciel()),
                           static_cast<QWidget *>(terre()->dialogueConf)}) {
            const QString p = d->metaObject()->className() + QString(":");
            for (auto *w : d->findChildren<QAbstractSpinBox *>())
                v[p + w->objectName()] = w->text();
            for (auto *w : d->findChildren<QSlider *>())
                if (w->objectName() != "horizontalSliderPrecision")
                    v[p + w->objectName()] = QString::number(w->value());
            for (auto *w : d->findChildren<QAbstractButton *>())
                if (w->isCheckable())
                    v[p + w->objectName()] = w->isChecked() ? "1" : "0";
            for (auto *w : d->findChildren<QComboBox *>())
                v[p + w->objectName()] = w->currentText();
            for (auto *w : d->findChildren<QLabel *>())
                if (w->objectName().startsWith("label_jour"))
                    v[p + w->objectName()] = w->text();
        }
        return v;
    }

    QString ecritFichier(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(chemin));
        f.write(contenu);
        return chemin;
    }

    // A set-up far from the defaults, made through the dialogs' own controls.
    void reglageDansLesDialogues()
    {
        TimeDialog *td = fenetre->timeDialog;
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_jjDeb"), 2461222.5);   // 2026 Aug 5, 0h
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_jjFin"), 2461232.75);  // 2026 Aug 15, 6h
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_accel"), 600);
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_jperiode"), 1);
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_jcreneau"), 7200);
        tape(controle<QDoubleSpinBox>(td, "doubleSpinBox_decalTime"), -900);
        QTest::mouseClick(controle<QPushButton>(td, "pushButton_Synchro"), Qt::LeftButton);
        controle<QComboBox>(td, "comboBox_scenar")->setCurrentIndex(1);

        ConfDialog *cd = fenetre->confDialog;
        controle<QSlider>(cd, "horizontalSlider_lon")->setValue(235);
        controle<QSlider>(cd, "horizontalSlider_lat")->setValue(4885);
        controle<QSlider>(cd, "horizontalSliderPrecision")->setValue(20);  // 1e-5 rad

        ConfStarsDialog *cs = ciel();
        controle<QSlider>(cs, "horizontalSlider_azi")->setValue(-90);
        controle<QSlider>(cs, "horizontalSlider_sit")->setValue(15);
        controle<QSlider>(cs, "horizontalSlider_alf")->setValue(90);
        controle<QSlider>(cs, "horizontalSlider_mag")->setValue(575);
        controle<QSlider>(cs, "horizontalSlider_kSL")->setValue(3);
        clique(controle<QRadioButton>(cs, "radioButton_blanc"));
        coche(controle<QCheckBox>(cs, "checkBox_Horiz"), true);
        coche(controle<QCheckBox>(cs, "checkBox_nomStar"), false);
        coche(controle<QCheckBox>(cs, "checkBox_sgName"), true);
        coche(controle<QCheckBox>(cs, "checkBox_Lune"), false);
        coche(controle<QCheckBox>(cs, "checkBox_Planetes"), false);
        coche(controle<QCheckBox>(cs, "checkBox_stellites"), true);

        regleVueTerre(6, 0.5, 1.25, -30.5, 12.75);
    }

    // Another set-up, again through the controls.
    void autreReglage()
    {
        TimeDialog *td = fenetre->timeDialog;
        QTest::mouseClick(controle<QPushButton>(td, "pushButton_Now"), Qt::LeftButton);
        controle<QComboBox>(td, "comboBox_scenar")->setCurrentIndex(0);
        ConfDialog *cd = fenetre->confDialog;
        controle<QSlider>(cd, "horizontalSlider_lon")->setValue(-7000);
        controle<QSlider>(cd, "horizontalSlider_lat")->setValue(-3300);
        controle<QSlider>(cd, "horizontalSliderPrecision")->setValue(0);
        ConfStarsDialog *cs = ciel();
        controle<QSlider>(cs, "horizontalSlider_azi")->setValue(45);
        controle<QSlider>(cs, "horizontalSlider_sit")->setValue(60);
        controle<QSlider>(cs, "horizontalSlider_mag")->setValue(300);
        clique(controle<QRadioButton>(cs, "radioButton_noir"));
        coche(controle<QCheckBox>(cs, "checkBox_Champ"), true);
        coche(controle<QCheckBox>(cs, "checkBox_Lune"), true);
        regleVueTerre(3, 2.0, 0.75, 100.0, -45.0);
    }

    // A fixed schedule starting 2027 March 20, 6h UT, the Moon on, the satellites off.
    static QByteArray horaireFixe()
    {
        return "tdeb = 2027 3 20 6 0 0\ntfin = 2027 3 21 6 0 0\nperiode = 1\ncreneau = 86400\n"
               "accel = 1500\nscenar = 0\ndecalage = 0\ndrawLune = 1\ndrawSatellites = 0\n";
    }
    // The Earth view's values under their keys: the distance gain under "gainDist, gainAngle",
    // the angle gain under "aziScene", the azimuth under "sitScene", the elevation under
    // "perspective"; numbers written whole.
    static QByteArray cameraTerre(int pdv, double gainDist, double gainAngle, double azi, double sit)
    {
        const auto n = [](double x) { return QByteArray::number(x, 'g', 17); };
        return "terrePDV = " + QByteArray::number(pdv) + "\ngainDist, gainAngle = " + n(gainDist)
               + "\naziScene = " + n(gainAngle) + "\nsitScene = " + n(azi) + "\nperspective = " + n(sit)
               + "\n";
    }

    void montreVueTerre()
    {
        terre()->resize(360, 360);
        action("&Affichage Terre")->trigger();
        terre()->confDialogSlot();
        QVERIFY(QTest::qWaitForWindowExposed(terre()));
        QVERIFY(QTest::qWaitForWindowExposed(terre()->dialogueConf));
    }

private slots:
    void initTestCase()
    {
        fixeInstantEssai();
        QVERIFY(dossier.isValid());
        fenetre = new Caelora;
        fenetre->demandeFichierEcriture = [this](const QString &titre) {
            questions << titre;
            return reponseEcriture;
        };
        fenetre->demandeFichierLecture = [this](const QString &titre) {
            questions << titre;
            return reponseLecture;
        };
        fenetre->signaleErreur = [this](const QString &titre, const QString &texte) {
            erreurs << titre + "|" + texte;
        };
        fenetre->show();
        fenetre->timeDialog->show();
        fenetre->confDialog->show();
        fenetre->starsView->show();
        fenetre->starsView->confDialogSlot();
        QVERIFY(QTest::qWaitForWindowExposed(ciel()));
    }
    void init()
    {
        questions.clear();
        erreurs.clear();
        reponseEcriture.clear();
        reponseLecture.clear();
    }
    void cleanupTestCase() { delete fenetre; }

    void actionsDuMenu()
    {
        QStringList textes;
        for (QAction *a : fenetre->actions())
            textes << a->text();
        const int i = textes.indexOf("&Configuration");
        QVERIFY(i > textes.indexOf("&Ordonnancement"));
        QCOMPARE(textes.value(i + 1), QString("&Ecriture Scenario"));
        QCOMPARE(textes.value(i + 2), QString("&Lecture Scenario"));
        QVERIFY(textes.indexOf(QString::fromUtf8("&Affichage ciel étoilé")) > i + 2);
    }

    // Cancelled questions change nothing and write nothing.
    void questionsAnnulees()
    {
        const QMap<QString, QString> avant = valeursMontrees();
        const double tCourant = fenetre->sim.tCourant;
        action("&Ecriture Scenario")->trigger();
        action("&Lecture Scenario")->trigger();
        QCOMPARE(questions, QStringList({"Fichier Ecriture Scenario ?", "Fichier Lecture Scenario ?"}));
        QVERIFY(erreurs.isEmpty());
        QCOMPARE(valeursMontrees(), avant);
        QCOMPARE(fenetre->sim.tCourant, tCourant);
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList());
    }

    // A set-up made in the dialogs, written, replaced by another, read back: every dialog
    // shows again what it showed, and the owners hold the values written.
    void allerRetourParLesDialogues()
    {
        reglageDansLesDialogues();
        const QMap<QString, QString> montre = valeursMontrees();
        const double tdeb = fenetre->sim.tdeb, tfin = fenetre->sim.tfin;
        const double lon = obsLon, lat = obsLat, precision = fenetre->sim.precision;
        const TerreGLWidget *t = terre();
        const int pdv = t->terrePDV;
        const double gainDist = t->gainDist, gainAngle = t->gainAngle;
        const double azi = t->aziScene, sit = t->sitScene;
        QCOMPARE(tdeb, (2461222.5 - J2000_JJ) * 86400);  // the set-up did reach the owner
        QCOMPARE(fenetre->starsView->clarte, 1);

        const QString nom = dossier.filePath(QString::fromUtf8("ciel d'été à Paris.scn"));
        reponseEcriture = nom;
        action("&Ecriture Scenario")->trigger();
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join('\n')));
        QVERIFY(QFile::exists(nom));

        autreReglage();
        QVERIFY(valeursMontrees() != montre);
        QVERIFY(fenetre->starsView->clarte == 0 && t->terrePDV == 3);

        reponseLecture = nom;
        action("&Lecture Scenario")->trigger();
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join('\n')));

        const QMap<QString, QString> relu = valeursMontrees();
        for (auto it = montre.cbegin(); it != montre.cend(); ++it)
            QVERIFY2(relu.value(it.key()) == it.value(),
                     qPrintable(QString("%1: %2 shown, %3 before").arg(it.key(), relu.value(it.key()), it.value())));

        QVERIFY(std::fabs(fenetre->sim.tdeb - tdeb) < tolSec);
        QVERIFY(std::fabs(fenetre->sim.tfin - tfin) < tolSec);
        QCOMPARE(fenetre->sim.accel, 600.0);
        QCOMPARE(fenetre->sim.creneau, 7200.0);
        QCOMPARE(fenetre->sim.decalage, -900.0);
        QCOMPARE(fenetre->sim.scenar, 1);
        QVERIFY(std::fabs(obsLon - lon) / DEG < tolFichier);
        QVERIFY(std::fabs(obsLat - lat) / DEG < tolFichier);
        QVERIFY(std::fabs(fenetre->sim.precision - precision) < tolFichier);
        QCOMPARE(fenetre->sim.drawLune, false);
        QCOMPARE(fenetre->sim.drawSatellites, true);
        QCOMPARE(fenetre->starsView->aziVisee / DEG, -90.0);
        QCOMPARE(fenetre->starsView->clarte, 1);
        QCOMPARE(fenetre->starsView->drawPlanetes, false);
        QCOMPARE(t->terrePDV, pdv);
        QCOMPARE(t->gainDist, gainDist);
        QCOMPARE(t->gainAngle, gainAngle);
        QCOMPARE(t->aziScene, azi);
        QCOMPARE(t->sitScene, sit);
        // restarted at step 0, then shown at the start itself
        QCOMPARE(fenetre->commande->numPas, 0);
        QCOMPARE(fenetre->commande->sliderPas->value(), 0);
        QCOMPARE(fenetre->sim.tCourant, fenetre->sim.tdeb);
        QCOMPARE(fenetre->sim.tAffiche, fenetre->sim.tdeb);
        QVERIFY(std::fabs(fenetre->starsView->halfField - 45 * DEG) < 1e-12);  // geometry
        QCOMPARE(fenetre->starsView->skyColor, QColor(Qt::black));              // colours
    }

    // A refused file (a wrong value, or no known key at all): the diagnostic line once, a
    // warning box with the same text, nothing changed, the clock included. Also a file that
    // cannot be opened.
    void fichiersRefuses_data()
    {
        QTest::addColumn<QByteArray>("contenu");  // null: no file
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte");       // expected text ("FICHIER": its path), or a part of it
        QTest::newRow("latitude 91") << QByteArray("scenar = 2\nlatitude = 91\n") << "ERREUR"
                                     << "Erreur lecture variable latitude : « 91 » hors de [-90, 90]";
        QTest::newRow("virgule décimale")
            << QByteArray("scenar = 2\nlatitude = 48,85\n") << "ERREUR"
            << "Erreur lecture variable latitude : « 48,85 » n'est pas un nombre, attendu un nombre de "
               "[-90, 90] (le séparateur décimal est le point)";
        QTest::newRow("texte après le nombre") << QByteArray("magmin = 12abc\n") << "ERREUR"
                                               << "Erreur lecture variable magmin : « 12abc » n'est pas un "
                                                  "nombre, attendu un nombre de [0, 8]";
        QTest::newRow("précision 10") << QByteArray("precision = 10 #Précision générale\n") << "ERREUR"
                                      << "Erreur lecture variable precision : « 10 » hors de [0, 0.001]";
        QTest::newRow("tdeb incomplet") << QByteArray("accel = 10\ntdeb = 2027 1\n") << "ERREUR"
                                        << "Erreur lecture variable tdeb : « 2027 1 » n'est pas une date, "
                                           "attendu 3 à 6 entiers : année mois jour [heures minutes secondes]";
        QTest::newRow("valeur absente") << QByteArray("magmin = 2\nscenar =") << "ERREUR"
                                        << "Erreur lecture variable scenar : valeur absente, attendu un "
                                           "entier de [0, 2]";
        QTest::newRow("fichier vide") << QByteArray("") << "ERREUR"
                                      << "Erreur lecture scénario « FICHIER » : aucune clé reconnue";
        QByteArray binaire(100 * 1024, '\0');
        QRandomGenerator hasard(20240301);
        for (char &c : binaire)
            c = char(hasard.bounded(256));
        QTest::newRow("fichier binaire") << binaire << "ERREUR"
                                         << "Erreur lecture scénario « FICHIER » : aucune clé reconnue";
        QTest::newRow("fichier absent") << QByteArray() << "ERREUR OPEN" << "absent.scn";
    }
    void fichiersRefuses()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        reglageDansLesDialogues();
        QTest::mouseClick(fenetre->commande->boutonUnPas, Qt::LeftButton);  // off step 0
        const QMap<QString, QString> avant = valeursMontrees();
        const double tdeb = fenetre->sim.tdeb, accel = fenetre->sim.accel, tCourant = fenetre->sim.tCourant;
        const double lat = obsLat, magmin = fenetre->starsView->magmin;
        const int pas = fenetre->commande->numPas, scenar = fenetre->sim.scenar;
        QVERIFY(pas > 0);

        reponseLecture = contenu.isNull() ? dossier.filePath("absent.scn")
                                          : ecritFichier("faux.scn", contenu);
        texte.replace("FICHIER", reponseLecture);
        CaptureStderr diagnostic;
        action("&Lecture Scenario")->trigger();
        const QString sortie = diagnostic.texte();

        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(erreurs[0].section('|', 0, 0), titre);
        if (titre == "ERREUR") {
            QCOMPARE(erreurs[0].section('|', 1), texte);
            QVERIFY2(sortie.count(texte + "\n") == 1, qPrintable(sortie));
        } else {
            QVERIFY2(erreurs[0].contains(texte), qPrintable(erreurs[0]));
        }
        QCOMPARE(valeursMontrees(), avant);
        QCOMPARE(fenetre->sim.tdeb, tdeb);
        QCOMPARE(fenetre->sim.accel, accel);
        QCOMPARE(fenetre->sim.tCourant, tCourant);
        QCOMPARE(obsLat, lat);
        QCOMPARE(fenetre->starsView->magmin, magmin);
        QCOMPARE(fenetre->sim.scenar, scenar);
        QCOMPARE(fenetre->commande->numPas, pas);
    }

    // A scenario that cannot be written (a directory stands there) is reported, naming it.
    void ecritureImpossible()
    {
        const QString nom = dossier.filePath("un dossier.scn");
        QVERIFY(QDir().mkdir(nom));
        reponseEcriture = nom;
        action("&Ecriture Scenario")->trigger();
        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(erreurs[0].section('|', 0, 0), QString("ERREUR"));
        QVERIFY2(erreurs[0].contains(nom) && erreurs[0].section('|', 1).count('\n') == 1,
                 qPrintable(erreurs[0]));
        QVERIFY(QFileInfo(nom).isDir());
    }

    // The real box: a modal warning, its text the diagnostic line.
    void vraieBoiteDAvertissement()
    {
        const auto crochet = fenetre->signaleErreur;
        fenetre->signaleErreur = [](const QString &titre, const QString &texte) {
            QMessageBox::warning(nullptr, titre, texte, QMessageBox::Ok);
        };
        reponseLecture = ecritFichier("faux2.scn", "magmin = 9\n");
        QString titre, texte;
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            titre = boite->windowTitle();
            texte = boite->text();
            icone = boite->icon();
            QTest::mouseClick(boite->button(QMessageBox::Ok), Qt::LeftButton);
        });
        action("&Lecture Scenario")->trigger();
        fenetre->signaleErreur = crochet;
        QCOMPARE(titre, QString("ERREUR"));
        QCOMPARE(texte, QString("Erreur lecture variable magmin : « 9 » hors de [0, 8]"));
        QCOMPARE(icone, QMessageBox::Warning);
    }

    // A file with the single line "scenar = 1": the schedule, the observer and the Earth
    // view keep their values, the sky view's settings go back to their defaults, the clock
    // restarts at step 0.
    void seulementScenar()
    {
        reglageDansLesDialogues();
        controle<QComboBox>(fenetre->timeDialog, "comboBox_scenar")->setCurrentIndex(0);
        const double tdeb = fenetre->sim.tdeb, tfin = fenetre->sim.tfin, accel = fenetre->sim.accel;
        const double lon = obsLon, lat = obsLat;
        QCOMPARE(fenetre->sim.scenar, 0);
        QVERIFY(fenetre->starsView->magmin != 4.5);
        reponseLecture = ecritFichier("scenar.scn", "scenar = 1\n");
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());

        QCOMPARE(fenetre->sim.scenar, 1);
        QCOMPARE(controle<QComboBox>(fenetre->timeDialog, "comboBox_scenar")->currentIndex(), 1);
        QCOMPARE(fenetre->sim.tdeb, tdeb);
        QCOMPARE(fenetre->sim.tfin, tfin);
        QCOMPARE(fenetre->sim.accel, accel);
        QCOMPARE(obsLon, lon);
        QCOMPARE(obsLat, lat);
        QCOMPARE(terre()->terrePDV, 6);
        QCOMPARE(terre()->aziScene, -30.5);
        QCOMPARE(fenetre->sim.drawLune, false);  // a switch of the main window, kept
        // the sky view's defaults, shown by its dialog
        StarsWidget *v = fenetre->starsView;
        QCOMPARE(v->aziVisee, 0.0);
        QVERIFY(std::fabs(v->sitVisee - 2 * DEG) < 1e-12);
        QVERIFY(std::fabs(v->alfamax - 120 * DEG) < 1e-12);
        QCOMPARE(v->magmin, 4.5);
        QCOMPARE(v->clarte, 2);
        QVERIFY(!v->flagHoriz && !v->flagChamp && v->drawConstel && v->drawStarName);
        QVERIFY(!v->drawSgName && v->drawConsName && v->drawPlanetes);
        QCOMPARE(v->kmulSL, 1.0);
        QCOMPARE(controle<QSlider>(ciel(), "horizontalSlider_alf")->value(), 120);
        QVERIFY(controle<QRadioButton>(ciel(), "radioButton_gris")->isChecked());
        QCOMPARE(fenetre->commande->numPas, 0);
        QCOMPARE(fenetre->sim.tCourant, fenetre->sim.tdeb);
    }

    // Values the dialog's sliders cannot hold (87.5 degrees, a factor 2.3...) come back whole
    // from a file, whatever the dialog showed before, and the dialog shows them.
    void valeursNonEntieresDuCiel()
    {
        ConfStarsDialog *cs = ciel();
        controle<QSlider>(cs, "horizontalSlider_azi")->setValue(-150);
        controle<QSlider>(cs, "horizontalSlider_alf")->setValue(170);
        controle<QSlider>(cs, "horizontalSlider_kSL")->setValue(9);
        controle<QSlider>(cs, "horizontalSlider_sit")->setValue(80);
        reponseLecture = ecritFichier("ciel.scn", "aziVisee = 87.5\nalfamax = 12.6\nkmulSL = 2.3\n"
                                                  "sitVisee = 33.4\nmagmin = 6.55\n");
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());
        StarsWidget *v = fenetre->starsView;
        QVERIFY2(std::fabs(v->aziVisee / DEG - 87.5) < tolFichier, qPrintable(QString::number(v->aziVisee / DEG)));
        QVERIFY2(std::fabs(v->alfamax / DEG - 12.6) < tolFichier, qPrintable(QString::number(v->alfamax / DEG)));
        QVERIFY2(std::fabs(v->sitVisee / DEG - 33.4) < tolFichier, qPrintable(QString::number(v->sitVisee / DEG)));
        QVERIFY2(std::fabs(v->kmulSL - 2.3) < tolFichier, qPrintable(QString::number(v->kmulSL)));
        QVERIFY(std::fabs(v->magmin - 6.55) < tolFichier);
        QCOMPARE(controle<QDoubleSpinBox>(cs, "doubleSpinBox_azi")->value(), 87.5);
        QCOMPARE(controle<QSlider>(cs, "horizontalSlider_azi")->value(), 88);  // 87.5: ties to even
        QCOMPARE(controle<QDoubleSpinBox>(cs, "doubleSpinBox_alf")->value(), 12.6);
        QCOMPARE(controle<QSlider>(cs, "horizontalSlider_alf")->value(), 13);
        QCOMPARE(controle<QDoubleSpinBox>(cs, "doubleSpinBox_kSL")->value(), 2.3);
        QCOMPARE(controle<QSlider>(cs, "horizontalSlider_kSL")->value(), 2);
        QCOMPARE(controle<QSlider>(cs, "horizontalSlider_mag")->value(), 655);
        // the coupling still works afterwards
        controle<QSlider>(cs, "horizontalSlider_azi")->setValue(40);
        QCOMPARE(v->aziVisee / DEG, 40.0);
    }

    // accel -24 with a window of one day: 24 steps a day, one simulated hour per step, shown
    // as 90000 in the scheduling dialog; UN_PAS_DIR moves the clock by one hour.
    void accelerationNegative()
    {
        reponseLecture = ecritFichier("horaire.scn", "tdeb = 2027 3 20 0 0 0\ntfin = 2027 3 23\n"
                                                     "periode = 1\ncreneau = 86400\naccel = -24\n"
                                                     "scenar = 0\ndecalage = 0\n");
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());
        QCOMPARE(fenetre->sim.dureePas, 3600.0);
        QCOMPARE(fenetre->sim.accel, 90000.0);
        QCOMPARE(fenetre->sim.nbPas, 72);
        QCOMPARE(controle<QDoubleSpinBox>(fenetre->timeDialog, "doubleSpinBox_accel")->value(), 90000.0);
        // 2027 March 20, 0h UT: JD 2461484.5
        const double tdeb = (2461484.5 - J2000_JJ) * 86400;
        QVERIFY(std::fabs(fenetre->sim.tdeb - tdeb) < tolSec);
        QTest::mouseClick(fenetre->commande->boutonUnPas, Qt::LeftButton);
        QCOMPARE(fenetre->commande->numPas, 1);
        QVERIFY(std::fabs(fenetre->sim.tCourant - (tdeb + 3600)) < tolSec);
    }

    // A scenario read while the Earth view is shown: the view takes the viewpoint, gains and
    // camera angles of the file, its dialog shows the viewpoint, and its picture changes to the
    // one the dialog and the camera keys give for the same values at the same instant. Read
    // while the view is hidden, the camera is there when the view is shown.
    void vueTerreLue()
    {
        montreVueTerre();
        TerreGLWidget *t = terre();
        auto *d = static_cast<ConfEarthDialog *>(t->dialogueConf);
        auto *liste = controle<QComboBox>(d, "comboBox_PtDeVue");

        // the celestial frame with the camera at rest
        const QString repos = ecritFichier("terre-repos.scn", horaireFixe() + cameraTerre(2, 1, 1, 0, 0));
        reponseLecture = repos;
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());
        QCOMPARE(liste->currentIndex(), 2);
        const QImage avant = t->imageVue();

        // from rest: four Shift+E, three a, eighty Left, thirty Up
        double gainDist = 1, gainAngle = 1;
        for (int i = 0; i < 4; ++i)
            gainDist *= 0.975;
        for (int i = 0; i < 3; ++i)
            gainAngle /= 0.975;
        const QString ecliptique = ecritFichier(
            "terre-ecliptique.scn", horaireFixe() + cameraTerre(PDV_ECLIPTIQUE, gainDist, gainAngle, -40, 15));
        reponseLecture = ecliptique;
        QSignalSpy images(t, &QOpenGLWidget::frameSwapped);
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());
        QCOMPARE(t->terrePDV, int(PDV_ECLIPTIQUE));
        QCOMPARE(t->gainDist, gainDist);
        QCOMPARE(t->gainAngle, gainAngle);
        QCOMPARE(t->aziScene, -40.0);
        QCOMPARE(t->sitScene, 15.0);
        QCOMPARE(liste->currentIndex(), int(PDV_ECLIPTIQUE));
        QCOMPARE(liste->currentText(), QString::fromUtf8("vue Terre du rep. écliptique"));
        QTRY_VERIFY(images.count() > 0);  // the shown window is repainted
        const QImage lue = t->imageVue();
        QVERIFY(lue != avant);

        // the same by hand, from rest at the same instant
        reponseLecture = repos;
        action("&Lecture Scenario")->trigger();
        QCOMPARE(t->imageVue(), avant);
        liste->setCurrentIndex(PDV_ECLIPTIQUE);
        QTest::mouseClick(controle<QPushButton>(d, "pushButton_update"), Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(t, Qt::Key_E, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(t, Qt::Key_A);
        for (int i = 0; i < 80; ++i)
            QTest::keyClick(t, Qt::Key_Left);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(t, Qt::Key_Up);
        QCOMPARE(t->terrePDV, int(PDV_ECLIPTIQUE));
        QCOMPARE(t->imageVue(), lue);

        // the viewpoint kept, the camera only changed: at rest as after Escape, then back
        reponseLecture = ecritFichier("terre-ecliptique-repos.scn",
                                      horaireFixe() + cameraTerre(PDV_ECLIPTIQUE, 1, 1, 0, 0));
        action("&Lecture Scenario")->trigger();
        const QImage auRepos = t->imageVue();
        QVERIFY(auRepos != lue);
        reponseLecture = ecliptique;
        action("&Lecture Scenario")->trigger();
        QCOMPARE(t->imageVue(), lue);
        QTest::keyClick(t, Qt::Key_Escape);
        QCOMPARE(t->imageVue(), auRepos);

        // read while hidden, then shown
        reponseLecture = repos;
        action("&Lecture Scenario")->trigger();
        t->hide();
        reponseLecture = ecliptique;
        action("&Lecture Scenario")->trigger();
        QVERIFY(erreurs.isEmpty());
        montreVueTerre();
        QCOMPARE(liste->currentIndex(), int(PDV_ECLIPTIQUE));
        QCOMPARE(t->imageVue(), lue);
    }

    // The camera keys of the Earth view change what a scenario writes: each value under its
    // own key.
    void vueTerreEcriteApresLesTouches()
    {
        montreVueTerre();
        TerreGLWidget *t = terre();
        reponseLecture = ecritFichier("terre-repos.scn", horaireFixe() + cameraTerre(2, 1, 1, 0, 0));
        action("&Lecture Scenario")->trigger();
        QTest::keyClick(t, Qt::Key_E, Qt::ShiftModifier);  // gain 0.975
        QTest::keyClick(t, Qt::Key_A, Qt::ShiftModifier);  // 0.975 x 0.975
        QTest::keyClick(t, Qt::Key_A, Qt::ShiftModifier);
        QTest::keyClick(t, Qt::Key_Left);                  // -0.5 degree
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Down);                  // -1 degree
        const QString nom = dossier.filePath("terre-touches.scn");
        reponseEcriture = nom;
        action("&Ecriture Scenario")->trigger();
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join('\n')));
        t->hide();

        QFile f(nom);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lignes = f.readAll().split('\n');
        QCOMPARE(lignes.size(), 31);  // 30 lines and the end
        QCOMPARE(QString::fromUtf8(lignes[24]), QString::fromUtf8("terrePDV = 2 #Point de vue fenêtre Terre"));
        QCOMPARE(lignes[26], QByteArray("gainDist, gainAngle = 0.975000 #Gain distance visu Terre"));
        QCOMPARE(lignes[27], QByteArray("aziScene = 0.950625 #Gain angle visu Terre"));
        QCOMPARE(lignes[28], QByteArray("sitScene = -0.500000 #Azimut scene visu Terre"));
        QCOMPARE(lignes[29], QByteArray("perspective = -1.000000 #Sit. scene visu scene"));
    }

    // Read while PLAY runs (and while the question is open, the clock going on meanwhile):
    // the clock restarts at step 0 of the new schedule, and every step computed afterwards
    // belongs to it.
    void lectureEnCoursDeLecture()
    {
        // an old schedule in 2026, a new one in 2030 with one-minute steps
        fenetre->timeDialog->findChild<QPushButton *>("pushButton_Now")->click();
        const QString nom = ecritFichier("pendant.scn", "tdeb = 2030 6 1 0 0 0\ntfin = 2030 6 2 0 0 0\n"
                                                        "periode = 1\ncreneau = 86400\naccel = 1500\n"
                                                        "scenar = 0\ndecalage = 0\n");
        const double tdebNouveau = (2462653.5 - J2000_JJ) * 86400;  // 2030 June 1, 0h UT
        const double tdebAncien = fenetre->sim.tdeb;
        QVERIFY(tdebAncien < tdebNouveau - 86400 * 365);

        QList<double> avant, apres;
        bool lu = false;
        connect(&fenetre->sim, &Simulation::sceneCalculee, this, [&](double t) { (lu ? apres : avant) << t; });
        fenetre->demandeFichierLecture = [&](const QString &) {
            QTest::qWait(200);  // the question stays open a while: the clock goes on
            return nom;
        };
        QTest::mouseClick(fenetre->commande->boutonPlay, Qt::LeftButton);
        QTest::qWait(120);
        action("&Lecture Scenario")->trigger();
        lu = true;
        QCOMPARE(fenetre->sim.tCourant, tdebNouveau);
        QCOMPARE(fenetre->commande->numPas, 0);
        QVERIFY(fenetre->commande->timer->isActive());  // still running
        // the clock ran on the old schedule before the read
        QVERIFY(std::any_of(avant.cbegin(), avant.cend(),
                            [&](double t) { return t < tdebNouveau - 86400 * 365; }));
        QTRY_VERIFY_WITH_TIMEOUT(apres.size() >= 3, 5000);
        QTest::mouseClick(fenetre->commande->boutonPlay, Qt::LeftButton);  // PAUSE
        disconnect(&fenetre->sim, &Simulation::sceneCalculee, this, nullptr);
        fenetre->demandeFichierLecture = [this](const QString &titre) {
            questions << titre;
            return reponseLecture;
        };

        QVERIFY(erreurs.isEmpty());
        for (int i = 0; i < apres.size(); ++i) {
            // step i + 1 of the new schedule: one minute each
            QVERIFY2(std::fabs(apres[i] - (tdebNouveau + 60.0 * (i + 1))) < tolSec,
                     qPrintable(QString("tick %1 at %2").arg(i).arg(apres[i] - tdebNouveau)));
        }
        // before and during the read: instants of the old span, or of the new one (the
        // normalisation may move a panel beyond the new last step to it)
        for (double t : avant)
            QVERIFY2(t < tdebNouveau - 86400 * 365 || (t >= tdebNouveau && t < tdebNouveau + 86400),
                     qPrintable(QString::number(t - tdebNouveau)));
        QCOMPARE(avant.last(), tdebNouveau);  // the last update of the read: the start itself
    }
};

QTEST_MAIN(TestScenarioFenetre)
#include "test_scenario_fenetre.moc"
