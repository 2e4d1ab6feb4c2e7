#pragma once

#include "platform/TableView.h"

class QLabel;

// A record's name, address and contact person beside an icon (work-order lists).
class ListBaseCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ListBaseCell(const QString& reuseIdentifier = QStringLiteral("ListBaseCell"),
                          QWidget* parent = nullptr);
    void setSelected(bool on, bool animated = false) override;

    QLabel* nameLabel = nullptr;
    QLabel* adressLabel = nullptr;
    QLabel* linkManLabel = nullptr;
    QLabel* imageUrl = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLines();
};
