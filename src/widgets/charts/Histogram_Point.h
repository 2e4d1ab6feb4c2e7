#pragma once

#include "widgets/charts/ChartView.h"

// Grouped pseudo-3-D columns with a title, a legend and a red marker per column for an average
// value. Setting data only stores it; the view draws one data set.
class Histogram_Point : public ChartView {
    Q_OBJECT

public:
    explicit Histogram_Point(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    void setIsNeedShowData(bool show) { set(&ChartData::isNeedShowData, show); }
    void setIsNeedShowFloatData(bool show) { set(&ChartData::isNeedShowFloatData, show); }
    void setChartYType(const QString& type) { set(&ChartData::chartYType, type); }
    void setMiddleline(const QString& value) { set(&ChartData::Middleline, value); }
    void setRemoveLine(const QString& seriesNumber) { set(&ChartData::removeLine, seriesNumber); }
    void setNeedChangeColorIndex(const QString& index) { set(&ChartData::needChangeColorIndex, index); }
    void setAddDistance(const QStringList& distance) { set(&ChartData::addDistance, distance); }
    // Legend text of series k at index k.
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    // Element 0 is the title.
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    void setChartType(int type) { set(&ChartData::chartType, type); }
    // The average for each series and category, shaped like groupData; may be empty.
    void setGroupaverageData(const ChartGroups& averages) { set(&ChartData::groupaverageData, averages); }
    const ChartGroups& groupaverageData() const { return m_data.groupaverageData; }
    // Element 0 is the legend text of the average markers.
    void setGroupaverageTitle(const QStringList& titles) { set(&ChartData::groupaverageTitle, titles); }
    // Face colours per series; filled from the family's palette on the first drawing when empty.
    void setColorArray(const QList<QColor>& colours) { set(&ChartData::colorArray, colours); }
    const QList<QColor>& colorArray() const { return m_data.colorArray; }
    void setColorleftArray(const QList<QColor>& colours) { set(&ChartData::colorleftArray, colours); }
    const QList<QColor>& colorleftArray() const { return m_data.colorleftArray; }
    void setColorTopArray(const QList<QColor>& colours) { set(&ChartData::colorTopArray, colours); }
    const QList<QColor>& colorTopArray() const { return m_data.colorTopArray; }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void calcScales(const QRectF& rect);
    void drawTitle(QPainter& painter, const QRectF& rect);
    void drawLegend(QPainter& painter, const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);
    ChartMath::Faces facesFor(int k, int category) const;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int markerWidth = 40; // places the average markers
};
