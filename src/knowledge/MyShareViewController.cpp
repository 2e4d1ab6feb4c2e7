#include "knowledge/MyShareViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

MyShareViewController::MyShareViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("我的分享"));
}

void MyShareViewController::canel() {
    removeView(this);
}
