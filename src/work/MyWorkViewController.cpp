#include "work/MyWorkViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"
#include "widgets/tables/TwoLabelsCell.h"
#include "work/ReassignViewController.h"
#include "work/ReplyViewController.h"
#include "work/WorkOrderRows.h"
#include "work/WorkScreenParts.h"

#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

constexpr int kRowHeight = 46;           // points: rows 0 to 7
constexpr int kContentWidth = 270;       // points the work content is measured within
constexpr int kContentMaxHeight = 20000; // points
constexpr int kContentExtra = 29;        // points above and below the measured content
constexpr int kContentRow = 8;
constexpr int kContentTop = 26;    // points: the content's top in its row
constexpr int kCaptionWidth = 150; // points
constexpr int kTitleFont = 18;     // points
constexpr int kValueFont = 15;     // points
constexpr double kEndPause = 1.0;  // seconds between the reply and the end of the load
const QSize kFormSize(500, 320);   // points
const QString kHandedOn = QStringLiteral("2");
const QString kLoadKind = QStringLiteral("detail");
const QString kFlowUpdateKind = QStringLiteral("flow update");
const QString kPermissionKind = QStringLiteral("permission");

// The record keys of paramValue0 .. paramValue9.
constexpr std::array<const char*, 10> kValueKeys{
    "auditFlag",      "workTitle",  "serveType",     "workType",   "workLevel",
    "auditFlagValue", "finishDate", "createManager", "createDate", "workContent"};
constexpr std::array<const char*, 9> kRowTitles{"工单标题：", "服务类型：",     "工作类型：",
                                                "工作级别：", "是否需要确认：", "完成日期：",
                                                "创建经理：", "创建时间：",     "工作内容："};

QFont contentFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

QSize measuredContent(const QString& content) {
    const QRect bound = QFontMetrics(contentFont())
                            .boundingRect(QRect(0, 0, kContentWidth, kContentMaxHeight),
                                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, content);
    return content.isEmpty() ? QSize(0, 0) : bound.size();
}

// A row of the detail: the caption at the left, the value beside it. The
// work-content row puts its value under the caption at (14, 26), with the size
// measured for it and in the font it was measured in, so no line is cut off.
class DetailCell : public TwoLabelsCell {
public:
    explicit DetailCell(bool workContent)
        : TwoLabelsCell(workContent ? QStringLiteral("WorkContentCell") : QStringLiteral("TwoLabelsCell")),
          isContent(workContent) {}
    QSize contentSize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TwoLabelsCell::resizeEvent(event);
        const int w = contentView()->width();
        if (isContent) {
            titleLabel->setGeometry(10, 0, kCaptionWidth, kContentTop);
            nameLabel->setGeometry(14, kContentTop, contentSize.width(), contentSize.height());
        } else {
            titleLabel->setGeometry(10, 0, kCaptionWidth, kRowHeight);
            nameLabel->setGeometry(kCaptionWidth + 16, 0, w - kCaptionWidth - 22, kRowHeight);
        }
    }

private:
    bool isContent;
};

void styleCell(TwoLabelsCell* cell) {
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QFont title = cell->titleLabel->font();
    title.setPixelSize(kTitleFont);
    cell->titleLabel->setFont(title);
    QFont value = cell->nameLabel->font();
    value.setPixelSize(kValueFont);
    cell->nameLabel->setFont(value);
}

} // namespace

MyWorkViewController::MyWorkViewController(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < int(kValueKeys.size()); ++i) {
        values.append(QString());
    }
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void MyWorkViewController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("工单视图"));
    connect(WorkScreenParts::closeButton(this), &QPushButton::clicked, this, &MyWorkViewController::canel);

    tableView = new TableView(this);
    tableView->setObjectName(QStringLiteral("table"));
    tableView->setGeometry(8, 44, 661, 560);
    tableView->setAllowsSelection(false);
    tableView->setDataSource(this);

    replyB1 = FormParts::button(this, QStringLiteral("✎"), 150, 625, 44, 44);
    replyB = FormParts::button(this, QString(), 150, 625, 180, 44);
    replyB->setObjectName(QStringLiteral("replyButton"));
    replyB->setFlat(true);
    replyLabel = FormParts::caption(this, QStringLiteral("回复工单"), 204, 625, 120, 44);
    turnsendB1 = FormParts::button(this, QStringLiteral("⇄"), 380, 625, 44, 44);
    turnsendB = FormParts::button(this, QString(), 380, 625, 180, 44);
    turnsendB->setObjectName(QStringLiteral("turnsendButton"));
    turnsendB->setFlat(true);
    turnsendLabel = FormParts::caption(this, QStringLiteral("转派工单"), 434, 625, 120, 44);
    replyB1->setAttribute(Qt::WA_TransparentForMouseEvents);
    turnsendB1->setAttribute(Qt::WA_TransparentForMouseEvents);
    replyB->raise();
    turnsendB->raise();
    connect(replyB, &QPushButton::clicked, this, &MyWorkViewController::Reply);
    connect(turnsendB, &QPushButton::clicked, this, &MyWorkViewController::Turnsend);
    setActionsVisible(false);
}

MyWorkViewController* MyWorkViewController::openBeside(QWidget* opener, bool slideOpenerAside) {
    auto* detail = new MyWorkViewController;
    if (slideOpenerAside) {
        detail->slidOpener = opener;
        showDialogView(opener, QRect(QPoint(0, 0), opener->size()), 0, 0);
    }
    detail->setGeometry(1024, 0, kWidth, kHeight);
    detail->setParent(opener->parentWidget());
    detail->show();
    detail->raise();
    showDialogView(detail, QRect(0, 0, kWidth, kHeight), 290, 0);
    return detail;
}

// The flag counts only when it was written for this order: an opener that
// writes the id alone never gets the flow update of an order tapped earlier.
void MyWorkViewController::viewDidLoad() {
    const WorkOrderHandOver::Opened opened = WorkOrderHandOver::read();
    id = opened.workId;
    flag = opened.workFlag;
    flagId = opened.flowId;
    dataOnLoad();
}

// An order handed on first gets its flow update, then the detail is loaded.
// The update is a write: once the detail was opened it reaches the server even
// when the detail is closed or replaced before it went out, and "WorkRefresh"
// is written only after its request is done. Its reply is not read.
void MyWorkViewController::dataOnLoad() {
    if (flag != kHandedOn) {
        loadDetail();
        return;
    }
    const Request update =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=UpdateMyWorkFLOW"))
            .arg(QLatin1StringView("flowId"), flagId);
    LoadRoad::send(
        this, kFlowUpdateKind,
        [update] {
            ApplicationGlobal().getInfo(update);
            SettingsStore::setString(SettingsKey::WorkRefresh, QStringLiteral("isRefresh"));
            return true;
        },
        [this](bool) { loadDetail(); }, LoadRoad::Shield::BusyLayer);
}

void MyWorkViewController::loadDetail() {
    const Request detail =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QMyWorkI"))
            .arg(QLatin1StringView("workId"), id);
    LoadRoad::start(
        this, kLoadKind,
        [detail] {
            const QJsonValue reply = ApplicationGlobal().getInfo(detail);
            Pause::sleepOnWorker(kEndPause);
            return reply;
        },
        [this](const QJsonValue& reply) { showDetail(reply); }, LoadRoad::Shield::BusyLayer);
}

// The actions are offered only for an order that loaded and was not handed on.
void MyWorkViewController::showDetail(const QJsonValue& reply) {
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    order = reply.toArray().at(0).toObject();
    if (order.isEmpty()) {
        MessageStrip::flash(this, PagingState::endText());
    }
    for (int i = 0; i < int(kValueKeys.size()); ++i) {
        values[i] = StringUtil::toNotNilString(order.value(QLatin1StringView(kValueKeys[i])));
    }
    tableView->reloadData();
    setActionsVisible(!order.isEmpty() && flag != kHandedOn);
}

void MyWorkViewController::setActionsVisible(bool on) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{replyB, replyB1, replyLabel, turnsendB, turnsendB1, turnsendLabel}) {
        control->setVisible(on);
    }
}

bool MyWorkViewController::actionsShown() const {
    return !replyB->isHidden() && !turnsendB->isHidden();
}

QStringList MyWorkViewController::paramValues() const {
    return values;
}

int MyWorkViewController::numberOfRows(TableView*, int) {
    return int(kRowTitles.size());
}

int MyWorkViewController::contentRowHeight(const QString& content) {
    return measuredContent(content).height() + kContentExtra;
}

double MyWorkViewController::heightForRow(TableView*, const IndexPath& index) {
    return index.row == kContentRow ? contentRowHeight(values.value(kContentRow + 1)) : kRowHeight;
}

TableViewCell* MyWorkViewController::cellForRow(TableView* table, const IndexPath& index) {
    const QString value = values.value(index.row + 1);
    if (index.row == kContentRow) {
        auto* cell = static_cast<DetailCell*>(table->dequeueReusableCell(QStringLiteral("WorkContentCell")));
        if (!cell) {
            cell = new DetailCell(true);
            styleCell(cell);
            cell->nameLabel->setFont(contentFont());
            cell->nameLabel->setWordWrap(true);
            cell->nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        cell->contentSize = measuredContent(value);
        cell->titleLabel->setText(QString::fromUtf8(kRowTitles[index.row]));
        cell->nameLabel->setText(value);
        return cell;
    }
    auto* cell = static_cast<DetailCell*>(table->dequeueReusableCell(QStringLiteral("TwoLabelsCell")));
    if (!cell) {
        cell = new DetailCell(false);
        styleCell(cell);
    }
    cell->titleLabel->setText(QString::fromUtf8(kRowTitles[index.row]));
    cell->nameLabel->setText(value);
    return cell;
}

void MyWorkViewController::Reply() {
    askPermission(Action::Reply);
}

void MyWorkViewController::Turnsend() {
    askPermission(Action::Reassign);
}

// The check is asked for the order this screen shows; the screen takes no
// input until the answer is there, as when the check held it.
void MyWorkViewController::askPermission(Action action) {
    User user;
    user.userInfo(User::storedReply());
    const Request check =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QMyWorkIs"))
            .arg(QLatin1StringView("workId"), id)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("paramType"),
                 action == Action::Reply ? QStringLiteral("isReply") : QStringLiteral("isReAssign"));
    LoadRoad::start(
        this, kPermissionKind, [check] { return ApplicationGlobal().getInfo(check); },
        [this, action](const QJsonValue& reply) { permissionAnswered(action, reply); },
        LoadRoad::Shield::BusyLayer);
}

void MyWorkViewController::permissionAnswered(Action action, const QJsonValue& reply) {
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonObject answer = reply.toArray().at(0).toObject();
    if (StringUtil::toNotNilString(answer.value(QLatin1StringView("ResultNum"))) != QLatin1StringView("1")) {
        AlertPresenter::tip(this, StringUtil::toNotNilString(answer.value(QLatin1StringView("ResultDesc"))));
        return;
    }
    openForm(action);
}

// The forms read the order's id, flow id and audit flag from the store when they send.
void MyWorkViewController::openForm(Action action) {
    SettingsStore::setString(SettingsKey::workIdKey, id);
    SettingsStore::setString(SettingsKey::KworkFlowId,
                             StringUtil::toNotNilString(order.value(QLatin1StringView("workFlowId"))));
    SettingsStore::setString(SettingsKey::auditFlag, values.value(0));
    QWidget* form = nullptr;
    if (action == Action::Reply) {
        form = new ReplyViewController;
    } else {
        form = new ReassignViewController;
    }
    form->setAttribute(Qt::WA_StyledBackground);
    if (formPopover) {
        formPopover->dismiss();
    }
    formPopover = new Popover(form);
    formPopover->setContentSize(kFormSize);
    formPopover->presentFromWidget(action == Action::Reply ? replyB : turnsendB, Popover::ArrowOnLeft);
}

// The screen that slid aside for the detail comes back; without one, the
// search screen beside it does.
void MyWorkViewController::canel() {
    if (slidOpener) {
        WorkScreenParts::slideOut(this, slidOpener);
    } else {
        WorkScreenParts::slideOut(this, ContainerTag::kWorkOrderSearch);
    }
}
