#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecreataryUserNumViewController.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/WorkerPool.h"
#include "widgets/tables/MessageStrip.h"

#include <QPushButton>
#include <QTest>

#include <limits>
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
    // The screen's loads still under way stop with it; the next test counts its own requests once they
    // have ended.
    void cleanup() {
        screen.reset();
        QTRY_VERIFY(WorkerPool::busyCount() == 0 && WorkerPool::queuedCount() == 0);
        env.checkIgnoredParameters();
    }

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
                                   << QVariantList{QVariantList{30, "甲", 30}, QVariantList{10, "乙", 10},
                                                   QVariantList{0, "丙", 0}};
        QTest::newRow("0 and 0") << QByteArray(R"([{"a":"0","b":"0"}])")
                                 << QVariantList{QVariantList{0, "甲", 1}, QVariantList{0, "乙", 1},
                                                 QVariantList{0, "丙", 1}};
        QTest::newRow("no records") << QByteArray("[]")
                                    << QVariantList{QVariantList{0, "甲", 1}, QVariantList{0, "乙", 1},
                                                    QVariantList{0, "丙", 1}};
        QTest::newRow("with a suffix")
            << QByteArray(R"([{"a":"45%","b":"12.5万","c":"1,234"}])")
            << QVariantList{QVariantList{45, "甲", 45}, QVariantList{12, "乙", 12}, QVariantList{1, "丙", 1}};
        // Counts past an int are held at its largest; their sum, which an int sum would wrap to 0,
        // keeps the slices as they are.
        constexpr int kMost = std::numeric_limits<int>::max();
        QTest::newRow("past an int") << QByteArray(R"([{"a":"3000000000","b":2147483647,"c":"2"}])")
                                     << QVariantList{QVariantList{kMost, "甲", kMost},
                                                     QVariantList{kMost, "乙", kMost},
                                                     QVariantList{2, "丙", 2}};
        QTest::newRow("not finite") << QByteArray(R"([{"a":"1e999","b":"nan","c":"-1e999"}])")
                                    << QVariantList{QVariantList{0, "甲", 1}, QVariantList{0, "乙", 1},
                                                    QVariantList{0, "丙", 1}};
    }
    // A pie whose counts add up to nothing is drawn in equal slices showing 0.
    void pieSlices() {
        QFETCH(QByteArray, reply);
        const auto records = StatisticsDashboard::records(QJsonDocument::fromJson(reply).array());
        QTEST(SecreataryUserNumViewController::pieSlices(records, {{"甲", "a"}, {"乙", "b"}, {"丙", "c"}}),
              "slices");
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
        QCOMPARE(periodsAsked(), QStringList{"month"});
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 1);
        QCOMPARE(screen->segment()->parentWidget(), screen->view(4));
        const QDate picked = QDate::currentDate().addMonths(-4);
        CalendarPopup* picker = screen->datepickershow();
        picker->pick(picked);
        picker->confirm();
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

    // A failed 支局移入移出 says so and brings its 累计/上月 control back all the same, so the
    // other period can still be asked for.
    void broadbandFailure_keepsTheControl() {
        env.server().setFault(kServlet, "subStationShiftInOut", FakeServer::Fault::Http500);
        open();
        screen->pickProduct(1);
        QTRY_VERIFY(MessageStrip::current(screen->view(4)));
        QCOMPARE(MessageStrip::current(screen->view(4))->text(), QString("获取数据失败！"));
        QVERIFY(!screen->pie(2));
        QVERIFY(screen->segment());
        QCOMPARE(screen->segment()->parentWidget(), screen->view(4));
        QVERIFY(screen->segment()->isVisibleTo(screen.get()));
        env.server().setFault(kServlet, "subStationShiftInOut", FakeServer::Fault::None);
        env.server().clearRequests();
        screen->segment()->select(1);
        QTRY_VERIFY(screen->pie(2));
        QCOMPARE(periodsAsked(), QStringList{"month"});
        QVERIFY(screen->segment()->isVisibleTo(screen.get()));
    }

    // The month picker reaches 365 days back and today itself, with 确定 and 取消.
    void pickerLimits() {
        open();
        CalendarPopup* picker = screen->datepickershow();
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->minimumDate(), today.addDays(-365));
        QCOMPARE(picker->maximumDate(), today);
        QVERIFY(picker->hasConfirmation());
        picker->dismiss();
    }

private:
    // The periods the server was asked for since its requests were last cleared. The other panels'
    // loads, which the product pick started, may reach the server after the clearing, and ask for
    // no period.
    QStringList periodsAsked() {
        QStringList periods;
        for (const auto& request : env.server().requests(kServlet)) {
            if (request.params.contains("period")) {
                periods.append(request.param("period"));
            }
        }
        return periods;
    }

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
