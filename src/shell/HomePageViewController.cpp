#include "shell/HomePageViewController.h"

#include "platform/StandIn.h"

HomePageViewController::HomePageViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(957, 698), QStringLiteral("首页"));
}
