#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/ChannelDashboard.h"
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace DashboardTestData;

namespace {

const QByteArray kLogSuffix =
    "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0&terminalType=ipad";

// The targets of the requests that carry no servlet: the base address and the network id.
QList<QByteArray> channelTargets(FakeServer& server) {
    QList<QByteArray> targets;
    for (const auto& request : server.requests()) {
        if (request.target.startsWith("/app/025")) {
            targets.append(request.target);
        }
    }
    return targets;
}

} // namespace

// The channel page behind the home page's hidden switch, and its drill-down.
class ChannelViewsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }
    void cleanup() {
        home.reset();
        env.checkIgnoredParameters();
    }

    void lineWidth_data() {
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("width");
        QTest::newRow("channel, 12") << 12 << 40 << 400;
        QTest::newRow("channel, 13") << 13 << 40 << 430;
        QTest::newRow("channel, 20") << 20 << 40 << 640;
        QTest::newRow("child, 11") << 11 << 50 << 400;
        QTest::newRow("child, 12") << 12 << 50 << 410;
        QTest::newRow("child, 20") << 20 << 50 << 650;
    }
    void lineWidth() {
        QFETCH(int, months);
        QFETCH(int, extra);
        QTEST(ChannelDashboard::lineWidth(months, extra), "width");
    }

    // The switch's second item makes the channel page once, on the second page; all four of its
    // panels send the base address and the network id, byte for byte, with no period.
    void channelPage_requests() {
        openHome();
        home->segment1()->select(1);
        auto* channel = qobject_cast<SecretaryChannelViewController*>(home->secretaryChannel());
        QVERIFY(channel);
        QCOMPARE(channel->geometry(), QRect(957, 0, 957, 698));
        QTRY_COMPARE(channelTargets(env.server()).size(), 4);
        for (const QByteArray& target : channelTargets(env.server())) {
            QCOMPARE(target, "/app/025?" + kLogSuffix);
        }
        home->segment1()->select(0);
        home->segment1()->select(1);
        QCOMPARE(home->secretaryChannel(), channel);
    }

    void childPeriods_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("statCycle");
        QTest::newRow("年") << 0 << yesterday("yyyy");
        QTest::newRow("月") << 1 << yesterday("yyyyMM");
        QTest::newRow("日") << 2 << yesterday();
    }
    // The drill-down's teardown panel asks the statistics servlet for the period; the others the
    // base address and the network id.
    void childPeriods() {
        QFETCH(int, index);
        QFETCH(QString, statCycle);
        auto child = std::make_unique<ChannelChildViewController>();
        child->show();
        QTRY_COMPARE(env.server().requests(kServlet).size(), 1);
        QTRY_COMPARE(channelTargets(env.server()).size(), 3);
        env.server().clearRequests();
        child->segment()->select(index);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 1);
        QCOMPARE(env.query(kServlet), commonQuery("totalDept", statCycle) + kLogSuffix);
        QTRY_COMPARE(channelTargets(env.server()).size(), 3);
        QTRY_VERIFY(child->v(2));
        QCOMPARE(child->v(2)->removeLine(), index == 2 ? QString() : QString("2"));
    }

    // With an answer, a tap on a chart slides a new drill-down in, which starts on its own day.
    void tapOpensChild() {
        QJsonArray months;
        for (int i = 0; i < 13; ++i) {
            months.append(QJsonObject{{"cycleMonth", QString("2026%1").arg(i % 12 + 1, 2, 10, QChar('0'))},
                                      {"monthlyIncome", QString::number(100 + i)},
                                      {"productType", "宽带"},
                                      {"newUser", "5"}});
        }
        env.server().setReply("025", "*", QJsonDocument(months).toJson(QJsonDocument::Compact));
        openHome();
        home->segment1()->select(1);
        auto* channel = qobject_cast<SecretaryChannelViewController*>(home->secretaryChannel());
        QTRY_VERIFY(channel->v(1) && channel->lv());
        QCOMPARE(channel->lv()->width(), 430);
        channel->segment()->select(1);
        QTRY_VERIFY(channel->v(1));
        QTest::mouseClick(channel->v(1), Qt::LeftButton);
        QVERIFY(channel->channelChild());
        QTRY_COMPARE(channel->channelChild()->pos(), QPoint(0, 0));
        QCOMPARE(channel->channelChild()->period().choiceTag, QString("3"));
        QPointer<ChannelChildViewController> child = channel->channelChild();
        QTest::mouseClick(child->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!child);
    }

    // A tap on the income line opens the drill-down as a chart tap does; in year mode the
    // drill-down's date button only asks for a month or a day.
    void lineTapAndYearAlert() {
        QJsonArray months;
        for (int i = 0; i < 3; ++i) {
            months.append(QJsonObject{{"cycleMonth", QString("20260%1").arg(i + 1)},
                                      {"monthlyIncome", QString::number(100 + i)}});
        }
        env.server().setReply("025", "*", QJsonDocument(months).toJson(QJsonDocument::Compact));
        openHome();
        home->segment1()->select(1);
        auto* channel = qobject_cast<SecretaryChannelViewController*>(home->secretaryChannel());
        QTRY_VERIFY(channel->lv() && channel->v(1));
        QVERIFY(!channel->channelChild());
        QTest::mouseClick(channel->lv(), Qt::LeftButton);
        QPointer<ChannelChildViewController> child = channel->channelChild();
        QVERIFY(child);
        QTRY_COMPARE(child->pos(), QPoint(0, 0));
        child->segment()->select(0);
        AlertPresenter::clearHistory();
        QVERIFY(!child->datepickershow());
        QCOMPARE(AlertPresenter::history().size(), 1);
        QCOMPARE(AlertPresenter::history().first().title, QString("提示"));
        QCOMPARE(AlertPresenter::history().first().message, QString("请选择月、日选项！"));
        // The drill-down's own charts open nothing further.
        QTRY_VERIFY(child->lv());
        QTest::mouseClick(child->lv(), Qt::LeftButton);
        QVERIFY(!child->findChild<ChannelChildViewController*>());
    }

private:
    void openHome() {
        home = std::make_unique<SecretaryViewController>();
        home->show();
        QTRY_VERIFY(home->v1() && home->v2() && home->v3() && home->customView());
    }

    TestEnvironment env;
    std::unique_ptr<SecretaryViewController> home;
};

QTEST_MAIN(ChannelViewsTest)
#include "tst_channelviews.moc"
