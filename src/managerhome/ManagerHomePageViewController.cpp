#include "managerhome/ManagerHomePageViewController.h"

#include "core/HomePageViewControllerDelegate.h"
#include "platform/StandIn.h"

ManagerHomePageViewController::ManagerHomePageViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(957, 698), QStringLiteral("区域经理首页"));
}

void ManagerHomePageViewController::reloadView(const QVariant&) {}

void ManagerHomePageViewController::ShortcutDo() {
    if (HomePageViewControllerDelegate* shell = delegate.get()) {
        shell->viewAWillDoThisActionQ();
    }
}
