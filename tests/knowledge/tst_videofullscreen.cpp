#include "FakeMedia.h"
#include "KnowledgeTestData.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/MoviePlayer.h"
#include "platform/Pause.h"

#include <QLibrary>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The running slide of the picture into or out of full screen; null when none.
QPropertyAnimation* runningSlide(MoviePlayer* player) {
    for (auto* animation : player->findChildren<QPropertyAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->propertyName() == "geometry") {
            return animation;
        }
    }
    return nullptr;
}

// A tap where the user taps: on whatever the window shows at that point of `target`.
void tapWhereShown(QWidget* window, QWidget* target) {
    const QPoint point = target->mapTo(window, target->rect().center());
    QWidget* under = window->childAt(point);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, point));
}

} // namespace

// The product videos' full screen against a stand-in media module, whose movies end after the
// length the test sets: the slides into and out of full screen run while the test acts.
class VideoFullscreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("QUENDRA_MEDIA_MODULE", QUENDRA_FAKE_MEDIA_MODULE);
        QLibrary module(QStringLiteral(QUENDRA_FAKE_MEDIA_MODULE));
        const auto entry = reinterpret_cast<FakeMediaControlEntry>(module.resolve(kFakeMediaControlSymbol));
        QVERIFY2(entry, qPrintable(module.errorString()));
        media = entry();
    }

    void init() {
        env.reset();
        media->reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() {
        stage.reset();
        Pause::setScale(0);
        env.checkIgnoredParameters();
    }

    // A movie that ends in full screen slides back into the screen. A press on the full-screen
    // control on that way does nothing: the picture arrives in its view, not in full screen
    // again over the ended movie, and the list under it takes the next tap.
    void fullscreenControl_duringTheSlideBackAtTheEnd_doesNothing() {
        media->lengthMs = 50;
        // The list comes once the player is in full screen: the first video plays there and ends.
        env.hold("JSONSearch", "QTolvVideoInfo");
        auto* screen = new KnowledgeVideoViewController(stage.get());
        screen->move(285, 0);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(screen->player() && screen->player()->hasEngine(), 30000);
        MoviePlayer* player = screen->player();
        auto* picture = player->findChild<QWidget*>("moviePlayerSurface");
        QVERIFY(picture);
        auto* control = picture->findChild<QToolButton*>("movieFullscreenButton");
        QVERIFY(control);
        QTest::ignoreMessage(QtInfoMsg, "enteredFullscreen");
        control->click();
        QVERIFY(player->isFullscreen());
        QCOMPARE(picture->geometry(), stage->rect());

        // The slide back takes long enough for the test to act during it; the test ends it.
        Pause::setScale(1000);
        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Ended");
        QTest::ignoreMessage(QtInfoMsg, "willExitFullscreen");
        env.release();
        QTRY_VERIFY_WITH_TIMEOUT(runningSlide(player), 20000);
        QPointer<QPropertyAnimation> slide = runningSlide(player);
        QVERIFY(!player->isFullscreen());

        control->click();
        QVERIFY(!player->isFullscreen());
        QVERIFY(slide && slide->state() == QAbstractAnimation::Running);

        QTest::ignoreMessage(QtInfoMsg, "exitedFullscreen");
        slide->setCurrentTime(slide->duration());
        QTRY_COMPARE(picture->parentWidget(), player);
        QVERIFY(!player->isFullscreen());
        QCOMPARE(picture->geometry(), player->rect());

        // The list is not covered: a tap on a video's button plays that video.
        QTRY_COMPARE(screen->buttons().size(), 6);
        QPushButton* third = screen->buttons().at(2);
        tapWhereShown(stage.get(), third);
        QCOMPARE(screen->chosenIndex(), 2);
        QCOMPARE(player->contentUrl(),
                 QUrl("http://" + env.server().hostAndPort() + "/knowledge/videos/product-3.mp4"));
    }

private:
    TestEnvironment env;
    FakeMediaControl* media = nullptr;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(VideoFullscreenTest)
#include "tst_videofullscreen.moc"
