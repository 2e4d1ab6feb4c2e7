#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// One section of a subscriber inside the subscriber card: packages, income or
// arrears, two records to a row, one page. The section comes from "myServKey",
// the subscriber from "servIdKey". Selecting a record does nothing.
class ServExpListController : public QWidget,
                              public TableViewDataSource,
                              public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit ServExpListController(QWidget* parent = nullptr);

    QString sectionKey() const { return value; }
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

private:
    void buildLayout();
    void viewDidLoad();
    void setUpRefreshView();
    void scheduleLoad();
    void doneLoadingTableViewData();
    void showPage(const QJsonValue& reply);

    QString value;
    QString QType;
    QLabel* titleLabel = nullptr;
    QPointer<PullingRefreshTableView> list;
    PagingState paging;
    QString footerMessage;
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
};
