/*
 * Drives a HomeViewController against a fake server and checks what it shows, stores and sends:
 * the choice of home page, the tabs, the search kinds, log-out, role change and the settings
 * dialog. A test starts from the session, version and date that init() sets, may store another
 * session or set a server fault, and then opens a shell through showShell(). The shell reads its
 * session while it opens, so session data has to be stored before that point. From there the tests
 * call the shell's methods directly or click its buttons, and wait with QTRY macros wherever an
 * answer or a deferred deletion is involved. Expected requests are compared as whole query
 * strings, whose common tail comes from suffix().
 */
#include "TestEnvironment.h"

#include "core/ShellHost.h"
#include "core/User.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "grids/MapViewController.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/TableView.h"
#include "platform/ViewTags.h"
#include "session/ManagerTypeCell.h"
#include "session/SetingsViewController.h"
#include "session/loginViewController.h"
#include "shell/FunctionViewController.h"
#include "shell/HomePageViewController.h"
#include "shell/HomeViewController.h"
#include "shell/QueryResultViewController.h"
#include "shell/SearchViewController.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// Takes the first record of the environment's session and overrides two fields. The sales type is
// an input to the choice of home page, and the staff name is what the header test expects to read.
// The result is an array of one record, the shape in which the session is stored and later read
// back with at(0).
QJsonArray session(const QString& managerId, const QString& areaId, const QString& salesType) {
    QJsonObject record = TestEnvironment::sessionRecord(areaId, "S20017", managerId, "025").at(0).toObject();
    record.insert("salesManagerType", salesType);
    record.insert("staffName", "李秀英");
    return QJsonArray{record};
}

// Builds the parameters expected at the end of a request. Staff S20017 and 025 are fixed here just
// as in session(), so a change to one needs the same change in the other. For area 320102 and
// manager M2501 the text starts with "&queryAreaId=320102&logStaffId=S20017&logManagerId=M2501".
// The manager is the one of the stored session, which during a role change is still the old one.
QByteArray suffix(const QString& areaId, const QString& managerId) {
    return QString("&queryAreaId=%1&logStaffId=S20017&logManagerId=%2&logLatnId=025&sysVersion=1.0"
                   "&terminalType=ipad")
        .arg(areaId, managerId)
        .toUtf8();
}

// Tells which home page stands by the class name of the first one that exists and is not hidden.
// The order secretary, home, manager home matters only if two were unhidden together. An empty
// answer means that no page has been chosen yet, which is the state showShell() waits to leave.
QString pageClass(HomeViewController& shell) {
    // The casts give the list one element type; three different pointer types would not deduce.
    for (QWidget* page : {static_cast<QWidget*>(shell.secretary()), static_cast<QWidget*>(shell.home()),
                          static_cast<QWidget*>(shell.managerHome())}) {
        // isHidden() looks at the page's own state. isVisible() would also be false for a page
        // that is merely inside a parent not yet shown.
        if (page && !page->isHidden()) {
            return page->metaObject()->className();
        }
    }
    return {};
}

// Shows the shell and waits for its first home page: the choice is made on the load road.
void showShell(HomeViewController& shell) {
    // show() alone is not enough, because the page comes after server answers. The wait ends when
    // a page stands and the load road no longer shields the shell, so callers may read the page
    // right after this helper.
    shell.show();
    QTRY_VERIFY(!pageClass(shell).isEmpty() && !LoadRoad::isShielded(&shell));
}

} // namespace

// QTest runs the private slots as tests, with init() before and cleanup() after each of them and
// each data row. A slot whose name ends in _data fills the rows for the test of the same name and
// is not a test itself.
class HomeShellTest : public QObject {
    Q_OBJECT

private slots:
    // The reset comes first so that it cannot undo the values set after it. Version 1.0 reappears
    // as sysVersion in suffix() and as sVersion in the login request. Area 320102 with type 1
    // leads to the customer manager's home, and the tests that use shell.home() without storing a
    // session of their own depend on that.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        // A fixed day keeps the header text the same whenever the tests run.
        HomeViewController::setToday([] { return QDate(2026, 3, 7); });
        TestEnvironment::storeSession(session("M2501", "320102", "1"));
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // The rows cover the rule in its order. A positive secretary answer wins whatever the sales
    // type, as 320105 with type 1 shows. Otherwise types 1 and 4 go to the plain home without
    // asking for areas, while types 2 and 3 ask; type 2 gets the manager home if there are areas
    // and the plain home if not. The column asksArea says whether that second question is
    // expected.
    void homePageChoice_data() {
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QString>("salesType");
        QTest::addColumn<bool>("secretaryFails");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("asksArea");

        QTest::newRow("lid 5 whatever the type") << "320105"
                                                 << "1" << false << "SecretaryViewController" << false;
        QTest::newRow("type 1") << "320102"
                                << "1" << false << "HomePageViewController" << false;
        QTest::newRow("type 4") << "320102"
                                << "4" << false << "HomePageViewController" << false;
        QTest::newRow("type 2 with areas") << "320104"
                                           << "2" << false << "ManagerHomePageViewController" << true;
        QTest::newRow("type 2 without areas") << "320102"
                                              << "2" << false << "HomePageViewController" << true;
        // Area 320105 would give the secretary page if the request succeeded. With the fault it
        // counts as a no, so type 3 goes on to the area question and ends at the plain home.
        QTest::newRow("secretary request failing") << "320105"
                                                   << "3" << true << "HomePageViewController" << true;
    }

    // Runs the choice twice, once on opening and once by leaving and re-entering the home tab, and
    // counts the requests after each run. That shows which answer is kept and which is asked for
    // again.
    void homePageChoice() {
        QFETCH(QString, areaId);
        QFETCH(QString, salesType);
        QFETCH(bool, secretaryFails);
        QFETCH(QString, page);
        QFETCH(bool, asksArea);

        TestEnvironment::storeSession(session("M2501", areaId, salesType));
        if (secretaryFails) {
            // The fault has to stand before the shell opens, since the shell sends the secretary
            // question by itself on the way to its first page.
            env.server().setFault("JSONOperatorRresponsibilityServlet", "*", FakeServer::Fault::Http500);
        }
        HomeViewController shell;
        showShell(shell);
        QCOMPARE(pageClass(shell), page);
        // Keeps the widget itself and not just its class name, so the steps below can check that
        // this very page is hidden by the function tab and comes back with the home tab.
        QWidget* shown = shell.secretary() ? static_cast<QWidget*>(shell.secretary())
                         : shell.home()    ? static_cast<QWidget*>(shell.home())
                                           : static_cast<QWidget*>(shell.managerHome());
        QCOMPARE(shown->geometry(), QRect(70, 50, 957, 698));
        QCOMPARE(env.query("JSONOperatorRresponsibilityServlet"),
                 "sType=ios&QType=ifSubStationOrder&latnId=025&areaId=" + areaId.toUtf8() +
                     suffix(areaId, "M2501"));
        // The customer manager's home sends its own JSONData requests; only the area test counts here.
        const auto areaRequests = [this] {
            // The list is held in a local so that both iterators come from one container.
            const auto requests = env.server().requests("JSONData");
            return std::count_if(requests.cbegin(), requests.cend(), [](const FakeServer::Request& request) {
                return request.param("queryType") == QLatin1String("QManagerArea");
            });
        };
        QCOMPARE(areaRequests(), asksArea ? 1 : 0);
        if (asksArea) {
            QCOMPARE(env.queryStartingWith("JSONData", "queryType=QManagerArea"),
                     "queryType=QManagerArea&areaId=" + areaId.toUtf8() + "&latnId=025" +
                         suffix(areaId, "M2501"));
        }
        if (shell.home()) {
            QCOMPARE(shell.home()->getDelegate(), static_cast<HomePageViewControllerDelegate*>(&shell));
        }

        // The home tab runs the rule again with the stored secretary answer.
        shell.function();
        QVERIFY(shown->isHidden());
        shell.homepage();
        QTRY_VERIFY(!shown->isHidden());
        QCOMPARE(pageClass(shell), page);
        // The secretary test is asked once; the operator home's panels use the same servlet.
        const auto levelRequests = env.server().requests("JSONOperatorRresponsibilityServlet");
        // The count stays 1 even in the row with the failing request: a failed secretary question
        // is remembered as well and not sent again on return to the tab.
        QCOMPARE(std::count_if(levelRequests.cbegin(), levelRequests.cend(),
                               [](const FakeServer::Request& request) {
                                   return request.param("QType") == QLatin1String("ifSubStationOrder");
                               }),
                 1);
        // The area answer is not kept, so the second run asks again and the count goes from 1 to
        // 2. Rows settled before the area question stay at 0.
        QCOMPARE(areaRequests(), asksArea ? 2 : 0);
        // Returning to the home tab must move the selection as a whole: the home button gets its
        // picture and the 06.png backing, and the function button, selected a moment ago, falls
        // back to its plain picture with no backing.
        QCOMPARE(ImageResource::imageName(shell.tabButton(0)), QString("014图标_首页1.png"));
        QCOMPARE(ImageResource::backgroundImageName(shell.tabButton(0)), QString("06.png"));
        QCOMPARE(ImageResource::imageName(shell.tabButton(1)), QString("015图标_功能2.png"));
        QCOMPARE(ImageResource::backgroundImageName(shell.tabButton(1)), QString());
    }

    void header_showsNameTwoBlanksAndDate() {
        HomeViewController shell;
        showShell(shell);
        // The name is the staffName from session(), and the day from init() is written with month
        // and day padded to two digits and no year: 7 March becomes 03月07日.
        QCOMPARE(shell.userNameLabel()->text(), QString("李秀英  03月07日"));
        QCOMPARE(viewTag(shell.searchText()), 40001);
    }

    // Pressing the tab again keeps the same menu as long as nothing was opened from it. Once an
    // entry has opened a list, the next press builds a new menu and the old one is destroyed.
    void functionTab_keepsItsMenuUntilAPageOrListOpens() {
        HomeViewController shell;
        showShell(shell);
        shell.function();
        // QPointer turns null when the widget is deleted. That lets the last line check that the
        // old menu is really released and not just replaced, and the wait there leaves room for a
        // deferred deletion.
        QPointer<FunctionViewController> first = shell.functionMenu();
        QCOMPARE(first->geometry(), QRect(70, 50, 954, 698));
        QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("function"));
        shell.function();
        QCOMPARE(shell.functionMenu(), first.data());

        first->tableViewDidSelectqType(first->table(), "QNReadWork");
        shell.function();
        QVERIFY(shell.functionMenu() != first.data());
        QTRY_VERIFY(!first);
    }

    // Without a search in between, the tab brings back the same panel and shows its inner view
    // again, even if that was hidden. After a search the next press replaces the panel with a new
    // one.
    void searchTab_givesAFreshPanelOnlyAfterASearch() {
        HomeViewController shell;
        showShell(shell);
        shell.search();
        QPointer<SearchViewController> first = shell.searchView();
        // The tab makes the panel 699 high, while the header's search box makes it 698, as
        // searchBox_handsTextAndKindToThePanel checks. The two ways set their frames separately.
        QCOMPARE(first->geometry(), QRect(70, 50, 954, 699));
        first->searchView()->hide();
        shell.search();
        QCOMPARE(shell.searchView(), first.data());
        QVERIFY(!first->searchView()->isHidden());

        first->getTextSearchSymbol("金陵", 0);
        shell.search();
        QVERIFY(shell.searchView() != first.data());
        QCOMPARE(shell.searchView()->geometry(), QRect(70, 50, 954, 699));
    }

    // Comparing the pointer shows that the controller is reused, and the build count shows that
    // the map inside it is not built again when the tab returns.
    void nearTab_makesTheMapOnce() {
        HomeViewController shell;
        showShell(shell);
        shell.near();
        MapViewController* map = shell.mapview();
        QCOMPARE(map->geometry(), QRect(70, 50, 954, 698));
        QCOMPARE(map->mapBuildCount(), 1);
        shell.homepage();
        QVERIFY(map->isHidden());
        shell.near();
        QCOMPARE(shell.mapview(), map);
        QVERIFY(!map->isHidden());
        QCOMPARE(map->mapBuildCount(), 1);
    }

    // A row of -1 marks a type that stands for a whole section. Such a type opens its section but
    // selects no row in it.
    void handOver_opensTheMenuEntry_data() {
        QTest::addColumn<QString>("qType");
        QTest::addColumn<QString>("screenKey"); // empty: a query result list
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::newRow("customers") << "QMyCust"
                                   << "myCust" << 0 << 0;
        QTest::newRow("subscribers") << "QMyServ"
                                     << "mySer" << 0 << 1;
        QTest::newRow("grids") << "QMyGrid"
                               << "kmyGrid" << 1 << -1;
        QTest::newRow("any other type") << "QTMBroadband" << QString() << -1 << -1;
    }

    // Leaving the home page through a hand-over has to do what the function tab does, so the home
    // is hidden and the second tab is lit, and then open the right entry in the menu.
    void handOver_opensTheMenuEntry() {
        QFETCH(QString, qType);
        QFETCH(QString, screenKey);
        QFETCH(int, section);
        QFETCH(int, row);

        HomeViewController shell;

        showShell(shell);
        shell.viewAWillDoThisActionQType(shell.home(), qType);
        FunctionViewController* menu = shell.functionMenu();
        QVERIFY(menu);
        QVERIFY(shell.home()->isHidden());
        QCOMPARE(ImageResource::backgroundImageName(shell.tabButton(1)), QString("06.png"));
        // Types without a menu entry of their own open as a query result list. The type is then
        // found in the settings, and there is no section or selection to check.
        if (screenKey.isEmpty()) {
            QVERIFY(menu->queryView());
            QCOMPARE(SettingsStore::string("qType"), qType);
            return;
        }
        QVERIFY(menu->openedScreen(screenKey));
        QCOMPARE(menu->openedScreen(screenKey)->parentWidget(), menu);
        QVERIFY(menu->headViewArray().at(section)->open());
        // For QMyServ the expected selection is section 0, row 1. For QMyGrid section 1 is open,
        // but row is -1, so both selection values must be -1 and not 1 and -1.
        QCOMPARE(menu->selectedSection(), row < 0 ? -1 : section);
        QCOMPARE(menu->selectedRow(), row);
    }

    // Cards opened after a visit to the map must not take the map's framing.
    void handOvers_writeThePlainFraming_data() {
        QTest::addColumn<QString>("qType"); // empty: the shortcut hand-over
        QTest::newRow("customers") << "QMyCust";
        QTest::newRow("grids") << "QMyGrid";
        QTest::newRow("a query list") << "QTMBroadband";
        QTest::newRow("shortcut") << QString();
    }

    void handOvers_writeThePlainFraming() {
        QFETCH(QString, qType);
        HomeViewController shell;
        showShell(shell);
        shell.near();
        // The mode is set to map by hand, so the test starts from the wrong value whatever near()
        // itself writes. Each hand-over then has to overwrite it with function.
        SettingsStore::setString("gridLoadingMode", "map");
        // viewAWillDoThisActionQ() takes no argument and finds its entry through this setting; the
        // other hand-over gets its type from the caller.
        SettingsStore::setString("Shortcut", "myCust");
        if (qType.isEmpty()) {
            shell.viewAWillDoThisActionQ();
        } else {
            shell.viewAWillDoThisActionQType(shell.home(), qType);
        }
        QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("function"));
    }

    // Each log-out lays the login form over the shell; the shell the next login
    // opens takes the old one's place, and the old one is released with the form.
    void logoutThenLogin_releasesTheOldShell() {
        auto host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        host->show();
        // The shell is made on the heap as a child of the host because it is destroyed in the
        // middle of the test. The stack shells of the other tests could not be released that way.
        // The QPointer notices the deletion.
        QPointer<QWidget> shell = ShellHost::makeShell(host.get());
        shell->show();
        QTRY_VERIFY(!LoadRoad::isShielded(shell));
        qsizetype baseline = -1;
        for (int cycle = 0; cycle < 50; ++cycle) {
            auto* current = qobject_cast<HomeViewController*>(shell.data());
            QVERIFY(current);
            current->Canceled();
            AlertPresenter::current()->pressButton("确定");
            loginViewController* form = current->loginView();
            QVERIFY(form);
            // The list for the login form loads by itself after the form opens. Row 0 can be
            // chosen only once listId has entries, so the wait has to come before getLatn() and
            // didSelectRow().
            QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("latn")) && !form->listId.isEmpty());
            form->userName->setText("1001");
            form->password->setText("123456");
            form->getLatn();
            form->didSelectRow(0);
            form->doLogin();
            // The old shell is gone when the pointer turns null. The search below goes through all
            // descendants of the host, so a size of 1 also rules out a second shell nested deeper
            // down.
            QTRY_VERIFY(!shell);
            const QList<HomeViewController*> shells = host->findChildren<HomeViewController*>();
            QCOMPARE(shells.size(), 1);
            QCOMPARE(shells.first()->parentWidget(), host.get());
            QCOMPARE(shells.first()->geometry(), QRect(0, 0, 1024, 748));
            shell = shells.first();
            QTRY_VERIFY(!LoadRoad::isShielded(shell) && shells.first()->home());
            // The home's counters and panels have come, so every cycle counts the same widgets.
            HomePageViewController* home = shells.first()->home();
            QTRY_VERIFY(home->chart() && home->assistTable() && home->landTable() &&
                        !home->counterButton(1)->text().isEmpty() && !BusyLayer::over(home));
            // Runs the deletions that deleteLater() has queued. Without this, widgets already
            // given up would still be counted and the number would depend on timing.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qsizetype live = QApplication::allWidgets().size();
            // The count after the second cycle is the measure, so widgets made once during the
            // first cycle do not pass for growth. Cycles 2 to 49 may stay at or below it. One
            // widget left behind per cycle would already fail at cycle 2.
            if (cycle == 1) {
                baseline = live;
            } else if (cycle > 1) {
                QVERIFY2(live <= baseline, qPrintable(QString("cycle %1: %2 widgets, %3 after the second")
                                                          .arg(cycle)
                                                          .arg(live)
                                                          .arg(baseline)));
            }
        }
    }

    // A key may name a section, a row inside a section, or neither. The last column is the section
    // that must stand open, with -1 for none.
    void shortcut_opensSectionOrRow_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screenKey");
        QTest::addColumn<int>("openSection");
        QTest::newRow("section key") << "kmyGrid"
                                     << "kmyGrid" << 1;
        QTest::newRow("row key") << "warning"
                                 << "warning" << 2;
        QTest::newRow("row key of the assistant") << "myWorkLog"
                                                  << "myWorkLog" << 7;
        QTest::newRow("neither") << "industryApplications" << QString() << -1;
    }

    void shortcut_opensSectionOrRow() {
        QFETCH(QString, key);
        QFETCH(QString, screenKey);
        QFETCH(int, openSection);

        SettingsStore::setString("Shortcut", key);
        HomeViewController shell;
        showShell(shell);
        shell.viewAWillDoThisActionQ();
        FunctionViewController* menu = shell.functionMenu();
        QVERIFY(menu);
        QVERIFY(!menu->isHidden());
        // Checks the closed sections too. With openSection 2 just s == 2 may be open, and with -1
        // no s from 0 to 7 matches, so all eight must be closed while the menu itself is still
        // shown.
        for (int s = 0; s < 8; ++s) {
            QCOMPARE(menu->headViewArray().at(s)->open(), s == openSection);
        }
        if (!screenKey.isEmpty()) {
            QVERIFY(menu->openedScreen(screenKey));
            // The opened screen must also finish its loading and drop its busy layer.
            QTRY_VERIFY(!BusyLayer::over(menu->openedScreen(screenKey)));
        }
    }

    // Sections 0 to 5 have the kind of the same number, but the last two cross over: section 6 is
    // kind 7, knowledge, and section 7 is kind 6, arrears. Code that uses the section as the kind
    // would mix up these two.
    void kindPopover_mapsRowsToKinds_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("0") << 0 << 0 << "搜索客户"
                           << "请输入客户名称";
        QTest::newRow("1") << 1 << 1 << "搜索用户"
                           << "请输入用户号码";
        QTest::newRow("2") << 2 << 2 << "全市客户"
                           << "请输入客户号码";
        QTest::newRow("3") << 3 << 3 << "搜索网格"
                           << "请输入网格名称";
        QTest::newRow("4") << 4 << 4 << "搜索日志"
                           << "请输入客户号码";
        QTest::newRow("5") << 5 << 5 << "搜索工单"
                           << "请输入工单标题";
        QTest::newRow("6 knowledge") << 6 << 7 << "知识库"
                                     << "";
        QTest::newRow("7 arrears") << 7 << 6 << "实时欠费"
                                   << "请输详细号码";
    }

    void kindPopover_mapsRowsToKinds() {
        QFETCH(int, section);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, placeholder);

        HomeViewController shell;

        showShell(shell);
        // Text already stands in the box, yet choosing a kind other than 7 must not open the
        // function menu.
        shell.searchText()->setText("南京");
        shell.getLatn(shell.searchnameButton());
        QVERIFY(shell.currentPopover()->isPresented());
        TableView* kinds = shell.kindTable();
        QCOMPARE(viewTag(kinds), 30001);
        QCOMPARE(kinds->numberOfSections(), 8);
        // Each kind is a section of its own and is reached at row 0, so the index {6, 0} picks the
        // knowledge kind.
        QCOMPARE(kinds->rectForRow({section, 0}).height(), 44.0);
        shell.tableViewDidSelectRowAtIndexPath(kinds, {section, 0});
        QTRY_VERIFY(!shell.currentPopover());
        QCOMPARE(shell.searchSymbol(), kind);
        QCOMPARE(shell.searchnameButton()->text(), title);
        QCOMPARE(shell.searchText()->placeholderText(), placeholder);
        if (kind == 7) {
            // The knowledge kind opens the menu's knowledge search at once.
            QVERIFY(!shell.searchView());
            QVERIFY(shell.functionMenu());
            QVERIFY(shell.functionMenu()->openedScreen("knowledgeSearch"));
            QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("function"));
        } else {
            QVERIFY(!shell.functionMenu());
        }
    }

    // The popover's tint is dark; the kind rows must stay light under their black text.
    void kindPopover_rowsAreLight() {
        HomeViewController shell;
        showShell(shell);
        shell.getLatn(shell.searchnameButton());
        TableView* kinds = shell.kindTable();
        QTRY_VERIFY(kinds->isVisible());
        const QImage picture = kinds->grab().toImage();
        const QRectF row = kinds->rectForRow({0, 0});
        // The sample lies 20 pixels in from the row's right edge at half its height and must be
        // pure white. The second sample, near the lower left corner, need only be light: lightness
        // runs from 0 to 255 and must exceed 200. Widget coordinates are used as picture
        // coordinates, which fits a device pixel ratio of 1.
        QCOMPARE(picture.pixelColor(int(row.right()) - 20, int(row.center().y())), QColor(Qt::white));
        QVERIFY(picture.pixelColor(10, picture.height() - 10).lightness() > 200);
    }

    // The argument of chooseSearchKindSection() is a section and not a kind, so 7 here arrives at
    // the panel as kind 6, and 6 further down as kind 7.
    void searchBox_handsTextAndKindToThePanel() {
        HomeViewController shell;
        showShell(shell);
        shell.chooseSearchKindSection(7);
        shell.searchInfo();
        // An empty box gives a notice, but the panel opens all the same. The notice is dismissed
        // before the next search.
        QCOMPARE(AlertPresenter::current()->message(), QString("搜索内容不能为空"));
        QVERIFY(!shell.searchView()->searchView()->isHidden());
        QCOMPARE(shell.searchView()->geometry(), QRect(70, 50, 954, 698));
        AlertPresenter::current()->pressButton("知道了");

        // Blanks count as text. They raise no empty-search notice and reach the panel untrimmed.
        shell.searchText()->setText("  ");
        shell.searchInfo();
        QCOMPARE(shell.searchView()->lastText(), QString("  "));
        QCOMPARE(shell.searchView()->lastKind(), 6);
        // The arrears search shows the panel's own field again, holding the number searched.
        QVERIFY(!shell.searchView()->searchView()->isHidden());
        QCOMPARE(shell.searchView()->searchTextFiled()->text(), QString("  "));

        // The return key hands the knowledge kind to the panel as well.
        shell.chooseSearchKindSection(6);
        shell.searchText()->setText("宽带资费");
        QVERIFY(shell.textFieldShouldReturn());
        QCOMPARE(shell.searchView()->lastText(), QString("宽带资费"));
        QCOMPARE(shell.searchView()->lastKind(), 7);
    }

    void panelKindChange_setsTheHeader() {
        HomeViewController shell;
        showShell(shell);
        // This call takes a kind, not a section: 6 is arrears. Kind 7 is ignored, so symbol and
        // title stay at arrears, and a later call with 3 still takes effect.
        shell.homeViewSearchWillChange(6);
        QCOMPARE(shell.searchnameButton()->text(), QString("实时欠费"));
        QCOMPARE(shell.searchText()->placeholderText(), QString("请输入详细号码"));
        QCOMPARE(shell.searchSymbol(), 6);
        shell.homeViewSearchWillChange(7);
        QCOMPARE(shell.searchSymbol(), 6);
        QCOMPARE(shell.searchnameButton()->text(), QString("实时欠费"));
        shell.homeViewSearchWillChange(3);
        QCOMPARE(shell.searchnameButton()->text(), QString("搜索网格"));
    }

    void logout_keepsAppReplyAndAutoLogin() {
        // Both values are stored beforehand so that the end of the test can tell them apart: the
        // user name must be removed by the log-out and the automatic login flag must survive it.
        SettingsStore::setString("userName", "2002");
        SettingsStore::setBool("isAutoLogin", true);
        HomeViewController shell;
        showShell(shell);
        shell.Canceled();
        AlertView* alert = AlertPresenter::current();
        QCOMPARE(alert->message(), QString("确定注销此用户？"));
        QCOMPARE(alert->buttons(), QStringList({"取消", "确定"}));
        QCOMPARE(alert->tag(), 1);
        // Opening the question changes nothing yet. Only the confirming button clears the session,
        // so after a cancel userInfo must still be there.
        alert->pressButton("取消");
        QVERIFY(SettingsStore::contains("userInfo"));

        shell.Canceled();
        AlertPresenter::current()->pressButton("确定");
        QVERIFY(!SettingsStore::contains("userInfo"));
        QVERIFY(!SettingsStore::contains("userName"));
        QVERIFY(!SettingsStore::contains("password"));
        QVERIFY(SettingsStore::contains("userInfoApp"));
        QVERIFY(SettingsStore::boolean("isAutoLogin"));
        QVERIFY(shell.loginView());
        QCOMPARE(shell.loginView()->parentWidget(), &shell);
        QCOMPARE(shell.loginView()->geometry(), QRect(0, 0, 1024, 748));
    }

    // The new role is a branch sales assistant: its own secretary answer decides.
    void roleChange_storesBothKeysAndRebuildsHome() {
        TestEnvironment::storeSession(session("M2601", "320104", "2"));
        HomeViewController shell;
        showShell(shell);
        QVERIFY(shell.managerHome());
        shell.popoverSwitch(shell.roleSwitchButton());
        QVERIFY(shell.currentPopover()->isPresented());
        // The busy layer must be there at once, while the popover is already open and the list is
        // still on its way. Its disappearance marks the arrival of the roles.
        QVERIFY(BusyLayer::over(&shell));
        QTRY_VERIFY(!BusyLayer::over(&shell));
        QCOMPARE(shell.roleManagerIds(), QStringList({"M2601", "M2602", "M2603"}));
        QCOMPARE(shell.roleTypeNames().at(2), QString("营业厅销售助理"));
        // The home page's own choice runs beside the role list.
        QCOMPARE(env.queryStartingWith("JSONData", "queryType=qManagerType"),
                 "queryType=qManagerType&managerId=M2601" + suffix("320104", "M2601"));
        TableView* roles = shell.roleTable();
        QCOMPARE(viewTag(roles), 30002);
        QCOMPARE(roles->numberOfRows(0), 3);
        for (int row = 0; row < 3; ++row) {
            TableViewCell* cell = roles->cellForRow({0, row});
            QVERIFY(cell);
            // The role in use is M2601 in row 0, so that row alone has the check mark and the
            // white name. isVisibleTo() asks about the cell and does not depend on whether the
            // popover is on screen.
            QCOMPARE(cell->findChild<QLabel*>("checkmark")->isVisibleTo(cell), row == 0);
            QCOMPARE(cell->findChild<ManagerTypeCell*>()->typeName->styleSheet().contains("white"), row == 0);
        }

        // Empties the request log so that the login query checked below belongs to the role
        // change.
        env.server().clearRequests();
        shell.tableViewDidSelectRowAtIndexPath(roles, {0, 2});
        QTRY_VERIFY(!shell.currentPopover());
        QTRY_VERIFY(!LoadRoad::isLoading(&shell, "roleChange"));
        // The request asks for M2603, but its tail still names M2601: the stored session is
        // replaced only after the login has answered.
        QCOMPARE(env.query("JSONLogin"),
                 "sType=ios&managerID=M2603&sVersion=1.0&tType=ipad" + suffix("320104", "M2601"));
        QCOMPARE(SettingsStore::array("userInfo").at(0).toObject().value("managerID").toString(),
                 QString("M2603"));
        QCOMPARE(SettingsStore::array("userInfoApp").at(0).toObject().value("managerID").toString(),
                 QString("M2603"));
        // The secretary answer kept for the old role led to the manager home. Ending at the
        // secretary page therefore needs a new answer for the new role, unlike a return to the
        // home tab, which reuses the stored one.
        QTRY_COMPARE(pageClass(shell), QString("SecretaryViewController"));
        QVERIFY(!shell.managerHome());
        QCOMPARE(ImageResource::backgroundImageName(shell.tabButton(0)), QString("06.png"));
    }

    // The fault is passed as an int, so the column needs no metatype for the enum; the test casts
    // it back.
    void failedRoleChange_keepsSessionAndPage_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("no record") << int(FakeServer::Fault::EmptyArray);
        QTest::newRow("no reply") << int(FakeServer::Fault::Http500);
    }

    void failedRoleChange_keepsSessionAndPage() {
        QFETCH(int, fault);
        TestEnvironment::storeSession(session("M2601", "320104", "2"));
        HomeViewController shell;
        showShell(shell);
        // Loads the roles without opening the popover. chooseRole(1) then picks the second one,
        // M2602.
        shell.dataOnLoad();
        QTRY_COMPARE(shell.roleManagerIds().size(), 2 + 1);
        ManagerHomePageViewController* page = shell.managerHome();
        env.server().setFault("JSONLogin", "*", FakeServer::Fault(fault));
        shell.chooseRole(1);
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("切换失败！"));
        QCOMPARE(SettingsStore::array("userInfo").at(0).toObject().value("managerID").toString(),
                 QString("M2601"));
        // The same pointer means that the page was left alone and not rebuilt for the old role.
        QCOMPARE(shell.managerHome(), page);
    }

    // The first row is the counter-check with a normal list. An empty array is a proper answer
    // without roles, whereas Http500 is no usable answer, and the two need different notices.
    void emptyRolePopover_saysWhy_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("notice"); // empty: the list has rows and no notice shows
        QTest::newRow("roles") << int(FakeServer::Fault::None) << QString();
        QTest::newRow("no role") << int(FakeServer::Fault::EmptyArray) << "没有可切换的角色";
        QTest::newRow("no reply") << int(FakeServer::Fault::Http500) << "获取数据失败！";
    }

    // An opened role popover never stands empty without a word: no role to
    // switch to and a list that did not come say so, each in its own words.
    void emptyRolePopover_saysWhy() {
        QFETCH(int, fault);
        QFETCH(QString, notice);
        TestEnvironment::storeSession(session("M2601", "320104", "2"));
        HomeViewController shell;
        showShell(shell);
        // Set after the shell has opened and limited to the role query, so the area question to
        // the same servlet is not disturbed.
        env.server().setFault("JSONData", "qManagerType", FakeServer::Fault(fault));
        shell.popoverSwitch(shell.roleSwitchButton());
        QTRY_VERIFY(!BusyLayer::over(&shell));
        QVERIFY(shell.currentPopover()->isPresented());
        QLabel* label = shell.roleNotice();
        QVERIFY(label);
        QCOMPARE(label->isVisibleTo(shell.currentPopover()), !notice.isEmpty());
        if (!notice.isEmpty()) {
            QCOMPARE(label->text(), notice);
            QCOMPARE(shell.roleTable()->numberOfRows(0), 0);
        }
    }

    // A role list that answers late never replaces the list of a later opening.
    void lateRoleList_isDropped() {
        TestEnvironment::storeSession(session("M2601", "320104", "2"));
        HomeViewController shell;
        showShell(shell);
        env.hold("JSONData", "qManagerType");
        const auto roleLists = [this] {
            const auto requests = env.server().requests("JSONData");
            return std::count_if(requests.begin(), requests.end(), [](const FakeServer::Request& request) {
                return request.param(QStringLiteral("queryType")) == QLatin1String("qManagerType");
            });
        };
        const auto before = roleLists();
        shell.dataOnLoad();
        // The manager home beside the list sends requests of its own to the same servlet.
        QTRY_COMPARE(roleLists(), before + 1);
        env.server().holdNoMore();
        // This reply has one role where the usual list for M2601 has three, so the new list can be
        // told from it.
        env.server().setReply(
            "JSONData", "qManagerType",
            R"([{"ManagerTypeName":"片区经理","managerID":"M2601","areaName":"秦淮区分局"}])");
        shell.dataOnLoad();
        QTRY_COMPARE(shell.roleManagerIds(), QStringList{"M2601"});
        QVERIFY(env.answerHeld()); // the first list comes now
        QCOMPARE(shell.roleManagerIds(), QStringList{"M2601"});
    }

    void settingsDialogs_openAsDescribed() {
        HomeViewController shell;
        showShell(shell);
        shell.setings();
        QCOMPARE(viewTag(shell.viewBackgroud()), 90302);
        QCOMPARE(shell.viewBackgroud()->geometry(), QRect(73, 50, 1024, 748));
        QCOMPARE(shell.navC()->geometry(), QRect(260, 120, 600, 540));
        QCOMPARE(shell.setingsScreen()->getSetingDelegate(),
                 static_cast<SetingsViewControllerDelegate*>(&shell));
        QPointer<SetingsViewController> first = shell.setingsScreen();
        // A second call while the dialog is open keeps it. feedback() below behaves differently
        // and replaces it.
        shell.setings();
        QCOMPARE(shell.setingsScreen(), first.data());

        // Feedback builds a new dialog even over an open one and shows its form.
        shell.feedback();
        QVERIFY(shell.setingsScreen() != first.data());
        QCOMPARE(shell.setingsScreen()->lastSection(), 1);
        QCOMPARE(shell.setingsScreen()->lastRow(), 0);

        // Closing forgets the dialog and its background.
        shell.setingsScreen()->canel();
        QVERIFY(!shell.setingsScreen());
        QVERIFY(!shell.viewBackgroud());

        // Switching user shows the dialog in place, without a tagged background.
        shell.SwitchUser();
        // The dialog's frame is the same as through setings(), but the background has tag 0
        // instead of 90302, so code that looks it up by that tag will not find this one.
        QCOMPARE(shell.navC()->geometry(), QRect(260, 120, 600, 540));
        QCOMPARE(viewTag(shell.viewBackgroud()), 0);
        QCOMPARE(shell.setingsScreen()->lastSection(), 0);
        QPointer<SetingsViewController> switching = shell.setingsScreen();
        shell.SwitchUser();
        QCOMPARE(shell.setingsScreen(), switching.data());
    }

    void settingsDialog_stackShowsTitleAndBack() {
        HomeViewController shell;
        showShell(shell);
        shell.setings();
        auto* stack = qobject_cast<NavigationStack*>(shell.navC());
        QVERIFY(stack);
        QCOMPARE(stack->navigationTitle()->text(), QString("设置"));
        QVERIFY(stack->backButton()->isHidden());
        QCOMPARE(stack->topViewController(), static_cast<QWidget*>(shell.setingsScreen()));
        // The screen lies under the bar.
        QCOMPARE(shell.setingsScreen()->geometry(), QRect(0, 44, 600, 496));

        // The feedback row stands on top of the list with a way back to it.
        shell.feedback();
        // Fetched again because feedback() builds a new dialog with its own stack. The earlier
        // pointer belongs to the replaced one.
        stack = qobject_cast<NavigationStack*>(shell.navC());
        QCOMPARE(stack->viewControllers().size(), 2);
        QCOMPARE(stack->navigationTitle()->text(), QString("使用反馈"));
        QVERIFY(!stack->backButton()->isHidden());
        QCOMPARE(stack->backButton()->text(), QString("设置"));
        QTest::mouseClick(stack->backButton(), Qt::LeftButton);
        QCOMPARE(stack->viewControllers().size(), 1);
        QCOMPARE(stack->navigationTitle()->text(), QString("设置"));
        QVERIFY(shell.setingsScreen()->isVisible());

        // The list's close control closes the dialog.
        auto* close = shell.setingsScreen()->findChild<QPushButton*>("closeButton");
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!shell.setingsScreen());
        QVERIFY(!shell.viewBackgroud());
    }

    // The dialog has one place and size whichever way it opens: after 切换 and the way back
    // to the list, its close control lies where the settings tab put it, and a tap there closes.
    void settingsDialog_sameFrameEitherWay() {
        HomeViewController shell;
        showShell(shell);
        // Gives the close button's frame in shell coordinates, so two dialogs can be compared
        // wherever the button sits inside them. The screen is looked up on each call because the
        // second dialog is a different object.
        const auto closeOnShell = [&shell] {
            auto* close = shell.setingsScreen()->findChild<QPushButton*>("closeButton");
            return QRect(close->mapTo(&shell, QPoint(0, 0)), close->size());
        };
        QTest::mouseClick(shell.findChild<QPushButton*>("setings_button"), Qt::LeftButton);
        QTRY_COMPARE(shell.navC()->geometry(), QRect(260, 120, 600, 540));
        const QRect firstClose = closeOnShell();
        QTest::mouseClick(shell.setingsScreen()->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QVERIFY(!shell.navC());

        QPushButton* switchUser = nullptr;
        // The button is found by its text among the shell's direct children, which keeps out
        // buttons of that name inside pages or dialogs.
        for (auto* button : shell.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->text() == QStringLiteral("切换")) {
                switchUser = button;
            }
        }
        QVERIFY(switchUser);
        QTest::mouseClick(switchUser, Qt::LeftButton);
        auto* stack = qobject_cast<NavigationStack*>(shell.navC());
        QVERIFY(stack);
        // Switching user puts a second screen on top of the list. The back button has to remove it
        // before the list, and with it the close control, can be compared.
        QTRY_COMPARE(stack->viewControllers().size(), 2);
        QTest::mouseClick(stack->backButton(), Qt::LeftButton);
        QTRY_COMPARE(stack->viewControllers().size(), 1);
        QTRY_VERIFY(shell.setingsScreen()->isVisible());
        QCOMPARE(stack->geometry(), QRect(260, 120, 600, 540));
        QCOMPARE(shell.setingsScreen()->geometry(), QRect(0, 44, 600, 496));
        QCOMPARE(closeOnShell(), firstClose);

        // A tap where the first way showed the close control closes this dialog too.
        const QPoint tap = firstClose.center();
        // childAt() gives the topmost visible widget at that point, and the click goes to it in
        // its own coordinates. If something covered the close control, it would get the click
        // instead and the dialog would stay open.
        QWidget* under = shell.childAt(tap);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&shell, tap));
        QVERIFY(!shell.setingsScreen());
        QVERIFY(!shell.viewBackgroud());
    }

private:
    // One environment, with its fake server, serves the whole run. That is why init() has to reset
    // it before each test.
    TestEnvironment env;
};

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(HomeShellTest)
#include "tst_homeshell.moc"
