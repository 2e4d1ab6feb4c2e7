/*
 * Checks a table whose frozen left pane stands beside a figures pane that can scroll sideways. The
 * layout rules are tested first as plain functions; the later tests build a view from a JSON
 * header row plus records and look at geometry, label texts, pixels and mouse input. Rows are 25
 * high and the header is row 0, so record i stands on row i + 1 and a row's top edge is its number
 * times 25.
 */
#include "platform/ScrollView.h"
#include "widgets/tables/CustomTableView.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

namespace {

// A channel screen stand-in: remembers the rows it was sent.
class Receiver : public QObject, public CustomTableViewDelegate {
public:
    // Indexes in order of arrival, counted with the header as row 0: a tap on the second record
    // arrives as 2.
    QList<int> picked;
    void viewAWillSendIdToViewB(int rowIndex) override { picked.append(rowIndex); }
};

// A reply of the area statistics: a header row, then one record per business class.
QJsonArray statisticsRows(int records) {
    QJsonArray rows{QJsonObject{
        {"sumFlagId", "项目"}, {"areaName", "区域"}, {"m1", "本月"}, {"m2", "上月"}, {"rate", "环比"}}};
    const char* const codes[] = {"11", "12", "13", "21", "22", "71", "72", "73"};
    // The codes repeat after eight records. m1 is sent as text and m2 as a number, so the view has
    // to print both kinds: record i = 1 carries 12, "1237" and 1181.
    for (int i = 0; i < records; ++i) {
        rows.append(QJsonObject{{"sumFlagId", codes[i % 8]},
                                {"areaName", QStringLiteral("玄武区分局")},
                                {"m1", QString::number(1200 + i * 37)},
                                {"m2", 1150 + i * 31},
                                {"rate", "4.3%"}});
    }
    return rows;
}

// areaName has its width as text, the others as numbers, and widthOf reads both. A negative width
// is valid because a frozen column adds an amount to it: -20 + 120 gives 100.
const QJsonObject kWidths{{"sumFlagId", 40}, {"areaName", "-20"}, {"m1", 100}, {"m2", 100}, {"rate", 100}};

// findChildren lists siblings in the order they were created, so the comparisons below rely on a
// row making its labels column by column.
QStringList labelTexts(QWidget* rowView) {
    QStringList texts;
    for (QLabel* label : rowView->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

} // namespace

class CustomTableViewTest : public QObject {
    Q_OBJECT

private slots:
    void categoryName_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("13") << "13"
                            << "宽带类";
        // 13 is translated, yet 013 and 13.0 come back untouched, while further down 11.5 and 011
        // both find a class. Turning the value into an integer before the whole lookup would
        // satisfy the second pair and break the first.
        QTest::newRow("013 unchanged") << "013"
                                       << "013";
        QTest::newRow("13.0 unchanged") << "13.0"
                                        << "13.0";
        QTest::newRow("11.5") << "11.5"
                              << "经营收入";
        QTest::newRow("011") << "011"
                             << "经营收入";
        QTest::newRow("23") << "23"
                            << "宽带类";
        QTest::newRow("42") << "42"
                            << "渠道覆盖能力";
        QTest::newRow("76") << "76"
                            << "PHS";
        // A value without a class is shown as it came, so names and empty cells pass through too.
        QTest::newRow("no code") << "17"
                                 << "17";
        QTest::newRow("name") << "玄武区"
                              << "玄武区";
        QTest::newRow("empty") << ""
                               << "";
        // Twenty digits do not fit a 64-bit integer; the value must come back whole and must not
        // match a code by accident.
        QTest::newRow("huge number") << "99999999999999999999"
                                     << "99999999999999999999";
    }

    void categoryName() {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(CustomTableLayout::categoryName(value), shown);
    }

    void widths_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<double>("leftWidth");
        QTest::addColumn<double>("rightContent");
        QTest::addColumn<double>("leftPane");
        QTest::addColumn<double>("rightPane");
        QTest::addColumn<bool>("widthSmall");
        // Method 1 serves the frozen pane first: the figures get 600 - 220 = 380 although their
        // content needs 500, and have to scroll.
        QTest::newRow("1: frozen pane fits") << 1 << 600.0 << 220.0 << 500.0 << 220.0 << 380.0 << false;
        QTest::newRow("1: LW = W") << 1 << 600.0 << 600.0 << 300.0 << 600.0 << 0.0 << false;
        // The limit is strict. At 600 the frozen pane still fits and leaves 0 for the figures; at
        // 601 both panes drop to 0 and widthSmall is set.
        QTest::newRow("1: LW = W + 1") << 1 << 600.0 << 601.0 << 300.0 << 0.0 << 0.0 << true;
        // Method 0 serves the figures first: they get their 450, and the frozen pane gets the
        // remaining 150 instead of the 200 it asked for.
        QTest::newRow("0: right content fits") << 0 << 600.0 << 200.0 << 450.0 << 150.0 << 450.0 << false;
        QTest::newRow("0: right content too wide") << 0 << 600.0 << 200.0 << 601.0 << 0.0 << 0.0 << true;
        QTest::newRow("other: halves") << 2 << 600.0 << 500.0 << 900.0 << 300.0 << 300.0 << false;
    }

    void widths() {
        QFETCH(int, method);
        QFETCH(double, viewWidth);
        QFETCH(double, leftWidth);
        QFETCH(double, rightContent);
        QFETCH(double, leftPane);
        QFETCH(double, rightPane);
        QFETCH(bool, widthSmall);
        const CustomTableLayout::Panes panes =
            CustomTableLayout::paneWidths(method, viewWidth, leftWidth, rightContent);
        QCOMPARE(panes.left, leftPane);
        QCOMPARE(panes.right, rightPane);
        QCOMPARE(panes.widthSmall, widthSmall);
    }

    void columnWidths_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("keys");
        QTest::addColumn<double>("rightWidth");
        QTest::addColumn<double>("column");
        QTest::newRow("six of 100 fill 600") << 100.0 << 6 << 600.0 << 100.0;
        // Six columns of 100 would leave 100 of the 700 unused, so they stretch to about 116.7.
        QTest::newRow("six of 100 share 700") << 100.0 << 6 << 700.0 << 700.0 / 6;
        // Columns are not squeezed: two of 150 need 300 in a pane of 200 and still stay at 150.
        QTest::newRow("wider than needed") << 150.0 << 2 << 200.0 << 150.0;
    }

    void columnWidths() {
        QFETCH(double, width);
        QFETCH(int, keys);
        QFETCH(double, rightWidth);
        QFETCH(double, column);
        QCOMPARE(CustomTableLayout::rightColumnWidth(width, keys, rightWidth), column);
        // What is added to a frozen column depends on its position: 40 becomes 100 at index 0, -60
        // becomes 60 at index 1, and 10 becomes 30 at index 2.
        QCOMPARE(CustomTableLayout::leftColumnWidth(0, 40), 100.0);
        QCOMPARE(CustomTableLayout::leftColumnWidth(1, -60), 60.0);
        QCOMPARE(CustomTableLayout::leftColumnWidth(2, 10), 30.0);
        QCOMPARE(CustomTableLayout::widthOf(kWidths, "areaName"), -20.0);
        QCOMPARE(CustomTableLayout::widthOf(kWidths, "missing"), 0.0);
    }

    void build_showsPanesRowsAndCodes() {
        CustomTableView view(statisticsRows(12), kWidths, QSizeF(500, 200), 1, {"sumFlagId", "areaName"},
                             {"m1", "m2", "rate"});
        // Frozen: 40 + 60 and -20 + 120; the figures get the rest and scroll over their own sum.
        QCOMPARE(view.leftScrollView()->geometry(), QRect(0, 0, 200, 200));
        QCOMPARE(view.rightScrollView()->geometry(), QRect(200, 0, 300, 200));
        QCOMPARE(view.RightWidth, 300.0);
        // The header counts as an ordinary row, hence 13 rows for 12 records and a content height
        // of 325 in a view 200 high.
        QCOMPARE(view.leftTableView()->numberOfRows(0), 13);
        QCOMPARE(view.rightTableView()->contentSize().height(), 13 * 25.0);

        std::unique_ptr<QWidget> header(view.viewWithLeftContent(0));
        QCOMPARE(labelTexts(header.get()), QStringList({"项目", "区域"}));
        // Row 3 is record i = 2, whose code 13 is shown as its class name. The test owns the row
        // widget it gets back and must delete it.
        std::unique_ptr<QWidget> third(view.viewWithLeftContent(3));
        QCOMPARE(labelTexts(third.get()), QStringList({"宽带类", "玄武区分局"}));
        std::unique_ptr<QWidget> figures(view.viewWithRightContent(2));
        QCOMPARE(labelTexts(figures.get()), QStringList({"1237", "1181", "4.3%"}));
        QCOMPARE(figures->width(), 300);
        // An index past the last row still yields the three labels, with empty texts.
        std::unique_ptr<QWidget> beyond(view.viewWithRightContent(99));
        QCOMPARE(labelTexts(beyond.get()), QStringList({"", "", ""}));
    }

    void build_widthSmallOrEmptyShowsNothing() {
        // The frozen columns need 100 + 100 = 200, one more than the 199 offered, so both panes
        // collapse.
        CustomTableView tooWide(statisticsRows(3), kWidths, QSizeF(199, 200), 1, {"sumFlagId", "areaName"},
                                {"m1"});
        QCOMPARE(tooWide.leftScrollView()->width(), 0);
        QCOMPARE(tooWide.rightScrollView()->width(), 0);

        CustomTableView empty(QJsonArray(), kWidths, QSizeF(500, 200), 1, {"sumFlagId"}, {"m1"});
        QCOMPARE(empty.leftTableView()->numberOfRows(0), 0);
        QVERIFY(empty.leftTableView()->visibleCells().isEmpty());
    }

    void colourRows_areHighlighted() {
        CustomTableView view(statisticsRows(4), kWidths, QSizeF(500, 200), 1, {"sumFlagId", "areaName"},
                             {"m1", "m2", "rate"});
        view.setShowColorRow({"2"});
        const QImage shown = view.grab().toImage();
        for (int x : {5, 150, 250, 480}) { // both panes, every column
            // The sample lies 3 pixels below the row's top edge; rows 1 and 3 show that the colour
            // does not spill onto the neighbours.
            QCOMPARE(shown.pixelColor(x, 2 * 25 + 3), QColor(102, 153, 204));
            QVERIFY(shown.pixelColor(x, 1 * 25 + 3) != QColor(102, 153, 204));
            QVERIFY(shown.pixelColor(x, 3 * 25 + 3) != QColor(102, 153, 204));
        }
    }

    void pick_sendsRowIndexToReceivers() {
        CustomTableView view(statisticsRows(6), kWidths, QSizeF(500, 200), 1, {"sumFlagId", "areaName"},
                             {"m1", "m2", "rate"});
        Receiver channel;
        Receiver broadband;
        view.setDevelopingChildViewControllerdelegate(&channel);
        view.setDevelopingBroadbandChildViewControllerdelegate(&broadband);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The click lands mid-row, at x = 50 in the frozen pane unless told otherwise. It goes to
        // the window, so Qt itself finds the widget under the point.
        auto tapRow = [&view](int row, int x = 50) {
            QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, QPoint(x, row * 25 + 12));
        };

        tapRow(3);
        QVERIFY(channel.picked.isEmpty()); // picking is off until enabled

        view.setIsCanClick(true);
        // The header takes no pick and gets no mark even with picking on.
        tapRow(0);
        QVERIFY(channel.picked.isEmpty());
        QVERIFY(!view.clickimageview());

        tapRow(2);
        // A QPointer turns null when its widget is deleted, which is how the check below sees that
        // the old mark is gone and not merely hidden.
        QPointer<QWidget> firstMark = view.clickimageview();
        QVERIFY(firstMark);
        tapRow(3);
        QCOMPARE(channel.picked, QList<int>({2, 3}));
        QCOMPARE(broadband.picked, QList<int>({2, 3}));
        QVERIFY(!firstMark); // the mark moved to the new row
        // The position is relative to the mark's parent, so it is 0, 0 even on row 3; the size
        // covers the frozen part of the row.
        QCOMPARE(view.clickimageview()->geometry(), QRect(0, 0, 200, 25));

        tapRow(4, 300); // the figures pane picks nothing
        QCOMPARE(channel.picked.size(), 2);

        // A receiver that has gone is not called any more.
        auto* smartphone = new Receiver;
        view.setDevelopingSmartphoneChildViewControllerdelegate(smartphone);
        delete smartphone;
        tapRow(5);
        QCOMPARE(channel.picked, QList<int>({2, 3, 5}));
    }

    void scrolling_keepsPanesLevel() {
        CustomTableView view(statisticsRows(20), kWidths, QSizeF(500, 200), 1, {"sumFlagId", "areaName"},
                             {"m1", "m2", "rate"});
        // The content is 21 * 25 = 525 high in a view of 200, so both offsets lie within the
        // scroll range. Either pane can lead, and the other has to take over its offset.
        view.rightTableView()->setContentOffset(QPointF(0, 50));
        QCOMPARE(view.leftTableView()->contentOffset(), QPointF(0, 50));
        view.leftTableView()->setContentOffset(QPointF(0, 75));
        QCOMPARE(view.rightTableView()->contentOffset(), QPointF(0, 75));
    }

    void dragOnFigures_pansSidewaysOrDown() {
        // 400 wide: the frozen pane takes 200, the figures (300 wide) scroll in the other 200.
        CustomTableView view(statisticsRows(20), kWidths, QSizeF(400, 200), 1, {"sumFlagId", "areaName"},
                             {"m1", "m2", "rate"});
        QCOMPARE(view.rightScrollView()->contentSize(), QSizeF(300, 200));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Twelve steps of 10 make a drag of 120 points, with 16 ms before each move so that the
        // scroller sees a motion and not a jump.
        auto drag = [&view](QPoint at, QPoint step) {
            QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
            for (int i = 0; i < 12; ++i) {
                at += step;
                QTest::mouseMove(view.windowHandle(), at, 16);
            }
            QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, at, 16);
        };
        // The pointer goes from x = 380 to 260 and stays over the figures. They can travel 300 -
        // 200 = 100 sideways, so an offset above 50 is within reach.
        drag(QPoint(380, 100), QPoint(-10, 1)); // mostly sideways: only the pane moves
        QTRY_VERIFY(view.rightScrollView()->contentOffset().x() > 50);
        QCOMPARE(view.rightTableView()->contentOffset(), QPointF(0, 0));

        drag(QPoint(300, 180), QPoint(1, -10)); // mostly up: the rows move, the names follow
        QTRY_VERIFY(view.rightTableView()->contentOffset().y() > 40);
        QCOMPARE(view.leftTableView()->contentOffset(), view.rightTableView()->contentOffset());
        QCOMPARE(view.leftScrollView()->contentOffset(), QPointF(0, 0));
    }
};

QTEST_MAIN(CustomTableViewTest)
#include "tst_customtableview.moc"
