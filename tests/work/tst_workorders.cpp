/*
 * Drives the work-order screens through their widgets against a fake server, then checks what they
 * display, which requests they sent and what they left in SettingsStore. The screens are children
 * of a single stage widget, so positions such as (290, 0) are stage coordinates and a slide is
 * checked by waiting for its end position. An order passes from a list to the detail through
 * SettingsStore keys, which is why tests write those keys before opening a screen and read them
 * after a tap. Replies arrive asynchronously: the QTRY checks wait for them, and a plain check
 * after one relies on the same reply having been handled. Recorded requests are read back by
 * position, so the order in which screens send them is part of what is tested.
 */
#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "platform/BusyLayer.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/TwoLabelsCell.h"
#include "widgets/tables/TwoRecordCell.h"
#include "work/AddMyWorkController.h"
#include "work/MyWorkController.h"
#include "work/MyWorkViewController.h"
#include "work/NoWorkListController.h"
#include "work/ReassignViewController.h"
#include "work/ReplyViewController.h"
#include "work/SearchWorkViewController.h"
#include "work/WorkListController.h"
#include "work/WorkOrderList.h"
#include "work/WorkOrderRows.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

// The work-order home, its lists and the detail, against the sample server.
class WorkOrdersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row as well as every plain test, so rows share neither
    // the stage nor its screens. The stage is 968 wide, which puts a screen sent to x = 1024
    // wholly outside it.
    void init() {
        env.reset();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
    }
    // Deleting the stage deletes the screens parented to it, so none of them is alive when the
    // parameter check runs.
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    // A count may come as text, as the text "null", as JSON null, as blanks or not at all.
    // Everything but a real number must read as 0, so a label never shows the word null or empty
    // brackets.
    void counts_showZeroForMissingValues_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("dispatched");
        QTest::newRow("numbers") << QByteArray(R"([{"myWorkNum":"15","myWorkNumNo":"6"}])")
                                 << "待处理工单(15个)"
                                 << "已派出未处理工单(6个)";
        QTest::newRow("null text and JSON null")
            << QByteArray(R"([{"myWorkNum":"null","myWorkNumNo":null}])") << "待处理工单(0个)"
            << "已派出未处理工单(0个)";
        QTest::newRow("blank and missing") << QByteArray(R"([{"myWorkNum":"  "}])") << "待处理工单(0个)"
                                           << "已派出未处理工单(0个)";
    }

    // Covers the whole count load: the busy layer while it runs, both labels, the exact query, and
    // the removal of the layer afterwards.
    void counts_showZeroForMissingValues() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, pending);
        QFETCH(QString, dispatched);
        env.server().setReply("JSONArchive", "QWorkM", reply);
        // This widget with tag 90301 is on the stage before the home opens. The home's load has to
        // remove it, and the QPointer turns null once it is deleted.
        auto* overlay = new QWidget(stage.get());
        setViewTag(overlay, 90301);
        QPointer<QWidget> dim(overlay);
        auto* home = openHome();
        // Checked before the event loop runs again, so the reply cannot have been handled yet and
        // the busy layer must still be up.
        QVERIFY(BusyLayer::over(home));
        QTRY_COMPARE(home->myWorkNumLabel()->text(), pending);
        // No wait here: both labels have to be filled from the one reply, so the second is due as
        // soon as the first has changed.
        QCOMPARE(home->myWorkNumNo()->text(), dispatched);
        QCOMPARE(env.query("JSONArchive"), withLogSuffix("sType=ios&QType=QWorkM&managerId=M2501"));
        QTRY_VERIFY(!dim);
        QVERIFY(!BusyLayer::over(home));
    }

    // On an HTTP 500 the label keeps its bare caption without a bracketed number, so a failure
    // cannot be mistaken for a count of 0.
    void counts_failure_saysSoAndKeepsTheLabels() {
        env.server().setFault("JSONArchive", "QWorkM", FakeServer::Fault::Http500);
        auto* home = openHome();
        QTRY_VERIFY(MessageStrip::current(home));
        QCOMPARE(MessageStrip::current(home)->text(), QString("获取数据失败！"));
        QCOMPARE(home->myWorkNumLabel()->text(), QString("待处理工单"));
    }

    void search_blankText_isRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("blanks and a tab") << " \t ";
    }

    void search_blankText_isRefused() {
        QFETCH(QString, text);
        auto* home = openHome();
        QTRY_COMPARE(home->myWorkNumLabel()->text(), QString("待处理工单(15个)"));
        // A valid search comes first, so there is a filled list that the refused one could wrongly
        // replace.
        home->searchText()->setText("宽带");
        home->search();
        QTRY_COMPARE(home->list()->rows().size(), 10);
        WorkOrderList* before = home->list();
        // Clears earlier alerts so that the last one in the history can only come from the refused
        // search.
        AlertPresenter::clearHistory();
        home->searchText()->setText(text);
        home->search();
        QCOMPARE(lastAlertMessage(), QString("查询输入不能为空"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道了"});
        // Compares the pointers: the refused search must keep the very same list object, not build
        // an equal one. The request count below stays at 1, the valid search alone.
        QCOMPARE(home->list(), before);
        QCOMPARE(env.server().requests("JSONSearch").size(), 1);
    }

    // The counts keep their own reply: a search page without records never
    // loads them again when the home comes back on screen.
    void search_emptyPage_leavesTheCounts() {
        auto* home = openHome();
        QTRY_COMPARE(home->myWorkNumLabel()->text(), QString("待处理工单(15个)"));
        env.server().setReply("JSONSearch", "QWorkMsg", "[]");
        home->searchText()->setText("无此工单");
        home->search();
        QTRY_COMPARE(home->list()->pageNumber(), 1);
        QTRY_VERIFY(home->list()->reachedTheEnd());
        // Hiding and showing the home replays its return to the screen, the moment at which a
        // second count load could start.
        home->hide();
        home->show();
        // A request that must not happen cannot be waited for, so this gives a stray one 50 ms to
        // be recorded before the list of types is compared.
        QTest::qWait(50);
        QCOMPARE(typesSent(env, "JSONArchive"), QStringList{"QWorkM"});
        QCOMPARE(env.query("JSONSearch"),
                 withLogSuffix("sType=ios&QType=QWorkMsg&latnId=025&pageNum=1&managerId=M2501&QWorkTitle=" +
                               escaped("无此工单")));
    }

    // Page 2 is appended and its records hand their own ids on.
    void pendingList_pagesAndHandsOnTheRecordOfPage2() {
        auto* list = new WorkListController(stage.get());
        list->show();
        WorkOrderList* table = list->list();
        QTRY_COMPARE(table->rows().size(), 10);
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix("sType=ios&QType=QMyWork&managerId=M2501&pageNum=1"));
        // A table row holds two records side by side: 10 records fill 5 rows, and the 15 after
        // page 2 need 8, the last one half full.
        QCOMPARE(table->numberOfRows(table->table(), 0), 5);
        // Calls the pull delegate directly instead of dragging the table, so the test depends on
        // the paging and not on gesture handling.
        table->table()->pullingDelegate()->pullingTableViewDidStartLoading(table->table());
        QTRY_COMPARE(table->rows().size(), 15);
        QCOMPARE(env.query("JSONArchive", 1),
                 withLogSuffix("sType=ios&QType=QMyWork&managerId=M2501&pageNum=2"));
        QCOMPARE(table->numberOfRows(table->table(), 0), 8);
        // A pull-down after page 2 asks for page 3, which is empty: the rows stay.
        table->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(table->table());
        QTRY_VERIFY(table->reachedTheEnd());
        QCOMPARE(env.server().requests("JSONArchive").last().param("pageNum"), QString("3"));
        QCOMPARE(table->rows().size(), 15);

        // The index counts records from 0 across the pages, not table rows. Index 12 is the third
        // record of page 2, whose id ends in 013; an index restarted per page would hand on the
        // wrong order.
        list->OnClick(12);
        QCOMPARE(SettingsStore::string("workIdKey"), QString("W70020013"));
        QCOMPARE(SettingsStore::string("WorkFlagId"), QString("F20013"));
        QVERIFY(list->workView());
        QTRY_COMPARE(list->workView()->pos(), QPoint(290, 0));
        QTRY_COMPARE(list->workView()->workId(), QString("W70020013"));
    }

    // An odd number of records leaves the last row with a left half only. The right half must
    // report no record and hide its image.
    void pendingList_fiveRecords_lastRowHidesItsRightHalf() {
        QJsonArray five;
        for (int i = 0; i < 5; ++i) {
            five.append(QJsonObject{{"workId", QString("W%1").arg(i)}, {"workTitle", QString("T%1").arg(i)}});
        }
        env.server().setReply("JSONArchive", "QMyWorkNo", QJsonDocument(five).toJson(), {{"pageNum", "1"}});
        auto* list = new NoWorkListController(stage.get());
        list->show();
        WorkOrderList* table = list->list();
        QTRY_COMPARE(table->rows().size(), 5);
        QCOMPARE(table->numberOfRows(table->table(), 0), 3);
        // Row 2 starts at record 2 * 2 = 4, the last of the five. Its right half would be record
        // 5, which does not exist, so its index is -1.
        auto* cell = static_cast<TwoRecordCell*>(table->table()->cellForRow({0, 2}));
        QVERIFY(cell);
        QCOMPARE(cell->recordIndex(TwoRecordCell::Left), 4);
        QCOMPARE(cell->recordIndex(TwoRecordCell::Right), -1);
        QVERIFY(cell->image(TwoRecordCell::Right)->isHidden());
        // The dispatched list opens the detail too.
        cell->button(TwoRecordCell::Left)->click();
        QCOMPARE(SettingsStore::string("workIdKey"), QString("W4"));
        QVERIFY(list->workView());
        // Lets the detail's load finish before cleanup deletes the stage under it.
        QTRY_VERIFY(!BusyLayer::over(list->workView()));
    }

    // The flag is honoured for the order it was written with, and only for it.
    void detail_flagTwo_updatesTheFlowFirstAndHidesTheActions_data() {
        QTest::addColumn<bool>("staleFlag");
        QTest::newRow("flag of the order tapped") << false;
        QTest::newRow("flag left by an earlier order") << true;
    }

    // The order is stored with flag "2" and its flow id. In the stale case only the id is then
    // overwritten, so the flag belongs to W70020002 while W70020001 is opened, and it must be
    // ignored.
    void detail_flagTwo_updatesTheFlowFirstAndHidesTheActions() {
        QFETCH(bool, staleFlag);
        WorkOrderHandOver::store("W70020002", "2", "F20002");
        if (staleFlag) {
            SettingsStore::setString("workIdKey", "W70020001"); // an opener that writes the id alone
        }
        auto* detail = openDetail();
        QTRY_VERIFY(!BusyLayer::over(detail));
        // The value at index 1 being filled shows that the order's record has arrived, so the
        // request list below is complete up to the detail load.
        QTRY_COMPARE(detail->paramValues().value(1).isEmpty(), false);
        if (staleFlag) {
            // With the stale flag the detail load is the only request. No flow was updated, so
            // WorkRefresh must not be written either.
            QCOMPARE(typesSent(env, "JSONArchive"), QStringList{"QMyWorkI"});
            QCOMPARE(env.query("JSONArchive"), withLogSuffix("sType=ios&QType=QMyWorkI&workId=W70020001"));
            QVERIFY(detail->actionsShown());
            QCOMPARE(detail->workFlag(), QString());
            QVERIFY(!SettingsStore::contains("WorkRefresh"));
        } else {
            // The order matters: the flow update goes out first, the detail load second. Swapped,
            // the detail would be read before the server knew of the change.
            QCOMPARE(typesSent(env, "JSONArchive"), (QStringList{"UpdateMyWorkFLOW", "QMyWorkI"}));
            QCOMPARE(env.query("JSONArchive"),
                     withLogSuffix("sType=ios&QType=UpdateMyWorkFLOW&flowId=F20002"));
            QCOMPARE(env.query("JSONArchive", 1), withLogSuffix("sType=ios&QType=QMyWorkI&workId=W70020002"));
            QVERIFY(!detail->actionsShown());
            QCOMPARE(SettingsStore::string("WorkRefresh"), QString("isRefresh"));
        }
    }

    // "WorkRefresh" tells the lists that an order has changed: it is written once the change has
    // reached the server, never while its request is still on the way there.
    void workRefresh_waitsForTheChangeToReachTheServer_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("reply") << "ReplyMyWork";
        QTest::newRow("reassignment") << "ReassignMyWork";
        QTest::newRow("flow update") << "UpdateMyWorkFLOW";
    }

    void workRefresh_waitsForTheChangeToReachTheServer() {
        QFETCH(QString, type);
        // A held request is recorded but not answered until release(), which opens a window
        // between sending and answering in which WorkRefresh can be checked.
        env.server().hold("JSONArchive", type);
        if (type == "UpdateMyWorkFLOW") {
            WorkOrderHandOver::store("W70020002", "2", "F20002");
            openDetail();
        } else {
            SettingsStore::setString("KworkFlowId", "WF1");
            SettingsStore::setString("workIdKey", "W70020001");
            const bool reply = type == "ReplyMyWork";
            // The two form classes are siblings, and the conditional operator needs a common type.
            // Casting one branch to WorkActionForm* lets the other convert to it.
            WorkActionForm* form = reply ? static_cast<WorkActionForm*>(new ReplyViewController(stage.get()))
                                         : new ReassignViewController(stage.get());
            form->show();
            // Only the reassignment fills the text field, here with M2602. The reply goes through
            // without it.
            if (!reply) {
                form->textField()->setText("M2602");
            }
            // The choice button must have its alert up by the time click() returns, because the
            // next line answers it without waiting.
            form->choiceButton()->click();
            AlertPresenter::current()->press(1);
            form->detail()->setPlainText("已处理");
            form->submitButton()->click();
        }
        // Waits until the request has been recorded exactly once. Testing for the missing key
        // earlier would pass even if nothing had been sent.
        QTRY_COMPARE(typesSent(env, "JSONArchive").count(type), 1);
        QVERIFY(!SettingsStore::contains("WorkRefresh"));
        env.server().release();
        QTRY_COMPARE(SettingsStore::string("WorkRefresh"), QString("isRefresh"));
    }

    void detail_rows_showTheOrderAndMeasureTheContent() {
        SettingsStore::setString("workIdKey", "W70020001");
        auto* detail = openDetail();
        QTRY_COMPARE(detail->paramValues().value(1), QString("汇通物流专线故障回访"));
        QCOMPARE(detail->paramValues().value(0), QString("1"));
        // Row and value indexes are offset by one: row 0 shows the title, which is value 1, and
        // row 8 below is measured from value 9.
        auto* title = static_cast<TwoLabelsCell*>(detail->table()->cellForRow({0, 0}));
        QCOMPARE(title->titleLabel->text(), QString("工单标题："));
        QCOMPARE(detail->heightForRow(detail->table(), {0, 3}), 46.0);
        const double content = detail->heightForRow(detail->table(), {0, 8});
        // The sample content must be taller than the minimum of 29 returned for empty text, so the
        // comparison after it cannot pass on a fixed height.
        QVERIFY(content > 29 + 12);
        QCOMPARE(content, double(MyWorkViewController::contentRowHeight(detail->paramValues().value(9))));
        QCOMPARE(MyWorkViewController::contentRowHeight(QString()), 29);
    }

    // Without a loaded record there is no order to act on, so the reply and reassign actions stay
    // hidden along with the failure message.
    void detail_failedLoad_saysSoAndHidesTheActions() {
        SettingsStore::setString("workIdKey", "W70020001");
        env.server().setFault("JSONArchive", "QMyWorkI", FakeServer::Fault::Http500);
        auto* detail = openDetail();
        QTRY_VERIFY(MessageStrip::current(detail));
        QCOMPARE(MessageStrip::current(detail)->text(), QString("获取数据失败！"));
        QVERIFY(!detail->actionsShown());
    }

    void detail_permission_refusedShowsTheServersText_allowedOpensTheForm_data() {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("refused");
        QTest::newRow("reply allowed") << true << false;
        QTest::newRow("reassignment allowed") << false << false;
        QTest::newRow("reply refused") << true << true;
        QTest::newRow("reassignment refused") << false << true;
    }

    // Both actions first ask the server for permission. A refusal shows the server's own text and
    // changes nothing; a grant stores the flow id and opens the matching form in a popover.
    void detail_permission_refusedShowsTheServersText_allowedOpensTheForm() {
        QFETCH(bool, reply);
        QFETCH(bool, refused);
        if (refused) {
            env.server().setVariant("QMyWorkIs", "refused");
        }
        // A marker value: a refusal must leave it as it is, while a grant replaces it with
        // WF9020001.
        SettingsStore::setString("KworkFlowId", "earlier");
        SettingsStore::setString("workIdKey", "W70020001");
        auto* detail = openDetail();
        QTRY_VERIFY(detail->actionsShown());
        // Another screen writes another id meanwhile: the check is for the order shown.
        SettingsStore::setString("workIdKey", "W99");
        AlertPresenter::clearHistory();
        (reply ? detail->replyButton() : detail->turnsendButton())->click();
        const QByteArray check = "sType=ios&QType=QMyWorkIs&workId=W70020001&managerId=M2501&paramType=" +
                                 QByteArray(reply ? "isReply" : "isReAssign");
        // Index 0 is the detail's own load, so the permission check is at index 1. It must carry
        // W70020001, the order on screen, not the W99 now in the settings.
        QTRY_COMPARE(env.query("JSONArchive", 1), withLogSuffix(check));
        if (refused) {
            QTRY_COMPARE(lastAlertMessage(), QString("您不是该工单的当前处理人，不能操作"));
            QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道了"});
            QVERIFY(!detail->popover());
            QCOMPARE(SettingsStore::string("KworkFlowId"), QString("earlier"));
            return;
        }
        QTRY_VERIFY(detail->popover());
        QWidget* form = detail->popover()->contentWidget();
        QVERIFY(reply ? qobject_cast<ReplyViewController*>(form) != nullptr
                      : qobject_cast<ReassignViewController*>(form) != nullptr);
        QCOMPARE(detail->popover()->contentSize(), QSize(500, 320));
        QCOMPARE(SettingsStore::string("KworkFlowId"), QString("WF9020001"));
        QCOMPARE(SettingsStore::string("auditFlag"), QString("1"));
        // The grant also writes the id of the order shown back over W99, so the form that opens
        // works on the same order as the detail.
        QCOMPARE(SettingsStore::string("workIdKey"), QString("W70020001"));
        detail->popover()->dismiss();
    }

    // Button 3 opens the pending list, button 1 the search screen and button 2 the new-order form.
    // Only one of them may occupy the panel at a time.
    void home_buttons_openOneScreenInThePanel() {
        auto* home = openHome();
        QTRY_VERIFY(!BusyLayer::over(home));
        home->button(3)->click();
        // A QPointer, because the next button press may delete this list and a raw pointer would
        // then dangle.
        QPointer<WorkListController> pending = home->workListView();
        QVERIFY(pending);
        QCOMPARE(pending->parentWidget(), stage.get());
        QTRY_COMPARE(pending->pos(), QPoint(290, 0));
        QCOMPARE(home->pos(), QPoint(0, 0));
        home->button(1)->click();
        // Either outcome will do: already deleted, or taken off the stage and awaiting deletion.
        QVERIFY(!pending || !pending->parentWidget());
        SearchWorkViewController* search = home->searchWorkView();
        QVERIFY(search);
        QCOMPARE(viewTag(search), 90102);
        // Closing brings the home back and sends the screen out to the right.
        search->canel();
        QTRY_COMPARE(home->pos(), QPoint(285, -1));
        QTRY_COMPARE(search->pos(), QPoint(1024, -1));
        home->button(2)->click();
        QVERIFY(home->addMyWorkView());
        // Opening the next screen drops the closed search screen. That may take a turn of the
        // event loop, hence the wait.
        QTRY_VERIFY(!home->searchWorkView());
    }

    void home_searchRow_opensTheDetailWithItsFlag() {
        auto* home = openHome();
        QTRY_VERIFY(!BusyLayer::over(home));
        // The space inside the text is dropped before sending: "宽 带" reaches the server as "宽带".
        home->searchText()->setText("宽 带");
        home->search();
        QTRY_COMPARE(home->list()->rows().size(), 10);
        QCOMPARE(env.server().requests("JSONSearch").first().param("QWorkTitle"), QString("宽带"));
        home->tableViewDidSelectRowAtIndexPath(2);
        QCOMPARE(SettingsStore::string("workIdKey"), QString("W70010006"));
        QCOMPARE(SettingsStore::string("WorkFlag"), QString("2"));
        QCOMPARE(SettingsStore::string("WorkFlagId"), QString("WF9010006"));
        QVERIFY(home->workView());
        QTRY_COMPARE(home->workView()->workFlag(), QString("2"));
        // mid(1) skips the count request the home sent on opening. What remains must be the flow
        // update and then the detail load, as the tapped record carries flag 2.
        QTRY_COMPARE(typesSent(env, "JSONArchive").mid(1), (QStringList{"UpdateMyWorkFLOW", "QMyWorkI"}));
    }

    void searchScreen_rowTap_slidesOverTheHome_closeTakesTheDetail() {
        // A plain widget with tag 90010, the tag openHome() gives the real home, is all this
        // needs: closing the search screen must move it to (285, -1).
        auto* home = new QWidget(stage.get());
        home->resize(300, 698);
        setViewTag(home, 90010);
        auto* search = new SearchWorkViewController(stage.get());
        search->move(290, 0);
        search->show();
        search->searchText()->setText("专线");
        search->search();
        QTRY_COMPARE(search->list()->rows().size(), 10);
        search->tableViewDidSelectRowAtIndexPath(0);
        // Closing the search screen has to delete the detail it opened, not just move it away; the
        // QPointer shows this by turning null.
        QPointer<MyWorkViewController> detail = search->workView();
        QVERIFY(detail);
        QTRY_COMPARE(search->pos(), QPoint(0, 0));
        QTRY_COMPARE(detail->pos(), QPoint(290, 0));
        search->canel();
        QTRY_VERIFY(!detail);
        QTRY_COMPARE(home->pos(), QPoint(285, -1));
    }

    // A detail opened from the home's own search slides the home aside;
    // closing it brings the home back.
    void homeSearchDetail_closeBringsTheHomeBack() {
        auto* home = openHome();
        QTRY_VERIFY(!BusyLayer::over(home));
        home->searchText()->setText("宽带");
        home->search();
        QTRY_COMPARE(home->list()->rows().size(), 10);
        home->tableViewDidSelectRowAtIndexPath(0);
        QPointer<MyWorkViewController> detail = home->workView();
        QVERIFY(detail);
        QTRY_COMPARE(home->pos(), QPoint(0, 0));
        QTRY_COMPARE(detail->pos(), QPoint(290, 0));
        // Closes the detail only after its load has ended, so the slide back is tested apart from
        // a request still running.
        QTRY_VERIFY(!BusyLayer::over(detail));
        detail->canel();
        QTRY_COMPARE(home->pos(), QPoint(285, -1));
        QTRY_COMPARE(detail->pos(), QPoint(1024, -1));
    }

    // A detail opened from the search screen goes when the home opens its
    // new-order form; closing the form shows the home with nothing over it.
    void newOrderForm_close_leavesNoEarlierDetailOverTheHome() {
        auto* home = openHome();
        QTRY_VERIFY(!BusyLayer::over(home));
        home->button(1)->click();
        SearchWorkViewController* search = home->searchWorkView();
        search->searchText()->setText("专线");
        search->search();
        QTRY_COMPARE(search->list()->rows().size(), 10);
        search->tableViewDidSelectRowAtIndexPath(0);
        QPointer<MyWorkViewController> detail = search->workView();
        QTRY_COMPARE(detail->pos(), QPoint(290, 0));
        home->button(2)->click();
        AddMyWorkController* form = home->addMyWorkView();
        QTRY_COMPARE(form->pos(), QPoint(290, 0));
        form->canel();
        QTRY_COMPARE(home->pos(), QPoint(285, -1));
        QTRY_COMPARE(form->pos(), QPoint(1024, -1));
        // Both points lie to the right of x = 290, where the detail stood. childAt() returns the
        // topmost visible child, so a detail left there would be found in place of the home, and
        // its class name printed.
        for (const QPoint& point : {QPoint(300, 300), QPoint(580, 600)}) {
            QWidget* top = stage->childAt(point);
            QVERIFY2(top == home || home->isAncestorOf(top),
                     top ? top->metaObject()->className() : "nothing");
        }
    }

    // A tap on a screen's background ends the editing of its field.
    void backgroundTap_endsEditing_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QPoint>("background");
        QTest::newRow("home") << "home" << QPoint(150, 450);
        QTest::newRow("search screen") << "search" << QPoint(150, 450);
        QTest::newRow("new-order form") << "new order" << QPoint(680, 300);
    }

    // Clicks an empty spot on each of the three screens and expects the focused field to lose
    // focus. The points are in the screen's own coordinates, which is why the screen is moved to
    // (0, 0) of the stage first.
    void backgroundTap_endsEditing() {
        QFETCH(QString, screen);
        QFETCH(QPoint, background);
        QWidget* view = nullptr;
        QWidget* field = nullptr;
        if (screen == "home") {
            auto* home = openHome();
            view = home;
            field = home->searchText();
        } else if (screen == "search") {
            auto* search = new SearchWorkViewController(stage.get());
            view = search;
            field = search->searchText();
        } else {
            auto* form = new AddMyWorkController(stage.get());
            view = form;
            field = form->workTitle();
        }
        view->move(0, 0);
        view->show();
        QTRY_VERIFY(!BusyLayer::over(view));
        // A widget has keyboard focus only while its window is active; without this, the wait for
        // hasFocus() below would fail.
        stage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // childAt() returns the deepest child at the point, or null where the screen itself is
        // bare, so the click goes to the widget that would really receive it.
        QWidget* target = view->childAt(background);
        target = target ? target : view;
        // Guards the chosen points: a click on a field or a button would not be a background tap,
        // so a layout change that moves one there fails here.
        QVERIFY(!qobject_cast<QLineEdit*>(target) && !qobject_cast<QPushButton*>(target));
        // The point is relative to the screen, but mouseClick() expects it relative to the target,
        // so it is mapped down first.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, background));
        QTRY_VERIFY(!field->hasFocus());
    }

    // An answer without records is told apart from a load still on its way.
    void emptyReply_saysThereIsNoData_data() {
        QTest::addColumn<bool>("home");
        QTest::newRow("home counts") << true;
        QTest::newRow("detail") << false;
    }

    // An empty array is a successful answer, so the text differs from that of a failed load. The
    // busy layer must go all the same, and the detail hides its actions for want of a record.
    void emptyReply_saysThereIsNoData() {
        QFETCH(bool, home);
        QWidget* screen = nullptr;
        if (home) {
            env.server().setReply("JSONArchive", "QWorkM", "[]");
            screen = openHome();
        } else {
            SettingsStore::setString("workIdKey", "W70020001");
            env.server().setReply("JSONArchive", "QMyWorkI", "[]");
            screen = openDetail();
        }
        QTRY_VERIFY(MessageStrip::current(screen));
        QCOMPARE(MessageStrip::current(screen)->text(), QString("没有数据加载.."));
        QVERIFY(!BusyLayer::over(screen));
        if (!home) {
            QVERIFY(!static_cast<MyWorkViewController*>(screen)->actionsShown());
        }
    }

    void requests_searchScreenAndDispatchedList() {
        auto* search = new SearchWorkViewController(stage.get());
        search->show();
        // The inner space is dropped as on the home, while the ampersand stays and has to be
        // escaped; sent raw it would end QWorkTitle and start another parameter.
        search->searchText()->setText("专 线&1");
        search->search();
        QTRY_COMPARE(env.server().requests("JSONSearch").size(), 1);
        QCOMPARE(env.query("JSONSearch"),
                 withLogSuffix("sType=ios&QType=QWorkMsg&latnId=025&pageNum=1&managerId=M2501&QWorkTitle=" +
                               escaped("专线&1")));
        auto* dispatched = new NoWorkListController(stage.get());
        dispatched->show();
        // A total of 1 also shows that the search screen sent nothing to JSONArchive, so index 0
        // below is the dispatched list's request.
        QTRY_COMPARE(env.server().requests("JSONArchive").size(), 1);
        QCOMPARE(env.query("JSONArchive"),
                 withLogSuffix("sType=ios&QType=QMyWorkNo&managerId=M2501&pageNum=1"));
    }

private:
    // Places the home at (285, -1), the position closing a screen must return it to, and tags it
    // 90010. The counts start loading on opening, so a reply or fault for them has to be set
    // before this call.
    MyWorkController* openHome() {
        auto* home = new MyWorkController(stage.get());
        setViewTag(home, 90010);
        home->move(285, -1);
        home->show();
        return home;
    }
    // Takes no order id: the detail reads it from SettingsStore, so the keys must be written
    // before this call, as must any fault, hold or reply for its load.
    MyWorkViewController* openDetail() {
        auto* detail = new MyWorkViewController(stage.get());
        detail->show();
        return detail;
    }

    TestEnvironment env;
    // Parent of the screens under test. Declared after env, so it is destroyed before it if
    // cleanup has not already released it.
    std::unique_ptr<QWidget> stage;
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(WorkOrdersTest)
#include "tst_workorders.moc"
