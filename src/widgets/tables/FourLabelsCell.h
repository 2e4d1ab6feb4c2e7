#pragma once

#include "platform/TableView.h"

class QLabel;

// Time, name, contact and work text of one record beside an icon.
class FourLabelsCell : public TableViewCell {
    Q_OBJECT
public:
    explicit FourLabelsCell(const QString& reuseIdentifier = QStringLiteral("FourLabelsCell"),
                            QWidget* parent = nullptr);

    QLabel* timeLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* linkLabel = nullptr;
    QLabel* workLabel = nullptr;
    QLabel* imageUrl = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
