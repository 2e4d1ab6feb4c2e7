#include "widgets/charts/SingleNTChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kMarginBottom = 60; // points under the plot floor
constexpr double kDepth = 10;
constexpr int kWidestGrowth = 60; // points a chart may grow per category to hold its last one and its labels
const QColor kFront(168, 193, 91);
const QColor kSide(98, 130, 7);
const QColor kTop(165, 199, 89);
constexpr double kLabelGap = 5; // points at least between one category's label and the next one's

// How wide a category label is drawn: its widest line as it wraps in its box.
double labelInkWidth(const QFont& font, const QString& text) {
    double widest = 0;
    const QSizeF box = ChartMath::singleLabelRect(0, 0, 0, text).size();
    for (const QString& line : ChartPaint::wrappedLines(font, text, box)) {
        widest = std::max(widest, ChartFonts::textWidth(font, line));
    }
    return widest;
}
} // namespace

SingleNTChartView::SingleNTChartView(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

int SingleNTChartView::fittingWidth(const ChartData& data, int minWidth, double scale) {
    const int n = ChartMath::firstFilledCount(data.groupData);
    if (n == 0) {
        return minWidth;
    }
    const QFont font = ChartFonts::system(11);
    const QString last = data.xAxisLabel.value(n - 1);
    const double labelRoom = ChartMath::singleLabelRect(n - 1, 0, 0, last).width();
    const double labelWidth = std::min(labelRoom, ChartFonts::textWidth(font, last));
    // Each label starts one category step right of the one before it, so the step must hold a label
    // and a gap wherever another label follows; else the dates of a month run together ("12月12月").
    double labelStep = 0;
    for (int j = 0; j + 1 < n; ++j) {
        if (!data.xAxisLabel.value(j + 1).isEmpty()) {
            labelStep = std::max(labelStep, labelInkWidth(font, data.xAxisLabel.value(j)) + kLabelGap);
        }
    }
    const int series = int(data.groupData.size());
    // The chart is drawn for the view's width over the scale, so the width grows by whole points of
    // the view. Two series' columns take 0.8 of a wider chart's width, so the drawing falls behind
    // the edge; more series on few categories grow as fast as the width, and no width holds them.
    const int widest = minWidth + kWidestGrowth * n;
    for (int width = minWidth; width <= widest; ++width) {
        const double w = width / (scale > 0 ? scale : 1.0);
        if (ChartMath::singleChartRight(w, n, series, kDepth, labelWidth) <= w &&
            ChartMath::singleCategoryStep(ChartMath::singleColumnWidth(w, n)) >= labelStep) {
            return width;
        }
    }
    return minWidth;
}

void SingleNTChartView::paintChart(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void SingleNTChartView::calcScales(const QRectF& rect) {
    const ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::groupedScale(range, QString());
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    columnWidth = ChartMath::singleColumnWidth(rect.width(), ChartMath::firstFilledCount(m_data.groupData));
    gapWidth = int(columnWidth);
}

void SingleNTChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - kMarginBottom;

    if (minScaleValue == 0) {
        polyline(painter, pen(Qt::black), {{50, 30}, {50, floor + 1}, {w - 10, floor + 1}});
    } else {
        line(painter, pen(Qt::black), {50, 30}, {50, floor + 1});
        line(painter, pen(grey(), 1, true), {50, floor + 1}, {w - 10, floor + 1});
    }
    polyline(painter, pen(grey(), 1, true), {{60, 20}, {60, floor - 9}, {w, floor - 9}});

    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(12));
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, floor, floor, 6);
        const QString text = ChartMath::levelText(levels.at(i), false);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        line(painter, pen(grey()), {50, y}, {47, y});
        line(painter, pen(grey(), 1, true), {50, y}, {60, y - kDepth});
        line(painter, pen(grey(), 1, true), {60, y - kDepth}, {w, y - kDepth});
    }
    maxScaleHeight = 5 * floor / 6;

    const int N = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int j = 0; j <= N; ++j) {
        const QString text = m_data.xAxisLabel.value(j);
        textInRect(painter, ChartMath::singleLabelRect(j, columnWidth, h, text), Qt::AlignLeft, text, true);
    }
}

void SingleNTChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double floor = rect.height() - kMarginBottom;
    const ChartMath::Scale scale{maxScaleValue, minScaleValue};
    const double S = ChartMath::unitHeight(maxScaleHeight, scale);
    const double y0 = ChartMath::zeroLineY(floor, scale, S);

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {50, y0}, {47, y0});
        line(painter, pen(Qt::black, 1, true), {50, y0}, {60, y0 - kDepth});
        line(painter, pen(Qt::black, 1, true), {60, y0 - kDepth}, {w, y0 - kDepth});
    }

    // The first column starts at the back wall's left edge, in the last pixels of a kept axis: the
    // axis draws none, or a sliver of the oldest one would stand over the chart scrolling under it.
    const int seriesShown = keepsAxisOnly() ? 0 : int(m_data.groupData.size());
    for (int k = 0; k < seriesShown; ++k) {
        const QVariantList& series = m_data.groupData.at(k);
        for (int j = 0; j < series.size(); ++j) {
            const double H = ChartMath::floatValue(series.at(j)) * S;
            const Column column{ChartMath::singleColumnLeft(j, k, columnWidth), y0 - H, columnWidth, y0,
                                kDepth};
            frontFace(painter, column, kFront);
            // A column without height is its flat front face alone.
            if (H != 0) {
                sideFace(painter, column, kSide);
                topFace(painter, column, kTop);
            }
        }
    }

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {50, y0}, {w, y0});
    }
}
