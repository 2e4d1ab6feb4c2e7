#include "widgets/charts/ChartPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

namespace ChartPaint {

QColor grey() {
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QPen pen(const QColor& colour, qreal width, bool dashed) {
    QPen result(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (dashed) {
        // Dash lengths of a QPen count in line widths.
        result.setDashPattern({2 / width, 3 / width});
    }
    return result;
}

void line(QPainter& painter, const QPen& pen, QPointF from, QPointF to) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(from, to);
    painter.restore();
}

void polyline(QPainter& painter, const QPen& pen, std::initializer_list<QPointF> points) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    const QPolygonF polygon(points);
    painter.drawPolyline(polygon);
    painter.restore();
}

void frontFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double height = c.base - c.top;
    painter.fillRect(QRectF(c.x, std::min(c.top, c.base), c.width, std::abs(height)), colour);
}

void sideFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double right = c.x + c.width;
    const QPolygonF polygon{QPointF(right, c.top), QPointF(right + c.depth, c.top - c.depth),
                            QPointF(right + c.depth, c.base - c.depth), QPointF(right, c.base)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(polygon);
}

void topFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double y = c.top <= c.base ? c.top : c.base;
    const QPolygonF polygon{QPointF(c.x, y), QPointF(c.x + c.depth, y - c.depth),
                            QPointF(c.x + c.width + c.depth, y - c.depth), QPointF(c.x + c.width, y)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(polygon);
}

void textInRect(QPainter& painter, const QRectF& rect, int alignment, const QString& text, bool wrap) {
    if (text.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(painter.font());
    if (!wrap || rect.height() < 2 * metrics.lineSpacing()) {
        // A label one line high shows one line, cut with an ellipsis when it is too long, and may
        // stand a little above and below its rectangle as the font is taller than some labels.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextDontClip, shown);
        return;
    }
    painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextWrapAnywhere, text);
}

} // namespace ChartPaint
