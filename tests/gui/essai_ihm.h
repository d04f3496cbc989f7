#pragma once
// Test helpers for windows and dialogs: controls and actions reached by name, a value typed
// into a spin box as a user does, the message boxes closed as they show, paints counted.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

// The child `nom` of `parent`, of type W; a missing control stops the run.
template <class W>
W *controleDans(const QObject *parent, const QString &nom)
{
    W *w = parent->findChild<W *>(nom);
    if (!w)
        qFatal("control %s not found", qPrintable(nom));
    return w;
}

// The action of `w` whose text is `texte`; a missing action stops the run.
inline QAction *action(const QWidget *w, const QString &texte)
{
    for (QAction *a : w->actions())
        if (a->text() == texte)
            return a;
    qFatal("action %s missing", qPrintable(texte));
    return nullptr;
}

// Types a value into a spin box: select all, type, Enter.
inline void tapeDansSpin(QAbstractSpinBox *spin, const QString &texte)
{
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, texte);
    QTest::keyClick(spin, Qt::Key_Enter);
}

// Every `periodeMs` the `gardien` closes the modal message box shown, if any, with OK,
// after handing it to `note` (which may be empty). Runs while `contexte` lives.
inline void fermeBoites(QTimer &gardien, QObject *contexte, std::function<void(QMessageBox *)> note,
                        int periodeMs = 20)
{
    QObject::connect(&gardien, &QTimer::timeout, contexte, [note] {
        if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (note)
                note(m);
            m->done(QMessageBox::Ok);
        }
    });
    gardien.start(periodeMs);
}

// Counts the paint events of the widgets it filters.
class CompteurPeinture : public QObject
{
public:
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};
