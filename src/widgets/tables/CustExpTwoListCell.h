#pragma once

#include "widgets/tables/TwoRecordCell.h"

// Two records side by side with two values each (section lists).
// The outlets beginning with "one" show the left record, "two" the right one.
class CustExpTwoListCell : public TwoRecordCell {
    Q_OBJECT
public:
    explicit CustExpTwoListCell(const QString& reuseIdentifier = QStringLiteral("CustExpTwoListCell"),
                                QWidget* parent = nullptr);

    QLabel* oneFirstValue = nullptr;
    QLabel* oneSecondValue = nullptr;
    QLabel* twoFirstValue = nullptr;
    QLabel* twoSecondValue = nullptr;
    QLabel* oneImage = nullptr;
    QLabel* twoImage = nullptr;
    QPushButton* oneB = nullptr;
    QPushButton* twoB = nullptr;
};
