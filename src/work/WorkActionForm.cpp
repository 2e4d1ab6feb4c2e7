/*
 * Runs the form shared by the actions on a work order: one text field, a choice between two
 * answers, a note and a submit button. A subclass passes its texts and codes in a Description,
 * builds the request from the checked input and may react to the note's editing. Submitting checks
 * the input, sends the request through LoadRoad and ends in answered(), which shows the result.
 * The choice lives in `code`, which holds the "no choice" code until an answer is picked.
 */
#include "work/WorkActionForm.h"

#include "core/ApplicationGlobal.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "platform/AlertPresenter.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "widgets/forms/FormParts.h"

#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kSendKind = QStringLiteral("send");
const QString kTip = QStringLiteral("提示");
const QString kSendFailed = QStringLiteral("提交失败！");
const QString kNoFlow = QStringLiteral("工单信息不完整，无法提交！");
} // namespace

// `code` starts as the "no choice" code, which submit() compares against, so a subclass has to
// give a value that differs from both of its answer codes.
WorkActionForm::WorkActionForm(const Description& description, QWidget* parent)
    : QWidget(parent), text(description), code(description.noChoiceCode) {
    buildLayout();
}

void WorkActionForm::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, text.title);
    FormParts::caption(this, text.fieldCaption, 20, 58, 100, 34);
    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("textField"));
    field->setGeometry(120, 58, 360, 34);
    // Return in the field only ends its editing; it doesn't submit the form.
    connect(field, &QLineEdit::returnPressed, field, &QWidget::clearFocus);

    FormParts::caption(this, text.choiceCaption, 20, 104, 100, 34);
    choice = FormParts::button(this, QStringLiteral("请选择"), 120, 104, 160, 34);
    choice->setObjectName(QStringLiteral("choiceButton"));
    connect(choice, &QPushButton::clicked, this, &WorkActionForm::choiceStatus);

    FormParts::caption(this, QStringLiteral("处理结果"), 20, 150, 100, 34);
    note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("detail"));
    note->setGeometry(120, 150, 360, 100);
    note->installEventFilter(this);

    submitB = FormParts::button(this, QStringLiteral("提交"), 200, 266, 100, 40);
    submitB->setObjectName(QStringLiteral("submit"));
    connect(submitB, &QPushButton::clicked, this, &WorkActionForm::submit);
}

// A return typed into the note ends its editing instead of breaking the line.
// The note's focus tells when its editing begins and ends.
bool WorkActionForm::eventFilter(QObject* watched, QEvent* event) {
    // The flag pairs the two hooks: each end follows one begin. Without it a repeated FocusIn
    // would call noteEditingBegan() twice, and a form that rises for the note would rise twice but
    // come down once.
    if (watched == note && event->type() == QEvent::FocusIn && !noteEditing) {
        noteEditing = true;
        noteEditingBegan();
    } else if (watched == note && event->type() == QEvent::FocusOut && noteEditing) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup, such as the note's context menu, takes
        // the focus only for a while. The editing counts as going on, and the FocusIn on return
        // finds the flag still set.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            noteEditing = false;
            noteEditingEnded();
        }
    } else if (watched == note && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            note->clearFocus();
            // Consuming the key keeps the line break out of the text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkActionForm::choiceStatus() {
    // The order of the buttons fixes the indexes read below: 0 cancels, 1 is the first answer, 2
    // the second.
    AlertPresenter::show(this, text.sheetTitle, QString(),
                         {QStringLiteral("取消"), text.firstAnswer, text.secondAnswer}, 0,
                         [this](int index) { actionSheetClickedButtonAtIndex(index); });
}

void WorkActionForm::actionSheetClickedButtonAtIndex(int index) {
    // Any other index keeps the earlier choice. In the reply form index 2 sets the code "5" and
    // puts "未完成" on the button.
    if (index == 1) {
        code = text.firstCode;
        choice->setText(text.firstAnswer);
    } else if (index == 2) {
        code = text.secondCode;
        choice->setText(text.secondAnswer);
    }
}

// Texts are compared as typed: a text of blanks is not empty. An order
// without a flow id (its detail did not load) is not sent at all.
void WorkActionForm::submit() {
    const QString fieldText = field->text();
    const QString detailText = note->toPlainText();
    QString refusal;
    // Only the first failed check is reported, from the top of the form down, with the flow id
    // last. In the reassign form the code "-1" is refused here while "0" passes as an answer.
    if (fieldText.isEmpty()) {
        refusal = text.fieldEmptyMessage;
    } else if (code == text.noChoiceCode) {
        refusal = text.noChoiceMessage;
    } else if (detailText.isEmpty()) {
        refusal = QStringLiteral("处理结果不能为空");
    } else if (SettingsStore::string(SettingsKey::KworkFlowId).isEmpty()) {
        refusal = kNoFlow;
    }
    if (!refusal.isEmpty()) {
        AlertPresenter::show(this, kTip, refusal, {QString()});
        return;
    }
    // Built before the sending starts, from the input and settings as they are at the press; the
    // work below captures this copy and touches no widget.
    const Request send = request(fieldText, detailText, code);
    // Blocks a second submission of the same order while this one is under way; answered() enables
    // the button again.
    submitB->setEnabled(false);
    LoadRoad::send(
        this, kSendKind,
        [send] {
            const QJsonValue reply = ApplicationGlobal().getInfo(send);
            // The lists reload the orders once the change went out.
            SettingsStore::setString(SettingsKey::WorkRefresh, QStringLiteral("isRefresh"));
            return reply;
        },
        [this](const QJsonValue& reply) { answered(reply); }, LoadRoad::Shield::BusyLayer);
}

// The server's own message is shown as it sent it; the form stays open with
// what was typed.
void WorkActionForm::answered(const QJsonValue& reply) {
    submitB->setEnabled(true);
    // A reply that isn't an array, an empty array or a first element that isn't an object all give
    // an empty record here, and so the failure message.
    const QJsonObject record = reply.toArray().at(0).toObject();
    if (record.isEmpty()) {
        AlertPresenter::show(this, kTip, kSendFailed, {QStringLiteral("确定")});
        return;
    }
    AlertPresenter::show(this, kTip,
                         StringUtil::toNotNilString(record.value(QLatin1StringView("ResultDesc"))),
                         {QStringLiteral("确定")});
}
