#include "session/SetingsViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"
#include "session/SetingsViewControllerDelegate.h"

#include <QLabel>
#include <QPushButton>

SetingsViewController::SetingsViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(600, 540), QStringLiteral("设置"));
    setWindowTitle(QStringLiteral("设置"));
    rows = new QWidget(this);
    rows->setGeometry(0, 44, 600, 452);

    // The toolbar along the bottom carries the close control.
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground, true);
    toolbar->setStyleSheet(
        QStringLiteral("#toolbar { background: #e4e9ef; border-top: 1px solid #c9d3de; }"));
    toolbar->setGeometry(0, 496, 600, 44);
    auto* close = new QPushButton(QStringLiteral("关闭"), toolbar);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(520, 6, 70, 32);
    connect(close, &QPushButton::clicked, this, &SetingsViewController::canel);
}

void SetingsViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Inside the dialog's navigation stack the screen is laid under the stack's bar,
    // which shows the title; the toolbar stays at the bottom.
    if (auto* toolbar = findChild<QWidget*>(QStringLiteral("toolbar"), Qt::FindDirectChildrenOnly)) {
        toolbar->setGeometry(0, height() - 44, width(), 44);
    }
    if (auto* title = findChild<QLabel*>(QStringLiteral("titleName"), Qt::FindDirectChildrenOnly)) {
        title->setVisible(!NavigationStack::of(this));
    }
}

void SetingsViewController::tableViewDidSelectRowAtIndexPath(QWidget*, int section, int row) {
    pickedSection = section;
    pickedRow = row;
    QString title;
    if (section == 0 && row == 0 && !roleScreen) {
        title = QStringLiteral("切换角色及岗位");
    } else if (section == 1 && row == 0) {
        title = QStringLiteral("使用反馈");
    } else {
        return;
    }
    // The screens of these rows are built later; for now a titled page stands on the stack.
    auto* screen = new QWidget;
    screen->setWindowTitle(title);
    screen->setAutoFillBackground(true);
    if (section == 0) {
        roleScreen = screen;
    }
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->pushViewController(screen, true);
    } else {
        screen->setParent(this);
        screen->setGeometry(0, 44, 600, 496);
        screen->show();
    }
}

void SetingsViewController::setSetingDelegate(SetingsViewControllerDelegate* shell) {
    setingDelegate = shell;
    setingDelegateObject = dynamic_cast<QObject*>(shell);
    delegateIsObject = setingDelegateObject;
}

SetingsViewControllerDelegate* SetingsViewController::getSetingDelegate() const {
    return delegateIsObject && !setingDelegateObject ? nullptr : setingDelegate;
}

void SetingsViewController::canel() {
    if (getSetingDelegate()) {
        setingDelegate->viewWillDisapper();
    }
    removeView(this);
}
