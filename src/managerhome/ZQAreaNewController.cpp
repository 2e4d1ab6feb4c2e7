#include "managerhome/ZQAreaNewController.h"

#include "platform/StandIn.h"

#include <QPushButton>

ZQAreaNewController::ZQAreaNewController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(kWidth, kHeight), QStringLiteral("区域发展"));
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setGeometry(10, 7, 60, 30);
    connect(back, &QPushButton::clicked, this, &ZQAreaNewController::btnToBack);
}

void ZQAreaNewController::btnToBack() {
    if (ZQAreaNewControllerDelegate* host = delegate.get()) {
        host->btnToZQAreaNewBack();
    }
}
