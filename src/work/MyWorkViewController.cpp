#include "work/MyWorkViewController.h"

#include "core/SettingsKeys.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

MyWorkViewController::MyWorkViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("工单详情"));
    ViewDidLoad::onFirstShow(this, [this] {
        id = SettingsStore::string(SettingsKey::workIdKey);
        flag = SettingsStore::string(SettingsKey::WorkFlag);
        flagId = SettingsStore::string(SettingsKey::WorkFlagId);
    });
}

void MyWorkViewController::canel() {
    removeView(this);
}
