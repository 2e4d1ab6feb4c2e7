#pragma once

#include "widgets/charts/ChartMath.h"

#include <QWidget>

// Stacked column chart: one flat column per category, each made of its segments' shares and
// always the full plot height. Properties only store; the view draws one data set.
class HeapHistogramChartView : public QWidget {
    Q_OBJECT

public:
    explicit HeapHistogramChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    // One stack per category, bottom segment first.
    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    void setIsNeedShowData(bool show) { m_isNeedShowData = show; }
    void setIsNeedShowFloatData(bool show) { m_isNeedShowFloatData = show; }
    void setChartYType(const QString& type) { m_chartYType = type; }
    const QString& chartYType() const { return m_chartYType; }
    void setMiddleline(const QString& value) { m_Middleline = value; }
    void setRemoveLine(const QString& seriesNumber) { m_removeLine = seriesNumber; }
    // A segment index: that band is drawn in the highlight colour in every column.
    void setNeedChangeColorIndex(const QString& index) { m_needChangeColorIndex = index; }
    void setAddDistance(const QStringList& distance) { m_addDistance = distance; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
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
    bool m_isNeedShowData = false;
    bool m_isNeedShowFloatData = false;
    QString m_chartYType;
    QString m_Middleline;
    QString m_removeLine;
    QString m_needChangeColorIndex;
    QStringList m_addDistance;
    QStringList m_groupTitle;
    QStringList m_chartTitle;
    int m_chartType = 0;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int MARGIN_BOTTOM = 60;
};
