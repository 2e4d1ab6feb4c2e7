/*
 * Computes the frames, numbers and colours of the building wall, the room wall and the dialogs
 * over the map. It keeps no state: each function works from its arguments and the constants here.
 * The unit counts come from reply texts, and unitPanel is called once per unit, each call taking
 * the wallContentWidth of the one before.
 */
#include "grids/GridGeometry.h"

#include <cmath>

namespace GridGeometry {

namespace {
constexpr int kBuildingColumns = 4;
constexpr int kBuildingColumnStep = 150; // points
constexpr int kBuildingRowStep = 160;    // points
constexpr int kBuildingSide = 140;       // points
constexpr int kEmptyWallHeight = 180;    // points

constexpr int kWallWidth = 929;    // points: the room wall area
constexpr int kWallHeight = 508;   // points
constexpr int kBlockShare = 900;   // points the rooms of a floor share in one block
constexpr int kRoomStep = 100;     // points between rooms
constexpr int kRoomWidth = 80;     // points
constexpr int kRoomHeight = 35;    // points
constexpr int kFloorStep = 50;     // points between floors
constexpr int kPanelGap = 20;      // points between unit panels
constexpr double kMapScaleY = 0.9; // of a dialog's height over the map
constexpr int kMapLeft = 150;      // points
constexpr int kMapBelow = 768;     // points: below the map's bottom edge
constexpr int kMapTop = 20;        // points

struct Legend {
    const char* caption;
    const char* state;
    QColor colour;
};

// The order matters: legendCaption and legendColour go by position, and stateColour falls back to
// the entry at index 1.
const Legend kLegend[kLegendEntries] = {
    {"默认无产品", "0", QColor(0xaa, 0xaa, 0xaa)},
    {"默认有产品", "1", QColor::fromRgbF(0, 0, 1, 0.8f)},
    {"尚未入住", "-2", QColor::fromRgbF(0.4f, 0.2f, 0.8f, 0.8f)},
    {"完全他网客户", "-3", QColor::fromRgbF(0, 1, 0, 0.8f)},
    {"无此房号", "-4", QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.8f)},
    {"Brisemont、他网共有客户", "-5", QColor::fromRgbF(1, 0.5f, 0.3f, 0.8f)},
    {"尚未入住（已出租）", "-6", QColor::fromRgbF(0.5f, 0.5f, 0, 0.8f)},
    {"完全Brisemont客户", "-7", QColor::fromRgbF(0, 1, 1, 0.8f)},
    {"已入住", "-8", QColor::fromRgbF(0, 0.4f, 0.5f, 0.8f)},
    {"关联其他房间", "-9", QColor::fromRgbF(1, 0.3f, 0, 0.8f)},
};
} // namespace

// Reads the number a text starts with: "12F" gives 12, while "F12", a lone sign or an empty text
// give 0. At most ten characters count, sign included, and a value too large for int, such as
// 9999999999, also gives 0.
int leadingInt(const QString& text) {
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) {
        ++end;
    }
    while (end < trimmed.size() && trimmed[end].isDigit() && end < 10) {
        ++end;
    }
    bool ok = false;
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0;
}

QSize buildingWallContentSize(int buildings) {
    if (buildings <= 0) {
        return QSize(320, kEmptyWallHeight);
    }
    // Rounds up to full rows, then leaves one more row's height for the names under the last one.
    // Five buildings make two rows and a height of 160 * 3 + 20 = 500.
    const int rows = (buildings + kBuildingColumns - 1) / kBuildingColumns;
    return QSize(320, kBuildingRowStep * (rows + 1) + 20);
}

QRect buildingButtonFrame(int index) {
    const int column = index % kBuildingColumns;
    const int row = index / kBuildingColumns;
    return QRect(50 + kBuildingColumnStep * column, 20 + kBuildingRowStep * row, kBuildingSide,
                 kBuildingSide);
}

QRect buildingLabelFrame(int index) {
    const int column = index % kBuildingColumns;
    const int row = index / kBuildingColumns;
    return QRect(30 + kBuildingColumnStep * column, 160 + kBuildingRowStep * row, kBuildingSide, 40);
}

int buildingUnitCount(const QString& cellType, const QString& cellCount) {
    // Type "A" means no units, whatever the count says.
    if (cellType == QLatin1String("A")) {
        return 0;
    }
    return leadingInt(cellCount);
}

int wallUnitCount(const QString& cellNO) {
    // Here "0" stands for a wall of one block. unitRequestValue goes the other way and sends "0"
    // when there is just one unit.
    if (cellNO == QLatin1String("0")) {
        return 1;
    }
    return leadingInt(cellNO);
}

QString unitRequestValue(int unitCount, int unit) {
    return unitCount == 1 ? QStringLiteral("0") : QString::number(unit);
}

QString roomNumber(int floor, int room) {
    // Pads the room to two digits, so floor 3, room 5 is "305" and floor 12, room 11 is "1211".
    const QString filler = room <= 9 ? QStringLiteral("0") : QString();
    return QString::number(floor) + filler + QString::number(room);
}

UnitPanel unitPanel(bool oneBlock, int wallWidthBefore, int roomsPerFloor, int floors) {
    // Negative counts are taken as zero, which gives a panel without rooms.
    const int rooms = qMax(0, roomsPerFloor);
    const int levels = qMax(0, floors);
    UnitPanel panel;
    const int contentWidth = rooms * kRoomStep + 40;
    const int contentHeight = levels * kFloorStep + 10;
    // Up to eight rooms in one block are stretched over the width. With three, each share is 300
    // and a button is 280 wide, at x = 30, 330 and 630. From nine rooms on the fixed step of 100
    // applies and the content grows wider than the panel, 940 against 929.
    const bool shared = oneBlock && rooms > 0 && rooms <= 8;
    if (oneBlock) {
        panel.frame = QRect(0, 0, kWallWidth, kWallHeight);
        panel.contentSize = QSize(rooms <= 8 ? kWallWidth : contentWidth, contentHeight);
        panel.wallContentWidth = kWallWidth;
    } else {
        panel.frame = QRect(wallWidthBefore + kPanelGap, 60, contentWidth, 448);
        panel.contentSize = QSize(contentWidth, contentHeight);
        panel.labelFrame = QRect(wallWidthBefore + kPanelGap, 10, 100, 40);
        // Pass this as wallWidthBefore for the next unit. A first panel of five rooms starts at
        // 20, is 540 wide and returns 560, so the next one starts at 580.
        panel.wallContentWidth = wallWidthBefore + contentWidth + kPanelGap;
    }
    // shared is false for zero rooms, which keeps this from dividing by zero.
    const int share = shared ? kBlockShare / rooms : 0;
    // The top floor comes first: of three floors, the third is at y = 10 and the first at y = 110.
    for (int floor = levels; floor >= 1; --floor) {
        const int y = (levels - floor) * kFloorStep + 10;
        for (int i = 0; i < rooms; ++i) {
            const QRect frame = shared ? QRect(30 + share * i, y, share - 20, kRoomHeight)
                                       : QRect(30 + kRoomStep * i, y, kRoomWidth, kRoomHeight);
            panel.rooms.append({frame, roomNumber(floor, i + 1)});
        }
    }
    return panel;
}

QString legendCaption(int position) {
    if (position < 0 || position >= kLegendEntries) {
        return QString();
    }
    return QString::fromUtf8(kLegend[position].caption);
}

QColor legendColour(int position) {
    if (position < 0 || position >= kLegendEntries) {
        return QColor();
    }
    return kLegend[position].colour;
}

QColor stateColour(const QString& state) {
    for (const Legend& entry : kLegend) {
        // States are compared as text, so "01" or an empty state matches no entry and gets the
        // fallback.
        if (state == QLatin1String(entry.state)) {
            return entry.colour;
        }
    }
    return kLegend[1].colour; // every other state shows as "has products"
}

QColor missingRoomColour() {
    return QColor::fromRgbF(0, 0, 0, 0.8f);
}

// The frame a dialog rises from, already squeezed. At scaleX 1.0 a 400 x 300 dialog starts at
// (150, 768), 400 wide and 270 high.
QRect mapStartFrame(const QSize& own, double scaleX) {
    return QRect(kMapLeft, kMapBelow, int(std::lround(own.width() * scaleX)),
                 int(std::lround(own.height() * kMapScaleY)));
}

QPoint mapTarget() {
    return QPoint(kMapLeft, kMapTop);
}

} // namespace GridGeometry
