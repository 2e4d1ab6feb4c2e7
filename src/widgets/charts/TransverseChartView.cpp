/*
 * Draws horizontal bars from the stored chart data. A paint first works out the scale from the
 * series, then draws the axis, the row texts and the bars; bar lengths read the scale fields, so
 * that order must stay. Rows are spaced by the number of row texts, not by series length, so the
 * two should match.
 */
#include "widgets/charts/TransverseChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

namespace {
const QColor kBar(168, 193, 91);
const QColor kHighlight(102, 153, 204);
constexpr double kAxisX = 50;
} // namespace

TransverseChartView::TransverseChartView(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void TransverseChartView::paintChart(QPainter& painter, const QRectF& area) {
    calcScales(area);
    drawScale(painter, area);
}

void TransverseChartView::calcScales(const QRectF&) {
    const ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::barScale(range, m_data.chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
}

void TransverseChartView::drawScale(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    const int rows = int(m_data.yAxisLabel.size());

    ChartPaint::line(painter, ChartPaint::pen(Qt::black), {kAxisX, 10}, {kAxisX, h - 19});

    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int i = 0; i < rows; ++i) {
        // The box spans x from -10 to 50, so right-aligned text ends at the axis.
        const QRectF label(-10, ChartMath::barRowY(i, rows, h) + 10, 60, 10);
        ChartPaint::textInRect(painter, label, Qt::AlignRight, m_data.yAxisLabel.at(i));
    }

    // Series number 1 cannot be left out; 2 or more names a series that is not drawn.
    const int removed = ChartMath::optionInt(m_data.removeLine);
    painter.setFont(ChartFonts::system(12));
    for (int k = 0; k < m_data.groupData.size(); ++k) {
        // removeLine counts series from 1 and k from 0, so 2 skips k = 1. The skipped series still
        // took part in the scale, so hiding it leaves the other bars' lengths unchanged.
        if (removed >= 2 && k + 1 == removed) {
            continue;
        }
        const QVariantList& series = m_data.groupData.at(k);
        for (int i = 0; i < series.size(); ++i) {
            const double value = ChartMath::floatValue(series.at(i));
            columnWidth = ChartMath::kBarThickness;
            maxScaleHeight = ChartMath::barRowY(i, rows, h);
            const double length = ChartMath::barLength(value, {maxScaleValue, minScaleValue}, w);
            // Without a bar the value text is left out too.
            if (length == 0) {
                continue;
            }
            bool highlighted = false;
            for (const QString& row : m_data.showColorRow) {
                // Unlike removeLine, these entries are compared with the row index directly, which
                // starts at 0.
                highlighted = highlighted || ChartMath::optionInt(row) == i;
            }
            const QColor colour = highlighted ? kHighlight : kBar;
            // The rectangle does not depend on k, so a later series paints over an earlier one in
            // the same row.
            painter.fillRect(ChartMath::barRect(i, rows, h, length), colour);

            const QString text = ChartMath::barValueText(value, m_data.Unit);
            painter.setPen(colour);
            // The text's right end is fixed at 58 + length and longer texts grow leftwards: at
            // length 100, a text 30 wide runs from 128 to 158.
            ChartFonts::drawTextAt(painter,
                                   {58 + length - ChartFonts::textWidth(painter.font(), text),
                                    ChartMath::barValueTextTop(i, rows, h)},
                                   text);
        }
    }
}
