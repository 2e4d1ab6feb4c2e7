/*
 * Drives the development dashboards of the four product lines against a fake server and checks the
 * queries they send and the widgets they build from the replies. Most tests set a reply or fault
 * first, create one dashboard in a bare host widget through open(), wait with the QTRY macros for
 * requests or charts, and then compare. The line-switching test goes through the real home page
 * instead, because it needs the container that swaps one dashboard for another. The server's
 * request log is shared by the whole test, so a test clears it before a step whose own requests it
 * wants to count.
 */
#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/DevelopingBroadbandViewController.h"
#include "dashboards/operator/DevelopingOrvidViewController.h"
#include "dashboards/operator/DevelopingSmartPhoneViewController.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/ViewTags.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DashboardTestData;

namespace {

// Closes each expected query, which is compared byte for byte, so the order of these parameters
// counts as much as their values. sysVersion=1.0 goes with the bundle version that init() sets.
const QByteArray kLogSuffix =
    "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0&terminalType=ipad";
// One day in its two forms: the digits go into statCycle, the title onto the date button. Together
// with the tag "1" they make up a day hand-over.
const QString kDay = QStringLiteral("20130320");
const QString kDayTitle = QStringLiteral("2013年03月20日");

// Reads the clock on each call. The default format gives the statCycle form, while "yyyy年MM月"
// gives the form on the date button.
QString currentMonth(const QString& format = QStringLiteral("yyyyMM")) {
    return QDate::currentDate().toString(format);
}

// The data rows write the lines as plain numbers: 0 Corvex, 1 smartphones, 2 broadband, 3 Orvid.
// Corvex has no case of its own and comes from the default branch, as would a number outside that
// range.
DevelopingDashboard* makeLine(int line, QWidget* host) {
    switch (line) {
    case Developing::Smartphone:
        return new DevelopingSmartPhoneViewController(host);
    case Developing::Broadband:
        return new DevelopingBroadbandViewController(host);
    case Developing::Orvid:
        return new DevelopingOrvidViewController(host);
    default:
        return new SecretaryDevelopingViewController(host);
    }
}

// "type|period" texts into the queries the panels send: the period is the month parameter.
QList<QByteArray> expectedQueries(const QStringList& panels, const QString& statCycle) {
    // For example "mobileLandAdd|date" becomes the common query for mobileLandAdd, then
    // "&period=date", then the log suffix.
    QList<QByteArray> expected;
    for (const QString& panel : panels) {
        const QStringList parts = panel.split(QLatin1Char('|'));
        QByteArray query = commonQuery(parts.at(0).toUtf8(), statCycle);
        // A text without a bar splits into one part, and its query then carries no period
        // parameter at all rather than an empty one.
        if (parts.size() > 1) {
            query += "&period=" + parts.at(1).toUtf8();
        }
        expected.append(query + kLogSuffix);
    }
    // The panels load independently, so their arrival order is not fixed. sentQueries() sorts the
    // same way, which lets the two lists be compared directly.
    std::sort(expected.begin(), expected.end());
    return expected;
}

// The development dashboards lying in a container (the home's pages are in one).
QList<DevelopingDashboard*> linesIn(QWidget* host) {
    QList<DevelopingDashboard*> shown;
    // Only direct children count, so a dashboard nested deeper is left out. The visibility test
    // also drops one that is hidden but not yet deleted, and it needs the container itself to be
    // on screen.
    for (DevelopingDashboard* line : host->findChildren<DevelopingDashboard*>(Qt::FindDirectChildrenOnly)) {
        if (line->isVisible()) {
            shown.append(line);
        }
    }
    return shown;
}

} // namespace

// The four product lines' development dashboards and the switch between them.
class DevelopingTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, not just every test function, so replies, faults and logged
    // requests of one row do not reach the next. The host has to be shown, because a child of a
    // hidden widget never counts as visible.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
        host = std::make_unique<QWidget>();
        host->resize(957, 698);
        host->show();
    }
    // The widgets go before the environment makes its closing check, so no dashboard is left alive
    // to send anything after it. Resetting home does nothing in tests that never created it.
    void cleanup() {
        host.reset();
        home.reset();
        env.checkIgnoredParameters();
    }

    // isChoice is the hand-over triple: tag ("0" month, "1" day), period digits, title. The button
    // text starts with two spaces on Corvex and with four on the other lines.
    void requests_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("isChoice");
        QTest::addColumn<QString>("statCycle");
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<QString>("title");
        const QStringList month{"0", "201303", "2013年03月"};
        const QStringList day{"1", kDay, kDayTitle};
        QTest::newRow("Corvex, from the home page")
            << 0 << QStringList() << currentMonth()
            << QStringList{"mobileLandChargingGrowth|month", "mobileMoreOrLessRate|month",
                           "mobileLandAdd|date", "mobileLandTearDown|date"}
            << "  " + currentMonth("yyyy年MM月");
        QTest::newRow("Corvex, a day") << 0 << day << kDay
                                       << QStringList{"mobileLandChargingGrowth", "mobileMoreOrLessRate",
                                                      "mobileLandAdd", "mobileLandTearDown"}
                                       << "  " + kDayTitle;
        QTest::newRow("智能机, a month")
            << 1 << month << "201303"
            << QStringList{"smartphoneLandGrowth|month", "smartphoneMoreOrLessRate|month",
                           "smartphoneOutband|month", "smartphonePriceDistribute|month"}
            << "    2013年03月";
        QTest::newRow("智能机, a day") << 1 << day << kDay
                                       << QStringList{"smartphoneLandGrowth", "smartphoneMoreOrLessRate",
                                                      "smartphoneOutband", "smartphonePriceDistribute"}
                                       << "    " + kDayTitle;
        QTest::newRow("宽带, a month") << 2 << month << "201303"
                                       << QStringList{"bandChargingGrowth|month", "bandMoreOrLessRate|month",
                                                      "bandGrowth|month", "bandRateDistribute"}
                                       << "    2013年03月";
        QTest::newRow("宽带, a day") << 2 << day << kDay
                                     << QStringList{"bandChargingGrowth", "bandMoreOrLessRate", "bandGrowth",
                                                    "bandRateDistribute"}
                                     << "    " + kDayTitle;
        // Orvid has three panels where the other lines have four. Its growth panel's period text
        // is matched letter for letter, like the others.
        QTest::newRow("Orvid, a month")
            << 3 << month << "201303"
            << QStringList{"orvidChargingGrowth|month", "orvidMoreOrLessRate|month", "orvidGrowth|mouth"}
            << "    2013年03月";
        QTest::newRow("Orvid, a day")
            << 3 << day << kDay << QStringList{"orvidChargingGrowth", "orvidMoreOrLessRate", "orvidGrowth"}
            << "    " + kDayTitle;
    }
    // Each line's panels ask for the period handed over, a month with each panel's own period
    // parameter (none for the broadband ratings), a day with none.
    void requests() {
        QFETCH(int, line);
        QFETCH(QStringList, isChoice);
        QFETCH(QString, statCycle);
        QFETCH(QStringList, panels);
        DevelopingDashboard* dashboard = open(line, isChoice);
        // sentQueries() reads only what has arrived so far, so the full number of requests must be
        // in before the lists are compared.
        QTRY_COMPARE(env.server().requests(kServlet).size(), panels.size());
        QCOMPARE(sentQueries(), expectedQueries(panels, statCycle));
        QTEST(dashboard->dataBtn()->text(), "title");
        // value(0) yields an empty string for the empty hand-over, where at(0) would assert, so
        // that row falls to the month side here and in the next check.
        QCOMPARE(dashboard->segment()->selectedSegmentIndex(), isChoice.value(0) == "1" ? 1 : 0);
        QCOMPARE(dashboard->period().dayDate, isChoice.value(0) == "1" ? kDay : QString());
        QVERIFY(env.server().missingFixtures().isEmpty());
    }

    void handOverRefused_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("isChoice");
        // The order must follow the line numbers that makeLine() takes, since the loop index
        // serves as both.
        const char* lines[] = {"Corvex", "智能机", "宽带", "Orvid"};
        for (int line = 0; line < 4; ++line) {
            // Each row breaks the triple in another way: nothing at all, two entries instead of
            // three, a day tag with only the six digits of a month, and a month tag with month 13.
            QTest::addRow("%s, empty", lines[line]) << line << QStringList();
            QTest::addRow("%s, short", lines[line]) << line << QStringList{"1", kDay};
            QTest::addRow("%s, a day too short", lines[line]) << line << QStringList{"1", "201303", "x"};
            QTest::addRow("%s, not a month", lines[line]) << line << QStringList{"0", "201313", "x"};
        }
    }
    // A hand-over that is short or holds no period of its kind opens the current month.
    void handOverRefused() {
        QFETCH(int, line);
        QFETCH(QStringList, isChoice);
        DevelopingDashboard* dashboard = open(line, isChoice);
        QCOMPARE(dashboard->period().choiceTag, QString("0"));
        QCOMPARE(dashboard->period().dateDay, currentMonth());
        QCOMPARE(dashboard->segment()->selectedSegmentIndex(), 0);
        // At least three, because Orvid sends three requests and the other lines four. The loop
        // then checks whichever have arrived.
        QTRY_VERIFY(env.server().requests(kServlet).size() >= 3);
        for (const QByteArray& query : sentQueries()) {
            QVERIFY2(query.contains("&statCycle=" + currentMonth().toUtf8()), query);
        }
    }

    // 日 without a remembered day is yesterday; a day confirmed in the picker survives 月 and
    // comes back with 日; 月 is always the current month.
    void dayAndMonth() {
        DevelopingDashboard* dashboard = open(Developing::Corvex, {});
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        // Performs one change and returns the statCycle of the first request after it, joined to
        // the button text, so a single comparison covers both what was asked and what is shown.
        // The log is cleared first, so all earlier requests must already be in.
        const auto periodOfNextLoad = [this](DevelopingDashboard* shown, auto change) {
            env.server().clearRequests();
            change();
            // On failure QTRY_COMPARE leaves the enclosing function with a bare return, which a
            // lambda returning a string cannot contain. The inner lambda returns nothing and so
            // can hold it.
            [&] { QTRY_COMPARE(env.server().requests(kServlet).size(), 4); }();
            return env.server().requests(kServlet).at(0).param("statCycle") + shown->dataBtn()->text();
        };
        // The chart must exist before the switch, or the check below that it has gone would pass
        // without proving anything.
        QTRY_VERIFY(dashboard->panel(1)->findChild<NTChartView*>());
        QCOMPARE(periodOfNextLoad(dashboard,
                                  [&] {
                                      dashboard->segment()->select(1);
                                      // The charts of the earlier period go before the load.
                                      QVERIFY(!dashboard->panel(1)->findChild<NTChartView*>());
                                  }),
                 yesterday() + "  " + yesterday("yyyy年MM月dd日"));
        // Yesterday is only the fallback: showing it does not make it the remembered day.
        QVERIFY(dashboard->period().dayDate.isEmpty());
        // Five days back lies within the picker's limits and differs from yesterday, so the last
        // step can tell the remembered day from the fallback.
        const QDate picked = QDate::currentDate().addDays(-5);
        QCOMPARE(periodOfNextLoad(dashboard, [&] { dashboard->btnToOk(picked); }),
                 picked.toString("yyyyMMdd") + "  " + picked.toString("yyyy年MM月dd日"));
        QCOMPARE(periodOfNextLoad(dashboard, [&] { dashboard->segment()->select(0); }),
                 currentMonth() + "  " + currentMonth("yyyy年MM月"));
        QCOMPARE(periodOfNextLoad(dashboard, [&] { dashboard->segment()->select(1); }),
                 picked.toString("yyyyMMdd") + "  " + picked.toString("yyyy年MM月dd日"));
        // The limits are counted from the date passed in: 30 days before it up to the day before
        // it, so today itself cannot be picked.
        const PickerLimits limits = dashboard->period().pickerLimits(QDate::currentDate());
        QCOMPARE(limits.maximum, QDate::currentDate().addDays(-1));
        QCOMPARE(limits.minimum, QDate::currentDate().addDays(-30));
    }

    // The home page's development button opens the mobile line; the line list puts one line's
    // dashboard in place of another, tagged, handed the period, and only one stays; each
    // line's own row starts it again on the period it was opened with.
    void switchLines() {
        home = std::make_unique<SecretaryViewController>();
        home->show();
        QTest::mouseClick(home->button(3), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Developing));
        auto* corvex = qobject_cast<SecretaryDevelopingViewController*>(
            home->pageView(SecretaryViewController::Developing));
        QVERIFY(corvex);
        QWidget* container = corvex->parentWidget();
        QTRY_COMPARE(corvex->pos(), QPoint(0, 50));
        QCOMPARE(corvex->popBtn()->text(), QString("  Corvex"));
        // Moves to yesterday before the list opens, so the period handed to the next line differs
        // from the current month it would open on by itself.
        corvex->segment()->select(1);

        Popover* list = corvex->showPop();
        const QList<QPushButton*> rows = list->contentWidget()->findChildren<QPushButton*>();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(3)->text(), QString("Orvid "));
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        // Looked up without waiting, so the new dashboard must exist and carry its tag by the time
        // the click returns. The old one may still be there, which is why the check that only one
        // remains does wait.
        QWidget* smart = viewWithTag(container, 110002);
        QVERIFY(smart);
        QCOMPARE(qobject_cast<DevelopingDashboard*>(smart)->isChoice(),
                 QStringList({"1", yesterday(), yesterday("yyyy年MM月dd日")}));
        QTRY_COMPARE(linesIn(container),
                     QList<DevelopingDashboard*>{qobject_cast<DevelopingDashboard*>(smart)});
        QTRY_COMPARE(smart->pos(), QPoint(0, 50));

        // Starts from the smartphones, enters every line at least once and never names the line
        // already shown, since that would restart it instead of switching. It ends on broadband,
        // which the steps after the loop rely on.
        const int order[] = {Developing::Broadband,  Developing::Orvid, Developing::Corvex,
                             Developing::Smartphone, Developing::Orvid, Developing::Broadband};
        for (int row : order) {
            // The first entry is the dashboard on show, because the step before has waited until
            // just one was left.
            linesIn(container).at(0)->pickLine(row);
            QTRY_COMPARE(linesIn(container).size(), 1);
            DevelopingDashboard* shown = linesIn(container).at(0);
            QCOMPARE(viewTag(shown), Developing::kLineTags[row]);
            QCOMPARE(shown->period().dateDay, yesterday()); // the day went on from line to line
        }
        // Own line: back to the period it was opened with, whatever was chosen since.
        DevelopingDashboard* broadband = linesIn(container).at(0);
        broadband->segment()->select(0);
        QCOMPARE(broadband->period().dateDay, currentMonth());
        broadband->pickLine(Developing::Broadband);
        // The same pointer is expected: the line's own row restarts the dashboard in place and
        // creates no second one.
        QCOMPARE(linesIn(container), QList<DevelopingDashboard*>{broadband});
        QCOMPARE(broadband->period().dateDay, yesterday());
        QCOMPARE(broadband->segment()->selectedSegmentIndex(), 1);
        QCOMPARE(broadband->dataBtn()->text(), "    " + yesterday("yyyy年MM月dd日"));

        // Home takes the product lines away.
        QTest::mouseClick(home->button(1), Qt::LeftButton);
        // Waits, because the dashboards need not be gone by the time the click returns.
        QTRY_VERIFY(linesIn(container).isEmpty());
    }

    void highlight_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("item");
        QTest::newRow("Corvex") << 0 << "Corvex落地出帐净增";
        QTest::newRow("智能机") << 1 << "智能机落地出帐净增";
        // The spaces around the broadband name belong to the item text that the reply carries.
        QTest::newRow("宽带") << 2 << " 宽带落地出帐净增 ";
        QTest::newRow("Orvid") << 3 << "orvid落地出帐净增";
    }
    // The growth panel highlights the line's own net growth: the last record that names it.
    void highlight() {
        QFETCH(int, line);
        QFETCH(QString, item);
        // The item stands at positions 1 and 3, so the expected index "3" shows that a later match
        // replaces an earlier one. Each record's value is its own position.
        const QStringList names{"新装", item, "拆机", item, "净增"};
        const char* types[] = {"mobileLandChargingGrowth", "smartphoneLandGrowth", "bandChargingGrowth",
                               "orvidChargingGrowth"};
        // Set before the dashboard opens, because opening it starts the load.
        env.server().setReply(
            kServlet, types[line], replyOf(5, [&](int i) {
                return QJsonObject{{"itemName", names.at(i)}, {"grownth", QString::number(i)}};
            }));
        DevelopingDashboard* dashboard = open(line, {"0", "201303", "2013年03月"});
        // Looks the chart up afresh on every call, as there is none until the reply has been taken
        // in and the QTRY check keeps asking.
        const auto growth = [&]() -> NTChartView* { return dashboard->panel(1)->findChild<NTChartView*>(); };
        QTRY_VERIFY(growth());
        QCOMPARE(growth()->needChangeColorIndex(), QString("3"));
        QCOMPARE(growth()->xAxisLabel().size(), 5);
        QVERIFY(!growth()->isNeedShowFloatData());
    }

    void tableHeights_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("records");
        QTest::addColumn<QSize>("size");
        // The height is 25 for the header and 25 for each record, up to the limit. Three records
        // give 4 * 25 = 100, and eight would give 225 but stop at 220. On Orvid nine fit exactly
        // with 250, and twelve would need 325 but stop at 260.
        QTest::newRow("智能机, none") << 1 << 0 << QSize(400, 25);
        QTest::newRow("智能机, 3") << 1 << 3 << QSize(400, 100);
        QTest::newRow("智能机, 8") << 1 << 8 << QSize(400, 220);
        QTest::newRow("宽带, 8") << 2 << 8 << QSize(400, 220);
        QTest::newRow("Orvid, 9") << 3 << 9 << QSize(845, 250);
        QTest::newRow("Orvid, 12") << 3 << 12 << QSize(845, 260);
    }
    // The channel-type tables grow by 25 points a row up to their limit.
    void tableHeights() {
        QFETCH(int, line);
        QFETCH(int, records);
        // Indexed by line. The first entry only keeps the places aligned, since the data has no
        // Corvex row.
        const char* types[] = {"", "smartphoneOutband", "bandGrowth", "orvidGrowth"};
        env.server().setReply(kServlet, types[line], replyOf(records, [](int i) {
                                  return QJsonObject{{"chennelType", QString::number(i)}, {"total", "1"}};
                              }));
        // With no records the server answers with an empty array, and the table must still appear
        // with its header row alone.
        if (records == 0) {
            env.server().setFault(kServlet, types[line], FakeServer::Fault::EmptyArray);
        }
        DevelopingDashboard* dashboard = open(line, {"0", "201303", "2013年03月"});
        QTRY_VERIFY(dashboard->panel(3)->findChild<CustomTableView*>());
        QTEST(dashboard->panel(3)->findChild<CustomTableView*>()->size(), "size");
    }

    // The rates of the branch, the county and the area face their fixed labels with two decimals;
    // the price bands are stacked shares on a percentage axis.
    void rateAndBands() {
        auto* smart =
            static_cast<DevelopingSmartPhoneViewController*>(open(1, {"0", "201303", "2013年03月"}));
        // Both views stay null until their replies have been taken in, so nothing may be read from
        // them earlier.
        QTRY_VERIFY(smart->v2() && smart->v4());
        QCOMPARE(smart->v2()->groupData().at(0).size(), 3);
        QCOMPARE(smart->v2()->xAxisLabel(), QStringList({"支局", "县区局", "全区"}));
        QVERIFY(smart->v2()->isNeedShowFloatData());
        QCOMPARE(smart->v4()->data().chartYType, QString("0~100"));
        QCOMPARE(smart->v4()->groupData().size(), 3);
        QCOMPARE(smart->v4()->groupData().at(0).size(), 4);
        QCOMPARE(smart->v4()->data().xAxisLabel, QStringList({"支局", "县区局", "全区"}));
    }

    // The top five rise with a load of each round for the period; seven models scroll; only a
    // swipe down puts the panel away.
    void topFive() {
        auto* smart = static_cast<DevelopingSmartPhoneViewController*>(open(1, {"1", kDay, kDayTitle}));
        // The dashboard's own four requests must be in before the log is cleared, or a late one
        // would be counted among the three rounds.
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        env.server().clearRequests();
        QTest::mouseClick(smart->top5button(), Qt::LeftButton);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 3);
        for (int round = 1; round <= 3; ++round) {
            QVERIFY(sentQueries().contains(commonQuery("top5SmartType", kDay) +
                                           "&round=" + QByteArray::number(round) + kLogSuffix));
        }
        QTRY_COMPARE(smart->top5View()->pos(), QPoint(50, 330));
        // The three rounds land in any order.
        QTRY_VERIFY(smart->top5view(3)->findChild<ScrollView*>());
        QTRY_VERIFY(smart->top5view(1)->findChild<QLabel*>()); // title and rows
        QVERIFY(!smart->top5view(1)->findChild<ScrollView*>());
        for (auto direction :
             {DevelopingSmartPhoneViewController::Swipe::Up, DevelopingSmartPhoneViewController::Swipe::Left,
              DevelopingSmartPhoneViewController::Swipe::Right}) {
            smart->handleSwipeFrom(direction);
        }
        // Gives a slide that a wrong direction might have started time to move the panel, so the
        // position check after it can notice.
        QTest::qWait(20);
        QCOMPARE(smart->top5View()->pos(), QPoint(50, 330));
        QVERIFY(smart->top5View()->isVisible());
        // A drag downwards on the panel is the swipe that puts it away.
        QTest::mousePress(smart->top5View(), Qt::LeftButton, {}, QPoint(400, 40));
        QTest::mouseRelease(smart->top5View(), Qt::LeftButton, {}, QPoint(405, 160));
        QTRY_VERIFY(!smart->top5View()->isVisible());
    }

    // A round that fails says so and shows its background and title only, never the rows of the
    // opening before.
    void topFive_failedRound() {
        auto* smart = static_cast<DevelopingSmartPhoneViewController*>(open(1, {"1", kDay, kDayTitle}));
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        smart->JumpView();
        // More than one text means that rows stand beside the title. The second opening needs them
        // there, to show that a failed round clears them.
        QTRY_VERIFY(texts(smart->top5view(2)).size() > 1);
        // The fault applies only to requests with round=2, so round 1 still fills up and the last
        // check can show that one failure leaves the others alone.
        env.server().setFault(kServlet, "top5SmartType", FakeServer::Fault::Http500, {{"round", "2"}});
        smart->JumpView();
        QTRY_VERIFY(MessageStrip::current(smart->top5view(2)));
        QCOMPARE(MessageStrip::current(smart->top5view(2))->text(), QString("获取数据失败！"));
        QCOMPARE(texts(smart->top5view(2)), QStringList{"县/区局TOP5机型"});
        QVERIFY(texts(smart->top5view(1)).size() > 1);
    }

    // The development month picker reaches 365 days back and today, and opens on today.
    void monthPicker() {
        DevelopingDashboard* dashboard = open(Developing::Corvex, {});
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        CalendarPopup* picker = dashboard->datepickershow();
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->minimumDate(), today.addDays(-365));
        QCOMPARE(picker->maximumDate(), today);
        QCOMPARE(picker->period(), DatePeriod::oneDay(today));
        QVERIFY(picker->hasConfirmation());
        // The first load was waited for above, so the four requests counted next all come from the
        // confirmed pick.
        env.server().clearRequests();
        picker->pick(today.addMonths(-2));
        picker->confirm();
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        // The picker takes a full date, but the query carries only its month.
        QCOMPARE(env.server().requests(kServlet).at(0).param("statCycle"),
                 today.addMonths(-2).toString("yyyyMM"));
    }

private:
    // The texts a top-five round shows (its background has none).
    static QStringList texts(QWidget* round) {
        QStringList shown;
        for (QLabel* label : round->findChildren<QLabel*>()) {
            // The failure strip is not the round's own.
            if (label->isVisibleTo(round) && !label->text().isEmpty() && label->text() != "获取数据失败！") {
                shown.append(label->text());
            }
        }
        return shown;
    }

    // The hand-over is set before the dashboard is shown. The dashboard lives in the host and is
    // never deleted here; callers get a plain pointer that is good until cleanup() resets the
    // host.
    DevelopingDashboard* open(int line, const QStringList& isChoice) {
        DevelopingDashboard* dashboard = makeLine(line, host.get());
        dashboard->setIsChoice(isChoice);
        dashboard->move(0, 50);
        dashboard->show();
        return dashboard;
    }

    // Takes the queries logged so far without waiting, so callers wait for the expected number
    // first. The result is sorted, and its order says nothing about which request came first.
    QList<QByteArray> sentQueries() {
        QList<QByteArray> sent;
        for (int n = 0; n < env.server().requests(kServlet).size(); ++n) {
            sent.append(env.query(kServlet, n));
        }
        std::sort(sent.begin(), sent.end());
        return sent;
    }

    // Declared first and therefore destroyed last, after any widget that might still use the
    // server.
    TestEnvironment env;
    std::unique_ptr<QWidget> host;
    // Created only by switchLines(), and null in every other test.
    std::unique_ptr<SecretaryViewController> home;
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code has to be included
// below, after the class.
QTEST_MAIN(DevelopingTest)
#include "tst_developing.moc"
