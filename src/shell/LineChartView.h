#pragma once

#include "widgets/charts/ChartView.h"

// The scale of the monthly trend chart: fixed, five units per grid step, the
// bottom grid line at -10 and seven steps up to the top.
namespace LineChartScale {
// The bottom grid line's y.
double bottomLine(double height);
// The height of one grid step.
double gridStep(double height);
// The spacing of the categories along the x axis; 0 without categories.
double categorySpacing(double width, int categories);
// Where a value lies: v / 5 + 2 grid steps above the bottom line.
double valueY(double value, double height);
// The x of point j of a series.
double pointX(int j, double width, int categories);
// The width that places the value texts.
double columnWidth(double width, int values);
} // namespace LineChartScale

// The monthly trend chart: one line per series over the categories, a point at
// each value, the value written above each point but the last, a legend of
// coloured squares at the bottom. colorsData (data().colorArray) must hold a
// colour per series and legend entry; yAxisLabel seven texts from the bottom up.
class LineChartView : public ChartView {
    Q_OBJECT
public:
    explicit LineChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    void setColorsData(const QList<QColor>& colours) { set(&ChartData::colorArray, colours); }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    void setYAxisLabel(const QStringList& labels) { set(&ChartData::yAxisLabel, labels); }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void drawTitle(QPainter& painter, const QRectF& rect);
    void drawLegend(QPainter& painter, const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);
};
