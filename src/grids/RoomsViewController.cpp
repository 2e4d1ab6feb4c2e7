/*
 * Builds the wall of rooms for the stored building and opens a dialog for a tapped room.
 * dataOnLoad fetches the building list and the units on a worker, buildWall turns the replies into
 * one RoomPanel per unit, and a tap runs through askRoom and roomAnswered to the subscriber list
 * or the claim screen. panels, array and roomRegArray share one index per unit, and a room's
 * record number is its index in the inner lists. Shared settings say which building to load and
 * tell the dialogs which room was tapped, so they are written before a load or a dialog starts.
 */
#include "grids/RoomsViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/ServViewController.h"
#include "grids/GridFraming.h"
#include "grids/GridGeometry.h"
#include "grids/GridHandOver.h"
#include "grids/RoomListsViewController.h"
#include "grids/RoomPanel.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

namespace {
constexpr int kWidth = 954;            // points
constexpr int kHeight = 698;           // points
constexpr double kHandOverPause = 1.0; // seconds
constexpr int kDialogX = 290;          // points: where a room's dialog stops
const QRect kWallFrame(20, 180, 929, 508);
const QSize kCaptionBox(75, 50);      // points: a legend caption
constexpr int kCaptionMaxPixels = 14; // pixels
constexpr int kCaptionMinPixels = 9;  // pixels

QString field(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}

// Whether a text broken into lines at `box`'s width stands whole in the box:
// no line wider than the box, all lines together no higher.
bool standsWhole(const QFont& font, const QString& text, const QSize& box) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool whole = true;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // WordWrap does not break inside a word, so a single word wider than the box leaves a line
        // that is too wide and the size is rejected.
        whole = whole && line.naturalTextWidth() <= box.width();
        height += line.height();
    }
    layout.endLayout();
    return whole && height <= box.height();
}

// A legend caption takes the largest size up to 14 pixels at which it stands whole.
void fitCaption(QLabel* caption) {
    QFont font = caption->font();
    // If no size fits, the loop runs out with 9 pixels set, and the caption takes that size.
    for (int pixels = kCaptionMaxPixels; pixels >= kCaptionMinPixels; --pixels) {
        font.setPixelSize(pixels);
        if (standsWhole(font, caption->text(), kCaptionBox)) {
            break;
        }
    }
    caption->setFont(font);
}

QString colourSheet(const QColor& colour) {
    return QStringLiteral("background-color: rgba(%1, %2, %3, %4); border: none;")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF());
}
} // namespace

RoomsViewController::RoomsViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    GridFraming::onRightSwipe(this, [this] { handleSwipeFrom(); });
    // The news comes from one shared object. Naming this wall as receiver lets Qt drop the
    // connection when the wall is destroyed.
    connect(&RoomStateNews::instance(), &RoomStateNews::changed, this,
            &RoomsViewController::roomStateChanged);
    ViewDidLoad::onFirstShow(this, [this] { dataOnLoad(); });
}

// A room whose state was changed on the claim screen takes the new state's colour.
void RoomsViewController::roomStateChanged(const QString& building, const QString& tenementId,
                                           const QString& cellNo, const QString& state) {
    // Rooms are compared by tenement and cell only, so news about another building has to be
    // turned away first.
    if (building != SettingsStore::string(SettingsKey::buildingId)) {
        return;
    }
    // Both bounds are needed: panels and the room lists are cleared and filled at different
    // moments, and at() must not run past either.
    for (int u = 0; u < panels.size() && u < array.size(); ++u) {
        for (int room = 0; room < array.at(u).size(); ++room) {
            // Both ids must match. The position found is the record number the panel was given in
            // buildWall, so it can be passed on as it is.
            if (array.at(u).at(room) == tenementId && roomRegArray.at(u).value(room) == cellNo) {
                panels.at(u)->setRecordColour(room, GridGeometry::stateColour(state));
            }
        }
    }
}

// The room list and the building chooser are served by this wall and go with it.
RoomsViewController::~RoomsViewController() {
    // showRoomList gives this view the wall's parent, so Qt does not delete it as a child of the
    // wall. Its table has the wall as data source and must not outlive it.
    delete roowListView;
    delete popover;
}

void RoomsViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(200, 0, 554, 42);
    canelButton = new QPushButton(QStringLiteral("关闭"), this);
    canelButton->setObjectName(QStringLiteral("canelButton"));
    canelButton->setGeometry(890, 5, 55, 33);
    connect(canelButton, &QPushButton::clicked, this, &RoomsViewController::canel);
    chooserButton = new QPushButton(QStringLiteral("楼宇列表"), this);
    chooserButton->setObjectName(QStringLiteral("tableVisable"));
    chooserButton->setGeometry(10, 5, 80, 33);
    connect(chooserButton, &QPushButton::clicked, this, &RoomsViewController::tableVisable);

    addColorExplian();
    // The hint lies inside the legend's area, y 50 to 70 within 45 to 165. It is created after the
    // legend so that it stacks above the white panel and is not covered by it.
    auto* hint = new QLabel(QStringLiteral("在此页面点击房间号进行认领用户或更改房间状态"), this);
    hint->setGeometry(20, 50, 500, 20);
    addSubview();
}

void RoomsViewController::addColorExplian() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("legend"));
    panel->setGeometry(20, 45, 939 - 20, 120);
    panel->setStyleSheet(QStringLiteral("background: white;"));
    roundCorners(panel, 8);
    auto* heading = new QLabel(QStringLiteral("房间状态："), panel);
    heading->setGeometry(0, 35, 85, 21);
    for (int i = 0; i < GridGeometry::kLegendEntries; ++i) {
        // Entry 0 stands at x 90 and entry 1 at 175. A step of 85 with swatches 75 wide leaves a
        // gap of 10, and the heading ends at 85, before the first swatch.
        const int x = 110 + 85 * i - 20;
        auto* swatch = new QLabel(panel);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
        swatch->setGeometry(x, 35, 75, 25);
        swatch->setStyleSheet(colourSheet(GridGeometry::legendColour(i)));
        auto* caption = new QLabel(GridGeometry::legendCaption(i), panel);
        caption->setObjectName(QStringLiteral("caption%1").arg(i));
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        caption->setGeometry(x, 65, kCaptionBox.width(), kCaptionBox.height());
        fitCaption(caption);
    }
}

// The wall area, built anew for every building.
void RoomsViewController::addSubview() {
    delete backdrop;
    delete scrollview;
    // The panels were content of the scroll view just deleted. Emptying the list keeps
    // roomStateChanged from reaching them and lets buildWall append from index 0.
    panels.clear();
    // Created before the scroll view, so it stacks behind the rooms.
    backdrop = new DimView(this, kWallFrame, 0.3);
    roundCorners(backdrop, 20);
    scrollview = new ScrollView(this);
    scrollview->setObjectName(QStringLiteral("scrollview"));
    scrollview->setGeometry(kWallFrame);
    roundCorners(scrollview, 20);
    // The content starts with no width; buildWall widens it with each unit it adds.
    scrollview->setContentSize(QSizeF(0, kWallFrame.height()));
    backdrop->show();
    scrollview->show();
}

// Request 1 brings the grid's buildings for the chooser, then each unit's rooms
// one after another. A unit picked in the building wall's chooser is loaded alone.
void RoomsViewController::dataOnLoad() {
    const QString gridId = GridHandOver::gridId();
    const QString buildingId = SettingsStore::string(SettingsKey::buildingId);
    // cellNO and cellNo are two different settings that differ only in case: cellNO holds the
    // building's number of units, as buildingSelected writes it, and cellNo the cell of the tapped
    // room. Mixing them up would make a room's cell decide how many units are loaded.
    const int unitCount = GridGeometry::wallUnitCount(SettingsStore::string(SettingsKey::cellNO));
    const int chosen = GridGeometry::leadingInt(SettingsStore::string(SettingsKey::buildingUnit));
    QList<int> units;
    QStringList cellValues;
    bool oneBlock = unitCount == 1;
    if (chosen >= 1) {
        // With unit 3 chosen there is one request, for "3", and one panel. That panel has index 0
        // in the lists although its unit number is 3, and as a single block it gets no unit label.
        units = {chosen};
        cellValues = {QString::number(chosen)};
        oneBlock = true;
    } else {
        for (int j = 1; j <= unitCount; ++j) {
            units.append(j);
            cellValues.append(GridGeometry::unitRequestValue(unitCount, j));
        }
    }
    // The requests are completed here and copied into the worker's function, so a later change of
    // the settings does not affect a load under way.
    const Request buildings = Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=QGridH"))
                                  .arg(QLatin1StringView("gridId"), gridId);
    QList<Request> unitRequests;
    for (const QString& cell : cellValues) {
        unitRequests.append(Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=QGridR"))
                                .arg(QLatin1StringView("gridId"), gridId)
                                .arg(QLatin1StringView("buildingId"), buildingId)
                                .arg(QLatin1StringView("cellNo"), cell));
    }
    LoadRoad::start(
        this, QStringLiteral("wall"),
        [buildings, unitRequests] {
            Loaded loaded;
            loaded.buildings = ApplicationGlobal().getInfo(buildings);
            for (const Request& request : unitRequests) {
                // Replies are appended in the order of the requests, since buildWall matches reply
                // and unit number by index. An unanswered request still takes its place in the
                // list.
                loaded.units.append(ApplicationGlobal().getInfo(request));
            }
            // The wait is spent on the worker, so the interface thread is not held up by it.
            Pause::sleepOnWorker(kHandOverPause);
            return loaded;
        },
        [this, units, oneBlock](const Loaded& loaded) { buildWall(loaded, units, oneBlock); },
        LoadRoad::Shield::BusyLayer);
}

void RoomsViewController::buildWall(const Loaded& loaded, const QList<int>& units, bool oneBlock) {
    // An undefined reply marks a failure. toArray() turns it into an empty array, so the other
    // units are still built, and one message at the end covers however many requests failed.
    bool failed = loaded.buildings.isUndefined();
    buildingArray = loaded.buildings.toArray();
    bulidingList.clear();
    for (const QJsonValue& building : buildingArray) {
        bulidingList.append(field(building.toObject(), "buildingName"));
    }
    // panels is not cleared here: addSubview must have emptied it before the load, or panel u and
    // room list u would no longer belong together.
    roomRegArray.clear();
    array.clear();
    int wallWidth = 0;
    for (int u = 0; u < units.size() && u < loaded.units.size(); ++u) {
        const QJsonValue& reply = loaded.units.at(u);
        failed = failed || reply.isUndefined();
        const QJsonArray records = reply.toArray();
        QStringList cells, states, tenements;
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            cells.append(field(record, "cellNo"));
            states.append(field(record, "state"));
            tenements.append(field(record, "tenementId"));
        }
        // Appended even when the reply held no records, so that the unit keeps its index in both
        // lists.
        roomRegArray.append(cells);
        array.append(tenements);
        // The unit's size is taken from its first record. For an empty reply at(0) is undefined,
        // the object is empty, and both counts are read from absent fields.
        const QJsonObject first = records.at(0).toObject();
        const int rooms = GridGeometry::leadingInt(field(first, "tenementCount"));
        const int floors = GridGeometry::leadingInt(field(first, "floorCount"));
        // wallWidth is a running value: the first unit is laid out with 0, and each layout returns
        // the width the next one starts from.
        const GridGeometry::UnitPanel layout = GridGeometry::unitPanel(oneBlock, wallWidth, rooms, floors);

        auto* panel = new RoomPanel;
        panel->setObjectName(QStringLiteral("unit%1").arg(units.at(u)));
        panel->setContentSize(layout.contentSize);
        roundCorners(panel, 15);
        // The tag carries the unit number, while the tap handler below captures the list index u;
        // for a unit chosen alone the two can differ.
        setViewTag(panel, units.at(u));
        // A room the server does not know is a dark place that takes no tap.
        QList<RoomPanel::Room> places;
        places.reserve(layout.rooms.size());
        for (const GridGeometry::RoomButton& room : layout.rooms) {
            // indexOf returns the first match, so if two records share a tenement id, the room
            // shows the earlier one. A result of -1 doubles as the panel's mark for an unknown
            // room, and states is not read for it.
            const int index = int(tenements.indexOf(room.number));
            places.append(
                {room.frame, room.number,
                 index >= 0 ? GridGeometry::stateColour(states.at(index)) : GridGeometry::missingRoomColour(),
                 index});
        }
        panel->setRooms(places);
        connect(panel, &RoomPanel::roomTapped, this, [this, u](int index) { pushToRoomList(u, index); });
        if (!oneBlock) {
            auto* label = new QLabel(QStringLiteral("%1单元").arg(units.at(u)));
            label->setObjectName(QStringLiteral("unitLabel%1").arg(units.at(u)));
            scrollview->addContentSubview(label, layout.labelFrame);
        }
        scrollview->addContentSubview(panel, layout.frame);
        panels.append(panel);
        wallWidth = layout.wallContentWidth;
        scrollview->setContentSize(QSizeF(wallWidth, kWallFrame.height()));
    }
    if (failed) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // An open chooser takes its rows from bulidingList, which was refilled above, so it has to
    // read them again.
    if (buildingListTable) {
        buildingListTable->reloadData();
    }
}

void RoomsViewController::tableVisable() {
    // While a chooser exists, another press of the button does nothing, which avoids a second
    // popover over the first.
    if (popover) {
        return;
    }
    auto* content = new TableView;
    content->setObjectName(QStringLiteral("buildingListTable"));
    // The wall is data source for two tables and tells them apart by this tag, so it is set before
    // the data source is attached.
    setViewTag(content, kBuildingChooserTag);
    content->resize(300, 400);
    content->setDataSource(this);
    connect(content, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { buildingSelected(index.row); });
    buildingListTable = content;
    popover = new Popover(content);
    popover->setContentSize(QSize(300, 420));
    popover->presentFromWidget(chooserButton, Popover::ArrowOnTop);
    content->reloadData();
}

void RoomsViewController::pushToRoomList(int unit, int room) {
    askRoom(unit, room, false);
}

// The room's question goes out on a worker behind the busy layer; what it
// answers decides between the subscriber list and the claim screen.
void RoomsViewController::askRoom(int unit, int room, bool fromRoomList) {
    // Taps bring panel indexes and the side list brings a table row with the remembered unit; both
    // are checked here before at() uses them.
    if (unit < 0 || unit >= array.size() || room < 0 || room >= array.at(unit).size()) {
        return;
    }
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=IHaveServByT"))
            .arg(QLatin1StringView("gridId"), GridHandOver::gridId())
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("cellNo"), roomRegArray.at(unit).at(room))
            .arg(QLatin1StringView("buildingId"), SettingsStore::string(SettingsKey::buildingId))
            .arg(QLatin1StringView("tenementId"), array.at(unit).at(room));
    LoadRoad::start(
        this, QStringLiteral("room"), [request] { return ApplicationGlobal().getInfo(request); },
        [this, unit, room, fromRoomList](const QJsonValue& reply) {
            roomAnswered(reply, unit, room, fromRoomList);
        },
        LoadRoad::Shield::BusyLayer);
}

// "cellNo" is written before either dialog opens, so that a claim goes to the
// room that was tapped. A question that got no answer opens nothing.
void RoomsViewController::roomAnswered(const QJsonValue& reply, int unit, int room, bool fromRoomList) {
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    // Choosing another building empties the lists, so a room that was valid when asked about may
    // be gone by now. Negative indexes were already turned away in askRoom.
    if (unit >= array.size() || room >= array.at(unit).size()) {
        return;
    }
    // A choice from the side list gets the plain framing even in map mode, so that the dialog
    // stands beside that list.
    const bool mapFraming = !fromRoomList && GridFraming::isMapMode();
    // Only the text "false" counts as an empty room and opens the claim screen; any other value
    // opens the subscriber list.
    const bool empty = field(reply.toArray().at(0).toObject(), "isHave") == QLatin1String("false");
    // The side list shows this unit's tenement ids in record order, so a row picked there is a
    // room index that goes with tappedUnit.
    tappedUnit = unit;
    list = array.at(unit);
    SettingsStore::setString(SettingsKey::tenementId, array.at(unit).at(room));
    SettingsStore::setString(SettingsKey::cellNo, roomRegArray.at(unit).at(room));
    // A plain tap writes the setting and opens the side list; a choice from that list writes the
    // setting alone, as the list is already there; a tap in map framing does neither.
    if (!mapFraming && !fromRoomList) {
        SettingsStore::setString(SettingsKey::isRoomlist,
                                 empty ? QStringLiteral("no") : QStringLiteral("yes"));
        showRoomList(room);
    } else if (fromRoomList) {
        SettingsStore::setString(SettingsKey::isRoomlist,
                                 empty ? QStringLiteral("no") : QStringLiteral("yes"));
    }
    if (empty) {
        unclaimed = new UnclaimedUserViewController;
        presentDialog(unclaimed.data(), mapFraming);
    } else {
        lists = new RoomListsViewController;
        presentDialog(lists.data(), mapFraming);
    }
}

template <typename Screen> void RoomsViewController::presentDialog(Screen* screen, bool mapFraming) {
    // The screen was created without a parent, so if there is nowhere to show it, it is removed
    // here instead of being left over.
    if (!parentWidget()) {
        removeView(screen);
        return;
    }
    if (mapFraming) {
        // The template needs a canelButton in the screen type, which map framing is given together
        // with a frame for it.
        GridFraming::presentOnMap(screen, parentWidget(), DialogDuration::kBuildings, screen->canelButton,
                                  GridFraming::mapCancelFrame(false));
    } else {
        GridFraming::presentPlain(screen, parentWidget(), kDialogX, DialogDuration::kBuildings);
    }
}

void RoomsViewController::makeRoomListView() {
    roowListView = new QWidget;
    roowListView->setObjectName(QStringLiteral("roowListView"));
    roowListView->resize(290, kHeight);
    roowListView->setAutoFillBackground(true);
    setViewTag(roowListView, ContainerTag::kUnitRoomList);
    auto* heading = new QLabel(QStringLiteral("房间列表"), roowListView);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(0, 0, 290, 44);
    roomListTable = new TableView(roowListView);
    roomListTable->setObjectName(QStringLiteral("roomListTable"));
    roomListTable->setGeometry(0, 44, 290, kHeight - 44);
    roomListTable->setDataSource(this);
    connect(roomListTable, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { roomListSelected(index.row); });
}

void RoomsViewController::showRoomList(int room) {
    if (!parentWidget()) {
        return;
    }
    // The view is made on first need and used again for later taps, with its place, rows and
    // selection set anew below.
    if (!roowListView) {
        makeRoomListView();
    }
    // setParent() hides a widget, so show() has to follow it.
    roowListView->setParent(parentWidget());
    roowListView->setGeometry(1024, 0, roowListView->width(), roowListView->height());
    roowListView->show();
    roowListView->raise();
    // The list comes to rest at x 0 with a width of 290, which is also kDialogX, so a dialog in
    // plain framing stands directly beside it.
    showDialogView(roowListView, QRect(QPoint(0, 0), roowListView->size()), 0, 0, DialogDuration::kBuildings);
    // list has just been replaced by roomAnswered, so the rows are read again before one of them
    // is selected.
    roomListTable->reloadData();
    roomListTable->selectRow({0, room});
}

void RoomsViewController::removeDialogs() {
    RoomListsViewController* opened = lists;
    removeView(unclaimed);
    if (opened) {
        // The subscriber list knows the dialogs opened from it, so they are removed before the
        // list itself.
        removeView(opened->servView());
        removeView(opened->UnclaimedUser());
    }
    removeView(opened);
    removeView(roowListView);
}

void RoomsViewController::roomListSelected(int row) {
    if (popover) {
        popover->dismiss();
    }
    RoomListsViewController* opened = lists;
    // Takes down the same dialogs as removeDialogs but leaves the side list, from which the next
    // room was just picked.
    removeView(unclaimed);
    if (opened) {
        removeView(opened->servView());
        removeView(opened->UnclaimedUser());
    }
    removeView(opened);
    // The last argument marks the choice as coming from the side list, so roomAnswered does not
    // slide that list in again.
    askRoom(tappedUnit, row, true);
}

void RoomsViewController::buildingSelected(int row) {
    if (popover) {
        popover->dismiss();
    }
    // buildingArray is emptied once a building is chosen and refilled by buildWall, so a row
    // picked in between is out of range and ignored.
    if (row < 0 || row >= buildingArray.size()) {
        return;
    }
    const QJsonObject building = buildingArray.at(row).toObject();
    SettingsStore::setString(SettingsKey::buildingId, field(building, "buildingId"));
    SettingsStore::setString(SettingsKey::buildingName, field(building, "buildingName"));
    // Stores the number of units under cellNO, from where dataOnLoad takes it; the setting must be
    // written before the load below.
    SettingsStore::setString(SettingsKey::cellNO,
                             QString::number(GridGeometry::buildingUnitCount(field(building, "cellType"),
                                                                             field(building, "cellCount"))));
    // A unit chosen for the former building would make dataOnLoad load that unit alone, so the
    // choice is dropped and all units of the new building are asked for.
    SettingsStore::remove(SettingsKey::buildingUnit);
    buildingArray = {};
    // With the lists empty, an answer still on its way for a room of the former building fails the
    // range check in roomAnswered and opens nothing.
    roomRegArray.clear();
    array.clear();
    // The wall is emptied before the load starts, because buildWall adds its panels to the scroll
    // view it finds.
    addSubview();
    dataOnLoad();
}

int RoomsViewController::numberOfRows(TableView* table, int) {
    // A table without the chooser's tag gets the tapped unit's rooms; cellForRow makes the same
    // choice, and the two must agree.
    return viewTag(table) == kBuildingChooserTag ? int(bulidingList.size()) : int(list.size());
}

TableViewCell* RoomsViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    // A reused cell already has its label, which is found by object name. A new cell gets one
    // below under that same name, so changing one name means changing both.
    QLabel* label = cell ? cell->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        label = new QLabel(cell->contentView());
        label->setObjectName(QStringLiteral("textLabel"));
        label->setGeometry(12, 0, 240, 80);
    }
    label->setText(viewTag(table) == kBuildingChooserTag ? bulidingList.value(index.row)
                                                         : list.value(index.row));
    return cell;
}

void RoomsViewController::canel() {
    // Closing in map framing leaves towards the bottom, at (150, 768), and otherwise to the right.
    // A swipe goes to the right in both framings.
    const QPoint away = GridFraming::isMapMode() ? QPoint(150, 768) : QPoint(1024, 0);
    showDialogView(this, QRect(QPoint(0, 0), size()), away.x(), away.y(), DialogDuration::kBuildings);
}

void RoomsViewController::handleSwipeFrom() {
    showDialogView(this, QRect(QPoint(0, 0), size()), 1024, 0, DialogDuration::kBuildings);
}

RoomListsViewController* RoomsViewController::roomLists() const {
    return lists;
}

UnclaimedUserViewController* RoomsViewController::UnclaimedUser() const {
    return unclaimed;
}

void RoomsViewController::setRoomLists(RoomListsViewController* screen) {
    // The screen set here takes the place of the one a tap opened, so removeDialogs and
    // roomListSelected will remove this one, with the dialogs it opened.
    lists = screen;
}

void RoomsViewController::setUnclaimedUser(UnclaimedUserViewController* screen) {
    unclaimed = screen;
}
