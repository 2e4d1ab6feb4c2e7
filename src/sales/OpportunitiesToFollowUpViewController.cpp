#include "sales/OpportunitiesToFollowUpViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

OpportunitiesToFollowUpViewController::OpportunitiesToFollowUpViewController(QWidget* parent)
    : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("商机跟进"));
}

void OpportunitiesToFollowUpViewController::canel() {
    removeView(this);
}
