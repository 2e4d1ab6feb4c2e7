#include "customers/CustViewController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "customers/CustExpListController.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

CustViewController::CustViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("客户详情"));
    ViewDidLoad::onFirstShow(this, [this] { customerId = SettingsStore::string(SettingsKey::custIdKey); });
}

void CustViewController::canel() {
    if (SettingsStore::string(SettingsKey::gridLoadingMode) == QLatin1String("map")) {
        showDialogView(this, rect(), 150, 768);
        return;
    }
    for (int tag : {ContainerTag::kCustomerList, ContainerTag::kWarningQueryList}) {
        if (QWidget* list = siblingWithTag(this, tag)) {
            showDialogView(list, QRect(0, 0, 300, list->height()), 285, -1);
        }
    }
    removeView(this);
}

CustExpListController* CustViewController::custSatelliteListView() const {
    return satellites;
}

void CustViewController::setCustSatelliteListView(CustExpListController* list) {
    satellites = list;
}
