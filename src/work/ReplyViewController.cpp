/*
 * Supplies the shared work-order form with the texts, answer codes and request for replying to an
 * order. The base form runs the checks and the sending; this class adds today's date as the first
 * finish time and turns the accepted input into the server's arguments.
 */
#include "work/ReplyViewController.h"

#include "core/SettingsKeys.h"
#include "core/User.h"
#include "platform/SettingsStore.h"

#include <QDate>
#include <QLineEdit>

namespace {
WorkActionForm::Description reply() {
    WorkActionForm::Description d;
    d.title = QStringLiteral("回复工单");
    d.fieldCaption = QStringLiteral("完成时间");
    d.choiceCaption = QStringLiteral("处理状态");
    d.sheetTitle = QStringLiteral("请选择状态");
    d.firstAnswer = QStringLiteral("完成");
    d.firstCode = QStringLiteral("1");
    d.secondAnswer = QStringLiteral("未完成");
    d.secondCode = QStringLiteral("5");
    // Has to stay different from "1" and "5": the base takes this code as "nothing chosen yet" and
    // refuses to submit.
    d.noChoiceCode = QStringLiteral("0");
    d.fieldEmptyMessage = QStringLiteral("请填写完成时间");
    d.noChoiceMessage = QStringLiteral("请选择处理状态");
    return d;
}
} // namespace

ReplyViewController::ReplyViewController(QWidget* parent) : WorkActionForm(reply(), parent) {
    // The base constructor has already built the field, so it can be filled here. The base only
    // checks that it isn't empty, so an edited text needs no date format.
    textField()->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// The finish time is required on the form but the server takes none.
Request ReplyViewController::request(const QString&, const QString& detailText,
                                     const QString& choiceCode) const {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=ReplyMyWork"))
        .arg(QLatin1StringView("auditFlag"), SettingsStore::string(SettingsKey::auditFlag))
        .text(QLatin1StringView("dealDetail"), detailText)
        .arg(QLatin1StringView("workFlowId"), SettingsStore::string(SettingsKey::KworkFlowId))
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("dealState"), choiceCode);
}
