/*
 * Shows a form that enters a new sales opportunity or, when origntype is "modify", loads one and
 * changes it. The widgets are built at construction and the record is loaded at the first show, so
 * origntype and dicData must be set in between. A picked field is a pair, the text on show and an
 * id kept beside it, and each picker's answer writes both. One data source serves the industry,
 * range and team lists and tells them apart by the table's tag. Submitting checks the fields,
 * builds one request from the texts and ids, and closes the form after a successful reply.
 */
#include "sales/AddBusinessViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/CalendarPopup.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "sales/ChangeColorPageController.h"
#include "sales/SalesScreens.h"
#include "session/PostCell.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kTip = QStringLiteral("提示");
const QString kUnderstood = QStringLiteral("知道了");
const QString kNoData = QStringLiteral("没有相关信息！");
const QString kInfoKind = QStringLiteral("info");
const QString kPickKind = QStringLiteral("pick");
const QString kChildKind = QStringLiteral("child");
const QString kSendKind = QStringLiteral("send");
// These two keys are added to the server's own records in arForTable. The level is a row's depth,
// 0 for the first one, and isExpansion is 1 while the row's children are listed below it.
const QString kLevel = QStringLiteral("level");
const QString kExpansion = QStringLiteral("isExpansion");
const QColor kChosenMode(76, 133, 196);
const QSize kPickSize(300, 500);   // points
constexpr int kPickRowHeight = 44; // points
constexpr int kBarHeight = 44;     // points: the industry popover's bar with "选择"
constexpr int kCaptionX = 20;      // points
constexpr int kFieldX = 140;       // points
constexpr int kFieldWidth = 330;   // points
constexpr int kButtonX = 480;      // points
constexpr int kRowHeight = 34;     // points
constexpr double kEditSeconds = 0.3;

// Reads one field of a server record as text. Ids stay text in the form and go back to the server
// as they came; only sameId reads them as numbers.
QString value(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}

// An id read as a decimal number, as the server's team ids are compared
// ("007" is team 7); nothing when the text is no number.
std::optional<qlonglong> number(const QString& text) {
    // Blanks around the digits are allowed. Empty text, letters, and a value too large for 64 bits
    // all leave ok false and so give nothing.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

// Compares as numbers only when both texts are numbers, otherwise as plain text. "007" and "7" are
// the same id, "A7" and "7" are not, and two empty ids count as equal.
bool sameId(const QString& a, const QString& b) {
    const auto x = number(a);
    const auto y = number(b);
    return x && y ? *x == *y : a == b;
}

// A row of the industry tree: the shared radio row with a check mark for the chosen industry.
class IndustryCell : public PostCell {
public:
    explicit IndustryCell(const QString& reuseIdentifier) : PostCell(reuseIdentifier) {
        mark = new QLabel(QStringLiteral("✓"), contentView());
        mark->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 16px;"));
        // The mark spans 270 to 294, inside the list's width of 300 points, and is shown or hidden
        // for each row by cellForRow.
        mark->setGeometry(270, 0, 24, kHeight);
    }
    QLabel* mark;
};

// A row of the range and team lists: the name at the left.
class PickCell : public TableViewCell {
public:
    explicit PickCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
        title = new QLabel(contentView());
        title->setGeometry(15, 0, 270, kPickRowHeight);
    }
    QLabel* title;
};
} // namespace

AddBusinessViewController::AddBusinessViewController(QWidget* parent) : QWidget(parent) {
    // The fields must exist before the first show, since viewDidLoad writes the loaded record into
    // them. Waiting for that show gives the caller time to set origntype and dicData after
    // construction.
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void AddBusinessViewController::buildLayout() {
    titleLabel = SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("新增商机"));
    cancelButton = FormParts::button(this, QStringLiteral("取消"), 6, 5, 60, 34);
    cancelButton->setObjectName(QStringLiteral("canel"));
    connect(cancelButton, &QPushButton::clicked, this, &AddBusinessViewController::canel);
    submitButton = FormParts::button(this, QStringLiteral("提交"), kWidth - 66, 5, 60, 34);
    submitButton->setObjectName(QStringLiteral("submit"));
    connect(submitButton, &QPushButton::clicked, this, &AddBusinessViewController::submit);

    // Makes one captioned row and returns its edit. The caption runs from 20 to 135, which leaves
    // 5 points before the field at 140.
    auto line = [this](const QString& caption, int y) {
        FormParts::caption(this, caption, kCaptionX, y, 115, kRowHeight);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(kFieldX, y, kFieldWidth, kRowHeight);
        return edit;
    };
    // A field filled by its picker only, with the button that opens it.
    auto picked = [this, line](const QString& caption, int y, QPushButton*& button) {
        // The edit is read-only so that its text cannot drift from the id the picker stored with
        // it. The button is handed back through the reference, for the caller to rename and
        // connect.
        QLineEdit* edit = line(caption, y);
        edit->setReadOnly(true);
        button = FormParts::button(this, QStringLiteral("选择"), kButtonX, y, 90, kRowHeight);
        return edit;
    };

    // The customer row is followed by the two mode buttons at 92, which end at 120, so the next
    // row starts at 126. From there the rows are 42 points apart: 34 for the field and 8 between.
    custnametext = line(QStringLiteral("客户名称"), 54);
    custnamebutton = FormParts::button(this, QStringLiteral("搜索"), kButtonX, 54, 90, kRowHeight);
    choice1 = FormParts::button(this, QStringLiteral("搜索客户"), kFieldX, 92, 100, 28);
    choice1->setFlat(true);
    pagecontrol1 = new ChangeColorPageController(QRect(kFieldX + 100, 92, 20, 28), this);
    choice2 = FormParts::button(this, QStringLiteral("手工录入"), kFieldX + 140, 92, 100, 28);
    choice2->setFlat(true);
    pagecontrol2 = new ChangeColorPageController(QRect(kFieldX + 240, 92, 20, 28), this);
    findtext = line(QStringLiteral("发现人姓名"), 126);
    tradetext = picked(QStringLiteral("所属行业"), 168, tradebutton);
    rangetext = picked(QStringLiteral("地域范围"), 210, rangebutton);
    starttext = picked(QStringLiteral("预计启动时间"), 252, starttimebutton);
    endtimetext = picked(QStringLiteral("预计完成时间"), 294, endtimebutton);
    gridtext = picked(QStringLiteral("所属网格"), 336, gridbutton);
    teamtext = picked(QStringLiteral("负责团队"), 378, teambutton);
    // The helper labels each button "选择"; these three open a calendar or a search page, so they
    // are renamed afterwards.
    starttimebutton->setText(QStringLiteral("日历"));
    endtimebutton->setText(QStringLiteral("日历"));
    gridbutton->setText(QStringLiteral("搜索"));
    moneytext1 = line(QStringLiteral("预计标的额"), 420);
    moneytext2 = line(QStringLiteral("商机营销成本"), 462);
    moneytext3 = line(QStringLiteral("一次性收入"), 504);
    moneytext4 = line(QStringLiteral("月租型收入"), 546);
    FormParts::caption(this, QStringLiteral("商机概述"), kCaptionX, 588, 115, kRowHeight);
    infotext = new QPlainTextEdit(this);
    infotext->setGeometry(kFieldX, 588, 490, 100);

    const QList<QPair<QWidget*, const char*>> names{{custnametext, "custnametext"},
                                                    {custnamebutton, "custnamebutton"},
                                                    {choice1, "choice1"},
                                                    {choice2, "choice2"},
                                                    {findtext, "findtext"},
                                                    {tradetext, "tradetext"},
                                                    {tradebutton, "tradebutton"},
                                                    {rangetext, "rangetext"},
                                                    {rangebutton, "rangebutton"},
                                                    {starttext, "starttext"},
                                                    {starttimebutton, "starttimebutton"},
                                                    {endtimetext, "endtimetext"},
                                                    {endtimebutton, "endtimebutton"},
                                                    {gridtext, "gridtext"},
                                                    {gridbutton, "gridbutton"},
                                                    {teamtext, "teamtext"},
                                                    {teambutton, "teambutton"},
                                                    {moneytext1, "moneytext1"},
                                                    {moneytext2, "moneytext2"},
                                                    {moneytext3, "moneytext3"},
                                                    {moneytext4, "moneytext4"},
                                                    {infotext, "infotext"}};
    // Each widget gets its member's name as object name, so it can be found from outside with
    // findChild.
    for (const auto& [widget, name] : names) {
        widget->setObjectName(QLatin1String(name));
    }

    connect(choice1, &QPushButton::clicked, this, &AddBusinessViewController::choice1Tapped);
    connect(choice2, &QPushButton::clicked, this, &AddBusinessViewController::choice2Tapped);
    connect(custnamebutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceCust);
    connect(gridbutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceGrid);
    connect(tradebutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceTrade);
    connect(rangebutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceRange);
    connect(teambutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceTeam);
    connect(starttimebutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceStartTime);
    connect(endtimebutton, &QPushButton::clicked, this, &AddBusinessViewController::choiceEndTime);

    lift = new KeyboardLift(this, slide, kEditSeconds);
    // Only the fields that are typed into are watched. The read-only ones filled by pickers never
    // become the edited field, so focusing them lifts nothing.
    for (QWidget* field : {static_cast<QWidget*>(custnametext), static_cast<QWidget*>(findtext),
                           static_cast<QWidget*>(moneytext1), static_cast<QWidget*>(moneytext2),
                           static_cast<QWidget*>(moneytext3), static_cast<QWidget*>(moneytext4),
                           static_cast<QWidget*>(infotext)}) {
        field->installEventFilter(this);
    }
    // Return ends editing in the single-line fields by giving up the focus, which eventFilter then
    // sees. The overview field is left out because Return starts a new line there.
    for (QLineEdit* edit : {custnametext, findtext, moneytext1, moneytext2, moneytext3, moneytext4}) {
        connect(edit, &QLineEdit::returnPressed, edit, &QWidget::clearFocus);
    }
    pagecontrol1->setNumberOfPages(1);
    pagecontrol2->setNumberOfPages(1);
    // Comes last because it touches the mode buttons, page dots, name field and search button made
    // above. The form starts in search mode, with the name field disabled.
    setCustomerMode(true);
}

// The pick lists and the calendar lie on the window, not on the form: none
// outlives the form that fills and reads them.
AddBusinessViewController::~AddBusinessViewController() {
    // The table reads its rows from this form, so it loses its data source before the popover is
    // dismissed. A table that lived a little longer would otherwise ask a destroyed form for rows.
    if (pickList) {
        pickList->setDataSource(nullptr);
    }
    if (pickPopover) {
        pickPopover->dismiss();
    }
    if (calendar) {
        calendar->dismiss();
    }
}

Popover* AddBusinessViewController::popover() const {
    return pickPopover;
}

TableView* AddBusinessViewController::pickTable() const {
    return pickList;
}

CalendarPopup* AddBusinessViewController::pmCC() const {
    return calendar;
}

SearchCustViewController* AddBusinessViewController::searchCust() const {
    return picker;
}

// ---- opening

void AddBusinessViewController::viewDidLoad() {
    // The mode is settled here and read again by submitRequest. A new opportunity needs nothing
    // from the server at this point, so the form stays as built.
    modifyMode = origntype == QLatin1String("modify");
    if (!modifyMode) {
        return;
    }
    titleLabel->setText(QStringLiteral("修改商机"));
    // Only the id is taken from dicData for this request; apart from the range's name, the fields
    // are filled from the reply.
    const Request info =
        Request(QLatin1StringView("IProjectMsg"), QStringLiteral("queryType=queryProjectMsgInfo"))
            .arg(QLatin1StringView("projId"), value(dicData, "projId"));
    const Request teams(QLatin1StringView("JSONGrid"),
                        QStringLiteral("QType=QState&tableName=PROJECT_MSG.ASK_TERM_ID"));
    // Both requests run in one job, so endloadInfo has the record and the team list together and
    // can turn the team's id into its name at once. The job captures the finished requests by
    // value and touches no member of the form.
    LoadRoad::start(
        this, kInfoKind,
        [info, teams] {
            ApplicationGlobal global;
            return Info{global.getInfo(info), global.getInfo(teams)};
        },
        [this](const Info& loaded) { endloadInfo(loaded); }, LoadRoad::Shield::BusyLayer);
}

// Without the record there is nothing to change: the form says so and goes.
void AddBusinessViewController::endloadInfo(const Info& loaded) {
    // A reply that is no array is a failed load. An empty array passes this test, but its missing
    // first element becomes an empty object, which the next test reports as no data.
    if (!loaded.info.isArray()) {
        closeAfterStrip(PagingState::failureText());
        return;
    }
    const QJsonObject r = loaded.info.toArray().at(0).toObject();
    if (r.isEmpty()) {
        closeAfterStrip(kNoData);
        return;
    }
    projIdValue = value(r, "projId");
    custIdValue = value(r, "custId");
    custnametext->setText(value(r, "custName"));
    findIdValue = value(r, "finderId");
    findtext->setText(value(r, "finderName"));
    tradeTypeIdValue = value(r, "tradeTypeId");
    tradetext->setText(value(r, "tradeTypeName"));
    rangeIdValue = value(r, "projTypeId");
    starttext->setText(value(r, "beginDate"));
    endtimetext->setText(value(r, "endDate"));
    moneytext1->setText(value(r, "projCharge"));
    moneytext2->setText(value(r, "projBudget"));
    moneytext3->setText(value(r, "oneCharge"));
    moneytext4->setText(value(r, "monthCharge"));
    gridIdValue = value(r, "gridId");
    gridtext->setText(value(r, "gridName"));
    teamIdValue = value(r, "askTermId");
    infotext->setPlainText(value(r, "projInfo"));
    // The range's name comes from dicData, whereas its id above comes from the loaded record.
    rangetext->setText(value(dicData, "projTypeName"));
    teamArray = loaded.teams.toArray();
    for (const QJsonValue& team : std::as_const(teamArray)) {
        const QJsonObject record = team.toObject();
        // The team's id is looked up in the list to find its name. With no match, or when the list
        // did not come, the field stays empty and firstRefusal asks for a team before anything is
        // sent.
        if (sameId(value(record, "selectId"), teamIdValue)) {
            teamtext->setText(value(record, "selectName"));
        }
    }
}

// The form goes once the strip has slid out again.
void AddBusinessViewController::closeAfterStrip(const QString& text) {
    MessageStrip* strip =
        text == kNoData ? MessageStrip::banner(this, text) : MessageStrip::flash(this, text);
    // The strip's destruction is the signal to close, so the message can be read first. With the
    // form as receiver, the connection is dropped if the form goes before the strip.
    connect(strip, &QObject::destroyed, this, [this] { closeToCorner(this); });
}

// ---- editing

// Editing begins when a field takes the focus and ends when it gives it up;
// the focus going to another window or a popup for a while ends nothing.
bool AddBusinessViewController::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QWidget*>(watched);
    if (field && field->parentWidget() == this) {
        // After a switch to another window and back, the field gets a second FocusIn while it is
        // still the edited one. The comparison skips it, so the form is not lifted anew.
        if (event->type() == QEvent::FocusIn && editing != field) {
            editing = field;
            lift->follow(field);
        } else if (event->type() == QEvent::FocusOut && editing == field) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Moving straight from one field to another first clears the old field here, then the
            // FocusIn of the new one sets it and lifts the form for it.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                editing = nullptr;
                lift->follow(nullptr);
            }
        }
    }
    // The events are only observed. They go on to the field in either case, or it would lose its
    // cursor and focus handling.
    return QWidget::eventFilter(watched, event);
}

void AddBusinessViewController::mousePressEvent(QMouseEvent* event) {
    // A press on the bare form ends editing, because the press reaches the form only where no
    // child widget takes it.
    resign();
    QWidget::mousePressEvent(event);
}

void AddBusinessViewController::resign() {
    // The pointer is copied first because clearFocus delivers the FocusOut at once, and
    // eventFilter sets editing to null while this call is still running.
    if (QWidget* field = editing) {
        field->clearFocus();
    }
}

// ---- customer

void AddBusinessViewController::setCustomerMode(bool bySearch) {
    const QString on = QStringLiteral("color: rgb(76, 133, 196);");
    const QString off = QStringLiteral("color: lightgray;");
    choice1->setStyleSheet(bySearch ? on : off);
    choice2->setStyleSheet(bySearch ? off : on);
    pagecontrol1->setCurrentPageIndicatorTintColor(bySearch ? kChosenMode : QColor(Qt::white));
    pagecontrol2->setCurrentPageIndicatorTintColor(bySearch ? QColor(Qt::white) : kChosenMode);
    // In search mode the name can only come from backData; by hand it is typed. Each call also
    // empties it, even when the mode stays the same, so a name from one mode is not sent under the
    // other: firstRefusal turns the empty field away until a new one is given.
    custnametext->setEnabled(!bySearch);
    custnametext->clear();
    custnamebutton->setVisible(bySearch);
}

void AddBusinessViewController::choice1Tapped() {
    resign();
    setCustomerMode(true);
}

void AddBusinessViewController::choice2Tapped() {
    resign();
    setCustomerMode(false);
    // A customer typed by hand has no id from a search, so "0" replaces whatever id was chosen or
    // loaded before. Choosing a customer in search mode overwrites it again.
    custIdValue = QStringLiteral("0");
}

void AddBusinessViewController::choiceCust() {
    resign();
    openSearch(QString());
}

void AddBusinessViewController::choiceGrid() {
    resign();
    openSearch(QStringLiteral("grid"));
}

// An empty kind searches customers and "grid" searches grids. The page reports to this form as its
// delegate, through backData or backGridData.
void AddBusinessViewController::openSearch(const QString& kind) {
    picker = new SearchCustViewController;
    picker->setType(kind);
    picker->setSearchDelegate(this);
    SalesScreens::slideIn(picker, this);
}

void AddBusinessViewController::backData(const QJsonObject& record) {
    // Name and id are replaced together, since submitRequest sends both. Setting the text works
    // although the field is disabled for typing in search mode.
    custnametext->setText(value(record, "custName"));
    custIdValue = value(record, "custId");
}

void AddBusinessViewController::backGridData(const QJsonObject& record) {
    gridtext->setText(value(record, "gridName"));
    gridIdValue = value(record, "gridId");
}

// ---- dates

void AddBusinessViewController::choiceStartTime() {
    openCalendar(starttimebutton, QStringLiteral("start"));
}

void AddBusinessViewController::choiceEndTime() {
    openCalendar(endtimebutton, QStringLiteral("end"));
}

// The calendar reports today when it opens, so the field shows a date at once;
// a range of days gives its last day.
void AddBusinessViewController::openCalendar(QPushButton* from, const QString& type) {
    resign();
    // Both date fields share one calendar pointer and one timeType, so an open calendar is
    // dismissed before the next is made. Otherwise its later changes would land in the other
    // field.
    if (calendar) {
        calendar->dismiss();
    }
    calendar = new CalendarPopup;
    calendar->setSelection(CalendarPopup::Selection::Range);
    calendar->setFirstDayOfWeek(Qt::Monday);
    connect(calendar, &CalendarPopup::periodChanged, this,
            [this](const DatePeriod& period) { periodChanged(period); });
    // Must be set before the calendar is presented: it reports today on opening, and periodChanged
    // chooses the field by this value.
    timeType = type;
    calendar->presentFromWidget(from, Popover::ArrowOnTop);
}

void AddBusinessViewController::periodChanged(const DatePeriod& period) {
    // The text in this form is also what submitRequest sends as the date. For a range from the 3rd
    // to the 9th it is the 9th, in either field.
    const QString day = period.endDate.toString(QStringLiteral("yyyy-MM-dd"));
    if (timeType == QLatin1String("start")) {
        starttext->setText(day);
    } else if (timeType == QLatin1String("end")) {
        endtimetext->setText(day);
    }
}

// ---- pick lists

void AddBusinessViewController::choiceTrade() {
    resign();
    // The parent id "0" asks for the first level of the tree. Deeper levels are asked for with the
    // tapped row's own id in industryTapped.
    loadPickList(kTradeTableTag,
                 Request(QLatin1StringView("IProjectMsg"), QStringLiteral("queryType=queryTradeType"))
                     .arg(QLatin1StringView("tradeTypeId"), QStringLiteral("0")));
}

void AddBusinessViewController::choiceRange() {
    resign();
    loadPickList(kRangeTableTag, Request(QLatin1StringView("JSONGrid"),
                                         QStringLiteral("QType=QState&tableName=PROJECT_MSG.PROJ_TYPE")));
}

void AddBusinessViewController::choiceTeam() {
    resign();
    loadPickList(kTeamTableTag, Request(QLatin1StringView("JSONGrid"),
                                        QStringLiteral("QType=QState&tableName=PROJECT_MSG.ASK_TERM_ID")));
}

// The list opens only when a filled array has arrived. After a failure or an empty reply the form
// just shows a strip, and the earlier choice stays. The tag travels with the reply, so
// showPickList knows which list it holds.
void AddBusinessViewController::loadPickList(int tag, const Request& request) {
    LoadRoad::start(
        this, kPickKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this, tag](const QJsonValue& reply) {
            if (!reply.isArray()) {
                MessageStrip::flash(this, PagingState::failureText());
            } else if (reply.toArray().isEmpty()) {
                MessageStrip::banner(this, kNoData);
            } else {
                showPickList(tag, reply.toArray());
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// The industry tree opens at its first level under a bar with "选择"; the range
// and team lists are plain lists. The chosen industry stays chosen until
// another leaf is picked.
void AddBusinessViewController::showPickList(int tag, const QJsonArray& records) {
    QPushButton* anchor = tradebutton;
    auto* content = new QWidget;
    content->resize(kPickSize);
    QRect tableFrame(QPoint(0, 0), kPickSize);
    if (tag == kTradeTableTag) {
        // The tree is rebuilt from the reply at each opening, so branches opened earlier are
        // closed again. The chosen industry is kept apart in tradeTypeIdValue and survives this.
        arForTable.clear();
        for (const QJsonValue& record : records) {
            QJsonObject row = record.toObject();
            row.insert(kLevel, 0);
            row.insert(kExpansion, 0);
            arForTable.append(row);
        }
        auto* bar = new QWidget(content);
        bar->setGeometry(0, 0, kPickSize.width(), kBarHeight);
        auto* barTitle = new QLabel(QStringLiteral("所属行业"), bar);
        barTitle->setGeometry(0, 0, kPickSize.width(), kBarHeight);
        barTitle->setAlignment(Qt::AlignCenter);
        auto* select = FormParts::button(bar, QStringLiteral("选择"), kPickSize.width() - 70, 5, 64, 34);
        select->setObjectName(QStringLiteral("selectRight"));
        connect(select, &QPushButton::clicked, this, &AddBusinessViewController::selectRightAction);
        // Moving the top edge of a QRect keeps its bottom, so the table shrinks from 500 to 456
        // points and fills the space under the bar.
        tableFrame.setTop(kBarHeight);
        // The tree's content is remembered as the place for its busy layer, strips and alerts,
        // which then appear on the popover and not on the form beneath.
        industryTree = content;
    } else if (tag == kRangeTableTag) {
        rangeArray = records;
        anchor = rangebutton;
    } else {
        teamArray = records;
        anchor = teambutton;
    }
    // The earlier popover is closed while its pointer is still held; once pickPopover points to
    // the new one, this form could no longer dismiss it.
    if (pickPopover) {
        pickPopover->dismiss();
    }
    pickList = new TableView(content);
    pickList->setGeometry(tableFrame);
    // The tag has to be set before the data source and the reload, because numberOfRows and
    // cellForRow choose the array by it. A table with another tag has no rows.
    setViewTag(pickList, tag);
    pickList->setRowHeight(kPickRowHeight);
    pickList->setDataSource(this);
    connect(pickList, &TableView::didSelectRow, this,
            [this, tag](const IndexPath& index) { pickRowTapped(tag, index.row); });
    pickList->reloadData();
    pickPopover = new Popover(content);
    pickPopover->setContentSize(kPickSize);
    pickPopover->presentFromWidget(anchor, Popover::ArrowOnTop);
}

int AddBusinessViewController::numberOfRows(TableView* table, int) {
    switch (viewTag(table)) {
    case kTradeTableTag:
        return int(arForTable.size());
    case kRangeTableTag:
        return int(rangeArray.size());
    case kTeamTableTag:
        return int(teamArray.size());
    default:
        return 0;
    }
}

TableViewCell* AddBusinessViewController::cellForRow(TableView* table, const IndexPath& index) {
    const int row = index.row;
    if (viewTag(table) == kTradeTableTag) {
        auto* cell = table->dequeueOrMake<IndustryCell>(QStringLiteral("Cell"));
        const QJsonObject& r = arForTable.at(row);
        // A row is marked only while it is closed and its id equals the chosen one as text. With
        // no industry chosen yet the id is empty, and the first test keeps a record without an id
        // from being marked.
        const bool chosen = !tradeTypeIdValue.isEmpty() && value(r, "tradeTypeId") == tradeTypeIdValue &&
                            r.value(kExpansion).toInt() != 1;
        cell->label->setText(value(r, "typeName"));
        cell->setIndentationLevel(r.value(kLevel).toInt());
        // The picture tells the row's state: one radio image for an open row, another for a closed
        // one, and none for the chosen row, which shows the check mark. A reused cell still
        // carries its last row's look, so text, indentation, image and mark are set each time.
        ImageResource::setButtonBackgroundImage(
            cell->button, chosen ? QString()
                                 : (r.value(kExpansion).toInt() == 1 ? QStringLiteral("radiobutton.png")
                                                                     : QStringLiteral("radiobutton_1.png")));
        cell->mark->setVisible(chosen);
        return cell;
    }
    auto* cell = table->dequeueOrMake<PickCell>(QStringLiteral("CellIdentifier"));
    const QJsonArray& list = viewTag(table) == kRangeTableTag ? rangeArray : teamArray;
    cell->title->setText(value(list.at(row).toObject(), "selectName"));
    return cell;
}

void AddBusinessViewController::pickRowTapped(int tag, int row) {
    if (!pickList) {
        return;
    }
    pickList->deselectRow({0, row});
    // A tap in the tree may only open or close a branch, so the popover stays until the bar's
    // button is pressed. In the plain lists a tap is the choice itself and closes the popover.
    if (tag == kTradeTableTag) {
        industryTapped(row);
        return;
    }
    const QJsonArray& list = tag == kRangeTableTag ? rangeArray : teamArray;
    // The row is checked against the array as it is now, since the arrays are replaced when a new
    // list is loaded.
    if (row < 0 || row >= list.size()) {
        return;
    }
    const QJsonObject record = list.at(row).toObject();
    if (tag == kRangeTableTag) {
        rangeIdValue = value(record, "selectId");
        rangetext->setText(value(record, "selectName"));
    } else {
        teamIdValue = value(record, "selectId");
        teamtext->setText(value(record, "selectName"));
    }
    if (pickPopover) {
        pickPopover->dismiss();
    }
}

// An open row closes over its shown descendants; a closed one asks for its
// children behind the tree's busy layer and opens, or, having none, is the choice.
void AddBusinessViewController::industryTapped(int row) {
    if (row < 0 || row >= arForTable.size() || !industryTree) {
        return;
    }
    QJsonObject& tapped = arForTable[row];
    const QJsonValue expansion = tapped.value(kExpansion);
    if (expansion.toInt() == 1) {
        tapped.insert(kExpansion, 0);
        const int level = tapped.value(kLevel).toInt();
        // Descendants directly follow their parent and have a greater level. With levels 0, 1, 2,
        // 2, 1, closing the row at index 1 removes the two rows of level 2 and stops at the next
        // 1. The index stays at row + 1 because each removal moves the rest up.
        while (row + 1 < arForTable.size() && arForTable.at(row + 1).value(kLevel).toInt() > level) {
            arForTable.removeAt(row + 1);
        }
        pickList->reloadData();
        return;
    }
    // Children added by endchildLevel may have no isExpansion at all, and a missing value counts
    // as closed. A value that is no number reads as -1 here and, like numbers other than 0 and 1,
    // makes the tap do nothing.
    if (!expansion.isUndefined() && expansion.toInt(-1) != 0) {
        return;
    }
    const Request children =
        Request(QLatin1StringView("IProjectMsg"), QStringLiteral("queryType=queryTradeType"))
            .arg(QLatin1StringView("tradeTypeId"), value(tapped, "tradeTypeId"));
    // The job belongs to the tree's content, not to the form. The reply finds its row again by
    // number, so the rows must not change between the request and the reply.
    LoadRoad::start(
        industryTree.data(), kChildKind, [children] { return ApplicationGlobal().getInfo(children); },
        [this, row](const QJsonValue& reply) { endchildLevel(row, reply); }, LoadRoad::Shield::BusyLayer);
}

// A level that did not come chooses nothing: the row stays as it was.
void AddBusinessViewController::endchildLevel(int row, const QJsonValue& reply) {
    // The list is checked again because the reply comes later than the tap, when the table may be
    // gone or the tree shorter.
    if (row < 0 || row >= arForTable.size() || !pickList) {
        return;
    }
    if (!reply.isArray()) {
        MessageStrip::flash(industryTree, PagingState::failureText());
        return;
    }
    QJsonObject& tapped = arForTable[row];
    const QJsonArray records = reply.toArray();
    // An empty array means that the row has no children, so it is a leaf and becomes the choice.
    // The reload moves the check mark here from the row that had it.
    if (records.isEmpty()) {
        tradeTypeIdValue = value(tapped, "tradeTypeId");
        tradetext->setText(value(tapped, "typeName"));
        pickList->reloadData();
        return;
    }
    // The reference into arForTable is used only before the first insertion, since inserting may
    // move the list's storage and leave it dangling. That is why the level is copied out here.
    tapped.insert(kExpansion, 1);
    const int level = tapped.value(kLevel).toInt() + 1;
    // The children go directly below their parent in the server's order. For a row at index 2 with
    // level 1 and three children, they take indexes 3 to 5 with level 2, and the row that was at 3
    // moves to 6.
    int at = row + 1;
    for (const QJsonValue& record : records) {
        QJsonObject child = record.toObject();
        child.insert(kLevel, level);
        arForTable.insert(at++, child);
    }
    pickList->reloadData();
}

void AddBusinessViewController::selectRightAction() {
    // The choice was already stored when the leaf was tapped, so the button only checks it and
    // closes the list. "0" is refused as well: it is the parent id that stands above the first
    // level, not an industry.
    if (tradeTypeIdValue.isEmpty() || tradeTypeIdValue == QLatin1String("0")) {
        AlertPresenter::show(industryTree, kTip, QStringLiteral("没有选择行业，请选择行业！"), {kUnderstood});
        return;
    }
    if (pickPopover) {
        pickPopover->dismiss();
    }
}

// ---- submit

// Digits with at most one point, and a digit after the point: "." and "12." are no amounts.
bool AddBusinessViewController::isAllNumber(const QString& text) {
    // Empty text passes, as no character in it refuses, so an amount may be left out. ".5" passes
    // with one point, "1.2.3" fails with two, and a sign, a blank or a comma fails in the loop.
    if (text.endsWith(QLatin1Char('.'))) {
        return false;
    }
    int points = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            ++points;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return points <= 1;
}

// A field of blanks alone counts as empty: it names nothing. The names and the
// overview keep their blanks on the way to the server (Request::text), so such a
// field would arrive as blanks, not as nothing.
QString AddBusinessViewController::firstRefusal() const {
    // The order of this list decides which message is shown, since the first empty field ends the
    // search. The overview is not in it and may stay empty.
    const QList<QPair<QLineEdit*, QString>> required{
        {custnametext, QStringLiteral("填写客户不能为空！")}, {findtext, QStringLiteral("发现人不能为空！")},
        {tradetext, QStringLiteral("行业不能为空！")},        {rangetext, QStringLiteral("地域不能为空！")},
        {starttext, QStringLiteral("启动时间不能为空！")},    {endtimetext, QStringLiteral("结束不能为空！")},
        {gridtext, QStringLiteral("网格不能为空！")},         {teamtext, QStringLiteral("团队不能为空！")}};
    for (const auto& [field, message] : required) {
        if (field->text().trimmed().isEmpty()) {
            return message;
        }
    }
    // Amounts are looked at only after the required fields are filled, and the four share one
    // message.
    for (QLineEdit* amount : {moneytext1, moneytext2, moneytext3, moneytext4}) {
        if (!isAllNumber(amount->text())) {
            return QStringLiteral("输入金额有误，请检查输入！");
        }
    }
    // An empty text means that nothing is refused; submit goes on only then.
    return QString();
}

// Names and the overview are people's text and keep their blanks; ids, dates
// and amounts go as codes.
Request AddBusinessViewController::submitRequest() const {
    Request request(QLatin1StringView("IProjectMsg"), modifyMode ? QStringLiteral("queryType=updateProject")
                                                                 : QStringLiteral("queryType=saveProject"));
    // Only a change names the record it applies to. The rest of the fields are the same for saving
    // and updating.
    if (modifyMode) {
        request.arg(QLatin1StringView("projId"), projIdValue);
    }
    // Customer, finder, industry, range, grid and team are each sent by id, and customer and
    // finder also by name. The texts of the other pickers are for display and are not sent.
    request.arg(QLatin1StringView("custId"), custIdValue)
        .text(QLatin1StringView("custName"), custnametext->text())
        .arg(QLatin1StringView("finderId"), findIdValue)
        .text(QLatin1StringView("finderName"), findtext->text())
        .arg(QLatin1StringView("tradeTypeId"), tradeTypeIdValue)
        .arg(QLatin1StringView("projTypeId"), rangeIdValue)
        .arg(QLatin1StringView("beginDate"), starttext->text())
        .arg(QLatin1StringView("endDate"), endtimetext->text())
        .arg(QLatin1StringView("projCharge"), moneytext1->text())
        .arg(QLatin1StringView("projBudget"), moneytext2->text())
        .arg(QLatin1StringView("oneCharge"), moneytext3->text())
        .arg(QLatin1StringView("monthCharge"), moneytext4->text())
        .arg(QLatin1StringView("gridId"), gridIdValue)
        .arg(QLatin1StringView("askTermId"), teamIdValue)
        .text(QLatin1StringView("projInfo"), infotext->toPlainText());
    // The manager and the two area ids come from the stored user reply and are sent only with a
    // new opportunity; an update leaves them out.
    if (!modifyMode) {
        User user;
        user.userInfo(User::storedReply());
        request.arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .arg(QLatin1StringView("latnId"), user.latnId);
    }
    return request;
}

void AddBusinessViewController::submit() {
    resign();
    // A disabled button sends no click, so this covers calls that reach submit by another way
    // while a request is under way.
    if (!submitButton->isEnabled()) {
        return;
    }
    const QString refusal = firstRefusal();
    if (!refusal.isEmpty()) {
        AlertPresenter::show(this, kTip, refusal, {kUnderstood});
        return;
    }
    // The request is built before sending and captured by value, so the job reads no widget and
    // later edits do not alter what is sent.
    const Request request = submitRequest();
    submitButton->setEnabled(false); // one press, one request
    LoadRoad::send(
        this, kSendKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endloadSubmit(reply); }, LoadRoad::Shield::BusyLayer);
}

void AddBusinessViewController::endloadSubmit(const QJsonValue& reply) {
    // Enabled again before the reply is judged, so that a failed submission can be repeated from
    // the same form.
    submitButton->setEnabled(true);
    // A reply that is no array, or an empty one, gives an empty record here. It has no return code
    // "0" and ends in the failure alert below.
    const QJsonObject first = reply.toArray().at(0).toObject();
    if (value(first, "returnCode") == QLatin1String("0")) {
        // The form closes from the alert's answer, so it stays behind the message until the user
        // has dismissed it. After a failure it stays open with its fields as they were.
        AlertPresenter::show(this, kTip, QStringLiteral("提交成功！"), {kUnderstood}, kSuccessAlertTag,
                             [this](int) { closeToCorner(this); });
        return;
    }
    AlertPresenter::show(this, kTip, QStringLiteral("提交失败，请联系管理员！"), {kUnderstood});
}

void AddBusinessViewController::canel() {
    resign();
    // The calendar and the pick list lie on the window and would stay there while the form closes,
    // so they are dismissed first.
    if (calendar) {
        calendar->dismiss();
    }
    if (pickPopover) {
        pickPopover->dismiss();
    }
    // The keyboard lift and its slide are ended before the closing starts, so that a movement
    // still running does not go on during it.
    lift->drop();
    slide.stop();
    closeToCorner(this);
}
