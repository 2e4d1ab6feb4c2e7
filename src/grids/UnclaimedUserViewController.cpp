#include "grids/UnclaimedUserViewController.h"

#include "platform/StandIn.h"

UnclaimedUserViewController::UnclaimedUserViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("未认领用户"));
}
