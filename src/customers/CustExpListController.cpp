#include "customers/CustExpListController.h"

#include "customers/CustDetailViewController.h"
#include "platform/StandIn.h"

CustExpListController::CustExpListController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("客户用户列表"));
}

CustDetailViewController* CustExpListController::custListView() const {
    return detail;
}

void CustExpListController::setCustListView(CustDetailViewController* view) {
    detail = view;
}
