#pragma once

#include "platform/map/GisMath.h"
#include "platform/map/GisService.h"
#include "platform/map/MapTouch.h"
#include "platform/map/TileStore.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPolygonF>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class GisMapView;

// Something drawn on a graphics layer: a point with a picture, or an outline
// filled with a colour, with the attributes of the feature it shows.
struct GisGraphic {
    QPointF point;     // a point graphic's place, in map units
    QPolygonF polygon; // an outline, in map units; empty for a point
    QString picture;   // a point's picture (an image name)
    QColor fill;       // an outline's fill
    QJsonObject attributes;

    static GisGraphic marker(const QPointF& at, const QString& picture);
    static GisGraphic feature(const GisFeature& feature, const QColor& fill);
    bool isPoint() const { return polygon.isEmpty(); }
};

// A layer of a GisMapView. The view draws its layers in the order they were
// added, each at its opacity.
class GisLayer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Tiled, Dynamic, Graphics };
    virtual Kind kind() const = 0;
    QString name() const { return layerName; }
    double opacity() const { return alpha; }
    void setOpacity(double value);

signals:
    void changed();

protected:
    explicit GisLayer(QObject* parent = nullptr) : QObject(parent) {}
    // Called once the layer lies in a view.
    virtual void attached() {}
    GisMapView* view() const { return mapView; }

private:
    friend class GisMapView;
    QString layerName;
    double alpha = 1;
    QPointer<GisMapView> mapView;
};

// A tiled map service: asks a token for its credential (when it has one) and the
// service's tile layout, then draws the service's tiles through a TileStore the
// view keeps per service, so a layer made again for the same service finds its
// tiles in memory and on disk. A layer whose token or layout did not come, or
// whose tiles keep failing, is failing(): the view asks again at the user's
// next touch (a new token for an expired one).
class GisTiledLayer : public GisLayer {
    Q_OBJECT
public:
    GisTiledLayer(const QString& serviceUrl, const GisCredential& credential, QObject* parent = nullptr);
    Kind kind() const override { return Kind::Tiled; }
    QString serviceUrl() const { return service; }
    GisCredential credential() const { return account; }
    bool isLoaded() const { return scheme.isValid(); }
    bool isLoading() const { return loading; }
    bool failing() const { return failed; }
    int loadCount() const { return loads; }
    GisTileScheme tileScheme() const { return scheme; }
    TileStore* tileStore() const { return store; }

signals:
    void loaded();
    // The token or the layout did not come, or the tiles keep failing.
    void loadFailed();

protected:
    void attached() override;

private:
    friend class GisMapView;
    void load();
    void tilesFailing();

    QString service;
    GisCredential account;
    GisTileScheme scheme;
    QPointer<TileStore> store;
    bool loading = false;
    bool failed = false;
    int loads = 0;
};

// A dynamic map service: one picture of the visible area, asked again a moment
// after the view stopped moving, and every kDuringMoveMs while it keeps moving;
// the last picture is drawn, moved and scaled, meanwhile. One picture is asked
// for at a time, in the worker pool's map lane; the picture asked for once the
// view settled stops one still under way. A hidden view asks for none.
class GisDynamicLayer : public GisLayer {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 200;
    static constexpr int kDuringMoveMs = 600;

    explicit GisDynamicLayer(const QString& serviceUrl, QObject* parent = nullptr);
    ~GisDynamicLayer() override;
    Kind kind() const override { return Kind::Dynamic; }
    QString serviceUrl() const { return service; }
    QList<int> visibleLayers() const { return shownLayers; }
    void setVisibleLayers(const QList<int>& layers);
    QImage image() const { return picture; }
    GisEnvelope imageEnvelope() const { return pictureBox; }
    int fetchCount() const { return fetches; }

protected:
    void attached() override;

private:
    friend class GisMapView;
    void viewMoved();
    void fetch(bool settled);
    void stopFetching();

    QString service;
    QList<int> shownLayers;
    QImage picture;
    GisEnvelope pictureBox;
    QTimer settle;
    QTimer duringMove;
    Ticket underWay; // the picture being fetched, none when no fetch runs
    quint64 generation = 0;
    int fetches = 0;
};

class GisGraphicsLayer : public GisLayer {
    Q_OBJECT
public:
    explicit GisGraphicsLayer(QObject* parent = nullptr) : GisLayer(parent) {}
    Kind kind() const override { return Kind::Graphics; }
    QList<GisGraphic> graphics() const { return items; }
    void addGraphic(const GisGraphic& graphic) { items.append(graphic); }
    void removeAllGraphics() { items.clear(); }
    // Draws the graphics as they are now.
    void refresh() { emit changed(); }

private:
    QList<GisGraphic> items;
};

// The callout: a title, a detail line and an accessory button, above a map point.
struct GisCallout {
    QString title;
    QString detail;
    bool accessoryShown = false;
    QFont detailFont;
    QPointF at; // map units
    bool shown = false;
};

// A map in projected map units: tiled, dynamic and graphics layers, a callout,
// drag (mouse or one finger) to pan, the wheel and a two-finger pinch to zoom
// about the pointer or the fingers' middle, a double tap to zoom in one level
// (half the resolution) about the tap, a tap reported with its screen and map
// point (the first tap of a double tap too, at once). The spatial reference is
// the first tiled layer's, or the one last zoomed to. Zooms and centring may be
// animated; a centre or resolution that is not a finite number is ignored, and
// centres are held within kMaxCoordinate.
//
// Tiles missing at the level drawn are stood in for by the tiles of a coarser
// or finer level still in memory, so a pan or a zoom never shows bare ground
// where the map was. A hidden view fetches nothing.
//
// When the base layer (the first tiled layer) cannot load or its tiles keep
// failing, baseLayerFailing() says so; the user's next touch, click or wheel
// asks a failing tiled layer again. layersLoaded() is told once per base
// layer, when it first stands: a layer that comes back after failing changes
// nothing of the view.
class GisMapView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 300;
    static constexpr int kDragThreshold = 8;       // points a press may move and still be a tap
    static constexpr double kMaxCoordinate = 1e9;  // map units from the origin a centre may lie
    static constexpr double kMinResolution = 0.05; // map units per point
    static constexpr double kMaxResolution = 1e5;

    explicit GisMapView(QWidget* parent = nullptr);
    ~GisMapView() override;

    // Takes the layer; a layer already under that name goes first.
    void addLayer(GisLayer* layer, const QString& name);
    GisLayer* layer(const QString& name) const;
    QList<GisLayer*> layers() const { return stack; }
    void removeAllLayers();

    int wkid() const { return spatialReference; }
    QPointF center() const { return port.center; }
    double resolution() const { return port.resolution; }
    GisViewport viewport() const;
    GisEnvelope visibleArea() const { return viewport().visibleEnvelope(); }
    QPointF toScreen(const QPointF& map) const { return viewport().toScreen(map); }
    QPointF toMap(const QPointF& screen) const { return viewport().toMap(screen); }
    bool isAnimating() const;

    void zoomToEnvelope(const GisEnvelope& envelope, int wkid, bool animated);
    void zoomToResolution(double resolution, const QPointF& around, bool animated);
    void centerAt(const QPointF& point, bool animated);

    GisCallout& callout() { return bubble; }
    void showCallout(const QPointF& at, bool animated);
    void hideCallout();
    // Where the accessory button is drawn now, in view points; empty when none is.
    QRectF calloutAccessoryRect() const;
    // The tile stores the view keeps, one per tiled service: a reload of the
    // service with a new token finds its tiles again.
    TileStore* tileStoreFor(const QString& service, const QString& tileTemplate);

signals:
    void tapped(const QPointF& screen, const QPointF& map);
    // The tap reported last was the first of a double tap, whose second tap zoomed the map.
    void doubleTapped();
    void calloutAccessoryTapped();
    // The base layer (the first tiled layer) has loaded its description, for the first time.
    void layersLoaded();
    // The base layer's token or description did not come, or its tiles keep failing.
    void baseLayerFailing();
    void visibleAreaChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class GisTiledLayer;
    void tiledLoaded(GisTiledLayer* layer, bool first);
    void tiledFailed(GisTiledLayer* layer);
    void userActed();
    void pressAt(const QPointF& point);
    void dragTo(const QPointF& point);
    void releaseAt(const QPointF& point, quint64 timestamp);
    // Zooms to `resolution` keeping the map point `held` at the view point `at`.
    void zoomHolding(const QPointF& held, const QPointF& at, double resolution, bool animated);
    void moveTo(const QPointF& centre, double resolution, bool animated);
    void setView(const QPointF& centre, double resolution);
    void drawTiled(QPainter& painter, GisTiledLayer* layer);
    void drawDynamic(QPainter& painter, GisDynamicLayer* layer);
    void drawGraphics(QPainter& painter, GisGraphicsLayer* layer);
    void drawCallout(QPainter& painter);
    QRectF calloutRect() const;

    QList<GisLayer*> stack;
    QHash<QString, QPointer<TileStore>> stores;
    int spatialReference = 0;
    GisViewport port;
    GisCallout bubble;
    QVariantAnimation animation;
    QPointF fromCentre;
    QPointF toCentre;
    double fromResolution = 1;
    double toResolution = 1;
    bool pressed = false;
    bool dragging = false;
    QPointF pressPoint;
    QPointF lastPoint;
    MapTaps taps;
    MapPinch pinch;
    double pinchStartResolution = 1;
    QPointF pinchHeld; // the map point under the fingers' middle when the pinch began
};
