/*
 * Paints grouped box columns in front of a back wall with a value scale. On each paint calcScales
 * sets the scale and the bottom margin, drawScale uses them for axes, levels and names and leaves
 * the plot height and column width in fields, and drawColumn turns values into boxes with these,
 * so the three have to run in this order. Value texts are gathered while the boxes are drawn, then
 * placed together and painted over them.
 */
#include "widgets/charts/NTChartView.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr double kDepth = 10;    // points the back wall lies right of and above the front
// Equals kAxisX + kDepth (50 + 10), so that the slanted lines from the axis meet the back wall's
// edge; change the three together.
constexpr double kPlotLeft = 60; // x of the back wall's left edge
constexpr double kAxisX = 50;    // x of the value axis
constexpr double kTextRise = 30; // a value text's top above its column
} // namespace

NTChartView::NTChartView(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void NTChartView::paintChart(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    calcScales(area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void NTChartView::calcScales(const QRectF&) {
    // From this data set only: nothing carries over from an earlier one.
    const ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::groupedScale(range, m_data.chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    isLessZero = range.isLessZero();
    // Both drawing steps take the floor from this margin: at a height of 300 it lies at 240, or at
    // 220 when isLessZero is set.
    MARGIN_BOTTOM = isLessZero ? 80 : 60;
}

void NTChartView::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - MARGIN_BOTTOM;

    // With a scale from 0 the solid axis lies along the floor. Otherwise the floor gets a dashed
    // line and drawColumn adds the solid one at the zero line.
    if (minScaleValue == 0) {
        polyline(painter, pen(Qt::black), {{kAxisX, 30}, {kAxisX, floor + 1}, {w - 10, floor + 1}});
    } else {
        line(painter, pen(Qt::black), {kAxisX, 30}, {kAxisX, floor + 1});
        line(painter, pen(grey(), 1, true), {kAxisX, floor + 1}, {w - 10, floor + 1});
    }
    polyline(painter, pen(grey(), 1, true),
             {{kPlotLeft, 20}, {kPlotLeft, floor - kDepth + 1}, {w, floor - kDepth + 1}});

    const ChartMath::Scale scale{maxScaleValue, minScaleValue};
    const bool percent = ChartMath::isPercentType(m_data.chartYType);
    const QList<int> levels = ChartMath::levelValues(scale);
    painter.setFont(ChartFonts::system(12));
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, floor, floor, 6);
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        // The figure ends at x 48, so a wider text starts further left instead of running into the
        // axis.
        ChartFonts::drawTextAt(painter, {48 - ChartFonts::textWidth(painter.font(), text), y - 10}, text);
        line(painter, pen(grey()), {kAxisX, y}, {47, y});
        line(painter, pen(grey(), 1, true), {kAxisX, y}, {kPlotLeft, y - kDepth});
        line(painter, pen(grey(), 1, true), {kPlotLeft, y - kDepth}, {w, y - kDepth});
    }
    // Five of the six steps levelY is given for the floor's height, which leaves one step free at
    // the top: a floor of 240 gives a plot 200 high that ends at y 40. It has to change together
    // with the levelY arguments, or columns and levels disagree.
    maxScaleHeight = 5 * floor / 6;

    if (!m_data.Middleline.isEmpty()) {
        const double S = ChartMath::unitHeight(maxScaleHeight, scale);
        // Counted from the zero line, not the floor, so a negative middle line falls below zero.
        const double y = ChartMath::zeroLineY(floor, scale, S) - ChartMath::floatValue(m_data.Middleline) * S;
        polyline(painter, pen(grey(), 3), {{kAxisX, y}, {kPlotLeft, y - kDepth}, {w, y - kDepth}});
    }

    columnWidth = ChartMath::groupedColumnWidth(w, ChartMath::firstFilledCount(m_data.groupData),
                                                int(m_data.groupData.size()), m_data.addDistance);

    // The category count comes from the first series, as in drawColumn, which keeps names under
    // their groups; a missing name is drawn as an empty text.
    const int N = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    painter.setFont(ChartFonts::system(11));
    painter.setPen(Qt::black);
    for (int j = 0; j < N; ++j) {
        const QString text = m_data.xAxisLabel.value(j);
        const double centre = ChartMath::categoryCentre(j, N, kPlotLeft, w);
        const QRectF label = ChartMath::categoryLabelRect(centre, text, h, isLessZero);
        textInRect(painter, label, Qt::AlignLeft, text, true);
    }
}

void NTChartView::drawColumn(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double floor = rect.height() - MARGIN_BOTTOM;
    const ChartMath::Scale scale{maxScaleValue, minScaleValue};
    const double S = ChartMath::unitHeight(maxScaleHeight, scale);
    const double y0 = ChartMath::zeroLineY(floor, scale, S);

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {47, y0});
        line(painter, pen(Qt::black, 1, true), {kAxisX, y0}, {kPlotLeft, y0 - kDepth});
        line(painter, pen(Qt::black, 1, true), {kPlotLeft, y0 - kDepth}, {w, y0 - kDepth});
    }

    const ChartGroups& groups = m_data.groupData;
    const int K = int(groups.size());
    const int N = K > 0 ? int(groups.first().size()) : 0;
    const int removed = ChartMath::optionInt(m_data.removeLine);
    // Tested along with the index below, so that an empty option highlights nothing, whatever
    // number is read from it.
    const bool highlight = !m_data.needChangeColorIndex.isEmpty();
    const int highlightIndex = ChartMath::optionInt(m_data.needChangeColorIndex);
    painter.setFont(ChartFonts::system(12));
    const double textHeight = QFontMetricsF(painter.font()).height();
    // The three lists run in parallel: entry i of each belongs to the same column, and a skipped
    // column adds to none of them.
    QStringList texts;
    QList<QRectF> wanted;
    QList<double> values;

    for (int k = 0; k < K; ++k) {
        // A negative slot leaves the series out. The slot sets the place within the group while k
        // picks the colours, so the remaining series keep theirs.
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0) {
            continue;
        }
        const QVariantList& series = groups.at(k);
        for (int i = 0; i < series.size(); ++i) {
            const double v = ChartMath::floatValue(series.at(i));
            const double H = v * S;
            if (H == 0) {
                continue; // a column without height leaves no trace, not even its value
            }
            const double centre = ChartMath::categoryCentre(i, N, kPlotLeft, w);
            const double x = ChartMath::columnLeft(centre, K, slot, columnWidth);
            // The box spans from y0 - H to y0; a negative value makes H negative, so the box hangs
            // below the zero line.
            const Column column{x, y0 - H, columnWidth, y0, kDepth};
            const ChartMath::Faces faces =
                highlight && highlightIndex == i ? ChartMath::highlightFaces() : ChartMath::seriesFaces(k);
            frontFace(painter, column, faces.front);
            sideFace(painter, column, faces.side);
            topFace(painter, column, faces.top);

            if (m_data.isNeedShowData) {
                const QString text = ChartMath::valueText(series.at(i), m_data.isNeedShowFloatData);
                const double width = ChartFonts::textWidth(painter.font(), text);
                texts.append(text);
                wanted.append(
                    QRectF(ChartMath::valueTextTopLeft(x + columnWidth, column.top, width, v, kTextRise),
                           QSizeF(width, textHeight)));
                values.append(v);
            }
        }
    }

    // The values go over every column, each whole inside the chart and clear of the others.
    const QList<QRectF> placed = ChartMath::placedValueTexts(wanted, values, rect);
    painter.setPen(Qt::black);
    for (int i = 0; i < placed.size(); ++i) {
        // An empty rectangle means that this text is left out. Texts are looked up by the same
        // index, so the placed list has to keep the order of the wanted one.
        if (!placed.at(i).isEmpty()) {
            ChartFonts::drawTextAt(painter, placed.at(i).topLeft(), texts.at(i));
        }
    }

    // Comes last, so that boxes on either side of zero do not hide the axis.
    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {w, y0});
    }
}
