/*
 * Drives the manager home page in a shown window against the test environment's server and checks
 * the panels, titles, requests, animations and alerts that result. Before each test init() resets
 * the environment and stores one session record, and open() then builds the page for that user. A
 * test that needs another reply sets the server's variant, fault or hold before the summary tab is
 * first visited, because that visit sends the requests. Replies and animations come in through the
 * event loop, so whatever depends on them is awaited with the QTRY_ macros before plain
 * comparisons follow. cleanup() destroys the page before the environment makes its closing check.
 */
#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "managerhome/BUPOViewController.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "managerhome/ZQProdFeeController.h"
#include "managerhome/ZQProdLoseController.h"
#include "managerhome/ZQProdNewController.h"
#include "managerhome/ZQTerminalFlowController.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/PictureCache.h"
#include "shell/HomePageRule.h"
#include "widgets/charts/PCPieChart.h"
#include "widgets/tables/MessageStrip.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace {

// withLogSuffix() and several expected strings repeat this id as a literal, so a change here has
// to be made there too.
const QString kAreaId = QStringLiteral("320106");
const QString kAreaName = QStringLiteral("鼓楼区分局");
const QString kServlet = QStringLiteral("ZqviewServlet");

// Builds the whole query a summary request must send. The ids repeat those init() puts into the
// session, while the version is read from AppInfo and so follows setBundleVersion(). The result is
// compared as one string, so the order of the parameters counts as well.
QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320106&logStaffId=S30021&logManagerId=M2701&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// Going through double with 15 significant digits makes 56 and 56.0 both read "56", whatever
// numeric type the variant holds. A value that does not convert to a number reads "0".
QStringList texts(const QVariantList& values) {
    QStringList out;
    for (const QVariant& value : values) {
        out.append(QString::number(value.toDouble(), 'g', 15));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one it is named after. init() and cleanup() run around each row, so a page is never carried from
// one row to the next.
class ManagerHomeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. Code that formats with a default-constructed QLocale then
    // follows Chinese conventions, whatever the machine's own settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        // The JSON object is a value copy, so the fields inserted below reach the session only
        // because the record is wrapped in an array again and stored.
        QJsonObject record =
            TestEnvironment::sessionRecord(kAreaId, "S30021", "M2701", "025").at(0).toObject();
        record.insert("areaName", kAreaName);
        // Must be in the record before storeSession(), like the area name that the expected titles
        // are built from.
        record.insert("salesManagerType", "2");
        TestEnvironment::storeSession(QJsonArray{record});
    }

    void cleanup() {
        // Undoes the scale of 1 set by the gauge test. Doing it here covers a test that returned
        // early from a failed check, since cleanup() runs then too.
        Pause::setScale(0);
        // The page is destroyed while the environment still exists and before its last check.
        home.reset();
        env.checkIgnoredParameters();
    }

    // At start the three panels show the user's own area in month mode, the
    // title names it with income, and nothing is asked of the summary servlet.
    void start_ownAreaInMonthMode() {
        open();
        QCOMPARE(page()->titleLabel()->text(), kAreaName + "--收入");
        // The title shares its left edge with the chart and ends where the chart begins: 175 + 25
        // = 200.
        QCOMPARE(page()->titleLabel()->geometry(), QRect(420, 175, DrawBarGraph::kWidth, 25));
        DrawMapController* map = page()->mapView();
        QCOMPARE(map->pos(), QPoint(10, 20));
        // At the start the first and third entries are the same area, the user's own. The second
        // is the indicator that ends the title.
        QCOMPARE(map->getTypeArray(), QStringList({kAreaId, "收入", kAreaId, "0", "1"}));
        QCOMPARE(map->getFlag(), QString("115"));
        QCOMPARE(map->getIsFirst(), QString("0"));
        QCOMPARE(map->getDelegate(), page());
        DrawInstrumentPanel* gauges = page()->instrumentPanelView();
        QCOMPARE(gauges->pos(), QPoint(420, 20));
        QCOMPARE(gauges->areaId, kAreaId);
        QVERIFY(gauges->isMouth);
        // isNull() is stricter than isEmpty(): it asks that no date was given at all, not merely
        // an empty one.
        QVERIFY(gauges->dateString.isNull());
        DrawBarGraph* chart = page()->barGraphView();
        QCOMPARE(chart->pos(), QPoint(420, 200));
        QCOMPARE(chart->areaId, kAreaId);
        QCOMPARE(chart->mapAreaId, kAreaId);
        QCOMPARE(chart->isFirst, QString("0"));
        QVERIFY(chart->value.isNull());
        QVERIFY(chart->isMouth);
        QCOMPARE(page()->bUPView()->pos(), QPoint(10, 550));
        QVERIFY(!page()->pagedView());
        QVERIFY(env.server().requests(kServlet).isEmpty());
    }

    // The pictures the page has rendered ahead are files it has, each drawing something.
    void pictures_renderedAheadAreReal() {
        const QList<PictureCache::Picture> pictures = ManagerHomePageViewController::pictures();
        // Without a lower bound an empty list would pass, because the loop below would check
        // nothing.
        QVERIFY(pictures.size() > 5);
        for (const PictureCache::Picture& picture : pictures) {
            // With no path to name the picture by, its index in the list identifies it in the
            // failure message.
            QVERIFY2(!picture.path.isEmpty(), qPrintable(QString::number(pictures.indexOf(picture))));
            const QImage image = PictureCache::kept(picture);
            QVERIFY2(!image.isNull(), qPrintable(picture.path));
            // A default QSize is invalid, and a picture listed with one may come out at whatever
            // size it has. With a valid size the image must match it exactly.
            QVERIFY2(!picture.size.isValid() || image.size() == picture.size, qPrintable(picture.path));
        }
    }

    // The strip's background, shown at every opening, is the kept pixmap itself: a new strip copies
    // none of its pixels.
    void strip_showsTheKeptPixmap() {
        const QPixmap kept = PictureCache::keptPixmap(PictureCache::named(QStringLiteral("bupo_back.png")));
        QVERIFY(!kept.isNull());
        // Finds the label by its object name, spelled as the strip spells it. If there is none,
        // the null pixmap returned has a different key from the kept one, so the comparison fails
        // instead of a null pointer being followed.
        const auto background = [](const BUPOViewController& strip) {
            const QLabel* label = strip.findChild<QLabel*>(QStringLiteral("backgoundImage"));
            return label ? label->pixmap() : QPixmap();
        };
        const BUPOViewController first;
        const BUPOViewController second;
        // Equal cache keys mean that both pixmaps share the same pixel data; a changed or
        // converted copy would have its own key. The second strip shows that the first one's use
        // left the kept pixmap as it was.
        QCOMPARE(background(first).cacheKey(), kept.cacheKey());
        QCOMPARE(background(second).cacheKey(), kept.cacheKey());
        QCOMPARE(ImageResource::imageName(first.findChild<QLabel*>(QStringLiteral("backgoundImage"))),
                 QStringLiteral("bupo_back.png"));
    }

    // An area tap, an indicator change in day mode, another area tap: the
    // chart keeps the indicator and the day, the title follows area and
    // indicator, and every change replaces the panels it touches.
    void mapCalls_replacePanelsAndKeepTheIndicator() {
        open();
        // A QPointer turns null when its object is destroyed, so the test can see the old panels
        // go without touching freed memory.
        QPointer<DrawInstrumentPanel> firstGauges = page()->instrumentPanelView();
        QPointer<DrawBarGraph> firstChart = page()->barGraphView();
        QPointer<DrawMapController> map = page()->mapView();

        // In this list the second entry is the area's name, which becomes the first half of the
        // title. In the list for reloadBarGraph() the same place holds the indicator, which
        // becomes the second half.
        page()->reloadMap({"32010601", "湖南路片区", kAreaId, "0"}, true);
        QCOMPARE(page()->instrumentPanelView()->areaId, QString("32010601"));
        QCOMPARE(page()->barGraphView()->areaId, QString("32010601"));
        QCOMPARE(page()->barGraphView()->mapAreaId, kAreaId);
        QVERIFY(page()->barGraphView()->value.isNull());
        QCOMPARE(page()->titleLabel()->text(), QString("湖南路片区--收入"));
        // Replaced panels may outlive the call that replaced them, so their destruction is
        // awaited.
        QTRY_VERIFY(!firstGauges && !firstChart);

        // The date is handed to the page before the two calls that switch to day mode, and both
        // new panels must then carry it.
        page()->reloadDate("20261210");
        // The fifth entry, "3", becomes the chart's value, and the false flag selects day mode.
        page()->reloadBarGraph({"32010601", "宽带", kAreaId, "0", "3"}, false);
        page()->reloadInstrumnet({"32010601", "宽带", kAreaId, "0", "3"}, false);
        QCOMPARE(page()->barGraphView()->value, QString("3"));
        QVERIFY(!page()->barGraphView()->isMouth);
        QCOMPARE(page()->barGraphView()->dateString, QString("20261210"));
        QCOMPARE(page()->instrumentPanelView()->dateString, QString("20261210"));
        QVERIFY(!page()->instrumentPanelView()->isMouth);
        QCOMPARE(page()->titleLabel()->text(), QString("湖南路片区--宽带"));

        page()->reloadIsFirst("1");
        // This list has four entries and gives neither an indicator value nor a date. The "3" and
        // "20261210" checked below can therefore only be what the page kept from the earlier
        // calls. The map area has seven digits, unlike kAreaId, to tell a new value from a
        // leftover one.
        page()->reloadMap({"32010602", "宁海路片区", "3201060", "1"}, false);
        DrawBarGraph* chart = page()->barGraphView();
        QCOMPARE(chart->areaId, QString("32010602"));
        QCOMPARE(chart->mapAreaId, QString("3201060"));
        QCOMPARE(chart->isFirst, QString("1"));
        QCOMPARE(chart->value, QString("3"));
        QCOMPARE(chart->dateString, QString("20261210"));
        QCOMPARE(page()->instrumentPanelView()->areaId, QString("32010602"));
        QCOMPARE(page()->titleLabel()->text(), QString("宁海路片区--宽带"));
        QCOMPARE(page()->isFirst, QString("1"));
        QCOMPARE(page()->mapView(), map.data()); // the map is never replaced by its own calls
        // Counted without waiting, so a replaced panel must already have left the page's children,
        // even if it is destroyed later.
        QCOMPARE(page()->findChildren<DrawBarGraph*>().size(), 1);
        QCOMPARE(page()->findChildren<DrawInstrumentPanel*>().size(), 1);
    }

    // The summary tab is built on its first visit: four pages, four dots, one
    // request each; switching back and forth shows what is there without
    // asking again.
    void summaryTab_builtOnce() {
        open();
        DrawMapController* map = page()->mapView();
        DrawBarGraph* chart = page()->barGraphView();
        // Goes through the segment's button like a user's click, where most other tests call
        // Selectbutton(1) directly.
        QTest::mouseClick(page()->segment()->item(1), Qt::LeftButton);
        QVERIFY(page()->pagedView());
        QCOMPARE(page()->pagedView()->geometry(), QRect(0, 10, 954, 500));
        QCOMPARE(page()->pagedView()->numberOfPages(), 4);
        // The pager ends at 10 + 500 = 510 and the dots begin at 485, so the dots lie over its
        // lowest 25 points.
        QCOMPARE(page()->hPageControl()->geometry(), QRect(0, 485, 954, 30));
        QCOMPARE(page()->hPageControl()->numberOfPages(), 4);
        // isHidden() reads each widget's own state, so the answer does not depend on whether its
        // parents are visible.
        QVERIFY(map->isHidden() && chart->isHidden() && page()->titleLabel()->isHidden());
        const QList<QWidget*> pages = page()->imageArray();
        QCOMPARE(pages.size(), 4);
        // This order is what the indices 0 to 3 passed to summaryPage() rely on.
        QVERIFY(qobject_cast<ZQProdNewController*>(pages[0]) &&
                qobject_cast<ZQProdFeeController*>(pages[1]) &&
                qobject_cast<ZQTerminalFlowController*>(pages[2]) &&
                qobject_cast<ZQProdLoseController*>(pages[3]));
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        // The "&" after the type keeps a longer type name with the same beginning from matching.
        // For the first type the query must be
        // sType=ios&QType=IncomesCollect&latnId=025&areaId=320106 plus the common suffix.
        for (const QByteArray type : {"IncomesCollect", "DevelopCollect", "FluxCollect", "OffWebCollect"}) {
            QCOMPARE(env.queryStartingWith(kServlet, "sType=ios&QType=" + type + "&"),
                     withLogSuffix("sType=ios&QType=" + type + "&latnId=025&areaId=320106"));
        }
        QTRY_VERIFY(!BusyLayer::over(pages[3]));
        // The cast is unchecked here and relies on the entries of imageArray() being ZQSummaryPage
        // objects.
        QCOMPARE(static_cast<ZQSummaryPage*>(pages[2])->titleLabel->text(), kAreaName + "--流量情况");

        QTest::mouseClick(page()->segment()->item(0), Qt::LeftButton);
        QVERIFY(page()->pagedView()->isHidden() && page()->hPageControl()->isHidden());
        QCOMPARE(page()->mapView(), map);
        QCOMPARE(page()->barGraphView(), chart);
        QVERIFY(!map->isHidden() && !chart->isHidden() && !page()->titleLabel()->isHidden());
        QTest::mouseClick(page()->segment()->item(1), Qt::LeftButton);
        // Compares the pointers, so pages that had been rebuilt would fail even if they looked the
        // same.
        QCOMPARE(page()->imageArray(), pages);
        QVERIFY(!page()->pagedView()->isHidden());
        // That something does not happen cannot be awaited, so a repeated request gets 50 ms to
        // reach the server before the count is taken.
        QTest::qWait(50);
        QCOMPARE(env.server().requests(kServlet).size(), 4);
        QVERIFY(!page()->bUPView()->isHidden());
    }

    // Page 1 writes the integer part of each figure grouped by thousands,
    // 64 bits wide, and only for the records there are.
    void incomePage_texts_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("allCust");
        QTest::addColumn<QString>("zqCust");
        QTest::addColumn<int>("columns");
        QTest::newRow("five records")
            << ""
            << "移动业务：12,345元；宽带业务：8,820元；固话业务：4,410元；ICT业务：6,650元；增值业务：1,980元"
            << "移动业务：5,230元；宽带业务：3,105元；固话业务：2,290元；ICT业务：6,010元；增值业务：760元"
            << 5;
        QTest::newRow("two records") << "short"
                                     << "移动业务：12,345元；宽带业务：8,820元"
                                     << "移动业务：5,230元；宽带业务：3,105元" << 2;
        // 2,147,483,648 is one above the largest signed 32-bit value and -2,147,483,649 one below
        // the smallest, so a conversion through 32 bits would show a wrong figure. Only the first
        // two records differ from the five-record row.
        QTest::newRow("above 2^31")
            << "huge"
            << "移动业务：3,000,000,000元；宽带业务：9,876,543,210,123元；固话业务：4,410元；"
               "ICT业务：6,650元；增值业务：1,980元"
            << "移动业务：2,147,483,648元；宽带业务：-2,147,483,649元；固话业务：2,290元；"
               "ICT业务：6,010元；增值业务：760元"
            << 5;
    }

    void incomePage_texts() {
        QFETCH(QString, variant);
        QFETCH(QString, allCust);
        QFETCH(QString, zqCust);
        QFETCH(int, columns);
        // Set before summaryPage(), which opens the page and so sends the request that this
        // variant answers.
        env.server().setVariant("IncomesCollect", variant);
        auto* income = summaryPage<ZQProdNewController>(0);
        // Only the first text is awaited. The checks after it read what the same reply filled in.
        QTRY_COMPARE(income->allCustLabel->text(), allCust);
        QCOMPARE(income->zqCustLabel->text(), zqCust);
        QCOMPARE(income->titleLabel->text(), kAreaName + "--收入情况");
        QVERIFY(income->columnChart());
        // Two groups are expected, each record giving one column: five records give five columns
        // and two give two, with no padding.
        QCOMPARE(income->columnChart()->groupData().size(), 2);
        QCOMPARE(income->columnChart()->groupData().at(0).size(), columns);
        QCOMPARE(income->columnChart()->xAxisLabel().first(), QString("移动业务"));
    }

    void changeformat_data() {
        // The figure may arrive as text, as a number or not at all. Text is read from the front:
        // leading blanks are skipped and reading stops at the first character that does not
        // belong, so " 42x" gives 42 and "abc" gives 0.
        QTest::addColumn<QJsonValue>("figure");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << QJsonValue("12345.67") << "12,345";
        QTest::newRow("blanks first") << QJsonValue(" 42x") << "42";
        QTest::newRow("not a number") << QJsonValue("abc") << "0";
        QTest::newRow("nothing") << QJsonValue() << "0";
        // The fraction is cut off, not rounded: 1234.9 gives 1,234 and not 1,235.
        QTest::newRow("JSON number") << QJsonValue(1234.9) << "1,234";
        // A figure too large for 64 bits stops at the largest signed value, 2^63 - 1, instead of
        // wrapping to a negative one.
        QTest::newRow("past 64 bits") << QJsonValue("99999999999999999999") << "9,223,372,036,854,775,807";
    }

    void changeformat() {
        QFETCH(QJsonValue, figure);
        QFETCH(QString, text);
        QCOMPARE(ZQProdNewController::changeformat(figure), text);
    }

    // Page 2 shows the figures exactly as they came, fractions too.
    void developmentPage_rawFigures_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("allCust");
        QTest::addColumn<QString>("zqCust");
        // 640.5 keeps its fraction and 1520 gets no thousands separator, unlike page 1, where
        // 12345 is written 12,345.
        QTest::newRow("five records")
            << ""
            << "Corvex：1520个；宽带：986个；Orvid：640.5个；智能机：2210个；固话：318个"
            << "Corvex：430个；宽带：212个；Orvid：98个；智能机：805个；固话：120个";
        QTest::newRow("three records") << "short"
                                       << "Corvex：1520个；宽带：986个；Orvid：640.5个"
                                       << "Corvex：430个；宽带：212个；Orvid：98个";
    }

    void developmentPage_rawFigures() {
        QFETCH(QString, variant);
        QFETCH(QString, allCust);
        QFETCH(QString, zqCust);
        env.server().setVariant("DevelopCollect", variant);
        auto* development = summaryPage<ZQProdFeeController>(1);
        QTRY_COMPARE(development->allCustLabel->text(), allCust);
        QCOMPARE(development->zqCustLabel->text(), zqCust);
    }

    // The traffic pie: a, d, g as slices; all three 0 gives three equal
    // slices showing 0.
    void trafficPie_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("allCust");
        QTest::addColumn<QString>("zqCust");
        // The texts are sums of the slices: 120 + 80 = 200 for 政企, and 300 + 200 = 500 for the
        // total.
        QTest::newRow("300/120/80") << "" << QStringList{"300", "120", "80"}
                                    << QStringList{"300", "120", "80"}
                                    << "全客户群流量：500M；政企客户流量：200M；其他客户流量：300M"
                                    << "政企客户流量：200M；政企智能机流量：120M；政企非智能机流量：80M";
        // Three slices of 0 would have no angle to draw, so each is drawn with the value 1 while
        // its label still says 0.
        QTest::newRow("all zero") << "zero" << QStringList{"1", "1", "1"} << QStringList{"0", "0", "0"}
                                  << "全客户群流量：0M；政企客户流量：0M；其他客户流量：0M"
                                  << "政企客户流量：0M；政企智能机流量：0M；政企非智能机流量：0M";
    }

    void trafficPie() {
        QFETCH(QString, variant);
        QFETCH(QStringList, values);
        QFETCH(QStringList, shown);
        QFETCH(QString, allCust);
        QFETCH(QString, zqCust);
        env.server().setVariant("FluxCollect", variant);
        auto* traffic = summaryPage<ZQTerminalFlowController>(2);
        // The chart does not exist until the reply is in, so waiting for it also covers the labels
        // checked below.
        QTRY_VERIFY(traffic->pieChart());
        QCOMPARE(traffic->pieChart()->geometry(), QRect(15, 70, 400, 300));
        const QList<PCPieComponent> slices = traffic->pieChart()->chart()->components();
        QCOMPARE(slices.size(), 3);
        QStringList titles, sliceValues, sliceShown;
        for (const PCPieComponent& slice : slices) {
            titles.append(slice.title);
            // value sets the size of the slice and showValue is the figure written for it. They
            // differ only in the all-zero row.
            sliceValues.append(QString::number(slice.value));
            sliceShown.append(QString::number(slice.showValue));
        }
        QCOMPARE(titles, QStringList({"其他", "智能机", "非智能机"}));
        QCOMPARE(sliceValues, values);
        QCOMPARE(sliceShown, shown);
        QCOMPARE(traffic->allCustLabel->text(), allCust);
        QCOMPARE(traffic->zqCustLabel->text(), zqCust);
    }

    // Page 4: a spacer column before each of the first two records; a short
    // reply fills only what it has.
    void offNetworkPage_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("lines");
        // Each record takes two columns, an unlabelled 0 and then its figure, so two records give
        // 0, 56, 0, 31. Only the first group's columns are compared; the second group's 12 and 7
        // are checked through the texts.
        QTest::newRow("two records") << "" << QStringList{"0", "56", "0", "31"}
                                     << QStringList{"", "Corvex", "", "宽带"}
                                     << QStringList{"Corvex：56个", "宽带：31个", "Corvex：12个",
                                                    "宽带：7个"};
        // The second label of each pair stays empty when there is no second record.
        QTest::newRow("one record") << "short" << QStringList{"0", "56", "0"} << QStringList{"", "Corvex", ""}
                                    << QStringList{"Corvex：56个", "", "Corvex：12个", ""};
    }

    void offNetworkPage() {
        QFETCH(QString, variant);
        QFETCH(QStringList, first);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, lines);
        env.server().setVariant("OffWebCollect", variant);
        auto* offNetwork = summaryPage<ZQProdLoseController>(3);
        QTRY_VERIFY(offNetwork->columnChart());
        QCOMPARE(texts(offNetwork->columnChart()->groupData().at(0)), first);
        QCOMPARE(offNetwork->columnChart()->xAxisLabel(), labels);
        // Read in pairs: the first and second record of one group, then of the other. Despite its
        // name, allcorvexLabel holds the second record, 宽带, while the Corvex line is in
        // allCustLabel.
        QCOMPARE(QStringList({offNetwork->allCustLabel->text(), offNetwork->allcorvexLabel->text(),
                              offNetwork->zqCustLabel->text(), offNetwork->zqcorvexLabel->text()}),
                 lines);
    }

    // The progress overlay covers a page until its reply is in; a reply that
    // does not come is said as a failure, not drawn as an empty summary.
    void summaryPage_overlayAndFailure() {
        env.hold(kServlet, "IncomesCollect"); // until the other page's failure shows
        // Faults and holds are keyed by servlet and type, so one page can fail while the others
        // are answered normally. Both are set before the tab is opened.
        env.server().setFault(kServlet, "DevelopCollect", FakeServer::Fault::Http500);
        open();
        page()->Selectbutton(1);
        auto* income = static_cast<ZQSummaryPage*>(page()->imageArray().at(0));
        auto* development = static_cast<ZQSummaryPage*>(page()->imageArray().at(1));
        QVERIFY(BusyLayer::over(income));
        QCOMPARE(BusyLayer::over(income)->text(), QString("加载中..."));
        QTRY_VERIFY(MessageStrip::current(development));
        QCOMPARE(MessageStrip::current(development)->text(), QString("获取数据失败！"));
        QVERIFY(!development->columnChart());
        // The pages wait independently: one page's failure must not lift the overlay of another
        // that still waits.
        QVERIFY(BusyLayer::over(income));
        // Lets the held reply through, so the income page can finish and draw its chart.
        env.release();
        QTRY_VERIFY(!BusyLayer::over(income));
        QVERIFY(income->columnChart());
    }

    // Four pages with the third current: the third dot blue, the others
    // white; paging the flow view moves the blue dot.
    void pageDots_followThePager() {
        BluePageControl control(QRect(0, 0, 954, 30));
        control.setNumberOfPages(4);
        // Page numbers start at 0, so 2 marks the third dot.
        control.setCurrentPage(2);
        // Rendered at 10 by 10, the size of the dots, since the images are compared pixel by
        // pixel.
        const QImage blue =
            ImageResource::pixmap(BluePageControl::activeImageName(), QSize(10, 10)).toImage();
        const QImage white =
            ImageResource::pixmap(BluePageControl::inactiveImageName(), QSize(10, 10)).toImage();
        // If both pictures came out alike, or both failed to load, the loop below could not tell
        // the dots apart.
        QVERIFY(blue != white);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(control.dots().at(i)->pixmap().toImage(), i == 2 ? blue : white);
        }

        open();
        page()->Selectbutton(1);
        CoverFlowView* pager = page()->pagedView();
        QCOMPARE(page()->hPageControl()->currentPage(), 0);
        // An angle delta of -120 is one notch of an ordinary mouse wheel towards the user, and it
        // must move on by exactly one page.
        QWheelEvent wheel(QPointF(477, 250), pager->mapToGlobal(QPointF(477, 250)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event goes straight to the widget that takes the pager's input, and sendEvent()
        // returns only when it has been handled. The page change itself is still awaited.
        QApplication::sendEvent(pager->touchSurface(), &wheel);
        QTRY_COMPARE(pager->currentPage(), 1);
        QCOMPARE(page()->hPageControl()->currentPage(), 1);
        QCOMPARE(page()->hPageControl()->dots().at(1)->pixmap().toImage(), blue);
    }

    // A swipe of a fifth of a page goes on to the next page, a shorter one
    // falls back; the page in front stands centred at full size, its
    // neighbours smaller beside it.
    void coverFlow_swipeSnapsToAPage() {
        open();
        page()->Selectbutton(1);
        CoverFlowView* pager = page()->pagedView();
        QWidget* viewport = pager->touchSurface();
        QVERIFY(viewport);
        const QRectF front = pager->pageFrame(0);
        QCOMPARE(front.size(), QSizeF(450, 480));
        // The centre is that of the pager: 954 / 2 = 477 and 500 / 2 = 250.
        QCOMPARE(front.center(), QPointF(477, 250));
        QVERIFY(pager->pageFrame(1).height() < 480 && pager->pageFrame(1).center().x() > 477);

        // With a front page 450 wide a fifth is 90, so 40 points fall short and the 100 of the
        // next swipe are enough.
        swipe(viewport, 600, 560); // 40 points: less than a fifth of a page
        QTRY_COMPARE(pager->pageFrame(0).center(), QPointF(477, 250));
        QCOMPARE(pager->currentPage(), 0);
        swipe(viewport, 600, 500); // 100 points
        QTRY_COMPARE(pager->currentPage(), 1);
        QTRY_COMPARE(pager->pageFrame(1).size(), QSizeF(450, 480));
        // 600 points to the right would be more than one page, but the pager must settle on page
        // 0, centred, and not run past it.
        swipe(viewport, 300, 900); // back, far past the first page
        QTRY_COMPARE(pager->currentPage(), 0);
        QTRY_COMPARE(pager->pageFrame(0).center(), QPointF(477, 250));
    }

    // A gauge tap slides its area screen in from x 1024 over 0.5 s on top of
    // the page; the back call slides it out and releases it.
    void gaugeTap_slidesScreenInAndOut_data() {
        QTest::addColumn<bool>("income");
        QTest::newRow("income") << true;
        QTest::newRow("development") << false;
    }

    void gaugeTap_slidesScreenInAndOut() {
        QFETCH(bool, income);
        open();
        page()->reloadDate("20261209");
        // Stays in force until cleanup() sets the scale back to 0.
        Pause::setScale(1);
        if (income) {
            page()->instrumentPanelView()->onClickZQAreaFee();
        } else {
            // The gauges start in month mode. Changing them to day mode first shows that the new
            // screen takes its mode from them.
            page()->instrumentPanelView()->setIsMouth(false);
            page()->instrumentPanelView()->onClickZQAreaNew();
        }
        // Both branches need a common type, hence the casts. The QPointer later tells when the
        // screen has been destroyed.
        QPointer<QWidget> screen = income ? static_cast<QWidget*>(page()->areaFeeView())
                                          : static_cast<QWidget*>(page()->areaNewView());
        QVERIFY(screen);
        // Qt draws sibling widgets in the order of the child list, so the last child lies on top.
        QCOMPARE(page()->children().last(), screen.data());
        if (!income) {
            QCOMPARE(page()->areaNewView()->dateString, QString("20261209"));
            QVERIFY(!page()->areaNewView()->isMouth);
            QCOMPARE(page()->areaNewView()->areaId, kAreaId);
        } else {
            QCOMPARE(page()->areaFeeView()->areaId, kAreaId);
        }
        auto* slide = screen->findChild<QPropertyAnimation*>("Dialog");
        QVERIFY(slide);
        QCOMPARE(slide->duration(), 500);
        QCOMPARE(slide->startValue().toRect().topLeft(), QPoint(1024, 0));
        QCOMPARE(slide->endValue().toRect(), QRect(QPoint(0, 0), screen->size()));
        QTRY_COMPARE(screen->pos(), QPoint(0, 0));

        QTest::mouseClick(screen->findChild<QPushButton*>("back"), Qt::LeftButton);
        // The newest: the slide-in's animation may not have been released yet.
        const QList<QPropertyAnimation*> slides = screen->findChildren<QPropertyAnimation*>("Dialog");
        // Children are listed in the order they were added, so the last match is the slide-out.
        slide = slides.isEmpty() ? nullptr : slides.last();
        QVERIFY(slide);
        QCOMPARE(slide->endValue().toRect().topLeft(), QPoint(1024, 0));
        // The page lets go of the screen as soon as back is pressed, while the widget itself lives
        // on until its slide has ended.
        QVERIFY(!page()->areaFeeView() && !page()->areaNewView());
        QTRY_VERIFY(!screen);
    }

    // The banner and the notice move down by 32 and back, then go; the
    // closing animation shrinks a view into (1024, 0) and releases it.
    void furniture_bannerNoticeAndClosing() {
        QWidget host;
        host.resize(600, 400);
        host.show();
        MessageStrip* banner = MessageStrip::banner(&host, "没有相关信息！");
        MessageStrip* notice = MessageStrip::notice(&host, "提交成功");
        // The banner takes the host's full width of 600. The notice is 200 wide and centred: (600
        // - 200) / 2 = 200.
        QCOMPARE(banner->geometry(), QRect(0, 100, 600, 32));
        QCOMPARE(notice->geometry(), QRect(200, 100, 200, 32));
        QCOMPARE(notice->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(notice->palette().color(QPalette::Window) != banner->palette().color(QPalette::Window));
        QTRY_COMPARE(banner->pos(), QPoint(0, 132));
        // The notice must still be there when the banner reaches its lowest point, 100 + 32 = 132.
        QCOMPARE(MessageStrip::currentNotice(&host), notice);
        QTRY_VERIFY(!MessageStrip::currentBanner(&host) && !MessageStrip::currentNotice(&host));

        QPointer<QWidget> closing = new QWidget(&host);
        closing->setGeometry(100, 0, 300, 300);
        closing->show();
        closeToCorner(closing);
        // Compared without a wait, so the final geometry must be in place when closeToCorner()
        // returns. Only the deletion is awaited.
        QCOMPARE(closing->geometry(), QRect(1024, 0, 0, 0));
        QTRY_VERIFY(!closing);
    }

    // The sample server's area manager signs in to the manager home.
    void sampleAreaManager_getsTheManagerHome() {
        // The choice is returned and compared out here because QCOMPARE contains a bare return,
        // which does not fit a lambda that returns a value.
        const HomePageRule::Choice choice = TestEnvironment::onWorker([] {
            const Request login = Request(QLatin1StringView("JSONLogin"), QStringLiteral("sType=ios"))
                                      .arg(QLatin1StringView("staffCode"), QStringLiteral("7007"))
                                      .text(QLatin1StringView("pwd"), QStringLiteral("123456"));
            User user;
            user.userInfo(ApplicationGlobal().getInfo(login).toArray());
            return HomePageRule::choose(user, true, false);
        });
        // Checked first, so that a sign-in the server had no sample reply for is reported as such
        // and not as a wrong home page.
        QVERIFY(env.server().missingFixtures().isEmpty());
        QCOMPARE(int(choice.kind), int(HomePageRule::Kind::ManagerHome));
    }

    // 南京 tapped on the map, then the own-area button: the gauges, the chart and the title are
    // the user's own area again.
    void ownAreaButton_retitles() {
        open();
        DrawMapController* map = page()->mapView();
        // The province is not there as soon as the page opens, and cityPoint() needs its outlines.
        QTRY_VERIFY(map->provinceView());
        const QPoint nanjing = cityPoint(map->provinceView(), "320100");
        // Sent to the window, not to the map, so Qt finds the widget under the point as it does
        // for a real click.
        QTest::mouseClick(home->windowHandle(), Qt::LeftButton, {}, nanjing);
        QTRY_COMPARE(page()->titleLabel()->text(), QString("南京--收入"));
        QCOMPARE(page()->barGraphView()->areaId, QString("320100"));
        QTest::mouseClick(map->ownAreaButton(), Qt::LeftButton);
        QCOMPARE(page()->barGraphView()->areaId, kAreaId);
        QCOMPARE(page()->instrumentPanelView()->areaId, kAreaId);
        QCOMPARE(page()->titleLabel()->text(), kAreaName + "--收入");
    }

    void tapWithoutPermission_data() {
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("message");
        QTest::newRow("single tap") << false << "无权限查看相关数据！";
        QTest::newRow("double tap") << true << "无权限查看下级地图！";
    }
    // Through the window, on a city the user may not open (无锡): a tap is refused the figures, a
    // double tap the lower map, each with one alert.
    void tapWithoutPermission() {
        QFETCH(bool, twice);
        QFETCH(QString, message);
        open();
        DrawMapController* map = page()->mapView();
        QTRY_VERIFY(map->provinceView());
        const QPoint wuxi = cityPoint(map->provinceView(), "320200");
        // Leaves only the alerts that this tap raises to be counted.
        AlertPresenter::clearHistory();
        if (twice) {
            QTest::mouseDClick(home->windowHandle(), Qt::LeftButton, {}, wuxi);
        } else {
            QTest::mouseClick(home->windowHandle(), Qt::LeftButton, {}, wuxi);
        }
        QTRY_COMPARE(AlertPresenter::history().size(), 1);
        // A tap may be acted on only once the double-click interval has passed. Waiting 100 ms
        // beyond it lets a second, late alert show up in the count below.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QCOMPARE(AlertPresenter::history().size(), 1);
        QCOMPARE(AlertPresenter::history().first().title, QString("提示"));
        QTEST(AlertPresenter::history().first().message, "message");
        // A refused tap must change nothing: the title and the map's level stay as they were at
        // the start.
        QCOMPARE(page()->titleLabel()->text(), kAreaName + "--收入");
        QCOMPARE(map->getIsFirst(), QString("0"));
    }

private:
    // A borrowed pointer: home keeps ownership, and it is null before open() and after cleanup().
    ManagerHomePageViewController* page() const { return home.get(); }

    // A point of the window inside the city drawn for `areaId` and inside no other outline.
    QPoint cityPoint(DrawProvince* province, const QString& areaId) {
        // The ids and the outlines are parallel lists, so the index found in one is used in the
        // other.
        const int index = int(province->areaIdArray.indexOf(areaId));
        // QVERIFY contains a bare return, which a function returning a QPoint cannot hold, so a
        // lambda encloses it. A failure is recorded but the function goes on, which is why the
        // lists are read with value(), giving an empty default when the index is out of range.
        [&] { QVERIFY(index >= 0); }();
        const QPolygon outline = province->pathArray.value(index);
        const QRect box = outline.boundingRect();
        QList<QPoint> alone;
        // Tries a grid of points 8 units apart over the bounding box. An empty outline gives no
        // points at all.
        for (int y = box.top(); y <= box.bottom(); y += 8) {
            for (int x = box.left(); x <= box.right(); x += 8) {
                int containing = 0;
                // Outlines may overlap, so every one that contains the point is counted. The point
                // is kept only if the count is 1 and that one is the wanted city.
                for (const QPolygon& other : province->pathArray) {
                    containing += other.containsPoint(QPoint(x, y), Qt::OddEvenFill) ? 1 : 0;
                }
                if (containing == 1 && outline.containsPoint(QPoint(x, y), Qt::OddEvenFill)) {
                    alone.append(QPoint(x, y));
                }
            }
        }
        [&] { QVERIFY(!alone.isEmpty()); }();
        // The points were gathered row by row from the top, so the middle one tends to lie away
        // from the border. Of 9 points it is the one at index 4.
        const QPoint units = alone.value(alone.size() / 2);
        // The outlines are in unscaled units. They are scaled and rounded to the province's pixels
        // first and then mapped to the window, the coordinates in which the clicks are sent.
        const double scale = province->style().scale;
        const QPoint at =
            province->mapTo(home.get(), QPoint(qRound(units.x() * scale), qRound(units.y() * scale)));
        // The point shows the province, not something lying over it.
        [&] { QCOMPARE(home->childAt(at), static_cast<QWidget*>(province)); }();
        return at;
    }

    // The session and any server variant have to be set by now. Waiting until the window is
    // exposed makes sure that it can take clicks and that child positions can be mapped. A second
    // call would replace the page.
    void open() {
        home = std::make_unique<ManagerHomePageViewController>();
        home->move(70, 50);
        home->show();
        QVERIFY(QTest::qWaitForWindowExposed(home.get()));
    }

    template <typename Page> Page* summaryPage(int index) {
        open();
        page()->Selectbutton(1);
        // Gives null when the index is out of range or the page is of another type.
        return qobject_cast<Page*>(page()->imageArray().value(index));
    }

    // Plays a left-button drag at a constant height of 250: a press, four equal moves and a
    // release. From 600 to 560 the moves are at 590, 580, 570 and 560.
    static void swipe(QWidget* viewport, int fromX, int toX) {
        const QPointF from(fromX, 250);
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 4; ++step) {
            // Dividing by 4.0 keeps fractions when the distance is not a multiple of 4.
            const QPointF at(fromX + (toX - fromX) * step / 4.0, 250);
            // A move names no button of its own but reports the left one as held; without that it
            // would be a hover and not a drag. The release below reports none held, as Qt gives
            // the state after the event.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        const QPointF to(toX, 250);
        QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }

    // Declared before home so that it is destroyed after it: members go in reverse order, and the
    // page must not outlive its environment.
    TestEnvironment env;
    std::unique_ptr<ManagerHomePageViewController> home;
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included after
// it for the tests to link.
QTEST_MAIN(ManagerHomeTest)
#include "tst_managerhome.moc"
