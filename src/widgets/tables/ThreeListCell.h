#pragma once

#include "platform/TableView.h"

class QLabel;

// An icon and three text columns of one record (customer, grid and information lists).
class ThreeListCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ThreeListCell(const QString& reuseIdentifier = QStringLiteral("ThreeListCell"),
                           QWidget* parent = nullptr);

    QLabel* imageUrl = nullptr;
    QLabel* firstValue = nullptr;
    QLabel* secondValue = nullptr;
    QLabel* thirdValue = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
