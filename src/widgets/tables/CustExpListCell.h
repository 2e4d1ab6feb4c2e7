#pragma once

#include "widgets/tables/TwoRecordCell.h"

// Two records side by side with three values each (room, work and section lists).
// The outlets beginning with "one" show the left record, "two" the right one.
class CustExpListCell : public TwoRecordCell {
    Q_OBJECT
public:
    explicit CustExpListCell(const QString& reuseIdentifier = QStringLiteral("CustExpListCell"),
                             QWidget* parent = nullptr);

    QLabel* oneFirstValue = nullptr;
    QLabel* oneSecondValue = nullptr;
    QLabel* oneThirdValue = nullptr;
    QLabel* twoFirstValue = nullptr;
    QLabel* twoSecondValue = nullptr;
    QLabel* twoThirdValue = nullptr;
    QLabel* oneImage = nullptr;
    QLabel* twoImage = nullptr;
    QPushButton* oneB = nullptr;
    QPushButton* twoB = nullptr;
};
