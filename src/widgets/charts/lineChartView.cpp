#include "widgets/charts/lineChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {
constexpr double kMarginBottom = 40; // points under the plot floor
// The lines, markers and point texts cast a soft shadow down and to the right.
const QColor kShadowColour(24, 116, 205);
const QPointF kShadowOffset(3, 5);
constexpr qreal kShadowBlur = 8;
} // namespace

lineChartView::lineChartView(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void lineChartView::setSeriesColour(int index, const QColor& colour) {
    while (m_data.colorArray.size() <= index) {
        m_data.colorArray.append(QColor());
    }
    m_data.colorArray[index] = colour;
    dataChanged();
}

void lineChartView::paintChart(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(area.topLeft(), QSizeF(area.width(), std::max(0.0, area.height() - m_textRoomBelow)));
    calcScales(frame);
    drawScale(painter, frame);
    drawColumn(painter, frame);
}

void lineChartView::calcScales(const QRectF&) {
    const ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    maxScaleValue = ChartMath::scaleTop(maxValue);
}

void lineChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - kMarginBottom;

    polyline(painter, pen(Qt::black), {{50, 30}, {50, floor + 1}, {w - 10, floor + 1}});
    painter.setFont(ChartFonts::system(12));
    QColor gridColour(Qt::black);
    gridColour.setAlphaF(0.2f);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, 0});
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, floor, floor, 6);
        const QString text = ChartMath::levelText(levels.at(i), false);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        line(painter, pen(gridColour), {50, y}, {w - 10, y});
    }
    maxScaleHeight = 5 * floor / 6;

    const int n = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    m_width = ChartMath::linePointSpacing(m_data.px, n);

    // Category texts rise to the right, turned by 30 degrees about their label's centre.
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 10));
    painter.setPen(Qt::black);
    for (int i = 0; i <= n; ++i) {
        const QString text = m_data.xAxisLabel.value(i);
        if (text.isEmpty()) {
            continue;
        }
        const QRectF label(i * m_width, h - 20, 80, 14);
        const PainterSaver saver(painter);
        painter.translate(label.center());
        painter.rotate(-30);
        painter.drawText(QRectF(-40, -7, 80, 14), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
    }
}

namespace {

// One series as drawn: its points (the axis corner first) and the text at each point.
struct SeriesShape {
    QColor colour;
    QPolygonF points;
    QList<QPair<QPointF, QString>> labels;
};

// The lines, markers and point texts of every series, each in its colour or all in `ink` when
// it is valid.
void drawSeries(QPainter& painter, const QList<SeriesShape>& shapes, const QColor& ink = QColor()) {
    const ChartPaint::PainterSaver saver(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(ChartFonts::system(10));
    constexpr qreal kLineWidth = 1.5;
    for (const SeriesShape& shape : shapes) {
        const QColor colour = ink.isValid() ? ink : shape.colour;
        const QPolygonF& points = shape.points;
        // The line is drawn as what a round-capped, round-joined stroke is: flat-capped segments,
        // which the rasteriser draws on its fast road for straight lines, and a dot of the pen's
        // width at every point. Stroked as one path it took some 30 times longer.
        painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::FlatCap));
        for (qsizetype j = 1; j < points.size(); ++j) {
            painter.drawLine(points.at(j - 1), points.at(j));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const QPointF& point : points) {
            painter.drawEllipse(point, kLineWidth / 2, kLineWidth / 2);
        }
        // The markers: a small circle round each point.
        painter.setPen(QPen(colour, kLineWidth));
        painter.setBrush(Qt::NoBrush);
        for (qsizetype j = 1; j < points.size(); ++j) {
            const QPointF& point = points.at(j);
            painter.drawEllipse(QRectF(point.x() - 1.5, point.y() - 1.5, 3, 3));
        }
        painter.setPen(colour);
        for (const auto& [topLeft, text] : shape.labels) {
            if (!text.isEmpty()) {
                ChartFonts::drawTextAt(painter, topLeft, text);
            }
        }
    }
}

} // namespace

void lineChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    const double h = rect.height();
    const ChartGroups& groups = m_data.groupData;
    if (groups.isEmpty()) {
        return;
    }

    QList<SeriesShape> shapes;
    const QPointF corner = ChartMath::lineAxisCorner(h);
    for (int k = 0; k < groups.size(); ++k) {
        const QVariantList& series = groups.at(k);
        const QVariantList texts = m_data.dataArray.value(k);
        if (series.isEmpty()) {
            continue;
        }
        // Each segment runs from the previous point; the first one from the axis corner.
        SeriesShape shape{k == 0 ? color1() : color2(), {corner}, {}};
        for (int j = 0; j < series.size(); ++j) {
            const QPointF point = ChartMath::linePoint(j, m_width, h, ChartMath::floatValue(series.at(j)),
                                                       maxScaleValue, maxScaleHeight);
            shape.points.append(point);
            // A missing text reads "(null)" and is left out, and so is a reply's "null" figure.
            QString shown = ChartMath::objectText(texts.value(j));
            if (shown == QLatin1String("(null)") || shown == QLatin1String("null")) {
                shown.clear();
            }
            shape.labels.append({ChartMath::linePointTextTopLeft(j, m_width, point.y(), k), shown});
        }
        shapes.append(shape);
    }

    // What the lines, markers and texts cover casts a soft shadow; the series are then drawn over
    // it.
    ChartPaint::paintSoftShadow(painter, rect.size(), kShadowColour, kShadowBlur, kShadowOffset,
                                [&shapes](QPainter& cover) { drawSeries(cover, shapes, Qt::black); });
    drawSeries(painter, shapes);
}
