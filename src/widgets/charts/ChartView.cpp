#include "widgets/charts/ChartView.h"

ChartView::ChartView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.paint(*this, painter, [this](QPainter& picture) { paintChart(picture, QRectF(rect())); });
}
