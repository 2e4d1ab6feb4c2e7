#include "dashboards/operator/SecretaryViewController.h"

#include "platform/StandIn.h"

SecretaryViewController::SecretaryViewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(957, 698), QStringLiteral("营业厅经营"));
}
