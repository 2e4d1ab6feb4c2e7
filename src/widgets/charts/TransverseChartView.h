#pragma once

#include "widgets/charts/ChartView.h"

// Horizontal bar chart: one row per category, the row text left of the axis and the value with
// its unit after the bar. Setting data only stores it; the view draws one data set.
class TransverseChartView : public ChartView {
    Q_OBJECT

public:
    explicit TransverseChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setYAxisLabel(const QStringList& labels) { set(&ChartData::yAxisLabel, labels); }
    const QStringList& yAxisLabel() const { return m_data.yAxisLabel; }
    void setUnit(const QString& unit) { set(&ChartData::Unit, unit); }
    const QString& Unit() const { return m_data.Unit; }
    void setShowColorRow(const QStringList& rows) { set(&ChartData::showColorRow, rows); }
    const QStringList& showColorRow() const { return m_data.showColorRow; }
    void setChartYType(const QString& type) { set(&ChartData::chartYType, type); }
    const QString& chartYType() const { return m_data.chartYType; }
    void setRemoveLine(const QString& seriesNumber) { set(&ChartData::removeLine, seriesNumber); }
    const QString& removeLine() const { return m_data.removeLine; }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    void setChartType(int type) { set(&ChartData::chartType, type); }
    void setMiddleline(const QString& value) { set(&ChartData::Middleline, value); }
    void setIsNeedShowData(bool show) { set(&ChartData::isNeedShowData, show); }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;                     // y of the row being drawn
    double columnWidth = ChartMath::kBarThickness; // bar thickness
};
