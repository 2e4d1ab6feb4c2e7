#include "widgets/charts/ChartView.h"

ChartView::ChartView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_picture.paint(*this, painter, [this](QPainter& picture) {
        // The chart is laid out in its unscaled frame and the painter shrinks it into the view.
        picture.scale(m_scale, m_scale);
        paintChart(picture, QRectF(0, 0, layoutWidth() / m_scale, height() / m_scale));
    });
}
