#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class GridViewController;
class QLineEdit;

// The grid list behind the menu's "我的网格": the signed-in manager's grids page
// by page, narrowed by grid name; a tapped grid opens its card beside the list.
// The menu finds it by the tag 90002 and removes its overlay (90301) once the
// first page is in.
class MyGridViewController : public QWidget,
                             public TableViewDataSource,
                             public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit MyGridViewController(QWidget* parent = nullptr);

    // A new search: empty lists, a new table, page 1.
    void setUpRefreshView();
    void tableViewDidSelectRowAtIndexPath(int row);

    QLineEdit* text = nullptr;
    QWidget* showView = nullptr;
    PullingRefreshTableView* table() const { return list; }
    GridViewController* gridView() const;
    QStringList listId, listName, listType, listAddr;
    int pageNumber() const { return paging.page(); }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override;
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView*) override;

public slots:
    void onClick();
    void canel();

private:
    void buildLayout();
    void scheduleLoad();
    void doneLoadingTableViewData();
    void showPage(const QJsonValue& reply);
    // Takes the card and every dialog opened from it off the screen.
    void removeCardChain();

    QPointer<PullingRefreshTableView> list;
    QPointer<GridViewController> card;
    PagingState paging;
    QString searchName;
    int generation = 0;
};
