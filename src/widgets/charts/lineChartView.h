#pragma once

#include "widgets/charts/ChartMath.h"

#include <QColor>
#include <QWidget>

// Line chart: one line per series with point markers and a text at each point, over evenly
// spaced categories on a flat grid. Properties only store; the view draws one data set.
class lineChartView : public QWidget {
    Q_OBJECT

public:
    explicit lineChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    // The text written at each point, shaped like groupData.
    void setDataArray(const ChartGroups& texts) { m_dataArray = texts; }
    const ChartGroups& dataArray() const { return m_dataArray; }
    void setColor1(const QColor& colour) { m_color1 = colour; }
    const QColor& color1() const { return m_color1; }
    void setColor2(const QColor& colour) { m_color2 = colour; }
    const QColor& color2() const { return m_color2; }
    void setPx(int px) { m_px = px; }
    int px() const { return m_px; }
    // The point spacing (the chart's `width` property, named so as not to hide QWidget::width);
    // worked out by each paint, so a value set here is replaced.
    void setPointWidth(int width) { m_width = width; }
    int pointWidth() const { return m_width; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    void setYAxisLabel(const QStringList& labels) { m_yAxisLabel = labels; }
    void setYTitle(const QString& title) { m_yTitle = title; }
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
    ChartGroups m_dataArray;
    QColor m_color1;
    QColor m_color2;
    int m_px = 0;
    int m_width = 0;
    QStringList m_groupTitle;
    QStringList m_chartTitle;
    QStringList m_yAxisLabel;
    QString m_yTitle;
    int m_chartType = 0;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double maxScaleHeight = 0;
};
