/*
 * Shows the manager's customers in a paged table and opens a card for the tapped row. Each mode
 * button and the search set searchBtn and restart the PagedList; it asks pageRequest for the
 * request of a page and hands the records to takeRecords, which turns them into four parallel
 * lists that the data source methods read. The mode has to be set before the restart, because both
 * the request and the reading of the records depend on it. A tap stores the customer id through
 * CustomerHandOver and then builds the card.
 */
#include "customers/MyCustController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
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

constexpr int kWidth = 300;        // points
constexpr int kHeight = 698;       // points
// The panel is 580 points high, so four whole rows and most of a fifth fit (580 / 120 = 4.8).
constexpr int kRowHeight = 120;    // points
constexpr int kAddressLength = 13; // characters of the address line before it is cut

QString plain(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}

// The id, name line, address line and detail line of one record in a mode.
QStringList rowFor(const QString& mode, const QJsonObject& r) {
    // The mode must be the one the records were asked for in, because the key names differ by mode
    // and are case-sensitive: the full list and the search carry "custId" and "custName", the day
    // lists "custID" and "userName". A wrong mode would read keys that are not there.
    const auto key = [&r](const char* name) { return r.value(QLatin1String(name)); };
    if (mode == QLatin1String("Looklist") || mode == QLatin1String("searchCust")) {
        const bool all = mode == QLatin1String("Looklist");
        const QString type = StringUtil::toNotNilSubStr(key("custType"));
        const QString contact = all ? plain(r, "linkMan") : StringUtil::toNotNilSubStr(key("linkMan"));
        // With type A and contact B the full list shows " [A]-B" and the search "[A]B". Both texts
        // go into one arg call, so a "%2" inside the type is not taken for a placeholder.
        const QString detail =
            all ? QStringLiteral(" [%1]-%2").arg(type, contact) : QStringLiteral("[%1]%2").arg(type, contact);
        return {plain(r, "custId"), StringUtil::toNotNilSubTitleStr(key("custName")),
                StringUtil::toNotNilSubStrIndex(key("custAddr"), kAddressLength), detail};
    }
    return {plain(r, "custID"), StringUtil::toNotNilSubTitleStr(key("userName")),
            StringUtil::toNotNilSubStrIndex(key("userAddr"), kAddressLength), plain(r, "userNum")};
}

} // namespace

// The layout comes first because the PagedList is given the panel that buildLayout creates. The
// first load waits for the first show, and the request callback reads the mode when it is called,
// not here.
MyCustController::MyCustController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    pages = new PagedList(this, panel, QRect(0, 0, 280, 580), this,
                          [this](int page) { return pageRequest(page); });
    // Set through the hook, not once on a table, because every restart brings a new table that
    // needs the style again.
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // The menu's overlay goes whatever the outcome.
    pages->onOutcome = [this](PagingState::Outcome) { removeMenuOverlay(); };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

// Places everything by fixed frames. The four mode buttons end at 290 (220 + 70), in line with the
// right edge of the panel (10 + 280), and the panel ends at 696 of the 698 points of height.
void MyCustController::buildLayout() {
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("我的客户"));
    // A child widget does not paint its own background by default; without this the palette colour
    // below would not show.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xe9, 0xee, 0xf4));
    setPalette(shade);

    auto* title = new QLabel(QStringLiteral("我的客户"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kWidth, 40);
    ScreenTitle::style(title);

    auto addButton = [this](const char* action, const QString& caption, const QRect& frame) {
        auto* b = new QPushButton(caption, this);
        // The action text becomes the object name, which is what button() searches for, so
        // changing it here changes what callers must pass.
        b->setObjectName(QString::fromLatin1(action));
        b->setGeometry(frame);
        return b;
    };
    connect(addButton("canel", QStringLiteral("关闭"), QRect(236, 5, 56, 30)), &QPushButton::clicked, this,
            &MyCustController::canel);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchText"));
    searchField->setPlaceholderText(QStringLiteral("请输入客户名称"));
    searchField->setGeometry(10, 44, 206, 30);
    connect(searchField, &QLineEdit::returnPressed, this, &MyCustController::searchCust);
    connect(addButton("searchCust", QStringLiteral("查询"), QRect(222, 44, 68, 30)), &QPushButton::clicked,
            this, &MyCustController::searchCust);

    connect(addButton("checkList", QStringLiteral("全部客户"), QRect(10, 80, 68, 30)), &QPushButton::clicked,
            this, &MyCustController::checkList);
    connect(addButton("custList", QStringLiteral("新增客户"), QRect(80, 80, 68, 30)), &QPushButton::clicked,
            this, &MyCustController::custList);
    connect(addButton("custDel", QStringLiteral("减少客户"), QRect(150, 80, 68, 30)), &QPushButton::clicked,
            this, &MyCustController::custDel);
    connect(addButton("custComplaint", QStringLiteral("投诉客户"), QRect(220, 80, 70, 30)),
            &QPushButton::clicked, this, &MyCustController::custComplaint);

    // The day counters of the layout; no step of this screen fills them.
    clientAdd = new QLabel(this);
    clientReduce = new QLabel(this);
    clientComplaint = new QLabel(this);
    clientAdd->hide();
    clientReduce->hide();
    clientComplaint->hide();

    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("showView"));
    panel->setGeometry(10, 116, 280, 580);
    panel->setAutoFillBackground(true);
    // An explicit hide keeps the panel hidden when the list itself is shown; setUpRefreshView
    // brings it up with the first load.
    panel->hide();
}

// Finds the button by the object name given in buildLayout, such as "custDel" or "canel"; an
// unknown name gives nullptr.
QPushButton* MyCustController::button(const QString& action) const {
    return findChild<QPushButton*>(action);
}

// Runs on the first show and starts with the full list. Until then the mode is empty.
void MyCustController::viewDidLoad() {
    panel->hide();
    searchBtn = QStringLiteral("Looklist");
    loadingView();
}

// The mode is not compared with the old one, so pressing the button of the current mode reloads
// its list from page 1.
void MyCustController::setMode(const QString& mode) {
    searchBtn = mode;
    loadingView();
}

void MyCustController::checkList() {
    setMode(QStringLiteral("Looklist"));
}

void MyCustController::custList() {
    setMode(QStringLiteral("custAdd"));
}

void MyCustController::custDel() {
    setMode(QStringLiteral("custDel"));
}

void MyCustController::custComplaint() {
    setMode(QStringLiteral("custComplaint"));
}

// A search of nothing but blanks would list every customer under a search
// title; it is refused like an empty field.
void MyCustController::searchCust() {
    // Trimming serves the test only: a name typed with blanks around it is searched for with those
    // blanks.
    if (searchField->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请输入查询信息"),
                             {QStringLiteral("知道了")});
        return;
    }
    // Copied because later pages are requested long after the press: text typed into the field
    // meanwhile must not change what page 2 searches for.
    searchedName = searchField->text();
    setMode(QStringLiteral("searchCust"));
}

void MyCustController::loadingView() {
    searchField->clearFocus();
    setUpRefreshView();
}

// A new list in the current mode: empty rows, a new table and page 1 at once.
void MyCustController::setUpRefreshView() {
    panel->show();
    roundCorners(panel, 8);
    // The rows go before the restart, so a table that asks for its row count right away gets 0 and
    // shows nothing of the previous mode.
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    pages->restart();
}

// A pull-down after the first page asks for the page after the last one, like a pull-up.
Request MyCustController::pageRequest(int page) const {
    // The person's data is read again from the stored reply for each page, so no copy is kept in
    // the list.
    User user;
    user.userInfo(User::storedReply());
    const auto latn = QLatin1StringView("latnId");
    const auto manager = QLatin1StringView("managerId");
    const auto pageNum = QLatin1StringView("pageNum");
    Request request(QLatin1StringView("JSONHomePage"));
    if (searchBtn == QLatin1String("Looklist")) {
        request = Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QCustMsg"));
        // The full list sends the customer name too, but empty, and both coordinates as the text
        // "0".
        request.arg(latn, user.latnId)
            .arg(pageNum, page)
            .arg(manager, user.managerID)
            .arg(QLatin1StringView("custName"), QString())
            .arg(QLatin1StringView("X_Coordinate"), QStringLiteral("0"))
            .arg(QLatin1StringView("Y_Coordinate"), QStringLiteral("0"));
    } else if (searchBtn == QLatin1String("searchCust")) {
        request = Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=QCustMsg"));
        // Uses the kept name and not the field, so that all pages belong to the same search.
        request.arg(latn, user.latnId)
            .arg(pageNum, page)
            .arg(manager, user.managerID)
            .arg(QLatin1StringView("custName"), searchedName);
    } else {
        // The three day lists differ only in the object type (53, not 3, for the added customers).
        const QString objType = searchBtn == QLatin1String("custAdd")   ? QStringLiteral("53")
                                : searchBtn == QLatin1String("custDel") ? QStringLiteral("4")
                                                                        : QStringLiteral("5");
        request =
            Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QServMsgIndexZJ"));
        // For example, page 2 of "custDel" sends objType 4 and pageNum 2. A mode that is neither
        // "custAdd" nor "custDel" ends up with 5, so a new mode needs its own case above.
        request.arg(latn, user.latnId)
            .arg(manager, user.managerID)
            .arg(QLatin1StringView("objType"), objType)
            .arg(QLatin1StringView("dateTime"), ApplicationGlobal().getTime())
            .arg(pageNum, page);
    }
    return request;
}

// Page 1 replaces the rows, later pages append.
void MyCustController::takeRecords(const QJsonArray& records, bool replaces) {
    if (replaces) {
        paramValue0.clear();
        paramValue1.clear();
        paramValue2.clear();
        paramValue3.clear();
    }
    for (const QJsonValue& record : records) {
        // rowFor gives exactly four values in every mode, so the four lists stay equally long and
        // one index means the same customer in each. Ten records on page 1 and five on page 2 make
        // rows 0 to 14. An entry that is not an object still adds a row.
        const QStringList row = rowFor(searchBtn, record.toObject());
        paramValue0.append(row.at(0));
        paramValue1.append(row.at(1));
        paramValue2.append(row.at(2));
        paramValue3.append(row.at(3));
    }
}

// Looks the overlay up by its tag each time, so the list holds no pointer to a widget that belongs
// to the menu.
void MyCustController::removeMenuOverlay() {
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
}

QStringList MyCustController::rowValues(int row) const {
    // Checking the id list is enough for all four, since they grow and empty together. A row
    // outside gives an empty list, where at() would fail.
    if (row < 0 || row >= paramValue0.size()) {
        return {};
    }
    return {paramValue1.at(row), paramValue2.at(row), paramValue3.at(row)};
}

int MyCustController::numberOfRows(TableView*, int) {
    // The id list decides the number of rows; the section plays no part.
    return int(paramValue0.size());
}

double MyCustController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MyCustController::cellForRow(TableView* tableView, const IndexPath& index) {
    auto* cell = tableView->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell"));
    const int row = index.row;
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    // Rows 1, 3, 5 get the picture. The call is made for even rows as well, because a reused cell
    // may come from an odd row and still carry it.
    ImageResource::setViewBackgroundImage(cell->contentView(),
                                          row % 2 == 1 ? QStringLiteral("s_02.png") : QString());
    // value() gives an empty text for a row that is no longer there, where at() would fail.
    cell->firstValue->setText(paramValue1.value(row));
    cell->secondValue->setText(paramValue2.value(row));
    cell->thirdValue->setText(paramValue3.value(row));
    ImageResource::setImage(cell->imageUrl, QStringLiteral("my_cust_45.png"));
    return cell;
}

// The pointer is a QPointer, so this gives nullptr before the first tap and again once the card
// has been destroyed.
CustViewController* MyCustController::myUserView() const {
    return userCard;
}

// One card hangs off the list: the previous card goes with the subscriber card
// its product list opened.
void MyCustController::tableViewDidSelectRowAtIndexPath(int row) {
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    panel->show();
    if (userCard) {
        // The subscriber card is reached through the customer card, so it has to go first.
        removeView(userCard->chainedServView());
        removeView(userCard);
    }
    // Stored before the card is made, so the id is in place whenever the card reads it.
    CustomerHandOver::storeCustomer(paramValue0.at(row));
    userCard = new CustViewController;
    QWidget* stage = parentWidget();
    // The card becomes a sibling of the list, not its child, so the list's 300 points do not clip
    // it. Changing the parent hides a widget, which is why show() follows.
    userCard->setParent(stage);
    userCard->setGeometry(1024, 0, userCard->width(), userCard->height());
    userCard->show();
    userCard->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    // The list is given 0 and the card 290, ten points less than the list's width.
    showDialogView(userCard, QRect(QPoint(0, 0), userCard->size()), 290, 0);
}

void MyCustController::canel() {
    // The cards are siblings of the list and would stay on screen if only the list went. The list
    // removes itself last, after the final use of its members.
    if (userCard) {
        removeView(userCard->chainedServView());
        removeView(userCard);
    }
    removeView(this);
}

void MyCustController::mousePressEvent(QMouseEvent* event) {
    // A press beside the field ends typing; the base call keeps Qt's usual handling of the press.
    searchField->clearFocus();
    QWidget::mousePressEvent(event);
}
