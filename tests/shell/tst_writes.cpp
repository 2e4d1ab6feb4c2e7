/*
 * Runs a table of server writes through one data-driven test. Each row gives the servlet and query
 * type to expect, a function that opens and fills the screen, and the action that sends the write.
 * The test lets the screen finish its own loads, blocks the worker pool, performs the action,
 * deletes the screen and only then frees the pool, after which it counts what arrived at the
 * sample server. Settings, alerts, the pool and the server's request list are shared, so they are
 * brought to a known state before the action. Whatever needs a load has to happen in the opener,
 * as nothing can load while the pool is blocked.
 */
#include "PoolBlocker.h"
#include "TestEnvironment.h"

#include "CustomerCardEdit.h"
#include "core/PhotoUpload.h"
#include "customers/CustViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "knowledge/AddInfoViewController.h"
#include "knowledge/AddMyShareViewController.h"
#include "knowledge/MyInfoViewController.h"
#include "knowledge/MyShareDetailViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"
#include "platform/ImagePicker.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/PositionSource.h"
#include "platform/SettingsStore.h"
#include "platform/WorkerPool.h"
#include "sales/AddBusinessViewController.h"
#include "sales/OpportunitiesToFollowUpCell.h"
#include "sales/OpportunitiesToFollowUpViewController.h"
#include "session/DoFeedbackController.h"
#include "widgets/tables/PagingState.h"
#include "work/AddMyWorkController.h"
#include "work/AddWorkInterviewLogViewController.h"
#include "work/MyWorkLogViewController.h"
#include "work/MyWorkViewController.h"
#include "work/ReassignViewController.h"
#include "work/ReplyViewController.h"
#include "work/WorkOrderRows.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

bool poolIdle() {
    // The queue is read first: work taken from it between two reads is counted as busy by then.
    return WorkerPool::queuedCount() == 0 && WorkerPool::busyCount() == 0 && WorkerPool::writesPending() == 0;
}

// Waits until the screen's own loads are done and it takes input again.
bool settled(QWidget* screen) {
    // An idle pool is not enough, since a screen can still be shielded from input after its load
    // has ended. The wait keeps the event loop running and returns false when it times out.
    return QTest::qWaitFor([screen] { return poolIdle() && !LoadRoad::isShielded(screen); });
}

// Relative to the fixtures folder; the log form and the market information form both take this
// picture.
const char kPhoto[] = "static/appup/upload/nj/dWorkDiary/qorl20261203102245.jpg";

} // namespace

// Every request that changes something on the server, taken by the user on its
// real screen while the pool is busy, reaches the sample server exactly once
// although the screen goes right after the action, before the request could
// start. Only the answer is lost with the screen.
class WritesTest : public QObject {
    Q_OBJECT

    // One write: how its screen is opened and made ready, the user's action that
    // sends it, and the request that must arrive.
    struct Write {
        using Open = std::function<QWidget*(WritesTest*)>;
        using Act = std::function<void(WritesTest*, QWidget*)>;
        // Needed by QMap::value, which returns a default-made Write for an unknown name.
        Write() = default;
        // Lets the table below use plain literals. The names are read as Latin-1, and most rows
        // leave out the photo count and the mark.
        Write(const char* servletName, const char* typeName, Open opener, Act action, int photoPairs = 0,
              const char* markKey = "")
            : servlet(QString::fromLatin1(servletName)), type(QString::fromLatin1(typeName)),
              open(std::move(opener)), act(std::move(action)), uploads(photoPairs),
              mark(QString::fromLatin1(markKey)) {}

        QString servlet;
        // Many writes go to the same servlet, so only servlet and type together identify one.
        QString type;
        Open open; // the screen, its own loads done
        // Runs while the pool is blocked, so it must not wait for a load; everything it needs has
        // to be on the screen already.
        Act act;
        int uploads = 0; // photo pairs posted with it
        QString mark;    // a settings key the write leaves once it went out ("" for none)
    };

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        Pause::setScale(0);
        QJsonArray session = TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025");
        QJsonObject record = session.at(0).toObject();
        record.insert(QStringLiteral("staffName"), QStringLiteral("周明"));
        // The object taken from the array is a copy, so the changed record has to be put back
        // before the session is stored.
        session[0] = record;
        TestEnvironment::storeSession(session);
        // Photos kept by an earlier row are cleared away, so each row starts with an empty folder.
        QDir(PhotoUpload::documentsFolder()).removeRecursively();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
        // Work still under way from before is allowed to end here, so it cannot be mistaken for
        // that of the coming row.
        QTRY_VERIFY(poolIdle());
    }
    void cleanup() {
        stage.reset();
        // The chosen file is kept outside the test object, so without this the next row would
        // still find it set.
        ImagePicker::setChosenFileForTests(QString());
        env.checkIgnoredParameters();
    }

    void write_reachesTheServerOnceWhenItsScreenGoes_data() {
        QTest::addColumn<QString>("write");
        // The names come from the map's keys, so rows run in key order and not in the order of the
        // table.
        for (const QString& name : writes().keys()) {
            QTest::newRow(name.toUtf8().constData()) << name;
        }
    }
    void write_reachesTheServerOnceWhenItsScreenGoes() {
        QFETCH(QString, write);
        // value() returns a copy, and binding it to a const reference keeps that copy alive until
        // the function ends.
        const Write& how = writes().value(write);
        // An opener returns null when its screen did not become ready in time, which the next
        // check turns into a failure.
        QPointer<QWidget> screen = how.open(this);
        QVERIFY(screen);
        QVERIFY(settled(screen));
        if (!how.mark.isEmpty()) {
            // Opening the screen may have left the key behind. Removing it makes its later
            // presence a sign of the write alone.
            SettingsStore::remove(how.mark);
        }
        // Has to come after the screen has settled; otherwise requests from its opening could
        // still arrive and be counted.
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        {
            // Keeps the pool occupied until the closing brace. The action, the deletion and the
            // check that nothing has arrived all have to stay inside this block.
            PoolBlocker busy;
            how.act(this, screen);
            // A failed check inside an action only returns from that action, so the failure has to
            // be asked for here to stop the test.
            QVERIFY(!QTest::currentTestFailed());
            // The write waits for a thread, and its screen goes before one is free.
            QTRY_VERIFY(WorkerPool::queuedCount() > 0);
            // Deleted directly and not through deleteLater, so the screen is certainly gone before
            // the pool is freed.
            delete screen.data();
            // Nothing may have arrived yet, which confirms that the write was still waiting when
            // its screen was deleted.
            QCOMPARE(sent(how), 0);
            if (!how.mark.isEmpty()) {
                QVERIFY(!SettingsStore::contains(how.mark)); // not before the write went out
            }
        }
        QTRY_COMPARE(sent(how), 1);
        QTRY_VERIFY(poolIdle());
        // Counted a second time once the pool is idle. The wait above ends at the first arrival,
        // so a duplicate sent later would show up only here.
        QCOMPARE(sent(how), 1);
        // Checked for every row, so a write without a photo must not post one either.
        QCOMPARE(int(env.server().requests(QStringLiteral("uploadHttpServlet")).size()), how.uploads);
        if (!how.mark.isEmpty()) {
            // The mark has to appear although the screen no longer exists, so setting it cannot
            // depend on the screen.
            QVERIFY(SettingsStore::contains(how.mark));
        }
    }

private:
    // Counts the requests to the write's servlet that carry its type. Others on the same servlet
    // are passed over: a QVisit does not count as an AWorkLog, although both go to JSONArchive.
    int sent(const Write& how) {
        int count = 0;
        for (const FakeServer::Request& request : env.server().requests(how.servlet)) {
            count += FakeServer::queryType(request.params) == how.type ? 1 : 0;
        }
        return count;
    }

    // Built once, on first use. Openers can be given as member functions because std::function
    // calls them on the WritesTest pointer it is passed; the static actions take that pointer as
    // an ordinary argument. A new write needs only a new row here, as the test rows are made from
    // the keys.
    static const QMap<QString, Write>& writes() {
        static const QMap<QString, Write> all = {
            {QStringLiteral("work order: flow update of a handed-on order"),
             {"JSONArchive", "UpdateMyWorkFLOW", &WritesTest::handedOnDetail,
              [](WritesTest*, QWidget* detail) { detail->show(); }, 0, "WorkRefresh"}},
            {QStringLiteral("work order: reply"),
             {"JSONArchive", "ReplyMyWork", [](WritesTest* t) { return t->actionForm(true); },
              &WritesTest::sendActionForm, 0, "WorkRefresh"}},
            {QStringLiteral("work order: reassignment"),
             {"JSONArchive", "ReassignMyWork", [](WritesTest* t) { return t->actionForm(false); },
              &WritesTest::sendActionForm}},
            {QStringLiteral("work order: new order"),
             {"JSONArchive", "addMyWork", &WritesTest::newOrder,
              [](WritesTest*, QWidget* form) {
                  static_cast<AddMyWorkController*>(form)->submitButton()->click();
              }}},
            {QStringLiteral("work log"),
             {"JSONArchive", "AWorkLog", [](WritesTest* t) { return t->logForm(false, false); },
              &WritesTest::sendLog}},
            {QStringLiteral("work log with a photo"),
             {"JSONArchive", "AWorkLog", [](WritesTest* t) { return t->logForm(false, true); },
              &WritesTest::sendLog, 1}},
            {QStringLiteral("visit log"),
             {"JSONArchive", "AWorkLog", [](WritesTest* t) { return t->logForm(true, false); },
              &WritesTest::sendLog}},
            {QStringLiteral("visit log: check-in"),
             {"JSONArchive", "QVisit", [](WritesTest* t) { return t->logForm(true, false); },
              [](WritesTest*, QWidget* form) {
                  // Uses the same form as the visit log but another button, so the form's fields
                  // are not submitted and the type expected is QVisit.
                  static_cast<AddWorkInterviewLogViewController*>(form)->button_location->click();
              }}},
            {QStringLiteral("customer card: name"),
             {"JSONCust", "UCustName", &WritesTest::customerCard,
              [](WritesTest*, QWidget* card) {
                  // The three customer card writes share one opener and differ in the number and
                  // in the fields, each given by name with its new value.
                  editCustomerCard(static_cast<CustViewController*>(card), 30011, {{"myText", "远航软件"}});
              }}},
            {QStringLiteral("customer card: address"),
             {"JSONCust", "UCustAddr", &WritesTest::customerCard,
              [](WritesTest*, QWidget* card) {
                  editCustomerCard(static_cast<CustViewController*>(card), 30012,
                                   {{"addressText", "江东中路9号"}});
              }}},
            {QStringLiteral("customer card: contact"),
             {"JSONCust", "UCustRela", &WritesTest::customerCard,
              [](WritesTest*, QWidget* card) {
                  editCustomerCard(
                      static_cast<CustViewController*>(card), 30013,
                      {{"ContactName", "戴志强"}, {"ContactOffice", "025-8456"}, {"ContactMobile", "139"}});
              }}},
            {QStringLiteral("room wall: building claimed"),
             {"JSONGrid", "AGridH", &WritesTest::claimScreen,
              [](WritesTest*, QWidget* claim) {
                  // The claim screen's methods are called directly here. They rely on claimScreen
                  // having already found the user.
                  static_cast<UnclaimedUserViewController*>(claim)->UnclaimedBuilding();
              }}},
            {QStringLiteral("room wall: room claimed"),
             {"JSONGrid", "AGridR", &WritesTest::claimScreen,
              [](WritesTest*, QWidget* claim) {
                  static_cast<UnclaimedUserViewController*>(claim)->UnclaimedRoom();
              }}},
            {QStringLiteral("room wall: room state changed"),
             {"JSONGrid", "AState", &WritesTest::claimScreen,
              [](WritesTest*, QWidget* claim) {
                  auto* screen = static_cast<UnclaimedUserViewController*>(claim);
                  // The new state has to be set first, since changeRoomStatus takes no argument.
                  screen->state = QStringLiteral("-2");
                  screen->changeRoomStatus();
              }}},
            {QStringLiteral("opportunity: new"),
             {"IProjectMsg", "saveProject", [](WritesTest* t) { return t->opportunityForm(false); },
              [](WritesTest*, QWidget* form) {
                  static_cast<AddBusinessViewController*>(form)->submitButton->click();
              }}},
            {QStringLiteral("opportunity: changed"),
             {"IProjectMsg", "updateProject", [](WritesTest* t) { return t->opportunityForm(true); },
              [](WritesTest*, QWidget* form) {
                  // The same button as for a new opportunity; how the form was opened decides
                  // whether saveProject or updateProject goes out.
                  static_cast<AddBusinessViewController*>(form)->submitButton->click();
              }}},
            {QStringLiteral("opportunity: removed"),
             {"IProjectMsg", "deleteProject", &WritesTest::opportunities, &WritesTest::removeOpportunity}},
            {QStringLiteral("feedback"),
             {"JSONData", "AProblem",
              [](WritesTest* t) -> QWidget* {
                  auto* form = new DoFeedbackController(t->stage.get());
                  form->show();
                  return form;
              },
              [](WritesTest*, QWidget* screen) {
                  auto* form = static_cast<DoFeedbackController*>(screen);
                  // The text has to be in place before the click, because the form is submitted as
                  // it stands.
                  form->desc->setPlainText(QStringLiteral("map view is slow"));
                  form->submitButton->click();
              }}},
            {QStringLiteral("shared note: new"),
             {"JSONOperHomePage", "insertMyShare",
              [](WritesTest* t) -> QWidget* {
                  auto* form = new AddMyShareViewController(t->stage.get());
                  form->show();
                  return form;
              },
              [](WritesTest*, QWidget* screen) {
                  auto* form = static_cast<AddMyShareViewController*>(screen);
                  form->titleText->setText(QStringLiteral("排班"));
                  // The recipient, a display text and an id, is handed straight to the form
                  // without opening a screen to choose from.
                  form->returnData({QStringLiteral("赵敏（网格经理）"), QStringLiteral("M3101")});
                  form->submitButton->click();
              }}},
            {QStringLiteral("shared note: viewed"),
             {"JSONOperHomePage", "updateMyShareInfo",
              [](WritesTest* t) -> QWidget* {
                  auto* note = new MyShareDetailViewController(t->stage.get());
                  // The note is filled but left hidden. Showing it is the action, so its request
                  // cannot go out before the pool is blocked.
                  note->setData(QJsonObject{{"id", "N9"}, {"title", "排班"}, {"isCheck", "0"}});
                  return note;
              },
              [](WritesTest*, QWidget* note) { note->show(); }}},
            {QStringLiteral("market information"),
             {"JSONArchive", "QInfoA", [](WritesTest* t) { return t->marketInfo(false); },
              &WritesTest::sendMarketInfo}},
            {QStringLiteral("market information with a photo"),
             {"JSONArchive", "QInfoA", [](WritesTest* t) { return t->marketInfo(true); },
              &WritesTest::sendMarketInfo, 1}},
        };
        return all;
    }

    // ---- the screens, ready for the user's action

    QWidget* handedOnDetail() {
        // The hand-over has to be stored before the detail is shown, because that is how the order
        // reaches it; the constructor is given only its parent.
        WorkOrderHandOver::store(QStringLiteral("W70020002"), QStringLiteral("2"), QStringLiteral("F20002"));
        auto* detail = new MyWorkViewController(stage.get());
        detail->setGeometry(290, 0, MyWorkViewController::kWidth, MyWorkViewController::kHeight);
        return detail; // opening it is the action
    }

    // Opens the reply form or the reassignment form, which share the base class WorkActionForm,
    // and fills in what both need. The order's settings are written before the form is created.
    QWidget* actionForm(bool reply) {
        SettingsStore::setString(QStringLiteral("KworkFlowId"), QStringLiteral("WF1"));
        SettingsStore::setString(QStringLiteral("auditFlag"), QStringLiteral("1"));
        SettingsStore::setString(QStringLiteral("workIdKey"), QStringLiteral("W70020001"));
        WorkActionForm* form = reply ? static_cast<WorkActionForm*>(new ReplyViewController(stage.get()))
                                     : new ReassignViewController(stage.get());
        form->show();
        if (!reply) {
            // Only a reassignment names a person to receive the order, so the reply form goes
            // without it.
            form->textField()->setText(QStringLiteral("M2602"));
        }
        form->choiceButton()->click();
        // The choice is made in an alert that has to be up as soon as the button was clicked; its
        // second button, index 1, is pressed.
        AlertPresenter::current()->press(1);
        form->detail()->setPlainText(QStringLiteral("已 处理"));
        return form;
    }

    static void sendActionForm(WritesTest*, QWidget* form) {
        static_cast<WorkActionForm*>(form)->submitButton()->click();
    }

    QWidget* newOrder() {
        auto* form = new AddMyWorkController(stage.get());
        form->show();
        form->workTitle()->setText(QStringLiteral("宽带 提速"));
        // The second list is not tried when the first one failed. The null result then fails the
        // test at its first check of the screen.
        if (!pick(form, form->serveTypeButton(), 1) || !pick(form, form->workTypeButton(), 0)) {
            return nullptr;
        }
        // No date is chosen by hand: the picker is opened and closed again, and the order is
        // submitted with what that leaves in the form.
        form->datepickershow();
        form->datePicker()->dismiss();
        form->workContent()->setPlainText(QStringLiteral("上门 核实"));
        form->sendManager()->setText(QStringLiteral("M2602"));
        return form;
    }

    // Chooses a row from the popover that the button opens. It waits until the popover is up and
    // its table has more than row entries, so row 1 needs at least two. Returns false when that
    // does not happen in time.
    bool pick(AddMyWorkController* form, QPushButton* button, int row) {
        button->click();
        if (!QTest::qWaitFor([form, row] {
                return form->popover() && form->popover()->isPresented() &&
                       form->tableshow()->numberOfRows(0) > row;
            })) {
            return false;
        }
        form->tableViewDidSelectRowAtIndexPath(row);
        // Closed before the next pick. Otherwise that one could find this popover still presented
        // and choose from the wrong list.
        form->popover()->dismiss();
        return true;
    }

    // Opens the form through the log list, as a user would, and returns it as the base class both
    // kinds share. Null means that the list, the photo or the position was not ready in time.
    QWidget* logForm(bool visit, bool photo) {
        auto* list = new MyWorkLogViewController(stage.get());
        list->show();
        if (!settled(list)) {
            return nullptr;
        }
        AddWorkLogViewController* form = nullptr;
        if (visit) {
            list->creatInterviewLog();
            form = list->visitLogForm();
        } else {
            list->creatNormalLog();
            form = list->workLogForm();
        }
        form->time->setText(QStringLiteral("2026-12-12"));
        form->user_number->setText(QStringLiteral("13951700001"));
        form->Details->setPlainText(QStringLiteral("上门  走访"));
        if (photo) {
            // The file has to be set before addPhoto, which then takes it as the user's choice.
            ImagePicker::setChosenFileForTests(QDir(QStringLiteral(QUENDRA_FIXTURES_DIR)).filePath(kPhoto));
            form->addPhoto();
            // The picture is not there at once. sendLog looks at image_name to decide whether a
            // question follows, so the form must not be returned earlier.
            if (!QTest::qWaitFor([form] { return !form->image_name.isEmpty(); })) {
                return nullptr;
            }
        }
        // Only visits need a position. The form is held back until a fresh one is known, since
        // waiting during the action is no longer possible.
        if (visit && !QTest::qWaitFor([] {
                const auto fix = PositionSource::lastKnown();
                return fix && fix->isFresh();
            })) {
            return nullptr;
        }
        return form;
    }

    static void sendLog(WritesTest*, QWidget* screen) {
        auto* form = static_cast<AddWorkLogViewController*>(screen);
        // Read before the click, so nothing the submission does to the form can change the branch
        // taken below.
        const bool photo = !form->image_name.isEmpty();
        form->submitButton->click();
        if (!photo) {
            // Without a photo the form asks first and sends only after this answer. The failure of
            // a check here is picked up by the test through currentTestFailed.
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
        }
    }

    QWidget* customerCard() {
        // Names the customer and has to be written before the card is shown.
        SettingsStore::setString(QStringLiteral("custIdKey"), QStringLiteral("KH-NJ-0031"));
        auto* card = new CustViewController(stage.get());
        card->move(290, 0);
        card->show();
        return card;
    }

    QWidget* claimScreen() {
        // These settings tell the claim screen which grid, building and room it is about, so they
        // come before its creation.
        SettingsStore::setString(QStringLiteral("gridIdKey"), QStringLiteral("G880100"));
        SettingsStore::setString(QStringLiteral("gridLabelName"), QStringLiteral("鼓楼花园"));
        SettingsStore::setString(QStringLiteral("buildingId"), QStringLiteral("B001"));
        SettingsStore::setString(QStringLiteral("buildingName"), QStringLiteral("1号楼"));
        SettingsStore::setString(QStringLiteral("tenementId"), QStringLiteral("102"));
        SettingsStore::setString(QStringLiteral("cellNo"), QStringLiteral("2"));
        auto* claim = new UnclaimedUserViewController(stage.get());
        claim->show();
        if (!settled(claim)) {
            return nullptr;
        }
        claim->NumberText->setText(QStringLiteral("18912345678"));
        claim->searchUser();
        // The search needs a free pool, so its answer is awaited here, before the test blocks it.
        // The name expected belongs to the number typed above.
        if (!QTest::qWaitFor([claim] { return claim->UserText->text() == QStringLiteral("蒋文"); })) {
            return nullptr;
        }
        return claim;
    }

    QWidget* opportunityForm(bool modify) {
        auto* form = new AddBusinessViewController(stage.get());
        if (modify) {
            // Mode and record have to be set before the form is shown, as showing it starts the
            // load that fills the fields.
            form->setOrigntype(QStringLiteral("modify"));
            form->setDicData(QJsonObject{{"projId", "7001"}, {"projTypeName", "本地网"}});
            form->show();
            // A filled contact field shows that the loaded record has arrived, so the change is
            // not submitted from a half-empty form.
            if (!QTest::qWaitFor([form] { return form->findtext->text() == QStringLiteral("李红"); })) {
                return nullptr;
            }
            return form;
        }
        form->show();
        // A new opportunity has nothing to load, so its fields are filled by hand before the
        // button is used.
        const QList<QPair<QLineEdit*, QString>> required{
            {form->custnametext, QStringLiteral("南京紫金山通信设备有限公司")},
            {form->findtext, QStringLiteral("李红")},
            {form->tradetext, QStringLiteral("综合医院")},
            {form->rangetext, QStringLiteral("本地网")},
            {form->starttext, QStringLiteral("2026-12-01")},
            {form->endtimetext, QStringLiteral("2027-03-01")},
            {form->gridtext, QStringLiteral("鼓楼花园")},
            {form->teamtext, QStringLiteral("政企三部")},
        };
        for (const auto& [field, text] : required) {
            field->setText(text);
        }
        return form;
    }

    QWidget* opportunities() {
        auto* list = new OpportunitiesToFollowUpViewController(stage.get());
        list->show();
        list->searchText->setText(QStringLiteral("医院"));
        list->search->click();
        // The removal works on row 2, the third one, so at least three rows have to be there.
        if (!QTest::qWaitFor([list] { return list->rowCount() > 2; })) {
            return nullptr;
        }
        return list;
    }

    static void removeOpportunity(WritesTest*, QWidget* screen) {
        auto* list = static_cast<OpportunitiesToFollowUpViewController*>(screen);
        auto* cell = static_cast<OpportunitiesToFollowUpCell*>(list->pulltable()->cellForRow({0, 2}));
        // The static cast passes null on unchanged, so a row without a cell fails here and not at
        // the click.
        QVERIFY(cell);
        cell->dele->click();
        // The removal is sent only after the question is confirmed. The first half of the
        // condition keeps a missing alert from being used.
        QVERIFY(AlertPresenter::current() && AlertPresenter::current()->pressButton(QStringLiteral("是")));
    }

    QWidget* marketInfo(bool photo) {
        auto* list = new MyInfoViewController(stage.get());
        list->move(285, -1);
        list->show();
        if (!settled(list)) {
            return nullptr;
        }
        list->addInfo();
        AddInfoViewController* form = list->formPanel();
        // The panel starts loads of its own, so it has to settle separately from the list that
        // opened it.
        if (!form || !settled(form)) {
            return nullptr;
        }
        form->infoName->setText(QStringLiteral("校园卡"));
        form->auditButton->click();
        // Answers the alert opened by the audit button with its first entry, index 0.
        AlertPresenter::current()->press(0);
        if (photo) {
            ImagePicker::setChosenFileForTests(QDir(QStringLiteral(QUENDRA_FIXTURES_DIR)).filePath(kPhoto));
            form->pictureButton->click();
            // The picture button first asks where the picture comes from. This answer leads to the
            // picker, which takes the file set above.
            AlertPresenter::current()->pressButton(QStringLiteral("浏览照片"));
            if (!QTest::qWaitFor([form] { return !form->image_name.isEmpty(); })) {
                return nullptr;
            }
        }
        return form;
    }

    static void sendMarketInfo(WritesTest*, QWidget* screen) {
        auto* form = static_cast<AddInfoViewController*>(screen);
        // Works like sendLog: a form with a photo is sent by the click alone, one without it asks
        // for confirmation first.
        const bool photo = !form->image_name.isEmpty();
        form->submitButton->click();
        if (!photo) {
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
        }
    }

    // Declared before the stage, so it is destroyed after it and outlives any screen still on the
    // stage.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(WritesTest)
#include "tst_writes.moc"
