/*
 * Drives the contract warning and sales plan screens the way a user would, by typing, clicking and
 * pulling tables, then checks what they show and the exact query strings the sample server
 * received. QtTest runs init() before a test or data row and cleanup() after it, so a test begins
 * with an empty request log, a stored session and a new stage widget. The open helpers parent a
 * screen to that stage, which destroys it with the rest in cleanup(). Requests are compared by
 * their position in an endpoint's log, counted from 0, so adding or reordering a load inside a
 * test shifts the indexes after it.
 */
#include "TestEnvironment.h"

#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ScrollView.h"
#include "platform/ViewTags.h"
#include "sales/ContractWarningViewController.h"
#include "sales/SalesPlanDetailCell.h"
#include "sales/SalesPlanViewController.h"
#include "shell/FunctionViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using RowValues = QMap<int, QString>;

namespace {

// The four literal ids must equal the session stored in init(), while the version is read back
// from AppInfo. Queries are compared as whole strings, so the order of the parameters counts as
// well as their values.
QByteArray withLogSuffix(const QByteArray& query) {
    return query + "&queryAreaId=320102&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
           AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
}

// The name must arrive already percent-encoded, because it is pasted in as it is. An empty state
// still leaves "contractState=" in the query, which is what a search without a chosen state sends.
QByteArray contractPage(const QByteArray& name, const QByteArray& state, int page) {
    return withLogSuffix("managerId=M2501&contractName=" + name + "&custId=&contractState=" + state +
                         "&pageNum=" + QByteArray::number(page));
}

// Calls the table's delegate directly instead of dragging, so no scroll distance or timing is
// involved. The table needs its delegate set beforehand.
void pullUp(PullingRefreshTableView* table) {
    table->pullingDelegate()->pullingTableViewDidStartLoading(table);
}

// Takes the delegate's refresh route rather than its load-more route. Both screens answer either
// one with the next page, and the paging tests use both to show it.
void pullDown(PullingRefreshTableView* table) {
    table->pullingDelegate()->pullingTableViewDidStartRefreshing(table);
}

// A tap on a row, where the user taps.
void tapRow(TableView* table, int row) {
    // Scrolling first brings the row into view, since a click outside the widget's visible area
    // would miss it.
    table->setContentOffset(QPointF(0, table->rectForRow({0, row}).top()));
    // rectForRow() is in content coordinates and the click in widget coordinates, so the offset is
    // subtracted. It is read back from the table, which keeps the point right even if the table
    // settled on another offset. A row 160 high that sits at the very top is clicked at y 80.
    const QPointF centre = table->rectForRow({0, row}).center() - table->contentOffset();
    QTest::mouseClick(table, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace

// The contract warnings and the sales plans against the sample server.
class ContractsPlansTest : public QObject {
    Q_OBJECT

private slots:
    // The request log is cleared here so that index 0 is the test's own first request. Scale 0
    // takes the waiting out of the screens' timed steps; the one test that measures time raises it
    // itself.
    void init() {
        env.reset();
        env.server().clearRequests();
        Pause::setScale(0);
        AppInfo::setBundleVersion("1.0");
        // These values reappear in withLogSuffix() as queryAreaId, logStaffId, logManagerId and
        // logLatnId. Change both places together or the query comparisons fail.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        stage = std::make_unique<QWidget>();
        stage->resize(954, 698);
        // Stands in for the menu's overlay, found by its tag. The stage owns it, and the QPointer
        // member turns null once a screen deletes it, which is how the tests notice.
        overlay = new QWidget(stage.get());
        setViewTag(overlay, 90301);
        stage->show();
    }
    // QtTest calls this after a failed test too, where an early return may have left the pause
    // scale raised. The stage goes first, taking the screens with it, before the environment does
    // its closing check.
    void cleanup() {
        stage.reset();
        Pause::setScale(0);
        env.checkIgnoredParameters();
    }

    // ---- contract warnings

    void contracts_openEmptyAndSendNothing() {
        ContractWarningViewController* screen = openContracts();
        // Nothing can be waited for when no request is expected, so the event loop runs for a
        // fixed 50 ms to let a deferred one show up.
        QTest::qWait(50);
        QVERIFY(env.server().requests().isEmpty());
        QVERIFY(!screen->table());
        QVERIFY(overlay); // only a page takes the menu's overlay away
    }

    // The second row holds three blanks, so a check for an empty string alone would not be enough:
    // the text has to count as empty once blanks are disregarded.
    void contracts_blankNameIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void contracts_blankNameIsRefused() {
        QFETCH(QString, typed);
        ContractWarningViewController* screen = openContracts();
        screen->contracttext->setText(typed);
        screen->searchButton->click();
        QCOMPARE(AlertPresenter::current()->title(), QString("提示"));
        QCOMPARE(AlertPresenter::current()->message(), QString("查询条件不能为空！"));
        QCOMPARE(AlertPresenter::current()->buttons(), QStringList{"知道"});
        // As in the opening test, a short fixed wait gives a wrongly sent request time to reach
        // the log before it is checked.
        QTest::qWait(50);
        QVERIFY(env.server().requests().isEmpty());
        QVERIFY(!screen->table());
    }

    // The name travels as one escaped value (blanks removed by the request helper);
    // pages append, an empty page ends the list and keeps the rows, and every page
    // takes the menu's overlay away.
    void contracts_pagesAppendUntilAnEmptyPage() {
        ContractWarningViewController* screen = openContracts();
        screen->contracttext->setText("合 同");
        screen->searchButton->click();
        PullingRefreshTableView* table = screen->table();
        QVERIFY(table);
        QCOMPARE(viewTag(table), 50002);
        QCOMPARE(table->geometry(), QRect(20, 120, 610, 570));
        QTRY_COMPARE(table->numberOfRows(0), 10);
        // The typed name has a blank in the middle and the expected one has none, so this compares
        // the value after the blank is removed, not merely trimmed at the ends.
        const QByteArray name = QUrl::toPercentEncoding(QString("合同"));
        QCOMPARE(env.query("IContractMsg"), contractPage(name, "", 1));
        // Checked after the rows have arrived, because it is the page and not the opening of the
        // screen that removes the overlay.
        QVERIFY(!overlay);
        QCOMPARE(table->rectForRow({0, 0}).height(), 160.0);

        // The second page brings three rows, and 10 + 3 = 13 shows that they were appended. A
        // replaced list would hold 3.
        pullUp(table);
        QTRY_COMPARE(table->numberOfRows(0), 13);
        QCOMPARE(env.query("IContractMsg", 1), contractPage(name, "", 2));
        pullDown(table); // a pull-down asks for the next page too
        // An empty page leaves the row count at 13, so the end state is the thing to wait for;
        // waiting on the count would succeed before the answer came.
        QTRY_VERIFY(table->reachedTheEnd());
        QCOMPARE(env.query("IContractMsg", 2), contractPage(name, "", 3));
        QCOMPARE(screen->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(table->numberOfRows(0), 13);

        // Signs in a name travel inside its one value; no contract holds this one.
        screen->contracttext->setText("云栖 A&B=1");
        // A new search starts again at page 1 and drops the 13 rows and the end state of the
        // previous one.
        screen->searchButton->click();
        QTRY_COMPARE(env.server().requests("IContractMsg").size(), 4);
        // The blank goes, "&" becomes %26 and "=" becomes %3D, so "B=1" cannot be read as a
        // parameter of its own.
        QCOMPARE(env.query("IContractMsg", 3),
                 contractPage(QUrl::toPercentEncoding(QString("云栖A")) + "%26B%3D1", "", 1));
        // The table is asked for again instead of using the earlier pointer, so the check holds
        // whether or not a search builds a new one.
        QTRY_COMPARE(screen->table()->numberOfRows(0), 0);
    }

    // The states are asked for at each opening of the list; the chosen id goes
    // with the next page request, whose pages append to the rows shown.
    void contracts_chosenStateGoesWithTheNextPage() {
        ContractWarningViewController* screen = openContracts();
        screen->contracttext->setText("合同");
        screen->searchButton->click();
        QTRY_COMPARE(screen->table()->numberOfRows(0), 10);
        QCOMPARE(env.query("IContractMsg"), contractPage(QUrl::toPercentEncoding("合同"), "", 1));

        screen->choiceStatusButton->click();
        // Popover and table are waited for together, since the list opens after the states have
        // been answered.
        QTRY_VERIFY(screen->statePopover() && screen->stateTable());
        QCOMPARE(env.query("JSONGrid"), withLogSuffix("QType=QState&tableName=EFFECTCONTRACTSTATE"));
        QCOMPARE(viewTag(screen->stateTable()), 50001);
        QCOMPARE(screen->stateTable()->numberOfRows(0), 4);
        QCOMPARE(screen->stateTable()->rectForRow({0, 2}).height(), 46.0);
        QTRY_VERIFY(!BusyLayer::over(screen));
        // Row 2 is the third state, and its id is "3". The id is what the request carries, while
        // the button shows the state's name behind two leading blanks.
        tapRow(screen->stateTable(), 2);
        QCOMPARE(screen->chosenState(), QString("3"));
        QCOMPARE(screen->choiceStatusButton->text(), QString("  已到期"));
        QTRY_VERIFY(!screen->statePopover());
        QCOMPARE(env.server().requests("IContractMsg").size(), 1); // choosing reloads nothing

        // The four expired contracts were on the first page: the second of that state is empty.
        pullUp(screen->table());
        // Choosing a state does not restart the paging: the next request is page 2 with state 3,
        // and its empty answer ends the list with the ten unfiltered rows still shown.
        QTRY_VERIFY(screen->table()->reachedTheEnd());
        QCOMPARE(screen->table()->numberOfRows(0), 10);
        QCOMPARE(env.query("IContractMsg", 1), contractPage(QUrl::toPercentEncoding("合同"), "3", 2));
        // Opening the list a second time must send a second JSONGrid request, which shows that the
        // states are not kept from the first opening.
        screen->choiceStatusButton->click();
        QTRY_VERIFY(screen->statePopover());
        QCOMPARE(env.server().requests("JSONGrid").size(), 2);
    }

    // "No data" is the banner at y 100 across the screen; a failure is the strip at the top.
    static void verifyMessage(QWidget* screen, bool fails, const QString& text) {
        // This helper sits among the private slots but takes arguments, so QtTest does not run it
        // as a test. A failing check returns from the helper alone and the calling test carries
        // on, with the failure already recorded.
        if (fails) {
            QTRY_VERIFY(MessageStrip::current(screen));
            QCOMPARE(MessageStrip::current(screen)->text(), text);
            QVERIFY(!MessageStrip::currentBanner(screen));
            return;
        }
        QTRY_VERIFY(MessageStrip::currentBanner(screen));
        const MessageStrip* banner = MessageStrip::currentBanner(screen);
        QCOMPARE(banner->text(), text);
        QCOMPARE(banner->x(), 0);
        QCOMPARE(banner->width(), screen->width());
        // The position is accepted within a band, from kBannerTop to one strip height below it,
        // rather than at one exact pixel.
        QVERIFY2(banner->y() >= MessageStrip::kBannerTop &&
                     banner->y() <= MessageStrip::kBannerTop + MessageStrip::kHeight,
                 qPrintable(QString::number(banner->y())));
        QVERIFY(!MessageStrip::current(screen));
    }

    // "[]" is a proper answer without records, which is a different case from a failed request.
    // The empty reply in the second row is not used, because that row sets a server fault instead.
    void contracts_statesWithoutRecordsOpenNoList_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("strip");
        QTest::newRow("no states") << QByteArray("[]") << false << "没有相关信息！";
        QTest::newRow("no answer") << QByteArray() << true << "获取数据失败！";
    }
    void contracts_statesWithoutRecordsOpenNoList() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QString, strip);
        // Fault or reply has to be in place before the button is clicked, since the click sends
        // the request.
        if (fails) {
            env.server().setFault("JSONGrid", "QState", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("JSONGrid", "QState", reply);
        }
        ContractWarningViewController* screen = openContracts();
        screen->choiceStatusButton->click();
        verifyMessage(screen, fails, strip);
        QTRY_VERIFY(!BusyLayer::over(screen));
        QVERIFY(!screen->statePopover());
        // The button keeps its prompt, so a list that never opened has not altered the choice.
        QCOMPARE(screen->choiceStatusButton->text(), QString("  选择合同状态"));
    }

    // A page of an earlier search that comes late never lands in the new list.
    void contracts_newSearchDropsTheEarlierSearchsPages() {
        // The same parameter filter serves the reply and the hold. Only a search for this name is
        // delayed, and the second search is answered as usual.
        const QMap<QString, QString> old{{"contractName", "旧"}};
        env.server().setReply("IContractMsg", "*", R"([{"contractName":"旧合同"}])", old);
        env.hold("IContractMsg", "*", old);
        ContractWarningViewController* screen = openContracts();
        screen->contracttext->setText("旧");
        screen->searchButton->click();
        // The first request must have reached the server before the second search starts;
        // otherwise there would be no earlier page to hold back.
        QTRY_COMPARE(env.server().requests("IContractMsg").size(), 1);
        screen->contracttext->setText("合同");
        screen->searchButton->click();
        QTRY_COMPARE(screen->table()->numberOfRows(0), 10);
        QVERIFY(env.answerHeld()); // the earlier search's page comes now
        // A late page that landed would make 11 rows. The first row's text below also rules out a
        // list that was replaced or had the old contract put in front.
        QCOMPARE(screen->table()->numberOfRows(0), 10);
        auto* first = static_cast<ContractWarningCell*>(screen->table()->cellForRow({0, 0}));
        QVERIFY(first);
        QCOMPARE(first->label1->text(), QString("南京云栖政企融合套餐合同"));
    }

    // Values show as they came: a number as its decimal text, a null as nothing. The
    // row's buttons change nothing and send nothing.
    void contracts_rowsShowTheirValues() {
        ContractWarningViewController* screen = searchContracts();
        QVERIFY(screen);
        // Row 11, checked further down, belongs to the second page, because the first one fills
        // rows 0 to 9.
        pullUp(screen->table());
        QTRY_COMPARE(screen->table()->numberOfRows(0), 13);
        screen->table()->setContentOffset(QPointF(0, 0));
        auto* numeric = static_cast<ContractWarningCell*>(screen->table()->cellForRow({0, 1}));
        QVERIFY(numeric);
        QCOMPARE(numeric->labelID->text(), QString("20260002"));
        QCOMPARE(numeric->label2->text(), QString("江宁开发区物流园"));
        QCOMPARE(numeric->label7->text(), QString("已生效"));
        // The count is taken after both pages have loaded, so any later difference comes from the
        // three button clicks.
        const int requests = int(env.server().requests().size());
        for (QPushButton* button : {numeric->modify, numeric->dele, numeric->handle}) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTest::qWait(50);
        QCOMPARE(env.server().requests().size(), requests);
        QCOMPARE(screen->table()->numberOfRows(0), 13);
        QVERIFY(!screen->detail());
        // Rows are 160 high, so 11 * 160 = 1760 puts row 11 at the top, where the table has a cell
        // for it.
        screen->table()->setContentOffset(QPointF(0, 11 * 160));
        auto* nullName = static_cast<ContractWarningCell*>(screen->table()->cellForRow({0, 11}));
        QVERIFY(nullName);
        QCOMPARE(nullName->label8->text(), QString());
    }

    // A tap on a contract slides its detail over the list: twenty-two rows of the
    // record, numbers as their text, a missing key as nothing.
    void contracts_detailShowsTheRecord_data() {
        // The map's key is the row in the detail and its value the expected text. Listing a few
        // rows is enough; the test walks the map and leaves the others unchecked. Contract 12 is
        // the last of the 13 loaded.
        QTest::addColumn<int>("row");
        QTest::addColumn<RowValues>("values");
        QTest::newRow("numbers") << 1
                                 << RowValues{{0, "20260002"},
                                              {2, "江宁开发区物流园"},
                                              {10, "135000"},
                                              {11, "8500.5"},
                                              {21, "2027-02-02"}};
        QTest::newRow("missing keys")
            << 12 << RowValues{{0, "HT20260013"}, {4, ""}, {9, ""}, {17, "周明"}, {20, ""}, {21, ""}};
    }
    void contracts_detailShowsTheRecord() {
        QFETCH(int, row);
        QFETCH(RowValues, values);
        ContractWarningViewController* screen = searchContracts();
        QVERIFY(screen);
        pullUp(screen->table());
        QTRY_COMPARE(screen->table()->numberOfRows(0), 13);
        tapRow(screen->table(), row);
        ContractWarningInfoViewController* detail = screen->detail();
        QVERIFY(detail);
        QCOMPARE(detail->parentWidget(), screen);
        // The detail slides in, so its final frame is waited for rather than read at once.
        QTRY_COMPARE(detail->geometry(), QRect(0, 0, 654, 698));
        TableView* rows = detail->tableView();
        QCOMPARE(rows->numberOfRows(0), 22);
        QCOMPARE(rows->rectForRow({0, 21}).height(), 46.0);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The offset is capped so that the table is not scrolled past its end. Twenty-two rows
            // of 46 make 1012, and 1012 - 650 = 362, so row 21 uses 362 instead of 966 and is
            // still in view.
            rows->setContentOffset(QPointF(0, std::min(it.key() * 46.0, rows->contentSize().height() - 650)));
            auto* cell = static_cast<TwoLabelsCell*>(rows->cellForRow(IndexPath{0, it.key()}));
            QVERIFY(cell);
            QCOMPARE(cell->titleLabel->text(), ContractWarningInfoViewController::title(it.key()));
            QCOMPARE(cell->nameLabel->text(), it.value());
        }
        // The loop compares titles with the same function that supplies them, so one title is
        // pinned here as literal text.
        QCOMPARE(ContractWarningInfoViewController::title(21), QString("到期时间"));

        detail->canel();
        // Closing ends asynchronously, hence the wait for the detail to be gone before looking at
        // the list underneath.
        QTRY_VERIFY(!screen->detail());
        QCOMPARE(screen->table()->numberOfRows(0), 13); // the list underneath is unchanged
        QVERIFY(screen->isVisible());
    }

    // ---- sales plans

    void plans_buttonsAndContentHeight_data() {
        // Buttons stand in two columns 320 apart and in rows 70 apart, so the third one wraps to
        // (20, 120). A default QSizeF is (-1, -1), the value expected when no content size has
        // been set.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::addColumn<QSizeF>("contentSize");
        QTest::newRow("three plans") << QString() << 3
                                     << QStringList{"宽带提速:5", "融合升级:8", "Corvex云推广:12"}
                                     << QList<QRect>{{20, 50, 300, 50},
                                                     {340, 50, 300, 50},
                                                     {20, 120, 300, 50}}
                                     << QSizeF(); // they fit: the content size is left alone
        QTest::newRow("twenty plans")
            << QString("many") << 20 << QStringList{"宽带提速:5", "融合升级:8"}
            << QList<QRect>{{20, 50, 300, 50}, {340, 50, 300, 50}} << QSizeF(654, 750);
    }
    void plans_buttonsAndContentHeight() {
        QFETCH(QString, variant);
        QFETCH(int, count);
        QFETCH(QStringList, titles);
        QFETCH(QList<QRect>, frames);
        QFETCH(QSizeF, contentSize);
        if (!variant.isEmpty()) {
            // The variant must be chosen before the screen opens, because opening it already asks
            // for the plans.
            env.server().setVariant("querySalesPlanByManager", variant);
        }
        SalesPlanViewController* screen = openPlans();
        QTRY_COMPARE(screen->planButtons().size(), count);
        QCOMPARE(env.query("JSONOperHomePage"),
                 withLogSuffix("sType=ios&QType=querySalesPlanByManager&latnId=025&managerId=M2501"));
        QVERIFY(!BusyLayer::over(screen));
        QCOMPARE(screen->scrollArea()->geometry(), QRect(0, 44, 654, 654));
        // The loop runs over the listed titles, so the row with twenty plans checks the first two
        // buttons and relies on the count for the rest.
        for (int j = 0; j < titles.size(); ++j) {
            QPushButton* button = screen->planButtons().at(j);
            QCOMPARE(button->text(), titles.at(j));
            QCOMPARE(button->geometry(), frames.at(j));
            QCOMPARE(viewTag(button), j);
        }
        QCOMPARE(screen->scrollArea()->contentSize(), contentSize);
    }

    // Rows are counted rounded up: a lone button on the last row stays reachable.
    void plans_contentHeightHoldsTheLastRow_data() {
        // The heights follow 50 + 70 per row of two: 3 plans take 2 rows and 190, 20 take 10 rows
        // and 750, 21 take 11 rows and 820.
        QTest::addColumn<int>("plans");
        QTest::addColumn<int>("height");
        QTest::newRow("3") << 3 << 190;
        QTest::newRow("20") << 20 << 750;
        QTest::newRow("21") << 21 << 820;
    }
    void plans_contentHeightHoldsTheLastRow() {
        QFETCH(int, plans);
        QFETCH(int, height);
        QCOMPARE(SalesPlanViewController::contentHeight(plans), height);
        // With 21 plans the last button starts at 50 + 10 * 70 = 750 and is 50 high, so it ends
        // inside 820. Rounding the rows down would give 750 and leave it wholly outside.
        QVERIFY(SalesPlanViewController::buttonFrame(plans - 1).bottom() < height);
    }

    void plans_noPlansShowTheBanner_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("strip");
        QTest::newRow("no plans") << false << "没有相关信息！";
        QTest::newRow("no answer") << true << "获取数据失败！";
    }
    void plans_noPlansShowTheBanner() {
        QFETCH(bool, fails);
        QFETCH(QString, strip);
        // A server error and an empty set of plans take different routes on the screen, and
        // verifyMessage() expects the strip for the first and the banner for the second.
        if (fails) {
            env.server().setFault("JSONOperHomePage", "querySalesPlanByManager", FakeServer::Fault::Http500);
        } else {
            env.server().setVariant("querySalesPlanByManager", "none");
        }
        SalesPlanViewController* screen = openPlans();
        verifyMessage(screen, fails, strip);
        QVERIFY(!BusyLayer::over(screen));
        QVERIFY(screen->planButtons().isEmpty());
    }

    // A plan's items: page 1 on opening, every pull the next page appended, then
    // the end state after an empty page with the rows kept.
    void plans_itemsPageUntilTheEnd() {
        SalesPlanViewController* screen = openPlans();
        QTRY_COMPARE(screen->planButtons().size(), 3);
        QTest::mouseClick(screen->planButtons().at(2), Qt::LeftButton);
        SalesPlanDetailViewController* items = screen->detailView();
        QVERIFY(items);
        QCOMPARE(items->parentWidget(), screen);
        QTRY_COMPARE(items->geometry(), QRect(0, 0, 654, 698));
        PullingRefreshTableView* table = items->table();
        QCOMPARE(table->geometry(), QRect(20, 44, 610, 650));
        QCOMPARE(viewTag(table), 50002);
        QTRY_COMPARE(table->numberOfRows(0), 10);
        // Index 0 in this endpoint's log is the query for the plans themselves, so page n of the
        // items is found at index n.
        const auto itemsPage = [](int page) {
            return withLogSuffix(
                "sType=ios&QType=querySalasPlanTypeList&latnId=025&managerId=M2501&planId=P003"
                "&planInstId=PI20260003&pageNum=" +
                QByteArray::number(page));
        };
        QCOMPARE(env.query("JSONOperHomePage", 1), itemsPage(1));
        QCOMPARE(table->rectForRow({0, 0}).height(), 100.0);

        // The pull-down appends here as well: 10 rows become 12, where a refresh that reloaded
        // page 1 would have kept 10.
        pullDown(table);
        QTRY_COMPARE(table->numberOfRows(0), 12);
        QCOMPARE(env.query("JSONOperHomePage", 2), itemsPage(2));
        // Rows are 100 high, so row 10, the first of the second page, starts at 1000.
        table->setContentOffset(QPointF(0, 1000));
        auto* cell = static_cast<SalesPlanDetailCell*>(table->cellForRow({0, 10}));
        QVERIFY(cell);
        QCOMPARE(cell->label1->text(), QString("许静工作室Corvex云"));
        QCOMPARE(cell->label2->text(), QString("13951700011")); // a number as its text
        QCOMPARE(cell->label5->text(), QString("已拒绝"));

        pullUp(table);
        QTRY_VERIFY(table->reachedTheEnd());
        QCOMPARE(env.query("JSONOperHomePage", 3), itemsPage(3));
        QCOMPARE(items->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(table->numberOfRows(0), 12);
    }

    // The expected item count is not listed here; the test takes it from the button's own title.
    void plans_eachPlanListsItsOwnItems_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("plan"); // as the request names it
        QTest::addColumn<QString>("kind");    // every item's name holds it
        QTest::newRow("宽带提速") << 0 << QByteArray("planId=P001&planInstId=PI20260001") << "家庭宽带";
        QTest::newRow("融合升级") << 1 << QByteArray("planId=P002&planInstId=PI20260002") << "融合套餐";
        QTest::newRow("Corvex云推广") << 2 << QByteArray("planId=P003&planInstId=PI20260003") << "Corvex云";
    }
    // Each plan tapped lists its own items, of the plan's kind, as many as its button says.
    void plans_eachPlanListsItsOwnItems() {
        QFETCH(int, button);
        QFETCH(QByteArray, plan);
        QFETCH(QString, kind);
        SalesPlanViewController* screen = openPlans();
        QTRY_COMPARE(screen->planButtons().size(), 3);
        // Takes the part after the colon, so "宽带提速:5" gives "5", which is later compared as text
        // with the number of rows.
        const QString figure = screen->planButtons().at(button)->text().section(':', 1);
        QTest::mouseClick(screen->planButtons().at(button), Qt::LeftButton);
        SalesPlanDetailViewController* items = screen->detailView();
        QVERIFY(items);
        PullingRefreshTableView* table = items->table();
        QTRY_VERIFY(table->numberOfRows(0) > 0);
        // Pulls until an empty page sets the end state. Waiting for more rows or the end keeps the
        // loop from pulling again while a page is under way, and a timeout there leaves the test,
        // so the loop cannot run on forever. Twelve items go 10, 12, end.
        while (!table->reachedTheEnd()) {
            const int before = table->numberOfRows(0);
            pullUp(table);
            QTRY_VERIFY(table->reachedTheEnd() || table->numberOfRows(0) > before);
        }
        QVERIFY(env.query("JSONOperHomePage", 1).contains("&" + plan + "&pageNum=1"));
        QCOMPARE(QString::number(table->numberOfRows(0)), figure);
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            // The row is scrolled into view before its cell is requested, and the null check
            // follows before the cell is used.
            table->setContentOffset(QPointF(0, table->rectForRow({0, row}).top()));
            auto* cell = static_cast<SalesPlanDetailCell*>(table->cellForRow({0, row}));
            QVERIFY(cell);
            QVERIFY2(cell->label1->text().contains(kind), qPrintable(cell->label1->text()));
        }
    }

    // Either screen closes in two steps of one second each: it shrinks into
    // (1024, 0) fading to 30 %, then fades out, and only then goes.
    void plans_closeInTwoSteps_data() {
        QTest::addColumn<bool>("items");
        QTest::newRow("plans") << false;
        QTest::newRow("items") << true;
    }
    void plans_closeInTwoSteps() {
        QFETCH(bool, items);
        SalesPlanViewController* plans = openPlans();
        QTRY_COMPARE(plans->planButtons().size(), 3);
        QWidget* screen = plans;
        if (items) {
            plans->tapButton(0);
            screen = plans->detailView();
            // Waits for the items to load, so that no page is still being fetched when the closing
            // starts.
            QTRY_COMPARE(plans->detailView()->table()->numberOfRows(0), 5);
        }
        QPointer<QWidget> closing(screen);
        // At scale 0 both steps could be over before the state between them is looked at. 0.4
        // leaves time to catch it and keeps the test short.
        constexpr double scale = 0.4; // each step 400 ms
        Pause::setScale(scale);
        QElapsedTimer clock;
        clock.start();
        // Called by name because the variable is a plain QWidget that holds either screen type, so
        // canel has to stay known to Qt's meta-object system under this spelling.
        QMetaObject::invokeMethod(screen, "canel");
        QTRY_COMPARE(screen->geometry(), QRect(1024, 0, 0, 0));
        QVERIFY(closing && closing->parentWidget()); // the second step is still to come
        // A closed screen may be deleted or just taken from its parent; either one counts as gone.
        QTRY_VERIFY(!closing || !closing->parentWidget());
        // Two steps of 1000 ms at scale 0.4 make 800 ms, and the factor 0.9 lowers the bound to
        // 720 ms to allow for timer tolerance.
        QVERIFY(clock.elapsed() >= 2 * 1000 * scale * 0.9);
        if (items) {
            QVERIFY(plans->isVisible()); // the plans stay
        }
    }

    // With the pause scale at 0 from init(), this checks that the screen goes, not how long it
    // takes.
    void contracts_closeInOneStep() {
        ContractWarningViewController* screen = openContracts();
        QPointer<QWidget> closing(screen);
        screen->canel();
        QTRY_VERIFY(!closing || !closing->parentWidget());
    }

    // From the function menu, as in the demo: each entry searches or loads,
    // pages and opens its detail against the sample data.
    void menu_entriesSearchPageAndOpenDetails() {
        FunctionViewController menu;
        menu.show();
        const int tasks = 2; // the section holding both entries
        // The row is looked up by the entry's key instead of a fixed number, so entries may move
        // within the section. A key that is not there would give -1.
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), tasks,
                                              int(menu.choiceTag().at(tasks).indexOf("contractWarning")));
        auto* contracts = qobject_cast<ContractWarningViewController*>(menu.openedScreen("contractWarning"));
        QVERIFY(contracts);
        contracts->contracttext->setText("合同");
        contracts->searchButton->click();
        QTRY_COMPARE(contracts->table()->numberOfRows(0), 10);
        pullUp(contracts->table());
        QTRY_COMPARE(contracts->table()->numberOfRows(0), 13);
        tapRow(contracts->table(), 0);
        QVERIFY(contracts->detail());
        QTRY_COMPARE(contracts->detail()->geometry(), QRect(0, 0, 654, 698));

        // The key is matched as spelled here, both to find the row and to fetch the opened screen.
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), tasks,
                                              int(menu.choiceTag().at(tasks).indexOf("slaes")));
        auto* plans = qobject_cast<SalesPlanViewController*>(menu.openedScreen("slaes"));
        QVERIFY(plans);
        QTRY_COMPARE(plans->planButtons().size(), 3);
        QTest::mouseClick(plans->planButtons().at(2), Qt::LeftButton);
        QVERIFY(plans->detailView());
        QTRY_COMPARE(plans->detailView()->table()->numberOfRows(0), 10);
        pullUp(plans->detailView()->table());
        QTRY_COMPARE(plans->detailView()->table()->numberOfRows(0), 12);
        // Checked last so that it covers the requests of both entries.
        QVERIFY(env.server().missingFixtures().isEmpty());
    }

private:
    // The stage owns the screen, so tests neither delete it nor use it after cleanup(). At x 300 a
    // screen 654 wide reaches exactly to the stage's 954.
    ContractWarningViewController* openContracts() {
        auto* screen = new ContractWarningViewController(stage.get());
        screen->move(300, -1);
        screen->show();
        return screen;
    }
    // Returns null when the first ten rows do not arrive in time, so callers verify the pointer
    // before using it. The QTRY macros do not fit here, as they leave the function with a plain
    // return and this one has to return a value.
    ContractWarningViewController* searchContracts() {
        ContractWarningViewController* screen = openContracts();
        screen->contracttext->setText("合同");
        screen->searchButton->click();
        const bool firstPage = QTest::qWaitFor([screen] { return screen->table()->numberOfRows(0) == 10; });
        return firstPage ? screen : nullptr;
    }
    // Opening is enough to request the plans; no click is needed. Variants and faults therefore
    // have to be set before this call.
    SalesPlanViewController* openPlans() {
        auto* screen = new SalesPlanViewController(stage.get());
        screen->move(300, -1);
        screen->show();
        return screen;
    }

    // Declared before the stage so that it is destroyed after it, since members go in reverse
    // order. One environment serves the whole run and is reset in init().
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
    // Does not own the widget; the stage does. It is a QPointer so that a deleted overlay reads as
    // null instead of dangling.
    QPointer<QWidget> overlay;
};

// Supplies main() with the application object and the test run. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ContractsPlansTest)
#include "tst_contractsplans.moc"
