#pragma once

#include "platform/map/MapTouch.h"
#include "platform/map/TileMath.h"

#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class TileStore;

// A point marker of the street map, with the text of its bubble.
struct MapAnnotation {
    int id = 0;
    GeoCoordinate coordinate;
    QString title;
    QString subtitle;
};

// The online street map: 256-pixel Web-Mercator tiles of the configured service
// (through a TileStore, which may be shared with other map views), point
// markers whose bubbles show a title and a subtitle, and the user's position as
// a dot. Dragging (mouse or one finger) pans, the wheel and a pinch zoom about
// the pointer. A tap on a marker opens its bubble, a tap on a bubble and a tap
// on the map's blank ground are reported, as is a press held still for
// kLongPressMs.
//
// A hidden view fetches nothing: hiding it stops its tile fetches, showing it
// asks for the tiles it shows again.
//
// The user's position comes from PositionSource while the view shows it; with
// tracking "follow" the map centres on every fix that arrives.
class StreetMapView : public QWidget {
    Q_OBJECT
public:
    enum class TrackingMode { None, Follow };

    static constexpr int kLongPressMs = 500; // a press held this long without moving
    static constexpr int kDragThreshold = 8; // points a press may move and still be a tap
    static constexpr int kPositionPollMs = 250;

    // Draws the tiles of `store` (one of its own when null).
    explicit StreetMapView(QWidget* parent = nullptr, TileStore* store = nullptr);
    ~StreetMapView() override;

    TileStore* tileStore() const { return tiles; }

    GeoCoordinate centerCoordinate() const { return centre; }
    void setCenterCoordinate(const GeoCoordinate& coordinate);
    double zoomLevel() const { return zoom; }
    void setZoomLevel(double level);
    // Centres the region and takes the closest zoom at which its spans (degrees) fit.
    void setRegion(const GeoCoordinate& centre, double latitudeSpan, double longitudeSpan);

    // Markers. Ids are never reused while the view lives.
    int addAnnotation(const GeoCoordinate& coordinate, const QString& title, const QString& subtitle = {});
    void removeAllAnnotations();
    QList<MapAnnotation> annotations() const { return markers; }
    std::optional<MapAnnotation> annotation(int id) const;
    // Opens the marker's bubble (one at a time); an unknown id closes it.
    void selectAnnotation(int id);
    int selectedAnnotation() const { return selected; }

    void setShowsUserLocation(bool shows);
    bool showsUserLocation() const { return showsUser; }
    void setUserTrackingMode(TrackingMode mode);
    TrackingMode userTrackingMode() const { return tracking; }
    // The last fix shown, none before the first.
    std::optional<GeoCoordinate> userLocation() const { return user; }

    // The view point of a coordinate and back, at the current centre and zoom.
    QPointF pointForCoordinate(const GeoCoordinate& coordinate) const;
    GeoCoordinate coordinateForPoint(const QPointF& point) const;
    // The open bubble's outline as last painted (empty when none is open).
    QPainterPath calloutShape() const { return calloutPath; }
    // The tiles the view shows now, most central first.
    QList<TileId> visibleTiles() const;

signals:
    void userLocationUpdated(const GeoCoordinate& coordinate);
    // The view stopped showing the user's position.
    void locatingStopped();
    void longPressed(const GeoCoordinate& coordinate);
    void blankTapped(const GeoCoordinate& coordinate);
    void calloutTapped(int annotationId);
    void regionChanged();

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
    void viewChanged();
    void pressAt(const QPointF& point);
    void moveTo(const QPointF& point);
    void releaseAt(const QPointF& point);
    void tapAt(const QPointF& point);
    void zoomAbout(const QPointF& point, double level);
    void pollPosition();
    QPointF worldTopLeft(int level, double scale) const;
    void drawTiles(QPainter& painter);
    void drawUser(QPainter& painter);
    void drawMarkers(QPainter& painter);
    void drawCallout(QPainter& painter, const MapAnnotation& marker, const QPointF& pin);

    TileStore* tiles = nullptr;
    GeoCoordinate centre{32.0603, 118.7969};
    double zoom = 13;
    QList<MapAnnotation> markers;
    int nextId = 1;
    int selected = 0;
    QPainterPath calloutPath;
    QList<QPair<int, QRectF>> pinRects; // as last painted

    bool showsUser = false;
    TrackingMode tracking = TrackingMode::None;
    std::optional<GeoCoordinate> user;
    qint64 lastFix = -1; // arrival of the last fix taken, on the monotonic clock
    QTimer positionPoll;

    // The press under way.
    bool pressed = false;
    bool dragging = false;
    bool longPressFired = false;
    QPointF pressPoint;
    QPointF lastPoint;
    QTimer longPress;
    // The pinch under way.
    MapPinch pinch;
    double pinchStartZoom = 0;
};
