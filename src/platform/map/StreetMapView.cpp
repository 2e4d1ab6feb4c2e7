/*
 * Draws a slippy map from cached tiles and turns mouse, wheel and touch input into panning,
 * zooming and taps. The state behind it is a centre coordinate and a fractional zoom; a change to
 * either ends in viewChanged(), which asks the store for tiles, schedules a repaint and emits
 * regionChanged(). Painting takes whatever images the store has and records the pin rectangles and
 * the bubble outline, and tapAt() later tests taps against those records. Mouse and single-finger
 * touch share pressAt(), moveTo() and releaseAt(), while the wheel and the pinch go through
 * zoomAbout(). The user's position is polled by a timer while it is shown.
 */
#include "platform/map/StreetMapView.h"

#include "platform/PositionSource.h"
#include "platform/map/TileStore.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGround(232, 228, 220); // where a tile is missing
const QColor kPin(217, 65, 43);
const QColor kUserDot(36, 120, 232);
constexpr double kPinRadius = 7;      // points
constexpr double kPinHeight = 22;     // points from the tip to the centre of the head
constexpr double kUserDotRadius = 7;  // points
constexpr int kCalloutPadding = 10;   // points
constexpr int kCalloutArrow = 18;     // points kept at the bubble's right for its chevron
constexpr int kCalloutMaxWidth = 320; // points
constexpr int kCalloutTail = 10;      // points
constexpr int kTitlePixels = 15;
constexpr int kSubtitlePixels = 12;

QFont fontOf(int pixels, bool bold) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// A store made here becomes a child of the view and dies with it; hideEvent() relies on that
// parentage to tell an own store from a shared one.
StreetMapView::StreetMapView(QWidget* parent, TileStore* store)
    : QWidget(parent), tiles(store ? store : new TileStore(this)) {
    // paintEvent() fills the whole rectangle first, so Qt need not erase the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    connect(tiles, &TileStore::tileReady, this, [this] { update(); });
    positionPoll.setInterval(kPositionPollMs);
    connect(&positionPoll, &QTimer::timeout, this, &StreetMapView::pollPosition);
    longPress.setSingleShot(true);
    longPress.setInterval(kLongPressMs);
    // The timer only reports a press that is still a plain one. longPressFired then keeps the same
    // press from turning into a drag in moveTo() or a tap in releaseAt().
    connect(&longPress, &QTimer::timeout, this, [this] {
        if (pressed && !dragging && !pinch.active()) {
            longPressFired = true;
            emit longPressed(coordinateForPoint(pressPoint));
        }
    });
}

// Pairs with the start() in setShowsUserLocation(), so a view destroyed while showing the position
// does not leave its start unmatched.
StreetMapView::~StreetMapView() {
    if (showsUser) {
        PositionSource::stop();
    }
}

// View and region -----------------------------------------------------------

// A coordinate that is not a number leaves the view where it is; one past the map's edges is held there.
void StreetMapView::setCenterCoordinate(const GeoCoordinate& coordinate) {
    const std::optional<GeoCoordinate> usable = TileMath::usableCoordinate(coordinate);
    if (!usable) {
        return;
    }
    centre = *usable;
    viewChanged();
}

void StreetMapView::setZoomLevel(double level) {
    // The clamp below would let a NaN through, since each comparison with it is false, and the
    // zoom would then spoil every pixel calculation.
    if (!std::isfinite(level)) {
        return;
    }
    zoom = std::clamp(level, double(TileMath::kMinZoom), double(TileMath::kMaxZoom));
    viewChanged();
}

void StreetMapView::setRegion(const GeoCoordinate& regionCentre, double latitudeSpan, double longitudeSpan) {
    const std::optional<GeoCoordinate> usable = TileMath::usableCoordinate(regionCentre);
    if (!usable) {
        return;
    }
    centre = *usable;
    // A span that is not finite counts as the whole world, 180 by 360 degrees. The fit uses the
    // present widget size, so a later resize keeps the zoom and not the region.
    zoom = TileMath::zoomForRegion(centre, std::isfinite(latitudeSpan) ? latitudeSpan : 180.0,
                                   std::isfinite(longitudeSpan) ? longitudeSpan : 360.0, size());
    viewChanged();
}

QPointF StreetMapView::pointForCoordinate(const GeoCoordinate& coordinate) const {
    // Both points are world pixels at the same fractional zoom, so their difference is already in
    // view points; half the size moves the origin from the middle to the top left corner.
    return TileMath::worldPixel(coordinate, zoom) - TileMath::worldPixel(centre, zoom) +
           QPointF(width() / 2.0, height() / 2.0);
}

GeoCoordinate StreetMapView::coordinateForPoint(const QPointF& point) const {
    return TileMath::coordinateAt(
        TileMath::worldPixel(centre, zoom) + point - QPointF(width() / 2.0, height() / 2.0), zoom);
}

// The world pixel (at the tile level) drawn at the view's top left corner.
QPointF StreetMapView::worldTopLeft(int level, double scale) const {
    // The view's half size is divided by the scale to turn view points into tile-level pixels: at
    // scale 1.25 a view 800 wide reaches 320 pixels to the left of the centre.
    return TileMath::worldPixel(centre, level) - QPointF(width() / 2.0, height() / 2.0) / scale;
}

QList<TileId> StreetMapView::visibleTiles() const {
    // Tiles exist at whole levels only, so the nearest one is taken and stretched. Zoom 13.4 uses
    // level 13 at a scale of about 1.32; zoom 13.5 rounds up to level 14 at about 0.71.
    // drawTiles() must derive the same pair, or it would draw tiles other than those asked for.
    const int level = int(std::lround(zoom));
    const double scale = std::exp2(zoom - level);
    const QPointF topLeft = worldTopLeft(level, scale);
    QList<TileId> shown = TileMath::tilesCovering(QRectF(topLeft, QSizeF(size()) / scale), level);
    const QPointF middle = TileMath::worldPixel(centre, level);
    // Squared distance from each tile's middle to the view's centre is enough for ordering, so no
    // root is taken.
    std::sort(shown.begin(), shown.end(), [&middle](const TileId& a, const TileId& b) {
        const auto distance = [&middle](const TileId& tile) {
            const QPointF d =
                QPointF((tile.x + 0.5) * TileMath::kTileSize, (tile.y + 0.5) * TileMath::kTileSize) - middle;
            return d.x() * d.x() + d.y() * d.y();
        };
        return distance(a) < distance(b);
    });
    // Columns are wrapped only after sorting: a wrapped column may lie at the far side of the
    // world, which would give a wrong distance.
    for (TileId& tile : shown) {
        tile.x = TileMath::wrappedColumn(tile.x, level);
    }
    return shown;
}

void StreetMapView::viewChanged() {
    // A hidden or empty view asks for nothing, yet regionChanged() is still emitted, so listeners
    // also hear of changes made before the first show.
    if (!size().isEmpty() && isVisible()) {
        tiles->want(visibleTiles());
    }
    update();
    emit regionChanged();
}

void StreetMapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewChanged();
}

// A map nobody sees holds no thread of the pool (a store shared with another view
// keeps what that view wants).
void StreetMapView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (tiles->parent() == this) {
        tiles->want({});
    }
}

void StreetMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    viewChanged();
}

// Markers ----------------------------------------------------------------------

int StreetMapView::addAnnotation(const GeoCoordinate& coordinate, const QString& title,
                                 const QString& subtitle) {
    // Ids start at 1, which leaves 0 free to mean that no marker is selected.
    const int id = nextId++;
    // A marker stands on the map: a coordinate past its edges is held there, one that is no number at 0, 0.
    markers.append({id, TileMath::usableCoordinate(coordinate).value_or(GeoCoordinate{}), title, subtitle});
    update();
    return id;
}

void StreetMapView::removeAllAnnotations() {
    markers.clear();
    selected = 0;
    calloutPath = QPainterPath();
    update();
}

std::optional<MapAnnotation> StreetMapView::annotation(int id) const {
    for (const MapAnnotation& marker : markers) {
        if (marker.id == id) {
            return marker;
        }
    }
    return std::nullopt;
}

void StreetMapView::selectAnnotation(int id) {
    // Looking the id up first means an id left in pinRects by a removed marker selects nothing.
    selected = annotation(id) ? id : 0;
    if (!selected) {
        calloutPath = QPainterPath();
    }
    update();
}

// The user's position --------------------------------------------------------

void StreetMapView::setShowsUserLocation(bool shows) {
    // Ignoring a repeated value keeps PositionSource::start() and stop() strictly paired.
    if (shows == showsUser) {
        return;
    }
    showsUser = shows;
    if (shows) {
        // Forgetting the last arrival lets a fix that was already taken before, if still fresh,
        // count again; the direct poll below shows it without waiting for the first timer tick.
        lastFix = -1;
        PositionSource::start();
        positionPoll.start();
        pollPosition();
    } else {
        positionPoll.stop();
        PositionSource::stop();
        // The last position stays in user; the dot vanishes because paintEvent() checks showsUser.
        update();
        emit locatingStopped();
    }
}

void StreetMapView::setUserTrackingMode(TrackingMode mode) {
    tracking = mode;
    if (mode == TrackingMode::Follow && user && showsUser) {
        setCenterCoordinate(*user);
    }
}

// A fix counts once, and only a fresh one: an old fix is no news of where the user is now.
void StreetMapView::pollPosition() {
    const std::optional<GeoPosition> fix = PositionSource::lastKnown();
    if (!showsUser || !fix || !fix->isFresh()) {
        return;
    }
    // The arrival time identifies a fix. The timer sees the same one many times at 250 ms
    // intervals, and without this check each tick would recentre the map and emit again.
    const qint64 arrival = fix->arrived.msecsSinceReference();
    if (arrival == lastFix) {
        return;
    }
    lastFix = arrival;
    user = GeoCoordinate{fix->latitude, fix->longitude};
    if (tracking == TrackingMode::Follow) {
        // Recentring already repaints through viewChanged(), so only the other branch calls
        // update() itself.
        setCenterCoordinate(*user);
    } else {
        update();
    }
    emit userLocationUpdated(*user);
}

// Drawing ----------------------------------------------------------------------

void StreetMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    drawTiles(painter);
    // Turned on only after the tiles, for the round shapes of the dot and the pins. The markers
    // come last so that they cover the dot.
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsUser) {
        drawUser(painter);
    }
    drawMarkers(painter);
}

void StreetMapView::drawTiles(QPainter& painter) {
    const int level = int(std::lround(zoom));
    const double scale = std::exp2(zoom - level);
    const QPointF topLeft = worldTopLeft(level, scale);
    const QList<TileId> shown = TileMath::tilesCovering(QRectF(topLeft, QSizeF(size()) / scale), level);
    // The tolerance lets a zoom that rounding has left a hair off a whole level still take the
    // unscaled path.
    const bool whole = std::abs(scale - 1.0) < 1e-9;
    // At a whole level the tiles go on whole pixels: no resampling, and no seams between them.
    const QPoint origin(int(std::floor(topLeft.x())), int(std::floor(topLeft.y())));
    for (const TileId& tile : shown) {
        // The wrapped column picks the image, while the unwrapped one places it below, so a column
        // beyond the world's edge is drawn where the view meets it.
        const QImage image = tiles->tile({level, TileMath::wrappedColumn(tile.x, level), tile.y});
        // The ground colour shows through here until tileReady brings a repaint.
        if (image.isNull()) {
            continue;
        }
        if (whole) {
            // One floored origin serves all tiles, so neighbours stay exactly 256 apart: with the
            // left edge at 1000.7 the origin is 1000, column 4 lands at 24 and column 5 at 280.
            painter.drawImage(
                QPoint(tile.x * TileMath::kTileSize - origin.x(), tile.y * TileMath::kTileSize - origin.y()),
                image);
        } else {
            const QRectF target((tile.x * TileMath::kTileSize - topLeft.x()) * scale,
                                (tile.y * TileMath::kTileSize - topLeft.y()) * scale,
                                TileMath::kTileSize * scale, TileMath::kTileSize * scale);
            painter.drawImage(target, image);
        }
    }
}

void StreetMapView::drawUser(QPainter& painter) {
    if (!user) {
        return;
    }
    const QPointF at = pointForCoordinate(*user);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(36, 120, 232, 50));
    painter.drawEllipse(at, kUserDotRadius * 2.4, kUserDotRadius * 2.4);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(kUserDot);
    painter.drawEllipse(at, kUserDotRadius, kUserDotRadius);
}

// Rebuilds pinRects and calloutPath on each paint, so taps are tested against what is on the
// screen.
void StreetMapView::drawMarkers(QPainter& painter) {
    pinRects.clear();
    calloutPath = QPainterPath();
    const MapAnnotation* open = nullptr;
    QPointF openAt;
    for (const MapAnnotation& marker : std::as_const(markers)) {
        const QPointF tip = pointForCoordinate(marker.coordinate);
        const QPointF head = tip - QPointF(0, kPinHeight);
        QPainterPath pin;
        pin.moveTo(tip);
        pin.lineTo(head + QPointF(-kPinRadius * 0.8, kPinRadius * 0.6));
        // The line above ends on the head's circle at its lower left, 217 degrees in Qt's
        // counterclockwise measure. Sweeping -254 degrees runs clockwise over the top to -37
        // degrees, the mirrored point at the lower right, and closing the path leads back to the
        // tip.
        pin.arcTo(QRectF(head - QPointF(kPinRadius, kPinRadius), QSizeF(2 * kPinRadius, 2 * kPinRadius)), 217,
                  -254);
        pin.closeSubpath();
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(kPin);
        painter.drawPath(pin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(head, 2.5, 2.5);
        // Six extra points on each side make the small pin easier to hit.
        pinRects.append({marker.id, pin.boundingRect().adjusted(-6, -6, 6, 6)});
        if (marker.id == selected) {
            open = &marker;
            openAt = head - QPointF(0, kPinRadius);
        }
    }
    // Drawn after the loop so that no later pin covers the bubble.
    if (open) {
        drawCallout(painter, *open, openAt);
    }
}

// The bubble stands on a tail pointing at the pin's head: title, subtitle and a
// chevron that says a tap on it leads further.
void StreetMapView::drawCallout(QPainter& painter, const MapAnnotation& marker, const QPointF& pin) {
    const QFont titleFont = fontOf(kTitlePixels, true);
    const QFont subtitleFont = fontOf(kSubtitlePixels, false);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // 320 less two paddings of 10 and the chevron's 18 leaves 282 points for text; longer text is
    // elided.
    const int textRoom = kCalloutMaxWidth - 2 * kCalloutPadding - kCalloutArrow;
    const QString title = titleMetrics.elidedText(marker.title, Qt::ElideRight, textRoom);
    const QString subtitle = subtitleMetrics.elidedText(marker.subtitle, Qt::ElideRight, textRoom);
    const int textWidth =
        std::max({titleMetrics.horizontalAdvance(title),
                  subtitle.isEmpty() ? 0 : subtitleMetrics.horizontalAdvance(subtitle), 40});
    const int height = subtitle.isEmpty() ? 36 : 52;
    // The box is centred over the pin and ends a tail's length above it. A text 100 wide gives a
    // box of 100 + 20 + 18 = 138.
    const QRectF box(pin.x() - (textWidth + 2 * kCalloutPadding + kCalloutArrow) / 2.0,
                     pin.y() - kCalloutTail - height, textWidth + 2 * kCalloutPadding + kCalloutArrow,
                     height);
    QPainterPath bubble;
    bubble.addRoundedRect(box, 8, 8);
    QPainterPath tail;
    // The tail starts one point inside the box so that the two shapes overlap and unite into a
    // single outline.
    tail.moveTo(pin.x() - kCalloutTail, box.bottom() - 1);
    tail.lineTo(pin.x(), pin.y());
    tail.lineTo(pin.x() + kCalloutTail, box.bottom() - 1);
    tail.closeSubpath();
    bubble = bubble.united(tail);
    painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(bubble);

    const double textLeft = box.left() + kCalloutPadding;
    painter.setPen(QColor(34, 34, 34));
    painter.setFont(titleFont);
    if (subtitle.isEmpty()) {
        painter.drawText(QRectF(textLeft, box.top(), textWidth, height), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
    } else {
        // The title takes 6 to 28 and the subtitle 28 to 46 of the 52 points of height, leaving 6
        // free at the bottom as at the top.
        painter.drawText(QRectF(textLeft, box.top() + 6, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         title);
        painter.setPen(QColor(110, 110, 110));
        painter.setFont(subtitleFont);
        painter.drawText(QRectF(textLeft, box.top() + 28, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         subtitle);
    }
    const QPointF chevron(box.right() - kCalloutPadding - 4, box.center().y());
    painter.setPen(QPen(QColor(36, 120, 232), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{chevron + QPointF(-5, -6), chevron, chevron + QPointF(-5, 6)});
    // The tail is part of the stored outline, so a tap on it counts as a tap on the bubble.
    calloutPath = bubble;
}

// Input --------------------------------------------------------------------------

void StreetMapView::pressAt(const QPointF& point) {
    pressed = true;
    dragging = false;
    longPressFired = false;
    pressPoint = point;
    lastPoint = point;
    longPress.start();
}

void StreetMapView::moveTo(const QPointF& point) {
    if (!pressed) {
        return;
    }
    // Distance is measured from where the press began, so slow movement adds up; exactly 8 points
    // is still a tap.
    if (!dragging && QLineF(point, pressPoint).length() > kDragThreshold && !longPressFired) {
        dragging = true;
        longPress.stop();
        // A user who moves the map stops it following them.
        tracking = TrackingMode::None;
    }
    if (dragging) {
        // lastPoint is still the press point when a drag starts, so the first step makes up for
        // the threshold: pressed at 100 and moved to 105, then 110, the map shifts by the full 10
        // and the ground stays under the pointer.
        const QPointF centrePixel = TileMath::worldPixel(centre, zoom) - (point - lastPoint);
        lastPoint = point;
        setCenterCoordinate(TileMath::coordinateAt(centrePixel, zoom));
    }
}

void StreetMapView::releaseAt(const QPointF& point) {
    if (!pressed) {
        return;
    }
    pressed = false;
    longPress.stop();
    if (!dragging && !longPressFired) {
        tapAt(point);
    }
    dragging = false;
}

void StreetMapView::tapAt(const QPointF& point) {
    // The bubble is tested first because it is painted over the pins.
    if (selected && calloutPath.contains(point)) {
        emit calloutTapped(selected);
        return;
    }
    // Walked backwards because later pins are painted over earlier ones, so the topmost of
    // overlapping pins wins.
    for (auto it = pinRects.crbegin(); it != pinRects.crend(); ++it) {
        if (it->second.contains(point)) {
            selectAnnotation(it->first);
            return;
        }
    }
    selectAnnotation(0);
    emit blankTapped(coordinateForPoint(point));
}

// Keeps the coordinate under the point in place while the zoom changes. With the point 100 to the
// right of the middle and one level more, that coordinate lies 200 new pixels from the old centre,
// so the centre moves 100 new pixels towards it.
void StreetMapView::zoomAbout(const QPointF& point, double level) {
    const GeoCoordinate held = coordinateForPoint(point);
    // Set directly, not through setZoomLevel(), so that the view changes and is reported once,
    // with zoom and centre already matching.
    zoom = std::clamp(level, double(TileMath::kMinZoom), double(TileMath::kMaxZoom));
    const QPointF centrePixel =
        TileMath::worldPixel(held, zoom) - (point - QPointF(width() / 2.0, height() / 2.0));
    setCenterCoordinate(TileMath::coordinateAt(centrePixel, zoom));
}

void StreetMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressAt(event->position());
    }
}

void StreetMapView::mouseMoveEvent(QMouseEvent* event) {
    moveTo(event->position());
}

void StreetMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        releaseAt(event->position());
    }
}

void StreetMapView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a common wheel, which is one zoom level here; a finer device
    // sending 30 moves a quarter level.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        zoomAbout(event->position(), zoom + notches);
    }
    event->accept();
}

// One finger pans and taps as the mouse does; two pinch about their middle.
bool StreetMapView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        const QList<QEventPoint>& points = touch->points();
        if (points.size() >= 2) {
            const QPointF a = points.at(0).position();
            const QPointF b = points.at(1).position();
            if (!pinch.active()) {
                pinch.begin(a, b);
                // The second finger ends the press begun by the first, so a pinch never finishes
                // as a tap, a drag or a long press.
                pressed = false;
                longPress.stop();
                pinchStartZoom = zoom;
            } else {
                // The zoom is reckoned from the level at the pinch's start, not from the last
                // step, so errors do not pile up. A scale of 2 adds one level and 0.5 takes one
                // away.
                zoomAbout(MapPinch::middle(a, b), pinchStartZoom + std::log2(pinch.scale(a, b)));
            }
        } else if (!points.isEmpty() && !pinch.active()) {
            const QPointF at = points.first().position();
            if (event->type() == QEvent::TouchBegin) {
                pressAt(at);
            } else if (event->type() == QEvent::TouchUpdate) {
                moveTo(at);
            } else {
                releaseAt(at);
            }
        }
        if (event->type() == QEvent::TouchEnd) {
            pinch.end();
            pressed = false;
            longPress.stop();
        }
        // Accepting the touch keeps its updates coming and stops Qt from also sending mouse events
        // made from it, which would handle the press twice.
        event->accept();
        return true;
    }
    // A cancelled touch drops the press without releaseAt(), so no tap is reported.
    case QEvent::TouchCancel:
        pinch.end();
        pressed = false;
        dragging = false;
        longPress.stop();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
