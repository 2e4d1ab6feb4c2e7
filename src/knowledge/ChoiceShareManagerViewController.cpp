/*
 * Lets the user find one manager in two ways and hands that one back through the delegate. The
 * area tree is a flat list of rows with a level each; toggleArea fetches or removes the rows below
 * an area, and pickArea stores the area and loads its managers. The name search runs through a
 * paged list and takes the stored area as its scope. Both ways end in chooseManager. This view
 * supplies the rows of all three tables and tells them apart by pointer, and clearResults has to
 * run before a new result list is started.
 */
#include "knowledge/ChoiceShareManagerViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/ViewTags.h"
#include "session/PostCell.h"
#include "widgets/tables/CellParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QRect kListFrame(20, 100, 580, 590);
const QSize kTreeSize(300, 500);
constexpr double kCloseSeconds = 1.0;
const QLatin1StringView kLevel("level");
const QLatin1StringView kExpanded("isExpansion");
const QLatin1StringView kAreaId("AreaID");
const QString kManagerIdentifier = QStringLiteral("ShareCell ");
const QString kAreasKind = QStringLiteral("areas");
const QString kChildrenKind = QStringLiteral("children");
const QString kManagersKind = QStringLiteral("managers");

int levelOf(const QJsonObject& area) {
    return area.value(kLevel).toInt();
}

// A record without the key reads as 0, that is closed; insertChildren relies on this, as it sets a
// level on the children but no open mark.
bool isExpanded(const QJsonObject& area) {
    return area.value(kExpanded).toInt() == 1;
}

// "JSONData?queryType=QueryOtherStation&areaId=…": the areas right below an area.
Request areasBelow(const QString& areaId) {
    return Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryOtherStation"))
        .arg(QLatin1StringView("areaId"), areaId);
}

class ManagerCell : public TableViewCell {
public:
    explicit ManagerCell(const QString& reuse) : TableViewCell(reuse) {
        name = CellParts::label(contentView(), 17);
    }
    QLabel* name;

protected:
    // The base class goes first because it may size contentView, whose width is used here; 30 is
    // the left and right margin of 15 together.
    void resizeEvent(QResizeEvent* event) override {
        TableViewCell::resizeEvent(event);
        name->setGeometry(15, 0, contentView()->width() - 30, contentView()->height());
    }
};
} // namespace

ChoiceShareManagerViewController::ChoiceShareManagerViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // Each pull asks for the next page of the name search at once.
    PagedList::Options options;
    options.setPullPause(0);
    pages = new PagedList(
        this, this, kListFrame, this, [this](int page) { return searchRequest(page); }, options);
    // Records that do not replace the list go behind those already shown, so a table row stays the
    // index into showdata across pages.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        if (replaces) {
            showdata.clear();
        }
        for (const QJsonValue& record : records) {
            showdata.append(record.toObject());
        }
    };
    // clearResults takes the search table away, so separators and tag are set on each table handed
    // over here rather than once.
    pages->onNewTable = [](PullingRefreshTableView* list) {
        list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        setViewTag(list, kSearchTag);
    };
    // value() gives an empty object for a row that is no longer in showdata, and chooseManager
    // ignores an empty one.
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { chooseManager(showdata.value(index.row)); });
}

void ChoiceShareManagerViewController::buildLayout() {
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("选择分享人"), this);
    title->setGeometry(0, 10, 654, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setGeometry(20, 12, 64, 32);
    connect(close, &QPushButton::clicked, this, &ChoiceShareManagerViewController::canel);
    choiceButton = new QPushButton(QStringLiteral("选择区域"), this);
    choiceButton->setGeometry(20, 58, 110, 32);
    connect(choiceButton, &QPushButton::clicked, this, &ChoiceShareManagerViewController::choiceArea);
    searchtext = new QLineEdit(this);
    searchtext->setGeometry(140, 58, 360, 32);
    searchtext->setPlaceholderText(QStringLiteral("员工姓名"));
    connect(searchtext, &QLineEdit::returnPressed, this, &ChoiceShareManagerViewController::search);
    searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setGeometry(510, 58, 90, 32);
    connect(searchButton, &QPushButton::clicked, this, &ChoiceShareManagerViewController::search);
}

// ---- the area tree

// Each tap on the area button builds the tree anew from the current area.
void ChoiceShareManagerViewController::choiceArea() {
    searchtext->clearFocus();
    const Request request = areasBelow(AreaID);
    LoadRoad::start(
        this, kAreasKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endloadArea(reply); }, LoadRoad::Shield::BusyLayer);
}

void ChoiceShareManagerViewController::endloadArea(const QJsonValue& reply) {
    const QJsonArray areas = reply.toArray();
    // A failed request and an area with nothing below it both end up as an empty array; the tree
    // on screen is then left as it was.
    if (areas.isEmpty()) {
        MessageStrip::notice(this, QStringLiteral("获取失败！"));
        return;
    }
    arForTable.clear();
    for (const QJsonValue& value : areas) {
        QJsonObject area = value.toObject();
        area.insert(kLevel, 0);
        area.insert(kExpanded, 0);
        arForTable.append(area);
    }
    if (areaPopover) {
        areaPopover->dismiss();
    }
    // The table is a child of the holder and is destroyed with it; areaTable is a QPointer and
    // becomes null then, which is why it is tested before later use.
    auto* holder = new QWidget;
    holder->resize(kTreeSize);
    areaTable = new TableView(holder);
    areaTable->setGeometry(QRect(QPoint(0, 0), kTreeSize));
    areaTable->setRowHeight(kAreaRowHeight);
    setViewTag(areaTable, kAreaTag);
    areaTable->setDataSource(this);
    connect(areaTable, &TableView::didSelectRow, this, [this](const IndexPath& index) {
        if (areaTable) {
            areaTable->deselectRow(index);
        }
        toggleArea(index.row);
    });
    areaTable->reloadData();
    areaPopover = new Popover(holder);
    areaPopover->setContentSize(kTreeSize);
    areaPopover->presentFromWidget(choiceButton, Popover::ArrowOnTop);
}

// An open area closes: its shown descendants (the rows after it with a greater
// level) go, later branches stay as they are. A closed one asks for its children
// on a worker; none leaves it closed, so the next tap asks again.
void ChoiceShareManagerViewController::toggleArea(int row) {
    // One fetch of children runs at a time, and meanwhile no row opens or closes, so the row
    // number kept by the request is not shifted by another toggle.
    if (row < 0 || row >= arForTable.size() || LoadRoad::isLoading(this, kChildrenKind)) {
        return;
    }
    QJsonObject& area = arForTable[row];
    if (isExpanded(area)) {
        area.insert(kExpanded, 0);
        const int level = levelOf(area);
        // With levels 0, 1, 2, 1, 0, closing row 0 stops at row 4 and removes rows 1 to 3; closing
        // row 1 stops at row 3 and removes row 2 alone.
        qsizetype end = row + 1;
        while (end < arForTable.size() && levelOf(arForTable.at(end)) > level) {
            ++end;
        }
        arForTable.remove(row + 1, end - row - 1);
        if (areaTable) {
            areaTable->reloadData();
        }
        return;
    }
    const QString areaId = StringUtil::toNotNilString(area.value(kAreaId));
    const Request request = areasBelow(areaId);
    LoadRoad::start(
        this, kChildrenKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this, row, areaId](const QJsonValue& reply) { insertChildren(row, areaId, reply); },
        LoadRoad::Shield::BusyLayer);
}

void ChoiceShareManagerViewController::insertChildren(int row, const QString& areaId,
                                                      const QJsonValue& reply) {
    const QJsonArray children = reply.toArray();
    // The tree may have been built anew meanwhile: the children go below their own area only.
    if (row < arForTable.size() && StringUtil::toNotNilString(arForTable.at(row).value(kAreaId)) == areaId &&
        !children.isEmpty()) {
        // area refers into arForTable, and an insert can move the list's storage. The open mark
        // and the level are therefore handled before the loop, and area must not be used once it
        // starts.
        QJsonObject& area = arForTable[row];
        area.insert(kExpanded, 1);
        const int level = levelOf(area) + 1;
        // Advancing with each insert keeps the order of the reply. Three children of an area in
        // row 2 with level 1 go to rows 3, 4 and 5 with level 2.
        int at = row + 1;
        for (const QJsonValue& value : children) {
            QJsonObject child = value.toObject();
            child.insert(kLevel, level);
            arForTable.insert(at++, child);
        }
    }
    if (areaTable) {
        areaTable->reloadData();
    }
}

// The picked area becomes the tree's root and the search's scope; its managers
// are listed in place of any search.
void ChoiceShareManagerViewController::pickArea(int row) {
    if (row < 0 || row >= arForTable.size()) {
        return;
    }
    // Set first, because the request below, later searches and the next tree all read it.
    AreaID = StringUtil::toNotNilString(arForTable.at(row).value(kAreaId));
    if (areaPopover) {
        areaPopover->dismiss();
    }
    // Also cancels a manager request still running for an area picked before, whose reply would
    // otherwise add a second table.
    clearResults();
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryStation"))
                                .arg(QLatin1StringView("areaId"), AreaID)
                                .arg(QLatin1StringView("latnID"), user.latnId);
    LoadRoad::start(
        this, kManagersKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endloadManager(reply); });
}

void ChoiceShareManagerViewController::endloadManager(const QJsonValue& reply) {
    infoArray.clear();
    for (const QJsonValue& value : reply.toArray()) {
        infoArray.append(value.toObject());
    }
    // Tested after the copy, so a failed request and an area without managers end in the same
    // notice and no table is made.
    if (infoArray.isEmpty()) {
        MessageStrip::notice(this, QStringLiteral("无相关信息！"));
        return;
    }
    managersTable = new TableView(this);
    managersTable->setGeometry(kListFrame);
    managersTable->setRowHeight(kManagerRowHeight);
    setViewTag(managersTable, kManagersTag);
    managersTable->setDataSource(this);
    connect(managersTable, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { chooseManager(infoArray.value(index.row)); });
    managersTable->show();
    managersTable->reloadData();
}

// ---- the name search

// Both lists lie at the same place: starting one takes the other away, and a
// late answer of the one taken away is dropped.
void ChoiceShareManagerViewController::clearResults() {
    // The requests are cancelled before the tables go, since a reply that still came through would
    // fill a list the user has left.
    LoadRoad::cancel(this, kManagersKind);
    LoadRoad::cancel(this, PagingState::kind());
    removeView(managersTable);
    removeView(pages->table());
    showdata.clear();
    infoArray.clear();
}

void ChoiceShareManagerViewController::search() {
    if (searchtext->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("查询条件不能为空！"),
                             {QStringLiteral("知道")});
        return;
    }
    searchtext->clearFocus();
    // Has to precede restart: called after it, this would cancel the paging request of the new
    // search and remove its table.
    clearResults();
    pages->restart();
}

std::optional<Request> ChoiceShareManagerViewController::searchRequest(int page) const {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryStationFromName"))
        .arg(QLatin1StringView("areaID"), AreaID)
        .arg(QLatin1StringView("latnID"), user.latnId)
        .arg(QLatin1StringView("sType"), QStringLiteral("ipad"))
        .arg(QLatin1StringView("sVersion"), QString())
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("staffName"), searchtext->text());
}

PullingRefreshTableView* ChoiceShareManagerViewController::table() const {
    return pages->table();
}

int ChoiceShareManagerViewController::pageNumber() const {
    return pages->pageNumber();
}

// ---- rows of the three tables

int ChoiceShareManagerViewController::numberOfRows(TableView* view, int) {
    if (view == areaTable) {
        return int(arForTable.size());
    }
    // The paged list keeps its own table, so a view that is neither areaTable nor managersTable
    // counts as the search list, here and in cellForRow.
    return int(view == managersTable ? infoArray.size() : showdata.size());
}

double ChoiceShareManagerViewController::heightForRow(TableView* view, const IndexPath&) {
    return view == areaTable ? kAreaRowHeight : kManagerRowHeight;
}

TableViewCell* ChoiceShareManagerViewController::cellForRow(TableView* view, const IndexPath& index) {
    if (view != areaTable) {
        const QJsonObject manager = (view == managersTable ? infoArray : showdata).value(index.row);
        auto* cell = view->dequeueOrMake<ManagerCell>(kManagerIdentifier);
        cell->name->setText(StringUtil::toNotNilString(manager.value(QLatin1StringView("managerName"))));
        return cell;
    }
    // The cast holds because cells of the area table are made under this identifier in one place,
    // just below, and as PostCell.
    auto* cell = static_cast<PostCell*>(view->dequeueReusableCell(QStringLiteral("Cell")));
    if (!cell) {
        cell = new PostCell(QStringLiteral("Cell"));
        cell->setShowsDetailButton(true);
        // A reused row keeps its connections; the row it stands for is read at tap time.
        connect(cell->button, &QPushButton::clicked, this,
                [this, button = cell->button] { toggleArea(button->property("row").toInt()); });
        connect(cell->detailButton, &QPushButton::clicked, this,
                [this, detail = cell->detailButton] { pickArea(detail->property("row").toInt()); });
    }
    const QJsonObject area = arForTable.value(index.row);
    cell->label->setText(StringUtil::toNotNilString(area.value(QLatin1StringView("AreaName"))));
    ImageResource::setButtonBackgroundImage(cell->button, isExpanded(area)
                                                              ? QStringLiteral("radiobutton.png")
                                                              : QStringLiteral("radiobutton_1.png"));
    // Written on each fill, because a reused cell still carries the row it stood for earlier and
    // its buttons would open or pick that one. Rows also shift when an area opens or closes; the
    // reload that follows brings the new numbers here.
    cell->button->setProperty("row", index.row);
    cell->detailButton->setProperty("row", index.row);
    cell->setIndentationLevel(levelOf(area));
    return cell;
}

// ---- the choice

// One colleague goes back, once; then the picker closes.
void ChoiceShareManagerViewController::chooseManager(const QJsonObject& manager) {
    // Closing takes a second, in which the lists may still be tapped; the flag lets the first
    // choice through and turns later ones away.
    if (closing || manager.isEmpty()) {
        return;
    }
    closing = true;
    searchtext->clearFocus();
    if (auto* opener = delegate.get()) {
        // The order counts: returnData in the note form reads the name at 0 and the id at 1.
        opener->returnData({StringUtil::toNotNilString(manager.value(QLatin1StringView("managerName"))),
                            StringUtil::toNotNilString(manager.value(QLatin1StringView("managerID")))});
    }
    closeToCorner(this, kCloseSeconds);
}

void ChoiceShareManagerViewController::canel() {
    // Set here too, so that a tap on a manager during the closing animation no longer reaches the
    // opener.
    closing = true;
    if (areaPopover) {
        areaPopover->dismiss();
    }
    closeToCorner(this, kCloseSeconds);
}
