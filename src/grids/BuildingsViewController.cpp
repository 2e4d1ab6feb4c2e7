#include "grids/BuildingsViewController.h"

#include "grids/RoomsViewController.h"
#include "platform/StandIn.h"

BuildingsViewController::BuildingsViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("楼宇"));
}

RoomsViewController* BuildingsViewController::rooms() const {
    return roomWall;
}

void BuildingsViewController::setRooms(RoomsViewController* screen) {
    roomWall = screen;
}
