/*
 * Turns parallel string columns into list cells in two steps. listRowValues picks the texts of one
 * row, and the number of texts it returns decides in listRowCell whether a four-column or a
 * three-column cell is dequeued and filled. The four-column cell lays out its own lines at each
 * resize.
 */
#include "widgets/tables/FourListCell.h"

#include "widgets/tables/CellParts.h"
#include "widgets/tables/ThreeListCell.h"

#include <QResizeEvent>

FourListCell::FourListCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    imageUrl = CellParts::imageView(c);
    // 15 points bold: the longest name the lists show (twelve characters) fits the line.
    firstValue = CellParts::label(c, 15, QColor(34, 34, 34), true);
    secondValue = CellParts::label(c, 14, QColor(102, 102, 102));
    thirdValue = CellParts::label(c, 14, QColor(102, 102, 102));
    fourthValue = CellParts::label(c, 14, QColor(102, 102, 102));
}

void FourListCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int w = contentView()->width();
    const int h = contentView()->height();
    imageUrl->setGeometry(10, (h - 48) / 2, 48, 48);
    const int row = h / 4;
    firstValue->setGeometry(68, 0, w - 74, row);
    secondValue->setGeometry(68, row, w - 74, row);
    thirdValue->setGeometry(68, row * 2, w - 74, row);
    // Takes what the division by four left over: at height 70 the rows are 17 points and this one
    // is 70 - 51 = 19.
    fourthValue->setGeometry(68, row * 3, w - 74, h - row * 3);
}

QStringList listRowValues(int row, const QStringList& ids, const QStringList& first,
                          const QStringList& second, const QStringList& third, const QStringList& fourth) {
    // Only `ids` bounds the row; the text columns may be shorter, as value() gives an empty string
    // past their end.
    if (row < 0 || row >= ids.size()) {
        return {};
    }
    QStringList values{first.value(row), second.value(row), third.value(row)};
    // Tests the whole column, not this row's entry, so a blank fourth text still makes four values
    // and the list keeps one cell class throughout.
    if (!fourth.isEmpty()) {
        values.append(fourth.value(row));
    }
    return values;
}

TableViewCell* listRowCell(TableView* tableView, const QStringList& values, const QString& reuseSuffix) {
    TableViewCell* cell = nullptr;
    if (values.size() > 3) {
        // The two classes need different identifiers, so that a cell waiting for reuse is not
        // taken for one with other labels.
        auto* four = tableView->dequeueOrMake<FourListCell>(QStringLiteral("FourListCell") + reuseSuffix);
        four->firstValue->setText(values.value(0));
        four->secondValue->setText(values.value(1));
        four->thirdValue->setText(values.value(2));
        four->fourthValue->setText(values.value(3));
        cell = four;
    } else {
        auto* three = tableView->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell") + reuseSuffix);
        three->firstValue->setText(values.value(0));
        three->secondValue->setText(values.value(1));
        three->thirdValue->setText(values.value(2));
        cell = three;
    }
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    return cell;
}
