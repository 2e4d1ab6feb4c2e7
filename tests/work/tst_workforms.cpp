/*
 * Drives the new-order, reply and reassignment forms through their own widgets and compares the
 * alerts raised, the exact queries the sample server received and where the forms end up on the
 * stage. QtTest runs init and cleanup around every data row, so each row starts from a reset
 * environment, a signed-in user and an empty stage. The forms are built on that stage, and both
 * choices and settings have to be in place before the submit button is clicked. Server delays and
 * faults are set before the request they are meant to hit, and answers are awaited with the QTRY
 * macros because they arrive through the event loop.
 */
#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "platform/CalendarPopup.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "work/AddMyWorkController.h"
#include "work/ReassignViewController.h"
#include "work/ReplyViewController.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

// The new-order form and the reply and reassignment forms, against the sample server.
class WorkFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Signing in comes after the reset, which would otherwise undo it, and before any form exists;
    // the expected queries carry the signed-in manager's id M2501.
    void init() {
        env.reset();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
    }
    // The stage goes first and takes its child forms with it, so no form is still alive when the
    // parameters are checked.
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    // Each row fills one more field than the row before it; the first empty one is named.
    void newOrder_checksRunInOrder_data() {
        // The count covers the fields in the order of the checks: 1 title, 2 service type, 3 work
        // type, 4 finish date, 5 content. The title travels in its own column because two
        // different titles both count as unfilled.
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("no title") << 0 << ""
                                  << "工作标题不能为空！";
        // Three spaces get the same refusal as no text at all.
        QTest::newRow("blank title") << 0 << "   "
                                     << "工作标题不能为空！";
        QTest::newRow("no service type") << 1 << "线路巡检"
                                         << "请选择服务类型！";
        QTest::newRow("no work type") << 2 << "线路巡检"
                                      << "请选择工作类型！";
        QTest::newRow("no finish date") << 3 << "线路巡检"
                                        << "请选择完成日期！";
        QTest::newRow("no content") << 4 << "线路巡检"
                                    << "工作内容不能为空！";
        QTest::newRow("no receiving manager") << 5 << "线路巡检"
                                              << "收单经理不能为空！";
    }

    // The steps are cumulative: a row with 3 sets the title and picks from both lists but skips
    // the date, so the date is what the form has to complain about. With 5 only the receiving
    // manager is left empty.
    void newOrder_checksRunInOrder() {
        QFETCH(int, filled);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto* form = openForm();
        form->workTitle()->setText(title);
        if (filled >= 2) {
            pick(form, form->serveTypeButton(), 1);
        }
        if (filled >= 3) {
            pick(form, form->workTypeButton(), 0);
        }
        if (filled >= 4) {
            // Opening the picker already puts today's date in the form, so closing it without
            // picking a day still counts as a chosen date.
            form->datepickershow();
            form->datePicker()->dismiss();
        }
        if (filled >= 5) {
            form->workContent()->setPlainText("内容");
        }
        // The pick lists were fetched through the same JSONArchive servlet. Without clearing them
        // here, the final check that submitting sent nothing would fail from row 2 upwards.
        env.server().clearRequests();
        form->submitButton()->click();
        QCOMPARE(lastAlertMessage(), message);
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"取消"});
        QVERIFY(env.server().requests("JSONArchive").isEmpty());
    }

    void newOrder_sendsTheOrderOncePerPress_data() {
        QTest::addColumn<bool>("sms");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::newRow("recorded, with a text message") << true << ""
                                                       << "记录成功";
        QTest::newRow("refused, without") << false << "refused"
                                          << "记录失败";
    }

    void newOrder_sendsTheOrderOncePerPress() {
        QFETCH(bool, sms);
        QFETCH(QString, variant);
        QFETCH(QString, message);
        if (!variant.isEmpty()) {
            env.server().setVariant("addMyWork", variant);
        }
        // The 200 ms hold keeps the first order unanswered while the second click arrives; with an
        // instant answer the double press would prove less.
        env.server().setDelay("JSONArchive", "addMyWork", 200);
        auto* form = openForm();
        form->workTitle()->setText("宽带 提速");
        pick(form, form->serveTypeButton(), 1);
        // Each list is requested when its button is pressed, so the service types are request 0
        // and the work types request 1.
        QCOMPARE(env.query("JSONArchive"), withLogSuffix("sType=ios&QType=QServeType"));
        pick(form, form->workTypeButton(), 0);
        QCOMPARE(env.query("JSONArchive", 1), withLogSuffix("sType=ios&QType=QWorkType"));
        QCOMPARE(form->serveTypeLabel()->text(), QString("专线服务"));
        form->datepickershow();
        QCOMPARE(form->dataLabel()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        // A QPointer turns null when the picker is deleted, which lets the test see the deletion
        // without touching a dangling pointer.
        QPointer<CalendarPopup> picker = form->datePicker();
        picker->pick(QDate(2026, 12, 24));
        QCOMPARE(form->dataLabel()->text(), QString("2026-12-24"));
        QTRY_VERIFY(!picker); // the first day picked closes it
        form->workContent()->setPlainText("上门 核实");
        form->sendManager()->setText("M2602");
        form->swtich()->setChecked(sms);
        // Leaves only alerts raised from here on, so the message awaited below must come from
        // submitting.
        AlertPresenter::clearHistory();
        form->submitButton()->click();
        form->submitButton()->click();
        QTRY_COMPARE(lastAlertMessage(), message);
        // Two clicks, yet a single addMyWork after the two list requests.
        QCOMPARE(typesSent(env, "JSONArchive"), (QStringList{"QServeType", "QWorkType", "addMyWork"}));
        // Index 2 is the order itself. The codes 12 and 21 belong to the rows picked above, row 1
        // of the service types and row 0 of the work types; the form sends codes, not the labels
        // it shows. Parameter order matters, since the query is compared as one string.
        QCOMPARE(env.query("JSONArchive", 2),
                 withLogSuffix("sType=ios&QType=addMyWork&managerId=M2501&areaId=320102&workTitle=" +
                               escaped("宽带 提速") + "&staffName=" + escaped("周明") +
                               "&workContent=" + escaped("上门 核实") + "&sendManagerId=M2602&isSendMsg=" +
                               QByteArray(sms ? "1" : "0") + "&serveType=12&workType=21"));
        // Holds for the recorded and the refused order alike: the button works again and the
        // entered title stays.
        QVERIFY(form->submitButton()->isEnabled());
        QCOMPARE(form->workTitle()->text(), QString("宽带 提速"));
    }

    void newOrder_failedPickList_saysSoAndOpensNothing() {
        // The fault has to be set before the button is pressed, because that press sends the
        // request.
        env.server().setFault("JSONArchive", "QServeType", FakeServer::Fault::Drop);
        auto* form = openForm();
        form->serveTypeButton()->click();
        QTRY_COMPARE(env.server().requests("JSONArchive").size(), 1);
        // The request reaching the server does not mean the form has dealt with its failure yet.
        // The short wait gives a popover the chance to appear before its absence is checked.
        QTest::qWait(50);
        QVERIFY(!form->popover());
        QCOMPARE(form->serveTypeLabel()->text(), QString("请选择"));
    }

    // Codes of the two choices and the checks, in the order they run.
    void forms_codesAndChecks_data() {
        // The code column is compared before submitting, so rows that end in a refusal need the
        // right code too. An empty refusal makes the row go on to the query comparison.
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("answer"); // 0: none, 1 first, 2 second
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("flowId");
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::addColumn<QString>("code");

        QTest::newRow("reply done") << true << "2026-12-12" << 1 << "已处理"
                                    << "WF1"
                                    << ""
                                    << "1";
        QTest::newRow("reply not done") << true << "2026-12-12" << 2 << "待跟进"
                                        << "WF1"
                                        << ""
                                        << "5";
        // Button 0 leaves the code at its starting value, which for a reply is 0 and counts as no
        // choice.
        QTest::newRow("reply cancelled sheet") << true << "2026-12-12" << 0 << "x"
                                               << "WF1"
                                               << "请选择处理状态"
                                               << "0";
        QTest::newRow("reply without time") << true << "" << 1 << "x"
                                            << "WF1"
                                            << "请填写完成时间"
                                            << "1";
        QTest::newRow("reply without note") << true << "2026-12-12" << 1 << ""
                                            << "WF1"
                                            << "处理结果不能为空"
                                            << "1";
        // Everything else is filled in, so the refusal can only come from the empty flow id.
        QTest::newRow("reply without flow") << true << "2026-12-12" << 1 << "x"
                                            << ""
                                            << "工单信息不完整，无法提交！"
                                            << "1";
        QTest::newRow("reassign yes") << false << "M2602" << 1 << "请协助"
                                      << "WF1"
                                      << ""
                                      << "1";
        QTest::newRow("reassign no") << false << "M2602" << 2 << "请协助"
                                     << "WF1"
                                     << ""
                                     << "0";
        // Here 0 is a real answer (no), so the unanswered state needs another value, -1.
        QTest::newRow("reassign no choice") << false << "M2602" << 0 << "x"
                                            << "WF1"
                                            << "请选择确认是否"
                                            << "-1";
        QTest::newRow("reassign no manager") << false << "" << 1 << "x"
                                             << "WF1"
                                             << "转派经理不能为空！"
                                             << "1";
        QTest::newRow("reassign without note") << false << "M2602" << 2 << ""
                                               << "WF1"
                                               << "处理结果不能为空"
                                               << "0";
    }

    void forms_codesAndChecks() {
        QFETCH(bool, reply);
        QFETCH(QString, field);
        QFETCH(int, answer);
        QFETCH(QString, note);
        QFETCH(QString, flowId);
        QFETCH(QString, refusal);
        QFETCH(QString, code);
        SettingsStore::setString("KworkFlowId", flowId);
        SettingsStore::setString("auditFlag", "1");
        SettingsStore::setString("workIdKey", "W70020001");
        // The cast gives both branches of the conditional one common type; pointers to two sibling
        // classes have none of their own.
        WorkActionForm* form = reply ? static_cast<WorkActionForm*>(new ReplyViewController(stage.get()))
                                     : new ReassignViewController(stage.get());
        form->show();
        QCOMPARE(form->string(), QString(reply ? "0" : "-1"));
        if (reply) {
            // The reply form starts with today's date, which the row's own value then replaces; an
            // empty value is how the missing time is tested.
            QCOMPARE(form->textField()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        }
        form->textField()->setText(field);
        form->choiceButton()->click();
        QCOMPARE(AlertPresenter::history().last().title, QString(reply ? "请选择状态" : "是否确认"));
        AlertPresenter::current()->press(answer);
        QCOMPARE(form->string(), code);
        form->detail()->setPlainText(note);
        // The choice sheet is in the history as well, so it is cleared to leave just what
        // submitting raises.
        AlertPresenter::clearHistory();
        form->submitButton()->click();
        if (!refusal.isEmpty()) {
            QCOMPARE(lastAlertMessage(), refusal);
            QCOMPARE(AlertPresenter::history().last().buttons, QStringList{QString()});
            // A refused form stops before the network, and the rest of the test applies only to
            // rows that are sent.
            QVERIFY(env.server().requests("JSONArchive").isEmpty());
            return;
        }
        QTRY_COMPARE(lastAlertMessage(), QString(reply ? "工单回复成功" : "工单转派成功"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"确定"});
        // The choice travels as dealState in a reply but as r_auditFlag in a reassignment, where
        // auditFlag still carries the stored setting. The reply's completion time is required by
        // the form yet is not part of its query.
        const QByteArray sent =
            reply ? "sType=ios&QType=ReplyMyWork&auditFlag=1&dealDetail=" + escaped(note) +
                        "&workFlowId=WF1&managerId=M2501&dealState=" + code.toUtf8()
                  : "sType=ios&QType=ReassignMyWork&auditFlag=1&detail=" + escaped(note) +
                        "&dealManagerId=M2602&workId=W70020001&managerId=M2501&areaId=320102&workFlowId=WF1"
                        "&r_auditFlag=" +
                        code.toUtf8();
        QCOMPARE(env.query("JSONArchive"), withLogSuffix(sent));
        QCOMPARE(SettingsStore::string("WorkRefresh"), QString("isRefresh"));
    }

    void forms_answer_refusalNoRecordAndDoublePress_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "refused"
                                 << "该工单已处理，不能重复回复";
        QTest::newRow("no record") << "norecord"
                                   << "提交失败！";
        QTest::newRow("no answer") << ""
                                   << "提交失败！";
    }

    void forms_answer_refusalNoRecordAndDoublePress() {
        QFETCH(QString, variant);
        QFETCH(QString, message);
        // An empty variant stands for a server error instead of a sample answer; it leads to the
        // same message as an answer without a record.
        if (variant.isEmpty()) {
            env.server().setFault("JSONArchive", "ReplyMyWork", FakeServer::Fault::Http500);
        } else {
            env.server().setVariant("ReplyMyWork", variant);
        }
        env.server().setDelay("JSONArchive", "ReplyMyWork", 200);
        // Without a flow id the form would refuse locally and no request would reach the server.
        SettingsStore::setString("KworkFlowId", "WF1");
        auto* form = new ReplyViewController(stage.get());
        form->show();
        // Answers through the sheet's handler directly, with no sheet opened; index 1 is the first
        // choice, as in the table above.
        form->actionSheetClickedButtonAtIndex(1);
        form->detail()->setPlainText("已处理");
        form->submitButton()->click();
        // The button is disabled within the click itself. Qt ignores click() on a disabled button,
        // so the second press sends nothing, and the delay keeps the answer from enabling it in
        // between.
        QVERIFY(!form->submitButton()->isEnabled());
        form->submitButton()->click();
        QTRY_COMPARE(lastAlertMessage(), message);
        QCOMPARE(env.server().requests("JSONArchive").size(), 1);
        // The button has to come back after every kind of failure, or the user could not try
        // again.
        QVERIFY(form->submitButton()->isEnabled());
    }

    // The new-order form rises out of the keyboard's way while a field is edited
    // and comes back when its editing ends, also when the focus passes from
    // one field straight to another.
    void newOrder_keyboardMoves_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QPoint>("secondLifted");
        // Works out to 246 points up, the same figure the form reports as its slide distance; x
        // stays at 290.
        const QPoint fieldLift(290, -(376 - 130)); // the manager's field lies 376 points down
        QTest::newRow("title, then manager") << "workTitle"
                                             << "sendManager" << fieldLift;
        // Editing the content lifts the form by 200 points, not by the slide distance of the
        // single-line fields.
        QTest::newRow("manager, then content") << "sendManager"
                                               << "workContent" << QPoint(290, -200);
        QTest::newRow("content, then title") << "workContent"
                                             << "workTitle" << fieldLift;
    }
    // The first and second columns are object names, looked up among the form's children.
    void newOrder_keyboardMoves() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QPoint, secondLifted);
        AddMyWorkController* form = openForm();
        form->move(290, 0);
        stage->activateWindow();
        // Focus changes reach a widget only in the active window; without this wait the form might
        // never be told that editing began.
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        QVERIFY(form->scrollview()->isAncestorOf(form->sendManager()));
        // Checks the layout that the expected lift was calculated from, so a moved field shows up
        // here and not as a wrong position later.
        QCOMPARE(form->sendManager()->y(), 376);
        QCOMPARE(form->slideDistance(), 246);

        form->findChild<QWidget*>(first)->setFocus();
        // Waits only until the form has started to rise; the exact lift is checked for the second
        // field.
        QTRY_VERIFY(form->pos().y() < 0);
        form->findChild<QWidget*>(second)->setFocus();
        // The second lift counts from the resting place and does not add to the first: manager
        // then content ends at -200, not at -446.
        QTRY_COMPARE(form->pos(), secondLifted);
        form->findChild<QWidget*>(second)->clearFocus();
        QTRY_COMPARE(form->pos(), QPoint(290, 0));
    }

    // A return in the new order's content ends its editing and breaks no line.
    void newOrder_returnInContentEndsEditing() {
        AddMyWorkController* form = openForm();
        form->move(290, 0);
        stage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        form->workContent()->setFocus();
        // The form must be seen lifted first, otherwise its resting position at the end would
        // prove nothing.
        QTRY_COMPARE(form->pos(), QPoint(290, -200));
        QTest::keyClicks(form->workContent(), "done");
        QTest::keyClick(form->workContent(), Qt::Key_Return);
        QCOMPARE(form->workContent()->toPlainText(), QString("done"));
        QTRY_COMPARE(form->pos(), QPoint(290, 0));
    }

    // Editing the note lifts the reassignment form by what the on-screen
    // keyboard covers (at most 100 points; none here, where there is no on-screen
    // keyboard) and brings it back each time; the reply form stays in place.
    void forms_noteEditingMoves_data() {
        // The lift is subtracted from the resting y of 30, so 0 expects the form to stay at 30 in
        // both rows.
        QTest::addColumn<bool>("reply");
        QTest::addColumn<int>("lift");
        QTest::newRow("reply") << true << 0;
        QTest::newRow("reassignment") << false << 0;
    }
    void forms_noteEditingMoves() {
        QFETCH(bool, reply);
        QFETCH(int, lift);
        WorkActionForm* form = reply ? static_cast<WorkActionForm*>(new ReplyViewController(stage.get()))
                                     : new ReassignViewController(stage.get());
        form->move(20, 30);
        form->show();
        stage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        // A second round shows any drift: a form that came back a few points off would miss its
        // place by then.
        for (int round = 0; round < 2; ++round) {
            form->detail()->setFocus();
            QTRY_COMPARE(form->pos(), QPoint(20, 30 - lift));
            // Moving the focus to the other field is what ends the note's editing.
            form->textField()->setFocus();
            QTRY_COMPARE(form->pos(), QPoint(20, 30));
        }
    }

private:
    // The stage owns the form, so tests use the returned pointer freely but must not delete it or
    // keep it past cleanup.
    AddMyWorkController* openForm() {
        auto* form = new AddMyWorkController(stage.get());
        form->show();
        return form;
    }

    // Opens a pick list from its button and picks a row.
    void pick(AddMyWorkController* form, QPushButton* button, int row) {
        // The popover may be up before the list's answer is in, so the row is chosen only once the
        // table holds more than that many rows. Dismissing at the end keeps the next pick from
        // mistaking this popover for its own.
        button->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        QTRY_VERIFY(form->tableshow()->numberOfRows(0) > row);
        form->tableViewDidSelectRowAtIndexPath(row);
        form->popover()->dismiss();
    }

    // Declared before the stage and so destroyed after it, which keeps the environment alive for
    // as long as any form.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included at
// the end.
QTEST_MAIN(WorkFormsTest)
#include "tst_workforms.moc"
