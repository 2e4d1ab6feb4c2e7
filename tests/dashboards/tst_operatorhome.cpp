#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/ImageResource.h"
#include "widgets/tables/MessageStrip.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>

#include <memory>

using namespace DashboardTestData;

namespace {

QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

const QByteArray kHomeTypes[] = {"landingAdd", "totalDept", "landingTearDown", "timeSchedule"};

} // namespace

class OperatorHomeTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }

    void cleanup() {
        screen.reset();
        env.checkIgnoredParameters();
    }

    // At start: day mode on yesterday, the four panels asked for once each in the common
    // form, home selected, the day covers.
    void start_loadsFourPanelsForYesterday() {
        open();
        for (const QByteArray& type : kHomeTypes) {
            QCOMPARE(env.queryStartingWith(kServlet, "sType=ios&QType=" + type + "&"),
                     withLogSuffix(commonQuery(type, yesterday())));
        }
        QCOMPARE(env.server().requests(kServlet).size(), 4);
        QCOMPARE(screen->dataBtn()->text(), "  " + yesterday("yyyy年MM月dd日"));
        QCOMPARE(screen->segment()->selectedSegmentIndex(), 2);
        QVERIFY(screen->button(1)->property("selected").toBool());
        QCOMPARE(ImageResource::backgroundImageName(screen->button(1)), QString("segmentleft.png"));
        QVERIFY(!screen->viewp(1)->isHidden() && screen->viewp(2)->isHidden());
        QCOMPARE(screen->v1()->groupData().size(), 2);
        QVERIFY(screen->v1()->isNeedShowFloatData());
        QCOMPARE(screen->v2()->removeLine(), QString());
        QCOMPARE(screen->v3()->chartYType(), QString("0~100"));
        QCOMPARE(screen->v3()->Middleline(), yearProgressLine(QDate::currentDate()));
        QCOMPARE(screen->customView()->height(), 25 * 6);
        QVERIFY(screen->segment1()->isHidden());
    }

    void periodChange_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("statCycle");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("removeLine");
        QTest::newRow("年") << 0 << yesterday("yyyy") << QStringList{"landingAdd", "landingTearDown"} << "2";
        QTest::newRow("月") << 1 << yesterday("yyyyMM") << QStringList{"landingAdd", "landingTearDown"}
                            << "2";
        QTest::newRow("日") << 2 << yesterday()
                            << QStringList{"landingAdd", "totalDept", "landingTearDown", "timeSchedule"}
                            << "";
    }
    // A period reloads the mode's panels for yesterday in the mode's format; year and month
    // keep the arrears and progress panels under their covers.
    void periodChange() {
        QFETCH(int, index);
        QFETCH(QString, statCycle);
        QFETCH(QStringList, types);
        open();
        env.server().clearRequests();
        screen->segment()->select(index);
        QTRY_VERIFY(screen->v1() && screen->v2());
        QTRY_COMPARE(env.server().requests(kServlet).size(), types.size());
        QStringList sent;
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), statCycle);
            sent.append(request.param("QType"));
        }
        sent.sort();
        types.sort();
        QCOMPARE(sent, types);
        QTEST(screen->v2()->removeLine(), "removeLine");
        QCOMPARE(screen->v1()->isNeedShowFloatData(), index == 2);
        QTRY_VERIFY(screen->customView() && screen->v3()); // kept, or rebuilt in day mode once it lands
        QCOMPARE(screen->viewp(2)->isHidden(), index == 2);
        QCOMPARE(screen->viewp(1)->isHidden(), index != 2);
    }

    // The year has no picker: the date button says so.
    void yearMode_dateButtonAlerts() {
        open();
        screen->segment()->select(0);
        AlertPresenter::clearHistory();
        QTest::mouseClick(screen->dataBtn(), Qt::LeftButton);
        QCOMPARE(AlertPresenter::history().size(), 1);
        QCOMPARE(AlertPresenter::history().first().message, QString("请选择月、日选项！"));
        QCOMPARE(AlertPresenter::history().first().title, QString("提示"));
    }

    void pickDate_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QDate>("earliest");
        const QDate today = QDate::currentDate();
        QTest::newRow("day") << 2 << 5 << "yyyyMMdd" << 4 << today.addDays(-30);
        QTest::newRow("month") << 1 << 40 << "yyyyMM" << 2 << today.addDays(-360);
    }
    // A picked date is sent in the mode's format; the next period change returns to yesterday.
    void pickDate() {
        QFETCH(int, index);
        QFETCH(int, daysBack);
        QFETCH(QString, format);
        QFETCH(int, requests);
        open();
        if (index != 2) {
            screen->segment()->select(index);
        }
        QTRY_VERIFY(screen->v1());
        env.server().clearRequests();
        CalendarPopup* picker = screen->datepickershow();
        QVERIFY(picker);
        const QDate today = QDate::currentDate();
        QTEST(picker->minimumDate(), "earliest");
        QCOMPARE(picker->maximumDate(), today.addDays(-1));
        const QDate day = today.addDays(-daysBack);
        picker->pick(day);
        confirm(picker);
        QTRY_COMPARE(env.server().requests(kServlet).size(), requests);
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), day.toString(format));
        }
        QCOMPARE(screen->period().choiceTag, QString::number(index + 1));
        screen->segment()->select(index);
        QCOMPARE(screen->period().dateDay, yesterday(format));
    }

    // Day, month, day: the first day's reply comes last and is dropped.
    void lateReply_dropped() {
        env.server().setReply(kServlet, "landingAdd", replyOf(1, [](int) {
                                  return QJsonObject{{"productType", "早"}, {"newUser", "1"}};
                              }));
        env.hold(kServlet, "landingAdd", {{"statCycle", yesterday()}});
        open(false);
        screen->segment()->select(1);
        QTRY_VERIFY(screen->v1());
        env.server().holdNoMore();
        env.server().setReply(
            kServlet, "landingAdd", replyOf(2, [](int i) {
                return QJsonObject{{"productType", QString("晚%1").arg(i)}, {"newUser", "2"}};
            }));
        screen->segment()->select(2);
        QTRY_VERIFY(screen->v1());
        QCOMPARE(screen->v1()->xAxisLabel(), QStringList({"晚0", "晚1"}));
        QVERIFY(env.answerHeld()); // the first day's reply comes now
        QCOMPARE(screen->v1()->xAxisLabel(), QStringList({"晚0", "晚1"}));
        QCOMPARE(screen->leftUpView()->findChildren<NTChartView*>().size(), 1);
    }

    void panelFailure_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<int>("tableHeight");
        QTest::newRow("server error") << FakeServer::Fault::Http500 << QByteArray() << true << -1;
        QTest::newRow("not JSON") << FakeServer::Fault::NotJson << QByteArray() << true << -1;
        QTest::newRow("an object") << FakeServer::Fault::None << QByteArray(R"({"deptItem":"x"})") << true
                                   << -1;
        QTest::newRow("a number") << FakeServer::Fault::None << QByteArray("42") << true << -1;
        QTest::newRow("no records") << FakeServer::Fault::EmptyArray << QByteArray() << false << 25;
    }
    // A failed panel says so over that panel and shows no table; no data is a header alone.
    void panelFailure() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QByteArray, reply);
        QFETCH(bool, strip);
        QFETCH(int, tableHeight);
        env.server().setFault(kServlet, "totalDept", fault);
        if (!reply.isEmpty()) {
            env.server().setReply(kServlet, "totalDept", reply);
        }
        open(false);
        QTRY_VERIFY(screen->v1() && screen->v2() && screen->v3());
        if (strip) {
            QTRY_VERIFY(MessageStrip::current(screen->rightUpView()));
            QCOMPARE(MessageStrip::current(screen->rightUpView())->text(), QString("获取数据失败！"));
            QVERIFY(!screen->customView());
            QVERIFY(!MessageStrip::current(screen->leftUpView()));
        } else {
            QTRY_VERIFY(screen->customView());
            QCOMPARE(screen->customView()->height(), tableHeight);
        }
    }

    // The bar: a page that is not there yet opens nothing, the button is selected all the
    // same; a double tap on the arrears table selects the arrears button.
    void bar_selectsTheButton() {
        open();
        QTest::mouseClick(screen->button(2), Qt::LeftButton);
        QVERIFY(screen->button(2)->property("selected").toBool());
        QVERIFY(!screen->button(1)->property("selected").toBool());
        QCOMPARE(ImageResource::backgroundImageName(screen->button(2)), QString("segmentbutton.png"));
        QTest::mouseDClick(screen->customView(), Qt::LeftButton);
        QVERIFY(screen->button(4)->property("selected").toBool());
        QVERIFY(!screen->button(2)->property("selected").toBool());
        QTest::mouseClick(screen->button(1), Qt::LeftButton);
        QVERIFY(screen->button(1)->property("selected").toBool());
        QCOMPARE(screen->addIndex(), 0);
    }

    // Chart values count by their leading number, as the server writes them with a unit.
    void chartValues_readTheLeadingNumber() {
        env.server().setReply(
            kServlet, "timeSchedule",
            R"([{"productType":"a","subStation":"45%","county":"12.5万","allarea":"1,234"},)"
            R"({"productType":"b","subStation":" 95.00% ","county":"x","allarea":null}])");
        open();
        QCOMPARE(screen->v3()->groupData(),
                 ChartGroups({QVariantList{45.0, 95.0}, QVariantList{12.5, 0.0}, QVariantList{1.0, 0.0}}));
    }

    // While a panel loads, its overlay says "加载中..." over that panel alone.
    void panelOverlay_saysLoading() {
        env.hold(kServlet, "landingAdd"); // until the other panels have shown
        open(false);
        QTRY_VERIFY(BusyLayer::over(screen->leftUpView()));
        QCOMPARE(BusyLayer::over(screen->leftUpView())->text(), QString("加载中..."));
        QTRY_VERIFY(screen->customView());
        QVERIFY(!BusyLayer::over(screen->rightUpView()));
        QVERIFY(BusyLayer::over(screen->leftUpView()));
        env.release();
        QTRY_VERIFY(screen->v1());
        QVERIFY(!BusyLayer::over(screen->leftUpView()));
    }

    // The date popover: a tapped day is only marked, 取消 changes nothing, 确定 applies the day;
    // the days past the limits are drawn in the disabled colour.
    void datePopover_confirmsOrCancels() {
        open();
        env.server().clearRequests();
        const QDate today = QDate::currentDate();
        QPointer<CalendarPopup> picker = screen->datepickershow();
        QVERIFY(picker->hasConfirmation());
        QCalendarWidget* calendar = picker->calendarWidget();
        const QColor disabled = calendar->palette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(calendar->dateTextFormat(today).foreground().color(), disabled);
        QVERIFY(calendar->dateTextFormat(today.addDays(-2)).foreground().color() != disabled);
        picker->pick(today.addDays(-3));
        QTest::mouseClick(picker->findChild<QPushButton*>("btnToCanel"), Qt::LeftButton);
        QTRY_VERIFY(!picker);
        QTest::qWait(50);
        QCOMPARE(env.server().requests(kServlet).size(), 0);
        QCOMPARE(screen->period().dateDay, yesterday());

        picker = screen->datepickershow();
        picker->pick(today.addDays(-3));
        QTest::qWait(50);
        QCOMPARE(env.server().requests(kServlet).size(), 0);
        QTest::mouseClick(picker->findChild<QPushButton*>("btnToOk"), Qt::LeftButton);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        QCOMPARE(screen->period().dateDay, today.addDays(-3).toString("yyyyMMdd"));
    }

    void covers_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("lateDay"); // the day's arrears table and progress chart come after the switch
        QTest::newRow("年") << 0 << false;
        QTest::newRow("月") << 1 << false;
        QTest::newRow("年, the day panels answer late") << 0 << true;
        QTest::newRow("月, the day panels answer late") << 1 << true;
    }
    // In year and month mode the covers lie over everything of the arrears and progress panels:
    // a tap there reaches the cover, its pixels are the cover's (no table text, no chart), and a
    // double tap on the arrears table opens nothing; also when the day's table and chart arrive
    // after the switch.
    void covers() {
        QFETCH(int, index);
        QFETCH(bool, lateDay);
        if (lateDay) {
            // They wait at the server until the switch is made.
            env.hold(kServlet, "totalDept");
            env.hold(kServlet, "timeSchedule");
        }
        open(!lateDay);
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        screen->segment()->select(index);
        if (lateDay) {
            QVERIFY(!screen->customView() && !screen->v3());
            env.release();
            QTRY_VERIFY(screen->customView() && screen->v3());
        }
        QTRY_VERIFY(screen->v1() && screen->v2());
        for (int number : {2, 4}) {
            QWidget* panel = number == 2 ? screen->rightUpView() : screen->rihgtDownView();
            QWidget* cover = screen->viewp(number);
            QVERIFY(cover->isVisible());
            Taps taps;
            cover->installEventFilter(&taps);
            const QPoint inside(60, 62); // on the table's header and the chart's plot
            QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, panel->mapTo(screen.get(), inside));
            QCOMPARE(taps.presses, 1);
            cover->removeEventFilter(&taps);
            const QImage shown = panel->grab(cover->geometry()).toImage();
            int darkest = 255;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    darkest = qMin(darkest, qGray(shown.pixel(x, y)));
                }
            }
            QVERIFY2(darkest >= 100, qPrintable(QString("panel %1: %2").arg(number).arg(darkest)));
        }
        const QPoint onTable = screen->customView()->mapTo(screen.get(), QPoint(100, 40));
        QTest::mouseDClick(screen->windowHandle(), Qt::LeftButton, {}, onTable);
        QTest::qWait(50);
        QCOMPARE(screen->addIndex(), 0);
        QVERIFY(!screen->pageView(SecretaryViewController::Arrears));
        QVERIFY(screen->button(1)->property("selected").toBool());
    }

private:
    // Counts the presses a widget receives.
    struct Taps : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
    };

    static void confirm(CalendarPopup* picker) {
        QTest::mouseClick(picker->findChild<QPushButton*>("btnToOk"), Qt::LeftButton);
    }

    void open(bool waitForPanels = true) {
        screen = std::make_unique<SecretaryViewController>();
        screen->show();
        if (waitForPanels) {
            QTRY_VERIFY(screen->v1() && screen->v2() && screen->v3() && screen->customView());
        }
    }

    TestEnvironment env;
    std::unique_ptr<SecretaryViewController> screen;
};

QTEST_MAIN(OperatorHomeTest)
#include "tst_operatorhome.moc"
