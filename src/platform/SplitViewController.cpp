/*
 * Lays out two screens side by side by hand, again after each swap or resize.
 */
#include "platform/SplitViewController.h"

SplitDetailViewController::SplitDetailViewController(QWidget* parent) : QWidget(parent) {}

SplitViewController::SplitViewController(QWidget* parent) : QWidget(parent) {}

void SplitViewController::setMasterViewController(QWidget* newMaster) {
    // Without this check, passing the current screen again would delete it and then use it.
    if (master == newMaster) {
        return;
    }
    delete master.data();
    master = newMaster;
    if (master) {
        master->setParent(this);
        // setParent() hides a widget, so it must be shown again.
        master->show();
    }
    layoutSlots();
}

void SplitViewController::setDetailViewController(QWidget* newDetail) {
    if (detail == newDetail) {
        return;
    }
    delete detail.data();
    detail = newDetail;
    if (detail) {
        detail->setParent(this);
        detail->show();
    }
    layoutSlots();
}

void SplitViewController::resizeEvent(QResizeEvent*) {
    layoutSlots();
}

void SplitViewController::layoutSlots() {
    if (master) {
        master->setGeometry(0, 0, kMasterWidth, height());
    }
    if (detail) {
        // At width 1000 the detail starts at 321 and is 679 wide; below 321 the width is held at
        // 0.
        detail->setGeometry(kMasterWidth + 1, 0, qMax(0, width() - kMasterWidth - 1), height());
    }
}
