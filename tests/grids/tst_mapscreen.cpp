#include "Finger.h"
#include "MapRoutes.h"
#include "TestEnvironment.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridGisLayer.h"
#include "grids/GridViewController.h"
#include "grids/MapViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "platform/WorkerPool.h"
#include "platform/map/StreetMapView.h"
#include "platform/map/TileStore.h"
#include "widgets/tables/MessageStrip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
const GeoCoordinate kXinjiekou{32.0416, 118.7784};
// The point as the requests write it: single precision, six decimals.
const QByteArray kCorrectionQuery =
    "token=9F4A6E02B7D135C8F06E9A3B417C2D5E&lngx=118.778397&lngy=32.041599&type=2";
const QByteArray kGridQuery = "token=9F4A6E02B7D135C8F06E9A3B417C2D5E&lonlat=118.778397,32.041599&type=1";
const QString kOwnGridId = QStringLiteral("1084277"); // the sample server's grid at that point
const QColor kGround(232, 228, 220);                  // the map where no tile is
// The first fix and its address, and a request the sample server received: slow to come on a busy machine.
constexpr int kAnswerMs = 15000;
} // namespace

class TestMapScreen : public QObject {
    Q_OBJECT
private:
    TestEnvironment env;
    std::unique_ptr<QWidget> host;
    QPointer<MapViewController> map;
    // The short stall limit of the tests would cut off an answer the sample server is slow to give on a
    // busy machine (the fix's address, a place search) and fail the test for it; no test here needs a
    // silent route told sooner than the application's own limit tells it.
    std::shared_ptr<void> ownStallLimit;

    QByteArray sent(const QString& route, int n = 0) const {
        const QByteArray query = env.query(route, n);
        const int suffix = query.indexOf("&queryAreaId=");
        return suffix < 0 ? query : query.left(suffix);
    }
    static QString lastAlert() {
        const QList<AlertPresenter::Record> shown = AlertPresenter::history();
        return shown.isEmpty() ? QString() : shown.last().message;
    }
    StreetMapView* street() const { return map->baidumapView; }

    // The screen as the shell makes it; it returns once the first fix of the
    // replayed position has been marked with its address.
    void openMap() {
        map = new MapViewController(host.get());
        map->setGeometry(70, 50, 954, 698);
        map->show();
        map->initWithBaiduMap();
        QTRY_VERIFY_WITH_TIMEOUT(!street()->showsUserLocation(), kAnswerMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            street()->annotations().size() == 1 &&
                street()->annotations().first().title.startsWith(QStringLiteral("南京市")),
            kAnswerMs);
        env.server().clearRequests();
        AlertPresenter::clearHistory();
    }
    // A finger held on the point of `coordinate` (brought to the map's centre) until the press is a
    // long one and the point's address is asked for; then lifted.
    void longPressAt(const GeoCoordinate& coordinate) {
        street()->setCenterCoordinate(coordinate);
        const QPoint centre(street()->width() / 2, street()->height() / 2);
        const qsizetype asked = env.server().requests("geocode/reverse").size();
        Finger::press(street(), centre);
        QTRY_COMPARE(env.server().requests("geocode/reverse").size(), asked + 1);
        Finger::release(street(), centre);
    }
    // Marks a point with a long press and waits for its address marker.
    void markXinjiekou() {
        longPressAt(kXinjiekou);
        QCOMPARE(map->baidulat, float(kXinjiekou.latitude));
        QCOMPARE(map->baidulon, float(kXinjiekou.longitude));
        QTRY_VERIFY(street()->annotations().size() == 1 &&
                    street()->annotations().first().title.contains(QStringLiteral("新街口")) &&
                    qAbs(street()->annotations().first().coordinate.longitude - kXinjiekou.longitude) < 1e-9);
    }
    void tapOpenBubble() {
        street()->grab(); // lays the bubble out where the user sees it
        const QPainterPath bubble = street()->calloutShape();
        QVERIFY(!bubble.isEmpty());
        QTest::mouseClick(street(), Qt::LeftButton, {}, bubble.boundingRect().center().toPoint());
    }
    void searchPlaces(const QString& keyword) {
        map->search();
        map->searchbaiducontent->setText(keyword);
        map->onClickOk();
    }
    // Waits for the place search under way to answer and gives the rows it left. Its busy layer goes
    // once the answer, or the failure, is in, which the request's own time limit bounds; what the screen
    // told the user instead goes to the log (alerts log themselves), so that a wrong count says why.
    qsizetype placeRowsAnswered() {
        if (!QTest::qWaitFor([this] { return !BusyLayer::over(map); }, HttpClient::totalSeconds() * 1000)) {
            qWarning("the place search has not answered");
            return -1;
        }
        if (MessageStrip* strip = MessageStrip::current(map)) {
            qInfo("strip: %s", qUtf8Printable(strip->text()));
        }
        return map->baidusearchArray.size();
    }
    QString placeRow(int row) const {
        TableViewCell* cell = map->baidutable->cellForRow({0, row});
        return cell ? cell->findChildren<QLabel*>().first()->text() : QString();
    }

private slots:
    void init() {
        env.reset();
        ownStallLimit = TestEnvironment::serverStallLimit();
        // Each test fetches its tiles anew: none lies in the disk cache yet.
        QDir(TileStore::diskFolder(QString::fromUtf8(qgetenv("QUENDRA_TILE_URL")))).removeRecursively();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        host = std::make_unique<QWidget>();
        host->resize(1024, 748);
        host->show();
    }
    void cleanup() {
        host.reset();
        QTest::qWait(0);
        ownStallLimit.reset();
        env.checkIgnoredParameters();
    }

    void userPosition_markedWithItsAddressOnTiles() {
        openMap();
        QCOMPARE(street()->zoomLevel(), 18.0);
        const std::optional<GeoCoordinate> user = street()->userLocation();
        QVERIFY(user);
        QVERIFY(qAbs(user->latitude - 32.041544) < 1e-5 && qAbs(user->longitude - 118.767413) < 1e-5);
        QVERIFY(qAbs(street()->centerCoordinate().latitude - user->latitude) < 1e-6);
        QCOMPARE(map->baidulat, float(user->latitude));
        QCOMPARE(street()->selectedAnnotation(), street()->annotations().first().id);
        // The tiles of the sample server are drawn: no corner shows the bare ground.
        QTRY_VERIFY(street()->tileStore()->pendingCount() == 0 && street()->tileStore()->memoryCount() > 0);
        const QImage shown = street()->grab().toImage();
        QVERIFY(shown.pixelColor(20, 680) != kGround);
        QVERIFY(AlertPresenter::history().isEmpty());
    }

    void cityButton_data() {
        QTest::addColumn<QString>("latnId");
        QTest::addColumn<QString>("title");
        QTest::newRow("own city") << "025"
                                  << "  南京";
        QTest::newRow("another of the thirteen") << "0516"
                                                 << "  徐州";
        QTest::newRow("the GIS interface's spelling of 025") << "250"
                                                             << "  南京";
        QTest::newRow("the GIS interface's spelling of 0516") << "516"
                                                              << "  徐州";
        QTest::newRow("province level keeps the layout's title") << "8"
                                                                 << "  选择城市";
    }
    void cityButton() {
        QFETCH(QString, latnId);
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", latnId));
        openMap();
        QTEST(map->choicePoistion->text(), "title");
        QVERIFY(!map->nextButton->isEnabled());
        QCOMPARE(map->latnName.size(), 13);
    }

    void placeSearch_pagesContinueTheNumbering() {
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QVERIFY(map->nextButton->isEnabled());
        QCOMPARE(street()->zoomLevel(), 13.0);
        QCOMPARE(placeRowsAnswered(), 10);
        QCOMPARE(sent("place/search"),
                 QByteArray("city=%E5%8D%97%E4%BA%AC&q=%E9%93%B6%E8%A1%8C&page=0&page_size=10"));
        QVERIFY(placeRow(0).startsWith(QStringLiteral("1、银行1店--南京市")));
        QCOMPARE(street()->annotations().size(), 10);
        QCOMPARE(street()->centerCoordinate(), map->baidusearchcoordinateArray.first().coordinate);

        map->onClickNextPage();
        QCOMPARE(placeRowsAnswered(), 10);
        QVERIFY(map->baidusearchArray.first().startsWith(QStringLiteral("银行11店")));
        QCOMPARE(env.server().requests("place/search").at(1).param("page"), QString("1"));
        QVERIFY(placeRow(0).startsWith(QStringLiteral("11、银行11店")));
        QVERIFY(placeRow(6).startsWith(QStringLiteral("17、银行17店")));

        map->onClickNextPage();
        QCOMPARE(placeRowsAnswered(), 3);
        QVERIFY(placeRow(2).startsWith(QStringLiteral("23、银行23店")));

        // A page without places: the alert, no markers, the last rows stay.
        map->onClickNextPage();
        QCOMPARE(placeRowsAnswered(), 3);
        QCOMPARE(lastAlert(), QString("没有相关信息了！"));
        QCOMPARE(street()->annotations().size(), 0);
        QCOMPARE(map->curPage, 3);
        QCOMPARE(map->searchIndex, 24);
    }

    // A new search that fails or finds nothing leaves nothing of the last one.
    void placeSearch_newSearchWithoutPlaces_leavesNoOldRows_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QString>("alert");
        QTest::newRow("fails") << true << "获取数据失败！" << QString();
        QTest::newRow("finds nothing") << false << QString() << "没有相关信息了！";
    }
    void placeSearch_newSearchWithoutPlaces_leavesNoOldRows() {
        QFETCH(bool, fails);
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 10);
        if (fails) {
            env.server().setFault("place/search", "*", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("place/search", "*", R"({"status":0,"results":[]})");
        }
        map->searchbaiducontent->setText(QStringLiteral("医院"));
        map->onClickOk();
        QCOMPARE(placeRowsAnswered(), 0);
        QCOMPARE(env.server().requests("place/search").size(), 2);
        QCOMPARE(map->baidutable->numberOfRows(0), 0);
        QVERIFY(map->baidusearchcoordinateArray.isEmpty());
        QVERIFY(map->baidusearchcoordinatePointArray.isEmpty());
        QCOMPARE(street()->annotations().size(), 0);
        QFETCH(QString, strip);
        if (!strip.isEmpty()) {
            QTRY_VERIFY(MessageStrip::current(map) && MessageStrip::current(map)->text() == strip);
        }
        QTEST(lastAlert(), "alert");
    }

    // The pressed point's marker stays when its address cannot be had.
    void addressLookupFails_keepsThePressedMarker() {
        openMap();
        env.server().setFault("geocode/reverse", "*", FakeServer::Fault::Http500);
        longPressAt(kXinjiekou);
        QTest::qWait(200);
        QCOMPARE(street()->annotations().size(), 1);
        QCOMPARE(street()->annotations().first().title, QStringLiteral("当前点击"));
        QCOMPARE(map->baidulat, float(kXinjiekou.latitude));
    }

    // A long place text ends in an ellipsis inside its row.
    void placeRows_elideLongTexts() {
        openMap();
        const QString name = QString(40, QChar(0x94f6)); // 40 characters "银"
        env.server().setReply("place/search", "*",
                              QStringLiteral(R"({"status":0,"results":[{"name":"%1","address":"南京市玄武区)"
                                             R"(中山路一号","lat":32.05,"lng":118.78}]})")
                                  .arg(name)
                                  .toUtf8());
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 1);
        QLabel* label = map->baidutable->cellForRow({0, 0})->findChildren<QLabel*>().first();
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->text().startsWith(QStringLiteral("1、银银")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }

    // A coordinate no place can have is brought onto the map before it is shown or centred on.
    void placeReply_hostileCoordinate() {
        openMap();
        env.server().setReply(
            "place/search", "*",
            R"({"status":0,"results":[{"name":"远方","address":"无处","lat":1e12,"lng":1e12},)"
            R"({"name":"近处","address":"南京","lat":32.05,"lng":-1e308}]})");
        QElapsedTimer clock;
        clock.start();
        searchPlaces(QStringLiteral("远方"));
        QCOMPARE(placeRowsAnswered(), 2);
        for (int row = 0; row < 2; ++row) {
            emit map->baidutable->didSelectRow({0, row});
            const GeoCoordinate centre = street()->centerCoordinate();
            QVERIFY(std::isfinite(centre.latitude) && std::isfinite(centre.longitude));
            QVERIFY(qAbs(centre.latitude) <= TileMath::kMaxLatitude && qAbs(centre.longitude) <= 180);
            street()->grab();
        }
        QCOMPARE(map->baidusearchcoordinateArray.at(0).coordinate.longitude, 180.0);
        QCOMPARE(map->baidusearchcoordinateArray.at(1).coordinate.longitude, -180.0);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // The city button pressed twice brings up one chooser; choosing takes it away.
    void cityChooser_oneAtATime() {
        openMap();
        map->search();
        map->choicePoistionPressed();
        map->choicePoistionPressed();
        auto choosers = [this] {
            int count = 0;
            for (const TableView* table : map->baidutable->findChildren<TableView*>()) {
                count += viewTag(table) == MapViewController::kCityTable ? 1 : 0;
            }
            return count;
        };
        QCOMPARE(choosers(), 1);
        emit map->layerTable->didSelectRow({0, 1});
        QCOMPARE(map->choicePoistion->text(), QString("  苏州"));
        QCOMPARE(choosers(), 0);
    }

    // The map buttons act on a tap that ends on them; a press that slides off does nothing.
    void mapButtons_actOnATapThatEndsOnThem() {
        openMap();
        auto slideOff = [](QPushButton* button) {
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(15, 15));
            const QPointF away(-60, -60);
            QMouseEvent move(QEvent::MouseMove, away, button->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(button, &move);
            QTest::mouseRelease(button, Qt::LeftButton, {}, away.toPoint());
        };
        slideOff(map->gridButton);
        QVERIFY(!map->popover);
        // The GPS button looks for the user again, whose position is then looked up.
        slideOff(map->gpsbutton);
        QTest::qWait(200);
        QCOMPARE(env.server().requests("geocode/reverse").size(), 0);
        QTest::mouseClick(map->gpsbutton, Qt::LeftButton);
        QTRY_COMPARE(env.server().requests("geocode/reverse").size(), 1);
        QTest::mouseClick(map->gridButton, Qt::LeftButton);
        QVERIFY(map->popover && map->popover->isPresented());
        QCOMPARE(viewTag(map->layerTable), MapViewController::kLayerTable);
    }

    void placeSearch_thatCannotStart_saysSoReadably() {
        openMap();
        searchPlaces(QString());
        const AlertPresenter::Record shown = AlertPresenter::history().last();
        QCOMPARE(shown.message, QString("搜索失败！"));
        QCOMPARE(shown.buttons, QStringList{"知道了"});
        QVERIFY(!map->nextButton->isEnabled());
        QTest::qWait(50);
        QCOMPARE(env.server().requests("place/search").size(), 0);
    }

    void cityChooser_setsTheCityAndDropsThePlaceTexts() {
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 10);
        map->choicePoistionPressed();
        QPointer<TableView> chooser = map->layerTable;
        QCOMPARE(viewTag(chooser), MapViewController::kCityTable);
        QCOMPARE(chooser->numberOfRows(0), 13);
        emit chooser->didSelectRow({0, 8});
        QCOMPARE(map->choicePoistion->text(), QString("  徐州"));
        QCOMPARE(map->baidusearchArray.size(), 0);
        QCOMPARE(map->baidusearchcoordinateArray.size(), 10);
        QVERIFY(map->back->isHidden());
        QTRY_VERIFY(!chooser);
        map->onClickOk();
        QTRY_COMPARE_WITH_TIMEOUT(env.server().requests("place/search").size(), 2, kAnswerMs);
        QCOMPARE(env.server().requests("place/search").at(1).param("city"), QString("徐州"));
    }

    // The bubble asks for the grid where its own marker stands.
    void bubble_looksUpItsOwnMarker_data() {
        QTest::addColumn<bool>("chooseRow");
        QTest::newRow("the row chosen first") << true;
        QTest::newRow("the marker tapped without its row") << false;
    }
    void bubble_looksUpItsOwnMarker() {
        QFETCH(bool, chooseRow);
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 10);
        if (chooseRow) {
            emit map->baidutable->didSelectRow({0, 2});
            QTRY_VERIFY(!map->popover);
            QCOMPARE(street()->centerCoordinate(), map->baidusearchcoordinateArray.at(2).coordinate);
            QCOMPARE(street()->zoomLevel(), 13.0);
        } else {
            map->popupdissmiss();
            street()->setCenterCoordinate(map->baidusearchcoordinateArray.at(2).coordinate);
        }
        street()->selectAnnotation(map->baidusearchcoordinatePointArray.at(2));
        tapOpenBubble();
        QTRY_COMPARE(env.server().requests("coordCorrect.do").size(), 1);
        const GeoCoordinate third = map->baidusearchcoordinateArray.at(2).coordinate;
        QCOMPARE(env.server().requests("coordCorrect.do").first().param("lngx"),
                 QString::asprintf("%f", double(GridGisLayer::singlePrecision(third.longitude))));
        QCOMPARE(env.server().requests("coordCorrect.do").first().param("lngy"),
                 QString::asprintf("%f", double(GridGisLayer::singlePrecision(third.latitude))));
    }

    void bubbleRoad_outcomes_data() {
        QTest::addColumn<QString>("latnId");
        QTest::addColumn<QByteArray>("correction"); // empty: the sample server's own answer
        QTest::addColumn<bool>("correctionFails");
        QTest::addColumn<QByteArray>("grid");
        QTest::addColumn<QString>("alert"); // empty: the card opens
        QTest::addColumn<int>("gridRequests");
        QTest::newRow("own grid opens the card")
            << "025" << QByteArray() << false << QByteArray() << QString() << 1;
        QTest::newRow("correction refused")
            << "025" << QByteArray(R"({"resultcode":"0"})") << false << QByteArray() << "获取信息失败！" << 0;
        QTest::newRow("no correction came")
            << "025" << QByteArray() << true << QByteArray() << "获取信息失败！" << 0;
        QTest::newRow("no grid there")
            << "025" << QByteArray() << false << QByteArray(R"({"status":0})") << "获取网格信息失败！" << 1;
        QTest::newRow("a grid of another network")
            << "025" << QByteArray() << false
            << QByteArray(R"({"status":1,"GRID_ID":7001,"GRID_NAME":"徐州网格","XQV_LATN_ID":"516"})")
            << "无法查看非本地网格！" << 1;
        QTest::newRow("province level sees no grid as its own")
            << "8" << QByteArray() << false << QByteArray() << "无法查看非本地网格！" << 1;
    }
    void bubbleRoad_outcomes() {
        QFETCH(QString, latnId);
        QFETCH(QByteArray, correction);
        QFETCH(bool, correctionFails);
        QFETCH(QByteArray, grid);
        QFETCH(QString, alert);
        QFETCH(int, gridRequests);
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", latnId));
        SettingsStore::setString("gridIdKey", "G880100");
        SettingsStore::setString("gridLoadingMode", "grid");
        openMap();
        if (!correction.isEmpty()) {
            env.server().setReply("coordCorrect.do", "*", correction);
        }
        if (correctionFails) {
            env.server().setFault("coordCorrect.do", "*", FakeServer::Fault::Http500);
        }
        if (!grid.isEmpty()) {
            env.server().setReply("queryGridByLonLat.do", "*", grid);
        }
        markXinjiekou();
        tapOpenBubble();
        QVERIFY(BusyLayer::over(map));
        QTRY_VERIFY(!BusyLayer::over(map) && !LoadRoad::isShielded(map));
        QTRY_VERIFY(!lastAlert().isEmpty() || map->gridView);
        QCOMPARE(sent("coordCorrect.do"), kCorrectionQuery);
        QCOMPARE(env.server().requests("queryGridByLonLat.do").size(), gridRequests);
        if (gridRequests > 0) {
            QCOMPARE(sent("queryGridByLonLat.do"), kGridQuery);
            QCOMPARE(env.query("queryGridByLonLat.do"),
                     kGridQuery + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=" +
                         latnId.toUtf8() + "&sysVersion=1.0&terminalType=ipad");
        }
        if (!alert.isEmpty()) {
            QCOMPARE(lastAlert(), alert);
            QVERIFY(!map->gridView);
            // Only a card that opens takes the grid over.
            QCOMPARE(SettingsStore::string("gridIdKey"), QString("G880100"));
            QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("grid"));
            return;
        }
        QVERIFY(AlertPresenter::history().isEmpty());
        GridViewController* card = map->gridView;
        QCOMPARE(card->parentWidget(), map.data());
        QVERIFY(hasMapFraming(card));
        QTRY_COMPARE(card->pos(), QPoint(150, 20));
        QCOMPARE(card->height(), qRound(698 * 0.9));
        QCOMPARE(card->canel_button->size(), QSize(30, 33));
        QCOMPARE(SettingsStore::string("gridIdKey"), kOwnGridId);
        QCOMPARE(SettingsStore::string("gridLabelName"), "南京第" + kOwnGridId + "网格");
        QCOMPARE(SettingsStore::string("gridLoadingMode"), QString("map"));
        QTRY_VERIFY(!env.server().requests("JSONGrid").isEmpty());
        QCOMPARE(env.server().requests("JSONGrid").first().param("gridId"), kOwnGridId);
    }

    void secondCard_takesTheFirstWithItsWall() {
        openMap();
        markXinjiekou();
        tapOpenBubble();
        QTRY_VERIFY(map->gridView);
        QPointer<GridViewController> first = map->gridView.data();
        QTRY_VERIFY(first->tableRelateCell && !first->gridId().isEmpty());
        first->buildingView();
        QPointer<BuildingsViewController> wall = first->build();
        QVERIFY(wall);
        tapOpenBubble();
        QTRY_VERIFY(map->gridView && map->gridView != first);
        QTRY_VERIFY(!first && !wall);
    }

    void layers_switchMapsAndTheMenuSlidesOnlyOverTheGridMap() {
        openMap();
        map->menu();
        QCOMPARE(map->menuView->width(), 0);
        QVERIFY(!map->isExpansion);

        map->addgridLayer();
        QPointer<TableView> layers = map->layerTable;
        QCOMPARE(viewTag(layers), MapViewController::kLayerTable);
        emit layers->didSelectRow({0, 0});
        QVERIFY(!map->isAddLayer);
        QVERIFY(map->popover);
        emit layers->didSelectRow({0, 1});
        QVERIFY(map->isAddLayer);
        QVERIFY(street()->isHidden());
        QVERIFY(!map->popover || !map->popover->isPresented());

        map->menu();
        QTRY_COMPARE(map->menuView->geometry(), QRect(-5, 0, 280, 698));
        QCOMPARE(map->menuButton->pos(), QPoint(275, 70));
        QVERIFY(map->isExpansion);

        // Back to the street map: the menu goes in and the map looks for the user again.
        map->addgridLayer();
        emit map->layerTable->didSelectRow({0, 1});
        QVERIFY(!map->isAddLayer);
        QVERIFY(!map->isExpansion);
        QCOMPARE(map->menuView->width(), 0);
        QCOMPARE(map->menuButton->pos(), QPoint(10, 70));
        QVERIFY(street()->isVisible());
        QTRY_VERIFY(street()->annotations().size() == 1 &&
                    street()->annotations().first().title.startsWith(QStringLiteral("南京市")));
    }

    void hiddenAndShownAgain_keepsItsState() {
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 10);
        map->onClickNextPage();
        QCOMPARE(placeRowsAnswered(), 10);
        QVERIFY(map->baidusearchArray.first().startsWith(QStringLiteral("银行11店")));
        map->popupdissmiss();
        map->hide();
        QCOMPARE(street()->annotations().size(), 0); // the markers go as the map disappears
        map->show();
        QCOMPARE(map->baidusearchArray.size(), 10);
        QCOMPARE(map->curPage, 1);
        QCOMPARE(map->searchIndex, 11);
        QCOMPARE(map->choicePoistion->text(), QString("  南京"));
        QVERIFY(map->nextButton->isEnabled());
        map->search();
        QVERIFY(placeRow(0).startsWith(QStringLiteral("11、银行11店")));
    }

    void mapInput_tapMarksAPointAndADragPans() {
        openMap();
        const GeoCoordinate before = street()->centerCoordinate();
        QTest::mousePress(street(), Qt::LeftButton, {}, QPoint(300, 300));
        for (int step = 1; step <= 10; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(300 + 10 * step, 300),
                             street()->mapToGlobal(QPointF(300 + 10 * step, 300)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(street(), &move);
        }
        QTest::mouseRelease(street(), Qt::LeftButton, {}, QPoint(400, 300));
        // Dragged 100 points east: the centre lies 100 points west of where it was.
        const QPointF moved =
            TileMath::worldPixel(street()->centerCoordinate(), 18) - TileMath::worldPixel(before, 18);
        QVERIFY2(qAbs(moved.x() + 100) < 0.5 && qAbs(moved.y()) < 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(moved.x()).arg(moved.y())));
        QCOMPARE(street()->annotations().first().title.left(3), QStringLiteral("南京市"));

        const GeoCoordinate tapped = street()->coordinateForPoint(QPointF(200, 600));
        QTest::mouseClick(street(), Qt::LeftButton, {}, QPoint(200, 600));
        QCOMPARE(street()->annotations().size(), 1);
        QCOMPARE(street()->annotations().first().title, QStringLiteral("当前点击"));
        QCOMPARE(map->baidulat, float(tapped.latitude));
        QTRY_VERIFY(street()->annotations().first().title.startsWith(QStringLiteral("南京市")));
        QCOMPARE(env.server().requests("geocode/reverse").last().param("lat"),
                 QString::number(tapped.latitude, 'f', 6));

        // A wheel notch zooms one level about the pointer, which keeps its place.
        const GeoCoordinate pointed = street()->coordinateForPoint(QPointF(700, 200));
        QWheelEvent wheel(QPointF(700, 200), street()->mapToGlobal(QPointF(700, 200)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(street(), &wheel);
        QCOMPARE(street()->zoomLevel(), 17.0);
        const QPointF stays = street()->pointForCoordinate(pointed);
        QVERIFY(qAbs(stays.x() - 700) < 0.01 && qAbs(stays.y() - 200) < 0.01);
    }

    void missingTiles_showEmptySquaresAndComeLater() {
        // A service of its own, so that no tile of another test's map lies in its disk cache.
        const QByteArray shared = qgetenv("QUENDRA_TILE_URL");
        qputenv("QUENDRA_TILE_URL", shared + "?missing");
        env.server().setFault("tiles", "*", FakeServer::Fault::Http500);
        openMap();
        qputenv("QUENDRA_TILE_URL", shared);
        TileStore* store = street()->tileStore();
        // Every tile shown has failed (once or, on a slow machine, more often) and waits for its retry.
        const auto longestRetry = [this, store] {
            int longest = 0;
            for (const TileId& tile : street()->visibleTiles()) {
                const int wait = store->retryDelayFor(tile);
                if (wait < 0) {
                    return -1; // not failed yet
                }
                longest = std::max(longest, wait);
            }
            return longest;
        };
        QTRY_VERIFY_WITH_TIMEOUT(longestRetry() > 0, 15000);
        QCOMPARE(store->memoryCount(), 0);
        QCOMPARE(street()->grab().toImage().pixelColor(20, 680), kGround);
        QVERIFY(AlertPresenter::history().isEmpty());
        // The service answers again: each tile comes at its retry, however long its wait has grown.
        const int waitMs = longestRetry();
        env.server().reset();
        QTRY_VERIFY_WITH_TIMEOUT(store->pendingCount() == 0 &&
                                     store->memoryCount() == street()->visibleTiles().size(),
                                 waitMs + 10000);
        QVERIFY(street()->grab().toImage().pixelColor(20, 680) != kGround);
    }

    // A finger on the map outside the open search popover closes it, and does nothing else: no pan,
    // no mark, no long press, however it moves or rests.
    void touchOutsidePopover_closesItAndNothingElse_data() {
        QTest::addColumn<QPoint>("moveBy");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("a tap") << QPoint(0, 0) << 0;
        QTest::newRow("a drag") << QPoint(120, 60) << 0;
        QTest::newRow("a press held past a long press") << QPoint(0, 0) << StreetMapView::kLongPressMs + 200;
    }
    void touchOutsidePopover_closesItAndNothingElse() {
        QFETCH(QPoint, moveBy);
        QFETCH(int, holdMs);
        openMap();
        map->search();
        QPointer<Popover> shown = map->popover.data();
        QVERIFY(shown && shown->isPresented());
        const GeoCoordinate centre = street()->centerCoordinate();
        const QList<MapAnnotation> markers = street()->annotations();
        const QPoint at(600, 450);
        Finger::press(street(), at);
        QVERIFY(!shown || !shown->isPresented());
        for (int step = 1; step <= 4; ++step) {
            Finger::move(street(), at + moveBy * step / 4);
        }
        QTest::qWait(holdMs);
        Finger::release(street(), at + moveBy);
        QTRY_VERIFY(!shown);
        QCOMPARE(street()->centerCoordinate(), centre);
        QCOMPARE(street()->annotations().size(), markers.size());
        QCOMPARE(street()->annotations().first().title, markers.first().title);
        QTest::qWait(200);
        QCOMPARE(env.server().requests("geocode/reverse").size(), 0);

        // The next finger reaches the map again: its tap marks the point under it.
        const GeoCoordinate under = street()->coordinateForPoint(at);
        Finger::press(street(), at);
        Finger::release(street(), at);
        QCOMPARE(map->baidulat, float(under.latitude));
        QCOMPARE(map->baidulon, float(under.longitude));
        QTRY_COMPARE(env.server().requests("geocode/reverse").size(), 1);
    }

    // The address of a pressed point is the user's own question: it leaves at once while every tile
    // the map wants hangs and holds the map lane.
    void longPress_lookupPassesHangingTiles() {
        const auto stall = TestEnvironment::serverStallLimit(); // silent tiles hang as they would
        const QByteArray shared = qgetenv("QUENDRA_TILE_URL");
        qputenv("QUENDRA_TILE_URL", shared + "?hanging");
        env.server().setFault("tiles", "*", FakeServer::Fault::Silent);
        openMap();
        qputenv("QUENDRA_TILE_URL", shared);
        street()->setZoomLevel(16); // tiles of a level not asked yet
        QTRY_COMPARE(WorkerPool::mapBusyCount(), WorkerPool::kMapLaneThreads);
        QElapsedTimer took;
        took.start();
        emit street()->longPressed(kXinjiekou);
        QTRY_VERIFY_WITH_TIMEOUT(env.server().requests("geocode/reverse").size() == 1, 5000);
        QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
        QTRY_VERIFY(street()->annotations().first().title.contains(QStringLiteral("新街口")));
        QCOMPARE(WorkerPool::mapBusyCount(), WorkerPool::kMapLaneThreads); // the tiles still hang
    }

    // A place whose coordinate is no number (a text, null, missing) gets no pin and no row; the map
    // never goes to 0°, 0° for it.
    void placeReply_withoutUsableCoordinates_isLeftOut() {
        openMap();
        env.server().setReply(
            "place/search", "*",
            R"({"status":0,"results":[{"name":"甲","address":"一","lat":"abc","lng":"118.7"},)"
            R"({"name":"乙","address":"二","lat":null,"lng":null},)"
            R"({"name":"丙","address":"三"},)"
            R"({"name":"丁","address":"四","lat":"32.05","lng":118.78}]})");
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 1);
        QVERIFY(placeRow(0).startsWith(QStringLiteral("1、丁--四")));
        QCOMPARE(street()->annotations().size(), 1);
        const GeoCoordinate expected{32.05, 118.78};
        QCOMPARE(street()->annotations().first().coordinate, expected);
        QCOMPARE(street()->centerCoordinate(), expected);
        QCOMPARE(map->baidulat, float(32.05));
    }

    // A second search under way shows the busy layer over the rows of the first until its answer.
    void secondSearchUnderWay_showsTheBusyLayer() {
        openMap();
        searchPlaces(QStringLiteral("银行"));
        QCOMPARE(placeRowsAnswered(), 10);
        QTRY_VERIFY(!BusyLayer::over(map));
        env.server().setDelay("place/search", "*", 1500);
        map->searchbaiducontent->setText(QStringLiteral("医院"));
        map->onClickOk();
        QVERIFY(BusyLayer::over(map));
        QVERIFY(map->baidusearchArray.first().startsWith(QStringLiteral("银行")));
        QTRY_VERIFY_WITH_TIMEOUT(!BusyLayer::over(map), 10000);
        QVERIFY(map->baidusearchArray.first().startsWith(QStringLiteral("医院")));
    }

    // However far north or south the map looks at its widest, it asks for no row outside the world.
    void lowZoom_asksOnlyRowsOfTheWorld_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("zoom");
        QTest::newRow("the north edge") << 85.0 << 3.0;
        QTest::newRow("the south edge") << -85.0 << 3.0;
        QTest::newRow("the equator, between levels") << 0.0 << 3.4;
        QTest::newRow("the south edge, between levels") << -80.0 << 3.45;
    }
    void lowZoom_asksOnlyRowsOfTheWorld() {
        QFETCH(double, latitude);
        QFETCH(double, zoom);
        openMap();
        street()->setZoomLevel(zoom);
        street()->setCenterCoordinate({latitude, 118.78});
        const int level = int(std::lround(street()->zoomLevel()));
        const QList<TileId> shown = street()->visibleTiles();
        QVERIFY(!shown.isEmpty());
        for (const TileId& tile : shown) {
            QVERIFY2(tile.y >= 0 && tile.y < (1 << level) && tile.x >= 0 && tile.x < (1 << level),
                     qPrintable(QStringLiteral("%1/%2/%3").arg(tile.zoom).arg(tile.x).arg(tile.y)));
        }
        QTRY_COMPARE(street()->tileStore()->pendingCount(), 0);
        street()->grab();
        for (const FakeServer::Request& request : env.server().requests("tiles")) {
            const QStringList parts = request.path.split('/'); // "", "tiles", z, x, "y.png"
            QCOMPARE(parts.size(), 5);
            const int z = parts.at(2).toInt();
            const int y = parts.at(4).section('.', 0, 0).toInt();
            QVERIFY2(y >= 0 && y < (1 << z), qPrintable(request.path));
        }
    }

    void tileStore_cancelsTilesThatLeftTheView() {
        TileStore store;
        store.setUrlTemplate(
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(env.server().hostAndPort()));
        env.hold("tiles", "*"); // the first tiles, until the view has moved on
        QList<TileId> first;
        for (int x = 0; x < 6; ++x) {
            first.append({4, x, 5});
        }
        store.want(first);
        QTRY_VERIFY(!env.server().requests("tiles").isEmpty()); // under way
        env.server().holdNoMore();
        const QList<TileId> second{{4, 9, 9}, {4, 10, 9}};
        store.want(second);
        QTRY_COMPARE(store.pendingCount(), 0);
        QVERIFY(store.contains(second.at(0)) && store.contains(second.at(1)));
        // The tiles that had not started never went out; those under way were stopped.
        QStringList asked;
        for (const FakeServer::Request& request : env.server().requests("tiles")) {
            asked.append(request.path);
        }
        QVERIFY2(asked.size() <= TileStore::kFetchesAtOnce + 2, qPrintable(asked.join(' ')));
        for (const TileId& tile : first.mid(TileStore::kFetchesAtOnce)) {
            QVERIFY(!asked.contains(QStringLiteral("/tiles/4/%1/5.png").arg(tile.x)));
        }
        for (const TileId& tile : first) {
            QVERIFY(!store.contains(tile));
        }
    }

    void tileStore_keepsWhatCameOnDisk() {
        const QString urlTemplate =
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(env.server().hostAndPort());
        const TileId tile{7, 106, 52};
        {
            TileStore store;
            store.setUrlTemplate(urlTemplate);
            store.want({tile});
            QTRY_VERIFY(store.contains(tile));
        }
        // The write runs on a worker after the tile came: it is waited for, never assumed done.
        QTRY_VERIFY(QFile::exists(TileStore::diskFolder(urlTemplate) + QStringLiteral("/7/106/52.tile")));
        TileStore again;
        again.setUrlTemplate(urlTemplate);
        again.want({tile});
        QTRY_VERIFY(again.contains(tile));
        QCOMPARE(env.server().requests("tiles").size(), 1);
    }

    // A cache file that was cut short (a power cut after the write) is no tile: it is fetched again
    // and kept whole.
    void tileStore_shortCacheFile_isFetchedAgain() {
        const QString urlTemplate =
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png?short").arg(env.server().hostAndPort());
        const TileId tile{7, 107, 52};
        const QString file = TileStore::diskFolder(urlTemplate) + QStringLiteral("/7/107/52.tile");
        QDir().mkpath(QFileInfo(file).path());
        const QByteArray whole = MapRoutes::tilePng(tile.zoom, tile.x, tile.y);
        QFile cut(file);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.size() / 3));
        cut.close();
        TileStore store;
        store.setUrlTemplate(urlTemplate);
        store.want({tile});
        QTRY_VERIFY(store.contains(tile));
        QCOMPARE(env.server().requests("tiles").size(), 1);
        QTRY_VERIFY(QFileInfo(file).size() > whole.size() / 3);
        QVERIFY(!QImage(file).isNull());
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{"52.tile"});
    }
};

QTEST_MAIN(TestMapScreen)
#include "tst_mapscreen.moc"
