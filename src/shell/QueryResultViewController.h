#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustViewController;
class GridViewController;
class MyWorkViewController;
class QLabel;
class ServViewController;

// The drill-down list behind the home figures and the warning counts. Its
// opener writes the query type under "qType"; the list fetches that type page by
// page from the home-page servlet and opens a tapped row in the customer,
// subscriber, grid or work-order screen.
class QueryResultViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit QueryResultViewController(QWidget* parent = nullptr);

    // Reads "qType" and sets the title.
    void setTitleName();
    QString titleText() const;
    QString qType() const { return queryType; }

    // Starts the list again at page 1.
    void loadingView();
    void setUpRefreshView();

    // The list's rows: four columns when the type has a fourth, else three.
    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;
    PullingRefreshTableView* table() const { return pages->table(); }

    void tableViewDidSelectRowAtIndexPath(int row);

    int rowCount() const { return int(paramValue0.size()); }
    // The texts of a row, columns 1 to 4; column 0 is the row's id.
    QStringList rowValues(int row) const;
    bool usesFourColumns() const { return !paramValue4.isEmpty(); }
    int pageNumber() const { return pages->pageNumber(); }
    bool reachedTheEnd() const;
    QString lastMessage() const { return pages->lastMessage(); }

    CustViewController* myCustView() const;
    ServViewController* myServView() const;
    GridViewController* myGridView() const;
    MyWorkViewController* workView() const;

public slots:
    void checkList();
    void canel();

private:
    void buildLayout();
    // Both pulls load the next page one second later.
    Request pageRequest(int page);
    void appendRecords(const QJsonArray& records, bool replace);
    void placeOpenedScreen(QWidget* screen);

    QString queryType;
    QLabel* titleName = nullptr;
    PagedList* pages = nullptr;

    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
    QStringList paramValue4;

    QPointer<CustViewController> custCard;
    QPointer<ServViewController> servCard;
    QPointer<GridViewController> gridCard;
    QPointer<MyWorkViewController> workDetail;
};
