/*
 * Drives the real list, card and section controllers with clicks, taps and pulls, then compares
 * the requests a fake server recorded with the rows, positions and messages on screen. The screens
 * pass state through SettingsStore: tapping a list row stores "servIdKey", and a card takes its
 * subscriber from that key, so the key must be set before a card is made. Replies arrive through
 * the event loop, so tests wait with the QTRY macros before they read rows. The stage widget is
 * the root of every widget tree here, and it is rebuilt for each test and each data row.
 */
#include "CustomerTestData.h"

#include "customers/MyServController.h"
#include "customers/ServExpListController.h"
#include "customers/ServViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"
#include "widgets/tables/TwoRecordCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace CustomerTestData;

// The subscriber list, the subscriber card and its section lists, against the
// sample server.
class SubscriberScreensTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each data row as well as before each plain test. Tests that need
    // another session or another "gridLoadingMode" overwrite these values in their own body,
    // before they make a controller.
    void init() {
        env.reset();
        startSession();
        SettingsStore::setString("gridLoadingMode", "function");
        stage = makeStage();
    }

    // Destroying the stage deletes every screen still parented to it, so no controller is alive
    // when the recorded parameters are checked. QtTest also calls this after a failed test, which
    // keeps one failure from leaving its windows to the next.
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    // ---- the subscriber list ----

    void list_modes_data() {
        // The length of "row" does double duty: four values mean the row must be drawn by a
        // FourListCell, three by a ThreeListCell. "query" is written without the log suffix, which
        // the test appends.
        QTest::addColumn<QString>("salesManagerType");
        QTest::addColumn<QString>("action"); // empty: the list as the menu opens it
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<double>("rowHeight");

        const QStringList all{"王建国（家庭宽带）", "13300000000", "南京市鼓楼区中山路11号"};
        // Manager type "1" asks by managerId and type "2" by areaId with a different QType.
        // QAccNbr is sent even when nothing was searched, with an empty value, so the trailing
        // "QAccNbr=" belongs to the expected text.
        QTest::newRow("opened, by manager")
            << "1" << QString()
            << QByteArray("sType=ios&QType=QServMsg&latnId=025&pageNum=1&managerId=M2501&QAccNbr=")
            << "S50010000" << all << 100.0;
        QTest::newRow("opened, by area")
            << "2" << QString()
            << QByteArray("sType=ios&QType=queryServMsgByArea&latnId=025&pageNum=1&areaId=320102&QAccNbr=")
            << "S50010001" << QStringList{"李秀英", "13300003371", "南京市玄武区汉中路18号"} << 100.0;
        // Pressing the button must send the same query that a type "1" list sends on opening, here
        // for type "4".
        QTest::newRow("all subscribers")
            << "4"
            << "buttonToList"
            << QByteArray("sType=ios&QType=QServMsg&latnId=025&pageNum=1&managerId=M2501&QAccNbr=")
            << "S50010000" << all << 100.0;
        // Added and reduced share QServMsgIndexZJ and differ only in objType, 1 against 2. The
        // order of the parameters counts, because the whole query is compared as one byte string.
        QTest::newRow("added")
            << "1"
            << "buttonToAdd"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&objType=1&dateTime=20260228&"
                   "pageNum=1&areaId=320102")
            << "C25010014"
            << QStringList{"南京金陵商贸有限公司", "13890007919", "南京市玄武区汉中路18号",
                           "2026-02-28 09:00"}
            << 120.0;
        QTest::newRow("reduced")
            << "1"
            << "buttonToReduce"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&objType=2&dateTime=20260228&"
                   "pageNum=1&areaId=320102")
            << "C25010054"
            << QStringList{"南京市秦淮区澜溪小学", "13890031676", "南京市栖霞区北京东路39号",
                           "2026-02-28 09:00"}
            << 120.0;
        // Torn down and suspended share QServMsgIndexCT and differ in fTag, F1X against F0J. The
        // third value is put together from the user's name in brackets, a fixed label and the
        // contact number.
        QTest::newRow("torn down")
            << "1"
            << "buttonToDisassemble"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexCT&latnId=025&managerId=M2501&fTag=F1X&dateTime=20260228&"
                   "pageNum=1&areaId=320102")
            << "S60010000"
            << QStringList{"王建国", "鼓楼区中山路网格", "[王建国]联系方式：15190000000", "2026-02-28"}
            << 120.0;
        QTest::newRow("suspended")
            << "1"
            << "buttonTodowntime"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexCT&latnId=025&managerId=M2501&fTag=F0J&dateTime=20260228&"
                   "pageNum=1&areaId=320102")
            << "S60010085"
            << QStringList{"杨帆", "鼓楼区虎踞路网格", "[杨帆]联系方式：15190022105", "2026-02-28"} << 120.0;
    }

    // The second startSession replaces the one from init() and has to come before openList(),
    // since the manager type decides which query the list opens with.
    void list_modes() {
        QFETCH(QString, salesManagerType);
        QFETCH(QString, action);
        QFETCH(QByteArray, query);
        QFETCH(QString, id);
        QFETCH(QStringList, row);
        QFETCH(double, rowHeight);
        startSession(salesManagerType);
        MyServController* list = openList();
        QTRY_VERIFY(list->rowCount() > 0);
        // A list opened from the menu without setQType() reports "search", whereas one given a
        // mode by the change panel keeps that mode.
        QCOMPARE(list->getQType(), QString("search"));
        QVERIFY(!childWithTag(stage.get(), 90301));
        // Forgetting the opening request first makes the query compared below the one sent by the
        // click. With an empty action the opening request itself is compared.
        if (!action.isEmpty()) {
            env.server().clearRequests();
            list->button(action)->click();
            QTRY_VERIFY(list->rowCount() > 0);
        }
        QCOMPARE(env.query("JSONHomePage"), withLogSuffix(query));
        QCOMPARE(list->rowId(0), id);
        QCOMPARE(list->rowValues(0), row);
        QCOMPARE(list->table()->rectForRow({0, 0}).height(), rowHeight);
        TableViewCell* cell = list->table()->cellForRow({0, 0});
        // qobject_cast gives null for any other class, so the two lines together pin down the cell
        // type: a row of four values must pass the first cast and fail the second, and a row of
        // three the reverse.
        QCOMPARE(qobject_cast<FourListCell*>(cell) != nullptr, row.size() == 4);
        QCOMPARE(qobject_cast<ThreeListCell*>(cell) != nullptr, row.size() == 3);
    }

    // Opened by the change panel: the panel's mode is kept (and "userChange" set
    // back to "no"); a number left out of a contact line shows nothing, never "null".
    void list_fromChangePanel() {
        // The flag, the reply and the mode are all in place before the list is shown. The reply is
        // registered under QServMsgIndexCT, the query type that goes with F1X, and its "userNum"
        // is the four-letter text "null", not a JSON null.
        SettingsStore::setString("userChange", "yes");
        env.server().setReply("JSONHomePage", "QServMsgIndexCT",
                              R"([{"servID":"S60010034","userName":"张伟","gridName":"秦淮区龙蟠中路网格",)"
                              R"("userNum":"null","userDateTime":"2026-02-28"}])");
        auto* list = new MyServController;
        list->setQType("F1X");
        setViewTag(list, 90503);
        list->setParent(stage.get());
        list->show();
        QTRY_COMPARE(list->rowCount(), 1);
        QCOMPARE(SettingsStore::string("userChange"), QString("no"));
        QCOMPARE(list->getQType(), QString("F1X"));
        QCOMPARE(list->rowValues(0).at(2), QString("[张伟]联系方式："));
    }

    // The list starts with a page of 10 records, and the second page adds 4 to make 14. The
    // opening request has index 0, so index 1 is the one that must carry pageNum=2. A further pull
    // finds nothing, and the 14 rows have to stay.
    void list_searchAndPaging() {
        MyServController* list = openList();
        QTRY_COMPARE(list->rowCount(), 10);
        list->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(list->table());
        QTRY_COMPARE(list->rowCount(), 14);
        QVERIFY(env.query("JSONHomePage", 1).contains("&pageNum=2&"));
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QTRY_COMPARE(list->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(list->rowCount(), 14);

        // A number typed with blanks is searched without them.
        env.server().clearRequests();
        // The search also has to start again at the first page: page 2 was loaded just before, yet
        // the expected query says pageNum=1.
        QTest::keyClicks(list->searchInfo(), "1330 0003371");
        list->button("searchFor")->click();
        QTRY_COMPARE(list->rowCount(), 1);
        QCOMPARE(env.query("JSONHomePage"),
                 withLogSuffix(
                     "sType=ios&QType=QServMsg&latnId=025&pageNum=1&managerId=M2501&QAccNbr=13300003371"));

        // A blank number is refused.
        env.server().clearRequests();
        // setText() replaces the number left from the search above, where keyClicks() would have
        // added to it. The short wait lets the event loop run, so that a request sent by mistake
        // would be recorded before the count is compared with zero. The row found earlier stays on
        // show.
        list->searchInfo()->setText("  ");
        list->button("searchFor")->click();
        QCOMPARE(AlertPresenter::current()->message(), QString("请输入查询信息！"));
        QTest::qWait(20);
        QCOMPARE(env.server().requests().size(), 0);
        QCOMPARE(list->rowCount(), 1);

        // A failed page is shown as a failure.
        env.server().setFault("JSONHomePage", "QServMsgIndexZJ", FakeServer::Fault::Drop);
        // The fault covers only the QServMsgIndexZJ query, which this button sends. The one row
        // left from the search must go, so a failed change of mode does not leave old rows under
        // the new one.
        list->button("buttonToAdd")->click();
        QTRY_COMPARE(list->lastMessage(), QString("获取数据失败！"));
        QCOMPARE(list->rowCount(), 0);
    }

    // The tapped row's id goes to the card (the added list hands on "custID");
    // the next row replaces the card; closing the list takes the card with it.
    void list_rowOpensCard() {
        MyServController* list = openList();
        list->button("buttonToAdd")->click();
        QTRY_COMPARE(list->rowCount(), 6);
        // Row 1 is the second added record, so the stored id is C25010027 and not the C25010014 of
        // the first row.
        list->tableViewDidSelectRowAtIndexPath(1);
        QPointer<ServViewController> first = list->servView();
        QCOMPARE(SettingsStore::string("servIdKey"), QString("C25010027"));
        // The card is a child of the stage, beside the list and not inside it. Qt's parent and
        // child deletion therefore does not remove it with the list, and closing the list has to
        // do so explicitly. The QPointers turn null once their objects are deleted, which is what
        // the waits below look for.
        QCOMPARE(first->parentWidget(), stage.get());
        QCOMPARE(first->pos(), QPoint(290, 0));
        QCOMPARE(list->pos(), QPoint(0, 0));
        list->tableViewDidSelectRowAtIndexPath(0);
        QTRY_VERIFY(!first);
        QPointer<ServViewController> card = list->servView();
        QPointer<MyServController> guard = list;
        list->canel();
        QTRY_VERIFY(!guard);
        QTRY_VERIFY(!card);
    }

    // The tag decides the result, not the search: 90503 brings the panel back with or without one,
    // while 90007 leaves it alone even after one.
    void list_closeBringsThePanelBack_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("panelBack");
        QTest::newRow("change-panel list") << 90503 << false << true;
        QTest::newRow("change-panel list after a search") << 90503 << true << true;
        QTest::newRow("menu list") << 90007 << true << false;
    }

    void list_closeBringsThePanelBack() {
        QFETCH(int, tag);
        QFETCH(bool, search);
        QFETCH(bool, panelBack);
        // The panel and the list are siblings under one menu widget, as the list has to find the
        // panel by its tag 90021. The panel starts at (0, 0), so a position of (285, -1)
        // afterwards can only come from the closing.
        auto* menu = new QWidget(stage.get());
        menu->setGeometry(0, 0, 968, 698);
        menu->show();
        auto* panel = new QWidget(menu);
        setViewTag(panel, 90021);
        panel->setGeometry(0, 0, 300, 698);
        SettingsStore::setString("userChange", tag == 90503 ? "yes" : "no");
        auto* list = new MyServController;
        list->setQType("1");
        setViewTag(list, tag);
        list->setParent(menu);
        list->show();
        QTRY_VERIFY(list->rowCount() > 0);
        if (search) {
            QTest::keyClicks(list->searchInfo(), "13300003371");
            list->button("searchFor")->click();
            QTRY_COMPARE(list->rowCount(), 1);
        }
        list->canel();
        // Compared without waiting, so canel() must have moved the panel by the time it returns.
        QCOMPARE(panel->pos(), panelBack ? QPoint(285, -1) : QPoint(0, 0));
    }

    // ---- the subscriber card ----

    void card_loadsItsRows() {
        ServViewController* card = openCard("S50010001");
        // The busy layer is there as soon as openCard() returns and goes once the reply has been
        // handled. Other card tests wait for its end before they touch the card.
        QVERIFY(BusyLayer::over(card));
        QTRY_VERIFY(!BusyLayer::over(card));
        QCOMPARE(env.query("JSONServ"),
                 withLogSuffix("sType=ios&latnId=025&servId=S50010001&pageNum=1&QType=QServMsgById"));
        QCOMPARE(card->rowValue("用户号码"), QString("13300003371"));
        QCOMPARE(card->rowValue("用户状态"), QString("在用-2024-05-16"));
        QCOMPARE(card->rowValue("接入方式"), QString("光纤"));
        QCOMPARE(card->rowValue("受理渠道"), QString("营业厅"));
        QCOMPARE(card->paramValue(12), QString("刘洋"));
        for (int tag = 30001; tag <= 30003; ++tag) {
            QVERIFY(card->button(tag)->isVisible());
        }
        // No section list exists until a button or a first swipe up asks for one.
        QVERIFY(!card->servSatelliteListView());
    }

    void card_noSubscriberOrNoReply_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("no such subscriber") << true;
        QTest::newRow("no reply") << false;
    }

    // The two cases must stay distinct for the user: an answer without a record raises an alert,
    // while an HTTP 500 raises none and shows a message strip on the card.
    void card_noSubscriberOrNoReply() {
        QFETCH(bool, answers);
        if (!answers) {
            env.server().setFault("JSONServ", "QServMsgById", FakeServer::Fault::Http500);
        }
        ServViewController* card = openCard("NOSUCH");
        QTRY_VERIFY(!BusyLayer::over(card));
        if (answers) {
            QCOMPARE(AlertPresenter::current()->title(), QString("没有相关信息"));
        } else {
            QVERIFY(!AlertPresenter::current());
            QCOMPARE(MessageStrip::current(card)->text(), QString("获取数据失败！"));
        }
        // The status row keeps its dash: a loaded card shows "在用-2024-05-16", one without data
        // just "-". The number row has no such fixed part and stays empty.
        QCOMPARE(card->rowValue("用户状态"), QString("-"));
        QCOMPARE(card->rowValue("用户号码"), QString());
        QVERIFY(card->button(30002)->isVisible());
    }

    // A swipe up (mouse or touch) moves the rows up and opens the packages the
    // first time; a swipe down brings the rows back and leaves the section.
    void card_swipes_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch") << true;
    }

    void card_swipes() {
        QFETCH(bool, touch);
        ServViewController* card = openCard("S50010001");
        QTRY_VERIFY(!BusyLayer::over(card));
        QWidget* scroll = card->scrollview();
        QCOMPARE(scroll->geometry(), QRect(0, 42, 669, 656));
        // The finger goes from y 500 to y 300, so 200 pixels up. The offset is compared at once,
        // which means the card has to jump to 390 without an animation that delays the value.
        swipe(scroll, QPoint(300, 500), QPoint(300, 300), touch);
        QCOMPARE(card->contentOffset(), 390);
        QCOMPARE(SettingsStore::string("myServKey"), QString("kSetMealSection"));
        QPointer<ServExpListController> section = card->servSatelliteListView();
        QVERIFY(section);
        // The section area starts at y 656, which equals the height of the scroll view, and so
        // lies just past the first screenful.
        QCOMPARE(card->navC()->geometry(), QRect(9, 656, 654, 395));
        swipe(scroll, QPoint(300, 100), QPoint(300, 400), touch);
        QCOMPARE(card->contentOffset(), 0);
        swipe(scroll, QPoint(300, 500), QPoint(300, 300), touch);
        // The second swipe up must return to the list made by the first one. A new controller here
        // would mean a new request and a lost scroll position.
        QCOMPARE(card->servSatelliteListView(), section.data());
        // A short or sideways drag is no swipe.
        swipe(scroll, QPoint(300, 300), QPoint(300, 320), touch);
        // This drag goes 300 pixels across and only 50 up, and the one before it only 20 down.
        // Neither may change the offset of 390.
        swipe(scroll, QPoint(100, 300), QPoint(400, 250), touch);
        QCOMPARE(card->contentOffset(), 390);
    }

    // "isWaringCust" brings both lists back and "isWaring" only 90007, while map mode moves
    // neither. The end point shows the way out: a plain card goes from (290, 0) to the right at
    // the same y, a map card from (150, 20) downwards at the same x.
    void card_closing_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fromWarn");
        QTest::addColumn<QList<int>>("comesBack");
        QTest::addColumn<QPoint>("cardEnd");
        QTest::newRow("plain") << "function"
                               << "isWaringCust" << QList<int>{90007, 90103} << QPoint(1024, 0);
        QTest::newRow("from a warning count") << "grid"
                                              << "isWaring" << QList<int>{90007} << QPoint(1024, 0);
        QTest::newRow("map") << "map" << QString() << QList<int>{} << QPoint(150, 768);
    }

    void card_closing() {
        QFETCH(QString, mode);
        QFETCH(QString, fromWarn);
        QFETCH(QList<int>, comesBack);
        QFETCH(QPoint, cardEnd);
        QMap<int, QWidget*> lists;
        for (int tag : {90007, 90103}) {
            lists[tag] = new QWidget(stage.get());
            setViewTag(lists[tag], tag);
            lists[tag]->setGeometry(0, 0, 300, 698);
        }
        SettingsStore::setString("gridLoadingMode", mode);
        SettingsStore::setString("isFromWarn", fromWarn);
        // The card is made by hand instead of with openCard(), because the map case has to leave
        // parenting and placing to presentOverMap().
        SettingsStore::setString("servIdKey", "S50010001");
        auto* card = new ServViewController;
        if (mode == "map") {
            presentOverMap(card, stage.get());
            QCOMPARE(card->geometry(), QRect(150, 20, 669, 628));
        } else {
            card->setParent(stage.get());
            card->move(290, 0);
            card->show();
        }
        // Positions are read straight after the call, with no wait. The card must still exist then
        // and still belong to the stage, so closing may not delete it on the spot.
        card->canel();
        for (int tag : {90007, 90103}) {
            QCOMPARE(lists[tag]->pos(), comesBack.contains(tag) ? QPoint(285, -1) : QPoint(0, 0));
        }
        QCOMPARE(card->pos(), cardEnd);
        QCOMPARE(card->parentWidget(), stage.get());
    }

    // ---- the section lists ----

    void sections_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("queryType");
        QTest::addColumn<int>("records");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");

        QTest::newRow("packages") << 30001 << "套餐信息" << QByteArray("QServWare") << 5 << 84.0
                                  << QStringList{"Corvex畅享129元套餐", "生效时间：2025-01-01",
                                                 "失效时间：2026-12-31"}
                                  << QStringList{"宽带提速包", "生效时间：2025-05-01",
                                                 "失效时间：2026-12-31"};
        // The last income record has no fee to show, and its label is followed by nothing, the
        // same rule the contact line of the list follows.
        QTest::newRow("income") << 30002 << "收入信息" << QByteArray("QServFee") << 3 << 64.0
                                << QStringList{"统计月份：202601", "总费用：132.50"}
                                << QStringList{"统计月份：202512", "总费用："};
        QTest::newRow("arrears") << 30003 << "欠费信息" << QByteArray("QServOwe") << 1 << 100.0
                                 << QStringList{"欠费金额：86.40元", "滞纳金额：86.40", "2", "202512-202601"}
                                 << QStringList{"欠费金额：86.40元", "滞纳金额：86.40", "2", "202512-202601"};
    }

    // Each section asks once, with "pageNum" twice, and shows two records to a
    // row without pictures; a pull-down after it asks nothing.
    void sections() {
        QFETCH(int, button);
        QFETCH(QString, title);
        QFETCH(QByteArray, queryType);
        QFETCH(int, records);
        QFETCH(double, rowHeight);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        ServViewController* card = openCard("S50010001");
        QTRY_VERIFY(!BusyLayer::over(card));
        env.server().clearRequests();
        card->button(button)->click();
        QCOMPARE(card->contentOffset(), 390);
        ServExpListController* section = card->servSatelliteListView();
        QTRY_COMPARE(section->recordCount(), records);
        QCOMPARE(section->titleText(), title);
        QCOMPARE(env.query("JSONServ"),
                 withLogSuffix("sType=ios&latnId=025&servId=S50010001&pageNum=1&QType=" + queryType +
                               "&pageNum=1"));
        QCOMPARE(section->recordValues(0), first);
        QCOMPARE(section->recordValues(records - 1), last);
        // Two records share a row, rounded up: 5 records give 3 rows, 3 give 2 and 1 gives 1.
        const int rows = (records + 1) / 2;
        QCOMPARE(section->table()->numberOfRows(0), rows);
        QCOMPARE(section->table()->rectForRow({0, 0}).height(), rowHeight);
        auto* lastRow = qobject_cast<TwoRecordCell*>(section->table()->cellForRow({0, rows - 1}));
        QVERIFY(lastRow);
        QVERIFY(!lastRow->image(TwoRecordCell::Left)->isVisible());
        // The counts 5, 3 and 1 are all odd, so the last record stands alone in the left half of
        // the last row and the right half reports -1. With an even count the last record would be
        // on the right and this comparison would not hold.
        QCOMPARE(lastRow->values(TwoRecordCell::Left).first()->text(), last.first());
        QCOMPARE(lastRow->recordIndex(TwoRecordCell::Right), records % 2 == 1 ? -1 : records - 1);

        env.server().clearRequests();
        section->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(section->table());
        QCOMPARE(section->lastMessage(), QString("没有新数据"));
        QTest::qWait(20);
        QCOMPARE(env.server().requests().size(), 0);

        // Another button replaces the list.
        QPointer<ServExpListController> old = section;
        // The packages button is pressed unless packages are already open, in which case income
        // is, so the click always asks for a different section.
        card->button(button == 30001 ? 30002 : 30001)->click();
        QTRY_VERIFY(!old);
    }

    void sections_emptyOrFailed_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << FakeServer::Fault::EmptyArray << "没有数据加载..";
        QTest::newRow("no reply") << FakeServer::Fault::NotJson << "获取数据失败！";
    }

    void sections_emptyOrFailed() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QString, message);
        // The fault is limited to QServFee. The card's own QServMsgById request still succeeds,
        // and the failure shows up only when the income section is opened.
        env.server().setFault("JSONServ", "QServFee", fault);
        ServViewController* card = openCard("S50010001");
        QTRY_VERIFY(!BusyLayer::over(card));
        card->button(30002)->click();
        ServExpListController* section = card->servSatelliteListView();
        QTRY_COMPARE(section->lastMessage(), message);
        QCOMPARE(section->recordCount(), 0);
    }

private:
    // The stage owns the returned list. The rows are not there yet on return, so callers wait for
    // rowCount() before they use them.
    MyServController* openList() {
        auto* list = new MyServController;
        setViewTag(list, 90007);
        list->setParent(stage.get());
        list->setGeometry(285, -1, 300, 698);
        list->show();
        return list;
    }

    // The id is stored before the constructor runs, because the card has no other argument that
    // names the subscriber. The card is returned while it is still loading.
    ServViewController* openCard(const QString& id) {
        SettingsStore::setString("servIdKey", id);
        auto* card = new ServViewController(stage.get());
        card->move(290, 0);
        card->show();
        return card;
    }

    // The points are in the coordinates of the view. Each touchEvent() temporary sends its event
    // when it is destroyed at the end of its statement, which gives a separate press, move and
    // release. The touch device is static so that all swipes share one registered device.
    void swipe(QWidget* view, const QPoint& from, const QPoint& to, bool touch) {
        if (touch) {
            static QPointingDevice* device = QTest::createTouchDevice();
            QTest::touchEvent(view, device).press(0, from);
            QTest::touchEvent(view, device).move(0, to);
            QTest::touchEvent(view, device).release(0, to);
        } else {
            QTest::mousePress(view, Qt::LeftButton, {}, from);
            QTest::mouseMove(view, to);
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        }
    }

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // stage and the controllers in it.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(SubscriberScreensTest)
#include "tst_subscriberscreens.moc"
