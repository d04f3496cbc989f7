#pragma once
// The element sets of SGP4's verification file (Vallado et al. 2006): line 2 carries the
// listing's start, stop and step, in minutes from epoch, after column 69.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVector>

struct CasVerificationSGP4 {
    QByteArray ligne1, ligne2;  // the two lines, 69 characters each
    int numero = 0;
    double debut = 0, fin = 0, pas = 0;  // minutes
};

// The cases of the file at chemin, in its order; none when it cannot be read.
inline QVector<CasVerificationSGP4> lisCasVerificationSGP4(const QString &chemin)
{
    QVector<CasVerificationSGP4> cas;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return cas;
    QByteArray l1;
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        if (l.startsWith("1 ")) {
            l1 = l.left(69);
        } else if (l.startsWith("2 ") && !l1.isEmpty()) {
            CasVerificationSGP4 c;
            c.ligne1 = l1;
            c.ligne2 = l.left(69);
            c.numero = l.mid(2, 5).trimmed().toInt();
            const QList<QByteArray> reste = l.mid(69).simplified().split(' ');
            c.debut = reste.value(0).toDouble();
            c.fin = reste.value(1).toDouble();
            c.pas = reste.value(2).toDouble();
            cas << c;
            l1.clear();
        }
    }
    return cas;
}
