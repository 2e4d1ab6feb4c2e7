#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The posts found by a staff name, page by page, with a field to search again.
// Tapping a post logs in again as it and keeps the reply as the current session
// ("userInfo") only; the person's last role ("userInfoApp") stays.
class ChangePostListViewController : public QWidget,
                                     public TableViewDataSource,
                                     public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit ChangePostListViewController(QWidget* parent = nullptr);

    // The staff name typed on the post screen; set before the screen is first shown.
    void setSeachstring(const QString& text) { seachstring = text; }

    void search();
    void tableViewDidSelectRowAtIndexPath(int row);
    void doneLoadingTableViewData();
    // The term the current list searches for (the field's text when the list was made).
    QString listTerm() const { return term; }

    QLineEdit* textfield = nullptr;
    QPushButton* searchButton = nullptr;
    QPointer<PullingRefreshTableView> tableRefresh;
    QStringList nameArray;
    QStringList idArray;

    // TableViewDataSource
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    // PullingRefreshTableViewDelegate
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView* tableView) override;

private:
    void buildLayout();
    void viewDidLoad();
    void setUpRefreshView();
    void scheduleLoad();
    void showPage(const QJsonValue& reply);
    void changRole();

    QString seachstring;
    QString term;
    PagingState paging;
    int generation = 0; // raised with every new list, so a pause of an older list loads nothing
    bool reloading = false;
};
