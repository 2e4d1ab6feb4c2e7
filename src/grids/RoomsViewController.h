#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Popover;
class QLabel;
class QPushButton;
class RoomListsViewController;
class RoomPanel;
class ScrollView;
class UnclaimedUserViewController;

// The room wall of a building: a legend of the ten room states, then one panel
// per unit (or the building as one block), floors top-down, each room coloured
// by its state. A tapped room opens its subscriber list, or the claim screen
// when the server knows no subscriber in it; the building chooser reloads the
// wall for another building of the grid.
class RoomsViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kBuildingChooserTag = 50003;
    static constexpr double kMapScaleX = 0.688; // the whole building over the map

    explicit RoomsViewController(QWidget* parent = nullptr);
    ~RoomsViewController() override;
    RoomListsViewController* roomLists() const;
    void setRoomLists(RoomListsViewController* screen);
    UnclaimedUserViewController* UnclaimedUser() const;
    void setUnclaimedUser(UnclaimedUserViewController* screen);
    // Takes the room list and the dialogs opened from this wall off the screen.
    void removeDialogs();

    QLabel* titleLabel = nullptr;
    QPushButton* canelButton = nullptr;
    QPushButton* chooserButton = nullptr;
    // The unit's room list (tag 90201): made when a room is first tapped; the
    // dialogs that close it take it off the screen, and the next tap makes it anew.
    QPointer<QWidget> roowListView;
    QPointer<TableView> roomListTable;
    ScrollView* scrollview = nullptr;
    QStringList bulidingList;
    QStringList list;
    // One entry per panel: the panel and its rooms' cellNo and tenementId, in reply order.
    QList<RoomPanel*> panels;
    QList<QStringList> roomRegArray;
    QList<QStringList> array;

    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override { return 80; }

public slots:
    void tableVisable();
    // A room with a record: panel `unit` (0-based), record `room` of that unit.
    void pushToRoomList(int unit, int room);
    void roomListSelected(int row);
    void buildingSelected(int row);
    void canel();
    void handleSwipeFrom();

private:
    struct Loaded {
        QJsonValue buildings;
        QList<QJsonValue> units;
    };

    void buildLayout();
    void addColorExplian();
    void addSubview();
    void dataOnLoad();
    void buildWall(const Loaded& loaded, const QList<int>& units, bool oneBlock);
    void roomStateChanged(const QString& building, const QString& tenementId, const QString& cellNo,
                          const QString& state);
    void askRoom(int unit, int room, bool fromRoomList);
    void roomAnswered(const QJsonValue& reply, int unit, int room, bool fromRoomList);
    void showRoomList(int room);
    void makeRoomListView();
    template <typename Screen> void presentDialog(Screen* screen, bool mapFraming);

    QPointer<RoomListsViewController> lists;
    QPointer<UnclaimedUserViewController> unclaimed;
    QPointer<Popover> popover;
    QPointer<TableView> buildingListTable;
    QWidget* backdrop = nullptr;
    QJsonArray buildingArray;
    int tappedUnit = -1;
};
