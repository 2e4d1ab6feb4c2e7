/*
 * Connects a PagedList to one plan's items: the list asks for a request per page, hands the
 * records back, and they are appended to showdata, from which the table's row count and cells are
 * read. The first page is requested at the first show, so the plan must be set before the screen
 * becomes visible.
 */
#include "sales/SalesPlanDetailViewController.h"

#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "sales/SalesPlanDetailCell.h"
#include "sales/SalesScreens.h"

#include <QPushButton>

namespace {
const QRect kListFrame(20, 44, 610, 650);
} // namespace

SalesPlanDetailViewController::SalesPlanDetailViewController(QWidget* parent) : QWidget(parent) {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("派单明细"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this,
            &SalesPlanDetailViewController::canel);
    // Pages load at once on a pull, either way; every pull asks for the next page.
    PagedList::Options options;
    options.setPullPause(0);
    pages = new PagedList(
        this, this, kListFrame, this, [this](int page) { return pageRequest(page); }, options);
    pages->onNewTable = [](PullingRefreshTableView* table) {
        setViewTag(table, kTableTag);
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        // Rows only display their item; there is nothing to open from them.
        table->setAllowsSelection(false);
    };
    // Items are appended on the GUI thread, before the table is reloaded.
    pages->onRecords = [this](const QJsonArray& records, bool) {
        // The flag is ignored and showdata is never emptied here, so the rows of earlier pages
        // keep their indexes as new ones join at the end.
        for (const QJsonValue& record : records) {
            showdata.append(record.toObject());
        }
    };
    // Waiting for the first show gives the opener time to call setDataArray, which pageRequest
    // reads.
    ViewDidLoad::onFirstShow(this, [this] { pages->restart(); });
}

// The server spells the query type "querySalasPlanTypeList".
Request SalesPlanDetailViewController::pageRequest(int page) const {
    // The user is read anew from the stored reply for each page. The two plan keys differ in
    // letter case, and JSON lookups are case-sensitive, so they must stay spelled as they are.
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONOperHomePage"),
                   QStringLiteral("sType=ios&QType=querySalasPlanTypeList"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("planId"),
             StringUtil::toNotNilString(dataArray.value(QLatin1StringView("plan_id"))))
        .arg(QLatin1StringView("planInstId"),
             StringUtil::toNotNilString(dataArray.value(QLatin1StringView("PLAN_INST_ID"))))
        .arg(QLatin1StringView("pageNum"), page);
}

TableViewCell* SalesPlanDetailViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    auto* cell = tableView->dequeueOrMake<SalesPlanDetailCell>(SalesPlanDetailCell::identifier());
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() yields an empty object for a row out of range, where at() would assert.
    cell->fill(showdata.value(index.row));
    return cell;
}

void SalesPlanDetailViewController::canel() {
    SalesScreens::shrinkAndFadeAway(this);
}
