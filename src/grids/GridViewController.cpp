#include "grids/GridViewController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "grids/BuildingsViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"

GridViewController::GridViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(734, 698), QStringLiteral("网格详情"));
    ViewDidLoad::onFirstShow(this, [this] {
        id = SettingsStore::string(SettingsKey::gridIdKey);
        name = SettingsStore::string(SettingsKey::gridLabelName);
    });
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

void GridViewController::setBuild(BuildingsViewController* screen) {
    buildings = screen;
}
