#pragma once

#include "platform/TableView.h"

class QLabel;

// A caption, its value (running over several lines when long) and an icon.
class CustLabelsCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CustLabelsCell(const QString& reuseIdentifier = QStringLiteral("CustLabelsCell"),
                            QWidget* parent = nullptr);
    void setSelected(bool on, bool animated = false) override;

    QLabel* titleLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* Custimage = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
