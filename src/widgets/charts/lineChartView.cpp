#include "widgets/charts/lineChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {
constexpr double kMarginBottom = 40; // points under the plot floor
constexpr double kFirstPoint = 60;   // x of the first point
// The shadow colour 24, 116, 205 at 30 % over white.
const QColor kShadowTint(185, 213, 240);
const QPointF kShadowOffset(3, 5);
} // namespace

lineChartView::lineChartView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void lineChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void lineChartView::calcScales(const QRectF&) {
    const ChartMath::ValueRange range = ChartMath::valueRange(m_groupData);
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
    for (int i = 0; i <= 5; ++i) {
        const double y = floor - i * floor / 6;
        const QString text = QString::number(ChartMath::intValue(std::ceil(i * maxScaleValue / 5)));
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        line(painter, pen(gridColour), {50, y}, {w - 10, y});
    }
    maxScaleHeight = 5 * floor / 6;

    const int n = m_groupData.isEmpty() ? 0 : int(m_groupData.first().size());
    m_width = ChartMath::linePointSpacing(m_px, n);

    // Category texts rise to the right, turned by 30 degrees about their label's centre.
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 10));
    painter.setPen(Qt::black);
    for (int i = 0; i <= n; ++i) {
        const QString text = m_xAxisLabel.value(i);
        if (text.isEmpty()) {
            continue;
        }
        const QRectF label(i * m_width, h - 20, 80, 14);
        painter.save();
        painter.translate(label.center());
        painter.rotate(-30);
        painter.drawText(QRectF(-40, -7, 80, 14), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
        painter.restore();
    }
}

void lineChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    const double h = rect.height();
    const double floor = std::trunc(h - kMarginBottom);
    const QPointF corner(50, h - 39);
    painter.setFont(ChartFonts::system(10));

    for (int k = 0; k < m_groupData.size(); ++k) {
        const QColor colour = k == 0 ? m_color1 : m_color2;
        const QVariantList& series = m_groupData.at(k);
        const QVariantList texts = m_dataArray.value(k);
        QPolygonF segments{corner};
        QList<QPair<QPointF, QString>> labels;
        for (int j = 0; j < series.size(); ++j) {
            const double v = ChartMath::floatValue(series.at(j));
            const QPointF point(kFirstPoint + j * m_width,
                                maxScaleValue != 0 ? floor - v / maxScaleValue * maxScaleHeight : floor);
            // Each segment runs from the previous point (the axis corner for the first one).
            segments.append(point);

            // A missing text reads "(null)" and is left out, and so is a reply's "null" figure.
            QString shown = ChartMath::objectText(texts.value(j));
            if (shown == QLatin1String("(null)") || shown == QLatin1String("null")) {
                shown.clear();
            }
            const double ty = k == 0 ? point.y() + 2 : point.y() - 20;
            labels.append({QPointF(55 + j * m_width, ty), shown});
        }
        if (series.isEmpty()) {
            continue;
        }

        // The shadow: a copy of the line offset down and to the right in a light tint of the shadow
        // colour. An opaque tint keeps the paint within a frame, where a translucent blurred
        // stroke of a long zigzag line would not.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kShadowTint, 1));
        for (int i = 1; i < segments.size(); ++i) {
            painter.drawLine(segments.at(i - 1) + kShadowOffset, segments.at(i) + kShadowOffset);
        }
        QPen linePen(colour, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        linePen.setMiterLimit(1);
        painter.setPen(linePen);
        // Segment by segment: a single polyline of a zigzag line is many times slower to stroke.
        // The segments have flat ends, which cost far less than round ones; each joint lies under
        // the point's marker, which rounds it off.
        for (int i = 1; i < segments.size(); ++i) {
            painter.drawLine(segments.at(i - 1), segments.at(i));
        }
        for (int i = 1; i < segments.size(); ++i) { // the markers, one per point
            painter.drawEllipse(QRectF(segments.at(i).x() - 1.5, segments.at(i).y() - 1.5, 3, 3));
        }

        // The shadow stays in force for the texts too.
        for (const auto& [topLeft, text] : labels) {
            if (text.isEmpty()) {
                continue;
            }
            painter.setPen(kShadowTint);
            ChartFonts::drawTextAt(painter, topLeft + kShadowOffset, text);
            painter.setPen(colour);
            ChartFonts::drawTextAt(painter, topLeft, text);
        }
    }
}
