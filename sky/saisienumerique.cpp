#include "sky/saisienumerique.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

namespace {

// Turns a typed comma (main keyboard or keypad) into a typed point for the object it watches.
class VirguleEnPoint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *cible, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::KeyPress && evenement->type() != QEvent::KeyRelease)
            return false;
        auto *touche = static_cast<QKeyEvent *>(evenement);
        if (touche->text() != QLatin1String(","))
            return false;
        QKeyEvent point(touche->type(), Qt::Key_Period, touche->modifiers(), QStringLiteral("."),
                        touche->isAutoRepeat(), ushort(touche->count()));
        QCoreApplication::sendEvent(cible, &point);
        return true;
    }
};

VirguleEnPoint *filtreVirgule()
{
    // One filter for the whole program, owned by the application object.
    static QPointer<VirguleEnPoint> filtre;
    if (!filtre)
        filtre = new VirguleEnPoint(QCoreApplication::instance());
    return filtre;
}

} // namespace

void uniformiseSaisieNumerique(QAbstractSpinBox *spin)
{
    QLocale point = QLocale::c();
    point.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    spin->setLocale(point);
    // The keys reach the spin box, or its line edit when that has the focus.
    VirguleEnPoint *filtre = filtreVirgule();
    spin->installEventFilter(filtre);
    if (QLineEdit *ligne = spin->findChild<QLineEdit *>())
        ligne->installEventFilter(filtre);
}

void uniformiseSaisieNumerique(QWidget *racine)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(racine))
        uniformiseSaisieNumerique(spin);
    for (QAbstractSpinBox *spin : racine->findChildren<QAbstractSpinBox *>())
        uniformiseSaisieNumerique(spin);
}
