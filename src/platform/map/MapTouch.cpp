/*
 * Measures a pinch as a ratio of finger distances, so 50 points growing to 100 gives 2, and pairs
 * each tap with the one remembered before it.
 */
#include "platform/map/MapTouch.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

#include <algorithm>

namespace {
constexpr double kLeastDistance = 1; // points: fingers on one spot still give a finite scale
}

void MapPinch::begin(const QPointF& a, const QPointF& b) {
    on = true;
    startDistance = std::max(kLeastDistance, QLineF(a, b).length());
    centre = middle(a, b);
}

double MapPinch::scale(const QPointF& a, const QPointF& b) const {
    return std::max(kLeastDistance, QLineF(a, b).length()) / startDistance;
}

bool MapTaps::tapEndsDoubleTap(const QPointF& at, quint64 timestamp) {
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The order check comes first because the unsigned subtraction would wrap for an earlier
    // timestamp.
    if (haveFirst && timestamp >= firstTimestamp && timestamp - firstTimestamp <= interval &&
        QLineF(first, at).length() <= kDoubleTapDistance) {
        haveFirst = false;
        return true;
    }
    // A tap too late or too far away becomes the first of a new pair.
    haveFirst = true;
    first = at;
    firstTimestamp = timestamp;
    return false;
}
