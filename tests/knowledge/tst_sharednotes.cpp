#include "MarketInfoTestData.h"

#include "knowledge/AddMyShareViewController.h"
#include "knowledge/ChoiceShareManagerViewController.h"
#include "knowledge/InfoDetailViewController.h"
#include "knowledge/MyShareDetailViewController.h"
#include "knowledge/MyShareViewController.h"
#include "platform/AlertPresenter.h"
#include "session/PostCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace MarketInfoTestData;

// The shared notes against the sample server: the paged list and its title
// filter, a note's rows and the viewed report, the note form's checks and send,
// and the colleague picker's area tree, area managers and name search.
class SharedNotesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
    }
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    // Each pull, down or up, asks for the next page and appends it; an empty
    // page ends the list and keeps its rows, and a pull-down still asks for the next page.
    void paging() {
        MyShareViewController* list = openList();
        QCOMPARE(list->rows().size(), 4);
        pull(list, false);
        QCOMPARE(list->rows().size(), 6);
        QCOMPARE(list->rows().at(4).value(QStringLiteral("id")).toString(), QStringLiteral("SH20261205005"));
        pull(list, true);
        QCOMPARE(list->rows().size(), 6);
        QCOMPARE(list->lastMessage(), PagingState::endText());
        QVERIFY(list->table()->reachedTheEnd());
        pull(list, true);
        const QList<QByteArray> pages =
            queriesOf(env, QStringLiteral("JSONOperHomePage"), QStringLiteral("queryMyShare"));
        QCOMPARE(pages.size(), 4);
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(pages.at(n - 1), "sType=ios&QType=queryMyShare&latnId=025&managerId=M2501&pageNum=" +
                                          QByteArray::number(n) + "&title=" + kLongSuffix);
        }
    }

    // A blank filter is refused; one with blanks is accepted and sent without
    // them; a pull after it asks for page 2 of the filtered list.
    void filter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("blanks only") << " \n " << QByteArray();
        QTest::newRow("two words") << " 宽带 促销 " << escaped(QStringLiteral("宽带促销"));
    }
    void filter() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        MyShareViewController* list = openList();
        env.server().clearRequests();
        list->searchtext->setText(typed);
        list->searchButton->click();
        if (sent.isEmpty()) {
            QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("查询条件不能为空！"));
            QCOMPARE(AlertPresenter::current()->buttons(), QStringList{QStringLiteral("知道")});
            QTest::qWait(20);
            QVERIFY(env.server().requests().isEmpty());
            return;
        }
        QVERIFY(pageCame(list, 1));
        pull(list, true);
        const QList<QByteArray> pages =
            queriesOf(env, QStringLiteral("JSONOperHomePage"), QStringLiteral("queryMyShare"));
        QCOMPARE(pages.size(), 2);
        for (int n = 1; n <= 2; ++n) {
            QCOMPARE(pages.at(n - 1), "sType=ios&QType=queryMyShare&latnId=025&managerId=M2501&pageNum=" +
                                          QByteArray::number(n) + "&title=" + sent + kLongSuffix);
        }
    }

    // A filter that finds nothing shows an empty list, not the rows of the last one.
    void filter_nothingFound() {
        env.server().setFault(QStringLiteral("JSONOperHomePage"), QStringLiteral("queryMyShare"),
                              FakeServer::Fault::EmptyArray,
                              {{QStringLiteral("title"), QStringLiteral("无此")}});
        MyShareViewController* list = openList();
        list->searchtext->setText(QStringLiteral("无此"));
        list->searchButton->click();
        QVERIFY(pageCame(list, 1));
        QVERIFY(list->rows().isEmpty());
        QCOMPARE(list->table()->numberOfRows(0), 0);
        QCOMPARE(list->lastMessage(), PagingState::endText());
    }

    // A note not yet viewed shows four rows and is reported as viewed; a viewed
    // one shows five rows, the fourth "已查看", and reports nothing.
    void noteRows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QByteArray>("report");
        const QStringList four{QStringLiteral("标题"), QStringLiteral("创建人"), QStringLiteral("创建日期"),
                               QStringLiteral("分享信息")};
        QStringList five = four;
        five.insert(3, QStringLiteral("查看状态"));
        QTest::newRow("not viewed") << 0 << four
                                    << "sType=ios&QType=updateMyShareInfo&shareManagerId=M2501"
                                       "&shareInfoId=SH20261201001" +
                                           kLongSuffix;
        QTest::newRow("viewed") << 1 << five << QByteArray();
    }
    void noteRows() {
        QFETCH(int, row);
        QFETCH(QStringList, titles);
        QFETCH(QByteArray, report);
        MyShareViewController* list = openList();
        env.server().clearRequests();
        emit list->table()->didSelectRow(IndexPath{0, row});
        MyShareDetailViewController* note = list->detailScreen();
        QVERIFY(note);
        QCOMPARE(note->titleArray, titles);
        if (report.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(env.server().requests().isEmpty());
            auto* cell = static_cast<InfoDetailCell*>(note->table->cellForRow(IndexPath{0, 3}));
            QCOMPARE(cell->nameLabel->text(), QStringLiteral("已查看"));
            return;
        }
        QVERIFY(settled(note, QStringLiteral("viewed")));
        QCOMPARE(env.query(QStringLiteral("JSONOperHomePage")), report);
        QVERIFY(MessageStrip::currentNotice(note));
        QCOMPARE(MessageStrip::currentNotice(note)->text(), QStringLiteral("已添加到已查看！"));
    }

    // The note's text grows its row by its lines in the font it is shown in;
    // an empty text leaves 46, a note without a message 29. Every other value
    // lies under its title.
    void noteTextRow_data() {
        QTest::addColumn<QJsonValue>("message"); // undefined: no "message" in the note
        QTest::addColumn<int>("emptyHeight");
        QTest::newRow("no message") << QJsonValue(QJsonValue::Undefined) << 29;
        QTest::newRow("empty") << QJsonValue(QString()) << 46;
        QTest::newRow("one line") << QJsonValue(QStringLiteral("请各自跟进。")) << 0;
        QTest::newRow("many lines") << QJsonValue(QStringLiteral("第一行\n第二行\n第三行\n第四行")) << 0;
    }
    void noteTextRow() {
        QFETCH(QJsonValue, message);
        QFETCH(int, emptyHeight);
        auto* note = new MyShareDetailViewController(stage.get());
        QJsonObject record{{QStringLiteral("title"), QStringLiteral("排班")},
                           {QStringLiteral("managerName"), QStringLiteral("李娜")},
                           {QStringLiteral("isCheck"), QStringLiteral("1")}};
        if (!message.isUndefined()) {
            record.insert(QStringLiteral("message"), message);
        }
        note->setData(record);
        note->show();
        for (int row = 0; row < 4; ++row) {
            auto* cell = static_cast<InfoDetailCell*>(note->table->cellForRow(IndexPath{0, row}));
            QCOMPARE(cell->nameLabel->geometry(), QRect(14, 20, 500, 46 - 25));
            QVERIFY(cell->titleLabel->geometry().top() < cell->nameLabel->geometry().top());
        }
        QCOMPARE(static_cast<InfoDetailCell*>(note->table->cellForRow(IndexPath{0, 1}))->nameLabel->text(),
                 QStringLiteral("李娜"));
        const int height = int(note->heightForRow(note->table, IndexPath{0, 4}));
        if (emptyHeight > 0) {
            QCOMPARE(height, emptyHeight);
            return;
        }
        const QString text = message.toString();
        const QSize measured = InfoDetailCell::measure(text, 500);
        QCOMPARE(height, measured.height() + 29);
        QCOMPARE(text.count(QLatin1Char('\n')) > 0, height > 46 + 29);
        note->table->reloadData();
        auto* cell = static_cast<InfoDetailCell*>(note->table->cellForRow(IndexPath{0, 4}));
        QCOMPARE(cell->nameLabel->geometry(), QRect(QPoint(14, 26), measured));
        QCOMPARE(cell->nameLabel->font().pixelSize(), InfoDetailCell::valueFont().pixelSize());
    }

    // The title (trimmed) and a colleague are needed; the message may be empty.
    void noteChecks_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("colleague");
        QTest::addColumn<bool>("sent");
        QTest::newRow("blank title") << "   " << true << false;
        QTest::newRow("no colleague") << "排班" << false << false;
        QTest::newRow("both") << " 排班 " << true << true;
    }
    void noteChecks() {
        QFETCH(QString, title);
        QFETCH(bool, colleague);
        QFETCH(bool, sent);
        AddMyShareViewController* form = openForm();
        form->titleText->setText(title);
        if (colleague) {
            form->returnData({QStringLiteral("钱磊（客户经理）"), QStringLiteral("M3102")});
        }
        form->submitButton->click();
        if (!sent) {
            QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("标题、选择分享不能为空！"));
            QCOMPARE(AlertPresenter::current()->buttons(), QStringList{QStringLiteral("知道")});
        }
        QVERIFY(settled(form, QStringLiteral("submit")));
        QCOMPARE(queriesOf(env, QStringLiteral("JSONOperHomePage"), QStringLiteral("insertMyShare")).size(),
                 sent ? 1 : 0);
    }

    // The note goes with its blanks, to the last colleague chosen; once it is
    // confirmed the list starts again at page 1 without a filter and the form goes.
    void noteStored() {
        MyShareViewController* list = openList();
        list->searchtext->setText(QStringLiteral("宽带"));
        list->searchButton->click();
        QVERIFY(pageCame(list, 1));
        list->addButton->click();
        AddMyShareViewController* form = list->form();
        form->titleText->setText(QStringLiteral("年终 冲刺"));
        form->infotext->setPlainText(QStringLiteral("周末  两人 值班"));
        form->returnData({QStringLiteral("赵敏（网格经理）"), QStringLiteral("M3101")});
        form->returnData({QStringLiteral("钱磊（客户经理）"), QStringLiteral("M3102")});
        QCOMPARE(form->shareManagertext->text(), QStringLiteral("钱磊（客户经理）"));
        env.server().clearRequests();
        form->submitButton->click();
        QTRY_VERIFY(AlertPresenter::current() &&
                    AlertPresenter::current()->message() == QStringLiteral("提交成功"));
        QCOMPARE(env.query(QStringLiteral("JSONOperHomePage")),
                 "sType=ios&QType=insertMyShare&latnId=025&managerId=M2501&shareInfoTitle=" +
                     escaped(QStringLiteral("年终")) + "%20" + escaped(QStringLiteral("冲刺")) +
                     "&shareInfoMessage=" + escaped(QStringLiteral("周末")) + "%20%20" +
                     escaped(QStringLiteral("两人")) + "%20" + escaped(QStringLiteral("值班")) +
                     "&shareManagerId=M3102" + kLongSuffix);
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("知道了")));
        QVERIFY(pageCame(list, 1));
        QVERIFY(list->searchtext->text().isEmpty());
        QCOMPARE(list->pageNumber(), 1);
        QCOMPARE(queriesOf(env, QStringLiteral("JSONOperHomePage"), QStringLiteral("queryMyShare")).last(),
                 "sType=ios&QType=queryMyShare&latnId=025&managerId=M2501&pageNum=1&title=" + kLongSuffix);
        QTRY_VERIFY(!list->form());
    }

    // A refused note, or one that got no answer, says "提交失败！" and keeps the form as typed.
    void noteFailed_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("fault");
        QTest::newRow("refused") << "refused" << int(FakeServer::Fault::None);
        QTest::newRow("no record") << "" << int(FakeServer::Fault::EmptyArray);
        QTest::newRow("no answer") << "" << int(FakeServer::Fault::Drop);
    }
    void noteFailed() {
        QFETCH(QString, variant);
        QFETCH(int, fault);
        env.server().setVariant(QStringLiteral("insertMyShare"), variant);
        env.server().setFault(QStringLiteral("JSONOperHomePage"), QStringLiteral("insertMyShare"),
                              FakeServer::Fault(fault));
        AddMyShareViewController* form = openForm();
        form->titleText->setText(QStringLiteral("排班"));
        form->infotext->setPlainText(QStringLiteral("周末 两人"));
        form->returnData({QStringLiteral("钱磊（客户经理）"), QStringLiteral("M3102")});
        form->submitButton->click();
        QVERIFY(settled(form, QStringLiteral("submit")));
        QVERIFY(MessageStrip::currentNotice(form));
        QCOMPARE(MessageStrip::currentNotice(form)->text(), QStringLiteral("提交失败！"));
        QVERIFY(AlertPresenter::visible().isEmpty());
        QCOMPARE(form->titleText->text(), QStringLiteral("排班"));
        QCOMPARE(form->infotext->toPlainText(), QStringLiteral("周末 两人"));
        QCOMPARE(form->managerID, QStringLiteral("M3102"));
        QVERIFY(form->submitButton->isEnabled());
    }

    // A second press while the note is on its way sends nothing more.
    void note_inFlightSendsOnce() {
        env.server().setDelay(QStringLiteral("JSONOperHomePage"), QStringLiteral("insertMyShare"), 200);
        AddMyShareViewController* form = openForm();
        form->titleText->setText(QStringLiteral("排班"));
        form->returnData({QStringLiteral("钱磊（客户经理）"), QStringLiteral("M3102")});
        form->submitButton->click();
        QVERIFY(!form->submitButton->isEnabled());
        form->submmit();
        QTRY_VERIFY(AlertPresenter::current());
        QCOMPARE(queriesOf(env, QStringLiteral("JSONOperHomePage"), QStringLiteral("insertMyShare")).size(),
                 1);
    }

    // The name search runs within the current area: "801" before a pick, the
    // picked area after it, whose managers are listed meanwhile.
    void picker_searchScope_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QByteArray>("area");
        QTest::newRow("before a pick") << false << QByteArray("801");
        QTest::newRow("after a pick") << true << QByteArray("320102");
    }
    void picker_searchScope() {
        QFETCH(bool, picked);
        QFETCH(QByteArray, area);
        ChoiceShareManagerViewController* picker = openPicker();
        if (picked) {
            showTree(picker);
            picker->pickArea(0);
            QVERIFY(settled(picker, QStringLiteral("managers")));
            QCOMPARE(queriesOf(env, QStringLiteral("JSONData"), QStringLiteral("QueryStation")),
                     QList<QByteArray>{"queryType=QueryStation&areaId=320102&latnID=025" + kLongSuffix});
            QCOMPARE(picker->areaManagers().size(), 7); // the posts of 玄武 and of its units
            QVERIFY(picker->infoTable());
            env.server().clearRequests();
        }
        picker->searchtext->setText(QStringLiteral(" 钱 磊"));
        picker->searchButton->click();
        QVERIFY(pageCame(picker, 1));
        QCOMPARE(env.query(QStringLiteral("JSONData")),
                 "queryType=QueryStationFromName&areaID=" + area +
                     "&latnID=025&sType=ipad&sVersion=&pageNum=1&staffName=" +
                     escaped(QStringLiteral("钱磊")) + kLongSuffix);
        QCOMPARE(picker->searchRows().size(), 1);
        QTRY_VERIFY(!picker->infoTable());
        if (picked) {
            showTree(picker); // the picked area is the tree's root now
            QCOMPARE(queriesOf(env, QStringLiteral("JSONData"), QStringLiteral("QueryOtherStation")).last(),
                     "queryType=QueryOtherStation&areaId=320102" + kLongSuffix);
        }
    }

    // Areas open below themselves one level deeper; an area without children
    // stays closed and asks again; closing one keeps the other branches as they are.
    void picker_tree() {
        ChoiceShareManagerViewController* picker = openPicker();
        showTree(picker);
        QCOMPARE(env.query(QStringLiteral("JSONData")),
                 "queryType=QueryOtherStation&areaId=801" + kLongSuffix);
        QCOMPARE(names(picker), QStringList({QStringLiteral("玄武区分局"), QStringLiteral("秦淮区分局"),
                                             QStringLiteral("建邺区营业部")}));
        for (int tap = 0; tap < 2; ++tap) { // no children: closed, and asked again
            expand(picker, 2);
            QCOMPARE(picker->areaRows().size(), 3);
            QCOMPARE(picker->areaRows().at(2).value(QStringLiteral("isExpansion")).toInt(), 0);
        }
        QCOMPARE(queriesOf(env, QStringLiteral("JSONData"), QStringLiteral("QueryOtherStation")).size(), 3);
        expand(picker, 1); // 秦淮: two children
        expand(picker, 0); // 玄武: three children, above 秦淮's
        QCOMPARE(picker->areaRows().size(), 8);
        expand(picker, 1); // 玄武's first child: a third level
        const int deepRows = int(picker->areaRows().size());
        QCOMPARE(picker->areaRows().at(2).value(QStringLiteral("level")).toInt(), 2);
        auto* deep = static_cast<PostCell*>(picker->departmentTable()->cellForRow(IndexPath{0, 2}));
        auto* top = static_cast<PostCell*>(picker->departmentTable()->cellForRow(IndexPath{0, 0}));
        QCOMPARE(deep->label->x() - top->label->x(), 20);
        env.server().clearRequests();
        picker->toggleArea(0); // close 玄武: its rows go, 秦淮 stays open, nothing is asked
        QCOMPARE(picker->areaRows().size(), deepRows - 5);
        QCOMPARE(names(picker).mid(0, 4),
                 QStringList({QStringLiteral("玄武区分局"), QStringLiteral("秦淮区分局"),
                              QStringLiteral("秦淮区分局营销中心"), QStringLiteral("夫子庙营业部")}));
        QCOMPARE(picker->areaRows().at(1).value(QStringLiteral("isExpansion")).toInt(), 1);
        QVERIFY(env.server().requests().isEmpty());
    }

    // A manager tapped in either list goes back as one pair, once, and the picker closes.
    void picker_returnsOnePair_data() {
        QTest::addColumn<bool>("fromArea");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("name search") << false << "李秀英（客户经理）"
                                     << "M2602"; // one of her three posts
        QTest::newRow("area's managers") << true << "钱磊（客户经理）"
                                         << "M3102";
    }
    void picker_returnsOnePair() {
        QFETCH(bool, fromArea);
        QFETCH(QString, name);
        QFETCH(QString, id);
        AddMyShareViewController* form = openForm();
        form->choiceButton->click();
        ChoiceShareManagerViewController* picker = form->choice();
        QVERIFY(picker);
        TableView* list = nullptr;
        if (fromArea) {
            showTree(picker);
            picker->pickArea(0);
            QVERIFY(settled(picker, QStringLiteral("managers")));
            list = picker->infoTable();
        } else {
            picker->searchtext->setText(QStringLiteral("李秀英"));
            picker->search();
            QVERIFY(pageCame(picker, 1));
            QCOMPARE(picker->searchRows().size(), 3);
            list = picker->table();
        }
        QVERIFY(list);
        emit list->didSelectRow(IndexPath{0, 1});
        emit list->didSelectRow(IndexPath{0, 2});
        QCOMPARE(form->shareManagertext->text(), name);
        QCOMPARE(form->managerID, id);
        QTRY_VERIFY(!form->choice());
    }

    // A first level that did not come, or came empty, says "获取失败！" and opens no tree.
    void picker_firstLevelFailed_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::newRow("no answer") << FakeServer::Fault::Http500;
        QTest::newRow("no areas") << FakeServer::Fault::EmptyArray;
    }
    void picker_firstLevelFailed() {
        QFETCH(FakeServer::Fault, fault);
        env.server().setFault(QStringLiteral("JSONData"), QStringLiteral("QueryOtherStation"), fault);
        ChoiceShareManagerViewController* picker = openPicker();
        picker->choiceButton->click();
        QVERIFY(settled(picker, QStringLiteral("areas")));
        QCOMPARE(queriesOf(env, QStringLiteral("JSONData"), QStringLiteral("QueryOtherStation")).size(), 1);
        QVERIFY(MessageStrip::currentNotice(picker));
        QCOMPARE(MessageStrip::currentNotice(picker)->text(), QStringLiteral("获取失败！"));
        QVERIFY(!picker->popover());
        QVERIFY(picker->areaRows().isEmpty());
    }

    // Closing the picker hands nothing back, also when a manager is tapped
    // while it goes; the form keeps what it had.
    void picker_cancelReturnsNothing() {
        AddMyShareViewController* form = openForm();
        form->returnData({QStringLiteral("赵敏（网格经理）"), QStringLiteral("M3101")});
        form->choiceButton->click();
        QPointer<ChoiceShareManagerViewController> picker = form->choice();
        QVERIFY(picker);
        picker->searchtext->setText(QStringLiteral("钱"));
        picker->search();
        QVERIFY(pageCame(picker.data(), 1));
        picker->canel();
        if (picker && picker->table()) {
            emit picker->table()->didSelectRow(IndexPath{0, 0});
        }
        QTRY_VERIFY(!picker);
        QCOMPARE(form->shareManagertext->text(), QStringLiteral("赵敏（网格经理）"));
        QCOMPARE(form->managerID, QStringLiteral("M3101"));
    }

    // The managers of an area picked before a name search never land over the
    // search's results, however late they come.
    void picker_lateAreaManagersStayUnderTheSearch() {
        env.hold(QStringLiteral("JSONData"), QStringLiteral("QueryStation"));
        ChoiceShareManagerViewController* picker = openPicker();
        showTree(picker);
        picker->pickArea(0); // 玄武: seven managers, late
        QTRY_COMPARE(queriesOf(env, QStringLiteral("JSONData"), QStringLiteral("QueryStation")).size(), 1);
        picker->searchtext->setText(QStringLiteral("钱"));
        picker->search();
        QVERIFY(pageCame(picker, 1));
        QCOMPARE(picker->searchRows().size(), 1); // 钱磊, within 玄武
        QVERIFY(env.answerHeld());                // the managers' answer comes now
        QVERIFY(picker->areaManagers().isEmpty());
        QVERIFY(!picker->infoTable());
        QVERIFY(picker->table() && picker->table()->isVisible());
        QCOMPARE(picker->table()->numberOfRows(0), 1);
        QVERIFY(!MessageStrip::currentNotice(picker));
    }

    // Picking an area drops a name-search page still on its way; an area
    // without managers says so.
    void picker_pickDropsSearch() {
        env.hold(QStringLiteral("JSONData"), QStringLiteral("QueryStationFromName"));
        // 建邺 as a unit without posts.
        env.server().setReply(QStringLiteral("JSONData"), QStringLiteral("QueryStation"), "[]",
                              {{QStringLiteral("areaId"), QStringLiteral("320105")}});
        ChoiceShareManagerViewController* picker = openPicker();
        showTree(picker);
        picker->searchtext->setText(QStringLiteral("钱"));
        picker->search();
        picker->pickArea(2); // 建邺: no managers
        QVERIFY(settled(picker, QStringLiteral("managers")));
        QVERIFY(env.answerHeld()); // the search's page comes now
        QVERIFY(picker->searchRows().isEmpty());
        QTRY_VERIFY(!picker->table());
        QVERIFY(!picker->infoTable());
        QVERIFY(MessageStrip::currentNotice(picker));
        QCOMPARE(MessageStrip::currentNotice(picker)->text(), QStringLiteral("无相关信息！"));
    }

private:
    // A list has asked for page n and its answer has come.
    template <typename Screen> static bool pageCame(Screen* screen, int n) {
        return QTest::qWaitFor([screen, n] { return screen->pageNumber() == n; }) && settled(screen);
    }

    void pull(MyShareViewController* list, bool down) {
        PullingRefreshTableView* table = list->table();
        const int next = list->pageNumber() + 1;
        if (down) {
            table->pullingDelegate()->pullingTableViewDidStartRefreshing(table);
        } else {
            table->pullingDelegate()->pullingTableViewDidStartLoading(table);
        }
        QVERIFY(pageCame(list, next));
    }

    MyShareViewController* openList() {
        auto* list = new MyShareViewController(stage.get());
        list->show();
        if (!pageCame(list, 1)) {
            qWarning("the list's first page did not come");
        }
        return list;
    }

    AddMyShareViewController* openForm() {
        auto* form = new AddMyShareViewController(stage.get());
        form->show();
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        return form;
    }

    ChoiceShareManagerViewController* openPicker() {
        auto* picker = new ChoiceShareManagerViewController(stage.get());
        picker->resize(654, 698);
        picker->show();
        env.server().clearRequests();
        return picker;
    }

    void showTree(ChoiceShareManagerViewController* picker) {
        picker->choiceButton->click();
        QVERIFY(settled(picker, QStringLiteral("areas")));
        QVERIFY(picker->popover() && picker->popover()->isPresented());
    }

    void expand(ChoiceShareManagerViewController* picker, int row) {
        picker->toggleArea(row);
        QVERIFY(settled(picker, QStringLiteral("children")));
    }

    static QStringList names(ChoiceShareManagerViewController* picker) {
        QStringList shown;
        for (const QJsonObject& area : picker->areaRows()) {
            shown.append(area.value(QStringLiteral("AreaName")).toString());
        }
        return shown;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(SharedNotesTest)
#include "tst_sharednotes.moc"
