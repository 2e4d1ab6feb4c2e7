#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class ServViewController;

// The subscriptions of a customer under one product kind
// ("kProductSection") or package category ("kSetSection"), pushed by a section
// list; two records to a row, one page. A product subscription opens the
// subscriber card beside the customer card (or over the map).
class CustDetailViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit CustDetailViewController(QWidget* parent = nullptr);

    ServViewController* servView() const;
    // The subscriber card the list opened last.
    void setServView(ServViewController* card);

    QString listKey() const { return value; }
    QString titleText() const;
    PullingRefreshTableView* table() const { return pages->table(); }
    int recordCount() const { return int(paramValue0.size()); }
    QStringList recordValues(int record) const;
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

public slots:
    void OnClick(int record);
    // The back button: pops the list off the section container.
    void reCustE();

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
    QPointer<ServViewController> servCard;
};
