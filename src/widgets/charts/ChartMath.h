#pragma once

// Arithmetic of the chart views, kept out of the paint code so that it can be checked with
// tables of inputs and outputs. Coordinates are points with y growing downwards.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

// A series is one value per category; a value is a number or a numeric text.
using ChartSeries = QVariantList;
using ChartGroups = QList<QVariantList>;

namespace ChartMath {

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

// "%d" of the integer value, or "%.2f" of the float value.
QString valueText(const QVariant& value, bool showFloat);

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
// Left edge of the column of series k at category j: categories are a column width plus its
// integer part plus 5 apart, and the series of a category stand side by side.
double singleColumnLeft(int j, int k, double columnWidth);
double singleColumnWidth(double w, int n);
// Label rectangle: 60 x 10, 30 x 30 from 5 characters, 30 x 55 from 9.
QRectF singleLabelRect(int j, double columnWidth, double h, const QString& text);

// Line chart: spacing of the points spread over px points.
int linePointSpacing(int px, int n);

// Horizontal bars: row y and bar length.
double barRowY(int i, int rowCount, double h);
double barLength(double value, const Scale& scale, double w);
QString barValueText(double value, const QString& unit);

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
