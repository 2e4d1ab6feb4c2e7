/*
 * Builds the form for a new work order, fetches its two pick lists on demand, checks the input and
 * sends the order. A press on a choose button goes through openPickList to showPickList, which
 * fills paramValue0 and paramValue1 and opens a table on them; a row picked there writes serveID
 * or workID and the matching label. Submit reads the labels, fields and ids, sends one request and
 * keeps its button disabled until submitted has the reply. Separately, eventFilter follows the
 * focus of the text fields, and beginEditing and endEditing move the form up and back.
 */
#include "work/AddMyWorkController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"
#include "work/WorkScreenParts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// This text is also the mark of an unset choice: Submit compares the three labels with it, so the
// labels must start with exactly this string.
const QString kNothingChosen = QStringLiteral("请选择");
const QString kTip = QStringLiteral("提示");
const QString kCancel = QStringLiteral("取消");
const QString kPickKind = QStringLiteral("pick");
const QString kSendKind = QStringLiteral("send");
const QSize kPickSize(200, 347); // points
constexpr int kCaptionX = 30;    // points
constexpr int kFieldX = 140;     // points
constexpr int kRowHeight = 36;   // points
// The keyboard's moves: a text field lifts the form when the lowest field lies
// deeper than kSlideStart, by its depth less kSlideBase; the content rises to
// (kContentLiftX, -kContentLift), the form's place in the panel lifted.
constexpr int kSlideStart = 150;   // points
constexpr int kSlideBase = 130;    // points
constexpr int kContentLiftX = 290; // points
constexpr int kContentLift = 200;  // points
constexpr double kSlideSeconds = 0.3;

// A pick-list row: the name at the left.
class PickCell : public TableViewCell {
public:
    // The identifier must equal the one cellForRow dequeues with, or no used cell would be found
    // again.
    PickCell() : TableViewCell(QStringLiteral("CellIdentifier")) {
        title = new QLabel(contentView());
        title->setGeometry(15, 0, 180, 44);
    }
    QLabel* title;
};
} // namespace

AddMyWorkController::AddMyWorkController(QWidget* parent) : QWidget(parent) {
    buildLayout();
}

void AddMyWorkController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("新建工单"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &AddMyWorkController::canel);

    // The fields lie in a scroll view under the title band; it scrolls up and
    // down only, over a clear background.
    const int bodyHeight = kHeight - FormParts::kTitleHeight;
    scroll = new ScrollView(this);
    scroll->setObjectName(QStringLiteral("scrollview"));
    scroll->setGeometry(0, FormParts::kTitleHeight, kWidth, bodyHeight);
    scroll->setContentSize(QSizeF(kWidth, bodyHeight));
    auto* body = new QWidget;
    // eventFilter recognises the background by this object name, so the two must change together.
    body->setObjectName(QStringLiteral("form"));
    body->installEventFilter(this);
    scroll->addContentSubview(body, QRectF(0, 0, kWidth, bodyHeight));

    FormParts::caption(body, QStringLiteral("工作标题"), kCaptionX, 20, 100, kRowHeight);
    titleField = new QLineEdit(body);
    titleField->setObjectName(QStringLiteral("workTitle"));
    titleField->setGeometry(kFieldX, 20, 460, kRowHeight);

    FormParts::caption(body, QStringLiteral("服务类型"), kCaptionX, 70, 100, kRowHeight);
    serveLabel = FormParts::caption(body, kNothingChosen, kFieldX, 70, 300, kRowHeight);
    serveLabel->setObjectName(QStringLiteral("serveTypeLabel"));
    serveButton = FormParts::button(body, QStringLiteral("选择"), 450, 70, 80, kRowHeight);
    connect(serveButton, &QPushButton::clicked, this, &AddMyWorkController::SelectServeType);

    FormParts::caption(body, QStringLiteral("工作类型"), kCaptionX, 120, 100, kRowHeight);
    workLabel = FormParts::caption(body, kNothingChosen, kFieldX, 120, 300, kRowHeight);
    workLabel->setObjectName(QStringLiteral("workTypeLabel"));
    workButton = FormParts::button(body, QStringLiteral("选择"), 450, 120, 80, kRowHeight);
    connect(workButton, &QPushButton::clicked, this, &AddMyWorkController::SelectWorkType);

    FormParts::caption(body, QStringLiteral("完成日期"), kCaptionX, 170, 100, kRowHeight);
    dateLabel = FormParts::caption(body, kNothingChosen, kFieldX, 170, 300, kRowHeight);
    dateLabel->setObjectName(QStringLiteral("dataLabel"));
    calendarButton = FormParts::button(body, QStringLiteral("日历"), 450, 170, 80, kRowHeight);
    connect(calendarButton, &QPushButton::clicked, this, &AddMyWorkController::datepickershow);

    FormParts::caption(body, QStringLiteral("工作内容"), kCaptionX, 220, 100, kRowHeight);
    contentField = new QPlainTextEdit(body);
    contentField->setObjectName(QStringLiteral("workContent"));
    contentField->setGeometry(kFieldX, 220, 460, 140);

    FormParts::caption(body, QStringLiteral("收单经理"), kCaptionX, 376, 100, kRowHeight);
    managerField = new QLineEdit(body);
    managerField->setObjectName(QStringLiteral("sendManager"));
    // The content box ends at 220 + 140 = 360 and this row starts 16 points lower. Its y also sets
    // how far the form is lifted, through slideDistance, so moving the row changes the lift.
    managerField->setGeometry(kFieldX, 376, 300, kRowHeight);

    FormParts::caption(body, QStringLiteral("短信通知"), kCaptionX, 426, 100, kRowHeight);
    smsSwitch = new QCheckBox(body);
    smsSwitch->setObjectName(QStringLiteral("swtich"));
    smsSwitch->setGeometry(kFieldX, 426, 60, kRowHeight);

    submitB = FormParts::button(body, QStringLiteral("提交"), 270, 496, 120, 44);
    submitB->setObjectName(QStringLiteral("Submit"));
    connect(submitB, &QPushButton::clicked, this, &AddMyWorkController::Submit);

    for (QWidget* field : {static_cast<QWidget*>(titleField), static_cast<QWidget*>(contentField),
                           static_cast<QWidget*>(managerField)}) {
        field->installEventFilter(this);
    }
    // Return gives up the focus, and the focus-out event that follows reaches eventFilter, which
    // lowers the form.
    connect(titleField, &QLineEdit::returnPressed, titleField, &QWidget::clearFocus);
    connect(managerField, &QLineEdit::returnPressed, managerField, &QWidget::clearFocus);
}

// ---- editing

int AddMyWorkController::slideDistance() const {
    // The y is relative to the form's body, so lifting the form does not change it and endEditing
    // gets the same distance that beginEditing used. With the field at 376 the result is 376 - 130
    // = 246; a field at 150 or higher up would give 0.
    const int top = managerField->y();
    return top > kSlideStart ? top - kSlideBase : 0;
}

// Editing begins when a field takes the focus and ends when it gives it up;
// the focus going to another window or a popup for a while ends nothing.
// A press on the form's background ends the editing of its fields.
bool AddMyWorkController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1StringView("form") &&
        editing) {
        // Nothing is lowered here directly: losing the focus sends the field a focus-out event,
        // and that one ends the editing. The press itself is not consumed.
        editing->clearFocus();
    }
    if (watched == titleField || watched == contentField || watched == managerField) {
        auto* field = static_cast<QWidget*>(watched);
        // After the window was inactive or a popup was open, editing may still name a field. If
        // the focus returns to that same field, the form is already up and must not be lifted
        // twice; if it goes to another, the old lift is undone first.
        if (event->type() == QEvent::FocusIn && editing != field) {
            endEditing();
            beginEditing(field);
        } else if (event->type() == QEvent::FocusOut && editing == field) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                endEditing();
            }
        } else if (watched == contentField && event->type() == QEvent::KeyPress) {
            // A return typed into the content ends its editing instead of breaking the line.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                contentField->clearFocus();
                // Returning true keeps the key from the text box, which would otherwise insert a
                // line break.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The content rises to a fixed place near the top; a text field lifts the
// form by the distance that clears the keyboard.
void AddMyWorkController::beginEditing(QWidget* field) {
    editing = field;
    if (field == contentField) {
        // This target is absolute, with y at -200, and endEditing adds the same 200 again, which
        // brings y back to 0.
        slide.moveTo(QPoint(kContentLiftX, -kContentLift), kSlideSeconds, QEasingCurve::InOutQuad);
    } else {
        slide.moveBy(-slideDistance(), kSlideSeconds);
    }
}

// Catches presses that do not land on the form's body, such as on the title band. A press that
// eventFilter has already dealt with finds editing empty here and does nothing more.
void AddMyWorkController::mousePressEvent(QMouseEvent* event) {
    if (editing) {
        editing->clearFocus();
    }
    QWidget::mousePressEvent(event);
}

// Undoes the lift of the field being edited, once: a second call finds editing empty and returns,
// so the form cannot sink below its place.
void AddMyWorkController::endEditing() {
    if (!editing) {
        return;
    }
    // Which lift to undo has to be read before editing is cleared, since the content and the text
    // fields rise by different amounts.
    const bool content = editing == contentField;
    editing = nullptr;
    slide.moveBy(content ? kContentLift : slideDistance(), kSlideSeconds);
}

void AddMyWorkController::SelectServeType() {
    openPickList(PickList::ServeType, serveButton);
}

void AddMyWorkController::SelectWorkType() {
    openPickList(PickList::WorkType, workButton);
}

// The form takes no input while a list is fetched, as when the request held it.
void AddMyWorkController::openPickList(PickList list, QPushButton* from) {
    const Request request =
        Request(QLatin1StringView("JSONArchive"), list == PickList::ServeType
                                                      ? QStringLiteral("sType=ios&QType=QServeType")
                                                      : QStringLiteral("sType=ios&QType=QWorkType"));
    // The fetch works on its own copy of the request, while the reply handler carries the list and
    // the button along, so the popover opens beside the button that was pressed.
    LoadRoad::start(
        this, kPickKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this, list, from](const QJsonValue& reply) { showPickList(list, from, reply); },
        LoadRoad::Shield::BusyLayer);
}

void AddMyWorkController::showPickList(PickList list, QPushButton* from, const QJsonValue& reply) {
    // An undefined reply means the fetch failed. Returning before anything is changed leaves the
    // previous list, its names and requestTag as they were.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    // Set together with the rows it describes, because the row handler uses it to decide which
    // label and id a pick belongs to.
    requestTag = list;
    paramValue0.clear();
    paramValue1.clear();
    // Each record adds one entry to both lists, so a row number finds the id and the name of the
    // same record. A reply that is not an array counts as an empty one and opens a list without
    // rows.
    for (const QJsonValue& value : reply.toArray()) {
        const QJsonObject record = value.toObject();
        paramValue0.append(StringUtil::toNotNilString(record.value(QLatin1StringView("selectId"))));
        paramValue1.append(StringUtil::toNotNilString(record.value(QLatin1StringView("selectName"))));
    }
    if (pickPopover) {
        pickPopover->dismiss();
    }
    auto* holder = new QWidget;
    showView = new QWidget(holder);
    showView->setGeometry(0, 0, kPickSize.width(), kPickSize.height());
    pickTable = new TableView(showView);
    pickTable->setGeometry(0, 0, kPickSize.width(), kPickSize.height());
    pickTable->setDataSource(this);
    connect(pickTable, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    pickTable->reloadData();
    pickPopover = new Popover(holder);
    pickPopover->setContentSize(kPickSize);
    pickPopover->presentFromWidget(from, Popover::ArrowOnLeft);
}

int AddMyWorkController::numberOfRows(TableView*, int) {
    return int(paramValue0.size());
}

TableViewCell* AddMyWorkController::cellForRow(TableView* table, const IndexPath& index) {
    // The cast holds because this table is given no other cells than PickCell.
    auto* cell = static_cast<PickCell*>(table->dequeueReusableCell(QStringLiteral("CellIdentifier")));
    if (!cell) {
        cell = new PickCell;
    }
    cell->title->setText(paramValue1.value(index.row));
    return cell;
}

// The list hides after a pick; its popover stays until a tap outside it.
void AddMyWorkController::tableViewDidSelectRowAtIndexPath(int row) {
    // Checking against the ids covers the names too, as both lists have the same length.
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    if (showView) {
        showView->hide();
    }
    QLabel* label = requestTag == PickList::ServeType ? serveLabel : workLabel;
    (requestTag == PickList::ServeType ? serveID : workID) = paramValue0.at(row);
    label->setText(paramValue1.at(row));
    label->setStyleSheet(QStringLiteral("color: black;"));
}

// The picker reports today at once; the first day the user picks closes it.
void AddMyWorkController::datepickershow() {
    // Must be reset for each opening. The report made on opening finds 0, writes today's date and
    // sets 1; the next finds 1, writes the picked day and closes the calendar. Left at 1, the
    // calendar would close on its first report. Since that report already fills the label, opening
    // the calendar is enough to pass the date check in Submit.
    reg = 0;
    if (picker) {
        picker->dismiss();
    }
    picker = new CalendarPopup;
    // Connected before the calendar is presented, so that a report made while it opens is not
    // missed.
    connect(picker, &CalendarPopup::periodChanged, this, [this](const DatePeriod& period) {
        dateLabel->setText(period.endDate.toString(QStringLiteral("yyyy-MM-dd")));
        if (reg == 1 && picker) {
            picker->dismiss();
        }
        reg = 1;
    });
    picker->presentFromWidget(calendarButton, Popover::ArrowOnTop);
}

// The checks run in order and the first that fails is shown; a title of
// blanks only counts as no title, since its blanks would never reach the server.
void AddMyWorkController::Submit() {
    QString refusal;
    // The trimming serves this check alone; the request below is given the title as typed.
    if (titleField->text().trimmed().isEmpty()) {
        refusal = QStringLiteral("工作标题不能为空！");
    } else if (serveLabel->text() == kNothingChosen) {
        refusal = QStringLiteral("请选择服务类型！");
    } else if (workLabel->text() == kNothingChosen) {
        refusal = QStringLiteral("请选择工作类型！");
    } else if (dateLabel->text() == kNothingChosen) {
        refusal = QStringLiteral("请选择完成日期！");
    } else if (contentField->toPlainText().isEmpty()) {
        refusal = QStringLiteral("工作内容不能为空！");
    } else if (managerField->text().isEmpty()) {
        refusal = QStringLiteral("收单经理不能为空！");
    }
    if (!refusal.isEmpty()) {
        AlertPresenter::show(this, kTip, refusal, {kCancel});
        return;
    }
    // The sender's ids and name are read from the stored reply anew for each order, not kept in
    // the form.
    User user;
    user.userInfo(User::storedReply());
    // The finish date is chosen on the form but the server takes none.
    const Request request =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=addMyWork"))
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .text(QLatin1StringView("workTitle"), titleField->text())
            .arg(QLatin1StringView("staffName"), user.staffName)
            .text(QLatin1StringView("workContent"), contentField->toPlainText())
            .arg(QLatin1StringView("sendManagerId"), managerField->text())
            .arg(QLatin1StringView("isSendMsg"),
                 smsSwitch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
            .arg(QLatin1StringView("serveType"), serveID)
            .arg(QLatin1StringView("workType"), workID);
    // Disabled before the request leaves, so a second press cannot send the same order again;
    // submitted enables it once the reply is in.
    submitB->setEnabled(false);
    LoadRoad::send(
        this, kSendKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { submitted(reply); }, LoadRoad::Shield::BusyLayer);
}

void AddMyWorkController::submitted(const QJsonValue& reply) {
    submitB->setEnabled(true);
    // A missing or empty reply falls through without a special case: toArray gives an empty array,
    // at(0) an undefined value and toObject an empty object, which is reported as a failed
    // submission. A record whose ResultNum is not "1" gets the other failure text. The fields keep
    // their input in each case.
    const QJsonObject record = reply.toArray().at(0).toObject();
    QString message;
    if (record.isEmpty()) {
        message = QStringLiteral("提交失败！");
    } else if (StringUtil::toNotNilString(record.value(QLatin1StringView("ResultNum"))) ==
               QLatin1StringView("1")) {
        message = QStringLiteral("记录成功");
    } else {
        message = QStringLiteral("记录失败");
    }
    AlertPresenter::show(this, kTip, message, {kCancel});
}

void AddMyWorkController::canel() {
    WorkScreenParts::slideOut(this, ContainerTag::kWorkOrderList);
}

// This and the two accessors below read guarded pointers, so they give null before the first
// opening and again once the widget has been destroyed; callers must check.
TableView* AddMyWorkController::tableshow() const {
    return pickTable;
}

Popover* AddMyWorkController::popover() const {
    return pickPopover;
}

CalendarPopup* AddMyWorkController::datePicker() const {
    return picker;
}
