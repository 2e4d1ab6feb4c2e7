/*
 * Draws a red and blue column chart with a look of depth from the figures held in m_data.
 * paintChart fills the ground, then draws title and legend; after that calcScales works out the
 * column width and top value, drawScale draws the axes and sets maxScaleHeight, and drawColumn
 * turns values into columns with all three. The steps hand these results on through members, so
 * changing their order would leave a later step with stale figures. Apart from the ground fill,
 * only the width and height of the area are read, so positions count from 0,0.
 */
#include "widgets/charts/NTChartView1.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
const QColor kLegendBar = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
const QColor kLegendShadow(120, 120, 120);
const QColor kTitleShadow = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.8f);
// The side faces are darker and the top faces lighter than the plain red or blue front, which is
// what makes a flat drawing look solid.
const QColor kRedSide = QColor::fromRgbF(0.7f, 0, 0);
const QColor kBlueSide = QColor::fromRgbF(0, 0, 0.7f);
const QColor kRedTop = QColor::fromRgbF(1, 0.4f, 0.4f);
const QColor kBlueTop = QColor::fromRgbF(0.4f, 0.4f, 1);
} // namespace

NTChartView1::NTChartView1(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void NTChartView1::paintChart(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, ChartPaint::grey());
    drawTitle(painter, area);
    drawLegend(painter, area);
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void NTChartView1::drawTitle(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 15));
    painter.setPen(kTitleShadow);
    // The shadow goes down first, 2 right and 2 down, so that the white title covers most of it.
    // value() gives an empty text when the list is too short, so missing titles need no check.
    ChartPaint::textInRect(painter, QRectF(2, 2, w, 35), Qt::AlignHCenter, m_data.chartTitle.value(0));
    painter.setPen(Qt::white);
    ChartPaint::textInRect(painter, QRectF(0, 0, w, 35), Qt::AlignHCenter, m_data.chartTitle.value(0));
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 12));
    painter.setPen(ChartPaint::grey());
    ChartPaint::textInRect(painter, QRectF(0, 30, w, 35), Qt::AlignHCenter, m_data.chartTitle.value(1));
}

void NTChartView1::drawLegend(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    painter.fillRect(QRectF(102, h - 38, w - 200, 24), kLegendShadow);
    painter.fillRect(QRectF(100, h - 40, w - 200, 24), kLegendBar);
    if (m_data.groupTitle.isEmpty()) {
        return;
    }
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 12));
    // The strip is shared out evenly: with w = 810 and two titles the step is 300, so the entries
    // start at 105 and 405.
    const double step = (w - 210) / m_data.groupTitle.size();
    for (int i = 0; i < m_data.groupTitle.size(); ++i) {
        const double x = 105 + i * step;
        // The rule is the one drawColumn uses, first series red and later ones blue, so the two
        // must change together.
        painter.fillRect(QRectF(x, h - 32, 10, 10), i == 0 ? Qt::red : Qt::blue);
        painter.setPen(ChartPaint::grey());
        ChartPaint::textInRect(painter, QRectF(x + 15, h - 37, w, 18), Qt::AlignLeft,
                               m_data.groupTitle.at(i));
    }
}

// The number of categories n is taken from the first series alone. Each category gets a third of
// its share of the width, split 80 to 20: with a width of 700 and n = 4, 600 / 12 is 50, so
// columnWidth is 40 and sideWidth 10. Without categories both are 0, which avoids a division by
// zero.
void NTChartView1::calcScales(const QRectF& rect) {
    const ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const int n = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    maxScaleValue = ChartMath::scaleTop(maxValue);
    columnWidth = n > 0 ? 0.8 * (rect.width() - 100) / (3.0 * n) : 0;
    sideWidth = n > 0 ? 0.2 * (rect.width() - 100) / (3.0 * n) : 0;
}

void NTChartView1::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double P = h - 60;

    polyline(painter, pen(Qt::black), {{90, 60}, {90, h - 59}, {w - 10, h - 59}});
    // The back lines are the front axes moved 10 right and 10 up, the same depth that drawColumn
    // gives its columns.
    polyline(painter, pen(Qt::black, 1, true), {{100, 50}, {100, h - 69}, {w, h - 69}});

    const QFont digital = ChartFonts::named(QStringLiteral("DBLCDTempBlack"), 12);
    painter.setFont(digital);
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, P, P, 6);
        const QString text = m_data.yAxisLabel.value(i);
        painter.setPen(Qt::black);
        // Starting the text its own width left of 80 lines up the right ends of all figures, 10
        // short of the axis.
        ChartFonts::drawTextAt(painter, {80 - ChartFonts::textWidth(digital, text), y - 10}, text);
        line(painter, pen(Qt::black), {90, y}, {87, y});
        line(painter, pen(Qt::black, 1, true), {90, y}, {100, y - 10});
        line(painter, pen(Qt::black, 1, true), {100, y - 10}, {w, y - 10});
    }
    // A value equal to maxScaleValue gets five sixths of P: h = 360 gives P = 300 and a height of
    // 250.
    maxScaleHeight = 5 * P / 6;

    const int n = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 16));
    painter.setPen(Qt::black);
    for (int i = 0; i <= n; ++i) {
        // The step of 60 + columnWidth must match the category step in drawColumn, or labels drift
        // away from their columns.
        textInRect(painter, QRectF(110 + i * (60 + columnWidth), h - 55, w, 14), Qt::AlignLeft,
                   m_data.xAxisLabel.value(i));
    }
}

void NTChartView1::drawColumn(QPainter& painter, const QRectF& rect) {
    const double h = rect.height();
    const QFont digital = ChartFonts::named(QStringLiteral("DBLCDTempBlack"), 16);
    const double textHeight = QFontMetricsF(digital).height();
    painter.setFont(digital);
    for (int k = 0; k < m_data.groupData.size(); ++k) {
        const QVariantList& series = m_data.groupData.at(k);
        const bool red = k == 0;
        for (int j = 0; j < series.size(); ++j) {
            const double v = ChartMath::floatValue(series.at(j));
            const double H = maxScaleValue != 0 ? maxScaleHeight * v / maxScaleValue : 0;
            const double top = (h - 60) - H;
            // Categories lie 60 + columnWidth apart and series columnWidth apart: with columnWidth
            // 40, category 1 starts at 200 for the first series and 240 for the second.
            const double x = 100 + j * (60 + columnWidth) + k * columnWidth;

            painter.setPen(Qt::black);
            ChartFonts::drawTextAt(painter, {x + 20, top - textHeight - 24}, ChartMath::decimalText(v));
            const ChartPaint::Column column{x, top, columnWidth, h - 60, 10};
            ChartPaint::frontFace(painter, column, red ? Qt::red : Qt::blue);
            // Columns lower than the depth of 10, including zero and negative values, get a front
            // face only.
            if (H >= 10) {
                ChartPaint::sideFace(painter, column, red ? kRedSide : kBlueSide);
                ChartPaint::topFace(painter, column, red ? kRedTop : kBlueTop);
            }
        }
    }
}
