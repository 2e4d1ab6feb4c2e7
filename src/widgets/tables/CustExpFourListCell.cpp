/*
 * Gives the widgets in the base class's two halves names of their own, so that a record can be
 * filled in by outlet. The pointers are copied once, after the base constructor has run.
 */
#include "widgets/tables/CustExpFourListCell.h"

CustExpFourListCell::CustExpFourListCell(const QString& reuseIdentifier, QWidget* parent)
    : TwoRecordCell(reuseIdentifier, 4, parent) {
    oneFirstValue = halves[Left].values[0];
    oneSecondValue = halves[Left].values[1];
    oneThirdValue = halves[Left].values[2];
    oneFourValue = halves[Left].values[3];
    twoFirstValue = halves[Right].values[0];
    twoSecondValue = halves[Right].values[1];
    twoThirdValue = halves[Right].values[2];
    twoFourValue = halves[Right].values[3];
    oneImage = halves[Left].image;
    twoImage = halves[Right].image;
    oneB = halves[Left].button;
    twoB = halves[Right].button;
}
