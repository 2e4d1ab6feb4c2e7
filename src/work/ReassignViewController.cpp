/*
 * Supplies what the shared work-order form needs to reassign an order: its texts and answer codes,
 * the request built from the input, and a lift of the form while the note is edited. The base form
 * checks the input and calls request() only when nothing is refused. The two note hooks work as a
 * pair through the stored lift.
 */
#include "work/ReassignViewController.h"

#include "core/SettingsKeys.h"
#include "core/User.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace {
constexpr int kNoteLift = 100; // points
constexpr double kSlideSeconds = 0.3;

WorkActionForm::Description reassign() {
    WorkActionForm::Description d;
    d.title = QStringLiteral("转派工单");
    d.fieldCaption = QStringLiteral("转派经理");
    d.choiceCaption = QStringLiteral("是否确认");
    d.sheetTitle = QStringLiteral("是否确认");
    d.firstAnswer = QStringLiteral("是");
    d.firstCode = QStringLiteral("1");
    d.secondAnswer = QStringLiteral("否");
    d.secondCode = QStringLiteral("0");
    // Must differ from both answer codes, because the base refuses to submit while the code equals
    // it. "0" is a real answer here, so it can't mark a missing choice.
    d.noChoiceCode = QStringLiteral("-1");
    d.fieldEmptyMessage = QStringLiteral("转派经理不能为空！");
    d.noChoiceMessage = QStringLiteral("请选择确认是否");
    return d;
}
} // namespace

ReassignViewController::ReassignViewController(QWidget* parent) : WorkActionForm(reassign(), parent) {}

Request ReassignViewController::request(const QString& fieldText, const QString& detailText,
                                        const QString& choiceCode) const {
    User user;
    user.userInfo(User::storedReply());
    // Two flags travel together: auditFlag is the one in the settings, r_auditFlag is the answer
    // chosen on the form.
    return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=ReassignMyWork"))
        .arg(QLatin1StringView("auditFlag"), SettingsStore::string(SettingsKey::auditFlag))
        .text(QLatin1StringView("detail"), detailText)
        .arg(QLatin1StringView("dealManagerId"), fieldText)
        .arg(QLatin1StringView("workId"), SettingsStore::string(SettingsKey::workIdKey))
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("areaId"), user.areaID)
        .arg(QLatin1StringView("workFlowId"), SettingsStore::string(SettingsKey::KworkFlowId))
        .arg(QLatin1StringView("r_auditFlag"), choiceCode);
}

// The form rises by what the on-screen keyboard covers, at most 100 points;
// with no on-screen keyboard it stays, so that the button under the pointer
// stays there while the note's editing ends.
void ReassignViewController::noteEditingBegan() {
    const int keyboard = qRound(QGuiApplication::inputMethod()->keyboardRectangle().height());
    // A keyboard of 60 points lifts the form by 60, one of 260 by 100, and none by 0.
    lifted = qBound(0, keyboard, kNoteLift);
    slide.moveBy(-lifted, kSlideSeconds);
}

void ReassignViewController::noteEditingEnded() {
    // Goes back by the stored lift, not by a new measurement, since the keyboard's height may have
    // changed meanwhile.
    slide.moveBy(lifted, kSlideSeconds);
    lifted = 0;
}
