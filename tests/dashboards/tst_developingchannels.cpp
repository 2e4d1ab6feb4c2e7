#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/DevelopingBroadbandViewController.h"
#include "dashboards/operator/DevelopingChannelScreen.h"
#include "dashboards/operator/DevelopingSmartPhoneViewController.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "platform/AppInfo.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/TableView.h"
#include "widgets/tables/MessageStrip.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DashboardTestData;

namespace {

const QByteArray kLogSuffix =
    "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0&terminalType=ipad";
const QString kDay = QStringLiteral("20130420");
const QString kDayTitle = QStringLiteral("2013年04月20日");
const QStringList kDayHandOver{"1", "20130420", "2013年04月20日"};
const QStringList kMonthHandOver{"0", "201304", "2013年04月"};
const QStringList kTypeNames{"直销渠道", "实体渠道", "社会渠道", "其他渠道", "校园渠道"};
const QStringList kTypeIds{"1", "2", "3", "4", "5"};

enum Kind { Mobile = 0, Smartphone = 1, Broadband = 2 };

// The table each kind shows and the charts a pick loads.
const char* const kTableTypes[] = {"channelMobileGrowth", "smartphoneChannelOutband", "bandChannelGrowth"};

QList<QWidget*> charts(DevelopingChannelScreen* screen) {
    QList<QWidget*> shown;
    for (int panel = 2; panel <= 3; ++panel) {
        if (screen->panel(panel)) {
            if (auto* chart = screen->panel(panel)->findChild<ChartView*>()) {
                shown.append(chart);
            }
        }
    }
    return shown;
}

// Every load of the screen's panels has handed over (they all go under a panel's busy layer): each
// request it made reached the server and was answered, and none can arrive after the log is cleared.
bool allAnswered(QWidget* screen) {
    const QList<QWidget*> held = screen->findChildren<QWidget*>();
    return !LoadRoad::isShielded(screen) && std::none_of(held.begin(), held.end(), LoadRoad::isShielded);
}

QList<QPushButton*> listRows(Popover* list) {
    return list->contentWidget()->findChildren<QPushButton*>();
}

} // namespace

// The three by-channel screens: opened from their dashboards on the dashboard's period, a
// table of the type's channels, the charts of a picked channel.
class DevelopingChannelsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
        host = std::make_unique<QWidget>();
        host->resize(957, 698);
        host->show();
    }
    void cleanup() {
        host.reset();
        env.checkIgnoredParameters();
    }

    void openings_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("isChoice");
        QTest::addColumn<QList<QByteArray>>("queries");
        QTest::addColumn<QString>("typeTitle");
        QTest::newRow("Corvex, a month") << int(Mobile) << kMonthHandOver
                                         << QList<QByteArray>{commonQuery("channelMobileGrowth", "201304") +
                                                              "&channelTypeId=1&period=month"}
                                         << "  直销渠道";
        QTest::newRow("Corvex, a day")
            << int(Mobile) << kDayHandOver
            << QList<QByteArray>{commonQuery("channelMobileGrowth", kDay) + "&channelTypeId=1&period=month"}
            << "  直销渠道";
        QTest::newRow("智能机, a day")
            << int(Smartphone) << kDayHandOver
            << QList<QByteArray>{commonQuery("smartphoneChannelOutband", kDay) + "&channelTypeId=2"}
            << "  实体渠道";
        // The teardowns count by the month of the day, whatever the channel type.
        QTest::newRow("宽带, a day")
            << int(Broadband) << kDayHandOver
            << QList<QByteArray>{commonQuery("bandChannelGrowth", kDay) + "&channelTypeId=2",
                                 commonQuery("bandChannelTearDownSeq", "201304") + "&period=3month&seq=num",
                                 commonQuery("bandChannelTearDownSeq", "201304") + "&period=month&seq=num"}
            << "  实体渠道";
    }
    // Each dashboard opens its by-channel screen over itself, handed its period (and, for the
    // smartphones and broadband, the channel types of its reply, the second one picked); the
    // back control slides it out and removes it.
    void openings() {
        QFETCH(int, kind);
        QFETCH(QStringList, isChoice);
        QFETCH(QList<QByteArray>, queries);
        DevelopingDashboard* dashboard = nullptr;
        if (kind == Mobile) {
            auto* corvex = new SecretaryDevelopingViewController(host.get());
            dashboard = corvex;
            dashboard->setIsChoice(isChoice);
            dashboard->show();
            QTest::mouseClick(corvex->leftDownView(), Qt::LeftButton); // nothing before the first reply
            QVERIFY(!corvex->developingChild());
            QTRY_VERIFY(corvex->v(3) && allAnswered(dashboard));
            env.server().clearRequests();
            QTest::mouseClick(corvex->leftDownView(), Qt::LeftButton);
        } else {
            dashboard =
                kind == Smartphone
                    ? static_cast<DevelopingDashboard*>(new DevelopingSmartPhoneViewController(host.get()))
                    : new DevelopingBroadbandViewController(host.get());
            dashboard->setIsChoice(isChoice);
            dashboard->show();
            QTRY_VERIFY(dashboard->panel(3)->findChild<CustomTableView*>() && allAnswered(dashboard));
            env.server().clearRequests();
            auto* smart = qobject_cast<DevelopingSmartPhoneViewController*>(dashboard);
            Popover* list =
                smart ? smart->tapButton()
                      : static_cast<DevelopingBroadbandViewController*>(dashboard)->chiceChannelType();
            QCOMPARE(listRows(list).size(), 4);
            QCOMPARE(listRows(list).at(1)->text(), QString("实体渠道"));
            QTest::mouseClick(listRows(list).at(1), Qt::LeftButton);
        }
        QPointer<DevelopingChannelScreen> screen = dashboard->findChild<DevelopingChannelScreen*>();
        QVERIFY(screen);
        QTRY_COMPARE(env.server().requests(kServlet).size(), queries.size());
        QList<QByteArray> expected;
        for (const QByteArray& query : queries) {
            expected.append(query + kLogSuffix);
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sentQueries(), expected);
        QTEST(screen->channelTypeButton()->text(), "typeTitle");
        QCOMPARE(screen->dataBtn()->text(), "    " + isChoice.at(2));
        QCOMPARE(screen->segment()->selectedSegmentIndex(), isChoice.at(0) == "1" ? 1 : 0);
        QTRY_COMPARE(screen->pos(), QPoint(0, 0));
        QVERIFY(charts(screen).isEmpty()); // until a channel is picked
        QVERIFY(env.server().missingFixtures().isEmpty());

        QTest::mouseClick(screen->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen);
        QVERIFY(dashboard->isVisible());
    }

    void rowPick_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QByteArray>>("chartTypes");
        QTest::newRow("Corvex") << int(Mobile) << QList<QByteArray>{"mobileCoefficient"};
        QTest::newRow("智能机") << int(Smartphone)
                                << QList<QByteArray>{"smartphoneChannelPriceDistribute",
                                                     "smartphoneNewUserRateCompare"};
        QTest::newRow("宽带") << int(Broadband) << QList<QByteArray>{"bandChannelMergeRateCompare"};
    }
    // A tap on data row 1 charts reply record 0 for the type in use (社会渠道, id 3, picked in
    // the list); a record without a channel id clears the charts and sends nothing; the header,
    // a row past the table and the figures pane send nothing.
    void rowPick() {
        QFETCH(int, kind);
        QFETCH(QList<QByteArray>, chartTypes);
        DevelopingChannelScreen* screen = openScreen(kind, kMonthHandOver);
        QTRY_VERIFY(screen->customView());
        Popover* list = screen->showPop();
        QTest::mouseClick(listRows(list).at(2), Qt::LeftButton);
        QCOMPARE(screen->channelTypeButton()->text(), QString("  社会渠道"));
        QCOMPARE(screen->channelTypeId(), QString("3"));
        QTRY_VERIFY(screen->customView() && allAnswered(screen));
        QCOMPARE(screen->customView()->height(), 25 * 5); // three shops and one without an id
        env.server().clearRequests();

        CustomTableView* table = screen->customView();
        const auto tapRow = [table](int row, int x) {
            const QPoint at = table->mapTo(table->window(), QPoint(x, row * 25 + 12));
            QTest::mouseClick(table->window()->windowHandle(), Qt::LeftButton, {}, at);
        };
        tapRow(1, 30);
        QTRY_COMPARE(env.server().requests(kServlet).size(), chartTypes.size());
        QList<QByteArray> expected;
        for (const QByteArray& type : chartTypes) {
            expected.append(commonQuery(type, "201304") + "&channelTypeId=3&channelId=3001" + kLogSuffix);
        }
        QCOMPARE(sentQueries(), expected);
        QCOMPARE(screen->channelId(), QString("3001"));
        QTRY_COMPARE(charts(screen).size(), chartTypes.size());

        env.server().clearRequests();
        screen->viewAWillSendIdToViewB(4);
        QVERIFY(charts(screen).isEmpty());
        screen->viewAWillSendIdToViewB(0);
        screen->viewAWillSendIdToViewB(9);
        tapRow(2, table->width() - 10);
        QVERIFY(atRest()); // a load any of them started has reached the server by now
        QCOMPARE(env.server().requests(kServlet).size(), 0);
    }

    void rowPick_chartsTheTappedChannel_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("first"); // the chart's bars for data row 1 (城东直销中心)
        QTest::addColumn<QStringList>("third"); // for data row 3 (政企直销一部)
        // The row shows 发展数 20, 落地发展数 15, 拆机数 3; the third 26, 19 and 5.
        QTest::newRow("Corvex") << int(Mobile)
                                << QStringList{"新装 20", "落地 15", "出帐 13", "拆机 -3", "净增 17"}
                                << QStringList{"新装 26", "落地 19", "出帐 17", "拆机 -5", "净增 21"};
        // The row's own share of new users (40.00%, 43.75%) beside its kind's and the area's.
        QTest::newRow("智能机") << int(Smartphone) << QStringList{"本渠道 40", "同类渠道 41.9", "全区 42.04"}
                                << QStringList{"本渠道 43.75", "同类渠道 41.9", "全区 42.04"};
        // The row's own merge rate (45.00%, 51.00%) beside its kind's and the area's.
        QTest::newRow("宽带") << int(Broadband) << QStringList{"本渠道 45", "同类渠道 48", "全区 48.25"}
                              << QStringList{"本渠道 51", "同类渠道 48", "全区 48.25"};
    }
    // Each channel tapped charts its own figures, and they are those its row shows.
    void rowPick_chartsTheTappedChannel() {
        QFETCH(int, kind);
        DevelopingChannelScreen* screen = openScreen(kind, kMonthHandOver);
        QTRY_VERIFY(screen->customView() && allAnswered(screen));
        CustomTableView* table = screen->customView();
        const int chartCount = kind == Smartphone ? 2 : 1;
        QList<QStringList> shown;
        for (int row : {1, 3}) {
            const QPoint at = table->mapTo(table->window(), QPoint(30, row * 25 + 12));
            QTest::mouseClick(table->window()->windowHandle(), Qt::LeftButton, {}, at);
            QTRY_COMPARE(screen->channelId(), QString::number(1000 + row));
            QTRY_VERIFY(charts(screen).size() == chartCount && allAnswered(screen));
            const ChartData& data = static_cast<ChartView*>(charts(screen).first())->data();
            QStringList bars;
            for (int i = 0; i < data.xAxisLabel.size(); ++i) {
                bars.append(data.xAxisLabel.at(i) + ' ' + data.groupData.value(0).value(i).toString());
            }
            shown.append(bars);
        }
        QTEST(shown.at(0), "first");
        QTEST(shown.at(1), "third");
    }

    // A row pick while the table of a new period is still on its way picks nothing and
    // sends nothing; the new table's rows pick as usual.
    void pickWhileTableLoads() {
        DevelopingChannelScreen* screen = openScreen(Mobile, kMonthHandOver);
        QTRY_VERIFY(screen->customView());
        env.hold(kServlet, "channelMobileGrowth"); // the new table, until the pick is done
        screen->segment()->select(1);
        QVERIFY(!screen->customView());
        const auto chartRequests = [this] {
            QList<FakeServer::Request> found;
            for (const auto& request : env.server().requests(kServlet)) {
                if (request.param("QType") == "mobileCoefficient") {
                    found.append(request);
                }
            }
            return found;
        };
        screen->viewAWillSendIdToViewB(1);
        env.release();
        QTRY_VERIFY(screen->customView());
        QVERIFY(atRest()); // a chart load the early pick started has reached the server by now
        QVERIFY(chartRequests().isEmpty());
        screen->viewAWillSendIdToViewB(1);
        QTRY_COMPARE(chartRequests().size(), 1);
        QCOMPARE(chartRequests().at(0).param("statCycle"), yesterday());
        QCOMPARE(chartRequests().at(0).param("channelId"), QString("1001"));
    }

    // A failed table or chart says so over its panel and draws nothing; with no table shown a
    // pick loads nothing.
    void failures() {
        env.server().setFault(kServlet, "bandChannelMergeRateCompare", FakeServer::Fault::Http500);
        DevelopingChannelScreen* screen = openScreen(Broadband, kMonthHandOver);
        QTRY_VERIFY(screen->customView());
        screen->viewAWillSendIdToViewB(1);
        QTRY_VERIFY(MessageStrip::current(screen->panel(2)));
        QCOMPARE(MessageStrip::current(screen->panel(2))->text(), QString("获取数据失败！"));
        QVERIFY(charts(screen).isEmpty());

        env.server().setFault(kServlet, "bandChannelGrowth", FakeServer::Fault::NotJson);
        screen->segment()->select(1);
        QTRY_VERIFY(MessageStrip::current(screen->panel(1)));
        QVERIFY(!screen->customView());
        env.server().clearRequests();
        screen->viewAWillSendIdToViewB(1);
        QVERIFY(atRest());
        for (const auto& request : env.server().requests(kServlet)) {
            QVERIFY(request.param("QType") != "bandChannelMergeRateCompare");
        }
    }

    void periodChange_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("chartTypes");
        QTest::newRow("Corvex") << int(Mobile) << 1 << QStringList{"mobileCoefficient"};
        QTest::newRow("智能机") << int(Smartphone) << 1
                                << QStringList{"smartphoneNewUserRateCompare",
                                               "smartphoneChannelPriceDistribute"};
        QTest::newRow("宽带") << int(Broadband) << 3 << QStringList{"bandChannelMergeRateCompare"};
    }
    // 月 and 日 reload the table (and the teardowns) for the new period and empty the charts,
    // which come back only with a pick; a chart still on its way when the period changes never
    // lands under the new table.
    void periodChange() {
        QFETCH(int, kind);
        QFETCH(int, requests);
        QFETCH(QStringList, chartTypes);
        DevelopingChannelScreen* screen = openScreen(kind, kDayHandOver);
        QTRY_VERIFY(screen->customView());
        screen->viewAWillSendIdToViewB(1);
        QTRY_COMPARE(charts(screen).size(), chartTypes.size()); // every chart in, none still loading
        for (const QString& type : chartTypes) {
            env.hold(kServlet, type); // until the period has changed
        }
        screen->viewAWillSendIdToViewB(1);
        screen->segment()->select(0);
        QVERIFY(env.answerHeld());
        QVERIFY(charts(screen).isEmpty());
        screen->segment()->select(1);
        QTRY_VERIFY(screen->customView());
        screen->viewAWillSendIdToViewB(1);
        QTRY_VERIFY(charts(screen).size() == chartTypes.size() && allAnswered(screen));
        env.server().clearRequests();
        screen->segment()->select(0);
        QVERIFY(charts(screen).isEmpty());
        QCOMPARE(screen->dataBtn()->text(), "  " + QDate::currentDate().toString("yyyy年MM月"));
        QVERIFY(atRest()); // every load of the new period answered, and nothing more asked
        QCOMPARE(env.server().requests(kServlet).size(), requests);
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), QDate::currentDate().toString("yyyyMM"));
            QVERIFY(request.param("channelId").isEmpty());
        }
        QVERIFY(charts(screen).isEmpty());
        screen->segment()->select(1); // the handed-over day is the remembered one
        QCOMPARE(screen->period().dateDay, kDay);
        QCOMPARE(screen->dataBtn()->text(), "  " + kDayTitle);
    }

    // A channel type picked while a channel's charts are on their way empties the charts for good.
    void typeChange_dropsTheCharts() {
        DevelopingChannelScreen* screen = openScreen(Smartphone, kMonthHandOver);
        QTRY_VERIFY(screen->customView());
        // The charts wait at the server until the type's table shows.
        env.hold(kServlet, "smartphoneNewUserRateCompare");
        env.hold(kServlet, "smartphoneChannelPriceDistribute");
        screen->viewAWillSendIdToViewB(1);
        QTest::mouseClick(listRows(screen->showPop()).at(1), Qt::LeftButton);
        QTRY_VERIFY(screen->customView());
        QVERIFY(env.answerHeld());
        QVERIFY(charts(screen).isEmpty());
    }

    // The broadband teardown order: by rate, both tables ask again for the month of the day;
    // the growth table stays.
    void tearDownOrder() {
        auto* screen =
            static_cast<DevelopingBroadbandChildViewController*>(openScreen(Broadband, kDayHandOver));
        QTRY_VERIFY(screen->customView() && screen->customView2() && screen->customView3());
        QCOMPARE(screen->customView2()->height(), 200); // seven grids
        QCOMPARE(screen->customView3()->height(), 150);
        CustomTableView* growth = screen->customView();
        env.server().clearRequests();
        screen->segment1()->select(1);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 2);
        const QByteArray month = commonQuery("bandChannelTearDownSeq", "201304");
        QCOMPARE(sentQueries(), QList<QByteArray>({month + "&period=3month&seq=rate" + kLogSuffix,
                                                   month + "&period=month&seq=rate" + kLogSuffix}));
        QCOMPARE(screen->customView(), growth);
    }

    void typeList_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Corvex, fixed") << int(Mobile) << kTypeNames.mid(0, 4);
        QTest::newRow("智能机, four at most") << int(Smartphone) << kTypeNames.mid(0, 4);
        QTest::newRow("宽带, all") << int(Broadband) << kTypeNames;
    }
    void typeList() {
        QFETCH(int, kind);
        DevelopingChannelScreen* screen = openScreen(kind, kMonthHandOver);
        QStringList shown;
        for (QPushButton* row : listRows(screen->showPop())) {
            shown.append(row->text());
        }
        QTEST(shown, "rows");
    }

    void tableHeights_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("records");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Corvex, 3") << int(Mobile) << 3 << QSize(580, 100);
        QTest::newRow("Corvex, 14") << int(Mobile) << 14 << QSize(580, 375);
        QTest::newRow("Corvex, 15") << int(Mobile) << 15 << QSize(580, 380);
        QTest::newRow("智能机, 2") << int(Smartphone) << 2 << QSize(860, 75);
        QTest::newRow("智能机, 7") << int(Smartphone) << 7 << QSize(860, 190);
        QTest::newRow("宽带, 6") << int(Broadband) << 6 << QSize(480, 175);
        QTest::newRow("宽带, 7") << int(Broadband) << 7 << QSize(480, 180);
    }
    void tableHeights() {
        QFETCH(int, kind);
        QFETCH(int, records);
        env.server().setReply(kServlet, kTableTypes[kind], replyOf(records, [](int i) {
                                  return QJsonObject{{"channelName", QString::number(i)}, {"total", "1"}};
                              }));
        DevelopingChannelScreen* screen = openScreen(kind, kMonthHandOver);
        QTRY_VERIFY(screen->customView());
        QTEST(screen->customView()->size(), "size");
    }

private:
    DevelopingChannelScreen* openScreen(int kind, const QStringList& isChoice) {
        DevelopingChannelScreen* screen = nullptr;
        if (kind == Mobile) {
            screen = new DevelopingChildViewController(host.get());
        } else {
            screen = kind == Smartphone ? static_cast<DevelopingChannelScreen*>(
                                              new DevelopingSmartphoneChildViewController(host.get()))
                                        : new DevelopingBroadbandChildViewController(host.get());
            screen->setChannelTypeArray(kTypeNames);
            screen->setChannelTypeIdArray(kTypeIds);
            screen->setChannelTypeId(kTypeIds.at(0));
            screen->setChannelTypeTitle(kTypeNames.at(0));
        }
        screen->setIsChoice(isChoice);
        screen->show();
        return screen;
    }

    // Waits, however long a busy machine takes, until every load started so far has been sent,
    // answered and taken in (no answer is held here): a check that a step sent nothing, or
    // nothing more, then sees whatever the step did send, instead of what came within a fixed wait.
    [[nodiscard]] bool atRest() { return env.answerHeld(); }

    QList<QByteArray> sentQueries() {
        QList<QByteArray> sent;
        for (int n = 0; n < env.server().requests(kServlet).size(); ++n) {
            sent.append(env.query(kServlet, n));
        }
        std::sort(sent.begin(), sent.end());
        return sent;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> host;
};

QTEST_MAIN(DevelopingChannelsTest)
#include "tst_developingchannels.moc"
