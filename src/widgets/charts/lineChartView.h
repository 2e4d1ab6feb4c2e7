#pragma once

#include "widgets/charts/ChartView.h"

// Line chart: one line per series with point markers and a text at each point, over evenly
// spaced categories on a flat grid. Setting data only stores it; the view draws one data set.
class lineChartView : public ChartView {
    Q_OBJECT

public:
    explicit lineChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // The properties by their own names; each sets one field of data().
    void setGroupData(const ChartGroups& groupData) { set(&ChartData::groupData, groupData); }
    const ChartGroups& groupData() const { return m_data.groupData; }
    void setXAxisLabel(const QStringList& labels) { set(&ChartData::xAxisLabel, labels); }
    const QStringList& xAxisLabel() const { return m_data.xAxisLabel; }
    // The text written at each point, shaped like groupData.
    void setDataArray(const ChartGroups& texts) { set(&ChartData::dataArray, texts); }
    const ChartGroups& dataArray() const { return m_data.dataArray; }
    // color1 is the first series' colour (data().colorArray[0]), color2 every further one's ([1]).
    void setColor1(const QColor& colour) { setSeriesColour(0, colour); }
    QColor color1() const { return m_data.colorArray.value(0); }
    void setColor2(const QColor& colour) { setSeriesColour(1, colour); }
    QColor color2() const { return m_data.colorArray.value(1); }
    void setPx(int px) { set(&ChartData::px, px); }
    int px() const { return m_data.px; }
    // The point spacing (the chart's `width` property, named so as not to hide QWidget::width);
    // worked out by each drawing, so a value set here is replaced.
    void setPointWidth(int width) { m_width = width; }
    int pointWidth() const { return m_width; }
    void setGroupTitle(const QStringList& titles) { set(&ChartData::groupTitle, titles); }
    void setChartTitle(const QStringList& titles) { set(&ChartData::chartTitle, titles); }
    void setYAxisLabel(const QStringList& labels) { set(&ChartData::yAxisLabel, labels); }
    void setYTitle(const QString& title) { set(&ChartData::yTitle, title); }
    void setChartType(int type) { set(&ChartData::chartType, type); }
    // Points under the frame the chart is laid out in, for the turned category texts: a long one
    // reaches below that frame, where a widget of the frame's height would cut it. A screen with
    // long categories makes the widget this much taller; the chart stands where it stood.
    void setTextRoomBelow(int points) {
        m_textRoomBelow = points;
        dataChanged();
    }
    int textRoomBelow() const { return m_textRoomBelow; }

protected:
    void paintChart(QPainter& painter, const QRectF& area) override;

private:
    void setSeriesColour(int index, const QColor& colour);
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);

    int m_width = 0;
    int m_textRoomBelow = 0;
    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double maxScaleHeight = 0;
};
