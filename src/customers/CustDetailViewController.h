#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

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
class CustDetailViewController : public QWidget,
                                 public TableViewDataSource,
                                 public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit CustDetailViewController(QWidget* parent = nullptr);

    ServViewController* servView() const;
    // The subscriber card the list opened last.
    void setServView(ServViewController* card);

    QString listKey() const { return value; }
    QString titleText() const;
    PullingRefreshTableView* table() const { return list; }
    int recordCount() const { return int(paramValue0.size()); }
    QStringList recordValues(int record) const;
    int pageNumber() const { return paging.page(); }
    QString lastMessage() const { return footerMessage; }

    void pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView* tableView) override;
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
    void scheduleLoad();
    void doneLoadingTableViewData();
    void showPage(const QJsonValue& reply);

    QString value;
    QLabel* titleName = nullptr;
    QPointer<PullingRefreshTableView> list;
    PagingState paging;
    QString footerMessage;
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
    QPointer<ServViewController> servCard;
};
