#pragma once

#include <QPointF>
#include <QtGlobal>

// What the map views share of touch: a pinch of two fingers and a second tap
// soon after the first, in the view's points.

// Two fingers: how far apart they started and where their middle was.
class MapPinch {
public:
    bool active() const { return on; }
    void begin(const QPointF& a, const QPointF& b);
    void end() { on = false; }
    // How many times further apart the fingers are now than at the start.
    double scale(const QPointF& a, const QPointF& b) const;
    QPointF startCentre() const { return centre; }
    static QPointF middle(const QPointF& a, const QPointF& b) { return (a + b) / 2; }

private:
    bool on = false;
    double startDistance = 1;
    QPointF centre;
};

// Taps, for a second one close to the first in time and place.
class MapTaps {
public:
    static constexpr int kDoubleTapDistance = 30; // points between the two taps of a double tap

    // Counts a tap that ended at `timestamp` (the event's, in milliseconds); true when it
    // ends a double tap (the tap after that starts anew).
    bool tapEndsDoubleTap(const QPointF& at, quint64 timestamp);
    void forget() { haveFirst = false; }

private:
    bool haveFirst = false;
    QPointF first;
    quint64 firstTimestamp = 0;
};
