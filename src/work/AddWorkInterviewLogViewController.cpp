/*
 * Adds a position check-in to the work-log form. The position source starts at the first showing,
 * and the destructor stops it only if that start happened. A check-in sends the last known
 * position and turns the reply into the visit flag, which the override of logRequest copies into
 * the log. That log reads the position again when it is sent, so its coordinates need not be the
 * ones checked in.
 */
#include "work/AddWorkInterviewLogViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/LoadRoad.h"
#include "platform/PositionSource.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/PagingState.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kInfoTitle = QStringLiteral("提示信息");
const QString kKnown = QStringLiteral("知道了");
} // namespace

// The base constructor has already run buildLayout, so titleLabel and Details exist and are only
// adjusted here.
AddWorkInterviewLogViewController::AddWorkInterviewLogViewController(QWidget* parent)
    : AddWorkLogViewController(parent) {
    titleLabel->setText(QStringLiteral("新建走访日志"));
    // The text box shrinks from 110 to 70 high and ends at 350, which leaves room for the location
    // row at 360 to 392, above the preview at 410.
    Details->setGeometry(140, 280, 480, 70);
    location = new QLineEdit(this);
    location->setGeometry(140, 360, 300, 32);
    location->setReadOnly(true);
    button_location = new QPushButton(QStringLiteral("签到"), this);
    button_location->setGeometry(450, 360, 70, 32);
    connect(button_location, &QPushButton::clicked, this, &AddWorkInterviewLogViewController::location_xy);
    ViewDidLoad::onFirstShow(this, [this] {
        PositionSource::start();
        // Records that this form made the start call, so that a form never shown does not make the
        // matching stop.
        locating = true;
    });
}

AddWorkInterviewLogViewController::~AddWorkInterviewLogViewController() {
    if (locating) {
        PositionSource::stop();
    }
}

// A check-in needs a position source the application may use, and a fix that
// arrived in the last few seconds: without one it says so and sends nothing,
// rather than a position of 0/0 or of an earlier place.
void AddWorkInterviewLogViewController::location_xy() {
    const QList<QPair<bool, QPair<QString, QString>>> checks{
        {time->text().trimmed().isEmpty(), {kInfoTitle, QStringLiteral("日期不能为空！")}},
        {user_number->text().trimmed().isEmpty(), {kInfoTitle, QStringLiteral("用户号码不能为空！")}},
        {Details->toPlainText().trimmed().isEmpty(),
         {QStringLiteral("提示"), QStringLiteral("日志明细不能为空！")}},
    };
    // The first failed check in list order is reported and ends the check-in.
    for (const auto& [failed, alert] : checks) {
        if (failed) {
            AlertPresenter::show(this, alert.first, alert.second, {kKnown});
            return;
        }
    }
    if (!PositionSource::isAvailable()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请检查设备定位服务是否打开"),
                             {kKnown});
        return;
    }
    // The widgets are read here, and the request lambda works on this copy instead of touching
    // them.
    const LogFields values = fields();
    LoadRoad::send(
        this, QStringLiteral("check-in"),
        [values] {
            CheckIn result;
            const std::optional<GeoPosition> position = PositionSource::lastKnown();
            if (!position || !position->isFresh()) {
                // The default result has located false, which showCheckIn tells apart from a
                // request that was sent and failed.
                return result;
            }
            result.located = true;
            result.reply = ApplicationGlobal::getInfourl(
                Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QVisit"))
                    .arg(QLatin1StringView("X_Coordinate"), position->longitudeText())
                    .arg(QLatin1StringView("Y_Coordinate"), position->latitudeText())
                    .arg(QLatin1StringView("accNbr"), values.number)
                    .arg(QLatin1StringView("latnID"), values.latnId)
                    .arg(QLatin1StringView("managerId"), values.managerId));
            return result;
        },
        [this](const CheckIn& result) { showCheckIn(result); }, LoadRoad::Shield::BusyLayer);
}

void AddWorkInterviewLogViewController::showCheckIn(const CheckIn& result) {
    if (!result.located) {
        AlertPresenter::tip(this, QStringLiteral("定位失败！"));
        return;
    }
    if (!result.reply.isArray()) {
        // The visit flag stays what the last check-in made it.
        AlertPresenter::tip(this, PagingState::failureText());
        return;
    }
    // An empty array gives "1", while an array with at least one record gives "0".
    visit = result.reply.toArray().isEmpty() ? QStringLiteral("1") : QStringLiteral("0");
    location->setText(QStringLiteral("已经添加您的位置信息"));
}

// The photo flag is ignored: both kinds of log go through getInfourl.
AddWorkLogViewController::LogRequest AddWorkInterviewLogViewController::logRequest(bool) const {
    const LogFields values = fields();
    // The flag is fixed when the request is built, so a later check-in does not alter a log
    // already on its way.
    const QString visited = visit;
    // The position is taken when the log is sent; without a fix the coordinates go empty.
    return [values, visited](const QString& filePath) {
        const std::optional<GeoPosition> position = PositionSource::lastKnown();
        const bool located = position && position->isFresh();
        return ApplicationGlobal::getInfourl(
            values.request(filePath)
                .arg(QLatin1StringView("X_Coordinate"), located ? position->longitudeText() : QString())
                .arg(QLatin1StringView("Y_Coordinate"), located ? position->latitudeText() : QString())
                .arg(QLatin1StringView("if_visit"), visited));
    };
}
