#pragma once

#include "widgets/charts/ChartView.h"

// Stacked column chart: one flat column per category, each made of its segments' shares and
// always the full plot height. Setting data only stores it; the view draws one data set.
class HeapHistogramChartView : public ChartView {
    Q_OBJECT

public:
    explicit HeapHistogramChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    // One stack per category, bottom segment first.
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    void setIsNeedShowData(bool show) { set(&ChartData::isNeedShowData, show); }
    void setIsNeedShowFloatData(bool show) { set(&ChartData::isNeedShowFloatData, show); }
    void setChartYType(const QString& type) { set(&ChartData::chartYType, type); }
    const QString& chartYType() const { return m_data.chartYType; }
    void setMiddleline(const QString& value) { set(&ChartData::Middleline, value); }
    void setRemoveLine(const QString& seriesNumber) { set(&ChartData::removeLine, seriesNumber); }
    // A segment index: that band is drawn in the highlight colour in every column.
    void setNeedChangeColorIndex(const QString& index) { set(&ChartData::needChangeColorIndex, index); }
    void setAddDistance(const QStringList& distance) { set(&ChartData::addDistance, distance); }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    void setChartType(int type) { set(&ChartData::chartType, type); }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int MARGIN_BOTTOM = 60;
};
