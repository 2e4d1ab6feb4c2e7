#pragma once

#include <QRect>

#include <functional>

class QWidget;

// How the grid screens place the dialogs they open in their common parent view.
// In the map framing ("gridLoadingMode" is "map") a dialog rises from below the
// map, squeezed to 0.9 of its height, with rounded corners and a dark border;
// otherwise it slides in from the right edge.
namespace GridFraming {

bool isMapMode();

// Plain framing: placed at (1024, 0) with its own size in `parent`, slid to (x, 0).
void presentPlain(QWidget* view, QWidget* parent, int x, double seconds);
// Map framing: the close button goes to `cancelFrame` (when both are given),
// the view is squeezed to `scaleX` across and 0.9 down and rises to (150, 20).
void presentOnMap(QWidget* view, QWidget* parent, double seconds, QWidget* cancelButton = nullptr,
                  const QRect& cancelFrame = QRect(), double scaleX = 1.0);

// The background picture of a customer or subscriber card shown over the map: it
// reaches 14 points past the card's left edge and spans 683 x 698 points, so it still
// fills the squeezed card. Null is ignored.
void fitBackgroundToMap(QWidget* background);

// Calls `swiped` when a press on the view's own background is dragged to the
// right by more than a third of its width (the right swipe of the walls and dialogs).
void onRightSwipe(QWidget* view, std::function<void()> swiped);

// The close button's frame of a dialog over the map (its x by the dialog's width).
QRect mapCancelFrame(bool wholeBuildingRoomWall);

} // namespace GridFraming
