#include "sales/SalesPlanViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

SalesPlanViewController::SalesPlanViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("营销派单"));
}

void SalesPlanViewController::canel() {
    removeView(this);
}
