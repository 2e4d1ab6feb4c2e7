#pragma once

#include "widgets/charts/ChartMath.h"

#include <QColor>
#include <QList>
#include <QWidget>

// Grouped pseudo-3-D columns with a title, a legend and a red marker per column for an average
// value. Properties only store; the view draws one data set.
class Histogram_Point : public QWidget {
    Q_OBJECT

public:
    explicit Histogram_Point(const QRect& frame = {}, QWidget* parent = nullptr);

    void setGroupData(const ChartGroups& groupData) { m_groupData = groupData; }
    const ChartGroups& groupData() const { return m_groupData; }
    void setXAxisLabel(const QStringList& labels) { m_xAxisLabel = labels; }
    const QStringList& xAxisLabel() const { return m_xAxisLabel; }
    void setIsNeedShowData(bool show) { m_isNeedShowData = show; }
    void setIsNeedShowFloatData(bool show) { m_isNeedShowFloatData = show; }
    void setChartYType(const QString& type) { m_chartYType = type; }
    void setMiddleline(const QString& value) { m_Middleline = value; }
    void setRemoveLine(const QString& seriesNumber) { m_removeLine = seriesNumber; }
    void setNeedChangeColorIndex(const QString& index) { m_needChangeColorIndex = index; }
    void setAddDistance(const QStringList& distance) { m_addDistance = distance; }
    // Legend text of series k at index k.
    void setGroupTitle(const QStringList& titles) { m_groupTitle = titles; }
    // Element 0 is the title.
    void setChartTitle(const QStringList& titles) { m_chartTitle = titles; }
    void setChartType(int type) { m_chartType = type; }
    // The average for each series and category, shaped like groupData; may be empty.
    void setGroupaverageData(const ChartGroups& averages) { m_groupaverageData = averages; }
    const ChartGroups& groupaverageData() const { return m_groupaverageData; }
    // Element 0 is the legend text of the average markers.
    void setGroupaverageTitle(const QStringList& titles) { m_groupaverageTitle = titles; }
    // Face colours per series; filled from the family's palette on the first paint when empty.
    void setColorArray(const QList<QColor>& colours) { m_colorArray = colours; }
    const QList<QColor>& colorArray() const { return m_colorArray; }
    void setColorleftArray(const QList<QColor>& colours) { m_colorleftArray = colours; }
    const QList<QColor>& colorleftArray() const { return m_colorleftArray; }
    void setColorTopArray(const QList<QColor>& colours) { m_colorTopArray = colours; }
    const QList<QColor>& colorTopArray() const { return m_colorTopArray; }

    static QColor defaultColorForIndex(unsigned index) { return ChartMath::defaultColorForIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void calcScales(const QRectF& rect);
    void drawTitle(QPainter& painter, const QRectF& rect);
    void drawLegend(QPainter& painter, const QRectF& rect);
    void drawScale(QPainter& painter, const QRectF& rect);
    void drawColumn(QPainter& painter, const QRectF& rect);
    ChartMath::Faces facesFor(int k, int category) const;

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
    ChartGroups m_groupaverageData;
    QStringList m_groupaverageTitle;
    QList<QColor> m_colorArray;
    QList<QColor> m_colorleftArray;
    QList<QColor> m_colorTopArray;

    double maxValue = 0;
    double minValue = 0;
    double maxScaleValue = 5;
    double minScaleValue = 0;
    double maxScaleHeight = 0;
    double columnWidth = 0;
    bool isLessZero = false;
    int markerWidth = 40; // places the average markers
};
