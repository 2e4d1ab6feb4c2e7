#include "widgets/charts/HeapHistogramChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kPlotTop = 30; // y where every column ends
constexpr double kMaxColumn = 30;
const QColor kHighlight(255, 100, 88);
} // namespace

HeapHistogramChartView::HeapHistogramChartView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void HeapHistogramChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void HeapHistogramChartView::calcScales(const QRectF& rect) {
    const ChartMath::ValueRange range = ChartMath::stackSumRange(m_groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::stackedScale(range, m_chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    // The scale follows the stacks' sums, but a single negative segment already makes the chart
    // one with negative values (the deeper bottom margin).
    isLessZero = ChartMath::valueRange(m_groupData).isLessZero();
    const int n = ChartMath::firstFilledCount(m_groupData);
    columnWidth = n > 0 ? 0.8 * (rect.width() - 60) / (3.0 * n) : kMaxColumn;
    MARGIN_BOTTOM = isLessZero ? 80 : 60;
}

void HeapHistogramChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - MARGIN_BOTTOM;

    polyline(painter, pen(Qt::black), {{50, 30}, {50, floor + 1}, {w - 10, floor + 1}});
    const bool percent = ChartMath::isPercentType(m_chartYType);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(12));
    for (int i = 0; i <= 5; ++i) {
        const double y = floor - i * (floor - kPlotTop) / 5;
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        if (i > 0) {
            line(painter, pen(grey(), 1, true), {50, y}, {w - 10, y});
        }
    }

    if (columnWidth > kMaxColumn) {
        columnWidth = kMaxColumn;
    }
    if (m_addDistance.size() >= 2) {
        columnWidth = ChartMath::optionInt(m_addDistance.at(1));
    }

    const int L = int(m_xAxisLabel.size());
    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int j = 0; j < L; ++j) {
        const QString& text = m_xAxisLabel.at(j);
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
    const int stacks = int(m_groupData.size());
    const bool highlight = !m_needChangeColorIndex.isEmpty();
    const int highlightIndex = highlight ? ChartMath::optionInt(m_needChangeColorIndex) : -1;
    painter.setFont(ChartFonts::system(12));

    for (int k = 0; k < stacks; ++k) {
        const QVariantList& stack = m_groupData.at(k);
        const double x = ChartMath::categoryCentre(k, stacks, 60, w) - columnWidth / 2;
        // A stack that sums to 0 has no shares and draws nothing.
        const QList<double> heights = ChartMath::stackHeights(stack, plotHeight);
        double running = 0;
        for (int j = 0; j < heights.size(); ++j) {
            const double height = heights.at(j);
            running += height;
            if (height == 0) {
                continue;
            }
            const QColor colour =
                highlight && highlightIndex == j ? kHighlight : ChartMath::seriesFaces(j).front;
            painter.fillRect(QRectF(x, floor - running, columnWidth, height).normalized(), colour);
            if (m_isNeedShowData) {
                const QString text = ChartMath::valueText(stack.at(j), m_isNeedShowFloatData);
                const double v = ChartMath::floatValue(stack.at(j));
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(painter,
                                       {x + columnWidth - ChartFonts::textWidth(painter.font(), text),
                                        v >= 0 ? floor - height - 30 : floor - height},
                                       text);
            }
        }
    }
}
