#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class GridViewController;
class QLineEdit;

// The grid list behind the menu's "我的网格": the signed-in manager's grids page
// by page, narrowed by grid name; a tapped grid opens its card beside the list.
// The menu finds it by the tag 90002 and removes its overlay (90301) once the
// first page is in.
class MyGridViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit MyGridViewController(QWidget* parent = nullptr);

    // A new search: empty lists, a new table, page 1.
    void setUpRefreshView();
    void tableViewDidSelectRowAtIndexPath(int row);

    QLineEdit* text = nullptr;
    QWidget* showView = nullptr;
    PullingRefreshTableView* table() const { return pages->table(); }
    GridViewController* gridView() const;
    QStringList listId, listName, listType, listAddr;
    int pageNumber() const { return pages->pageNumber(); }

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override;

public slots:
    void onClick();
    void canel();

private:
    void buildLayout();
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    // Takes the card and every dialog opened from it off the screen.
    void removeCardChain();

    QPointer<GridViewController> card;
    PagedList* pages = nullptr;
    QString searchName;
};
