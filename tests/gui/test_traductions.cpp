// The toolkit's own dialogs in the user's language: on a French desktop a file dialog and a
// question box show Qt's French buttons (Debian's qttranslations5-l10n), elsewhere its English
// ones. The locale is set by the test (the default locale, or the environment of the test's
// declaration), never taken from the C library's generated locales.
#include "app/traductionsqt.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Textes
{
    QString ouvrir, annuler, regarderDans, oui, non, details;
};

// Expected texts, as Qt 5.15 and its French catalogue write them.
Textes textesAttendus(bool francais)
{
    if (francais)
        return {QStringLiteral("&Ouvrir"), QStringLiteral("Annuler"), QStringLiteral("Voir dans :"),
                QStringLiteral("&Oui"), QStringLiteral("&Non"),
                QStringLiteral("Montrer les détails...")};
    return {QStringLiteral("&Open"), QStringLiteral("Cancel"), QStringLiteral("Look in:"),
            QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Show Details...")};
}

} // namespace

class TestTraductions : public QObject
{
    Q_OBJECT

    // The file dialog the program opens (Qt's own, not the desktop's), read through its
    // widgets.
    static void verifieDialogueFichier(const Textes &t)
    {
        QFileDialog d(nullptr, QStringLiteral("Lecture"), QDir::tempPath(),
                      QStringLiteral("Jeux d'éléments (*.tle *.txt);;Tous les fichiers (*)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *boutons = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(boutons);
        QVERIFY(boutons->button(QDialogButtonBox::Open));
        QCOMPARE(boutons->button(QDialogButtonBox::Open)->text(), t.ouvrir);
        QCOMPARE(boutons->button(QDialogButtonBox::Cancel)->text(), t.annuler);
        auto *regarder = d.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(regarder);
        QCOMPARE(regarder->text(), t.regarderDans);
        d.reject();
    }

    // A question box as the program asks it (QMessageBox::question, modal), answered "No"
    // through its own button; and the details button of a box that has details.
    static void verifieQuestion(const Textes &t)
    {
        QString oui, non;
        bool vue = false;
        QTimer::singleShot(0, [&] {
            auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!boite)
                return;
            vue = true;
            oui = boite->button(QMessageBox::Yes)->text();
            non = boite->button(QMessageBox::No)->text();
            QTest::mouseClick(boite->button(QMessageBox::No), Qt::LeftButton);
        });
        const auto reponse = QMessageBox::question(nullptr, QStringLiteral("Caelora"),
                                                   QStringLiteral("Écraser « a.txt » ?"),
                                                   QMessageBox::Yes | QMessageBox::No);
        QVERIFY(vue);
        QCOMPARE(reponse, QMessageBox::No);
        QCOMPARE(oui, t.oui);
        QCOMPARE(non, t.non);

        QMessageBox boite(QMessageBox::Warning, QStringLiteral("ERREUR"), QStringLiteral("texte"),
                          QMessageBox::Ok);
        boite.setDetailedText(QStringLiteral("détail"));
        QPushButton *details = nullptr;
        for (QAbstractButton *b : boite.buttons())
            if (boite.buttonRole(b) == QMessageBox::ActionRole)
                details = qobject_cast<QPushButton *>(b);
        QVERIFY(details);
        QCOMPARE(details->text(), t.details);
    }

private slots:
    // First, before any default locale is set: the locale of the process's environment, as
    // the program starts (CAELORA_LANGUE_ATTENDUE in the test's declaration says which).
    void langueDuSysteme()
    {
        const QByteArray attendue = qgetenv("CAELORA_LANGUE_ATTENDUE");
        if (attendue.isEmpty())
            QSKIP("run by ctest with LANG and CAELORA_LANGUE_ATTENDUE set");
        const bool francais = attendue == "fr";
        QCOMPARE(installeTraductionsQt(), francais);
        verifieDialogueFichier(textesAttendus(francais));
        verifieQuestion(textesAttendus(francais));
    }

    // The locale chosen in the process, in turn French, C, French again (the catalogue
    // replaced, then removed, then put back).
    void selonLaLangue_data()
    {
        QTest::addColumn<QLocale>("langue");
        QTest::addColumn<bool>("francais");
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << true;
        QTest::newRow("C") << QLocale::c() << false;
        QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada) << true;
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
    }
    void selonLaLangue()
    {
        QFETCH(QLocale, langue);
        QFETCH(bool, francais);
        QLocale::setDefault(langue);
        QCOMPARE(installeTraductionsQt(), francais);
        verifieDialogueFichier(textesAttendus(francais));
        verifieQuestion(textesAttendus(francais));
    }
};

QTEST_MAIN(TestTraductions)
#include "test_traductions.moc"
