#include "customers/MyServController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "customers/ServViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"

MyServController::MyServController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的用户"));
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

void MyServController::viewDidLoad() {
    if (SettingsStore::string(SettingsKey::userChange) == QLatin1String("yes")) {
        SettingsStore::setString(SettingsKey::userChange, QStringLiteral("no"));
    } else {
        qType = QStringLiteral("search");
    }
}

void MyServController::canel() {
    if (qType != QLatin1String("search")) {
        QWidget* container = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        if (QWidget* panel = viewWithTag(container, ContainerTag::kUserChangePanel)) {
            showDialogView(panel, QRect(0, 0, 300, 698), 285, -1);
        }
    }
    removeView(servCard);
    removeView(this);
}

ServViewController* MyServController::servView() const {
    return servCard;
}

void MyServController::setServView(ServViewController* card) {
    servCard = card;
}
