#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecreataryUserNumViewController.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace DashboardTestData;

// The user-number page: products, panels, pies and the month.
class UserNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }
    void cleanup() { screen.reset(); }

    void decodedLabel_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escaped") << "%E4%BD%8F%E5%AE%85"
                                 << "住宅";
        QTest::newRow("cut escape") << "%E4%BD"
                                    << "%E4%BD";
        QTest::newRow("plain") << "商业"
                               << "商业";
    }
    void decodedLabel() {
        QFETCH(QString, raw);
        QTEST(SecreataryUserNumViewController::decodedLabel(raw), "shown");
    }

    void pieSlices_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QVariantList>("slices");
        QTest::newRow("30 and 10") << QByteArray(R"([{"a":"30","b":"10"}])")
                                   << QVariantList{QVariantList{30, "甲", 30}, QVariantList{10, "乙", 10}};
        QTest::newRow("0 and 0") << QByteArray(R"([{"a":"0","b":"0"}])")
                                 << QVariantList{QVariantList{0, "甲", 1}, QVariantList{0, "乙", 1}};
        QTest::newRow("no records") << QByteArray("[]")
                                    << QVariantList{QVariantList{0, "甲", 1}, QVariantList{0, "乙", 1}};
    }
    // A pie whose counts add up to nothing is drawn in equal slices showing 0.
    void pieSlices() {
        QFETCH(QByteArray, reply);
        const auto records = StatisticsDashboard::records(QJsonDocument::fromJson(reply).array());
        QTEST(SecreataryUserNumViewController::pieSlices(records, {{"甲", "a"}, {"乙", "b"}}), "slices");
    }

    void products_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("Corvex") << 0
                                << QStringList{"mobileReachRate", "mobileUserStruct", "mobileInAccountRate",
                                               "mobileShare"}
                                << 420;
        QTest::newRow("宽带") << 1
                              << QStringList{"bandReachRate", "houseBandPerUserWidthRate",
                                             "houseBandPermeateRate", "subStationShiftInOut"}
                              << 420;
        QTest::newRow("智能机") << 2 << QStringList{"smartphoneReachRate",  "smartphonePermeateRate",
                                                    "perUserTraffic",       "lessThan1MUserRate",
                                                    "moreThan200MUserRate", "newUserNextMonth20MRate"}
                                << 280;
    }
    // Each product asks for its panels with the statistics month and lays them out.
    void products() {
        QFETCH(int, row);
        QFETCH(QStringList, types);
        open();
        env.server().clearRequests();
        screen->pickProduct(row);
        QTRY_COMPARE(env.server().requests(kServlet).size(), types.size());
        QStringList sent;
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), QString("202611"));
            sent.append(request.param("QType"));
        }
        sent.sort();
        types.sort();
        QCOMPARE(sent, types);
        QCOMPARE(screen->panelCount(), types.size());
        QTEST(screen->view(1)->width(), "panelWidth");
        QCOMPARE(screen->typeButton()->text(), QStringList({"Corvex", "宽带", "智能机"}).at(row));
        QCOMPARE(screen->dateButton()->text(), QString("  2026年11月"));
        QTRY_VERIFY(!LoadRoad::isLoading(screen->view(types.size()), "panel"));
        QCOMPARE(bool(screen->segment() && screen->segment()->isVisibleTo(screen.get())), row == 1);
    }

    // Start: the mobile line's table; broadband's bands read their escaped labels.
    void mobileTableAndBands() {
        open();
        QCOMPARE(env.queryStartingWith(kServlet, commonQuery("mobileReachRate", "202611")),
                 commonQuery("mobileReachRate", "202611") +
                     "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0"
                     "&terminalType=ipad");
        QTRY_VERIFY(screen->custom1());
        QCOMPARE(screen->custom1()->height(), 100);
        QTRY_VERIFY(screen->chart(1));
        QCOMPARE(screen->chart(1)->xAxisLabel(), QStringList({"在网", "出账"}));
        QCOMPARE(screen->chart(1)->groupData().size(), 2);
        screen->pickProduct(1);
        QTRY_VERIFY(screen->chart(1));
        QCOMPARE(screen->chart(1)->xAxisLabel(), QStringList({"住宅", "商业", "%E4%BD"}));
        QCOMPARE(screen->chart(1)->addDistance(), QStringList({"150", "25"}));
    }

    // Broadband panel 4: 上月 asks with period=month and keeps its control above the new pie;
    // a month pick asks with period=total and shows 累计 again.
    void broadbandPeriod() {
        open();
        screen->pickProduct(1);
        QTRY_VERIFY(screen->pie(2));
        QCOMPARE(screen->segment()->parentWidget(), screen->view(4));
        env.server().clearRequests();
        screen->segment()->select(1);
        QTRY_VERIFY(screen->pie(2));
        QCOMPARE(env.server().requests(kServlet).last().param("period"), QString("month"));
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 1);
        QCOMPARE(screen->segment()->parentWidget(), screen->view(4));
        const QDate picked = QDate::currentDate().addMonths(-4);
        screen->datepickershow()->pick(picked);
        QTRY_VERIFY(screen->pie(2));
        QCOMPARE(screen->dateButton()->text(), "  " + picked.toString("yyyy年MM月"));
        bool total = false;
        for (const auto& request : env.server().requests(kServlet)) {
            if (request.param("QType") == "subStationShiftInOut" &&
                request.param("statCycle") == picked.toString("yyyyMM")) {
                total = request.param("period") == "total";
            }
        }
        QVERIFY(total);
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 0);
    }

private:
    void open() {
        screen = std::make_unique<SecreataryUserNumViewController>();
        screen->show();
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
    }

    TestEnvironment env;
    std::unique_ptr<SecreataryUserNumViewController> screen;
};

QTEST_MAIN(UserNumbersTest)
#include "tst_usernumbers.moc"
