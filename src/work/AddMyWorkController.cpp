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
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"
#include "work/WorkScreenParts.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kNothingChosen = QStringLiteral("请选择");
const QString kTip = QStringLiteral("提示");
const QString kCancel = QStringLiteral("取消");
const QString kPickKind = QStringLiteral("pick");
const QString kSendKind = QStringLiteral("send");
const QSize kPickSize(200, 347); // points
constexpr int kCaptionX = 30;    // points
constexpr int kFieldX = 140;     // points
constexpr int kRowHeight = 36;   // points

// A pick-list row: the name at the left.
class PickCell : public TableViewCell {
public:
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
    WorkScreenParts::buildPage(this, kWidth, kHeight, QStringLiteral("新建工单"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &AddMyWorkController::canel);

    WorkScreenParts::caption(this, QStringLiteral("工作标题"), kCaptionX, 64, 100, kRowHeight);
    titleField = new QLineEdit(this);
    titleField->setObjectName(QStringLiteral("workTitle"));
    titleField->setGeometry(kFieldX, 64, 460, kRowHeight);

    WorkScreenParts::caption(this, QStringLiteral("服务类型"), kCaptionX, 114, 100, kRowHeight);
    serveLabel = WorkScreenParts::caption(this, kNothingChosen, kFieldX, 114, 300, kRowHeight);
    serveLabel->setObjectName(QStringLiteral("serveTypeLabel"));
    serveButton = WorkScreenParts::button(this, QStringLiteral("选择"), 450, 114, 80, kRowHeight);
    connect(serveButton, &QPushButton::clicked, this, &AddMyWorkController::SelectServeType);

    WorkScreenParts::caption(this, QStringLiteral("工作类型"), kCaptionX, 164, 100, kRowHeight);
    workLabel = WorkScreenParts::caption(this, kNothingChosen, kFieldX, 164, 300, kRowHeight);
    workLabel->setObjectName(QStringLiteral("workTypeLabel"));
    workButton = WorkScreenParts::button(this, QStringLiteral("选择"), 450, 164, 80, kRowHeight);
    connect(workButton, &QPushButton::clicked, this, &AddMyWorkController::SelectWorkType);

    WorkScreenParts::caption(this, QStringLiteral("完成日期"), kCaptionX, 214, 100, kRowHeight);
    dateLabel = WorkScreenParts::caption(this, kNothingChosen, kFieldX, 214, 300, kRowHeight);
    dateLabel->setObjectName(QStringLiteral("dataLabel"));
    calendarButton = WorkScreenParts::button(this, QStringLiteral("日历"), 450, 214, 80, kRowHeight);
    connect(calendarButton, &QPushButton::clicked, this, &AddMyWorkController::datepickershow);

    WorkScreenParts::caption(this, QStringLiteral("工作内容"), kCaptionX, 264, 100, kRowHeight);
    contentField = new QPlainTextEdit(this);
    contentField->setObjectName(QStringLiteral("workContent"));
    contentField->setGeometry(kFieldX, 264, 460, 140);

    WorkScreenParts::caption(this, QStringLiteral("收单经理"), kCaptionX, 420, 100, kRowHeight);
    managerField = new QLineEdit(this);
    managerField->setObjectName(QStringLiteral("sendManager"));
    managerField->setGeometry(kFieldX, 420, 300, kRowHeight);

    WorkScreenParts::caption(this, QStringLiteral("短信通知"), kCaptionX, 470, 100, kRowHeight);
    smsSwitch = new QCheckBox(this);
    smsSwitch->setObjectName(QStringLiteral("swtich"));
    smsSwitch->setGeometry(kFieldX, 470, 60, kRowHeight);

    submitB = WorkScreenParts::button(this, QStringLiteral("提交"), 270, 540, 120, 44);
    submitB->setObjectName(QStringLiteral("Submit"));
    connect(submitB, &QPushButton::clicked, this, &AddMyWorkController::Submit);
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
    LoadRoad::start(
        this, kPickKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this, list, from](const QJsonValue& reply) { showPickList(list, from, reply); },
        LoadRoad::Shield::BusyLayer);
}

void AddMyWorkController::showPickList(PickList list, QPushButton* from, const QJsonValue& reply) {
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    requestTag = list;
    paramValue0.clear();
    paramValue1.clear();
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
    auto* cell = static_cast<PickCell*>(table->dequeueReusableCell(QStringLiteral("CellIdentifier")));
    if (!cell) {
        cell = new PickCell;
    }
    cell->title->setText(paramValue1.value(index.row));
    return cell;
}

// The list hides after a pick; its popover stays until a tap outside it.
void AddMyWorkController::tableViewDidSelectRowAtIndexPath(int row) {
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
    reg = 0;
    if (picker) {
        picker->dismiss();
    }
    picker = new CalendarPopup;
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
    submitB->setEnabled(false);
    LoadRoad::start(
        this, kSendKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { submitted(reply); }, LoadRoad::Shield::BusyLayer);
}

void AddMyWorkController::submitted(const QJsonValue& reply) {
    submitB->setEnabled(true);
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

TableView* AddMyWorkController::tableshow() const {
    return pickTable;
}

Popover* AddMyWorkController::popover() const {
    return pickPopover;
}

CalendarPopup* AddMyWorkController::datePicker() const {
    return picker;
}
