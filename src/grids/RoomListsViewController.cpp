#include "grids/RoomListsViewController.h"

#include "grids/UnclaimedUserViewController.h"
#include "platform/StandIn.h"

RoomListsViewController::RoomListsViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("房间用户"));
}

UnclaimedUserViewController* RoomListsViewController::UnclaimedUser() const {
    return unclaimed;
}

void RoomListsViewController::setUnclaimedUser(UnclaimedUserViewController* screen) {
    unclaimed = screen;
}
