#include "managerhome/DrawMapStandIn.h"

#include "platform/StandIn.h"

DrawMapStandIn::DrawMapStandIn(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(kWidth, kHeight), QStringLiteral("区域地图"));
}
