#include "managerhome/ManagerHomePageViewController.h"

#include "core/HomePageViewControllerDelegate.h"
#include "managerhome/BUPOViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

namespace {

const QPoint kStripOrigin(10, 548); // points

} // namespace

ManagerHomePageViewController::ManagerHomePageViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(957, 698), QStringLiteral("区域经理首页"));
    ViewDidLoad::onFirstShow(this, [this] { reloadView(QVariant()); });
}

// A reload lays a new strip in place of the one shown so far, so that the
// strip reads the stored shortcuts again and never stacks up.
void ManagerHomePageViewController::reloadView(const QVariant&) {
    removeView(bupo);
    bupo = new BUPOViewController(this);
    bupo->move(kStripOrigin);
    bupo->setDelegateManagerHome(this);
    bupo->show();
}

void ManagerHomePageViewController::ShortcutDo() {
    if (HomePageViewControllerDelegate* shell = delegate.get()) {
        shell->viewAWillDoThisActionQ();
    }
}
