#pragma once

#include "platform/TableView.h"

class QLabel;

// One shared note in the list: its title, creator, creation date and text.
class MyShareViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MyShareViewCell(const QString& reuseIdentifier = QStringLiteral("MyShareViewCell"),
                             QWidget* parent = nullptr);

    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
