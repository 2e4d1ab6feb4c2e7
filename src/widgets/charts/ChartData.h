#pragma once

#include "widgets/charts/ChartMath.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// What a chart view shows: its series, its texts, its colours and the options of its scale. Every
// chart view holds one and only paints it; a dashboard fills one value and hands it over with
// setData(). Each view reads the fields it has a use for and leaves the others alone.
struct ChartData {
    // Series. groupData holds one series per entry, one value per category (the stacked chart:
    // one stack per category, bottom segment first). A value is a number or a numeric text.
    ChartGroups groupData;
    // Averages for each series and category, shaped like groupData (the chart with markers).
    ChartGroups groupaverageData;
    // The text written at each point of the line chart, shaped like groupData.
    ChartGroups dataArray;

    // Texts.
    QStringList xAxisLabel;        // category texts under the value axis
    QStringList yAxisLabel;        // row texts of the bar chart; level texts of the demo chart
    QStringList groupTitle;        // legend text per series
    QStringList chartTitle;        // title, then a subtitle
    QStringList groupaverageTitle; // legend text of the average markers
    QString Unit;                  // appended to every bar's value text
    QString yTitle;

    // Colours per series: the line of the line chart; the front face and legend square, side
    // face and top face of the chart with markers. Empty where the view has its own palette.
    QList<QColor> colorArray;
    QList<QColor> colorleftArray;
    QList<QColor> colorTopArray;

    // Scale and options, as the dashboards set them: options are texts holding numbers.
    QString chartYType;           // "0~100": a percentage axis
    QString Middleline;           // value of a thick reference line
    QString removeLine;           // 1-based number of a series that is not drawn
    QString needChangeColorIndex; // 0-based category (stacked chart: segment) drawn highlighted
    QStringList addDistance;      // marker spacing and column width
    QStringList showColorRow;     // highlighted rows of the bar chart
    bool isNeedShowData = false;
    bool isNeedShowFloatData = false;
    int chartType = 0;
    int px = 0; // width the line chart spreads its points over
};
