/*
 * Shows the signed-in manager's grids in a paged table and opens a card for the one picked. The
 * first show and a search both end in setUpRefreshView, which fixes the search name, empties four
 * parallel lists and restarts the PagedList; the callbacks set in the constructor then build the
 * requests and store the answers. A record has the same index in all four lists, and that index is
 * also its table row. Picking a row stores the grid for the card first and then creates the card.
 */
#include "grids/MyGridViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "grids/GridHandOver.h"
#include "grids/GridViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ScreenTitle.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/ThreeListCell.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kListWidth = 300;  // points
constexpr int kListHeight = 698; // points
constexpr int kRowHeight = 100;  // points
constexpr int kCardX = 300;      // points: where the card stands beside the list
} // namespace

MyGridViewController::MyGridViewController(QWidget* parent) : QWidget(parent) {
    // The layout comes first because PagedList is handed showView, which stays null until
    // buildLayout has created it.
    buildLayout();
    pages = new PagedList(this, showView, QRect(0, 0, 280, 580), this,
                          [this](int page) { return pageRequest(page); });
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // The menu's overlay goes once a page has answered, whatever it held.
    pages->onOutcome = [this](PagingState::Outcome) {
        if (parentWidget()) {
            removeView(childWithTag(parentWidget(), ContainerTag::kMenuOverlay));
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    ViewDidLoad::onFirstShow(this, [this] { setUpRefreshView(); });
}

void MyGridViewController::buildLayout() {
    resize(kListWidth, kListHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("我的网格"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kListWidth, 44);
    ScreenTitle::style(title);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("canel"));
    close->setGeometry(240, 5, 55, 33);
    connect(close, &QPushButton::clicked, this, &MyGridViewController::canel);

    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("text"));
    text->setPlaceholderText(QStringLiteral("网格名称"));
    text->setGeometry(10, 54, 210, 36);
    connect(text, &QLineEdit::returnPressed, this, &MyGridViewController::onClick);
    auto* search = new QPushButton(QStringLiteral("查询"), this);
    search->setObjectName(QStringLiteral("search"));
    search->setGeometry(228, 54, 62, 36);
    connect(search, &QPushButton::clicked, this, &MyGridViewController::onClick);

    showView = new QWidget(this);
    showView->setObjectName(QStringLiteral("showView"));
    showView->setGeometry(10, 104, 280, 580);
    roundCorners(showView, 8);
}

// A new search: the lists and the page count start again, a new table takes
// the old one's place and a page of an earlier search still under way is dropped.
void MyGridViewController::setUpRefreshView() {
    // pageRequest reads this copy and not the field, so later pages keep the name the search began
    // with even if the user has typed something else in the meantime.
    searchName = text->text();
    listId.clear();
    listName.clear();
    listType.clear();
    listAddr.clear();
    pages->restart();
}

void MyGridViewController::onClick() {
    text->clearFocus();
    // An empty name is refused here, but the first load calls setUpRefreshView directly and so
    // goes out with the field's initial empty text.
    if (text->text().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("请输入查询信息"));
        return;
    }
    setUpRefreshView();
}

// A pull-down asks for the page after the last one too: the server's grid list
// is read onwards only, and only a new search starts again at page 1.
Request MyGridViewController::pageRequest(int page) const {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=QGridMsg"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("QGridName"), searchName);
}

void MyGridViewController::takeRecords(const QJsonArray& records, bool replaces) {
    // A replacing answer starts the rows again; any other is added behind them. With 20 rows held,
    // a further page of 20 becomes rows 20 to 39.
    if (replaces) {
        listId.clear();
        listName.clear();
        listType.clear();
        listAddr.clear();
    }
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        // Each record adds one string to all four lists, even if a key is absent from it. Skipping
        // a field would shift the later entries of that list against the other three.
        listId.append(StringUtil::toNotNilString(record.value(QLatin1StringView("gridId"))));
        listName.append(StringUtil::toNotNilString(record.value(QLatin1StringView("gridName"))));
        listType.append(StringUtil::toNotNilString(record.value(QLatin1StringView("gridTypeName"))));
        listAddr.append(StringUtil::toNotNilString(record.value(QLatin1StringView("gridAddr"))));
    }
}

int MyGridViewController::numberOfRows(TableView*, int) {
    return int(listId.size());
}

double MyGridViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MyGridViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    auto* cell = static_cast<ThreeListCell*>(tableView->dequeueReusableCell(QStringLiteral("ThreeListCell")));
    if (!cell) {
        cell = new ThreeListCell;
    }
    cell->firstValue->setText(listName.value(index.row));
    cell->secondValue->setText(listType.value(index.row));
    cell->thirdValue->setText(listAddr.value(index.row));
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    return cell;
}

void MyGridViewController::removeCardChain() {
    // The card takes down its own dialogs, so this happens while it still exists. The QPointer is
    // null if the card has already been deleted elsewhere.
    if (card) {
        card->removeDialogs();
    }
    removeView(card);
}

void MyGridViewController::tableViewDidSelectRowAtIndexPath(int row) {
    // at() below needs a valid row, and the card is created inside the parent, so a list without
    // one opens nothing.
    if (row < 0 || row >= listId.size() || !parentWidget()) {
        return;
    }
    CardOpener::store(CardOpener::Opener::GridList);
    GridHandOver::storeGrid(listId.at(row), listName.at(row));
    // The previous card goes before the pointer is overwritten, since afterwards nothing here
    // would lead to it.
    removeCardChain();
    card = new GridViewController(parentWidget());
    // The card starts at x 1024 and ends at kCardX, 300, which is also the list's width: the list
    // covers 0 to 299 and the card begins right beside it.
    card->setGeometry(1024, 0, card->width(), card->height());
    card->show();
    card->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(card, QRect(QPoint(0, 0), card->size()), kCardX, 0);
}

// The list goes with everything opened from it, at once.
void MyGridViewController::canel() {
    // The card is a child of this list's parent, not of the list, so removing the list alone would
    // leave the card standing.
    removeCardChain();
    removeView(this);
}

GridViewController* MyGridViewController::gridView() const {
    return card;
}
