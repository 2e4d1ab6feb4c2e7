#pragma once

#include "core/Request.h"
#include "knowledge/AddInfoViewController.h"
#include "knowledge/InfoDetailViewController.h"
#include "platform/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class PagedList;
class PullingRefreshTableView;
class QLineEdit;
class QPushButton;

// The market information list, menu entry "myInfo" at tag 90009: a narrow panel
// that pages through the items listed for the manager, or, after a search, the
// items found by name (every later page follows the search field as it reads
// then). A row opens the item's detail beside the list and "+" the form of a new
// item; one side panel at a time, and the panels go with the list. The menu's
// overlay goes after each page. Coming on screen after an accepted new item
// ("myinfo" = "sumbit"), the list starts again at page 1.
class MyInfoViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;    // points
    static constexpr int kHeight = 698;   // points
    static constexpr int kRowHeight = 95; // points
    static constexpr int kPanelX = 290;   // points: where a side panel comes to rest
    static constexpr int kRestingX = 285; // points: the list alone in the menu
    static constexpr int kRestingY = -1;  // points

    explicit MyInfoViewController(QWidget* parent = nullptr);
    ~MyInfoViewController() override;

    QLineEdit* searchInfo = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* addButton = nullptr;
    QWidget* showView = nullptr;
    // "yes" while browsing, "no" from the first accepted search on.
    QString isLoad = QStringLiteral("yes");

    PullingRefreshTableView* table() const;
    int pageNumber() const;
    QString lastMessage() const;
    const QStringList& ids() const { return listId; }
    const QStringList& names() const { return listName; }
    const QStringList& dates() const { return listData; }
    const QStringList& managers() const { return listLink; }
    InfoDetailViewController* detailPanel() const { return info; }
    AddInfoViewController* formPanel() const { return infoView; }

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void search();
    void addInfo();
    void openDetail(int row);
    void canel();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void setUpRefreshView();
    void viewDidAppear();
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    QWidget* container();
    void clearPanels();
    void slideBeside(QWidget* panel);

    PagedList* pages = nullptr;
    QStringList listId, listName, listData, listLink;
    QPointer<InfoDetailViewController> info;
    QPointer<AddInfoViewController> infoView;
    bool appeared = false;
};
