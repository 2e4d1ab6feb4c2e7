#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The posts found by a staff name, page by page, with a field to search again.
// Tapping a post logs in again as it and keeps the reply as the current session
// ("userInfo") only; the person's last role ("userInfoApp") stays.
class ChangePostListViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit ChangePostListViewController(QWidget* parent = nullptr);

    // The staff name typed on the post screen; set before the screen is first shown.
    void setSeachstring(const QString& text) { seachstring = text; }

    void search();
    void tableViewDidSelectRowAtIndexPath(int row);
    // The term the current list searches for (the field's text when the list was made).
    QString listTerm() const { return term; }

    QLineEdit* textfield = nullptr;
    QPushButton* searchButton = nullptr;
    PullingRefreshTableView* tableRefresh() const { return pages->table(); }
    QStringList nameArray;
    QStringList idArray;

    // TableViewDataSource
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

private:
    void buildLayout();
    void viewDidLoad();
    void setUpRefreshView();
    Request pageRequest(int page) const;
    void changRole();

    QString seachstring;
    QString term;
    PagedList* pages = nullptr;
};
