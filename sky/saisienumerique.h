#pragma once
// One decimal separator across the interface: the point, as in every file the program reads
// and writes and in every label it prints, whatever the desktop's language. Numeric fields
// show their values with a point and take a typed comma as the point, so "6,53" and "6.53"
// both give 6.53 under a French desktop.
class QAbstractSpinBox;
class QWidget;

// Gives every spin box of the widget tree under racine (racine included) the point-decimal
// locale without group separators and makes a typed comma a point. Call it once the tree is
// built (for a form, after setupUi); calling it again on the same tree changes nothing.
void uniformiseSaisieNumerique(QWidget *racine);

// The same for one spin box created on its own.
void uniformiseSaisieNumerique(QAbstractSpinBox *spin);
