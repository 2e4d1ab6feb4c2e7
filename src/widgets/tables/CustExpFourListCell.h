#pragma once

#include "widgets/tables/TwoRecordCell.h"

// Two records side by side with four values each (section lists).
// The outlets beginning with "one" show the left record, "two" the right one.
class CustExpFourListCell : public TwoRecordCell {
    Q_OBJECT
public:
    explicit CustExpFourListCell(const QString& reuseIdentifier = QStringLiteral("CustExpFourListCell"),
                                 QWidget* parent = nullptr);

    QLabel* oneFirstValue = nullptr;
    QLabel* oneSecondValue = nullptr;
    QLabel* oneThirdValue = nullptr;
    QLabel* oneFourValue = nullptr;
    QLabel* twoFirstValue = nullptr;
    QLabel* twoSecondValue = nullptr;
    QLabel* twoThirdValue = nullptr;
    QLabel* twoFourValue = nullptr;
    QLabel* oneImage = nullptr;
    QLabel* twoImage = nullptr;
    QPushButton* oneB = nullptr;
    QPushButton* twoB = nullptr;
};
