#pragma once

#include "widgets/charts/ChartView.h"

// The sample chart of the demo screens: two series of pseudo-3-D columns, red and blue, on a grey
// ground, with a title, a legend and digital-style figures.
class NTChartView1 : public ChartView {
    Q_OBJECT

public:
    explicit NTChartView1(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    const QStringList& groupTitle() const { return m_data.groupTitle; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    void setYAxisLabel(const QStringList& labels) { set(&ChartData::yAxisLabel, labels); }
    const QStringList& yAxisLabel() const { return m_data.yAxisLabel; }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    const QStringList& chartTitle() const { return m_data.chartTitle; }
    void setChartType(int type) { set(&ChartData::chartType, type); }
    int chartType() const { return m_data.chartType; }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void drawTitle(QPainter& painter, const QRectF& rect);
    void drawLegend(QPainter& painter, const QRectF& rect);
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    double sideWidth = 0;
};
