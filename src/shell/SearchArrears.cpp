/*
 * Looks up the arrears of one number and shows the answer in two tables on the search panel. A
 * search removes the former tables and data, then starts a load whose reply goes to show, which
 * reports a failure, reports an empty answer or builds both tables. One object is the data source
 * of both, and the callbacks tell the tables apart by their view tag. Only the first record of the
 * reply is displayed: its own fields in the summary, its "deptDetail" array in the detail table.
 */
#include "shell/SearchArrears.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/ViewTags.h"
#include "shell/SearchCatalog.h"
#include "widgets/tables/CustLabelsCell.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>

using SearchCatalog::cellText;
using SearchCatalog::plain;

namespace {
constexpr int kHeaderHeight = 44;  // points
constexpr int kSummaryHeight = 50; // points
constexpr int kDetailHeight = 100; // points
// The two tags must differ, since the data source callbacks have no other way of telling which
// table is asking.
constexpr int kSummaryTag = 30003;
constexpr int kDetailTag = 30004;
// Names the load on the panel; search and cancel must use the same name for cancel to find it.
const QString kArrearsLoad = QStringLiteral("arrears");
} // namespace

// The panel is the QObject parent and so deletes this object with itself.
SearchArrears::SearchArrears(QWidget* searchPanel) : QObject(searchPanel), panel(searchPanel) {}

// The old tables and records go before the request starts, so a failed or empty answer never
// leaves the arrears of an earlier number on the panel.
void SearchArrears::search(const QString& number) {
    removeTables();
    arrearsArray = QJsonArray();
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("QType"), QStringLiteral("queryUserDeptDetail"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("accNbr"), number);
    qCDebug(lcRequest).noquote() << QStringLiteral("strUrlTemp:") + request.url();
    // The request is captured by value because it is a local of this function and the load must
    // not depend on its lifetime.
    LoadRoad::start(
        panel, kArrearsLoad, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { show(reply); }, LoadRoad::Shield::BusyLayer);
}

void SearchArrears::cancel() {
    LoadRoad::cancel(panel, kArrearsLoad);
}

void SearchArrears::show(const QJsonValue& reply) {
    // A reply that is not an array counts as a failed load, while an empty array is a valid answer
    // without arrears. Neither builds a table.
    if (!reply.isArray()) {
        MessageStrip::flash(panel, PagingState::failureText());
        return;
    }
    arrearsArray = reply.toArray();
    if (arrearsArray.isEmpty()) {
        AlertPresenter::show(panel, QStringLiteral("提示"), QStringLiteral("没有相关信息！"),
                             {QStringLiteral("知道了")});
        return;
    }
    // The three lists run in parallel and are indexed by the summary row. Entry 0 stands for the
    // header row, which cellForRow draws from its own texts, so row 1 reads "serv_name" directly.
    // They must be filled before makeTable, which reloads at once and takes the row count from
    // keyArray.
    keyArray = {QString(), QStringLiteral("serv_name"), QStringLiteral("serv_addr"),
                QStringLiteral("deptTotal"), QStringLiteral("dueTotal")};
    titleArray = {QStringLiteral("用户基本信息"), QStringLiteral("用户名称"), QStringLiteral("用户地址"),
                  QStringLiteral("总欠费"), QStringLiteral("总滞纳金")};
    picArray = {QStringLiteral("80pxcustJibenInfo.png"), QStringLiteral("pic_3.png"),
                QStringLiteral("home_1.png"), QStringLiteral("pic_21.png"), QStringLiteral("pic_21.png")};
    // The summary spans x 150 to 450 and the detail table starts at 450, so they touch without
    // overlapping.
    summaryTable = makeTable(kSummaryTag, QRect(150, 250, 300, 400));
    detailTable = makeTable(kDetailTag, QRect(450, 250, 300, 400));
}

// The tag and the data source are set before reloadData, because the row callbacks branch on the
// tag. The lambda adds the table to the forwarded signal, so one receiver can serve both tables.
TableView* SearchArrears::makeTable(int tag, const QRect& frame) {
    auto* table = new TableView(panel);
    setViewTag(table, tag);
    table->setGeometry(frame);
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { emit rowSelected(table, index); });
    table->show();
    table->raise();
    table->reloadData();
    return table;
}

void SearchArrears::removeTables() {
    removeView(detailTable);
    removeView(summaryTable);
}

int SearchArrears::numberOfRows(TableView* tableView, int) {
    if (arrearsArray.isEmpty()) {
        return 0;
    }
    if (viewTag(tableView) == kSummaryTag) {
        return int(keyArray.size());
    }
    const qsizetype items =
        arrearsArray.first().toObject().value(QLatin1String("deptDetail")).toArray().size();
    // One extra row for the header: 3 items give 4 rows. Without items the header is left out too.
    return items == 0 ? 0 : int(items) + 1;
}

// Row 0 is the header in both tables. A detail table with 3 items needs 44 + 3 * 100 = 344 points;
// with 4 it needs 444, more than its frame of 400.
double SearchArrears::heightForRow(TableView* tableView, const IndexPath& index) {
    if (index.row == 0) {
        return kHeaderHeight;
    }
    return viewTag(tableView) == kSummaryTag ? kSummaryHeight : kDetailHeight;
}

TableViewCell* SearchArrears::cellForRow(TableView* tableView, const IndexPath& index) {
    const int row = index.row;
    const bool summaryRows = viewTag(tableView) == kSummaryTag;
    // Headers use the shared plain cell, whose image, style and position defaultCell resets, so
    // only the differences are set here.
    if (row == 0) {
        TableViewCell* cell = SearchCatalog::defaultCell(tableView, tableView->width(), kHeaderHeight);
        SearchCatalog::setCellImage(cell, summaryRows ? QStringLiteral("80pxcustJibenInfo.png")
                                                      : QStringLiteral("80pxservQianfei.png"));
        cellText(cell)->setText(summaryRows ? QStringLiteral("用户基本信息") : QStringLiteral("欠费明细"));
        cellText(cell)->setStyleSheet(
            QStringLiteral("font-family: Helvetica; font-weight: bold; font-size: 16px;"));
        return cell;
    }
    const QJsonObject record = arrearsArray.first().toObject();
    if (summaryRows) {
        auto* cell = tableView->dequeueOrMake<CustLabelsCell>(QStringLiteral("CustLabelsCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        ImageResource::setImage(cell->Custimage, picArray.value(row));
        cell->titleLabel->setText(titleArray.value(row));
        const QJsonValue value = record.value(keyArray.value(row));
        // Rows 1 and 2 are name and address and stay plain text; rows 3 and 4 are the totals and
        // get the unit.
        cell->nameLabel->setText(row <= 2 ? StringUtil::toNotNilString(value)
                                          : StringUtil::toZeroString(value) + QStringLiteral("元"));
        return cell;
    }
    auto* cell = tableView->dequeueOrMake<FourLabelsCell>(QStringLiteral("FourLabelsCell "));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Row 0 is the header, so row 1 shows item 0. A missing or wrongly typed value turns into an
    // empty array or object in Qt's JSON classes, so the lookup itself cannot fail.
    const QJsonObject item = record.value(QLatin1String("deptDetail")).toArray().at(row - 1).toObject();
    cell->timeLabel->setText(QStringLiteral("日期：%1").arg(plain(item, "billingCycle")));
    cell->nameLabel->setText(QStringLiteral("项目：%1").arg(plain(item, "acctItemTypeName")));
    cell->linkLabel->setText(QStringLiteral("欠费：%1元").arg(plain(item, "Charge")));
    cell->workLabel->setText(QStringLiteral("滞纳金：%1元").arg(plain(item, "due")));
    return cell;
}
