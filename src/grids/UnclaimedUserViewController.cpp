/*
 * Runs a form that finds a subscriber by number, claims them for a building or a room, and changes
 * the state of that room. A button's slot checks its input and calls dataOnLoad, which copies what
 * the task needs, builds its requests and hands them to the load road; answered then takes the
 * replies back to the form, and endLoading closes each task. The building and room come from the
 * settings store, so they must be stored before an action starts. A claim needs a search first,
 * since that sets servID, and a state change needs a state picked from the list.
 */
#include "grids/UnclaimedUserViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "grids/GridFraming.h"
#include "grids/GridHandOver.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 669;            // points
constexpr int kHeight = 698;           // points
constexpr double kHandOverPause = 1.0; // seconds
// RoomText at y 320 lifts the form by 320 - 130 = 190; NumberText at y 80 does not lift it.
constexpr int kSlideFloor = 130;       // points: fields below this lift the form
constexpr double kSlideSeconds = 0.3;
// Compared whole with the server's "ResultDesc", so it must match that text character for
// character, or a successful change is not announced.
const QString kStateChanged = QStringLiteral("房间状态更改成功");

// Reads from the first record only. A reply that is no array, or an empty one, yields an undefined
// value here rather than an out-of-range access, so callers may ask before they test hasRecord.
QString field(const QJsonValue& reply, const char* key) {
    return StringUtil::toNotNilString(reply.toArray().at(0).toObject().value(QLatin1String(key)));
}
// An undefined reply, an object and an empty array all count as no record, because toArray() gives
// an empty array for anything that is not one.
bool hasRecord(const QJsonValue& reply) {
    return !reply.toArray().isEmpty();
}
} // namespace

// One object for the whole program, built on first use, so a sender and a listener meet on the
// same signal without knowing each other.
RoomStateNews& RoomStateNews::instance() {
    static RoomStateNews news;
    return news;
}

UnclaimedUserViewController::UnclaimedUserViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    GridFraming::onRightSwipe(this, [this] { handleSwipeFrom(); });
    // The stored building and room are read when this callback runs, not at construction. Clearing
    // the state here means changeRoomStatus refuses until a state is picked.
    ViewDidLoad::onFirstShow(this, [this] {
        state.clear();
        dataOnLoad(Task::Load);
    });
}

// The state pick list is served by this screen and goes with it.
UnclaimedUserViewController::~UnclaimedUserViewController() {
    delete popover;
}

void UnclaimedUserViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("认领用户"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kWidth, 44);
    canelButton = new QPushButton(QStringLiteral("关闭"), this);
    canelButton->setObjectName(QStringLiteral("canelButton"));
    canelButton->setGeometry(605, 5, 55, 33);
    connect(canelButton, &QPushButton::clicked, this, &UnclaimedUserViewController::canel);

    // The y given here also decides how far the form slides, as eventFilter reads it back from the
    // field.
    auto row = [this](int y, const QString& caption, const char* name) {
        auto* label = new QLabel(caption, this);
        label->setGeometry(60, y, 100, 36);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(170, y, 260, 36);
        return edit;
    };
    NumberText = row(80, QStringLiteral("用户号码"), "NumberText");
    UserText = row(140, QStringLiteral("用户名称"), "UserText");
    UserText->setReadOnly(true);
    GridText = row(200, QStringLiteral("网格名称"), "GridText");
    GridText->setReadOnly(true);
    RoomText = row(320, QStringLiteral("房间号"), "RoomText");
    // Only the two editable fields are watched, so focus in the read-only ones leaves the form
    // where it is.
    NumberText->installEventFilter(this);
    RoomText->installEventFilter(this);

    // Takes slots without parameters; the checked flag that clicked carries is dropped by the
    // connection.
    auto button = [this](const QRect& frame, const QString& caption, const char* name,
                         void (UnclaimedUserViewController::*action)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(frame);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    button(QRect(440, 80, 90, 36), QStringLiteral("查询"), "searchUser",
           &UnclaimedUserViewController::searchUser);
    auto* buildingCaption = new QLabel(QStringLiteral("楼宇"), this);
    buildingCaption->setGeometry(60, 260, 100, 36);
    BulidingNamebutton = new QPushButton(this);
    BulidingNamebutton->setObjectName(QStringLiteral("BulidingNamebutton"));
    BulidingNamebutton->setGeometry(170, 260, 260, 36);
    connect(BulidingNamebutton, &QPushButton::clicked, this,
            &UnclaimedUserViewController::changeBuildingName);
    auto* stateCaption = new QLabel(QStringLiteral("房间状态"), this);
    stateCaption->setGeometry(60, 380, 100, 36);
    // Starts without a caption. It is kept in a member because statePicked writes the chosen name
    // on it and showStates anchors the list to it.
    Statusbutton = button(QRect(170, 380, 260, 36), QString(), "Statusbutton",
                          &UnclaimedUserViewController::choiceRoomStatus);
    button(QRect(440, 260, 120, 36), QStringLiteral("认领到楼宇"), "UnclaimedBuilding",
           &UnclaimedUserViewController::UnclaimedBuilding);
    button(QRect(440, 320, 120, 36), QStringLiteral("认领到房间"), "UnclaimedRoom",
           &UnclaimedUserViewController::UnclaimedRoom);
    button(QRect(440, 380, 120, 36), QStringLiteral("更改状态"), "changeRoomStatus",
           &UnclaimedUserViewController::changeRoomStatus);
}

void UnclaimedUserViewController::searchUser() {
    NumberText->clearFocus();
    if (NumberText->text().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("用户号码不能为空！"));
        return;
    }
    dataOnLoad(Task::SearchUser);
}

// A claim names the subscriber that the last search found; without one there
// is nobody to claim.
void UnclaimedUserViewController::UnclaimedBuilding() {
    // servID and UserText are filled by a successful search and emptied by one that finds nobody.
    // GridText is different: endLoading refills it from the stored grid name, so this part tests
    // that a grid is stored, not that a search succeeded.
    if (servID.isEmpty() || UserText->text().isEmpty() || GridText->text().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("用户和网格名称不能为空！"));
        return;
    }
    dataOnLoad(Task::ClaimBuilding);
}

void UnclaimedUserViewController::UnclaimedRoom() {
    if (servID.isEmpty() || UserText->text().isEmpty() || GridText->text().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("用户和网格名称不能为空！"));
        return;
    }
    dataOnLoad(Task::ClaimRoom);
}

// The list is fetched anew on each tap and opens only from answered, once the reply holds at least
// one state.
void UnclaimedUserViewController::choiceRoomStatus() {
    dataOnLoad(Task::ChoiceStatus);
}

// The state tested here is the id behind the picked row, not the caption on the button.
void UnclaimedUserViewController::changeRoomStatus() {
    if (state.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("请选择房间状态"));
        return;
    }
    dataOnLoad(Task::ChangeStatus);
}

// Every action runs on the load road behind the busy layer; the requests of
// one action go out one after the other, the second built from the first reply.
void UnclaimedUserViewController::dataOnLoad(Task task) {
    User user;
    user.userInfo(User::storedReply());
    const QString gridId = GridHandOver::gridId();
    const QString buildingId = SettingsStore::string(SettingsKey::buildingId);
    const QString tenementId = SettingsStore::string(SettingsKey::tenementId);
    const QString cellNo = SettingsStore::string(SettingsKey::cellNo);
    // Field text and members are copied to locals before the work is built. The work then touches
    // no widget and no member of this screen, which it must not do from a worker, nor after the
    // screen is gone.
    const QString number = NumberText->text();
    const QString subscriber = servID;
    const QString picked = state;
    std::function<Answer()> work;
    const QLatin1StringView grid("JSONGrid");
    switch (task) {
    case Task::Load:
        // Sends no request: the work only waits one second and returns an empty answer. Room and
        // building captions are set at once, while the grid name follows in endLoading after the
        // wait.
        work = [] {
            Pause::sleepOnWorker(kHandOverPause);
            return Answer{};
        };
        RoomText->setText(tenementId);
        BulidingNamebutton->setText(
            QStringLiteral("  %1").arg(SettingsStore::string(SettingsKey::buildingName)));
        break;
    case Task::SearchUser: {
        const Request request =
            Request(QLatin1StringView("JSONServ"), QStringLiteral("sType=ios&QType=QServMsgByAccNbr"))
                .arg(QLatin1StringView("accNbr"), number)
                .arg(QLatin1StringView("gridId"), gridId)
                .arg(QLatin1StringView("latnId"), user.latnId);
        work = [request] { return Answer{ApplicationGlobal().getInfo(request), {}}; };
        break;
    }
    case Task::ClaimBuilding: {
        const Request request = Request(grid, QStringLiteral("sType=ios&QType=AGridH"))
                                    .arg(QLatin1StringView("buildingId"), buildingId)
                                    .arg(QLatin1StringView("servID"), subscriber)
                                    .arg(QLatin1StringView("managerId"), user.managerID)
                                    .arg(QLatin1StringView("gridId"), gridId)
                                    .arg(QLatin1StringView("latnId"), user.latnId);
        work = [request] { return Answer{ApplicationGlobal().getInfo(request), {}}; };
        break;
    }
    // Needs two requests. The lookup finds the room's record, and the claim takes its cellNo from
    // there instead of the stored one.
    case Task::ClaimRoom: {
        const Request lookup = Request(grid, QStringLiteral("sType=ios&QType=QGridR"))
                                   .arg(QLatin1StringView("gridId"), gridId)
                                   .arg(QLatin1StringView("buildingId"), buildingId)
                                   .arg(QLatin1StringView("tenementId"), tenementId)
                                   .arg(QLatin1StringView("servID"), subscriber)
                                   .arg(QLatin1StringView("cellNo"), cellNo);
        work = [=] {
            Answer answer{ApplicationGlobal().getInfo(lookup), {}};
            // With a lookup reply of [{"cellNo":"3"}] the claim goes out with cellNo 3. With []
            // nothing is claimed and the second answer stays empty, which answered reports by
            // testing the first.
            if (hasRecord(answer.first)) {
                const Request claim = Request(grid, QStringLiteral("sType=ios&QType=AGridR"))
                                          .arg(QLatin1StringView("buildingId"), buildingId)
                                          .arg(QLatin1StringView("tenementId"), tenementId)
                                          .arg(QLatin1StringView("servID"), subscriber)
                                          .arg(QLatin1StringView("cellNo"), field(answer.first, "cellNo"))
                                          .arg(QLatin1StringView("managerId"), user.managerID)
                                          .arg(QLatin1StringView("gridId"), gridId)
                                          .arg(QLatin1StringView("latnId"), user.latnId);
                answer.second = ApplicationGlobal().getInfo(claim);
            }
            return answer;
        };
        break;
    }
    case Task::ChoiceStatus: {
        const Request request =
            Request(grid, QStringLiteral("sType=ios&QType=QState&tableName=LOCAL_MSG.BUILDING_TYPE"));
        work = [request] { return Answer{ApplicationGlobal().getInfo(request), {}}; };
        break;
    }
    // The target and the picked state are kept in "changing" at sending time, so the later
    // announcement names what was sent even if the settings or the pick have moved on. Its order
    // is building, tenementId, cellNo, state, and answered reads it by index. Unlike the claim's
    // lookup, this one sends no cellNo.
    case Task::ChangeStatus: {
        // The server takes this lookup and the change without "sType".
        changing = {buildingId, tenementId, cellNo, picked};
        const Request lookup = Request(grid, QStringLiteral("QType=QGridR"))
                                   .arg(QLatin1StringView("gridId"), gridId)
                                   .arg(QLatin1StringView("buildingId"), buildingId)
                                   .arg(QLatin1StringView("tenementId"), tenementId)
                                   .arg(QLatin1StringView("servID"), subscriber);
        work = [=] {
            qCDebug(lcRequest).noquote() << lookup.url();
            Answer answer{ApplicationGlobal().getInfo(lookup), {}};
            // As with a room claim, the change is sent only when the lookup found a record, and
            // the cellNo comes from that record.
            if (hasRecord(answer.first)) {
                const Request change = Request(grid, QStringLiteral("QType=AState"))
                                           .arg(QLatin1StringView("buildingId"), buildingId)
                                           .arg(QLatin1StringView("state"), picked)
                                           .arg(QLatin1StringView("tenementId"), tenementId)
                                           .arg(QLatin1StringView("cellNo"), field(answer.first, "cellNo"))
                                           .arg(QLatin1StringView("gridId"), gridId)
                                           .arg(QLatin1StringView("managerId"), user.managerID)
                                           .arg(QLatin1StringView("latnId"), user.latnId);
                qCDebug(lcRequest).noquote() << change.url();
                answer.second = ApplicationGlobal().getInfo(change);
            }
            return answer;
        };
        break;
    }
    }
    auto done = [this, task](const Answer& answer) { answered(task, answer); };
    // A claim or a state change, once sent, runs to its end even when the screen is
    // left meanwhile: only its answer is dropped. Lookups stop with the screen.
    if (task == Task::ClaimBuilding || task == Task::ClaimRoom || task == Task::ChangeStatus) {
        LoadRoad::send(this, QStringLiteral("claim"), std::move(work), std::move(done),
                       LoadRoad::Shield::BusyLayer);
    } else {
        LoadRoad::start(this, QStringLiteral("claim"), std::move(work), std::move(done),
                        LoadRoad::Shield::BusyLayer);
    }
}

// Each case leaves by break, not return, so that endLoading still runs after the switch and
// restores the grid name.
void UnclaimedUserViewController::answered(Task task, const Answer& answer) {
    switch (task) {
    case Task::Load:
        break;
    case Task::SearchUser:
        if (hasRecord(answer.first)) {
            // Claims send this id, not the number typed, so editing the number afterwards does not
            // change who is claimed until the next search.
            servID = field(answer.first, "servId");
            UserText->setText(field(answer.first, "servName"));
            // Shown only until endLoading, later in this same call, writes the stored grid name
            // over it.
            GridText->setText(field(answer.first, "gridName"));
        } else {
            // A search that found nobody leaves nobody to claim.
            servID.clear();
            UserText->clear();
            // An undefined reply is treated as a failed load, while an empty one means the server
            // answered but knows no such subscriber. The earlier subscriber is dropped in both
            // cases.
            if (answer.first.isUndefined()) {
                MessageStrip::flash(this, PagingState::failureText());
            } else {
                AlertPresenter::tip(this, QStringLiteral("此用户不在该网络内！"));
            }
        }
        break;
    case Task::ClaimBuilding:
        showResult(answer.first);
        break;
    case Task::ClaimRoom:
        if (hasRecord(answer.first)) {
            showResult(answer.second);
        } else {
            AlertPresenter::tip(this, QStringLiteral("未认领成功！"));
        }
        break;
    case Task::ChoiceStatus:
        // Ids and names are parallel lists: each record appends one entry to both, so a row number
        // fits either. They are emptied first, or a second tap would list the states twice. A
        // failed reply also ends up empty and gets the no-data alert.
        paramValue0.clear();
        paramValue1.clear();
        for (const QJsonValue& value : answer.first.toArray()) {
            paramValue0.append(
                StringUtil::toNotNilString(value.toObject().value(QLatin1StringView("selectId"))));
            paramValue1.append(
                StringUtil::toNotNilString(value.toObject().value(QLatin1StringView("selectName"))));
        }
        if (paramValue0.isEmpty()) {
            AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("未查到相关数据"),
                                 {QStringLiteral("确认")});
        } else {
            showStates();
        }
        break;
    case Task::ChangeStatus:
        // Without a record the change was not sent, so there is no server text to show.
        if (hasRecord(answer.first)) {
            showResult(answer.second);
            // The server says a change succeeded only in its text.
            if (field(answer.second, "ResultDesc") == kStateChanged) {
                emit RoomStateNews::instance().changed(changing.at(0), changing.at(1), changing.at(2),
                                                       changing.at(3));
            }
        } else {
            AlertPresenter::tip(this, QStringLiteral("未更改成功"));
        }
        break;
    }
    endLoading(task);
}

// The server's answer text; an answer without one says the submission failed.
void UnclaimedUserViewController::showResult(const QJsonValue& reply) {
    const QString text = field(reply, "ResultDesc");
    AlertPresenter::tip(this, hasRecord(reply) && !text.isEmpty() ? text : QStringLiteral("提交失败！"));
}

// Expects both lists to be filled already, as the table reads its rows from this screen. The data
// source is set before reloadData asks for them.
void UnclaimedUserViewController::showStates() {
    auto* content = new TableView;
    content->setObjectName(QStringLiteral("stateTable"));
    content->resize(221, 280);
    content->setDataSource(this);
    connect(content, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { statePicked(index.row); });
    table = content;
    popover = new Popover(content);
    popover->setContentSize(QSize(233, 330));
    popover->presentFromWidget(Statusbutton, Popover::ArrowOnLeft);
    content->reloadData();
}

TableViewCell* UnclaimedUserViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    auto* cell = tableView->dequeueReusableCell(QStringLiteral("Cell"));
    // A reused cell brings its label along, found by object name, so only its text is renewed. A
    // new cell must give its label the same name, or the next reuse finds none.
    QLabel* label = cell ? cell->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        label = new QLabel(cell->contentView());
        label->setObjectName(QStringLiteral("textLabel"));
        label->setGeometry(12, 0, 200, 48);
    }
    // value() gives an empty text for a row beyond the list, where at() would fail.
    label->setText(paramValue1.value(index.row));
    return cell;
}

// Row 2 puts the third name on the button and the third id in state. Nothing is sent yet;
// changeRoomStatus does that.
void UnclaimedUserViewController::statePicked(int row) {
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    Statusbutton->setText(QStringLiteral("  %1").arg(paramValue1.at(row)));
    state = paramValue0.at(row);
    if (popover) {
        popover->dismiss();
    }
}

// The grid field names the grid a claim goes into: after every load, a search
// included, it shows the stored name of the room wall's grid again, not the grid
// the found subscriber belongs to now.
void UnclaimedUserViewController::endLoading(Task) {
    GridText->setText(GridHandOver::gridName());
}

// A tap on the form's background ends the editing of its fields.
void UnclaimedUserViewController::backgroudTap() {
    NumberText->clearFocus();
    RoomText->clearFocus();
}

// Presses that a child does not take, such as those on a plain caption, arrive here too. The base
// call keeps Qt's default handling.
void UnclaimedUserViewController::mousePressEvent(QMouseEvent* event) {
    backgroudTap();
    QWidget::mousePressEvent(event);
}

int UnclaimedUserViewController::slideDistance(int fieldTop) {
    return qMax(0, fieldTop - kSlideFloor);
}

bool UnclaimedUserViewController::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool up = event->type() == QEvent::FocusIn;
        // The way back uses the distance remembered in "slid". A form at y 20 goes to -170 when
        // RoomText gains focus and returns by the same 190. A loss of focus without an earlier
        // lift finds 0 and moves nothing.
        const int distance = up ? slideDistance(edit->y()) : slid;
        if (distance > 0) {
            slid = up ? distance : 0;
            showDialogView(this, QRect(QPoint(0, 0), size()), x(), y() + (up ? -distance : distance),
                           kSlideSeconds);
        }
    }
    // The base filter returns false, so the field still receives its focus event.
    return QWidget::eventFilter(watched, event);
}

// Focus is cleared first, so a lifted form handles its return slide before the closing move is
// started. In map mode the button sends the form to (150, 768) and leaves the room list alone; a
// swipe takes the other way out even there.
void UnclaimedUserViewController::close(bool bySwipe) {
    NumberText->clearFocus();
    RoomText->clearFocus();
    if (!bySwipe && GridFraming::isMapMode()) {
        showDialogView(this, QRect(QPoint(0, 0), size()), 150, 768, DialogDuration::kBuildings);
        return;
    }
    showDialogView(this, QRect(QPoint(0, 0), size()), 1024, 0, DialogDuration::kBuildings);
    // The room list is a sibling under the same parent, found by its tag, and is removed only when
    // the setting reads exactly "no".
    if (SettingsStore::string(SettingsKey::isRoomlist) == QLatin1String("no")) {
        removeView(siblingWithTag(this, ContainerTag::kUnitRoomList));
    }
}

void UnclaimedUserViewController::canel() {
    close(false);
}

void UnclaimedUserViewController::handleSwipeFrom() {
    close(true);
}
