#include "ChartRender.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/charts/ChartPaint.h"
#include "widgets/charts/HeapHistogramChartView.h"
#include "widgets/charts/Histogram_Point.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/SingleNTChartView.h"
#include "widgets/charts/TransverseChartView.h"
#include "widgets/charts/lineChartView.h"

#include <QJsonValue>
#include <QPainter>
#include <QTest>
#include <QtMath>

namespace {

const QColor kSeries0(33, 118, 191);
const QColor kSeries0Side(22, 87, 191);
const QColor kSeries1(222, 201, 136);
const QColor kHighlight(255, 100, 88);

ChartGroups groups(const QList<QVariantList>& rows) {
    return ChartGroups(rows.begin(), rows.end());
}

} // namespace

class ChartViewsTest : public QObject {
    Q_OBJECT

private slots:
    // 600 x 400: floor at 340, scale top 5 for a largest value 4, so 1 unit = 56.67 points;
    // category centres 195, 330, 465.
    void ntChart_columnsWhereValuesAre() {
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{4, 0, 2}}));
        chart.setXAxisLabel({"一月", "二月"});
        const QImage image = renderOnWhite(chart);
        QCOMPARE(rgbAt(image, 195, 300), rgbOf(kSeries0));     // front face of 4
        QCOMPARE(rgbAt(image, 215, 300), rgbOf(kSeries0Side)); // its side face
        QCOMPARE(rgbAt(image, 195, 100), white());             // above it
        QCOMPARE(rgbAt(image, 330, 320), white());             // the value 0 draws nothing
        QCOMPARE(rgbAt(image, 465, 300), rgbOf(kSeries0));     // 2 reaches up to y 227
        QCOMPARE(rgbAt(image, 465, 210), white());
        QCOMPARE(rgbAt(image, 50, 200), rgbOf(Qt::black));  // value axis
        QCOMPARE(rgbAt(image, 300, 341), rgbOf(Qt::black)); // solid floor
    }

    void ntChart_highlightFifthSeriesAndNegatives() {
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}));
        chart.setNeedChangeColorIndex("1");
        chart.setAddDistance({"60", "20"});
        QImage image = renderOnWhite(chart);
        // Two categories in 600: centres 240 and 420; five slots of 20 start at centre - 50.
        QCOMPARE(rgbAt(image, 200, 300), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, 220, 300), rgbOf(kSeries1));
        QCOMPARE(rgbAt(image, 280, 300), rgbOf(Qt::black)); // fifth series has no colour of its own
        QCOMPARE(rgbAt(image, 380, 300), rgbOf(kHighlight));
        QCOMPARE(rgbAt(image, 460, 300), rgbOf(kHighlight));

        // Values 10 and -3: floor at 320, scale -3 to 15, zero line at y 275.
        NTChartView negative(QRect(0, 0, 600, 400));
        negative.setGroupData(groups({{10, -3}}));
        image = renderOnWhite(negative);
        QCOMPARE(rgbAt(image, 240, 250), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, 420, 280), rgbOf(kSeries0)); // hangs below the zero line
        QCOMPARE(rgbAt(image, 420, 255), white());
        QCOMPARE(rgbAt(image, 100, 275), rgbOf(Qt::black)); // solid zero line
    }

    void ntChart_percentAxisWithReferenceLine() {
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{80, 20}}));
        chart.setChartYType("0~100");
        chart.setMiddleline("50");
        const QImage image = renderOnWhite(chart);
        // 0 to 100 over 283.3 points: 50 lies at y 198.3, the line set back 10 up on the back wall.
        QCOMPARE(rgbAt(image, 300, 188), rgbOf(ChartPaint::grey()));
        QCOMPARE(rgbAt(image, 300, 184), white());
        QCOMPARE(rgbAt(image, 240, 200), rgbOf(kSeries0)); // 80 % reaches up to y 113
        QCOMPARE(rgbAt(image, 240, 95), white());
    }

    // 600 x 400, values 4, 0 and 2 (and 10, -3 in a chart with negatives): a value text ends at
    // its column's right edge, 30 above a positive column's top or just under a negative one's
    // end; a column of height 0 draws neither faces nor text.
    void ntChart_valueTextsAndZeroColumn_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("columnRight");
        QTest::addColumn<double>("textTop");
        QTest::addColumn<QRect>("searched");
        // Centres 195, 330, 465; columns 30 wide; 4 reaches up to y 113.3.
        QTest::newRow("positive") << QVariantList{4, 0, 2} << 210 << 83.3 << QRect(170, 60, 70, 53);
        // Floor 320, zero line 275; -3 hangs from the zero line down to y 319.4.
        QTest::newRow("negative") << QVariantList{10, -3} << 435 << 319.4 << QRect(400, 320, 60, 40);
    }
    void ntChart_valueTextsAndZeroColumn() {
        QFETCH(QVariantList, values);
        QFETCH(int, columnRight);
        QFETCH(double, textTop);
        QFETCH(QRect, searched);
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData({values});
        chart.setIsNeedShowData(true);
        const QImage image = renderOnWhite(chart);
        const QRect ink = inkBounds(image, searched);
        QVERIFY2(!ink.isEmpty(), "no value text");
        QVERIFY2(ink.right() <= columnRight && ink.right() >= columnRight - 3,
                 qPrintable(QString::number(ink.right())));
        // The digits stand in the upper part of their line box.
        QVERIFY2(ink.top() >= textTop && ink.bottom() <= textTop + 14,
                 qPrintable(QString::number(ink.top())));
        if (values.size() == 3) {
            // The 0 at centre 330: no top face over the floor, no "0" above it.
            QCOMPARE(rgbAt(image, 335, 335), white());
            QVERIFY(inkBounds(image, QRect(300, 250, 60, 85)).isEmpty());
        }
    }

    // A category label starts 5.5 points per character left of its centre (27.5 from six
    // characters on) with its line centred on h - 50; a long text wraps inside its 50 x 40 box.
    void ntChart_categoryLabels() {
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{1, 1, 1}}));
        chart.setXAxisLabel({"一月", "移动业务", "移动业务发展趋势"});
        const QImage image = renderOnWhite(chart);
        const QRect shortLabel = inkBounds(image, QRect(150, 342, 100, 50));
        QVERIFY2(shortLabel.left() >= 184 && shortLabel.left() <= 186,
                 qPrintable(QString::number(shortLabel.left())));
        QVERIFY(shortLabel.top() >= 343 && shortLabel.bottom() <= 357);
        const QRect fourCharacters = inkBounds(image, QRect(290, 342, 80, 50));
        QVERIFY2(fourCharacters.left() >= 308 && fourCharacters.left() <= 309,
                 qPrintable(QString::number(fourCharacters.left())));
        const QRect longLabel = inkBounds(image, QRect(400, 342, 150, 58));
        QVERIFY2(longLabel.left() >= 437 && longLabel.left() <= 440,
                 qPrintable(QString::number(longLabel.left())));
        QVERIFY(longLabel.right() <= 488);
        QVERIFY(longLabel.top() >= 345 && longLabel.bottom() <= 385);
        QVERIFY(longLabel.height() > 20); // two lines
    }

    // One category at 330 in a 600-wide chart: three or four series make columns 15 wide, other
    // counts keep the computed width (30); the group is centred on the category.
    void ntChart_columnWidthBySeriesCount_data() {
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<double>("width");
        QTest::newRow("two") << 2 << 30.0;
        QTest::newRow("three") << 3 << 15.0;
        QTest::newRow("four") << 4 << 15.0;
        QTest::newRow("five") << 5 << 30.0;
    }
    void ntChart_columnWidthBySeriesCount() {
        QFETCH(int, seriesCount);
        QFETCH(double, width);
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(ChartGroups(seriesCount, QVariantList{4}));
        const QImage image = renderOnWhite(chart);
        const int left = int(330 - seriesCount * width / 2);
        QCOMPARE(rgbAt(image, left - 2, 300), white());
        QCOMPARE(rgbAt(image, int(left + width / 2), 300), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, int(left + 1.5 * width), 300), rgbOf(kSeries1));
    }

    // The series after a removed one takes its slot; the others keep their own, in their own
    // colours. One category at 330, columns 15 wide.
    void ntChart_removedSeriesLeavesItsSlot_data() {
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<QRgb>>("colours");
        // Three slots from 307.5: series 0, then series 2 (0-based) in slot 1, slot 2 empty.
        QTest::newRow("three") << 3 << QList<int>{314, 329, 352}
                               << QList<QRgb>{rgbOf(kSeries0), rgbOf(kHighlight), white()};
        // Four slots from 300: series 0, series 2 in slot 1, slot 2 empty, series 3 in slot 3.
        QTest::newRow("four") << 4 << QList<int>{307, 322, 342, 352}
                              << QList<QRgb>{rgbOf(kSeries0), rgbOf(kHighlight), white(),
                                             rgbOf(QColor(75, 75, 75))};
    }
    void ntChart_removedSeriesLeavesItsSlot() {
        QFETCH(int, seriesCount);
        QFETCH(QList<int>, xs);
        QFETCH(QList<QRgb>, colours);
        NTChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(ChartGroups(seriesCount, QVariantList{4}));
        chart.setRemoveLine("2");
        const QImage image = renderOnWhite(chart);
        for (int i = 0; i < xs.size(); ++i) {
            QCOMPARE(rgbAt(image, xs.at(i), 300), colours.at(i));
        }
    }

    void lineChart_pointsAndSeriesColours() {
        lineChartView chart(QRect(0, 0, 620, 300));
        chart.setGroupData(groups({{0, 480}, {240, 240}}));
        chart.setColor1(Qt::red);
        chart.setColor2(Qt::blue);
        chart.setPx(620);
        const QImage image = renderOnWhite(chart);
        // Two points: spacing 280; top 485, floor at 260, scale height 216.67.
        QCOMPARE(chart.pointWidth(), 280);
        // Series 0 climbs from (60, 260) to (340, 45.7): a quarter of the way it passes (130, 206.4).
        QVERIFY(isNear(rgbAt(image, 130, 206), Qt::red, 60));
        QCOMPARE(rgbAt(image, 130, 100), white());
        QVERIFY(isNear(rgbAt(image, 300, 152), Qt::blue)); // series 1 runs level at y 152.8
        QCOMPARE(rgbAt(image, 50, 100), rgbOf(Qt::black));
    }

    // Every series starts from the axis corner (50, h - 39), the second one too.
    void lineChart_seriesStartAtAxisCorner_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("firstY");
        // 620 x 300: top 305, floor 260, 216.67 points of scale.
        QTest::newRow("first") << QColor(Qt::red) << 46.9;
        QTest::newRow("second") << QColor(Qt::blue) << 153.4;
    }
    void lineChart_seriesStartAtAxisCorner() {
        QFETCH(QColor, colour);
        QFETCH(double, firstY);
        lineChartView chart(QRect(0, 0, 620, 300));
        chart.setGroupData(groups({{300, 300}, {150, 150}}));
        chart.setColor1(Qt::red);
        chart.setColor2(Qt::blue);
        chart.setPx(620);
        const QImage image = renderOnWhite(chart);
        // Halfway along the steep first segment from (50, 261) to (60, firstY).
        const int y = int((261 + firstY) / 2);
        const QRgb mid = rgbAt(image, 54, y);
        QVERIFY2(isNear(mid, colour, 90), qPrintable(QString::number(mid, 16)));
    }

    // The lines cast a soft shadow 5 points down: a faint blue spread over several rows, not a
    // crisp copy of the line.
    void lineChart_softShadow() {
        lineChartView chart(QRect(0, 0, 620, 300));
        chart.setGroupData(groups({{240, 240}}));
        chart.setColor1(Qt::red);
        chart.setPx(620);
        const QImage image = renderOnWhite(chart);
        // Top 245: the line runs level at y 47.7 from x 60 to 340; its shadow centres on y 52.7.
        for (int y : {51, 53, 55, 57}) {
            const QRgb pixel = rgbAt(image, 200, y);
            QVERIFY2(pixel != white() && qBlue(pixel) > qRed(pixel), qPrintable(QString::number(y)));
            QVERIFY2(qRed(pixel) > 180, qPrintable(QString::number(pixel, 16))); // faint, not a copy
        }
        QCOMPARE(rgbAt(image, 200, 70), white());
    }

    // The soft shadow fades out on every side of what casts it: shaded just outside the caster's
    // edge, fainter a few points further, nothing beyond the blur's reach. A 20-point square at
    // (50, 50) cast with the line chart's blur and offset: its shadow square is (53, 55)-(73, 75).
    void softShadow_fadesOnEverySide_data() {
        QTest::addColumn<QPoint>("edge");    // the pixel just outside the shadow square's edge
        QTest::addColumn<QPoint>("outward"); // one point further out
        QTest::newRow("left") << QPoint(52, 65) << QPoint(-1, 0);
        QTest::newRow("right") << QPoint(73, 65) << QPoint(1, 0);
        QTest::newRow("top") << QPoint(63, 54) << QPoint(0, -1);
        QTest::newRow("bottom") << QPoint(63, 75) << QPoint(0, 1);
    }
    void softShadow_fadesOnEverySide() {
        QFETCH(QPoint, edge);
        QFETCH(QPoint, outward);
        QImage image(140, 140, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ChartPaint::paintSoftShadow(
                painter, image.size(), QColor(24, 116, 205), 8, QPointF(3, 5),
                [](QPainter& cover) { cover.fillRect(QRectF(50, 50, 20, 20), Qt::black); });
        }
        // On white the shadow's blue takes most from the red channel: less red is a darker shade.
        const auto shade = [&](int pointsOut) { return 255 - qRed(image.pixel(edge + pointsOut * outward)); };
        const int inside = shade(-4);
        const int near = shade(1);
        const int further = shade(5);
        const QString seen = QStringLiteral("inside %1, near %2, further %3, far %4")
                                 .arg(inside)
                                 .arg(near)
                                 .arg(further)
                                 .arg(shade(18));
        QVERIFY2(inside > near && near > further && further > 0, qPrintable(seen));
        QVERIFY2(shade(18) == 0 &&
                     rgbAt(image, edge.x() + 18 * outward.x(), edge.y() + 18 * outward.y()) == white(),
                 qPrintable(seen));
    }

    // Point texts: a "null" figure or no text at all writes nothing; a JSON number writes itself.
    void lineChart_pointTexts() {
        auto render = [](const QVariantList& texts) {
            lineChartView chart(QRect(0, 0, 400, 300));
            chart.setGroupData(groups({{3, 4}}));
            chart.setDataArray(groups({texts}));
            chart.setColor1(Qt::red);
            chart.setPx(400);
            return renderOnWhite(chart);
        };
        const QImage none = render({});
        QCOMPARE(render({"null", "(null)"}), none);
        QVERIFY(render({QVariant::fromValue(QJsonValue(3))}) != none);
    }

    void singleChart_greenColumnsSideBySide() {
        SingleNTChartView chart(QRect(0, 0, 490, 250));
        chart.setGroupData(groups({{4, 0}, {2, 4}}));
        const QImage image = renderOnWhite(chart);
        // Width 0.8 * 430 / 4 = 86; floor at 190, 1 unit = 31.67 points.
        QCOMPARE(rgbAt(image, 100, 150), rgbOf(QColor(168, 193, 91))); // series 0, category 0
        QCOMPARE(rgbAt(image, 190, 180), rgbOf(QColor(168, 193, 91))); // series 1, category 0
        QCOMPARE(rgbAt(image, 190, 110), white());
        QCOMPARE(rgbAt(image, 280, 170), white());                   // 0 stands flat
        QCOMPARE(rgbAt(image, 150, 100), rgbOf(QColor(98, 130, 7))); // side face of series 0
    }

    // A wrapping label shows whole lines that fit its box, the last one cut with an ellipsis when
    // text is left over; a short text stays one line.
    void wrappedLabels_showWholeLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits one line") << "一月" << QSizeF(50, 40) << QStringList{"一月"};
        QTest::newRow("two lines") << "移动业务发展趋势" << QSizeF(50, 40)
                                   << QStringList{"移动业务", "发展趋势"};
        QTest::newRow("cut after two") << "移动业务发展" << QSizeF(30, 30) << QStringList{"移动", "业…"};
        QTest::newRow("cut after four")
            << "移动业务发展趋势分析" << QSizeF(30, 55) << QStringList{"移动", "业务", "发展", "趋…"};
        QTest::newRow("low box keeps one") << "移动业务发展" << QSizeF(50, 10) << QStringList{"移动业…"};
    }
    void wrappedLabels_showWholeLines() {
        QFETCH(QString, text);
        QFETCH(QSizeF, box);
        QFETCH(QStringList, lines);
        QCOMPARE(ChartPaint::wrappedLines(ChartFonts::system(11), text, box), lines);
    }

    // Single-colour chart, 490 x 250, category 0's label box at (70, 195): 30 x 30 for six
    // characters. No line is cut through: the box's first and last rows hold no ink.
    void singleChart_labelGlyphsAreWhole() {
        SingleNTChartView chart(QRect(0, 0, 490, 250));
        chart.setGroupData(groups({{1, 1}}));
        chart.setXAxisLabel({"移动业务发展"});
        const QImage image = renderOnWhite(chart);
        QVERIFY(!inkBounds(image, QRect(70, 195, 30, 30)).isEmpty());
        QVERIFY(inkBounds(image, QRect(70, 195, 30, 1)).isEmpty());
        QVERIFY(inkBounds(image, QRect(70, 224, 30, 1)).isEmpty());
    }

    // Up to a month of days in the manager home's detail chart (441 x 225, drawn at 0.9): the
    // chart is made wide enough that every date's label ends a few pixels before the next one
    // starts, instead of the dates running together; a week keeps the panel's width.
    void singleChart_dayLabelsStayApart_data() {
        QTest::addColumn<int>("days");
        QTest::newRow("a week") << 7;
        QTest::newRow("16 days") << 16;
        QTest::newRow("20 days") << 20;
        QTest::newRow("31 days") << 31;
    }
    void singleChart_dayLabelsStayApart() {
        QFETCH(int, days);
        ChartData data;
        QVariantList budget;
        QVariantList actual;
        for (int day = 1; day <= days; ++day) {
            budget.append(16);
            actual.append(15);
            data.xAxisLabel.append(QStringLiteral("12月%1日").arg(day, 2, 10, QLatin1Char('0')));
        }
        data.groupData = groups({budget, actual});
        const int width = SingleNTChartView::fittingWidth(data, 441, 0.9);
        if (days == 7) {
            QCOMPARE(width, 441);
        }
        SingleNTChartView chart(QRect(0, 0, width, 225));
        chart.setTransformScale(0.9);
        chart.setData(data);
        const QImage image = renderOnWhite(chart);
        const double cw = ChartMath::singleColumnWidth(width / 0.9, days);
        for (int day = 1; day < days; ++day) {
            // The three pixels before a label's box, under the chart's floor line.
            const QRectF box = ChartMath::singleLabelRect(day, cw, 250, data.xAxisLabel.at(day));
            const QRect before(qFloor(box.x() * 0.9) - 3, qCeil(box.y() * 0.9), 3, qCeil(box.height() * 0.9));
            QVERIFY2(inkBounds(image, before).isEmpty(),
                     qPrintable(QStringLiteral("%1 runs into %2 at x %3, chart %4 wide")
                                    .arg(data.xAxisLabel.at(day - 1), data.xAxisLabel.at(day))
                                    .arg(before.x())
                                    .arg(width)));
        }
    }

    void transverseChart_barsAndHighlight() {
        TransverseChartView chart(QRect(0, 0, 220, 220));
        chart.setGroupData(groups({{95.3, 40, 0}}));
        chart.setYAxisLabel({"城区", "郊区"});
        chart.setUnit("%");
        chart.setChartYType("0~100");
        chart.setShowColorRow({"1"});
        const QImage image = renderOnWhite(chart);
        // Rows at 63.3 and 126.7, bars from row + 10 to row + 40; 160 points for 100 %.
        QCOMPARE(rgbAt(image, 150, 90), rgbOf(QColor(168, 193, 91)));
        QCOMPARE(rgbAt(image, 205, 90), white());
        QCOMPARE(rgbAt(image, 100, 150), rgbOf(QColor(102, 153, 204)));
        QCOMPARE(rgbAt(image, 120, 150), white());
        QCOMPARE(rgbAt(image, 50, 60), rgbOf(Qt::black));
        // Bars are 30 thick: the first from y 73.3 to 103.3.
        QCOMPARE(rgbAt(image, 100, 74), rgbOf(QColor(168, 193, 91)));
        QCOMPARE(rgbAt(image, 100, 102), rgbOf(QColor(168, 193, 91)));
        QCOMPARE(rgbAt(image, 100, 72), white());
        QCOMPARE(rgbAt(image, 100, 105), white());
    }

    // Two rows close together (the income screen's 本年/去年 chart, 220 points scaled by 0.9): the
    // second value is written under the first bar, never into it. The texts take the bar's colour,
    // so the row just under the first bar must hold none of it.
    void transverseChart_valueClearOfTheBarAbove() {
        TransverseChartView chart(QRect(0, 0, 198, 198));
        chart.setGroupData(groups({{5000, 4000}}));
        chart.setYAxisLabel({"本年", "去年"});
        chart.setUnit("万元");
        const QImage image = renderOnWhite(chart);
        // Rows at 56 and 112: bar 0 from y 66 to 96, bar 1 from 122.
        const QColor bar(168, 193, 91);
        QVERIFY(isNear(rgbAt(image, 70, 90), bar, 0));
        bool textUnder = false;
        for (int x = 51; x < 198; ++x) {
            QCOMPARE(rgbAt(image, x, 97), white());
            for (int y = 98; y < 120; ++y) {
                textUnder |= rgbAt(image, x, y) != white();
            }
        }
        QVERIFY2(textUnder, "the second value is written between the bars");
    }

    // The value over the tallest column stays whole inside the chart, at the dashboards' sizes.
    void ntChart_valueOverTallestColumnIsWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("yType");
        QTest::newRow("development 530 x 250") << QSize(477, 225) << QVariantList{484, 230, 120} << QString();
        QTest::newRow("user numbers 420 x 220")
            << QSize(378, 198) << QVariantList{99.5, 80.25, 76.1} << QString("0~100");
        QTest::newRow("user numbers 280 x 220")
            << QSize(252, 198) << QVariantList{100, 40.5, 60} << QString("0~100");
    }
    void ntChart_valueOverTallestColumnIsWhole() {
        QFETCH(QSize, size);
        QFETCH(QVariantList, values);
        QFETCH(QString, yType);
        NTChartView chart(QRect(QPoint(0, 0), size));
        chart.setGroupData({values});
        chart.setChartYType(yType);
        chart.setIsNeedShowData(true);
        chart.setIsNeedShowFloatData(true);
        const QImage image = renderOnWhite(chart);
        // Over the first (tallest) column, right of the value axis: its digits, none on the top row.
        const double centre = ChartMath::categoryCentre(0, 3, 60, size.width());
        const QRect above(int(centre) - 50, 0, 70, 20);
        const QRect ink = inkBounds(image, above);
        QVERIFY2(!ink.isEmpty(), "no value over the tallest column");
        QVERIFY2(ink.top() >= 1, qPrintable(QString::number(ink.top())));
        QVERIFY2(ink.height() >= 8, qPrintable(QString::number(ink.height()))); // whole digits
    }

    // Side-by-side columns of nearly equal values: their texts would overlap; the smaller one's moves
    // up over the larger one's, so two lines of digits stand apart.
    void ntChart_valueTextsNeverOverlap() {
        NTChartView chart(QRect(0, 0, 378, 198));
        chart.setGroupData(groups({{300, 1000}, {295, 10}}));
        chart.setIsNeedShowData(true);
        chart.setIsNeedShowFloatData(true);
        const QImage image = renderOnWhite(chart);
        // Over the first group, above the floor (138).
        const int centre = int(ChartMath::categoryCentre(0, 2, 60, 378));
        const QRect ink = inkBounds(image, QRect(centre - 70, 0, 110, 130));
        QVERIFY(!ink.isEmpty());
        int blankRows = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            blankRows += inkBounds(image, QRect(ink.left(), y, ink.width(), 1)).isEmpty() ? 1 : 0;
        }
        QVERIFY2(blankRows >= 1 && ink.height() >= 18,
                 qPrintable(QStringLiteral("%1 rows, %2 blank").arg(ink.height()).arg(blankRows)));
    }

    void heapChart_sharesFillThePlot() {
        HeapHistogramChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{10, 30, 40, 20}, {5, 0, 5}, {0, 0}}));
        chart.setChartYType("0~100");
        chart.setNeedChangeColorIndex("2");
        const QImage image = renderOnWhite(chart);
        // Plot from 340 up to 30 (310 points); columns at 195, 330 and 465.
        QCOMPARE(rgbAt(image, 195, 335), rgbOf(kSeries0));   // 10 %: 340 .. 309
        QCOMPARE(rgbAt(image, 195, 250), rgbOf(kSeries1));   // 30 %: 309 .. 216
        QCOMPARE(rgbAt(image, 195, 150), rgbOf(kHighlight)); // highlighted band 2
        QCOMPARE(rgbAt(image, 195, 40), rgbOf(QColor(75, 75, 75)));
        QCOMPARE(rgbAt(image, 330, 200), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, 330, 100), rgbOf(kHighlight)); // the zero band leaves no gap
        QCOMPARE(rgbAt(image, 465, 200), white());           // sum 0 draws nothing
    }

    void heapChart_negativeSegmentDeepensTheMargin() {
        HeapHistogramChartView chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{10, -3}, {5, 5}})); // every sum is positive
        const QImage image = renderOnWhite(chart);
        QCOMPARE(rgbAt(image, 300, 321), rgbOf(Qt::black)); // floor at 400 - 80
        QCOMPARE(rgbAt(image, 300, 341), white());
    }

    // 600 x 400 with averages up to 23: top 25, floor at 350, 12 points a unit; columns 30 wide
    // (the marker offset keeps the former width 36), category centres 160, 270, 380, 490.
    void histogramPoint_columnsMarkersLegend() {
        Histogram_Point chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{10, 20, 0, 15}, {5, 8, 12, 18}}));
        chart.setGroupaverageData(groups({{12, 12, 12, 12}, {23, 10, 10, 10}}));
        chart.setGroupTitle({"本月", "上月"});
        chart.setGroupaverageTitle({"全市平均"});
        chart.setChartTitle({"移动业务发展"});
        chart.setXAxisLabel({"移动", "宽带", "固话", "IPTV"});
        chart.setIsNeedShowData(true);
        const QImage image = renderOnWhite(chart);
        QCOMPARE(rgbAt(image, 145, 300), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, 145, 220), white());
        QCOMPARE(rgbAt(image, 175, 330), rgbOf(kSeries1));
        QCOMPARE(rgbAt(image, 175, 280), white());
        QCOMPARE(rgbAt(image, 139, 206),
                 rgbOf(Qt::red)); // average 12 of series 0, 9 right of its column's edge
        QCOMPARE(rgbAt(image, 169, 74), rgbOf(Qt::red));  // average 23 sets the scale top
        QCOMPARE(rgbAt(image, 60, 379), rgbOf(kSeries0)); // legend squares, then the average disc
        QCOMPARE(rgbAt(image, 223, 379), rgbOf(kSeries1));
        QCOMPARE(rgbAt(image, 386, 379), rgbOf(Qt::red));
        QCOMPARE(chart.colorArray().size(), 2);

        // Caller colours win over the palette; averages shorter than the data draw what there is.
        Histogram_Point own(QRect(0, 0, 600, 400));
        own.setGroupData(groups({{10, 20, 0, 15}, {5, 8, 12, 18}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}));
        own.setGroupaverageData(groups({{12}}));
        own.setColorArray({Qt::green, Qt::magenta});
        own.setColorleftArray({Qt::darkGreen, Qt::darkMagenta});
        own.setColorTopArray({Qt::green, Qt::magenta});
        const QImage mine = renderOnWhite(own);
        // Five series of 30 in the group centred at 160: series 0 from 85, the fifth from 205 in black.
        QCOMPARE(rgbAt(mine, 100, 300), rgbOf(Qt::green));
        QCOMPARE(rgbAt(mine, 130, 330), rgbOf(Qt::magenta));
        QCOMPARE(rgbAt(mine, 220, 340), rgbOf(Qt::black));

        // Three series stay 15 wide whatever addDistance says: one group centred at 325 from 302.5.
        Histogram_Point three(QRect(0, 0, 600, 400));
        three.setGroupData(groups({{10}, {10}, {10}}));
        three.setAddDistance({"40", "25"});
        const QImage narrow = renderOnWhite(three);
        QCOMPARE(rgbAt(narrow, 310, 300), rgbOf(kSeries0));
        QCOMPARE(rgbAt(narrow, 325, 300), rgbOf(kSeries1));
        QCOMPARE(rgbAt(narrow, 340, 300), rgbOf(kHighlight));
        QCOMPARE(rgbAt(narrow, 360, 300), white());
    }

    // A highlight index that no category has ("-1") leaves the legend squares in their colours.
    void histogramPoint_legendKeepsSeriesColours() {
        Histogram_Point chart(QRect(0, 0, 600, 400));
        chart.setGroupData(groups({{10, 20}, {5, 8}}));
        chart.setNeedChangeColorIndex("-1");
        const QImage image = renderOnWhite(chart);
        // Two entries over 490 points: squares at x 55 and 300, 26 above the bottom.
        QCOMPARE(rgbAt(image, 60, 379), rgbOf(kSeries0));
        QCOMPARE(rgbAt(image, 305, 379), rgbOf(kSeries1));
    }

    // As on the customer manager's home: a category name that fits on one line stands level with
    // the short ones, clear of the legend, and an average's figure stands clear of its disc.
    void histogramPoint_labelsClearOfLegendAndDiscs() {
        Histogram_Point chart(QRect(0, 0, 330, 300));
        chart.setGroupData(groups({{120, 80, 30, 15}, {100, 60, 20, 10}}));
        chart.setGroupaverageData(groups({{118, 70, 25, 12}, {90, 55, 18, 9}}));
        chart.setGroupTitle({"协销", "落地"});
        chart.setGroupaverageTitle({"全市平均值"});
        chart.setXAxisLabel({"Corvex", "宽带", "固话", "Orvid"});
        chart.setIsNeedShowData(true);
        const QImage image = renderOnWhite(chart);
        // Category centres 106 and 162; the legend's texts start 30 above the bottom.
        const QRect shortName = inkBounds(image, QRect(140, 245, 44, 25));
        const QRect longName = inkBounds(image, QRect(75, 245, 62, 55));
        QVERIFY(!shortName.isEmpty());
        QVERIFY(!longName.isEmpty());
        QVERIFY2(qAbs(longName.top() - shortName.top()) <= 1, qPrintable(QString::number(longName.top())));
        QVERIFY(longName.bottom() < 300 - 30);

        // The average 118 of the first series: its disc, and its figure left of it, before the group.
        QRect disc;
        for (int y = 0; y < 240; ++y) {
            for (int x = 70; x < 97; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60) {
                    disc |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!disc.isEmpty());
        QVERIFY(inkBounds(image, disc).isEmpty());
        QVERIFY(!inkBounds(image, QRect(disc.left() - 25, disc.top() - 4, 25, disc.height() + 8)).isEmpty());
    }

    // Each chart draws the data it holds now: a second data set is scaled on its own, and
    // repainting gives the same picture.
    void charts_redrawFromCurrentDataOnly_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("NTChartView") << 0;
        QTest::newRow("lineChartView") << 1;
        QTest::newRow("SingleNTChartView") << 2;
        QTest::newRow("TransverseChartView") << 3;
        QTest::newRow("HeapHistogramChartView") << 4;
        QTest::newRow("Histogram_Point") << 5;
    }
    void charts_redrawFromCurrentDataOnly() {
        QFETCH(int, kind);
        const ChartGroups big = groups({{900, -50, 300}, {120, 40, 10}});
        const ChartGroups small = groups({{4, 2, 1}, {3, 1, 2}});
        auto make = [kind](const ChartGroups& data) -> QWidget* {
            const QStringList labels{"一月", "二月", "三月"};
            switch (kind) {
            case 0: {
                auto* chart = new NTChartView(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setXAxisLabel(labels);
                chart->setIsNeedShowData(true);
                return chart;
            }
            case 1: {
                auto* chart = new lineChartView(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setDataArray(data);
                chart->setXAxisLabel(labels);
                chart->setColor1(Qt::red);
                chart->setColor2(Qt::blue);
                chart->setPx(500);
                return chart;
            }
            case 2: {
                auto* chart = new SingleNTChartView(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setXAxisLabel(labels);
                return chart;
            }
            case 3: {
                auto* chart = new TransverseChartView(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setYAxisLabel(labels);
                return chart;
            }
            case 5: {
                auto* chart = new Histogram_Point(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setGroupaverageData(data);
                chart->setXAxisLabel(labels);
                chart->setIsNeedShowData(true);
                return chart;
            }
            default: {
                auto* chart = new HeapHistogramChartView(QRect(0, 0, 500, 300));
                chart->setGroupData(data);
                chart->setXAxisLabel(labels);
                chart->setIsNeedShowData(true);
                return chart;
            }
            }
        };
        std::unique_ptr<QWidget> reused(make(big));
        renderOnWhite(*reused);
        std::unique_ptr<QWidget> fresh(make(small));
        // Feed the used view the small data set through its own setter.
        if (auto* c = qobject_cast<NTChartView*>(reused.get())) {
            c->setGroupData(small);
        } else if (auto* l = qobject_cast<lineChartView*>(reused.get())) {
            l->setGroupData(small);
            l->setDataArray(small);
        } else if (auto* s = qobject_cast<SingleNTChartView*>(reused.get())) {
            s->setGroupData(small);
        } else if (auto* t = qobject_cast<TransverseChartView*>(reused.get())) {
            t->setGroupData(small);
        } else if (auto* hh = qobject_cast<HeapHistogramChartView*>(reused.get())) {
            hh->setGroupData(small);
        } else if (auto* hp = qobject_cast<Histogram_Point*>(reused.get())) {
            hp->setGroupData(small);
            hp->setGroupaverageData(small);
        }
        const QImage first = renderOnWhite(*reused);
        QCOMPARE(first, renderOnWhite(*fresh));
        QCOMPARE(renderOnWhite(*reused), first);
        // A new size draws the picture anew.
        reused->resize(400, 250);
        fresh->resize(400, 250);
        QCOMPARE(renderOnWhite(*reused), renderOnWhite(*fresh));
        QCOMPARE(reused->findChildren<QWidget*>().size(), 0); // texts are painted, not added as views
    }

    void charts_emptyAndRaggedDataDrawWhatThereIs() {
        // No series, empty series, a short label list, ragged series: nothing is read past an end.
        NTChartView nt(QRect(0, 0, 400, 300));
        nt.setGroupData(groups({{}, {1}}));
        nt.setXAxisLabel({});
        renderOnWhite(nt);
        nt.setGroupData(groups({{1, 2}, {3}, {4, 5, 6}}));
        nt.setAddDistance({"60"});
        renderOnWhite(nt);
        HeapHistogramChartView heap(QRect(0, 0, 400, 300));
        heap.setGroupData(groups({{}, {1, "abc"}}));
        heap.setIsNeedShowData(true);
        renderOnWhite(heap);
        lineChartView line(QRect(0, 0, 400, 300));
        line.setGroupData(groups({{1, 2, 3}, {4}}));
        line.setDataArray(groups({{1}}));
        renderOnWhite(line);
        TransverseChartView bars(QRect(0, 0, 400, 300));
        bars.setGroupData(groups({{1, 2, 3}}));
        bars.setYAxisLabel({"一"});
        renderOnWhite(bars);
        SingleNTChartView single(QRect(0, 0, 400, 300));
        single.setGroupData({});
        const QImage image = renderOnWhite(single);
        QCOMPARE(rgbAt(image, 50, 150), rgbOf(Qt::black));
    }
};

QTEST_MAIN(ChartViewsTest)
#include "tst_chartviews.moc"
