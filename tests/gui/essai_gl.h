#pragma once
// Shared by the tests of the three-dimensional views: the alerts recorded in place of the
// message box, and the main() that asks for the compatibility context first.
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "gl/outilsgl.h"

// Alerts recorded in place of the message box, as "title | text".
inline QStringList alertes;
inline void noteAlerte(const QString &titre, const QString &texte)
{
    alertes << titre + " | " + texte;
}

// Records the alerts while it lives (the list starts empty), then restores the previous alert.
class EcouteAlertes
{
public:
    EcouteAlertes() : avant(installeAlerteGL(noteAlerte)) { alertes.clear(); }
    ~EcouteAlertes() { installeAlerteGL(avant); }
    EcouteAlertes(const EcouteAlertes &) = delete;
    EcouteAlertes &operator=(const EcouteAlertes &) = delete;

private:
    AlerteGL avant;
};

// Runs the test class under an application whose contexts have the program's format.
template <class Essai>
int lanceEssaiGL(int argc, char *argv[], bool quitteSansFenetre = true)
{
    formatGLParDefaut();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(quitteSansFenetre);
    Essai essai;
    return QTest::qExec(&essai, argc, argv);
}
