#pragma once

#include "widgets/charts/ChartMath.h"

#include <QWidget>

// Pseudo-3-D columns in one green colour scheme, the series of a category side by side.
// Properties only store; the view draws one data set.
class SingleNTChartView : public QWidget {
    Q_OBJECT

public:
    explicit SingleNTChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    void setChartType(int type) { m_chartType = type; }

    static QColor defaultColorForIndex(unsigned index) { return ChartMath::defaultColorForIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    ChartGroups m_groupData;
    QStringList m_xAxisLabel;
    QStringList m_groupTitle;
    QStringList m_chartTitle;
    int m_chartType = 0;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    int gapWidth = 0; // the `width` field: integer part of the column width, an extra gap between categories
};
