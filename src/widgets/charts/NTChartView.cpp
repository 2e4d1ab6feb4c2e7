#include "widgets/charts/NTChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kDepth = 10;     // points the back wall lies right of and above the front
constexpr double kPlotLeft = 60;  // x of the back wall's left edge
constexpr double kAxisX = 50;     // x of the value axis
constexpr double kMaxColumn = 30; // widest column, points
} // namespace

NTChartView::NTChartView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void NTChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void NTChartView::calcScales(const QRectF& rect) {
    // From this data set only: nothing carries over from an earlier one.
    const ChartMath::ValueRange range = ChartMath::valueRange(m_groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const int n = ChartMath::firstFilledCount(m_groupData);
    const ChartMath::Scale scale = ChartMath::groupedScale(range, m_chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    isLessZero = range.isLessZero();
    columnWidth = n > 0 ? 0.8 * (rect.width() - 60) / (3.0 * n) : kMaxColumn;
    MARGIN_BOTTOM = isLessZero ? 80 : 60;
}

void NTChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - MARGIN_BOTTOM;

    if (minScaleValue == 0) {
        polyline(painter, pen(Qt::black), {{kAxisX, 30}, {kAxisX, floor + 1}, {w - 10, floor + 1}});
    } else {
        line(painter, pen(Qt::black), {kAxisX, 30}, {kAxisX, floor + 1});
        line(painter, pen(grey(), 1, true), {kAxisX, floor + 1}, {w - 10, floor + 1});
    }
    polyline(painter, pen(grey(), 1, true),
             {{kPlotLeft, 20}, {kPlotLeft, floor - kDepth + 1}, {w, floor - kDepth + 1}});

    const bool percent = ChartMath::isPercentType(m_chartYType);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(12));
    painter.setPen(Qt::black);
    for (int i = 0; i <= 5; ++i) {
        const double y = floor - i * floor / 6;
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        line(painter, pen(grey()), {kAxisX, y}, {47, y});
        line(painter, pen(grey(), 1, true), {kAxisX, y}, {kPlotLeft, y - kDepth});
        line(painter, pen(grey(), 1, true), {kPlotLeft, y - kDepth}, {w, y - kDepth});
    }
    maxScaleHeight = 5 * floor / 6;

    const double span = maxScaleValue - minScaleValue;
    const double S = span != 0 ? maxScaleHeight / span : 0;
    if (!m_Middleline.isEmpty()) {
        const double y = std::trunc(floor + minScaleValue * S) - ChartMath::floatValue(m_Middleline) * S;
        polyline(painter, pen(grey(), 3), {{kAxisX, y}, {kPlotLeft, y - kDepth}, {w, y - kDepth}});
    }

    if (columnWidth > kMaxColumn) {
        columnWidth = kMaxColumn;
    }
    if (m_groupData.size() == 3 || m_groupData.size() == 4) {
        columnWidth = 15;
    }
    if (m_addDistance.size() >= 2) {
        columnWidth = ChartMath::optionInt(m_addDistance.at(1));
    }

    const int N = m_groupData.isEmpty() ? 0 : int(m_groupData.first().size());
    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int j = 0; j < N; ++j) {
        const QString text = m_xAxisLabel.value(j);
        const double centre = ChartMath::categoryCentre(j, N, kPlotLeft, w);
        const QRectF label = ChartMath::categoryLabelRect(centre, text, h, isLessZero);
        textInRect(painter, label, Qt::AlignLeft, text, true);
    }
}

void NTChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - MARGIN_BOTTOM;
    const double span = maxScaleValue - minScaleValue;
    const double S = span != 0 ? maxScaleHeight / span : 0;
    const double y0 = std::trunc(floor + minScaleValue * S);

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {47, y0});
        line(painter, pen(Qt::black, 1, true), {kAxisX, y0}, {kPlotLeft, y0 - kDepth});
        line(painter, pen(Qt::black, 1, true), {kPlotLeft, y0 - kDepth}, {w, y0 - kDepth});
    }

    const int K = int(m_groupData.size());
    const int N = K > 0 ? int(m_groupData.first().size()) : 0;
    const int removed = m_removeLine.isEmpty() ? 0 : ChartMath::optionInt(m_removeLine);
    const bool highlight = !m_needChangeColorIndex.isEmpty();
    const int highlightIndex = highlight ? ChartMath::optionInt(m_needChangeColorIndex) : -1;
    painter.setFont(ChartFonts::system(12));

    for (int k = 0; k < K; ++k) {
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0) {
            continue;
        }
        const QVariantList& series = m_groupData.at(k);
        for (int i = 0; i < series.size(); ++i) {
            const double v = ChartMath::floatValue(series.at(i));
            const double H = v * S;
            if (H == 0) {
                continue;
            }
            const double centre = ChartMath::categoryCentre(i, N, kPlotLeft, w);
            const double x = ChartMath::columnLeft(centre, K, slot, columnWidth);
            const ChartPaint::Column column{x, y0 - H, columnWidth, y0, kDepth};
            const ChartMath::Faces faces =
                highlight && highlightIndex == i ? ChartMath::highlightFaces() : ChartMath::seriesFaces(k);
            frontFace(painter, column, faces.front);
            sideFace(painter, column, faces.side);
            topFace(painter, column, faces.top);

            if (m_isNeedShowData) {
                const QString text = ChartMath::valueText(series.at(i), m_isNeedShowFloatData);
                const double tx = x + columnWidth - ChartFonts::textWidth(painter.font(), text);
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(painter, {tx, v >= 0 ? column.top - 30 : column.top}, text);
            }
        }
    }

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {w, y0});
    }
}
