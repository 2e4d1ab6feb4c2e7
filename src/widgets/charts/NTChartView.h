#pragma once

#include "widgets/charts/ChartView.h"

// Grouped pseudo-3-D column chart: one group per category, one column per series. The view is
// fed through its data, which setting only stores; it draws one data set, and screens replace
// the view for new figures.
class NTChartView : public ChartView {
    Q_OBJECT

public:
    explicit NTChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    void setIsNeedShowData(bool show) { set(&ChartData::isNeedShowData, show); }
    bool isNeedShowData() const { return m_data.isNeedShowData; }
    void setIsNeedShowFloatData(bool show) { set(&ChartData::isNeedShowFloatData, show); }
    bool isNeedShowFloatData() const { return m_data.isNeedShowFloatData; }
    void setChartYType(const QString& type) { set(&ChartData::chartYType, type); }
    const QString& chartYType() const { return m_data.chartYType; }
    void setMiddleline(const QString& value) { set(&ChartData::Middleline, value); }
    const QString& Middleline() const { return m_data.Middleline; }
    void setRemoveLine(const QString& seriesNumber) { set(&ChartData::removeLine, seriesNumber); }
    const QString& removeLine() const { return m_data.removeLine; }
    void setNeedChangeColorIndex(const QString& index) { set(&ChartData::needChangeColorIndex, index); }
    const QString& needChangeColorIndex() const { return m_data.needChangeColorIndex; }
    void setAddDistance(const QStringList& distance) { set(&ChartData::addDistance, distance); }
    const QStringList& addDistance() const { return m_data.addDistance; }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    const QStringList& groupTitle() const { return m_data.groupTitle; }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    const QStringList& chartTitle() const { return m_data.chartTitle; }
    void setChartType(int type) { set(&ChartData::chartType, type); }
    int chartType() const { return m_data.chartType; }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    // Drawing state, worked out again by every drawing of the picture.
    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int MARGIN_BOTTOM = 60;
};
