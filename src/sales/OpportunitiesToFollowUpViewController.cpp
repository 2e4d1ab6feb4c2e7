/*
 * Runs the opportunity search screen: a paged list, a state filter in a popover, and the ways into
 * detail, adding, modifying and deleting. Received pages gather in pullArray, which the list reads
 * by row; the state table is answered from tree by the same data source methods, and the view tag
 * tells the two apart. A page request combines the name field with the states chosen in tree. The
 * buttons of a row carry its number in their tags, and a deletion takes a copy of its record
 * along, because the list may change before the reply comes.
 */
#include "sales/OpportunitiesToFollowUpViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ViewTags.h"
#include "sales/AddBusinessViewController.h"
#include "sales/OpportunitiesDetailViewController.h"
#include "sales/SalesScreens.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kTip = QStringLiteral("提示");
const QString kStatesKind = QStringLiteral("states");
const QString kRemoveKind = QStringLiteral("remove");
const QString kNoData = QStringLiteral("没有相关信息！");
const QRect kListFrame(20, 95, 610, 600);
const QSize kPickerSize(300, 500);  // points
constexpr int kStateRowHeight = 44; // points
// A button's tag is its base plus the row, so row 7 has 100007 and 200007, and subtracting the
// base gives the row back. The two ranges stay apart as long as the list has fewer than 100000
// rows.
constexpr int kModifyTagBase = 100000;
constexpr int kDeleteTagBase = 200000;

QString shown(const QJsonObject& record, const char* key) {
    return StringUtil::text(record.value(QLatin1String(key)));
}

// A row of the state picker: the name indented by its level, a radio image on
// the roots and a check mark on the chosen states.
class StateCell : public TableViewCell {
public:
    explicit StateCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier) {
        image = new QLabel(contentView());
        title = new QLabel(contentView());
        title->setStyleSheet(QStringLiteral("font-size: 14px;"));
        mark = new QLabel(QStringLiteral("✓"), contentView());
        mark->setStyleSheet(QStringLiteral("color: #1c5fa8; font-size: 16px;"));
        mark->setGeometry(266, 0, 24, kStateRowHeight);
    }
    void fill(const QString& text, int level, const QString& picture, bool chosen) {
        // Each level moves image and title 10 points to the right and narrows the title by as
        // much. At level 2 the title starts at 56 and is 200 wide, so it ends at 256 as on the
        // other levels, clear of the mark at 266.
        const int shift = 10 * level;
        image->setGeometry(8 + shift, 11, 22, 22);
        ImageResource::setImage(image, picture);
        // An empty picture name stands for a row without an image. Visibility is set both ways
        // because the cell may have shown a root before.
        image->setVisible(!picture.isEmpty());
        title->setGeometry(36 + shift, 0, 220 - shift, kStateRowHeight);
        title->setText(text);
        mark->setVisible(chosen);
    }
    QLabel* image;
    QLabel* title;
    QLabel* mark;
};
} // namespace

OpportunitiesToFollowUpViewController::OpportunitiesToFollowUpViewController(QWidget* parent)
    : QWidget(parent) {
    buildLayout();
    PagedList::Options options;
    options.setPullPause(0); // each pull asks for its page at once
    pages = new PagedList(
        this, this, kListFrame, this, [this](int page) { return pageRequest(page); }, options);
    pages->onNewTable = [](PullingRefreshTableView* list) {
        // The data source methods look for the state tag and treat a table with any other tag as
        // the list.
        setViewTag(list, kListTag);
        list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        // A replacing page starts the array afresh. Other pages go to the end, so the rows already
        // shown keep their numbers and the tags of their buttons stay right.
        if (replaces) {
            pullArray = QJsonArray();
        }
        for (const QJsonValue& record : records) {
            pullArray.append(record);
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { didSelectRow(index.row); });
}

// The state popover lies on the window, not on the screen: it must not outlive
// the screen that fills its table.
OpportunitiesToFollowUpViewController::~OpportunitiesToFollowUpViewController() {
    // The table is detached before the popover is dismissed, so that a table which outlasts the
    // dismissal holds no pointer to a destroyed screen. A dismissed signal arriving here can still
    // be handled, as tree and the button are destroyed after this body has run.
    if (table) {
        table->setDataSource(nullptr);
    }
    if (popover) {
        popover->dismiss();
    }
}

void OpportunitiesToFollowUpViewController::buildLayout() {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("商机跟进"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this,
            &OpportunitiesToFollowUpViewController::canel);
    searchText = new QLineEdit(this);
    searchText->setObjectName(QStringLiteral("searchText"));
    searchText->setPlaceholderText(QStringLiteral("请输入商机名称"));
    searchText->setGeometry(20, 52, 270, 36);
    // The Return key in the field and the search button lead to the same slot, so both pass its
    // check for a blank name.
    connect(searchText, &QLineEdit::returnPressed, this,
            &OpportunitiesToFollowUpViewController::searchAction);
    search = FormParts::button(this, QStringLiteral("查询"), 298, 52, 70, 36);
    search->setObjectName(QStringLiteral("search"));
    connect(search, &QPushButton::clicked, this, &OpportunitiesToFollowUpViewController::searchAction);
    choiceStatus = FormParts::button(this, QStringLiteral("  请选择"), 376, 52, 160, 36);
    choiceStatus->setObjectName(QStringLiteral("choiceStatus"));
    choiceStatus->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(choiceStatus, &QPushButton::clicked, this,
            &OpportunitiesToFollowUpViewController::choiceStatusAction);
    add = FormParts::button(this, QStringLiteral("新增"), 544, 52, 86, 36);
    add->setObjectName(QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, &OpportunitiesToFollowUpViewController::addBussiness);
}

TableView* OpportunitiesToFollowUpViewController::stateTable() const {
    return table;
}

Popover* OpportunitiesToFollowUpViewController::statePopover() const {
    return popover;
}

OpportunitiesDetailViewController* OpportunitiesToFollowUpViewController::detail() const {
    return detailScreen;
}

AddBusinessViewController* OpportunitiesToFollowUpViewController::AddBusiness() const {
    return form;
}

// ---- the list

// A name of blanks only is refused; the request carries the text as typed (the
// request helper drops its blanks).
void OpportunitiesToFollowUpViewController::searchAction() {
    if (searchText->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, kTip, QStringLiteral("查询条件不能为空！"), {QStringLiteral("知道")});
        return;
    }
    searchText->clearFocus();
    // The old records go before the restart, so a table that loads ahead of the first page finds
    // no rows.
    pullArray = QJsonArray();
    pages->restart();
}

// Every page asks with the name and the states as they stand when it is asked
// for: states chosen after a search filter the pages that follow.
std::optional<Request> OpportunitiesToFollowUpViewController::pageRequest(int page) const {
    // The area is read from the stored reply anew for each request, not kept in the screen.
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("IProjectMsg"))
        .arg(QLatin1StringView("projName"), searchText->text())
        .arg(QLatin1StringView("projState"), tree.projState())
        .arg(QLatin1StringView("gridId"), QString())
        .arg(QLatin1StringView("custId"), QString())
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page);
}

int OpportunitiesToFollowUpViewController::numberOfRows(TableView* tableView, int) {
    if (viewTag(tableView) == kStateTableTag) {
        return tree.rowCount();
    }
    return int(pullArray.size());
}

double OpportunitiesToFollowUpViewController::heightForRow(TableView* tableView, const IndexPath&) {
    return viewTag(tableView) == kStateTableTag ? kStateRowHeight : OpportunitiesToFollowUpCell::kHeight;
}

TableViewCell* OpportunitiesToFollowUpViewController::cellForRow(TableView* tableView,
                                                                 const IndexPath& index) {
    const int row = index.row;
    if (viewTag(tableView) == kStateTableTag) {
        auto* cell = tableView->dequeueOrMake<StateCell>(QStringLiteral("CellIdentifier"));
        QString picture;
        // An expanded root gets radiobutton.png and a collapsed one radiobutton_1.png; on the
        // other rows the name stays empty, which hides the image.
        if (tree.isRoot(row)) {
            picture = tree.isExpanded(row) ? QStringLiteral("radiobutton.png")
                                           : QStringLiteral("radiobutton_1.png");
        }
        cell->fill(tree.rowTitle(row), tree.rowLevel(row), picture, tree.isChosen(row));
        return cell;
    }
    auto* cell =
        tableView->dequeueOrMake<OpportunitiesToFollowUpCell>(QStringLiteral("OpportunitiesToFollowUpCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // A reused cell still carries the tags of its former row, and a click would then act on the
    // wrong record, so delegate and tags are written at every fill.
    cell->Delegate = this;
    setViewTag(cell->modify, row + kModifyTagBase);
    setViewTag(cell->dele, row + kDeleteTagBase);
    const QJsonObject r = record(row);
    cell->labelID->setText(shown(r, "projCode"));
    cell->label1->setText(shown(r, "projName"));
    cell->label3->setText(shown(r, "tradeTypeName"));
    cell->label4->setText(shown(r, "areaName"));
    cell->label5->setText(shown(r, "ifIct"));
    cell->label6->setText(shown(r, "nextPerson"));
    cell->label7->setText(shown(r, "applyManagerName"));
    cell->label8->setText(shown(r, "createDate"));
    return cell;
}

// ---- detail, add and modify

void OpportunitiesToFollowUpViewController::didSelectRow(int row) {
    // The row is checked against the current list, which may have become shorter since the caller
    // got its number.
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (pulltable()) {
        pulltable()->deselectRow({0, row});
    }
    detailScreen = new OpportunitiesDetailViewController;
    // The record has to be in place before the screen slides in, because the detail loads its
    // table when it first shows.
    detailScreen->setData(record(row));
    SalesScreens::slideIn(detailScreen, this);
}

void OpportunitiesToFollowUpViewController::addBussiness() {
    // The form opens here without a type or a record; clickOnButtonA gives it both, and that is
    // what sets modifying apart from adding.
    form = new AddBusinessViewController;
    SalesScreens::slideIn(form, this);
}

void OpportunitiesToFollowUpViewController::clickOnButtonA(QPushButton* button) {
    // Tag 100003 means row 3. A tag below the base gives a negative row, which the check below
    // turns away.
    const int row = viewTag(button) - kModifyTagBase;
    if (row < 0 || row >= rowCount()) {
        return;
    }
    choiceindex = row;
    form = new AddBusinessViewController;
    form->setOrigntype(QStringLiteral("modify"));
    form->setDicData(record(row));
    SalesScreens::slideIn(form, this);
}

// ---- deletion

void OpportunitiesToFollowUpViewController::clickOnButtonB(QPushButton* button) {
    const int row = viewTag(button) - kDeleteTagBase;
    if (row < 0 || row >= rowCount()) {
        return;
    }
    choiceindex = row;
    // The record is copied at the click, so the one confirmed is the one deleted even if the list
    // changes while the question is open.
    const QJsonObject chosen = record(row);
    AlertPresenter::show(this, kTip, QStringLiteral("确认删除？"),
                         {QStringLiteral("否"), QStringLiteral("是")}, kDeleteAlertTag,
                         [this, chosen](int index) {
                             // The index follows the order of the titles above: 0 is the refusal,
                             // 1 the consent.
                             if (index != 0) {
                                 removeInfo(chosen);
                             }
                         });
}

void OpportunitiesToFollowUpViewController::removeInfo(const QJsonObject& row) {
    // The server gets the projId alone. The whole record travels with the reply handler, which
    // needs it to find the row again.
    const Request request =
        Request(QLatin1StringView("IProjectMsg"), QStringLiteral("queryType=deleteProject"))
            .arg(QLatin1StringView("projId"),
                 StringUtil::toNotNilString(row.value(QLatin1StringView("projId"))));
    LoadRoad::send(
        this, kRemoveKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this, row](const QJsonValue& reply) { endLoadRemove(reply, row); }, LoadRoad::Shield::BusyLayer);
}

// The deleted record is taken out wherever it now stands in the list, so a
// page that arrived meanwhile never makes another row go.
void OpportunitiesToFollowUpViewController::endLoadRemove(const QJsonValue& reply, const QJsonObject& row) {
    // A reply that is no array, or an empty one, ends here as an empty object without a
    // returnCode, so it takes the failure path and the list stays as it is.
    const QJsonObject first = reply.toArray().at(0).toObject();
    if (StringUtil::toNotNilString(first.value(QLatin1StringView("returnCode"))) != QLatin1String("0")) {
        MessageStrip::banner(this, QStringLiteral("删除失败！"));
        return;
    }
    MessageStrip::banner(this, QStringLiteral("删除成功！"));
    // The remembered row is tried first, but another modify or delete click may have overwritten
    // it and a new search may have moved the record. If row 5 was clicked and the record now
    // stands at row 2, the loop finds 2; if it is no longer in the list, the index stays -1 and
    // nothing is removed.
    int at = choiceindex;
    if (at < 0 || at >= rowCount() || record(at) != row) {
        at = -1;
        for (int i = 0; i < rowCount(); ++i) {
            // Records are compared as a whole and the first match is taken, so of two identical
            // ones a single row goes.
            if (record(i) == row) {
                at = i;
                break;
            }
        }
    }
    if (at >= 0) {
        pullArray.removeAt(at);
        if (pulltable()) {
            // The rows after the removed one move up, and the reload gives their buttons new tags:
            // the former row 6 becomes row 5 with 100005 and 200005.
            pulltable()->reloadData();
        }
    }
}

// ---- the state picker

void OpportunitiesToFollowUpViewController::choiceStatusAction() {
    searchText->clearFocus();
    // The states are fetched at each opening, and the popover is built by the reply handler, so
    // nothing opens when the fetch fails.
    const Request request(QLatin1StringView("IProjectMsg"), QStringLiteral("queryType=queryProjState"));
    LoadRoad::start(
        this, kStatesKind, [request] { return ApplicationGlobal::getBare(request); },
        [this](const QJsonValue& reply) { endLoadStatus(reply); }, LoadRoad::Shield::BusyLayer);
}

// A states reply that did not come changes nothing; one without states drops
// the earlier choices (their records are gone) and retitles the button.
void OpportunitiesToFollowUpViewController::endLoadStatus(const QJsonValue& reply) {
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    if (records.isEmpty()) {
        tree.clear();
        choiceStatus->setText(tree.buttonTitle());
        MessageStrip::banner(this, kNoData);
        return;
    }
    tree.setRecords(records);
    // The new records are already in tree at this point, so the title set when the earlier popover
    // closes is drawn from them.
    if (popover) {
        popover->dismiss();
    }
    auto* content = new QWidget;
    content->resize(kPickerSize);
    table = new TableView(content);
    table->setGeometry(QRect(QPoint(0, 0), kPickerSize));
    // The tag comes before the data source and the reload; without it the picker would be filled
    // with opportunities.
    setViewTag(table, kStateTableTag);
    table->setRowHeight(kStateRowHeight);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { stateRowTapped(index.row); });
    table->reloadData();
    popover = new Popover(content);
    popover->setContentSize(kPickerSize);
    connect(popover, &Popover::dismissed, this, [this] { popoverControllerDidDismissPopover(); });
    popover->presentFromWidget(choiceStatus, Popover::ArrowOnTop);
}

void OpportunitiesToFollowUpViewController::stateRowTapped(int row) {
    // The picker's table exists from the first states reply on; without one a tap has nothing to
    // act on.
    if (!table) {
        return;
    }
    table->deselectRow({0, row});
    tree.tap(row);
    // A tap may change how many rows tree reports as well as the marks, so the whole table is
    // loaded again and not just the tapped row.
    table->reloadData();
}

void OpportunitiesToFollowUpViewController::popoverControllerDidDismissPopover() {
    // Taps in the picker change tree alone; the button's title follows when the popover closes.
    // The list is not searched again here.
    choiceStatus->setText(tree.buttonTitle());
}

// ---- closing

void OpportunitiesToFollowUpViewController::canel() {
    closeToCorner(this);
}

void OpportunitiesToFollowUpViewController::mousePressEvent(QMouseEvent* event) {
    // A press that reaches the screen itself, beside its controls, ends the typing in the name
    // field before the usual handling goes on.
    searchText->clearFocus();
    QWidget::mousePressEvent(event);
}
