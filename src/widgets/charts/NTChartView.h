#pragma once

#include "widgets/charts/ChartMath.h"

#include <QWidget>

// Grouped pseudo-3-D column chart: one group per category, one column per series. The view is
// fed through its properties, which only store; it draws one data set, and screens replace the
// view for new figures.
class NTChartView : public QWidget {
    Q_OBJECT

public:
    explicit NTChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    void setIsNeedShowData(bool show) { m_isNeedShowData = show; }
    bool isNeedShowData() const { return m_isNeedShowData; }
    void setIsNeedShowFloatData(bool show) { m_isNeedShowFloatData = show; }
    bool isNeedShowFloatData() const { return m_isNeedShowFloatData; }
    void setChartYType(const QString& type) { m_chartYType = type; }
    const QString& chartYType() const { return m_chartYType; }
    void setMiddleline(const QString& value) { m_Middleline = value; }
    const QString& Middleline() const { return m_Middleline; }
    void setRemoveLine(const QString& seriesNumber) { m_removeLine = seriesNumber; }
    const QString& removeLine() const { return m_removeLine; }
    void setNeedChangeColorIndex(const QString& index) { m_needChangeColorIndex = index; }
    const QString& needChangeColorIndex() const { return m_needChangeColorIndex; }
    void setAddDistance(const QStringList& distance) { m_addDistance = distance; }
    const QStringList& addDistance() const { return m_addDistance; }
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    const QStringList& groupTitle() const { return m_groupTitle; }
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    const QStringList& chartTitle() const { return m_chartTitle; }
    void setChartType(int type) { m_chartType = type; }
    int chartType() const { return m_chartType; }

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

    // Drawing state, worked out again by every paint.
    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int MARGIN_BOTTOM = 60;
};
