/*
 * Drives the room wall with mouse events against the server held in `env` and checks the query
 * sent, the dialog or paint that shows, and the settings stored. `openWall` writes the building
 * into the settings, shows the wall and waits for its panels, so the tests start from a loaded
 * wall. The click helpers then turn a unit and record, or a row, into a widget position.
 * `wall->panels` and `wall->array` share the unit index, which counts from 0, while the `cellNo`
 * sent and stored counts from 1. Replies arrive through the event loop, so a test waits for a
 * visible result before it reads the last query.
 */
#include "TestEnvironment.h"

#include "core/ContainerTags.h"
#include "grids/GridGeometry.h"
#include "grids/RoomListsViewController.h"
#include "grids/RoomPanel.h"
#include "grids/RoomsViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/TableView.h"
#include "platform/ViewTags.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

// The room wall of a building: its painted rooms tapped by mouse in either
// framing, a pick in the unit's room list, the building chooser, a state
// changed on the claim screen, and its legend.
class TestRoomWall : public QObject {
    Q_OBJECT
private:
    TestEnvironment env;
    // Parent of the wall, and so its owner: the raw pointer from `openWall` is good until
    // `cleanup` resets this.
    std::unique_ptr<QWidget> host;

    // Cuts the query at "&queryAreaId=", that parameter included, so expected strings end before
    // it: "a=1&queryAreaId=5" gives "a=1". A query without it comes back whole.
    QByteArray sent(const QString& servlet, int n) {
        const QByteArray query = env.query(servlet, n);
        const int suffix = query.indexOf("&queryAreaId=");
        return suffix < 0 ? query : query.left(suffix);
    }
    // `n` counts from 0, so after three requests this reads number 2. With none it would pass -1:
    // call it once a request is known to have gone out.
    QByteArray lastSent(const QString& servlet) {
        return sent(servlet, int(env.server().requests(servlet).size()) - 1);
    }

    // The wall of building B001, three units.
    RoomsViewController* openWall() {
        // Stored before the wall is built, which loads the building they name. "cellNO" is the
        // number of units, here the three panels awaited below; "cellNo", another key, is the unit
        // of the tapped room.
        SettingsStore::setString("gridIdKey", "G880100");
        SettingsStore::setString("buildingId", "B001");
        SettingsStore::setString("buildingName", "1号楼");
        SettingsStore::setString("cellNO", "3");
        auto* wall = new RoomsViewController(host.get());
        wall->show();
        // The QTRY macros leave by a plain `return;`, which a function returning a pointer can't
        // hold, hence the void lambda. A failed wait leaves only the lambda, and the wall is still
        // returned.
        [&] {
            QTRY_COMPARE(wall->panels.size(), 3);
            QTRY_VERIFY(!BusyLayer::over(wall));
        }();
        return wall;
    }

    // Clicks the room painted for record `record` of panel `unit`.
    static void clickRoom(RoomsViewController* wall, int unit, int record) {
        // The room is looked up by its id, which is what `array` holds; the check below makes sure
        // that the panel ties that id to the same record.
        RoomPanel* panel = wall->panels.at(unit);
        const RoomPanel::Room* room = panel->room(wall->array.at(unit).at(record));
        QVERIFY(room && room->record == record);
        // `frame` is in content coordinates and the click in widget ones, so the scroll offset
        // comes off: a centre at y 700 with the panel scrolled by 400 is clicked at y 300.
        QTest::mouseClick(panel, Qt::LeftButton, {}, room->frame.center() - panel->contentOffset().toPoint());
    }

    static void clickRow(TableView* table, int row) {
        TableViewCell* cell = table->cellForRow({0, row});
        QVERIFY(cell);
        // The event goes to the cell itself, so the position is relative to the cell, not to the
        // table.
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        SettingsStore::setString("gridLoadingMode", "grid");
        // `stateChange_repaintsTheRoom` reads entry 0 of the history, which must not be an alert
        // from an earlier test.
        AlertPresenter::clearHistory();
        host = std::make_unique<QWidget>();
        host->resize(968, 698);
        host->show();
    }
    void cleanup() {
        // Deletes the wall and its remaining child widgets before the environment makes its
        // closing check.
        host.reset();
        env.checkIgnoredParameters();
    }

    // A painted room taken by the mouse asks the server about that room; the
    // grid framing adds the unit's room list and slides the dialog beside it,
    // the map framing raises the dialog over the map and leaves "isRoomlist".
    void roomTap_byMouse_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("record");
        // True where the claim screen is expected, false for the room lists. In unit index 1 of
        // the sample, record 1 has no subscriber and record 0 has some.
        QTest::addColumn<bool>("claim");
        QTest::newRow("grid, room without subscriber") << "grid" << 1 << true;
        QTest::newRow("grid, room with subscribers") << "grid" << 0 << false;
        QTest::newRow("map, room without subscriber") << "map" << 1 << true;
        QTest::newRow("map, room with subscribers") << "map" << 0 << false;
    }

    void roomTap_byMouse() {
        QFETCH(QString, mode);
        QFETCH(int, record);
        QFETCH(bool, claim);
        SettingsStore::setString("gridLoadingMode", mode);
        // A marker that the wall does not write itself: finding it unchanged shows that the map
        // framing left the key alone.
        SettingsStore::setString("isRoomlist", "before");
        RoomsViewController* wall = openWall();
        const QString tenement = wall->array.at(1).at(record);
        clickRoom(wall, 1, record);
        QTRY_VERIFY(wall->roomLists() || wall->UnclaimedUser());
        QCOMPARE(lastSent("JSONGrid"), "sType=ios&QType=IHaveServByT&gridId=G880100&latnId=025&cellNo=2&"
                                       "buildingId=B001&tenementId=" +
                                           tenement.toUtf8());
        QCOMPARE(bool(wall->UnclaimedUser()), claim);
        // The two dialogs are of different classes, so one arm is cast to give the conditional a
        // common type.
        QWidget* dialog = claim ? static_cast<QWidget*>(wall->UnclaimedUser()) : wall->roomLists();
        QCOMPARE(SettingsStore::string("tenementId"), tenement);
        QCOMPARE(SettingsStore::string("cellNo"), QString("2"));
        if (mode == "map") {
            QTRY_COMPARE(dialog->pos(), GridGeometry::mapTarget());
            QCOMPARE(SettingsStore::string("isRoomlist"), QString("before"));
            QVERIFY(!childWithTag(host.get(), ContainerTag::kUnitRoomList));
        } else {
            // Waited for, because the dialog slides and reaches this place only at the end.
            QTRY_COMPARE(dialog->pos(), QPoint(290, 0));
            QCOMPARE(SettingsStore::string("isRoomlist"), QString(claim ? "no" : "yes"));
            QVERIFY(childWithTag(host.get(), ContainerTag::kUnitRoomList));
        }
    }

    // A pick in the unit's room list asks about the picked room and opens its
    // dialog in place of the earlier one; the list stays.
    void roomListPick_opensThePickedRoom() {
        RoomsViewController* wall = openWall();
        clickRoom(wall, 1, 0);
        QTRY_VERIFY(wall->roomLists());
        // Turns null if the dialog is deleted; the check after the pick takes deleted, detached or
        // hidden as gone.
        QPointer<RoomListsViewController> first = wall->roomLists();
        QVERIFY(wall->roomListTable);
        QCOMPARE(wall->numberOfRows(wall->roomListTable, 0), int(wall->array.at(1).size()));
        // Row 1 is record 1, without subscriber, so the other kind of dialog must come up and
        // can't be mistaken for the first.
        clickRow(wall->roomListTable, 1);
        QTRY_VERIFY(wall->UnclaimedUser());
        QCOMPARE(lastSent("JSONGrid"), "sType=ios&QType=IHaveServByT&gridId=G880100&latnId=025&cellNo=2&"
                                       "buildingId=B001&tenementId=" +
                                           wall->array.at(1).at(1).toUtf8());
        QTRY_VERIFY(!first || !first->parentWidget() || !first->isVisible());
        QCOMPARE(SettingsStore::string("tenementId"), wall->array.at(1).at(1));
        QCOMPARE(SettingsStore::string("isRoomlist"), QString("no"));
        QTRY_COMPARE(wall->UnclaimedUser()->pos(), QPoint(290, 0));
        QVERIFY(childWithTag(host.get(), ContainerTag::kUnitRoomList));
    }

    // The building chooser, by mouse: readable rows; a building of type "A"
    // loads as one block with cellNo 0.
    void buildingChooser_typeA_loadsOneBlock() {
        RoomsViewController* wall = openWall();
        // Forgets the queries of the opening, so that the one read below can only come from the
        // choice.
        env.server().clearRequests();
        QTest::mouseClick(wall->chooserButton, Qt::LeftButton);
        QPointer<Popover> chooser = Popover::presentedIn(wall);
        QVERIFY(chooser);
        QVERIFY(QRect(QPoint(0, 0), host->size()).contains(chooser->geometry()));
        auto* table = chooser->findChild<TableView*>();
        QCOMPARE(table->numberOfRows(0), 5);
        TableViewCell* cell = table->cellForRow({0, 2});
        const QImage picture = cell->grab().toImage();
        // Samples the row's background near its right end; lightness runs from 0 to 255, so above
        // 200 is a light ground.
        QVERIFY(picture.pixelColor(picture.width() - 40, 5).lightness() > 200);
        QCOMPARE(cell->findChild<QLabel*>("textLabel")->text(), QString("3号楼(整体移交)"));
        clickRow(table, 2);
        QTRY_VERIFY(!chooser);
        QCOMPARE(SettingsStore::string("buildingId"), QString("B003"));
        QCOMPARE(SettingsStore::string("cellNO"), QString("0"));
        QTRY_COMPARE(wall->panels.size(), 1);
        QCOMPARE(lastSent("JSONGrid"),
                 QByteArray("sType=ios&QType=QGridR&gridId=G880100&buildingId=B003&cellNo=0"));
        QCOMPARE(wall->scrollview->contentFrame(wall->panels.at(0)), QRectF(0, 0, 929, 508));
    }

    // A state changed on the claim screen (chosen by mouse) paints the room in
    // the new state's colour on the wall.
    void stateChange_repaintsTheRoom() {
        RoomsViewController* wall = openWall();
        clickRoom(wall, 1, 1);
        QTRY_VERIFY(wall->UnclaimedUser());
        UnclaimedUserViewController* claim = wall->UnclaimedUser();
        QTRY_VERIFY(!BusyLayer::over(claim));
        QTest::mouseClick(claim->Statusbutton, Qt::LeftButton);
        QTRY_VERIFY(claim->stateTable());
        QVERIFY(QRect(QPoint(0, 0), host->size()).contains(Popover::presentedIn(claim)->geometry()));
        // Picking a row only sets `claim->state`; the change is made by the "changeRoomStatus"
        // button pressed below.
        clickRow(claim->stateTable(), 2);
        QCOMPARE(claim->state, QString("-2"));
        QTRY_VERIFY(!Popover::presentedIn(claim));
        QTest::mouseClick(claim->findChild<QPushButton*>("changeRoomStatus"), Qt::LeftButton);
        // `value(0)` gives an empty entry while the history is empty, so polling before the alert
        // comes is harmless.
        QTRY_COMPARE(AlertPresenter::history().value(0).message, QString("房间状态更改成功"));

        RoomPanel* panel = wall->panels.at(1);
        const RoomPanel::Room* room = panel->room(wall->array.at(1).at(1));
        QCOMPARE(room->colour, GridGeometry::stateColour("-2"));
        const QImage painted = panel->grab().toImage();
        QImage expected(1, 1, QImage::Format_ARGB32);
        expected.fill(Qt::white);
        // Paints the state colour over white, as a translucent colour shows blended and not with
        // its own RGB. The temporary painter ends with this statement, so the image is finished
        // before its pixel is read.
        QPainter(&expected).fillRect(0, 0, 1, 1, GridGeometry::stateColour("-2"));
        // Three pixels inside the room's corner, off its edge, and moved from content to widget
        // coordinates.
        const QPoint corner = room->frame.topLeft() + QPoint(3, 3) - panel->contentOffset().toPoint();
        QCOMPARE(painted.pixelColor(corner).rgb(), expected.pixelColor(0, 0).rgb());
        // The other rooms keep their colours.
        QCOMPARE(panel->room(wall->array.at(1).at(0))->colour, GridGeometry::stateColour("1"));
    }

    // Every legend caption stands whole in its place: no word wider, no more lines than fit.
    void legendCaptions_areWhole() {
        RoomsViewController* wall = openWall();
        for (int i = 0; i < GridGeometry::kLegendEntries; ++i) {
            auto* caption = wall->findChild<QLabel*>(QStringLiteral("caption%1").arg(i));
            QVERIFY(caption);
            QCOMPARE(caption->text(), GridGeometry::legendCaption(i));
            QVERIFY2(caption->minimumSizeHint().width() <= caption->width(), qPrintable(caption->text()));
            // The height the text needs once wrapped at the caption's width; more lines than fit
            // would exceed the label.
            QVERIFY2(caption->heightForWidth(caption->width()) <= caption->height(),
                     qPrintable(caption->text()));
            // Keeps a caption from passing by a tiny font. A font sized in points reports -1 here
            // and fails too.
            QVERIFY(caption->font().pixelSize() >= 9);
        }
    }
};

QTEST_MAIN(TestRoomWall)
#include "tst_roomwall.moc"
