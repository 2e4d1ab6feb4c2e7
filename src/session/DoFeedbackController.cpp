/*
 * Collects a free-text message and sends it with the device model, the application version and ids
 * from the stored session. storeAction() checks the text, ignores a tap while a send is under way
 * and hands the request to a worker; submitted() then judges the reply and reports the outcome in
 * an alert. After a success, answering that alert pops the form from its navigation stack. The
 * model shown and the model sent both come from deviceModel(), which a process-wide override can
 * replace.
 */
#include "session/DoFeedbackController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTextEdit>

namespace {
constexpr int kWidth = 600;          // points
constexpr int kHeight = 496;         // points
constexpr double kSubmitPause = 1.0; // seconds the busy layer stays after the answer

// Returns a reference, so setDeviceModel() can assign through it. The string is created on first
// use and shared by the whole process; empty means no override.
QString& modelOverride() {
    static QString model;
    return model;
}
} // namespace

DoFeedbackController::DoFeedbackController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("使用反馈"));
    buildLayout();
    typeName->setText(deviceModel());
    // The two-argument arg() fills both places in one pass, so a display name that itself held
    // "%2" would not be expanded by the version.
    versionName->setText(QStringLiteral("%1 %2").arg(AppInfo::displayName(), AppInfo::bundleVersion()));
}

QString DoFeedbackController::deviceModel() {
    return modelOverride().isEmpty() ? QSysInfo::prettyProductName() : modelOverride();
}

void DoFeedbackController::setDeviceModel(const QString& model) {
    modelOverride() = model;
}

void DoFeedbackController::buildLayout() {
    resize(kWidth, kHeight);
    // The dialog's bar has no room for buttons of its screens, so "提交" stands at the form's top right.
    submitButton = new QPushButton(QStringLiteral("提交"), this);
    submitButton->setObjectName(QStringLiteral("submitButton"));
    submitButton->setGeometry(kWidth - 90, 10, 70, 32);
    connect(submitButton, &QPushButton::clicked, this, &DoFeedbackController::storeAction);

    auto* modelCaption = new QLabel(QStringLiteral("设备型号："), this);
    modelCaption->setGeometry(20, 50, 100, 28);
    typeName = new QLabel(this);
    typeName->setObjectName(QStringLiteral("typeName"));
    typeName->setGeometry(120, 50, 460, 28);

    auto* versionCaption = new QLabel(QStringLiteral("软件版本："), this);
    versionCaption->setGeometry(20, 82, 100, 28);
    versionName = new QLabel(this);
    versionName->setObjectName(QStringLiteral("versionName"));
    versionName->setGeometry(120, 82, 460, 28);

    desc = new QTextEdit(this);
    desc->setObjectName(QStringLiteral("desc"));
    desc->setGeometry(20, 120, kWidth - 40, kHeight - 140);
    desc->setAcceptRichText(false);
    desc->setPlaceholderText(QStringLiteral("请输入您的意见或建议"));
    // The filter sees a key press before the editor does, which lets eventFilter() keep the return
    // key from it.
    desc->installEventFilter(this);
}

// The return key ends editing instead of starting a new line.
bool DoFeedbackController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == desc && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main return key and the keypad's enter key as two different keys.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            desc->clearFocus();
            // Returning true ends the event here; passed on, it would still insert a line break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The text travels as one value with its inner blanks kept (%20); a text of
// blanks only would reach the server empty, so it is refused like no text.
void DoFeedbackController::storeAction() {
    const QString text = desc->toPlainText();
    // The trimmed copy serves this test alone; the request below gets the text as typed.
    if (text.trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请输入反馈信息"),
                             {QStringLiteral("知道了")});
        return;
    }
    // "feedback" is the key the send below runs under, so a second tap during a running request
    // does nothing.
    if (LoadRoad::isLoading(this, QStringLiteral("feedback"))) {
        return;
    }
    User user;
    user.userInfo(User::storedReply());
    // Read once and used for both mobileType and terminalType, so the two values agree.
    const QString model = deviceModel();
    const Request request =
        Request(QLatin1StringView("JSONData"), QStringLiteral("sType=ios&queryType=AProblem"))
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("version"), AppInfo::bundleVersion())
            .arg(QLatin1StringView("latnId"), user.latnId)
            .text(QLatin1StringView("problemDesc"), text)
            .arg(QLatin1StringView("sysType"), QStringLiteral("qorl"))
            .arg(QLatin1StringView("mobileType"), model)
            .arg(QLatin1StringView("terminalType"), model);
    LoadRoad::send(
        this, QStringLiteral("feedback"),
        [request] {
            QJsonValue reply = ApplicationGlobal().getInfo(request);
            // Sleeping inside the worker function delays the result callback while the interface
            // thread stays free.
            Pause::sleepOnWorker(kSubmitPause);
            return reply;
        },
        [this](const QJsonValue& reply) { submitted(reply); }, LoadRoad::Shield::BusyLayer);
}

// Only "ResultNum" "1" is a success; a failure keeps the text for another try.
void DoFeedbackController::submitted(const QJsonValue& reply) {
    // toArray() gives an empty array for a reply that is not one, undefined included, so such a
    // reply ends in the failure alert.
    const QJsonArray records = reply.toArray();
    const bool accepted = !records.isEmpty() && StringUtil::toNotNilString(records.first().toObject().value(
                                                    QLatin1StringView("ResultNum"))) == QLatin1String("1");
    if (!accepted) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("提交反馈信息失败"),
                             {QStringLiteral("确认")});
        return;
    }
    AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("提交反馈信息成功"),
                         {QStringLiteral("确认")}, 0, [this](int) {
                             // Null when the form is not in a navigation stack; it then stays open
                             // after the alert.
                             if (NavigationStack* stack = NavigationStack::of(this)) {
                                 // The alert is answered some time later. If another screen lies
                                 // on top by then, popping would remove that screen instead of
                                 // this form.
                                 if (stack->topViewController() == this) {
                                     stack->popViewControllerAnimated(true);
                                 }
                             }
                         });
}
