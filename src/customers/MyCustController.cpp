#include "customers/MyCustController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyCustController::MyCustController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的客户"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyCustController::canel() {
    removeView(this);
}
