#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "managerhome/AreaScreenParts.h"
#include "managerhome/BluePageControl.h"
#include "managerhome/DrawBarGraph.h"
#include "managerhome/DrawGuange.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "managerhome/ZQAreaFeeController.h"
#include "managerhome/ZQAreaNewController.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/charts/Gauge.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/SingleNTChartView.h"
#include "widgets/charts/lineChartView.h"
#include "widgets/tables/CustomTableView.h"
#include "widgets/tables/MessageStrip.h"

#include <QDate>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const QString kAreaId = QStringLiteral("320106");
const QString kFour = QStringLiteral("FourLevelsService");
using Fault = FakeServer::Fault;

QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320106&logStaffId=S30021&logManagerId=M2701&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// What the panels report to their opener.
class Opener : public QObject,
               public DrawInstrumentPanelDelegate,
               public ZQAreaFeeControllerDelegate,
               public ZQAreaNewControllerDelegate {
public:
    void btnToZQAreaFee(const QString& areaId) override { calls.append("fee " + areaId); }
    void btnToZQAreaNew(const QString& areaId, bool isMouth) override {
        calls.append(QStringLiteral("new %1 %2").arg(areaId, isMouth ? "month" : "day"));
    }
    void btnToZQAreaFeeBack() override { calls.append("fee back"); }
    void btnToZQAreaNewBack() override { calls.append("new back"); }
    QStringList calls;
};

// The head texts of a two-pane table, frozen pane first.
QStringList heads(CustomTableView* table) {
    QStringList texts;
    for (QWidget* row : {table->viewWithLeftContent(0), table->viewWithRightContent(0)}) {
        for (QLabel* label : row->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        delete row;
    }
    return texts;
}

QStringList figureTexts(const QList<QLabel*>& labels) {
    QStringList texts;
    for (QLabel* label : labels) {
        texts.append(label->text());
    }
    return texts;
}

} // namespace

class ManagerPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void init() {
        env.reset();
        Pause::setScale(0);
        AppInfo::setBundleVersion("1.0");
        QJsonObject record =
            TestEnvironment::sessionRecord(kAreaId, "S30021", "M2701", "025").at(0).toObject();
        record.insert("areaName", "鼓楼区分局");
        TestEnvironment::storeSession(QJsonArray{record});
    }

    void cleanup() {
        gauges.reset();
        chart.reset();
        fee.reset();
        development.reset();
        env.checkIgnoredParameters();
    }

    // Gauges ------------------------------------------------------------------

    void gauges_monthFiveOnTwoPages() {
        openGauges(true);
        QCOMPARE(env.query(kFour),
                 withLogSuffix("sType=ios&QType=CompletionRate&ManagerId=M2701&latnId=025&areaId=320106"
                               "&period=month"));
        QCOMPARE(gauges->helpScrView()->geometry(), QRect(20, 10, 500, 130));
        QCOMPARE(gauges->helpScrView()->contentSize(), QSizeF(1020, 130));
        QCOMPARE(gauges->pageCtrl()->numberOfPages(), 2);
        QList<int> xs;
        for (const QPointer<DrawGuange>& wrapper : gauges->gauges()) {
            xs.append(int(gauges->helpScrView()->contentFrame(wrapper).x()));
        }
        QCOMPARE(xs, QList<int>({26, 183, 340, 497, 654}));
        QCOMPARE(titles(), QStringList({"年度收入完成占比", "年度Corvex发展占比", "年度宽带发展占比",
                                        "年度Orvid发展占比", "年度智能机发展占比"}));
        // "84.9" turns the needle to its whole part; captions carry the deviations, those of the income
        // and the development pages.
        QCOMPARE(gauges->gauges().at(0)->test->gaugeValue(), 84.0);
        QCOMPARE(gauges->gauges().at(0)->test->labelText(), QString("时序偏离:-7.4"));
        QCOMPARE(gauges->gauges().at(4)->test->labelText(), QString("时序偏离:-2.7"));
        QCOMPARE(gauges->test, gauges->gauges().at(0));
    }

    void gauges_dayThreeOnOnePage() {
        openGauges(false, "20261209");
        QCOMPARE(env.query(kFour),
                 withLogSuffix("sType=ios&QType=CompletionRate&ManagerId=M2701&latnId=025&areaId=320106"
                               "&statCycle=20261209&period=date"));
        QCOMPARE(titles(), QStringList({"月度宽带发展占比", "月度Orvid发展占比", "月度智能机发展占比"}));
        QCOMPARE(gauges->pageCtrl()->numberOfPages(), 1);
        QCOMPARE(gauges->helpScrView()->contentSize(), QSizeF(510, 130));
        QCOMPARE(gauges->gauges().at(2)->test->gaugeValue(), 3.0);
        QVERIFY(!gauges->test);
    }

    void gauges_noRecord_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("strip");
        QTest::newRow("empty reply") << Fault::EmptyArray << false;
        QTest::newRow("failed request") << Fault::Http500 << true;
    }
    // No record: every needle at 0 with nothing after the caption; only a failure says so.
    void gauges_noRecord() {
        QFETCH(Fault, fault);
        QFETCH(bool, strip);
        env.server().setFault(kFour, "CompletionRate", fault);
        openGauges(true);
        QCOMPARE(gauges->gauges().size(), 5);
        for (const QPointer<DrawGuange>& wrapper : gauges->gauges()) {
            QCOMPARE(wrapper->test->gaugeValue(), 0.0);
            QCOMPARE(wrapper->test->labelText(), QString("时序偏离:"));
        }
        QCOMPARE(MessageStrip::current(gauges.get()) != nullptr, strip);
    }

    void gauges_needleValue_data() {
        QTest::addColumn<QJsonValue>("rate");
        QTest::addColumn<int>("needle");
        QTest::newRow("fraction") << QJsonValue("87.6") << 87;
        QTest::newRow("number") << QJsonValue(64.9) << 64;
        QTest::newRow("blank") << QJsonValue("  ") << 0;
        QTest::newRow("text") << QJsonValue("null") << 0;
        QTest::newRow("missing") << QJsonValue() << 0;
    }
    void gauges_needleValue() {
        QFETCH(QJsonValue, rate);
        QFETCH(int, needle);
        QCOMPARE(DrawInstrumentPanel::needleValue(rate), needle);
    }

    void gauges_taps_data() {
        QTest::addColumn<bool>("isMouth");
        QTest::addColumn<int>("gauge");
        QTest::addColumn<QString>("call");
        QTest::newRow("month income") << true << 0 << "fee 320106";
        QTest::newRow("month broadband") << true << 2 << "new 320106 month";
        QTest::newRow("day first") << false << 0 << "new 320106 day";
    }
    // A tap on a dial goes to the gauge lying there, through the pages that also take swipes.
    void gauges_taps() {
        QFETCH(bool, isMouth);
        QFETCH(int, gauge);
        QFETCH(QString, call);
        openGauges(isMouth, "20261209");
        const QRectF dial = gauges->helpScrView()->contentFrame(gauges->gauges().at(gauge));
        QTest::mouseClick(gauges->helpScrView(), Qt::LeftButton, {},
                          (dial.topLeft() + QPointF(60, 50)).toPoint());
        QCOMPARE(opener.calls, QStringList({call}));
    }

    // A swipe that starts on a gauge turns the page; the dots follow once the pages rest.
    void gauges_swipeTurnsPage() {
        openGauges(true);
        ScrollView* pages = gauges->helpScrView();
        QVERIFY(QTest::qWaitForWindowExposed(gauges.get()));
        QElapsedTimer clock;
        clock.start();
        const auto send = [pages, &clock](QEvent::Type type, int x, Qt::MouseButtons held) {
            const QPointF at(x, 60);
            QMouseEvent event(type, at, pages->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            event.setTimestamp(quint64(clock.elapsed()) + 1000); // the scroller reads speed from these
            QApplication::sendEvent(pages, &event);
        };
        send(QEvent::MouseButtonPress, 400, Qt::LeftButton);
        for (int step = 1; step <= 6; ++step) {
            QTest::qWait(16);
            send(QEvent::MouseMove, 400 - 50 * step, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, 100, Qt::NoButton);
        QTRY_COMPARE(gauges->pageCtrl()->currentPage(), 1);
        QCOMPARE(pages->contentOffset(), QPointF(500, 0));
        QVERIFY(opener.calls.isEmpty());
    }

    // On the second page a short drag back rests on the second page again.
    void gauges_shortDragRests() {
        openGauges(true);
        ScrollView* pages = gauges->helpScrView();
        QVERIFY(QTest::qWaitForWindowExposed(gauges.get()));
        QElapsedTimer clock;
        clock.start();
        const auto drag = [pages, &clock](int fromX, int toX) {
            const auto send = [pages, &clock](QEvent::Type type, int x, Qt::MouseButtons held) {
                const QPointF at(x, 60);
                QMouseEvent event(type, at, pages->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                event.setTimestamp(quint64(clock.elapsed()) + 1000);
                QApplication::sendEvent(pages, &event);
            };
            send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
            for (int step = 1; step <= 6; ++step) {
                QTest::qWait(16);
                send(QEvent::MouseMove, fromX + (toX - fromX) * step / 6, Qt::LeftButton);
            }
            send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
        };
        drag(400, 100);
        QTRY_COMPARE(gauges->pageCtrl()->currentPage(), 1);
        QTRY_COMPARE(pages->contentOffset(), QPointF(500, 0));
        QTest::qWait(300); // slow: no fling
        drag(200, 230);
        QTest::qWait(400);
        QTRY_COMPARE(pages->contentOffset(), QPointF(500, 0));
        QCOMPARE(gauges->pageCtrl()->currentPage(), 1);
    }

    // Indicator chart ------------------------------------------------------------

    // The overall chart shows the budget beside the real income, month by month.
    void chart_budgetBesideIncome() {
        openChart(QString(), true);
        const ChartGroups groups = chart->v->data().groupData;
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).value(0).toDouble(), 367.7); // budgetRevenue
        QCOMPARE(groups.at(1).value(0).toDouble(), 337.1); // realIncomes
        QCOMPARE(chart->v->data().xAxisLabel.value(0), QString("1月"));
    }

    void chart_legendsAndRequests_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isMouth");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("real2");
        QTest::newRow("no value, month")
            << QString() << true
            << QByteArray("sType=ios&QType=QDetail&areaId=320106&cType=1&iType=1&latnId=025&period=month")
            << "当月收入(万元)";
        QTest::newRow("4, day") << "4" << false
                                << QByteArray(
                                       "sType=ios&QType=QDetail&areaId=320106&latnId=025&cType=4&iType=1"
                                       "&statCycle=20261209&period=date")
                                << "当月到达(个)";
        QTest::newRow("out of range reads as income")
            << "9" << true
            << QByteArray("sType=ios&QType=QDetail&areaId=320106&cType=1&iType=1&latnId=025&period=month")
            << "当月收入(万元)";
    }
    void chart_legendsAndRequests() {
        QFETCH(QString, value);
        QFETCH(bool, isMouth);
        QFETCH(QByteArray, query);
        QFETCH(QString, real2);
        openChart(value, isMouth);
        QCOMPARE(env.query(kFour), withLogSuffix(query));
        QCOMPARE(chart->realLabel2->text(), real2);
        QVERIFY(chart->realLabel2->isVisible() && chart->image2->isVisible());
        QVERIFY(!chart->realLabel->isVisible() && !chart->budgetLabel->isVisible() &&
                !chart->tubiao1->isVisible());
        QCOMPARE(chart->segment->selectedSegmentIndex(), 0);
        QVERIFY(chart->v);
        QCOMPARE(chart->columnArea->geometry(), QRect(24, 62, 441, 225));
        QCOMPARE(chart->v->geometry(), QRect(0, 0, 441, 225));
    }

    void chart_overallOpensOnItsEnd_data() {
        QTest::addColumn<bool>("isMouth");
        QTest::addColumn<int>("periods");
        QTest::addColumn<bool>("everyLabel");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1 day") << false << 1 << true << false;
        QTest::newRow("13 days") << false << 13 << true << false;
        QTest::newRow("14 days") << false << 14 << true << true;
        QTest::newRow("31 days") << false << 31 << true << true;
        QTest::newRow("12 months") << true << 12 << true << false;
        QTest::newRow("16 days, the last labelled") << false << 16 << false << false;
        QTest::newRow("17 days, the last labelled") << false << 17 << false << true;
    }
    // Every period can be seen. A chart that fits stands whole where it always stood; a wider one
    // opens on its latest periods, the last one's two columns and label in view beside the value
    // axis, which stays where it is drawn while the columns scroll. Only the last period has tall
    // columns, so that the columns found there are its own drawing.
    void chart_overallOpensOnItsEnd() {
        QFETCH(bool, isMouth);
        QFETCH(int, periods);
        QFETCH(bool, everyLabel);
        QFETCH(bool, scrolls);
        const QDate lastDay(2026, 11, 30);
        QJsonArray records;
        QString label;
        for (int i = 1; i <= periods; ++i) {
            const bool last = i == periods;
            label =
                isMouth ? QStringLiteral("%1月").arg(i) : lastDay.addDays(i - periods).toString("M月dd日");
            records.append(QJsonObject{{"dateInfo", last || everyLabel ? label : QString()},
                                       {"budgetRevenue", last ? "100" : "10"},
                                       {"realIncomes", last ? "80" : "10"}});
        }
        env.server().setReply(kFour, "QDetail", QJsonDocument(records).toJson(), {{"iType", "1"}});
        openChart(QString(), isMouth);
        ScrollView* area = chart->columnArea;
        QCOMPARE(area->geometry(), QRect(24, 62, 441, 225));
        const double contentWidth = area->contentSize().width();
        QCOMPARE(area->contentSize().height(), 225.0);
        QCOMPARE(contentWidth > 441, scrolls);
        QVERIFY2(contentWidth >= 441, qPrintable(QString::number(contentWidth)));
        QCOMPARE(chart->v->width(), int(contentWidth));
        QCOMPARE(bool(chart->columnAxis), scrolls);
        // In view: the area right of the value axis, which a scrolling chart keeps over its left edge.
        const QRect axis(0, 0, scrolls ? chart->columnAxis->width() : 0, area->height());
        const QRect inView = area->rect().adjusted(axis.width(), 0, 0, 0);
        // What the panel shows there, on its white.
        const auto grabArea = [this, area] { return chart->grab(area->geometry()).toImage(); };
        const QImage shown = grabArea();

        // The chart's own places (its width before the 0.9 scale, a floor 60 above its bottom),
        // shrunk to 0.9 in the view.
        const auto place = [this, area](const QPointF& point) {
            return chart->v->mapTo(area, (point * 0.9).toPoint());
        };
        const double w = chart->v->width() / 0.9;
        const double cw = ChartMath::singleColumnWidth(w, periods);
        const double floor = 250 - 60;
        const double unit = (5 * floor / 6) / ChartMath::scaleTop(100);
        const QList<double> lastValues{100, 80};
        for (int k = 0; k < 2; ++k) {
            const double left = ChartMath::singleColumnLeft(periods - 1, k, cw);
            const double top = floor - lastValues.at(k) * unit;
            QList<std::pair<QPoint, QColor>> faces{
                {place(QPointF(left + cw / 2, (top + floor) / 2)), QColor(168, 193, 91)}};
            if (k == 1) { // the side face of the first series lies behind the second series' column
                faces.append({place(QPointF(left + cw + 5, (top + floor) / 2 - 5)), QColor(98, 130, 7)});
            }
            for (const auto& [point, colour] : faces) {
                QVERIFY2(inView.contains(point), qPrintable(QStringLiteral("%1").arg(point.x())));
                QVERIFY2(holds(shown, QRect(point - QPoint(1, 1), QSize(3, 3)), colour, 40),
                         qPrintable(colour.name()));
            }
        }
        // The label's box, as wide as its text where that is narrower; the far edges are the first
        // points past it.
        QRectF box = ChartMath::singleLabelRect(periods - 1, cw, 250, label);
        box.setWidth(std::min(box.width(), ChartFonts::textWidth(ChartFonts::system(11), label)));
        const QRect labelShown(place(box.topLeft()), place(box.bottomRight()) - QPoint(1, 1));
        QVERIFY2(inView.contains(labelShown), qPrintable(QStringLiteral("%1").arg(labelShown.right())));
        QVERIFY(holds(shown, labelShown, Qt::black, 120));
        if (!scrolls) {
            return;
        }

        // The value axis: its scale texts left of the axis line, above the floor, drawn in the same
        // place whichever periods are in view, and as the chart itself draws it there.
        QVERIFY(holds(shown, QRect(0, 0, qRound(48 * 0.9), qRound(floor * 0.9)), Qt::black, 120));
        area->setContentOffset(QPointF(0, 0));
        const QImage atStart = grabArea();
        QVERIFY(atStart != shown); // the columns moved
        QCOMPARE(atStart.copy(axis), shown.copy(axis));
        // Where the axis meets the floor, a stroke clipped to the narrow view may shade a pixel
        // a few levels otherwise. In its last pixel column the chart starts its first column,
        // which the kept axis leaves out.
        chart->columnAxis->hide();
        const QRect axisLine = axis.adjusted(0, 0, -1, 0);
        QVERIFY(alike(grabArea().copy(axisLine), shown.copy(axisLine), 12));
    }

    void chart_keptAxisDrawsNoColumn_data() {
        QTest::addColumn<int>("periods");
        QTest::addColumn<double>("scrolled"); // the share of the way from the chart's start to its end
        QTest::newRow("14 days, at the end") << 14 << 1.0;
        QTest::newRow("31 days, at the end") << 31 << 1.0;
        QTest::newRow("31 days, midway") << 31 << 0.5;
        QTest::newRow("31 days, at the start") << 31 << 0.0;
    }
    // The value axis kept over a scrolling chart's left edge is as wide as the axis at the chart's
    // scale and draws the axis alone: its right edge, where the oldest period's first column starts
    // in the chart, shows none of that column wherever the chart is scrolled. Every period's
    // columns are tall, so that one drawn there would be found.
    void chart_keptAxisDrawsNoColumn() {
        QFETCH(int, periods);
        QFETCH(double, scrolled);
        const QDate lastDay(2026, 11, 30);
        QJsonArray records;
        for (int i = 1; i <= periods; ++i) {
            records.append(QJsonObject{{"dateInfo", lastDay.addDays(i - periods).toString("M月dd日")},
                                       {"budgetRevenue", "100"},
                                       {"realIncomes", "80"}});
        }
        env.server().setReply(kFour, "QDetail", QJsonDocument(records).toJson(), {{"iType", "1"}});
        openChart(QString(), false);
        ScrollView* area = chart->columnArea;
        QVERIFY(chart->columnAxis);
        // Through the back wall's left edge at 60 points, whose 1-point stroke reaches 60.5: 54.45
        // at 0.9, so the axis ends in the view's 55th pixel column.
        QCOMPARE(chart->columnAxis->width(), 55);
        area->setContentOffset(QPointF(scrolled * (area->contentSize().width() - area->width()), 0));
        const QImage shown = chart->grab(area->geometry()).toImage();
        // The columns' height, from the top of the taller one to the floor, shrunk to 0.9.
        const double floor = 250 - 60;
        const double top = floor - 100 * (5 * floor / 6) / ChartMath::scaleTop(100);
        const QRect rightEdge(chart->columnAxis->width() - 1, qRound(top * 0.9), 1,
                              qRound((floor - top) * 0.9));
        for (const QColor& face : {QColor(168, 193, 91), QColor(98, 130, 7), QColor(165, 199, 89)}) {
            QVERIFY2(!holds(shown, rightEdge, face, 60), qPrintable(face.name()));
        }
    }

    void chart_comparisonWidth_data() {
        QTest::addColumn<bool>("isMouth");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("width");
        QTest::newRow("20 records") << true << 20 << 650;
        QTest::newRow("3 records") << false << 3 << 450;
    }
    // The column chart goes at once; the line chart scrolls sideways when it is wider than its area.
    void chart_comparisonWidth() {
        QFETCH(bool, isMouth);
        QFETCH(int, records);
        QFETCH(int, width);
        // Areas with names as long as the sample's longest, more of them than an area has sections.
        const QStringList areaNames{"湖南路片区营业部", "宁海路片区政企营业部", "山西路片区政企客户中心",
                                    "中央门片区分局", "江东片区"};
        QJsonArray areas;
        for (int i = 0; i < records; ++i) {
            areas.append(QJsonObject{{"areaName", areaNames.at(i % areaNames.size())},
                                     {"monthlyIncome", QString::number(80 + i)},
                                     {"expectedTarget", QString::number(90 + i)}});
        }
        env.server().setReply(kFour, "QDetail", QJsonDocument(areas).toJson(), {{"iType", "2"}});
        openChart("2", isMouth);
        chart->segment->select(1);
        QVERIFY(!chart->v);
        QTRY_VERIFY(chart->lv);
        QCOMPARE(env.server().requests(kFour).last().param("iType"), QString("2"));
        QCOMPARE(chart->lineArea->geometry(), QRect(10, 35, 470, 270));
        QCOMPARE(chart->lineArea->contentSize(), QSizeF(width, 270));
        // The chart stands where it stood, 216 points high, with room under it for its area names,
        // which are turned up to the right: none is cut at the widget's bottom edge.
        QCOMPARE(chart->lv->geometry().top(), 12);
        QCOMPARE(chart->lv->geometry().height(), 216 + 27);
        QCOMPARE(chart->lv->textRoomBelow(), 30);
        QImage names(chart->lv->size(), QImage::Format_ARGB32_Premultiplied);
        names.fill(Qt::transparent);
        chart->lv->render(&names);
        int lowest = -1;
        for (int y = 0; y < names.height(); ++y) {
            for (int x = 0; x < names.width(); ++x) {
                lowest = qAlpha(names.pixel(x, y)) > 0 ? y : lowest;
            }
        }
        QVERIFY2(lowest > 216 && lowest < names.height() - 2, qPrintable(QString::number(lowest)));
        QCOMPARE(chart->lv->data().px, 450);
        QCOMPARE(chart->lv->data().colorArray, QList<QColor>({QColor(165, 199, 89), QColor(228, 204, 134)}));
        QVERIFY(chart->realLabel->isVisible() && chart->budgetLabel->isVisible() &&
                chart->tubiao1->isVisible());
        QVERIFY(!chart->realLabel2->isVisible());
        QCOMPARE(chart->budgetLabel->text(), QString("预算发展(个)"));
        // The legend as it shows: each colour square in its line's colour, its text in dark grey.
        const QImage legend = chart->grab().toImage();
        QVERIFY(holds(legend, chart->image1->geometry(), QColor(165, 199, 89), 0));
        QVERIFY(holds(legend, chart->tubiao1->geometry(), QColor(228, 204, 134), 0));
        QVERIFY(holds(legend, chart->budgetLabel->geometry(), QColor(0x33, 0x33, 0x33), 24));
        QVERIFY(!holds(legend, chart->budgetLabel->geometry(), Qt::black, 24));
        QCOMPARE(chart->budgetLabel->font().pixelSize(), 12);
    }

    void chart_comparisonEndsInView_data() {
        QTest::addColumn<int>("areas");
        QTest::newRow("20 areas") << 20;
        QTest::newRow("40 areas") << 40;
    }
    // Scrolled to its end, the comparison shows the last area's point on both lines and its name:
    // the chart is drawn at 0.9 with its frame, so nothing of it runs past the content. The last
    // area stands out (both lines jump to it, and it alone has a name), so that what is found
    // there is its own drawing, not a neighbour's.
    void chart_comparisonEndsInView() {
        QFETCH(int, areas);
        QJsonArray records;
        for (int i = 1; i <= areas; ++i) {
            const bool last = i == areas;
            records.append(QJsonObject{{"areaName", last ? "终点片区" : ""},
                                       {"monthlyIncome", last ? "100" : "10"},
                                       {"expectedTarget", last ? "0" : "50"}});
        }
        env.server().setReply(kFour, "QDetail", QJsonDocument(records).toJson(), {{"iType", "2"}});
        openChart("2", true);
        chart->segment->select(1);
        QTRY_VERIFY(chart->lv && !BusyLayer::over(chart.get()));
        ScrollView* area = chart->lineArea;
        const double contentWidth = area->contentSize().width();
        QCOMPARE(contentWidth, 30.0 * areas + 50);
        area->setContentOffset(QPointF(contentWidth - area->width(), 0));
        const QImage shown = area->grab().toImage();

        // The chart's own places (a 240-point frame, points 30 apart), shrunk to 0.9 in the view.
        const QPointF origin = chart->lv->geometry().topLeft();
        const auto place = [&origin](const QPointF& point) { return (origin + point * 0.9).toPoint(); };
        const double scaleTop = ChartMath::scaleTop(100);
        const double scaleHeight = 5 * 200 / 6.0;
        const QList<QPair<double, QColor>> lastPoints{{100, QColor(165, 199, 89)},
                                                      {0, QColor(228, 204, 134)}};
        for (const auto& [value, colour] : lastPoints) {
            const QPoint point =
                place(ChartMath::linePoint(areas - 1, 30, 240, value, scaleTop, scaleHeight));
            QVERIFY2(area->rect().contains(point), qPrintable(QStringLiteral("%1").arg(point.x())));
            QVERIFY2(holds(shown, QRect(point - QPoint(2, 2), QSize(5, 5)), colour, 40),
                     qPrintable(colour.name()));
        }
        // The name rises to the right from the middle of its 80 x 14 box under the point.
        const QPoint nameMiddle = place(QPointF(30 * (areas - 1) + 40, 240 - 20 + 7));
        const QRect nameEnd(nameMiddle + QPoint(0, -20), nameMiddle + QPoint(30, 2));
        QVERIFY(area->rect().contains(nameEnd));
        QVERIFY(holds(shown, nameEnd, Qt::black, 120));
    }

    // A quick switch back: the comparison reply that comes late never lands over the overall chart.
    void chart_lateReplyDropped() {
        openChart(QString(), true);
        env.hold(kFour, "QDetail", {{"iType", "2"}});
        chart->segment->select(1);
        chart->segment->select(0);
        QTRY_VERIFY(chart->v);
        QVERIFY(env.answerHeld()); // the comparison comes now
        QVERIFY(chart->v);
        QVERIFY(!chart->lv && !chart->lineArea);
        QCOMPARE(chart->findChildren<SingleNTChartView*>().size(), 1);
        QVERIFY(chart->realLabel2->isVisible());
    }

    void malformedAnswer_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("servlet");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QByteArray>("answer");
        struct Asked {
            const char* screen;
            const char* servlet;
            const char* type;
            const char* panel;
        };
        const Asked asked[] = {
            {"gauges", "FourLevelsService", "CompletionRate", ""},
            {"overall", "FourLevelsService", "QDetail", ""},
            {"comparison", "FourLevelsService", "QDetail", ""},
            {"income", "FourLevelsService", "QIncomesDetail", "leftUpView"},
            {"income", "JSONData", "QAreaBPad", "leftUpView"},
            {"income", "FourLevelsService", "QIncomesChartsDetail", "incomeView"},
            {"income", "FourLevelsService", "QIncomesInfoDetail", "downView"},
            {"month", "FourLevelsService", "QBusMonthChartsDetail", "incomeView"},
            {"month", "JSONData", "QAreaBPad", "incomeView"},
            {"month", "FourLevelsService", "QBusMonthDetail", "rightUpView"},
            {"month", "FourLevelsService", "QBusMonthInfoDetail", "downView"},
            {"day", "FourLevelsService", "QBusDayChartsDetail", "incomeView"},
            {"day", "FourLevelsService", "QBusDayDetail", "rightUpView"},
            {"day", "FourLevelsService", "QBusDayInfoDetail", "downView"},
        };
        const QList<QPair<const char*, QByteArray>> answers{
            {"object", "{}"},
            {"text", "\"x\""},
            {"number", "3"},
            {"list of values", "[1, \"x\"]"},
            {"a record and a value", R"([{"areaId": "320106", "yearTarget": "9"}, 7])"},
        };
        for (const Asked& ask : asked) {
            for (const auto& [name, answer] : answers) {
                QTest::addRow("%s %s, %s", ask.screen, ask.type, name)
                    << ask.screen << ask.servlet << ask.type << ask.panel << answer;
            }
        }
    }
    // Only a list of records is an answer: anything else is said as a failure on the panel that
    // asked for it, and the other panels of the screen say nothing.
    void malformedAnswer() {
        QFETCH(QString, screen);
        QFETCH(QString, servlet);
        QFETCH(QString, type);
        QFETCH(QString, panel);
        QFETCH(QByteArray, answer);
        FakeServer::Match match;
        if (screen == "overall" || screen == "comparison") {
            match = {{"iType", screen == "overall" ? "1" : "2"}};
        }
        env.server().setReply(servlet, type, answer, match);
        QMap<QString, QWidget*> panels; // by name; "" for a panel that is a screen of its own
        if (screen == "gauges") {
            openGauges(true);
            panels = {{"", gauges.get()}};
        } else if (screen == "overall" || screen == "comparison") {
            openChart(QString(), true);
            if (screen == "comparison") {
                chart->segment->select(1);
                QTRY_VERIFY(chart->lv && !BusyLayer::over(chart.get()));
            }
            panels = {{"", chart.get()}};
        } else if (screen == "income") {
            fee = std::make_unique<ZQAreaFeeController>();
            fee->setAreaId(kAreaId);
            fee->show();
            panels = {{"leftUpView", fee->leftUpView},
                      {"incomeView", fee->incomeView},
                      {"downView", fee->downView}};
            QTRY_VERIFY(fee->lv && fee->customView && !busy(panels.values()));
        } else {
            development = std::make_unique<ZQAreaNewController>();
            development->setAreaId(kAreaId);
            development->setDateString("20261209");
            development->setIsMouth(screen == "month");
            development->show();
            panels = {{"incomeView", development->incomeView},
                      {"rightUpView", development->rightUpView},
                      {"downView", development->downView}};
            QTRY_VERIFY(development->v && development->customView && !busy(panels.values()));
        }
        for (auto shown = panels.cbegin(); shown != panels.cend(); ++shown) {
            MessageStrip* strip = MessageStrip::current(shown.value());
            if (shown.key() == panel) {
                QVERIFY2(strip, qPrintable(type));
                QCOMPARE(strip->text(), QString("获取数据失败！"));
            } else {
                QVERIFY2(!strip, qPrintable(shown.key()));
            }
        }
    }

    // Area income -------------------------------------------------------------------

    void fee_opens() {
        QVERIFY(openFee());
        QCOMPARE(env.queryStartingWith(kFour, "sType=ios&QType=QIncomesDetail"),
                 withLogSuffix("sType=ios&QType=QIncomesDetail&sumAreaId=320106&latnId=025&top=&back=&drill=1"
                               "&source=1"));
        QCOMPARE(env.queryStartingWith("JSONData", "sType=ios&queryType=QAreaBPad"),
                 withLogSuffix("sType=ios&queryType=QAreaBPad&userAreaId=320106&latnId=025&areaId=320106"));
        QCOMPARE(env.queryStartingWith(kFour, "sType=ios&QType=QIncomesChartsDetail"),
                 withLogSuffix("sType=ios&QType=QIncomesChartsDetail&&latnId=025&areaId=320106"));
        QCOMPARE(
            env.queryStartingWith(kFour, "sType=ios&QType=QIncomesInfoDetail"),
            withLogSuffix("sType=ios&QType=QIncomesInfoDetail&sumAreaId=801&latnId=025&areaId=320106&year=" +
                          QByteArray::number(QDate::currentDate().year())));
        QCOMPARE(figureTexts({fee->yearTarget, fee->yearAccumulative, fee->completionRate,
                              fee->expectedTarget, fee->expectedTargetDeviRate}),
                 QStringList({"5200.0", "4415.3", "84.9%", "4766.7", "-7.4%"}));
        QVERIFY(AreaScreenParts::isRed(fee->expectedTargetDeviRate));
        QCOMPARE(fee->areaName->text(), QString("鼓楼区分局 -"));
        QCOMPARE(fee->choiceBtn->text(), QString("     鼓楼区分局"));
        // Twenty months spread wider than the area: the chart scrolls sideways.
        QCOMPARE(fee->lineArea->geometry(), QRect(13, 43, 624, 240));
        QCOMPARE(fee->lineArea->contentSize(), QSizeF(650, 240));
        QCOMPARE(fee->lv->data().groupData.size(), 1);
        QCOMPARE(fee->lv->data().dataArray, fee->lv->data().groupData);
        QCOMPARE(fee->lv->data().colorArray.value(0), QColor(0, 135, 55));
        QCOMPARE(fee->customView->geometry(), QRect(10, 7, 900, 350));
    }

    // An area the figures have no row for leaves them blank and says so; the area's own row says nothing.
    void fee_areaWithoutFigures_saysSo_data() {
        QTest::addColumn<QByteArray>("figures"); // the answer; empty: the sample server's
        QTest::addColumn<QString>("strip");
        QTest::newRow("the area's own") << QByteArray() << QString();
        QTest::newRow("no rows") << QByteArray("[]") << "没有相关信息！";
        QTest::newRow("another area's row")
            << QByteArray(R"([{"areaId":"320500","yearTarget":"1.0"}])") << "没有相关信息！";
    }
    void fee_areaWithoutFigures_saysSo() {
        QFETCH(QByteArray, figures);
        QFETCH(QString, strip);
        env.server().setReply(kFour, "QIncomesDetail", figures);
        QVERIFY(openFee());
        if (!strip.isEmpty()) {
            QTRY_VERIFY(MessageStrip::currentBanner(fee->leftUpView));
        }
        MessageStrip* shown = MessageStrip::currentBanner(fee->leftUpView);
        QCOMPARE(shown ? shown->text() : QString(), strip);
        QCOMPARE(fee->yearTarget->text().isEmpty(), !strip.isEmpty());
    }

    // The income and the development screens cut names at their own lengths.
    void names_cut_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        QTest::newRow("income, 10") << true << 2 << "宁海路片区政企营业部 -"
                                    << "     宁海路片区政企营业部";
        QTest::newRow("income, 11") << true << 3 << "山西路片区政企客户中心 -"
                                    << "     山西路片区政企客户.";
        QTest::newRow("development, 7") << false << 4 << "中央门片区分局 - 发展"
                                        << "     中央门片区分局";
        QTest::newRow("development, 8") << false << 1 << "湖南路片区营业部 - 发展"
                                        << "     湖南路片区营.";
    }
    void names_cut() {
        QFETCH(bool, income);
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, button);
        QVERIFY(income ? openFee() : openDevelopment(true));
        QWidget* screen = income ? static_cast<QWidget*>(fee.get()) : development.get();
        QPushButton* choice = screen->findChild<QPushButton*>("choiceBtn");
        QTest::mouseClick(choice, Qt::LeftButton);
        Popover* list = Popover::presentedIn(screen);
        QVERIFY(list);
        auto* table = qobject_cast<TableView*>(list->contentWidget());
        QCOMPARE(table->numberOfRows(0), 6);
        QCOMPARE(table->rectForRow({0, row}).height(), 32.0);
        emit table->didSelectRow({0, row});
        QCOMPARE(screen->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(), label);
        QCOMPARE(choice->text(), button);
        QTRY_VERIFY(!BusyLayer::over(income ? fee->downView : development->downView));
    }

    // After a pick the deviation follows the new area's sign; the chart goes at once.
    void fee_pickReloadsAll() {
        QVERIFY(openFee());
        const auto ownMonths = fee->lv->data().groupData;
        env.server().clearRequests();
        pickRow(fee.get(), 1);
        QVERIFY(!fee->lv);
        QTRY_VERIFY(fee->lv && !BusyLayer::over(fee->leftUpView) && !BusyLayer::over(fee->downView));
        QCOMPARE(fee->areaId, QString("32010601"));
        QCOMPARE(env.server().requests(kFour).size(), 3);
        QCOMPARE(fee->expectedTargetDeviRate->text(), QString("3.1%"));
        QVERIFY(!AreaScreenParts::isRed(fee->expectedTargetDeviRate));
        QCOMPARE(fee->lineArea->contentSize(), QSizeF(650, 240));
        QVERIFY(fee->lv->data().groupData != ownMonths); // the picked area's own months
    }

    // Two quick picks: the first area's late chart never replaces the second's.
    void fee_latePickDropped() {
        QVERIFY(openFee());
        env.hold(kFour, "QIncomesChartsDetail", {{"areaId", "32010601"}});
        pickRow(fee.get(), 1);
        pickRow(fee.get(), 2);
        QTRY_VERIFY(fee->lv);
        QVERIFY(env.answerHeld()); // the first area's chart comes now
        QCOMPARE(fee->lineArea->contentSize(), QSizeF(650, 240));
        QCOMPARE(fee->incomeView->findChildren<lineChartView*>().size(), 1);
    }

    void tables_endOnStatMonth_data() {
        QTest::addColumn<QByteArray>("cycle");
        QTest::addColumn<int>("columns");
        QTest::newRow("January") << QByteArray(R"([{"keyId":"202601"}])") << 4;
        QTest::newRow("March") << QByteArray(R"([{"keyId":"202603"}])") << 6;
        QTest::newRow("December") << QByteArray(R"([{"keyId":"202512"}])") << 15;
        QTest::newRow("no cycle: the month before today's")
            << QByteArray("[]") << QDate::currentDate().addMonths(-1).month() + 3;
    }
    void tables_endOnStatMonth() {
        QFETCH(QByteArray, cycle);
        QFETCH(int, columns);
        env.server().setReply("JSONData", "QStatCycleId", cycle);
        for (bool income : {true, false}) {
            QVERIFY(income ? openFee() : openDevelopment(true));
            CustomTableView* table = income ? fee->customView.data() : development->customView.data();
            const QStringList texts = heads(table);
            QCOMPARE(texts.size(), columns);
            QCOMPARE(texts.mid(0, 4), QStringList({"业务大类", "业务细类", "单位", "一月"}));
        }
    }

    void tables_failedReply_data() {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("type");
        QTest::newRow("income") << true << "QIncomesInfoDetail";
        QTest::newRow("development") << false << "QBusMonthInfoDetail";
    }
    // A table whose rows did not come shows its header row alone and says it failed.
    void tables_failedReply() {
        QFETCH(bool, income);
        QFETCH(QString, type);
        env.server().setFault(kFour, type, Fault::Http500);
        QVERIFY(income ? openFee() : openDevelopment(true));
        QWidget* panel = income ? fee->downView : development->downView;
        CustomTableView* table = income ? fee->customView.data() : development->customView.data();
        QCOMPARE(table->leftTableView()->numberOfRows(0), 1);
        QVERIFY(MessageStrip::current(panel));
    }

    // Area development ----------------------------------------------------------------

    void development_opensOnPeriod_data() {
        QTest::addColumn<bool>("isMouth");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QByteArray>("figures");
        QTest::addColumn<QByteArray>("table");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy年MM月dd日");
        QTest::newRow("month")
            << true << "月报"
            << "  " + yesterday
            << QByteArray("sType=ios&QType=QBusMonthDetail&sumAreaId=&latnId=025&top=1&back=1"
                          "&drill=&source=1&areaId=320106")
            << "sType=ios&QType=QBusMonthInfoDetail&sumAreaId=&latnId=025&areaId=320106&year=" +
                   QByteArray::number(QDate::currentDate().year());
        QTest::newRow("day") << false << "日报"
                             << "  2026年12月09日"
                             << QByteArray("sType=ios&QType=QBusDayDetail&sumAreaId=&latnId=025&top=1&back=1"
                                           "&drill=&source=1&date=20261209&areaId=320106")
                             << QByteArray(
                                    "sType=ios&QType=QBusDayInfoDetail&sumAreaId=&latnId=025&areaId=320106"
                                    "&date=20261209");
    }
    void development_opensOnPeriod() {
        QFETCH(bool, isMouth);
        QFETCH(QString, segment);
        QFETCH(QString, date);
        QFETCH(QByteArray, figures);
        QFETCH(QByteArray, table);
        QVERIFY(openDevelopment(isMouth, "20261209"));
        QCOMPARE(development->segment->item(development->segment->selectedSegmentIndex())->text(), segment);
        QCOMPARE(development->dataBtn->text(), date);
        QCOMPARE(env.queryStartingWith(kFour, figures.left(figures.indexOf("&sumAreaId"))),
                 withLogSuffix(figures));
        QCOMPARE(env.queryStartingWith(kFour, table.left(table.indexOf("&sumAreaId"))), withLogSuffix(table));
        const QByteArray chartQuery =
            isMouth ? "sType=ios&QType=QBusMonthChartsDetail&sumAreaId=&latnId=025&areaId=320106"
                    : "sType=ios&QType=QBusDayChartsDetail&sumAreaId=&latnId=025&date=20261209"
                      "&areaId=320106";
        QCOMPARE(env.queryStartingWith(kFour, chartQuery.left(chartQuery.indexOf("&sumAreaId"))),
                 withLogSuffix(chartQuery));
        QCOMPARE(heads(development->customView).size(), isMouth ? 14 : 4);
        QCOMPARE(development->v->geometry(), QRect(21, 72, 387, 225));
        QCOMPARE(development->v->data().groupData.size(), 2);
    }

    void development_groups_data() {
        QTest::addColumn<QString>("areaRow"); // "" keeps the own area
        QTest::addColumn<QStringList>("firsts");
        QTest::addColumn<QList<bool>>("red");
        QTest::newRow("four records: 1st, 3rd, 4th, 2nd")
            << QString() << QStringList({"12000", "15000", "6000", "8000"})
            << QList<bool>({true, false, false, true});
        QTest::newRow("two records: missing groups read 0")
            << QString("1") << QStringList({"2400", "0", "0", "1600"})
            << QList<bool>({false, false, false, true});
    }
    // Group 1 from the first record, 2 from the third, 3 from the fourth, 4 from the second;
    // a deviation is red below 0 and back to normal at or above it.
    void development_groups() {
        QFETCH(QString, areaRow);
        QFETCH(QStringList, firsts);
        QFETCH(QList<bool>, red);
        if (!areaRow.isEmpty()) {
            // The picked section's page answers two of the four records.
            env.server().setReply(
                kFour, "QBusMonthDetail",
                R"([{"areaId":"32010601","yearTarget":"2400","yearAccumulative":"2310","completionRate":"96.3%",)"
                R"("expectedTarget":"2200","expectedTargetDeviRate":"5.0%"},{"areaId":"32010601",)"
                R"("yearTarget":"1600","yearAccumulative":"1390","completionRate":"86.9%",)"
                R"("expectedTarget":"1460","expectedTargetDeviRate":"-4.8%"}])",
                {{"areaId", "32010601"}});
        }
        QVERIFY(openDevelopment(true));
        if (!areaRow.isEmpty()) {
            pickRow(development.get(), areaRow.toInt());
            QTRY_VERIFY(!BusyLayer::over(development->rightUpView));
        }
        QStringList shown;
        QList<bool> colours;
        for (const QList<QLabel*>& group : development->groups) {
            shown.append(group.at(0)->text());
            colours.append(AreaScreenParts::isRed(group.at(4)));
        }
        QCOMPARE(shown, firsts);
        QCOMPARE(colours, red);
        if (!areaRow.isEmpty()) {
            QCOMPARE(figureTexts(development->groups.at(1)), QStringList({"0", "0", "0", "0", "0"}));
        }
    }

    void deviationColour_data() {
        QTest::addColumn<QJsonValue>("deviation");
        QTest::addColumn<bool>("red");
        QTest::newRow("exactly 0") << QJsonValue("0") << false;
        QTest::newRow("0 as a number") << QJsonValue(0.0) << false;
        QTest::newRow("0.00%") << QJsonValue("0.00%") << false;
        QTest::newRow("just below") << QJsonValue("-0.01") << true;
        QTest::newRow("below, with a unit") << QJsonValue("-3%") << true;
        QTest::newRow("above") << QJsonValue("2.5") << false;
        QTest::newRow("nothing") << QJsonValue() << false;
    }
    // A deviation is drawn red below 0 only; exactly 0 keeps the normal colour.
    void deviationColour() {
        QFETCH(QJsonValue, deviation);
        QLabel label;
        AreaScreenParts::showDeviation(&label, deviation);
        QTEST(AreaScreenParts::isRed(&label), "red");
        QCOMPARE(label.palette().color(QPalette::WindowText) == AreaScreenParts::figureColour(),
                 !AreaScreenParts::isRed(&label));
    }

    // The date button does nothing in the month report; in the day report it offers the last
    // thirty days up to yesterday, and its OK changes only the day.
    void development_dayPicker() {
        QVERIFY(openDevelopment(true));
        const QString shown = development->dataBtn->text();
        QTest::mouseClick(development->dataBtn, Qt::LeftButton);
        QVERIFY(!development->datePickerView);
        development->segment->select(1);
        QTRY_VERIFY(developmentSettled());
        QCOMPARE(development->dataBtn->text(), shown);
        QTest::mouseClick(development->dataBtn, Qt::LeftButton);
        CalendarPopup* picker = development->datePickerView;
        QVERIFY(picker);
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->minimumDate(), today.addDays(-30));
        QCOMPARE(picker->maximumDate(), today.addDays(-1));
        env.server().clearRequests();
        picker->pick(today.addDays(-3));
        picker->confirm();
        QCOMPARE(development->dataBtn->text(), "  " + today.addDays(-3).toString("yyyy年MM月dd日"));
        QCOMPARE(development->segment->selectedSegmentIndex(), 1);
        // The screen's three loads reach the server each in its own time.
        QTRY_COMPARE(env.server().requests(kFour).size(), 3);
        QTRY_VERIFY(developmentSettled());
        QCOMPARE(env.server().requests(kFour).size(), 3);
        for (const FakeServer::Request& request : env.server().requests(kFour)) {
            QCOMPARE(request.param("date"), today.addDays(-3).toString("yyyyMMdd"));
        }
    }

private:
    static bool busy(const QList<QWidget*>& panels) {
        return std::any_of(panels.begin(), panels.end(),
                           [](QWidget* panel) { return BusyLayer::over(panel); });
    }

    // Whether some pixel of `region` is within `tolerance` (summed over the channels) of `colour`.
    static bool holds(const QImage& image, const QRect& region, const QColor& colour, int tolerance) {
        const QRect inside = region.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                        std::abs(pixel.blue() - colour.blue()) <=
                    tolerance) {
                    return true;
                }
            }
        }
        return false;
    }

    // Two pictures of one size whose pixels differ by at most `tolerance` (red, green and blue
    // differences summed).
    static bool alike(const QImage& one, const QImage& other, int tolerance) {
        if (one.size() != other.size()) {
            return false;
        }
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QColor a = one.pixelColor(x, y);
                const QColor b = other.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    tolerance) {
                    return false;
                }
            }
        }
        return true;
    }

    void openGauges(bool isMouth, const QString& day = QString()) {
        gauges = std::make_unique<DrawInstrumentPanel>();
        gauges->setAreaId(kAreaId);
        gauges->setIsMouth(isMouth);
        gauges->setDateString(day);
        gauges->setDelegate(&opener);
        opener.calls.clear();
        gauges->show();
        QTRY_VERIFY(!gauges->gauges().isEmpty());
    }

    QStringList titles() const {
        QStringList texts;
        for (QLabel* label : gauges->helpScrView()->findChildren<QLabel*>("gaugeTitle")) {
            texts.append(label->text());
        }
        return texts;
    }

    void openChart(const QString& value, bool isMouth) {
        chart = std::make_unique<DrawBarGraph>();
        chart->setAreaId(kAreaId);
        chart->setMapAreaId(kAreaId);
        chart->setValue(value);
        chart->setIsMouth(isMouth);
        chart->setDateString("20261209");
        chart->show();
        QTRY_VERIFY(chart->v && !BusyLayer::over(chart.get()));
    }

    bool openFee() {
        env.server().clearRequests();
        fee = std::make_unique<ZQAreaFeeController>();
        fee->setDelegate(&opener);
        fee->setAreaId(kAreaId);
        fee->show();
        return QTest::qWaitFor([this] {
            return fee->customView && fee->lv && !fee->areaNameArray.isEmpty() &&
                   !BusyLayer::over(fee->leftUpView);
        });
    }

    bool openDevelopment(bool isMouth, const QString& day = QString()) {
        env.server().clearRequests();
        development = std::make_unique<ZQAreaNewController>();
        development->setAreaId(kAreaId);
        development->setDelegate(&opener);
        development->setDateString(day);
        development->setIsMouth(isMouth);
        development->show();
        return QTest::qWaitFor([this] { return developmentSettled(); });
    }

    // Every load of the development screen has shown its answer: each panel loads behind its own
    // shield, so no request of an earlier load can reach the server after this.
    bool developmentSettled() const {
        const QList<QWidget*> panels = development->findChildren<QWidget*>();
        return development->customView && development->v && !development->areaNameArray.isEmpty() &&
               std::none_of(panels.begin(), panels.end(), LoadRoad::isShielded);
    }

    static void pickRow(QWidget* screen, int row) {
        QTest::mouseClick(screen->findChild<QPushButton*>("choiceBtn"), Qt::LeftButton);
        Popover* list = Popover::presentedIn(screen);
        QVERIFY(list);
        emit qobject_cast<TableView*>(list->contentWidget())->didSelectRow({0, row});
    }

    TestEnvironment env;
    Opener opener;
    std::unique_ptr<DrawInstrumentPanel> gauges;
    std::unique_ptr<DrawBarGraph> chart;
    std::unique_ptr<ZQAreaFeeController> fee;
    std::unique_ptr<ZQAreaNewController> development;
};

QTEST_MAIN(ManagerPanelsTest)
#include "tst_managerpanels.moc"
