#include "ExampleCustomerList.h"
#include "TestEnvironment.h"

#include "platform/LoadRoad.h"
#include "widgets/tables/MessageStrip.h"

#include <QPointer>
#include <QTest>

// The paged-list piece, driven through the example list screen against the
// sample server (pages of 20, 20 and 7 customers, then an empty page).
class PagedListTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("2501", "S1001", "M1001", "025"));
    }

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
                 QStringLiteral("南京金陵石化物流有限公司"));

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
        env.server().setDelay("JSONHomePage", "QCustMsg", 300);
        ExampleCustomerList screen;
        screen.show();
        QTRY_VERIFY(LoadRoad::isLoading(&screen, PagingState::kind()));
        QPointer<PullingRefreshTableView> old = screen.table();
        screen.pages->restart();
        QVERIFY(old && old != screen.table());
        old->pullingDelegate()->pullingTableViewDidStartRefreshing(old);
        old->pullingDelegate()->pullingTableViewDidStartLoading(old);
        QTRY_COMPARE(env.server().requests("JSONHomePage").size(), 2);
        QTRY_COMPARE(screen.customers.size(), 20);
        QTest::qWait(400);
        QCOMPARE(screen.customers.size(), 20);
        QCOMPARE(screen.pages->pageNumber(), 1);
        for (const auto& request : env.server().requests("JSONHomePage")) {
            QCOMPARE(request.param("pageNum"), QString("1"));
        }
    }

private:
    static void pullUp(ExampleCustomerList& screen) {
        PullingRefreshTableView* table = screen.table();
        QTRY_COMPARE(table->contentInset(), QMarginsF());
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->height() + 61));
        table->tableViewDidEndDragging();
    }

    TestEnvironment env;
};

QTEST_MAIN(PagedListTest)
#include "tst_pagedlist.moc"
