#include "session/SetingsViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"
#include "session/SetingsViewControllerDelegate.h"

SetingsViewController::SetingsViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(600, 540), QStringLiteral("设置"));
    rows = new QWidget(this);
    rows->setGeometry(0, 44, 600, 496);
}

void SetingsViewController::tableViewDidSelectRowAtIndexPath(QWidget*, int section, int row) {
    pickedSection = section;
    pickedRow = row;
    if (section == 0 && row == 0 && !roleScreen) {
        roleScreen = new QWidget(this);
        roleScreen->setGeometry(0, 44, 600, 496);
        roleScreen->show();
    }
}

void SetingsViewController::canel() {
    if (setingDelegate) {
        setingDelegate->viewWillDisapper();
    }
    removeView(this);
}
