#include "work/MyWorkLogViewController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyWorkLogViewController::MyWorkLogViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("我的日志"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyWorkLogViewController::canel() {
    removeView(this);
}
