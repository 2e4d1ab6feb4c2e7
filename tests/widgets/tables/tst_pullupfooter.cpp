/*
 * Drives a pull-up footer through its Normal, Pulling and Loading states with synthetic mouse
 * events on a real scroll view, and checks its labels, the view's inset and the stored date text.
 * List forwards the view's scroll and end-of-drag signals to the footer, which asks its delegate
 * whether a load is running and when the data last changed. A test exposes the window, sets the
 * delegate, drags, releases, and then reports the end of loading itself. The window has to be
 * exposed first, because the events go to its window handle.
 */
#include "TestEnvironment.h"

#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/ActivityIndicator.h"
#include "widgets/tables/PullUpRefreshFooterView.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

namespace {

class Owner : public PullUpRefreshFooterDelegate {
public:
    bool loading = false;
    int triggers = 0;
    // Empty unless a test sets it, which stands for a data source that knows no date.
    std::optional<QDateTime> updated;
    void pullUpFooterDidTriggerRefresh(PullUpRefreshFooterView*) override { ++triggers; }
    bool pullUpFooterDataSourceIsLoading(PullUpRefreshFooterView*) override { return loading; }
    std::optional<QDateTime> pullUpFooterDataSourceLastUpdated(PullUpRefreshFooterView*) override {
        return updated;
    }
};

// A 400-point view over 600 points of content, the footer below the content.
struct List {
    ScrollView view;
    PullUpRefreshFooterView* footer = new PullUpRefreshFooterView(QRect(0, 0, 300, 60));

    List() {
        view.resize(300, 400);
        view.setContentSize(QSizeF(300, 600));
        view.addContentSubview(footer, QRectF(0, 600, 300, 60));
        // The footer is the context object of both connections, so they end with it. The lambdas
        // capture this, which ties them to the List's own address.
        QObject::connect(&view, &ScrollView::didScroll, footer,
                         [this] { footer->footerScrollViewDidScroll(&view); });
        QObject::connect(&view, &ScrollView::didEndDragging, footer,
                         [this] { footer->footerScrollViewDidEndDragging(&view); });
        // 200 is the 600 points of content less the 400 of the view, so further upward travel
        // pulls past the end instead of scrolling through content.
        view.setContentOffset(QPointF(0, 200)); // at the end of the content
        view.show();
    }

    // Drags the content up by `points` of finger travel and keeps holding it.
    void dragUp(int points) {
        QPoint at(150, 350);
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, at);
        // Travel goes in steps of 10 and is rounded up to a whole step: 150 makes 15 moves, from y
        // 350 to y 200. More than 350 would take the pointer out of the view.
        for (int moved = 0; moved < points; moved += 10) {
            at.ry() -= 10;
            QTest::mouseMove(view.windowHandle(), at, 16);
        }
        // Kept so that release() lets go exactly where the drag stopped, without adding a last
        // movement of its own.
        last = at;
    }
    void release() { QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, last, 16); }
    QPoint last;
};

} // namespace

class PullUpFooterTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, and cleanup() after each,
    // even when the test failed.
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    void lastUpdatedText_data() {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        // The hour is written on a twelve-hour clock with the half of the day after it, so 14:05
        // becomes 02:05 with 下午.
        QTest::newRow("afternoon") << QDateTime(QDate(2013, 3, 3), QTime(14, 5))
                                   << "最后更新: 2013/03/03 02:05:下午";
        // Hour 0 has to read 12 with 上午, not 00.
        QTest::newRow("midnight") << QDateTime(QDate(2013, 3, 3), QTime(0, 30))
                                  << "最后更新: 2013/03/03 12:30:上午";
        // Hour 12 stays 12 but already counts as 下午; a plain "greater than 12" test would get this
        // row wrong.
        QTest::newRow("noon") << QDateTime(QDate(2013, 12, 31), QTime(12, 0))
                              << "最后更新: 2013/12/31 12:00:下午";
    }

    void lastUpdatedText() {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(PullUpRefreshFooterView::lastUpdatedText(date), text);
    }

    void silentDelegate_stillPassesThroughStates() {
        List list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        // The base class is used as it is, so its own default answers are what the footer gets
        // here.
        PullUpRefreshFooterDelegate silent;
        list.footer->setDelegate(&silent);
        QCOMPARE(list.footer->state(), int(PullUpRefreshFooterView::Normal));
        QCOMPARE(list.footer->statusLabel()->text(), QStringLiteral("上拉即可更新..."));

        list.dragUp(150);
        QTRY_COMPARE(list.footer->state(), int(PullUpRefreshFooterView::Pulling));
        QCOMPARE(list.footer->statusLabel()->text(), QStringLiteral("松开即可更新..."));
        list.release();
        // Compared without retrying: the footer must be in Loading by the time release() returns.
        QCOMPARE(list.footer->state(), int(PullUpRefreshFooterView::Loading));
        QCOMPARE(list.footer->statusLabel()->text(), QStringLiteral("加载中..."));
        QVERIFY(list.footer->activityView()->isAnimating());
        // The inset is polled because it may reach its value after the state has changed. Only the
        // bottom margin is set, and its 25 points are less than the footer's height of 60.
        QTRY_COMPARE(list.view.contentInset(), QMarginsF(0, 0, 0, 25));

        // Scrolling while loading keeps the room below the content.
        list.view.setContentOffset(QPointF(0, 100));
        QCOMPARE(list.view.contentInset(), QMarginsF(0, 0, 0, 25));

        // Nothing else in the test ends the loading, so this call plays the part of the data
        // source.
        list.footer->footerScrollViewDataSourceDidFinishedLoading(&list.view);
        QTRY_COMPARE(list.footer->state(), int(PullUpRefreshFooterView::Normal));
        QCOMPARE(list.view.contentInset(), QMarginsF());
        // With no date from the delegate the label stays empty, and no entry may be written to the
        // settings either.
        QVERIFY(list.footer->lastUpdatedLabel()->text().isEmpty());
        QVERIFY(!SettingsStore::contains(PullUpRefreshFooterView::kLastUpdatedKey));
    }

    void release_triggersOnceAndStoresDate() {
        List list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        Owner owner;
        owner.updated = QDateTime(QDate(2013, 3, 3), QTime(14, 5));
        list.footer->setDelegate(&owner);
        list.dragUp(150);
        QTRY_COMPARE(list.footer->state(), int(PullUpRefreshFooterView::Pulling));
        list.release();
        // The drag sent many scroll events, yet only the release may trigger, and just once.
        QCOMPARE(owner.triggers, 1);
        list.footer->footerScrollViewDataSourceDidFinishedLoading(&list.view);
        QTRY_COMPARE(list.footer->state(), int(PullUpRefreshFooterView::Normal));
        QCOMPARE(list.footer->lastUpdatedLabel()->text(), QStringLiteral("最后更新: 2013/03/03 02:05:下午"));
        // What is stored is the finished label text, not the date itself.
        QCOMPARE(SettingsStore::string(PullUpRefreshFooterView::kLastUpdatedKey),
                 QStringLiteral("最后更新: 2013/03/03 02:05:下午"));
    }

    void release_whileDelegateLoads_changesNothing() {
        List list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.view));
        Owner owner;
        owner.loading = true;
        list.footer->setDelegate(&owner);
        list.dragUp(150);
        // Offset 200 is the end of the content, so passing 230 proves that the drag really pulled.
        // Without this the Normal state below could simply mean that nothing moved.
        QTRY_VERIFY(list.view.contentOffset().y() > 230);
        QCOMPARE(list.footer->state(), int(PullUpRefreshFooterView::Normal));
        list.release();
        QCOMPARE(owner.triggers, 0);
        QCOMPARE(list.footer->state(), int(PullUpRefreshFooterView::Normal));
    }

private:
    TestEnvironment env;
};

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PullUpFooterTest)
#include "tst_pullupfooter.moc"
