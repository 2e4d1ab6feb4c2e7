#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "knowledge/KnowledgeDetailViewController.h"
#include "knowledge/KnowledgeHandOver.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"
#include "platform/WorkerPool.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

using namespace DashboardTestData;

namespace {

const QString kSearchServlet = QStringLiteral("JSONSearch");
constexpr int kPromptMs = 1000; // a request the user waits for leaves within this

// Milliseconds until `reached` holds, the event loop running meanwhile; -1 when
// it did not within `limitMs`.
qint64 msUntil(const std::function<bool()>& reached, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!reached()) {
        if (timer.elapsed() > limitMs) {
            return -1;
        }
        QTest::qWait(2);
    }
    return timer.elapsed();
}

} // namespace

// A server that takes requests and never answers, as a bad link makes it: the
// transfers of a screen that went, or of a period that was replaced, must not
// hold the worker pool's threads until their time limit while the next
// screen's or the new period's requests wait.
class SilentServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The time limit of a real run: a transfer that is not stopped holds its thread a minute.
        HttpClient::setStallSeconds(60);
    }

    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
        env.server().setFault(kServlet, "*", FakeServer::Fault::Silent);
        env.server().setFault(kSearchServlet, "*", FakeServer::Fault::Silent);
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 698);
        stage->show();
    }

    void cleanup() {
        stage.reset();
        QTRY_COMPARE(WorkerPool::busyCount(), 0);
        env.checkIgnoredParameters();
    }

    void leaveHungDashboard_nextScreenAsksAtOnce_data() {
        QTest::addColumn<QString>("dashboard");
        QTest::newRow("operator home") << "home";
        QTest::newRow("development dashboard") << "development";
    }
    // A four-panel dashboard whose every panel hangs holds every thread of the pool;
    // once it is left, the next screen's one request reaches the server at once.
    void leaveHungDashboard_nextScreenAsksAtOnce() {
        QFETCH(QString, dashboard);
        QWidget* screen = dashboard == "home"
                              ? static_cast<QWidget*>(new SecretaryViewController(stage.get()))
                              : new SecretaryDevelopingViewController(stage.get());
        screen->show();
        QTRY_VERIFY(env.server().requests(kServlet).size() >= WorkerPool::kThreads);
        QTRY_COMPARE(WorkerPool::busyCount(), WorkerPool::kThreads);

        QElapsedTimer left;
        left.start();
        delete screen;
        KnowledgeHandOver::store({"a:b:c", "标题", "0", "终端知识", "南京", "正文"});
        auto* detail = new KnowledgeDetailViewController(stage.get());
        detail->show();
        const qint64 waited =
            msUntil([this] { return !env.server().requests(kSearchServlet).isEmpty(); }, kPromptMs);
        QVERIFY2(waited >= 0, "the next screen's request waited for the left dashboard's transfers");
        qInfo("%s: the next screen's request at the server %lld ms after leaving", qPrintable(dashboard),
              static_cast<long long>(left.elapsed()));
        QVERIFY(detail->loadingCover()->isVisible()); // its own answer hangs as well
    }

    // With every panel hanging, a switch to the month replaces the loads of the two panels it
    // reloads: their transfers stop and the month's requests leave at once, beside the day
    // panels that are still waited for.
    void periodSwitchOnHungPanels_newRequestsLeaveAtOnce() {
        auto* screen = new SecretaryViewController(stage.get());
        screen->show();
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        QTRY_COMPARE(WorkerPool::busyCount(), WorkerPool::kThreads);
        env.server().clearRequests();

        QElapsedTimer switched;
        switched.start();
        screen->segment()->select(1);
        const qint64 waited =
            msUntil([this] { return env.server().requests(kServlet).size() == 2; }, kPromptMs);
        QVERIFY2(waited >= 0, "the month's requests waited for the day's transfers");
        qInfo("the month's requests at the server %lld ms after the switch",
              static_cast<long long>(switched.elapsed()));
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), yesterday("yyyyMM"));
        }
        // The day panels the month keeps under their covers still wait for their answers.
        QTest::qWait(200);
        QCOMPARE(WorkerPool::busyCount(), WorkerPool::kThreads);
    }

private:
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(SilentServerTest)
#include "tst_silentserver.moc"
