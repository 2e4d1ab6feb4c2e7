#pragma once

#include "widgets/charts/ChartView.h"

// Pseudo-3-D columns in one green colour scheme, the series of a category side by side.
// Setting data only stores it; the view draws one data set.
class SingleNTChartView : public ChartView {
    Q_OBJECT

public:
    // Points at the chart's left that hold its value axis: the scale texts, the axis and the back
    // wall's left edge at 60, where the first column starts.
    static constexpr double kAxisWidth = 61;

    explicit SingleNTChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    void setChartType(int type) { set(&ChartData::chartType, type); }

    // The narrowest view width from `minWidth` up at which a chart of `data`, drawn at `scale`,
    // holds its last category's columns and label and keeps a gap between each label and the next:
    // the categories are laid out over the width, so a chart of many of them runs past its right
    // edge and writes its labels into one another unless it is made wider. The series are taken as
    // equally long, as the callers give them.
    static int fittingWidth(const ChartData& data, int minWidth, double scale);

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
    double maxScaleHeight = 0;
    double columnWidth = 0;
    int gapWidth = 0; // the `width` field: integer part of the column width, an extra gap between categories
};
