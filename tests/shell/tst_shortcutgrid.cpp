/*
 * Drives the strip of shortcut cells and its function picker, and compares what the strip shows
 * with what is kept under "gridItems". A test first writes the stored entries, then calls
 * makeGrid, which returns a grid that has already loaded them, and after that picks, drags,
 * deletes or taps. A stored entry is a triple of tag, cell image and key. A tap leaves the key
 * under "Shortcut" and notifies the host, which only records the calls it gets. The last of the
 * cells is the add cell, so a strip has one cell more than it shows shortcuts.
 */
#include "TestEnvironment.h"

#include "managerhome/BUPOViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Stands for a home page that hosts the strip.
class RecordingHost : public QWidget, public BUPOViewControllerDelegate {
public:
    using QWidget::QWidget;
    // Appending the name lets a test compare which call came, how often and in what order, with a
    // single list comparison.
    void ShortcutWillDo() override { calls.append("ShortcutWillDo"); }
    void ShortcutDo() override { calls.append("ShortcutDo"); }
    QStringList calls;
};

// Builds the nested array form of the store, one inner array of strings per entry; stored() is the
// way back, so both have to change together.
QJsonArray entries(const QList<QStringList>& list) {
    QJsonArray stored;
    for (const QStringList& entry : list) {
        stored.append(QJsonArray::fromStringList(entry));
    }
    return stored;
}

// Reads the entries back in store order. A part that is not a JSON string comes out empty, so a
// tag written as a number would fail the comparisons.
QList<QStringList> stored() {
    QList<QStringList> list;
    for (const QJsonValue& value : SettingsStore::array("gridItems")) {
        QStringList entry;
        for (const QJsonValue& part : value.toArray()) {
            entry.append(part.toString());
        }
        list.append(entry);
    }
    return list;
}

// Entries that fill the strip without being any of the picker's functions.
QList<QStringList> fillers(int count) {
    QList<QStringList> list;
    for (int f = 0; f < count; ++f) {
        // Tags count up from 9000001, well apart from the picker's own, which run from 1000011 to
        // 1000064. Thus fillers(13) ends with tag 9000013.
        list.append({QString::number(9000001 + f), "filler.png", QString("filler%1").arg(f)});
    }
    return list;
}

} // namespace

class ShortcutGridTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        container = std::make_unique<QWidget>();
        container->resize(1024, 748);
        container->show();
        // The container owns the host and the host owns the grids, so resetting the container in
        // cleanup removes them all. The raw pointer is set anew here for the next test.
        host = new RecordingHost(container.get());
        // Everything up to the container is shown, because isVisible() on a child, as used for the
        // delete button, is true only when its ancestors are visible too.
        host->setGeometry(70, 50, 957, 698);
        host->show();
    }

    void cleanup() {
        container.reset();
        env.checkIgnoredParameters();
    }

    void firstUse_showsOnlyTheAddCell() {
        BUPOViewController* grid = makeGrid();
        QCOMPARE(grid->cells().size(), 1);
        // Slot 0. Slots are 105 apart, so slot i starts at x = 20 + 105 * i: slot 1 at 125, slot 2
        // at 230.
        QCOMPARE(grid->strip()->contentFrame(grid->addCell()), QRectF(20, 40, 65, 80));
        // Two pages of 915 are laid out even when the strip holds a single cell.
        QCOMPARE(grid->strip()->contentSize(), QSizeF(2 * 915, 125));
        grid->addCell()->clickItem();
        QVERIFY(grid->isPickerOpen());
    }

    // Stored entries are shown newest first; the slots follow their index.
    void storedEntries_fillTheSlots() {
        SettingsStore::setArray(
            "gridItems", entries({BUPOViewController::entryForRow(3), BUPOViewController::entryForRow(0)}));
        BUPOViewController* grid = makeGrid();
        QCOMPARE(grid->cells().size(), 3);
        QCOMPARE(grid->cells().at(0)->type, QString("kmyGrid"));
        QCOMPARE(grid->cells().at(0)->tagValue, 1000031);
        QCOMPARE(grid->cells().at(1)->type, QString("warning"));
        QCOMPARE(grid->strip()->contentFrame(grid->cells().at(1)), QRectF(125, 40, 65, 80));
        QCOMPARE(grid->strip()->contentFrame(grid->addCell()), QRectF(230, 40, 65, 80));
        // Two shortcuts take slots 0 and 1, which leaves index 2 to the add cell.
        QCOMPARE(grid->addCell()->index, 2);
    }

    // Three picks with two free slots: two are placed, the third dropped, and only
    // the placed ones go in front of what was stored.
    void picksBeyondTheFreeSlots_areDropped() {
        // The strip shows at most 15 shortcuts, so 13 stored ones leave two free slots and make 14
        // cells together with the add cell.
        SettingsStore::setArray("gridItems", entries(fillers(13)));
        BUPOViewController* grid = makeGrid();
        QCOMPARE(grid->cells().size(), 14);
        grid->openPicker();
        grid->openFunctions();
        // The order of the picks matters: rows 4 and 1 take the two free slots, and row 7 comes
        // too late.
        for (int row : {4, 1, 7}) {
            grid->selectFunction(row);
        }
        QCOMPARE(grid->checkedRows(), QSet<int>({4, 1, 7}));
        grid->addCustomItems();
        QVERIFY(!grid->isPickerOpen());
        // 15 shortcuts and the add cell: the strip is now full.
        QCOMPARE(grid->cells().size(), 16);
        const QList<QStringList> now = stored();
        QCOMPARE(now.size(), 15);
        // The picks keep their order among themselves: row 4 goes to the very front and row 1
        // behind it, followed by the 13 older entries.
        QCOMPARE(now.at(0), BUPOViewController::entryForRow(4));
        QCOMPARE(now.at(1), BUPOViewController::entryForRow(1));
        QCOMPARE(now.mid(2), fillers(13));
        // The list of picks is emptied as a whole, including row 7, which found no slot. Otherwise
        // it would turn up again with the next addition.
        QVERIFY(grid->chosen().isEmpty());
    }

    void fullStrip_answersWithTheAlert() {
        SettingsStore::setArray("gridItems", entries(fillers(16)));
        BUPOViewController* grid = makeGrid();
        QCOMPARE(grid->cells().size(), 16); // the sixteenth entry stays stored, unshown
        grid->openPicker();
        grid->openFunctions();
        grid->selectFunction(0);
        grid->addCustomItems();
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("不能再创建常用功能"));
        QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"知道了"});
        // The refused pick must leave the store as it was, with the entry that has no slot still
        // in it.
        QCOMPARE(stored(), fillers(16));
    }

    void storedFunction_cannotBePickedAgain() {
        SettingsStore::setArray("gridItems", entries({BUPOViewController::entryForRow(0)}));
        BUPOViewController* grid = makeGrid();
        grid->openPicker();
        grid->openFunctions();
        // Row 0 is already stored, so the tap answers with an alert that names the function and
        // leaves neither a mark nor a pick behind.
        grid->selectFunction(0);
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->message(), QString("已创建快捷 我的预警"));
        QVERIFY(grid->checkedRows().isEmpty());
        QVERIFY(grid->chosen().isEmpty());
    }

    // A cancelled pick is dropped; a pick taken back by a second tap is not added;
    // a pick still waiting shows its mark on a second visit.
    void cancelledAndTakenBackPicks_areNeverAdded() {
        BUPOViewController* grid = makeGrid();
        grid->openPicker();
        grid->openFunctions();
        grid->selectFunction(2);
        // Cancelling discards the pick of row 2, so the picker opens without marks the next time.
        grid->canel();
        grid->openPicker();
        grid->openFunctions();
        QVERIFY(grid->checkedRows().isEmpty());
        grid->selectFunction(5);
        // Going back only leaves the function list. Unlike canel it keeps the pick, so row 5 is
        // still marked when the list is opened again.
        grid->back();
        grid->openFunctions();
        QCOMPARE(grid->checkedRows(), QSet<int>{5});
        grid->selectFunction(5); // taken back
        grid->selectFunction(8);
        grid->addCustomItems();
        // Row 2 was cancelled and row 5 taken back, so row 8 alone is stored.
        QCOMPARE(stored(), QList<QStringList>{BUPOViewController::entryForRow(8)});
        QCOMPARE(grid->cells().size(), 2);
    }

    // Deleting the first shortcut moves every later cell one slot left, keeps
    // edit mode and removes the entry from the store.
    void delete_shiftsAndIsStored() {
        SettingsStore::setArray(
            "gridItems", entries({BUPOViewController::entryForRow(0), BUPOViewController::entryForRow(1),
                                  BUPOViewController::entryForRow(2)}));
        BUPOViewController* grid = makeGrid();
        BJGridItem* first = grid->cells().at(0);
        // A long press on one cell puts the whole strip into edit mode: the loop below expects
        // every cell to shake, the add cell included.
        first->pressedLongBegan(QPoint(10, 10));
        QVERIFY(grid->editing());
        for (BJGridItem* cell : grid->cells()) {
            QVERIFY(cell->isShaking());
        }
        QVERIFY(first->deleteButton()->isVisible());
        QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
        // Four cells before, three after. From here on the cells are fetched again from the grid,
        // as slot 0 now belongs to another one.
        QCOMPARE(grid->cells().size(), 3);
        QCOMPARE(grid->cells().at(0)->type, QString("myCust"));
        QCOMPARE(grid->strip()->contentFrame(grid->cells().at(0)), QRectF(20, 40, 65, 80));
        // The add cell moved up as well, from slot 3 at x 335 to slot 2 at x 230.
        QCOMPARE(grid->strip()->contentFrame(grid->addCell()), QRectF(230, 40, 65, 80));
        QCOMPARE(grid->addCell()->index, 2);
        QCOMPARE(stored(), QList<QStringList>(
                               {BUPOViewController::entryForRow(1), BUPOViewController::entryForRow(2)}));
        QVERIFY(grid->editing());
        QVERIFY(grid->cells().at(0)->isShaking());
        // Deleting does not end edit mode; a single tap does, and it stops the shaking.
        grid->handleSingleTap();
        QVERIFY(!grid->editing());
        QVERIFY(!grid->cells().at(0)->isShaking());
    }

    // A drag swaps cells on the strip only; the next load shows the stored order.
    void reorder_isNotStored() {
        const QList<QStringList> order = {BUPOViewController::entryForRow(0),
                                          BUPOViewController::entryForRow(1),
                                          BUPOViewController::entryForRow(2)};
        SettingsStore::setArray("gridItems", entries(order));
        BUPOViewController* grid = makeGrid();
        BJGridItem* first = grid->cells().at(0);
        first->pressedLongBegan(QPoint(30, 30));
        // The target point is (250, 70), and slot 2 spans x 230 to 295, so the first cell is
        // dragged onto the third.
        grid->gridItemDidMovedWithLocation(first, QPoint(30, 30), QPoint(2 * 105 + 40, 70));
        QCOMPARE(grid->cells().at(2), first);
        QCOMPARE(first->index, 2);
        // This tells a swap from an insertion. With a swap the order becomes mySer, myCust,
        // warning; an insertion would have put myCust first.
        QCOMPARE(grid->cells().at(0)->type, QString("mySer"));
        // The cell that gave way is already laid out in its new slot during the drag. The dragged
        // cell is checked only after the release.
        QCOMPARE(grid->strip()->contentFrame(grid->cells().at(0)), QRectF(20, 40, 65, 80));
        grid->gridItemDidEndMovedWithLocation(first, QPoint(30, 30), QPoint(2 * 105 + 40, 70));
        QCOMPARE(grid->strip()->contentFrame(first), QRectF(230, 40, 65, 80));
        QCOMPARE(stored(), order);
        // A second grid loads from the store anew, so it shows the order from before the drag.
        BUPOViewController* again = makeGrid();
        QCOMPARE(again->cells().at(0)->type, QString("warning"));
    }

    void releaseOutsideTheSlots_returnsToOwnSlot() {
        SettingsStore::setArray("gridItems", entries({BUPOViewController::entryForRow(0)}));
        BUPOViewController* grid = makeGrid();
        BJGridItem* cell = grid->cells().at(0);
        cell->pressedLongBegan(QPoint(5, 5));
        // With one shortcut and the add cell only slots 0 and 1 are taken, so (400, 110) hits no
        // cell and the release sends the dragged one home.
        grid->gridItemDidMovedWithLocation(cell, QPoint(5, 5), QPoint(400, 110));
        grid->gridItemDidEndMovedWithLocation(cell, QPoint(5, 5), QPoint(400, 110));
        QCOMPARE(grid->strip()->contentFrame(cell), QRectF(20, 40, 65, 80));
    }

    void indexOfLocation_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("index");
        QTest::newRow("first slot") << QPoint(30, 50) << 0;
        // x 230 is exactly where slot 2 begins, so the left edge counts as inside.
        QTest::newRow("add cell") << QPoint(230, 50) << 2;
        // x 340 would lie in slot 3, which starts at 335, but the strip here has only three cells.
        QTest::newRow("beyond the cells") << QPoint(340, 50) << -1;
        // A cell's frame reaches from y 40 to 120, yet y 105 already counts as outside: the area
        // that answers is lower than the frame.
        QTest::newRow("below the row") << QPoint(30, 105) << -1;
        // Pages are 915 wide, so x 920 falls on the second page, where no cell lies.
        QTest::newRow("next page") << QPoint(920, 50) << -1;
    }

    void indexOfLocation() {
        QFETCH(QPoint, point);
        QFETCH(int, index);
        SettingsStore::setArray(
            "gridItems", entries({BUPOViewController::entryForRow(0), BUPOViewController::entryForRow(1)}));
        BUPOViewController* grid = makeGrid();
        QCOMPARE(grid->indexOfLocation(point), index);
    }

    void tap_storesTheKeyAndHandsOver_data() {
        QTest::addColumn<QString>("salesManagerType");
        QTest::addColumn<bool>("managerHost");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("customer manager") << "1" << false << QStringList{"ShortcutWillDo"};
        QTest::newRow("manager home") << "2" << true << QStringList{"ShortcutDo"};
        // The session's type decides which host is asked. Type 2 looks for the manager home's
        // delegate and does not fall back on the other one.
        QTest::newRow("type 2 without its host") << "2" << false << QStringList{};
    }

    void tap_storesTheKeyAndHandsOver() {
        QFETCH(QString, salesManagerType);
        QFETCH(bool, managerHost);
        QFETCH(QStringList, calls);
        QJsonObject record = TestEnvironment::sessionRecord("320102", "S1", "M1", "025").at(0).toObject();
        record.insert("salesManagerType", salesManagerType);
        TestEnvironment::storeSession(QJsonArray{record});
        SettingsStore::setArray("gridItems", entries({BUPOViewController::entryForRow(5)}));
        BUPOViewController* grid = makeGrid(managerHost);
        grid->cells().at(0)->clickItem();
        // The key is stored in all three cases, even when no host is called afterwards.
        QCOMPARE(SettingsStore::string("Shortcut"), QString("industryApplications"));
        QCOMPARE(host->calls, calls);
        QVERIFY(!grid->isPickerOpen());
    }

    void functions_fixedEntries_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pickerIcon");
        // The picker and the strip use different images for one function, so the picker's icon has
        // its own column and the cell image comes from the stored entry.
        QTest::addColumn<QStringList>("entry"); // as stored: tag, cell image, key
        QTest::newRow("warning") << 0 << "我的预警"
                                 << "mywarning_148.png" << QStringList{"1000011", "mywarning.png", "warning"};
        QTest::newRow("myCust") << 1 << "我的客户"
                                << "mycust_148.png" << QStringList{"1000021", "my_cust.png", "myCust"};
        QTest::newRow("mySer") << 2 << "我的用户"
                               << "myUser_148.png" << QStringList{"1000022", "myUser.png", "mySer"};
        QTest::newRow("kmyGrid") << 3 << "我的网格"
                                 << "mygrid_148.png" << QStringList{"1000031", "myGrid.png", "kmyGrid"};
        QTest::newRow("knowledgeSearch")
            << 4 << "知识库"
            << "myknowledge_148.png" << QStringList{"1000041", "myKnowledge.png", "knowledgeSearch"};
        QTest::newRow("industryApplications")
            << 5 << "行业应用"
            << "industryApplications_148.png"
            << QStringList{"1000042", "industryApplications.png", "industryApplications"};
        QTest::newRow("kAccepted") << 6 << "受理"
                                   << "admissibility_148.png"
                                   << QStringList{"1000051", "admissibility.png", "kAccepted"};
        QTest::newRow("myWorkLog") << 7 << "我的日志"
                                   << "mylog_148.png" << QStringList{"1000061", "myLog.png", "myWorkLog"};
        QTest::newRow("myInfo") << 8 << "我的信息"
                                << "myinfo_148.png" << QStringList{"1000062", "myInfo.png", "myInfo"};
        QTest::newRow("myWorkOrder") << 9 << "我的工单"
                                     << "mywork_148.png"
                                     << QStringList{"1000063", "myWork.png", "myWorkOrder"};
        QTest::newRow("business") << 10 << "商机收集"
                                  << "business_148.png" << QStringList{"1000064", "business.png", "business"};
    }

    // Each of the eleven functions as the picker lists it, as it is stored once
    // picked, and what a tap on its shortcut hands to the shell.
    void functions_fixedEntries() {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, pickerIcon);
        QFETCH(QStringList, entry);
        QJsonObject record = TestEnvironment::sessionRecord("320102", "S1", "M1", "025").at(0).toObject();
        record.insert("salesManagerType", "1");
        TestEnvironment::storeSession(QJsonArray{record});
        BUPOViewController* grid = makeGrid();
        grid->openPicker();
        grid->openFunctions();
        TableView* functions = nullptr;
        for (TableView* table : container->findChildren<TableView*>()) {
            // The function table is recognised by its eleven rows, and searching from the
            // container finds it wherever the picker was placed below it. Adding a function means
            // changing this number too.
            functions = table->numberOfRows(0) == 11 ? table : functions;
        }
        QVERIFY(functions);
        // The test takes ownership of the cell that cellForRow hands out, so it is deleted when
        // the test ends.
        std::unique_ptr<TableViewCell> cell(grid->cellForRow(functions, {0, row}));
        QStringList texts;
        QStringList images;
        for (QLabel* label : cell->findChildren<QLabel*>()) {
            texts.append(label->text());
            images.append(ImageResource::imageName(label));
        }
        // Only the presence of title and icon among the labels is checked, not their order. On
        // failure the message lists everything that was found.
        QVERIFY2(texts.contains(title), qPrintable(texts.join('|')));
        QVERIFY2(images.contains(pickerIcon), qPrintable(images.join('|')));
        QCOMPARE(viewTag(cell.get()), entry.at(0).toInt());

        grid->selectFunction(row);
        grid->addCustomItems();
        QCOMPARE(stored(), QList<QStringList>{entry});
        BJGridItem* shortcut = grid->cells().at(0);
        QCOMPARE(shortcut->normalImage, entry.at(1));
        QCOMPARE(shortcut->tagValue, entry.at(0).toInt());
        // A real mouse click, so the cell's own event handling is covered as well, which calling
        // clickItem directly would skip. (30, 40) is near the middle of the 65 by 80 cell.
        QTest::mouseClick(shortcut, Qt::LeftButton, {}, QPoint(30, 40));
        QCOMPARE(SettingsStore::string("Shortcut"), entry.at(2));
        QCOMPARE(host->calls, QStringList{"ShortcutWillDo"});
    }

    // While editing, a cell's tap does nothing.
    void editing_disablesTaps() {
        SettingsStore::setArray("gridItems", entries({BUPOViewController::entryForRow(0)}));
        BUPOViewController* grid = makeGrid();
        grid->cells().at(0)->pressedLongBegan(QPoint(1, 1));
        // The same click opens the shortcut outside edit mode, so the empty call list and the
        // empty key are due to the long press before it.
        QTest::mouseClick(grid->cells().at(0), Qt::LeftButton, {}, QPoint(30, 40));
        QVERIFY(host->calls.isEmpty());
        QVERIFY(SettingsStore::string("Shortcut").isEmpty());
    }

private:
    // Stored entries have to be written before this call, since the grid comes back loaded. The
    // host plays both delegate roles but is registered for one only, and that has to happen before
    // the grid is shown. The grid belongs to the host, so callers do not delete it.
    BUPOViewController* makeGrid(bool managerHost = false) {
        auto* grid = new BUPOViewController(host);
        grid->move(20, 570);
        if (managerHost) {
            grid->setDelegateManagerHome(host);
        } else {
            grid->setDelegateHome(host);
        }
        grid->show();
        return grid;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> container;
    // Owned by the container; valid only between init and cleanup.
    RecordingHost* host = nullptr;
};

QTEST_MAIN(ShortcutGridTest)
#include "tst_shortcutgrid.moc"
