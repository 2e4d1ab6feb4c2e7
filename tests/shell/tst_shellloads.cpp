/*
 * Tests how screens behave while a load is under way, when its reply brings no data, and when
 * replies arrive out of order. Data-driven rows choose a screen; routeOf maps it to the servlet
 * and query type that identify its request, and the fake server in env then holds, replaces or
 * spoils the reply to that request. The helpers open, reload and shownText hide the differences
 * between the controllers, so one test body serves several screens. Order matters: a hold or fault
 * is set before the screen is opened, because the screen's first request goes out while open is
 * still running or soon after.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "shell/HomePageViewController.h"
#include "shell/HomeViewController.h"
#include "shell/MyWarningViewController.h"
#include "shell/QueryResultViewController.h"
#include "shell/UserChangeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ShellTestData;

namespace {

// The screens that load on the load road, as the tests drive them.
enum Screen { QueryList, WarningSummary, ChangePanel, RoleList, HomeChoice };

// Both parts are needed to single out a request, since screens share servlets: the query list and
// the change panel both use JSONHomePage and differ only in type.
struct Route {
    QString servlet;
    QString type;
};

Route routeOf(int screen) {
    switch (screen) {
    case QueryList:
        return {"JSONHomePage", "QMCustOwe"};
    case WarningSummary:
        return {"JSONData", "qHomeNum"};
    case ChangePanel:
        return {"JSONHomePage", "QServMsgIndex"};
    case RoleList:
        return {"JSONData", "qManagerType"};
    // HomeChoice lands here, and so would any value added to Screen without a case of its own.
    default:
        return {"JSONOperatorRresponsibilityServlet", "ifSubStationOrder"};
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Installed on the view under test, so it sees the view's events before the view does.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False passes the event on; returning true would swallow the paint and the screen would
        // never draw.
        return false;
    }
};

} // namespace

// Qt Test runs init and cleanup around each data row, so rows share no widgets, while env lives as
// long as the test object and is reset instead. Each private slot ending in _data fills the table
// for the test of the same name.
class ShellLoadsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
        ApplicationGlobal::setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); });
        // Same type as routeOf gives for the query list; keep the two equal, because requestsOf
        // counts by that type.
        SettingsStore::setString("qType", "QMCustOwe");
        window = std::make_unique<QWidget>();
        window->resize(1024, 748);
        window->show();
    }

    void cleanup() {
        // Views made by open are children of the window and die with it; the shell is a separate
        // top-level widget. Both go before the parameter check, so no screen outlives its row.
        window.reset();
        shell.reset();
        env.checkIgnoredParameters();
    }

    void lateReplyOfAnOlderLoad_isDropped_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QByteArray>("newer");
        QTest::addColumn<QString>("shown");
        // The expected text is the first cell of the first row, here the custName of the single
        // record.
        QTest::newRow("query list") << int(QueryList)
                                    << QByteArray(
                                           R"([{"custId":"C1","custName":"新","linkNbr":"1","owe":"9"}])")
                                    << "新";
        // The number 99 differs from the 10 that the slow-server test expects from the standard
        // reply, so the label shows which load supplied it.
        QTest::newRow("warning summary")
            << int(WarningSummary) << QByteArray(R"([{"qMaturityCust_int":"99"}])") << "到期产品 (99)";
        QTest::newRow("change panel")
            << int(ChangePanel) << QByteArray(R"([{"userAdd":"99"}])") << "用户增加(99)个";
        QTest::newRow("role list")
            << int(RoleList)
            << QByteArray(R"([{"ManagerTypeName":"片区经理","managerID":"M9","areaName":"秦淮"}])") << "M9";
    }

    // The first load answers after the second: what the second brought stays.
    void lateReplyOfAnOlderLoad_isDropped() {
        QFETCH(int, screen);
        QFETCH(QByteArray, newer);
        QFETCH(QString, shown);
        const Route route = routeOf(screen);
        env.hold(route.servlet, route.type);
        QWidget* view = open(screen);
        QTRY_COMPARE(requestsOf(route), 1);
        // Must come before the reload, so that the second request is answered at once while the
        // first one stays held.
        env.server().holdNoMore();
        env.server().setReply(route.servlet, route.type, newer);
        reload(screen, view);
        QTRY_COMPARE(requestsOf(route), 2);
        QTRY_COMPARE(shownText(screen, view), shown);
        QVERIFY(env.answerHeld()); // the first load's answer comes now
        QCOMPARE(shownText(screen, view), shown);
        // A late answer that is dropped must not leave the screen shielded either.
        QVERIFY(!LoadRoad::isShielded(view));
    }

    // A reply that is not JSON leaves the bare title and raises a strip, while an empty array is a
    // real count of 0 without one. The query list shows a strip in both cases, so there only the
    // text tells them apart.
    void nothingIsNotAnEmptyList_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("strip");
        const int nothing = int(FakeServer::Fault::NotJson);
        const int empty = int(FakeServer::Fault::EmptyArray);
        QTest::newRow("warning summary, nothing") << int(WarningSummary) << nothing << "到期产品" << true;
        QTest::newRow("warning summary, []") << int(WarningSummary) << empty << "到期产品 (0)" << false;
        QTest::newRow("change panel, nothing") << int(ChangePanel) << nothing << "用户增加" << true;
        QTest::newRow("change panel, []") << int(ChangePanel) << empty << "用户增加 (0)个" << false;
        QTest::newRow("query list, nothing") << int(QueryList) << nothing << "获取数据失败！" << true;
        QTest::newRow("query list, []") << int(QueryList) << empty << "没有数据加载.." << true;
    }

    void nothingIsNotAnEmptyList() {
        QFETCH(int, screen);
        QFETCH(int, fault);
        QFETCH(QString, shown);
        QFETCH(bool, strip);
        const Route route = routeOf(screen);
        env.server().setFault(route.servlet, route.type, FakeServer::Fault(fault));
        QWidget* view = open(screen);
        QTRY_COMPARE(requestsOf(route), 1);
        // A counted request has only reached the server; waiting until the named loads are over
        // ensures that the checks below see the outcome. The list's load is keyed "page", that of
        // the panels "counts".
        QTRY_VERIFY(!LoadRoad::isLoading(view, screen == QueryList ? "page" : "counts") &&
                    !LoadRoad::isLoading(view, "counters"));
        // The list is checked apart because with no rows shownText gives an empty string, and
        // because its strip belongs to the table rather than to the view.
        if (screen == QueryList) {
            auto* list = static_cast<QueryResultViewController*>(view);
            QTRY_COMPARE(list->lastMessage(), shown);
            QCOMPARE(list->rowCount(), 0);
            // Only an empty page ends the list; a failed one is asked for again at the next pull.
            QCOMPARE(list->reachedTheEnd(), fault == int(FakeServer::Fault::EmptyArray));
            QTRY_VERIFY(MessageStrip::current(list->table()));
            QCOMPARE(MessageStrip::current(list->table())->text(), shown);
            return;
        }
        QTRY_COMPARE(shownText(screen, view), shown);
        QCOMPARE(MessageStrip::current(view) != nullptr, strip);
        if (strip) {
            QCOMPARE(MessageStrip::current(view)->text(), QString("获取数据失败！"));
        }
    }

    void slowServer_screenPaintsAndTakesNoInput_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("query list") << int(QueryList);
        QTest::newRow("warning summary") << int(WarningSummary);
        QTest::newRow("change panel") << int(ChangePanel);
        QTest::newRow("home page choice") << int(HomeChoice);
        QTest::newRow("role list") << int(RoleList);
    }

    // While the request waits the screen is repainted and drops every click; then the result lands.
    void slowServer_screenPaintsAndTakesNoInput() {
        QFETCH(int, screen);
        const Route route = routeOf(screen);
        // The reply waits at the server until the screen has painted and dropped the click.
        env.hold(route.servlet, route.type);
        // No waiting for the home page: for HomeChoice the held reply is the one that brings it,
        // so the wait would run into its timeout. RoleList waits regardless, as its request starts
        // only from a shell that has finished loading.
        QWidget* view = open(screen, false);
        QTRY_COMPARE(requestsOf(route), 1);
        QVERIFY(LoadRoad::isShielded(view));

        PaintCounter counter;
        view->installEventFilter(&counter);
        view->update();
        // A paint can arrive only if the event loop keeps running while the reply is held, so this
        // fails if the load blocks the GUI thread.
        QTRY_VERIFY(counter.paints > 0);

        // Picks a button whose effect can be observed: a second request, a query view, a servlist
        // or a function menu. The checks after the click rely on that effect being absent.
        QPushButton* button = nullptr;
        switch (screen) {
        case QueryList:
            button = view->findChild<QPushButton*>("checkList");
            break;
        case WarningSummary:
            button = static_cast<MyWarningViewController*>(view)->button(1);
            break;
        case ChangePanel:
            button = static_cast<UserChangeViewController*>(view)->button(1);
            break;
        default:
            button = shell->tabButton(1);
            break;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(LoadRoad::isShielded(view));
        switch (screen) {
        case QueryList:
            QCOMPARE(requestsOf(route), 1); // no second list was started
            break;
        case WarningSummary:
            QVERIFY(!static_cast<MyWarningViewController*>(view)->queryView());
            break;
        case ChangePanel:
            QVERIFY(!static_cast<UserChangeViewController*>(view)->servlist());
            break;
        default:
            QVERIFY(!shell->functionMenu());
            break;
        }

        // Only now may the reply go out; released earlier, the shield could lift before the click
        // and the click would count.
        env.release();
        QTRY_VERIFY(!LoadRoad::isShielded(view));
        switch (screen) {
        case QueryList:
            QCOMPARE(static_cast<QueryResultViewController*>(view)->rowCount(), 6);
            break;
        case WarningSummary:
            QCOMPARE(shownText(screen, view), QString("到期产品 (10)"));
            break;
        case ChangePanel:
            QCOMPARE(shownText(screen, view), QString("用户增加(6)个"));
            break;
        case HomeChoice:
            QVERIFY(shell->home() && shell->home()->isVisible());
            break;
        case RoleList:
            QVERIFY(!shell->roleManagerIds().isEmpty());
            break;
        }
        // Input reaches the screen again.
        QTest::mouseClick(button, Qt::LeftButton);
        // The same button that did nothing under the shield now opens the query view, which shows
        // that the earlier click was dropped by the shield and not by a dead button.
        if (screen == WarningSummary) {
            QVERIFY(static_cast<MyWarningViewController*>(view)->queryView());
        }
    }

private:
    // Opens the screen as its opener does; the shell's screens wait for the home page first.
    QWidget* open(int screen, bool waitForHome = true) {
        switch (screen) {
        case QueryList: {
            auto* list = new QueryResultViewController(window.get());
            list->show();
            return list;
        }
        case WarningSummary: {
            auto* panel = new MyWarningViewController(window.get());
            panel->show();
            return panel;
        }
        case ChangePanel: {
            auto* panel = new UserChangeViewController(window.get());
            panel->show();
            return panel;
        }
        default:
            shell = std::make_unique<HomeViewController>();
            shell->show();
            if (screen == RoleList || waitForHome) {
                // QTRY macros end in a bare return, which a function returning a pointer cannot
                // use, hence qWaitFor. On timeout the shell is returned without opening the role
                // list, and the caller's own checks then fail.
                if (!QTest::qWaitFor(
                        [this] { return shell->home() && !LoadRoad::isShielded(shell.get()); })) {
                    return shell.get();
                }
            }
            if (screen == RoleList) {
                shell->popoverSwitch(shell->roleSwitchButton());
            }
            return shell.get();
        }
    }

    // Starts another load on the view that is already open, so the older and newer replies compete
    // for the same widget. The default branch serves the role list, whose second request is
    // expected from the shell's dataOnLoad.
    void reload(int screen, QWidget* view) {
        switch (screen) {
        case QueryList:
            static_cast<QueryResultViewController*>(view)->checkList();
            break;
        case WarningSummary:
            static_cast<MyWarningViewController*>(view)->dataOnLoad();
            break;
        case ChangePanel:
            static_cast<UserChangeViewController*>(view)->dataOnLoad();
            break;
        default:
            static_cast<HomeViewController*>(view)->dataOnLoad();
            break;
        }
    }

    // Reads the text at the moment of the call and does not wait, so callers poll it with
    // QTRY_COMPARE. A list without rows gives an empty string, which simply keeps the polling
    // going.
    static QString shownText(int screen, QWidget* view) {
        switch (screen) {
        case QueryList: {
            auto* list = static_cast<QueryResultViewController*>(view);
            return list->rowCount() > 0 ? list->rowValues(0).value(0) : QString();
        }
        case WarningSummary:
            return static_cast<MyWarningViewController*>(view)->label(1)->text();
        case ChangePanel:
            return static_cast<UserChangeViewController*>(view)->label(1)->text();
        default:
            return static_cast<HomeViewController*>(view)->roleManagerIds().join(',');
        }
    }

    // Counts held requests too, as the tests need to see a request arrive before its answer is let
    // go. The expected totals of 1 and 2 rely on init starting each row from zero.
    int requestsOf(const Route& route) {
        int count = 0;
        for (const FakeServer::Request& request : env.server().requests(route.servlet)) {
            count += FakeServer::queryType(request.params) == route.type ? 1 : 0;
        }
        return count;
    }

    // Declared first so that it is destroyed last, after any widgets still held by the two
    // pointers below.
    TestEnvironment env;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeViewController> shell;
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this source file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(ShellLoadsTest)
#include "tst_shellloads.moc"
