/*
 * Shows a paged list of information items and opens a detail or a form for a new item beside it.
 * The first show, an accepted search and a later show that finds the "myinfo" mark all go through
 * setUpRefreshView(), which empties the rows and restarts the paging. The PagedList then asks
 * pageRequest() for each page's request and hands the records to takeRecords(), whose four
 * parallel string lists feed the cells and give openDetail() its id. A tapped row or the "+"
 * button replaces any open side panel.
 */
#include "knowledge/MyInfoViewController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "knowledge/AddInfoViewController.h"
#include "knowledge/InfoDetailViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/PagedList.h"
#include "widgets/tables/ThreeListCell.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The frame leaves 10 points on either side of the 300-point panel (10 + 280 + 10) and ends at 690
// of its 698 points. The table's frame is relative to this view.
const QRect kShowView(10, 100, 280, 590);
const QRect kTableFrame(0, 0, 280, 580);
const QString kRowIdentifier = QStringLiteral("FourLabelsCell ");
} // namespace

MyInfoViewController::MyInfoViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    pages = new PagedList(this, showView, kTableFrame, this, [this](int page) { return pageRequest(page); });
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    // The menu's overlay goes once a page has answered, whatever it held.
    pages->onOutcome = [this](PagingState::Outcome) {
        removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
    };
    connect(pages, &PagedList::rowSelected, this, [this](const IndexPath& index) { openDetail(index.row); });
    ViewDidLoad::onFirstShow(this, [this] { setUpRefreshView(); });
}

// The side panels belong to the list: they go when it goes, or when it is
// taken out of the container they share (the menu keeps a list it replaced).
MyInfoViewController::~MyInfoViewController() {
    // The panels are children of container(), normally the list's parent, so Qt would not delete
    // them along with the list.
    clearPanels();
}

bool MyInfoViewController::event(QEvent* event) {
    // Qt sends this event while the old parent is still set, so the panels go before the list
    // leaves the container they lie in.
    if (event->type() == QEvent::ParentAboutToChange) {
        clearPanels();
    }
    return QWidget::event(event);
}

void MyInfoViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("市场信息"), this);
    title->setGeometry(0, 10, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    addButton = new QPushButton(QStringLiteral("+"), this);
    addButton->setGeometry(kWidth - 50, 12, 36, 32);
    connect(addButton, &QPushButton::clicked, this, &MyInfoViewController::addInfo);
    searchInfo = new QLineEdit(this);
    searchInfo->setGeometry(10, 56, 210, 32);
    searchInfo->setPlaceholderText(QStringLiteral("信息名称"));
    connect(searchInfo, &QLineEdit::returnPressed, this, &MyInfoViewController::search);
    searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setGeometry(228, 56, 62, 32);
    connect(searchButton, &QPushButton::clicked, this, &MyInfoViewController::search);
    showView = new QWidget(this);
    showView->setGeometry(kShowView);
    roundCorners(showView, 8);
}

// ---- paging

// A new list starts empty: the rows of the old one never show in its table.
void MyInfoViewController::setUpRefreshView() {
    showView->show();
    takeRecords(QJsonArray(), true);
    pages->restart();
}

Request MyInfoViewController::pageRequest(int page) const {
    // The user is read from the stored reply for each page, so a request carries the ids stored at
    // that moment.
    User user;
    user.userInfo(User::storedReply());
    if (isLoad == QLatin1String("yes")) {
        return Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QInfoL"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("areaId"), user.areaID);
    }
    // The search follows the field as it reads when the page is asked for.
    return Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=QInfoMsg"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("QInfoName"), searchInfo->text());
}

// The four lists stay the same length and in the same order, because each record appends one entry
// to each, whatever fields it holds. Row 3 is therefore index 3 in all of them, and numberOfRows()
// can count the names alone. A page that does not replace adds to the end: 20 rows and 5 more
// records make 25.
void MyInfoViewController::takeRecords(const QJsonArray& records, bool replaces) {
    if (replaces) {
        listId.clear();
        listName.clear();
        listData.clear();
        listLink.clear();
    }
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        listId.append(StringUtil::toNotNilString(record.value(QLatin1StringView("infoId"))));
        listName.append(StringUtil::toNotNilString(record.value(QLatin1StringView("infoName"))));
        listData.append(StringUtil::toNotNilString(record.value(QLatin1StringView("createDate"))));
        listLink.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerName"))));
    }
}

PullingRefreshTableView* MyInfoViewController::table() const {
    return pages->table();
}

int MyInfoViewController::pageNumber() const {
    return pages->pageNumber();
}

QString MyInfoViewController::lastMessage() const {
    return pages->lastMessage();
}

// ---- appearing

void MyInfoViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewDidAppear();
}

// An accepted new item left its mark: the list starts again at page 1. On the
// first show the list is starting anyway.
void MyInfoViewController::viewDidAppear() {
    // The earlier value is kept before the flag is set, as the restart below depends on it. A mark
    // found on the first show is removed without a restart; one found on a later show restarts the
    // list once, since it is removed first.
    const bool first = !appeared;
    appeared = true;
    if (SettingsStore::string(SettingsKey::myinfo) != QLatin1String("sumbit")) {
        return;
    }
    SettingsStore::remove(SettingsKey::myinfo);
    if (!first) {
        setUpRefreshView();
    }
}

// ---- rows

int MyInfoViewController::numberOfRows(TableView*, int) {
    return int(listName.size());
}

double MyInfoViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MyInfoViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<ThreeListCell>(kRowIdentifier);
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    cell->firstValue->setText(listName.value(index.row));
    cell->secondValue->setText(listLink.value(index.row));
    cell->thirdValue->setText(listData.value(index.row));
    return cell;
}

// ---- search

void MyInfoViewController::search() {
    // Blank text leaves both the mode and the rows as they were. The trimming serves this check
    // alone: pageRequest() sends the text as typed.
    if (searchInfo->text().trimmed().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("查询输入不能为空"));
        return;
    }
    searchInfo->clearFocus();
    // The mode has to change before the restart, since pageRequest() reads it to choose between
    // the two requests.
    isLoad = QStringLiteral("no");
    setUpRefreshView();
}

// ---- side panels

QWidget* MyInfoViewController::container() {
    // Sharing the list's parent lets a panel lie beside the list instead of being clipped to its
    // 300 points.
    return parentWidget() ? parentWidget() : this;
}

void MyInfoViewController::clearPanels() {
    removeView(infoView);
    removeView(info);
}

void MyInfoViewController::slideBeside(QWidget* panel) {
    // The panel is placed at x 1024 before it is shown, so it does not appear first at its resting
    // place. It is raised because it overlaps the list: with the list at 0 and 300 wide, a panel
    // at 290 covers its last 10 points.
    panel->move(1024, 0);
    panel->show();
    panel->raise();
    showDialogView(this, rect(), 0, 0);
    showDialogView(panel, panel->rect(), kPanelX, 0);
}

void MyInfoViewController::openDetail(int row) {
    if (row < 0 || row >= listId.size()) {
        return;
    }
    // The old panel goes before the pointer is assigned again; afterwards clearPanels() could no
    // longer reach it.
    clearPanels();
    if (PullingRefreshTableView* list = pages->table()) {
        list->deselectRow(IndexPath{0, row});
    }
    // The id is stored before the detail is constructed, so the key already names this row while
    // the detail is built and shown.
    SettingsStore::setString(SettingsKey::myInfoID, listId.at(row));
    info = new InfoDetailViewController(container());
    slideBeside(info);
}

void MyInfoViewController::addInfo() {
    clearPanels();
    infoView = new AddInfoViewController(container());
    slideBeside(infoView);
}

void MyInfoViewController::canel() {
    removeView(this);
}
