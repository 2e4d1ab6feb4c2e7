#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

class AddMyWorkController;
class MyWorkViewController;
class NoWorkListController;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchWorkViewController;
class WorkListController;
class WorkOrderList;

// The work-order home ("myWorkOrder" of the function menu, tag 90010): the two
// counts of the signed-in manager's orders, a title search with its own list,
// and four buttons that open the search screen, the new-order form, the
// pending and the dispatched list in the panel to its right. It removes the
// menu's darkening overlay when its counts have loaded.
class MyWorkController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;  // points
    static constexpr int kHeight = 698; // points

    explicit MyWorkController(QWidget* parent = nullptr);

    QLabel* myWorkNumLabel() const { return pendingLabel; }
    QLabel* myWorkNumNo() const { return dispatchedLabel; }
    QLineEdit* searchText() const { return field; }
    // The buttons in the order search, new order, pending, dispatched (1 to 4).
    QPushButton* button(int number) const;
    QLabel* label(int number) const;
    // The title search's list; none before the first search.
    WorkOrderList* list() const;

    SearchWorkViewController* searchWorkView() const;
    AddMyWorkController* addMyWorkView() const;
    WorkListController* workListView() const;
    NoWorkListController* noWorkListView() const;
    MyWorkViewController* workView() const;

public slots:
    void search();
    void ButtonToSearch();
    void ButtonToAdd();
    void ButtonToWork();
    void ButtonToNoWork();
    void tableViewDidSelectRowAtIndexPath(int row);
    void canel();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void dataOnLoad();
    void endLoading(const QJsonValue& reply);
    void buttonState(int pressed);
    void clearPanel();
    void openInPanel(QWidget* screen);

    QLabel* pendingLabel = nullptr;
    QLabel* dispatchedLabel = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* buttons[4] = {};
    QLabel* labels[4] = {};
    QPointer<WorkOrderList> table;
    // The counts reply; the search keeps its own pages in its list.
    QJsonArray counts;

    QPointer<SearchWorkViewController> searchScreen;
    QPointer<AddMyWorkController> addScreen;
    QPointer<WorkListController> pendingScreen;
    QPointer<NoWorkListController> dispatchedScreen;
    QPointer<MyWorkViewController> detail;
};
