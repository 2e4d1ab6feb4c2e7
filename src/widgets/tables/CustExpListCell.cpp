/*
 * Names the widgets of both halves for cells with three values a record; the indexes 0 to 2 go
 * with the 3 passed to the base class.
 */
#include "widgets/tables/CustExpListCell.h"

CustExpListCell::CustExpListCell(const QString& reuseIdentifier, QWidget* parent)
    : TwoRecordCell(reuseIdentifier, 3, parent) {
    oneFirstValue = halves[Left].values[0];
    oneSecondValue = halves[Left].values[1];
    oneThirdValue = halves[Left].values[2];
    twoFirstValue = halves[Right].values[0];
    twoSecondValue = halves[Right].values[1];
    twoThirdValue = halves[Right].values[2];
    oneImage = halves[Left].image;
    twoImage = halves[Right].image;
    oneB = halves[Left].button;
    twoB = halves[Right].button;
}
