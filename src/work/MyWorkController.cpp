#include "work/MyWorkController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyWorkController::MyWorkController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的工单"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyWorkController::canel() {
    removeView(this);
}
