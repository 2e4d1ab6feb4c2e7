#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"
#include "work/WorkOrderRows.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

// The paged list shared by the work-order screens (the home's title search,
// the pending and dispatched lists, the search screen). It asks its screen for
// the request of each page, loads the page one second after a pull on the load
// road, keeps the six row lists and tells the screen which record was tapped.
// A pull-down after the first page asks for the next page, as a pull-up does;
// only a new list starts again at page 1.
class WorkOrderList : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    enum class Rows {
        OnePerRow, // a ListBaseCell per record, 64 points high: the search lists
        TwoPerRow, // a CustExpListCell holding two records, 90 points high: the pending and dispatched lists
    };
    using PageRequest = std::function<Request(int page)>;

    WorkOrderList(QWidget* parent, const QRect& frame, Rows rows, const QColor& background,
                  PageRequest pageRequest);

    // A new list: the rows are emptied and page 1 is asked for at once.
    void setUpRefreshView();

    const WorkOrderRows& rows() const { return records; }
    PullingRefreshTableView* table() const { return pages->table(); }
    int pageNumber() const { return pages->pageNumber(); }
    bool reachedTheEnd() const { return pages->reachedTheEnd(); }

    int numberOfRows(TableView*, int) override;
    double heightForRow(TableView*, const IndexPath&) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

signals:
    // A record was tapped (its index in the row lists).
    void recordTapped(int index);
    // A page's reply came, with records or without (failed or empty).
    void pageShown(bool hadRecords);

private:
    Rows layout;
    PagedList* pages = nullptr;
    WorkOrderRows records;
};
