/*
 * Fetches one type of query result page by page, shows it as a striped table and opens the screen
 * that belongs to a tapped row. The type comes from ShellHandOver on first show and again for each
 * page request, and it selects the title, the request arguments, the column mapping and the target
 * screen. Replies are split into parallel string lists, one per column, which the table callbacks
 * read by row number. Whether the last of these lists is empty decides between the three-text and
 * the four-text layout. A tap stores the row's id for the next screen before that screen is built
 * and placed beside the list.
 */
#include "shell/QueryResultViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "grids/GridHandOver.h"
#include "grids/GridViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "shell/ShellHandOver.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/ThreeListCell.h"
#include "work/MyWorkViewController.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QMap>
#include <QPushButton>

// The QtInfoMsg threshold keeps debug output off until a logging rule enables it; pageRequest
// relies on this to keep its addresses out of the normal log.
Q_LOGGING_CATEGORY(lcQueryList, "quendra.querylist", QtInfoMsg)

namespace {

constexpr int kListWidth = 300;      // points
constexpr int kListHeight = 699;     // points
constexpr int kThreeRowHeight = 100; // points
constexpr int kFourRowHeight = 120;  // points
const QColor kOddRowShade(0xee, 0xf2, 0xf7);

// Which screen a tapped row leads to; Nothing makes the tap a no-op.
enum class Opens { Nothing, Customer, Subscriber, Grid, WorkOrder };

// What one query type needs besides its columns. The nearby flag adds the coordinate arguments to
// the request and also keeps its address from being logged.
struct QueryKind {
    const char* title;
    bool nearby;
    Opens opens;
};

// Keyed by the handed-over query type. Callers must expect a miss: an unlisted type leaves the
// title as it was, counts as not nearby and opens nothing. A new type needs an entry here and a
// branch in columnsFor, otherwise its records are dropped.
const QMap<QString, QueryKind>& queryKinds() {
    static const QMap<QString, QueryKind> kinds = {
        {"QTMBroadband", {"当月宽带", false, Opens::Subscriber}},
        {"QTMCorVex", {"当月Corvex", false, Opens::Subscriber}},
        {"QServ4S", {"当月Iphone", false, Opens::Subscriber}},
        {"QTMOrvid", {"当月Orvid", false, Opens::Subscriber}},
        {"QNearbyInfo", {"附近信息", true, Opens::Nothing}},
        {"QNearbyCust", {"附近客户", true, Opens::Customer}},
        {"QNearbyGrid", {"附近网格", true, Opens::Grid}},
        {"QNReadWork", {"待阅工单", false, Opens::WorkOrder}},
        {"QNDoWork", {"待办工单", false, Opens::WorkOrder}},
        {"QMaturityServ", {"到期产品", false, Opens::Customer}},
        {"QMCustOwe", {"欠费客户", false, Opens::Customer}},
        {"QWarnCust", {"预警用户", false, Opens::Subscriber}},
        {"QDisassembleServ", {"拆机用户", false, Opens::Subscriber}},
        {"QPotentialServ", {"潜在用户", false, Opens::Subscriber}},
    };
    return kinds;
}

QString plain(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}
QString title(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubTitleStr(record.value(QLatin1String(key)));
}
QString sub(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubStr(record.value(QLatin1String(key)));
}
QString cut(const QJsonObject& record, const char* key, int length) {
    return StringUtil::toNotNilSubStrIndex(record.value(QLatin1String(key)), length);
}

// The five columns of one record (id first); an empty list for a type without
// columns, and four entries where the type shows three texts.
QStringList columnsFor(const QString& type, const QJsonObject& r) {
    // Four entries mean no fourth text, so lists of these types use the lower three-text rows.
    if (type == "QTMBroadband" || type == "QTMCorVex" || type == "QTMOrvid") {
        return {plain(r, "value"), title(r, "keyId"), sub(r, "firstKey"), sub(r, "secondKey")};
    }
    if (type == "QServ4S") {
        return {plain(r, "value"), cut(r, "secondKey", 18), cut(r, "firstKey", 16), plain(r, "threeKey"),
                cut(r, "firstKey", 16)};
    }
    if (type == "QNearbyInfo") {
        return {plain(r, "infoId"), title(r, "infoName"), sub(r, "gridName"), sub(r, "managerName"),
                sub(r, "createDate")};
    }
    if (type == "QNearbyCust") {
        // The three-argument form of arg fills the places in one pass, so a percent sign inside a
        // value is not taken for another place. Values A, B and C give "[A]B-C".
        const QString place =
            QStringLiteral("[%1]%2-%3").arg(plain(r, "secondKey"), plain(r, "sixKey"), plain(r, "sevenKey"));
        return {plain(r, "value"), title(r, "keyId"), sub(r, "firstKey"), sub(r, "fiveKey"),
                StringUtil::toNotNilSubStr(place)};
    }
    if (type == "QNearbyGrid") {
        return {plain(r, "gridId"), title(r, "gridName"), sub(r, "gridTypeName"), sub(r, "gridAddr")};
    }
    if (type == "QNReadWork" || type == "QNDoWork") {
        return {plain(r, "workId"), title(r, "workTitle"), sub(r, "createManager"), sub(r, "createDate")};
    }
    // The fourth text joins two values with a dash. The dash is there even when both values are
    // empty, so this type always has a fifth entry and keeps the four-text layout.
    if (type == "QMaturityServ") {
        return {plain(r, "value"), title(r, "firstKey"), sub(r, "secondKey"), sub(r, "threeKey"),
                QStringLiteral("%1-%2").arg(plain(r, "fourKey"), plain(r, "fiveKey"))};
    }
    // The id here is custId, not the "value" field many other types use; a tap hands it on as the
    // customer to open.
    if (type == "QMCustOwe") {
        return {plain(r, "custId"), title(r, "custName"), sub(r, "linkNbr"),
                QStringLiteral("%1元").arg(plain(r, "owe"))};
    }
    if (type == "QWarnCust") {
        return {plain(r, "value"), QStringLiteral("[%1]%2").arg(plain(r, "threeKey"), plain(r, "keyId")),
                sub(r, "firstKey"), sub(r, "secondKey")};
    }
    if (type == "QDisassembleServ") {
        return {plain(r, "value"), title(r, "keyId"), sub(r, "firstKey"), sub(r, "secondKey"),
                sub(r, "threeKey")};
    }
    if (type == "QPotentialServ") {
        return {plain(r, "value"), QStringLiteral("%1[%2]").arg(plain(r, "secondKey"), plain(r, "firstKey")),
                sub(r, "threeKey"), sub(r, "fourKey")};
    }
    // appendRecords takes the empty list as a sign to skip the record.
    return {};
}

} // namespace

QueryResultViewController::QueryResultViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    setViewTag(this, ContainerTag::kQueryResultView);
    // The table starts below the title bar of 44 points and ends at 44 + 651 = 695, inside the
    // list height of 699. The list is also the table's data source, so its column lists must be
    // right whenever the table asks for rows.
    pages = new PagedList(this, this, QRect(0, 44, 295, 651), this,
                          [this](int page) { return pageRequest(page); });
    // The flag tells whether the records start the list afresh or continue it; appendRecords
    // empties the columns in the first case.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { appendRecords(records, replaces); };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    // The opener has written "qType" before it shows the list.
    ViewDidLoad::onFirstShow(this, [this] {
        // Both steps wait for the first show because the type is not known at construction. The
        // title comes first, and setUpRefreshView then requests page 1.
        setTitleName();
        setUpRefreshView();
    });
}

void QueryResultViewController::buildLayout() {
    resize(kListWidth, kListHeight);
    setAutoFillBackground(true);
    titleName = new QLabel(this);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setAlignment(Qt::AlignCenter);
    titleName->setGeometry(0, 0, kListWidth, 44);
    auto* reload = new QPushButton(QStringLiteral("刷新"), this);
    reload->setObjectName(QStringLiteral("checkList"));
    reload->setGeometry(4, 4, 56, 35);
    connect(reload, &QPushButton::clicked, this, &QueryResultViewController::checkList);
}

// Only a listed type changes the title. For an unlisted one the label keeps its earlier text,
// which is empty on a new list.
void QueryResultViewController::setTitleName() {
    queryType = ShellHandOver::queryType();
    const auto found = queryKinds().constFind(queryType);
    if (found != queryKinds().constEnd()) {
        titleName->setText(QString::fromUtf8(found->title));
    }
}

QString QueryResultViewController::titleText() const {
    return titleName->text();
}

void QueryResultViewController::loadingView() {
    setUpRefreshView();
}

void QueryResultViewController::checkList() {
    loadingView();
}

// Screens opened from rows are children of this list's parent, not of the list, so Qt's parent
// ownership does not delete them along with it.
void QueryResultViewController::canel() {
    removeView(this);
}

// A new list: every column is emptied (the fourth with the others, so that a
// list never shows four columns left over from an earlier one), a new table
// replaces the old one and page 1 is requested at once. A page of the list
// before that is still under way is dropped.
void QueryResultViewController::setUpRefreshView() {
    // The columns are emptied before the restart, so a table that asks for its rows during it gets
    // a count of 0 instead of rows of the earlier list.
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    paramValue4.clear();
    pages->restart();
}

bool QueryResultViewController::reachedTheEnd() const {
    return pages->reachedTheEnd();
}

// Builds the request for one page; PagedList calls it through the callback given in the
// constructor. The manager's ids and the type are read afresh for each page, so nothing is kept
// from an earlier sign-in. The type stored in queryType here is also the one appendRecords uses to
// map the reply.
Request QueryResultViewController::pageRequest(int page) {
    User user;
    user.userInfo(User::storedReply());
    queryType = ShellHandOver::queryType();
    const auto found = queryKinds().constFind(queryType);
    const bool nearby = found != queryKinds().constEnd() && found->nearby;

    Request request = Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios"))
                          .arg(QLatin1StringView("QType"), queryType)
                          .arg(QLatin1StringView("latnId"), user.latnId)
                          .arg(QLatin1StringView("managerId"), user.managerID);
    if (nearby) {
        request.arg(QLatin1StringView("X_Coordinate"), QStringLiteral("0"))
            .arg(QLatin1StringView("Y_Coordinate"), QStringLiteral("0"));
    }
    request.arg(QLatin1StringView("pageNum"), page);
    if (!nearby) {
        // The address holds the manager's ids: written only when debugging.
        qCDebug(lcQueryList).noquote() << request.url();
    }
    return request;
}

// Splits records into the column lists. Lists 0 to 3 grow together, so one row number fits them
// all. List 4 either grows with them or stays empty, because columnsFor returns the same number of
// entries for every record of one type. Twenty QMaturityServ records give five lists of 20; twenty
// QMCustOwe records leave list 4 empty.
void QueryResultViewController::appendRecords(const QJsonArray& records, bool replace) {
    if (replace) {
        paramValue0.clear();
        paramValue1.clear();
        paramValue2.clear();
        paramValue3.clear();
        paramValue4.clear();
    }
    for (const QJsonValue& value : records) {
        const QStringList columns = columnsFor(queryType, value.toObject());
        // Skipping the whole record keeps the lists equally long. With a type unknown to
        // columnsFor the table simply stays without rows.
        if (columns.isEmpty()) {
            continue;
        }
        paramValue0.append(columns.value(0));
        paramValue1.append(columns.value(1));
        paramValue2.append(columns.value(2));
        paramValue3.append(columns.value(3));
        // An empty text must not be appended for four-entry types: a single entry in list 4 would
        // switch the whole table to the four-text layout.
        if (columns.size() > 4) {
            paramValue4.append(columns.value(4));
        }
    }
}

QStringList QueryResultViewController::rowValues(int row) const {
    return listRowValues(row, paramValue0, paramValue1, paramValue2, paramValue3, paramValue4);
}

// List 0 holds the ids and gets one entry per accepted record, so its size is the row count.
int QueryResultViewController::numberOfRows(TableView*, int) {
    return int(paramValue0.size());
}

// One height serves the whole table, 120 with a fourth column and 100 without. The test must stay
// the same as in cellForRow, or cells would not fit their rows.
double QueryResultViewController::heightForRow(TableView*, const IndexPath&) {
    return paramValue4.isEmpty() ? kThreeRowHeight : kFourRowHeight;
}

// Fills a reused or new cell. A reused cell still carries the look of its former row, so the text
// colour and background are set on each pass, also when they go back to the default. The two
// layouts have separate reuse identifiers because their cells are of different classes.
TableViewCell* QueryResultViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    const int row = index.row;
    TableViewCell* cell = nullptr;
    if (!paramValue4.isEmpty()) {
        auto* four = tableView->dequeueOrMake<FourListCell>(QStringLiteral("FourListCell "));
        four->firstValue->setText(paramValue1.value(row));
        four->secondValue->setText(paramValue2.value(row));
        four->thirdValue->setText(paramValue3.value(row));
        four->fourthValue->setText(paramValue4.value(row));
        // Only these two types show their last text in red; the others clear the style that a
        // reused cell may bring along.
        const bool red =
            queryType == QLatin1String("QMaturityServ") || queryType == QLatin1String("QDisassembleServ");
        four->fourthValue->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
        cell = four;
    } else {
        auto* three = tableView->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell "));
        three->firstValue->setText(paramValue1.value(row));
        three->secondValue->setText(paramValue2.value(row));
        three->thirdValue->setText(paramValue3.value(row));
        three->thirdValue->setStyleSheet(
            queryType == QLatin1String("QMCustOwe") ? QStringLiteral("color: red;") : QString());
        cell = three;
    }
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    // Rows 1, 3, 5 and so on are shaded. The invalid QColor for even rows takes the shade off a
    // reused cell.
    cell->setBackgroundColor(row % 2 == 1 ? kOddRowShade : QColor());
    return cell;
}

// Opens the screen for a row. In each case the earlier screen of the same kind goes first, then
// the id is stored, and only then is the new screen constructed. The constructors receive no id,
// so the stored value has to be in place before they run.
void QueryResultViewController::tableViewDidSelectRowAtIndexPath(int row) {
    // The columns may have been emptied since the row was drawn, so the row number is checked
    // before the id is read.
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    const QString id = paramValue0.at(row);
    const auto found = queryKinds().constFind(queryType);
    // An unlisted type is treated like QNearbyInfo: the tap has no effect.
    const Opens opens = found == queryKinds().constEnd() ? Opens::Nothing : found->opens;
    QWidget* screen = nullptr;
    switch (opens) {
    case Opens::Nothing:
        return;
    case Opens::Customer:
        removeView(custCard);
        CustomerHandOver::storeCustomer(id);
        custCard = new CustViewController;
        screen = custCard;
        break;
    case Opens::Subscriber:
        removeView(servCard);
        CustomerHandOver::storeSubscriber(id);
        servCard = new ServViewController;
        screen = servCard;
        break;
    case Opens::Grid:
        if (gridCard) {
            // The card takes its building wall and everything opened from it.
            gridCard->removeDialogs();
            removeView(gridCard);
        }
        GridHandOver::storeGridId(id);
        gridCard = new GridViewController;
        screen = gridCard;
        break;
    case Opens::WorkOrder:
        // The detail also reads the hand-on flag of an order; a flag left by
        // another screen must not be applied to this order.
        removeView(workDetail);
        SettingsStore::remove(SettingsKey::WorkFlag);
        SettingsStore::remove(SettingsKey::WorkFlagId);
        // A work order's id travels through the settings store, unlike the other kinds, which have
        // their own hand-over functions.
        SettingsStore::setString(SettingsKey::workIdKey, id);
        workDetail = new MyWorkViewController;
        screen = workDetail;
        break;
    }
    placeOpenedScreen(screen);
}

// Gives the new screen, which has no parent so far, to the list's parent; that parent owns it from
// here on. The parent is set before show because setParent hides a widget, and raise puts the
// screen above its siblings.
void QueryResultViewController::placeOpenedScreen(QWidget* screen) {
    screen->setGeometry(1024, 0, screen->width(), screen->height());
    screen->setParent(parentWidget());
    screen->show();
    screen->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(screen, QRect(QPoint(0, 0), screen->size()), 290, 0);
}

// This and the three getters below return null until a row has opened such a screen, and again
// after the screen is deleted, because QPointer clears itself.
CustViewController* QueryResultViewController::myCustView() const {
    return custCard;
}
ServViewController* QueryResultViewController::myServView() const {
    return servCard;
}
GridViewController* QueryResultViewController::myGridView() const {
    return gridCard;
}
MyWorkViewController* QueryResultViewController::workView() const {
    return workDetail;
}
