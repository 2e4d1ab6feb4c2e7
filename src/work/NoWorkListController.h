#pragma once

#include <QPointer>
#include <QWidget>

class MyWorkViewController;
class WorkOrderList;

// The dispatched list: the signed-in manager's work orders that were dispatched and are not handled yet, two
// orders to a row, page by page. A tapped order opens its detail beside the list.
class NoWorkListController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;  // points
    static constexpr int kHeight = 698; // points

    explicit NoWorkListController(QWidget* parent = nullptr);

    WorkOrderList* list() const { return table; }
    MyWorkViewController* workView() const;

public slots:
    // A record's button: the order at that index of the rows.
    void OnClick(int index);
    void canel();

private:
    void buildLayout();

    WorkOrderList* table = nullptr;
    QPointer<MyWorkViewController> detail;
};
