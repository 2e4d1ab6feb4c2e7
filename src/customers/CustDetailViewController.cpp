#include "customers/CustDetailViewController.h"

#include "customers/ServViewController.h"
#include "platform/StandIn.h"

CustDetailViewController::CustDetailViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("客户明细"));
}

ServViewController* CustDetailViewController::servView() const {
    return servCard;
}

void CustDetailViewController::setServView(ServViewController* card) {
    servCard = card;
}
