#include "grids/GridViewController.h"

#include "core/ContainerTags.h"
#include "grids/BuildingsViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"

GridViewController::GridViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("网格详情"));
    id = SettingsStore::string(QStringLiteral("gridIdKey"));
    name = SettingsStore::string(QStringLiteral("gridLabelName"));
}

void GridViewController::canel() {
    if (QWidget* list = siblingWithTag(this, ContainerTag::kGridList)) {
        showDialogView(list, QRect(0, 0, 300, list->height()), 285, -1);
    }
    removeView(this);
}

BuildingsViewController* GridViewController::build() const {
    return buildings;
}
