#pragma once

#include "platform/TableView.h"

class QLabel;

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
