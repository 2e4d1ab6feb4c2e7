#pragma once

// Arithmetic of the chart views, kept out of the paint code so that it can be checked with
// tables of inputs and outputs. Coordinates are points with y growing downwards.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

// A series is one value per category; a value is a number or a numeric text.
using ChartSeries = QVariantList;
using ChartGroups = QList<QVariantList>;

namespace ChartMath {

// The text after its leading white space (spaces, tabs, line breaks).
QStringView withoutLeadingSpace(QStringView text);
// The number a text starts with after white space (a sign, digits with a decimal point or
// after it, an exponent), as it is written; empty where the text starts with none.
QStringView leadingNumberText(QStringView text);
// Reads a value as the dashboards hand it in: a number, or a text whose leading number counts
// (a non-numeric text counts as 0).
double floatValue(const QVariant& value);
// The integer part (towards zero) of floatValue.
int intValue(const QVariant& value);
// Integer value of an option text such as "2"; empty or non-numeric gives 0.
int optionInt(const QString& text);
// A value written as text the way it came in: a text as it stands, a number in its shortest form
// (94.1, 480), whether handed in plainly or as a reply's JSON value; nothing gives "".
QString objectText(const QVariant& value);

// Largest and smallest value of all series, both starting at 0 so that the scale holds 0.
struct ValueRange {
    double maxValue = 0;
    double minValue = 0;
    bool isLessZero() const { return minValue < 0; }
};
ValueRange valueRange(const ChartGroups& groups);
ValueRange stackSumRange(const ChartGroups& stacks);
void widen(ValueRange& range, const ChartGroups& groups);

// Value count of the first series that holds any value (0 when none does).
int firstFilledCount(const ChartGroups& groups);

// Next multiple of 5 strictly above the integer ceiling: 0 -> 5, 4.2 -> 10, 5 -> 10, 25 -> 30.
int scaleTop(double maxValue);

struct Scale {
    double maxScaleValue = 5;
    double minScaleValue = 0;
};
// Percentage axes: the chart option "0~100".
bool isPercentType(const QString& chartYType);
// Grouped columns: automatic scale, or 0 to 100 widened for negatives and values above 100.
Scale groupedScale(const ValueRange& range, const QString& chartYType);
// Stacked columns: like groupedScale, but a percentage axis is never widened above 100.
Scale stackedScale(const ValueRange& range, const QString& chartYType);
// Horizontal bars: a percentage axis is always exactly 0 to 100.
Scale barScale(const ValueRange& range, const QString& chartYType);

// Points per unit of value when the scale spans scaleHeight points (0 for an empty span).
double unitHeight(double scaleHeight, const Scale& scale);
// y of the value 0: the floor moved up by the part of the scale below 0, in whole points.
double zeroLineY(double floor, const Scale& scale, double unitHeight);
// y of value-axis level i when `divisions` levels share `span` points above the floor.
double levelY(int i, double floor, double span, int divisions);

// The six values of the value axis from bottom to top, and their texts.
QList<int> levelValues(const Scale& scale);
QString levelText(int value, bool percent);

// Centre of category j of n, spread over [left, w].
double categoryCentre(int j, int n, double left, double w);
// Left offset of a category label from its centre: 5.5 per character up to 5 characters, else 27.5.
double labelOffset(const QString& text);
// Category label rectangle of the grouped charts; longer texts (6+) and charts with negative
// values get a 50 x 40 wrapping label.
QRectF categoryLabelRect(double centre, const QString& text, double h, bool isLessZero, double top = 55,
                         double lessZeroTop = 65);

// Slot of series k in its group when the 1-based series `removed` is left out (0 = none):
// -1 for the removed series, k - 1 for the series right after it, k for all others.
int slotForSeries(int k, int removed);

// Column width of the grouped column chart: the computed width, at most 30, 15 with three or
// four series, or the caller's width from the second element of addDistance.
double groupedColumnWidth(double w, int n, int seriesCount, const QStringList& addDistance);
// Left edge of a column in its group of seriesCount slots centred on the category.
double columnLeft(double centre, int seriesCount, int slot, double columnWidth);

// Column width of the stacked chart: the computed width, at most 30, or the caller's width from
// the second element of addDistance; the number of segments plays no part.
double stackedColumnWidth(double w, int n, const QStringList& addDistance);

// Column width and marker offset width of the grouped chart with average markers.
struct PointColumns {
    double columnWidth = 30;
    int markerWidth = 40;
};
// The computed width capped at 30 (the marker width keeps the uncapped width), 10 with three or
// four series, the caller's widths from addDistance, and 15 with exactly three series whatever
// was set before.
PointColumns pointColumns(double w, int n, int seriesCount, const QStringList& addDistance);
// Offset of an average marker from its column's left edge.
double markerOffset(int markerWidth, int seriesCount);

// Top-left corner of a column's value text: the text ends at the column's right edge, `rise`
// points above the top of a positive column, or just under the end of a negative one.
QPointF valueTextTopLeft(double columnRight, double top, double textWidth, double value, double rise);

// "%d" of the integer value, or "%.2f" of the float value.
QString valueText(const QVariant& value, bool showFloat);

// Where the value texts of a chart go, given where each would stand (`wanted`, in the order of
// `values`) and the chart's own area: every text is kept whole inside the area (one above the
// tallest column comes down to its top edge), and no two texts overlap. The texts are placed from
// the largest value down; one that would overlap a text already placed moves up clear of it when
// the area has room there, and is left out (an empty rectangle) when it has none.
QList<QRectF> placedValueTexts(const QList<QRectF>& wanted, const QList<double>& values, const QRectF& area);

// A number as a decimal formatter writes it: up to three decimals, no trailing zeros, thousands
// grouped (94.1, 1,250).
QString decimalText(double value);

// Colours of the pseudo-3-D columns.
struct Faces {
    QColor front;
    QColor side;
    QColor top;
};
// Series 0 to 3 have their colours; later series are black.
Faces seriesFaces(int k);
Faces highlightFaces();
// The ten-colour default table, index taken modulo 10.
QColor defaultColorForIndex(unsigned index);

// Single-colour columns.
// How far apart the categories are: a column width plus its integer part plus 5. The columns and
// the labels of category j stand j such steps right of category 0's.
double singleCategoryStep(double columnWidth);
// Left edge of the column of series k at category j; the series of a category stand side by side.
double singleColumnLeft(int j, int k, double columnWidth);
double singleColumnWidth(double w, int n);
// Label rectangle: 60 x 10, 30 x 30 from 5 characters, 30 x 55 from 9.
QRectF singleLabelRect(int j, double columnWidth, double h, const QString& text);
// How far right a chart w wide draws its last category of n: the columns of its `series` side by
// side with their side faces `depth` deep, and its label, which paints `labelWidth` points from its
// left edge.
double singleChartRight(double w, int n, int series, double depth, double labelWidth);

// Line chart: spacing of the points spread over px points.
int linePointSpacing(int px, int n);
// Where each line starts: the corner of the axes in a chart of height h.
QPointF lineAxisCorner(double h);
// Point j of a series: the floor in whole points, raised by the value's share of the scale.
QPointF linePoint(int j, int spacing, double h, double value, double maxScaleValue, double scaleHeight);
// The point's text: under the point for the first series, above it for the others.
QPointF linePointTextTopLeft(int j, int spacing, double pointY, int series);

// Horizontal bars: row y and bar length.
double barRowY(int i, int rowCount, double h);
double barLength(double value, const Scale& scale, double w);
constexpr double kBarThickness = 30; // points, every bar
// The bar of row i, from the axis; a negative length reaches left of it.
QRectF barRect(int i, int rowCount, double h, double length);
QString barValueText(double value, const QString& unit);
// Top of row i's value text: 20 points above its row, but never over the bar of the row above it
// (rows drawn close together would print the value into that bar) nor above the chart's top.
double barValueTextTop(int i, int rowCount, double h);

// Stacked columns: the heights of the segments, each its share of the stack's sum times the plot
// height; a stack that sums to 0 has no segments (all heights 0).
QList<double> stackHeights(const QVariantList& stack, double plotHeight);

// Dial gauge, angles in degrees from straight up, clockwise.
namespace Gauge {
constexpr double kMinNum = 0;
constexpr double kMaxNum = 120;
constexpr double kMinAngle = -83;
constexpr double kMaxAngle = 83;
double clampValue(double value);
double angleForValue(double value);
// Turn from the shown value to a new one (after clamping).
double turnFor(double fromValue, double toValue);
// The thirteen needle angles of the animation: ten steps, an overshoot, a swing back, the target.
QList<double> keyFrames(double fromAngle, double turn);
// Scale label i of n (0 to 120) and its angle in the drawing convention (0 = right).
QString labelText(int i, int n);
double labelAngle(int i, int n);
// Tick g of n: its angle (drawing convention), colour and radii.
double tickAngle(int g, int n);
QColor tickColor(int g, int n);
bool isMajorTick(int g);
} // namespace Gauge

// Pie chart.
namespace Pie {
struct Slice {
    double startDeg = 0;
    double endDeg = 0;
    double share = 0;
    double middle() const { return (startDeg + endDeg) / 2; }
};
// Slices from 12 o'clock, clockwise; all zero when the values sum to 0.
QList<Slice> slices(const QList<double>& values);
// Label drawing order: slices starting below 180 degrees in order, then the others in reverse.
QList<int> labelOrder(const QList<Slice>& slices);
QString percentText(double share);
// The figure beside a slice: "%g" on the right half, "%d" of the integer part on the left half.
QString figureText(double showValue, bool rightHalf);
QColor sliceColor(int index);
// The chart's frame in the pie screen of height h and width w.
QRect chartFrame(int h, int w);
} // namespace Pie

} // namespace ChartMath
