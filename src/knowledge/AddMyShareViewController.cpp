/*
 * Collects a title, a message and one colleague on a fixed-size form and sends them as one note.
 * The colleague comes from a picker that answers through returnData; until then managerID is empty
 * and submmit refuses to send. submmit checks the input, disables the button and starts the
 * request. endloadSubmit ends it: success shows an alert whose dismissal tells the delegate and
 * closes the form, anything else leaves the button usable again. Focus in the message field drives
 * the form's slide, so code that closes or covers the form drops the focus first.
 */
#include "knowledge/AddMyShareViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "widgets/tables/MessageStrip.h"

#include <QEvent>
#include <QFocusEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr double kSlideSeconds = 1.0;
constexpr double kConfirmedCloseSeconds = 0.3;
constexpr double kEditSeconds = 0.3;
constexpr int kEditLift = 300; // points the form rises while the message is edited
const QString kSubmitKind = QStringLiteral("submit");
} // namespace

AddMyShareViewController::AddMyShareViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
}

void AddMyShareViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("新建分享"), this);
    title->setGeometry(0, 10, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setGeometry(20, 12, 64, 32);
    connect(close, &QPushButton::clicked, this, &AddMyShareViewController::canel);
    submitButton = new QPushButton(QStringLiteral("提交"), this);
    submitButton->setGeometry(kWidth - 84, 12, 64, 32);
    connect(submitButton, &QPushButton::clicked, this, &AddMyShareViewController::submmit);

    auto* titleCaption = new QLabel(QStringLiteral("标题"), this);
    titleCaption->setGeometry(30, 70, 90, 32);
    titleText = new QLineEdit(this);
    titleText->setGeometry(130, 70, 480, 32);
    connect(titleText, &QLineEdit::returnPressed, titleText, &QWidget::clearFocus);
    auto* colleagueCaption = new QLabel(QStringLiteral("分享给"), this);
    colleagueCaption->setGeometry(30, 116, 90, 32);
    // Only a choice in the picker sets the colleague.
    shareManagertext = new QLineEdit(this);
    shareManagertext->setGeometry(130, 116, 380, 32);
    shareManagertext->setReadOnly(true);
    choiceButton = new QPushButton(QStringLiteral("选择"), this);
    choiceButton->setGeometry(520, 116, 90, 32);
    connect(choiceButton, &QPushButton::clicked, this, &AddMyShareViewController::choiceManager);
    auto* messageCaption = new QLabel(QStringLiteral("分享信息"), this);
    messageCaption->setGeometry(30, 162, 90, 32);
    infotext = new QPlainTextEdit(this);
    infotext->setGeometry(130, 162, 480, 400);
    infotext->installEventFilter(this);
}

// While the message is edited the form stands 300 points higher.
bool AddMyShareViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == infotext) {
        if (event->type() == QEvent::FocusIn) {
            slide.moveTo(QPoint(0, -kEditLift), kEditSeconds, QEasingCurve::InOutQuad);
        } else if (event->type() == QEvent::FocusOut) {
            // A window switch or a popup takes the focus with one of these reasons while the
            // editing goes on, so the form stays lifted; the FocusIn that follows passes the same
            // target again, not a further lift.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                slide.moveBy(kEditLift, kEditSeconds, QEasingCurve::InOutQuad);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddMyShareViewController::mousePressEvent(QMouseEvent* event) {
    backtap();
    QWidget::mousePressEvent(event);
}

void AddMyShareViewController::backtap() {
    titleText->clearFocus();
    infotext->clearFocus();
}

// ---- the colleague

void AddMyShareViewController::choiceManager() {
    backtap();
    // The pointer is overwritten next, so an earlier picker has to be removed while it can still
    // be reached.
    removeView(picker);
    picker = new ChoiceShareManagerViewController(this);
    picker->setGeometry(1024, 0, width(), height());
    picker->show();
    picker->raise();
    picker->delegate = this;
    showDialogView(picker, rect(), 0, 0, kSlideSeconds);
}

// A later choice replaces the earlier one: a note goes to one colleague.
void AddMyShareViewController::returnData(const QStringList& colleague) {
    // value() yields an empty string for a short list, so a missing id leaves managerID empty and
    // submmit stops at its check.
    shareManagertext->setText(colleague.value(0));
    managerID = colleague.value(1);
}

// ---- submitting

void AddMyShareViewController::submmit() {
    backtap();
    if (LoadRoad::isLoading(this, kSubmitKind)) {
        return; // one note per press
    }
    // Spaces alone do not count as a title, yet the text is sent as typed, outer spaces included.
    // The message may be empty.
    if (titleText->text().trimmed().isEmpty() || managerID.isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("标题、选择分享不能为空！"),
                             {QStringLiteral("知道")});
        return;
    }
    User user;
    user.userInfo(User::storedReply());
    // managerId is the user from the stored reply, shareManagerId the chosen colleague. The
    // finished request is copied into the work below, which thus does not touch the form's fields.
    const Request request =
        Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios&QType=insertMyShare"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .text(QLatin1StringView("shareInfoTitle"), titleText->text())
            .text(QLatin1StringView("shareInfoMessage"), infotext->toPlainText())
            .arg(QLatin1StringView("shareManagerId"), managerID);
    submitButton->setEnabled(false);
    LoadRoad::send(
        this, kSubmitKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endloadSubmit(reply); }, LoadRoad::Shield::BusyLayer);
}

// A stored note is confirmed; anything else, no answer included, says so and
// keeps the form as it is for another try.
void AddMyShareViewController::endloadSubmit(const QJsonValue& reply) {
    submitButton->setEnabled(true);
    // A reply that is no array turns into an empty one, and at(0) then gives an undefined value,
    // so a lost answer runs through the same comparison as a refusal.
    jsonArray = reply.toArray();
    const QString result =
        StringUtil::toNotNilString(jsonArray.at(0).toObject().value(QLatin1StringView("ResultNum")));
    if (result != QLatin1String("1")) {
        MessageStrip::notice(this, QStringLiteral("提交失败！"));
        return;
    }
    // The form stays on screen until the alert is dismissed; with the button off, a further press
    // cannot send the note again.
    submitButton->setEnabled(false); // the form is done
    AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("提交成功"), {QStringLiteral("知道了")},
                         0, [this](int) {
                             // The opener may be gone by now, so the delegate is looked up at the
                             // time of the dismissal.
                             if (auto* list = delegate.get()) {
                                 list->submitRefreash();
                             }
                             closeToCorner(this, kConfirmedCloseSeconds);
                         });
}

void AddMyShareViewController::canel() {
    backtap();
    // Dropping the focus in backtap may have just started the slide back down; it is stopped so
    // that it does not move the form during the closing animation.
    slide.stop();
    closeToCorner(this, kSlideSeconds);
}
