#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

// The dashboards' segmented control: one button per item side by side, exactly one of them
// selected. A tap on an item that is not selected selects it and reports its index; setting
// the index from code reports it as well, like a value change of the user.
class DashboardSegment : public QWidget {
    Q_OBJECT
public:
    DashboardSegment(const QStringList& items, const QRect& frame, QWidget* parent = nullptr);

    int selectedSegmentIndex() const { return selected; }
    // Selects without reporting.
    void setSelectedSegmentIndex(int index);
    // Selects and reports, as a tap does.
    void select(int index);
    QPushButton* item(int index) const { return items.value(index); }
    int count() const { return int(items.size()); }

signals:
    void valueChanged(int index);

private:
    void restyle();

    QList<QPushButton*> items;
    int selected = -1;
};
