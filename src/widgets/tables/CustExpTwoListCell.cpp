/*
 * Names the widgets of both halves for cells with two values a record; the outlets point to the
 * base's widgets, not to copies.
 */
#include "widgets/tables/CustExpTwoListCell.h"

CustExpTwoListCell::CustExpTwoListCell(const QString& reuseIdentifier, QWidget* parent)
    : TwoRecordCell(reuseIdentifier, 2, parent) {
    oneFirstValue = halves[Left].values[0];
    oneSecondValue = halves[Left].values[1];
    twoFirstValue = halves[Right].values[0];
    twoSecondValue = halves[Right].values[1];
    oneImage = halves[Left].image;
    twoImage = halves[Right].image;
    oneB = halves[Left].button;
    twoB = halves[Right].button;
}
