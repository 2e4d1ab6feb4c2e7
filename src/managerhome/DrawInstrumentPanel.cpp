#include "managerhome/DrawInstrumentPanel.h"

#include "platform/StandIn.h"

#include <QPushButton>

DrawInstrumentPanel::DrawInstrumentPanel(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(kWidth, kHeight), QStringLiteral("完成率仪表盘"));
    // Two tap areas in place of the income gauge and the development gauges.
    auto* income = new QPushButton(QStringLiteral("年度收入完成占比"), this);
    income->setGeometry(40, 70, 200, 44);
    connect(income, &QPushButton::clicked, this, &DrawInstrumentPanel::onClickZQAreaFee);
    auto* development = new QPushButton(QStringLiteral("发展占比"), this);
    development->setGeometry(290, 70, 200, 44);
    connect(development, &QPushButton::clicked, this, &DrawInstrumentPanel::onClickZQAreaNew);
}

void DrawInstrumentPanel::onClickZQAreaFee() {
    if (DrawInstrumentPanelDelegate* host = delegate.get()) {
        host->btnToZQAreaFee(areaId);
    }
}

void DrawInstrumentPanel::onClickZQAreaNew() {
    if (DrawInstrumentPanelDelegate* host = delegate.get()) {
        host->btnToZQAreaNew(areaId, isMouth);
    }
}
