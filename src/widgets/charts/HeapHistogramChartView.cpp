/*
 * Paints flat stacked columns over a value scale in three steps that hand over through fields.
 * calcScales turns the stacks' sums into the scale and the bottom margin, drawScale draws axes,
 * level figures and category names and leaves the column width behind, and drawColumn stacks the
 * segments with that width and margin. Everything is worked out again from m_data on each paint,
 * so the order in paintChart has to stay.
 */
#include "widgets/charts/HeapHistogramChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kPlotTop = 30;  // y where every column ends
constexpr double kTextRise = 30; // a value text's top above its segment's height
const QColor kHighlight(255, 100, 88);
} // namespace

HeapHistogramChartView::HeapHistogramChartView(const QRect& frame, QWidget* parent)
    : ChartView(frame, parent) {}

void HeapHistogramChartView::paintChart(QPainter& painter, const QRectF& area) {
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void HeapHistogramChartView::calcScales(const QRectF&) {
    const ChartMath::ValueRange range = ChartMath::stackSumRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::stackedScale(range, m_data.chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    // The scale follows the stacks' sums, but a single negative segment already makes the chart
    // one with negative values (the deeper bottom margin).
    isLessZero = ChartMath::valueRange(m_data.groupData).isLessZero();
    // Both drawing steps derive the floor from this margin. At a height of 300 the floor is 240
    // and the plot 210 high, or 220 and 190 with the deeper margin.
    MARGIN_BOTTOM = isLessZero ? 80 : 60;
}

void HeapHistogramChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - MARGIN_BOTTOM;

    // The axis runs one point under the floor, so that columns standing on the floor leave it
    // uncovered.
    polyline(painter, pen(Qt::black), {{50, 30}, {50, floor + 1}, {w - 10, floor + 1}});
    const bool percent = ChartMath::isPercentType(m_data.chartYType);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(12));
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, floor, floor - kPlotTop, 5);
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        // Right-aligned against the axis: a text 20 wide starts at x 28 and ends at 48, two points
        // short of the axis at 50.
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        if (i > 0) {
            line(painter, pen(grey(), 1, true), {50, y}, {w - 10, y});
        }
    }

    // Kept in a field because drawColumn needs it too.
    columnWidth =
        ChartMath::stackedColumnWidth(w, ChartMath::firstFilledCount(m_data.groupData), m_data.addDistance);

    // Centres follow the number of names here and the number of stacks in drawColumn, so names
    // stand under their columns when both lists are equally long.
    const int L = int(m_data.xAxisLabel.size());
    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int j = 0; j < L; ++j) {
        const QString& text = m_data.xAxisLabel.at(j);
        const QRectF label =
            ChartMath::categoryLabelRect(ChartMath::categoryCentre(j, L, 60, w), text, h, isLessZero);
        textInRect(painter, label, Qt::AlignLeft, text, true);
    }
}

void HeapHistogramChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    const double plotHeight = h - MARGIN_BOTTOM - kPlotTop;
    const double floor = std::trunc(h - MARGIN_BOTTOM);
    const int stacks = int(m_data.groupData.size());
    const bool highlight = !m_data.needChangeColorIndex.isEmpty();
    // -1 matches no segment, as j starts at 0.
    const int highlightIndex = highlight ? ChartMath::optionInt(m_data.needChangeColorIndex) : -1;
    painter.setFont(ChartFonts::system(12));

    for (int k = 0; k < stacks; ++k) {
        const QVariantList& stack = m_data.groupData.at(k);
        const double x = ChartMath::categoryCentre(k, stacks, 60, w) - columnWidth / 2;
        // A stack that sums to 0 has no shares and draws nothing.
        const QList<double> heights = ChartMath::stackHeights(stack, plotHeight);
        double running = 0;
        for (int j = 0; j < heights.size(); ++j) {
            const double height = heights.at(j);
            // Height used up so far, this segment included; its top is the floor less this sum.
            // With a floor of 240, heights 70 and 140 fill 170 to 240 and then 30 to 170.
            running += height;
            if (height == 0) {
                continue;
            }
            const QColor colour =
                highlight && highlightIndex == j ? kHighlight : ChartMath::seriesFaces(j).front;
            // A negative height gives an upside-down rectangle, which normalized() turns over: a
            // first segment of -20 on a floor of 240 fills 240 to 260.
            painter.fillRect(QRectF(x, floor - running, columnWidth, height).normalized(), colour);
            if (m_data.isNeedShowData) {
                // Measured from the floor by the segment's own height, not by where it lies.
                const QString text = ChartMath::valueText(stack.at(j), m_data.isNeedShowFloatData);
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(
                    painter,
                    ChartMath::valueTextTopLeft(x + columnWidth, floor - height,
                                                ChartFonts::textWidth(painter.font(), text),
                                                ChartMath::floatValue(stack.at(j)), kTextRise),
                    text);
            }
        }
    }
}
