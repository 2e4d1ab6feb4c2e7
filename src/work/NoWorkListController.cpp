/*
 * Shows the signed-in manager's dispatched orders in a paged list and keeps at most one order
 * detail beside it. A tap stores the order's hand-over keys, takes away the detail of the previous
 * tap and opens a new one, which reads those keys as it loads.
 */
#include "work/NoWorkListController.h"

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

NoWorkListController::NoWorkListController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { table->setUpRefreshView(); });
}

void NoWorkListController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("已派出未处理工单"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &NoWorkListController::canel);
    // The stored sign-in reply is read anew for each page request, so a page carries the manager
    // id stored at that moment.
    table = new WorkOrderList(
        this, QRect(20, 60, 600, 630), WorkOrderList::Rows::TwoPerRow, Qt::transparent, [](int page) {
            User user;
            user.userInfo(User::storedReply());
            return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QMyWorkNo"))
                .arg(QLatin1StringView("managerId"), user.managerID)
                .arg(QLatin1StringView("pageNum"), page);
        });
    connect(table, &WorkOrderList::recordTapped, this, &NoWorkListController::OnClick);
}

void NoWorkListController::OnClick(int index) {
    // The keys must be written before openBeside; when storing them returns false, a detail
    // already open stays untouched.
    if (!table->rows().storeHandOver(index)) {
        return;
    }
    removeView(detail);
    detail = MyWorkViewController::openBeside(this);
}

void NoWorkListController::canel() {
    // The detail opened from the list goes with it.
    removeView(detail);
    WorkScreenParts::slideOut(this, ContainerTag::kWorkOrderList);
}

MyWorkViewController* NoWorkListController::workView() const {
    return detail;
}
