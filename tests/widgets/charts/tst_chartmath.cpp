/*
 * Checks the chart geometry and text functions of ChartMath against worked numbers, without
 * drawing anything. Most tests come in pairs: a slot ending in _data fills a table of inputs and
 * expected results, and the slot of the same name runs once for each row and compares. The scale
 * tests follow the order a chart needs: raw values become groups, the groups a value range, the
 * range a scale, and the scale its level values and texts. Tests without a table state a few fixed
 * positions directly, with the Gauge and Pie parts towards the end. No test depends on another, so
 * they can run alone or in any order.
 */
#include "widgets/charts/ChartMath.h"

#include <QJsonValue>
#include <QTest>

using namespace ChartMath;

namespace {

// Wraps plain numbers as the variant lists that valueRange and stackSumRange take. One row becomes
// one group, which the stacked tests read as one stack. An empty outer list gives no groups at
// all, which the "empty" row of the grouped scale relies on.
ChartGroups groupsOf(const QList<QList<double>>& rows) {
    ChartGroups groups;
    for (const auto& row : rows) {
        QVariantList series;
        for (double v : row) {
            series.append(v);
        }
        groups.append(series);
    }
    return groups;
}

} // namespace

class ChartMathTest : public QObject {
    Q_OBJECT

private slots:
    // Reading takes the longest leading number after any white space and drops the rest, and gives
    // 0 where there is none. The whole number is cut towards zero, not rounded: 4.7 gives 4 and
    // -3.9 gives -3.
    void valuesReadLikeReplyTexts_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("floatValue");
        QTest::addColumn<int>("intValue");
        QTest::newRow("number") << QVariant(4.7) << 4.7 << 4;
        QTest::newRow("numeric text") << QVariant("12.5") << 12.5 << 12;
        QTest::newRow("leading number") << QVariant(" 87.5%") << 87.5 << 87;
        QTest::newRow("negative text") << QVariant("-3.9") << -3.9 << -3;
        // The unit after the number does not multiply it: the result is 12.5, not 125000.
        QTest::newRow("with unit") << QVariant("12.5万") << 12.5 << 12;
        QTest::newRow("fraction only") << QVariant("\t.5") << 0.5 << 0;
        QTest::newRow("trailing point") << QVariant("+5.") << 5.0 << 5;
        QTest::newRow("exponent") << QVariant("1.5e3元") << 1500.0 << 1500;
        // An exponent mark without digits is not part of the number, so the 2 before it still
        // counts, while "1.5e3" above is read in full as 1500.
        QTest::newRow("bare exponent mark") << QVariant("2e") << 2.0 << 2;
        QTest::newRow("second point") << QVariant("1.2.3") << 1.2 << 1;
        QTest::newRow("sign alone") << QVariant("-") << 0.0 << 0;
        QTest::newRow("point alone") << QVariant(".") << 0.0 << 0;
        // Beyond the range of a double, the result is 0 and not infinity, which would spoil any
        // scale computed from it.
        QTest::newRow("too large") << QVariant("2e400") << 0.0 << 0;
        QTest::newRow("word") << QVariant("abc") << 0.0 << 0;
        QTest::newRow("null text") << QVariant("null") << 0.0 << 0;
        QTest::newRow("missing") << QVariant() << 0.0 << 0;
        // The whole number stops at the largest int, since converting a double outside the int
        // range is undefined in C++. The double itself keeps its full value.
        QTest::newRow("huge") << QVariant(1e12) << 1e12 << std::numeric_limits<int>::max();
    }
    void valuesReadLikeReplyTexts() {
        QFETCH(QVariant, value);
        QFETCH(double, floatValue);
        QFETCH(int, intValue);
        // The namespace must be written out here: QFETCH has just declared local variables called
        // floatValue and intValue, which hide the functions of the same names.
        QCOMPARE(ChartMath::floatValue(value), floatValue);
        QCOMPARE(ChartMath::intValue(value), intValue);
    }

    // Point texts of the line chart: reply figures may come as JSON numbers as well as texts.
    void objectText_writesValuesAsTheyCame_data() {
        // A text passes through unchanged, so "12.50" keeps its last zero, while a number is
        // written in its shortest form. The JSON rows wrap a QJsonValue inside the variant, a type
        // of its own that has to be unpacked first. Null and missing values give an empty text,
        // not "null".
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QVariant(94.1) << "94.1";
        QTest::newRow("text") << QVariant("12.50") << "12.50";
        QTest::newRow("json number") << QVariant::fromValue(QJsonValue(480)) << "480";
        QTest::newRow("json fraction") << QVariant::fromValue(QJsonValue(87.5)) << "87.5";
        QTest::newRow("json text") << QVariant::fromValue(QJsonValue("3.2万")) << "3.2万";
        QTest::newRow("json null") << QVariant::fromValue(QJsonValue()) << "";
        QTest::newRow("missing") << QVariant() << "";
    }
    void objectText_writesValuesAsTheyCame() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(objectText(value), text);
    }

    // A scale has six levels, five equal steps from bottom to top. The bottom is 0 unless a value
    // is negative, and the plain top comes from the same rule as scaleTop. An empty texts column
    // means that the row does not check the level texts.
    void groupedScale_levels_data() {
        QTest::addColumn<QList<QList<double>>>("values");
        QTest::addColumn<QString>("chartYType");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("empty") << QList<QList<double>>{} << QString() << QList<int>{0, 1, 2, 3, 4, 5}
                               << QStringList{"0", "1", "2", "3", "4", "5"};
        QTest::newRow("all zero") << QList<QList<double>>{{0, 0}, {0, 0}} << QString()
                                  << QList<int>{0, 1, 2, 3, 4, 5}
                                  << QStringList{"0", "1", "2", "3", "4", "5"};
        QTest::newRow("4.2") << QList<QList<double>>{{1, 4.2}} << QString() << QList<int>{0, 2, 4, 6, 8, 10}
                             << QStringList();
        QTest::newRow("25") << QList<QList<double>>{{25}} << QString() << QList<int>{0, 6, 12, 18, 24, 30}
                            << QStringList();
        // From -3 to 15 a step is 3.6, so the exact levels are -3, 0.6, 4.2, 7.8, 11.4 and 15.
        // They are rounded up to whole numbers: 4.2 becomes 5, where rounding to the nearest would
        // give 4.
        QTest::newRow("negative") << QList<QList<double>>{{10, -3}} << QString()
                                  << QList<int>{-3, 1, 5, 8, 12, 15} << QStringList();
        QTest::newRow("percent") << QList<QList<double>>{{80, 40}} << "0~100"
                                 << QList<int>{0, 20, 40, 60, 80, 100}
                                 << QStringList{"0%", "20%", "40%", "60%", "80%", "100%"};
        // A percent scale ends at 100 until a value exceeds it. Then the largest value itself is
        // the top, 130 in steps of 26, without the move to a higher multiple of five that a plain
        // scale makes.
        QTest::newRow("percent above 100") << QList<QList<double>>{{130, 40}} << "0~100"
                                           << QList<int>{0, 26, 52, 78, 104, 130} << QStringList();
        // The top is held at 2000000005, which still fits an int, although the value is 1e10. Each
        // step is then 400000001.
        QTest::newRow("beyond int range")
            << QList<QList<double>>{{1e10}} << QString()
            << QList<int>{0, 400000001, 800000002, 1200000003, 1600000004, 2000000005} << QStringList();
        // A negative value lowers the bottom of a percent scale too, while the top stays at 100:
        // 110 in five steps of 22.
        QTest::newRow("percent negative") << QList<QList<double>>{{50, -10}} << "0~100"
                                          << QList<int>{-10, 12, 34, 56, 78, 100} << QStringList();
    }
    void groupedScale_levels() {
        QFETCH(QList<QList<double>>, values);
        QFETCH(QString, chartYType);
        QFETCH(QList<int>, levels);
        QFETCH(QStringList, texts);
        const Scale scale = groupedScale(valueRange(groupsOf(values)), chartYType);
        QCOMPARE(levelValues(scale), levels);
        if (!texts.isEmpty()) {
            QStringList shown;
            for (int level : levels) {
                // The texts are built from the expected levels, which the comparison above has
                // already matched with the scale. The type decides whether a percent sign follows.
                shown << levelText(level, isPercentType(chartYType));
            }
            QCOMPARE(shown, texts);
        }
    }

    // The top lies strictly above the largest value, so a value that is itself a multiple of five
    // moves on to the next: 5 gives 10 and 25 gives 30. For the same reason 0 gives 5, which keeps
    // the scale from having no height. 4.2 also gives 10, not 5.
    void scaleTop_nextMultipleOfFiveAbove_data() {
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<int>("top");
        QTest::newRow("0") << 0.0 << 5;
        QTest::newRow("4.2") << 4.2 << 10;
        QTest::newRow("5") << 5.0 << 10;
        QTest::newRow("23") << 23.0 << 25;
        QTest::newRow("25") << 25.0 << 30;
        QTest::newRow("480") << 480.0 << 485;
    }
    void scaleTop_nextMultipleOfFiveAbove() {
        QFETCH(double, maxValue);
        QFETCH(int, top);
        QCOMPARE(scaleTop(maxValue), top);
    }

    // The range is taken from the sum of each stack, not from single values: 20 + 17 = 37 gives a
    // top of 40 and steps of 8.
    void stackedScale_usesSums_data() {
        QTest::addColumn<QList<QList<double>>>("stacks");
        QTest::addColumn<QString>("chartYType");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("percent") << QList<QList<double>>{{10, 30, 40, 20}, {5, 5, 5, 5}} << "0~100"
                                 << QList<int>{0, 20, 40, 60, 80, 100};
        // Here the sum is 250 and the top still stays at 100, whereas a grouped percent scale
        // grows with its values.
        QTest::newRow("sums above 100 stay at 100")
            << QList<QList<double>>{{200, 50}, {10}} << "0~100" << QList<int>{0, 20, 40, 60, 80, 100};
        QTest::newRow("sums up to 37")
            << QList<QList<double>>{{20, 17}, {10, 5}} << QString() << QList<int>{0, 8, 16, 24, 32, 40};
    }
    void stackedScale_usesSums() {
        QFETCH(QList<QList<double>>, stacks);
        QFETCH(QString, chartYType);
        QFETCH(QList<int>, levels);
        QCOMPARE(levelValues(stackedScale(stackSumRange(groupsOf(stacks)), chartYType)), levels);
    }

    // Each height is the value's share of its own stack's sum, times the full height. With 100 as
    // that height, 5 out of 20 gives 25. A sum of 0 gives zero heights instead of a division by
    // zero, and the list keeps one entry for each segment.
    void stackHeights_areShares_data() {
        QTest::addColumn<QVariantList>("stack");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("four bands") << QVariantList{10, 30, 40, 20} << QList<double>{10, 30, 40, 20};
        QTest::newRow("equal") << QVariantList{5, 5, 5, 5} << QList<double>{25, 25, 25, 25};
        QTest::newRow("zero segment") << QVariantList{"50", "0", "50"} << QList<double>{50, 0, 50};
        QTest::newRow("sum 0") << QVariantList{0, 0} << QList<double>{0, 0};
        QTest::newRow("empty") << QVariantList{} << QList<double>{};
    }
    void stackHeights_areShares() {
        QFETCH(QVariantList, stack);
        QFETCH(QList<double>, heights);
        QCOMPARE(stackHeights(stack, 100), heights);
    }

    // The width depends on the number of series, unless addDistance is given, whose second entry
    // then is the width. Removed series still count towards it: three series with one removed keep
    // the width of 15.
    void groupedColumns_widthAndSlots_data() {
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<QStringList>("addDistance");
        QTest::addColumn<QString>("removeLine");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<int>>("seriesSlots");
        QTest::newRow("one series") << 1 << QStringList() << QString() << 30.0 << QList<int>{0};
        QTest::newRow("three series") << 3 << QStringList() << QString() << 15.0 << QList<int>{0, 1, 2};
        QTest::newRow("four series") << 4 << QStringList() << QString() << 15.0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("addDistance") << 3 << QStringList{"60", "20"} << QString() << 20.0
                                     << QList<int>{0, 1, 2};
        // removeLine counts series from 1, while the slots start at 0. The removed series gets
        // slot -1 and the ones after it move up, so that no gap is left: series 0, 1 and 2 take
        // slots 0, -1 and 1.
        QTest::newRow("remove second of three") << 3 << QStringList() << "2" << 15.0 << QList<int>{0, -1, 1};
        QTest::newRow("remove first") << 2 << QStringList() << "1" << 30.0 << QList<int>{-1, 0};
        QTest::newRow("five series") << 5 << QStringList() << QString() << 30.0 << QList<int>{0, 1, 2, 3, 4};
    }
    void groupedColumns_widthAndSlots() {
        QFETCH(int, seriesCount);
        QFETCH(QStringList, addDistance);
        QFETCH(QString, removeLine);
        QFETCH(double, width);
        QFETCH(QList<int>, seriesSlots);
        QCOMPARE(groupedColumnWidth(600, 3, seriesCount, addDistance), width);
        QList<int> shown;
        for (int k = 0; k < seriesCount; ++k) {
            shown << slotForSeries(k, optionInt(removeLine));
        }
        QCOMPARE(shown, seriesSlots);
    }

    // The centres divide the 540 points right of the axis at 60 into four parts of 135, so half
    // the free space is not lost at either end: 60 + 135 = 195 and 60 + 3 x 135 = 465.
    void groupedColumns_positions() {
        // Three categories in a 600-wide chart: centres at 195, 330, 465.
        QCOMPARE(categoryCentre(0, 3, 60, 600), 195.0);
        QCOMPARE(categoryCentre(2, 3, 60, 600), 465.0);
        QCOMPARE(columnLeft(195, 1, 0, 30), 180.0);
        // The group as a whole is centred: three columns of 15 take 45, so the first starts 22.5
        // left of 195 and the third two widths further on.
        QCOMPARE(columnLeft(195, 3, 0, 15), 172.5);
        QCOMPARE(columnLeft(195, 3, 2, 15), 202.5);
        QCOMPARE(categoryLabelRect(195, "8个字符的类别", 400, false), QRectF(167.5, 345, 50, 40));
        // A short label is 10 high and starts 11 left of the centre, where the longer one above is
        // 40 high and starts 27.5 left. The flag on the next line lifts the short label by 10 and
        // gives it the full height.
        QCOMPARE(categoryLabelRect(195, "一月", 400, false), QRectF(184, 345, 50, 10));
        QCOMPARE(categoryLabelRect(195, "一月", 400, true), QRectF(184, 335, 50, 40));
        QCOMPARE(valueText("12.345", false), QStringLiteral("12"));
        QCOMPARE(valueText("12.345", true), QStringLiteral("12.35"));
        QCOMPARE(seriesFaces(4).front, QColor(Qt::black));
        QCOMPARE(defaultColorForIndex(13), QColor::fromRgbF(1, 1, 0));
    }

    // Spacing is in whole points and at least 30: 25 values in 620 would have less than 25 each,
    // so they get 30 and the line runs wider than the given width. No values give 0 rather than a
    // division by zero.
    void lineSpacing_data() {
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("spacing");
        QTest::newRow("12 months") << 620 << 12 << 46;
        QTest::newRow("25 values") << 620 << 25 << 30;
        QTest::newRow("no values") << 620 << 0 << 0;
        QTest::newRow("px not set") << 0 << 5 << 30;
    }
    void lineSpacing() {
        QFETCH(int, px);
        QFETCH(int, n);
        QFETCH(int, spacing);
        QCOMPARE(linePointSpacing(px, n), spacing);
    }

    // The width is 0.4 of the 430 points right of the axis, shared by ten categories: 430 x 0.4 /
    // 10 = 17.2. Categories lie 39.2 apart, the second column of a pair follows the first
    // directly, and labels start 10 right of the first column. Longer labels get a narrower,
    // taller box.
    void singleColumns_positions() {
        const double cw = singleColumnWidth(490, 10);
        QCOMPARE(cw, 17.2);
        QCOMPARE(singleColumnLeft(0, 0, cw), 60.0);
        QCOMPARE(singleColumnLeft(1, 0, cw), 60 + 39.2);
        QCOMPARE(singleColumnLeft(1, 1, cw), 77.2 + 39.2);
        QCOMPARE(singleLabelRect(1, cw, 250, "一月"), QRectF(70 + 39.2, 195, 60, 10));
        QCOMPARE(singleLabelRect(0, cw, 250, "六个字的类别"), QRectF(70, 195, 30, 30));
        QCOMPARE(singleLabelRect(0, cw, 250, "一二三四五六七八九十"), QRectF(70, 195, 30, 55));
    }

    void singleChart_lastCategoryRight_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<double>("right");
        // 10 categories: columns 17.2 wide, 39.2 apart; the last pair ends at 60 + 9 x 39.2 + 2 x 17.2
        // and its side face 10 further, right of a 30-point label at 70 + 9 x 39.2.
        QTest::newRow("10, the columns reach further") << 490.0 << 10 << 30.0 << 457.2;
        // 16: columns 10.75 wide, 25.75 apart; the label from 456.25 is the furthest, inside 490.
        QTest::newRow("16, the label reaches further") << 490.0 << 16 << 30.0 << 486.25;
        // With 17 categories the label ends at about 501.9, beyond the chart's 490. The function
        // reports that full extent and does not cut it off at the width.
        QTest::newRow("17 run past 490") << 490.0 << 17 << 30.0 << 70 + 16 * (430 * 0.4 / 17 + 15) + 30;
        QTest::newRow("no category") << 490.0 << 0 << 30.0 << 0.0;
    }
    void singleChart_lastCategoryRight() {
        QFETCH(double, w);
        QFETCH(int, n);
        QFETCH(double, labelWidth);
        QFETCH(double, right);
        QCOMPARE(singleChartRight(w, n, 2, 10, labelWidth), right);
    }

    void bars_rowsLengthsTexts() {
        // Two rows in 220 points lie a third of 190 apart, at 63.33 and 126.67. Multiplying by 100
        // and rounding compares two decimals without depending on how the thirds are stored.
        QCOMPARE(qRound(barRowY(0, 2, 220) * 100), 6333);
        QCOMPARE(qRound(barRowY(1, 2, 220) * 100), 12667);
        const Scale percent = barScale(valueRange(groupsOf({{95.3, 40}})), "0~100");
        // Of the 1060 points, 1000 stand for the full scale of 100, so 95.3 gives 953.
        QCOMPARE(barLength(95.3, percent, 1060), 953.0);
        QCOMPARE(barLength(40, percent, 1060), 400.0);
        // The bar scale keeps 100 as its top even for 130, unlike the grouped columns, whose
        // percent scale would rise to 130.
        QCOMPARE(barScale(valueRange(groupsOf({{-20, 130}})), "0~100").maxScaleValue, 100.0);
        QCOMPARE(barValueText(87.5, "%"), QStringLiteral("87.50%"));
        QCOMPARE(barValueText(12, ""), QStringLiteral("12.00"));
    }

    // Row 1's value text stands 20 points above its row, unless that is inside row 0's bar: at 198
    // points (220 scaled by 0.9) rows lie 56 apart and bar 0 ends at 96, so the text comes down under
    // it; at 220 the rows are far enough apart.
    void bars_valueTextClearOfTheBarAbove() {
        QCOMPARE(barValueTextTop(0, 2, 198), barRowY(0, 2, 198) - 20);
        // Row 1 lies at 112, so its text would start at 92, inside bar 0, which covers 66 to 96.
        // It starts one point below that bar instead.
        QCOMPARE(barValueTextTop(1, 2, 198), 97.0);
        QCOMPARE(barValueTextTop(1, 2, 220), barRowY(1, 2, 220) - 20);
        // Rows far apart (the ranking chart's 90 points a row) keep the 20 points.
        QCOMPARE(barValueTextTop(1, 6, 660), barRowY(1, 6, 660) - 20);
        // A chart only 20 high puts its row at -5, so the usual 20 points above would be -25. The
        // result must be held at the top edge.
        QVERIFY(barValueTextTop(0, 1, 20) >= 0); // never above the chart
    }

    // Value texts: inside the area, no two overlapping; the smaller one moves up or is left out.
    void valueTexts_wholeAndApart_data() {
        QTest::addColumn<QList<QRectF>>("wanted");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<QRectF>>("placed");
        QTest::newRow("apart, unchanged")
            << QList<QRectF>{{10, 50, 40, 14}, {60, 50, 40, 14}} << QList<double>{5, 4}
            << QList<QRectF>{{10, 50, 40, 14}, {60, 50, 40, 14}};
        QTest::newRow("above the top comes down")
            << QList<QRectF>{{10, -3, 40, 14}} << QList<double>{9} << QList<QRectF>{{10, 0, 40, 14}};
        QTest::newRow("past the right edge comes in")
            << QList<QRectF>{{180, 40, 40, 14}} << QList<double>{9} << QList<QRectF>{{160, 40, 40, 14}};
        // The first is the smaller value: it moves up over the larger one's text.
        QTest::newRow("overlap, smaller moves up")
            << QList<QRectF>{{20, 40, 40, 14}, {40, 38, 40, 14}} << QList<double>{3, 4}
            << QList<QRectF>{{20, 23, 40, 14}, {40, 38, 40, 14}};
        // Above the larger text the smaller one would need to start at -15, outside the area. It
        // gets an empty rectangle rather than being taken out of the list, so that results still
        // match their values by index.
        QTest::newRow("overlap at the top, smaller left out")
            << QList<QRectF>{{20, 4, 40, 14}, {40, 0, 40, 14}} << QList<double>{3, 4}
            << QList<QRectF>{{}, {40, 0, 40, 14}};
        // The largest value keeps its place at 60. The next moves to 45, its height of 14 plus one
        // point of gap, and the smallest has to clear both and ends at 30.
        QTest::newRow("three in a row, each clear of the others")
            << QList<QRectF>{{20, 60, 40, 14}, {30, 60, 40, 14}, {40, 60, 40, 14}} << QList<double>{1, 2, 3}
            << QList<QRectF>{{20, 30, 40, 14}, {30, 45, 40, 14}, {40, 60, 40, 14}};
    }
    void valueTexts_wholeAndApart() {
        QFETCH(QList<QRectF>, wanted);
        QFETCH(QList<double>, values);
        QFETCH(QList<QRectF>, placed);
        const QList<QRectF> result = placedValueTexts(wanted, values, QRectF(0, 0, 200, 150));
        QCOMPARE(result, placed);
        for (int i = 0; i < result.size(); ++i) {
            for (int j = i + 1; j < result.size(); ++j) {
                // A text that was left out passes as well, because a null rectangle intersects
                // nothing.
                QVERIFY(!result.at(i).intersects(result.at(j)));
            }
        }
    }

    // The needle turns 83 degrees either way from 60, the middle of 0 to 120, and values outside
    // that range stop at the ends.
    void gauge_anglesAndKeyFrames() {
        QCOMPARE(Gauge::angleForValue(60), 0.0);
        QCOMPARE(Gauge::angleForValue(0), -83.0);
        QCOMPARE(Gauge::angleForValue(120), 83.0);
        QCOMPARE(Gauge::angleForValue(-5), -83.0);
        QCOMPARE(Gauge::angleForValue(150), 83.0);

        // The turn of 166 degrees is made in ten steps of 16.6. Then come three more frames: one
        // step beyond the target at 99.6, one step short of it at 66.4, and the target itself. The
        // starting angle is not among the 13 frames.
        const QList<double> frames = Gauge::keyFrames(-83, Gauge::turnFor(0, 120));
        const QList<double> expected{-66.4, -49.8, -33.2, -16.6, 0,    16.6, 33.2,
                                     49.8,  66.4,  83,    99.6,  66.4, 83};
        QCOMPARE(frames.size(), expected.size());
        for (int i = 0; i < frames.size(); ++i) {
            // A fixed tolerance is needed because the frame at 0 may come out as a tiny remainder,
            // which a relative comparison with 0 would reject.
            QVERIFY2(qAbs(frames.at(i) - expected.at(i)) < 1e-9, qPrintable(QString::number(i)));
        }
        // A needle that does not move still gets all 13 frames, each at the same angle.
        const QList<double> still = Gauge::keyFrames(0, Gauge::turnFor(60, 60));
        QCOMPARE(still, QList<double>(13, 0.0));

        QStringList labels;
        QList<int> angles;
        for (int i = 0; i <= 6; ++i) {
            labels << Gauge::labelText(i, 6);
            // Label angles are the needle angles less 90 degrees: -173 for the label 0 and -7 for
            // 120, with a sixth of 166 between neighbours.
            angles << qRound(Gauge::labelAngle(i, 6) * 100);
        }
        QCOMPARE(labels, (QStringList{"0", "20", "40", "60", "80", "100", "120"}));
        QCOMPARE(angles, (QList<int>{-17300, -14533, -11767, -9000, -6233, -3467, -700}));
        // Each third of the 30 ticks has its colour, and the tick on a boundary belongs to the
        // lower third: 10 is still red and 20 still yellow.
        QCOMPARE(Gauge::tickColor(10, 30).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(Gauge::tickColor(11, 30).rgb(), QColor(Qt::yellow).rgb());
        QCOMPARE(Gauge::tickColor(20, 30).rgb(), QColor(Qt::yellow).rgb());
        QCOMPARE(Gauge::tickColor(21, 30).rgb(), QColor(Qt::green).rgb());
        QVERIFY(Gauge::isMajorTick(25) && !Gauge::isMajorTick(26));
    }

    // Starts are in degrees clockwise from the top. Label order takes the right half as it comes
    // and the left half backwards: clockwise, the left side runs from bottom to top, so reversing
    // it lists the labels of both sides from top to bottom.
    void pie_slicesFromTwelveClockwise_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QStringList>("percents");
        QTest::addColumn<QList<int>>("labelOrder");
        QTest::newRow("quarters") << QList<double>{1, 1, 2} << QList<double>{0, 90, 180}
                                  << QStringList{"25.00%", "25.00%", "50.00%"} << QList<int>{0, 1, 2};
        QTest::newRow("left half reversed")
            << QList<double>{1, 1, 1, 1} << QList<double>{0, 90, 180, 270}
            << QStringList{"25.00%", "25.00%", "25.00%", "25.00%"} << QList<int>{0, 1, 3, 2};
        // A zero slice keeps its entry and shares its start, 270, with the slice after it. Both
        // belong to the left half, so their labels change places.
        QTest::newRow("zero slice") << QList<double>{3, 0, 1} << QList<double>{0, 270, 270}
                                    << QStringList{"75.00%", "0.00%", "25.00%"} << QList<int>{0, 2, 1};
        // With nothing to share out, each slice has share 0 and start 0, and the percent texts
        // stay readable instead of showing the result of a division by zero.
        QTest::newRow("sum 0") << QList<double>{0, 0} << QList<double>{0, 0} << QStringList{"0.00%", "0.00%"}
                               << QList<int>{0, 1};
    }
    void pie_slicesFromTwelveClockwise() {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, starts);
        QFETCH(QStringList, percents);
        QFETCH(QList<int>, labelOrder);
        const QList<Pie::Slice> slices = Pie::slices(values);
        QList<double> shownStarts;
        QStringList shownPercents;
        for (const Pie::Slice& slice : slices) {
            shownStarts << slice.startDeg;
            shownPercents << Pie::percentText(slice.share);
        }
        QCOMPARE(shownStarts, starts);
        QCOMPARE(shownPercents, percents);
        QCOMPARE(Pie::labelOrder(slices), labelOrder);
    }

    void pie_textsColoursAndFrame() {
        // The flag keeps decimals, yet adds none where the number is whole: 1200 stays "1200".
        // Without it the fraction is cut off, so 2.5 shows as "2".
        QCOMPARE(Pie::figureText(2.5, true), QStringLiteral("2.5"));
        QCOMPARE(Pie::figureText(2.5, false), QStringLiteral("2"));
        QCOMPARE(Pie::figureText(1200, true), QStringLiteral("1200"));
        QCOMPARE(Pie::sliceColor(0), QColor::fromRgbF(1, 220 / 255.f, 0));
        QCOMPARE(Pie::sliceColor(5), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        // The height comes first and the width second. The frame takes the full width of 400, and
        // its 266 points of height leave 17 above and below.
        QCOMPARE(Pie::chartFrame(300, 400), QRect(0, 17, 400, 266));
    }
    // Column widths of the chart with average markers: capped at 30 (the marker width keeps the
    // uncapped width), 10 for four series, the caller's pair, and 15 for three series whatever.
    void pointColumns_widths_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<QStringList>("addDistance");
        QTest::addColumn<double>("columnWidth");
        QTest::addColumn<int>("markerWidth");
        // Four categories give 550 x 0.8 / 12 = 36.67. The column is capped at 30, while the
        // marker takes the whole part, 36.
        QTest::newRow("600 wide, 4 categories") << 4 << 2 << QStringList() << 30.0 << 36;
        // The column keeps its computed width of about 12.2, but the marker is 40 wide, so it does
        // not shrink with narrow columns.
        QTest::newRow("narrow") << 12 << 2 << QStringList() << 550 * 0.8 / 36 << 40;
        QTest::newRow("four series") << 4 << 4 << QStringList() << 10.0 << 36;
        QTest::newRow("caller's pair") << 4 << 2 << QStringList{"60", "20"} << 20.0 << 60;
        // Only the column width ignores the pair here; the marker still takes its first entry, 60.
        // Grouped columns differ: there the pair also wins for three series.
        QTest::newRow("three series beat the pair") << 4 << 3 << QStringList{"60", "20"} << 15.0 << 60;
    }
    void pointColumns_widths() {
        QFETCH(int, n);
        QFETCH(int, seriesCount);
        QFETCH(QStringList, addDistance);
        QFETCH(double, columnWidth);
        QFETCH(int, markerWidth);
        const PointColumns columns = pointColumns(600, n, seriesCount, addDistance);
        QCOMPARE(columns.columnWidth, columnWidth);
        QCOMPARE(columns.markerWidth, markerWidth);
        QCOMPARE(markerOffset(40, 2), 10.0);
    }

    // Where texts and points go: a value text ends at its column's right edge, above a positive
    // column and under a negative one; line points rise from the floor in whole points and start
    // from the axis corner.
    void positions_textsAndPoints() {
        QCOMPARE(valueTextTopLeft(210, 113.3, 8, 4, 30), QPointF(202, 83.3));
        QCOMPARE(valueTextTopLeft(435, 319.4, 14, -3, 30), QPointF(421, 319.4));
        QCOMPARE(lineAxisCorner(300), QPointF(50, 261));
        // The point stands 60 + 2 x 46 = 152 from the left. The value 0 lies on the floor, 40
        // above the bottom, and 260.5 is cut to 260.
        QCOMPARE(linePoint(2, 46, 300.5, 0, 485, 216.67), QPointF(152, 260));
        // The last argument is the series: the first line's text stands 2 below its point and the
        // second's 20 above, which keeps them apart where two lines meet.
        QCOMPARE(linePointTextTopLeft(1, 46, 100, 0), QPointF(101, 102));
        QCOMPARE(linePointTextTopLeft(1, 46, 100, 1), QPointF(101, 80));
        QCOMPARE(barRect(0, 2, 220, 80), QRectF(50, 190.0 / 3 + 10, 80, 30));
        // The scale runs from -3 to 15, so the zero line lies 3/18 of 266.67, about 44.4, above
        // the bottom at 320. That is 275.6, expected as the whole point 275.
        QCOMPARE(zeroLineY(320, {15, -3}, unitHeight(266.67, {15, -3})), 275.0);
        QCOMPARE(stackedColumnWidth(600, 12, {}), 0.8 * 540 / 36);
        QCOMPARE(stackedColumnWidth(600, 2, {"60", "20"}), 20.0);
    }
};

// Runs without a GUI application, which is enough for numbers, rectangles and colours. A test
// added here that measures fonts or creates widgets would need QTEST_MAIN; text sizes are passed
// in as plain numbers instead.
QTEST_GUILESS_MAIN(ChartMathTest)
#include "tst_chartmath.moc"
