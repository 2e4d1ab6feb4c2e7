#pragma once

#include "platform/TableView.h"

class QJsonObject;
class QLabel;

// One item of a sales plan, 100 points high: the related service and its access
// number, the manager who dispatched it, the date of its state and its sales state.
class SalesPlanDetailCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("SalesPlanDetailCell"); }

    explicit SalesPlanDetailCell(const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);

    // The item's values as the server sent them (a number as its decimal text).
    void fill(const QJsonObject& item);

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;
    QLabel* label5 = nullptr;
};
