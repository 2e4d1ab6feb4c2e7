#pragma once

#include "widgets/tables/CustExpFourListCell.h"
#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/CustExpTwoListCell.h"

#include <QLabel>
#include <QList>
#include <QStringList>

#include <functional>

// The rows of the section lists of customers and subscribers: two records to a
// row (record 2r on the left, 2r + 1 on the right), two, three or four values
// to a record, shown in the cell kind of that many values.
namespace TwoRecordRows {

constexpr double kTwoValueHeight = 64;   // points
constexpr double kThreeValueHeight = 84; // points
constexpr double kFourValueHeight = 100; // points

inline int rowCount(int records) {
    return (records + 1) / 2;
}

inline double height(int valuesPerRecord) {
    return valuesPerRecord <= 2   ? kTwoValueHeight
           : valuesPerRecord == 3 ? kThreeValueHeight
                                  : kFourValueHeight;
}

// A filled row. `values` holds one list per shown value; `touched` runs with a
// record's index when its half is tapped (connected once, when the cell is made).
inline TwoRecordCell* cell(TableView* table, int row, const QList<const QStringList*>& values,
                           const std::function<void(int)>& touched) {
    const int count = int(values.size());
    const QString identifier = count <= 2   ? QStringLiteral("CustExpTwoListCell")
                               : count == 3 ? QStringLiteral("CustExpListCell")
                                            : QStringLiteral("CustExpFourListCell");
    auto* cell = static_cast<TwoRecordCell*>(table->dequeueReusableCell(identifier));
    if (!cell) {
        if (count <= 2) {
            cell = new CustExpTwoListCell;
        } else if (count == 3) {
            cell = new CustExpListCell;
        } else {
            cell = new CustExpFourListCell;
        }
        QObject::connect(cell, &TwoRecordCell::recordTouched, cell, touched);
    }
    const int records = values.isEmpty() ? 0 : int(values.first()->size());
    for (int side = TwoRecordCell::Left; side <= TwoRecordCell::Right; ++side) {
        const int record = 2 * row + side;
        const auto half = TwoRecordCell::Side(side);
        if (record >= records) {
            cell->clearHalf(half);
            continue;
        }
        const QList<QLabel*> labels = cell->values(half);
        for (int i = 0; i < labels.size() && i < count; ++i) {
            labels.at(i)->setText(values.at(i)->value(record));
        }
        cell->showRecord(half, record);
    }
    return cell;
}

} // namespace TwoRecordRows
