#include "session/ChangeViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/ViewDidLoad.h"
#include "session/ChangePostController.h"
#include "session/ChangePostListViewController.h"
#include "session/ChangePostlistsViewController.h"
#include "session/ChangeRoleController.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 600;  // points
constexpr int kHeight = 456; // points
// Right of the bar's back button, which is wider here than the bar's own button was.
const QRect kSegmentFrame(100, 7, 460, 30);
} // namespace

ChangeViewController::ChangeViewController(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    // The segment covers the bar's title; the title names the way back from the post lists.
    setWindowTitle(QStringLiteral("切换角色及岗位"));
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

ChangeViewController::~ChangeViewController() {
    // The segment lives in the dialog's bar, which outlives this screen.
    delete segmentControl.data();
}

void ChangeViewController::viewDidLoad() {
    NavigationStack* stack = NavigationStack::of(this);
    QWidget* bar = stack ? stack->navigationTitle()->parentWidget() : this;
    segmentControl = new QWidget(bar);
    segmentControl->setObjectName(QStringLiteral("segment"));
    segmentControl->setGeometry(kSegmentFrame);
    auto* group = new QButtonGroup(segmentControl);
    const QStringList titles{QStringLiteral("切换角色"), QStringLiteral("切换岗位")};
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(titles.at(index), segmentControl);
        button->setObjectName(QStringLiteral("segment%1").arg(index));
        button->setCheckable(true);
        button->setChecked(index == 0);
        button->setGeometry(index * kSegmentFrame.width() / 2, 0, kSegmentFrame.width() / 2,
                            kSegmentFrame.height());
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; border: 1px solid white; background: transparent; "
                           "font-size: 15px; }"
                           "QPushButton:checked { color: #1c5fa8; background: white; }"));
        group->addButton(button, index);
    }
    connect(group, &QButtonGroup::idClicked, this, &ChangeViewController::changeView);
    showSegment(true);
    addRoleView();
}

QPushButton* ChangeViewController::segmentButton(int index) const {
    return segmentControl ? segmentControl->findChild<QPushButton*>(QStringLiteral("segment%1").arg(index))
                          : nullptr;
}

void ChangeViewController::addRoleView() {
    roleView = new ChangeRoleController(this);
    roleView->move(0, 0);
    roleView->show();
}

// The screen that leaves slides kSlide points sideways while the other slides in.
void ChangeViewController::changeView(int index) {
    if (index == 1) {
        if (!postView) {
            postView = new ChangePostController(this);
            postView->delegate = this;
            postView->move(kSlide, 0);
            postView->show();
        }
        selected = 1;
        if (roleView) {
            showDialogView(roleView, roleView->rect(), -kSlide, 0);
        }
        showDialogView(postView, postView->rect(), 0, 0);
    } else if (index == 0) {
        selected = 0;
        if (postView) {
            postView->textFiled->clearFocus();
        }
        if (!roleView) {
            addRoleView();
        }
        if (!postView) {
            return;
        }
        showDialogView(roleView, roleView->rect(), 0, 0);
        showDialogView(postView, postView->rect(), kSlide, 0);
    }
    if (QPushButton* button = segmentButton(selected)) {
        button->setChecked(true);
    }
}

void ChangeViewController::pushToPostListView(const QString& staffName) {
    auto* list = new ChangePostListViewController;
    list->setSeachstring(staffName);
    push(list);
}

void ChangeViewController::pushToPostview(const QString& areaId) {
    auto* list = new ChangePostlistsViewController;
    list->setIdstring(areaId);
    push(list);
}

void ChangeViewController::push(QWidget* list) {
    list->setGeometry(postView ? postView->geometry() : rect());
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->pushViewController(list, true);
        return;
    }
    list->setParent(parentWidget());
    list->show();
    list->raise();
}

// The segment belongs to this screen: it leaves the bar while a post list lies
// on top and comes back with the screen, so the two screens stay reachable.
void ChangeViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showSegment(true);
}

void ChangeViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    showSegment(false);
}

// The segment takes the title's place: the title, whose buttons are transparent,
// would show through it.
void ChangeViewController::showSegment(bool shown) {
    if (!segmentControl) {
        return;
    }
    segmentControl->setVisible(shown);
    if (shown) {
        segmentControl->raise();
    }
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->navigationTitle()->setVisible(!shown);
    }
}
