/*
 * Shows the pending work orders two to a row and opens the tapped one in a detail screen beside
 * the list. A tap stores the order's hand-over keys before the detail is opened, and each further
 * tap replaces the open detail. Closing takes the detail off and slides the list out.
 */
#include "work/WorkListController.h"

#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/ViewDidLoad.h"
#include "widgets/forms/FormParts.h"
#include "work/MyWorkViewController.h"
#include "work/WorkOrderList.h"
#include "work/WorkScreenParts.h"

#include <QPushButton>

WorkListController::WorkListController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { table->setUpRefreshView(); });
}

void WorkListController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("待处理工单"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &WorkListController::canel);
    table = new WorkOrderList(
        this, QRect(20, 60, 600, 600), WorkOrderList::Rows::TwoPerRow, Qt::transparent, [](int page) {
            // The stored session is read anew for each page, so a request carries the manager
            // signed in at that moment.
            User user;
            user.userInfo(User::storedReply());
            return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QMyWork"))
                .arg(QLatin1StringView("managerId"), user.managerID)
                .arg(QLatin1StringView("pageNum"), page);
        });
    connect(table, &WorkOrderList::recordTapped, this, &WorkListController::OnClick);
}

void WorkListController::OnClick(int index) {
    // An index outside the rows writes nothing, and a detail that is already open stays.
    if (!table->rows().storeHandOver(index)) {
        return;
    }
    removeView(detail);
    detail = MyWorkViewController::openBeside(this);
}

void WorkListController::canel() {
    // The detail opened from the list goes with it.
    removeView(detail);
    WorkScreenParts::slideOut(this, ContainerTag::kWorkOrderList);
}

MyWorkViewController* WorkListController::workView() const {
    return detail;
}
