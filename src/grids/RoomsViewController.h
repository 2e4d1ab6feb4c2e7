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
    UnclaimedUserViewController* UnclaimedUser() const;

private:
    QPointer<RoomListsViewController> lists;
    QPointer<UnclaimedUserViewController> unclaimed;
};
