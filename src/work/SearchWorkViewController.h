#pragma once

#include <QPointer>
#include <QWidget>

class MyWorkViewController;
class QLineEdit;
class WorkOrderList;

// The work-order search of the home's panel: orders found by their title,
// page by page. Each search that is not blank starts a new list; a tapped
// order opens its detail beside the search screen, which moves over the home.
// Its view carries the tag the detail looks for when it closes.
class SearchWorkViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;  // points
    static constexpr int kHeight = 698; // points

    explicit SearchWorkViewController(QWidget* parent = nullptr);

    QLineEdit* searchText() const { return field; }
    WorkOrderList* list() const;
    MyWorkViewController* workView() const;

public slots:
    void search();
    void tableViewDidSelectRowAtIndexPath(int row);
    void canel();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();

    QWidget* showView = nullptr;
    QLineEdit* field = nullptr;
    QPointer<WorkOrderList> table;
    QPointer<MyWorkViewController> detail;
};
