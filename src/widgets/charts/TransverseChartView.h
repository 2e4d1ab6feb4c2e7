#pragma once

#include "widgets/charts/ChartMath.h"

#include <QWidget>

// Horizontal bar chart: one row per category, the row text left of the axis and the value with
// its unit after the bar. Properties only store; the view draws one data set.
class TransverseChartView : public QWidget {
    Q_OBJECT

public:
    explicit TransverseChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setYAxisLabel(const QStringList& labels) { m_yAxisLabel = labels; }
    const QStringList& yAxisLabel() const { return m_yAxisLabel; }
    void setUnit(const QString& unit) { m_Unit = unit; }
    const QString& Unit() const { return m_Unit; }
    void setShowColorRow(const QStringList& rows) { m_showColorRow = rows; }
    const QStringList& showColorRow() const { return m_showColorRow; }
    void setChartYType(const QString& type) { m_chartYType = type; }
    const QString& chartYType() const { return m_chartYType; }
    void setRemoveLine(const QString& seriesNumber) { m_removeLine = seriesNumber; }
    const QString& removeLine() const { return m_removeLine; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    void setChartType(int type) { m_chartType = type; }
    void setMiddleline(const QString& value) { m_Middleline = value; }
    void setIsNeedShowData(bool show) { m_isNeedShowData = show; }

    static QColor defaultColorForIndex(unsigned index) { return ChartMath::defaultColorForIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void calcScales(const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);

    ChartGroups m_groupData;
    QStringList m_yAxisLabel;
    QString m_Unit;
    QStringList m_showColorRow;
    QString m_chartYType;
    QString m_removeLine;
    QStringList m_groupTitle;
    QStringList m_xAxisLabel;
    QStringList m_chartTitle;
    int m_chartType = 0;
    QString m_Middleline;
    bool m_isNeedShowData = false;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0; // y of the row being drawn
    double columnWidth = 30;   // bar thickness
};
