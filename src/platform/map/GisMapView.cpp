/*
 * Draws a pannable, zoomable map as a stack of layers, bottom first, with a callout on top, and
 * turns mouse, wheel and touch input into moves of one viewport. Changes of centre and resolution
 * pass through setView, which repaints and emits visibleAreaChanged. Painting asks the tile stores
 * for the tiles in view, while dynamic layers answer the signal by fetching one picture of the
 * whole area after a short delay. Network work runs on the worker pool's map lane and comes back
 * through handOver with a guarded pointer to the layer. A layer needs its view before it can load,
 * so it starts work when addLayer attaches it.
 */
#include "platform/map/GisMapView.h"

#include "platform/HandOver.h"
#include "platform/HttpClient.h"
#include "platform/ImageResource.h"
#include "platform/map/TileStore.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kGround(238, 236, 231);
constexpr double kWheelStep = 2.0;       // one notch halves or doubles the resolution
constexpr double kDoubleTapStep = 2.0;   // a double tap halves the resolution
constexpr int kCoarserLevels = 3;        // levels up a missing tile may be stood in for
constexpr int kCalloutHeight = 44;       // points, title alone
constexpr int kCalloutDetailHeight = 64; // points, title and detail
constexpr int kAccessorySize = 28;       // points
constexpr int kCalloutPadding = 10;      // points
constexpr int kCalloutLift = 40;         // points between the point and the callout: a marker stands there
// Must stay below kCalloutLift: the box ends 40 points above the map point and the arrow's tip 40
// - 8 = 32 points above it, which leaves that room for the marker.
constexpr int kCalloutArrow = 8;         // points the callout's arrow reaches below it

} // namespace

GisGraphic GisGraphic::marker(const QPointF& at, const QString& picture) {
    GisGraphic graphic;
    graphic.point = at;
    graphic.picture = picture;
    return graphic;
}

GisGraphic GisGraphic::feature(const GisFeature& feature, const QColor& fill) {
    GisGraphic graphic;
    graphic.polygon = feature.polygon;
    graphic.fill = fill;
    graphic.attributes = feature.attributes;
    // A polygon is drawn from its corners; the point only records the middle of its envelope.
    graphic.point = feature.envelope().center();
    return graphic;
}

// Values outside 0 to 1 are pulled to the nearer end, so 1.7 becomes 1. The signal goes out even
// when the value stays the same, and the view repaints on it.
void GisLayer::setOpacity(double value) {
    alpha = std::clamp(value, 0.0, 1.0);
    emit changed();
}

// Tiled layers ---------------------------------------------------------------------------

GisTiledLayer::GisTiledLayer(const QString& serviceUrl, const GisCredential& credential, QObject* parent)
    : GisLayer(parent), service(GisService::serviceAddress(serviceUrl)), account(credential) {}

void GisTiledLayer::attached() {
    load();
}

// The token and the layout are map traffic: they take the pool's map lane.
void GisTiledLayer::load() {
    // One load at a time: userActed may ask again on each press, and a second request would race
    // the first for scheme and store.
    if (loading || !view()) {
        return;
    }
    loading = true;
    ++loads;
    // The worker gets copies of the address and credential and reads no member of the layer, which
    // may be deleted meanwhile. The guard is only passed on to handOver.
    const QPointer<GisTiledLayer> guard(this);
    const QString address = service;
    const GisCredential credential = account;
    WorkerPool::run(
        [guard, address, credential] {
            const QString token = GisService::requestToken(credential);
            // A credential without a token is refused: the service would not give its tiles.
            const GisTileScheme described = credential.isEmpty() || !token.isEmpty()
                                                ? GisService::describe(address, token)
                                                : GisTileScheme();
            const QString tiles = GisService::tileTemplate(address, token);
            handOver(guard, [described, tiles, address](GisTiledLayer* layer) {
                // Cleared before any of the returns below; left set, it would block every later
                // load.
                layer->loading = false;
                // The layer may have lost its view while the request ran. Its result is then
                // dropped, since store and notices both go through the view.
                if (!layer->view()) {
                    return;
                }
                if (!described.isValid()) {
                    // The earlier scheme and store are left as they were. The flag stays set until
                    // a load succeeds, so userActed can ask again.
                    layer->failed = true;
                    layer->view()->tiledFailed(layer);
                    emit layer->loadFailed();
                    return;
                }
                // A layer that stood before and comes back (a new token after failing tiles) is no new map.
                const bool first = !layer->scheme.isValid();
                layer->failed = false;
                // Replaced only after `first` was read from the old scheme; in the other order
                // `first` would always be false and layersLoaded would never be emitted.
                layer->scheme = described;
                // The store is fetched and connected once per layer. Connecting again on a reload
                // would deliver each signal twice.
                if (!layer->store) {
                    layer->store = layer->view()->tileStoreFor(address, tiles);
                    connect(layer->store, &TileStore::tileReady, layer, &GisLayer::changed);
                    connect(layer->store, &TileStore::keepsFailing, layer, &GisTiledLayer::tilesFailing);
                } else {
                    // Called for its side effect: the existing store gets the template built with
                    // the new token.
                    layer->view()->tileStoreFor(address, tiles);
                }
                // Comes before the loaded signal, so its receivers already find the view's spatial
                // reference set.
                layer->view()->tiledLoaded(layer, first);
                emit layer->loaded();
                emit layer->changed();
            });
        },
        {}, {}, WorkerPool::Lane::Map);
}

// Reached when the store reports lasting failure after the layer had loaded. Setting the flag
// makes the user's next action run load() again, which fetches a new token.
void GisTiledLayer::tilesFailing() {
    failed = true;
    if (view()) {
        view()->tiledFailed(this);
    }
    emit loadFailed();
}

// Dynamic layers --------------------------------------------------------------------------

GisDynamicLayer::GisDynamicLayer(const QString& serviceUrl, QObject* parent)
    : GisLayer(parent), service(GisService::serviceAddress(serviceUrl)) {
    // Two one-shot timers share the work. Every move restarts settle, so it fires only after a
    // pause of kSettleMs; duringMove is not restarted while it runs, so it fires in the midst of a
    // long move too.
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, [this] { fetch(true); });
    duringMove.setSingleShot(true);
    duringMove.setInterval(kDuringMoveMs);
    connect(&duringMove, &QTimer::timeout, this, [this] { fetch(false); });
}

GisDynamicLayer::~GisDynamicLayer() {
    stopFetching();
}

void GisDynamicLayer::setVisibleLayers(const QList<int>& layers) {
    // The new choice goes through the timers like a move, so several changes in quick succession
    // end in one settled request.
    shownLayers = layers;
    viewMoved();
}

void GisDynamicLayer::attached() {
    connect(view(), &GisMapView::visibleAreaChanged, this, &GisDynamicLayer::viewMoved);
    // No signal may come for a view that already stands still, so the first picture is asked for
    // here.
    viewMoved();
}

void GisDynamicLayer::viewMoved() {
    settle.start();
    if (!duringMove.isActive()) {
        duringMove.start();
    }
}

void GisDynamicLayer::stopFetching() {
    settle.stop();
    duringMove.stop();
    if (underWay) {
        // Stopping the ticket and dropping it belong together: a ticket left in underWay would
        // make the next fetch during a move return early.
        underWay->stop();
        underWay.reset();
    }
}

// `settled`: the view stopped moving, so a picture still under way is of a box
// no longer shown and is stopped. While the view moves, a picture under way is
// left to end first.
void GisDynamicLayer::fetch(bool settled) {
    GisMapView* map = view();
    // A hidden or empty view asks for nothing and starts no timer. The visibleAreaChanged from
    // showEvent or resizeEvent gets the timers going again.
    if (!map || map->width() <= 0 || map->height() <= 0 || !map->isVisible()) {
        return;
    }
    // The boxes passed during an animation are shown too briefly to be worth a request, so the
    // fetch is put off until the view rests.
    if (map->isAnimating()) {
        settle.start();
        return;
    }
    if (settled) {
        // A pending duringMove would otherwise fire right after this and ask for the same box
        // again.
        duringMove.stop();
        if (underWay) {
            underWay->stop();
        }
    } else if (underWay) {
        return;
    }
    const GisEnvelope box = map->visibleArea();
    const QString url = GisService::imageUrl(service, shownLayers, box, map->size());
    // Numbers the requests so that late results can be told apart. If request 5 is under way and a
    // settled fetch starts 6, then 5 arriving late no longer equals generation: it neither
    // replaces the picture nor clears the ticket of 6.
    const quint64 mine = ++generation;
    const QPointer<GisDynamicLayer> guard(this);
    ++fetches;
    underWay = std::make_shared<WorkTicket>();
    // Shared by the normal result and the callback given to the pool. The comparison keeps an old
    // request from dropping the ticket of the one that followed it.
    const auto finished = [mine](GisDynamicLayer* layer) {
        if (mine == layer->generation) {
            layer->underWay.reset();
        }
    };
    WorkerPool::run(
        [guard, url, box, mine, finished] {
            const HttpResponse response = HttpClient::get(GisService::encoded(url));
            // Stays null when the request fails or the body is no readable image; the hand-over
            // treats both alike.
            QImage image;
            if (response.ok) {
                image.loadFromData(response.body);
            }
            handOver(guard, [image, box, mine, finished](GisDynamicLayer* layer) {
                finished(layer);
                // Only the picture of the latest box is kept; a failed one leaves the last picture.
                if (mine != layer->generation || image.isNull()) {
                    return;
                }
                layer->picture = image;
                // Must change together with the picture: drawDynamic stretches the picture over
                // this box, which keeps an older picture in its right place while the map moves
                // on.
                layer->pictureBox = box;
                emit layer->changed();
            });
        },
        underWay, [guard, finished] { handOver(guard, finished); }, WorkerPool::Lane::Map);
}

// The view ------------------------------------------------------------------------------------

GisMapView::GisMapView(QWidget* parent) : QWidget(parent) {
    // Promises Qt that each paint covers the whole widget; paintEvent keeps this by filling the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without it Qt sends no touch events to the widget and the pinch in event() would not work.
    setAttribute(Qt::WA_AcceptTouchEvents);
    port.size = size();
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(kAnimationMs);
    animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        const QPointF centre = fromCentre + (toCentre - fromCentre) * t;
        // Resolution moves evenly in scale, as the eye sees a zoom.
        const double resolution = fromResolution * std::pow(toResolution / fromResolution, t);
        setView(centre, resolution);
    });
    // Sets the exact target, free of rounding from pow. drawTiled compares the resolution with
    // that of the level for equality, so a last-digit difference would count as scaling.
    connect(&animation, &QVariantAnimation::finished, this, [this] { setView(toCentre, toResolution); });
}

GisMapView::~GisMapView() {
    animation.stop();
    // The view owns its layers through the stack alone, as addLayer takes away their QObject
    // parent.
    qDeleteAll(stack);
}

void GisMapView::addLayer(GisLayer* layer, const QString& name) {
    // Names are unique: a layer added under a name in use deletes the old one, and the new one
    // goes to the top of the stack, not to the old place.
    if (GisLayer* old = this->layer(name)) {
        stack.removeOne(old);
        delete old;
    }
    // With a parent left in place, both that parent and the stack would delete the layer.
    layer->setParent(nullptr);
    layer->layerName = name;
    layer->mapView = this;
    stack.append(layer);
    connect(layer, &GisLayer::changed, this, qOverload<>(&QWidget::update));
    // Comes after mapView is set and the layer is in the stack: a tiled layer's load() returns at
    // once without a view, and a dynamic layer connects to it.
    layer->attached();
    update();
}

GisLayer* GisMapView::layer(const QString& name) const {
    for (GisLayer* candidate : stack) {
        if (candidate->name() == name) {
            return candidate;
        }
    }
    return nullptr;
}

void GisMapView::removeAllLayers() {
    // The stack is emptied before the layers die, so nothing that runs during their deletion can
    // walk over dangling pointers. The tile stores stay, and a layer added later for the same
    // service gets its store back.
    const QList<GisLayer*> old = std::exchange(stack, {});
    qDeleteAll(old);
    hideCallout();
    update();
}

GisViewport GisMapView::viewport() const {
    // The size is read from the widget itself, so a paint is right even if port.size has not
    // caught up yet.
    GisViewport current = port;
    current.size = size();
    return current;
}

bool GisMapView::isAnimating() const {
    return animation.state() == QAbstractAnimation::Running;
}

TileStore* GisMapView::tileStoreFor(const QString& service, const QString& tileTemplate) {
    // One store per service address, so layers of the same service share its tiles. A missing or
    // deleted store reads as null here and is made anew, as a child of the view.
    QPointer<TileStore>& store = stores[service];
    if (!store) {
        store = new TileStore(this);
    }
    // Set on every call, since a reload brings a template with a fresh token for a store that
    // already exists.
    store->setUrlTemplate(tileTemplate, service);
    return store;
}

void GisMapView::tiledFailed(GisTiledLayer* layer) {
    // Only the bottom layer counts as the base; other tiled layers report through their own
    // loadFailed.
    if (!stack.isEmpty() && stack.first() == layer) {
        emit baseLayerFailing();
    }
}

// A touch, click or wheel of the user asks a failing tiled layer again.
void GisMapView::userActed() {
    for (GisLayer* layer : std::as_const(stack)) {
        if (layer->kind() == GisLayer::Kind::Tiled) {
            auto* tiled = static_cast<GisTiledLayer*>(layer);
            if (tiled->failing() && !tiled->isLoading()) {
                tiled->load();
            }
        }
    }
}

void GisMapView::tiledLoaded(GisTiledLayer* layer, bool first) {
    const bool base = !stack.isEmpty() && stack.first() == layer;
    // A wkid of 0 gives no reference, so the present one is kept.
    if (base && layer->tileScheme().wkid != 0) {
        spatialReference = layer->tileScheme().wkid;
    }
    // A base layer that reloads after failing tiles does not announce the map a second time.
    if (base && first) {
        emit layersLoaded();
    }
}

void GisMapView::zoomToEnvelope(const GisEnvelope& envelope, int wkid, bool animated) {
    if (envelope.isEmpty()) {
        return;
    }
    // 0 means the caller names no reference and the current one stays.
    if (wkid != 0) {
        spatialReference = wkid;
    }
    moveTo(envelope.center(), GisMath::resolutionToFit(envelope, size()), animated);
}

void GisMapView::zoomToResolution(double resolution, const QPointF& around, bool animated) {
    moveTo(around, resolution, animated);
}

void GisMapView::centerAt(const QPointF& point, bool animated) {
    // During an animation the target resolution is kept. With a zoom from 8 to 2 just passing 4,
    // centring on a point still ends at 2 instead of freezing at 4.
    moveTo(point, isAnimating() ? toResolution : port.resolution, animated);
}

void GisMapView::moveTo(const QPointF& wanted, double resolution, bool animated) {
    // Tested before clamping, because std::clamp lets NaN through and an infinite value would turn
    // into a limit that looks valid.
    if (!std::isfinite(wanted.x()) || !std::isfinite(wanted.y()) || !std::isfinite(resolution)) {
        return;
    }
    const QPointF centre(std::clamp(wanted.x(), -kMaxCoordinate, kMaxCoordinate),
                         std::clamp(wanted.y(), -kMaxCoordinate, kMaxCoordinate));
    resolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    // Stopped before the targets change, so the old run cannot continue towards the new ones.
    animation.stop();
    toCentre = centre;
    toResolution = resolution;
    // An unseen map jumps straight to the target; nobody would see the frames in between.
    if (!animated || !isVisible()) {
        setView(centre, resolution);
        return;
    }
    // Starts from where the view stands now, so a move that interrupts another goes on without a
    // jump.
    fromCentre = port.center;
    fromResolution = port.resolution;
    animation.start();
}

// Does not stop a running animation, which calls this for each frame. Other callers stop it first,
// or the next frame would undo their change.
void GisMapView::setView(const QPointF& centre, double resolution) {
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !std::isfinite(resolution)) {
        return;
    }
    port.center = QPointF(std::clamp(centre.x(), -kMaxCoordinate, kMaxCoordinate),
                          std::clamp(centre.y(), -kMaxCoordinate, kMaxCoordinate));
    port.resolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    update();
    emit visibleAreaChanged();
}

void GisMapView::showCallout(const QPointF& at, bool) {
    if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
        return;
    }
    // Kept in map coordinates, so the callout travels with the map; calloutRect works out the
    // screen position anew each time.
    bubble.at = at;
    bubble.shown = true;
    update();
}

void GisMapView::hideCallout() {
    bubble.shown = false;
    update();
}

// Serves both the painting and, through calloutAccessoryRect, the hit test of a tap, so the two
// agree. A title 100 wide over a detail 60 wide, with accessory, gives a width of 100 + 20 + 38 =
// 158 and a height of 64. The result is empty while the callout is hidden.
QRectF GisMapView::calloutRect() const {
    if (!bubble.shown) {
        return {};
    }
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(bubble.title);
    const int detailWidth = QFontMetrics(bubble.detailFont).horizontalAdvance(bubble.detail);
    // The width follows the longer line.
    const double width = std::max(titleWidth, detailWidth) + 2 * kCalloutPadding +
                         (bubble.accessoryShown ? kAccessorySize + kCalloutPadding : 0);
    const double height = bubble.detail.isEmpty() ? kCalloutHeight : kCalloutDetailHeight;
    const QPointF tip = toScreen(bubble.at) - QPointF(0, kCalloutLift);
    return {tip.x() - width / 2, tip.y() - height, width, height};
}

QRectF GisMapView::calloutAccessoryRect() const {
    const QRectF box = calloutRect();
    if (box.isEmpty() || !bubble.accessoryShown) {
        return {};
    }
    // Sits 10 points in from the right edge and is centred in height, in the room calloutRect
    // added to the width for it.
    return {box.right() - kCalloutPadding - kAccessorySize, box.center().y() - kAccessorySize / 2.0,
            double(kAccessorySize), double(kAccessorySize)};
}

// Painting ---------------------------------------------------------------------------------------

void GisMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    for (GisLayer* layer : std::as_const(stack)) {
        // The opacity stays with the painter until changed, hence the reset to 1 before the
        // callout.
        painter.setOpacity(layer->opacity());
        // The kind decides the cast, so each layer class must report the kind that matches its
        // type.
        switch (layer->kind()) {
        case GisLayer::Kind::Tiled:
            drawTiled(painter, static_cast<GisTiledLayer*>(layer));
            break;
        case GisLayer::Kind::Dynamic:
            drawDynamic(painter, static_cast<GisDynamicLayer*>(layer));
            break;
        case GisLayer::Kind::Graphics:
            drawGraphics(painter, static_cast<GisGraphicsLayer*>(layer));
            break;
        }
    }
    painter.setOpacity(1);
    drawCallout(painter);
}

// Map y grows upwards and screen y downwards, so the corner with ymax becomes the top left one.
static QRectF screenRect(const GisViewport& port, const GisEnvelope& envelope) {
    return QRectF(port.toScreen({envelope.xmin, envelope.ymax}),
                  port.toScreen({envelope.xmax, envelope.ymin}));
}

void GisMapView::drawTiled(QPainter& painter, GisTiledLayer* layer) {
    if (!layer->isLoaded() || !layer->store) {
        return;
    }
    const GisViewport current = viewport();
    const GisTileScheme& scheme = layer->scheme;
    const int level = GisMath::levelFor(scheme, current.resolution);
    const QList<TileId> tiles = GisMath::tilesCovering(scheme, level, current.visibleEnvelope());
    // Painting is what drives the loading: each arriving tile emits changed, which repaints. A
    // view rendered while hidden asks for nothing.
    if (isVisible()) {
        layer->store->want(tiles);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stand-ins first, from what memory holds: for each missing tile the nearest coarser tile,
    // else the finer tiles inside it. The level's own tiles are drawn over them.
    QList<TileId> standIns;
    for (const TileId& tile : tiles) {
        if (layer->store->contains(tile)) {
            continue;
        }
        const GisEnvelope box = GisMath::tileEnvelope(scheme, tile);
        bool found = false;
        // Goes from near to far and stops at the first level with a stored tile: at level 10 it
        // tries 9, 8 and 7, at level 2 only 1 and 0.
        for (int up = level - 1; up >= std::max(0, level - kCoarserLevels) && !found; --up) {
            // An envelope shrunk to the tile's middle picks the coarser tile lying over it.
            const QPointF middle = box.center();
            for (const TileId& coarser :
                 GisMath::tilesCovering(scheme, up, {middle.x(), middle.y(), middle.x(), middle.y()})) {
                if (layer->store->contains(coarser)) {
                    found = true;
                    // Neighbouring missing tiles often share one coarser tile. Drawn twice in a
                    // translucent layer, it would show more strongly.
                    if (!standIns.contains(coarser)) {
                        standIns.append(coarser);
                    }
                }
            }
        }
        if (!found && level + 1 < scheme.resolutions.size()) {
            // Half a pixel of the finer level: at a resolution of 2 the box shrinks by 1 map unit
            // on each side. The shared edges could otherwise bring in tiles of the neighbours.
            const double inset = scheme.resolutions.at(level + 1) / 2; // keeps to the tiles inside
            for (const TileId& finer : GisMath::tilesCovering(
                     scheme, level + 1,
                     {box.xmin + inset, box.ymin + inset, box.xmax - inset, box.ymax - inset})) {
                if (layer->store->contains(finer) && !standIns.contains(finer)) {
                    standIns.append(finer);
                }
            }
        }
    }
    for (const TileId& tile : std::as_const(standIns)) {
        painter.drawImage(screenRect(current, GisMath::tileEnvelope(scheme, tile)), layer->store->tile(tile));
    }
    // Smoothing is only needed when the tiles are scaled, that is, when the view's resolution is
    // not exactly that of the level.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          current.resolution != scheme.resolutions.at(level));
    for (const TileId& tile : tiles) {
        const QImage image = layer->store->tile(tile);
        if (!image.isNull()) {
            painter.drawImage(screenRect(current, GisMath::tileEnvelope(scheme, tile)), image);
        }
    }
}

void GisMapView::drawDynamic(QPainter& painter, GisDynamicLayer* layer) {
    if (layer->picture.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is fitted to the box it was fetched for, not to the present view, so it shifts
    // and scales with the map until a newer one arrives.
    painter.drawImage(screenRect(viewport(), layer->pictureBox), layer->picture);
}

void GisMapView::drawGraphics(QPainter& painter, GisGraphicsLayer* layer) {
    const GisViewport current = viewport();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const GisGraphic& graphic : layer->graphics()) {
        if (graphic.isPoint()) {
            const QPixmap picture = ImageResource::pixmap(graphic.picture);
            const QPointF at = current.toScreen(graphic.point);
            // The picture's foot stands on the point.
            painter.drawPixmap(QPointF(at.x() - picture.width() / 2.0, at.y() - picture.height()), picture);
            continue;
        }
        QPolygonF outline;
        for (const QPointF& corner : graphic.polygon) {
            outline.append(current.toScreen(corner));
        }
        // The outline is the fill colour at two thirds of its brightness: a value of 240 becomes
        // 160.
        painter.setPen(QPen(graphic.fill.darker(150), 1.5));
        painter.setBrush(graphic.fill);
        painter.drawPolygon(outline);
    }
}

void GisMapView::drawCallout(QPainter& painter) {
    const QRectF box = calloutRect();
    if (box.isEmpty()) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // The arrow's tip lies 8 points below the box, on the vertical line through the map point.
    const QPointF tip = toScreen(bubble.at) - QPointF(0, kCalloutLift - kCalloutArrow);
    QPolygonF arrow;
    // The arrow's base reaches 1 point into the box, so that the two shapes overlap and can merge.
    arrow << QPointF(tip.x() - 8, box.bottom() - 1) << tip << QPointF(tip.x() + 8, box.bottom() - 1);
    shape.addPolygon(arrow);
    // With the odd-even rule the overlap would become a hole. Simplifying then leaves one outline
    // with no line between box and arrow.
    shape.setFillRule(Qt::WindingFill);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(30, 30, 30, 225));
    painter.drawPath(shape.simplified());
    painter.setPen(Qt::white);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QRectF text = box.adjusted(kCalloutPadding, 6, -kCalloutPadding, -6);
    if (bubble.detail.isEmpty()) {
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, bubble.title);
    } else {
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, bubble.title);
        painter.setFont(bubble.detailFont);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, bubble.detail);
    }
    const QRectF accessory = calloutAccessoryRect();
    if (!accessory.isEmpty()) {
        painter.setBrush(QColor(36, 120, 232));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(accessory);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = accessory.center();
        // Three points form an arrowhead to the right, 7 wide and 14 high.
        painter.drawPolyline(QPolygonF{c + QPointF(-3, -7), c + QPointF(4, 0), c + QPointF(-3, 7)});
    }
}

// Input ----------------------------------------------------------------------------------------------

void GisMapView::resizeEvent(QResizeEvent*) {
    port.size = size();
    // The centre and resolution stay, but a new size shows a different area, so the dynamic layers
    // need a new picture.
    emit visibleAreaChanged();
}

void GisMapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    update();                  // the paint asks for the tiles shown
    emit visibleAreaChanged(); // and the dynamic layers for their picture
}

// A map nobody sees holds no thread of the pool.
void GisMapView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    for (GisLayer* layer : std::as_const(stack)) {
        if (layer->kind() == GisLayer::Kind::Dynamic) {
            static_cast<GisDynamicLayer*>(layer)->stopFetching();
        }
    }
    for (const QPointer<TileStore>& store : std::as_const(stores)) {
        if (store) {
            // An empty wish list replaces the tiles asked for by the last paint; the next paint
            // after showing asks again.
            store->want({});
        }
    }
}

void GisMapView::pressAt(const QPointF& point) {
    // A press does not stop a running animation; only a drag or a pinch does. A tap can thus land
    // in the middle of a zoom.
    userActed();
    pressed = true;
    dragging = false;
    pressPoint = point;
    lastPoint = pressPoint;
}

void GisMapView::dragTo(const QPointF& point) {
    if (!pressed) {
        return;
    }
    if (!dragging && (point - pressPoint).manhattanLength() > kDragThreshold) {
        dragging = true;
        animation.stop();
        // A tap made before the drag must not pair with one after it to form a double tap.
        taps.forget();
    }
    if (dragging) {
        const QPointF moved = point - lastPoint;
        // The map follows the finger, so the centre goes the other way: 10 points to the right at
        // resolution 2 move it 20 map units left. The vertical sign differs because screen y
        // points down.
        setView(port.center + QPointF(-moved.x() * port.resolution, moved.y() * port.resolution),
                port.resolution);
    }
    // Follows the pointer below the threshold too, so the map starts from the latest point and
    // does not jump by the distance already covered.
    lastPoint = point;
}

void GisMapView::releaseAt(const QPointF& point, quint64 timestamp) {
    // A release without a press counts for nothing, for example after a pinch has cleared the
    // flag.
    if (!pressed) {
        return;
    }
    pressed = false;
    if (dragging) {
        dragging = false;
        return;
    }
    // Tested before the taps, so pressing the accessory neither looks up the map beneath it nor
    // counts towards a double tap.
    if (calloutAccessoryRect().contains(point)) {
        taps.forget();
        emit calloutAccessoryTapped();
        return;
    }
    // The first tap is reported at once (a lookup never waits for a second one); the second zooms in.
    if (taps.tapEndsDoubleTap(point, timestamp)) {
        // Builds on the target of a running zoom: from 8 the first double tap aims at 4, and
        // another one before it ends aims at 2, not at half of some value in between.
        const double target = (isAnimating() ? toResolution : port.resolution) / kDoubleTapStep;
        zoomHolding(toMap(point), point, target, true);
        emit doubleTapped();
        return;
    }
    emit tapped(point, toMap(point));
}

void GisMapView::zoomHolding(const QPointF& held, const QPointF& at, double resolution, bool animated) {
    // Clamped before the centre is worked out. With a centre meant for a resolution beyond the
    // limit, zooming at the limit would push the map sideways.
    resolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    // Solves for the centre that puts `held` at the screen position `at`. In a view 800 wide, with
    // at.x 600 and resolution 2, the centre lies (600 - 400) * 2 = 400 map units left of the held
    // point.
    const QPointF centre(held.x() - (at.x() - width() / 2.0) * resolution,
                         held.y() + (at.y() - height() / 2.0) * resolution);
    if (animated) {
        moveTo(centre, resolution, true);
    } else {
        animation.stop();
        setView(centre, resolution);
    }
}

void GisMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressAt(event->position());
    }
}

void GisMapView::mouseMoveEvent(QMouseEvent* event) {
    dragTo(event->position());
}

void GisMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        releaseAt(event->position(), event->timestamp());
    }
}

void GisMapView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per notch of a common wheel and less for finer devices; 60 is half a notch
    // and scales by 2^-0.5, about 0.71. A purely sideways scroll gives 0 and is ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    userActed();
    // The map point under the pointer stays under it.
    const QPointF pointer = event->position();
    // The negative exponent makes a positive turn zoom in: one notch takes 8 to 4.
    zoomHolding(toMap(pointer), pointer, port.resolution * std::pow(kWheelStep, -notches), false);
}

// One finger pans and taps as the mouse does; two pinch about their middle, which
// keeps the map point it started on under it (moving both fingers pans as well).
bool GisMapView::event(QEvent* event) {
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
                userActed();
                pinch.begin(a, b);
                // The first finger has already begun a press. Clearing it ends that pan and keeps
                // its release from being reported as a tap.
                pressed = false;
                dragging = false;
                taps.forget();
                animation.stop();
                pinchStartResolution = port.resolution;
                // Taken once, after the animation has stopped, so that the point belongs to the
                // view the pinch starts from.
                pinchHeld = toMap(pinch.startCentre());
            } else {
                // Worked out from the resolution at the start, not the last one, so rounding does
                // not add up over many updates. A start at 8 with a scale of 2 gives 4.
                zoomHolding(pinchHeld, MapPinch::middle(a, b), pinchStartResolution / pinch.scale(a, b),
                            false);
            }
        } else if (!points.isEmpty() && !pinch.active()) {
            // While a pinch is active, a single remaining finger does nothing: the map would jump
            // if it took over the pan. The pinch lasts until the touch ends.
            const QPointF at = points.first().position();
            if (event->type() == QEvent::TouchBegin) {
                pressAt(at);
            } else if (event->type() == QEvent::TouchUpdate) {
                dragTo(at);
            } else {
                releaseAt(at, touch->timestamp());
            }
        }
        // Runs after releaseAt, which still needs the pressed and dragging flags to tell a tap
        // from a drag.
        if (event->type() == QEvent::TouchEnd) {
            pinch.end();
            pressed = false;
            dragging = false;
        }
        // Qt sends the updates and the end of a touch only to a widget that accepted its begin;
        // refused touches may also come back as mouse events.
        event->accept();
        return true;
    }
    // The system took the touch away, so the state is cleared without releaseAt and no tap is
    // reported.
    case QEvent::TouchCancel:
        pinch.end();
        pressed = false;
        dragging = false;
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}
