#include "sales/ContractWarningViewController.h"

#include "core/ContainerTags.h"
#include "platform/DialogPresentation.h"
#include "platform/StandIn.h"

ContractWarningViewController::ContractWarningViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(654, 698), QStringLiteral("合同预警"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void ContractWarningViewController::canel() {
    removeView(this);
}
