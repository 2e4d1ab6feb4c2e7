/*
 * Builds the request for each page of a search, turns the reply's records into parallel string
 * columns and serves those columns as table rows in a dialog. open() stores the query, puts up a
 * new dialog with a new list and starts its refresh; PagedList then fetches its request from
 * pageRequest() and hands the records to takeRecords(). The query in current steers request,
 * parsing and drawing alike, so a new kind needs emptied columns, as open() provides. Row n of the
 * table is entry n of the columns, which is why the append methods add to them in step.
 */
#include "shell/SearchResults.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/ViewTags.h"
#include "shell/SearchCatalog.h"
#include "shell/SearchKinds.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/ThreeListCell.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>

using SearchCatalog::cellText;
using SearchCatalog::plain;

namespace {

constexpr int kPanelHeight = 698;      // points
constexpr int kDialogWidth = 300;      // points
constexpr int kThreeRowHeight = 100;   // points
constexpr int kFourRowHeight = 130;    // points
constexpr int kDocumentRowHeight = 44; // points
const QColor kOddRowShade(0xee, 0xf2, 0xf7);
const QColor kDialogBackground(0xe9, 0xee, 0xf4);
const QColor kDocumentRowShade(0x4a, 0x6f,
                               0x96); // under the light grey titles while the row images are missing
const QString kNoNewData = PagingState::noNewDataText() + QStringLiteral("..");

// A key absent from the record reaches the helper as an undefined value, not as an error, so a
// thin record still yields a row.
QString title(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubTitleStr(record.value(QString::fromUtf8(key)));
}
QString sub(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubStr(record.value(QString::fromUtf8(key)));
}
// Tags are taken out and both ends trimmed, for document titles and texts that arrive as markup.
QString flat(const QJsonObject& record, const char* key) {
    return SearchResults::flattenHTML(plain(record, key), true);
}

// The columns of one hit of kinds 0 to 5: the id, then the texts shown (four
// for a work log, three for the others).
QStringList hitColumns(int kind, const QJsonObject& r) {
    switch (kind) {
    case SearchKind::kCustomers:
        // The two-argument arg() fills both places in one pass, so a "%2" inside the customer type
        // is not taken for a place mark. Type "A" and contact "Li" give "[A]-Li".
        return {plain(r, "custId"), title(r, "custName"), sub(r, "custAddr"),
                QStringLiteral("[%1]-%2").arg(sub(r, "custType"), plain(r, "linkMan"))};
    case SearchKind::kSubscribers:
        return {plain(r, "servId"), title(r, "servName"), sub(r, "accNbr"), sub(r, "servAddr")};
    case SearchKind::kCityCustomers:
        // The city-wide search shows only the first character of a customer's name.
        return {plain(r, "custId"), title(r, "custName").left(1) + QLatin1Char('*'), sub(r, "custAddr"),
                QStringLiteral("客户经理：%1-%2").arg(sub(r, "managerName"), sub(r, "custManagerNbr"))};
    case SearchKind::kGrids:
        return {plain(r, "gridId"), title(r, "gridName"), sub(r, "gridTypeName"), sub(r, "gridAddr")};
    // The only kind with five columns. The fifth fills paramValue4, and that alone makes
    // heightForRow() choose the taller row.
    case SearchKind::kWorkLogs:
        return {plain(r, "serialId"), title(r, "createdDate"), sub(r, "custName"),
                QStringLiteral("%1-%2").arg(sub(r, "relaServName"), plain(r, "relaAccNbr")),
                sub(r, "workDetail")};
    case SearchKind::kWorkOrders:
        return {plain(r, "workId"), title(r, "workTitle"), sub(r, "createManager"), sub(r, "createDate")};
    // The empty list tells appendHits() to leave the record out.
    default:
        return {};
    }
}

} // namespace

SearchResults::SearchResults(QWidget* searchPanel) : QObject(searchPanel), panel(searchPanel) {
    // A pull-down loads the next page at once; a pull-up waits a second and takes
    // no input until its page is in. Whatever came, the footer ends in its end
    // state afterwards, so further pages come from pull-downs.
    PagedList::Options options;
    options.pullDownPause = 0;
    options.pullDownShield = LoadRoad::Shield::None;
    options.endAfterEveryPage = true;
    options.repeatedRefreshText = QString();
    // The lambda builds the request when a page is asked for, so it reads current as it stands
    // then. That is how a change made by setKnowledgePlace() reaches the following pages without a
    // new list.
    hits = new PagedList(
        panel, panel, QRect(), this, [this](int page) { return pageRequest(page); }, options);
    // A hook rather than a single call, because open() makes a new table for every search and each
    // one needs the separator style.
    hits->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    hits->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // A knowledge reply that starts with a null holds no documents.
    hits->readPage = [this](const QJsonValue& reply) -> QJsonValue {
        // [null] becomes an empty array and gives no rows, while a reply starting with an object
        // passes unchanged. Without this, a library other than 0 would list the null as a blank
        // document, since toObject() on a null yields an empty object.
        if (current.kind == SearchKind::kKnowledge && reply.isArray() && !reply.toArray().isEmpty() &&
            reply.toArray().first().isNull()) {
            return QJsonArray();
        }
        return reply;
    };
    // The table is looked up when the signal fires, so the receiver gets the current list and can
    // compare it with table().
    connect(hits, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { emit rowSelected(hits->table(), index); });
}

// Only the pointer to the former dialog is replaced here, so a caller with a dialog still open
// runs close() first. The columns are emptied before the new table exists, so it starts with no
// rows.
void SearchResults::open(const Query& query) {
    current = query;
    clearColumns();

    auto* view = new QWidget(panel);
    dialogView = view;
    setViewTag(view, ContainerTag::kSearchResults);
    // The dialog starts with no width at the left edge; showDialogView() below is given the full
    // 300 points.
    view->setGeometry(0, 0, 0, kPanelHeight);
    // Without automatic filling a child widget would not paint the palette's window colour set
    // below.
    view->setAutoFillBackground(true);
    QPalette shade = view->palette();
    shade.setColor(QPalette::Window, kDialogBackground);
    view->setPalette(shade);
    // Created before the title label, so it lies beneath it: siblings stack in the order they are
    // made. Its right edge is at -14 + 314 = 300, the dialog's width.
    auto* background = new QLabel(view);
    background->setGeometry(-14, -1, 314, kPanelHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("S_01.png"));
    titleLabel = new QLabel(QString::fromUtf8(SearchCatalog::kind(query.kind).title), view);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setGeometry(0, 0, kDialogWidth, 40);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(
        QStringLiteral("color: white; background-color: #2b5a8c; font-family: Helvetica; font-size: 20px;"));

    // The city-wide customer search has one page only, so later pull-downs end at once.
    PagedList::Options& options = hits->settings();
    // The same PagedList serves every search, so both options are assigned on each open();
    // otherwise a customer search after a city-wide one would keep its single page.
    options.onePage = query.kind == SearchKind::kCityCustomers;
    options.endText = query.kind == SearchKind::kKnowledge ? PagingState::endText() : kNoNewData;
    // The list begins under the 40 point title and ends at 40 + 654 = 694, just inside the
    // dialog's 698.
    hits->place(view, QRect(0, 40, 298, 654));
    PullingRefreshTableView* list = hits->newTable();

    view->show();
    view->raise();
    showDialogView(view, QRect(0, 0, kDialogWidth, kPanelHeight), 0, 0);
    list->launchRefreshing();
}

// Changes only the place: kind, text and the rows already listed stay, and nothing is reloaded.
// The library number also decides which record keys appendDocuments() reads.
void SearchResults::setKnowledgePlace(int library, const QString& areaCode, const QString& regionName) {
    current.library = library;
    current.areaCode = areaCode;
    current.regionName = regionName;
}

// The columns are left alone, so rowCount() and column() still answer for the old hits until the
// next open().
void SearchResults::close() {
    removeView(dialogView);
}

QString SearchResults::title() const {
    // The guarded pointer turns null once the label is destroyed with its dialog, and the title is
    // then empty.
    return titleLabel ? titleLabel->text() : QString();
}

// All columns go together, because a leftover entry in one would shift it against the others. A
// leftover in paramValue4 would also make the next list's rows too tall.
void SearchResults::clearColumns() {
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    paramValue4.clear();
    paramValue11.clear();
    gridNames.clear();
}

// The next page's request for the current kind. Every value travels escaped on
// its own, so a typed "&" or "=" stays part of the searched text.
Request SearchResults::pageRequest(int page) const {
    // The user is read from the stored reply for every page, so the ids sent are those stored at
    // that moment.
    User user;
    user.userInfo(User::storedReply());
    const SearchCatalog::Kind& kind = SearchCatalog::kind(current.kind);
    const QString forStr = QString::fromLatin1(kind.forStr);
    Request request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios"));
    if (current.kind == SearchKind::kKnowledge) {
        const auto& libraries = SearchCatalog::libraries();
        // Clamped to the catalogue: a negative number picks the first library, one past the end
        // the last.
        const SearchCatalog::Library& chosen =
            libraries[size_t(qBound(0, current.library, int(libraries.size()) - 1))];
        request.arg(QLatin1StringView("QType"), QString::fromLatin1(chosen.queryType))
            .arg(QLatin1StringView("start"), knowledgeStart(page - 1))
            .arg(QLatin1StringView("limit"), kPageSize)
            .arg(QLatin1StringView("key"), current.text);
        if (current.library == 0) {
            request.arg(QLatin1StringView("area"), current.areaCode);
        } else {
            // The other libraries want the network id and the region by its name.
            request.arg(QLatin1StringView("latnId"), user.latnId)
                .arg(QLatin1StringView("area"), current.regionName);
        }
    } else if (current.kind == SearchKind::kCityCustomers) {
        // One page only, so no page number.
        request.arg(QLatin1StringView("QType"), forStr)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView(kind.forStrName), current.text);
    } else if (current.kind == SearchKind::kSubscribers) {
        // A customer manager searches their own subscribers, everyone else their area's.
        const bool manager =
            user.salesManagerType == QLatin1String("1") || user.salesManagerType == QLatin1String("4");
        // Subscribers are served under another request name, so the request is started afresh.
        // Only sType had been set so far, and it is given again.
        request = Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios"));
        request.arg(QLatin1StringView("QType"), manager ? forStr : QStringLiteral("queryServMsgByArea"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page);
        // Exactly one of the two ids is sent, matching the query type chosen above.
        if (manager) {
            request.arg(QLatin1StringView("managerId"), user.managerID);
        } else {
            request.arg(QLatin1StringView("areaId"), user.areaID);
        }
        request.arg(QLatin1StringView("QAccNbr"), current.text);
    } else {
        // The kinds that arrive here differ only in the catalogue's query type and in the
        // parameter name that carries the text.
        request.arg(QLatin1StringView("QType"), forStr)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView(kind.forStrName), current.text);
    }
    qCDebug(lcRequest).noquote() << QStringLiteral("查询地址:") + request.url();
    return request;
}

// Page 1 replaces the hits, later pages append.
void SearchResults::takeRecords(const QJsonArray& records, bool replaces) {
    // Done even when records is empty, so a refresh that finds nothing also removes the old rows.
    if (replaces) {
        clearColumns();
    }
    if (current.kind == SearchKind::kKnowledge) {
        appendDocuments(records);
    } else {
        appendHits(records);
    }
}

void SearchResults::appendHits(const QJsonArray& records) {
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        // Records are read by the current kind, so current must still describe the search they
        // answer.
        const QStringList columns = hitColumns(current.kind, record);
        if (columns.isEmpty()) {
            continue;
        }
        paramValue0.append(columns.value(0));
        paramValue1.append(columns.value(1));
        paramValue2.append(columns.value(2));
        paramValue3.append(columns.value(3));
        // For four-column kinds paramValue4 stays wholly empty instead of gaining blank entries;
        // heightForRow() relies on that.
        if (columns.size() > 4) {
            paramValue4.append(columns.value(4));
        }
        // Other kinds add an empty string, so that gridName(row) stays aligned with the rows.
        gridNames.append(current.kind == SearchKind::kGrids ? plain(record, "gridName") : QString());
    }
}

// Library 0's replies begin with a record that is not a document.
void SearchResults::appendDocuments(const QJsonArray& records) {
    // The extra record is skipped on every page of library 0, not just the first: 16 records give
    // 15 rows, and a single record gives none.
    const bool terminals = current.library == 0;
    for (qsizetype i = terminals ? 1 : 0; i < records.size(); ++i) {
        const QJsonObject r = records.at(i).toObject();
        if (terminals) {
            paramValue0.append(plain(r, "DOCID"));
            // The file ending goes after the markup has been removed, so "<b>guide.htm</b>" is
            // listed as "guide".
            paramValue1.append(flat(r, "DOCTITLE").remove(QLatin1String(".htm")));
            paramValue2.append(plain(r, "KnowlegeTypeName"));
            paramValue3.append(plain(r, "CRTIME"));
        } else {
            paramValue0.append(plain(r, "Id"));
            paramValue1.append(flat(r, "Title"));
            paramValue2.append(plain(r, "DocumentType"));
            paramValue3.append(plain(r, "CreateTime"));
        }
        paramValue4.append(plain(r, "Property:适用地域维度"));
        // Only libraries 0 and 4 bring the text along, under differently spelled keys; the rest
        // add an empty string to keep the column in step. openHit() in the search panel tests for
        // the same two numbers, so change both together.
        paramValue11.append(terminals              ? flat(r, "CONTENT")
                            : current.library == 4 ? flat(r, "Content")
                                                   : QString());
        gridNames.append(QString());
    }
}

int SearchResults::knowledgeStart(int pagesLoaded) {
    // pageRequest() passes page - 1: page 1 gives 0, page 2 gives 1 x 15 - 1 = 14, page 3 gives 2
    // x 15 - 1 = 29.
    return pagesLoaded <= 0 ? 0 : pagesLoaded * kPageSize - 1;
}

QString SearchResults::flattenHTML(const QString& html, bool trim) {
    return StringUtil::flattenHTML(html, trim);
}

QStringList SearchResults::rowValues(int row) const {
    return listRowValues(row, paramValue0, paramValue1, paramValue2, paramValue3, paramValue4);
}

QString SearchResults::column(int row, int which) const {
    const QStringList* columns[] = {&paramValue0, &paramValue1, &paramValue2, &paramValue3, &paramValue4};
    // Both indexes may be out of range: which is tested here, and value() answers an unknown row
    // with an empty string. Column 4 is therefore empty for kinds that never fill it.
    return which >= 0 && which < 5 ? columns[which]->value(row) : QString();
}

int SearchResults::numberOfRows(TableView*, int) {
    // Both append methods add an id for each row they list, so this column's length is the row
    // count.
    return int(paramValue0.size());
}

double SearchResults::heightForRow(TableView*, const IndexPath&) {
    if (current.kind == SearchKind::kKnowledge) {
        return kDocumentRowHeight;
    }
    // One height for the whole list, decided by whether any fifth text was stored: 130 points for
    // work logs, 100 for the rest.
    return paramValue4.isEmpty() ? kThreeRowHeight : kFourRowHeight;
}

TableViewCell* SearchResults::cellForRow(TableView* tableView, const IndexPath& index) {
    const int row = index.row;
    if (current.kind == SearchKind::kKnowledge) {
        TableViewCell* cell = SearchCatalog::defaultCell(tableView, tableView->width(), kDocumentRowHeight);
        cellText(cell)->setText(paramValue1.value(row));
        cellText(cell)->setStyleSheet(QStringLiteral("color: lightgray;"));
        const bool last = row == paramValue0.size() - 1;
        // The first row is tested before the last, so a lone document gets 04s.png. Three
        // documents get 04s.png, 04z.png and 04x.png.
        ImageResource::setViewBackgroundImage(cell->contentView(), row == 0 ? QStringLiteral("04s.png")
                                                                   : last   ? QStringLiteral("04x.png")
                                                                            : QStringLiteral("04z.png"));
        cell->setBackgroundColor(kDocumentRowShade);
        return cell;
    }
    TableViewCell* cell = listRowCell(tableView, rowValues(row), QStringLiteral(" "));
    // Rows count from 0, so the second, fourth and sixth rows on screen carry the image and the
    // shade.
    ImageResource::setViewBackgroundImage(cell->contentView(),
                                          row % 2 == 1 ? QStringLiteral("s_02.png") : QString());
    cell->setBackgroundColor(row % 2 == 1 ? kOddRowShade : QColor());
    return cell;
}
