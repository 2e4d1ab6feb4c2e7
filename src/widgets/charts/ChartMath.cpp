/*
 * Turns loosely typed chart values and view sizes into the scales, positions, rectangles, texts
 * and colours a chart is painted from. Loosely typed values are read through floatValue(), so a
 * scale and whatever is measured against it see the same figure for the same input. For an
 * automatic axis the path runs from the data to a ValueRange, from that to a Scale, and from the
 * Scale to unitHeight(), zeroLineY() and levelValues(). The functions keep no changing state, so
 * results depend on the arguments alone; the order that matters is passing one step's result to
 * the next, as slices() to labelOrder(). Zero counts and empty spans are caught before most
 * divisions, but levelY() and the gauge's label and tick functions need a divisor other than 0
 * from the caller.
 */
#include "widgets/charts/ChartMath.h"

#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ChartMath {

QStringView withoutLeadingSpace(QStringView text) {
    // The second range takes in tab, line feed, vertical tab, form feed and carriage return, which
    // are consecutive code points.
    while (!text.isEmpty() && (text.front() == u' ' || (text.front() >= u'\t' && text.front() <= u'\r'))) {
        text = text.sliced(1);
    }
    return text;
}

// Read by hand: a pattern would be compiled on the GUI thread when the first reply is shown.
QStringView leadingNumberText(QStringView text) {
    // The result is a view into the caller's characters, not a copy, so the text behind it must
    // outlive the result.
    text = withoutLeadingSpace(text);
    const qsizetype size = text.size();
    // Checks the bound itself, so it may be asked about a position past the end, as happens with
    // end + 1 below.
    const auto digitAt = [text, size](qsizetype i) { return i < size && text[i] >= u'0' && text[i] <= u'9'; };
    const auto digitsFrom = [&digitAt](qsizetype i) {
        while (digitAt(i)) {
            ++i;
        }
        return i;
    };
    qsizetype end = 0;
    if (end < size && (text[end] == u'+' || text[end] == u'-')) {
        ++end;
    }
    const qsizetype integerEnd = digitsFrom(end);
    const bool integer = integerEnd > end;
    end = integerEnd;
    // A point counts only next to a digit: "12." and ".5" are taken, while "." or "-." alone gives
    // an empty result.
    if (end < size && text[end] == u'.' && (integer || digitAt(end + 1))) {
        end = digitsFrom(end + 1);
    } else if (!integer) {
        return {};
    }
    if (end < size && (text[end] == u'e' || text[end] == u'E')) {
        // The exponent is tried on a separate index and joins the number only if a digit follows:
        // "2e5" is taken whole, but "3e" and "3e+" both end after the 3.
        qsizetype exponent = end + 1;
        if (exponent < size && (text[exponent] == u'+' || text[exponent] == u'-')) {
            ++exponent;
        }
        if (digitAt(exponent)) {
            end = digitsFrom(exponent);
        }
    }
    return text.first(end);
}

double floatValue(const QVariant& value) {
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QJsonValue>()) {
        v = v.value<QJsonValue>().toVariant();
    }
    // Tested after the JSON value is unwrapped, so that a JSON null or undefined is caught here as
    // well.
    if (!v.isValid() || v.isNull()) {
        return 0;
    }
    if (v.metaType() != QMetaType::fromType<QString>() && v.metaType() != QMetaType::fromType<QByteArray>()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Infinities and NaN count as 0; one of them let through would spoil every sum and scale
        // it entered.
        return ok && std::isfinite(d) ? d : 0;
    }
    // Texts count by their leading number, as "12.5万" reads 12.5 and "abc" reads 0.
    const QString text = v.toString();
    // The view points into the local text, which therefore has to be a named variable that lives
    // until the conversion is done. Reading stops at the first character that is no part of a
    // number, so "1,250" counts as 1.
    const QStringView number = leadingNumberText(text);
    const double d = number.isEmpty() ? 0 : number.toDouble();
    return std::isfinite(d) ? d : 0;
}

// Limits the value before the cast, because converting a double outside the int range is undefined
// behaviour. The cast drops the fraction: -3.7 gives -3.
int intValue(const QVariant& value) {
    const double d = floatValue(value);
    if (d >= double(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (d <= double(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return int(d);
}

int optionInt(const QString& text) {
    return intValue(text);
}

QString objectText(const QVariant& value) {
    QVariant v = value;
    if (v.metaType() == QMetaType::fromType<QJsonValue>()) {
        // A JSON number would convert to an empty text; its plain variant reads as the number.
        v = v.value<QJsonValue>().toVariant();
    }
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    return v.toString();
}

ValueRange valueRange(const ChartGroups& groups) {
    ValueRange range;
    widen(range, groups);
    return range;
}

// Extends the range in place and never narrows it, so a second set of groups can be added to a
// range already worked out and both then fit one scale.
void widen(ValueRange& range, const ChartGroups& groups) {
    for (const QVariantList& series : groups) {
        for (const QVariant& value : series) {
            const double v = floatValue(value);
            range.maxValue = std::max(range.maxValue, v);
            range.minValue = std::min(range.minValue, v);
        }
    }
}

// Adds up each stack with its signs, so a stack of 10 and -4 counts as 6 and not as a range from
// -4 to 10.
ValueRange stackSumRange(const ChartGroups& stacks) {
    ValueRange range;
    for (const QVariantList& stack : stacks) {
        double sum = 0;
        for (const QVariant& value : stack) {
            sum += floatValue(value);
        }
        range.maxValue = std::max(range.maxValue, sum);
        range.minValue = std::min(range.minValue, sum);
    }
    return range;
}

// Series may differ in length; the first one with values decides, even if a later one is longer.
int firstFilledCount(const ChartGroups& groups) {
    for (const QVariantList& series : groups) {
        if (!series.isEmpty()) {
            return int(series.size());
        }
    }
    return 0;
}

int scaleTop(double maxValue) {
    const double ceiling = std::ceil(maxValue);
    // Past the int range the chart is meaningless anyway; keep the arithmetic defined.
    const int m = ceiling >= 2.0e9 ? 2000000000 : (ceiling <= -2.0e9 ? -2000000000 : int(ceiling));
    // Dropping the remainder and then adding 5 leaves room above the largest value even when it is
    // itself a multiple of 5: 5 - 0 + 5 = 10, and 23 - 3 + 5 = 25.
    return m - (m % 5) + 5;
}

bool isPercentType(const QString& chartYType) {
    return chartYType == QLatin1String("0~100");
}

Scale groupedScale(const ValueRange& range, const QString& chartYType) {
    Scale scale{double(scaleTop(range.maxValue)), std::min(0.0, range.minValue)};
    if (isPercentType(chartYType)) {
        scale = {100, 0};
        if (range.isLessZero()) {
            scale.minScaleValue = range.minValue;
        }
        // Above 100 the axis ends at the largest value itself, without rounding: 130 stays 130,
        // where the automatic scale would give 135. The lower end stays 0 if nothing is negative,
        // as a range starts out at 0.
        if (range.maxValue > 100) {
            scale.minScaleValue = range.minValue;
            scale.maxScaleValue = range.maxValue;
        }
    }
    return scale;
}

Scale stackedScale(const ValueRange& range, const QString& chartYType) {
    Scale scale{double(scaleTop(range.maxValue)), std::min(0.0, range.minValue)};
    if (isPercentType(chartYType)) {
        scale = {100, range.isLessZero() ? range.minValue : 0};
    }
    return scale;
}

Scale barScale(const ValueRange& range, const QString& chartYType) {
    if (isPercentType(chartYType)) {
        return {100, 0};
    }
    return {double(scaleTop(range.maxValue)), std::min(0.0, range.minValue)};
}

double unitHeight(double scaleHeight, const Scale& scale) {
    const double span = scale.maxScaleValue - scale.minScaleValue;
    return span != 0 ? scaleHeight / span : 0;
}

// The scale's lower end is 0 or negative, so adding it moves the line up. With the floor at 300
// and a scale of -50 to 100 over 300 points, a unit is 2 points high and zero lies at 300 - 100 =
// 200.
double zeroLineY(double floor, const Scale& scale, double unitHeight) {
    return std::trunc(floor + scale.minScaleValue * unitHeight);
}

double levelY(int i, double floor, double span, int divisions) {
    return floor - i * span / divisions;
}

QList<int> levelValues(const Scale& scale) {
    QList<int> values;
    // Five equal steps rounded up to whole numbers: -3 to 10 gives -3, 0, 3, 5, 8, 10. A text can
    // therefore be slightly above the exact value of its level.
    for (int i = 0; i <= 5; ++i) {
        // Held in the int range: figures in yuan can pass it, and the texts are whole numbers.
        values.append(
            intValue(std::ceil(scale.minScaleValue + i * (scale.maxScaleValue - scale.minScaleValue) / 5.0)));
    }
    return values;
}

QString levelText(int value, bool percent) {
    return percent ? QString::asprintf("%d%%", value) : QString::number(value);
}

// Divides the width into n + 1 gaps, so the first and last categories stand a full gap inside the
// edges. Four categories over 50 to 300 have their centres at 100, 150, 200 and 250.
double categoryCentre(int j, int n, double left, double w) {
    return left + (j + 1) * (w - left) / (n + 1);
}

double labelOffset(const QString& text) {
    return text.size() <= 5 ? 5.5 * text.size() : 27.5;
}

QRectF categoryLabelRect(double centre, const QString& text, double h, bool isLessZero, double top,
                         double lessZeroTop) {
    const double x = centre - labelOffset(text);
    if (isLessZero) {
        return {x, h - lessZeroTop, 50, 40};
    }
    return {x, h - top, 50, text.size() >= 6 ? 40.0 : 10.0};
}

int slotForSeries(int k, int removed) {
    // k counts from 0 and removed from 1, hence the + 1. With removed = 2, series 0 to 3 get the
    // slots 0, -1, 1 and 3; a caller has to test for -1 before using the slot as a position.
    if (removed > 0 && k + 1 == removed) {
        return -1;
    }
    if (removed > 0 && k == removed) {
        return k - 1;
    }
    return k;
}

// Later steps override earlier ones, so their order sets the precedence: computed width, cap,
// fixed width for three or four series, caller's width. At w = 360, four categories give 0.8 * 300
// / 12 = 20. The caller's width is not capped, and a text without a number makes it 0.
double groupedColumnWidth(double w, int n, int seriesCount, const QStringList& addDistance) {
    double width = n > 0 ? 0.8 * (w - 60) / (3.0 * n) : 30;
    if (width > 30) {
        width = 30;
    }
    if (seriesCount == 3 || seriesCount == 4) {
        width = 15;
    }
    if (addDistance.size() >= 2) {
        width = optionInt(addDistance.at(1));
    }
    return width;
}

double columnLeft(double centre, int seriesCount, int slot, double columnWidth) {
    // A lone column stays centred whatever slot it is given. In a larger group the slot counts
    // from the group's left edge: four columns of 15 around 100 start at 70, so slot 2 starts at
    // 100.
    if (seriesCount == 1) {
        return centre - columnWidth / 2;
    }
    return centre - seriesCount * columnWidth / 2 + slot * columnWidth;
}

double stackedColumnWidth(double w, int n, const QStringList& addDistance) {
    double width = n > 0 ? std::min(30.0, 0.8 * (w - 60) / (3.0 * n)) : 30;
    if (addDistance.size() >= 2) {
        width = optionInt(addDistance.at(1));
    }
    return width;
}

PointColumns pointColumns(double w, int n, int seriesCount, const QStringList& addDistance) {
    PointColumns columns;
    columns.columnWidth = n > 0 ? 0.8 * (w - 50) / (3.0 * n) : 30;
    // The marker width has to be taken before the cap overwrites the computed width. At w = 650
    // two categories give 80, so markers get 80 and columns 30; with a computed width of 30 or
    // less the marker width keeps its default of 40.
    if (columns.columnWidth > 30) {
        columns.markerWidth = int(columns.columnWidth);
        columns.columnWidth = 30;
    }
    if (seriesCount == 3 || seriesCount == 4) {
        columns.columnWidth = 10;
    }
    if (addDistance.size() >= 2) {
        columns.markerWidth = optionInt(addDistance.at(0));
        columns.columnWidth = optionInt(addDistance.at(1));
    }
    // Must stay last: it overrides both the 10 set above and the caller's column width, while the
    // caller's marker width is kept.
    if (seriesCount == 3) {
        columns.columnWidth = 15;
    }
    return columns;
}

double markerOffset(int markerWidth, int seriesCount) {
    // Both divisions round down, the first as integer division: a width of 45 with three series
    // gives 22, then 7.
    return seriesCount > 0 ? std::floor(double(markerWidth / 2) / seriesCount) : 0;
}

QPointF valueTextTopLeft(double columnRight, double top, double textWidth, double value, double rise) {
    return {columnRight - textWidth, value >= 0 ? top - rise : top};
}

QList<QRectF> placedValueTexts(const QList<QRectF>& wanted, const QList<double>& values, const QRectF& area) {
    // Sorts indices rather than the rectangles, so each result can be stored at its text's
    // original position. An index beyond the end of values compares as 0.
    QList<int> order(wanted.size());
    std::iota(order.begin(), order.end(), 0);
    // Largest value first; equal values keep their drawing order.
    std::stable_sort(order.begin(), order.end(),
                     [&values](int a, int b) { return values.value(a) > values.value(b); });
    QList<QRectF> placed(wanted.size());
    QList<QRectF> taken;
    for (int i : order) {
        QRectF text = wanted.at(i);
        // Whole inside the area: a text that would stand above its top comes down to it.
        text.moveTop(std::max(text.top(), area.top()));
        // Runs after the top was limited, so a text taller than the area ends up above the area's
        // top, skips the loop and is left out below.
        text.moveBottom(std::min(text.bottom(), area.bottom()));
        text.moveLeft(std::max(text.left(), area.left()));
        text.moveRight(std::min(text.right(), area.right()));
        // Up past every text it meets, as long as it stays inside.
        for (bool moved = true; moved && text.top() >= area.top();) {
            // Moving clear of one text can run into another that was already passed, so the taken
            // texts are gone through again until a pass moves nothing. Each move goes upwards, so
            // the loop ends.
            moved = false;
            for (const QRectF& other : taken) {
                if (text.intersects(other)) {
                    text.moveBottom(other.top() - 1);
                    moved = true;
                }
            }
        }
        if (text.top() < area.top()) {
            continue; // no room: the smaller value's text is left out
        }
        placed[i] = text;
        taken.append(text);
    }
    return placed;
}

QString valueText(const QVariant& value, bool showFloat) {
    return showFloat ? QString::asprintf("%.2f", floatValue(value)) : QString::number(intValue(value));
}

QString decimalText(double value) {
    // Always writes three decimals, so a decimal point is present and stripping zeros stops there:
    // "1,250.000" becomes "1,250." and then "1,250".
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // A small negative value such as -0.0004 rounds to zero but keeps its sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

Faces seriesFaces(int k) {
    switch (k) {
    case 0:
        return {QColor(33, 118, 191), QColor(22, 87, 191), QColor(62, 150, 225)};
    case 1:
        return {QColor(222, 201, 136), QColor(167, 141, 64), QColor(228, 204, 134)};
    case 2:
        // The third series shares the highlight colours, so changing those recolours it too.
        return highlightFaces();
    case 3:
        return {QColor(75, 75, 75), QColor(50, 50, 50), QColor(75, 75, 75)};
    default:
        return {Qt::black, Qt::black, Qt::black};
    }
}

Faces highlightFaces() {
    return {QColor(255, 100, 88), QColor(255, 50, 143), QColor(255, 100, 88)};
}

QColor defaultColorForIndex(unsigned index) {
    static const double table[10][3] = {{1, 0, 0},          {0, 1, 0}, {0, 0, 1},       {1, 1, 0},
                                        {0.25, 0.5, 0.25},  {1, 0, 1}, {0.5, 0.5, 0.5}, {0.25, 0.5, 0},
                                        {0.25, 0.25, 0.25}, {0, 1, 1}};
    // The index is unsigned, so the remainder cannot be negative and stays within the table: 12
    // picks entry 2.
    const double* c = table[index % 10];
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
}

double singleColumnWidth(double w, int n) {
    // Allows for two column widths per category, without a cap: w = 360 and three categories give
    // 0.8 * 300 / 6 = 40.
    return n > 0 ? 0.8 * (w - 60) / (2.0 * n) : 0;
}

double singleCategoryStep(double columnWidth) {
    // The integer part serves as the gap between categories: a width of 40 gives steps of 85, and
    // 13.7 gives 13.7 + 13 + 5 = 31.7.
    return columnWidth + std::trunc(columnWidth) + 5;
}

double singleColumnLeft(int j, int k, double columnWidth) {
    return 60 + j * singleCategoryStep(columnWidth) + k * columnWidth;
}

QRectF singleLabelRect(int j, double columnWidth, double h, const QString& text) {
    const double x = 70 + j * singleCategoryStep(columnWidth);
    // The longer limit is tested first, since a text of 9 characters would also pass the test for
    // 5.
    if (text.size() >= 9) {
        return {x, h - 55, 30, 55};
    }
    if (text.size() >= 5) {
        return {x, h - 55, 30, 30};
    }
    return {x, h - 55, 60, 10};
}

double singleChartRight(double w, int n, int series, double depth, double labelWidth) {
    if (n <= 0) {
        return 0;
    }
    const double cw = singleColumnWidth(w, n);
    const double columns = singleColumnLeft(n - 1, series - 1, cw) + cw + depth;
    // Only x is used, and it depends on neither height nor text, so 0 and an empty text will do.
    // With w = 360, n = 3, two series, depth 10 and label width 60, the columns end at 320 and the
    // label at 300, so the result is 320.
    const double label = singleLabelRect(n - 1, cw, 0, QString()).x() + labelWidth;
    return std::max(columns, label);
}

int linePointSpacing(int px, int n) {
    // Points are spread out only if 30 points each plus 60 of margin leave width over: px = 660
    // with 10 points gives 600 / 10 = 60. Otherwise the spacing stays at 30, and the line may run
    // wider than px.
    if (30 * n + 60 < px) {
        return n > 0 ? (px - 60) / n : 0;
    }
    return 30;
}

QPointF lineAxisCorner(double h) {
    return {50, h - 39};
}

QPointF linePoint(int j, int spacing, double h, double value, double maxScaleValue, double scaleHeight) {
    const double floor = std::trunc(h - 40);
    // Values are measured from 0 at the floor, so a negative one lands below it. At h = 340 with a
    // scale height of 250, a value of 5 out of 10 lies at 300 - 125 = 175.
    return {60.0 + j * spacing, maxScaleValue != 0 ? floor - value / maxScaleValue * scaleHeight : floor};
}

QPointF linePointTextTopLeft(int j, int spacing, double pointY, int series) {
    return {55.0 + j * spacing, series == 0 ? pointY + 2 : pointY - 20};
}

double barRowY(int i, int rowCount, double h) {
    // Leaves the lowest 30 points free and divides the rest into rowCount + 1 gaps: h = 330 with
    // four rows gives 60, 120, 180 and 240.
    return (h - 30) * (i + 1) / (rowCount + 1);
}

double barLength(double value, const Scale& scale, double w) {
    const double span = scale.maxScaleValue - scale.minScaleValue;
    return span != 0 ? value / span * (w - 60) : 0;
}

QRectF barRect(int i, int rowCount, double h, double length) {
    // A rectangle of negative width is turned round by normalized(): a length of -40 covers x from
    // 10 to 50.
    return QRectF(50, barRowY(i, rowCount, h) + 10, length, kBarThickness).normalized();
}

double barValueTextTop(int i, int rowCount, double h) {
    const double top = barRowY(i, rowCount, h) - 20;
    // Only the bottom edge matters, so the length of 1 is arbitrary. At h = 330 with four rows,
    // row 1 would put its text at 100, but the bar of row 0 covers 70 to 100, so the text moves to
    // 101.
    const double underRowAbove = i > 0 ? barRect(i - 1, rowCount, h, 1).bottom() + 1 : 0;
    return std::max(top, underRowAbove);
}

QString barValueText(double value, const QString& unit) {
    return QString::asprintf("%.2f", value) + unit;
}

QList<double> stackHeights(const QVariantList& stack, double plotHeight) {
    double total = 0;
    for (const QVariant& value : stack) {
        total += floatValue(value);
    }
    QList<double> heights;
    for (const QVariant& value : stack) {
        // Appends a height for every value, zero or not, so indices match those of the stack.
        // Values 1 and 3 over 200 points give 50 and 150.
        heights.append(total != 0 ? floatValue(value) / total * plotHeight : 0.0);
    }
    return heights;
}

namespace Gauge {

double clampValue(double value) {
    // A rate worked out as 0 / 0 reads as the bottom of the range; left as it is it would stick the
    // needle, as every later turn is counted from the value shown.
    if (std::isnan(value)) {
        return kMinNum;
    }
    return std::clamp(value, kMinNum, kMaxNum);
}

double angleForValue(double value) {
    // Each unit turns the needle by 166 / 120 degrees, so the mid value 60 points straight up at
    // 0.
    return kMinAngle + (kMaxAngle - kMinAngle) / (kMaxNum - kMinNum) * (clampValue(value) - kMinNum);
}

double turnFor(double fromValue, double toValue) {
    // Only the target is clamped; fromValue has to be the value actually shown, already within the
    // range, or the turn would not end at the target's angle.
    return (kMaxAngle - kMinAngle) / (kMaxNum - kMinNum) * (clampValue(toValue) - fromValue);
}

QList<double> keyFrames(double fromAngle, double turn) {
    const double step = turn / 10;
    QList<double> frames;
    // The factors are tenths of the turn. From -83 with a turn of 83 the needle passes its target
    // to 8.3, swings back to -8.3 and comes to rest at 0.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 9, 10}) {
        frames.append(fromAngle + k * step);
    }
    return frames;
}

QString labelText(int i, int n) {
    return QString::number(int(kMinNum + (kMaxNum - kMinNum) / n * i));
}

double labelAngle(int i, int n) {
    // Taking off 90 changes from degrees counted from straight up to degrees counted from the
    // right: the first label is at -173, the middle at -90 and the last at -7.
    return kMinAngle + (kMaxAngle - kMinAngle) / n * i - 90;
}

double tickAngle(int g, int n) {
    return kMinAngle + (kMaxAngle - kMinAngle) / n * g - 90;
}

QColor tickColor(int g, int n) {
    QColor colour = Qt::green;
    // The thirds use integer division, and a boundary tick belongs to the lower one: with n = 50,
    // ticks 0 to 16 are red, 17 to 33 yellow and the rest green.
    if (g <= n / 3) {
        colour = Qt::red;
    } else if (g <= 2 * n / 3) {
        colour = Qt::yellow;
    }
    colour.setAlphaF(0.8f);
    return colour;
}

bool isMajorTick(int g) {
    return g % 5 == 0;
}

} // namespace Gauge

namespace Pie {

QList<Slice> slices(const QList<double>& values) {
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    QList<Slice> result;
    double angle = 0;
    for (double v : values) {
        Slice slice;
        slice.share = sum != 0 ? v / sum : 0;
        // Each slice starts exactly where the previous one ended, so no gaps arise: values 1, 1
        // and 2 cover 0 to 90, 90 to 180 and 180 to 360.
        slice.startDeg = angle;
        slice.endDeg = angle + slice.share * 360;
        angle = slice.endDeg;
        result.append(slice);
    }
    return result;
}

QList<int> labelOrder(const QList<Slice>& slices) {
    QList<int> order;
    for (int i = 0; i < slices.size(); ++i) {
        if (slices.at(i).startDeg < 180) {
            order.append(i);
        }
    }
    // Going backwards makes the left half run from top to bottom like the right half: four equal
    // slices come out as 0, 1, 3, 2. The start angle decides the half, even for a slice reaching
    // past 180.
    for (int i = int(slices.size()) - 1; i >= 0; --i) {
        if (slices.at(i).startDeg >= 180) {
            order.append(i);
        }
    }
    return order;
}

QString percentText(double share) {
    return QString::asprintf("%.2f%%", share * 100);
}

QString figureText(double showValue, bool rightHalf) {
    if (rightHalf) {
        // "%g" keeps six significant digits, so 12.5 stays "12.5" but 1234567 becomes
        // "1.23457e+06"; the left half would write 12.5 as "12".
        return QString::asprintf("%g", showValue);
    }
    return QString::number(intValue(showValue));
}

QColor sliceColor(int index) {
    switch (index) {
    case 0:
        return QColor::fromRgbF(1, 220 / 255.f, 0);
    case 1:
        return QColor::fromRgbF(0.6f, 0.8f, 0.2f);
    case 2:
        return QColor::fromRgbF(1, 0.6f, 0.2f);
    case 3:
        return QColor::fromRgbF(1, 0.2f, 0.2f);
    case 4:
        return QColor::fromRgbF(0, 0.6f, 0.8f);
    default:
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    }
}

QRect chartFrame(int h, int w) {
    // Dividing first keeps the height an even whole number: w = 500 gives 2 * 166 = 332, which at
    // h = 400 starts at y = 34. In a screen lower than the frame, y becomes negative and the frame
    // sticks out above and below.
    const int height = 2 * (w / 3);
    return {0, int(std::floor((h - height) / 2.0)), w, height};
}

} // namespace Pie

} // namespace ChartMath
