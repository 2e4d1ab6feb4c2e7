#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "core/SettingsKeys.h"
#include "platform/ImagePicker.h"
#include "platform/LoadRoad.h"
#include "platform/PositionSource.h"
#include "platform/SettingsStore.h"
#include "work/AddWorkInterviewLogViewController.h"
#include "work/MyWorkLogCell.h"
#include "work/MyWorkLogViewController.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

// The work-log list against the sample server: pages, thumbnails and the full photo.
class WorkLogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        env.server().clearRequests();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
    }
    void cleanup() { stage.reset(); }

    // Page 1 replaces, page 2 appends (a null contact reads as empty), an empty page ends the list.
    void list_pagesAppendUntilEmpty() {
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        QCOMPARE(env.query(QStringLiteral("JSONArchive")),
                 withLogSuffix("sType=ios&QType=QWorkLogL&latnId=025&pageNum=1&managerId=M2501"));
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_COMPARE(screen->names().size(), 6);
        QCOMPARE(screen->contacts().last(), QString());
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_VERIFY(screen->tableView()->reachedTheEnd());
        QCOMPARE(screen->names().size(), 6);
        QCOMPARE(screen->pageNumber(), 3);
    }

    void list_failedPageKeepsRows() {
        env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QWorkLogL"),
                              FakeServer::Fault::Http500, {{QStringLiteral("pageNum"), QStringLiteral("2")}});
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        QCOMPARE(screen->names().size(), 5);
        QVERIFY(!screen->tableView()->reachedTheEnd());
    }

    // Thumbnail, else the full picture, else the inert placeholder.
    void thumbnails_fallBack_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("thumbnail") << 0 << QSize(200, 245) << true;
        QTest::newRow("full picture only") << 2 << QSize(300, 400) << true;
        QTest::newRow("log without photo") << 3 << QSize() << false;
    }
    void thumbnails_fallBack() {
        QFETCH(int, row);
        QFETCH(QSize, size);
        QFETCH(bool, opens);
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->setContentOffset(QPointF(0, row * MyWorkLogViewController::kRowHeight));
        QTRY_VERIFY(screen->thumbnailReady(row));
        QCOMPARE(screen->thumbnailOpens(row), opens);
        if (size.isValid()) {
            QCOMPARE(screen->thumbnail(row).size(), size);
        }
        QVERIFY(!screen->thumbnail(row).isNull());
        screen->singTap(row);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, QStringLiteral("photo")));
        QCOMPARE(screen->photoView() != nullptr, opens);
    }

    // A failed lookup leaves the placeholder; a row is looked up once however often its cell is asked for.
    void thumbnails_fetchedOnceAndFailureIsPlaceholder() {
        env.server().setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"), 300);
        env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"),
                              FakeServer::Fault::Http500,
                              {{QStringLiteral("serialId"), QStringLiteral("WL20261201001")}});
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->reloadData();
        screen->tableView()->reloadData();
        QTRY_VERIFY(screen->thumbnailReady(0) && screen->thumbnailReady(1));
        QVERIFY(!screen->thumbnailOpens(0));
        QVERIFY(screen->thumbnailOpens(1));
        int lookups = 0;
        for (const FakeServer::Request& request : env.server().requests(QStringLiteral("JSONArchive"))) {
            lookups += request.param(QStringLiteral("serialId")) == QLatin1String("WL20261202002") ? 1 : 0;
        }
        QCOMPARE(lookups, 1);
    }

    void photoLayout_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QPoint>("close");
        QTest::newRow("taller than the screen")
            << QSize(560, 768) << QSize(560, 788) << QPoint(477, 419) << QPoint(757, 35);
        QTest::newRow("fits") << QSize(300, 400) << QSize(300, 420) << QPoint(477, 349) << QPoint(627, 149);
    }
    void photoLayout() {
        QFETCH(QSize, picture);
        QFETCH(QSize, content);
        QFETCH(QPoint, centre);
        QFETCH(QPoint, close);
        const auto layout = MyWorkLogViewController::photoLayout(picture, QSize(954, 698));
        QCOMPARE(layout.contentSize, content);
        QCOMPARE(layout.pictureCentre, centre);
        QCOMPARE(layout.closeCentre, close);
    }

    void photo_opensAndCloses() {
        MyWorkLogViewController* screen = open();
        QTRY_VERIFY(screen->thumbnailOpens(0));
        screen->singTap(0);
        QTRY_VERIFY(screen->photoView());
        QCOMPARE(screen->photoView()->parentWidget(), stage.get());
        QCOMPARE(screen->photoView()->picture->size(), QSize(560, 768));
        screen->photoView()->button->click();
        QTRY_VERIFY(!screen->photoView());
    }

    // The checks run in order; with all filled and no photo the form asks before sending.
    void form_checksRunInOrder_data() {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        QTest::newRow("no date") << 0 << "填写日期不能为空！";
        QTest::newRow("no number") << 1 << "用户号码不能为空！";
        QTest::newRow("no text") << 2 << "日志明细不能为空！";
        QTest::newRow("no photo") << 3 << "没有上传图片，是否继续？";
    }
    void form_checksRunInOrder() {
        QFETCH(int, filled);
        QFETCH(QString, message);
        AddWorkLogViewController* form = openWorkForm();
        form->time->setText(filled >= 1 ? QStringLiteral("2026-12-12") : QString());
        form->user_number->setText(filled >= 2 ? QStringLiteral("13951700001") : QString());
        form->Details->setPlainText(filled >= 3 ? QStringLiteral("上门 走访") : QString());
        form->Submit();
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), message);
        QVERIFY(env.server().requests(QStringLiteral("JSONArchive")).size() <= 1); // the list's page only
    }

    // "是" sends the log on the short-suffix road with the empty photo's path; an
    // accepted log closes the form and the next press makes a fresh one.
    void form_withoutPhoto() {
        MyWorkLogViewController* screen = open();
        AddWorkLogViewController* form = openWorkForm(screen);
        fill(form);
        form->Submit();
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
        QTRY_VERIFY(!queryOf(QStringLiteral("AWorkLog")).isEmpty());
        const QByteArray query = queryOf(QStringLiteral("AWorkLog"));
        QVERIFY2(query.contains("workTime=" + escaped(QStringLiteral("下午")) + "&"), query);
        QVERIFY2(query.contains("workDetail=" + escaped(QStringLiteral("上门")) + "%20%20" +
                                escaped(QStringLiteral("走访"))),
                 query);
        QVERIFY2(query.contains("&filePath=/nj/dWorkDiary/qorl&"), query);
        QVERIFY2(query.endsWith("&logLatnId=025&sysVersion=1.0&terminalType=ipad") &&
                     !query.contains("queryAreaId"),
                 query);
        QTRY_COMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(),
                     QStringLiteral("日志提交成功！"));
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("确定")));
        QTRY_VERIFY(!screen->workLogForm() || screen->workLogForm()->parentWidget() != screen);
        QCOMPARE(SettingsStore::string(SettingsKey::worklog), QStringLiteral("sumbit"));
        QVERIFY(env.server().requests(QStringLiteral("uploadHttpServlet")).isEmpty());
        screen->creatNormalLog();
        QVERIFY(screen->workLogForm()->Details->toPlainText().isEmpty());
    }

    // The photo is posted only after the log was accepted.
    void form_withPhotoUploadsAfterAcceptance_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("uploads");
        QTest::newRow("accepted") << "" << 1;
        QTest::newRow("refused") << "refused" << 0;
    }
    void form_withPhotoUploadsAfterAcceptance() {
        QFETCH(QString, variant);
        QFETCH(int, uploads);
        env.server().setVariant(QStringLiteral("AWorkLog"), variant);
        const QString file =
            QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261203102245.jpg"));
        ImagePicker::setChosenFileForTests(file);
        AddWorkLogViewController* form = openWorkForm();
        fill(form);
        form->addPhoto();
        QTRY_VERIFY(!form->image_name.isEmpty());
        form->Submit();
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20002);
        ImagePicker::setChosenFileForTests(QString());
        const QByteArray query = queryOf(QStringLiteral("AWorkLog"));
        QVERIFY2(query.contains("&filePath=/nj/dWorkDiary/" + form->image_name.toUtf8() + "&"), query);
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), uploads);
    }

    void form_lookup_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::newRow("known") << "13951700001" << false << ""
                               << "南京云栖数据有限公司";
        QTest::newRow("unknown") << "13900000000" << false << "用户名号码不存在"
                                 << "";
        QTest::newRow("no reply") << "13951700001" << true << "获取数据失败！"
                                  << "";
    }
    void form_lookup() {
        QFETCH(QString, number);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(QString, name);
        if (fails) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QCustBAccNbr"),
                                  FakeServer::Fault::Http500);
        }
        AddWorkLogViewController* form = openWorkForm();
        form->user_number->setText(number);
        form->Inquiryuser();
        QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("lookup")));
        QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(), message);
        QCOMPARE(form->user_name->text(), name);
    }

    // A check-in needs a fresh position; a failed check-in keeps the last result.
    void checkIn_data() {
        QTest::addColumn<bool>("located");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("visit");
        QTest::addColumn<QString>("message");
        QTest::newRow("visit known") << true << "" << false << "0"
                                     << "";
        QTest::newRow("visit unknown") << true << "notfound" << false << "1"
                                       << "";
        QTest::newRow("no position") << false << "" << false << "before"
                                     << "定位失败！";
        QTest::newRow("check-in failed") << true << "" << true << "before"
                                         << "获取数据失败！";
    }
    void checkIn() {
        QFETCH(bool, located);
        QFETCH(QString, variant);
        QFETCH(bool, fails);
        QFETCH(QString, visit);
        QFETCH(QString, message);
        PositionSource::setFixed(located ? std::optional<GeoPosition>(GeoPosition{
                                               32.041544, 118.767413, QDateTime::currentDateTime()})
                                         : std::nullopt);
        env.server().setVariant(QStringLiteral("QVisit"), variant);
        if (fails) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QVisit"),
                                  FakeServer::Fault::Drop);
        }
        MyWorkLogViewController* screen = open();
        screen->creatInterviewLog();
        AddWorkInterviewLogViewController* form = screen->visitLogForm();
        fill(form);
        form->visit = QStringLiteral("before");
        form->location_xy();
        QTRY_VERIFY(!LoadRoad::isLoading(form, QStringLiteral("check-in")));
        QCOMPARE(form->visit, visit);
        QCOMPARE(AlertPresenter::current() ? AlertPresenter::current()->message() : QString(), message);
        const QByteArray query = queryOf(QStringLiteral("QVisit"));
        QCOMPARE(query.isEmpty(), !located);
        if (located) {
            QVERIFY2(query.startsWith("sType=ios&QType=QVisit&X_Coordinate=118.767413&Y_Coordinate=32.041544&"
                                      "accNbr=13951700001&latnID=025&managerId=M2501&"),
                     query);
            QCOMPARE(form->location->text(), fails ? QString() : QStringLiteral("已经添加您的位置信息"));
        }
        PositionSource::setFixed(std::nullopt);
    }

    // Editing a text field lifts the form by the contact row's distance, the log
    // text lifts it to a fixed height; the end of editing brings it back, also
    // when one field hands the editing to another.
    void form_editingMoves_data() {
        QTest::addColumn<bool>("visitForm");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("heights");
        QTest::newRow("number") << false << QStringList{"user_number"} << QList<int>{-108};
        QTest::newRow("text") << false << QStringList{"Details"} << QList<int>{-200};
        QTest::newRow("contact, then text, then number")
            << true << QStringList{"Contact", "Details", "user_number"} << QList<int>{-108, -200, -108};
    }
    void form_editingMoves() {
        QFETCH(bool, visitForm);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, heights);
        AddWorkLogViewController* form = visitForm ? openVisitForm() : openWorkForm();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        QCOMPARE(form->pos(), QPoint(0, 0));
        const QHash<QString, QWidget*> edits{
            {"user_number", form->user_number}, {"Contact", form->Contact}, {"Details", form->Details}};
        for (int index = 0; index < fields.size(); ++index) {
            edits.value(fields.at(index))->setFocus();
            QCOMPARE(form->pos(), QPoint(0, heights.at(index)));
        }
        // A tap on the background ends the editing.
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(10, 600));
        QCOMPARE(form->pos(), QPoint(0, 0));
        QVERIFY(!edits.value(fields.last())->hasFocus());
    }

    // A right swipe over the background closes the form like "取消"; a short or
    // steep drag does not. A field being edited gives up its lift first.
    void form_swipeCloses_data() {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("visitForm");
        QTest::newRow("mouse, work log") << false << false;
        QTest::newRow("touch, visit log") << true << true;
    }
    void form_swipeCloses() {
        QFETCH(bool, touch);
        QFETCH(bool, visitForm);
        AddWorkLogViewController* form = visitForm ? openVisitForm() : openWorkForm();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        swipe(form, QPoint(10, 600), QPoint(150, 600), touch);
        swipe(form, QPoint(10, 600), QPoint(300, 400), touch);
        QCOMPARE(form->pos(), QPoint(0, 0));
        form->Contact_number->setFocus();
        QCOMPARE(form->pos(), QPoint(0, -108));
        swipe(form, QPoint(10, 600), QPoint(400, 620), touch);
        QCOMPARE(form->geometry(), QRect(1024, 0, form->width(), form->height()));
        QVERIFY(!form->Contact_number->hasFocus());
    }

    // Closing while a field is edited leaves no lift behind for the next opening.
    void form_closeWhileEditing() {
        MyWorkLogViewController* screen = open();
        AddWorkLogViewController* form = openWorkForm(screen);
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        form->Details->setFocus();
        form->canel();
        QCOMPARE(form->pos(), QPoint(1024, 0));
        screen->creatNormalLog();
        QCOMPARE(form->pos(), QPoint(0, 0));
        form->Contact->setFocus();
        QCOMPARE(form->pos(), QPoint(0, -108));
    }

private:
    static void swipe(QWidget* view, const QPoint& from, const QPoint& to, bool touch) {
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

    static void fill(AddWorkLogViewController* form) {
        form->time->setText(QStringLiteral("2026-12-12"));
        form->button_sx->setText(AddWorkLogViewController::dayPartPrefix() + QStringLiteral("下午"));
        form->user_number->setText(QStringLiteral("13951700001"));
        form->Details->setPlainText(QStringLiteral("上门  走访"));
    }

    QByteArray queryOf(const QString& type) const {
        return env.queryStartingWith(QStringLiteral("JSONArchive"), "sType=ios&QType=" + type.toUtf8() + "&");
    }

    AddWorkLogViewController* openWorkForm(MyWorkLogViewController* screen = nullptr) {
        if (!screen) {
            screen = open();
        }
        screen->creatNormalLog();
        return screen->workLogForm();
    }

    AddWorkInterviewLogViewController* openVisitForm() {
        MyWorkLogViewController* screen = open();
        screen->creatInterviewLog();
        return screen->visitLogForm();
    }

    MyWorkLogViewController* open() {
        auto* screen = new MyWorkLogViewController(stage.get());
        screen->show();
        return screen;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(WorkLogsTest)
#include "tst_worklogs.moc"
