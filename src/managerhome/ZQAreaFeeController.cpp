#include "managerhome/ZQAreaFeeController.h"

#include "platform/StandIn.h"

#include <QPushButton>

ZQAreaFeeController::ZQAreaFeeController(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(kWidth, kHeight), QStringLiteral("区域收入"));
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setGeometry(10, 7, 60, 30);
    connect(back, &QPushButton::clicked, this, &ZQAreaFeeController::btnToBack);
}

void ZQAreaFeeController::btnToBack() {
    if (ZQAreaFeeControllerDelegate* host = delegate.get()) {
        host->btnToZQAreaFeeBack();
    }
}
