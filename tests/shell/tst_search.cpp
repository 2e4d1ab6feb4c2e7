/*
 * Runs a real SearchViewController against a fake server and checks what goes out and what the
 * user then sees. A search enters through getTextSearchSymbol or the panel's own button, becomes a
 * request that the environment records, and comes back as rows, messages, detail screens or keys
 * in SettingsStore. The slots ending in _data supply rows to the slot of the same name. Replies
 * arrive through the event loop, so results are polled with QTRY macros, while plain comparisons
 * check what must already hold. Session and panel are set up anew for each row, and the session,
 * faults and held replies must be in place before the search they are meant to affect.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridExpListController.h"
#include "grids/GridViewController.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "knowledge/KnowledgeDetailViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/HomeViewController.h"
#include "shell/SearchViewController.h"
#include "widgets/tables/CustLabelsCell.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"
#include "work/MyWorkLogViewController.h"
#include "work/MyWorkViewController.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

using namespace ShellTestData;

// Lets a fault travel through a QTest data column. The macro has to stand at global scope and
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FakeServer::Fault)

using Keys = QMap<QString, QString>;

namespace {

// Stands in for the shell: the panel's parent, with the header's search box, and
// the panel's delegate.
class Host : public QWidget, public SearchViewControllerDelegate {
public:
    Host() {
        resize(1024, 768);
        box = new QLineEdit(this);
        // The tests never hand this box to the panel, yet after panel->search() they expect the
        // searched text in it. The tag and the parent relation are what this host offers for
        // finding it.
        setViewTag(box, 40001);
    }
    // Keeps the kinds in call order, so a test can check how often the shell was told as well as
    // what: a refused search must leave the list empty, an accepted one must add exactly one
    // entry.
    void homeViewSearchWillChange(int kind) override { announced.append(kind); }

    QLineEdit* box;
    QList<int> announced;
};

// Gives the value as UTF-8 bytes, so that it compares directly with byte literals and with
// toUtf8() of the typed text.
QByteArray decoded(const FakeServer::Request& request, const QString& name) {
    return request.param(name).toUtf8();
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each data row, not just once per test function, so no row can lean
    // on the panel or session of another.
    void init() {
        env.reset();
        // The search's own sample pages; the list screens of these kinds have theirs.
        for (const char* type : {"QServMsg", "queryServMsgByArea", "QGridMsg", "QWorkMsg", "QCustMsg"}) {
            env.server().setVariant(QString::fromLatin1(type), QStringLiteral("search"));
        }
        AppInfo::setBundleVersion("1.0");
        storeSession("1");
        // The host owns the panel through the Qt parent relation. Assigning a new host therefore
        // also deletes a panel left over from a row that ended early.
        host = std::make_unique<Host>();
        panel = new SearchViewController(host.get());
        panel->setGeometry(70, 50, 954, 699);
        panel->setDelegate(host.get());
        host->show();
    }

    void cleanup() {
        // A knowledge detail asks for its document: its request is let in before the
        // next test starts counting what the server received.
        if (KnowledgeDetailViewController* detail = host ? panel->details() : nullptr) {
            QTRY_VERIFY(!detail->loadingCover()->isVisible());
        }
        // Deleting the host deletes the panel and the screens opened in it. From here until the
        // next init the panel pointer must not be used.
        host.reset();
        env.checkIgnoredParameters();
    }

    // Covers kinds 0 to 5. Kind 1 appears twice because the salesManagerType of the session, not
    // the kind, decides which subscriber query is sent.
    void kinds_requestPagesAndListHits_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("salesManagerType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("servlet");
        QTest::addColumn<QByteArray>("firstQuery"); // page 1, without the log suffix
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("firstPageRows");
        QTest::addColumn<int>("secondPageRows"); // 0: a pull-down sends nothing more

        // Each special character must arrive percent-encoded: & as %26, = as %3D, # as %23, + as
        // %2B and % as %25. Left raw, the & would end custName after "A" and start another
        // parameter. The expected first row also shows shortening: a company name of 13 characters
        // appears as 12 and a dot.
        QTest::newRow("customers, a typed & = # + % stays one value")
            << 0 << "1"
            << "A&B=C#D+E%F"
            << "JSONSearch"
            << QByteArray("sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName=A%26B%3DC%"
                          "23D%2BE%25F")
            << "您搜索的客户列表"
            << QStringList{"南京紫金山通信设备有限公.", "南京市玄武区中山路18号", "[政企客户]-张建国"} << 100
            << 6 << 4;
        QTest::newRow("subscribers of a customer manager")
            << 1 << "4"
            << "1330251"
            << "JSONHomePage"
            << QByteArray("sType=ios&QType=QServMsg&latnId=025&pageNum=1&managerId=M2501&QAccNbr=1330251")
            << "您搜索的用户列表" << QStringList{"张建国", "13302510000", "南京市江宁区双龙大道1099."} << 100
            << 6 << 3;
        // Same kind and text as the row above, but salesManagerType "2" switches the query type
        // and sends areaId in place of managerId. This row has no second page either, yet its list
        // is still paged, unlike that of the city customers.
        QTest::newRow("subscribers of an area")
            << 1 << "2"
            << "1330251"
            << "JSONHomePage"
            << QByteArray(
                   "sType=ios&QType=queryServMsgByArea&latnId=025&pageNum=1&areaId=320102&QAccNbr=1330251")
            << "您搜索的用户列表" << QStringList{"张建国(区域)", "13302510000", "南京市江宁区双龙大道1099."}
            << 100 << 5 << 0;
        // The expected query has no pageNum, which is why a pull-down has nothing to ask for with
        // this kind.
        QTest::newRow("city customers: one page, masked names")
            << 2 << "1"
            << "0258441"
            << "JSONSearch"
            << QByteArray("sType=ios&QType=QAllCustMsg&latnId=025&managerId=M2501&accNbr=0258441")
            << "您搜索的全市客户列表"
            << QStringList{"南*", "南京市玄武区中山路18号", "客户经理：刘志强-13902510000"} << 100 << 5 << 0;
        QTest::newRow("grids") << 3 << "1"
                               << "新街口"
                               << "JSONSearch"
                               << QByteArray("sType=ios&QType=QGridMsg&latnId=025&pageNum=1&managerId=M2501&"
                                             "QGridName=%E6%96%B0%E8%A1%97%E5%8F%A3")
                               << "您搜索的网格列表"
                               << QStringList{"新街口商圈东片区网格", "商务楼宇", "南京市玄武区中山路18号"}
                               << 100 << 6 << 3;
        // The only row with a height of 130. The test body uses that height to tell which cell
        // class to expect.
        QTest::newRow("work logs: four columns")
            << 4 << "1"
            << "1890251030"
            << "JSONSearch"
            << QByteArray("sType=ios&QType=QLogMsg&latnId=025&pageNum=1&managerId=M2501&QAccNbr=1890251030")
            << "您搜索的日志列表"
            << QStringList{"2026-12-10 1.", "南京紫金山通信设备有限公司", "张建国-18902510300",
                           "上门拜访，客户有意升级宽带至."}
            << 130 << 5 << 3;
        QTest::newRow("work orders") << 5 << "1"
                                     << "宽带"
                                     << "JSONSearch"
                                     << QByteArray("sType=ios&QType=QWorkMsg&latnId=025&pageNum=1&managerId="
                                                   "M2501&QWorkTitle=%E5%AE%BD%E5%B8%A6")
                                     << "您搜索的工单列表"
                                     << QStringList{"宽带故障处理：新街口片区", "王海燕", "2026-12-11"} << 100
                                     << 6 << 2;
    }

    // Page 1 at once; each pull-down appends the next page; an empty page ends
    // the list with "没有新数据.." and keeps the hits.
    void kinds_requestPagesAndListHits() {
        QFETCH(int, kind);
        QFETCH(QString, salesManagerType);
        QFETCH(QString, text);
        QFETCH(QString, servlet);
        QFETCH(QByteArray, firstQuery);
        QFETCH(QString, title);
        QFETCH(QStringList, firstRow);
        QFETCH(int, rowHeight);
        QFETCH(int, firstPageRows);
        QFETCH(int, secondPageRows);
        // Replaces the session stored by init although the panel already exists. The expected
        // queries differ by this value, so the panel has to go by the session in force when the
        // search starts.
        storeSession(salesManagerType);

        panel->getTextSearchSymbol(text, kind);
        QTRY_COMPARE(panel->rowCount(), firstPageRows);
        // Compares the whole query string, so the order and the encoding of the parameters are
        // checked along with their values.
        QCOMPARE(env.query(servlet), withLogSuffix(firstQuery));
        QCOMPARE(panel->rowValues(0), firstRow);
        QCOMPARE(panel->dialogTitle(), title);
        QWidget* dialog = panel->resultsDialog();
        QCOMPARE(viewTag(dialog), 101001);
        QTRY_COMPARE(dialog->geometry(), QRect(0, 0, 300, 698));
        PullingRefreshTableView* list = panel->table();
        // The table starts 40 below the top of the dialog and ends at 40 + 654 = 694, inside the
        // dialog's height of 698. Its width of 298 likewise stays within 300.
        QCOMPARE(list->geometry(), QRect(0, 40, 298, 654));
        QCOMPARE(list->rectForRow({0, 0}).height(), double(rowHeight));
        TableViewCell* cell = list->cellForRow({0, 0});
        // The blank at the end belongs to the reuse identifier. Cells are looked up by the exact
        // string, so both sides must keep it.
        QCOMPARE(cell->reuseIdentifier(),
                 rowHeight == 130 ? QString("FourListCell ") : QString("ThreeListCell "));
        QCOMPARE(cell->accessoryType(), TableViewCell::Accessory::DisclosureIndicator);
        if (auto* three = qobject_cast<ThreeListCell*>(cell)) {
            QCOMPARE(three->thirdValue->text(), firstRow.at(2));
        }
        QVERIFY(list->reachedTheEnd());                     // further pages come from pull-downs only
        QTRY_COMPARE(list->contentOffset(), QPointF(0, 0)); // the header closed again

        // The number of requests so far is also the index of the next one. That is how
        // env.query(servlet, sent) below picks out the request caused by the pull-down.
        const int sent = env.server().requests(servlet).size();
        list->launchRefreshing();
        // Only the unpaged kind stops here. The area subscribers also have 0 second-page rows but
        // go on: their pull-down does ask for page 2, finds it empty and leads to the message
        // checked at the end.
        if (secondPageRows == 0 && kind == 2) {
            // That nothing is sent cannot be polled for, so the test lets the event loop run for a
            // fixed time and then checks that the count has not moved.
            QTest::qWait(200);
            QCOMPARE(env.server().requests(servlet).size(), sent);
            QCOMPARE(panel->rowCount(), firstPageRows);
            return;
        }
        if (secondPageRows > 0) {
            QTRY_COMPARE(panel->rowCount(), firstPageRows + secondPageRows);
            QByteArray second = firstQuery;
            second.replace("pageNum=1", "pageNum=2");
            QCOMPARE(env.query(servlet, sent), withLogSuffix(second));
            QCOMPARE(panel->rowValues(0), firstRow);
            // Asks for page 3, which is empty for the kinds that have a second page. Without this
            // pull-down the closing message would never come for them.
            list->launchRefreshing();
        }
        QTRY_COMPARE(panel->lastMessage(), QString("没有新数据.."));
        // An empty page must leave the earlier hits alone. For customers that is still 6 + 4 = 10
        // rows.
        QCOMPARE(panel->rowCount(), firstPageRows + secondPageRows);
        QVERIFY(list->reachedTheEnd());
    }

    void firstPage_emptyOrFailed_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty page") << FakeServer::Fault::EmptyArray << "没有新数据..";
        QTest::newRow("server error is a failure, not an empty list")
            << FakeServer::Fault::Http500 << "获取数据失败！";
        QTest::newRow("not JSON") << FakeServer::Fault::NotJson << "获取数据失败！";
    }

    void firstPage_emptyOrFailed() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QString, message);
        // The fault is tied to one servlet and query type and is set before the search, so that
        // page 1 itself meets it.
        env.server().setFault("JSONSearch", "QGridMsg", fault);
        panel->getTextSearchSymbol("新街口", 3);
        QTRY_COMPARE(panel->lastMessage(), message);
        QCOMPARE(panel->rowCount(), 0);
        // A failed page is asked for again by the next pull-down.
        env.server().setFault("JSONSearch", "QGridMsg", FakeServer::Fault::None);
        panel->table()->launchRefreshing();
        // An empty page counts as delivered and moves the list on, so the pull-down asks for page
        // 2 and gets its 3 rows. A failed page leaves the number where it was, so page 1 is asked
        // for again and brings 6.
        const int rows = fault == FakeServer::Fault::EmptyArray ? 3 : 6; // page 2 after an empty page 1
        QTRY_COMPARE(panel->rowCount(), rows);
        QCOMPARE(env.server().requests("JSONSearch").last().param("pageNum"),
                 fault == FakeServer::Fault::EmptyArray ? QString("2") : QString("1"));
    }

    // A new search while a page of the previous one is still on its way: that
    // page never lands in the new list.
    void latePageOfAnEarlierSearch_isDropped() {
        // The hold must be in place before the search, otherwise the reply could reach the panel
        // at once and there would be no late page to test.
        env.hold("JSONSearch", "QCustMsg");
        panel->getTextSearchSymbol("紫金山", 0);
        // Waits until the first request has reached the server. If the second search began
        // earlier, the first might never be sent and no held reply would exist to release.
        QTRY_COMPARE(env.server().requests("JSONSearch").size(), 1);
        panel->getTextSearchSymbol("宽带", 5);
        QTRY_COMPARE(panel->rowCount(), 6);
        QVERIFY(env.answerHeld()); // the earlier search's page comes now
        QCOMPARE(panel->rowCount(), 6);
        QCOMPARE(panel->rowValues(0).at(0), QString("宽带故障处理：新街口片区"));
        // A late page must not advance the page counter either, or the next pull-down would skip a
        // page of the new list.
        QCOMPARE(panel->pageNumber(), 1);
        QCOMPARE(panel->dialogTitle(), QString("您搜索的工单列表"));

        // Nor do the arrears of an earlier search.
        env.hold("JSONOperHomePage", "queryUserDeptDetail");
        panel->getTextSearchSymbol("02584410000", 6);
        QTRY_COMPARE(env.server().requests("JSONOperHomePage").size(), 1);
        panel->getTextSearchSymbol("新街口", 3);
        // The busy layer belongs to the arrears search. It has to go when another search takes
        // over, even though the arrears reply is still being held.
        QTRY_VERIFY(!BusyLayer::over(panel));
        // The arrears' transfer stops at once, so the new list may still be on its way.
        QTRY_COMPARE(panel->rowCount(), 6);
        QVERIFY(env.answerHeld()); // the arrears come now, if anybody still listens
        QVERIFY(!panel->arrearstable());
    }

    // The row index is part of each case: the expected ids belong to that position in the sample
    // page, so reordering the sample changes which keys are right.
    void hit_writesItsKeysAndOpensItsScreen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("className"); // empty: nothing opens
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("text"); // searched for

        QTest::newRow("customer") << 0 << 0 << QByteArray("CustViewController")
                                  << Keys{{"custIdKey", "2500300000"}} << "5G";
        QTest::newRow("subscriber") << 1 << 1 << QByteArray("ServViewController")
                                    << Keys{{"servIdKey", "S60040031"}} << "5G";
        QTest::newRow("city customer opens nothing") << 2 << 0 << QByteArray() << Keys{} << "0258441";
        // This name has 17 characters, more than the list shows, so a key filled from the visible
        // cell text would fail. The value has to come from the record behind the row.
        QTest::newRow("grid: its full name, not the shortened one")
            << 3 << 2 << QByteArray("GridViewController")
            << Keys{{"gridIdKey", "G880202"}, {"gridLabelName", "河西中央商务区金融城二期南片区网格"}}
            << "5G";
        QTest::newRow("work log") << 4 << 0 << QByteArray("MyWorkLogViewController")
                                  << Keys{{"serialIdKey", "L20261200"}} << "1890251030";
        QTest::newRow("work order: a flag left elsewhere is cleared")
            << 5 << 0 << QByteArray("MyWorkViewController")
            << Keys{{"workIdKey", "W70030100"}, {"WorkFlag", ""}, {"WorkFlagId", ""}} << "5G";
        // Keys are compared literally, including the spelling "KnowledgeDeatil". Whoever reads
        // these settings has to use the same strings.
        QTest::newRow("terminal document with its text")
            << 7 << 0 << QByteArray("KnowledgeDetailViewController")
            << Keys{{"KnowledgeDeatil", "T9001000"},
                    {"KnowledgeDeatilType", "0"},
                    {"KnowledgeDeatilTitle", "Corvex 5G畅享套餐129元资费说明"},
                    {"KDocumentType", "终端知识"},
                    {"KPropertyLocation", "南京"},
                    {"knowcontent", "Corvex 5G畅享套餐129元资费说明：详见营业厅公告。"}}
            << "5G";
    }

    void hit_writesItsKeysAndOpensItsScreen() {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(QByteArray, className);
        QFETCH(Keys, keys);
        QFETCH(QString, text);
        // Plants leftovers for each row. The work order row can then tell a flag that was cleared
        // from one that was never set.
        SettingsStore::setString("WorkFlag", "2");
        SettingsStore::setString("WorkFlagId", "F7781");
        panel->getTextSearchSymbol(text, kind);
        // Waits for the tapped row to exist. Row 2 of the grids, for instance, needs at least 3
        // rows.
        QTRY_VERIFY(panel->rowCount() > row);
        // Counts direct children only. A detail screen brings many widgets of its own, and a
        // recursive search would count those too, so the difference would no longer be 1.
        const QList<QWidget*> before = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, row});
        const QList<QWidget*> after = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (className.isEmpty()) {
            QCOMPARE(after.size(), before.size());
            return;
        }
        QCOMPARE(after.size(), before.size() + 1);
        // The screen just opened stands last in the panel's child list, so no accessor for each
        // class is needed to get at it.
        QWidget* screen = after.last();
        QCOMPARE(QByteArray(screen->metaObject()->className()), className);
        QCOMPARE(screen->pos(), QPoint(290, 0));
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            QCOMPARE(SettingsStore::string(key.key()), key.value());
        }
        // Clearing the stored keys is not enough: the opened screen must see an empty flag as
        // well.
        if (auto* detail = qobject_cast<MyWorkViewController*>(screen)) {
            QCOMPARE(detail->workFlag(), QString());
        }
        if (qobject_cast<GridViewController*>(screen)) {
            // The card loads the grid of the hit.
            QTRY_VERIFY(!env.server().requests("JSONGrid").isEmpty());
            QCOMPARE(env.server().requests("JSONGrid").first().param("gridId"), keys.value("gridIdKey"));
        }
    }

    // A new search takes the previous search's customer card with it; other
    // cards go at the next tap, which closes every screen opened before.
    void detailScreens_closeOnTheNextTapOrSearch() {
        panel->getTextSearchSymbol("1330251", 1);
        QTRY_COMPARE(panel->rowCount(), 6);
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 0});
        // A QPointer turns null when its object is deleted. The checks below can therefore tell a
        // destroyed screen from one that is merely hidden, and never touch freed memory.
        QPointer<ServViewController> subscriber = panel->myServView();
        QPointer<BuildingsViewController> buildings = new BuildingsViewController(panel);

        panel->getTextSearchSymbol("紫金山", 0);
        QTRY_COMPARE(panel->rowCount(), 6);
        // Starting the customer search does not close the subscriber's card. It goes only with the
        // tap that follows.
        QVERIFY(subscriber);
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 0});
        QTRY_VERIFY(!subscriber);
        QPointer<CustViewController> customer = panel->myUserView();
        QVERIFY(customer);

        // Unlike the subscriber's card above, the customer card has to disappear through the
        // search alone, before any row is tapped.
        panel->getTextSearchSymbol("新街口", 3);
        QTRY_VERIFY(!customer);
        QTRY_COMPARE(panel->rowCount(), 6);
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 0});
        QPointer<GridViewController> grid = panel->myGridView();
        // Attaches the buildings screen to the grid card. The panel is its parent, yet it must
        // close together with the grid on the next tap.
        grid->setBuild(buildings);
        QTRY_VERIFY(grid->tableRelateCell); // its section buttons show once it has loaded
        grid->buttonPress(30002);           // the grid's products, and a subscriber's card from them
        GridExpListController* products = grid->gridSatelliteListView();
        // The product list is filled by a request of its own. Clicking entry 0 before it has
        // arrived would have no product to open.
        QTRY_VERIFY(!products->paramValue0.isEmpty());
        products->OnClick(0);
        QPointer<ServViewController> productCard = products->servView();
        QVERIFY(productCard);
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 1});
        // One tap must take down the whole chain: the grid card, the buildings screen attached to
        // it and the subscriber's card opened from its product list.
        QTRY_VERIFY(!grid && !buildings && !productCard);
        // The accessor now returns the new card. Its id belongs to row 1, which proves that the
        // second tap opened a fresh grid instead of keeping the first.
        QCOMPARE(panel->myGridView()->gridId(), QString("G880201"));
    }

    // For detailRows, 0 and -1 mean different things: with 0 both tables appear and the detail one
    // is empty, with -1 neither table is created. The last row repeats the first number, so the
    // server fault is all that separates them.
    void arrears_showTwoTablesOrSaySo_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("detailRows");
        QTest::addColumn<QString>("alert"); // empty: none
        QTest::addColumn<bool>("failed");
        QTest::newRow("with items") << "02584410000" << 5 << QString() << false;
        QTest::newRow("without deptDetail") << "02584420000" << 0 << QString() << false;
        QTest::newRow("empty reply") << "02500000000" << -1 << "没有相关信息！" << false;
        QTest::newRow("no reply is a failure") << "02584410000" << -1 << QString() << true;
    }

    void arrears_showTwoTablesOrSaySo() {
        QFETCH(QString, number);
        QFETCH(int, detailRows);
        QFETCH(QString, alert);
        QFETCH(bool, failed);
        if (failed) {
            env.server().setFault("JSONOperHomePage", "queryUserDeptDetail", FakeServer::Fault::Http500);
        }
        // Hides the search form first, so that the check below proves the arrears search brings it
        // back. The list searches hide it instead.
        panel->searchView()->hide();
        panel->getTextSearchSymbol(number, 6);
        // Nothing has run the event loop since the search began, so the busy layer has to be put
        // up within the call itself.
        QVERIFY(BusyLayer::over(panel));
        QVERIFY(!panel->searchView()->isHidden());
        QCOMPARE(panel->searchTextFiled()->text(), number);
        // Kinds and button positions cross here: kind 6 belongs to the button at index 7, tag
        // 60008, and kind 7 to the one at index 6, tag 60007. For a lower kind such as 2 the index
        // equals the kind.
        QCOMPARE(panel->kindButton(7)->styleSheet(), QString("color: red;"));
        QVERIFY(!panel->table());
        QTRY_VERIFY(!BusyLayer::over(panel));
        QCOMPARE(env.query("JSONOperHomePage"),
                 withLogSuffix("sType=ios&QType=queryUserDeptDetail&latnId=025&accNbr=" + number.toUtf8()));
        if (detailRows < 0) {
            QVERIFY(!panel->arrearstable());
            // The fallback to an empty string lets one comparison cover both cases: the empty
            // reply raises an alert, while the failed request raises none and shows a message
            // strip instead.
            QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(), alert);
            QCOMPARE(MessageStrip::current(panel) != nullptr, failed);
            return;
        }
        QVERIFY(!AlertPresenter::current());
        TableView* summary = panel->arrearstable();
        TableView* detail = panel->arrearsDetailtable();
        QCOMPARE(viewTag(summary), 30003);
        // The two tables stand side by side without overlapping: the summary begins at 150 and is
        // 300 wide, so the detail table begins at 450.
        QCOMPARE(summary->geometry(), QRect(150, 250, 300, 400));
        QCOMPARE(viewTag(detail), 30004);
        QCOMPARE(detail->geometry(), QRect(450, 250, 300, 400));
        QCOMPARE(summary->numberOfRows(0), 5);
        QCOMPARE(summary->rectForRow({0, 0}).height(), 44.0);
        QCOMPARE(summary->rectForRow({0, 1}).height(), 50.0);
        // A cell exists only once the table has laid out that row, so it is waited for before it
        // is cast and read.
        QTRY_VERIFY(summary->cellForRow({0, 3}));
        auto* total = qobject_cast<CustLabelsCell*>(summary->cellForRow({0, 3}));
        QVERIFY(total);
        QCOMPARE(total->titleLabel->text(), QString("总欠费"));
        // Without deptDetail the total must read 0元 instead of staying blank. The summary keeps
        // its 5 rows in both cases.
        QCOMPARE(total->nameLabel->text(), detailRows ? QString("268.40元") : QString("0元"));
        QCOMPARE(detail->numberOfRows(0), detailRows);
        if (detailRows) {
            QCOMPARE(detail->rectForRow({0, 1}).height(), 100.0);
            QTRY_VERIFY(detail->cellForRow({0, 1}));
            auto* item = qobject_cast<FourLabelsCell*>(detail->cellForRow({0, 1}));
            QVERIFY(item);
            QCOMPARE(QStringList({item->timeLabel->text(), item->nameLabel->text(), item->linkLabel->text(),
                                  item->workLabel->text()}),
                     QStringList({"日期：202610", "项目：光宽带包月费", "欠费：99.00元", "滞纳金：2.97元"}));
        }
    }

    // Pages ask from 0, 14, 29 with 15 each; the terminal library's first record
    // is not a document.
    void knowledge_pagesByStartOffset() {
        // Library and region are left at their defaults, which ask with QKnowT. This query sends
        // the area as the code 025 and carries no latnId.
        panel->getTextSearchSymbol("5G", 7);
        QTRY_COMPARE(panel->rowCount(), 4); // the region's documents and the province's
        QCOMPARE(env.query("JSONSearch"),
                 withLogSuffix("sType=ios&QType=QKnowT&start=0&limit=15&key=5G&area=025"));
        QCOMPARE(panel->dialogTitle(), QString("您搜索的知识库列表"));
        QCOMPARE(panel->rowValues(0).at(0), QString("Corvex 5G畅享套餐129元资费说明"));
        QCOMPARE(panel->rowValues(1).at(0), QString("Iphone Veya 10 合约机购机指南"));
        PullingRefreshTableView* list = panel->table();
        QCOMPARE(list->rectForRow({0, 0}).height(), 44.0);
        QCOMPARE(ImageResource::backgroundImageName(list->cellForRow({0, 0})->contentView()),
                 QString("04s.png"));
        QCOMPARE(ImageResource::backgroundImageName(list->cellForRow({0, 1})->contentView()),
                 QString("04z.png"));

        list->launchRefreshing();
        QTRY_COMPARE(panel->rowCount(), 5);
        QCOMPARE(env.server().requests("JSONSearch").at(1).param("start"), QString("14"));
        // The third page is empty. It ends the list with the knowledge search's own message, which
        // differs from the one the other lists use.
        list->launchRefreshing();
        QTRY_COMPARE(panel->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(env.server().requests("JSONSearch").at(2).param("start"), QString("29"));
        QCOMPARE(panel->rowCount(), 5);
        // After page 0 the offset is 15 times the page minus 1, giving 14, 29 and 44 for pages 1
        // to 3. With a limit of 15, page 0 spans offsets 0 to 14, so page 1 starts on the offset
        // where page 0 ended.
        QCOMPARE(SearchViewController::knowledgeStart(3), 44);
    }

    void knowledge_repliesOfTheTerminalLibrary_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        const QByteArray doc = R"({"DOCID":"T1","DOCTITLE":"a<b>c</b>.htm ","CRTIME":"2026-01-01"})";
        // A reply whose only record is skipped gives no rows and no message either. That sets it
        // apart from the null case below, where two usable records follow and the list still stays
        // empty, but with a message.
        QTest::newRow("one record: no document") << QByteArray("[" + doc + "]") << 0 << QString();
        QTest::newRow("three records: two documents")
            << QByteArray("[" + doc + "," + doc + "," + doc + "]") << 2 << QString();
        QTest::newRow("a null first element: dropped")
            << QByteArray("[null," + doc + "," + doc + "]") << 0 << "没有数据加载..";
    }

    void knowledge_repliesOfTheTerminalLibrary() {
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        QFETCH(QString, message);
        env.server().setReply("JSONSearch", "QKnowT", reply);
        panel->getTextSearchSymbol("x", 7);
        QTRY_COMPARE(env.server().requests("JSONSearch").size(), 1);
        // Two of the cases end with 0 rows, so the row count cannot show that the reply has been
        // handled. The end of the page load does, once the request is known to have arrived.
        QTRY_VERIFY(!LoadRoad::isLoading(panel, "page"));
        QCOMPARE(panel->rowCount(), rows);
        QCOMPARE(panel->lastMessage(), message);
        if (rows) {
            // The title loses its tags, its .htm ending and the blank after it: "a<b>c</b>.htm "
            // becomes "ac".
            QCOMPARE(panel->rowValues(0).at(0), QString("ac"));
        }
    }

    // The other libraries send the network id and the region's name; their
    // documents carry no text, so "knowcontent" keeps what it held.
    void knowledge_choosersPickLibraryAndRegion() {
        panel->typeChoice();
        QCOMPARE(viewTag(panel->chooserTable()), 30001);
        QCOMPARE(panel->chooserTable()->numberOfRows(0), 5);
        panel->tableViewDidSelectRowAtIndexPath(panel->chooserTable(), {0, 1});
        QCOMPARE(panel->markNumber(), 1);
        QCOMPARE(panel->typeButton()->text(), QString("套餐库"));
        // Both choosers are reached through the same accessor, so the first must be gone before
        // the second is opened. Otherwise the next check could look at the wrong table.
        QTRY_VERIFY(!panel->chooserTable());
        panel->regionChoice();
        QCOMPARE(viewTag(panel->chooserTable()), 30002);
        QCOMPARE(panel->chooserTable()->numberOfRows(0), 13);
        panel->tableViewDidSelectRowAtIndexPath(panel->chooserTable(), {0, 10});
        QCOMPARE(panel->regionareaId(), QString("0518"));

        // Gives the key a known value beforehand, so that a library without text can be seen to
        // leave it alone instead of writing an empty string over it.
        SettingsStore::setString("knowcontent", "earlier");
        panel->getTextSearchSymbol("校园", 7);
        QTRY_COMPARE(panel->rowCount(), 1); // the province's package: none is 连云港's own
        const FakeServer::Request sent = env.server().requests("JSONSearch").at(0);
        // Looks at the first 7 items only, which leaves out the log items that follow. The chosen
        // region travels as its name in area, while latnId keeps the session's 025; the code 0518
        // is not among these items.
        QCOMPARE(sent.items.mid(0, 7), (QList<QPair<QString, QString>>{{"sType", "ios"},
                                                                       {"QType", "QKnowCP"},
                                                                       {"start", "0"},
                                                                       {"limit", "15"},
                                                                       {"key", "校园"},
                                                                       {"latnId", "025"},
                                                                       {"area", "连云港"}}));
        QCOMPARE(panel->rowValues(0).at(0), QString("校园卡19元月租套餐"));
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 0});
        QCOMPARE(SettingsStore::string("KnowledgeDeatilType"), QString("1"));
        QCOMPARE(SettingsStore::string("KnowledgeDeatil"), QString("CP-002"));
        QCOMPARE(SettingsStore::string("knowcontent"), QString("earlier"));
        QCOMPARE(panel->details()->pos(), QPoint(290, 0));
    }

    void knowledge_librariesAndTheirHandOver_data() {
        QTest::addColumn<int>("library");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("qType");
        QTest::addColumn<QString>("content"); // "knowcontent" after the tap
        QTest::newRow("package library") << 1 << "套餐库"
                                         << "QKnowCP"
                                         << "earlier";
        QTest::newRow("product library") << 2 << "产品库"
                                         << "QKnowP"
                                         << "earlier";
        QTest::newRow("service library") << 3 << "服务与优惠活动库"
                                         << "QKnowS"
                                         << "earlier";
        QTest::newRow("simple search hands its text over") << 4 << "简单搜索"
                                                           << "QKnowSL"
                                                           << "办理说明";
    }

    // Each library asks with its own query type; a tapped document hands over its
    // id, library, type, region and title, and only the simple search its text.
    void knowledge_librariesAndTheirHandOver() {
        QFETCH(int, library);
        QFETCH(QString, name);
        QFETCH(QString, qType);
        QFETCH(QString, content);
        // Title and content carry tags and white space at the end, to show that both are flattened
        // before use. In the raw string \n stays two characters, which JSON then reads as a line
        // end.
        env.server().setReply("JSONSearch", qType,
                              R"([{"Id":"D-1","Title":"<b>宽带提速</b> ","DocumentType":"资费说明",)"
                              R"("CreateTime":"2026-10-03","Property:适用地域维度":"苏州",)"
                              R"("Content":"<div>办理说明</div>\n"}])");
        panel->typeChoice();
        // The row in the chooser is also the library's number. The same number is expected later,
        // as text, in "KnowledgeDeatilType".
        panel->tableViewDidSelectRowAtIndexPath(panel->chooserTable(), {0, library});
        QCOMPARE(panel->typeButton()->text(), name);
        QTRY_VERIFY(!panel->chooserTable());
        panel->regionChoice();
        panel->tableViewDidSelectRowAtIndexPath(panel->chooserTable(), {0, 1});
        QCOMPARE(panel->regionButton()->text(), QString("苏州"));
        QTRY_VERIFY(!panel->chooserTable());

        SettingsStore::setString("knowcontent", "earlier");
        panel->searchTextFiled()->setText("宽带");
        panel->getTextSearchSymbol("宽带", 7);
        QTRY_COMPARE(panel->rowCount(), 1);
        const FakeServer::Request sent = env.server().requests("JSONSearch").at(0);
        QCOMPARE(sent.items.mid(0, 7), (QList<QPair<QString, QString>>{{"sType", "ios"},
                                                                       {"QType", qType},
                                                                       {"start", "0"},
                                                                       {"limit", "15"},
                                                                       {"key", "宽带"},
                                                                       {"latnId", "025"},
                                                                       {"area", "苏州"}}));
        TableViewCell* cell = panel->table()->cellForRow({0, 0});
        QVERIFY(cell && cell->isVisible());
        QStringList texts;
        // Searches all labels of the cell, so the check does not depend on which of them shows the
        // title. On failure the joined texts are printed.
        for (QLabel* label : cell->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        QVERIFY2(texts.contains("宽带提速"), qPrintable(texts.join('|')));

        // The document tapped is this test's own, which the sample does not hold: its detail is answered
        // with the library's stand-in document, whatever the id.
        env.expectIgnored("JSONSearch", "Id");
        panel->tableViewDidSelectRowAtIndexPath(panel->table(), {0, 0});
        const Keys expected{
            {"KnowledgeDeatil", "D-1"},           {"KnowledgeDeatilType", QString::number(library)},
            {"KDocumentType", "资费说明"},        {"KPropertyLocation", "苏州"},
            {"KnowledgeDeatilTitle", "宽带提速"}, {"knowcontent", content}};
        for (auto key = expected.cbegin(); key != expected.cend(); ++key) {
            QCOMPARE(SettingsStore::string(key.key()), key.value());
        }
        QVERIFY(panel->details());
        QTRY_COMPARE(panel->details()->pos(), QPoint(290, 0));
    }

    void flattenHTML_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("flat");
        QTest::newRow("tags go") << "a<b>c</b>" << true << "ac";
        QTest::newRow("every occurrence of a tag") << "<p>x</p><p>y</p>" << false << "xy";
        QTest::newRow("tag with attributes") << R"(<span class="k">5G</span>)" << true << "5G";
        // Trimming works on the ends, after the tags are gone: the blank between "a" and "b"
        // stays, while the leading line end and the trailing tab disappear.
        QTest::newRow("blanks and line ends trimmed") << " \n<i>a</i> b\t\n" << true << "a b";
        QTest::newRow("kept without trim") << " <i>a</i> " << false << " a ";
        // A tag needs a closing >. Without one the rest of the text has to survive, or a typed
        // comparison would lose its second half.
        QTest::newRow("an unclosed < is text") << "1 < 2" << true << "1 < 2";
        QTest::newRow("empty") << "" << true << "";
    }

    void flattenHTML() {
        QFETCH(QString, html);
        QFETCH(bool, trim);
        QFETCH(QString, flat);
        QCOMPARE(SearchViewController::flattenHTML(html, trim), flat);
    }

    // The header's search box hands its text over while the panel's field is
    // empty: the knowledge search sends that text.
    void knowledge_headerSearchSendsItsText() {
        // With the field empty, the key can only come from the argument. A search that read the
        // field would send an empty key.
        panel->searchTextFiled()->clear();
        panel->getTextSearchSymbol("宽带", 7);
        QTRY_COMPARE(env.server().requests("JSONSearch").size(), 1);
        QCOMPARE(decoded(env.server().requests("JSONSearch").at(0), "key"), QByteArray("宽带"));
    }

    void kindButton_setsKindAndLook() {
        // Text left from an earlier kind must not be carried over, so the click has to clear the
        // field as well as change the placeholder.
        panel->searchTextFiled()->setText("old");
        panel->clickButton(60003);
        QCOMPARE(panel->searchTextFiled()->text(), QString());
        QCOMPARE(panel->searchTextFiled()->placeholderText(), QString("请输入客户号码"));
        QCOMPARE(panel->lastKind(), 2);
        // Goes through all 8 buttons, since choosing a kind must also turn the previously red one
        // black again.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(panel->kindButton(i)->styleSheet(),
                     i == 2 ? QString("color: red;") : QString("color: black;"));
        }
        QVERIFY(panel->typeButton()->isHidden());

        panel->clickButton(60007);
        QCOMPARE(panel->lastKind(), 7);
        // Held weakly, so that the comparison further down proves the page was only hidden: had it
        // been deleted and built anew, this pointer would be null.
        QPointer<KnowledgeClassificationViewController> page = panel->knowledgeClassification();
        QVERIFY(page);
        QCOMPARE(page->loadedType(), QString("SEARCH"));
        QTRY_COMPARE(page->geometry(), QRect(150, 160, 670, 540));
        panel->clickButton(60008);
        QCOMPARE(panel->lastKind(), 6);
        QCOMPARE(panel->searchTextFiled()->placeholderText(), QString("请输入详细号码"));
        QVERIFY(page->isHidden());
        // Coming back to the knowledge kind must show the same page object again.
        panel->clickButton(60007);
        QCOMPARE(panel->knowledgeClassification(), page.data());
        QVERIFY(!page->isHidden());
    }

    void searchButton_refusesBlankAndTellsTheShell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks and line ends only") << " \t " << true;
        QTest::newRow("a name") << "紫金山" << false;
    }

    void searchButton_refusesBlankAndTellsTheShell() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        // The button comes before the text because choosing a kind empties the field. In the
        // opposite order each row would search for nothing.
        panel->clickButton(60004);
        panel->searchTextFiled()->setText(text);
        panel->search();
        // A refused search has no side effects: the shell is not told, no list is created and the
        // form stays open for another try.
        if (refused) {
            QCOMPARE(AlertPresenter::current()->message(), QString("请输入查询信息"));
            QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"确认"});
            QVERIFY(host->announced.isEmpty());
            QVERIFY(!panel->table());
            QVERIFY(!panel->searchView()->isHidden());
            return;
        }
        QCOMPARE(host->box->text(), text);
        QVERIFY(panel->searchView()->isHidden());
        // The shell gets kind 3 for tag 60004, and gets it once.
        QCOMPARE(host->announced, QList<int>{3});
        QTRY_COMPARE(panel->rowCount(), 6);
        QCOMPARE(decoded(env.server().requests("JSONSearch").at(0), "QGridName"), text.toUtf8());
    }

    // The shell's search box and its search tab both reach the panel's lists.
    void shell_searchBoxAndSearchTabFindHits() {
        // Removes the standalone host and its panel, so that the shell's own panels are the only
        // ones at work. The cleanup copes with the missing host.
        host.reset();
        HomeViewController shell;
        shell.show();
        // Which home screen appears depends on the session, so one of the three is enough. The
        // shield must also be gone before the shell is used.
        QTRY_VERIFY((shell.home() || shell.managerHome() || shell.secretary()) &&
                    !LoadRoad::isShielded(&shell));
        shell.chooseSearchKindSection(3);
        shell.searchText()->setText("新街口");
        shell.searchInfo();
        SearchViewController* fromBox = shell.searchView();
        QVERIFY(fromBox->searchView()->isHidden());
        QTRY_COMPARE(fromBox->rowCount(), 6);
        QCOMPARE(fromBox->dialogTitle(), QString("您搜索的网格列表"));

        shell.search();
        SearchViewController* fromTab = shell.searchView();
        QVERIFY(fromTab != fromBox);
        QVERIFY(!fromTab->searchView()->isHidden());
        fromTab->clickButton(60006);
        fromTab->searchTextFiled()->setText("宽带");
        fromTab->search();
        // The search was started in the panel, so the shell's header has to follow it: tag 60006
        // is kind 5, and both the kind's name and the typed text must appear there.
        QCOMPARE(shell.searchnameButton()->text(), QString("搜索工单"));
        QCOMPARE(shell.searchText()->text(), QString("宽带"));
        QTRY_COMPARE(fromTab->rowCount(), 6);
        fromTab->tableViewDidSelectRowAtIndexPath(fromTab->table(), {0, 0});
        // The work order screen has to open inside the panel that was tapped, not in the shell or
        // in the earlier panel.
        QCOMPARE(fromTab->workView()->parentWidget(), fromTab);
    }

private:
    // Builds a session like the sample one but for salesManagerType. toObject() returns a copy, so
    // the changed record has to be wrapped in a new array before it is stored.
    void storeSession(const QString& salesManagerType) {
        QJsonArray reply = TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId);
        QJsonObject record = reply.at(0).toObject();
        record.insert("salesManagerType", salesManagerType);
        TestEnvironment::storeSession(QJsonArray{record});
    }

    TestEnvironment env;
    // Declared after env, so it is destroyed first: widgets that are still alive go before the
    // environment they send requests to.
    std::unique_ptr<Host> host;
    // Not owned here. It is valid only while host exists.
    SearchViewController* panel = nullptr;
};

// Supplies the application object that the widgets need. The include below it is required because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SearchTest)
#include "tst_search.moc"
