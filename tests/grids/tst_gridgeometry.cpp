/*
 * Checks the layout arithmetic, room numbering, state colours and request values of GridGeometry
 * against literal expected results, without creating a widget. Qt Test finds the private slots
 * through the meta-object; where a slot has a partner ending in _data, that partner runs first and
 * the slot is then repeated for each row. QFETCH and QTEST look columns up by name, so names and
 * types must agree between the two. The rows hold worked-out numbers, so a changed margin or step
 * in the geometry means recalculating them.
 */
#include "grids/GridGeometry.h"

#include <QTest>

using namespace GridGeometry;

class TestGridGeometry : public QObject {
    Q_OBJECT
private slots:
    // Rows hold four buildings and are 160 points apart, so the height is 180 plus 160 per started
    // row: 4 gives 340 and 5 gives 500. Columns are 150 apart from x = 50, which puts index 3 at
    // 50 + 3 * 150 = 500. A label starts 20 points left of its button and 140 below its top.
    void buildingWall_data() {
        QTest::addColumn<int>("buildings");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("lastIndex");
        QTest::addColumn<QRect>("lastButton");
        QTest::addColumn<QRect>("lastLabel");
        QTest::newRow("none") << 0 << 180 << -1 << QRect() << QRect();
        QTest::newRow("one row of four")
            << 4 << 340 << 3 << QRect(500, 20, 140, 140) << QRect(480, 160, 140, 40);
        QTest::newRow("a fifth opens a row")
            << 5 << 500 << 4 << QRect(50, 180, 140, 140) << QRect(30, 320, 140, 40);
    }
    void buildingWall() {
        QFETCH(int, buildings);
        QFETCH(int, contentHeight);
        QFETCH(int, lastIndex);
        QCOMPARE(buildingWallContentSize(buildings), QSize(320, contentHeight));
        // An empty wall has no last button; its row carries -1 so that no frame is requested for a
        // negative index.
        if (lastIndex >= 0) {
            QTEST(buildingButtonFrame(lastIndex), "lastButton");
            QTEST(buildingLabelFrame(lastIndex), "lastLabel");
        }
    }

    void unitCounts_data() {
        QTest::addColumn<QString>("cellType");
        QTest::addColumn<QString>("cellCount");
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<int>("wallUnits");
        QTest::newRow("three units") << ""
                                     << "3" << 3 << 3;
        // Type A hands over 0 even though its count reads 5, so the type overrides the count.
        QTest::newRow("type A") << "A"
                                << "5" << 0 << 1;
        QTest::newRow("one unit") << ""
                                  << "1" << 1 << 1;
        QTest::newRow("not a number") << ""
                                      << "未知" << 0 << 1;
        QTest::newRow("missing") << ""
                                 << "" << 0 << 1;
        // Leading digits count even with text after them; a plain QString::toInt would reject this
        // string and give 0.
        QTest::newRow("leading number") << ""
                                        << "2单元" << 2 << 2;
    }
    // The wall reads back what the building wall wrote: "0" is one block.
    void unitCounts() {
        QFETCH(QString, cellType);
        QFETCH(QString, cellCount);
        QFETCH(int, handedOver);
        const int written = buildingUnitCount(cellType, cellCount);
        QCOMPARE(written, handedOver);
        // The count passes through text here, so this checks that both functions agree on the
        // format as well as on the numbers.
        QTEST(wallUnitCount(QString::number(written)), "wallUnits");
    }

    // The unit number is sent only when there are several units; a single block sends "0" although
    // its unit is 1.
    void unitRequest_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("cellNo");
        QTest::newRow("one block asks for the whole building") << 1 << 1 << "0";
        QTest::newRow("unit 1 of three") << 3 << 1 << "1";
        QTest::newRow("unit 3 of three") << 3 << 3 << "3";
    }
    void unitRequest() {
        QFETCH(int, units);
        QFETCH(int, unit);
        QTEST(unitRequestValue(units, unit), "cellNo");
    }

    // One block of four rooms per floor shares 900 points between them.
    void oneBlock_sharesTheWidth() {
        const UnitPanel panel = unitPanel(true, 0, 4, 2);
        QCOMPARE(panel.frame, QRect(0, 0, 929, 508));
        QCOMPARE(panel.contentSize, QSize(929, 110));
        QVERIFY(panel.labelFrame.isEmpty());
        QCOMPARE(panel.rooms.size(), 8);
        // 900 / 4 gives a step of 225 from x = 30, and each button is 20 narrower than its step,
        // hence 205.
        const QList<int> xs{30, 255, 480, 705};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(panel.rooms.at(i).frame, QRect(xs.at(i), 10, 205, 35));
        }
        // Nine rooms need 9 * 100 + 40 = 940, which is wider than the 929 frame, so the content
        // grows past it. The height is 10 plus 50 per floor.
        QCOMPARE(unitPanel(true, 0, 9, 1).contentSize, QSize(940, 60));
        QCOMPARE(unitPanel(true, 0, 9, 1).rooms.at(8).frame, QRect(830, 10, 80, 35));
    }

    // Each row's "before" is the previous row's wallWidth, so the rows form a chain. Unit 2 starts
    // at 660 + 20 = 680, is 4 * 100 + 40 = 440 wide and ends at 1120. A unit without rooms still
    // takes its 40 points of margin.
    void threeUnits_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("rooms");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("label");
        QTest::addColumn<int>("wallWidth");
        QTest::newRow("unit 1") << 0 << 6 << QRect(20, 60, 640, 448) << QRect(20, 10, 100, 40) << 660;
        QTest::newRow("unit 2") << 660 << 4 << QRect(680, 60, 440, 448) << QRect(680, 10, 100, 40) << 1120;
        QTest::newRow("unit 3") << 1120 << 5 << QRect(1140, 60, 540, 448) << QRect(1140, 10, 100, 40) << 1680;
        QTest::newRow("unit without rooms")
            << 1680 << 0 << QRect(1700, 60, 40, 448) << QRect(1700, 10, 100, 40) << 1740;
    }
    // Panels stand side by side, 20 points apart, each after the ones before.
    void threeUnits() {
        QFETCH(int, before);
        QFETCH(int, rooms);
        const UnitPanel panel = unitPanel(false, before, rooms, 5);
        QTEST(panel.frame, "frame");
        QTEST(panel.labelFrame, "label");
        QTEST(panel.wallContentWidth, "wallWidth");
        QCOMPARE(panel.contentSize, QSize(rooms * 100 + 40, 260));
    }

    // The top floor is the first row; numbers run x01 … x09, then x10.
    void floorsTopDown_andRoomNumbers() {
        const UnitPanel panel = unitPanel(false, 0, 12, 5);
        QCOMPARE(panel.rooms.first().number, QString("501"));
        QCOMPARE(panel.rooms.first().frame.y(), 10);
        QCOMPARE(panel.rooms.last().number, QString("112"));
        // The fifth row down is floor 1: 10 + 4 * 50 = 210.
        QCOMPARE(panel.rooms.last().frame.y(), 210);
        QStringList third;
        for (const RoomButton& room : panel.rooms) {
            // With five floors the first digit is the floor, so this picks out floor 3 alone; from
            // floor 30 upwards the test would no longer be unique.
            if (room.number.startsWith(u'3')) {
                third.append(room.number);
            }
        }
        QCOMPARE(third, QStringList({"301", "302", "303", "304", "305", "306", "307", "308", "309", "310",
                                     "311", "312"}));
        QCOMPARE(roomNumber(12, 1), QString("1201"));
        // Index 11 is still on the top floor, at x = 30 + 11 * 100, because rooms are stored floor
        // by floor.
        QCOMPARE(panel.rooms.at(11).frame, QRect(1130, 10, 80, 35));
    }

    // Unlisted and empty states fall back to the same translucent blue as "1". State "0" differs
    // from the others in being fully opaque.
    void stateColours_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("colour");
        const QColor blue = QColor::fromRgbF(0, 0, 1, 0.8f);
        QTest::newRow("1") << "1" << blue;
        QTest::newRow("5 is not listed") << "5" << blue;
        QTest::newRow("-1 is not listed") << "-1" << blue;
        QTest::newRow("empty") << "" << blue;
        QTest::newRow("0 is opaque grey") << "0" << QColor(0xaa, 0xaa, 0xaa);
        QTest::newRow("-3 green") << "-3" << QColor::fromRgbF(0, 1, 0, 0.8f);
        QTest::newRow("-9") << "-9" << QColor::fromRgbF(1, 0.3f, 0, 0.8f);
    }
    void stateColours() {
        QFETCH(QString, state);
        QFETCH(QColor, colour);
        // Comparing rgba() checks 8 bits per channel; QColor's own equality also looks at the
        // colour spec and the finer stored components.
        QCOMPARE(stateColour(state).rgba(), colour.rgba());
    }

    void legend() {
        QCOMPARE(legendCaption(0), QString("默认无产品"));
        QCOMPARE(legendCaption(9), QString("关联其他房间"));
        // Legend entry 3 must match state "-3", tying the legend's positive index to the negative
        // state text.
        QCOMPARE(legendColour(3).rgba(), stateColour("-3").rgba());
        QCOMPARE(missingRoomColour().rgba(), QColor::fromRgbF(0, 0, 0, 0.8f).rgba());
    }

    // The start frame is 70 points shorter than the view's own height, 698 to 628, and its width
    // is scaled and cut to whole points: 954 * 0.688 = 656.35 becomes 656.
    void mapFraming_data() {
        QTest::addColumn<QSize>("own");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<QRect>("start");
        QTest::newRow("building wall") << QSize(669, 698) << 1.0 << QRect(150, 768, 669, 628);
        QTest::newRow("whole building rooms") << QSize(954, 698) << 0.688 << QRect(150, 768, 656, 628);
    }
    void mapFraming() {
        QFETCH(QSize, own);
        QFETCH(double, scaleX);
        QTEST(mapStartFrame(own, scaleX), "start");
        // The target keeps the start frame's x of 150, so the two positions differ only
        // vertically, 768 against 20.
        QCOMPARE(mapTarget(), QPoint(150, 20));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// must come after the class definition.
QTEST_MAIN(TestGridGeometry)
#include "tst_gridgeometry.moc"
