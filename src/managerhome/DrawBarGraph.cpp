#include "managerhome/DrawBarGraph.h"

#include "platform/StandIn.h"

DrawBarGraph::DrawBarGraph(QWidget* parent) : QWidget(parent) {
    StandIn::buildLayout(this, QSize(kWidth, kHeight), QStringLiteral("指标详情"));
}
