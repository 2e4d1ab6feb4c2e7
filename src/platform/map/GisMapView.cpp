#include "platform/map/GisMapView.h"

#include "platform/HandOver.h"
#include "platform/HttpClient.h"
#include "platform/ImageResource.h"
#include "platform/map/TileStore.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor kGround(238, 236, 231);
constexpr double kMinResolution = 0.05; // map units per point
constexpr double kMaxResolution = 1e5;
constexpr double kWheelStep = 2.0;       // one notch halves or doubles the resolution
constexpr int kCalloutHeight = 44;       // points, title alone
constexpr int kCalloutDetailHeight = 64; // points, title and detail
constexpr int kAccessorySize = 28;       // points
constexpr int kCalloutPadding = 10;      // points
constexpr int kCalloutLift = 40;         // points between the point and the callout: a marker stands there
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
    graphic.point = feature.envelope().center();
    return graphic;
}

void GisLayer::setOpacity(double value) {
    alpha = std::clamp(value, 0.0, 1.0);
    emit changed();
}

// Tiled layers ---------------------------------------------------------------------------

GisTiledLayer::GisTiledLayer(const QString& serviceUrl, const GisCredential& credential, QObject* parent)
    : GisLayer(parent), service(GisService::serviceAddress(serviceUrl)), account(credential) {}

void GisTiledLayer::attached() {
    const QPointer<GisTiledLayer> guard(this);
    const QString address = service;
    const GisCredential credential = account;
    startWorker([guard, address, credential] {
        const QString token = GisService::requestToken(credential);
        const GisTileScheme described = GisService::describe(address, token);
        const QString tiles = GisService::tileTemplate(address, token);
        handOver(guard, [described, tiles](GisTiledLayer* layer) {
            if (!described.isValid() || !layer->view()) {
                return;
            }
            layer->scheme = described;
            layer->store = layer->view()->tileStoreFor(tiles);
            connect(layer->store, &TileStore::tileReady, layer, &GisLayer::changed);
            layer->view()->tiledLoaded(layer);
            emit layer->loaded();
            emit layer->changed();
        });
    });
}

// Dynamic layers --------------------------------------------------------------------------

GisDynamicLayer::GisDynamicLayer(const QString& serviceUrl, QObject* parent)
    : GisLayer(parent), service(GisService::serviceAddress(serviceUrl)) {
    settle.setSingleShot(true);
    settle.setInterval(kSettleMs);
    connect(&settle, &QTimer::timeout, this, &GisDynamicLayer::fetch);
}

void GisDynamicLayer::setVisibleLayers(const QList<int>& layers) {
    shownLayers = layers;
    viewMoved();
}

void GisDynamicLayer::attached() {
    connect(view(), &GisMapView::visibleAreaChanged, this, &GisDynamicLayer::viewMoved);
    viewMoved();
}

void GisDynamicLayer::viewMoved() {
    settle.start();
}

void GisDynamicLayer::fetch() {
    GisMapView* map = view();
    if (!map || map->width() <= 0 || map->height() <= 0) {
        return;
    }
    if (map->isAnimating()) {
        settle.start();
        return;
    }
    const GisEnvelope box = map->visibleArea();
    const QString url = GisService::imageUrl(service, shownLayers, box, map->size());
    const quint64 mine = ++generation;
    const QPointer<GisDynamicLayer> guard(this);
    ++fetches;
    startWorker([guard, url, box, mine] {
        const HttpResponse response = HttpClient::get(GisService::encoded(url));
        QImage image;
        if (response.ok) {
            image.loadFromData(response.body);
        }
        handOver(guard, [image, box, mine](GisDynamicLayer* layer) {
            // Only the picture of the latest box is kept; a failed one leaves the last picture.
            if (mine != layer->generation || image.isNull()) {
                return;
            }
            layer->picture = image;
            layer->pictureBox = box;
            emit layer->changed();
        });
    });
}

// The view ------------------------------------------------------------------------------------

GisMapView::GisMapView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    connect(&animation, &QVariantAnimation::finished, this, [this] { setView(toCentre, toResolution); });
}

GisMapView::~GisMapView() {
    animation.stop();
    qDeleteAll(stack);
}

void GisMapView::addLayer(GisLayer* layer, const QString& name) {
    if (GisLayer* old = this->layer(name)) {
        stack.removeOne(old);
        delete old;
    }
    layer->setParent(nullptr);
    layer->layerName = name;
    layer->mapView = this;
    stack.append(layer);
    connect(layer, &GisLayer::changed, this, qOverload<>(&QWidget::update));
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
    const QList<GisLayer*> old = std::exchange(stack, {});
    qDeleteAll(old);
    hideCallout();
    update();
}

GisViewport GisMapView::viewport() const {
    GisViewport current = port;
    current.size = size();
    return current;
}

bool GisMapView::isAnimating() const {
    return animation.state() == QAbstractAnimation::Running;
}

TileStore* GisMapView::tileStoreFor(const QString& tileTemplate) {
    QPointer<TileStore>& store = stores[tileTemplate];
    if (!store) {
        store = new TileStore(this);
        store->setUrlTemplate(tileTemplate);
    }
    return store;
}

void GisMapView::tiledLoaded(GisTiledLayer* layer) {
    const bool base = !stack.isEmpty() && stack.first() == layer;
    if (base && layer->tileScheme().wkid != 0) {
        spatialReference = layer->tileScheme().wkid;
    }
    if (base) {
        emit layersLoaded();
    }
}

void GisMapView::zoomToEnvelope(const GisEnvelope& envelope, int wkid, bool animated) {
    if (envelope.isEmpty()) {
        return;
    }
    if (wkid != 0) {
        spatialReference = wkid;
    }
    moveTo(envelope.center(), GisMath::resolutionToFit(envelope, size()), animated);
}

void GisMapView::zoomToResolution(double resolution, const QPointF& around, bool animated) {
    moveTo(around, resolution, animated);
}

void GisMapView::centerAt(const QPointF& point, bool animated) {
    moveTo(point, isAnimating() ? toResolution : port.resolution, animated);
}

void GisMapView::moveTo(const QPointF& centre, double resolution, bool animated) {
    resolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    animation.stop();
    toCentre = centre;
    toResolution = resolution;
    if (!animated || !isVisible()) {
        setView(centre, resolution);
        return;
    }
    fromCentre = port.center;
    fromResolution = port.resolution;
    animation.start();
}

void GisMapView::setView(const QPointF& centre, double resolution) {
    port.center = centre;
    port.resolution = resolution;
    update();
    emit visibleAreaChanged();
}

void GisMapView::showCallout(const QPointF& at, bool) {
    bubble.at = at;
    bubble.shown = true;
    update();
}

void GisMapView::hideCallout() {
    bubble.shown = false;
    update();
}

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
    return {box.right() - kCalloutPadding - kAccessorySize, box.center().y() - kAccessorySize / 2.0,
            double(kAccessorySize), double(kAccessorySize)};
}

// Painting ---------------------------------------------------------------------------------------

void GisMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    for (GisLayer* layer : std::as_const(stack)) {
        painter.setOpacity(layer->opacity());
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
    layer->store->want(tiles);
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
    const QPointF tip = toScreen(bubble.at) - QPointF(0, kCalloutLift - kCalloutArrow);
    QPolygonF arrow;
    arrow << QPointF(tip.x() - 8, box.bottom() - 1) << tip << QPointF(tip.x() + 8, box.bottom() - 1);
    shape.addPolygon(arrow);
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
        painter.drawPolyline(QPolygonF{c + QPointF(-3, -7), c + QPointF(4, 0), c + QPointF(-3, 7)});
    }
}

// Input ----------------------------------------------------------------------------------------------

void GisMapView::resizeEvent(QResizeEvent*) {
    port.size = size();
    emit visibleAreaChanged();
}

void GisMapView::mousePressEvent(QMouseEvent* event) {
    pressed = true;
    dragging = false;
    pressPoint = event->position();
    lastPoint = pressPoint;
}

void GisMapView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed) {
        return;
    }
    const QPointF point = event->position();
    if (!dragging && (point - pressPoint).manhattanLength() > kDragThreshold) {
        dragging = true;
        animation.stop();
    }
    if (dragging) {
        const QPointF moved = point - lastPoint;
        setView(port.center + QPointF(-moved.x() * port.resolution, moved.y() * port.resolution),
                port.resolution);
    }
    lastPoint = point;
}

void GisMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed) {
        return;
    }
    pressed = false;
    if (dragging) {
        dragging = false;
        return;
    }
    const QPointF point = event->position();
    if (calloutAccessoryRect().contains(point)) {
        emit calloutAccessoryTapped();
        return;
    }
    emit tapped(point, toMap(point));
}

void GisMapView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    const QPointF pointer = event->position();
    const QPointF under = toMap(pointer);
    const double resolution =
        std::clamp(port.resolution * std::pow(kWheelStep, -notches), kMinResolution, kMaxResolution);
    // The map point under the pointer stays under it.
    GisViewport next = viewport();
    next.resolution = resolution;
    next.center = under;
    const QPointF drift = next.toScreen(under) - pointer;
    animation.stop();
    setView(under + QPointF(drift.x() * resolution, -drift.y() * resolution), resolution);
}
