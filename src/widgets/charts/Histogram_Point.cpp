/*
 * Paints grouped box columns with a title, a legend and red discs for the averages. The steps hand
 * over through fields: calcScales sets the scale, drawLegend fills an empty palette in m_data,
 * drawScale stores the plot height and the column and marker widths, and drawColumn reads all of
 * these, so their order in paintChart matters. A series picked out by the remove option is skipped
 * by both the column pass and the marker pass, though it keeps its legend entry.
 */
#include "widgets/charts/Histogram_Point.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kDepth = 5;         // a flatter box than the other column charts
// drawScale also has this margin inside its literals 49, 54 and 100, so they have to change
// together with it, or the axes and levels part from the columns.
constexpr double kMarginBottom = 50; // points under the plot floor
constexpr double kAxisX = 40;
// Equals kAxisX + kDepth (40 + 5), so that the slanted level lines go as far right as they rise.
// Change the three together.
constexpr double kBackX = 45;
constexpr double kMarkerRadius = 5;
constexpr double kTextRise = 18; // a value text's top above its column
const QColor kLightGrey = QColor::fromRgbF(2 / 3.f, 2 / 3.f, 2 / 3.f);
} // namespace

Histogram_Point::Histogram_Point(const QRect& frame, QWidget* parent) : ChartView(frame, parent) {}

void Histogram_Point::paintChart(QPainter& painter, const QRectF& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    calcScales(area);
    drawTitle(painter, area);
    // Has to come before drawColumn, whose facesFor takes the series colours from the arrays
    // filled here.
    drawLegend(painter, area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void Histogram_Point::calcScales(const QRectF&) {
    ChartMath::ValueRange range = ChartMath::valueRange(m_data.groupData);
    isLessZero = range.isLessZero();
    // The averages widen the scale but do not make the chart a negative one.
    ChartMath::widen(range, m_data.groupaverageData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::groupedScale(range, m_data.chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
}

void Histogram_Point::drawTitle(QPainter& painter, const QRectF& rect) {
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 15));
    painter.setPen(kLightGrey);
    ChartPaint::textInRect(painter, QRectF(0, 0, rect.width(), 30), Qt::AlignHCenter,
                           m_data.chartTitle.value(0));
}

void Histogram_Point::drawLegend(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    // The colours go into m_data, so later paints find the array filled and keep them. At most
    // four series get palette colours.
    if (m_data.colorArray.isEmpty()) {
        for (int k = 0; k < std::min<qsizetype>(m_data.groupData.size(), 4); ++k) {
            const ChartMath::Faces faces = ChartMath::seriesFaces(k);
            m_data.colorArray.append(faces.front);
            m_data.colorleftArray.append(faces.side);
            m_data.colorTopArray.append(faces.top);
        }
    }

    const int seriesEntries = int(m_data.groupData.size());
    // All averages share one legend entry, placed last: three series with averages make four
    // entries.
    const int entries = seriesEntries + (m_data.groupaverageData.isEmpty() ? 0 : 1);
    if (entries == 0) {
        return;
    }
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 12));
    double x = 55;
    for (int e = 0; e < entries; ++e) {
        QString text;
        // Leaves the disc without an outline; the pen is set again below for the text.
        painter.setPen(Qt::NoPen);
        if (e < seriesEntries) {
            // The legend square keeps the series' own colour whatever category is highlighted.
            painter.fillRect(QRectF(x, h - 26, 10, 10), m_data.colorArray.value(e, Qt::black));
            text = m_data.groupTitle.value(e);
        } else {
            painter.setBrush(Qt::red);
            painter.drawEllipse(QPointF(x + 5, h - 21), kMarkerRadius, kMarkerRadius);
            text = m_data.groupaverageTitle.value(0);
        }
        painter.setPen(ChartPaint::grey());
        ChartPaint::textInRect(painter, QRectF(x + 15, h - 30, w, 18), Qt::AlignLeft, text);
        // The running position is cut to whole points, so fractions do not add up. With a width of
        // 500 and four entries the step is 97.5 and the entries start at 55, 152, 249 and 346.
        x = std::trunc(x + (w - 110) / entries);
    }
}

void Histogram_Point::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - kMarginBottom;

    // A scale that starts at 0 has its solid axis along the floor. Otherwise the lower edge is
    // just a dashed line, and drawColumn draws the solid axis at the zero line.
    if (minScaleValue == 0) {
        polyline(painter, pen(Qt::black), {{kAxisX, 50}, {kAxisX, h - 49}, {w - 10, h - 49}});
    } else {
        line(painter, pen(Qt::black), {kAxisX, 50}, {kAxisX, h - 49});
        line(painter, pen(grey(), 1, true), {kAxisX, h - 49}, {w - 10, h - 49});
    }
    // The edges of the back wall are the front ones moved by kDepth to the right and up: the
    // corner {40, h - 49} becomes {45, h - 54}.
    polyline(painter, pen(grey(), 1, true), {{kBackX, 45}, {kBackX, h - 54}, {w - 5, h - 54}});

    const bool percent = ChartMath::isPercentType(m_data.chartYType);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(10));
    // Each level has a figure, a short tick left of the axis, a slanted line across the depth and
    // a dashed line along the back wall. levelValues has to return at least six entries for this
    // loop.
    for (int i = 0; i <= 5; ++i) {
        const double y = ChartMath::levelY(i, floor, h - 100, 5);
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {38 - ChartFonts::textWidth(painter.font(), text), y - 8}, text);
        line(painter, pen(grey()), {kAxisX, y}, {37, y});
        line(painter, pen(grey(), 1, true), {kAxisX, y}, {kBackX, y - kDepth});
        line(painter, pen(grey(), 1, true), {kBackX, y - kDepth}, {w - 5, y - kDepth});
    }
    // The same height as levelY gets above; if the two differed, column tops would no longer agree
    // with the level lines. It has to be set before unitHeight is called below and in drawColumn.
    maxScaleHeight = h - 100;

    const ChartMath::Scale scale{maxScaleValue, minScaleValue};
    if (!m_data.Middleline.isEmpty()) {
        const double S = ChartMath::unitHeight(maxScaleHeight, scale);
        // S is the number of points per unit of value, so with S = 2 a middle line at 30 runs 60
        // points above the zero line.
        const double y = ChartMath::zeroLineY(floor, scale, S) - ChartMath::floatValue(m_data.Middleline) * S;
        polyline(painter, pen(grey(), 3), {{kAxisX, y}, {kBackX, y - kDepth}, {w - 5, y - kDepth}});
    }

    // The three-series width of 15 belongs to the column pass; it is part of these widths.
    const ChartMath::PointColumns columns = ChartMath::pointColumns(
        w, ChartMath::firstFilledCount(m_data.groupData), int(m_data.groupData.size()), m_data.addDistance);
    // Both widths are kept for drawColumn, which places the columns with the first and the average
    // discs with the second.
    columnWidth = columns.columnWidth;
    markerWidth = columns.markerWidth;

    // The first series decides how many categories there are, here and in drawColumn, so names and
    // columns share their centres. A category without a name gets an empty text.
    const int N = m_data.groupData.isEmpty() ? 0 : int(m_data.groupData.first().size());
    painter.setFont(ChartFonts::system(10));
    painter.setPen(Qt::black);
    for (int j = 0; j < N; ++j) {
        const QString text = m_data.xAxisLabel.value(j);
        const double centre = ChartMath::categoryCentre(j, N, 50, w);
        QRectF label = ChartMath::categoryLabelRect(centre, text, h, isLessZero, 45, 50);
        // A long name that still fits on one line stands level with the short ones: the
        // taller box would centre it lower, over the legend.
        if (!isLessZero && ChartFonts::textWidth(painter.font(), text) <= label.width()) {
            label.setHeight(10);
        }
        textInRect(painter, label, Qt::AlignLeft, text, true);
    }
}

// The highlight index is compared with the category, not the series: an index of 2 recolours the
// third category's column in each series drawn, ahead of the series' own colours.
ChartMath::Faces Histogram_Point::facesFor(int k, int category) const {
    if (!m_data.needChangeColorIndex.isEmpty() &&
        ChartMath::optionInt(m_data.needChangeColorIndex) == category) {
        return ChartMath::highlightFaces();
    }
    // A fifth series has no colours of its own and is drawn black, as in the other column charts.
    return {m_data.colorArray.value(k, Qt::black), m_data.colorleftArray.value(k, Qt::black),
            m_data.colorTopArray.value(k, Qt::black)};
}

void Histogram_Point::drawColumn(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const ChartMath::Scale scale{maxScaleValue, minScaleValue};
    const double S = ChartMath::unitHeight(maxScaleHeight, scale);
    // The y of value 0, from which columns grow both ways. With y0 = 300 and S = 2, a value of 50
    // puts the column's end at 200 and a value of -10 puts it at 320, below the line.
    const double y0 = ChartMath::zeroLineY(h - kMarginBottom, scale, S);
    const int K = int(m_data.groupData.size());
    const int N = K > 0 ? int(m_data.groupData.first().size()) : 0;
    const int removed = ChartMath::optionInt(m_data.removeLine);

    // The zero plane is drawn before the columns, so that they stand in front of it.
    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {37, y0});
        line(painter, pen(Qt::black, 1, true), {kAxisX, y0}, {kBackX, y0 - kDepth});
        line(painter, pen(Qt::black, 1, true), {kBackX, y0 - kDepth}, {w - 5, y0 - kDepth});
    }

    painter.setFont(ChartFonts::system(10));
    for (int k = 0; k < K; ++k) {
        // A negative slot marks the series to leave out. The others take their position from the
        // slot but their colours from k, so removing one series does not recolour the rest.
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0) {
            continue;
        }
        const QVariantList& series = m_data.groupData.at(k);
        for (int i = 0; i < series.size(); ++i) {
            const double v = ChartMath::floatValue(series.at(i));
            const double x =
                ChartMath::columnLeft(ChartMath::categoryCentre(i, N, 50, w), K, slot, columnWidth);
            const Column column{x, y0 - v * S, columnWidth, y0, kDepth};
            const ChartMath::Faces faces = facesFor(k, i);
            frontFace(painter, column, faces.front);
            sideFace(painter, column, faces.side);
            topFace(painter, column, faces.top);
            if (m_data.isNeedShowData) {
                const QString text = ChartMath::valueText(series.at(i), m_data.isNeedShowFloatData);
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(
                    painter,
                    ChartMath::valueTextTopLeft(x + columnWidth, column.top,
                                                ChartFonts::textWidth(painter.font(), text), v, kTextRise),
                    text);
            }
        }
    }

    // Drawn again after the columns, so that the zero line stays visible where boxes cross it.
    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {w - 5, y0});
    }

    // Average markers. A series or category without an average gets no marker.
    const double q = ChartMath::markerOffset(markerWidth, K);
    for (int k = 0; k < K; ++k) {
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0 || slot >= m_data.groupaverageData.size()) {
            continue;
        }
        const QVariantList& averages = m_data.groupaverageData.at(slot);
        const QVariantList& series = m_data.groupData.at(k);
        for (int i = 0; i < series.size() && i < averages.size(); ++i) {
            const double a = ChartMath::floatValue(averages.at(i));
            const double x =
                ChartMath::columnLeft(ChartMath::categoryCentre(i, N, 50, w), K, slot, columnWidth);
            const double y = y0 - a * S;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::red);
            painter.drawEllipse(QPointF(x + q, y), kMarkerRadius, kMarkerRadius);
            if (m_data.isNeedShowData) {
                const QString text = ChartMath::valueText(averages.at(i), m_data.isNeedShowFloatData);
                painter.setPen(Qt::black);
                // Beside its disc, level with it, so that the disc covers none of the figure: the
                // first series' figure goes left, into the gap before its group, the others' right.
                const double figureWidth = ChartFonts::textWidth(painter.font(), text);
                // With the disc's centre at x 100 and a figure 20 wide, the left placing starts at
                // 73 and ends at 93, two points clear of the disc's edge at 95; the right placing
                // starts at 107. A single series takes the right side too.
                const double left =
                    slot == 0 && K > 1 ? x + q - kMarkerRadius - 2 - figureWidth : x + q + kMarkerRadius + 2;
                ChartFonts::drawTextAt(painter, {left, y - QFontMetricsF(painter.font()).height() / 2}, text);
            }
        }
    }
    // Clears the red fill, so that later drawing with this painter does not inherit it.
    painter.setBrush(Qt::NoBrush);
}
