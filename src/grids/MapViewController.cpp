#include "grids/MapViewController.h"

#include "platform/StandIn.h"

MapViewController::MapViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(954, 698), QStringLiteral("附近"));
}

void MapViewController::initWithBaiduMap() {
    ++built;
}
