#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// The arithmetic of the building and room walls, kept out of the screens so
// that positions, sizes, numbers and colours can be checked without a window.
namespace GridGeometry {

// The leading decimal number of a text, 0 when it has none ("12a" is 12, "x" is 0).
int leadingInt(const QString& text);

// Building wall: four buildings to a row, 150 points apart, rows 160 points apart.
QSize buildingWallContentSize(int buildings);
QRect buildingButtonFrame(int index);
QRect buildingLabelFrame(int index);
// The unit count handed to the room wall for a whole building: a type "A"
// building was handed over without units and counts as one block.
int buildingUnitCount(const QString& cellType, const QString& cellCount);

// Room wall. "cellNO" holds the unit count; "0" is read as "1" (one undivided block).
int wallUnitCount(const QString& cellNO);
// The cellNo a unit's rooms are asked for with: the whole building ("0") when it
// is one block, else the unit's own number.
QString unitRequestValue(int unitCount, int unit);

struct RoomButton {
    QRect frame;
    QString number; // the tenement id the button stands for
};

struct UnitPanel {
    QRect frame;          // in the wall area
    QSize contentSize;    // of the panel's own scrolling
    QRect labelFrame;     // "%i单元" above the panel; empty in the one-block layout
    int wallContentWidth; // the wall area's content width once this panel stands in it
    QList<RoomButton> rooms;
};

// The panel of one unit: `oneBlock` fills the wall area with the single panel,
// otherwise the panel follows those already placed (`wallWidthBefore` wide).
UnitPanel unitPanel(bool oneBlock, int wallWidthBefore, int roomsPerFloor, int floors);
// "%i0%i" for rooms 1 to 9 of a floor, "%i%i" from room 10 on (301 … 309, 310).
QString roomNumber(int floor, int room);

// Room states: the legend's ten entries and the colour of a state code.
constexpr int kLegendEntries = 10;
QString legendCaption(int position);
QColor legendColour(int position);
QColor stateColour(const QString& state);
QColor missingRoomColour();

// Where a dialog rises from and stops in the map framing: it is squeezed to
// `scaleX` of its width and 0.9 of its height and rises from below the map.
QRect mapStartFrame(const QSize& own, double scaleX = 1.0);
QPoint mapTarget();

} // namespace GridGeometry
