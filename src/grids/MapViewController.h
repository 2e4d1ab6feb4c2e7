#pragma once

#include "platform/TableView.h"
#include "platform/map/PlaceClient.h"
#include "platform/map/TileMath.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class GridGisLayer;
class GridViewController;
class Popover;
class QLabel;
class QLineEdit;
class QPushButton;
class Request;
class StreetMapView;

// The map screen of the shell's near tab: the street map over the GIS map area
// (one shown at a time), the search, menu, GPS and layer buttons, the popovers
// with their tables, the slide-out menu of the user's grids and the grid card
// that rises over the map when a grid is found. The shell creates it once,
// places it and then calls initWithBaiduMap(); hiding and showing it again
// keeps its state.
//
// On the street map the user sees where they are and the address there, finds
// places of a city page by page, marks any point by a long press or a tap, and
// a tap on a marker's bubble asks the GIS interface server for the grid at that
// point (the point corrected first), opening the grid's card when the grid
// belongs to the user's own local network.
class MapViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    // Table tags.
    static constexpr int kFiguresTable = 50001;
    static constexpr int kGridSearchTable = 50002;
    static constexpr int kMyGridTable = 50003;
    static constexpr int kLayerTable = 50004;
    static constexpr int kCityTable = 50005;
    static constexpr int kPlaceTable = 50006;

    explicit MapViewController(QWidget* parent = nullptr);
    ~MapViewController() override;

    // The set-up after the shell framed the view: the city button, the street map, the two map buttons.
    void initWithBaiduMap();
    int mapBuildCount() const { return built; }

    // The two requests of the bubble road, for the stored point.
    static Request correctionRequest(float longitude, float latitude);
    static Request gridRequest(float longitude, float latitude);

    // From the screen layout.
    QWidget* mapView = nullptr; // the GIS map's area
    QPushButton* searchButton = nullptr;
    QPushButton* menuButton = nullptr;
    QWidget* menuView = nullptr;
    TableView* myGridTable = nullptr;
    QWidget* searchView = nullptr;
    QLineEdit* searchbar = nullptr;
    TableView* searchTable = nullptr;
    QWidget* baidusearchbar = nullptr;
    QPushButton* choicePoistion = nullptr;
    QLineEdit* searchbaiducontent = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* nextButton = nullptr;
    TableView* baidutable = nullptr;
    QPushButton* back = nullptr;
    QWidget* viewPrompt = nullptr;
    QLabel* cityNoticeLabel = nullptr;

    // Made by the screen.
    StreetMapView* baidumapView = nullptr;
    PlaceClient* placeSearch = nullptr; // the street map's search object
    QPushButton* gpsbutton = nullptr;
    QPushButton* gridButton = nullptr;
    QStringList latnName;
    QStringList latnID;
    QPointer<TableView> layerTable;
    QPointer<Popover> popover;
    QPointer<QWidget> viewC;
    QPointer<GridViewController> gridView;
    GridGisLayer* gisLayer = nullptr; // the grid layer, made at the first switch to it
    bool isAddLayer = false;
    bool isExpansion = false;

    // The street map's point and place lists.
    float baidulat = 0;
    float baidulon = 0;
    QStringList baidusearchArray;
    QList<Place> baidusearchcoordinateArray;
    QList<int> baidusearchcoordinatePointArray; // marker ids
    int curPage = 0;
    int searchIndex = 1;
    int searchIndexNum = 0;

    // Table data source.
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;

public slots:
    void search();
    void menu();
    void addgridLayer();
    void gpslocation();
    // The city button of the place-search panel.
    void choicePoistionPressed();
    void popupdissmiss();
    void onClickOk();
    void onClickNextPage();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    friend class GridGisLayer;
    void buildLayout();
    void makeStreetMap();
    void makeMapButtons();

    // The bubble road.
    void dataOnLoadXY();
    void enddataOnLoadXY(const QJsonArray& reply);
    void dataOnLoadGrid(const QJsonObject& correction);
    void enddataOnLoadGrid(const QJsonArray& reply);

    // Street-map call-backs.
    void didUpdateUserLocation(const GeoCoordinate& coordinate);
    void onGetAddrResult(const AddressResult& result);
    void markPoint(const GeoCoordinate& coordinate);
    void onGetPoiResult(const PlaceSearchResult& result);
    void clearPlaces();
    void calloutTapped(int annotationId);
    void startTracking();

    void tableSelected(TableView* table, int row);
    void switchLayer();
    void chooseCity(int row);
    TableView* cityChooser() const;
    void choosePlace(int row);
    void slideMenuIn();
    void showDialogButton(QWidget* view, const QRect& rect, int x, int y);
    void openGridCard(const QString& gridId, const QString& gridName);
    void removeGridCard();
    void takeBackPanels();
    void presentPopover(QWidget* content, const QSize& size, QWidget* from);
    void refuseSearch();

    int built = 0;
};
