#pragma once

#include <QPointer>
#include <QWidget>

class RoomListsViewController;
class UnclaimedUserViewController;

// The room wall of a building (stand-in); it may have opened a room's list or the claim screen.
class RoomsViewController : public QWidget {
    Q_OBJECT
public:
    explicit RoomsViewController(QWidget* parent = nullptr);
    RoomListsViewController* roomLists() const;
    void setRoomLists(RoomListsViewController* screen);
    UnclaimedUserViewController* UnclaimedUser() const;
    void setUnclaimedUser(UnclaimedUserViewController* screen);

private:
    QPointer<RoomListsViewController> lists;
    QPointer<UnclaimedUserViewController> unclaimed;
};
