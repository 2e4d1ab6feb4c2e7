#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustDetailViewController;
class QLabel;

// One of the five sections of a customer inside the customer card (products,
// packages, consumption, arrears, contact view), two records to a row, one page.
// The section key comes from "myCustKey", the customer from "custIdKey". A
// product or package record opens the subscriptions under it in a product list
// pushed onto the card's section container.
class CustExpListController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit CustExpListController(QWidget* parent = nullptr);

    CustDetailViewController* custListView() const;
    // The product list the section opened last.
    void setCustListView(CustDetailViewController* view);

    QString sectionKey() const { return value; }
    QString titleText() const;
    PullingRefreshTableView* table() const { return pages->table(); }
    int recordCount() const { return int(paramValue0.size()); }
    // The id and the shown values of a record.
    QStringList recordValues(int record) const;
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

public slots:
    // A record's button: products and packages open their product list.
    void OnClick(int record);
    // Takes the section container, with this list in it, off the card.
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void setUpRefreshView();
    std::optional<Request> pageRequest(int page);
    void takeRecords(const QJsonArray& records, bool replaces);

    QString value;
    QLabel* titleName = nullptr;
    PagedList* pages = nullptr;
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
    QStringList paramValue4;
    QPointer<CustDetailViewController> detail;
};
