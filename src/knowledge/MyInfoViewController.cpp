#include "knowledge/MyInfoViewController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyInfoViewController::MyInfoViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的信息"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyInfoViewController::canel() {
    removeView(this);
}
