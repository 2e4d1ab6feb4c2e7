/*
 * Paints the chart in one pass: background, title, legend, grid with its texts, then the series
 * over the grid. The drawing steps read m_data and take just the width and height of the area, so
 * positions count from the painter's origin. The functions in LineChartScale turn values and
 * indexes into positions; grid and series share one bottom line and one step height, and that is
 * what puts a point level with its axis text.
 */
#include "shell/LineChartView.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kAxisX = 40;    // points from the left edge to the value axis
constexpr double kPointSize = 5; // points across a value's circle
constexpr int kScaleSteps = 7;   // grid lines above the bottom one, texts included
const QColor kShadow(24, 116, 205);

QFont boldFont(int pixels) {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

QFont figureFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(20);
    return font;
}

// A list that is too short falls back to the chart's default colour for that index instead of
// reading past the end.
QColor colourAt(const QList<QColor>& colours, qsizetype index) {
    return index < colours.size() ? colours.at(index) : ChartView::defaultColorForIndex(unsigned(index));
}

} // namespace

namespace LineChartScale {

double bottomLine(double height) {
    return height - 60;
}

// The 120 is 60 points below the bottom line plus 60 above the top step. At height 748 a step is
// 628 / 7, about 89.7 points.
double gridStep(double height) {
    return (height - 120) / kScaleSteps;
}

double categorySpacing(double width, int categories) {
    return categories > 0 ? (width - 50) / categories : 0;
}

// Value 0 lies two steps up and -10 on the bottom line; at height 748, value 10 gives 688 - 4 *
// 89.7, about 329. Values are not clamped, so one below -10 or above 25 falls outside the seven
// steps. drawColumn repeats this formula with small shifts, so a change of scale must reach both.
double valueY(double value, double height) {
    return bottomLine(height) - (value / 5 + 2) * gridStep(height);
}

// Point 0 lies one whole spacing right of the axis, and the point of the last category at width -
// 10, where the axis ends. At width 1024 with 12 categories that is about 121.2 for j = 0 and 1014
// for j = 11.
double pointX(int j, double width, int categories) {
    return (j + 1) * categorySpacing(width, categories) + kAxisX;
}

double columnWidth(double width, int values) {
    return values > 0 ? 0.8 * (width - 50) / (3.0 * values) : 0;
}

} // namespace LineChartScale

LineChartView::LineChartView(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void LineChartView::paintChart(QPainter& painter, const QRectF& area) {
    painter.fillRect(area, Qt::white);
    drawTitle(painter, area);
    drawLegend(painter, area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void LineChartView::drawTitle(QPainter& painter, const QRectF& rect) {
    const double width = rect.width();
    painter.setFont(boldFont(30));
    // The near-white copy goes first, two points right and down, so that the black text lies on
    // top of it.
    painter.setPen(QColor(255, 255, 255, 204));
    painter.drawText(QRectF(2, 2, width, 35), Qt::AlignCenter, m_data.chartTitle.value(0));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, width, 35), Qt::AlignCenter, m_data.chartTitle.value(0));
    painter.setFont(boldFont(25));
    painter.setPen(Qt::gray);
    painter.drawText(QRectF(0, 30, width, 35), Qt::AlignCenter, m_data.chartTitle.value(1));
}

void LineChartView::drawLegend(QPainter& painter, const QRectF& rect) {
    const double width = rect.width();
    const double height = rect.height();
    painter.fillRect(QRectF(52, height - 28, width - 100, 40), QColor(0, 0, 0, 60));
    painter.fillRect(QRectF(50, height - 30, width - 100, 40), QColor::fromRgbF(0.9, 0.9, 0.9));
    const qsizetype entries = m_data.groupTitle.size();
    double x = 55;
    painter.setFont(boldFont(25));
    for (qsizetype e = 0; e < entries; ++e) {
        painter.fillRect(QRectF(x + 2, height - 20, 20, 20), QColor(0, 0, 0, 60));
        painter.fillRect(QRectF(x, height - 22, 20, 20), colourAt(m_data.colorArray, e));
        painter.setPen(Qt::gray);
        painter.drawText(QRectF(x + 25, height - 27, width, 30), Qt::AlignLeft | Qt::AlignVCenter,
                         m_data.groupTitle.at(e));
        // The cast drops the fraction: at width 1024 four entries stand 228 points apart, not
        // 228.5. Without entries the loop does not run, so there is no division by zero.
        x = x + int((width - 110) / double(entries));
    }
}

void LineChartView::drawScale(QPainter& painter, const QRectF& rect) {
    const double width = rect.width();
    const double height = rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    const QPointF axis[] = {{kAxisX, 60}, {kAxisX, height - 59}, {width - 10, height - 59}};
    painter.drawPolyline(axis, 3);
    const double bottom = LineChartScale::bottomLine(height);
    for (int k = 0; k < kScaleSteps; ++k) {
        const double y = bottom - k * (height - 120) / kScaleSteps;
        painter.setFont(figureFont());
        painter.drawText(QRectF(0, y - 10, 30, 24), Qt::AlignRight | Qt::AlignTop,
                         m_data.yAxisLabel.value(k));
        painter.drawLine(QPointF(kAxisX, y), QPointF(37, y));
        painter.drawLine(QPointF(kAxisX, y), QPointF(width - 10, y));
    }
    const int categories = int(m_data.xAxisLabel.size());
    const double spacing = LineChartScale::categorySpacing(width, categories);
    const int values = int(m_data.groupData.value(0).size());
    painter.setFont(boldFont(20));
    // The count follows the first series, not the labels, and goes one index past its last value;
    // value() gives an empty text for an index beyond the labels.
    for (int j = 0; j <= values; ++j) {
        painter.drawText(QRectF(50 + j * spacing, height - 55, 100, 25), Qt::AlignCenter,
                         m_data.xAxisLabel.value(j));
    }
    painter.restore();
}

void LineChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    const double width = rect.width();
    const double height = rect.height();
    const int categories = int(m_data.xAxisLabel.size());
    const double spacing = LineChartScale::categorySpacing(width, categories);
    const double step = LineChartScale::gridStep(height);
    const double bottom = LineChartScale::bottomLine(height);
    const double cw = LineChartScale::columnWidth(width, int(m_data.groupData.value(0).size()));
    const QLocale locale(QLocale::English);
    for (qsizetype s = 0; s < m_data.groupData.size(); ++s) {
        const QVariantList& series = m_data.groupData.at(s);
        const QColor colour = colourAt(m_data.colorArray, s);
        QList<double> v;
        for (const QVariant& value : series) {
            v.append(value.toDouble());
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, 1));
        for (int j = 0; j < v.size(); ++j) {
            const double y = bottom - 1 - (v[j] / 5 + 2) * step;
            painter.drawEllipse(
                QRectF(LineChartScale::pointX(j, width, categories), y, kPointSize, kPointSize));
        }
        painter.restore();
        // A single value has its circle but no segment, and texts and lines are drawn per segment.
        if (v.size() < 2) {
            continue;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(figureFont());
        const QFontMetricsF metrics(painter.font());
        for (int f = 0; f + 1 < v.size(); ++f) {
            // Whole numbers get no decimals and others get one, and the English locale groups
            // thousands: 12.34 becomes 12.3 and 1234 becomes 1,234.
            const QString text = locale.toString(v[f], 'f', v[f] == std::floor(v[f]) ? 0 : 1);
            const double y = std::floor(bottom) - (v[f] / 5) * step - 2 * step - metrics.height() - 4;
            painter.setPen(colour);
            // drawText takes a baseline, so the ascent is added to put the top of the text at y.
            // Each further series moves its texts right by cw, about 21.6 points at width 1024
            // with 12 values, so equal values of two series do not start at the same place.
            painter.drawText(QPointF(50 + 60 * f + (f + s) * cw, y + metrics.ascent()), text);
            QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setMiterLimit(5);
            // The drop shadow under each segment.
            painter.setPen(QPen(QColor(kShadow.red(), kShadow.green(), kShadow.blue(), 70), 1.5));
            const QPointF from(LineChartScale::pointX(f, width, categories),
                               bottom + 1 - (v[f] / 5) * step - 2 * step);
            const QPointF to(LineChartScale::pointX(f + 1, width, categories),
                             bottom + 1 - (v[f + 1] / 5) * step - 2 * step);
            painter.drawLine(from + QPointF(3, 5), to + QPointF(3, 5));
            painter.setPen(pen);
            // A lead-in without a shadow runs from value 0 on the axis, two steps above the bottom
            // line, to the first point.
            if (f == 0) {
                painter.drawLine(QPointF(kAxisX, bottom - 2 * step),
                                 QPointF(spacing + kAxisX, bottom - (v[0] / 5) * step - 2 * step));
            }
            painter.drawLine(from, to);
        }
        painter.restore();
    }
}
