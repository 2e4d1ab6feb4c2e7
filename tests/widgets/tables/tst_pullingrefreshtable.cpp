/*
 * Exercises pull-down refreshing and pull-up loading, first on a bare table with a counting
 * screen, at the end on a whole list screen against the sample server. A cycle has a fixed order:
 * an offset more than 60 points past an edge arms the header or footer, the end of the drag starts
 * the load and opens a 60-point inset, and a finishing call resets the state, closes the inset and
 * lets a message appear. State and label change at once while insets and arrows move over time,
 * which is why some checks are plain and others retry.
 */
#include "ExampleCustomerList.h"
#include "TestEnvironment.h"

#include "widgets/tables/ActivityIndicator.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullLoadingView.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QLabel>
#include <QTest>

namespace {

// Twenty rows of 50 make 1000 points of content, so the list rests at its end at offset 600, and
// footerPull(80) is 80 - 400 + 1000 = 680.
constexpr int kTableHeight = 400;
constexpr int kRowHeight = 50;

// A screen stand-in that counts what the table tells it and can finish at once.
class Recorder : public QObject, public TableViewDataSource, public PullingRefreshTableViewDelegate {
public:
    // Tests that change the count call reloadData() afterwards, since that is what makes the table
    // ask for it again.
    int rows = 0;
    int refreshes = 0;
    int loads = 0;
    // Stays empty unless a test sets it; the table asks for it through the delegate call below.
    std::optional<QDateTime> refreshDate;

    int numberOfRows(TableView*, int) override { return rows; }
    double heightForRow(TableView*, const IndexPath&) override { return kRowHeight; }
    TableViewCell* cellForRow(TableView* table, const IndexPath&) override {
        // Null means that no spare cell is waiting. The new cell carries the same identifier as
        // the request, so it can be found for reuse later.
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("row"));
        return cell ? cell : new TableViewCell(QStringLiteral("row"));
    }
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override { ++refreshes; }
    void pullingTableViewDidStartLoading(PullingRefreshTableView*) override { ++loads; }
    std::optional<QDateTime> pullingTableViewRefreshingFinishedDate() override { return refreshDate; }
};

struct Fixture {
    // Declared before the table, so it is built first and destroyed last; the table uses it as
    // delegate and data source.
    Recorder screen;
    PullingRefreshTableView table{QRect(0, 0, 320, kTableHeight), &screen};

    explicit Fixture(int rows = 20) {
        // The count must be in place before reloadData(), because footerPull() works from the
        // content height that results.
        screen.rows = rows;
        table.setDataSource(&screen);
        table.reloadData();
    }
    // The offset at which the bottom edge is pulled `o` points beyond the content.
    double footerPull(double o) const { return o - kTableHeight + table.contentSize().height(); }
    // Moves the list without mouse or scroller. Followed by release(), which reports the end of a
    // drag, it plays a whole pull synchronously.
    void pull(double y) { table.setContentOffset(QPointF(0, y)); }
    void release() { table.tableViewDidEndDragging(); }
};

} // namespace

class PullingRefreshTableTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    void offsets_switchStates_data() {
        QTest::addColumn<QList<double>>("offsets"); // header pulls are negative; "F" marks footer pulls below
        QTest::addColumn<bool>("footerPulls");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");

        // The header's limit is strict both ways: -60.5 arms it and -59.5 disarms it, while
        // exactly -60 keeps the state it finds. The same offset therefore ends in 0 or 1,
        // depending on what came before.
        QTest::newRow("just past -60 pulls") << QList<double>{-60.5} << false << 1 << 0;
        QTest::newRow("exactly -60 leaves the header") << QList<double>{-60} << false << 0 << 0;
        QTest::newRow("exactly -60 after pulling stays pulling")
            << QList<double>{-70, -60} << false << 1 << 0;
        QTest::newRow("back inside -60 is normal") << QList<double>{-70, -59.5} << false << 0 << 0;
        // The footer mirrors this, with the offsets measured as points beyond the end of the
        // content.
        QTest::newRow("footer exactly 60 unchanged") << QList<double>{60} << true << 0 << 0;
        QTest::newRow("footer 60.5 pulls") << QList<double>{60.5} << true << 0 << 1;
        QTest::newRow("footer exactly 60 after pulling stays") << QList<double>{61, 60} << true << 0 << 1;
        QTest::newRow("footer back inside is normal") << QList<double>{61, 30} << true << 0 << 0;
        // The jump from 61 to -10 skips the stretch just past the content end, where the row above
        // is disarmed at 30. With the bottom edge above the content end, the footer keeps its
        // state.
        QTest::newRow("footer back above the content end stays") << QList<double>{61, -10} << true << 0 << 1;
    }

    void offsets_switchStates() {
        QFETCH(QList<double>, offsets);
        QFETCH(bool, footerPulls);
        QFETCH(int, header);
        QFETCH(int, footer);
        Fixture f;
        // The offsets are applied in turn to one table, since the cases at exactly 60 depend on
        // the state left by the previous offset.
        for (double o : offsets) {
            f.pull(footerPulls ? f.footerPull(o) : o);
        }
        QCOMPARE(f.table.headerView()->state(), header);
        QCOMPARE(f.table.footerView()->state(), footer);
        QCOMPARE(f.table.headerView()->stateLabel()->text(),
                 header == 1 ? QStringLiteral("释放刷新") : QStringLiteral("下拉刷新"));
        QCOMPARE(f.table.headerView()->isArrowVisible(), true);
        // The arrow turns by animation, unlike the state and the label, so its angle is awaited.
        QTRY_COMPARE(f.table.headerView()->arrowAngle(), header == 1 ? 180.0 : 0.0);
        QTRY_COMPARE(f.table.footerView()->arrowAngle(), footer == 1 ? 180.0 : 0.0);
        if (footer == 1) {
            QCOMPARE(f.table.footerView()->stateLabel()->text(), QStringLiteral("释放加载更多"));
        }
    }

    void release_startsRefreshOrLoad_data() {
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("reachedTheEnd");
        QTest::addColumn<bool>("headerOnly");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("loads");

        QTest::newRow("header") << false << false << false << 1 << 0;
        // Reaching the end stops the footer only; a refresh from the top still goes out.
        QTest::newRow("header at the end still refreshes") << false << true << false << 1 << 0;
        QTest::newRow("footer") << true << false << false << 0 << 1;
        QTest::newRow("footer at the end sends nothing") << true << true << false << 0 << 0;
        QTest::newRow("footer of a header-only table") << true << false << true << 0 << 0;
    }

    void release_startsRefreshOrLoad() {
        QFETCH(bool, footer);
        QFETCH(bool, reachedTheEnd);
        QFETCH(bool, headerOnly);
        QFETCH(int, refreshes);
        QFETCH(int, loads);
        Fixture f;
        int signalled = 0;
        // A start is reported twice over, by delegate call and by signal. Comparing the sums fails
        // if a signal is missing or sent twice.
        connect(&f.table, &PullingRefreshTableView::didStartRefreshing, this, [&] { ++signalled; });
        connect(&f.table, &PullingRefreshTableView::didStartLoading, this, [&] { ++signalled; });
        // Set before the pull, because a footer in its end state ignores offsets and would not be
        // armed at all.
        f.table.setReachedTheEnd(reachedTheEnd);
        f.table.setHeaderOnly(headerOnly);
        f.pull(footer ? f.footerPull(80) : -80);
        f.release();
        f.release(); // a second release (a screen that also forwards) changes nothing
        QCOMPARE(f.screen.refreshes, refreshes);
        QCOMPARE(f.screen.loads, loads);
        QCOMPARE(signalled, refreshes + loads);
        // Where nothing started, no inset may open and the loading checks below do not apply.
        if (refreshes + loads == 0) {
            QCOMPARE(f.table.contentInset(), QMarginsF());
            return;
        }
        PullLoadingView* view = footer ? f.table.footerView() : f.table.headerView();
        QCOMPARE(view->state(), int(PullLoadingView::Loading));
        QVERIFY(view->isLoading());
        QVERIFY(!view->isArrowVisible());
        QVERIFY(view->activityView()->isAnimating());
        QCOMPARE(view->stateLabel()->text(),
                 footer ? QStringLiteral("正在加载") : QStringLiteral("正在刷新"));
        // QMarginsF takes left, top, right, bottom: the 60 points open at the edge that is
        // loading.
        QTRY_COMPARE(f.table.contentInset(), footer ? QMarginsF(0, 0, 0, 60) : QMarginsF(0, 60, 0, 0));

        // While loading, pulls and releases change nothing.
        f.pull(footer ? -80 : f.footerPull(80));
        f.release();
        // The second pull was at the opposite edge, so a total of 1 shows that one running load
        // blocks header and footer alike.
        QCOMPARE(f.screen.refreshes + f.screen.loads, 1);
    }

    void finishing_flashesMessageAfterSettling_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("strip");
        QTest::newRow("text") << QStringLiteral("没有数据加载..") << true;
        // Empty and null text count the same: the load ends without a strip.
        QTest::newRow("empty text") << QString("") << false;
        QTest::newRow("no message") << QString() << false;
    }

    void finishing_flashesMessageAfterSettling() {
        QFETCH(QString, message);
        QFETCH(bool, strip);
        Fixture f;
        // 47 hours are one whole day and 23 hours, which the label words as yesterday. The date
        // has to be there before the finishing call, which updates the label.
        f.screen.refreshDate = QDateTime::currentDateTime().addSecs(-(47 * 3600));
        f.pull(-80);
        f.release();
        // Waits for the inset to open fully, so that finishing has a real distance to settle back
        // over.
        QTRY_COMPARE(f.table.contentInset().top(), 60.0);

        f.table.tableViewDidFinishedLoadingWithMessage(message);
        QCOMPARE(f.table.headerView()->state(), int(PullLoadingView::Normal));
        QVERIFY(!f.table.headerView()->isLoading());
        QVERIFY(f.table.headerView()->dateLabel()->text().startsWith(QStringLiteral("最后更新: 昨天 ")));
        QVERIFY(!MessageStrip::current(&f.table)); // not before the list has settled
        QTRY_COMPARE(f.table.contentInset(), QMarginsF());
        QTRY_COMPARE(f.table.contentOffset().y(), 0.0);
        if (!strip) {
            // The list has settled by now, so a strip shown by mistake gets a moment to turn up
            // before its absence is checked.
            QTest::qWait(50);
            QVERIFY(!MessageStrip::current(&f.table));
            return;
        }
        QTRY_VERIFY(MessageStrip::current(&f.table));
        MessageStrip* shown = MessageStrip::current(&f.table);
        QCOMPARE(shown->text(), message);
        QCOMPARE(shown->height(), 32);
        // The strip's position is awaited, as it may still be moving into place when it is first
        // found.
        QTRY_COMPARE(shown->y(), 0);

        // A second message while the strip shows reuses it.
        f.table.flashMessage(QStringLiteral("没有新数据"));
        QCOMPARE(MessageStrip::current(&f.table), shown);
        QCOMPARE(shown->text(), QStringLiteral("没有新数据"));
    }

    void finishing_messageShowsEvenWhenNextPullComesQuickly() {
        Fixture f;
        f.pull(-80);
        f.release();
        f.table.tableViewDidFinishedLoadingWithMessage(QStringLiteral("没有新数据.."));
        f.pull(-90); // pulled again before the list has settled
        f.release();
        // Two refreshes show that the finishing call frees the table at once, without waiting for
        // the list to settle.
        QCOMPARE(f.screen.refreshes, 2);
        // A plain check, not a retry: the waiting message must be out by the time the second
        // release returns, although the list never came to rest in between.
        QVERIFY(MessageStrip::current(&f.table));
        QCOMPARE(MessageStrip::current(&f.table)->text(), QStringLiteral("没有新数据.."));
    }

    void finishing_whenNothingLoads_isIgnored() {
        Fixture f;
        f.table.tableViewDidFinishedLoadingWithMessage(QStringLiteral("没有数据加载.."));
        // A message normally appears with a delay, after settling, so its absence proves something
        // only after a wait.
        QTest::qWait(450);
        QVERIFY(!MessageStrip::current(&f.table));
        QVERIFY(f.table.headerView()->dateLabel()->text().isEmpty());
    }

    void endState_ignoresPullsAndIsUndoneByFinishing() {
        Fixture f;
        f.table.setReachedTheEnd(true);
        QCOMPARE(f.table.footerView()->stateLabel()->text(), QStringLiteral("没有数据"));
        // 90 points are well past the limit, yet the footer stays in its end state instead of
        // being armed.
        f.pull(f.footerPull(90));
        QCOMPARE(f.table.footerView()->state(), int(PullLoadingView::End));
        f.table.setReachedTheEnd(false);
        QCOMPARE(f.table.footerView()->state(), int(PullLoadingView::Normal));
        QCOMPARE(f.table.footerView()->stateLabel()->text(), QStringLiteral("上拉加载更多"));

        // The end state sent while the footer still loads is undone by the finishing call.
        f.pull(f.footerPull(80));
        f.release();
        // The finishing call puts the footer back to normal whatever was set during the load. A
        // screen that wants the end state to last has to set it after finishing, as the empty-page
        // test further down does.
        f.table.setReachedTheEnd(true);
        f.table.tableViewDidFinishedLoading();
        QCOMPARE(f.table.footerView()->state(), int(PullLoadingView::Normal));
    }

    void refreshDateText_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2026, 3, 10), QTime(9, 30));
        QTest::newRow("minutes ago") << now.addSecs(-600) << "最后更新: 今天 09:20";
        // From 18:05 to 09:30 is 15 hours 25 minutes, less than a whole day, so the text says
        // today although the calendar date differs. Days are counted as full 24-hour spans.
        QTest::newRow("yesterday evening, not a whole day")
            << QDateTime(QDate(2026, 3, 9), QTime(18, 5)) << "最后更新: 今天 18:05";
        // One whole day and 23 hours still count as one day, though the date is two calendar days
        // back.
        QTest::newRow("1 day 23 hours") << now.addSecs(-(47 * 3600)) << "最后更新: 昨天 10:30";
        QTest::newRow("2 days") << now.addDays(-2) << "最后更新: 前天 09:30";
        QTest::newRow("3 days") << now.addDays(-3) << "最后更新: 2026-03-07 09:30";
        // The day part of this span is 1, as for yesterday; the full date shows that the month is
        // taken into account as well.
        QTest::newRow("a month and a day") << now.addMonths(-1).addDays(-1) << "最后更新: 2026-02-09 09:30";
        // A date ahead of now is worded as today, even three days ahead.
        QTest::newRow("in the future") << now.addSecs(3 * 86400) << "最后更新: 今天 09:30";
    }

    void refreshDateText() {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 10), QTime(9, 30));
        // The current time is passed in, so the expected texts do not depend on the day the test
        // runs.
        QCOMPARE(PullLoadingView::refreshDateText(date, now), text);
    }

    void footer_sitsBelowContentOrTable_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("footerTop");
        // Three rows fill 150 of the 400 points, so the footer goes below the table's visible area
        // rather than directly under the last row. From 400 points of content on, it follows the
        // content: 20 rows put it at 1000.
        QTest::newRow("short list") << 3 << double(kTableHeight);
        QTest::newRow("empty list") << 0 << double(kTableHeight);
        QTest::newRow("long list") << 20 << 20.0 * kRowHeight;
    }

    void footer_sitsBelowContentOrTable() {
        QFETCH(int, rows);
        QFETCH(double, footerTop);
        Fixture f(rows);
        QCOMPARE(f.table.contentFrame(f.table.footerView()).top(), footerTop);
        // The header is as tall as the table and ends at 0, just above the first row, so it stays
        // out of sight until the list is pulled down.
        QCOMPARE(f.table.contentFrame(f.table.headerView()), QRectF(0, -kTableHeight, 320, kTableHeight));
    }

    void pageLoad_movesListOnceOnly_data() {
        QTest::addColumn<bool>("autoScroll");
        QTest::addColumn<double>("step");
        QTest::newRow("44 points") << false << 44.0;
        QTest::newRow("a screen down") << true << double(kTableHeight);
    }

    void pageLoad_movesListOnceOnly() {
        QFETCH(bool, autoScroll);
        QFETCH(double, step);
        Fixture f;
        // Chooses the size of the single move after a page load: 44 points, enough to reveal the
        // start of the new rows, or one table height.
        f.table.setAutoScrollToNextPage(autoScroll);
        f.pull(f.footerPull(70));
        f.release();
        // Read after the release and before finishing, as the move is measured from here. From 670
        // the list would go to 714, or to 1070 with automatic scrolling.
        const double before = f.table.contentOffset().y();
        // The order matters: finishing a footer load leaves one move pending, and the next growth
        // of the content, here from 20 to 40 rows, uses it up.
        f.table.tableViewDidFinishedLoading();
        f.screen.rows = 40;
        f.table.reloadData();
        QTRY_COMPARE(f.table.contentOffset().y(), before + step);
        // Later size changes leave the list where it is.
        f.screen.rows = 41;
        f.table.reloadData();
        // Gives a late second move time to happen before the offset is compared.
        QTest::qWait(20);
        QCOMPARE(f.table.contentOffset().y(), before + step);
        QCOMPARE(f.table.contentFrame(f.table.footerView()).top(), 41.0 * kRowHeight);
    }

    // An empty last page brings no rows; the next reload (a new search, say) leaves the list in place.
    void pageLoadAtTheEnd_nextReloadStaysInPlace() {
        Fixture f;
        f.pull(f.footerPull(70));
        f.release();
        // Finishing comes before the end state, since it would undo it. The move pending from this
        // load has to be dropped as well, or the 30 rows below would be taken for the new page.
        f.table.tableViewDidFinishedLoadingWithMessage(QStringLiteral("没有数据加载.."));
        f.table.setReachedTheEnd(true);
        QTRY_COMPARE(f.table.contentInset(), QMarginsF());
        // Read once the inset has closed, because closing it can still shift the list.
        const double before = f.table.contentOffset().y();
        f.screen.rows = 30;
        f.table.reloadData();
        QTest::qWait(20);
        QCOMPARE(f.table.contentOffset().y(), before);
    }

    void launchRefreshing_startsRefresh() {
        Fixture f;
        f.table.launchRefreshing();
        // The opening pull is animated, so the refresh comes some time after the call.
        QTRY_COMPARE(f.screen.refreshes, 1);
        QCOMPARE(f.table.headerView()->state(), int(PullLoadingView::Loading));
        // One point past the strict limit of 60; at exactly -60 the header would not be armed.
        QCOMPARE(f.table.contentOffset().y(), -61.0);
    }

    void launchRefreshing_cutShort_stillRefreshes_data() {
        // Numbers the three ways of breaking off the opening pull, which the test below tells
        // apart.
        QTest::addColumn<int>("interruption");
        QTest::newRow("wheel") << 0;
        QTest::newRow("offset set by the screen") << 1;
        QTest::newRow("touch") << 2;
    }

    // A list opened and touched (or wheeled) before its first pull has played out
    // still asks for its first page.
    void launchRefreshing_cutShort_stillRefreshes() {
        QFETCH(int, interruption);
        Fixture f;
        f.table.show();
        // Mouse and wheel input need a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f.table));
        f.table.launchRefreshing();
        if (interruption == 0) {
            // An angle delta of -120 is one wheel notch downwards, against the direction of the
            // opening pull.
            QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&f.table, &down);
        } else if (interruption == 1) {
            f.table.setContentOffset(QPointF(0, 0));
        } else {
            // Press and release at the same point: a touch that stops the movement without being a
            // drag of its own.
            QTest::mousePress(&f.table, Qt::LeftButton, {}, QPoint(160, 200));
            QTest::mouseRelease(&f.table, Qt::LeftButton, {}, QPoint(160, 200), 16);
        }
        // Exactly one refresh: the interruption may neither swallow the request nor cause a second
        // one.
        QTRY_COMPARE(f.screen.refreshes, 1);
        QCOMPARE(f.table.headerView()->state(), int(PullLoadingView::Loading));
        // The inset opens and closes as after an undisturbed pull, so the cut-short start leaves
        // nothing behind.
        QTRY_COMPARE(f.table.contentInset(), QMarginsF(0, 60, 0, 0));
        f.table.tableViewDidFinishedLoading();
        QTRY_COMPARE(f.table.contentInset(), QMarginsF());
        QCOMPARE(f.table.headerView()->state(), int(PullLoadingView::Normal));
    }

    void mouseDrag_pullsAndRefreshes() {
        Fixture f;
        f.table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.table));
        QPoint at(160, 40);
        QTest::mousePress(&f.table, Qt::LeftButton, {}, at);
        // Thirty steps of 10 take the pointer from y = 40 to 340, still inside the table and far
        // enough to get past the 60-point limit.
        for (int i = 0; i < 30; ++i) {
            at.ry() += 10;
            QTest::mouseMove(&f.table, at, 16);
        }
        // The scroller moves the content on its own clock.
        QVERIFY(f.table.isDragging());
        QTRY_VERIFY(f.table.contentOffset().y() < -60);
        QCOMPARE(f.table.headerView()->state(), int(PullLoadingView::Pulling));
        // No release() here: the table has to notice the end of the drag from the mouse event
        // itself and start the refresh at once.
        QTest::mouseRelease(&f.table, Qt::LeftButton, {}, at, 16);
        QCOMPARE(f.screen.refreshes, 1);
        // The list springs back only as far as the header's 60 points, which stay open while it
        // loads.
        QTRY_COMPARE(f.table.contentOffset().y(), -60.0);
    }

    void deletedDelegate_isNotCalled() {
        auto* screen = new Recorder;
        PullingRefreshTableView table(QRect(0, 0, 320, kTableHeight), screen);
        // The table must not own the screen or keep a bare pointer to it; its delegate reads as
        // null from here on.
        delete screen;
        QCOMPARE(table.pullingDelegate(), nullptr);
        table.setContentOffset(QPointF(0, -80));
        table.tableViewDidEndDragging(); // would crash if the table still called the screen
        // The header enters its loading state even with nobody left to tell.
        QCOMPARE(table.headerView()->state(), int(PullLoadingView::Loading));
    }

    void exampleScreen_pagesUntilEmptyPage() {
        // Stored before the screen exists, because the request for a page takes latnId and
        // managerID from the stored session.
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("2501", "S1001", "M2501", "025"));
        ExampleCustomerList screen;
        screen.show();
        // Fetched after show(): the first showing calls restart(), which puts a new table in
        // place, so an earlier pointer could be stale.
        PullingRefreshTableView* table = screen.table();
        QVERIFY(table);
        QTRY_COMPARE(screen.customers.size(), 20);
        // Compares the order of the parameters too, and custName has to be sent although it is
        // empty.
        QVERIFY(env.query("JSONHomePage")
                    .startsWith("sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName="
                                "&X_Coordinate=0&Y_Coordinate=0&"));
        QTRY_COMPARE(table->contentInset(), QMarginsF());
        // 120 is the row height that the example screen reports.
        QCOMPARE(table->contentSize().height(), 20 * 120.0);
        QCOMPARE(table->numberOfRows(0), 20);
        auto* first = qobject_cast<ThreeListCell*>(table->cellForRow({0, 0}));
        QVERIFY(first);
        QCOMPARE(first->firstValue->text(), QStringLiteral("南京栖澜石化物流有限公司"));
        QCOMPARE(first->thirdValue->text(), QStringLiteral(" [政企客户]-吕静"));

        auto pullUp = [table] {
            // One point beyond the 60 needed, measured from the offset at which the last row
            // touches the table's bottom edge.
            table->setContentOffset(QPointF(0, table->contentSize().height() - table->height() + 61));
            table->tableViewDidEndDragging();
        };
        pullUp();
        QTRY_COMPARE(screen.customers.size(), 40);
        QVERIFY(env.query("JSONHomePage", 1).contains("&pageNum=2&"));
        // The next pull starts from a settled list, with the inset of the previous load closed.
        QTRY_COMPARE(table->contentInset(), QMarginsF());

        // A pull-down also fetches the next page and appends it.
        table->setContentOffset(QPointF(0, -70));
        table->tableViewDidEndDragging();
        QTRY_COMPARE(screen.customers.size(), 47);
        QVERIFY(env.query("JSONHomePage", 2).contains("&pageNum=3&"));
        // Page 3 brings 7 rows instead of 20 and the footer still stays normal: a short page does
        // not end the list, an empty one does.
        QCOMPARE(table->footerView()->state(), int(PullLoadingView::Normal));
        QTRY_COMPARE(table->contentInset(), QMarginsF());

        pullUp();
        // The strip is shown after the list has settled, so once it is there the reply to page 4
        // has been fully handled.
        QTRY_VERIFY(MessageStrip::current(table));
        QVERIFY(env.query("JSONHomePage", 3).contains("&pageNum=4&"));
        QCOMPARE(MessageStrip::current(table)->text(), QStringLiteral("没有数据加载.."));
        QCOMPARE(screen.customers.size(), 47);
        QVERIFY(table->reachedTheEnd());
        QCOMPARE(table->footerView()->state(), int(PullLoadingView::End));

        // At the end a pull-up asks for nothing more.
        pullUp();
        // A request sent by mistake gets time to reach the server before the count is taken: pages
        // 1 to 4, and no fifth.
        QTest::qWait(50);
        QCOMPARE(env.server().requests("JSONHomePage").size(), 4);
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(PullingRefreshTableTest)
#include "tst_pullingrefreshtable.moc"
