#pragma once

#include "platform/map/GisMapView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

class MapViewController;
class Popover;
class QPushButton;
class TableView;

// The grid layer of the map screen: the GIS map of the user's city with the
// operator's grids over it, the user's position on it, and the grid lookups
// (a tap, the position, the user's grids in the slide-out menu, a name search)
// that open a grid's figures in a popover, from which the grid's own manager
// opens the grid card.
//
// Each switch to the layer loads it anew: the map description of the user's
// local network (for a province-level user, of the network the position lies
// in), the map's layers in place of the last load's, the user's grids.
class GridGisLayer : public QObject {
    Q_OBJECT
public:
    static constexpr double kFocusResolution = 2.0; // map units per point about a found grid or the user
    static constexpr int kPositionPollMs = 250;
    static constexpr int kFigureRows = 9;
    static inline const QString kProvinceLatnId = QStringLiteral("8");
    static inline const QString kFixedTransformLatnId = QStringLiteral("250");
    static inline const QString kNoticeLatnId = QStringLiteral("516"); // the network told when its map comes

    explicit GridGisLayer(MapViewController* screen);
    ~GridGisLayer() override;

    // The map point of a position in the local network with the fixed transform.
    static QPointF lonLat2Mercator(float longitude, float latitude);
    // `value` rounded to single precision, also where an optimiser would keep it wider.
    static float singlePrecision(double value);
    // A grid's figures row, from the figures record; blank while no grid is chosen.
    static QString figureRow(int row, const QJsonObject& figures, bool gridChosen);

    // The switch to the grid layer.
    void load();
    // The GPS button while the grid layer shows, and the map's layers having loaded.
    void askPosition();
    // A fix of the position (longitude, latitude as the device gives them).
    void positionArrived(float longitude, float latitude);
    // The search bar's search.
    void searchGrids();
    // Stops the lookups under way (identify, find, the figures): the screen is going.
    void stopLookups();

    // The tables the layer fills: the figures (50001), the name search (50002), the user's grids (50003).
    int rowCount(int tag) const;
    QString rowText(int tag, int row) const;
    void rowSelected(int tag, int row);

    GisMapView* mapView() const { return gis; }

    // State the screen's tests read.
    bool isLoad = false;
    QString proviceID;
    QJsonArray jsonArrayTemp;
    QString fristLayer, twiceLayer, thridLayer, gridLayer;
    int WKID = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    QString isgps;
    QPointF mappoint1;
    QPointF screenpoint;
    QStringList myGridArray, searchArray;
    QList<GisEnvelope> myGridPoint, searchPoint;
    QList<GisFeature> gridArray, array;
    bool isMyGrid = false;
    QJsonObject dictionary;
    QString requestTag;
    QJsonObject griddic;
    QPointer<GisDynamicLayer> dynamicLayer;
    QPointer<GisGraphicsLayer> graphicsLayerTwo;
    QPointer<GisGraphicsLayer> graphicsLayer;
    QPointer<TableView> table; // the figures, tag 50001
    QPointer<QWidget> viewC;
    QPointer<QPushButton> moreButton;
    QPointer<Popover> popover;
    bool locating() const { return positionPoll.isActive(); }

private:
    void dataOnLoad(bool withPosition, float longitude, float latitude);
    void endLoading(const QJsonArray& reply, bool failed);
    void buildLayers();
    void markPosition(const QPointF& point);
    void mapTapped(const QPointF& screenPoint, const QPointF& mapPoint);
    void tapSettled();
    void showTap();
    void identifyAt(const QPointF& point);
    void sendIdentify(const QPointF& point, bool forTap);
    void dropIdentify();
    void identifyResults(const GisTaskResult& answer);
    void findMyGrids();
    void findResults(const GisTaskResult& answer, bool myGrids, int markedBefore);
    void accessoryStep(const GisFeature& feature);
    void dataOnBusinessInformation(const QString& gridId);
    void enddataOnBusinessInformation(const QJsonValue& reply);
    void moreInfo();
    void makeFiguresPopover();
    void dropPopover();
    void presentFigures(const QRectF& anchor, bool arrowRight);
    void pollPosition();
    void stopLocating();
    void lookupFailed();
    QList<int> gridLayerIds() const;
    GisEnvelope cityExtent() const { return {xmin, ymin, xmax, ymax}; }

    MapViewController* screen;
    GisMapView* gis = nullptr;
    QTimer positionPoll;
    GisFeature calloutFeature;
    bool haveCalloutFeature = false;
    QPointer<QWidget> anchor;
    // The tap whose identify is under way or answered, while a second tap may still make it a double tap.
    QTimer doubleTapWait;
    bool tapPending = false;
    std::optional<GisTaskResult> tapAnswer;
    QPointF tapScreenPoint;
    QPointF tapMapPoint;
    // Position markers placed so far; a find reads it as it leaves (see findResults).
    int positionsMarked = 0;
};
