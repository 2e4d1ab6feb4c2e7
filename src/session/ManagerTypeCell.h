#pragma once

#include <QWidget>

class QLabel;

// One role row: the role name, the role's manager id and its area name. The
// owner fills the three labels.
class ManagerTypeCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 68; // points
    static constexpr char kReuseIdentifier[] = "ManagerTypeCell";

    explicit ManagerTypeCell(QWidget* parent = nullptr);

    // Sets all three labels, so a reused row shows only its new values.
    void setValues(const QString& role, const QString& manager, const QString& area);

    QLabel* typeName = nullptr;
    QLabel* managerId = nullptr;
    QLabel* areaName = nullptr;

private:
    void buildLayout();
};
