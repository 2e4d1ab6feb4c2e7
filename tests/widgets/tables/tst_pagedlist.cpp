#include "ExampleCustomerList.h"
#include "TestEnvironment.h"

#include "platform/LoadRoad.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullLoadingView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <algorithm>

// The paged-list piece, driven through the example list screen against the
// sample server (pages of 20, 20 and 7 customers, then an empty page).
class PagedListTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("2501", "S1001", "M2501", "025"));
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Page 1 replaces, later pages append, a failed page keeps the rows and is
    // asked for again, an empty page ends the list; a new list starts at page 1.
    void pages_replaceAppendFailAndEnd() {
        ExampleCustomerList screen;
        screen.show();
        QTRY_COMPARE(screen.customers.size(), 20);
        QCOMPARE(screen.pages->pageNumber(), 1);
        pullUp(screen);
        QTRY_COMPARE(screen.customers.size(), 40);
        QCOMPARE(screen.customers.first().value("custName").toString(),
                 QStringLiteral("南京栖澜石化物流有限公司"));

        env.server().setFault("JSONHomePage", "QCustMsg", FakeServer::Fault::Http500, {{"pageNum", "3"}});
        pullUp(screen);
        QTRY_COMPARE(screen.pages->lastMessage(), PagingState::failureText());
        QTRY_VERIFY(MessageStrip::current(screen.table()));
        QCOMPARE(MessageStrip::current(screen.table())->text(), QStringLiteral("获取数据失败！"));
        QCOMPARE(screen.customers.size(), 40);
        QCOMPARE(screen.pages->pageNumber(), 2);
        QVERIFY(!screen.table()->reachedTheEnd());

        env.server().setFault("JSONHomePage", "QCustMsg", FakeServer::Fault::None, {{"pageNum", "3"}});
        pullUp(screen);
        QTRY_COMPARE(screen.customers.size(), 47);
        QCOMPARE(env.server().requests("JSONHomePage").last().param("pageNum"), QString("3"));
        pullUp(screen);
        QTRY_VERIFY(screen.table()->reachedTheEnd());
        QCOMPARE(screen.pages->lastMessage(), QStringLiteral("没有数据加载.."));
        QCOMPARE(screen.customers.size(), 47);

        // A new list: page 1 again, replacing what the list held.
        const int before = int(env.server().requests("JSONHomePage").size());
        screen.pages->restart();
        QTRY_COMPARE(int(env.server().requests("JSONHomePage").size()), before + 1);
        QTRY_COMPARE(screen.customers.size(), 20);
        QCOMPARE(env.server().requests("JSONHomePage").last().param("pageNum"), QString("1"));
        QVERIFY(!screen.table()->reachedTheEnd());
    }

    // A table that a new list replaced asks for nothing, neither by a pull nor
    // by the end of its opening pull; the late reply of its page is dropped.
    void replacedTable_asksForNothing() {
        env.hold("JSONHomePage", "QCustMsg"); // the first page, until the new list has its own
        ExampleCustomerList screen;
        screen.show();
        QTRY_VERIFY(LoadRoad::isLoading(&screen, PagingState::kind()));
        // The first page's request is at the server before the list is replaced (on a busy
        // machine its worker may not have sent it yet, and the replaced list would stop it).
        QTRY_COMPARE(env.server().requests("JSONHomePage").size(), 1);
        env.server().holdNoMore();
        QPointer<PullingRefreshTableView> old = screen.table();
        screen.pages->restart();
        QVERIFY(old && old != screen.table());
        old->pullingDelegate()->pullingTableViewDidStartRefreshing(old);
        old->pullingDelegate()->pullingTableViewDidStartLoading(old);
        QTRY_COMPARE(env.server().requests("JSONHomePage").size(), 2);
        QTRY_COMPARE(screen.customers.size(), 20);
        QVERIFY(env.answerHeld()); // the replaced list's page comes now
        QCOMPARE(screen.customers.size(), 20);
        QCOMPARE(screen.pages->pageNumber(), 1);
        for (const auto& request : env.server().requests("JSONHomePage")) {
            QCOMPARE(request.param("pageNum"), QString("1"));
        }
    }

private:
    // Drags the list past its end and lets go, again while the end of the last load is still
    // settling (on a busy machine its inset animation may begin after the inset was read).
    // Each drag starts from where the list rests: a page that failed before its footer began to
    // open leaves the list where the last drag let it go (the tests release it without the
    // scroller's spring back), and a drag to that same place would not scroll at all.
    static void pullUp(ExampleCustomerList& screen) {
        PullingRefreshTableView* table = screen.table();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            QTRY_COMPARE(table->contentInset(), QMarginsF());
            const double end = table->contentSize().height() - table->height();
            table->setContentOffset(QPointF(0, std::max(0.0, end)));
            table->setContentOffset(QPointF(0, end + 61));
            table->tableViewDidEndDragging();
            if (table->footerView()->state() == PullLoadingView::Loading || table->reachedTheEnd()) {
                return;
            }
            QTest::qWait(50);
        }
        QFAIL("the list did not start loading its next page");
    }

    TestEnvironment env;
};

QTEST_MAIN(PagedListTest)
#include "tst_pagedlist.moc"
