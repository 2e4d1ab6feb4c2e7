/*
 * Checks the list that shows the result of one kind of query, from its paged loading to the
 * screens its rows open. The kind reaches the list through the qType setting, which must be stored
 * before the list is created or restarted with checkList(). Replies come in later, so each test
 * waits for the six rows of the sample's first page before it goes on. Screens opened from a row
 * become siblings of the list on the menu widget, which owns whatever a test leaves behind.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridViewController.h"
#include "grids/RoomListsViewController.h"
#include "grids/RoomsViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/QueryResultViewController.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/ThreeListCell.h"
#include "work/MyWorkViewController.h"

#include <QLabel>

#include <QTest>

using namespace ShellTestData;

// Qt Test runs init() and cleanup() around each data row, so every query kind starts with a fresh
// menu widget.
class QueryResultTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
        menu = std::make_unique<QWidget>();
        menu->resize(954, 698);
        menu->show();
    }

    void cleanup() {
        // Deletes the list and the screens opened from it before the recorded requests are
        // checked.
        menu.reset();
        env.checkIgnoredParameters();
    }

    void pages_followEachPull_data() {
        QTest::addColumn<QString>("qType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("firstQuery"); // page 1, without the log suffix
        // The values as shown, in column order; three or four entries also tell how many columns
        // the kind has.
        QTest::addColumn<QStringList>("firstRow");

        QTest::newRow("broadband") << "QTMBroadband"
                                   << "当月宽带"
                                   << QByteArray(
                                          "sType=ios&QType=QTMBroadband&latnId=025&managerId=M2501&pageNum=1")
                                   << QStringList{"02584410000", "张建国 光宽带100M包年", "2026-12-01"};
        // This kind puts two coordinates ahead of pageNum, both 0 in this test.
        QTest::newRow("nearby customers sends the coordinates")
            << "QNearbyCust"
            << "附近客户"
            << QByteArray(
                   "sType=ios&QType=QNearbyCust&latnId=025&managerId=M2501&X_Coordinate=0&Y_Coordinate=0"
                   "&pageNum=1")
            << QStringList{"南京金陵商贸有限公司", "南京市秦淮区中华路128号", "联系人：张建国",
                           "[政企]秦淮区-夫子庙片区"};
        QTest::newRow("arrears in yuan")
            << "QMCustOwe"
            << "欠费客户" << QByteArray("sType=ios&QType=QMCustOwe&latnId=025&managerId=M2501&pageNum=1")
            << QStringList{"南京金陵商贸有限公司", "13890000100", "120.00元"};
        QTest::newRow("smartphones show the model twice")
            << "QServ4S"
            << "当月Iphone" << QByteArray("sType=ios&QType=QServ4S&latnId=025&managerId=M2501&pageNum=1")
            << QStringList{"13890000100 张建国", "Iphone Veya 9 Ma.", "2026-12-01", "Iphone Veya 9 Ma."};
        // The fourth value joins two dates with a hyphen: 2025-12-01 and 2026-12-20.
        QTest::newRow("expiring products")
            << "QMaturityServ"
            << "到期产品"
            << QByteArray("sType=ios&QType=QMaturityServ&latnId=025&managerId=M2501"
                          "&pageNum=1")
            << QStringList{"南京金陵商贸有限公司", "13890000100", "光宽带200M包年", "2025-12-01-2026-12-20"};
    }

    // Page 1 at once, page 2 after a pull (down appends like up), then an empty
    // page ends the list and keeps its rows.
    void pages_followEachPull() {
        QFETCH(QString, qType);
        QFETCH(QString, title);
        QFETCH(QByteArray, firstQuery);
        QFETCH(QStringList, firstRow);

        SettingsStore::setString("qType", qType);
        auto* list = new QueryResultViewController(menu.get());
        list->show();
        QCOMPARE(list->titleText(), title);
        QCOMPARE(viewTag(list), 1000001);
        QTRY_COMPARE(list->rowCount(), 6);
        QCOMPARE(list->rowValues(0), firstRow);
        QCOMPARE(env.query("JSONHomePage"), withLogSuffix(firstQuery));

        list->table()->launchRefreshing();
        // The second page adds 4 rows to the first 6. Together with the unchanged row 0 below,
        // this rules out a page that replaces the old rows or is put in front of them.
        QTRY_COMPARE(list->rowCount(), 10);
        QByteArray second = firstQuery;
        // Only the page number may differ between the two queries, so the second is derived from
        // the first.
        second.replace("pageNum=1", "pageNum=2");
        QCOMPARE(env.query("JSONHomePage", 1), withLogSuffix(second));
        QCOMPARE(list->rowValues(0), firstRow);

        // Calls the delegate directly, which stands for the upward pull without simulating a drag.
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QTRY_VERIFY(list->reachedTheEnd());
        QCOMPARE(list->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(list->rowCount(), 10);
        // The empty page counts as asked for: the first load was 1, the refresh 2 and this one 3.
        QCOMPARE(list->pageNumber(), 3);
    }

    void row_opensItsScreen_data() {
        QTest::addColumn<QString>("qType");
        QTest::addColumn<QByteArray>("className");
        // The settings key under which the row's id is left for the opened screen's kind; each
        // kind has its own.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");

        QTest::newRow("customer") << "QMCustOwe" << QByteArray("CustViewController") << "custIdKey"
                                  << "C20030000";
        QTest::newRow("subscriber") << "QWarnCust" << QByteArray("ServViewController") << "servIdKey"
                                    << "S60030000";
        QTest::newRow("grid") << "QNearbyGrid" << QByteArray("GridViewController") << "gridIdKey"
                              << "G880100";
        QTest::newRow("work order") << "QNDoWork" << QByteArray("MyWorkViewController") << "workIdKey"
                                    << "W70010500";
        // An empty class name marks the kind whose rows must not open a screen.
        QTest::newRow("nearby information opens nothing")
            << "QNearbyInfo" << QByteArray() << QString() << QString();
    }

    // Taps the first row and compares the menu's children before and after, which shows both
    // whether a screen was opened and which one.
    void row_opensItsScreen() {
        QFETCH(QString, qType);
        QFETCH(QByteArray, className);
        QFETCH(QString, key);
        QFETCH(QString, id);

        // Left by a handed-on order elsewhere: must not reach a detail opened here.
        SettingsStore::setString("WorkFlag", "2");
        SettingsStore::setString("WorkFlagId", "F7781");
        SettingsStore::setString("qType", qType);
        auto* list = new QueryResultViewController(menu.get());
        list->show();
        // Placed at y -1 so that the later check for (0, 0) can only pass if the tap moved the
        // list.
        list->setGeometry(0, -1, 300, 699);
        QTRY_COMPARE(list->rowCount(), 6);
        // Direct children only: the widgets inside an opened screen would otherwise be counted
        // too, and one screen would add more than one.
        const QList<QWidget*> before = menu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        list->tableViewDidSelectRowAtIndexPath(0);
        const QList<QWidget*> after = menu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (className.isEmpty()) {
            QCOMPARE(after.size(), before.size());
            return;
        }
        QCOMPARE(after.size(), before.size() + 1);
        // A new child is appended to its parent's list, so the screen just opened comes last.
        QWidget* screen = after.last();
        QCOMPARE(QByteArray(screen->metaObject()->className()), className);
        QCOMPARE(SettingsStore::string(key), id);
        QCOMPARE(screen->pos(), QPoint(290, 0));
        QCOMPARE(list->pos(), QPoint(0, 0));
        // Entered for the work order row alone. Both flags must be empty although the settings
        // held "2" and "F7781" before the tap.
        if (auto* detail = qobject_cast<MyWorkViewController*>(screen)) {
            QCOMPARE(detail->workId(), id);
            QCOMPARE(detail->workFlag(), QString());
            QCOMPARE(detail->workFlagId(), QString());
        }
    }

    void cells_showColumnsWithTheirRedValue_data() {
        QTest::addColumn<QString>("qType");
        QTest::addColumn<int>("columns");
        // Counts from 1, so that 0 is free to mean that no value is red.
        QTest::addColumn<int>("redColumn"); // 0: none
        QTest::newRow("arrears amount") << "QMCustOwe" << 3 << 3;
        QTest::newRow("expiry period") << "QMaturityServ" << 4 << 4;
        QTest::newRow("teardown date") << "QDisassembleServ" << 4 << 4;
        QTest::newRow("potential subscribers") << "QPotentialServ" << 3 << 0;
    }

    void cells_showColumnsWithTheirRedValue() {
        QFETCH(QString, qType);
        QFETCH(int, columns);
        QFETCH(int, redColumn);
        SettingsStore::setString("qType", qType);
        auto* list = new QueryResultViewController(menu.get());
        list->show();
        QTRY_COMPARE(list->rowCount(), 6);
        // Section 0, row 1, the second row; its texts are compared with rowValues(1) below.
        TableViewCell* cell = list->table()->cellForRow({0, 1});
        QVERIFY(cell);
        QList<QLabel*> labels;
        // The number of values decides both the cell class and the row height: 120 for four, 100
        // for three. A cell of the wrong class makes the cast null and ends the test before its
        // labels are read.
        if (columns == 4) {
            auto* four = qobject_cast<FourListCell*>(cell);
            QVERIFY(four);
            // The space at the end is part of the identifier.
            QCOMPARE(four->reuseIdentifier(), QString("FourListCell "));
            QCOMPARE(list->table()->rectForRow({0, 1}).height(), 120.0);
            labels = {four->firstValue, four->secondValue, four->thirdValue, four->fourthValue};
        } else {
            auto* three = qobject_cast<ThreeListCell*>(cell);
            QVERIFY(three);
            QCOMPARE(three->reuseIdentifier(), QString("ThreeListCell "));
            QCOMPARE(list->table()->rectForRow({0, 1}).height(), 100.0);
            labels = {three->firstValue, three->secondValue, three->thirdValue};
        }
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(labels.at(i)->text(), list->rowValues(1).at(i));
            // With redColumn 3 the label at index 2 has to be red and the others not; with 0 no
            // index matches, so none may be red.
            QCOMPARE(labels.at(i)->styleSheet().contains("red"), i + 1 == redColumn);
        }
        QCOMPARE(cell->accessoryType(), TableViewCell::Accessory::DisclosureIndicator);
    }

    // The previous grid card goes with every screen opened from it.
    void gridRow_replacesThePreviousCardAndItsScreens() {
        SettingsStore::setString("qType", "QNearbyGrid");
        auto* list = new QueryResultViewController(menu.get());
        list->show();
        QTRY_COMPARE(list->rowCount(), 6);
        list->tableViewDidSelectRowAtIndexPath(0);
        QPointer<GridViewController> first = list->myGridView();
        // These screens are created and linked by hand in place of taps. They all belong to the
        // menu, so the first card's end does not delete them by itself; the links set below are
        // what leads to them.
        QPointer<BuildingsViewController> buildings = new BuildingsViewController(menu.get());
        QPointer<RoomsViewController> rooms = new RoomsViewController(menu.get());
        QPointer<UnclaimedUserViewController> roomClaim = new UnclaimedUserViewController(menu.get());
        QPointer<RoomListsViewController> roomList = new RoomListsViewController(menu.get());
        QPointer<UnclaimedUserViewController> listClaim = new UnclaimedUserViewController(menu.get());
        first->setBuild(buildings);
        buildings->setRooms(rooms);
        rooms->setUnclaimedUser(roomClaim);
        // The chain forks here: rooms leads to a claim screen of its own and to a room list, which
        // has a second claim screen behind it. Both branches have to go.
        rooms->setRoomLists(roomList);
        roomList->setUnclaimedUser(listClaim);

        list->tableViewDidSelectRowAtIndexPath(1);
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!buildings && !rooms && !roomClaim && !roomList && !listClaim);
        // Row 0 opened G880100, so G880101 shows that the new card belongs to the second row.
        QCOMPARE(list->myGridView()->gridId(), QString("G880101"));
    }

    // A list started again while its first page is still on the way: that
    // page's late reply never lands in the new list, which starts with all of
    // its columns empty.
    void newList_dropsOlderLoadAndOldColumns() {
        // Starts with a kind of four columns and later changes to one of three, so that anything
        // left of the old columns would show.
        SettingsStore::setString("qType", "QServ4S");
        auto* list = new QueryResultViewController(menu.get());
        list->show();
        QTRY_COMPARE(list->rowCount(), 6);
        QVERIFY(list->usesFourColumns());

        // Set after the first load has finished, so it catches the reply to the restart below and
        // not the first one.
        env.hold("JSONHomePage", "QServ4S");
        list->checkList();
        // Rows and columns must be cleared by checkList() itself, before any reply is in.
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(!list->usesFourColumns());
        // Waits until the restarted QServ4S query has reached the server; after that, changing
        // qType can no longer alter the request being held.
        QTRY_COMPARE(env.server().requests("JSONHomePage").size(), 2);
        SettingsStore::setString("qType", "QMCustOwe");
        list->checkList();
        QTRY_COMPARE(list->rowCount(), 6);
        QVERIFY(!list->usesFourColumns());
        QCOMPARE(list->rowValues(0).size(), 3);
        QCOMPARE(list->pageNumber(), 1);
        QVERIFY(env.answerHeld()); // the old list's page 1 comes now and is dropped
        // Appending the late page would give 12 rows. Replacing the rows with it would give 6
        // again but with four columns, so the count and the column check are both needed.
        QCOMPARE(list->rowCount(), 6);
        QVERIFY(!list->usesFourColumns());
        QCOMPARE(list->pageNumber(), 1);
    }

private:
    // Declared before menu and therefore destroyed after it, so the widgets never outlive the test
    // environment.
    TestEnvironment env;
    std::unique_ptr<QWidget> menu;
};

QTEST_MAIN(QueryResultTest)
#include "tst_queryresult.moc"
