#pragma once

#include "platform/TableView.h"

class QLabel;

// The title and icon of one entry of the function menu.
class FunctionViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit FunctionViewCell(const QString& reuseIdentifier = QStringLiteral("FunctionViewCell"),
                              QWidget* parent = nullptr);

    QLabel* labelName = nullptr;
    QLabel* imageUrl = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
