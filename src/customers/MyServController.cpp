#include "customers/MyServController.h"

#include "core/ContainerTags.h"
#include "customers/ServViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/StandIn.h"
#include "platform/ViewTags.h"

#include <QEvent>

MyServController::MyServController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(300, 698), QStringLiteral("我的用户"));
    StandIn::removeOverlayWhenLoaded(this, ContainerTag::kMenuOverlay);
}

bool MyServController::event(QEvent* event) {
    // The view counts as loaded when it is first placed or shown, so that the mode
    // set right after creation is the one it keeps.
    if (!loaded && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        loaded = true;
        viewDidLoad();
    }
    return QWidget::event(event);
}

void MyServController::viewDidLoad() {
    if (SettingsStore::string(QStringLiteral("userChange")) == QLatin1String("yes")) {
        SettingsStore::setString(QStringLiteral("userChange"), QStringLiteral("no"));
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
