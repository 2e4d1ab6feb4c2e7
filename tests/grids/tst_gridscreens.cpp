/*
 * Drives the grid screens inside a bare host widget against a fake server and checks what they
 * send, show, store and close. A test stores settings, opens a screen through a helper, acts on it
 * by direct call or mouse event, then compares the recorded queries, widget state and settings.
 * Screens pass their context on through SettingsStore, so keys such as gridIdKey and
 * gridLoadingMode must be set before the screen that depends on them opens. Replies and slides
 * arrive through the event loop, which is why results are mostly polled with the QTRY macros.
 * Canned replies and faults likewise have to be in place before the action that triggers the
 * request.
 */
#include "TestEnvironment.h"
#include "core/ContainerTags.h"
#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridExpListController.h"
#include "grids/GridFraming.h"
#include "grids/GridGeometry.h"
#include "grids/GridViewController.h"
#include "grids/MyGridViewController.h"
#include "grids/RoomListsViewController.h"
#include "grids/RoomPanel.h"
#include "grids/RoomsViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullingRefreshTableView.h"
#include "widgets/tables/TwoRecordCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
// Stored as gridIdKey by the helpers, so it reappears as gridId=G880100 in the expected queries;
// changing it means changing those strings too.
const QString kGrid = QStringLiteral("G880100");
}

// Qt Test runs each private slot as a test, with init() before and cleanup() after every data row,
// so no test may rely on what another one left in the settings, the request log or the host.
class TestGridScreens : public QObject {
    Q_OBJECT
private:
    // Holds the fake server and its request log; declared before the host, so it is destroyed
    // after any screens the host still owns.
    TestEnvironment env;
    // Parent of the screens under test. Raw pointers made with new in the tests need no delete,
    // because destroying the host deletes its children.
    std::unique_ptr<QWidget> host;

    // The query a screen sent, without the log suffix the request helper appends.
    QByteArray sent(const QString& servlet, int n = 0) const {
        // n counts requests to this servlet in the order they arrived, starting at 0, across
        // different QType values. Tests that mix query types have to count them all or use
        // sentAll() instead.
        const QByteArray query = env.query(servlet, n);
        const int suffix = query.indexOf("&queryAreaId=");
        return suffix < 0 ? query : query.left(suffix);
    }
    // Keeps arrival order, so comparing the whole list checks the number of matching requests as
    // well as their sequence.
    QList<QByteArray> sentAll(const QString& servlet, const QByteArray& prefix) {
        QList<QByteArray> found;
        for (int i = 0; i < env.server().requests(servlet).size(); ++i) {
            if (sent(servlet, i).startsWith(prefix)) {
                found.append(sent(servlet, i));
            }
        }
        return found;
    }

    // Gives an empty string when nothing was shown, so a comparison with an expected message fails
    // normally instead of reading from an empty list.
    static QString lastAlert() {
        const QList<AlertPresenter::Record> shown = AlertPresenter::history();
        return shown.isEmpty() ? QString() : shown.last().message;
    }

    // Opens the card's section (a section button's tag) and the card of its first record.
    template <typename Card> Card* openRecordCard(GridViewController* card, int section) {
        // Card has to match the section: ServViewController for 30002, CustViewController for
        // 30004. The cast gives null for a wrong pair, and the last wait then fails.
        card->buttonPress(section);
        GridExpListController* list = card->gridSatelliteListView();
        // The QTRY macros leave their function with a plain return on failure, which does not
        // compile where a value is returned. The lambda takes that return; the failure is
        // recorded, but the helper itself carries on.
        [&] { QTRY_VERIFY(!list->paramValue0.isEmpty()); }();
        list->OnClick(0);
        Card* opened = qobject_cast<Card*>(section == 30002 ? static_cast<QWidget*>(list->servView())
                                                            : static_cast<QWidget*>(list->custView()));
        // (290, 0) is where the record's card comes to rest, so the caller gets it after the slide
        // has ended and not somewhere on the way.
        [&] { QTRY_VERIFY(opened && opened->pos() == QPoint(290, 0)); }();
        return opened;
    }

    // Stores the grid before building the card, since the card's queries carry the stored id. It
    // leaves gridLoadingMode alone, so a test can choose "map" beforehand.
    GridViewController* openCard() {
        SettingsStore::setString("gridIdKey", kGrid);
        SettingsStore::setString("gridLabelName", "鼓楼花园");
        auto* card = new GridViewController(host.get());
        // Puts the card straight at the place where it ends up when a row of the grid list opens
        // it.
        card->move(300, 0);
        card->show();
        // The cell appears once the grid's own record has been answered, so callers may read the
        // card's cells without a further wait.
        [&] { QTRY_VERIFY(card->tableRelateCell); }();
        return card;
    }
    // Five is the number of buildings the fake server returns for kGrid; a test that opens another
    // grid passes its own count.
    BuildingsViewController* openWall(GridViewController* card, int buildings = 5) {
        card->buildingView();
        BuildingsViewController* wall = card->build();
        [&] { QTRY_COMPARE(wall->buildingButtons.size(), buildings); }();
        return wall;
    }
    // Expects one panel per unit asked for: three for the whole of building 0, one for a single
    // unit.
    RoomsViewController* waitForRooms(BuildingsViewController* wall, int panels) {
        RoomsViewController* rooms = wall->rooms();
        [&] {
            // Shares the lambda with the next check on purpose: if there is no room wall, this
            // returns before the null pointer is read.
            QVERIFY(rooms);
            QTRY_COMPARE(rooms->panels.size(), panels);
        }();
        return rooms;
    }

private slots:
    // The reset comes first, so that the session and settings written below survive it. The
    // session's 025 and M2501 come back in the queries as latnId and managerId.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        // The default is the layout beside the grid list; tests of the map layout overwrite this
        // key with "map".
        SettingsStore::setString("gridLoadingMode", "grid");
        host = std::make_unique<QWidget>();
        host->resize(968, 698);
        // isVisible() is true only when the ancestors are shown too, so the visibility checks
        // would fail in a hidden host.
        host->show();
    }
    // The screens go before the environment's last check, so none of them is still alive while it
    // runs.
    void cleanup() {
        host.reset();
        env.checkIgnoredParameters();
    }

    // The fake server has 13 grids, served as a page of 10 and a page of 3; a further load finds
    // the end and must leave the 13 in place.
    void gridList_firstPageThenNextPages() {
        // A menu overlay left over the host should disappear once the list has loaded; the guarded
        // pointer turns null when the widget is deleted.
        auto* overlay = new DimView(host.get(), host->rect(), 0.2, ContainerTag::kMenuOverlay);
        QPointer<QWidget> overlayGuard = overlay;
        auto* list = new MyGridViewController(host.get());
        list->show();
        QTRY_COMPARE(list->listId.size(), 10);
        // The empty QGridName belongs to the expected query: the unfiltered list still sends the
        // parameter.
        QCOMPARE(sent("JSONSearch"),
                 QByteArray("sType=ios&QType=QGridMsg&latnId=025&pageNum=1&managerId=M2501&QGridName="));
        QTRY_VERIFY(!overlayGuard);
        // Calls the delegate directly instead of simulating a drag. Pulling down fetches the next
        // page and adds to the list, 10 + 3 = 13, instead of starting again.
        list->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(list->table());
        QTRY_COMPARE(list->listId.size(), 13);
        QCOMPARE(env.server().requests("JSONSearch").at(1).param("pageNum"), QString("2"));
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QTRY_VERIFY(list->table()->reachedTheEnd());
        QCOMPARE(list->listId.size(), 13);
        QCOMPARE(list->listName.first(), QString("鼓楼花园"));
    }

    // An empty search is refused with an alert and no request; a filled one starts again from page
    // 1.
    void gridList_search() {
        auto* list = new MyGridViewController(host.get());
        list->show();
        QTRY_COMPARE(list->listId.size(), 10);
        list->text->setText(QString());
        list->onClick();
        QCOMPARE(lastAlert(), QString("请输入查询信息"));
        // The single request is the first page loaded on opening, so the refused search added
        // none.
        QCOMPARE(env.server().requests("JSONSearch").size(), 1);

        // The space inside the text is deliberate: the query must carry the name without it.
        list->text->setText("鼓楼 花园");
        list->onClick();
        QTRY_COMPARE(env.server().requests("JSONSearch").size(), 2);
        QCOMPARE(env.server().requests("JSONSearch").at(1).param("QGridName"), QString("鼓楼花园"));
        QCOMPARE(env.server().requests("JSONSearch").at(1).param("pageNum"), QString("1"));
    }

    // A new row replaces the card and everything opened from it (its building
    // wall and what that opened, the card of a section's record); closing a card
    // takes what it opened, and closing the list takes the whole chain with it.
    void gridRow_opensCard_closingTakesTheChain() {
        auto* list = new MyGridViewController(host.get());
        // The tag is set by hand because the list is created directly here. A closing card moves
        // the widget that carries this tag, as gridCard_closing_movesTheGridListBack shows.
        setViewTag(list, ContainerTag::kGridList);
        list->show();
        QTRY_COMPARE(list->listId.size(), 10);
        // The keys are compared right after the call without a wait, so the row tap has to write
        // them before it returns.
        list->tableViewDidSelectRowAtIndexPath(1);
        QCOMPARE(SettingsStore::string("gridIdKey"), QString("G880101"));
        QCOMPARE(SettingsStore::string("gridLabelName"), QString("江东新村"));
        QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("grid"));
        // Guarded pointers are used along the whole chain: they become null on deletion, which is
        // what the later "everything is gone" checks rely on.
        QPointer<GridViewController> card = list->gridView();
        QTRY_COMPARE(card->pos(), QPoint(300, 0));
        QCOMPARE(list->pos(), QPoint(0, 0));
        QTRY_VERIFY(card->tableRelateCell);
        QCOMPARE(sent("JSONGrid"), QByteArray("sType=ios&QType=QGridMsgById&latnId=025&gridId=G880101"));

        QPointer<BuildingsViewController> wall = openWall(card, 1); // 江东新村's one building
        wall->pushToRooms(0);
        QPointer<RoomsViewController> rooms = waitForRooms(wall, 1);
        // The arguments are the panel index and the record index inside that panel. This record
        // has subscribers, so the subscriber list opens and not the claim screen.
        rooms->pushToRoomList(0, 1);
        QTRY_VERIFY(rooms->roomLists());
        QPointer<RoomListsViewController> roomList = rooms->roomLists();
        // Looked up by tag in the host, as this widget is separate from the subscriber list and
        // has to disappear with the chain too.
        QPointer<QWidget> unitRooms = childWithTag(host.get(), ContainerTag::kUnitRoomList);
        QVERIFY(unitRooms);
        // A subscriber of the card's products: its card stands beside the grid card, in the host.
        QPointer<ServViewController> subscriber = openRecordCard<ServViewController>(card, 30002);
        QVERIFY(subscriber && subscriber->isVisible());

        // Picks another row while the whole chain is open, without closing anything first.
        list->tableViewDidSelectRowAtIndexPath(2);
        // The old card must be out of sight as soon as the call returns; its deletion may follow
        // later in the event loop, so that is polled on the next line.
        QVERIFY(!subscriber || !subscriber->isVisible());
        QTRY_VERIFY(!card && !wall && !rooms && !roomList && !unitRooms && !subscriber);
        QPointer<GridViewController> second = list->gridView();
        QTRY_VERIFY(second->tableRelateCell);
        QPointer<CustViewController> customer = openRecordCard<CustViewController>(second, 30004);
        QVERIFY(customer && customer->isVisible());
        // Closes only the grid card this time; the customer opened from it has to go while the
        // list stays usable for the next row.
        second->canel();
        QVERIFY(!customer || !customer->isVisible());
        QTRY_VERIFY(!second && !customer);

        list->tableViewDidSelectRowAtIndexPath(3);
        QPointer<GridViewController> third = list->gridView();
        QTRY_VERIFY(third->tableRelateCell);
        subscriber = openRecordCard<ServViewController>(third, 30002);
        QVERIFY(subscriber);
        // Closes from the top of the chain, with a card and a subscriber still open below the
        // list.
        list->canel();
        QTRY_VERIFY(!third && !subscriber);
        // Only direct children are examined, and hidden ones are accepted, since a closed screen
        // may still be waiting to be deleted.
        const QList<QWidget*> left = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY2(std::none_of(left.begin(), left.end(), [](QWidget* view) { return view->isVisible(); }),
                 "a screen of the chain stayed");
    }

    // Both sides of the limit: 30 characters keep the normal font, 31 switch to the 12 point one.
    void hallName_fontRule_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("small");
        QTest::newRow("30 characters") << 30 << false;
        QTest::newRow("31 characters") << 31 << true;
    }
    void hallName_fontRule() {
        QFETCH(int, length);
        const QString hall(length, QChar(u'营'));
        // Has to be set before openCard(), because opening the card sends the query. The hall name
        // is the reply's branchName, and gridCode ends up in the ID cell.
        env.server().setReply(
            "JSONGrid", "QGridMsgById",
            QStringLiteral("[{\"gridCode\":\"C1\",\"gridName\":\"鼓楼花园\",\"branchName\":\"%1\"}]")
                .arg(hall)
                .toUtf8());
        GridViewController* card = openCard();
        QCOMPARE(card->tableRelateCell->nameLabel->text(), hall);
        // Compares "is the font 12 points" with the data column, so the 30 character row only
        // requires some other size.
        QTEST(card->tableRelateCell->nameLabel->font().pointSize() == 12, "small");
        QCOMPARE(card->tableIDCell->nameLabel->text(), QString("C1"));
        // Button i belongs to section tag 30001 + i, so this covers 30001 to 30005.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(card->sectionButton(i)->isVisible());
        }
    }

    // The failed row expects seven empty strings, not an empty list: the lines stay and only their
    // values are blank.
    void summary_figures_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("loaded") << false << QStringList{"4个",   "5个",       "150个",   "48.7%",
                                                        "51.3%", "12.60万元", "412.50元"};
        QTest::newRow("failed") << true << QStringList{"", "", "", "", "", "", ""};
    }
    // A summary that did not come shows no figures, not units that look like figures.
    void summary_figures() {
        QFETCH(bool, fails);
        if (fails) {
            // Only the summary query fails. The grid's own record is still answered, so the wait
            // in openCard() succeeds in both rows.
            env.server().setFault("JSONGrid", "QGridS", FakeServer::Fault::Http500);
        }
        GridViewController* card = openCard();
        GridExpListController* section = card->gridSatelliteListView();
        // Seven rows are expected in both cases; a failure must not remove the lines.
        QTRY_COMPARE(section->summaryRows.size(), 7);
        QTEST(section->figures, "figures");
        QCOMPARE(section->summaryRows.at(4)->titleLabel->text(), QString("Brisemont覆盖比例"));
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=QGridS").value(0),
                 QByteArray("sType=ios&QType=QGridS&latnId=025&gridId=G880100"));
        // The message strip appears over the section on failure and must be absent after a good
        // reply.
        QCOMPARE(bool(MessageStrip::current(section)), fails);
    }

    // Five records make three rows; the last shows its left record only.
    void sectionList_twoRecordsARow() {
        // Two records share a row, so 5 records need 3 rows, and row r holds records 2r and 2r +
        // 1.
        GridViewController* card = openCard();
        card->buttonPress(30002);
        GridExpListController* section = card->gridSatelliteListView();
        // Read straight after the press, so the section key has to be stored synchronously.
        QCOMPARE(SettingsStore::string("myGridKey"), QString("kProductSection"));
        QTRY_COMPARE(section->paramValue0.size(), 5);
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=QGridP").value(0),
                 QByteArray("sType=ios&QType=QGridP&latnId=025&gridId=G880100&pageNum=1"));
        QCOMPARE(section->numberOfRows(section->table(), 0), 3);
        QCOMPARE(section->heightForRow(section->table(), {0, 0}), 84.0);
        // Asked for directly from the data source, so no table owns the cell and the test deletes
        // it below. Row 2 holds record 4 on the left; record 5 does not exist, so the right side
        // reports -1.
        auto* last = static_cast<TwoRecordCell*>(section->cellForRow(section->table(), {0, 2}));
        QCOMPARE(last->recordIndex(TwoRecordCell::Left), 4);
        QCOMPARE(last->recordIndex(TwoRecordCell::Right), -1);
        delete last;

        // OnClick takes a record index and not a row: 1 is the right-hand record of row 0.
        section->OnClick(1);
        QCOMPARE(SettingsStore::string("servIdKey"), QString("S00050011"));
        QTRY_COMPARE(section->servView()->pos(), QPoint(290, 0));
        // The record's card is a child of the host, not of the list, so deleting the list does not
        // by itself delete the card.
        QCOMPARE(section->servView()->parentWidget(), host.get());

        card->buttonPress(30005);
        // Fetched again after the press, since the earlier pointer need not belong to the section
        // now shown.
        section = card->gridSatelliteListView();
        QTRY_COMPARE(section->paramValue4.size(), 3);
        // An income record shows four values where a product shows three, and its rows are 100
        // high instead of 84.
        QCOMPARE(section->heightForRow(section->table(), {0, 0}), 100.0);
        QCOMPARE(section->paramValue1.first(), QString("总收入：118440.00元"));
        section->OnClick(0); // income opens nothing
        QVERIFY(!section->servView() && !section->custView());
    }

    // The last row taps the section that is already open: that tap must close the record's card as
    // well.
    void sectionTap_closesTheRecordCard_data() {
        QTest::addColumn<int>("opened"); // the section whose record's card is open
        QTest::addColumn<int>("tapped"); // the section tapped next
        QTest::addColumn<QString>("key");
        QTest::newRow("a subscriber, then 客户信息") << 30002 << 30004 << "kClientSection";
        QTest::newRow("a customer, then 业务信息") << 30004 << 30001 << "kBIZSection";
        QTest::newRow("a subscriber, then 产品信息 again") << 30002 << 30002 << "kProductSection";
    }
    // A tap on a section of the grid card closes the card of a record that a section opened
    // beside it: no subscriber or customer of the section before stays over the new one.
    void sectionTap_closesTheRecordCard() {
        QFETCH(int, opened);
        QFETCH(int, tapped);
        GridViewController* card = openCard();
        // The two controllers share only QWidget here, hence the casts; the guarded pointer later
        // shows the deletion.
        QPointer<QWidget> record =
            opened == 30002 ? static_cast<QWidget*>(openRecordCard<ServViewController>(card, opened))
                            : static_cast<QWidget*>(openRecordCard<CustViewController>(card, opened));
        QVERIFY(record && record->isVisible());
        QCOMPARE(record->parentWidget(), host.get());

        // Turns a section tag into a button index, for example 30004 - 30001 = 3.
        QPushButton* section = card->sectionButton(tapped - 30001);
        QVERIFY(section->isVisible());
        // A real click instead of buttonPress(), so the button's connection is tested too, as is
        // the fact that no other widget covers it.
        QTest::mouseClick(section, Qt::LeftButton);
        // Hidden at once, deleted later: the same two-step closing as in the chain test.
        QVERIFY(!record || !record->isVisible());
        QTEST(SettingsStore::string("myGridKey"), "key");
        QTRY_VERIFY(!record);
        // Searches the whole tree, so a second card opened by mistake is found as well as the one
        // being watched.
        QVERIFY(host->findChildren<ServViewController*>().isEmpty());
        QVERIFY(host->findChildren<CustViewController*>().isEmpty());
    }

    // Each reply has two records so that both halves of one row are filled. The expected texts are
    // the finished labels, with their prefixes and units.
    void sectionList_firstRecordsAndTheirTap_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("left");   // the values of record 0 as shown
        QTest::addColumn<QString>("rightFirst"); // the first value of record 1
        QTest::addColumn<bool>("icons");
        QTest::addColumn<QString>("key"); // written by a tap on record 1; empty: the tap opens nothing
        QTest::addColumn<QString>("id");
        QTest::newRow("products")
            << 30002
            << QByteArray(
                   R"([{"servID":"P-1","servName":"甲用户","accNbr":"02580000001","servAddr":"一号楼"},)"
                   R"({"servID":"P-2","servName":"乙用户","accNbr":"02580000002","servAddr":"二号楼"}])")
            << QStringList{"甲用户", "02580000001", "一号楼"} << "乙用户" << true << "servIdKey"
            << "P-2";
        // Arrears have no icons and open no card, so key and id stay empty and the tap must change
        // neither stored id.
        QTest::newRow("arrears") << 30003
                                 << QByteArray(
                                        R"([{"charge":"58.50","exChange":"1.20","chargeDate":"202606"},)"
                                        R"({"charge":"7.00","exChange":"0","chargeDate":"202607"}])")
                                 << QStringList{"欠费：58.50元", "滞纳：1.20元", "账期：202606"}
                                 << "欠费：7.00元" << false << ""
                                 << "";
        // The third value joins two fields: custType in brackets, then linkMan after its caption.
        // The second record leaves most fields out, and its name must still show.
        QTest::newRow("customers")
            << 30004
            << QByteArray(R"([{"custId":"C-1","custName":"甲公司","custAddr":"一号楼","custType":"公众客户",)"
                          R"("linkMan":"赵-139"},{"custId":"C-2","custName":"乙公司"}])")
            << QStringList{"甲公司", "一号楼", "[公众客户]联系方式：赵-139"} << "乙公司" << true
            << "custIdKey"
            << "C-2";
        // Income is the only section here with four values. Its second record carries just the
        // fee, and only that value is checked on the right.
        QTest::newRow("income")
            << 30005
            << QByteArray(
                   R"([{"fee":"3.10","fee_Qingdan":"1.40","fee_Shizhengqi":"0.60","chargeDate":"202606"},)"
                   R"({"fee":"4.10"}])")
            << QStringList{"总收入：3.10元", "清单级收入：1.40元", "市政企收入：0.60元", "账期：202606"}
            << "总收入：4.10元" << false << ""
            << "";
    }
    // The first page each section asks for, what its first row shows, and what a
    // tap on the row's right record hands to the card it opens.
    void sectionList_firstRecordsAndTheirTap() {
        QFETCH(int, section);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, left);
        QFETCH(QString, rightFirst);
        QFETCH(bool, icons);
        QFETCH(QString, key);
        QFETCH(QString, id);
        // Indexed by section - 30002, so 30003 gives QGridO. The summary section 30001 has no
        // entry and must not be used as a data row, as its index would be -1.
        const char* types[] = {"QGridP", "QGridO", "QGridC", "QGridI"};
        env.server().setReply("JSONGrid", types[section - 30002], reply);
        GridViewController* card = openCard();
        // The button offset is 30001 while the types array starts at 30002, because the first
        // button is the summary, which is not in the array.
        QTest::mouseClick(card->sectionButton(section - 30001), Qt::LeftButton);
        GridExpListController* list = card->gridSatelliteListView();
        // Waits for a cell in the table itself, not just for loaded records, since the labels and
        // the button of the real row are used below.
        QTRY_VERIFY(list->table()->cellForRow({0, 0}));
        // Compares the complete list, so a second request for the same page would fail the test.
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=" + QByteArray(types[section - 30002])),
                 QList<QByteArray>{"sType=ios&QType=" + QByteArray(types[section - 30002]) +
                                   "&latnId=025&gridId=G880100&pageNum=1"});
        auto* row = qobject_cast<TwoRecordCell*>(list->table()->cellForRow({0, 0}));
        QVERIFY(row && row->isVisible());
        QStringList shown;
        for (QLabel* value : row->values(TwoRecordCell::Left)) {
            shown.append(value->text());
        }
        QCOMPARE(shown, left);
        QCOMPARE(row->values(TwoRecordCell::Right).value(0)->text(), rightFirst);
        QCOMPARE(row->image(TwoRecordCell::Left)->isVisible(), icons);
        QCOMPARE(row->image(TwoRecordCell::Right)->isVisible(), icons);

        // Known values in both keys show which one the tap writes. A product tap must give P-2 in
        // servIdKey and leave "before" in custIdKey.
        SettingsStore::setString("servIdKey", "before");
        SettingsStore::setString("custIdKey", "before");
        QTest::mouseClick(row->button(TwoRecordCell::Right), Qt::LeftButton);
        QWidget* opened = key == "servIdKey"   ? static_cast<QWidget*>(list->servView())
                          : key == "custIdKey" ? static_cast<QWidget*>(list->custView())
                                               : nullptr;
        for (const QString& name : {QStringLiteral("servIdKey"), QStringLiteral("custIdKey")}) {
            QCOMPARE(SettingsStore::string(name), name == key ? id : QString("before"));
        }
        // Sections without a card end here; they must have opened neither controller.
        if (key.isEmpty()) {
            QVERIFY(!list->servView() && !list->custView());
            return;
        }
        QVERIFY(opened);
        QCOMPARE(opened->parentWidget(), host.get());
        QTRY_COMPARE(opened->pos(), QPoint(290, 0));
    }

    // Closing the card slides the grid list back to its place beside the shell;
    // other screens beside it stay where they are.
    void gridCard_closing_movesTheGridListBack() {
        // A plain widget is enough, because the closing card recognises the grid list by its tag
        // alone.
        auto* gridList = new QWidget(host.get());
        setViewTag(gridList, ContainerTag::kGridList);
        gridList->setGeometry(0, 0, 300, 698);
        gridList->show();
        // Same size and place as the grid list but another tag, so only the tag can explain why
        // one moves and the other stays.
        auto* other = new QWidget(host.get());
        setViewTag(other, ContainerTag::kCustomerList);
        other->setGeometry(0, 0, 300, 698);
        other->show();
        QPointer<GridViewController> card = openCard();
        QTest::mouseClick(card->canel_button, Qt::LeftButton);
        QTRY_COMPARE(gridList->geometry(), QRect(285, -1, 300, 698)); // the card's height
        QTRY_VERIFY(!card);
        // Checked after the slide and the deletion, when any wrong move would already have shown.
        QCOMPARE(other->geometry(), QRect(0, 0, 300, 698));
    }

    // Over the map a section's card keeps its background filling the squeezed card;
    // beside the grid card the background stays as the card lays it out.
    void sectionCard_background_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("section");
        QTest::addColumn<QRect>("background");
        QTest::addColumn<QPoint>("shownAt");
        // Starts 14 left of the card and reaches x = -14 + 683 = 669, which is also the width
        // mapFraming expects for the building wall over the map.
        const QRect mapped(-14, 0, 683, 698);
        QTest::newRow("product over the map") << "map" << 30002 << mapped << QPoint(150, 20);
        QTest::newRow("customer over the map") << "map" << 30004 << mapped << QPoint(150, 20);
        QTest::newRow("product beside the card")
            << "grid" << 30002 << QRect(0, 0, ServViewController::kWidth, ServViewController::kHeight)
            << QPoint(290, 0);
        QTest::newRow("customer beside the card")
            << "grid" << 30004 << QRect(0, 0, CustViewController::kWidth, CustViewController::kHeight)
            << QPoint(290, 0);
    }
    void sectionCard_background() {
        QFETCH(QString, mode);
        QFETCH(int, section);
        QFETCH(QPoint, shownAt);
        GridViewController* card = openCard();
        // Set after the grid card is built and before the record's card opens, so the grid card
        // keeps its normal layout and only the new card is affected.
        SettingsStore::setString("gridLoadingMode", mode);
        card->buttonPress(section);
        GridExpListController* list = card->gridSatelliteListView();
        QTRY_VERIFY(!list->paramValue0.isEmpty());
        // openRecordCard() cannot be used here: it waits for (290, 0), and over the map the card
        // stops at (150, 20).
        list->OnClick(0);
        QWidget* opened = section == 30002 ? static_cast<QWidget*>(list->servView()) : list->custView();
        QLabel* background = section == 30002 ? list->servView()->backImage() : list->custView()->backImage();
        // The background is compared at once, while the position is polled: the layout is fixed
        // when the card opens, before its slide ends.
        QTEST(background->geometry(), "background");
        QTRY_COMPARE(opened->pos(), shownAt);
    }

    // cellNO receives the number of units. Three units cause one query each, numbered from 1; a
    // single unit, type A and an unreadable count each cause one query with cellNo=0 for the whole
    // block.
    void buildingWall_wholeBuilding_data() {
        QTest::addColumn<int>("building");
        QTest::addColumn<QString>("cellNO");
        QTest::addColumn<QList<QByteArray>>("unitQueries");
        QTest::addColumn<QString>("title");
        // Common start of the three unit queries; the rows add just the unit number.
        const QByteArray b1 = "sType=ios&QType=QGridR&gridId=G880100&buildingId=B001&cellNo=";
        QTest::newRow("three units") << 0 << "3" << QList<QByteArray>{b1 + "1", b1 + "2", b1 + "3"}
                                     << "1号楼  房间视图";
        QTest::newRow("one unit asks for the block")
            << 1 << "1" << QList<QByteArray>{"sType=ios&QType=QGridR&gridId=G880100&buildingId=B002&cellNo=0"}
            << "2号楼  房间视图";
        QTest::newRow("type A")
            << 2 << "0" << QList<QByteArray>{"sType=ios&QType=QGridR&gridId=G880100&buildingId=B003&cellNo=0"}
            << "3号楼(整体移交)  房间视图";
        QTest::newRow("count not a number")
            << 4 << "0" << QList<QByteArray>{"sType=ios&QType=QGridR&gridId=G880100&buildingId=B005&cellNo=0"}
            << "鼓楼花园沿街商业综合楼  房间视图";
    }
    void buildingWall_wholeBuilding() {
        QFETCH(int, building);
        QFETCH(QList<QByteArray>, unitQueries);
        GridViewController* card = openCard();
        BuildingsViewController* wall = openWall(card);
        QCOMPARE(wall->titleLabel->text(), QString("鼓楼花园  楼宇视图"));
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=QGridH").value(0),
                 QByteArray("sType=ios&QType=QGridH&gridId=G880100"));
        QCOMPARE(wall->scrollview->contentSize(), QSizeF(320, 500));
        wall->pushToRooms(building);
        QTEST(SettingsStore::string("cellNO"), "cellNO");
        // One panel is expected for each unit query, so the length of the list gives the number to
        // wait for.
        RoomsViewController* rooms = waitForRooms(wall, int(unitQueries.size()));
        QTEST(rooms->titleLabel->text(), "title");
        // Order counts: units 1, 2 and 3 have to be asked for in that sequence.
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=QGridR"), unitQueries);
        // A whole building takes the host from its left edge, whereas a single unit stops at x =
        // 290.
        QTRY_COMPARE(rooms->pos(), QPoint(0, 0));
    }

    // Three units stand side by side; rooms without a record are dark and inert.
    void roomWall_threeUnits() {
        BuildingsViewController* wall = openWall(openCard());
        wall->pushToRooms(0);
        RoomsViewController* rooms = waitForRooms(wall, 3);
        // Panels follow each other with a gap of 20: 20 + 640 + 20 = 680, then 680 + 440 + 20 =
        // 1140. The content ends with the last panel, 1140 + 540 = 1680.
        QCOMPARE(rooms->scrollview->contentFrame(rooms->panels.at(0)), QRectF(20, 60, 640, 448));
        QCOMPARE(rooms->scrollview->contentFrame(rooms->panels.at(1)), QRectF(680, 60, 440, 448));
        QCOMPARE(rooms->scrollview->contentFrame(rooms->panels.at(2)), QRectF(1140, 60, 540, 448));
        QCOMPARE(rooms->scrollview->contentSize().width(), 1680.0);
        // The room is still drawn although no record came for it; a negative record index marks
        // it, so that index must be tested before it is used on the array.
        const RoomPanel::Room* missing = rooms->panels.at(0)->room("203");
        QVERIFY(missing && missing->record < 0 && missing->colour == GridGeometry::missingRoomColour());
        const RoomPanel::Room* top = rooms->panels.at(0)->room("501");
        QVERIFY(top && top->record >= 0);
        QCOMPARE(top->frame, QRect(30, 10, 80, 35));
        // array runs parallel to panels: the outer index is the panel, the inner one the room's
        // record index.
        QCOMPARE(rooms->array.at(0).at(top->record), QString("501"));
        QVERIFY(rooms->findChild<QLabel*>("unitLabel3"));
    }

    // The first and the last of the three units, to catch an off-by-one between the chooser row
    // and the unit number.
    void unitChoice_showsThatUnitOnly_data() {
        QTest::addColumn<int>("unit");
        QTest::newRow("unit 1") << 1;
        QTest::newRow("unit 3") << 3;
    }
    void unitChoice_showsThatUnitOnly() {
        QFETCH(int, unit);
        BuildingsViewController* wall = openWall(openCard());
        // Selecting a building in this way opens the unit chooser, where pushToRooms() goes
        // directly to the whole building.
        wall->buildingListSelected(0);
        QVERIFY(wall->unitChooser());
        QCOMPARE(wall->numberOfRows(wall->unitChooser()->findChild<TableView*>(), 0), 3);
        // The chooser counts rows from 0 and units count from 1, so unit 3 is row 2.
        wall->unitSelected(unit - 1);
        QTRY_VERIFY(!wall->unitChooser());
        // With a single unit the key holds that unit's number; for a whole building the same key
        // holds the number of units.
        QCOMPARE(SettingsStore::string("cellNO"), QString::number(unit));
        RoomsViewController* rooms = waitForRooms(wall, 1);
        QCOMPARE(rooms->titleLabel->text(), QString("1号楼%1单元  房间视图").arg(unit));
        // Exactly one query: the other units of the building must not be loaded.
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=QGridR"),
                 QList<QByteArray>{"sType=ios&QType=QGridR&gridId=G880100&buildingId=B001&cellNo=" +
                                   QByteArray::number(unit)});
        QCOMPARE(rooms->panels.first()->objectName(), QString("unit%1").arg(unit));
        QTRY_COMPARE(rooms->pos(), QPoint(290, 0));
    }

    // room is a record index within unit 2. Whether the server reports subscribers for it decides
    // between the claim screen and the list.
    void roomTap_data() {
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("opens");
        QTest::newRow("no subscriber: claim") << 1 << false << "claim";
        QTest::newRow("subscribers: list") << 0 << false << "list";
        QTest::newRow("no answer: nothing") << 0 << true << "";
    }
    // The tapped room's unit is stored before either dialog opens.
    void roomTap() {
        QFETCH(int, room);
        QFETCH(bool, fails);
        QFETCH(QString, opens);
        BuildingsViewController* wall = openWall(openCard());
        wall->pushToRooms(0);
        RoomsViewController* rooms = waitForRooms(wall, 3);
        // This key is cellNo, not the cellNO written by the building wall; the two are kept apart.
        // The 9 shows whether a tap has overwritten it.
        SettingsStore::setString("cellNo", "9");
        if (fails) {
            // Set only after the wall has loaded, and only for the subscriber check, so the room
            // queries before it are answered as usual.
            env.server().setFault("JSONGrid", "IHaveServByT", FakeServer::Fault::Http500);
        }
        // Panel index 1 is unit 2, so the query and the stored key must both say 2.
        rooms->pushToRoomList(1, room);
        QTRY_COMPARE(env.server().requests("JSONGrid").last().param("QType"), QString("IHaveServByT"));
        QCOMPARE(sentAll("JSONGrid", "sType=ios&QType=IHaveServByT").value(0),
                 QByteArray("sType=ios&QType=IHaveServByT&gridId=G880100&latnId=025&cellNo=2&buildingId=B001&"
                            "tenementId=") +
                     rooms->array.at(1).at(room).toUtf8());
        // Without an answer the user gets a message and neither dialog, and the stored unit stays
        // at 9.
        if (fails) {
            QTRY_VERIFY(MessageStrip::current(rooms));
            QVERIFY(!rooms->roomLists() && !rooms->UnclaimedUser());
            QCOMPARE(SettingsStore::string("cellNo"), QString("9"));
            return;
        }
        // Waits for either screen and then checks which one came, so a wrong choice fails at the
        // comparison and not as a timeout.
        QTRY_VERIFY(rooms->roomLists() || rooms->UnclaimedUser());
        QCOMPARE(bool(rooms->UnclaimedUser()), opens == "claim");
        QCOMPARE(SettingsStore::string("cellNo"), QString("2"));
        // Records how the dialog was reached; dialogClosing shows that closing the claim screen
        // depends on it.
        QCOMPARE(SettingsStore::string("isRoomlist"), QString(opens == "claim" ? "no" : "yes"));
        QCOMPARE(SettingsStore::string("tenementId"), rooms->array.at(1).at(room));
        // The unit's room list is expected beside the dialog in both cases, claim and list.
        QVERIFY(childWithTag(host.get(), ContainerTag::kUnitRoomList));
    }

    // Over the map the card is shorter than its layout; a section lays itself out
    // in what is left, so that every line of figures and every row of a list can be seen.
    void gridCard_overTheMap_everySectionRowCanBeSeen() {
        SettingsStore::setString("gridIdKey", kGrid);
        SettingsStore::setString("gridLoadingMode", "map");
        // Created without a parent and not through openCard(), because presentOnMap() puts the
        // card into the host and gives it its map size.
        auto* card = new GridViewController;
        GridFraming::presentOnMap(card, host.get(), 0);
        // 70 less than the host's 698, which is the height the sections have to do without.
        QCOMPARE(card->height(), 628);
        // Maps the view's corner into the card and tests the full rectangle, so a view that is
        // partly cut off does not pass.
        auto inCard = [card](const QWidget* view) {
            return card->rect().contains(QRect(view->mapTo(card, QPoint(0, 0)), view->size()));
        };
        QTRY_VERIFY(card->gridSatelliteListView() && card->gridSatelliteListView()->summaryRows.size() == 7);
        for (const CustView* row : card->gridSatelliteListView()->summaryRows) {
            QVERIFY2(inCard(row), qPrintable(row->titleLabel->text()));
        }
        // Ten products make five rows, enough to overflow the shortened list.
        QJsonArray products;
        for (int i = 0; i < 10; ++i) {
            products.append(QJsonObject{{"servID", QString::number(i)}, {"servName", "用户"}});
        }
        env.server().setReply("JSONGrid", "QGridP", QJsonDocument(products).toJson());
        card->buttonPress(30002);
        GridExpListController* list = card->gridSatelliteListView();
        PullingRefreshTableView* table = list->table();
        QTRY_COMPARE(table->numberOfRows(0), 5); // two products to a row
        QVERIFY(inCard(table));
        const IndexPath last{0, table->numberOfRows(0) - 1};
        // Guards the check that follows: if the rows fitted without scrolling, reaching the last
        // one would prove nothing.
        QVERIFY(table->rectForRow(last).bottom() > table->height()); // the list scrolls
        // Offset = bottom of the last row - table height, which puts that row flush with the lower
        // edge, the furthest the list needs to scroll.
        table->setContentOffset(QPointF(0, table->rectForRow(last).bottom() - table->height()));
        QVERIFY(table->visibleContentRect().contains(table->rectForRow(last)));
    }

    // The frame of the room wall and the place of its cancel button both depend on whether the
    // whole building or one unit is shown.
    void mapFraming_data() {
        QTest::addColumn<bool>("wholeBuilding");
        QTest::addColumn<QSize>("roomWallSize");
        QTest::addColumn<int>("cancelX");
        QTest::newRow("whole building") << true << QSize(656, 628) << 895;
        QTest::newRow("one unit") << false << QSize(954, 628) << 595;
    }
    void mapFraming() {
        QFETCH(bool, wholeBuilding);
        // Set before the building wall opens, since the wall's own frame over the map is checked
        // first.
        SettingsStore::setString("gridLoadingMode", "map");
        BuildingsViewController* wall = openWall(openCard());
        QTRY_COMPARE(wall->geometry(), QRect(150, 20, 669, 628));
        QCOMPARE(wall->canelButton->x(), 595);
        if (wholeBuilding) {
            wall->pushToRooms(0);
        } else {
            wall->buildingListSelected(0);
            // Row 1 of the chooser, that is unit 2.
            wall->unitSelected(1);
        }
        RoomsViewController* rooms = waitForRooms(wall, wholeBuilding ? 3 : 1);
        QTRY_COMPARE(rooms->pos(), QPoint(150, 20));
        QTEST(rooms->size(), "roomWallSize");
        QTEST(rooms->canelButton->x(), "cancelX");
        rooms->canel();
        // Over the map a wall closes downwards: x stays at 150, and y = 768 lies below the 698
        // high host.
        QTRY_COMPARE(rooms->pos(), QPoint(150, 768));
    }

    // The room's subscribers come in one page; a pull-down asks for nothing more.
    void roomList_onePage() {
        // The list takes its whole context from the settings: each of these four values returns in
        // the query checked below.
        SettingsStore::setString("gridIdKey", kGrid);
        SettingsStore::setString("cellNo", "2");
        SettingsStore::setString("buildingId", "B001");
        SettingsStore::setString("tenementId", "101");
        auto* list = new RoomListsViewController(host.get());
        list->show();
        QTRY_COMPARE(list->paramValue0.size(), 5);
        QCOMPARE(sent("JSONGrid"), QByteArray("sType=ios&QType=QServListByT&gridId=G880100&latnId=025&cellNo="
                                              "2&buildingId=B001&tenementId=101&pageNum=1"));
        QCOMPARE(list->numberOfRows(list->table(), 0), 3);
        // Row 1 holds records 2 and 3, so its right side is record 3, the same one that OnClick(3)
        // opens further down. The cell belongs to the test and is deleted here.
        auto* second = static_cast<CustExpListCell*>(list->cellForRow(list->table(), {0, 1}));
        QCOMPARE(second->recordIndex(TwoRecordCell::Right), 3);
        QCOMPARE(second->oneFirstValue->text(), QString("冯刚"));
        delete second;
        list->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(list->table());
        // Nothing can be polled for when no request is expected, so the event loop gets a short
        // time in which a stray one would arrive.
        QTest::qWait(20);
        QCOMPARE(env.server().requests("JSONGrid").size(), 1);
        list->OnClick(3);
        QCOMPARE(SettingsStore::string("servIdKey"), QString("S00060013"));
        // The mode is "grid" here, yet the background has the wide frame that cards opened from a
        // section get only over the map.
        QCOMPARE(list->servView()->backImage()->geometry(), QRect(-14, 0, 683, 698));
        QTRY_COMPARE(list->servView()->pos(), QPoint(290, 0));
    }

    // Two ways out: to the right at x = 1024, past the 968 wide host, or down to y = 768 over the
    // map. In these rows the room list goes exactly when the dialog leaves to the right, except
    // for a claim opened from the subscriber list.
    void dialogClosing_data() {
        QTest::addColumn<bool>("claimScreen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("isRoomlist");
        QTest::addColumn<bool>("swipe");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("roomListGoes");
        QTest::newRow("list closes") << false << "grid"
                                     << "yes" << false << QPoint(1024, 0) << true;
        QTest::newRow("list on the map") << false << "map"
                                         << "yes" << false << QPoint(150, 768) << false;
        // A swipe always leaves to the right in this data, even over the map, and takes the room
        // list along where the cancel button does not.
        QTest::newRow("list swiped on the map") << false << "map"
                                                << "yes" << true << QPoint(1024, 0) << true;
        QTest::newRow("claim from the wall") << true << "grid"
                                             << "no" << false << QPoint(1024, 0) << true;
        // isRoomlist "yes" means the subscriber list is still open below the claim screen, so the
        // unit's room list has to stay.
        QTest::newRow("claim from the list") << true << "grid"
                                             << "yes" << false << QPoint(1024, 0) << false;
        QTest::newRow("claim on the map") << true << "map"
                                          << "no" << false << QPoint(150, 768) << false;
    }
    // Closing slides the dialog away and, where it was opened beside the
    // unit's room list, takes that list too.
    void dialogClosing() {
        QFETCH(bool, claimScreen);
        QFETCH(QString, mode);
        QFETCH(bool, swipe);
        QFETCH(QPoint, end);
        QFETCH(bool, roomListGoes);
        SettingsStore::setString("gridLoadingMode", mode);
        QFETCH(QString, isRoomlist);
        SettingsStore::setString("isRoomlist", isRoomlist);
        // Only the tag identifies it as the unit's room list; the guarded pointer lets the last
        // check notice its deletion.
        QPointer<QWidget> roomList = new QWidget(host.get());
        setViewTag(roomList, ContainerTag::kUnitRoomList);
        QWidget* dialog = claimScreen ? static_cast<QWidget*>(new UnclaimedUserViewController(host.get()))
                                      : static_cast<QWidget*>(new RoomListsViewController(host.get()));
        dialog->move(290, 0);
        dialog->show();
        if (swipe) {
            // 380 to the right and only 4 down, clearly a horizontal swipe.
            QTest::mousePress(dialog, Qt::LeftButton, {}, QPoint(120, 20));
            QTest::mouseRelease(dialog, Qt::LeftButton, {}, QPoint(500, 24));
        } else {
            // Called by name because QWidget has no canel(); this needs the method to be known to
            // Qt's meta-object system in both dialogs.
            QMetaObject::invokeMethod(dialog, "canel");
        }
        QTRY_COMPARE(dialog->pos(), end);
        // Counts as gone when it is deleted or merely taken out of its parent, so either way of
        // removal passes.
        QTRY_COMPARE(roomList.isNull() || !roomList->parentWidget(), roomListGoes);
    }

    // The action column holds method names that are invoked as they stand, so renaming a method
    // means changing its row here.
    void claim_refusals_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("search without number") << "searchUser"
                                               << "用户号码不能为空！";
        QTest::newRow("building claim without search") << "UnclaimedBuilding"
                                                       << "用户和网格名称不能为空！";
        QTest::newRow("room claim without search") << "UnclaimedRoom"
                                                   << "用户和网格名称不能为空！";
        QTest::newRow("state change without state") << "changeRoomStatus"
                                                    << "请选择房间状态";
    }
    void claim_refusals() {
        QFETCH(QString, action);
        auto* claim = openClaim();
        // Taken after openClaim(), so the requests of opening the screen are not counted against
        // the refusal.
        const int before = int(env.server().requests().size());
        QMetaObject::invokeMethod(claim, action.toLatin1().constData());
        QTEST(lastAlert(), "message");
        // Leaves time for a request that should not be sent; the count must then be unchanged.
        QTest::qWait(20);
        QCOMPARE(int(env.server().requests().size()), before);
    }

    // A claim names the subscriber of the last successful search; a search
    // that finds nobody forgets the one before.
    void claim_searchAndClaims() {
        auto* claim = openClaim();
        // The screen fills itself from the stored settings: room 102, building and grid name. The
        // two leading spaces are part of the button's text.
        QCOMPARE(claim->RoomText->text(), QString("102"));
        QCOMPARE(claim->BulidingNamebutton->text(), QString("  1号楼"));
        QCOMPARE(claim->GridText->text(), QString("鼓楼花园"));
        claim->NumberText->setText("18912345678");
        claim->searchUser();
        QTRY_COMPARE(claim->UserText->text(), QString("蒋文"));
        QCOMPARE(sent("JSONServ"),
                 QByteArray("sType=ios&QType=QServMsgByAccNbr&accNbr=18912345678&gridId=G880100&latnId=025"));
        // The claims below send this id and not the typed number, so a search has to succeed
        // before either claim.
        QCOMPARE(claim->servID, QString("S00090001"));

        claim->UnclaimedBuilding();
        QTRY_COMPARE(lastAlert(), QString("认领到楼宇成功"));
        QCOMPARE(sent("JSONGrid"), QByteArray("sType=ios&QType=AGridH&buildingId=B001&servID=S00090001&"
                                              "managerId=M2501&gridId=G880100&latnId=025"));

        // Claiming a room takes two requests: a QGridR query for the room, then the AGridR claim
        // itself. They are numbers 1 and 2 because the building claim was number 0.
        claim->UnclaimedRoom();
        QTRY_COMPARE(lastAlert(), QString("认领到房间成功"));
        QCOMPARE(sent("JSONGrid", 1), QByteArray("sType=ios&QType=QGridR&gridId=G880100&buildingId=B001&"
                                                 "tenementId=102&servID=S00090001&cellNo=2"));
        QCOMPARE(sent("JSONGrid", 2),
                 QByteArray("sType=ios&QType=AGridR&buildingId=B001&tenementId=102&servID=S00090001&cellNo=2&"
                            "managerId=M2501&gridId=G880100&latnId=025"));

        // An empty array counts as a failed claim even though the request itself was answered.
        env.server().setReply("JSONGrid", "AGridH", "[]");
        claim->UnclaimedBuilding();
        QTRY_COMPARE(lastAlert(), QString("提交失败！"));

        claim->NumberText->setText("18900000000");
        claim->searchUser();
        QTRY_COMPARE(lastAlert(), QString("此用户不在该网络内！"));
        // Both the id and the shown name must be cleared, otherwise the next claim would go to the
        // subscriber found before.
        QVERIFY(claim->servID.isEmpty() && claim->UserText->text().isEmpty());
    }

    // The grid field names the grid the room wall was opened for: after a search
    // it shows the stored grid name again, not the subscriber's grid from the reply.
    void claim_gridFieldAfterASearch() {
        auto* claim = openClaim();
        // The reply names another grid than the stored one, so the field's text tells which of the
        // two was used.
        env.server().setReply("JSONServ", "QServMsgByAccNbr",
                              R"([{"servId":"S-7","servName":"邻居","gridName":"江东新村"}])");
        claim->NumberText->setText("18912345678");
        claim->searchUser();
        QTRY_COMPARE(claim->UserText->text(), QString("邻居"));
        // The busy layer goes when the search is finished; reading the grid field earlier could
        // catch it before its final text.
        QTRY_VERIFY(!BusyLayer::over(claim));
        QCOMPARE(claim->GridText->text(), QString("鼓楼花园"));
        QCOMPARE(claim->servID, QString("S-7"));
    }

    void claim_changeState() {
        auto* claim = openClaim();
        claim->choiceRoomStatus();
        // The state table opens only after the list of states has been answered.
        QTRY_VERIFY(claim->stateTable());
        QCOMPARE(sent("JSONGrid"), QByteArray("sType=ios&QType=QState&tableName=LOCAL_MSG.BUILDING_TYPE"));
        QCOMPARE(claim->numberOfRows(claim->stateTable(), 0), 10);
        // Takes a row index: row 2 carries the code -2, which is what gets sent, while the button
        // shows its label.
        claim->statePicked(2);
        QCOMPARE(claim->state, QString("-2"));
        QCOMPARE(claim->Statusbutton->text(), QString("  尚未入住"));
        claim->changeRoomStatus();
        QTRY_COMPARE(lastAlert(), QString("房间状态更改成功"));
        // Number 0 was the list of states; changing the state then sends a room query first and
        // the AState change after it.
        QCOMPARE(sent("JSONGrid", 1),
                 QByteArray("QType=QGridR&gridId=G880100&buildingId=B001&tenementId=102&servID="));
        QCOMPARE(sent("JSONGrid", 2), QByteArray("QType=AState&buildingId=B001&state=-2&tenementId=102&"
                                                 "cellNo=1&gridId=G880100&managerId=M2501&latnId=025"));
    }

    void claim_slideForField_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("distance");
        QTest::newRow("below the line") << 200 << 70;
        QTest::newRow("above the line") << 100 << 0;
    }
    void claim_slideForField() {
        QFETCH(int, top);
        // slideDistance() is static, so the rule is checked without building a screen. A field
        // high enough must give 0.
        QTEST(UnclaimedUserViewController::slideDistance(top), "distance");
    }

private:
    // Opens the claim screen for room 102 in unit 2 of building B001. The settings come first
    // because the screen fills its fields and queries from them.
    UnclaimedUserViewController* openClaim() {
        SettingsStore::setString("gridIdKey", kGrid);
        SettingsStore::setString("gridLabelName", "鼓楼花园");
        SettingsStore::setString("buildingId", "B001");
        SettingsStore::setString("buildingName", "1号楼");
        SettingsStore::setString("tenementId", "102");
        SettingsStore::setString("cellNo", "2");
        auto* claim = new UnclaimedUserViewController(host.get());
        claim->show();
        // Waits until the screen has filled its grid field, so that clearing the log below does
        // not come too early.
        [&] { QTRY_COMPARE(claim->GridText->text(), QString("鼓楼花园")); }();
        // Clearing the log and the alerts lets tests count their own requests from 0 and keeps
        // lastAlert() from returning an older message.
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        return claim;
    }
};

// Supplies main() with an application object, which widgets need. The moc output is included after
// it because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestGridScreens)
#include "tst_gridscreens.moc"
