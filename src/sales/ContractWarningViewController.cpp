/*
 * Runs a contract search with a name field, a state filter and a paged list of results. A search
 * empties the records and restarts the pager, which calls back for the request of a page and hands
 * received records over through onRecords; the table then reads them from this object as its data
 * source. The state list is a second table answered by the same data source methods, which tell
 * the two apart by view tag. A chosen state is kept in contractState and reaches the server inside
 * the next page request.
 */
#include "sales/ContractWarningViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ViewTags.h"
#include "sales/SalesScreens.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QRect kListFrame(20, 120, 610, 570);
const QSize kStateListSize(300, 500);
const QString kStatesKind = QStringLiteral("states");
const QString kStateCell = QStringLiteral("cellIdentifier");

QString field(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1StringView(key)));
}

} // namespace

ContractWarningViewController::ContractWarningViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // Pages load at once on a pull, either way; every pull asks for the next page.
    PagedList::Options options;
    options.setPullPause(0);
    pages = new PagedList(
        this, this, kListFrame, this, [this](int page) { return pageRequest(page); }, options);
    pages->onNewTable = [](PullingRefreshTableView* table) {
        // The data source methods test for the state tag alone, so a table with this or any other
        // tag is answered with contracts.
        setViewTag(table, kContractTableTag);
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    // Pages are taken on the GUI thread, and only those of the current list: a
    // page of an earlier search never lands in the list of a newer one.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        // A replacing page empties the records first, any other is added at the end: with 10
        // records held, a further page of 10 makes 20, and its first record is row 10.
        if (replaces) {
            showdata.clear();
        }
        for (const QJsonValue& record : records) {
            // A value that is no object becomes an empty one, so it still takes up a row and the
            // rows after it keep their numbers.
            showdata.append(record.toObject());
        }
    };
    // The function menu's darkening overlay goes after every page, whatever it held.
    pages->onOutcome = [this](PagingState::Outcome) {
        // The overlay is looked up below this screen's parent, so a screen without a parent has
        // nowhere to look.
        if (parentWidget()) {
            removeView(viewWithTag(parentWidget(), ContainerTag::kMenuOverlay));
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { contractSelected(index.row); });
}

void ContractWarningViewController::buildLayout() {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("合同预警"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this,
            &ContractWarningViewController::canel);

    // The controls stand in one line: caption 20 to 90, field 90 to 330, state button 345 to 505,
    // search button 520 to 630. That is also the right edge of the list (20 + 610), whose top at
    // 120 clears the controls' lower edge at 104.
    auto* caption = new QLabel(QStringLiteral("合同名称"), this);
    caption->setGeometry(20, 64, 70, 40);
    contracttext = new QLineEdit(this);
    contracttext->setObjectName(QStringLiteral("contracttext"));
    contracttext->setPlaceholderText(QStringLiteral("请输入合同名称"));
    contracttext->setGeometry(90, 64, 240, 40);

    choiceStatusButton = new QPushButton(QStringLiteral("  选择合同状态"), this);
    choiceStatusButton->setObjectName(QStringLiteral("choiceStatus"));
    choiceStatusButton->setGeometry(345, 64, 160, 40);
    connect(choiceStatusButton, &QPushButton::clicked, this, &ContractWarningViewController::choiceStatus);

    searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setObjectName(QStringLiteral("search"));
    searchButton->setGeometry(520, 64, 110, 40);
    connect(searchButton, &QPushButton::clicked, this, &ContractWarningViewController::search);
}

// The name decides only whether to search; the page requests carry it as typed.
void ContractWarningViewController::search() {
    if (contracttext->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("查询条件不能为空！"),
                             {QStringLiteral("知道")});
        return;
    }
    contracttext->clearFocus();
    // numberOfRows counts showdata, so it is emptied before the restart; a table that loads before
    // the first page arrives then shows no rows of the earlier search.
    showdata.clear();
    pages->restart();
}

// The name and the state are read when a page is asked for, so a pull after a
// new state was chosen appends pages of that state.
std::optional<Request> ContractWarningViewController::pageRequest(int page) const {
    // The manager is read from the stored reply anew for each request, so no copy of it is held in
    // this screen.
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("IContractMsg"))
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("contractName"), contracttext->text())
        .arg(QLatin1StringView("custId"), QString())
        .arg(QLatin1StringView("contractState"), contractState)
        .arg(QLatin1StringView("pageNum"), page);
}

// The states are fetched again at every opening of the list.
void ContractWarningViewController::choiceStatus() {
    contracttext->clearFocus();
    // The fetch works on its own copy of the request and touches nothing of the screen; the reply
    // handler alone changes members.
    const Request states =
        Request(QLatin1StringView("JSONGrid"), QStringLiteral("QType=QState&tableName=EFFECTCONTRACTSTATE"));
    LoadRoad::start(
        this, kStatesKind, [states] { return ApplicationGlobal().getInfo(states); },
        [this](const QJsonValue& reply) { endLoadStatus(reply); }, LoadRoad::Shield::BusyLayer);
}

// A reply that is no array and an empty array both end with a message, leaving the earlier states,
// the chosen state and an open popover as they were.
void ContractWarningViewController::endLoadStatus(const QJsonValue& reply) {
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    if (reply.toArray().isEmpty()) {
        MessageStrip::banner(this, QStringLiteral("没有相关信息！"));
        return;
    }
    statusArray = reply.toArray();
    // The pointer is guarded and turns null when the earlier popover is destroyed, so dismiss() is
    // called on a living one.
    if (popover) {
        popover->dismiss();
    }
    auto* list = new TableView;
    // The tag has to be set before the table asks for rows, or it would be answered with
    // contracts.
    setViewTag(list, kStateTableTag);
    list->resize(kStateListSize);
    list->setDataSource(this);
    connect(list, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { stateSelected(index.row); });
    statusTable = list;
    popover = new Popover(list);
    popover->setContentSize(kStateListSize);
    popover->presentFromWidget(choiceStatusButton, Popover::ArrowOnTop);
    list->reloadData();
}

// A chosen state holds until another is chosen; it reloads nothing and takes
// effect with the next page asked for.
void ContractWarningViewController::stateSelected(int row) {
    // A row outside the current states is ignored, and the earlier choice and the button's title
    // stay.
    if (row < 0 || row >= statusArray.size()) {
        return;
    }
    const QJsonObject state = statusArray.at(row).toObject();
    // The id is kept for the requests, while the name goes to the button as its title.
    contractState = field(state, "selectId");
    if (popover) {
        popover->dismiss();
    }
    choiceStatusButton->setText(QStringLiteral("  ") + field(state, "selectName"));
}

void ContractWarningViewController::contractSelected(int row) {
    if (row < 0 || row >= showdata.size()) {
        return;
    }
    info = new ContractWarningInfoViewController;
    // The detail keeps its own copy of the record, so a later search that empties showdata does
    // not change what it shows.
    info->setData(showdata.at(row));
    SalesScreens::slideIn(info, this);
}

int ContractWarningViewController::numberOfRows(TableView* tableView, int) {
    return viewTag(tableView) == kStateTableTag ? int(statusArray.size()) : int(showdata.size());
}

double ContractWarningViewController::heightForRow(TableView* tableView, const IndexPath&) {
    return viewTag(tableView) == kStateTableTag ? kStateRowHeight : kRowHeight;
}

TableViewCell* ContractWarningViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    if (viewTag(tableView) == kStateTableTag) {
        TableViewCell* cell = tableView->dequeueReusableCell(kStateCell);
        // The label is made once per cell and found again by its object name when the cell is
        // reused; the name set here and the one looked up below must stay the same.
        if (!cell) {
            cell = new TableViewCell(kStateCell);
            auto* text = new QLabel(cell->contentView());
            text->setObjectName(QStringLiteral("textLabel"));
            text->setGeometry(15, 0, kStateListSize.width() - 30, kStateRowHeight);
        }
        cell->contentView()
            ->findChild<QLabel*>(QStringLiteral("textLabel"))
            ->setText(field(statusArray.at(index.row).toObject(), "selectName"));
        return cell;
    }
    auto* cell = tableView->dequeueOrMake<ContractWarningCell>(ContractWarningCell::identifier());
    // The cell may have served another row before, so delegate, style and contents are set on each
    // pass.
    cell->Delegate = this;
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->fill(showdata.value(index.row));
    return cell;
}

void ContractWarningViewController::canel() {
    SalesScreens::shrinkAway(this);
}
