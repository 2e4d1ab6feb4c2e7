/*
 * Shows subscribers in a paged table and opens a card for the tapped row. The mode in qType steers
 * everything: pageRequest picks the query and its arguments by it, and rowFor picks the record
 * keys and whether a row has three or four shown values. Buttons and search set the mode and
 * restart the PagedList, whose records arrive in takeRecords and fill five parallel lists for the
 * table. The fifth stays empty in the search modes, and the row height follows from that. On
 * closing, the mode and the list's own tag decide whether the change panel returns.
 */
#include "customers/MyServController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ScreenTitle.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/ThreeListCell.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 300;          // points
constexpr int kHeight = 698;         // points
// In the panel of 580 points this shows five whole rows and most of a sixth; the taller rows below
// show four and most of a fifth.
constexpr int kThreeRowHeight = 100; // points
constexpr int kFourRowHeight = 120;  // points

// The two modes share query and record keys and differ only in the number sent: "search" sends the
// typed one, "buttonToList" an empty one.
bool isSearchMode(const QString& mode) {
    return mode == QLatin1String("search") || mode == QLatin1String("buttonToList");
}

// The id and the shown values of one record in a mode (three or four values).
QStringList rowFor(const QString& mode, const QJsonObject& r) {
    const auto key = [&r](const char* name) { return r.value(QLatin1String(name)); };
    const auto plain = [&key](const char* name) { return StringUtil::toNotNilString(key(name)); };
    if (isSearchMode(mode)) {
        // Four entries, the id and three shown values; the other modes return five. takeRecords
        // tells the two shapes apart by this size alone, so an entry added here would change the
        // row height too.
        return {plain("servId"), StringUtil::toNotNilSubTitleStr(key("servName")), plain("accNbr"),
                StringUtil::toNotNilSubStr(key("servAddr"))};
    }
    // These records name their fields differently from the search ("custID", "userAddr"), and the
    // keys are case-sensitive, so the mode must match the request that brought them.
    if (mode == QLatin1String("1") || mode == QLatin1String("2")) {
        return {plain("custID"), StringUtil::toNotNilSubTitleStr(key("userName")), plain("userNum"),
                StringUtil::toNotNilSubStr(key("userAddr")), plain("userDateTime")};
    }
    // Both parts of the contact line are normalised, so a missing number shows
    // nothing rather than the text "null".
    const QString contact = StringUtil::toNotNilString(
        QStringLiteral("[%1]联系方式：%2").arg(plain("userName"), plain("userNum")));
    // Reached by every mode not handled above, "F1X" and "F0J" among them. The second shown value
    // is the grid name here, not an address, and the contact line takes the third place.
    return {plain("servID"), StringUtil::toNotNilSubTitleStr(key("userName")),
            StringUtil::toNotNilSubStr(key("gridName")), contact, plain("userDateTime")};
}

} // namespace

// buildLayout has to run first, since the PagedList is placed in the showView it creates. Loading
// waits for the first show, which leaves the opener time to call setQType.
MyServController::MyServController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    pages = new PagedList(this, showView, QRect(0, 0, 280, 580), this,
                          [this](int page) { return pageRequest(page); });
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // The menu's overlay goes whatever the outcome.
    pages->onOutcome = [this](PagingState::Outcome) {
        // A list without a parent has no stage to search for the overlay, so the step is skipped.
        if (QWidget* stage = parentWidget()) {
            removeView(childWithTag(stage, ContainerTag::kMenuOverlay));
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

// Fixed frames in a view of 300 by 698. The five mode buttons stand two points apart, and the last
// is two points wider (234 + 56 = 290) to end level with the panel (10 + 280).
void MyServController::buildLayout() {
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("我的用户"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xe9, 0xee, 0xf4));
    setPalette(shade);

    auto* title = new QLabel(QStringLiteral("我的用户"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kWidth, 40);
    ScreenTitle::style(title);

    auto addButton = [this](const char* action, const QString& caption, const QRect& frame) {
        auto* b = new QPushButton(caption, this);
        // The object name is the key for button(), so "buttonTodowntime" must be asked for in
        // exactly this spelling.
        b->setObjectName(QString::fromLatin1(action));
        b->setGeometry(frame);
        return b;
    };
    connect(addButton("canel", QStringLiteral("关闭"), QRect(236, 5, 56, 30)), &QPushButton::clicked, this,
            &MyServController::canel);
    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchInfo"));
    searchField->setPlaceholderText(QStringLiteral("请输入用户号码"));
    searchField->setGeometry(10, 44, 206, 30);
    connect(searchField, &QLineEdit::returnPressed, this, &MyServController::searchFor);
    connect(addButton("searchFor", QStringLiteral("查询"), QRect(222, 44, 68, 30)), &QPushButton::clicked,
            this, &MyServController::searchFor);
    connect(addButton("buttonToList", QStringLiteral("全部"), QRect(10, 80, 54, 30)), &QPushButton::clicked,
            this, &MyServController::buttonToList);
    connect(addButton("buttonToAdd", QStringLiteral("增加"), QRect(66, 80, 54, 30)), &QPushButton::clicked,
            this, &MyServController::buttonToAdd);
    connect(addButton("buttonToReduce", QStringLiteral("减少"), QRect(122, 80, 54, 30)),
            &QPushButton::clicked, this, &MyServController::buttonToReduce);
    connect(addButton("buttonToDisassemble", QStringLiteral("拆机"), QRect(178, 80, 54, 30)),
            &QPushButton::clicked, this, &MyServController::buttonToDisassemble);
    connect(addButton("buttonTodowntime", QStringLiteral("停机"), QRect(234, 80, 56, 30)),
            &QPushButton::clicked, this, &MyServController::buttonTodowntime);

    showView = new QWidget(this);
    showView->setObjectName(QStringLiteral("showView"));
    showView->setGeometry(10, 116, 280, 580);
    showView->setAutoFillBackground(true);
    // Hidden explicitly, or it would appear empty together with the list; the first load shows it.
    showView->hide();
}

// Gives nullptr when no button carries that object name.
QPushButton* MyServController::button(const QString& action) const {
    return findChild<QPushButton*>(action);
}

void MyServController::viewDidLoad() {
    showView->hide();
    // Asking also clears the mark, so it counts for one list only. With the mark set, a mode given
    // through setQType before the show is kept, for instance "F1X"; without it, the mode becomes
    // "search" with whatever the field holds, and an empty field means no number.
    if (!CustomerHandOver::takeSubscribersChanged()) {
        qType = QStringLiteral("search");
        searchedNumber = searchField->text();
    }
    loadingView();
}

// The mode is stored before the reload because pageRequest reads it there. Choosing the current
// mode again loads it afresh from page 1.
void MyServController::setMode(const QString& mode) {
    qType = mode;
    loadingView();
}

void MyServController::buttonToList() {
    setMode(QStringLiteral("buttonToList"));
}

void MyServController::buttonToAdd() {
    // The mode texts of the four buttons from here on are also sent to the server as argument
    // values, so they cannot be renamed freely.
    setMode(QStringLiteral("1"));
}

void MyServController::buttonToReduce() {
    setMode(QStringLiteral("2"));
}

void MyServController::buttonToDisassemble() {
    setMode(QStringLiteral("F1X"));
}

void MyServController::buttonTodowntime() {
    setMode(QStringLiteral("F0J"));
}

// A number of blanks only would list every subscriber under a search; it is
// refused like an empty field.
void MyServController::searchFor() {
    if (searchField->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请输入查询信息！"),
                             {QStringLiteral("知道了")});
        return;
    }
    // Kept apart from the field so that later pages ask for the same number even if the text is
    // edited in between. It is stored untrimmed; only the test above ignores blanks.
    searchedNumber = searchField->text();
    setMode(QStringLiteral("search"));
}

void MyServController::loadingView() {
    searchField->clearFocus();
    setUpRefreshView();
}

void MyServController::setUpRefreshView() {
    showView->show();
    roundCorners(showView, 8);
    // All five lists must be emptied, the last one above all: values left from a four-value mode
    // would give the search rows the wrong height.
    for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3, &paramValue4}) {
        values->clear();
    }
    pages->restart();
}

// Only the sales-manager types "1" and "4" list by manager; the others by area.
Request MyServController::pageRequest(int page) const {
    User user;
    // Filled from the stored reply for each page, so manager, area and type are those stored at
    // that moment.
    user.userInfo(User::storedReply());
    const auto latn = QLatin1StringView("latnId");
    const auto pageNum = QLatin1StringView("pageNum");
    Request request(QLatin1StringView("JSONHomePage"));
    if (isSearchMode(qType)) {
        const bool byManager =
            user.salesManagerType == QLatin1String("1") || user.salesManagerType == QLatin1String("4");
        request = Request(QLatin1StringView("JSONHomePage"),
                          byManager ? QStringLiteral("sType=ios&QType=QServMsg")
                                    : QStringLiteral("sType=ios&QType=queryServMsgByArea"));
        request.arg(latn, user.latnId).arg(pageNum, page);
        // The argument has to match the query chosen above: the manager's id goes with QServMsg,
        // the area's id with queryServMsgByArea.
        if (byManager) {
            request.arg(QLatin1StringView("managerId"), user.managerID);
        } else {
            request.arg(QLatin1StringView("areaId"), user.areaID);
        }
        // Sent in both modes. In "buttonToList" it is empty even if an earlier search left a
        // number in searchedNumber.
        request.arg(QLatin1StringView("QAccNbr"),
                    qType == QLatin1String("search") ? searchedNumber : QString());
    } else {
        const bool counts = qType == QLatin1String("1") || qType == QLatin1String("2");
        request = Request(QLatin1StringView("JSONHomePage"),
                          counts ? QStringLiteral("sType=ios&QType=QServMsgIndexZJ")
                                 : QStringLiteral("sType=ios&QType=QServMsgIndexCT"));
        // The mode itself is the value and only its argument name changes: page 3 of mode "2" asks
        // QServMsgIndexZJ with objType 2 and pageNum 3, while "F0J" asks QServMsgIndexCT with fTag
        // F0J. Manager and area are both sent here, whatever the person's type.
        request.arg(latn, user.latnId)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(counts ? QLatin1StringView("objType") : QLatin1StringView("fTag"), qType)
            .arg(QLatin1StringView("dateTime"), ApplicationGlobal().getTime())
            .arg(pageNum, page)
            .arg(QLatin1StringView("areaId"), user.areaID);
    }
    return request;
}

void MyServController::takeRecords(const QJsonArray& records, bool replaces) {
    showView->show();
    // Replacing empties the fifth list as well, so that it is refilled in step with the others.
    if (replaces) {
        for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3, &paramValue4}) {
            values->clear();
        }
    }
    for (const QJsonValue& record : records) {
        const QStringList row = rowFor(qType, record.toObject());
        paramValue0.append(row.at(0));
        paramValue1.append(row.at(1));
        paramValue2.append(row.at(2));
        paramValue3.append(row.at(3));
        // Within one mode either every record has a fifth value or none has, so this list is as
        // long as the others or empty. heightForRow relies on that.
        if (row.size() > 4) {
            paramValue4.append(row.at(4));
        }
    }
}

QStringList MyServController::rowValues(int row) const {
    return listRowValues(row, paramValue0, paramValue1, paramValue2, paramValue3, paramValue4);
}

int MyServController::numberOfRows(TableView*, int) {
    return int(paramValue0.size());
}

double MyServController::heightForRow(TableView*, const IndexPath&) {
    // One height holds for the whole table: 120 as soon as the fifth list has an entry, otherwise
    // 100, also while there are no rows.
    return paramValue4.isEmpty() ? kThreeRowHeight : kFourRowHeight;
}

TableViewCell* MyServController::cellForRow(TableView* tableView, const IndexPath& index) {
    // Built from rowValues, so the cell gets the same texts that callers of rowValues see.
    return listRowCell(tableView, rowValues(index.row));
}

void MyServController::tableViewDidSelectRowAtIndexPath(int row) {
    // Rows can be emptied by a restart, so the index is checked before at() uses it.
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    showView->show();
    // Only one card hangs off the list; the previous one goes before the pointer is overwritten,
    // after which it could no longer be reached from here.
    removeView(servCard);
    // The id has to be in the settings before the new card looks for it.
    CustomerHandOver::storeSubscriber(paramValue0.at(row));
    servCard = new ServViewController;
    // Parented beside the list, not inside it, so that the list does not clip the card. setParent
    // hides a widget, so show() must come after it.
    servCard->setParent(parentWidget());
    servCard->setGeometry(1024, 0, servCard->width(), servCard->height());
    servCard->show();
    servCard->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(servCard, QRect(QPoint(0, 0), servCard->size()), 290, 0);
}

// A list the change panel opened brings the panel back whatever its mode, a
// number search included; the menu's own list has no panel to bring back.
void MyServController::canel() {
    if (qType != QLatin1String("search") || viewTag(this) == ContainerTag::kChangeSubscriberList) {
        // The panel is searched for from the parent's parent when there is one, otherwise from the
        // parent.
        QWidget* container = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        if (QWidget* panel =
                viewWithTag(container ? container : parentWidget(), ContainerTag::kUserChangePanel)) {
            // Brought back at the size of this list, 300 by 698. If no panel is found, closing
            // simply goes on.
            showDialogView(panel, QRect(0, 0, 300, 698), 285, -1);
        }
    }
    // The card is not a child of the list and has to be removed separately. The list goes last,
    // when its members are no longer needed.
    removeView(servCard);
    removeView(this);
}

ServViewController* MyServController::servView() const {
    // Gives nullptr when no card was opened or the card has since been destroyed, as servCard is a
    // QPointer.
    return servCard;
}

void MyServController::setServView(ServViewController* card) {
    // Swaps the pointer only: the card held before is not removed and the new one is not placed.
    // From then on a tap or canel removes the card given here.
    servCard = card;
}

void MyServController::mousePressEvent(QMouseEvent* event) {
    // Takes the cursor out of the number field when the press lands on the list itself.
    searchField->clearFocus();
    QWidget::mousePressEvent(event);
}
