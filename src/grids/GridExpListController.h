#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CustView;
class CustViewController;
class QLabel;
class ServViewController;

// One section of a grid card, by the key under "myGridKey": the summary of
// seven figures, or a paged two-column list of the grid's products, arrears,
// customers or income. A product opens the subscriber card, a customer the
// customer card, in the grid card's parent view.
class GridExpListController : public QWidget,
                              public TableViewDataSource,
                              public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit GridExpListController(QWidget* parent = nullptr);

    QString section() const { return value; }
    QLabel* titleName = nullptr;
    PullingRefreshTableView* table() const { return list; }
    QStringList paramValue0, paramValue1, paramValue2, paramValue3, paramValue4;
    // The seven summary figures, in their row order (empty before the summary is in).
    QStringList figures;
    QList<CustView*> summaryRows;
    ServViewController* servView() const;
    CustViewController* custView() const;

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView*) override;

public slots:
    // A record button: opens the record's card (products and customers only).
    void OnClick(int recordIndex);

private:
    void buildLayout();
    void viewDidLoad();
    void addinfo(const QJsonValue& reply);
    void setUpRefreshView();
    void doneLoadingTableViewData();
    void showPage(const QJsonValue& reply);
    QWidget* cardHost() const;

    QString value;
    QPointer<PullingRefreshTableView> list;
    PagingState paging;
    QPointer<ServViewController> serv;
    QPointer<CustViewController> cust;
};
