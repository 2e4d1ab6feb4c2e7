#pragma once

// Small drawing pieces that several chart views use in the same way.

#include "widgets/charts/ChartMath.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSizeF>
#include <QStringList>

#include <functional>

namespace ChartPaint {

// Keeps the painter's state for the length of a scope: saved when made, restored when it ends,
// however the scope is left.
class PainterSaver {
public:
    explicit PainterSaver(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterSaver() { m_painter.restore(); }
    PainterSaver(const PainterSaver&) = delete;
    PainterSaver& operator=(const PainterSaver&) = delete;

private:
    QPainter& m_painter;
};

// Grey of the axes and grid: 50 % white.
QColor grey();

// A line pen; dashed means 2 points on, 3 off.
QPen pen(const QColor& colour, qreal width = 1, bool dashed = false);

// Lines without antialiasing, as the axes and grid are drawn.
void line(QPainter& painter, const QPen& pen, QPointF from, QPointF to);
void polyline(QPainter& painter, const QPen& pen, std::initializer_list<QPointF> points);

// A pseudo-3-D column: the front face from top to the base line y0, a side face and a top face
// set back by depth to the upper right. A negative column (top below y0) has its top face at y0.
struct Column {
    double x = 0;
    double top = 0;
    double width = 0;
    double base = 0;
    double depth = 10;
};
void frontFace(QPainter& painter, const Column& column, const QColor& colour);
void sideFace(QPainter& painter, const Column& column, const QColor& colour);
void topFace(QPainter& painter, const Column& column, const QColor& colour);

// A soft shadow under a chart of `size` points: what `draw` draws (in the chart's points) is
// blurred over about `blur` points, filled with `colour` and painted onto `painter`, moved by
// `offset`. Only the alpha of the drawing counts, and no image of the chart's full size is made.
void paintSoftShadow(QPainter& painter, const QSizeF& size, const QColor& colour, qreal blur, QPointF offset,
                     const std::function<void(QPainter&)>& draw);

// The lines a wrapping label of the box's size shows: the text broken at word boundaries (between
// any two Chinese characters, within a word too long for the width), as many whole lines as the
// box is tall enough for, and at least one. When text is left over, the last line shown ends in
// an ellipsis.
QStringList wrappedLines(const QFont& font, const QString& text, const QSizeF& box);

// Text in a label rectangle, vertically centred. Without wrap it is one line, cut with an
// ellipsis when too long; with wrap it is the wrappedLines() of the rectangle. Lines are drawn
// whole: a line one box high may stand a little above and below a box lower than the font.
void textInRect(QPainter& painter, const QRectF& rect, int alignment, const QString& text, bool wrap = false);

} // namespace ChartPaint
