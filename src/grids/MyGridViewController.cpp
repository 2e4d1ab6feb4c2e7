#include "grids/MyGridViewController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyGridViewController::MyGridViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的网格"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyGridViewController::canel() {
    removeView(this);
}
