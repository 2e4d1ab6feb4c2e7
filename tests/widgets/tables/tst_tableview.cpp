/*
 * Checks the table's geometry, pinned headers, cell reuse, selection, dragging and wheel scrolling
 * against a data source of known row heights. The expected numbers are all worked out from those
 * heights and a view of 300 by 400 points. Tests that only move the offset leave the table
 * unshown, while those that send mouse events to the window handle first show it and wait for
 * exposure. A source is set and reloadData() called before anything is measured, and again after
 * its row counts change.
 */
#include "platform/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Two sections with 30-point headers; rows alternate 40 and 60 points.
class Source : public TableViewDataSource {
public:
    // Rows per section. Tests change this in place and then call reloadData() for the table to
    // take it up.
    QList<int> rows{3, 50};
    // Counts cells built from scratch, not those taken from the reuse pool, which is how the reuse
    // test sees whether the pool works.
    int made = 0;
    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRows(TableView*, int section) override { return rows[section]; }
    double heightForRow(TableView*, const IndexPath& index) override { return index.row % 2 ? 60 : 40; }
    double heightForHeader(TableView*, int) override { return 30; }
    QWidget* viewForHeader(TableView*, int section) override {
        return new QLabel(QStringLiteral("第%1组").arg(section + 1));
    }
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override {
        // A null result means the pool has no cell to give. Only then is a cell built and given
        // its label, so a reused cell keeps its single label and gets a new text.
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("row"));
            new QLabel(cell->contentView());
            ++made;
        }
        cell->contentView()->findChild<QLabel*>()->setText(
            QStringLiteral("%1-%2").arg(index.section).arg(index.row));
        return cell;
    }
};

QString cellText(TableViewCell* cell) {
    // A missing cell yields an empty string, so a comparison fails with a readable message instead
    // of the test crashing.
    return cell ? cell->contentView()->findChild<QLabel*>()->text() : QString();
}

} // namespace

class TableViewTest : public QObject {
    Q_OBJECT

private slots:
    void sections_placeHeadersAndRows() {
        Source source;
        TableView table;
        table.resize(300, 400);
        // Attached before the first reload, so that the one change of size it causes is counted.
        QSignalSpy sized(&table, &ScrollView::contentSizeChanged);
        table.setDataSource(&source);
        table.reloadData();
        // 30 + (40 + 60 + 40) + 30 + 25 * (40 + 60)
        QCOMPARE(table.contentSize(), QSizeF(300, 30 + 140 + 30 + 2500));
        QCOMPARE(sized.size(), 1);
        table.reloadData();
        QCOMPARE(sized.size(), 1); // the same size is no change

        // The first section takes 30 + 140 = 170 points and the second header 30 more, so the
        // first row under it starts at 200.
        QCOMPARE(table.rectForRow({1, 0}), QRectF(0, 200, 300, 40));
        // Rows of section 0 cover 30 to 70, 70 to 130 and 130 to 170, which puts y 150 in the
        // third.
        QCOMPARE(table.indexPathForPoint(QPointF(10, 150)), IndexPath({0, 2}));
        // A boundary belongs to what starts there: 200 ends the header and is already the row.
        QCOMPARE(table.indexPathForPoint(QPointF(10, 200)), IndexPath({1, 0}));
        QCOMPARE(table.indexPathForPoint(QPointF(10, 185)), IndexPath({-1, -1})); // a header
        // Index 50 is one past the last row of the section and must give an empty rectangle.
        QVERIFY(table.rectForRow({1, 50}).isEmpty());
        QCOMPARE(cellText(table.cellForRow({0, 1})), QStringLiteral("0-1"));
        QCOMPARE(table.cellForRow({0, 1})->geometry(), QRect(0, 70, 300, 60));
    }

    void headers_stayAtTopWhileTheirRowsScroll_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("firstHeaderY"); // in the table's own coordinates
        QTest::addColumn<int>("secondHeaderY");
        // Section 0: header 0-30, rows to 170; section 1: header 170-200, rows to 2700.
        QTest::newRow("at rest") << 0.0 << 0 << 170;
        QTest::newRow("pulled down") << -40.0 << 40 << 210;
        QTest::newRow("first section pinned") << 60.0 << 0 << 110;
        // Section 0 ends at 170, so at offset 150 only 20 points remain for its 30-point header,
        // which is pushed to -10. The next header still sits at 170 - 150 = 20.
        QTest::newRow("pushed up by the next section") << 150.0 << -10 << 20;
        // A header never leaves its section: the first stops at 170 - 30 = 140, which is 140 - 500
        // = -360 in the view.
        QTest::newRow("second section pinned") << 500.0 << -360 << 0;
        // At offset 2680 the last header stops at 2700 - 30 = 2670, ten points above the top of
        // the view.
        QTest::newRow("last rows push it up") << 2700.0 - 20 << -2540 << -10;
    }

    void headers_stayAtTopWhileTheirRowsScroll() {
        QFETCH(double, offset);
        QFETCH(int, firstHeaderY);
        QFETCH(int, secondHeaderY);
        Source source;
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        table.setContentOffset(QPointF(0, offset));
        // Only direct children are headers; the labels inside cells lie deeper. Both headers must
        // exist even when one is out of view.
        QList<QLabel*> headers = table.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(headers.size(), 2);
        // The order of children says nothing about sections, so the headers are sorted by their
        // text.
        std::sort(headers.begin(), headers.end(), [](QLabel* a, QLabel* b) { return a->text() < b->text(); });
        QCOMPARE(headers[0]->geometry(), QRect(0, firstHeaderY, 300, 30));
        QCOMPARE(headers[1]->geometry(), QRect(0, secondHeaderY, 300, 30));
        // A pinned header lies over the rows that pass under it.
        const QWidget* onTop = table.childAt(5, std::clamp(secondHeaderY, 0, 399) + 15);
        // Checked only while the whole 30-point header lies inside the 400-point view.
        if (secondHeaderY >= 0 && secondHeaderY < 370) {
            QCOMPARE(onTop, headers[1]);
        }
    }

    void shrinkingContent_bringsListBackToItsEnd_data() {
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<double>("offset");
        // 30 + 140 + 30 + rows of 40 and 60 against a view 400 high.
        QTest::newRow("shorter than the view") << 2 << 0.0;
        // Ten rows make 700 points, and 700 - 400 leaves 300 as the furthest offset.
        QTest::newRow("still longer than the view") << 10 << 30 + 140 + 30 + 5 * 100.0 - 400;
        // Forty rows make 2200 points with a furthest offset of 1800, so 1000 is still valid and
        // must not move.
        QTest::newRow("long enough to stay") << 40 << 1000.0;
    }

    void shrinkingContent_bringsListBackToItsEnd() {
        QFETCH(int, rowsLeft);
        QFETCH(double, offset);
        Source source;
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        table.setContentOffset(QPointF(0, 1000));
        source.rows[1] = rowsLeft;
        table.reloadData();
        QCOMPARE(table.contentOffset(), QPointF(0, offset));
        QVERIFY(!table.visibleCells().isEmpty());
    }

    void scrolling_reusesCells() {
        Source source;
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        const int firstScreen = source.made;
        QSignalSpy scrolled(&table, &ScrollView::didScroll);
        // Steps of 37 do not divide the row heights, so row edges cross the view's border at
        // changing positions. The loop moves to 54 new offsets, the last of them 1998.
        for (int y = 0; y <= 2000; y += 37) {
            table.setContentOffset(QPointF(0, y));
        }
        QVERIFY(scrolled.size() > 50);
        // Two more cells than at the start are allowed, since a view that cuts rows at both edges
        // can show more of them at once.
        QVERIFY2(source.made <= firstScreen + 2, qPrintable(QString::number(source.made)));
        const QList<IndexPath> visible = table.indexPathsForVisibleRows();
        QVERIFY(!visible.isEmpty());
        for (const IndexPath& index : visible) {
            QVERIFY(table.rectForRow(index).intersects(table.visibleContentRect()));
            QCOMPARE(cellText(table.cellForRow(index)),
                     QStringLiteral("%1-%2").arg(index.section).arg(index.row));
        }
    }

    void tap_selectsRow_dragDoesNot() {
        Source source;
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy picked(&table, &TableView::didSelectRow);

        // At offset 0, y 215 lies in the row from 200 to 240, the first of section 1.
        QTest::mouseClick(table.windowHandle(), Qt::LeftButton, {}, QPoint(100, 215));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).value<IndexPath>(), IndexPath({1, 0}));
        QVERIFY(table.cellForRow({1, 0})->isSelected());

        QPoint at(100, 300);
        QTest::mousePress(table.windowHandle(), Qt::LeftButton, {}, at);
        // Ten moves of 15 carry the pointer from y 300 to y 150 while the button is held.
        for (int i = 0; i < 10; ++i) {
            at.ry() -= 15;
            QTest::mouseMove(table.windowHandle(), at, 16);
        }
        QTest::mouseRelease(table.windowHandle(), Qt::LeftButton, {}, at, 16);
        // Still the one row picked by the click above, so the release at the end of the drag
        // selected nothing.
        QCOMPARE(picked.size(), 1);
        QTRY_VERIFY(table.contentOffset().y() > 30);
    }

    // Rows covered by buttons, as the two-record rows and the menu's headers are.
    void dragStartingOnButton_scrollsWithoutClicking() {
        class ButtonRows : public TableViewDataSource {
        public:
            int clicks = 0;
            int numberOfRows(TableView*, int) override { return 30; }
            // Builds a new cell on every call and never asks the pool, so each button is connected
            // exactly once.
            TableViewCell* cellForRow(TableView*, const IndexPath&) override {
                auto* cell = new TableViewCell;
                auto* button = new QPushButton(QStringLiteral("房间"), cell->contentView());
                button->setGeometry(0, 0, 300, 44);
                QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
                return cell;
            }
        } source;
        // Declared after the source, so the table is destroyed first and never outlives the object
        // it takes its rows from.
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        QTest::mouseClick(table.windowHandle(), Qt::LeftButton, {}, QPoint(100, 60));
        // Proves that the buttons do receive clicks, without which the unchanged count after the
        // drag would mean nothing.
        QCOMPARE(source.clicks, 1);
        QCOMPARE(table.contentOffset(), QPointF(0, 0));

        QPoint at(100, 300);
        QTest::mousePress(table.windowHandle(), Qt::LeftButton, {}, at);
        for (int i = 0; i < 12; ++i) {
            at.ry() -= 15;
            QTest::mouseMove(table.windowHandle(), at, 16);
        }
        QTest::mouseRelease(table.windowHandle(), Qt::LeftButton, {}, at, 16);
        QTRY_VERIFY(table.contentOffset().y() > 30);
        QCOMPARE(source.clicks, 1);
        for (QPushButton* button : table.findChildren<QPushButton*>()) {
            // The press began on a button, so taking it over for scrolling must also release that
            // button's pressed look.
            QVERIFY(!button->isDown());
        }
    }

    void wheel_scrollsWithinContent() {
        Source source;
        // Gives 30 + 40 + 30 + 500 = 600 points of content, so the furthest offset is 200.
        source.rows = {1, 10};
        TableView table;
        table.resize(300, 400);
        table.setDataSource(&source);
        table.reloadData();
        // Thirty notches in one event, far more than the 200 points available, so the offset must
        // stop at the end of the content.
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120 * 30), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&table, &down);
        QCOMPARE(table.contentOffset().y(), table.contentSize().height() - 400);
        QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&table, &up);
        // One notch of 120 moves the list by 40 points, here from 200 back to 160.
        QCOMPARE(table.contentOffset().y(), table.contentSize().height() - 400 - 40);
    }
};

QTEST_MAIN(TableViewTest)
#include "tst_tableview.moc"
