#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPushButton;
class ServViewController;
class UnclaimedUserViewController;

// The subscribers recorded in one room, two to a row: a subscriber opens its
// card, the claim button the claim screen. The room wall stores the room
// ("tenementId", "cellNo", "buildingId") before it opens the list.
class RoomListsViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit RoomListsViewController(QWidget* parent = nullptr);
    UnclaimedUserViewController* UnclaimedUser() const;
    void setUnclaimedUser(UnclaimedUserViewController* screen);
    ServViewController* servView() const;

    QPushButton* canelButton = nullptr;
    QPushButton* claimButton = nullptr;
    PullingRefreshTableView* table() const { return pages->table(); }
    QStringList paramValue0, paramValue1, paramValue2, paramValue3;

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override { return 90; }

public slots:
    void OnClick(int recordIndex);
    void pushToUnclaimedUser();
    void canel();
    void handleSwipeFrom();

private:
    void buildLayout();
    void setUpRefreshView();
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);

    PagedList* pages = nullptr;
    QPointer<ServViewController> serv;
    QPointer<UnclaimedUserViewController> unclaimed;
};
