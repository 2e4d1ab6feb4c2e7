/*
 * Shows the buildings of one grid as a scrolling wall of picture buttons and leads from a
 * building, or one of its units, to the wall of its rooms. The buildings are loaded when the wall
 * is first shown, and the reply is kept, so buttons, list rows and records share one index. A tap
 * on a button opens the whole building; the list in the popover may first ask for a unit. The
 * choice travels to the room wall through the settings store, so it is written before that wall is
 * created. This object is also the data source of both tables, which it tells apart by a view tag.
 */
#include "grids/BuildingsViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "grids/GridFraming.h"
#include "grids/GridGeometry.h"
#include "grids/GridHandOver.h"
#include "grids/RoomsViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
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
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 669;            // points
constexpr int kHeight = 698;           // points
constexpr int kTile = 100;             // points: the background tiles
constexpr double kHandOverPause = 1.0; // seconds
constexpr int kListRowHeight = 80;     // points
constexpr int kUnitRowHeight = 48;     // points
constexpr int kPlainUnitWallX = 290;   // points
// In the coordinates of this wall's parent, since the unit chooser is a child of that parent.
const QRect kChooserFrame(60, 50, 200, 300);

QString field(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}
} // namespace

BuildingsViewController::BuildingsViewController(QWidget* parent) : QWidget(parent) {
    // The layout is built at once so that the controls exist for callers, while the request waits
    // for the first show.
    buildLayout();
    GridFraming::onRightSwipe(this, [this] { handleSwipeFrom(); });
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

// The unit chooser and the building list are served by this wall and go with it.
BuildingsViewController::~BuildingsViewController() {
    // The chooser is a child of this wall's parent, so Qt would not delete it together with this
    // wall, and its table would go on asking a destroyed data source for rows.
    delete navC;
    delete popover;
}

void BuildingsViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    // Seven tiles of 100 points cover the width of 669, and seven rows starting at 42 reach down
    // to 742, past the bottom edge at 698. The tiles are created first because later siblings are
    // stacked above earlier ones; created last, they would cover the controls.
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto* tile = new QLabel(this);
            tile->setGeometry(column * kTile, 42 + row * kTile, kTile, kTile);
            ImageResource::setImage(tile, QStringLiteral("buildingBackgroud.gif"));
        }
    }
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(100, 0, 469, 42);
    canelButton = new QPushButton(QStringLiteral("关闭"), this);
    canelButton->setObjectName(QStringLiteral("canelButton"));
    canelButton->setGeometry(605, 5, 55, 33);
    connect(canelButton, &QPushButton::clicked, this, &BuildingsViewController::canel);
    listButton = new QPushButton(QStringLiteral("楼宇列表"), this);
    listButton->setObjectName(QStringLiteral("buildingList"));
    listButton->setGeometry(10, 5, 80, 33);
    connect(listButton, &QPushButton::clicked, this, &BuildingsViewController::showBuildingList);

    scrollview = new ScrollView(this);
    scrollview->setObjectName(QStringLiteral("scrollview"));
    scrollview->setGeometry(0, 42, kWidth, 656);
    // Sized for no buildings until the reply gives the real number.
    scrollview->setContentSize(GridGeometry::buildingWallContentSize(0));
}

void BuildingsViewController::viewDidLoad() {
    // The grid id is read here and not in the constructor, so whoever opens the wall must have
    // handed it over before the wall is first shown.
    const Request request = Request(QLatin1StringView("JSONGrid"), QStringLiteral("sType=ios&QType=QGridH"))
                                .arg(QLatin1StringView("gridId"), GridHandOver::gridId());
    LoadRoad::start(
        this, QStringLiteral("buildings"),
        [request] {
            QJsonValue reply = ApplicationGlobal().getInfo(request);
            // The pause runs on the worker, so the window stays responsive. The wall is filled no
            // sooner than a second after the reply has come, and the busy layer stays up
            // meanwhile.
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) { buildWall(reply); }, LoadRoad::Shield::BusyLayer);
}

void BuildingsViewController::buildWall(const QJsonValue& reply) {
    // A failed request does not end the method: an undefined value converts to an empty array, so
    // the kept records and names are emptied and the content size is that of no buildings.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // The records are stored before the loop because record() and the tap handlers read them from
    // here. `list` is refilled in the same order, so name i belongs to record i.
    jsonArray = reply.toArray();
    list.clear();
    scrollview->setContentSize(GridGeometry::buildingWallContentSize(int(jsonArray.size())));
    for (int i = 0; i < jsonArray.size(); ++i) {
        const QString name = field(record(i), "buildingName");
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("building%1").arg(i));
        button->setFlat(true);
        ImageResource::setButtonImage(button, QStringLiteral("building.gif"));
        setViewTag(button, i);
        // The index is captured by value and checked again in pushToRooms against the records held
        // at the time of the tap.
        connect(button, &QPushButton::clicked, this, [this, i] { pushToRooms(i); });
        scrollview->addContentSubview(button, GridGeometry::buildingButtonFrame(i));
        buildingButtons.append(button);
        auto* label = new QLabel(name);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(16); // two lines fit the label's 40 points
        label->setFont(font);
        scrollview->addContentSubview(label, GridGeometry::buildingLabelFrame(i));
        list.append(name);
    }
    // A building list opened before the reply arrived has no rows yet; reloading fills it with the
    // names just gathered.
    if (buildingTable) {
        buildingTable->reloadData();
    }
}

QJsonObject BuildingsViewController::record(int index) const {
    // An element that is no object gives an empty record, so its fields read as missing instead of
    // failing.
    return jsonArray.at(index).toObject();
}

void BuildingsViewController::removeDialogs() {
    if (!roomWall) {
        return;
    }
    // The room wall closes its own dialogs first; once it has been removed, it can no longer be
    // asked to.
    roomWall->removeDialogs();
    removeView(roomWall);
}

// Replaces any open room wall with a new one, placed in this wall's parent and not inside this
// wall. Callers write the building and unit settings beforehand. On the map, wholeBuilding selects
// the frame of the close button and the horizontal scale; elsewhere it selects the left edge, 0
// for a building and 290 for a unit. Without a parent nothing opens and a wall already open stays.
void BuildingsViewController::openRoomWall(const QString& title, bool wholeBuilding) {
    if (!parentWidget()) {
        return;
    }
    removeDialogs();
    roomWall = new RoomsViewController;
    roomWall->titleLabel->setText(title);
    if (GridFraming::isMapMode()) {
        GridFraming::presentOnMap(roomWall, parentWidget(), DialogDuration::kBuildings, roomWall->canelButton,
                                  GridFraming::mapCancelFrame(wholeBuilding),
                                  wholeBuilding ? RoomsViewController::kMapScaleX : 1.0);
    } else {
        GridFraming::presentPlain(roomWall, parentWidget(), wholeBuilding ? 0 : kPlainUnitWallX,
                                  DialogDuration::kBuildings);
    }
}

// Opens the whole building straight from its button, without asking for a unit. An index outside
// the records is ignored before any setting is touched.
void BuildingsViewController::pushToRooms(int index) {
    if (index < 0 || index >= jsonArray.size()) {
        return;
    }
    const QJsonObject building = record(index);
    reg = index;
    cellCount = GridGeometry::leadingInt(field(building, "cellCount"));
    SettingsStore::setString(SettingsKey::buildingId, field(building, "buildingId"));
    SettingsStore::setString(SettingsKey::buildingName, field(building, "buildingName"));
    SettingsStore::setString(SettingsKey::cellNO,
                             QString::number(GridGeometry::buildingUnitCount(field(building, "cellType"),
                                                                             field(building, "cellCount"))));
    // A unit chosen earlier would still be stored under this key, and the room wall would then
    // show that unit instead of the whole building.
    SettingsStore::remove(SettingsKey::buildingUnit);
    openRoomWall(QStringLiteral("%1  房间视图").arg(field(building, "buildingName")), true);
}

void BuildingsViewController::showBuildingList() {
    // One list at a time: a second tap on the button while the popover exists does nothing.
    if (popover) {
        return;
    }
    auto* content = new TableView;
    content->setObjectName(QStringLiteral("buildingListTable"));
    content->resize(300, 400);
    content->setDataSource(this);
    connect(content, &TableView::didSelectRow, this, [this](const IndexPath& index) {
        // The list is closed before the row is acted on, so that it does not lie over the room
        // wall or the unit chooser opened next.
        if (popover) {
            popover->dismiss();
        }
        buildingListSelected(index.row);
    });
    // Kept so that buildWall can reload an open list.
    buildingTable = content;
    popover = new Popover(content);
    popover->setContentSize(QSize(300, 400));
    popover->presentFromWidget(listButton, Popover::ArrowOnTop);
    content->reloadData();
}

// A building without units opens as a whole at once; any other asks for its unit.
void BuildingsViewController::buildingListSelected(int row) {
    if (row < 0 || row >= jsonArray.size()) {
        return;
    }
    const QJsonObject building = record(row);
    // Both values outlive this call: unitSelected learns the unit but not the building and takes
    // the building from `reg`, and numberOfRows takes the chooser's row count from `cellCount`.
    // They are therefore set before the chooser's table loads.
    reg = row;
    cellCount = GridGeometry::leadingInt(field(building, "cellCount"));
    SettingsStore::setString(SettingsKey::buildingId, field(building, "buildingId"));
    SettingsStore::setString(SettingsKey::buildingName, field(building, "buildingName"));
    if (field(building, "cellType") == QLatin1String("A")) {
        SettingsStore::setString(SettingsKey::cellNO, QStringLiteral("0"));
        SettingsStore::remove(SettingsKey::buildingUnit);
        openRoomWall(QStringLiteral("%1  房间视图").arg(field(building, "buildingName")), true);
        return;
    }
    if (!parentWidget()) {
        return;
    }
    // An earlier chooser is taken away before a new one is made, so two never stand side by side.
    removeView(navC);
    // The veil lies inside this wall and dims it, while the chooser is a sibling of the wall and
    // is raised above it below. unitSelected removes them both.
    veil = new DimView(this, rect(), 0.3);
    veil->show();
    navC = new QWidget(parentWidget());
    navC->setObjectName(QStringLiteral("unitChooser"));
    navC->setGeometry(kChooserFrame);
    navC->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto* heading = new QLabel(QStringLiteral("请选择单元"), navC);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(0, 0, kChooserFrame.width(), 44);
    table = new TableView(navC);
    // The tag comes before the data source and the reload: without it, numberOfRows and
    // heightForRow would take this table for the building list.
    setViewTag(table, kUnitChooserTag);
    table->setGeometry(6, 44, 188, 250);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { unitSelected(index.row); });
    table->reloadData();
    navC->show();
    navC->raise();
}

// The chosen unit goes to the room wall under a key of its own, so that the
// wall shows that unit alone; "cellNO" carries its number as before.
void BuildingsViewController::unitSelected(int unit) {
    // The veil and the chooser go first, so they disappear even when the building index turns out
    // to be out of range and no room wall opens.
    removeView(veil);
    removeView(navC);
    if (reg < 0 || reg >= jsonArray.size()) {
        return;
    }
    // Rows count from 0 and units from 1: a tap on row 2 stores "3" and titles the room wall with
    // unit 3.
    SettingsStore::setString(SettingsKey::cellNO, QString::number(unit + 1));
    SettingsStore::setString(SettingsKey::buildingUnit, QString::number(unit + 1));
    openRoomWall(QStringLiteral("%1%2单元  房间视图").arg(field(record(reg), "buildingName")).arg(unit + 1),
                 false);
}

int BuildingsViewController::numberOfRows(TableView* tableView, int) {
    // A negative unit count is shown as an empty chooser. The building list counts the gathered
    // names, so it is empty until the reply has come.
    return viewTag(tableView) == kUnitChooserTag ? qMax(0, cellCount) : int(list.size());
}

double BuildingsViewController::heightForRow(TableView* tableView, const IndexPath&) {
    return viewTag(tableView) == kUnitChooserTag ? kUnitRowHeight : kListRowHeight;
}

TableViewCell* BuildingsViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    // A reused cell already has its label, found again by object name, and needs just a new text.
    // The label's height is set once, at creation, which is enough because the rows of one table
    // are all equally high: 48 in the chooser, 80 in the building list.
    auto* cell = tableView->dequeueReusableCell(QStringLiteral("Cell"));
    QLabel* label = cell ? cell->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        label = new QLabel(cell->contentView());
        label->setObjectName(QStringLiteral("textLabel"));
        label->setGeometry(12, 0, 260, int(heightForRow(tableView, index)));
    }
    if (viewTag(tableView) == kUnitChooserTag) {
        label->setText(QStringLiteral("%1单元").arg(index.row + 1));
    } else {
        // value() gives empty text for a row beyond the list, where at() would assert.
        label->setText(list.value(index.row));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    }
    return cell;
}

void BuildingsViewController::canel() {
    // In map mode the wall leaves with the values 150 and 768, mostly downwards; otherwise with
    // 1024 and 0, to the right.
    const QPoint away = GridFraming::isMapMode() ? QPoint(150, 768) : QPoint(1024, 0);
    showDialogView(this, QRect(QPoint(0, 0), size()), away.x(), away.y(), DialogDuration::kBuildings);
}

void BuildingsViewController::handleSwipeFrom() {
    // A swipe uses the rightward values in map mode too, unlike the close button, so the wall
    // follows the finger.
    showDialogView(this, QRect(QPoint(0, 0), size()), 1024, 0, DialogDuration::kBuildings);
}

RoomsViewController* BuildingsViewController::rooms() const {
    return roomWall;
}

void BuildingsViewController::setRooms(RoomsViewController* screen) {
    // An earlier wall is not closed here; from now on removeDialogs and openRoomWall act on the
    // given screen.
    roomWall = screen;
}
