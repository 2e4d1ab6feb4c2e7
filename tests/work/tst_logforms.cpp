/*
 * Opens a form through the work-log list inside a fresh stage widget, drives its fields and
 * buttons, then compares the alerts shown, the form's state and the raw queries the sample server
 * recorded. Tests with several cases take them from the matching _data slot, and most reach the
 * form through openForm, which opens the list and waits for its first page. The private helpers
 * fill the fields, choose a photo, wait for a position fix and pick out a query by its type. The
 * server faults, the keyboard rectangle, the chosen picture and the position settings live outside
 * the forms, so a test sets them before the step that depends on them, and init and cleanup bring
 * the state back between cases.
 */
#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "core/PhotoUpload.h"
#include "core/SettingsKeys.h"
#include "platform/ImagePicker.h"
#include "platform/LoadRoad.h"
#include "platform/PositionSource.h"
#include "platform/SettingsStore.h"
#include "widgets/forms/FormSlide.h"
#include "work/AddWorkInterviewLogViewController.h"
#include "work/MyWorkLogViewController.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace WorkTestData;

// The work-log and visit-log forms against the sample server: checks, the exact
// requests of both roads, the photo, the check-in with the replayed position,
// and the moves out of the on-screen keyboard's way.
class LogFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row, not just once per test function, so a row starts with a new
    // session, no recorded requests and no pictures left from the row before.
    void init() {
        env.reset();
        env.server().clearRequests();
        signIn();
        QDir(PhotoUpload::documentsFolder()).removeRecursively();
        // A failed check returns from init at this point, so the recursive delete below is not
        // reached when the pictures folder lies under the home folder.
        QVERIFY(!album().startsWith(QDir::homePath())); // the test's own folder, never the user's
        QDir(album()).removeRecursively();
        stage = std::make_unique<QWidget>();
        // The keyboard rectangles in the tests are built for this size: their tops and heights add
        // up to 698, for example 124 + 574 and 200 + 498.
        stage->resize(968, 698);
        stage->show();
    }
    // The stage goes first and takes the list with it as its child. The settings after it are
    // static or belong to the process, so they would carry over into the next row if they were not
    // put back here.
    void cleanup() {
        stage.reset();
        ImagePicker::setChosenFileForTests(QString());
        KeyboardLift::setKeyboardForTests(QRectF());
        PositionSource::setFreshnessMs(0);
        // The "no source" row of checkIn points this variable at a missing file. Putting it back
        // here rather than in the test also covers a row that ends early on a failed check.
        qputenv("QUENDRA_POSITION_NMEA", QUENDRA_NMEA_FILE);
        env.checkIgnoredParameters();
    }

    // The checks run in order; with all filled and no photo the form asks before sending.
    void checksRunInOrder_data() {
        // The number of fields filled, counted from the top: 2 means date and number are set and
        // the text is empty, so the text's message is the one expected.
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << 0 << "填写日期不能为空！";
        QTest::newRow("no number") << 1 << "用户号码不能为空！";
        QTest::newRow("no text") << 2 << "日志明细不能为空！";
        QTest::newRow("no photo") << 3 << "没有上传图片，是否继续？";
    }
    void checksRunInOrder() {
        QFETCH(int, filled);
        QFETCH(QString, message);
        AddWorkLogViewController* form = openForm(false);
        form->time->setText(filled >= 1 ? QStringLiteral("2026-12-12") : QString());
        form->user_number->setText(filled >= 2 ? QStringLiteral("13951700001") : QString());
        form->Details->setPlainText(filled >= 3 ? QStringLiteral("上门 走访") : QString());
        form->Submit();
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), message);
        // The message alone would not show that nothing was sent, so the recorded queries are
        // checked as well.
        QVERIFY(queryOf("AWorkLog").isEmpty());
        if (filled == 3) {
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("否")));
            // Gives a request sent by mistake time to reach the server; without the pause the
            // check below could pass too early.
            QTest::qWait(20);
            QVERIFY(queryOf("AWorkLog").isEmpty());
        }
    }

    // The number lookup of both forms, sent exactly, and its three outcomes.
    void lookup_data() {
        QTest::addColumn<bool>("visitForm");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::newRow("known, work log") << false << "13951700001" << false << ""
                                         << "南京云栖数据有限公司";
        QTest::newRow("known, visit log") << true << "13951700001" << false << ""
                                          << "南京云栖数据有限公司";
        QTest::newRow("unknown") << false << "13900000000" << false << "用户名号码不存在"
                                 << "";
        QTest::newRow("no reply") << true << "13951700001" << true << "获取数据失败！"
                                  << "";
    }
    void lookup() {
        QFETCH(bool, visitForm);
        QFETCH(QString, number);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(QString, name);
        // The fault must be in place before Inquiryuser sends its request.
        if (fails) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QCustBAccNbr"),
                                  FakeServer::Fault::Http500);
        }
        AddWorkLogViewController* form = openForm(visitForm);
        form->user_number->setText(number);
        form->Inquiryuser();
        // Waits for the end of the loading rather than for an alert, because the successful rows
        // show none.
        QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("lookup")));
        // Both forms use the long suffix here, so the query goes on after the number with
        // queryAreaId=320102. The comparison covers the order of the parameters too.
        QCOMPARE(queryOf("QCustBAccNbr"),
                 withLogSuffix("sType=ios&QType=QCustBAccNbr&latnId=025&accNbr=" + number.toUtf8()));
        QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(), message);
        QCOMPARE(form->user_name->text(), name);
        // The contact follows the customer: a row that expects no name expects both contact fields
        // empty as well, for the unknown number and for the failed request alike.
        QCOMPARE(form->Contact->text(), name.isEmpty() ? QString() : QStringLiteral("王建国"));
        QCOMPARE(form->Contact_number->text(), name.isEmpty() ? QString() : QStringLiteral("13905150001"));
    }

    // Every parameter of the log as the server receives it, on both roads of both
    // forms: the work log's photo road on the long log suffix, the other roads on
    // the short one; the text keeps its blanks on all. An accepted log closes the
    // form, hands "sumbit" to the list and, with a photo, posts the pair.
    void log_exactRequest_data() {
        QTest::addColumn<bool>("visitForm");
        QTest::addColumn<bool>("photo");
        QTest::newRow("work log, photo") << false << true;
        QTest::newRow("work log, no photo") << false << false;
        QTest::newRow("visit log, photo") << true << true;
        QTest::newRow("visit log, no photo") << true << false;
    }
    void log_exactRequest() {
        QFETCH(bool, visitForm);
        QFETCH(bool, photo);
        MyWorkLogViewController* screen = openList();
        AddWorkLogViewController* form = openForm(visitForm, screen);
        fillWithLookup(form);
        // Null for the plain work log, so the pointer also serves below as the flag for the parts
        // that only a visit log has.
        auto* visit = qobject_cast<AddWorkInterviewLogViewController*>(form);
        if (visit) {
            // The check-in refuses to send without a fresh fix, so the fix has to be there before
            // location_xy. Its result "0" later appears in the log as if_visit=0.
            waitForFix();
            visit->location_xy();
            QTRY_COMPARE(visit->visit, QStringLiteral("0"));
        }
        if (photo) {
            choosePhoto(form);
        }
        // Read before Submit, so that filePath is compared with the name the form held when it
        // sent the log.
        const QString photoName = form->image_name;
        form->Submit();
        if (!photo) {
            // Without a photo Submit stops at the question whether to go on, and the log leaves
            // only after this answer.
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
        }
        // The message is the same on both roads; the tag tells them apart, 20002 with a photo and
        // 20003 without.
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == (photo ? 20002 : 20003));
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("日志提交成功！"));

        // The button's title has ten blanks before its word, yet workTime carries the bare word.
        // The two blanks inside the text stay and travel as %20%20. Without a photo filePath ends
        // in the bare "qorl".
        const QByteArray fields =
            "sType=ios&QType=AWorkLog&workTime=" + escaped("下午") + "&workDetail=" + escaped("上门") +
            "%20%20" + escaped("走访") + "&accNbr=13951700001&custName=" + escaped("南京云栖数据有限公司") +
            "&relaServName=" + escaped("王建国") + "&filePath=/nj/dWorkDiary/" +
            (photo ? photoName.toUtf8() : QByteArray("qorl")) +
            "&relaAccNbr=13905150001&latnId=025&managerId=M2501&dayId=2026-12-12" +
            (visit ? QByteArray("&X_Coordinate=118.767413&Y_Coordinate=32.041544&if_visit=0") : QByteArray());
        // Differs from the long suffix only by the missing queryAreaId. The version 1.0 is the one
        // signIn sets.
        const QByteArray shortSuffix = "&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=1.0"
                                       "&terminalType=ipad";
        // The visit log goes on the short suffix whether or not it has a photo.
        QCOMPARE(queryOf("AWorkLog"), photo && !visit ? withLogSuffix(fields) : fields + shortSuffix);
        // fillWithLookup cleared the recorded requests, so the counts here and below cover only
        // what came after the customer lookup.
        QCOMPARE(env.server().requests(QStringLiteral("JSONData")).size(), 1); // the short name's lookup
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), photo ? 1 : 0);

        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("确定")));
        // A closed form no longer has the list as its parent. The object itself lives on, which is
        // why the pointer can still be read here.
        QTRY_VERIFY(form->parentWidget() != screen);
        QCOMPARE(SettingsStore::string(SettingsKey::worklog), QStringLiteral("sumbit"));
    }

    // The photo is posted once the log was accepted; a post that fails is told,
    // and a refused log keeps the form open without a post.
    void photo_uploadOutcome_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("uploadFails");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "" << false << 1 << "日志提交成功！";
        QTest::newRow("accepted, upload fails")
            << "" << true << 1 << "日志提交成功！\n照片上传失败，照片已保存在本机。";
        QTest::newRow("refused") << "refused" << false << 0 << "用户号码与客户不符，日志未保存";
    }
    void photo_uploadOutcome() {
        QFETCH(QString, variant);
        QFETCH(bool, uploadFails);
        QFETCH(int, uploads);
        QFETCH(QString, message);
        // An empty variant stands for the accepted log, and the last check of this test uses the
        // same emptiness to decide whether the form should have closed.
        env.server().setVariant(QStringLiteral("AWorkLog"), variant);
        if (uploadFails) {
            env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                                  FakeServer::Fault::Http500);
        }
        MyWorkLogViewController* screen = openList();
        AddWorkLogViewController* form = openForm(false, screen);
        fill(form);
        choosePhoto(form);
        form->Submit();
        // All three rows end in an alert with tag 20002, the refused one too, so the tag says that
        // a photo was attached and not that the log was accepted.
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20002);
        QCOMPARE(AlertPresenter::current()->message(), message);
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), uploads);
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("确定")));
        // Only the refused row keeps the list as the form's parent after the alert is confirmed; a
        // failed upload closes the form just as a full success does.
        QCOMPARE(form->parentWidget() == screen, !variant.isEmpty());
    }

    // A second press while the log is on its way, or while its question is open, sends nothing more.
    void submit_doublePressSendsOnce_data() {
        QTest::addColumn<bool>("photo");
        QTest::newRow("with photo") << true;
        QTest::newRow("without photo") << false;
    }
    void submit_doublePressSendsOnce() {
        QFETCH(bool, photo);
        // Holds the reply back for 200 ms, so that the repeated clicks fall into the time when the
        // first log is still on its way.
        env.server().setDelay(QStringLiteral("JSONArchive"), QStringLiteral("AWorkLog"), 200);
        AddWorkLogViewController* form = openForm(false);
        fill(form);
        if (photo) {
            choosePhoto(form);
        }
        form->submitButton->click();
        form->submitButton->click();
        // With a photo both clicks above meet the sending itself. Without one they meet the open
        // question, which must appear once; the third click, after the answer, then meets the
        // sending.
        if (!photo) {
            QCOMPARE(AlertPresenter::visible().size(), 1);
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
            form->submitButton->click();
        }
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == (photo ? 20002 : 20003));
        // A second log would arrive slightly after the first alert, so the count waits a moment.
        QTest::qWait(50);
        QCOMPARE(typesSent(env, QStringLiteral("JSONArchive")).count(QStringLiteral("AWorkLog")), 1);
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), photo ? 1 : 0);
        // Whatever holds off the second press must be lifted by the end, or the form could not
        // send another log.
        QVERIFY(form->submitButton->isEnabled());
    }

    // The part-of-day sheet: a choice puts ten blanks before its word, cancel keeps the title.
    void partOfDaySheet_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("上午") << 0 << "          上午";
        QTest::newRow("下午") << 1 << "          下午";
        QTest::newRow("晚上") << 2 << "          晚上";
        QTest::newRow("取消") << 3 << "kept";
    }
    void partOfDaySheet() {
        QFETCH(int, index);
        QFETCH(QString, title);
        AddWorkLogViewController* form = openForm(false);
        // A marker title: the cancel row expects it unchanged, while the other rows expect it
        // replaced.
        form->button_sx->setText(QStringLiteral("kept"));
        form->button_sx->click();
        AlertView* sheet = AlertPresenter::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("请选择"));
        QCOMPARE(sheet->tag(), 10001);
        QCOMPARE(sheet->buttons(), (QStringList{"上午", "下午", "晚上", "取消"}));
        // The index follows the button order compared above, so 3 is "取消".
        sheet->press(index);
        QCOMPARE(form->button_sx->text(), title);
    }

    // "本地拍照" asks the system for a camera (none here) and says so; a
    // captured picture takes the library picture's road and is also kept in the
    // album. The preview keeps the picture's proportions.
    void photo_cameraAndCaptureHandOff() {
        AddWorkLogViewController* form = openForm(false);
        choosePhoto(form);
        QVERIFY(!form->image_name.isEmpty());
        // A picture from the library is not copied to the album. The check also holds when the
        // folder does not exist, as after init has removed it.
        QVERIFY(QDir(album()).isEmpty());

        QVERIFY(!ImagePicker::hasCamera());
        form->pictures->click();
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("本地拍照")));
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("该设备不支持拍照功能"));
        QCOMPARE(AlertPresenter::current()->buttons(), QStringList{QStringLiteral("好")});
        // The photo chosen earlier is gone after the failed attempt at the camera, both its name
        // and its preview, so the form then counts as having no photo.
        QVERIFY(form->image_name.isEmpty());
        QVERIFY(form->imageview->pixmap().isNull());
        QVERIFY(!stage->findChild<QWidget*>(QStringLiteral("cameraSheet")));

        QImage taken(400, 300, QImage::Format_RGB32);
        taken.fill(Qt::darkGreen);
        // Hands over a picture directly, as there is no camera to take one; the flag marks it as
        // captured, which is what puts a copy into the album.
        form->imagePickerDidFinishPicking(taken, true);
        QTRY_VERIFY(!form->image_name.isEmpty());
        const QStringList kept = QDir(album()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QImage(QDir(album()).filePath(kept.first())).size(), taken.size());
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath(form->image_name)));
        // The photo is stored as a pair: the second file has the same name with an "s" in front.
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath("s" + form->image_name)));
        QCOMPARE(form->imageview->size(), QSize(300, 270));
        // The 400 by 300 picture is scaled by 300 / 400 = 0.75 to 300 by 225. That fits within the
        // label's height of 270, so the width sets the scale.
        QCOMPARE(form->imageview->pixmap().size(), QSize(300, 225));
    }

    // The check-in sends the replayed NMEA position; it needs a source and a
    // fresh fix, and a failed request keeps the last result.
    void checkIn_data() {
        QTest::addColumn<QString>("position"); // "replay", "stale" or "none"
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("fails");
        // The value expected in the form's visit field. "before" is the marker set by the test, so
        // those rows expect that the check-in changed nothing.
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("message");
        QTest::newRow("visit known") << "replay"
                                     << "" << false << "0"
                                     << "";
        QTest::newRow("visit unknown") << "replay"
                                       << "notfound" << false << "1"
                                       << "";
        QTest::newRow("check-in failed") << "replay"
                                         << "" << true << "before"
                                         << "获取数据失败！";
        QTest::newRow("stale fix") << "stale"
                                   << "" << false << "before"
                                   << "定位失败！";
        QTest::newRow("no source") << "none"
                                   << "" << false << "before"
                                   << "请检查设备定位服务是否打开";
    }
    void checkIn() {
        QFETCH(QString, position);
        QFETCH(QString, variant);
        QFETCH(bool, fails);
        QFETCH(QString, visit);
        QFETCH(QString, message);
        if (position == QLatin1String("none")) {
            qputenv("QUENDRA_POSITION_NMEA", QByteArray(QUENDRA_NMEA_FILE) + ".missing");
        }
        env.server().setVariant(QStringLiteral("QVisit"), variant);
        // The connection is dropped here, while the lookup test answers with an HTTP error; both
        // lead to the same message.
        if (fails) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QVisit"),
                                  FakeServer::Fault::Drop);
        }
        auto* form = static_cast<AddWorkInterviewLogViewController*>(openForm(true));
        fill(form);
        form->visit = QStringLiteral("before");
        // Without a source no fix would come and the wait would fail by running out of time.
        if (position != QLatin1String("none")) {
            waitForFix();
        }
        // The fix is received first and then made too old: with a limit of 1 ms, a wait of 10 ms
        // puts it past its freshness.
        if (position == QLatin1String("stale")) {
            PositionSource::setFreshnessMs(1);
            QTest::qWait(10);
        }
        form->button_location->click();
        QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("check-in")));
        QCOMPARE(form->visit, visit);
        QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(), message);
        // The row with the failing request counts as sent, since the server records the query even
        // though it gives no answer.
        const bool sent = position == QLatin1String("replay");
        // The check-in spells its parameter latnID, unlike latnId in the lookup and the log, and
        // ends in the short suffix. The comparison is exact, so the spelling matters.
        QCOMPARE(queryOf("QVisit"),
                 sent ? QByteArray("sType=ios&QType=QVisit&X_Coordinate=118.767413&Y_Coordinate=32.041544"
                                   "&accNbr=13951700001&latnID=025&managerId=M2501&logStaffId=S10086"
                                   "&logManagerId=M2501&logLatnId=025&sysVersion=1.0&terminalType=ipad")
                      : QByteArray());
        // Depends on the request succeeding and not on its result: the row with the visit unknown,
        // result "1", shows the text too.
        QCOMPARE(form->location->text(), sent && !fails ? QStringLiteral("已经添加您的位置信息") : QString());
    }

    // While a field is edited, the first tap on 查询, 提交 or 签到 does what the
    // button says, with or without an on-screen keyboard that lifted the form.
    void editing_firstTapActs_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keyboard");
        for (const bool keyboard : {false, true}) {
            const char* with = keyboard ? ", keyboard" : "";
            QTest::addRow("查询%s", with) << "查询" << keyboard;
            QTest::addRow("提交%s", with) << "提交" << keyboard;
            QTest::addRow("签到%s", with) << "签到" << keyboard;
        }
    }
    void editing_firstTapActs() {
        QFETCH(QString, button);
        QFETCH(bool, keyboard);
        if (keyboard) {
            // Lifts the number's field, and every button with it, by 30 points.
            KeyboardLift::setKeyboardForTests(QRectF(0, 124, 968, 574));
        }
        auto* form = static_cast<AddWorkInterviewLogViewController*>(openForm(true));
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        fill(form);
        waitForFix();
        form->user_number->setFocus();
        // The lift must be finished before the button's place is worked out below, because mapTo
        // gives the position of that moment and a later move would make the click miss.
        QTRY_COMPARE(form->pos(), QPoint(0, keyboard ? -30 : 0));
        QPushButton* pressed = button == QStringLiteral("查询")   ? form->Inquiry
                               : button == QStringLiteral("提交") ? form->submitButton
                                                                  : form->button_location;
        // The middle of the part of the button inside the window.
        const QRect shown = QRect(pressed->mapTo(stage.get(), QPoint(0, 0)), pressed->size()) & stage->rect();
        // A button lying wholly outside the stage would give an empty rectangle, and the click at
        // its centre would prove nothing.
        QVERIFY(!shown.isEmpty());
        // Goes to the window and not to the button, so Qt finds the target itself. If the field
        // lost focus and the form dropped before the press was delivered, the click would land
        // elsewhere.
        QTest::mouseClick(stage->windowHandle(), Qt::LeftButton, {}, shown.center());
        // No photo is chosen, so here the button's action is the question and not a request.
        if (button == QStringLiteral("提交")) {
            QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(),
                     QStringLiteral("没有上传图片，是否继续？"));
        } else {
            QTRY_VERIFY(!queryOf(button == QStringLiteral("查询") ? "QCustBAccNbr" : "QVisit").isEmpty());
        }
        QVERIFY(!form->user_number->hasFocus());
        QTRY_COMPARE(form->pos(), QPoint(0, 0));
    }

    // With an on-screen keyboard the edited field rises just above it, also when
    // one field hands the editing to another; a background tap ends the editing.
    // Without one nothing moves.
    void editing_liftsAboveKeyboard_data() {
        QTest::addColumn<bool>("visitForm");
        QTest::addColumn<int>("keyboardTop"); // 0: none
        QTest::addColumn<QStringList>("fields");
        // The form's y position after each field takes the focus; negative values mean it was
        // lifted.
        QTest::addColumn<QList<int>>("heights");
        QTest::newRow("no keyboard") << false << 0 << QStringList{"Contact_number", "Details"}
                                     << QList<int>{0, 0};
        // The contact number's bottom lies 270 points down, the text's 390 (350 on the visit log).
        QTest::newRow("contact number") << false << 250 << QStringList{"Contact_number"} << QList<int>{-30};
        // The lift is the field's bottom minus the keyboard's top plus a gap of 10, or nothing if
        // the field already fits. The text gives 350 - 300 + 10 = 60; the fields before and after
        // it lie high enough for 0.
        QTest::newRow("contact, then text, then number")
            << true << 300 << QStringList{"Contact", "Details", "user_number"} << QList<int>{0, -60, 0};
        // The same text field reaches lower on the work log: 390 - 300 + 10 = 100.
        QTest::newRow("text of the work log") << false << 300 << QStringList{"Details"} << QList<int>{-100};
    }
    void editing_liftsAboveKeyboard() {
        QFETCH(bool, visitForm);
        QFETCH(int, keyboardTop);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, heights);
        if (keyboardTop > 0) {
            KeyboardLift::setKeyboardForTests(QRectF(0, keyboardTop, 968, 698 - keyboardTop));
        }
        AddWorkLogViewController* form = openForm(visitForm);
        // Focus events reach a widget only in the active window, and the lift hangs on them.
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        QCOMPARE(form->pos(), QPoint(0, 0));
        // The rows name the fields by text because no form exists yet when the data are built.
        const QHash<QString, QWidget*> edits{{"user_number", form->user_number},
                                             {"Contact", form->Contact},
                                             {"Contact_number", form->Contact_number},
                                             {"Details", form->Details}};
        for (int index = 0; index < fields.size(); ++index) {
            edits.value(fields.at(index))->setFocus();
            // Compared without waiting: the lift has to follow the focus change at once, and
            // moving from one field to the next must not add the old lift to the new one.
            QCOMPARE(form->pos(), QPoint(0, heights.at(index)));
        }
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(10, 600));
        QTRY_COMPARE(form->pos(), QPoint(0, 0));
        QVERIFY(!edits.value(fields.last())->hasFocus());
    }

    // A right swipe over the background closes the form like "取消"; a short or
    // steep drag does not. A field being edited gives up its lift first.
    void swipeCloses_data() {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("visitForm");
        QTest::newRow("mouse, work log") << false << false;
        QTest::newRow("touch, visit log") << true << true;
    }
    void swipeCloses() {
        QFETCH(bool, touch);
        QFETCH(bool, visitForm);
        KeyboardLift::setKeyboardForTests(QRectF(0, 200, 968, 498));
        AddWorkLogViewController* form = openForm(visitForm);
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        // Neither drag may close the form: the first is level but only 140 points long, the second
        // goes 290 to the right but also 200 up.
        swipe(form, QPoint(10, 600), QPoint(150, 600), touch);
        swipe(form, QPoint(10, 600), QPoint(300, 400), touch);
        QCOMPARE(form->pos(), QPoint(0, 0));
        form->Contact_number->setFocus();
        // The contact number's bottom at 270 and the keyboard's top at 200 give 270 - 200 + 10 =
        // 80.
        QCOMPARE(form->pos(), QPoint(0, -80));
        // A shielded list takes no input, so the closing swipe has to wait for the shield to go.
        QTRY_VERIFY(!LoadRoad::isShielded(form->parentWidget()));
        swipe(form, QPoint(10, 600), QPoint(400, 620), touch);
        // An x of 1024 lies beyond the stage's width of 968, so the form is out of sight. The y of
        // 0 shows that the lift was taken back and not carried along.
        QTRY_COMPARE(form->geometry(), QRect(1024, 0, form->width(), form->height()));
        QVERIFY(!form->Contact_number->hasFocus());
    }

    // Closing while a field is edited leaves no lift behind for the next opening.
    void closeWhileEditing() {
        KeyboardLift::setKeyboardForTests(QRectF(0, 200, 968, 498));
        MyWorkLogViewController* screen = openList();
        AddWorkLogViewController* form = openForm(false, screen);
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        form->Details->setFocus();
        QVERIFY(form->pos().y() < 0);
        form->canel();
        QCOMPARE(form->pos(), QPoint(1024, 0));
        // Opens the same form object again, so a lift left over from the closing would show in its
        // position.
        screen->creatNormalLog();
        QCOMPARE(form->pos(), QPoint(0, 0));
        form->Contact_number->setFocus();
        // The full 80 again, measured from an unlifted form; a remembered lift would give another
        // value.
        QCOMPARE(form->pos(), QPoint(0, -80));
    }

private:
    static QString album() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

    static void swipe(QWidget* view, const QPoint& from, const QPoint& to, bool touch) {
        if (touch) {
            // Created once and kept, so that later swipes reuse the same touch device.
            static QPointingDevice* device = QTest::createTouchDevice();
            // Each sequence is sent when its temporary object is destroyed at the end of the
            // statement. The three statements therefore give three events, where one chained call
            // would give a single event.
            QTest::touchEvent(view, device).press(0, from);
            QTest::touchEvent(view, device).move(0, to);
            QTest::touchEvent(view, device).release(0, to);
        } else {
            QTest::mousePress(view, Qt::LeftButton, {}, from);
            QTest::mouseMove(view, to);
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        }
    }

    // Sets just what the checks before sending ask for; customer and contact stay empty. The two
    // blanks in the text are deliberate, as the exact request looks for both.
    static void fill(AddWorkLogViewController* form) {
        form->time->setText(QStringLiteral("2026-12-12"));
        form->button_sx->setText(AddWorkLogViewController::dayPartPrefix() + QStringLiteral("下午"));
        form->user_number->setText(QStringLiteral("13951700001"));
        form->Details->setPlainText(QStringLiteral("上门  走访"));
    }

    // The fields, the customer and contact filled by the lookup.
    void fillWithLookup(AddWorkLogViewController* form) {
        fill(form);
        form->Inquiryuser();
        QTRY_COMPARE(form->Contact->text(), QStringLiteral("王建国"));
        // Drops the lookup's own requests, so that a test counts only what it causes afterwards.
        env.server().clearRequests();
    }

    static void choosePhoto(AddWorkLogViewController* form) {
        // Must be set before addPhoto, which then takes this file instead of waiting for a user's
        // choice. The form's image_name is filled later, hence the wait.
        ImagePicker::setChosenFileForTests(
            QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261203102245.jpg")));
        form->addPhoto();
        QTRY_VERIFY(!form->image_name.isEmpty());
    }

    static void waitForFix() {
        // When the time runs out, the macro notes the failure and returns from this helper only;
        // the calling test goes on to its next line.
        QTRY_VERIFY(PositionSource::lastKnown() && PositionSource::lastKnown()->isFresh());
    }

    QByteArray queryOf(const QByteArray& type) const {
        // The closing "&" makes the type match as a whole, so a longer type with the same
        // beginning is not taken for it. Tests read an empty result as "not sent".
        return env.queryStartingWith(QStringLiteral("JSONArchive"), "sType=ios&QType=" + type + "&");
    }

    AddWorkLogViewController* openForm(bool visitForm, MyWorkLogViewController* screen = nullptr) {
        // A test that needs the list itself passes in its own; otherwise one is opened here. The
        // visit form is returned as its base type, so tests that need its extra members cast it
        // back.
        if (!screen) {
            screen = openList();
        }
        if (visitForm) {
            screen->creatInterviewLog();
            return screen->visitLogForm();
        }
        screen->creatNormalLog();
        return screen->workLogForm();
    }

    MyWorkLogViewController* openList() {
        auto* screen = new MyWorkLogViewController(stage.get());
        // The stage is already visible, and a child added to a visible parent stays hidden until
        // it is shown itself.
        screen->show();
        // The list takes no input until its first page is there.
        if (!QTest::qWaitFor([screen] {
                return !LoadRoad::isLoading(screen, PagingState::kind()) && !LoadRoad::isShielded(screen);
            })) {
            // Only a warning, because the function returns a value and the checking macros leave
            // by a plain return.
            qWarning("the list's first page did not come");
        }
        // The list has loaded its first page by now; clearing the record keeps its requests out of
        // the tests' counts.
        env.server().clearRequests();
        return screen;
    }

    // Declared before the stage, so it is destroyed after it, and widgets still alive at the end
    // go before the server they talk to.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(LogFormsTest)
#include "tst_logforms.moc"
