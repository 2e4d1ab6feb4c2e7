#pragma once

// Small drawing pieces that several chart views use in the same way.

#include "widgets/charts/ChartMath.h"

#include <QPen>

class QPainter;

namespace ChartPaint {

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

// Text in a label rectangle, vertically centred; with wrap, a rectangle tall enough for two lines
// breaks long texts (Chinese included) onto further lines, else the text is one line.
void textInRect(QPainter& painter, const QRectF& rect, int alignment, const QString& text, bool wrap = false);

} // namespace ChartPaint
