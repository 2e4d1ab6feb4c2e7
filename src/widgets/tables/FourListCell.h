#pragma once

#include "platform/TableView.h"

#include <QStringList>

class QLabel;

// The texts one row of a three- or four-column list shows, from its parallel
// columns: `ids` names the rows, the first three columns always show, the
// fourth only when the list has one (it is empty otherwise). Empty for a row
// the list does not have.
QStringList listRowValues(int row, const QStringList& ids, const QStringList& first,
                          const QStringList& second, const QStringList& third, const QStringList& fourth);

// The cell of such a row: a four-column cell when the row has four values, else a
// three-column one, dequeued under its class name followed by `reuseSuffix`, with
// the disclosure mark of a row that opens something.
TableViewCell* listRowCell(TableView* tableView, const QStringList& values,
                           const QString& reuseSuffix = QString());

// An icon and four text columns of one record.
class FourListCell : public TableViewCell {
    Q_OBJECT
public:
    explicit FourListCell(const QString& reuseIdentifier = QStringLiteral("FourListCell"),
                          QWidget* parent = nullptr);

    QLabel* imageUrl = nullptr;
    QLabel* firstValue = nullptr;
    QLabel* secondValue = nullptr;
    QLabel* thirdValue = nullptr;
    QLabel* fourthValue = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
