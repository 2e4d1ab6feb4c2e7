/*
 * Drives the gauge, the pie screen, the demo list with its detail page and the rotating demo
 * chart, then checks both their reported state and the pixels they paint. Each private slot is a
 * test of its own, and a slot ending in _data supplies the rows for its namesake. Most pixel tests
 * follow one path: build a widget at a fixed size, feed it, render it with renderOnWhite and
 * compare chosen points with rgbAt. Those coordinates are worked out from the widget sizes, so
 * changing a size or an input means working them out again. Several tests render twice to show
 * that painting leaves no state behind.
 */
#include "ChartRender.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/Gauge.h"
#include "widgets/charts/NTChartView1.h"
#include "widgets/charts/PCPieChart.h"
#include "widgets/charts/PieChartViewController.h"
#include "widgets/charts/RootViewController.h"
#include "widgets/charts/ViewController.h"
#include "widgets/charts/imageViewController.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

QVariantList triples(const QList<QVariantList>& rows) {
    QVariantList list;
    for (const QVariantList& row : rows) {
        // The QVariant wrapper keeps each row as one nested element; appending the bare list would
        // pick the overload that joins its items onto the outer list, and two rows of three would
        // become six loose values.
        list.append(QVariant(row));
    }
    return list;
}

// Thresholds rather than an exact colour, because a thin slanted tick is blended with the white
// behind it.
bool isRedTick(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 80;
}

bool isGreenTick(QRgb pixel) {
    return qGreen(pixel) > 180 && qRed(pixel) < 80;
}

} // namespace

class ChartScreensTest : public QObject {
    Q_OBJECT

private slots:
    void fonts_mapToPackagedFaces() {
        // QFontInfo describes the face that was really matched, while QFont would just repeat the
        // requested name, so the family checks also fail when the expected font is not available.
        const QFontInfo digital(ChartFonts::named("DBLCDTempBlack", 12));
        QVERIFY2(digital.family().startsWith("DSEG7"), qPrintable(digital.family()));
        const QFontInfo bold(ChartFonts::named("Helvetica-Bold", 15));
        QCOMPARE(bold.family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(bold.bold());
        QVERIFY(QFontInfo(ChartFonts::named("HelveticaNeue-Bold", 16)).bold());
        const QFontInfo plain(ChartFonts::named("GeezaPro", 10));
        QCOMPARE(plain.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(plain.pixelSize(), 10);
        QVERIFY(!plain.bold());
        // families() is the list of requested names, so this checks the fallback entry and not
        // which face gets used.
        QVERIFY(ChartFonts::system(12).families().contains("WenQuanYi Micro Hei"));
    }

    void gauge_createdAtZero() {
        Gauge gauge(QRect(0, 0, 100, 100));
        QCOMPARE(gauge.scoleNum(), 1.0);
        QCOMPARE(gauge.gaugeValue(), 0.0);
        // The range 0 to 120 is spread over -83 to 83 degrees, 166 / 120 = 1.383 degrees a unit,
        // which puts 0 at the left end.
        QCOMPARE(gauge.gaugeAngle(), -83.0);
        QCOMPARE(gauge.needleAngle(), -83.0);
        // Labels on radius 24 around (50, 50): 60 straight up.
        QCOMPARE(gauge.labelArray().size(), 7);
        QCOMPARE(gauge.labelArray().at(3).text, QStringLiteral("60"));
        // The box is 18 x 10, so its centre is (41 + 9, 21 + 5) = (50, 26), exactly 24 above the
        // pivot.
        QCOMPARE(gauge.labelArray().at(3).rect, QRectF(41, 21, 18, 10));
        QCOMPARE(gauge.labelArray().at(0).alignment, Qt::AlignLeft);
        QCOMPARE(gauge.labelArray().at(6).alignment, Qt::AlignRight);
    }

    void gauge_valuesAreHeldInRange_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("value");
        QTest::newRow("60 straight up") << QList<double>{60} << 0.0 << 60.0;
        QTest::newRow("120") << QList<double>{120} << 83.0 << 120.0;
        QTest::newRow("below range") << QList<double>{-5} << -83.0 << 0.0;
        QTest::newRow("above range") << QList<double>{150} << 83.0 << 120.0;
        // The 30 units cut off from 150 must not be carried into the next move: 60 still has to
        // land on 0 degrees.
        QTest::newRow("above then 60") << QList<double>{150, 60} << 0.0 << 60.0;
        // NaN compares false with both limits, so a plain range check can let it through, and an
        // angle built on it would stay NaN for the following value too.
        QTest::newRow("not a number then 60") << QList<double>{std::nan(""), 60} << 0.0 << 60.0;
    }
    void gauge_valuesAreHeldInRange() {
        QFETCH(QList<double>, values);
        QFETCH(double, angle);
        QFETCH(double, value);
        Gauge gauge(QRect(0, 0, 100, 100));
        for (double v : values) {
            // Without animation the needle is at its target when the call returns, so it can be
            // read straight after the loop.
            gauge.setGaugeValue(v, false);
        }
        // An absolute tolerance, since the relative comparison QCOMPARE makes for doubles is
        // unsuitable around the expected angle 0.
        QVERIFY(qAbs(gauge.gaugeAngle() - angle) < 1e-9);
        QVERIFY(qAbs(gauge.needleAngle() - angle) < 1e-9);
        QCOMPARE(gauge.gaugeValue(), value);
    }

    void gauge_animatesThroughKeyFrames() {
        Gauge gauge(QRect(0, 0, 100, 100));
        gauge.setGaugeValue(120, true);
        QCOMPARE(gauge.lastKeyFrames().size(), 13);
        // The needle travels 166 degrees from -83 to 83 and swings a tenth of that, 16.6, past its
        // end: 83 + 16.6 = 99.6.
        QVERIFY(qAbs(gauge.lastKeyFrames().at(10) - 99.6) < 1e-9); // the overshoot
        // gaugeAngle is the target and changes at once; needleAngle follows the animation, so it
        // is polled with QTRY_VERIFY, which keeps the event loop running.
        QCOMPARE(gauge.gaugeAngle(), 83.0);
        QTRY_VERIFY(qAbs(gauge.needleAngle() - 83.0) < 1e-9);
        // A second move starts from the first move's end.
        gauge.setGaugeValue(60, true);
        // The first key frame is already one step under way: a tenth of the 83 degrees from 83
        // down to 0.
        QVERIFY(qAbs(gauge.lastKeyFrames().first() - (83 - 8.3)) < 1e-9);
        QTRY_VERIFY(qAbs(gauge.needleAngle()) < 1e-9);
    }

    void gauge_drawsTicksNeedleAndOneCaption() {
        Gauge gauge(QRect(0, 0, 100, 100));
        gauge.setLabelText(QStringLiteral("完成率"));
        gauge.setLabelText(QStringLiteral("85%"));
        QCOMPARE(gauge.labelText(), QStringLiteral("85%"));
        // Setting the text twice must not leave label widgets stacked on the gauge.
        QCOMPARE(gauge.findChildren<QLabel*>().size(), 0);

        QImage image = renderOnWhite(gauge);
        // Tick 0 at -173 degrees (red) and tick 30 at -7 degrees (green), radius 40 round (50, 50).
        QVERIFY(isRedTick(rgbAt(image, 10, 45)));
        QVERIFY(isGreenTick(rgbAt(image, 89, 45)));
        // The needle starts at -83 degrees: nothing of it straight above the pivot.
        const QRgb above = rgbAt(image, 50, 40);
        QVERIFY(!(qRed(above) > 180 && qGreen(above) < 120));

        gauge.setGaugeValue(60, false);
        image = renderOnWhite(gauge);
        const QRgb needle = rgbAt(image, 50, 40);
        // 60 is 0 degrees, so the needle now covers the point 10 above the pivot that was clear
        // before.
        QVERIFY2(qRed(needle) > 180 && qGreen(needle) < 120, qPrintable(QString::number(needle, 16)));
        QCOMPARE(renderOnWhite(gauge), image);
    }

    void pie_fromTriples() {
        PieChartViewController screen;
        screen.setGeometry(0, 0, 400, 300);
        // Height comes before width in this call, the reverse of setGeometry. The second row gives
        // its last figure as text to check that it is converted.
        screen.initwithheightWidthArray(300, 400, triples({{30, "城区", 30}, {10, "郊区", "10"}}));
        QCOMPARE(screen.viewheight(), 300);
        QCOMPARE(screen.viewwidth(), 400);
        QCOMPARE(screen.titleLabel()->text(), QStringLiteral("Pie Chart"));
        QVERIFY(QFile::exists(":/charts/images/back_button.svg"));
        QCOMPARE(screen.backButton()->text(), QStringLiteral("Back"));
        PCPieChart* chart = screen.chart();
        QCOMPARE(chart->geometry(), QRect(0, 17, 400, 266));
        QCOMPARE(chart->diameter(), 200);
        QVERIFY(chart->sameColorLabel());

        const QImage image = renderOnWhite(screen);
        // Centre (200, 150) on the screen; the first slice (75 %) runs clockwise from 12 o'clock.
        QCOMPARE(rgbAt(image, 257, 93), rgbOf(QColor(255, 220, 0)));
        QCOMPARE(rgbAt(image, 200, 240), rgbOf(QColor(255, 220, 0)));
        QCOMPARE(rgbAt(image, 143, 93), rgbOf(QColor(153, 204, 51)));
        QCOMPARE(chart->components().at(0).startDeg, 0.f);
        QCOMPARE(chart->components().at(1).startDeg, 270.f);
        QCOMPARE(chart->components().at(1).showValue, 10.f);
        QCOMPARE(chart->components().at(1).title, QStringLiteral("郊区"));
        QCOMPARE(renderOnWhite(screen), image);
    }

    void pie_fromDictionaryWithGreyExtraSlices() {
        QVariantList data;
        // Six equal values make slices of 60 degrees, one more than the five that get a palette
        // colour.
        for (int i = 0; i < 6; ++i) {
            data.append(
                QVariantMap{{"title", QStringLiteral("档位%1").arg(i)}, {"value", "1"}, {"showValue", 2.5}});
        }
        PieChartViewController screen;
        screen.setGeometry(0, 0, 400, 300);
        screen.initwithheightWidthDictionary(300, 400, {{"data", data}});
        QCOMPARE(screen.chart()->components().size(), 6);
        QCOMPARE(screen.chart()->components().at(4).colour, QColor::fromRgbF(0, 0.6f, 0.8f));
        QCOMPARE(screen.chart()->components().at(5).colour, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        QCOMPARE(screen.chart()->components().at(5).description(),
                 QStringLiteral("title: 档位5\nvalue: 1.000000\nshowValue: 2.500000\n"));
        // The sixth slice (300 to 360 degrees) is grey.
        const QImage image = renderOnWhite(screen);
        // 30 left of and 50 above the centre is about 329 degrees clockwise from the top, inside
        // the last slice.
        QCOMPARE(rgbAt(image, 170, 100), rgbOf(QColor::fromRgbF(0.5f, 0.5f, 0.5f)));

        // Configured again: the new chart replaces the old one.
        screen.initwithheightWidthArray(300, 400, {});
        // A chart merely hidden, or waiting for deleteLater, would still be counted as a child
        // here.
        QCOMPARE(screen.findChildren<PCPieChart*>().size(), 1);
    }

    void pie_emptyOrZeroData() {
        PieChartViewController empty;
        empty.setGeometry(0, 0, 400, 300);
        empty.initwithheightWidthDictionary(300, 400, {{"data", QVariantList()}});
        QImage image = renderOnWhite(empty);
        // The disc's top edge would be at y 50, so this point is 5 outside it, where just the
        // shadow reaches.
        QCOMPARE(rgbAt(image, 200, 45), white()); // no shadow: not even the disc

        PieChartViewController zero;
        zero.setGeometry(0, 0, 400, 300);
        // The third figure sizes a slice. Here it is 0 in one row and absent in the other, so no
        // slice may appear despite the leading 5 and 3.
        zero.initwithheightWidthArray(300, 400, triples({{5, "城区", 0}, {3, "郊区"}}));
        image = renderOnWhite(zero);
        QVERIFY(rgbAt(image, 200, 45) != white()); // the disc's shadow
        // The white disc (radius 100 round (200, 150)) alone: nothing drawn on it, nothing beside
        // it past its shadow.
        for (int y = 0; y < 300; y += 2) {
            for (int x = 0; x < 400; x += 2) {
                const double r = std::hypot(x - 200, y - 150);
                // The ring from 98 to 120 is left out because it holds the blended disc edge and
                // the shadow.
                if (r < 98 || r > 120) {
                    QVERIFY2(rgbAt(image, x, y) == white(),
                             qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                }
            }
        }
    }

    void demoRoot_onlyRowZeroOpensThePage() {
        // Declared before root so that it is destroyed after it: root keeps the pointer it is
        // given below.
        QWidget detail;
        detail.resize(1024, 748);
        RootViewController root;
        root.resize(200, 748);
        root.show(); // a hidden widget gets its resize only when shown
        root.setDetailViewController(&detail);
        QCOMPARE(root.table()->count(), 10);
        QCOMPARE(root.table()->item(9)->text(), QStringLiteral("Row 9"));
        QCOMPARE(root.table()->geometry(), QRect(0, 44, 200, 704));
        QCOMPARE(root.preferredContentSize(), QSize(200, 600));

        QSignalSpy items(&root, &RootViewController::detailItemChanged);
        root.tableViewDidSelectRowAtIndexPath(3);
        // A plain QWidget declares no such property, so root has set it dynamically and this name
        // must match the one used there.
        QCOMPARE(detail.property("detailItem").toString(), QStringLiteral("Row 3"));
        // takeFirst also removes the recorded signal from the spy.
        QCOMPARE(items.takeFirst().at(0).toString(), QStringLiteral("Row 3"));
        QCOMPARE(detail.findChildren<imageViewController*>().size(), 0);

        root.selectFirstRow();
        QCOMPARE(root.table()->currentRow(), 0);
        QCOMPARE(detail.property("detailItem").toString(), QStringLiteral("Row 0"));
        QCOMPARE(detail.findChildren<imageViewController*>().size(), 1);
        QCOMPARE(root.detailPage()->geometry(), QRect(0, 44, 1024, 704));
        root.tableViewDidSelectRowAtIndexPath(0);
        // Choosing row 0 again must not put a second page on top of the first.
        QCOMPARE(detail.findChildren<imageViewController*>().size(), 1);

        imageViewController* page = root.detailPage();
        QCOMPARE(page->viewController()->geometry(), QRect(QPoint(0, 0), page->ztview()->size()));
        QCOMPARE(page->gauge()->geometry(), QRect(0, 0, 250, 250));
        QCOMPARE(page->gauge()->parentWidget(), page->gaugeview());
        QCOMPARE(page->gauge()->gaugeValue(), 0.0);
    }

    void demoChart_rotationReplacesTheChart() {
        ViewController controller;
        controller.resize(1024, 450);
        controller.show();
        QVERIFY(controller.chart());
        QCOMPARE(controller.chart()->groupData().first().size(), 5);
        // The chart takes the full landscape size although the controller is just 450 high.
        QCOMPARE(controller.chart()->size(), QSize(1024, 748));

        controller.willAnimateRotationToInterfaceOrientation(Qt::PortraitOrientation, 0.3);
        // The old chart has to be gone as soon as the call returns, as no event loop runs in
        // between.
        QCOMPARE(controller.findChildren<NTChartView1*>().size(), 1);
        QCOMPARE(controller.chart()->groupData().first().size(), 8);
        QCOMPARE(controller.chart()->xAxisLabel().first(), QStringLiteral("12年3月"));
        QCOMPARE(controller.chart()->size(), QSize(768, 1004));
    }

    // 1024 x 748 with the sample figures: top 100, 1 unit = 5.73 points; columns 49.28 wide.
    void demoChart_drawsRedAndBlueColumns() {
        ViewController controller;
        controller.resize(1024, 748);
        controller.show();
        NTChartView1* chart = controller.chart();
        const QImage image = renderOnWhite(*chart);
        QCOMPARE(rgbAt(image, 120, 400), rgbOf(Qt::red));
        QCOMPARE(rgbAt(image, 170, 600), rgbOf(Qt::blue));
        QCOMPARE(rgbAt(image, 190, 300), rgbOf(QColor::fromRgbF(0.5f, 0.5f, 0.5f)));
        QCOMPARE(rgbAt(image, 90, 400), rgbOf(Qt::black));
        QCOMPARE(renderOnWhite(*chart), image);
        QCOMPARE(ChartMath::decimalText(94.1), QStringLiteral("94.1"));
        // Thousands are grouped with a comma, and a whole number gets no decimal part.
        QCOMPARE(ChartMath::decimalText(1250), QStringLiteral("1,250"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included after it;
// without that the test does not link.
QTEST_MAIN(ChartScreensTest)
#include "tst_chartscreens.moc"
