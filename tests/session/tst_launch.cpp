/*
 * Runs the application's launch code inside the test process and checks which view becomes the
 * window's root, how notifications and later starts change it, and how the guide gives way to the
 * login form. The launch cases write settings first and then start an AppDelegate, because the
 * launch reads the stored version and flags to choose its root. Posts from worker threads and the
 * animation end in the event loop, so their results are polled with the QTRY macros, while effects
 * that must be there when a call returns are compared at once. The last case checks the image
 * split by itself, pixel by pixel.
 */
#include "TestEnvironment.h"

#include "platform/AppInfo.h"
#include "platform/InstanceChannel.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/RemoteNotifications.h"
#include "platform/SettingsStore.h"
#include "session/AppDelegate.h"
#include "session/LoginChangeController.h"
#include "session/SplitImageIntoTwoParts.h"
#include "session/UserGuideViewController.h"
#include "session/WelcomeViewController.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {
const QStringList kNotifications{"myHome", "unsubscribe", "mychange"};
}

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each data row as well, so a row starts from a reset environment. The
    // bundle version "1.0" is what the stored versions of the cases are measured against.
    void init() {
        env.reset();
        AppInfo::setBundleVersion(QStringLiteral("1.0"));
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // An empty stored version means that the key is not written at all. "0.9" differs from the
    // bundle's "1.0" and brings the guide back, although the application has been launched before.
    void launchSequence_choosesRoot_data() {
        QTest::addColumn<QString>("storedVersion");
        QTest::addColumn<bool>("everLaunched");
        QTest::addColumn<bool>("guideShown");

        QTest::newRow("first launch ever") << "" << false << true;
        QTest::newRow("same build") << "1.0" << true << false;
        QTest::newRow("after an update") << "0.9" << true << true;
    }

    void launchSequence_choosesRoot() {
        QFETCH(QString, storedVersion);
        QFETCH(bool, everLaunched);
        QFETCH(bool, guideShown);
        if (!storedVersion.isEmpty()) {
            SettingsStore::setString("firstLauchVersion", storedVersion);
        }
        if (everLaunched) {
            // The flags as an earlier launch leaves them. In the "0.9" row the launch must
            // therefore turn "firstLaunch" from false back to true, not merely keep it.
            SettingsStore::setBool("everLaunched", true);
            SettingsStore::setBool("firstLaunch", false);
        }

        AppDelegate delegate;
        QVERIFY(delegate.didFinishLaunchingWithOptions());
        QVERIFY(delegate.window()->isVisible());
        QCOMPARE(delegate.window()->size(), QSize(1024, 748));
        QVERIFY(!delegate.isLogin);
        QVERIFY(SettingsStore::boolean("everLaunched"));
        QCOMPARE(SettingsStore::boolean("firstLaunch"), guideShown);
        QCOMPARE(SettingsStore::string("firstLauchVersion"), QStringLiteral("1.0"));
        if (guideShown) {
            QCOMPARE(delegate.rootViewController(), delegate.appStartController.data());
            QVERIFY(!delegate.welcom);
            // The guide comes up without asking the server for anything; requests belong to the
            // welcome branch below.
            QVERIFY(env.server().requests().isEmpty());
        } else {
            QCOMPARE(delegate.rootViewController(), delegate.welcom.data());
            QTRY_VERIFY(delegate.welcom->loginView); // after the welcome checks ran
            // The form's own list is on its way; it must not reach the server in the next case.
            QTRY_VERIFY(!LoadRoad::isLoading(delegate.welcom->loginView, QStringLiteral("latn")));
        }
        QTRY_COMPARE(RemoteNotifications::registeredTypes(),
                     RemoteNotifications::Badge | RemoteNotifications::Sound | RemoteNotifications::Alert);
    }

    // The stored version equals the bundle's, so the launch skips the guide and starts from the
    // welcome view that "unsubscribe" later returns to.
    void notifications_replaceRoot_andRelaunchRegistersOnce() {
        SettingsStore::setString("firstLauchVersion", "1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("320102", "S10086", "M2501", "025"));
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();

        // Opened by another application: only "qorl" launches again, with a new window.
        QPointer<QWidget> firstWindow = delegate.window();
        // Both calls return true, so the result does not tell whether a launch happened; the
        // window pointer does.
        QVERIFY(delegate.openURL("qorl://open", "other"));
        QCOMPARE(delegate.window(), firstWindow.data());
        QVERIFY(delegate.openURL("qorl://open", "qorl"));
        QVERIFY(delegate.window() != firstWindow.data());
        // The replaced window may go only once the event loop runs, hence the polling. The
        // QPointer turns null when it is destroyed.
        QTRY_VERIFY(firstWindow.isNull());
        for (const QString& name : kNotifications) {
            // The second launch must not add to the first one's registrations: a count of 2 would
            // handle one post twice.
            QCOMPARE(NotificationCenter::defaultCenter().observerCount(name), 1);
        }

        // "myHome" comes from a worker thread; the root changes on the GUI thread.
        std::thread([] { NotificationCenter::defaultCenter().postNotificationName("myHome"); }).join();
        // join() guarantees only that the post was made. The handler still waits for this thread's
        // event loop, which the polling runs.
        QTRY_VERIFY(delegate.home);
        QCOMPARE(delegate.rootViewController(), delegate.home.data());
        QCOMPARE(delegate.home->geometry(), QRect(0, 0, 1024, 748));

        NotificationCenter::defaultCenter().postNotificationName("unsubscribe");
        // No event loop runs between post and check: a post from the GUI thread has to call its
        // observers before it returns.
        QCOMPARE(delegate.rootViewController(), delegate.welcom.data());

        NotificationCenter::defaultCenter().postNotificationName("mychange");
        QCOMPARE(delegate.rootViewController(), delegate.abortview.data());
        QVERIFY(delegate.window()->isVisible());
    }

    void notificationCenter_workerPostsRunOnGuiThread_destroyedObserversForgotten() {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        auto observer = std::make_unique<QObject>();
        QThread* ranOn = nullptr;
        int calls = 0;
        center.addObserver(observer.get(), "probe", [&] {
            ranOn = QThread::currentThread();
            ++calls;
        });
        // The same observer and name a second time: one post must still give one call, so `calls`
        // ends at 1 and not 2.
        center.addObserver(observer.get(), "probe", [&] {
            ranOn = QThread::currentThread();
            ++calls;
        });
        std::thread([&center] { center.postNotificationName("probe"); }).join();
        // Both handlers run on the GUI thread, so the plain `calls` and `ranOn` need no lock.
        QTRY_COMPARE(calls, 1);
        QCOMPARE(ranOn, qApp->thread());

        // Destroying the observer has to drop its registration without an explicit removal. The
        // post after it runs on this thread, so a handler still registered would raise `calls` to
        // 2 before the comparison.
        observer.reset();
        QCOMPARE(center.observerCount("probe"), 0);
        center.postNotificationName("probe");
        QCOMPARE(calls, 1);
    }

    void laterStart_raisesWindow_qorlLaunchesAgain_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("launchesAgain");
        QTest::newRow("plain start") << ""
                                     << "" << false;
        QTest::newRow("URL from qorl") << "qorl://login?from=portal"
                                       << "qorl" << true;
        QTest::newRow("URL from another application") << "qorl://login?from=portal"
                                                      << "other" << false;
    }

    // The running instance's side of a later start (the two processes are in tst_instance): the start is
    // taken, the window comes to the front, and only "qorl" launches again.
    void laterStart_raisesWindow_qorlLaunchesAgain() {
        QFETCH(QString, url);
        QFETCH(QString, source);
        QFETCH(bool, launchesAgain);
        AppDelegate running;
        // With no other instance on these settings the answer is Run. This has to precede the
        // later start, which needs an instance to deliver to.
        QCOMPARE(running.handOverToRunningInstance({"quendra"}), AppDelegate::Start::Run);
        running.didFinishLaunchingWithOptions();
        QPointer<QWidget> firstWindow = running.window();
        // Takes the activation away, and the window is minimized as well, so that coming to the
        // front is a visible change.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        running.window()->showMinimized();

        // The later start waits for the answer, which this thread gives: it runs beside.
        std::atomic<InstanceChannel::Delivery> delivery{InstanceChannel::Delivery::Failed};
        // Set after `delivery`, so once it reads true the delivery result is final.
        std::atomic<bool> done{false};
        std::thread later([&] {
            delivery = InstanceChannel::handToRunningInstance(url, source);
            done = true;
        });
        // Polling keeps this thread's event loop running so that it can answer. Joining right away
        // would block the very thread the later start waits for.
        QTRY_VERIFY(done.load());
        later.join();
        QCOMPARE(delivery.load(), InstanceChannel::Delivery::Taken);
        if (launchesAgain) {
            QTRY_VERIFY(running.window() != firstWindow.data());
            QTRY_VERIFY(firstWindow.isNull());
        } else {
            QCOMPARE(running.window(), firstWindow.data());
        }
        // The window is asked for again on each try, so after a relaunch this means the new
        // window.
        QTRY_COMPARE(QApplication::activeWindow(), running.window());
        QVERIFY(running.window()->isVisible());
        QVERIFY(!running.window()->isMinimized());
    }

    // Pages are 1024 wide and the page changes at half of that: 511 still counts as page 0, 512 as
    // page 1, and 4096 = 4 * 1024 is the last page, 4.
    void guidePageTracking_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("page");
        QTest::newRow("511") << 511 << 0;
        QTest::newRow("512") << 512 << 1;
        QTest::newRow("4096") << 4096 << 4;
    }

    void guidePageTracking() {
        QFETCH(int, offset);
        QFETCH(int, page);
        UserGuideViewController guide;
        QCOMPARE(guide.pageControl->numberOfPages(), 5);
        QVERIFY(guide.pageControl->isHidden());
        QCOMPARE(guide.pageScroll->widget()->size(), QSize(5120, 748));
        // A scroll bar clamps to its range. Five pages take 5120, less the 1024 in view leaves
        // 4096, so a wider guide could not reach the last row's offset.
        guide.resize(1024, 748);
        guide.show();
        guide.pageScroll->horizontalScrollBar()->setValue(offset);
        QCOMPARE(guide.pageControl->currentPage(), page);
    }

    // Clicking the button on the last page lays the form under the guide and clears "firstLaunch"
    // at once; the two halves stay on top until the split animation has finished.
    void guideClose_laysLoginFormAndSplitsOpen() {
        SettingsStore::setBool("firstLaunch", true);
        UserGuideViewController guide;
        guide.show();
        guide.pageScroll->horizontalScrollBar()->setValue(4096);
        QCOMPARE(guide.pageControl->currentPage(), 4);
        QTest::mouseClick(guide.gotoMainViewBtn, Qt::LeftButton);

        QVERIFY(guide.loginView);
        QCOMPARE(guide.loginView->parentWidget(), &guide);
        QVERIFY(!SettingsStore::boolean("firstLaunch"));
        QVERIFY(guide.gotoMainViewBtn->isHidden());
        QVERIFY(guide.pageScroll->isHidden());
        QVERIFY(guide.left && guide.right);
        QCOMPARE(guide.left->size(), QSize(1024, 768));

        // Another animation, or one that did not finish, leaves the halves in place.
        guide.animationDidStopFinishedContext("Dialog", true);
        guide.animationDidStopFinishedContext("split", false);
        QVERIFY(guide.left && guide.right);

        // Here the real animation ends and takes the halves away, leaving the form in view.
        QTRY_VERIFY_WITH_TIMEOUT(guide.left.isNull() && guide.right.isNull(), 5000);
        QVERIFY(guide.loginView->isVisible());
    }

    void splitImage_halvesMakeTheWhole() {
        QImage source(1024, 768, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // Neighbouring pixels differ in colour, so a half drawn one pixel off would show.
                // Pixel (300, 10), for example, is (44, 10, 54).
                source.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
            }
        }
        const QList<QImage> halves = SplitImageIntoTwoParts::splitImageIntoTwoParts(source, 1.0);
        QCOMPARE(halves.size(), 2);
        QCOMPARE(halves.at(0).size(), QSize(1024, 768));

        QImage whole(1024, 768, QImage::Format_ARGB32_Premultiplied);
        // Starts empty, so a gap between the halves would not be covered by leftover colour.
        whole.fill(Qt::transparent);
        QPainter painter(&whole);
        painter.drawImage(0, 0, halves.at(0));
        painter.drawImage(0, 0, halves.at(1));
        painter.end();
        QCOMPARE(whole.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));

        // The seam zig-zags: at y = 38 it crosses the middle, at y = 0 it is near 460.8.
        auto alpha = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); };
        // Samples on both sides of the seam: near the top, x = 455 belongs to the first half and
        // 470 to the second; at y = 76 the seam has moved right beyond 560, which is now the first
        // half's. Each half is full size and transparent where the other has the picture.
        QCOMPARE(alpha(halves.at(0), 455, 1), 255);
        QCOMPARE(alpha(halves.at(1), 470, 1), 255);
        QCOMPARE(alpha(halves.at(0), 470, 1), 0);
        QCOMPARE(alpha(halves.at(0), 505, 38), 255);
        QCOMPARE(alpha(halves.at(1), 519, 38), 255);
        QCOMPARE(alpha(halves.at(0), 560, 76), 255);
        QCOMPARE(alpha(halves.at(1), 560, 76), 0);
        // The seam runs the full height of 768 and ends at the x where it began, 45% of the width
        // of 1024.
        QCOMPARE(SplitImageIntoTwoParts::seam().first(), QPointF(460.8, 0));
        QCOMPARE(SplitImageIntoTwoParts::seam().last(), QPointF(460.8, 768));
    }

private:
    // Lives as long as the test object and is shared by the cases, which is why init resets it.
    TestEnvironment env;
};

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
