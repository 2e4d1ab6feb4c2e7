/*
 * Drives the function menu and checks which screen it opens, where the screen stands and what
 * becomes of the one before it. The tests go in through the calls a tap would make, a row
 * selection, a header click or a query type, and then read the menu's own accessors. What happens
 * at once is compared straight after the call; slides and server replies are waited for with the
 * QTRY macros. The session and the pause scale are shared state outside the menu, so they are set
 * afresh around the tests. Two further tests cover the placing of a centred dialog and the images
 * built into the program.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "grids/MyGridViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/FunctionViewController.h"
#include "shell/QueryResultViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ShellTestData;

namespace {

// Looks an entry up by its key, so that the tests do not depend on where it stands in the menu.
// The sections are searched in order and the first match wins, as a pair of section and row.
QPair<int, int> indexOfEntry(const FunctionViewController& menu, const QString& key) {
    for (int s = 0; s < menu.choiceTag().size(); ++s) {
        const int r = int(menu.choiceTag().at(s).indexOf(key));
        if (r >= 0) {
            return {s, r};
        }
    }
    // An unknown key gives section -1, which the caller has to test before it uses the pair as a
    // table position.
    return {-1, -1};
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so no row sees
// the menu, session or pause scale of the row before it.
class FunctionMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The session is stored after the reset and before a test builds its menu, so the menu finds a
    // signed-in manager from the start. Scale 0 lets the tests compare final positions without
    // waiting for a slide.
    void init() {
        env.reset();
        Pause::setScale(0);
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
    }

    // This runs after a failed test too. The scale is global and entry_opensItsScreen raises it to
    // 0.2, so it is put back here whichever way the test ended.
    void cleanup() {
        Pause::setScale(0);
        env.checkIgnoredParameters();
    }

    // A row gives the entry's key, the class and view tag of its screen, the frame before and
    // after the slide, and whether the overlay is still there right after the tap. A new menu
    // entry needs a row here to be covered.
    void entry_opensItsScreen_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QRect>("target");
        QTest::addColumn<bool>("overlayStays");

        QTest::newRow("myCust") << "myCust" << QByteArray("MyCustController") << 90001
                                << QRect(1090, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
        QTest::newRow("mySer") << "mySer" << QByteArray("MyServController") << 90007
                               << QRect(1090, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
        QTest::newRow("userChange") << "userChange" << QByteArray("UserChangeViewController") << 90021
                                    << QRect(1100, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
        QTest::newRow("warning") << "warning" << QByteArray("MyWarningViewController") << 90010
                                 << QRect(1100, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
        QTest::newRow("slaes") << "slaes" << QByteArray("SalesPlanViewController") << 90015
                               << QRect(1100, 0, 654, 698) << QRect(300, -1, 654, 698) << false;
        QTest::newRow("contractWarning")
            << "contractWarning" << QByteArray("ContractWarningViewController") << 90016
            << QRect(1100, 0, 654, 698) << QRect(300, -1, 654, 698) << false;
        QTest::newRow("business") << "business" << QByteArray("OpportunitiesToFollowUpViewController")
                                  << 90017 << QRect(1100, 0, 654, 698) << QRect(300, -1, 654, 698) << false;
        QTest::newRow("knowledgeSearch")
            << "knowledgeSearch" << QByteArray("KnowledgeClassificationViewController") << 90051
            << QRect(1090, 0, 654, 698) << QRect(285, -1, 654, 698) << false;
        // This key and knowledgeSearch lead to the same class, tag and frames. The screen is
        // therefore looked up by the key that was tapped, not by its tag.
        QTest::newRow("knowledgeClassification")
            << "knowledgeClassification" << QByteArray("KnowledgeClassificationViewController") << 90051
            << QRect(1090, 0, 654, 698) << QRect(285, -1, 654, 698) << false;
        QTest::newRow("myShare") << "myShare" << QByteArray("MyShareViewController") << 90018
                                 << QRect(1100, 0, 654, 698) << QRect(300, -1, 654, 698) << false;
        QTest::newRow("myInfo") << "myInfo" << QByteArray("MyInfoViewController") << 90009
                                << QRect(1100, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
        // The overlay does not follow from the width: this screen is 654 wide like those that open
        // without one, yet it keeps the overlay. Its target also has y 0, where the others have
        // -1.
        QTest::newRow("myWorkLog") << "myWorkLog" << QByteArray("MyWorkLogViewController") << 90005
                                   << QRect(1100, 0, 654, 698) << QRect(300, 0, 654, 698) << true;
        // Tag 90010 is the warning screen's tag as well, so the tag alone does not tell the two
        // apart; the class name does.
        QTest::newRow("myWorkOrder") << "myWorkOrder" << QByteArray("MyWorkController") << 90010
                                     << QRect(1100, 0, 300, 698) << QRect(285, -1, 300, 698) << true;
    }

    // The screen starts off to the right, slides to its place, and lies over the
    // darkening overlay until its data has loaded, or opens without it.
    void entry_opensItsScreen() {
        QFETCH(QString, key);
        QFETCH(QByteArray, className);
        QFETCH(int, tag);
        QFETCH(QRect, start);
        QFETCH(QRect, target);
        QFETCH(bool, overlayStays);

        FunctionViewController menu;

        menu.show();
        const auto [section, row] = indexOfEntry(menu, key);
        QVERIFY(section >= 0);
        Pause::setScale(0.2); // a short real slide, so that the start frame can be seen
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), section, row);

        // Nothing since the tap has returned to the event loop, so the slide has not moved the
        // screen yet. The checks down to the overlay's frame rely on this and have to stay ahead
        // of the first QTRY macro.
        QWidget* screen = menu.openedScreen(key);
        QVERIFY(screen);
        QCOMPARE(QByteArray(screen->metaObject()->className()), className);
        QCOMPARE(viewTag(screen), tag);
        QCOMPARE(screen->parentWidget(), &menu);
        QCOMPARE(screen->geometry(), start);
        // For a row without overlay this demands a null pointer right after the tap. The later
        // wait for its removal would pass for such a row in any case, so this line is what
        // separates the two kinds.
        QCOMPARE(menu.viewBack() != nullptr, overlayStays);
        if (overlayStays) {
            QCOMPARE(viewTag(menu.viewBack()), 90301);
            QCOMPARE(menu.viewBack()->geometry(), QRect(0, 0, 968, 698));
        }
        QTRY_COMPARE(screen->geometry(), target);
        // Every list opened over the overlay takes it away once its data is there.
        QTRY_VERIFY(!menu.viewBack());
        QTRY_VERIFY(!BusyLayer::over(screen));
    }

    // Opening a second entry has to take the first screen out of the menu, or the two would lie on
    // top of each other in nearly the same frame.
    void secondEntry_removesTheFirstScreen() {
        FunctionViewController menu;
        menu.show();
        const auto cust = indexOfEntry(menu, "myCust");
        const auto warning = indexOfEntry(menu, "warning");
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), cust.first, cust.second);
        // A guarded pointer, because the second tap may delete this screen. It must still be alive
        // right after that tap, but without a parent: it is detached at once, and any deletion
        // comes later.
        QPointer<QWidget> customers = menu.openedScreen("myCust");
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), warning.first, warning.second);
        QVERIFY(customers);
        QVERIFY(!customers->parentWidget());
        QCOMPARE(menu.openedScreen("warning")->parentWidget(), &menu);
        QTRY_VERIFY(!BusyLayer::over(menu.openedScreen("warning")));
    }

    void header_opensOnlyItsSection() {
        FunctionViewController menu;
        menu.show();
        // All eight sections start closed, and a closed section reports no rows. The row count is
        // thus the measure of open and closed in the rest of the test.
        for (int s = 0; s < 8; ++s) {
            QCOMPARE(menu.numberOfRowsInSection(s), 0);
        }
        // Opening section 2 gives it four rows of height 80 and leaves section 0 at none. The
        // arrow image and the button colour must change with it, on the tapped header alone, so
        // header 0 is read as the counterexample.
        menu.headViewArray().at(2)->backBtn()->click();
        QCOMPARE(menu.currentSection(), 2);
        QCOMPARE(menu.numberOfRowsInSection(2), 4);
        QCOMPARE(menu.heightForRowInSection(2), 80);
        QCOMPARE(menu.numberOfRowsInSection(0), 0);
        QCOMPARE(ImageResource::imageName(menu.headViewArray().at(2)->promptImageView()),
                 QString("arrow2.png"));
        QCOMPARE(ImageResource::imageName(menu.headViewArray().at(0)->promptImageView()),
                 QString("arrow1.png"));
        QCOMPARE(HeadView::buttonColour(menu.headViewArray().at(2)->backBtn()), QColor(Qt::gray));
        QCOMPARE(HeadView::buttonColour(menu.headViewArray().at(0)->backBtn()), QColor(Qt::lightGray));

        // A section without entries opens its screen and no rows; a second tap closes all.
        menu.headViewArray().at(1)->backBtn()->click();
        QCOMPARE(menu.numberOfRowsInSection(2), 0);
        // The cast gives null if another class was opened under this key. The frame below is
        // compared without a wait: at pause scale 0 the grid already stands at its target.
        auto* grid = qobject_cast<MyGridViewController*>(menu.openedScreen("kmyGrid"));
        QVERIFY(grid);
        QCOMPARE(viewTag(grid), 90002);
        QCOMPARE(grid->geometry(), QRect(285, -1, 300, 698));
        menu.headViewArray().at(1)->backBtn()->click();
        // The second tap closes the section but keeps the very same grid object. The child count
        // of one shows that no second grid was built behind it.
        QCOMPARE(menu.openedScreen("kmyGrid"), grid);
        QCOMPARE(menu.findChildren<MyGridViewController*>().size(), 1);
        for (HeadView* header : menu.headViewArray()) {
            QVERIFY(!header->open());
        }
    }

    void assistantSection_scrollsItsLastEntryIntoView() {
        FunctionViewController menu;
        menu.show();
        menu.show();
        menu.headViewArray().at(7)->backBtn()->click();
        TableView* table = menu.table();
        // Eight headers of 80 with the 2-point gaps between sections, and two rows of 80.
        QCOMPARE(table->contentSize().height(), 8 * 80 + 7 * 2 + 2 * 80.0);
        // Row 1 of section 7 is the last thing in the table, so its bottom equals the content
        // height: 640 for the headers, 14 for the gaps and 160 for the rows make 814. Scrolling to
        // 814 - 645 = 169 leaves the last 645 points of the content from the offset to the end.
        QCOMPARE(table->rectForRow({7, 1}).bottom(), 814.0);
        QTRY_COMPARE(table->contentOffset().y(), 814.0 - 645);
    }

    void queryType_replacesColumnWithResultList() {
        // A value is stored beforehand so that the later check for an empty string proves the menu
        // cleared it; without this line an unset key could pass as well.
        SettingsStore::setString("isFromWarn", "isWaring");
        FunctionViewController menu;
        menu.show();
        menu.tableViewDidSelectqType(menu.table(), "QNDoWork");
        QueryResultViewController* list = menu.queryView();
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), &menu);
        QCOMPARE(list->geometry(), QRect(0, -1, 300, 699));
        // The list takes the place of the menu column, so both the column and its table must be
        // hidden, not merely covered. The type is also left in the settings under qType. The rows
        // come from the server, which is why the count at the end is waited for.
        QVERIFY(menu.column()->isHidden());
        QVERIFY(menu.table()->isHidden());
        QCOMPARE(SettingsStore::string("qType"), QString("QNDoWork"));
        QCOMPARE(SettingsStore::string("isFromWarn"), QString(""));
        QCOMPARE(list->titleText(), QString("待办工单"));
        QTRY_COMPARE(list->rowCount(), 6);
    }

    // The dialog starts at y 700, almost below the host, so a call that did nothing would fail.
    // Expected are x = 1024 * 0.3 = 307.2, cut to 307, and y = 748 / 6 = 124.67, cut to 124, with
    // the size of 600 by 540 unchanged.
    void centredDialog_keepsSizeAtThreeTenthsAndOneSixth() {
        QWidget host;
        host.resize(1024, 748);
        QWidget dialog(&host);
        dialog.setGeometry(260, 700, 600, 540);
        showDialogViewCentred(&dialog, &host);
        QCOMPARE(dialog.geometry(), QRect(307, 124, 600, 540));
    }

    // A name without its file shows nothing and says nothing, so each image the
    // shell's screens name must be compiled in.
    void shellImages_areCompiledIn_data() {
        QTest::addColumn<QString>("name");
        const char* names[] = {"014图标_首页1.png",
                               "014图标_首页2.png",
                               "015图标_功能1.png",
                               "015图标_功能2.png",
                               "016图标_搜索1.png",
                               "016图标_搜索2.png",
                               "017图标_附近1.png",
                               "017图标_附近2.png",
                               "018图标_设置1.png",
                               "018图标_设置2.png",
                               "06.png",
                               "arrow1.png",
                               "arrow2.png",
                               "backpicture.png",
                               "tableBackgroud.png",
                               "customerInfo.png",
                               "mygrid_148.png",
                               "mytask_148.png",
                               "vedio.png",
                               "myknowledge_book.png",
                               "admissibility_148.png",
                               "myfinder_148.png",
                               "myassistant.png",
                               "mycust_148.png",
                               "myUser_148.png",
                               "mywarning_148.png",
                               "saleplan_148.png",
                               "contractWaring_148.png",
                               "followBussiness_148.png",
                               "myknowledge_148.png",
                               "Classification.png",
                               "myshare_148.png",
                               "myinfo_148.png",
                               "mylog_148.png",
                               "mywork_148.png",
                               "my_cust_45.png",
                               "my_serv_45.png",
                               "my_gird_45.png",
                               "my_log_45.png",
                               "my_work_45.png",
                               "knowledge_base_45.png",
                               "home_work.png",
                               "text.png",
                               "background_03.png",
                               "background_04.png",
                               "back.png"};
        // The file name doubles as the row's label, so a failing run names the missing image. An
        // image added to these screens has to be added to the list above to be checked.
        for (const char* name : names) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
    }

    // The menu has to be built before the lookup, and a missing image shows up as a null pixmap. A
    // row ends at its first failure, but the other names still run as rows of their own.
    void shellImages_areCompiledIn() {
        QFETCH(QString, name);
        FunctionViewController menu; // registers the shell's images
        QVERIFY(!ImageResource::pixmap(name).isNull());
    }

private:
    // One environment serves the whole class. It outlives the menus, which are locals of the
    // tests, and init resets it between them.
    TestEnvironment env;
};

// Supplies main with an application object, which widgets need before they can be built. The
// include after it brings in the meta-object code for the class declared in this source file.
QTEST_MAIN(FunctionMenuTest)
#include "tst_functionmenu.moc"
