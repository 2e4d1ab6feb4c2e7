#include "work/MyWorkViewController.h"

#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"

MyWorkViewController::MyWorkViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("工单详情"));
    id = SettingsStore::string(QStringLiteral("workIdKey"));
    flag = SettingsStore::string(QStringLiteral("WorkFlag"));
    flagId = SettingsStore::string(QStringLiteral("WorkFlagId"));
}

void MyWorkViewController::canel() {
    removeView(this);
}
