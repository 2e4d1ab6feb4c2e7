#pragma once

#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPushButton;
class ServViewController;
class UnclaimedUserViewController;

// The subscribers recorded in one room, two to a row: a subscriber opens its
// card, the claim button the claim screen. The room wall stores the room
// ("tenementId", "cellNo", "buildingId") before it opens the list.
class RoomListsViewController : public QWidget,
                                public TableViewDataSource,
                                public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    explicit RoomListsViewController(QWidget* parent = nullptr);
    UnclaimedUserViewController* UnclaimedUser() const;
    void setUnclaimedUser(UnclaimedUserViewController* screen);
    ServViewController* servView() const;

    QPushButton* canelButton = nullptr;
    QPushButton* claimButton = nullptr;
    PullingRefreshTableView* table() const { return list; }
    QStringList paramValue0, paramValue1, paramValue2, paramValue3;

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override { return 90; }
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView*) override;

public slots:
    void OnClick(int recordIndex);
    void pushToUnclaimedUser();
    void canel();
    void handleSwipeFrom();

private:
    void buildLayout();
    void setUpRefreshView();
    void doneLoadingTableViewData();
    void showPage(const QJsonValue& reply);

    QPointer<PullingRefreshTableView> list;
    PagingState paging;
    QPointer<ServViewController> serv;
    QPointer<UnclaimedUserViewController> unclaimed;
};
