#pragma once

#include "widgets/charts/ChartMath.h"

#include <QWidget>

// The sample chart of the demo screens: two series of pseudo-3-D columns, red and blue, on a grey
// ground, with a title, a legend and digital-style figures.
class NTChartView1 : public QWidget {
    Q_OBJECT

public:
    explicit NTChartView1(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    const QStringList& groupTitle() const { return m_groupTitle; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    void setYAxisLabel(const QStringList& labels) { m_yAxisLabel = labels; }
    const QStringList& yAxisLabel() const { return m_yAxisLabel; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    const QStringList& chartTitle() const { return m_chartTitle; }
    void setChartType(int type) { m_chartType = type; }
    int chartType() const { return m_chartType; }

    static QColor defaultColorForIndex(unsigned index) { return ChartMath::defaultColorForIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTitle(QPainter& painter, const QRectF& rect);
    void drawLegend(QPainter& painter, const QRectF& rect);
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    ChartGroups m_groupData;
    QStringList m_groupTitle;
    QStringList m_xAxisLabel;
    QStringList m_yAxisLabel;
    QStringList m_chartTitle;
    int m_chartType = 0;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    double sideWidth = 0;
};
