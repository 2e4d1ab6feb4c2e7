#include "widgets/charts/Histogram_Point.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPaint.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kDepth = 5;         // a flatter box than the other column charts
constexpr double kMarginBottom = 50; // points under the plot floor
constexpr double kAxisX = 40;
constexpr double kBackX = 45;
constexpr double kMarkerRadius = 5;
const QColor kLightGrey = QColor::fromRgbF(2 / 3.f, 2 / 3.f, 2 / 3.f);
} // namespace

Histogram_Point::Histogram_Point(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
}

void Histogram_Point::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = rect();
    calcScales(area);
    drawTitle(painter, area);
    drawLegend(painter, area);
    drawScale(painter, area);
    drawColumn(painter, area);
}

void Histogram_Point::calcScales(const QRectF& rect) {
    ChartMath::ValueRange range = ChartMath::valueRange(m_groupData);
    isLessZero = range.isLessZero();
    // The averages widen the scale but do not make the chart a negative one.
    ChartMath::widen(range, m_groupaverageData);
    maxValue = range.maxValue;
    minValue = range.minValue;
    const ChartMath::Scale scale = ChartMath::groupedScale(range, m_chartYType);
    maxScaleValue = scale.maxScaleValue;
    minScaleValue = scale.minScaleValue;
    const int n = ChartMath::firstFilledCount(m_groupData);
    columnWidth = n > 0 ? 0.8 * (rect.width() - 50) / (3.0 * n) : 30;
    markerWidth = 40;
}

void Histogram_Point::drawTitle(QPainter& painter, const QRectF& rect) {
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 15));
    painter.setPen(kLightGrey);
    ChartPaint::textInRect(painter, QRectF(0, 0, rect.width(), 30), Qt::AlignHCenter, m_chartTitle.value(0));
}

void Histogram_Point::drawLegend(QPainter& painter, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    if (m_colorArray.isEmpty()) {
        for (int k = 0; k < std::min<qsizetype>(m_groupData.size(), 4); ++k) {
            const ChartMath::Faces faces = ChartMath::seriesFaces(k);
            m_colorArray.append(faces.front);
            m_colorleftArray.append(faces.side);
            m_colorTopArray.append(faces.top);
        }
    }

    const int seriesEntries = int(m_groupData.size());
    const int entries = seriesEntries + (m_groupaverageData.isEmpty() ? 0 : 1);
    if (entries == 0) {
        return;
    }
    painter.setFont(ChartFonts::named(QStringLiteral("Helvetica-Bold"), 12));
    double x = 55;
    for (int e = 0; e < entries; ++e) {
        QString text;
        painter.setPen(Qt::NoPen);
        if (e < seriesEntries) {
            // The legend square keeps the series' own colour whatever category is highlighted.
            painter.fillRect(QRectF(x, h - 26, 10, 10), m_colorArray.value(e, Qt::black));
            text = m_groupTitle.value(e);
        } else {
            painter.setBrush(Qt::red);
            painter.drawEllipse(QPointF(x + 5, h - 21), kMarkerRadius, kMarkerRadius);
            text = m_groupaverageTitle.value(0);
        }
        painter.setPen(ChartPaint::grey());
        ChartPaint::textInRect(painter, QRectF(x + 15, h - 30, w, 18), Qt::AlignLeft, text);
        x = std::trunc(x + (w - 110) / entries);
    }
}

void Histogram_Point::drawScale(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double floor = h - kMarginBottom;

    if (minScaleValue == 0) {
        polyline(painter, pen(Qt::black), {{kAxisX, 50}, {kAxisX, h - 49}, {w - 10, h - 49}});
    } else {
        line(painter, pen(Qt::black), {kAxisX, 50}, {kAxisX, h - 49});
        line(painter, pen(grey(), 1, true), {kAxisX, h - 49}, {w - 10, h - 49});
    }
    polyline(painter, pen(grey(), 1, true), {{kBackX, 45}, {kBackX, h - 54}, {w - 5, h - 54}});

    const bool percent = ChartMath::isPercentType(m_chartYType);
    const QList<int> levels = ChartMath::levelValues({maxScaleValue, minScaleValue});
    painter.setFont(ChartFonts::system(10));
    for (int i = 0; i <= 5; ++i) {
        const double y = floor - i * (h - 100) / 5;
        const QString text = ChartMath::levelText(levels.at(i), percent);
        painter.setPen(Qt::black);
        ChartFonts::drawTextAt(painter, {38 - ChartFonts::textWidth(painter.font(), text), y - 8}, text);
        line(painter, pen(grey()), {kAxisX, y}, {37, y});
        line(painter, pen(grey(), 1, true), {kAxisX, y}, {kBackX, y - kDepth});
        line(painter, pen(grey(), 1, true), {kBackX, y - kDepth}, {w - 5, y - kDepth});
    }
    maxScaleHeight = h - 100;

    const double span = maxScaleValue - minScaleValue;
    const double S = span != 0 ? maxScaleHeight / span : 0;
    if (!m_Middleline.isEmpty()) {
        const double y = std::trunc(floor + minScaleValue * S) - ChartMath::floatValue(m_Middleline) * S;
        polyline(painter, pen(grey(), 3), {{kAxisX, y}, {kBackX, y - kDepth}, {w - 5, y - kDepth}});
    }

    if (columnWidth > 30) {
        markerWidth = int(columnWidth);
        columnWidth = 30;
    }
    if (m_groupData.size() == 3 || m_groupData.size() == 4) {
        columnWidth = 10;
    }
    if (m_addDistance.size() >= 2) {
        markerWidth = ChartMath::optionInt(m_addDistance.at(0));
        columnWidth = ChartMath::optionInt(m_addDistance.at(1));
    }

    const int N = m_groupData.isEmpty() ? 0 : int(m_groupData.first().size());
    painter.setFont(ChartFonts::system(10));
    painter.setPen(Qt::black);
    for (int j = 0; j < N; ++j) {
        const QString text = m_xAxisLabel.value(j);
        const double centre = ChartMath::categoryCentre(j, N, 50, w);
        const QRectF label = ChartMath::categoryLabelRect(centre, text, h, isLessZero, 45, 50);
        textInRect(painter, label, Qt::AlignLeft, text, true);
    }
}

ChartMath::Faces Histogram_Point::facesFor(int k, int category) const {
    if (!m_needChangeColorIndex.isEmpty() && ChartMath::optionInt(m_needChangeColorIndex) == category) {
        return ChartMath::highlightFaces();
    }
    // A fifth series has no colours of its own and is drawn black, as in the other column charts.
    return {m_colorArray.value(k, Qt::black), m_colorleftArray.value(k, Qt::black),
            m_colorTopArray.value(k, Qt::black)};
}

void Histogram_Point::drawColumn(QPainter& painter, const QRectF& rect) {
    using namespace ChartPaint;
    const double w = rect.width();
    const double h = rect.height();
    const double span = maxScaleValue - minScaleValue;
    const double S = span != 0 ? maxScaleHeight / span : 0;
    const double y0 = std::trunc(h - kMarginBottom + minScaleValue * S);
    const int K = int(m_groupData.size());
    const int N = K > 0 ? int(m_groupData.first().size()) : 0;
    const int removed = m_removeLine.isEmpty() ? 0 : ChartMath::optionInt(m_removeLine);
    if (K == 3) {
        columnWidth = 15;
    }

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {37, y0});
        line(painter, pen(Qt::black, 1, true), {kAxisX, y0}, {kBackX, y0 - kDepth});
        line(painter, pen(Qt::black, 1, true), {kBackX, y0 - kDepth}, {w - 5, y0 - kDepth});
    }

    painter.setFont(ChartFonts::system(10));
    for (int k = 0; k < K; ++k) {
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0) {
            continue;
        }
        const QVariantList& series = m_groupData.at(k);
        for (int i = 0; i < series.size(); ++i) {
            const double v = ChartMath::floatValue(series.at(i));
            const double x =
                ChartMath::columnLeft(ChartMath::categoryCentre(i, N, 50, w), K, slot, columnWidth);
            const Column column{x, y0 - v * S, columnWidth, y0, kDepth};
            const ChartMath::Faces faces = facesFor(k, i);
            frontFace(painter, column, faces.front);
            sideFace(painter, column, faces.side);
            topFace(painter, column, faces.top);
            if (m_isNeedShowData) {
                const QString text = ChartMath::valueText(series.at(i), m_isNeedShowFloatData);
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(painter,
                                       {x + columnWidth - ChartFonts::textWidth(painter.font(), text),
                                        v >= 0 ? column.top - 18 : column.top},
                                       text);
            }
        }
    }

    if (minScaleValue != 0) {
        line(painter, pen(Qt::black), {kAxisX, y0}, {w - 5, y0});
    }

    // Average markers. A series or category without an average gets no marker.
    const double q = K > 0 ? std::floor(double(markerWidth / 2) / K) : 0;
    for (int k = 0; k < K; ++k) {
        const int slot = ChartMath::slotForSeries(k, removed);
        if (slot < 0 || slot >= m_groupaverageData.size()) {
            continue;
        }
        const QVariantList& averages = m_groupaverageData.at(slot);
        const QVariantList& series = m_groupData.at(k);
        for (int i = 0; i < series.size() && i < averages.size(); ++i) {
            const double a = ChartMath::floatValue(averages.at(i));
            const double x =
                ChartMath::columnLeft(ChartMath::categoryCentre(i, N, 50, w), K, slot, columnWidth);
            const double y = y0 - a * S;
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::red);
            painter.drawEllipse(QPointF(x + q, y), kMarkerRadius, kMarkerRadius);
            if (m_isNeedShowData) {
                const QString text = ChartMath::valueText(averages.at(i), m_isNeedShowFloatData);
                painter.setPen(Qt::black);
                ChartFonts::drawTextAt(
                    painter,
                    {x + columnWidth - ChartFonts::textWidth(painter.font(), text), a >= 0 ? y - 5 : y + 5},
                    text);
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
}
