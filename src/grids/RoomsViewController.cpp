#include "grids/RoomsViewController.h"

#include "grids/RoomListsViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/StandIn.h"

RoomsViewController::RoomsViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("房间"));
}

RoomListsViewController* RoomsViewController::roomLists() const {
    return lists;
}

UnclaimedUserViewController* RoomsViewController::UnclaimedUser() const {
    return unclaimed;
}

void RoomsViewController::setRoomLists(RoomListsViewController* screen) {
    lists = screen;
}

void RoomsViewController::setUnclaimedUser(UnclaimedUserViewController* screen) {
    unclaimed = screen;
}
