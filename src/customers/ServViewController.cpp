#include "customers/ServViewController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

ServViewController::ServViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("用户详情"));
    ViewDidLoad::onFirstShow(this, [this] { subscriberId = SettingsStore::string(SettingsKey::servIdKey); });
}

void ServViewController::canel() {
    if (SettingsStore::string(SettingsKey::gridLoadingMode) == QLatin1String("map")) {
        showDialogView(this, rect(), 150, 768);
        return;
    }
    if (QWidget* list = siblingWithTag(this, ContainerTag::kSubscriberList)) {
        showDialogView(list, QRect(0, 0, 300, list->height()), 285, -1);
    }
    if (SettingsStore::string(SettingsKey::isFromWarn) != QLatin1String("isWaring")) {
        if (QWidget* list = siblingWithTag(this, ContainerTag::kWarningQueryList)) {
            showDialogView(list, QRect(0, 0, 300, list->height()), 285, -1);
        }
    }
    showDialogView(this, rect(), 1024, 0);
}
