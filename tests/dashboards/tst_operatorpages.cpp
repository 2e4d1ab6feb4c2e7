/*
 * Drives the operator dashboard's information, income, ranking and arrears pages against a fake
 * server and compares the requests they send and the widgets they end up with. init() gives a test
 * a fresh environment with a signed-in user, and an open…() helper then builds a page into its
 * member and waits until its first tables or figures are there. From that settled state a test
 * typically clears the server's request log, acts as the user would, and waits for the new
 * requests and tables. The log has to be cleared after the opening, because the counts and exact
 * queries would otherwise include the first loads. cleanup() destroys the pages before it asks the
 * environment for its last check. Functions ending in _data supply the rows that the test of the
 * same name fetches.
 */
#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecreataryInfoViewController.h"
#include "dashboards/operator/SecretaryArrearsViewController.h"
#include "dashboards/operator/SecretaryIncomeViewController.h"
#include "dashboards/operator/SecretaryRankViewController.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "platform/WorkerPool.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagedList.h"

#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace DashboardTestData;
using Match = FakeServer::Match;

// The pages the home page's bar opens, as the user reaches them.
class OperatorPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. The reset comes first, so
    // that the version and the sign-in are set on the clean environment. Version 1.0 is the
    // sysVersion that logSuffix() expects in the requests.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }

    // Qt Test calls this once, before the first test. Default-constructed QLocale objects are
    // Chinese from here on, whatever the machine's own setting is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }

    // Runs after a failed test too. Resetting an empty unique_ptr does nothing, so a test need not
    // say which pages it opened. The pages go before the environment's check, so no living page
    // can still act while it runs.
    void cleanup() {
        info.reset();
        rank.reset();
        income.reset();
        arrears.reset();
        home.reset();
        env.checkIgnoredParameters();
    }

    // The title's leading blanks tell the two ways of opening apart: two when the page takes over
    // the home page's day, four when it starts on its own default. The "day" row needs this, since
    // its statCycle is yesterday either way.
    void arrearsOpening_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("statCycle");
        QTest::addColumn<QString>("title");
        const QDate day = QDate::currentDate().addDays(-1);
        QTest::newRow("arrears button") << "button" << yesterday() << "    " + day.toString("yyyy年MM月dd日");
        QTest::newRow("double tap, day") << "day" << yesterday() << "  " + day.toString("yyyy年MM月dd日");
        // Six days back differs from the default of yesterday, so this row fails if the picked day
        // is not handed to the arrears page.
        const QDate picked = QDate::currentDate().addDays(-6);
        QTest::newRow("double tap, picked day")
            << "picked" << picked.toString("yyyyMMdd") << "  " + picked.toString("yyyy年MM月dd日");
        QTest::newRow("double tap, month")
            << "month" << yesterday() << "    " + day.toString("yyyy年MM月dd日");
        QTest::newRow("double tap, year") << "year" << yesterday() << "    " + day.toString("yyyy年MM月dd日");
    }
    // The arrears page opens on the home page's day only from a double tap in day mode.
    void arrearsOpening() {
        QFETCH(QString, how);
        QFETCH(QString, statCycle);
        openHome();
        if (how == "picked") {
            screenPicks(QDate::currentDate().addDays(-6));
        } else if (how == "month" || how == "year") {
            // On the home page's segment index 1 is the month and index 0 the year.
            home->segment()->select(how == "month" ? 1 : 0);
            QTRY_VERIFY(home->v1() && home->v2());
        }
        // Every load of the day picked or the period chosen has come back before the count starts.
        QVERIFY(env.answerHeld());
        env.server().clearRequests();
        if (how == "button") {
            QTest::mouseClick(home->button(4), Qt::LeftButton);
        } else {
            QTest::mouseDClick(home->customView(), Qt::LeftButton);
        }
        QTRY_VERIFY(home->pageView(SecretaryViewController::Arrears));
        auto* page =
            qobject_cast<SecretaryArrearsViewController*>(home->pageView(SecretaryViewController::Arrears));
        QVERIFY(page);
        QCOMPARE(home->addIndex(), 3);
        QVERIFY(home->button(4)->property("selected").toBool());
        // The position is waited for rather than compared at once, as the page need not be in its
        // final place when it is created.
        QTRY_COMPARE(page->pos(), QPoint(0, 50));
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        // The four loads may arrive in any order, so each is looked up by its beginning. The added
        // "&" closes the last common value, so a longer statCycle that merely starts with the
        // expected one does not match.
        for (const char* type : {"gridDeptTop15ByMoney", "gridDeptTop15ByRate", "contractDeptTop15ByMoney",
                                 "contractDeptTop15ByRate"}) {
            QTRY_VERIFY2(env.queryStartingWith(kServlet, commonQuery(type, statCycle) + "&").size() > 0,
                         type);
        }
        QTEST(page->dateBtn()->text(), "title");
        // A second press of the open page's button creates nothing.
        QTest::mouseClick(home->button(4), Qt::LeftButton);
        // Gives the event loop time to show a wrongly created second page before the pointers are
        // compared.
        QTest::qWait(20);
        QCOMPARE(home->pageView(SecretaryViewController::Arrears), page);
    }

    // A table is 25 points a row with the header counted in: 3 records give 4 * 25 = 100 and 15
    // give 16 * 25 = 400. With 20 records the height stays at 400, so further rows no longer make
    // the table taller, and with none the header's 25 remain.
    void arrearsHeights_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 25;
        QTest::newRow("three") << 3 << 100;
        QTest::newRow("fifteen") << 15 << 400;
        QTest::newRow("twenty") << 20 << 400;
    }
    void arrearsHeights() {
        QFETCH(int, records);
        env.server().setReply(kServlet, "contractDeptTop15ByRate", replyOf(records, [](int i) {
                                  return QJsonObject{{"contractNum", QString::number(i)}};
                              }));
        // The case without records goes through the server's EmptyArray fault, set before the page
        // opens because opening it sends the loads.
        if (records == 0) {
            env.server().setFault(kServlet, "contractDeptTop15ByRate", FakeServer::Fault::EmptyArray);
        }
        openArrears();
        QTRY_VERIFY(arrears->customView(4));
        QTEST(arrears->customView(4)->height(), "height");
        QCOMPARE(arrears->customView(4)->geometry().topLeft(), QPoint(15, 10));
        QCOMPARE(arrears->customView(4)->width(), 809);
    }

    // The arrows walk pages 1 to 4; each end hides its own arrow.
    void arrearsArrows() {
        openArrears();
        QVERIFY(arrears->leftButton()->isHidden() && !arrears->rightButton()->isHidden());
        for (int page = 2; page <= 4; ++page) {
            QTest::mouseClick(arrears->rightButton(), Qt::LeftButton);
            // pageNum() counts from 1 and changes with the click. currentPage() counts from 0 and
            // is waited for, since it may follow later: after the first click they are 2 and 1.
            QCOMPARE(arrears->pageNum(), page);
            QTRY_COMPARE(arrears->currentPage(), page - 1);
        }
        QVERIFY(!arrears->leftButton()->isHidden() && arrears->rightButton()->isHidden());
        // One step back from page 4 must bring the right arrow back, which the last step forward
        // had hidden.
        QTest::mouseClick(arrears->leftButton(), Qt::LeftButton);
        QCOMPARE(arrears->pageNum(), 3);
        QVERIFY(!arrears->rightButton()->isHidden());
    }

    void arrearsHandOver_data() {
        QTest::addColumn<QString>("sendDate");
        QTest::addColumn<QString>("statCycle");
        QTest::newRow("a day") << "20130511"
                               << "20130511";
        QTest::newRow("too short") << "201305" << yesterday();
        // Eight digits are not enough: 20131345 has the right length but names month 13, so the
        // page falls back to yesterday just as it does for the six digits of 201305.
        QTest::newRow("not a day") << "20131345" << yesterday();
    }
    // A handed-over day is taken only when it is one.
    void arrearsHandOver() {
        QFETCH(QString, sendDate);
        QFETCH(QString, statCycle);
        // Built here and not with openArrears(), because that helper shows the page at once and
        // the handed-over day has to be set before show(). dateDay() is compared without waiting,
        // so the day must be settled by the time show() returns.
        arrears = std::make_unique<SecretaryArrearsViewController>();
        arrears->setIssend(true);
        arrears->setSendDate(sendDate);
        arrears->show();
        QCOMPARE(arrears->dateDay(), statCycle);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
    }

    // Picking a day reloads the four pages for it and keeps the page in view.
    void arrearsPick() {
        openArrears();
        // Moves to page 2 first, so that the later check of pageNum() can tell a kept page from a
        // jump back to page 1.
        QTest::mouseClick(arrears->rightButton(), Qt::LeftButton);
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(4));
        env.server().clearRequests();
        CalendarPopup* picker = arrears->datepickershow();
        // 4380 days are twelve years of 365 days.
        QCOMPARE(picker->minimumDate(), QDate::currentDate().addDays(-4380));
        QCOMPARE(picker->maximumDate(), QDate::currentDate().addDays(-1));
        const QDate day = QDate::currentDate().addDays(-100);
        picker->pick(day);
        picker->confirm();
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), day.toString("yyyyMMdd"));
        }
        QCOMPARE(arrears->pageNum(), 2);
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(4));
        // Exactly one table on page 1 shows that the reload replaced the old table and did not lay
        // a second one over it.
        QCOMPARE(arrears->page(1)->findChildren<CustomTableView*>().size(), 1);
    }

    // The first loads: the statistics month first, then the four panels for it.
    void incomeStart_sendsTheExactRequests() {
        openIncome();
        // The month 202611 in the queries below is the fake server's answer to this request; the
        // panels cannot ask for their figures before they have it.
        QCOMPARE(env.query("JSONData"), QByteArray("sType=ios&queryType=QStatCycleId") + logSuffix());
        for (const QByteArray& query : {commonQuery("incomeStruct", "202611") + "&period=month",
                                        commonQuery("incomeFinishRateRank", "202611") + "&type=1",
                                        commonQuery("incomeChange", "202611") + "&type=1",
                                        commonQuery("incomeChange", "202611") + "&type=2"}) {
            // The lookup goes by the beginning, and the comparison then covers the whole query, so
            // an extra, missing or reordered parameter fails too.
            QCOMPARE(env.queryStartingWith(kServlet, query), query + logSuffix());
        }
        QCOMPARE(income->dataBtn()->text(), QString("  2026年11月"));
        QCOMPARE(income->customView()->height(), 150);
        // One group with two bars, in the order of the labels checked next: 1520.5 belongs to 本年
        // and 1432.1 to 去年.
        QCOMPARE(income->transverse(2)->data().groupData, ChartGroups{QVariantList({1520.5, 1432.1})});
        QCOMPARE(income->transverse(2)->data().yAxisLabel, QStringList({"本年", "去年"}));
        QCOMPARE(income->transverse(1)->data().showColorRow, QStringList({"0"}));
    }

    // The figures are the signed-in area's own: the sample's hall (320105) shows its year, not the
    // branch's, and finds itself marked in the same city ranking.
    void incomeStart_showsTheSignedInAreasFigures_data() {
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QVariantList>("years"); // this year, last year
        QTest::addColumn<QStringList>("highlighted");
        // The highlighted entries are bar indexes written as text and counted from 0, so "0" is
        // the first bar and "3" the fourth.
        QTest::newRow("branch") << "320102" << QVariantList({1520.5, 1432.1}) << QStringList{"0"};
        QTest::newRow("hall") << "320105" << QVariantList({1216.4, 1145.68}) << QStringList{"3"};
    }

    void incomeStart_showsTheSignedInAreasFigures() {
        QFETCH(QString, areaId);
        QFETCH(QVariantList, years);
        // Replaces the session stored by init(), and must do so before the page opens and asks
        // with the signed-in area. logSuffix() is fixed to area 320102 and would not fit the
        // hall's row, so only the areaId parameter is looked for here.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(areaId, QStringLiteral("S20001"),
                                                                     QStringLiteral("M5001"), kLatnId));
        openIncome();
        QVERIFY(env.queryStartingWith(kServlet, "sType=ios&QType=incomeChange")
                    .contains("&areaId=" + areaId.toUtf8() + "&"));
        QCOMPARE(income->transverse(2)->data().groupData, ChartGroups{years});
        QTEST(income->transverse(1)->data().showColorRow, "highlighted");
    }

    void incomeRanking_data() {
        // The query column packs two parameters into one value: the part before "&" is the QType
        // and the part after it the type parameter. The test splits them, because the common
        // parameters stand between them in the real request.
        QTest::addColumn<int>("peer");
        QTest::addColumn<int>("measure");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QStringList>("highlighted");
        QTest::addColumn<int>("chartHeight");
        QTest::newRow("同分局, 完成率")
            << 0 << 0 << QByteArray("incomeFinishRateRank&type=1") << QStringList{"0"} << 450;
        QTest::newRow("同分局, 同比增幅")
            << 0 << 1 << QByteArray("incomeGrownRateRank&type=1") << QStringList{"0"} << 648;
        QTest::newRow("同档, 完成率")
            << 1 << 0 << QByteArray("incomeFinishRateRank&type=2") << QStringList{"0"} << 450;
        QTest::newRow("同档, 同比增幅")
            << 1 << 1 << QByteArray("incomeGrownRateRank&type=2") << QStringList{"0"} << 567;
    }
    // Each pair of choices sends its own type; the own area's bars are highlighted, and more
    // than six bars make the chart 90 points a bar.
    void incomeRanking() {
        QFETCH(int, peer);
        QFETCH(int, measure);
        QFETCH(QByteArray, query);
        openIncome();
        env.server().clearRequests();
        // The peers are set without a tap and the measure through select(). One request is
        // expected for the pair, carrying both choices, even where both differ from the defaults.
        // The row 0, 0 repeats the defaults and still has to send its request.
        income->segment1()->setSelectedSegmentIndex(peer);
        income->segment2()->select(measure);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 1);
        const QList<QByteArray> parts = query.split('&');
        QCOMPARE(env.query(kServlet), QByteArray("sType=ios&QType=" + parts[0] +
                                                 "&latnId=025&areaId=320102"
                                                 "&statCycle=202611&" +
                                                 parts[1]) +
                                          logSuffix());
        QTRY_VERIFY(income->transverse(1));
        QTEST(income->transverse(1)->data().showColorRow, "highlighted");
        QTEST(income->transverse(1)->height(), "chartHeight");
        // Counts direct children only, so scroll views nested deeper do not matter. A second one
        // would mean that the old chart was left in the panel under the new one.
        QCOMPARE(income->panel(2)->findChildren<ScrollView*>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    // The switches choose a ranking each, tapped as the user taps them: the peers differ between
    // 同分局 and 同档, the measure between 完成率 and 同比增幅, and the own branch keeps its figure
    // among either peers. The two change panels show figures of their own.
    void incomeChoices_eachAnswersItsOwn() {
        openIncome();
        QCOMPARE(income->transverse(2)->data().groupData, ChartGroups{QVariantList({1520.5, 1432.1})});
        QCOMPARE(income->transverse(3)->data().groupData, ChartGroups{QVariantList({1386.2, 1298.75})});
        QMap<QString, QStringList> shown; // "type/peers" -> "branch rate" per bar
        // Turns the chart now shown into texts such as "玄武区分局 95" and files them under the choice.
        // value() gives an empty entry where a label has no figure, so a short answer cannot read
        // out of range. A failing QVERIFY2 leaves only this lambda; the choice is then not
        // inserted, and the comparison of the keys below fails as well.
        const auto read = [&](const QString& choice) {
            QStringList bars;
            const ChartData& data = income->transverse(1)->data();
            for (int i = 0; i < data.yAxisLabel.size(); ++i) {
                bars.append(data.yAxisLabel.at(i) + ' ' + data.groupData.value(0).value(i).toString());
            }
            QVERIFY2(!shown.values().contains(bars), qPrintable(choice + " shows another choice's ranking"));
            shown.insert(choice, bars);
        };
        read("incomeFinishRateRank/1");
        // 同比增幅, then 同档, then 完成率: each tap sends its own pair and shows its answer.
        const std::pair<DashboardSegment*, int> taps[] = {
            {income->segment2(), 1}, {income->segment1(), 1}, {income->segment2(), 0}};
        for (const auto& [control, index] : taps) {
            env.server().clearRequests();
            QTest::mouseClick(control->item(index), Qt::LeftButton);
            QTRY_COMPARE(env.server().requests(kServlet).size(), 1);
            // The key is built from the request that was really sent and not from the tap, so the
            // comparison of the keys also proves that each tap asked for the pair it stands for.
            const FakeServer::Request asked = env.server().requests(kServlet).first();
            QTRY_VERIFY(income->transverse(1));
            read(asked.param("QType") + '/' + asked.param("type"));
        }
        // QMap returns its keys sorted, so the expected list is alphabetical and does not follow
        // the order of the taps.
        QCOMPARE(shown.keys(), QStringList({"incomeFinishRateRank/1", "incomeFinishRateRank/2",
                                            "incomeGrownRateRank/1", "incomeGrownRateRank/2"}));
        QCOMPARE(shown.value("incomeFinishRateRank/2").first(), QString("玄武区分局 95"));
        QCOMPARE(shown.value("incomeFinishRateRank/1").first(), QString("玄武区分局 95"));
        QVERIFY(!shown.value("incomeFinishRateRank/1").contains("鼓楼区分局 93.5"));
    }

    // The year reloads the structure alone for the statistics month; back on the month, the
    // picked month returns.
    void incomeYearAndBack() {
        openIncome();
        // A month is picked first, so that the test can tell whether the page returns to the
        // user's own choice or to the statistics month.
        const QDate picked = QDate::currentDate().addMonths(-3);
        pickAndConfirm(income->datepickershow(), picked);
        QTRY_VERIFY(income->customView() && income->transverse(1) && income->transverse(3));
        env.server().clearRequests();
        income->segment()->select(0);
        // Choosing a period takes the old table away at once, so a table seen here is the new one.
        // The count can then be exact: one request, for the structure alone.
        QTRY_VERIFY(income->customView());
        QCOMPARE(env.server().requests(kServlet).size(), 1);
        QCOMPARE(env.query(kServlet), commonQuery("incomeStruct", "202611") + "&period=year" + logSuffix());
        // In year mode the page offers no picker, and datepickershow() returns null.
        QVERIFY(!income->datepickershow());
        env.server().clearRequests();
        income->segment()->select(1);
        QTRY_VERIFY(income->customView());
        QCOMPARE(env.query(kServlet),
                 commonQuery("incomeStruct", picked.toString("yyyyMM")) + "&period=month" + logSuffix());
        QCOMPARE(income->dataBtn()->text(), "  " + picked.toString("yyyy年MM月"));
    }

    // The year picked while the month's structure is still on its way: the month's table, come
    // while the statistics month is read, is dropped, and the table shows the year's rows.
    void incomeYear_dropsTheLateMonthStructure() {
        openIncome();
        // Limits the reply and the hold below to the month's structure, so the year's request for
        // the same incomeStruct is answered as usual.
        const Match month{{"period", "month"}};
        // One recognisable row makes the late table 2 * 25 = 50 points high, against 150 for the
        // year's table, so the height alone tells which of them is shown.
        env.server().setReply(
            kServlet, "incomeStruct",
            replyOf(1,
                    [](int) {
                        return QJsonObject{{"incomeItem", "1"}, {"incomeItemDetail", "迟到的月"}};
                    }),
            month);
        // The hold is set only after openIncome(), which waits for the structure table and would
        // time out with the answer held back.
        env.hold(kServlet, "incomeStruct", month);
        env.server().clearRequests();
        pickAndConfirm(income->datepickershow(), QDate::currentDate().addMonths(-2));
        // The month's structure waits at the server before the year is chosen.
        const auto monthStructureAsked = [this] {
            const auto asked = env.server().requests(kServlet);
            return std::any_of(asked.begin(), asked.end(), [](const FakeServer::Request& request) {
                return FakeServer::queryType(request.params) == "incomeStruct" &&
                       request.param("period") == "month";
            });
        };
        QTRY_VERIFY(monthStructureAsked());
        // Choosing the year reads the statistics month again. Holding that answer too keeps the
        // page between the two periods, which is the moment when the late month's table could slip
        // in.
        env.hold("JSONData", "QStatCycleId");
        const auto statMonthsAsked = [this] {
            const auto asked = env.server().requests("JSONData");
            return std::count_if(asked.begin(), asked.end(), [](const FakeServer::Request& request) {
                return request.param("queryType") == "QStatCycleId";
            });
        };
        // Compared as a difference, so the test does not depend on how many such requests the log
        // already holds.
        const auto before = statMonthsAsked();
        income->segment()->select(0);
        QTRY_COMPARE(statMonthsAsked(), before + 1);
        // The month's answer comes while the statistics month is still read, which holds the only
        // busy thread.
        env.server().release(kServlet, "incomeStruct");
        // One busy thread means that the released month answer has been worked off and only the
        // held read is left. Checking earlier could pass simply because the late answer had not
        // arrived yet.
        QTRY_COMPARE(WorkerPool::busyCount(), 1);
        // Delivers what the finished worker has posted to the page. Without it the missing table
        // below would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY(!income->customView());
        env.release();
        QTRY_VERIFY(income->customView());
        QCOMPARE(env.server().requests(kServlet).last().param("period"), QString("year"));
        QCOMPARE(income->customView()->height(), 25 * 6); // the year's five rows under the header
        // Looks once more after a pause, so a late table that replaced the year's rows afterwards
        // would be noticed.
        QTest::qWait(100);
        QCOMPARE(income->customView()->height(), 25 * 6);
    }

    // The reply "[]" and the reply "500" are marks that the test turns into faults; the others are
    // sent as they stand. A month is accepted with blanks around it or as a JSON number, while a
    // text as short as "20" counts as unreadable. The told column says whether the strip must
    // appear.
    void statMonth_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("told");
        const QString previous = QDate::currentDate().addMonths(-1).toString("yyyyMM");
        QTest::newRow("no records") << QByteArray("[]") << previous << true;
        QTest::newRow("server error") << QByteArray("500") << previous << true;
        QTest::newRow("too short") << QByteArray(R"([{"keyId":"20"}])") << previous << true;
        QTest::newRow("blanks around") << QByteArray(R"([{"keyId":" 201305 "}])") << "201305" << false;
        QTest::newRow("a number") << QByteArray(R"([{"keyId":201305}])") << "201305" << false;
    }
    // A statistics month that is none gives the previous calendar month, and the strip says that
    // the month could not be read; income, ranking and user numbers alike.
    void statMonth() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, month);
        QFETCH(bool, told);
        if (reply == "[]") {
            env.server().setFault("JSONData", "QStatCycleId", FakeServer::Fault::EmptyArray);
        } else if (reply == "500") {
            env.server().setFault("JSONData", "QStatCycleId", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("JSONData", "QStatCycleId", reply);
        }
        openIncome();
        // On this page dateDay() holds a month of the form yyyyMM, not a day.
        QCOMPARE(income->dateDay(), month);
        QCOMPARE(env.server().requests(kServlet).first().param("statCycle"), month);
        QCOMPARE(bool(MessageStrip::current(income.get())), told);
        if (told) {
            QCOMPARE(MessageStrip::current(income.get())->text(), QString("获取数据失败！"));
        }
        // The ranking page opens under the same server setting while the income page still lives.
        // The strip is asked for by page, so the income page's message cannot stand in for the
        // ranking's.
        openRank();
        QCOMPARE(rank->dateString(), month);
        QCOMPARE(bool(MessageStrip::current(rank.get())), told);
    }

    // A month pick on the income page reloads all four panels for that month.
    void incomeMonthPick_reloadsFourPanels() {
        openIncome();
        env.server().clearRequests();
        const QDate picked = QDate::currentDate().addMonths(-5);
        pickAndConfirm(income->datepickershow(), picked);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        QStringList sent;
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), picked.toString("yyyyMM"));
            // A query carries either type or period and the absent one adds nothing, which gives
            // entries such as "incomeChange/2" and "incomeStruct/month".
            sent.append(request.param("QType") + "/" + request.param("type") + request.param("period"));
        }
        // The four loads reach the server in no fixed order, so the list is sorted before it is
        // compared.
        sent.sort();
        QCOMPARE(sent, QStringList({"incomeChange/1", "incomeChange/2", "incomeFinishRateRank/1",
                                    "incomeStruct/month"}));
        QTRY_VERIFY(income->customView() && income->transverse(1) && income->transverse(2) &&
                    income->transverse(3));
    }

    // The limits are days relative to today: -1 is yesterday, 0 is today, and -4380 is twelve
    // years of 365 days back.
    void pickerLimits_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("earliest");
        QTest::addColumn<int>("latest");
        QTest::newRow("information, three days") << "info" << -3 << -1;
        QTest::newRow("income, 360 days to today") << "income" << -360 << 0;
        QTest::newRow("ranking, 360 days to today") << "rank" << -360 << 0;
        QTest::newRow("arrears, twelve years") << "arrears" << -4380 << -1;
    }
    // Each page's picker, counted from the moment it opens, with 确定 and 取消; a day past
    // the limits is not taken.
    void pickerLimits() {
        QFETCH(QString, page);
        QFETCH(int, earliest);
        QFETCH(int, latest);
        CalendarPopup* picker = nullptr;
        if (page == "info") {
            openInfo();
            picker = info->datepickershow();
        } else if (page == "income") {
            openIncome();
            picker = income->datepickershow();
        } else if (page == "rank") {
            openRank();
            picker = rank->datepickershow();
        } else {
            openArrears();
            picker = arrears->datepickershow();
        }
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->minimumDate(), today.addDays(earliest));
        QCOMPARE(picker->maximumDate(), today.addDays(latest));
        QVERIFY(picker->hasConfirmation());
        // The period is noted before the two refused picks, one day beyond each limit, and must be
        // unchanged after them. With a latest of 0, for example, tomorrow is refused.
        const DatePeriod shown = picker->period();
        picker->pick(today.addDays(latest + 1));
        picker->pick(today.addDays(earliest - 1));
        QCOMPARE(picker->period(), shown);
        picker->dismiss();
    }

    // Rows are 25 points high and the header counts as one. The structure has 10 * 25 = 250 for 9
    // records, but 10 records would need 275 and get 260. The ranking has 15 * 25 = 375 for 14
    // records, but 15 would need 400 and get 380.
    void tableCaps_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("height");
        QTest::newRow("structure, 9") << "income" << 9 << 250;
        QTest::newRow("structure, 10") << "income" << 10 << 260;
        QTest::newRow("structure, 40") << "income" << 40 << 260;
        QTest::newRow("total ranking, 14") << "rank" << 14 << 375;
        QTest::newRow("total ranking, 15") << "rank" << 15 << 380;
        QTest::newRow("total ranking, 60") << "rank" << 60 << 380;
    }
    // The income structure stops growing at 260 points, the total ranking at 380; they scroll.
    void tableCaps() {
        QFETCH(QString, page);
        QFETCH(int, records);
        // One record serves both pages, with a field for the structure table and one for the
        // ranking table.
        const auto make = [](int i) {
            return QJsonObject{{"incomeItem", QString::number(i)}, {"subStation", "x"}};
        };
        env.server().setReply(kServlet, page == "income" ? "incomeStruct" : "totalRanking",
                              replyOf(records, make));
        CustomTableView* table = nullptr;
        if (page == "income") {
            openIncome();
            table = income->customView();
        } else {
            openRank();
            table = rank->customView(1);
        }
        QTEST(table->height(), "height");
    }

    // The ranking page's 返回 takes it away; 排名 then opens a new one.
    void rankBackAndAgain() {
        openHome();
        QTest::mouseClick(home->button(6), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Rank));
        // A QPointer turns null when its widget is destroyed, so waiting for it proves that the
        // page was deleted and not merely hidden. The plain pointer taken from it below must not
        // be used after the click on 返回.
        QPointer<QWidget> first = home->pageView(SecretaryViewController::Rank);
        auto* page = qobject_cast<SecretaryRankViewController*>(first.data());
        QTRY_VERIFY(page->customView(1) && page->customView(2) && page->customView(3));
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!first);
        QTest::mouseClick(home->button(6), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Rank));
        QCOMPARE(home->addIndex(), 5);
        auto* again =
            qobject_cast<SecretaryRankViewController*>(home->pageView(SecretaryViewController::Rank));
        QVERIFY(again);
        QTRY_VERIFY(again->customView(1));
        // Asks whether the new page would show within the home page; a page created but left
        // hidden fails here.
        QVERIFY(again->isVisibleTo(home.get()));
    }

    // A channel type picked while the tables load: the three panels stay empty.
    void rankChannelType_dropsLoadsUnderWay() {
        openRank();
        env.hold(kServlet, "*"); // until the channel type is picked
        pickAndConfirm(rank->datepickershow(), QDate::currentDate().addMonths(-1));
        rank->segment()->select(1);
        QVERIFY(rank->showPop());
        rank->pickChannelType(0);
        // Lets the held answers come back after the channel type was picked. Only then do the
        // empty panels show that the page dropped them.
        QVERIFY(env.answerHeld());
        QVERIFY(!rank->customView(1) && !rank->customView(2) && !rank->customView(3));
        // Looks into the panel itself, as a table could have been added there without customView()
        // knowing of it.
        QVERIFY(!rank->panel(1)->findChild<CustomTableView*>());
    }

    // The first loads, the own branch's rows, and the heights of the three tables.
    void rankStart() {
        openRank();
        for (const QByteArray& query :
             {commonQuery("totalRanking", "202611") + "&type=1", commonQuery("rankingChanging", "202611"),
              commonQuery("compareScore", "202611")}) {
            // Two of the three queries have no parameter of their own, so the log suffix follows
            // the common part directly. Adding its first name to the lookup keeps a query with an
            // extra parameter from matching.
            QCOMPARE(env.queryStartingWith(kServlet, query + "&queryAreaId"), query + logSuffix());
        }
        QCOMPARE(rank->showDate()->text(), QString("2026年11月"));
        // Nine rows of 25 points including the header, below the 380 at which this table stops
        // growing.
        QCOMPARE(rank->customView(1)->height(), 225);
        QCOMPARE(rank->customView(1)->width(), 530);
        QCOMPARE(rank->customView(2)->height(), 260);
        QCOMPARE(rank->customView(3)->height(), 100);
    }

    // Index 0 is the group the page opens with, and choosing it again must still send a request.
    // The highlighted rows count from 1 for the first row under the header, as highlightedRows()
    // numbers them.
    void rankPeerGroup_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QStringList>("highlighted");
        QTest::newRow("同档") << 1 << QByteArray("2") << QStringList{"1"};
        QTest::newRow("同分局") << 0 << QByteArray("1") << QStringList{"1"};
    }
    // The peer group reloads the total ranking alone.
    void rankPeerGroup() {
        QFETCH(int, index);
        QFETCH(QByteArray, type);
        openRank();
        env.server().clearRequests();
        // Follows the second table, which must outlive the reload; had the page rebuilt it, the
        // pointer would be null at the end.
        QPointer<CustomTableView> change = rank->customView(2);
        rank->segment()->select(index);
        QTRY_VERIFY(rank->customView(1));
        QCOMPARE(env.server().requests(kServlet).size(), 1);
        QCOMPARE(env.query(kServlet), commonQuery("totalRanking", "202611") + "&type=" + type + logSuffix());
        QTEST(highlightedRows(rank->customView(1)), "highlighted");
        QVERIFY(change);
    }

    // A month pick reloads the total ranking and the comparison; a channel type empties the
    // three panels and asks nothing.
    void rankMonthAndChannelType() {
        openRank();
        env.server().clearRequests();
        QPointer<CustomTableView> change = rank->customView(2);
        const QDate picked = QDate::currentDate().addMonths(-2);
        pickAndConfirm(rank->datepickershow(), picked);
        QTRY_VERIFY(rank->customView(1) && rank->customView(3));
        // Only two requests are expected: the change table does not depend on this pick, and the
        // checks below make sure that it is neither asked for nor rebuilt.
        QTRY_COMPARE(env.server().requests(kServlet).size(), 2);
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), picked.toString("yyyyMM"));
            QVERIFY(request.param("QType") != "rankingChanging");
        }
        QCOMPARE(rank->customView(2), change.data());
        env.server().clearRequests();
        QVERIFY(rank->showPop());
        rank->pickChannelType(3);
        // Nothing can be waited for when no request is expected, so the pause gives a wrong one
        // time to reach the server before the count.
        QTest::qWait(50);
        QVERIFY(!rank->customView(1) && !rank->customView(2) && !rank->customView(3));
        QCOMPARE(env.server().requests(kServlet).size(), 0);
    }

    // Income, rank, income: three pages created, each on its own default; the open page's
    // button creates nothing; home takes them all away.
    void barOpensNewPages() {
        openHome();
        QTest::mouseClick(home->button(2), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Income));
        QPointer<QWidget> first = home->pageView(SecretaryViewController::Income);
        QTest::mouseClick(home->button(2), Qt::LeftButton);
        QTest::qWait(30);
        QCOMPARE(home->pageView(SecretaryViewController::Income), first.data());
        QTest::mouseClick(home->button(6), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Rank));
        // Opening the ranking destroys the income page, which may happen a little after the new
        // page is there.
        QTRY_VERIFY(!first);
        QCOMPARE(home->addIndex(), 5);
        QTest::mouseClick(home->button(2), Qt::LeftButton);
        QTRY_VERIFY(home->pageView(SecretaryViewController::Income));
        QVERIFY(home->pageView(SecretaryViewController::Income) != first.data());
        QTRY_VERIFY(!home->pageView(SecretaryViewController::Rank));
        QTest::mouseClick(home->button(1), Qt::LeftButton);
        QTRY_VERIFY(!home->pageView(SecretaryViewController::Income));
        // Index 0 stands for the home page with nothing opened over it; its own views must have
        // survived the pages.
        QCOMPARE(home->addIndex(), 0);
        QVERIFY(home->v1() && home->customView());
    }

    // The fraction is cut and not rounded: 1234567.89 gives 1,234,567, where rounding would end in
    // 568. A text that starts with a number keeps that number, so "12万" gives 12, and anything
    // without one gives 0.
    void infoFormats_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction cut") << "1234567.89"
                                      << "1,234,567";
        QTest::newRow("small") << "7"
                               << "7";
        QTest::newRow("not a number") << "abc"
                                      << "0";
        QTest::newRow("blank") << ""
                               << "0";
        QTest::newRow("number first") << "12万"
                                      << "12";
    }
    void infoFormats() {
        QFETCH(QString, value);
        QTEST(SecreataryInfoViewController::changeformat(value), "shown");
    }

    // 1 January has to wrap around to 12月 instead of giving a month 0. A text too short to be a
    // day is replaced by yesterday, so the expected month is the one before yesterday's.
    void infoPreviousMonth_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::newRow("14 March") << "20130314"
                                  << "2月";
        QTest::newRow("1 January") << "20130101"
                                   << "12月";
        QTest::newRow("too short") << "2013"
                                   << QString("%1月").arg(
                                          QDate::currentDate().addDays(-1).addMonths(-1).month());
    }
    void infoPreviousMonth() {
        QFETCH(QString, day);
        QTEST(SecreataryInfoViewController::previousMonth(day), "month");
    }

    // The values are what follows the caption in each line. No records is a valid answer and gives
    // zeros without a strip, whereas a failed request leaves the captions bare and shows the
    // strip.
    void infoSummary_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("strip");
        QTest::newRow("figures") << FakeServer::Fault::None
                                 << QStringList{"1,234,567元", "15,432,100元", "26个", "14个", "4个"}
                                 << false;
        QTest::newRow("no records") << FakeServer::Fault::EmptyArray
                                    << QStringList{"0元", "0元", "0个", "0个", "0个"} << false;
        QTest::newRow("failed") << FakeServer::Fault::Http500 << QStringList{"", "", "", "", ""} << true;
    }
    // The summary asks for yesterday; the figures, zeros for no data, the failure text for a
    // failure.
    void infoSummary() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QStringList, values);
        QFETCH(bool, strip);
        // Set before the page opens, since opening it already sends the summary request.
        env.server().setFault("JSONOperHomePage", "queryOperHomePage", fault);
        openInfo();
        QCOMPARE(env.query("JSONOperHomePage"),
                 "sType=ios&QType=queryOperHomePage&latnId=025&areaId=320102&statCycle=" +
                     yesterday().toUtf8() + "&ePageNum=20&bPageNum=0" + logSuffix());
        // The first caption names the month before the day asked for: for 20130314 it would read "
        // 2月收入：".
        const QString month = SecreataryInfoViewController::previousMonth(yesterday());
        const QStringList captions{"  " + month + "收入：", "  年累计收入：", "  新增用户：", "  减少用户：",
                                   "  用户投诉："};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(info->showTitleArray().at(i), captions.at(i) + values.at(i));
        }
        QCOMPARE(bool(MessageStrip::current(info.get())), strip);
        if (strip) {
            QCOMPARE(MessageStrip::current(info.get())->text(), QString("获取数据失败！"));
        }
    }

    // A user figure lists its subscribers from page 1; each pull appends the next page; an
    // empty page ends the list and keeps the rows. A day pick takes the list away.
    void infoList() {
        openInfo();
        // Section 1 holds the user figures. Its row 1 is stored as "2" and sent as flag=2, so both
        // count from 1.
        info->didSelectSummaryRow(1, 1);
        QCOMPARE(SettingsStore::string("secretaryInfo"), QString("2"));
        QTRY_COMPARE(info->listArray().size(), 10);
        QCOMPARE(env.query("JSONServ"), "QType=QServListByArea&latnId=025&flag=2&statCycleId=" +
                                            yesterday().toUtf8() + "&areaId=320102&pageNum=1" + logSuffix());
        PullingRefreshTableView* table = info->list()->table();
        // A pull at the top also fetches the next page and adds it to the rows: 10 and then 4 more
        // make 14.
        info->list()->pullingTableViewDidStartRefreshing(table);
        QTRY_COMPARE(info->listArray().size(), 14);
        QCOMPARE(env.server().requests("JSONServ").last().param("pageNum"), QString("2"));
        // The third page is empty, so the message appears while the 14 rows stay.
        info->list()->pullingTableViewDidStartLoading(table);
        QTRY_COMPARE(info->list()->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(info->listArray().size(), 14);
        const QDate day = QDate::currentDate().addDays(-2);
        pickAndConfirm(info->datepickershow(), day);
        // Checked without waiting: the list has to be empty as soon as the day is confirmed,
        // before the new summary arrives.
        QVERIFY(info->listArray().isEmpty());
        QVERIFY(!info->list()->table() || info->list()->table()->isHidden());
        QTRY_COMPARE(env.server().requests("JSONOperHomePage").size(), 2);
        QCOMPARE(env.server().requests("JSONOperHomePage").last().param("statCycle"),
                 day.toString("yyyyMMdd"));
    }

    void infoFigures_openAsManyRowsOfTheArea_data() {
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QString>("district"); // every subscriber's address lies in it
        QTest::newRow("branch") << "320102"
                                << "玄武区";
        QTest::newRow("hall") << "320105"
                              << "建邺区";
    }
    // Each user figure tapped lists its own subscribers, of the signed-in area, as many as the
    // figure says, all pages together.
    void infoFigures_openAsManyRowsOfTheArea() {
        QFETCH(QString, areaId);
        QFETCH(QString, district);
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(areaId, QStringLiteral("S20001"),
                                                                     QStringLiteral("M5001"), kLatnId));
        openInfo();
        QStringList firstRows;
        for (int row = 0; row < 3; ++row) {
            QPushButton* figure = info->summaryRow(1, row);
            // Takes the part after the full-width colon, so "  新增用户：26个" gives "26个".
            const QString count = figure->text().section(QStringLiteral("："), 1);
            QVERIFY2(count.endsWith("个"), qPrintable(figure->text()));
            env.server().clearRequests();
            QTest::mouseClick(figure, Qt::LeftButton);
            QTRY_VERIFY(!info->listArray().isEmpty());
            // The requests were cleared just before the tap, so the first one is this figure's
            // own. Rows count from 0 and flags from 1.
            QCOMPARE(env.server().requests("JSONServ").first().param("flag"), QString::number(row + 1));
            PullingRefreshTableView* table = info->list()->table();
            // Loads page after page until the end text appears. Every round has to bring rows or
            // that text; otherwise the QTRY_VERIFY fails and leaves the test, so the loop cannot
            // run on without progress.
            while (info->list()->lastMessage() != PagingState::endText()) {
                const qsizetype before = info->listArray().size();
                info->list()->pullingTableViewDidStartLoading(table);
                QTRY_VERIFY(info->list()->lastMessage() == PagingState::endText() ||
                            info->listArray().size() > before);
            }
            QCOMPARE(QString::number(info->listArray().size()) + "个", count);
            for (const QJsonObject& subscriber : info->listArray()) {
                QVERIFY2(subscriber.value("servAddr").toString().startsWith(district),
                         qPrintable(subscriber.value("servAddr").toString()));
            }
            firstRows.append(info->listArray().first().value("accNbr").toString());
        }
        // Three different first numbers remain only if the three figures opened three different
        // lists.
        firstRows.removeDuplicates();
        QCOMPARE(firstRows.size(), 3);
    }

    // A picked user row stays highlighted until the summary reloads; income rows show no colour.
    void infoPickedRow_highlighted() {
        openInfo();
        // Renders the button and reads one pixel near its upper right corner, so the colour is the
        // one really painted and not a property of the widget.
        const auto colourOf = [](QPushButton* row) {
            return row->grab().toImage().pixelColor(row->width() - 8, 4);
        };
        QPushButton* lost = info->summaryRow(1, 1);
        QPushButton* added = info->summaryRow(1, 0);
        QPushButton* incomeRow = info->summaryRow(0, 0);
        // The plain colours are read before anything is picked, as the later checks compare
        // against them.
        const QColor plainLost = colourOf(lost);
        const QColor plainIncome = colourOf(incomeRow);
        info->didSelectSummaryRow(1, 1);
        QCOMPARE(colourOf(lost), QColor(0, 110, 230));
        QVERIFY(colourOf(added) != QColor(0, 110, 230));
        info->didSelectSummaryRow(1, 0);
        QCOMPARE(colourOf(added), QColor(0, 110, 230));
        QCOMPARE(colourOf(lost), plainLost);
        // Picking an income row must clear the user row's highlight without taking one itself.
        info->didSelectSummaryRow(0, 0);
        QCOMPARE(colourOf(incomeRow), plainIncome);
        QVERIFY(colourOf(added) != QColor(0, 110, 230));
        info->didSelectSummaryRow(1, 1);
        pickAndConfirm(info->datepickershow(), QDate::currentDate().addDays(-2));
        QTRY_COMPARE(env.server().requests("JSONOperHomePage").size(), 2);
        // The request having been sent does not mean that its answer is in, so the end of the
        // loading is awaited as well before the colour is read.
        QTRY_VERIFY(!LoadRoad::isLoading(info.get(), "summary"));
        QCOMPARE(colourOf(lost), plainLost);
    }

private:
    // Confirms through the real button, found by its object name, and so also covers the popup's
    // own wiring. A null picker marks the test as failed, but by default the macro returns only
    // from this helper and the caller goes on; the same holds for the waits in the open…()
    // helpers.
    static void pickAndConfirm(CalendarPopup* picker, const QDate& day) {
        QVERIFY(picker);
        picker->pick(day);
        QTest::mouseClick(picker->findChild<QPushButton*>("btnToOk"), Qt::LeftButton);
    }

    void openInfo() {
        info = std::make_unique<SecreataryInfoViewController>();
        info->show();
        QTRY_VERIFY(!LoadRoad::isLoading(info.get(), "summary"));
        // The end of the loading is not enough by itself: the first title must be filled too,
        // since tests read the titles straight afterwards.
        QTRY_VERIFY(!info->showTitleArray().first().isEmpty());
    }

    // The rows drawn over the highlight colour, read from the rendered table.
    static QStringList highlightedRows(CustomTableView* table) {
        // Row 0 is the header and is skipped. The sample lies 2 pixels in and 3 below the row's
        // top, so row 1 is read at y = 28. In a table 225 high the last row read is 8, at y = 203,
        // because row 9 would need y = 228. The coordinates are image pixels and match the table's
        // points only at a device pixel ratio of 1.
        const QImage image = table->grab().toImage();
        QStringList rows;
        for (int row = 1; row * 25 + 3 < image.height(); ++row) {
            if (QColor(image.pixel(2, row * 25 + 3)) == QColor(102, 153, 204)) {
                rows.append(QString::number(row));
            }
        }
        return rows;
    }

    void openRank() {
        rank = std::make_unique<SecretaryRankViewController>();
        rank->show();
        // The three tables stand for the three first loads; once they are there, a test can clear
        // the request log without a straggler landing in it.
        QTRY_VERIFY(rank->customView(1) && rank->customView(2) && rank->customView(3));
    }

    // The end of the logged requests for the user signed in by init(). The values are fixed, so a
    // test that stores a session for another area cannot compare with it.
    static QByteArray logSuffix() {
        return "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0"
               "&terminalType=ipad";
    }

    void openIncome() {
        income = std::make_unique<SecretaryIncomeViewController>();
        income->show();
        QTRY_VERIFY(income->customView() && income->transverse(1) && income->transverse(2) &&
                    income->transverse(3));
    }

    void openHome() {
        home = std::make_unique<SecretaryViewController>();
        home->show();
        QTRY_VERIFY(home->v1() && home->v2() && home->v3() && home->customView());
    }

    void screenPicks(const QDate& day) {
        pickAndConfirm(home->datepickershow(), day);
        // Waits for the period to take the day and then for the table, so the caller does not act
        // on the state before the pick.
        QTRY_COMPARE(home->period().dateDay, day.toString("yyyyMMdd"));
        QTRY_VERIFY(home->customView());
    }

    void openArrears() {
        arrears = std::make_unique<SecretaryArrearsViewController>();
        arrears->show();
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(2) && arrears->customView(3) &&
                    arrears->customView(4));
    }

    // Declared before the pages and therefore destroyed after them, since members are destroyed in
    // reverse order.
    TestEnvironment env;
    // Each page pointer is empty until its test opens that page. Pages opened from the home page's
    // bar are reached through pageView() and are not held here.
    std::unique_ptr<SecretaryViewController> home;
    std::unique_ptr<SecretaryArrearsViewController> arrears;
    std::unique_ptr<SecretaryIncomeViewController> income;
    std::unique_ptr<SecretaryRankViewController> rank;
    std::unique_ptr<SecreataryInfoViewController> info;
};

// Supplies main() with the application object that widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(OperatorPagesTest)
#include "tst_operatorpages.moc"
