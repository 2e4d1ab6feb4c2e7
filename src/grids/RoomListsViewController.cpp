/*
 * Shows the subscribers of one room two to a table row and leads on to a subscriber's card or to
 * the claim screen. The room is not passed in: pageRequest reads it from the shared settings, so
 * these must be written before the list is first shown. takeRecords spreads the answer over four
 * parallel lists, cellForRow puts two neighbouring indexes in a row, and a touched half sends its
 * record index to OnClick. The dialogs open in this list's parent and are remembered in guarded
 * pointers, through which the room wall can take them down.
 */
#include "grids/RoomListsViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "grids/GridFraming.h"
#include "grids/GridHandOver.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/CustExpListCell.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 669;   // points
constexpr int kHeight = 698;  // points
constexpr int kDialogX = 290; // points
} // namespace

RoomListsViewController::RoomListsViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The server sends a room's subscribers in one page: every load ends the
    // list, and after the first one a pull-down has nothing new to ask for.
    PagedList::Options options;
    options.onePage = true;
    options.endText = PagingState::noNewDataText() + QStringLiteral("..");
    pages = new PagedList(
        this, this, QRect(20, 60, 576, 630), this, [this](int page) { return pageRequest(page); }, options);
    // A row holds two records, so a selected row could not tell which one was meant; touches come
    // through recordTouched instead.
    pages->onNewTable = [](PullingRefreshTableView* table) { table->setAllowsSelection(false); };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    GridFraming::onRightSwipe(this, [this] { handleSwipeFrom(); });
    ViewDidLoad::onFirstShow(this, [this] { setUpRefreshView(); });
}

void RoomListsViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("房间用户"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kWidth, 44);
    canelButton = new QPushButton(QStringLiteral("关闭"), this);
    canelButton->setObjectName(QStringLiteral("canelButton"));
    canelButton->setGeometry(605, 5, 55, 33);
    connect(canelButton, &QPushButton::clicked, this, &RoomListsViewController::canel);
    claimButton = new QPushButton(QStringLiteral("认领用户"), this);
    claimButton->setObjectName(QStringLiteral("pushToUnclaimedUser"));
    claimButton->setGeometry(10, 5, 90, 33);
    connect(claimButton, &QPushButton::clicked, this, &RoomListsViewController::pushToUnclaimedUser);
}

void RoomListsViewController::setUpRefreshView() {
    // numberOfRows counts paramValue0, so the lists are emptied before the restart and the new
    // table begins without old rows.
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    pages->restart();
}

Request RoomListsViewController::pageRequest(int page) const {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=QServListByT"))
        .arg(QLatin1StringView("gridId"), GridHandOver::gridId())
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("cellNo"), SettingsStore::string(SettingsKey::cellNo))
        .arg(QLatin1StringView("buildingId"), SettingsStore::string(SettingsKey::buildingId))
        .arg(QLatin1StringView("tenementId"), SettingsStore::string(SettingsKey::tenementId))
        .arg(QLatin1StringView("pageNum"), page);
}

void RoomListsViewController::takeRecords(const QJsonArray& records, bool replaces) {
    if (replaces) {
        paramValue0.clear();
        paramValue1.clear();
        paramValue2.clear();
        paramValue3.clear();
    }
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        // The lists do not follow the order on screen: a cell shows paramValue3, then 1, then 2,
        // while paramValue0 is kept for opening the card. All four grow by one per record, which
        // keeps an index valid across them.
        paramValue0.append(StringUtil::toNotNilString(record.value(QLatin1StringView("servID"))));
        paramValue1.append(StringUtil::toNotNilString(record.value(QLatin1StringView("accNbr"))));
        paramValue2.append(StringUtil::toNotNilString(record.value(QLatin1StringView("servAddr"))));
        paramValue3.append(StringUtil::toNotNilString(record.value(QLatin1StringView("servName"))));
    }
}

int RoomListsViewController::numberOfRows(TableView*, int) {
    // Rounds up so that an odd last record gets a row of its own: 5 records give 6 / 2 = 3 rows, 4
    // give 5 / 2 = 2, and none give 1 / 2 = 0.
    return int((paramValue0.size() + 1) / 2);
}

TableViewCell* RoomListsViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    auto* cell =
        static_cast<CustExpListCell*>(tableView->dequeueReusableCell(QStringLiteral("CustExpListCell")));
    if (!cell) {
        cell = new CustExpListCell;
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // Connected only when the cell is made. A reused cell keeps its connection, and connecting
        // again on each fill would run OnClick several times for one touch.
        connect(cell, &TwoRecordCell::recordTouched, this, &RoomListsViewController::OnClick);
    }
    // Row 2 shows records 4 and 5. With 5 records in all, index 5 is past the end and the right
    // half is cleared.
    const int left = 2 * index.row;
    const int right = left + 1;
    cell->oneFirstValue->setText(paramValue3.value(left));
    cell->oneSecondValue->setText(paramValue1.value(left));
    cell->oneThirdValue->setText(paramValue2.value(left));
    cell->showRecord(TwoRecordCell::Left, left);
    ImageResource::setButtonBackgroundImage(cell->oneB, QStringLiteral("bw.png"));
    if (right < paramValue0.size()) {
        cell->twoFirstValue->setText(paramValue3.value(right));
        cell->twoSecondValue->setText(paramValue1.value(right));
        cell->twoThirdValue->setText(paramValue2.value(right));
        cell->showRecord(TwoRecordCell::Right, right);
        ImageResource::setButtonBackgroundImage(cell->twoB, QStringLiteral("bw.png"));
    } else {
        // A reused cell may still carry the right-hand record of another row, so the half has to
        // be emptied.
        cell->clearHalf(TwoRecordCell::Right);
    }
    return cell;
}

void RoomListsViewController::OnClick(int recordIndex) {
    // The index comes from a cell and is checked against the present list before at() uses it; the
    // card also needs a parent to be shown in.
    if (recordIndex < 0 || recordIndex >= paramValue0.size() || !parentWidget()) {
        return;
    }
    // The subscriber is stored before the card is created, as the constructor is given nothing to
    // identify it.
    CustomerHandOver::storeSubscriber(paramValue0.at(recordIndex));
    serv = new ServViewController;
    // This list always shows the card with the background of the map framing.
    GridFraming::fitBackgroundToMap(serv->backImage());
    if (GridFraming::isMapMode()) {
        GridFraming::presentOnMap(serv, parentWidget(), DialogDuration::kBuildings);
    } else {
        GridFraming::presentPlain(serv, parentWidget(), kDialogX, DialogDuration::kBuildings);
    }
}

void RoomListsViewController::pushToUnclaimedUser() {
    if (!parentWidget()) {
        return;
    }
    unclaimed = new UnclaimedUserViewController;
    // On the map the claim screen hands over its close button with a frame for it, which the
    // subscriber card above does not; the plain framing takes neither.
    if (GridFraming::isMapMode()) {
        GridFraming::presentOnMap(unclaimed, parentWidget(), DialogDuration::kBuildings,
                                  unclaimed->canelButton, GridFraming::mapCancelFrame(false));
    } else {
        GridFraming::presentPlain(unclaimed, parentWidget(), kDialogX, DialogDuration::kBuildings);
    }
}

void RoomListsViewController::canel() {
    // In map framing a tap on the wall opens this list without the room list at its side, so
    // moving this screen away is enough. Otherwise closing does the same as a swipe, which also
    // removes that side list.
    if (GridFraming::isMapMode()) {
        showDialogView(this, QRect(QPoint(0, 0), size()), 150, 768, DialogDuration::kBuildings);
        return;
    }
    handleSwipeFrom();
}

void RoomListsViewController::handleSwipeFrom() {
    showDialogView(this, QRect(QPoint(0, 0), size()), 1024, 0, DialogDuration::kBuildings);
    // The wall puts its room list into the same parent under this tag. Finding it by tag spares
    // this class a pointer to the wall.
    removeView(siblingWithTag(this, ContainerTag::kUnitRoomList));
}

UnclaimedUserViewController* RoomListsViewController::UnclaimedUser() const {
    return unclaimed;
}

void RoomListsViewController::setUnclaimedUser(UnclaimedUserViewController* screen) {
    unclaimed = screen;
}

ServViewController* RoomListsViewController::servView() const {
    return serv;
}
