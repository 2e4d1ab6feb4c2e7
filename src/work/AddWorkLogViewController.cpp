/*
 * Builds the work-log form, collects its fields and sends them as one log, with or without a
 * photo. Submit checks the input and, when no photo is chosen, asks first; send then copies the
 * widget values through logRequest, does the network work in a LoadRoad task and hands a Sent to
 * showResult. An accepted log ends in the submitted signal and the removal of the form, while a
 * refused one leaves it open with its content. The editing pointer links the focus events to the
 * keyboard lift, and canel must clear both before the form slides away.
 */
#include "work/AddWorkLogViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/PhotoChoice.h"
#include "core/PhotoUpload.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/CalendarPopup.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/PagingState.h"

#include <QDate>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTouchEvent>

namespace {
const QString kTip = QStringLiteral("提示");
const QString kFailed = PagingState::failureText();
const QRect kPreview(150, 410, 300, 270);
constexpr int kSubmitTag = 20002;
constexpr int kSubmitNoPhotoTag = 20003;
constexpr double kEditSeconds = 0.3;

// Gives an empty object for an empty array and also for a reply that is no array, because toArray
// then returns an empty one. Callers that must tell a failure from an empty answer test isArray
// themselves.
QJsonObject firstRecord(const QJsonValue& reply) {
    const QJsonArray records = reply.toArray();
    return records.isEmpty() ? QJsonObject() : records.first().toObject();
}

// Places a caption and its input on one row. Both belong to the parent widget, so only the input
// is handed back.
QLineEdit* field(QWidget* parent, const QString& label, int top) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(30, top, 100, 32);
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(140, top, 300, 32);
    return edit;
}
} // namespace

// A subclass can adjust the finished widgets in its own constructor, since the layout is complete
// when this one returns.
AddWorkLogViewController::AddWorkLogViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
}

void AddWorkLogViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    titleLabel = new QLabel(QStringLiteral("新建普通日志"), this);
    titleLabel->setGeometry(0, 10, kWidth, 40);
    titleLabel->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setGeometry(20, 14, 70, 32);
    connect(close, &QPushButton::clicked, this, &AddWorkLogViewController::canel);
    submitButton = new QPushButton(QStringLiteral("提交"), this);
    submitButton->setGeometry(kWidth - 90, 14, 70, 32);
    connect(submitButton, &QPushButton::clicked, this, &AddWorkLogViewController::Submit);

    time = field(this, QStringLiteral("日期"), 70);
    time->setReadOnly(true);
    time->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    dateButton = new QPushButton(QStringLiteral("选择"), this);
    dateButton->setGeometry(450, 70, 70, 32);
    connect(dateButton, &QPushButton::clicked, this, &AddWorkLogViewController::datepickershow);
    // The prefix pads the caption with blanks; fields() trims them off again before the value goes
    // into a request.
    button_sx = new QPushButton(dayPartPrefix() + QStringLiteral("上午"), this);
    button_sx->setGeometry(530, 70, 100, 32);
    connect(button_sx, &QPushButton::clicked, this, &AddWorkLogViewController::xuanzhe);
    user_number = field(this, QStringLiteral("用户号码"), 112);
    Inquiry = new QPushButton(QStringLiteral("查询"), this);
    Inquiry->setGeometry(450, 112, 70, 32);
    connect(Inquiry, &QPushButton::clicked, this, &AddWorkLogViewController::Inquiryuser);
    user_name = field(this, QStringLiteral("客户名称"), 154);
    Contact = field(this, QStringLiteral("联系人"), 196);
    Contact_number = field(this, QStringLiteral("联系电话"), 238);
    auto* caption = new QLabel(QStringLiteral("日志明细"), this);
    caption->setGeometry(30, 280, 100, 32);
    Details = new QPlainTextEdit(this);
    Details->setGeometry(140, 280, 480, 110);
    pictures = new QPushButton(QStringLiteral("添加照片"), this);
    pictures->setGeometry(30, 410, 100, 32);
    connect(pictures, &QPushButton::clicked, this, &AddWorkLogViewController::addpicture);
    imageview = new QLabel(this);
    imageview->setGeometry(kPreview);
    imageview->setAlignment(Qt::AlignCenter);
    // The lift must exist before the filters below are installed, because eventFilter calls it on
    // each change of editing.
    lift = new KeyboardLift(this, slide, kEditSeconds);

    for (QWidget* edit : {static_cast<QWidget*>(user_number), static_cast<QWidget*>(user_name),
                          static_cast<QWidget*>(Contact), static_cast<QWidget*>(Contact_number),
                          static_cast<QWidget*>(Details)}) {
        watchEditing(edit);
    }
    // Return gives up the focus, which reaches eventFilter as a FocusOut and so ends the editing.
    // Details is left out, as Return there starts a new line.
    for (QLineEdit* edit : {user_number, user_name, Contact, Contact_number}) {
        connect(edit, &QLineEdit::returnPressed, edit, &QWidget::clearFocus);
    }
    // Without this attribute the widget gets no touch events, and the touch branch of event()
    // would not run.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// ---- editing

void AddWorkLogViewController::watchEditing(QWidget* field) {
    field->installEventFilter(this);
}

// Editing begins when a field takes the focus and ends when it gives it up;
// the focus going to another window or a popup for a while ends nothing.
bool AddWorkLogViewController::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QWidget*>(watched);
    // Only direct children of the form count as fields.
    if (field && field->parentWidget() == this) {
        // A focus that returns to the field already being edited, for example after a popup
        // closed, does not start the lift a second time.
        if (event->type() == QEvent::FocusIn && editing != field) {
            editing = field;
            lift->follow(field);
        } else if (event->type() == QEvent::FocusOut && editing == field) {
            // Moving from one field to another gives a FocusOut and then a FocusIn, so the lift is
            // first released and then follows the new field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                editing = nullptr;
                lift->follow(nullptr);
            }
        }
    }
    // The events are only observed: the base filter returns false, so the field still handles its
    // own focus change.
    return QWidget::eventFilter(watched, event);
}

// ---- background touches: a tap ends the editing, a drag to the right closes the form

void AddWorkLogViewController::mousePressEvent(QMouseEvent* event) {
    // Clearing the focus sends a FocusOut through eventFilter, which resets editing and releases
    // the lift.
    if (editing) {
        editing->clearFocus();
    }
    // Global coordinates are used because the form itself may move between press and release,
    // which would shift local ones.
    pressAt = event->globalPosition();
    pressed = true;
    event->accept();
}

void AddWorkLogViewController::mouseReleaseEvent(QMouseEvent* event) {
    // The flag pairs a release with a press seen here, so a stray release is not measured from an
    // old start point.
    if (pressed) {
        pressed = false;
        swipeFrom(pressAt, event->globalPosition());
    }
    event->accept();
}

// Gives touches the same meaning as the mouse handlers: the first point's begin ends the editing
// and sets the start, and its end is tested as a swipe.
bool AddWorkLogViewController::event(QEvent* event) {
    if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchEnd) {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (!touch->points().isEmpty()) {
            const QPointF at = touch->points().first().globalPosition();
            if (event->type() == QEvent::TouchBegin) {
                if (editing) {
                    editing->clearFocus();
                }
                pressAt = at;
            } else {
                swipeFrom(pressAt, at);
            }
        }
        // Qt delivers the rest of a touch sequence only to a widget that accepted its begin, so
        // the TouchEnd depends on this.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// A swipe is a drag to the right over more than a third of the form, more
// sideways than up or down.
void AddWorkLogViewController::swipeFrom(const QPointF& start, const QPointF& end) {
    const QPointF moved = end - start;
    // With a width of 654 the drag must pass 218. A move of 240 right and 100 down closes the
    // form, since 100 is below 120; 240 right and 130 down does not. A drag to the left fails the
    // first test.
    if (moved.x() > width() / 3.0 && qAbs(moved.y()) < moved.x() / 2) {
        canel();
    }
}

// Opens a fresh calendar each time and dismisses one still open. The counter i tells the first
// change of the period from the second.
void AddWorkLogViewController::datepickershow() {
    i = 0;
    if (picker) {
        picker->dismiss();
    }
    picker = new CalendarPopup;
    picker->setFirstDayOfWeek(Qt::Monday);
    connect(picker, &CalendarPopup::periodChanged, this, [this](const DatePeriod& period) {
        // Each change writes the period's end date into the field. The first one finds i at 0,
        // sets it to 1 and leaves the calendar open; the next one finds 1 and dismisses it.
        time->setText(period.endDate.toString(QStringLiteral("yyyy-MM-dd")));
        if (i == 1 && picker) {
            picker->dismiss();
        }
        i = 1;
    });
    picker->presentFromWidget(dateButton, Popover::ArrowOnTop);
}

// Offers the three parts of the day and writes the chosen one back on the button, which is where
// fields() reads it.
void AddWorkLogViewController::xuanzhe() {
    const QStringList parts{QStringLiteral("上午"), QStringLiteral("下午"), QStringLiteral("晚上")};
    AlertPresenter::show(this, QStringLiteral("请选择"), QString(),
                         parts + QStringList{QStringLiteral("取消")}, 10001, [this, parts](int index) {
                             // The parts have the indexes 0 to 2, so "取消" at index 3 falls outside
                             // the range and leaves the button as it was.
                             if (index >= 0 && index < parts.size()) {
                                 button_sx->setText(dayPartPrefix() + parts.at(index));
                             }
                         });
}

// Looks up the customer by number and overwrites name, contact and contact number with the first
// record found. A failed load or an unknown number only shows a tip and leaves the three fields
// untouched.
void AddWorkLogViewController::Inquiryuser() {
    const QString number = user_number->text().trimmed();
    if (number.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("用户号码不能为空！"));
        return;
    }
    User user;
    // The region and the manager come from the stored user reply, read anew for each request.
    user.userInfo(User::storedReply());
    const Request lookup =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QCustBAccNbr"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("accNbr"), number);
    LoadRoad::start(
        this, QStringLiteral("lookup"), [lookup] { return ApplicationGlobal().getInfo(lookup); },
        [this](const QJsonValue& reply) {
            if (!reply.isArray()) {
                AlertPresenter::tip(this, kFailed);
                return;
            }
            // An empty array is a valid answer meaning the number was not found, so it gets
            // another message than a failed load.
            if (reply.toArray().isEmpty()) {
                AlertPresenter::tip(this, QStringLiteral("用户名号码不存在"));
                return;
            }
            const QJsonObject record = firstRecord(reply);
            user_name->setText(StringUtil::toNotNilString(record.value(QLatin1StringView("custName"))));
            Contact->setText(StringUtil::toNotNilString(record.value(QLatin1StringView("linkMan"))));
            Contact_number->setText(StringUtil::toNotNilString(record.value(QLatin1StringView("linkNbr"))));
        },
        LoadRoad::Shield::BusyLayer);
}

void AddWorkLogViewController::addpicture() {
    PhotoChoice::ask(
        this, 10002, [this] { addPhoto(); }, [this] { takePhoto(); });
}

// The earlier photo stays until a new one is accepted, unlike in takePhoto, which clears it first.
void AddWorkLogViewController::addPhoto() {
    PhotoChoice::fromLibrary(this, [this](const QImage& picture, bool fromCamera) {
        imagePickerDidFinishPicking(picture, fromCamera);
    });
}

void AddWorkLogViewController::takePhoto() {
    // Preview and name go before the camera opens. If no picture comes back, the form counts as
    // having no photo and Submit asks its question.
    imageview->clear();
    image_name.clear();
    PhotoChoice::fromCamera(this, [this](const QImage& picture, bool fromCamera) {
        imagePickerDidFinishPicking(picture, fromCamera);
    });
}

// The name and the preview change together, and only when accept hands back a name, so the preview
// does not show a picture that was not taken over. A 1200 x 900 picture is scaled to 300 x 225 in
// the 300 x 270 label.
void AddWorkLogViewController::imagePickerDidFinishPicking(const QImage& picture, bool fromCamera) {
    PhotoChoice::accept(this, picture, fromCamera, [this, picture](const QString& name) {
        image_name = name;
        // The preview shows the whole picture in its own proportions.
        imageview->setPixmap(QPixmap::fromImage(
            picture.scaled(imageview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
}

// One log per press: while a log is on its way or its confirmation is open,
// another press does nothing.
void AddWorkLogViewController::Submit() {
    // The key must match the one send() uses, otherwise a running submit would not be noticed
    // here.
    if (LoadRoad::isLoading(this, QStringLiteral("submit")) || confirmation) {
        return;
    }
    const QList<QPair<bool, QString>> checks{
        {time->text().trimmed().isEmpty(), QStringLiteral("填写日期不能为空！")},
        {user_number->text().trimmed().isEmpty(), QStringLiteral("用户号码不能为空！")},
        {Details->toPlainText().trimmed().isEmpty(), QStringLiteral("日志明细不能为空！")},
    };
    for (const auto& [failed, message] : checks) {
        // Only the first failure in list order is told. The tests trim the text, so a field with
        // nothing but blanks counts as empty.
        if (failed) {
            AlertPresenter::tip(this, message);
            return;
        }
    }
    // A non-empty image_name is what decides between the two ways of sending; with a photo there
    // is no question to confirm.
    if (!image_name.isEmpty()) {
        send(true);
        return;
    }
    confirmation =
        AlertPresenter::show(this, kTip, QStringLiteral("没有上传图片，是否继续？"),
                             {QStringLiteral("否"), QStringLiteral("是")}, 20001, [this](int index) {
                                 // Reset before the answer is handled, so that a later press of
                                 // submit is not blocked by a question already answered.
                                 confirmation = nullptr;
                                 // Index 1 is "是"; "否" and other values send nothing and keep the
                                 // form as it is.
                                 if (index == 1) {
                                     send(false);
                                 }
                             });
}

// Works on the copied values alone and touches no widget, so it can be called from the worker. The
// file path is passed in because it is known only there, after the short region name has been
// fetched.
Request AddWorkLogViewController::LogFields::request(const QString& filePath) const {
    return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=AWorkLog"))
        .text(QLatin1StringView("workTime"), dayPart)
        .text(QLatin1StringView("workDetail"), detail)
        .arg(QLatin1StringView("accNbr"), number)
        .text(QLatin1StringView("custName"), custName)
        .text(QLatin1StringView("relaServName"), contact)
        .arg(QLatin1StringView("filePath"), filePath)
        .arg(QLatin1StringView("relaAccNbr"), contactNumber)
        .arg(QLatin1StringView("latnId"), latnId)
        .arg(QLatin1StringView("managerId"), managerId)
        .arg(QLatin1StringView("dayId"), day);
}

// Takes one snapshot of the inputs and the stored user. It must run on the GUI thread, as it reads
// widgets.
AddWorkLogViewController::LogFields AddWorkLogViewController::fields() const {
    User user;
    user.userInfo(User::storedReply());
    LogFields values;
    values.dayPart = button_sx->text().trimmed();
    // The text goes out as typed, with its outer blanks, although Submit tests the trimmed form.
    values.detail = Details->toPlainText();
    values.number = user_number->text().trimmed();
    values.custName = user_name->text();
    values.contact = Contact->text();
    values.contactNumber = Contact_number->text().trimmed();
    values.latnId = user.latnId;
    values.managerId = user.managerID;
    values.day = time->text();
    return values;
}

AddWorkLogViewController::LogRequest AddWorkLogViewController::logRequest(bool withPhoto) const {
    // Captured by value, so edits made while the request runs do not change what is sent.
    const LogFields values = fields();
    // The photo road drops the blanks of the address, the other one keeps them escaped.
    return [values, withPhoto](const QString& filePath) {
        const Request request = values.request(filePath);
        return withPhoto ? ApplicationGlobal().getInfo(request) : ApplicationGlobal::getInfourl(request);
    };
}

// Both roads send the log first; the photo pair is posted only once the server
// accepted the log, and a failed post is told (the files stay for another try).
// The request is sent on a worker: the short name of the network is itself a request.
void AddWorkLogViewController::send(bool withPhoto) {
    // Everything the worker needs is read before it starts: the region, the photo name and the
    // request function with its field values.
    const QString latnId = fields().latnId;
    const QString photo = withPhoto ? image_name : QString();
    // A virtual call: the visit form supplies its own function here, and the rest of the sending
    // stays the same.
    const LogRequest sendLog = logRequest(withPhoto);
    // Enabled again at the start of showResult, whatever the outcome.
    submitButton->setEnabled(false);
    LoadRoad::send(
        this, QStringLiteral("submit"),
        [sendLog, latnId, photo, withPhoto] {
            const QString shortLatn = ApplicationGlobal::getShortLatn(latnId);
            Sent sent;
            sent.photo = withPhoto;
            // With a photo the log carries the path where the picture will be stored. Without one
            // it carries a fixed path below the region's short name; "ab" would give
            // "/ab/dWorkDiary/qorl".
            sent.reply = sendLog(withPhoto ? PhotoUpload::storedPath(shortLatn, photo)
                                           : QStringLiteral("/%1/dWorkDiary/qorl").arg(shortLatn));
            const QString result =
                StringUtil::toNotNilString(firstRecord(sent.reply).value(QLatin1StringView("ResultNum")));
            // A ResultNum other than "1" skips the upload, so a refused log leaves no photo behind
            // on the server.
            if (withPhoto && result == QLatin1String("1")) {
                sent.uploaded = PhotoUpload::post(photo, shortLatn).ok;
            }
            return sent;
        },
        [this](const Sent& sent) { showResult(sent); }, LoadRoad::Shield::BusyLayer);
}

void AddWorkLogViewController::showResult(const Sent& sent) {
    submitButton->setEnabled(true);
    // A reply that is no array counts as a failed load: the form stays open with its content for
    // another press.
    if (!sent.reply.isArray()) {
        AlertPresenter::tip(this, kFailed);
        return;
    }
    const QJsonObject record = firstRecord(sent.reply);
    const bool accepted =
        StringUtil::toNotNilString(record.value(QLatin1StringView("ResultNum"))) == QLatin1String("1");
    QString message = StringUtil::toNotNilString(record.value(QLatin1StringView("ResultDesc")));
    // The log itself was accepted, so the failed photo is only added to the server's message and
    // the form still closes.
    if (accepted && sent.photo && !sent.uploaded) {
        message += QStringLiteral("\n照片上传失败，照片已保存在本机。");
    }
    AlertPresenter::show(this, kTip, message, {QStringLiteral("确定")},
                         sent.photo ? kSubmitTag : kSubmitNoPhotoTag, [this, accepted](int) {
                             // After a refusal the alert only closes, and the user can correct the
                             // fields and submit again.
                             if (!accepted) {
                                 return;
                             }
                             // The setting is written before the signal, so a slot connected to
                             // submitted() already finds it. Removing the form comes last.
                             SettingsStore::setString(SettingsKey::worklog, QStringLiteral("sumbit"));
                             emit submitted();
                             removeView(this);
                         });
}

void AddWorkLogViewController::canel() {
    if (picker) {
        picker->dismiss();
    }
    // The form leaves at its resting height: the field gives up its editing
    // without a move of its own that would race the slide out.
    lift->drop();
    slide.stop();
    // The pointer is cleared before the focus, so the resulting FocusOut no longer matches in
    // eventFilter and does not call the lift again.
    if (QWidget* field = editing) {
        editing = nullptr;
        field->clearFocus();
    }
    showDialogView(this, rect(), 1024, 0, DialogDuration::kAddLog);
}
