#pragma once

#include "platform/TableView.h"

class QLabel;

// The caption and the value of one field of a detail screen.
class TwoLabelsCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TwoLabelsCell(const QString& reuseIdentifier = QStringLiteral("TwoLabelsCell"),
                           QWidget* parent = nullptr);

    QLabel* titleLabel = nullptr;
    QLabel* nameLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
