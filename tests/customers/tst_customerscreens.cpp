/*
 * Drives the customer list, the customer card and its section lists by clicks and row taps,
 * against a server whose replies and faults the tests choose. Each test starts with a stored
 * session, the plain mode and a fresh stage, on which the helpers at the end of the class put a
 * list or a card. The screens hand ids to one another through the settings store, so the tests
 * check keys such as "custIdKey" together with the requests that carry them. Replies arrive later,
 * through the event loop, so a QTRY macro waits for a result before plain comparisons read it.
 */
#include "CustomerTestData.h"

#include "CustomerCardEdit.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustViewController.h"
#include "customers/MyCustController.h"
#include "customers/ServViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/CustExpFourListCell.h"
#include "widgets/tables/CustExpTwoListCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace CustomerTestData;

namespace {

using Typed = QList<QPair<QString, QString>>;

QByteArray records(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// The customer list, the customer card and the customer's section lists,
// against the sample server.
class CustomerScreensTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        startSession();
        // Set before a screen is made. The tests that work over the map overwrite it with "map".
        SettingsStore::setString("gridLoadingMode", "function");
        stage = makeStage();
    }

    void cleanup() {
        // The screens are children of the stage and are destroyed with it, before the check of the
        // environment below.
        stage.reset();
        // Taken back here too, because a failed check leaves card_callAndText() early and the
        // handlers would then point to a catcher that is already destroyed.
        QDesktopServices::unsetUrlHandler("tel");
        QDesktopServices::unsetUrlHandler("sms");
        env.checkIgnoredParameters();
    }

    // ---- the customer list ----

    void list_modes_data() {
        QTest::addColumn<QString>("action"); // empty: the list as it opens
        QTest::addColumn<QString>("servlet");
        // The queries are written without the log fields, which withLogSuffix() adds when they are
        // compared.
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("row");

        QTest::newRow("all customers")
            << QString() << "JSONHomePage"
            << QByteArray(
                   "sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName=&X_Coordinate=0&"
                   "Y_Coordinate=0")
            << "2500100011"
            << QStringList{"南京栖澜石化物流有限公司", "南京市江宁区中山路110号", " [政企客户]-吕静"};
        // In this row and the two after it dateTime is the day before the test clock, so
        // 2026-03-01 gives 20260228. The address here shows the cut as well: 13 characters up to
        // "185", then ".".
        QTest::newRow("added customers")
            << "custList"
            << "JSONHomePage"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&objType=53&dateTime=20260228&"
                   "pageNum=1")
            << "KH-NJ-0031"
            << QStringList{"南京远航软件技术有限公司", "南京市建邺区江东中路185.", "02584561234"};
        QTest::newRow("removed customers")
            << "custDel"
            << "JSONHomePage"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&objType=4&dateTime=20260228&"
                   "pageNum=1")
            << "C25010043"
            << QStringList{"南京鼎盛餐饮管理有限公司", "南京市建邺区江东中路32号", "13890023757"};
        QTest::newRow("customers with complaints")
            << "custComplaint"
            << "JSONHomePage"
            << QByteArray(
                   "sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&objType=5&dateTime=20260228&"
                   "pageNum=1")
            << "C25010083"
            << QStringList{"南京天润城物业服务有限公.", "南京市玄武区集庆路53号", "13890047514"};
    }

    void list_modes() {
        QFETCH(QString, action);
        QFETCH(QString, servlet);
        QFETCH(QByteArray, query);
        QFETCH(QString, id);
        QFETCH(QStringList, row);
        MyCustController* list = openList();
        QTRY_VERIFY(list->rowCount() > 0);
        // makeStage() puts this overlay on the stage, and it has to be gone once the first rows
        // are in.
        QVERIFY(!childWithTag(stage.get(), 90301));
        if (!action.isEmpty()) {
            // Forgets the request of the opening list, so that the query compared below is the one
            // of the clicked mode.
            env.server().clearRequests();
            list->button(action)->click();
            QTRY_VERIFY(list->rowCount() > 0);
        }
        QCOMPARE(env.query(servlet), withLogSuffix(query));
        QCOMPARE(list->rowId(0), id);
        QCOMPARE(list->rowValues(0), row);
        // Asks the table for the real cell, so the check covers what is drawn and not only what
        // rowValues() reports.
        auto* cell = qobject_cast<ThreeListCell*>(list->table()->cellForRow({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->firstValue->text(), row.at(0));
        QCOMPARE(list->table()->rectForRow({0, 0}).height(), 120.0);
    }

    // The list is the signed-in manager's own: the second customer manager sees its own customers,
    // none of the first one's, and a manager with no customers (an area manager) sees none.
    void list_isTheSignedInManagers_data() {
        QTest::addColumn<QString>("managerId");
        QTest::addColumn<QStringList>("names"); // the first rows' names as the cells show them
        QTest::newRow("first customer manager")
            << "M2501" << QStringList{"南京栖澜石化物流有限公司", "江苏易达电器有限责任公司"};
        QTest::newRow("second customer manager")
            << "M2602"
            << QStringList{"南京鸿澜文化传媒有限公司", "南京青禾餐饮管理有限公司",
                           "南京朗程仓储物流有限公司"};
        QTest::newRow("area manager") << "M2701" << QStringList();
    }

    void list_isTheSignedInManagers() {
        QFETCH(QString, managerId);
        QFETCH(QStringList, names);
        // Replaces the session stored by init() with one that differs in the manager alone.
        QJsonObject record =
            TestEnvironment::sessionRecord(kAreaId, kStaffId, managerId, kLatnId).at(0).toObject();
        record.insert("salesManagerType", "1");
        TestEnvironment::storeSession(QJsonArray{record});
        MyCustController* list = openList();
        // A manager without customers gives no row count to wait for, so the end of the load is
        // read from the overlay's removal.
        QTRY_VERIFY(!childWithTag(stage.get(), 90301)); // the first page's load has ended
        QCOMPARE(env.server().requests("JSONHomePage").size(), 1);
        QCOMPARE(env.server().requests("JSONHomePage").first().param("managerId"), managerId);
        // The first manager has more customers than the two named in the table, as page 1 alone
        // holds 20, so for this one only the leading rows are compared.
        if (managerId != "M2501") {
            QCOMPARE(list->rowCount(), names.size());
        }
        for (int row = 0; row < names.size(); ++row) {
            auto* cell = qobject_cast<ThreeListCell*>(list->table()->cellForRow({0, row}));
            QVERIFY(cell);
            QCOMPARE(cell->firstValue->text(), names.at(row));
        }
    }

    // The detail line and the cuts: a name of 13 characters is cut to 12 and ".",
    // an address of 14 to 13 and "."; the search line has no blank and no "-" and
    // cuts a contact of 15 characters to 14 and ".".
    void list_rowTexts_data() {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QStringList>("row");
        const QString name12 = "一二三四五六七八九十甲乙";
        // This text has 12 characters, not 13. With one more it has 13 and stays whole; with two
        // more it has 14 and is cut after the thirteenth.
        const QString addr13 = "南京市玄武区中山路一号院";
        const QString contact15 = "ABCDEFGHIJKLMNO";
        QTest::newRow("list, whole texts")
            << false << name12 << addr13 + "东"
            << "周涛" << QStringList{name12, addr13 + "东", " [政企客户]-周涛"};
        QTest::newRow("list, cut texts")
            << false << name12 + "丙" << addr13 + "东门" << contact15
            << QStringList{name12 + ".", addr13 + "东.", " [政企客户]-" + contact15};
        QTest::newRow("search, cut contact") << true << name12 << addr13 << contact15
                                             << QStringList{name12, addr13, "[政企客户]ABCDEFGHIJKLMN."};
    }

    void list_rowTexts() {
        QFETCH(bool, search);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, contact);
        QFETCH(QStringList, row);
        const QByteArray reply = records(QJsonArray{QJsonObject{{"custId", "C1"},
                                                                {"custName", name},
                                                                {"custAddr", address},
                                                                {"custType", "政企客户"},
                                                                {"linkMan", contact}}});
        // In the search case the reply is set for "JSONSearch" alone, so the list still opens with
        // the 20 rows of the sample data. The single row that follows then proves that the search
        // has answered.
        env.server().setReply(search ? "JSONSearch" : "JSONHomePage", "QCustMsg", reply);
        MyCustController* list = openList();
        QTRY_COMPARE(list->rowCount(), search ? 20 : 1);
        if (search) {
            list->searchText()->insert("周");
            list->button("searchCust")->click();
            QTRY_COMPARE(list->mode(), QString("searchCust"));
            QTRY_COMPARE(list->rowCount(), 1);
        }
        QCOMPARE(list->rowValues(0), row);
    }

    // Page 1 replaces, pulls append the next page (a pull-down too), an empty
    // later page keeps the rows and ends the list, a failed page says so.
    void list_paging() {
        MyCustController* list = openList();
        QTRY_COMPARE(list->rowCount(), 20);
        // Calls the table's delegate directly, so the test needs no drag gesture and does not
        // depend on scroll positions.
        list->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(list->table());
        QTRY_COMPARE(list->rowCount(), 40);
        // Requests are counted from 0, so index 1 is the second one, the page asked for by the
        // pull-down.
        QCOMPARE(env.query("JSONHomePage", 1).contains("&pageNum=2&"), true);
        env.server().setFault("JSONHomePage", "QCustMsg", FakeServer::Fault::Http500);
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QTRY_COMPARE(list->lastMessage(), QString("获取数据失败！"));
        // A failed page neither removes rows nor adds any.
        QCOMPARE(list->rowCount(), 40);
        env.server().reset();
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        // Page 3 brings the last 7 customers, 40 + 7 = 47, so the next pull asks for a page that
        // is empty.
        QTRY_COMPARE(list->rowCount(), 47);
        // Requests 0 and 1 were pages 1 and 2, and request 2 was the page 3 that failed. Request 3
        // has to ask for page 3 again: if a failure moved the page number on, seven customers
        // would be skipped.
        QVERIFY(env.query("JSONHomePage", 3).contains("&pageNum=3&"));
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QTRY_COMPARE(list->lastMessage(), QString("没有数据加载.."));
        QVERIFY(list->table()->reachedTheEnd());
        QCOMPARE(list->rowCount(), 47);

        // A new list starts at page 1 again; an empty first page shows no rows.
        env.server().setFault("JSONHomePage", "QServMsgIndexZJ", FakeServer::Fault::EmptyArray);
        list->button("custDel")->click();
        QTRY_COMPARE(list->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(list->rowCount(), 0);
        // The number counts pages asked for since the list was started, so the three pages of the
        // former mode must not show in it.
        QCOMPARE(list->pageNumber(), 1);
    }

    void list_blankSearchIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << "   ";
    }

    void list_blankSearchIsRefused() {
        QFETCH(QString, typed);
        MyCustController* list = openList();
        QTRY_COMPARE(list->rowCount(), 20);
        env.server().clearRequests();
        QTest::keyClicks(list->searchText(), typed);
        list->button("searchCust")->click();
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("请输入查询信息"));
        QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"知道了"});
        // A refused search has to leave the list in the mode it opened in.
        QCOMPARE(list->mode(), QString("Looklist"));
        // Gives a request sent by mistake the time to arrive. Counting right after the click could
        // pass too early.
        QTest::qWait(20);
        QCOMPARE(env.server().requests().size(), 0);
    }

    void list_searchSendsTheNameAsOneValue() {
        MyCustController* list = openList();
        QTRY_COMPARE(list->rowCount(), 20);
        list->searchText()->insert("玄武");
        list->button("searchCust")->click();
        QTRY_COMPARE(list->rowCount(), 2);
        // The expected name is the percent-encoded UTF-8 text, in the same custName field that the
        // plain list sends empty.
        QCOMPARE(env.query("JSONSearch"),
                 withLogSuffix("sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName=" +
                               QUrl::toPercentEncoding("玄武")));
    }

    // A row opens its card beside the list; ids reach the card whole; the next
    // row replaces the card; closing the list closes the card chain too.
    void list_rowOpensCardAndCloseTakesTheChain() {
        MyCustController* list = openList();
        list->button("custList")->click();
        // This id has 32 digits. A double keeps about 15 to 17 of them, so the id would come back
        // changed if it were a number anywhere on its way from the reply to the card.
        QTRY_COMPARE(list->rowId(1), QString("25001054910000000000000000000031"));
        list->tableViewDidSelectRowAtIndexPath(0);
        // A QPointer becomes null when its widget is deleted, which is how the test sees that a
        // replaced or closed screen is really gone.
        QPointer<CustViewController> first = list->myUserView();
        QVERIFY(first);
        QCOMPARE(SettingsStore::string("custIdKey"), QString("KH-NJ-0031"));
        QCOMPARE(first->parentWidget(), stage.get());
        QCOMPARE(first->pos(), QPoint(290, 0));
        // openList() placed the list at (285, -1). After the tap it stands at the left edge, and
        // the card lies beside it from x 290.
        QCOMPARE(list->pos(), QPoint(0, 0));
        QTRY_COMPARE(first->rowValue("客户 ID"), QString("KH-NJ-0031"));

        list->tableViewDidSelectRowAtIndexPath(1);
        // Waits, because the replaced card may be deleted only when the event loop runs.
        QTRY_VERIFY(!first);
        QPointer<CustViewController> card = list->myUserView();
        QTRY_COMPARE(card->rowValue("客户 ID"), QString("25001054910000000000000000000031"));

        list->tableViewDidSelectRowAtIndexPath(2);
        QCOMPARE(SettingsStore::string("custIdKey"), QString("C25010027"));
        card = list->myUserView();
        QTRY_COMPARE(card->rowValue("客户名称"), QString("江苏汇通物流股份有限公司"));
        QTRY_VERIFY(card->custSatelliteListView());

        // Builds the chain by hand: the section list gets a product list, and the product list
        // gets a subscriber card. That subscriber card is a child of the stage and not of the
        // customer card, so deleting the customer card would not take it along; closing the list
        // has to follow the chain to it.
        auto* chainCard = new ServViewController(stage.get());
        QPointer<ServViewController> chainGuard = chainCard;
        card->custSatelliteListView()->setCustListView(new CustDetailViewController(card));
        card->custSatelliteListView()->custListView()->setServView(chainCard);
        QPointer<MyCustController> guard = list;
        list->canel();
        QTRY_VERIFY(!guard);
        QTRY_VERIFY(!card);
        QTRY_VERIFY(!chainGuard);
    }

    // A row without an id hands over an empty text, and a card opens all the same.
    void list_rowWithoutIdOpensACard() {
        // The record has no id field. The filter on objType 53 limits this reply to the "custList"
        // mode, so the list opens with its usual 20 rows and falls to 1 after the click.
        env.server().setReply(
            "JSONHomePage", "QServMsgIndexZJ",
            R"([{"userName":"南京某某有限公司","userAddr":"南京市","userNum":"13800000000"}])",
            {{"objType", "53"}});
        MyCustController* list = openList();
        QTRY_COMPARE(list->rowCount(), 20);
        list->button("custList")->click();
        QTRY_COMPARE(list->rowCount(), 1);
        // A null and an empty QString compare equal, so this asks for an empty id without telling
        // the two apart.
        QCOMPARE(list->rowId(0), QString());
        list->tableViewDidSelectRowAtIndexPath(0);
        QCOMPARE(SettingsStore::string("custIdKey"), QString());
        QPointer<CustViewController> card = list->myUserView();
        QVERIFY(card);
        // Without an id the card still finishes its load and opens its first section.
        QTRY_VERIFY(card->custSatelliteListView());
    }

    // ---- the customer card ----

    void card_firstLoadAndReload() {
        CustViewController* card = openCard("KH-NJ-0031");
        // The busy layer covers the card from the moment openCard() returns, so its removal marks
        // the end of the load. The other card tests wait for it in the same way.
        QVERIFY(BusyLayer::over(card));
        QTRY_VERIFY(!BusyLayer::over(card));
        // The first load carries a bare "&@" between latnId and custId, which the reload after an
        // edit, compared at the end of this test, does not have. Both forms are fixed here
        // character by character.
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix("sType=ios&QType=QCustI&latnId=025&@&custId=KH-NJ-0031"));
        QCOMPARE(card->rowValue("客户名称"), QString("南京远航软件技术有限公司"));
        QCOMPARE(card->rowValue("客户等级"), QString("商业客户"));
        QCOMPARE(card->rowValue("联系方式"), QString("戴志强-02584561234"));
        QCOMPARE(card->rowValue("是否清单级客户"), QString("是"));
        QCOMPARE(card->rowValue("是否规模企业行业客户"), QString("否"));
        // These tags open the five sections, in the order of the rows in
        // sections_rowsAndValues_data(). The tags 30011 to 30013 used by the edit tests belong to
        // the name, the address and the contact.
        for (int tag = 30001; tag <= 30005; ++tag) {
            QVERIFY(card->button(tag)->isVisible());
        }
        // The products section opens with the card.
        QCOMPARE(SettingsStore::string("myCustKey"), QString("kProductSection"));
        QVERIFY(card->custSatelliteListView());
        QCOMPARE(card->navC()->geometry(), QRect(9, 385, 654, 325));

        env.server().clearRequests();
        editCustomerCard(card, 30011, {{"myText", "南京远航软件"}});
        QTRY_VERIFY(AlertPresenter::current());
        // Picked out by its beginning, since the section lists send to the same servlet and one of
        // their requests may also be in the log.
        QCOMPARE(env.queryStartingWith("JSONArchive", "sType=ios&QType=QCustI"),
                 withLogSuffix("sType=ios&QType=QCustI&latnId=025&custId=KH-NJ-0031"));
    }

    void card_noCustomerOrNoReply_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("no such customer") << true;
        QTest::newRow("no reply") << false;
    }

    void card_noCustomerOrNoReply() {
        QFETCH(bool, answers);
        if (!answers) {
            // Drops the card's own query only, so the rest of the server goes on answering.
            env.server().setFault("JSONArchive", "QCustI", FakeServer::Fault::Drop);
        }
        CustViewController* card = openCard("NOSUCH");
        QTRY_VERIFY(!BusyLayer::over(card));
        if (answers) {
            // An answer without a customer and no answer at all are told apart: the first raises
            // an alert with a title and no message, the second shows a strip on the card and
            // raises no alert.
            QVERIFY(AlertPresenter::current());
            QCOMPARE(AlertPresenter::current()->title(), QString("没有相关信息"));
            QCOMPARE(AlertPresenter::current()->message(), QString());
        } else {
            QVERIFY(!AlertPresenter::current());
            QCOMPARE(MessageStrip::current(card)->text(), QString("获取数据失败！"));
        }
        // The captions are there with empty values, and the sections stay available.
        QCOMPARE(card->rowValue("客户名称"), QString());
        QVERIFY(card->button(30003)->isVisible());
    }

    void card_edits_data() {
        QTest::addColumn<int>("editTag");
        // Pairs of a field's object name in the edit popover and the text to put into it.
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("variant"); // "fault": the change gets no answer
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("message");

        // The blanks and the ampersand have to arrive as %20 and %26. A raw "&" would end custName
        // early and turn the rest of the name into another parameter.
        QTest::newRow("name") << 30011 << Typed{{"myText", "远航 & 软件"}} << QString()
                              << QByteArray("sType=ios&QType=UCustName&latnId=025&custId=KH-NJ-0031&custName="
                                            "%E8%BF%9C%E8%88%AA%20%26%20%E8%BD%AF%E4%BB%B6")
                              << "客户名称修改成功";
        QTest::newRow("address") << 30012 << Typed{{"addressText", "江东中路9号"}} << QString()
                                 << QByteArray(
                                        "sType=ios&QType=UCustAddr&latnId=025&custId=KH-NJ-0031&custAddr=" +
                                        QUrl::toPercentEncoding("江东中路9号"))
                                 << "客户地址修改成功";
        // The three fields travel in one request, each as a parameter of its own, and the dash in
        // the office number stays as typed.
        QTest::newRow("contact")
            << 30013
            << Typed{{"ContactName", "戴志强"}, {"ContactOffice", "025-8456"}, {"ContactMobile", "139"}}
            << QString()
            << QByteArray("sType=ios&QType=UCustRela&latnId=025&custId=KH-NJ-0031&name=" +
                          QUrl::toPercentEncoding("戴志强") + "&officePhone=025-8456&mobile=139")
            << "修改联系方式成功！";
        // The request is the same as for an accepted change; only the server's answer, and with it
        // the message, differs.
        QTest::newRow("refused") << 30011 << Typed{{"myText", "新名称"}} << "refused"
                                 << QByteArray(
                                        "sType=ios&QType=UCustName&latnId=025&custId=KH-NJ-0031&custName=" +
                                        QUrl::toPercentEncoding("新名称"))
                                 << "未修改成功";
        QTest::newRow("no reply") << 30012 << Typed{{"addressText", "新地址"}} << "fault"
                                  << QByteArray(
                                         "sType=ios&QType=UCustAddr&latnId=025&custId=KH-NJ-0031&custAddr=" +
                                         QUrl::toPercentEncoding("新地址"))
                                  << "提交失败！";
    }

    // Each edit goes, value by value, to the customer the card shows, even when
    // "custIdKey" has changed meanwhile.
    void card_edits() {
        QFETCH(int, editTag);
        QFETCH(Typed, typed);
        QFETCH(QString, variant);
        QFETCH(QByteArray, query);
        QFETCH(QString, message);
        CustViewController* card = openCard("KH-NJ-0031");
        QTRY_VERIFY(!BusyLayer::over(card));
        if (variant == "fault") {
            // The answer is a body that is not JSON, and the card has to report it as a failed
            // submit. The card has loaded by now, so the fault meets only the change.
            env.server().setFault("JSONCust", "*", FakeServer::Fault::NotJson);
        } else if (!variant.isEmpty()) {
            // Sets the variant for all three kinds of change, so a row of the table need not say
            // which one it sends.
            for (const char* type : {"UCustName", "UCustAddr", "UCustRela"}) {
                env.server().setVariant(type, variant);
            }
        }
        // A card that read the key again when sending would put this id into the request, and the
        // comparison with KH-NJ-0031 below would fail.
        SettingsStore::setString("custIdKey", "SOMEONE-ELSE");
        editCustomerCard(card, editTag, typed);
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(env.query("JSONCust"), withLogSuffix(query));
        QCOMPARE(AlertPresenter::current()->title(), QString("提示"));
        QCOMPARE(AlertPresenter::current()->message(), message);
    }

    void card_blankEditsAreRefused_data() {
        QTest::addColumn<int>("editTag");
        QTest::addColumn<Typed>("typed");
        QTest::newRow("name of blanks") << 30011 << Typed{{"myText", "  "}};
        QTest::newRow("empty address") << 30012 << Typed{{"addressText", ""}};
        // The contact counts as blank only because all three fields are; the office field holds a
        // single blank to show that blanks are no content.
        QTest::newRow("empty contact")
            << 30013 << Typed{{"ContactName", ""}, {"ContactOffice", " "}, {"ContactMobile", ""}};
    }

    void card_blankEditsAreRefused() {
        QFETCH(int, editTag);
        QFETCH(Typed, typed);
        CustViewController* card = openCard("KH-NJ-0031");
        QTRY_VERIFY(!BusyLayer::over(card));
        editCustomerCard(card, editTag, typed);
        // The refusal comes without waiting, since it needs no answer from the server.
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("输入内容不能为空"));
        QVERIFY(card->editor()); // the popover stays
        QTest::qWait(20);
        QCOMPARE(env.server().requests().size(), 1); // the card's own load only
    }

    // The contact editor shows the name part of the contact and the stored number.
    void card_contactEditorIsPrefilled() {
        CustViewController* card = openCard("KH-NJ-0031");
        QTRY_VERIFY(!BusyLayer::over(card));
        card->button(30013)->click();
        QWidget* editor = card->editor();
        QVERIFY(editor);
        // The sample contact is one text, a name and 02584561234 joined by a dash. The part before
        // the dash fills the name field, the part after it the mobile field, and the office field
        // starts empty.
        QCOMPARE(editor->findChild<QLineEdit*>("ContactName")->text(), QString("戴志强"));
        QCOMPARE(editor->findChild<QLineEdit*>("ContactMobile")->text(), QString("02584561234"));
        QCOMPARE(editor->findChild<QLineEdit*>("ContactOffice")->text(), QString());
    }

    void card_callAndText_data() {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<int>("choice");    // 0 call, 1 text message
        QTest::addColumn<bool>("handler");  // the machine has a phone and message handler
        QTest::addColumn<QString>("url");   // what reaches the handler; empty: nothing
        QTest::addColumn<QString>("alert"); // the alert shown after the choice; empty: none
        QTest::newRow("call") << "戴志强-13951760021" << 0 << true << "tel:13951760021" << QString();
        QTest::newRow("text") << "戴志强-13951760021" << 1 << true << "sms:13951760021" << QString();
        // The number is the part between the first and the second dash, so "025" reaches the
        // handler here.
        QTest::newRow("two dashes") << "戴志强-025-84561234" << 0 << true << "tel:025" << QString();
        QTest::newRow("no dash") << "戴志强" << 0 << true << QString() << "联系方式为空";
        // The text "null" after the dash counts as no number, as do a blank and a contact without
        // any dash.
        QTest::newRow("null number") << "戴志强-null" << 1 << true << QString() << "联系方式为空";
        QTest::newRow("blank number") << "戴志强- " << 0 << true << QString() << "联系方式为空";
        QTest::newRow("call, no phone")
            << "戴志强-13951760021" << 0 << false << QString() << "本设备无法拨打电话";
        QTest::newRow("text, no messages")
            << "戴志强-13951760021" << 1 << false << QString() << "本设备无法发送短信";
    }

    void card_callAndText() {
        QFETCH(QString, contact);
        QFETCH(int, choice);
        QFETCH(bool, handler);
        QFETCH(QString, url);
        QFETCH(QString, alert);
        UrlCatcher catcher;
        if (handler) {
            // Qt now calls the catcher's slot by its name instead of passing the address to the
            // desktop. The test thus sees the exact URL, and nothing is dialled or sent.
            QDesktopServices::setUrlHandler("tel", &catcher, "open");
            QDesktopServices::setUrlHandler("sms", &catcher, "open");
        } else {
            // The offscreen platform opens no "tel:" or "sms:" address, as a desktop without a phone.
            QDesktopServices::unsetUrlHandler("tel");
            QDesktopServices::unsetUrlHandler("sms");
        }
        // Only the id and the contact are in the reply; the tested actions depend on the contact
        // text alone.
        env.server().setReply("JSONArchive", "QCustI",
                              records(QJsonArray{QJsonObject{{"custId", "C1"}, {"linkMan", contact}}}));
        CustViewController* card = openCard("C1");
        QTRY_VERIFY(!BusyLayer::over(card));
        card->findChild<QPushButton*>("contactButton")->click();
        AlertView* sheet = AlertPresenter::current();
        QCOMPARE(sheet->title(), QString("请选择"));
        QCOMPARE(sheet->buttons(), (QStringList{"拨打电话", "发送短信", "取消"}));
        // The choice is the index in the button list above: 0 calls, 1 writes a text message.
        sheet->press(choice);
        // With an alert expected the list of URLs has to be empty, so a contact without a number
        // must not reach the handler either.
        QCOMPARE(catcher.urls, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});
        if (alert.isEmpty()) {
            // The sheet just pressed may still count as the current alert, so only a different one
            // would be a second alert.
            QVERIFY(!AlertPresenter::current() || AlertPresenter::current() == sheet);
        } else {
            QVERIFY(AlertPresenter::current());
            QCOMPARE(AlertPresenter::current()->message(), alert);
        }
        QDesktopServices::unsetUrlHandler("tel");
        QDesktopServices::unsetUrlHandler("sms");
    }

    void card_closing_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("plain") << "function";
        QTest::newRow("map") << "map";
    }

    // Closing slides the customer list and the warning drill-down list back
    // beside the shell; over the map the card parks below the screen and moves
    // nothing.
    void card_closing() {
        QFETCH(QString, mode);
        QList<QWidget*> lists;
        // Plain widgets are enough here, because closing finds the lists by their view tags. 90001
        // is the customer list, 90103 the drill-down list, and 90002 the grid list, which has to
        // stay where it is.
        for (int tag : {90001, 90103, 90002}) {
            auto* list = new QWidget(stage.get());
            setViewTag(list, tag);
            list->setGeometry(0, 0, 300, 698);
            lists.append(list);
        }
        SettingsStore::setString("custIdKey", "KH-NJ-0031");
        // Made without a parent; presentOverMap() or setParent() below puts the card on the stage.
        QPointer<CustViewController> card = new CustViewController;
        SettingsStore::setString("gridLoadingMode", mode);
        if (mode == "map") {
            presentOverMap(card, stage.get());
            QCOMPARE(card->geometry(), QRect(150, 20, 664, 628));
            QVERIFY(hasMapFraming(card));
        } else {
            card->setParent(stage.get());
            card->move(290, 0);
            card->show();
        }
        QTRY_VERIFY(!BusyLayer::over(card));
        card->canel();
        if (mode == "map") {
            // The stage is 768 points high, so the card ends just below it at its old x of 150. It
            // is not deleted, as reading its position through the QPointer shows.
            QTRY_COMPARE(card->pos(), QPoint(150, 768));
            for (QWidget* list : lists) {
                QCOMPARE(list->pos(), QPoint(0, 0));
            }
        } else {
            QTRY_COMPARE(lists.at(0)->geometry(), QRect(285, -1, 300, 698));
            QTRY_COMPARE(lists.at(1)->geometry(), QRect(285, -1, 300, 698));
            // Looked at after the other two lists have arrived, so a move started along with
            // theirs would show by now.
            QCOMPARE(lists.at(2)->geometry(), QRect(0, 0, 300, 698)); // the grid list is not the card's
            QTRY_VERIFY(!card);
        }
    }

    // A change shows the reloaded name, address and contact; the level row keeps
    // what the first load showed.
    void card_changeKeepsTheLevelOfTheFirstLoad() {
        CustViewController* card = openCard("KH-NJ-0031");
        QTRY_VERIFY(!BusyLayer::over(card));
        QCOMPARE(card->rowValue("客户等级"), QString("商业客户"));
        // Set after the first load, with a customer type that differs from the level already
        // shown. A reload that also refreshed the level row would therefore fail the last
        // comparison.
        env.server().setReply("JSONArchive", "QCustI",
                              records(QJsonArray{QJsonObject{{"custId", "KH-NJ-0031"},
                                                             {"custName", "远航软件"},
                                                             {"custType", "大客户"},
                                                             {"custAddr", "江东中路9号"},
                                                             {"linkMan", "王敏-13800000000"}}}));
        editCustomerCard(card, 30011, {{"myText", "远航软件"}});
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("客户名称修改成功"));
        // Read without another wait: by the time the alert is up, the reloaded values have to be
        // in the rows.
        QCOMPARE(card->rowValue("客户名称"), QString("远航软件"));
        QCOMPARE(card->rowValue("客户地址"), QString("江东中路9号"));
        QCOMPARE(card->rowValue("联系方式"), QString("王敏-13800000000"));
        QCOMPARE(card->rowValue("客户等级"), QString("商业客户"));
    }

    // ---- the section lists ----

    void sections_rowsAndValues_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("queryType");
        QTest::addColumn<int>("records");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<QStringList>("first"); // id and values of the first record
        QTest::addColumn<bool>("pictures");

        QTest::newRow("products") << 30001 << "客户拥有产品信息" << QByteArray("QCustS") << 5 << 64.0
                                  << QStringList{"379", "产品规格：固定电话", "产品数：4"} << true;
        QTest::newRow("packages") << 30002 << "客户使用套餐信息" << QByteArray("QCustW") << 3 << 84.0
                                  << QStringList{"1201", "销售品小类：Corvex融合套餐", "销售品数：5",
                                                 "销售品大类：融合类"}
                                  << true;
        // The first entry is empty here and in the two rows after it, because these sections'
        // records carry no id.
        QTest::newRow("consumption") << 30003 << "客户Brisemont消费信息" << QByteArray("QCustF") << 2 << 84.0
                                     << QStringList{"", "统计月份：202601", "总费用（元）：1237.50",
                                                    "费用环比：-0.5%"}
                                     << false;
        QTest::newRow("arrears") << 30004 << "客户欠费信息" << QByteArray("QCustO") << 1 << 84.0
                                 << QStringList{"", "统计月份：202601", "欠费状态：已催缴",
                                                "欠费（元）：356.20"}
                                 << false;
        QTest::newRow("contact view")
            << 30005 << "客户接触视图信息" << QByteArray("QCustB") << 2 << 100.0
            << QStringList{"", "南京苜蓿园大街商铺有限公司", "续约洽谈-南京市玄武区苜蓿园大街153号",
                           "上门拜访-2026-02-20", "13951760021"}
            << false;
    }

    void sections_rowsAndValues() {
        QFETCH(int, button);
        QFETCH(QString, title);
        QFETCH(QByteArray, queryType);
        // Inside this function the local count hides the helper records() declared at the top.
        QFETCH(int, records);
        QFETCH(double, rowHeight);
        QFETCH(QStringList, first);
        QFETCH(bool, pictures);
        CustViewController* card = openCard("2500105491");
        QTRY_VERIFY(!BusyLayer::over(card));
        // The card opens with its products section. Its 5 records have to be in before the log is
        // cleared, or its late request could be taken for the one of the clicked section.
        QTRY_COMPARE(card->custSatelliteListView()->recordCount(), 5);
        env.server().clearRequests();
        card->button(button)->click();
        // Fetched after the click, since a click may put another section list in place of the
        // former one.
        CustExpListController* section = card->custSatelliteListView();
        QTRY_COMPARE(section->recordCount(), records);
        QCOMPARE(section->titleText(), title);
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix("sType=ios&QType=" + queryType + "&latnId=025&custId=2500105491&pageNum=1"));
        QCOMPARE(section->recordValues(0), first);
        // Two records share a row, so 5 records make 3 rows, 3 make 2, and 1 makes 1.
        const int rows = (records + 1) / 2;
        QCOMPARE(section->table()->numberOfRows(0), rows);
        QCOMPARE(section->table()->rectForRow({0, 0}).height(), rowHeight);
        // The last row is the one to look at, because with an odd count only its left half is
        // filled.
        auto* last = qobject_cast<TwoRecordCell*>(section->table()->cellForRow({0, rows - 1}));
        QVERIFY(last);
        QCOMPARE(last->image(TwoRecordCell::Left)->isVisible(), pictures);
        if (records % 2 == 1) {
            // The right half of an odd last row is empty and inert.
            QCOMPARE(last->recordIndex(TwoRecordCell::Right), -1);
            QVERIFY(last->values(TwoRecordCell::Right).first()->text().isEmpty());
        }
    }

    // One page only: after it a pull-down says so and asks nothing, a pull-up neither.
    void sections_loadOnePage() {
        CustViewController* card = openCard("2500105491");
        QTRY_VERIFY(!BusyLayer::over(card));
        CustExpListController* section = card->custSatelliteListView();
        QTRY_COMPARE(section->recordCount(), 5);
        QVERIFY(section->table()->reachedTheEnd());
        env.server().clearRequests();
        section->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(section->table());
        // The message is there at once, as no answer is needed to know that the single page has
        // been shown.
        QCOMPARE(section->lastMessage(), QString("没有新数据"));
        QTest::qWait(20);
        QCOMPARE(env.server().requests().size(), 0);
    }

    // A product record hands its id over as it came, a section without products
    // opens nothing, and a subscription opens the subscriber card beside the
    // customer card or over the map.
    void sections_openProductsAndSubscriber_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRect>("servFrame");
        QTest::newRow("plain") << "function" << QRect(290, 0, 669, 698);
        QTest::newRow("map") << "map" << QRect(150, 20, 669, 628);
    }

    void sections_openProductsAndSubscriber() {
        QFETCH(QString, mode);
        QFETCH(QRect, servFrame);
        // Stored before the card is made. The same steps then run in both modes, and only the
        // subscriber card's frame and framing differ.
        SettingsStore::setString("gridLoadingMode", mode);
        CustViewController* card = openCard("KH-NJ-0031");
        QTRY_VERIFY(!BusyLayer::over(card));
        CustExpListController* section = card->custSatelliteListView();
        QTRY_COMPARE(section->recordCount(), 2);
        env.server().clearRequests();
        section->OnClick(0);
        const QString productId = "PS-25001054910000000000000000000031";
        QCOMPARE(SettingsStore::string("prodSpecId"), productId);
        QCOMPARE(SettingsStore::string("kproduct"), QString("kProductSection"));
        CustDetailViewController* products = section->custListView();
        QVERIFY(products);
        // The product list is pushed onto the card's own navigation above the section list, which
        // stays underneath so that the back button can return to it.
        QCOMPARE(card->navC()->topViewController(), products);
        QTRY_COMPARE(products->recordCount(), 3);
        QCOMPARE(products->titleText(), QString("拥有产品清单"));
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix("sType=ios&QType=QCustSM&latnId=025&custId=KH-NJ-0031&prodSpecId=" +
                               productId.toUtf8() + "&pageNum=1"));

        products->OnClick(1);
        QPointer<ServViewController> first = products->servView();
        QCOMPARE(SettingsStore::string("servIdKey"), QString("S50010001"));
        // The subscriber card lies on the stage next to the customer card, not inside it, so its
        // frame is given in the stage's coordinates.
        QCOMPARE(first->parentWidget(), stage.get());
        QCOMPARE(first->geometry(), servFrame);
        QCOMPARE(hasMapFraming(first), mode == "map");
        if (mode == "map") {
            // The background starts 14 points left of the card and ends at its right edge: -14 +
            // 683 = 669, the card's width.
            QCOMPARE(first->backImage()->geometry(), QRect(-14, 0, 683, 698));
        }
        products->OnClick(2);
        // The next subscription replaces the card of the previous one, and the customer card has
        // to name the new card rather than the deleted one.
        QTRY_VERIFY(!first);
        QCOMPARE(card->chainedServView(), products->servView());

        // The back button pops the product list; a record without id asks for 0.
        products->reCustE();
        // The wait allows the pop to finish before the next record of the section is tapped.
        QTRY_COMPARE(card->navC()->topViewController(), section);
        section->OnClick(1);
        QCOMPARE(SettingsStore::string("prodSpecId"), QString("0"));
    }

    void sections_packageListOpensNothing() {
        CustViewController* card = openCard("2500105491");
        QTRY_VERIFY(!BusyLayer::over(card));
        card->button(30002)->click();
        CustExpListController* section = card->custSatelliteListView();
        QTRY_COMPARE(section->recordCount(), 3);
        env.server().clearRequests();
        section->OnClick(0);
        // The same class shows the products of a section and the contents of a package. For a
        // package it has another title, sends the record's id as dfltPoSpecCateId instead of
        // prodSpecId, and its records cannot be opened.
        CustDetailViewController* packages = section->custListView();
        QTRY_COMPARE(packages->recordCount(), 5);
        QCOMPARE(packages->titleText(), QString("套餐拥有产品清单"));
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix(
                     "sType=ios&QType=QCustWM&latnId=025&custId=2500105491&dfltPoSpecCateId=1201&pageNum=1"));
        auto* cell = qobject_cast<TwoRecordCell*>(packages->table()->cellForRow({0, 0}));
        QVERIFY(!cell->button(TwoRecordCell::Left)->isVisible());
        QVERIFY(!cell->image(TwoRecordCell::Left)->isVisible());
        // Calls the handler directly, although the button is hidden, to show that the list itself
        // refuses to open a subscriber.
        packages->OnClick(0);
        QVERIFY(!packages->servView());

        // Consumption records open nothing and hand over the id 0.
        card->button(30003)->click();
        // The click replaces what the section showed, so the pointer is fetched again before its
        // records are counted.
        section = card->custSatelliteListView();
        QTRY_COMPARE(section->recordCount(), 2);
        section->OnClick(0);
        QCOMPARE(SettingsStore::string("prodSpecId"), QString("0"));
        QVERIFY(!section->custListView());
    }

private:
    // Puts a new customer list on the stage, tagged 90001 and at (285, -1), where a closed card
    // brings the list back to. It returns before the first page is in, so callers wait for the
    // rows or for the overlay to go. The stage owns the list.
    MyCustController* openList() {
        auto* list = new MyCustController;
        setViewTag(list, 90001);
        list->setParent(stage.get());
        list->setGeometry(285, -1, 300, 698);
        // Needed after setParent(), which leaves a widget hidden.
        list->show();
        return list;
    }

    // Opens a customer card at the place a tapped row gives it. The id is stored first, because
    // the card takes its customer from "custIdKey". The load is still running on return, and the
    // stage owns the card.
    CustViewController* openCard(const QString& id) {
        SettingsStore::setString("custIdKey", id);
        auto* card = new CustViewController(stage.get());
        card->move(290, 0);
        card->show();
        return card;
    }

    // Declared before the stage and therefore destroyed after it, so the server outlives the
    // screens that send to it.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(CustomerScreensTest)
#include "tst_customerscreens.moc"
