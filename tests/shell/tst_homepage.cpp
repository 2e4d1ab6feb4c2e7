/*
 * Tests the home page against a fake server, from the requests it sends to the texts, frames and
 * drawings it shows. Replies, faults and delays are set on the server first, then the page is
 * opened inside a recording shell, and the results are waited for because they arrive through the
 * event loop. The counters' rotation is stepped by hand in most tests, so a text depends on the
 * number of steps and not on the clock. Taps are followed to the shell or to the paged lists the
 * page opens. The trend chart is tested on its own screen, partly by looking at painted pixels.
 */
#include "PaintWatch.h"
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "core/HomePageViewControllerDelegate.h"
#include "core/User.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/HomePageViewController.h"
#include "shell/LineChartView.h"
#include "shell/LineViewController.h"
#include "shell/ManagerHPCLViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QCalendarWidget>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>

using namespace ShellTestData;

namespace {

// Stands for the shell: records what the home page hands over.
class RecordingShell : public QWidget, public HomePageViewControllerDelegate {
public:
    using QWidget::QWidget;
    // Sender and type are appended together, so the same index in both lists belongs to one call.
    // The tests compare the whole type list, so a tap reported twice fails as surely as one not
    // reported.
    void viewAWillDoThisActionQType(QObject* sender, const QString& type) override {
        senders.append(sender);
        qTypes.append(type);
    }
    // This action carries no arguments, so a count is enough to tell one call from none or two.
    void viewAWillDoThisActionQ() override { ++shortcuts; }
    QList<QObject*> senders;
    QStringList qTypes;
    int shortcuts = 0;
};

// The day the page asks for by default, in the server's form without separators: on 1 March 2025
// this gives 20250228. It is worked out from the current date at each call.
QString yesterday() {
    return QDate::currentDate().addDays(-1).toString("yyyyMMdd");
}

// Builds the shape of a panel reply: an array whose element 0 is the head object and whose element
// 1 is the array of rows, such as [{"type":"11"},[{"corVex":1}]]. The rows stay nested and are not
// spliced into the outer array.
QByteArray panelReply(const QJsonObject& head, const QJsonArray& rows) {
    return QJsonDocument(QJsonArray{head, rows}).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test and data row gets a fresh shell and builds its own page in it. The shell owns the
// page, and the tests keep a guarded pointer to it.
class HomePageTest : public QObject {
    Q_OBJECT

private slots:
    // The bundle version is fixed because withLogSuffix puts it into the expected queries. The
    // shell is shown here since a child's isVisible is true only when its ancestors are shown as
    // well, and several tests ask for that.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
        shell = std::make_unique<RecordingShell>();
        shell->resize(1024, 748);
        shell->show();
    }

    // Setting the guarded pointer to null deletes nothing; the page goes with the shell, its
    // parent, on the next line. That also works after a test that has already deleted the page
    // itself.
    void cleanup() {
        page = nullptr;
        shell.reset();
        env.checkIgnoredParameters();
    }

    // The counters and the three panels ask the server once each, with the day
    // before today; the panels without "sType".
    void firstShow_sendsTheExactRequests() {
        openPage();
        // The first request of the process also loads the transfer library.
        QTRY_COMPARE_WITH_TIMEOUT(page->counterButton(1)->text(), QString("到期产品 10 个"), 20000);
        // The panels load independently of the counters, so each query gets its own wait. The
        // whole query is compared, log suffix included, so an extra, missing or reordered
        // parameter fails.
        for (const char* type :
             {"QManagerServAddChart", "QManagerAssistSalesServAdd", "QManagerFallGroundServAdd"}) {
            const QByteArray expected = "queryType=" + QByteArray(type) +
                                        "&managerId=M2501&latnId=025&dayStatCycleId=" + yesterday().toUtf8();
            QTRY_COMPARE(env.queryStartingWith("JSONData", "queryType=" + QByteArray(type)),
                         withLogSuffix(expected));
        }
        QCOMPARE(page->counterButton(2)->text(), QString("当月宽带 10 个"));
        QCOMPARE(page->counterButton(3)->text(), QString("待阅工单 4 个"));
        QCOMPARE(page->counterButton(4)->text(), QString("客户总数 47 个"));
        // The reply is also stored in the settings as an array whose element 0 holds the counts,
        // here as text. Later steps of the rotation read their figures from what is stored.
        QCOMPARE(SettingsStore::array("homeData").at(0).toObject().value("qGridNum_int").toString(),
                 QString("13"));
    }

    // The counters are the signed-in manager's: the second customer manager of the sample sees its
    // own three customers and no one else's work orders or warnings.
    void secondManager_seesItsOwnCounters() {
        // This replaces the session stored by init and has to come before openPage, because the
        // page asks for its counters as it opens.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, "M2602", kLatnId));
        openPage();
        QTRY_COMPARE_WITH_TIMEOUT(page->counterButton(4)->text(), QString("客户总数 3 个"), 20000);
        QCOMPARE(page->counterButton(1)->text(), QString("到期产品 0 个"));
        QCOMPARE(page->counterButton(2)->text(), QString("当月宽带 0 个"));
        QCOMPARE(page->counterButton(3)->text(), QString("待阅工单 0 个"));
        // The ampersands on both sides pin the whole value and keep the similar logManagerId
        // parameter of the suffix from matching.
        QVERIFY(
            env.queryStartingWith("JSONData", "sType=ios&queryType=qHomeNum").contains("&managerId=M2602&"));
    }

    void counterRequest_carriesTheServersCycles_data() {
        QTest::addColumn<QByteArray>("monthReply"); // empty for the sample's own
        QTest::addColumn<QByteArray>("dayReply");
        QTest::addColumn<QByteArray>("cycles");
        QTest::newRow("sample cycles")
            << QByteArray() << QByteArray() << QByteArray("&statCycleId=202611&dayStatCycleId=20261211");
        // Blanks around a cycle id must not reach the query. In the raw string the \t stays as two
        // characters and becomes a tab when the JSON is parsed, so a tab is covered as well as
        // spaces.
        QTest::newRow("blanks trimmed")
            << QByteArray(R"([{"keyId":" 202612 "}])") << QByteArray(R"([{"keyId":"\t20261231 "}])")
            << QByteArray("&statCycleId=202612&dayStatCycleId=20261231");
        // Two ways of not knowing a cycle: an empty array, and an element without keyId. Both must
        // leave the parameter in the query with an empty value instead of dropping it.
        QTest::newRow("no cycle known") << QByteArray("[]") << QByteArray(R"([{"keyName":"x"}])")
                                        << QByteArray("&statCycleId=&dayStatCycleId=");
    }

    // The cycle ids are the server's answers of the moment, not the ones stored
    // at start-up; each lookup and the counters go out exactly as written here.
    void counterRequest_carriesTheServersCycles() {
        QFETCH(QByteArray, monthReply);
        QFETCH(QByteArray, dayReply);
        QFETCH(QByteArray, cycles);
        // These stored values differ from every expected cycle, so a page that fell back on them
        // would be caught by the comparison.
        SettingsStore::setString("statCycleId", "199901");
        SettingsStore::setString("dayStatCycleId", "19990101");
        // An empty month reply means the sample's own answers are used for both lookups, so the
        // two reply columns are filled together or not at all.
        if (!monthReply.isEmpty()) {
            env.server().setReply("JSONData", "QStatCycleId", monthReply);
            env.server().setReply("JSONData", "QDayStatCycleId", dayReply);
        }
        openPage();
        // The counter request carries the results of both lookups, so once it has been sent the
        // lookups have been too. The comparisons that follow therefore need no wait.
        QTRY_VERIFY(!env.queryStartingWith("JSONData", "sType=ios&queryType=qHomeNum").isEmpty());
        QCOMPARE(env.queryStartingWith("JSONData", "sType=ios&queryType=qHomeNum"),
                 withLogSuffix("sType=ios&queryType=qHomeNum&managerId=M2501&latnId=025" + cycles));
        QCOMPARE(env.queryStartingWith("JSONData", "sType=ios&queryType=QStatCycleId"),
                 withLogSuffix("sType=ios&queryType=QStatCycleId"));
        QCOMPARE(env.queryStartingWith("JSONData", "sType=ios&queryType=QDayStatCycleId"),
                 withLogSuffix("sType=ios&queryType=QDayStatCycleId"));
    }

    // A server that never answers the cycle lookup: the page stands under its
    // cover and goes on painting while the lookup waits on its worker.
    void silentServer_pageKeepsPainting() {
        env.server().setFault("JSONData", "QStatCycleId", FakeServer::Fault::Silent);
        // The page is built here and not by openPage, because the paint watch has to be in place
        // before the page is shown.
        page = new HomePageViewController(shell.get());
        int paints = 0;
        PaintWatch watch(page, [&] { ++paints; });
        page->setDelegate(shell.get());
        page->setGeometry(70, 50, 957, 698);
        page->show();
        QTRY_VERIFY(!env.queryStartingWith("JSONData", "sType=ios&queryType=QStatCycleId").isEmpty());
        QVERIFY(BusyLayer::over(page));
        // Each round asks for a repaint and needs one within a second. If the lookup blocked the
        // thread of the interface, no paint event could be delivered and the round would time out.
        // Five rounds show that it goes on and was not a single paint left over from the show.
        for (int round = 0; round < 5; ++round) {
            const int before = paints;
            page->update();
            QTRY_VERIFY_WITH_TIMEOUT(paints > before, 1000);
        }
    }

    void firstTick_beforeTheReply_data() {
        QTest::addColumn<QString>("storedDoWork"); // "" for nothing stored
        QTest::addColumn<QString>("button3");
        QTest::newRow("nothing stored") << ""
                                        << "待办工单 0 个";
        QTest::newRow("stored by an earlier load") << "6"
                                                   << "待办工单 6 个";
    }

    // A step before the counters arrived leaves button1 empty (no warning texts
    // yet) and fills button3 from what is stored; the reply sets all back to 0.
    void firstTick_beforeTheReply() {
        // The stored count has to be in place before the page opens, and the reply is held back
        // 600 ms so that the step by hand surely comes first. The sequence is thus store, delay,
        // open, step and only then the reply.
        QFETCH(QString, storedDoWork);
        QFETCH(QString, button3);
        if (!storedDoWork.isEmpty()) {
            SettingsStore::setArray("homeData", QJsonArray{QJsonObject{{"qNeadDoWork_int", storedDoWork}}});
        }
        env.server().setDelay("JSONData", "qHomeNum", 600);
        openPage();
        page->handleTimer();
        QCOMPARE(page->counterButton(1)->text(), QString());
        QCOMPARE(page->counterButton(3)->text(), button3);
        QTRY_COMPARE(page->counterButton(1)->text(), QString("到期产品 10 个"));
        QCOMPARE(page->counterButton(3)->text(), QString("待阅工单 4 个"));
        // One step was taken before the reply, so the indexes may have moved. After it they must
        // all be at 0 again, or the first regular step would skip a text.
        for (char index : {'i', 'j', 'k', 'm', 'n'}) {
            QCOMPARE(page->rotationIndex(index), 0);
        }
    }

    // Eleven steps: button1 and button3 turn on odd steps, button2 and button4 on even ones.
    void rotation_overElevenSteps() {
        // The warnings have five texts and the totals three, and each starts from the one shown
        // after loading. Odd steps 1 to 11 turn the first counter six times, so its sixth text
        // repeats its first; even steps 2 to 10 turn the fourth five times, so its fourth text
        // repeats its first.
        openPage();
        QTRY_COMPARE(page->counterButton(1)->text(), QString("到期产品 10 个"));
        QStringList first;
        QStringList fourth;
        for (int step = 1; step <= 11; ++step) {
            page->handleTimer();
            if (step % 2 == 1) {
                first.append(page->counterButton(1)->text());
            } else {
                fourth.append(page->counterButton(4)->text());
            }
        }
        QCOMPARE(first, QStringList({"欠费客户 10 个", "预警用户 10 个", "拆机用户 10 个", "潜在用户 10 个",
                                     "到期产品 10 个", "欠费客户 10 个"}));
        QCOMPARE(fourth, QStringList({"用户总数 14 个", "网格总数 13 个", "客户总数 47 个", "用户总数 14 个",
                                      "网格总数 13 个"}));
        // A turn makes the button grow again from a smaller size, so its frame changes on the way.
        // After all the steps it must be back at its full place.
        QCOMPARE(page->counterButton(1)->geometry(), QRect(40, 82, 160, 37));
        QCOMPARE(page->counterButton(4)->geometry(), QRect(730, 82, 200, 37));
    }

    // The timer belongs to the page and stops with it.
    void timer_diesWithThePage() {
        // This test wants the page's own timer running, so openPage must not stop it. The page is
        // deleted while the shell lives on, which shows that the timer hangs on the page and not
        // on the shell.
        openPage(Ticks::Own);
        QPointer<QTimer> timer = page->rotationTimer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 2000);
        delete page;
        QVERIFY(!timer);
    }

    // Buttons 5 to 8 are the companions of counters 1 to 4 and report the same type. A counter
    // turns on every second step: after 4 steps the totals have turned twice, from customers over
    // users to grids, hence QMyGrid. After 9 steps the warnings have turned five times, on steps
    // 1, 3, 5, 7 and 9, and are back at QMaturityServ.
    void counterTap_handsTheShownTypeToTheShell_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("qType");
        QTest::newRow("no step, warnings") << 0 << 1 << "QMaturityServ";
        QTest::newRow("iphone after four steps") << 4 << 2 << "QServ4S";
        QTest::newRow("companion of the month counter") << 4 << 6 << "QServ4S";
        QTest::newRow("grids by the totals companion") << 4 << 8 << "QMyGrid";
        QTest::newRow("to-do work orders") << 1 << 7 << "QNDoWork";
        QTest::newRow("warnings wrap round") << 9 << 5 << "QMaturityServ";
    }

    void counterTap_handsTheShownTypeToTheShell() {
        QFETCH(int, steps);
        QFETCH(int, button);
        QFETCH(QString, qType);
        openPage();
        QTRY_COMPARE(page->counterButton(1)->text(), QString("到期产品 10 个"));
        for (int step = 0; step < steps; ++step) {
            page->handleTimer();
        }
        // The tap is sent to the button itself, after the loaded texts have been waited for and
        // the steps made. One tap must give one type, with the page as its sender and not the
        // button.
        QTest::mouseClick(page->counterButton(button), Qt::LeftButton);
        QCOMPARE(shell->qTypes, QStringList{qType});
        QCOMPARE(shell->senders.value(0), page.data());
    }

    // A tap on a counter's place opens the list of the text it grows with, at
    // any frame of its half-second regrow: also where the growing button does
    // not reach yet. The tap goes through the window, as a finger's does.
    void counterTap_duringTheRegrow_data() {
        // The tap point is relative to the counter's resting place. With missed set, the growing
        // button does not cover that point yet, so the tap has to be resolved by the place and not
        // by the button's current frame. The totals need two steps because they turn on even ones.
        QTest::addColumn<int>("steps"); // rotation steps, the last one regrowing the counter
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("ms");      // into the regrow
        QTest::addColumn<QPoint>("at");   // in the counter's place
        QTest::addColumn<bool>("missed"); // the button does not cover that point yet
        QTest::addColumn<QString>("qType");
        QTest::newRow("warnings, at the start") << 1 << 1 << 0 << QPoint(80, 18) << true << "QMCustOwe";
        QTest::newRow("warnings, early, right end")
            << 1 << 1 << 150 << QPoint(155, 30) << true << "QMCustOwe";
        QTest::newRow("work orders, halfway") << 1 << 3 << 250 << QPoint(80, 18) << true << "QNDoWork";
        QTest::newRow("totals, late, right end") << 2 << 4 << 400 << QPoint(195, 18) << true << "QMyServ";
        QTest::newRow("warnings, late, on the button")
            << 1 << 1 << 460 << QPoint(80, 18) << false << "QMCustOwe";
    }

    void counterTap_duringTheRegrow() {
        QFETCH(int, steps);
        QFETCH(int, button);
        QFETCH(int, ms);
        QFETCH(QPoint, at);
        QFETCH(bool, missed);
        QFETCH(QString, qType);
        openPage();
        QTRY_COMPARE(page->counterButton(1)->text(), QString("到期产品 10 个"));
        QTRY_VERIFY(!BusyLayer::over(page)); // the cover takes the taps until it goes
        QPushButton* counter = page->counterButton(button);
        // The resting frame is read before a step can shrink the button; all tap points are
        // measured from it.
        const QRect place = counter->geometry();
        // Stops one step short, as the last step is made below with the animation running. With
        // steps at 1 this loop does nothing.
        for (int step = 1; step < steps; ++step) {
            page->handleTimer();
        }
        // The last step with the application's own pause scale, so that the regrow runs; the test
        // holds it at the frame it looks at.
        const double scale = Pause::scale();
        Pause::setScale(1);
        page->handleTimer();
        Pause::setScale(scale);
        auto* regrow = counter->findChild<QPropertyAnimation*>();
        QVERIFY(regrow && regrow->state() == QAbstractAnimation::Running);
        // The animation is paused before its time is set, so it stays at the wanted frame while
        // the tap is handled instead of running on.
        regrow->pause();
        regrow->setCurrentTime(ms);
        const QPoint tap = place.topLeft() + at;
        QVERIFY(place.contains(tap));
        // Checks the row's own premise. If the growth curve or the frames change, the test fails
        // here instead of quietly testing an easier case.
        QCOMPARE(!counter->geometry().contains(tap), missed);

        // The click goes to the window, so the normal hit test picks the widget under the point.
        // Sent to the button directly, it would arrive even where the button does not reach. The
        // point is mapped from the page to the shell because the window's coordinates are the
        // shell's.
        QTest::mouseClick(shell->windowHandle(), Qt::LeftButton, {}, page->mapTo(shell.get(), tap));
        QCOMPARE(shell->qTypes, QStringList{qType});
        QCOMPARE(shell->senders.value(0), page.data());
        QVERIFY(!counter->isDown());
    }

    void counterFigures_data() {
        QTest::addColumn<QJsonValue>("owe");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QJsonValue("12") << "欠费客户 12 个";
        QTest::newRow("null text") << QJsonValue("null") << "欠费客户 0 个";
        QTest::newRow("json null") << QJsonValue(QJsonValue::Null) << "欠费客户 0 个";
    }

    // The reply holds a single count. The total of 0 on button 4 shows that the reply has arrived
    // and that a missing count reads as 0; one step then turns button 1 to the arrears text with
    // the figure under test.
    void counterFigures() {
        QFETCH(QJsonValue, owe);
        QFETCH(QString, shown);
        env.server().setReply("JSONData", "qHomeNum",
                              QJsonDocument(QJsonArray{QJsonObject{{"qOweCust_int", owe}}}).toJson());
        openPage();
        QTRY_COMPARE(page->counterButton(4)->text(), QString("客户总数 0 个"));
        page->handleTimer();
        QCOMPARE(page->counterButton(1)->text(), shown);
    }

    // A counter request that fails says so and never shows a count of nothing.
    void failedCounters_showTheStrip() {
        // An old count is stored first, so a page that fell back on it would show 99. After the
        // failure the counter must read a dash, which differs from a real 0, and the stored array
        // must be gone.
        SettingsStore::setArray("homeData", QJsonArray{QJsonObject{{"qCustNum_int", "99"}}});
        env.server().setFault("JSONData", "qHomeNum", FakeServer::Fault::Http500);
        openPage();
        QTRY_VERIFY(MessageStrip::current(page));
        QCOMPARE(MessageStrip::current(page)->text(), QString("获取数据失败！"));
        QCOMPARE(page->counterButton(4)->text(), QString("客户总数 - 个"));
        QVERIFY(SettingsStore::array("homeData").isEmpty());
    }

    // Counters of an earlier sign-in are not shown to the next session.
    void newSession_dropsStoredCounters() {
        SettingsStore::setArray("homeData", QJsonArray{QJsonObject{{"qCustNum_int", "99"}}});
        // The new reply names manager M2601, while init signed in M2501. No page is needed, as
        // storing the reply is what clears the counters.
        User::storeReply(TestEnvironment::sessionRecord(kAreaId, kStaffId, "M2601", kLatnId), {"userInfo"});
        QVERIFY(SettingsStore::array("homeData").isEmpty());
    }

    // Numbers lose their fraction and their sign, and so does text that is a number: 12.9 gives 12
    // and "-5" gives 5. Other text passes unchanged, so the dash in "-月累计" stays. The text "null"
    // and a missing value both give 0. The rank labels rely on a dropped sign too: they show a
    // fall of -3 as 3.
    void nsnumbertonsstring_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << QJsonValue(120) << "120";
        QTest::newRow("fraction cut") << QJsonValue(12.9) << "12";
        QTest::newRow("negative number") << QJsonValue(-5) << "5";
        QTest::newRow("negative text") << QJsonValue("-5") << "5";
        QTest::newRow("text") << QJsonValue("宽带") << "宽带";
        QTest::newRow("null text") << QJsonValue("null") << "0";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "0";
        QTest::newRow("dash in text") << QJsonValue("-月累计") << "-月累计";
    }

    void nsnumbertonsstring() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(HomePageViewController::nsnumbertonsstring(value), text);
    }

    // The type decides the badge whether it comes as text or as a number. An unknown type gives an
    // empty image name and not the badge of some default level.
    void chartBadge_byType_data() {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QString>("image");
        QTest::newRow("11") << QJsonValue("11") << "homepage_level2.png";
        QTest::newRow("22") << QJsonValue("22") << "homepage_level3.png";
        QTest::newRow("number 31") << QJsonValue(31) << "homepage_level1.png";
        QTest::newRow("unknown") << QJsonValue("40") << "";
    }

    void chartBadge_byType() {
        QFETCH(QJsonValue, type);
        QFETCH(QString, image);
        QJsonArray rows;
        // Four rows with corVex 120, 100, 80 and 60, so each can be recognised by its first
        // figure. The other values mix text, number and the text "null", which must come out as 0.
        for (int r = 0; r < 4; ++r) {
            rows.append(QJsonObject{{"targetName", QString("s%1").arg(r)},
                                    {"corVex", 120 - r * 20},
                                    {"kuandai", "80"},
                                    {"guhua", 30},
                                    {"orvid", "null"}});
        }
        env.server().setReply("JSONData", "QManagerServAddChart",
                              panelReply(QJsonObject{{"earlyWarning", "注意"}, {"type", type}}, rows));
        openPage();
        QTRY_VERIFY(page->chart());
        QCOMPARE(page->levelImageName(), image);
        QCOMPARE(page->label("labelprompt")->text(), QString("注意"));
        const ChartData& data = page->chart()->data();
        // The first two rows become the main groups and the last two the average groups, in the
        // order of the reply. The titles s0 and s1 come from the first two rows alone.
        QCOMPARE(data.groupData, ChartGroups({{"120", "80", "30", "0"}, {"100", "80", "30", "0"}}));
        QCOMPARE(data.groupaverageData, ChartGroups({{"80", "80", "30", "0"}, {"60", "80", "30", "0"}}));
        QCOMPARE(data.xAxisLabel, QStringList({"Corvex", "宽带", "固话", "Orvid"}));
        QCOMPARE(data.groupTitle, QStringList({"s0", "s1"}));
    }

    // Zero means unchanged, without the companion label. A rise or fall shows the amount without
    // sign, the direction being told by word and colour: "-3" gives 下降3 in red. Text and number
    // must give the same result.
    void rankLabels_data() {
        QTest::addColumn<QJsonValue>("rank");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("companion");
        QTest::newRow("unchanged") << QJsonValue("0") << "不变"
                                   << "grey" << false;
        QTest::newRow("rise") << QJsonValue("5") << "提升5"
                              << "#36cc00" << true;
        QTest::newRow("fall as text") << QJsonValue("-3") << "下降3"
                                      << "red" << true;
        QTest::newRow("fall as number") << QJsonValue(-3) << "下降3"
                                        << "red" << true;
    }

    void rankLabels() {
        QFETCH(QJsonValue, rank);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(bool, companion);
        // Each row leaves out most figures, and the table turns rows into columns. The broadband
        // line therefore reads 0 for the first row, which has no kuandai, and 7 for the second.
        const QJsonArray rows{QJsonObject{{"targetName", "日"}, {"corVex", 1}},
                              QJsonObject{{"targetName", "月"}, {"kuandai", "7"}}};
        env.server().setReply(
            "JSONData", "QManagerAssistSalesServAdd",
            panelReply(QJsonObject{{"assiWideBeat", "76"}, {"assiWideRank", rank}, {"assiCdmaRank", "1"}},
                       rows));
        openPage();
        QTRY_VERIFY(page->assistTable());
        QCOMPARE(page->label("labelcomarking1")->text(), QString("76%"));
        // The head holds no beat for this label, so it must show 0% and not an empty text or a
        // lone percent sign.
        QCOMPARE(page->label("labelcomarking3")->text(), QString("0%"));
        QCOMPARE(page->label("labelcomarking2")->text(), text);
        QVERIFY(page->label("labelcomarking2")->styleSheet().contains(colour));
        QCOMPARE(page->label("labelco1")->isVisible(), companion);
        QCOMPARE(page->comarketingRows().value(0), QStringList({"", "日", "月"}));
        QCOMPARE(page->comarketingRows().value(2), QStringList({"宽带", "0个", "7个"}));
    }

    // The two figure tables and the fall-ground beat lines, as the cells and
    // labels show them.
    void figurePanels_showTheirRowsAndBeats() {
        // Numbers, text and "null" are mixed on purpose. The total 11 is not the sum of its parts
        // 8 and 0, so a table that added up the parts, instead of showing jianShao as sent, would
        // fail.
        env.server().setReply("JSONData", "QManagerFallGroundServAdd",
                              panelReply(QJsonObject{{"manaWideBeat", 64},
                                                     {"manaCdmaBeat", "49"},
                                                     {"manaWideRank", 0},
                                                     {"manaCdmaRank", -2}},
                                         QJsonArray{QJsonObject{{"xinZeng", 27},
                                                                {"xinZhuang", 21},
                                                                {"qianRu", "6"},
                                                                {"jianShao", 11},
                                                                {"chaiJi", 8},
                                                                {"yiChu", "null"}}}));
        env.server().setReply(
            "JSONData", "QManagerAssistSalesServAdd",
            panelReply(
                QJsonObject{{"assiWideBeat", "76"}},
                QJsonArray{
                    QJsonObject{
                        {"targetName", "日新增"}, {"corVex", 1}, {"kuandai", 2}, {"guhua", 3}, {"orvid", 4}},
                    QJsonObject{{"targetName", "月新增"},
                                {"corVex", 10},
                                {"kuandai", 20},
                                {"guhua", 30},
                                {"orvid", 40}}}));
        openPage();
        // The two tables come from separate replies in no fixed order, so both must exist before
        // either is read.
        QTRY_VERIFY(page->landTable() && page->assistTable());
        const QList<QStringList> land = {{"新增", "27个"},          {"    其中：新装", "21个"},
                                         {"    其中：迁入", "6个"}, {"减少", "11个"},
                                         {"    其中：拆机", "8个"}, {"    其中：迁出", "0个"}};
        QCOMPARE(shownRows(page->landTable(), 6, 2), land);
        const QList<QStringList> assist = {{"", "日新增", "月新增"},
                                           {"Corvex", "1个", "10个"},
                                           {"宽带", "2个", "20个"},
                                           {"固话", "3个", "30个"},
                                           {"Orvid", "4个", "40个"}};
        QCOMPARE(shownRows(page->assistTable(), 5, 3), assist);

        QCOMPARE(page->label("labelland1")->text(), QString("64%"));
        QCOMPARE(page->label("labelland3")->text(), QString("49%"));
        QCOMPARE(page->label("labelland2")->text(), QString("不变"));
        QVERIFY(page->label("labelland2")->styleSheet().contains("grey"));
        // The first rank is 0 and hides its companion label; the second is -2 and shows it. The
        // two lines are thus checked to work independently of each other.
        QVERIFY(page->label("labella1")->isHidden());
        QCOMPARE(page->label("labelland4")->text(), QString("下降2"));
        QVERIFY(page->label("labelland4")->styleSheet().contains("red"));
        QVERIFY(!page->label("labella2")->isHidden());
    }

    void brokenPanelReply_showsTheStripOnly_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("variant");
        QTest::newRow("empty") << int(FakeServer::Fault::EmptyArray) << "";
        QTest::newRow("no reply") << int(FakeServer::Fault::Http500) << "";
        QTest::newRow("element 1 missing") << int(FakeServer::Fault::None) << "noRows";
    }

    void brokenPanelReply_showsTheStripOnly() {
        QFETCH(int, fault);
        QFETCH(QString, variant);
        // A row breaks the reply either by a fault or by a variant of the data, and the unused one
        // is left neutral: Fault::None or an empty name. Both are set before the page opens and
        // sends its requests.
        env.server().setFault("JSONData", "QManagerFallGroundServAdd", FakeServer::Fault(fault));
        if (!variant.isEmpty()) {
            env.server().setVariant("QManagerFallGroundServAdd", variant);
        }
        openPage();
        QTRY_VERIFY(MessageStrip::current(page->panel(3)));
        // The strip belongs to panel 3 itself, so the failure is reported where the figures would
        // stand. No half-filled table may be left under it.
        QCOMPARE(MessageStrip::current(page->panel(3))->text(), QString("获取数据失败！"));
        QVERIFY(!page->landTable());
        QTRY_VERIFY(page->assistTable()); // the other panels are not affected
        QTRY_VERIFY(page->chart());
    }

    // The type array holds the kind of list, the value sent to the server and the title. The value
    // goes out as bigProdSpec for assisted sales and as targetType for fall-ground, and a day list
    // adds isDay=1. Table row and value need not agree: row 1 asks for 3, and the reductions in
    // row 3 ask for 3,4 together.
    void panelTaps_openTheirList_data() {
        QTest::addColumn<QString>("source"); // "day", "month" or "land"
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("typeArray");
        QTest::addColumn<QByteArray>("query"); // page 1; DAY stands for yesterday
        QTest::addColumn<int>("rows");         // on page 1
        QTest::newRow("month broadband")
            << "month" << 2 << QStringList{"co_marketing_month", "2", "协销宽带月新增"}
            << QByteArray(
                   "queryType=QManagerAssistSalesServList&managerId=M2501&latnId=025&dayStatCycleId=DAY"
                   "&bigProdSpec=2&pageNum=1")
            << 6;
        QTest::newRow("day corvex")
            << "day" << 1 << QStringList{"co_marketing_day", "3", "协销Corvex日新增"}
            << QByteArray(
                   "queryType=QManagerAssistSalesServList&managerId=M2501&latnId=025&dayStatCycleId=DAY"
                   "&bigProdSpec=3&isDay=1&pageNum=1")
            << 6;
        QTest::newRow("fall-ground reductions")
            << "land" << 3 << QStringList{"land", "3,4", "落地减少"}
            << QByteArray("queryType=QManagerFallGroundServList&managerId=M2501&latnId=025&dayStatCycleId=DAY"
                          "&targetType=3,4&pageNum=1")
            << 6;
        QTest::newRow("fall-ground moves in")
            << "land" << 2 << QStringList{"land", "2", "落地迁入新增"}
            << QByteArray("queryType=QManagerFallGroundServList&managerId=M2501&latnId=025&dayStatCycleId=DAY"
                          "&targetType=2&pageNum=1")
            << 4;
    }

    void panelTaps_openTheirList() {
        QFETCH(QString, source);
        QFETCH(int, row);
        QFETCH(QStringList, typeArray);
        QFETCH(QByteArray, query);
        QFETCH(int, rows);
        openPage();
        QTRY_VERIFY(page->assistTable() && page->landTable());
        // The fall-ground table opens its list from a row, while the assisted-sales table has two
        // figures in a row and opens it from the button tapped: column1 for the day, column2 for
        // the month.
        if (source == "land") {
            page->landTable()->didSelectRow({0, row});
        } else {
            TableViewCell* cell = page->assistTable()->cellForRow({0, row});
            QVERIFY(cell);
            auto* figure = cell->findChild<QPushButton*>(source == "day" ? "column1" : "column2");
            QVERIFY(figure);
            QTest::mouseClick(figure, Qt::LeftButton);
        }
        ManagerHPCLViewController* list = page->hplcView();
        QVERIFY(list);
        QCOMPARE(list->getTypeArray(), typeArray);
        QTRY_COMPARE(list->pos(), QPoint(0, 0));
        QCOMPARE(list->title()->text(), typeArray.at(2));
        // A month list has no day to choose, so its date button is hidden; day and fall-ground
        // lists show theirs.
        QCOMPARE(list->dateButton()->isHidden(), source == "month");
        query.replace("DAY", yesterday().toUtf8());
        // The first 40 characters reach just past the query type: for assisted sales that is 10 +
        // 27 characters and "&ma". This is enough to tell the list query from the panel's, which
        // ends in Add instead of List, and the full text is then compared.
        QTRY_COMPARE(env.queryStartingWith("JSONData", query.left(40)), withLogSuffix(query));
        QTRY_COMPARE(list->rowCount(), rows);
    }

    void figures_openAsManyRowsOfTheirKind_data() {
        QTest::addColumn<QString>("source"); // "day", "month" or "land"
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("offer"); // every row's 主销售品 holds it; empty for any
        QTest::newRow("day broadband") << "day" << 2 << "宽带";
        QTest::newRow("month broadband") << "month" << 2 << "宽带";
        QTest::newRow("day corvex") << "day" << 1 << "Corvex";
        QTest::newRow("month fixed line") << "month" << 3 << "固话";
        QTest::newRow("day orvid") << "day" << 4 << "Orvid";
        QTest::newRow("fall-ground additions") << "land" << 0 << "";
        QTest::newRow("fall-ground teardowns") << "land" << 4 << "";
        QTest::newRow("fall-ground moves out") << "land" << 5 << "";
    }
    // A figure of the home opens a list of the kind and period it counts, with as many rows as it
    // says, all pages together.
    void figures_openAsManyRowsOfTheirKind() {
        // An empty offer is contained in any text, so the fall-ground rows check the count and the
        // label but not the kind of offer.
        QFETCH(QString, source);
        QFETCH(int, row);
        QFETCH(QString, offer);
        openPage();
        QTRY_VERIFY(page->assistTable() && page->landTable());
        QString figure;
        if (source == "land") {
            // The figure is read before the tap, as the cell shows it, so the list is measured
            // against what the user saw. Rows up to the wanted one are fetched and its second
            // column is taken.
            figure = shownRows(page->landTable(), row + 1, 2).at(row).at(1);
            page->landTable()->didSelectRow({0, row});
        } else {
            auto* button = page->assistTable()->cellForRow({0, row})->findChild<QPushButton*>(
                source == "day" ? "column1" : "column2");
            QVERIFY(button);
            figure = button->text();
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(figure.endsWith("个"));
        ManagerHPCLViewController* list = page->hplcView();
        QVERIFY(list);
        // Waits for the first page, or for the end of the list in case there are no rows, so that
        // an empty list does not hang here.
        QTRY_VERIFY(list->rowCount() > 0 || list->table()->reachedTheEnd());
        // Pulls page after page until the list says it has ended. Each pull must either add rows
        // or reach the end; one that does neither runs into the timeout instead of looping for
        // ever.
        while (!list->table()->reachedTheEnd()) {
            const int before = list->rowCount();
            list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
            QTRY_VERIFY(list->table()->reachedTheEnd() || list->rowCount() > before);
        }
        // The number of rows over all pages, with the counting word added, must be the very text
        // of the figure.
        QCOMPARE(QString::number(list->rowCount()) + "个", figure);
        for (int n = 0; n < list->rowCount(); ++n) {
            const QString sold = list->rowTexts(n).value(4);
            QVERIFY2(sold.startsWith("主销售品:") && sold.contains(offer), qPrintable(sold));
        }
    }

    // Row 0 of the assisted-sales table is its heading: no figure to tap.
    void headingRow_opensNothing() {
        openPage();
        QTRY_VERIFY(page->assistTable());
        // Index 0 is the heading and 5 lies beyond the last of the table's five rows, 0 to 4. Both
        // ends of the range must be refused, by the day handler and by the month handler.
        page->tapgetList1(0);
        page->tapgetList2(5);
        QVERIFY(!page->hplcView());
    }

    // Both pulls ask for the page after the last one and append it; an empty page
    // ends the list and keeps its rows.
    void listPages_followThePulls() {
        ManagerHPCLViewController* list = openList({"land", "1,2", "落地新增"});
        QTRY_COMPARE(list->rowCount(), 6);
        QCOMPARE(list->rowTexts(0).value(0).left(3), QString("名称:"));
        TableViewCell* first = list->table()->cellForRow({0, 0});
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->findChild<QLabel*>("field1")->text().left(3), QString("号码:"));
        QCOMPARE(ImageResource::backgroundImageName(first->contentView()), QString("MHPCLBack02.png"));
        QCOMPARE(ImageResource::backgroundImageName(list->table()->cellForRow({0, 1})->contentView()),
                 QString("MHPCLBack01.png"));
        QCOMPARE(list->heightForRow(list->table(), {0, 0}), 170.0);
        // Pulling down does not reload the list here: it fetches page 2 and appends its three rows
        // to the six of page 1.
        list->table()->launchRefreshing(); // pull down
        QTRY_COMPARE(list->rowCount(), 9);
        QCOMPARE(list->pageNumber(), 2);
        // Page 3 is empty. It marks the end and leaves the nine rows in place.
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table()); // pull up
        QTRY_VERIFY(list->table()->reachedTheEnd());
        QCOMPARE(list->rowCount(), 9);
        QCOMPARE(env.server().requests("JSONData").size() >= 3, true);
        QVERIFY(
            env.queryStartingWith("JSONData", "queryType=QManagerFallGroundServList").contains("pageNum=1"));
        bool sawThird = false;
        // The home page's own requests are in the same log, so the position of page 3 is not fixed
        // and all requests are searched.
        for (int n = 0; n < env.server().requests("JSONData").size(); ++n) {
            sawThird = sawThird || env.query("JSONData", n).contains("targetType=1,2&pageNum=3");
        }
        QVERIFY(sawThird);
    }

    void dateWindow_bounds() {
        // The window is eight days long, both ends included: from eight days ago to yesterday.
        // Today is left out.
        const QDate today = QDate::currentDate();
        QCOMPARE(ManagerHPCLViewController::minDate(today), today.addDays(-8));
        QCOMPARE(ManagerHPCLViewController::maxDate(today), today.addDays(-1));
        ManagerHPCLViewController* list = openList({"co_marketing_day", "2", "协销宽带日新增"});
        QTRY_COMPARE(list->rowCount(), 4);
        QCOMPARE(list->dateButton()->text(), "  " + today.addDays(-1).toString("yyyy年MM月dd日"));
        QTest::mouseClick(list->dateButton(), Qt::LeftButton);
        CalendarPopup* picker = list->datePicker();
        QVERIFY(picker && picker->isPresented());
        QVERIFY(picker->hasConfirmation());
        QCOMPARE(picker->calendarWidget()->minimumDate(), today.addDays(-8));
        QCOMPARE(picker->calendarWidget()->maximumDate(), today.addDays(-1));
        QCOMPARE(picker->period(), DatePeriod::oneDay(today.addDays(-1)));
        // One pick lies before the window and one just after it. The period must still be
        // yesterday after both, so a refused pick neither moves the choice nor clears it.
        picker->pick(today.addDays(-30)); // outside the window: not taken
        picker->pick(today);
        QCOMPARE(picker->period(), DatePeriod::oneDay(today.addDays(-1)));
        picker->pick(today.addDays(-3));
        // A pick alone changes nothing; "确定" takes it.
        QCOMPARE(list->day(), yesterday());
        auto* ok = picker->findChild<QPushButton*>("btnToOk");
        QVERIFY(ok && ok->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!list->datePicker());
        QCOMPARE(list->dateButton()->text(), "  " + today.addDays(-3).toString("yyyy年MM月dd日"));
        // Taking the new day empties the list at once, so rows of the old day are not shown under
        // the new date. The new page then arrives and the page number starts again at 1.
        QCOMPARE(list->rowCount(), 0);
        QTRY_COMPARE(list->rowCount(), 4);
        QCOMPARE(list->pageNumber(), 1);
        const QByteArray last = env.query("JSONData", int(env.server().requests("JSONData").size()) - 1);
        QVERIFY(last.contains("dayStatCycleId=" + today.addDays(-3).toString("yyyyMMdd").toUtf8() +
                              "&bigProdSpec=2&isDay=1&pageNum=1"));
    }

    // A page of the day chosen before that answers late never lands in the new list.
    void lateReplyOfAnEarlierDay_isDropped() {
        // Holds back the answer for yesterday's page alone, so the page of the day chosen later
        // can overtake it. The hold has to be set before the list opens.
        env.hold("JSONData", "QManagerAssistSalesServList", {{"dayStatCycleId", yesterday()}});
        ManagerHPCLViewController* list = openList({"co_marketing_day", "4", "协销Orvid日新增"});
        // The list's own first request (yesterday's page 1) is under way before the day changes.
        const auto firstPageAsked = [this] {
            for (const auto& request : env.server().requests("JSONData")) {
                if (request.param("queryType") == "QManagerAssistSalesServList") {
                    return true;
                }
            }
            return false;
        };
        // Without this wait the day could change before yesterday's page was asked for. There
        // would then be no late reply and the test would prove nothing.
        QTRY_VERIFY(firstPageAsked());
        list->datepickershow();
        list->datePicker()->pick(QDate::currentDate().addDays(-2));
        list->btnToOk();
        QTRY_COMPARE(list->rowCount(), 2);
        // Answering must succeed, which shows that a reply really was held. The count is the same
        // as before it, and so is the chosen day.
        QVERIFY(env.answerHeld()); // yesterday's page comes now
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->day(), QDate::currentDate().addDays(-2).toString("yyyyMMdd"));
    }

    // The table a new date replaced may still finish its opening pull: it asks for
    // nothing, and the new day's list shows its own page 1 alone.
    void replacedTable_asksForNoPage() {
        ManagerHPCLViewController* list = openList({"co_marketing_day", "2", "协销宽带日新增"});
        QTRY_COMPARE(list->rowCount(), 4);
        // The old table is watched by a guarded pointer, as the list gives it up when the day
        // changes. It must still be alive for the next steps and differ from the table now in use.
        QPointer<PullingRefreshTableView> old = list->table();
        const QString day = QDate::currentDate().addDays(-4).toString("yyyyMMdd");
        list->datepickershow();
        list->datePicker()->pick(QDate::currentDate().addDays(-4));
        list->btnToOk();
        QVERIFY(old && old != list->table());
        // Plays the late pull by calling the delegate with the old table as its argument. The list
        // has to tell by that argument that the pull is not from its present table.
        old->pullingDelegate()->pullingTableViewDidStartRefreshing(old);
        QTRY_COMPARE(list->rowCount(), 4);
        // A request that must not happen cannot be waited for, so some time is given for a wrong
        // one to go out and be answered before the counts are read.
        QTest::qWait(300);
        QCOMPARE(list->rowCount(), 4);
        QCOMPARE(list->pageNumber(), 1);
        QStringList pagesOfTheDay;
        for (int n = 0; n < env.server().requests("JSONData").size(); ++n) {
            const QByteArray query = env.query("JSONData", n);
            // The list's own pages: the home's counters may name the same day (the sample server's
            // statistics day).
            if (query.contains("queryType=QManagerAssistSalesServList&") &&
                query.contains("dayStatCycleId=" + day.toUtf8())) {
                // Cuts out "pageNum=" and one digit, 8 + 1 = 9 characters. Exactly one entry is
                // expected: a second page 1 or a page 2 would both show up in the list.
                pagesOfTheDay.append(QString::fromUtf8(query.mid(query.indexOf("pageNum="), 9)));
            }
        }
        QCOMPARE(pagesOfTheDay, QStringList{"pageNum=1"});
    }

    // "取消" closes the chooser and leaves the day and the list as they were.
    void dateCancel_keepsTheDay() {
        ManagerHPCLViewController* list = openList({"land", "4", "落地拆机减少"});
        QTRY_COMPARE(list->rowCount(), 5);
        list->datepickershow();
        // A valid day is picked first, so that cancelling has something to discard. The rows and
        // page number must be untouched as well, which shows that nothing was loaded again.
        list->datePicker()->pick(QDate::currentDate().addDays(-4));
        QTest::mouseClick(list->datePicker()->findChild<QPushButton*>("btnToCanel"), Qt::LeftButton);
        QTRY_VERIFY(!list->datePicker());
        QCOMPARE(list->day(), yesterday());
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(list->pageNumber(), 1);
    }

    void back_slidesOutAndLeaves() {
        // The list removes itself once it has slid out, so it is held by a guarded pointer and its
        // deletion is waited for. After back the caller may not count on a plain pointer to it.
        QPointer<ManagerHPCLViewController> list = openList({"land", "1", "落地新装新增"});
        list->back();
        QTRY_VERIFY(!list);
    }

    // The embedded shortcut strip's tap reaches the shell and nothing else.
    void shortcut_reachesTheShell() {
        openPage();
        page->ShortcutWillDo();
        QCOMPARE(shell->shortcuts, 1);
        QVERIFY(shell->qTypes.isEmpty());
        QCOMPARE(page->bupoView()->pos(), QPoint(20, 570));
    }

    // A grid step stands for 5, and the bottom line for -10, so a value lies value / 5 + 2 steps
    // above the bottom: 0 gives 2, -10 gives 0 and 15 gives 5.
    void trendScale_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stepsAboveBottom");
        QTest::newRow("0 on the line labelled 0") << 0.0 << 2.0;
        QTest::newRow("-10 on the bottom line") << -10.0 << 0.0;
        QTest::newRow("15") << 15.0 << 5.0;
    }

    void trendScale() {
        QFETCH(double, value);
        QFETCH(double, stepsAboveBottom);
        const double height = 748;
        QCOMPARE(LineChartScale::valueY(value, height),
                 LineChartScale::bottomLine(height) - stepsAboveBottom * LineChartScale::gridStep(height));
        // The width loses 50 for the margins, so 974 is shared by the 12 categories, about 81.2
        // each. A column takes 0.8 of a third of that, about 21.6. With no categories the spacing
        // is 0 and there is no division by zero.
        QCOMPARE(LineChartScale::categorySpacing(1024, 12), 974.0 / 12);
        QCOMPARE(LineChartScale::columnWidth(1024, 12), 0.8 * 974 / 36);
        QCOMPARE(LineChartScale::categorySpacing(1024, 0), 0.0);
    }

    // The trend screen loads on each show and draws the four series.
    void trendScreen_loadsAndDraws() {
        LineViewController screen;
        screen.show();
        QTRY_VERIFY(screen.chart());
        QCOMPARE(env.query("JSONHomePage"),
                 withLogSuffix("QType=QGraphData&sType=ios&managerId=M2501&latnId=025"));
        const ChartData& data = screen.chart()->data();
        QCOMPARE(data.groupData.size(), 4);
        QCOMPARE(data.groupData.at(0).size(), 12);
        QCOMPARE(data.xAxisLabel.value(0), QString("01"));
        QCOMPARE(data.groupTitle, QStringList({"协销", "发展", "拆机", "净增"}));
        QImage image(screen.size(), QImage::Format_ARGB32);
        // The image is cleared first, so any colour found later was painted by the chart and is
        // not leftover memory.
        image.fill(Qt::transparent);
        screen.chart()->render(&image);
        // The first point of the green series (3 in January) has its outline drawn.
        const double x = LineChartScale::pointX(0, 1024, 12) + 2.5;
        // The value 3 lies 3 / 5 + 2 = 2.6 steps above the bottom line. The search covers a square
        // of 8 by 8 pixels and accepts any clearly green tone, since smoothed edges are not pure
        // green.
        const double y = LineChartScale::bottomLine(748) - 1 - (3.0 / 5 + 2) * LineChartScale::gridStep(748);
        bool green = false;
        for (int dx = -1; dx <= 6 && !green; ++dx) {
            for (int dy = -1; dy <= 6 && !green; ++dy) {
                const QColor c = image.pixelColor(int(x) - 2 + dx, int(y) + dy);
                green = c.green() > 150 && c.red() < 120 && c.blue() < 120;
            }
        }
        QVERIFY(green);
        screen.hide();
        // The count is taken while the screen is hidden, so the difference of one belongs to the
        // second show alone.
        const int before = int(env.server().requests("JSONHomePage").size());
        screen.show();
        QTRY_COMPARE(int(env.server().requests("JSONHomePage").size()), before + 1);
    }

    // Each reply key is drawn as its own series, in the colour of its legend entry:
    // fourKey green (协销), fiveKey black (发展), sixKey red (拆机), sevenKey blue (净增).
    void trendScreen_seriesInTheirColours() {
        // The four figures lie far enough apart to keep the lines from touching: 12, 7, 2 and -3
        // stand 4.4, 3.4, 2.4 and 1.4 grid steps above the bottom, one whole step between
        // neighbours.
        const QJsonObject month{{"fourKey", "12"}, {"fiveKey", "7"}, {"sixKey", "-3"}, {"sevenKey", "2"}};
        QJsonObject first = month;
        first.insert("secondKey", "01");
        QJsonObject second = month;
        second.insert("secondKey", "02");
        env.server().setReply("JSONHomePage", "QGraphData",
                              QJsonDocument(QJsonArray{first, second}).toJson(QJsonDocument::Compact));
        LineViewController screen;
        screen.resize(1024, 748);
        screen.show();
        QTRY_VERIFY(screen.chart());
        QCOMPARE(screen.chart()->data().groupTitle, QStringList({"协销", "发展", "拆机", "净增"}));
        QImage image(screen.chart()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        screen.chart()->render(&image);
        const double height = screen.chart()->height();
        const struct {
            double value;
            QColor colour;
        } lines[] = {{12, Qt::green}, {7, Qt::black}, {-3, Qt::red}, {2, Qt::blue}};
        // Both months hold the same figures: each series is a level line between
        // the two points; look half way along it.
        const int x = int((LineChartScale::pointX(0, screen.chart()->width(), 2) +
                           LineChartScale::pointX(1, screen.chart()->width(), 2)) /
                          2);
        // The colour must match exactly, but may lie up to two pixels above or below the computed
        // height, which leaves room for rounding and for the width of the pen. The message names
        // the colour and value of a missing line.
        for (const auto& line : lines) {
            const int y = int(LineChartScale::valueY(line.value, height) + 1);
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                found = image.pixelColor(x, y + dy) == line.colour;
            }
            QVERIFY2(found, qPrintable(QString("no %1 line at %2").arg(line.colour.name()).arg(line.value)));
        }
    }

    void trendScreen_failure_showsTheStrip() {
        env.server().setFault("JSONHomePage", "QGraphData", FakeServer::Fault::Http500);
        LineViewController screen;
        screen.show();
        // The chart is built even when the load fails. It holds its first series without points,
        // so reading that series stays valid while nothing is drawn for it.
        QTRY_VERIFY(screen.chart());
        QVERIFY(MessageStrip::current(&screen));
        QVERIFY(screen.chart()->data().groupData.at(0).isEmpty());
    }

private:
    // The tests step the counters' rotation by hand (handleTimer); the page's own
    // two-second ticks would turn a counter while a test waits on a loaded machine.
    enum class Ticks { ByHand, Own };
    // The delegate and the frame are set before the page is shown. The timer is first checked to
    // be running and then stopped before control returns to the event loop, so no tick of its own
    // can slip in between.
    void openPage(Ticks ticks = Ticks::ByHand) {
        page = new HomePageViewController(shell.get());
        page->setDelegate(shell.get());
        page->setGeometry(70, 50, 957, 698);
        page->show();
        QVERIFY(page->rotationTimer()->isActive());
        if (ticks == Ticks::ByHand) {
            page->rotationTimer()->stop();
        }
    }

    // The texts of the first `rows` rows of a panel table, `columns` labels each, as its cells show them.
    static QList<QStringList> shownRows(TableView* table, int rows, int columns) {
        QList<QStringList> shown;
        for (int r = 0; r < rows; ++r) {
            TableViewCell* cell = table->cellForRow({0, r});
            QStringList texts;
            for (int c = 0; c < columns && cell; ++c) {
                auto* label = cell->findChild<QLabel*>(QString("column%1").arg(c));
                auto* figure = cell->findChild<QPushButton*>(QString("column%1").arg(c));
                // A cell may show its text in a label or in a button of the same name; the label
                // is tried first. A column with neither gives "?", and a row without a cell gives
                // an empty list, so both differ from real text in a comparison.
                texts.append(label ? label->text() : figure ? figure->text() : QString("?"));
            }
            shown.append(texts);
        }
        return shown;
    }

    // Opens a list directly, without a tap on a figure. The type array is set before the list is
    // shown, as it decides what page 1 asks for. The page is the parent and owns the list, so
    // callers must not delete it.
    ManagerHPCLViewController* openList(const QStringList& typeArray) {
        openPage();
        auto* list = new ManagerHPCLViewController(page);
        list->setTypeArray(typeArray);
        list->show();
        return list;
    }

    TestEnvironment env;
    // The shell is declared after the environment and so is destroyed before it. It owns the page,
    // which is why the page below is a guarded pointer: it turns null when the shell or a test
    // deletes the page.
    std::unique_ptr<RecordingShell> shell;
    QPointer<HomePageViewController> page;
};

// Supplies main and the application object for the widgets. The include after it is needed because
// the test class with its slots is declared in this source file and not in a header.
QTEST_MAIN(HomePageTest)
#include "tst_homepage.moc"
