#pragma once

#include <QWidget>

class QLabel;

// One entry of the function menu: its icon and its title. A tap emits clicked.
class FunctionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit FunctionViewCell(QWidget* parent = nullptr);

    QLabel* labelName = nullptr;
    QLabel* imageUrl = nullptr;

    void setSelected(bool selected);
    bool isSelected() const { return selectedLook; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool selectedLook = false;
};
