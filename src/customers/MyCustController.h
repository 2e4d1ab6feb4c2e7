#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustViewController;
class QLabel;
class QLineEdit;
class QPushButton;

// The customer list of the function menu ("我的客户"), placed at tag 90001. It
// lists the manager's customers page by page in one of five modes (all, added,
// removed, with complaints, name search) and opens a tapped customer's card
// beside itself. It takes the menu's darkening overlay (90301) away when a
// page load ends.
class MyCustController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit MyCustController(QWidget* parent = nullptr);

    // The list mode: "Looklist", "custAdd", "custDel", "custComplaint" or "searchCust".
    QString mode() const { return searchBtn; }
    QLineEdit* searchText() const { return searchField; }
    QPushButton* button(const QString& action) const;
    PullingRefreshTableView* table() const { return pages->table(); }
    QWidget* showView() const { return panel; }

    int rowCount() const { return int(paramValue0.size()); }
    QString rowId(int row) const { return paramValue0.value(row); }
    // The name, address and detail line of a row.
    QStringList rowValues(int row) const;
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

    CustViewController* myUserView() const;

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

    void tableViewDidSelectRowAtIndexPath(int row);

public slots:
    void checkList();
    void custList();
    void custDel();
    void custComplaint();
    void searchCust();
    // Takes the list off the screen with the card and the subscriber card it opened.
    void canel();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void loadingView();
    void setUpRefreshView();
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    void removeMenuOverlay();
    void setMode(const QString& mode);

    QLineEdit* searchField = nullptr;
    QWidget* panel = nullptr;
    QLabel* clientAdd = nullptr;
    QLabel* clientReduce = nullptr;
    QLabel* clientComplaint = nullptr;
    QString searchBtn;
    // The search text the current search list was started with.
    QString searchedName;
    PagedList* pages = nullptr;

    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;

    QPointer<CustViewController> userCard;
};
