#include "MovieMaker.h"
#include "MovieTestSupport.h"
#include "TestEnvironment.h"

#include "platform/MoviePlayer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// The GUI thread's longest gap that a test accepts while a movie waits for its bytes (ms). The
// engine waits on its own thread, so the gap is the machine's own; before, an opening that read
// past the bytes in froze the window for the whole stall.
constexpr qint64 kLongestGap = 1000;

// The longest gap between the ticks of a 10-ms timer on the GUI thread, from start() on.
class GapWatch {
public:
    GapWatch() {
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = 0;
        longest = 0;
        ticks.start(10);
    }
    qint64 longestGap() const { return std::max(longest, clock.elapsed() - last); }

private:
    QTimer ticks;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// The pictures a player showed, by the number each carries: how many came, which, and how many
// came again.
struct Shown {
    int frames = 0;
    QSet<int> numbers;
    int repeated = 0;
    int unreadable = 0;
    qsizetype endsBeforeLast = -1; // the ends told before the last picture came
};

void watchPictures(MoviePlayer* player, QSignalSpy& finished, Shown& shown) {
    QObject::connect(sinkOf(pictureOf(player)), &QVideoSink::videoFrameChanged, player,
                     [&shown, &finished](const QVideoFrame& frame) {
                         if (!frame.isValid()) {
                             return;
                         }
                         ++shown.frames;
                         shown.endsBeforeLast = finished.size();
                         const int number = pictureNumber(frame);
                         if (number < 0) {
                             ++shown.unreadable;
                         } else if (shown.numbers.contains(number)) {
                             ++shown.repeated;
                         } else {
                             shown.numbers.insert(number);
                         }
                     });
}

// `movie` (header first) with the sample tables of its sound track emptied in place: the header
// lists the track, which holds no sample (its sound stays in the file, unlisted).
QByteArray withEmptySound(QByteArray movie) {
    const qsizetype soun = movie.indexOf("soun");
    const qsizetype mdat = topBoxes(movie, "mdat").value(0, -1);
    if (soun < 0 || mdat < 0 || soun > mdat) {
        return {};
    }
    const qsizetype trak = movie.lastIndexOf("trak", soun);
    const qsizetype end = trak - 4 + qFromBigEndian<quint32>(movie.constData() + trak - 4);
    for (const char* table : {"stts", "stsc", "stco", "stss", "ctts"}) {
        const qsizetype at = movie.indexOf(table, trak);
        if (at > 0 && at < end) {
            qToBigEndian<quint32>(0, movie.data() + at + 8); // its entry count
        }
    }
    const qsizetype stsz = movie.indexOf("stsz", trak);
    if (stsz < 0 || stsz > end) {
        return {};
    }
    qToBigEndian<quint32>(0, movie.data() + stsz + 12); // its sample count
    return movie;
}

} // namespace

// The movie engine off the GUI thread, with movies made by a real muxer: an opening that waits for
// its bytes leaves the window answering, a movie streamed in place shows every picture and ends
// after its last, a fragmented movie opens once the fragments it needs are in whatever its tracks,
// and a stop with a full pipe returns at once.
class MovieEngineTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() { stage.reset(); }

    // A fragmented movie whose sound starts 3 s in: opening it, the engine reads on past its first
    // fragments for the sound. A download that stalls there leaves the window answering; let go,
    // the movie shows its pictures and ends once, after the last.
    void lateSound_stallAtTheOpening_leavesTheWindowAnswering() {
        MovieRecipe recipe;
        recipe.seconds = 8;
        recipe.layout = MovieRecipe::Layout::Fragmented;
        recipe.fragmentSeconds = 0.5;
        recipe.keyEvery = 5;
        recipe.soundFrom = 3.0;
        const QByteArray movie = makeMovie(recipe);
        QVERIFY(!movie.isEmpty());
        const QList<qint64> fragments = topBoxes(movie, "moof");
        QVERIFY(fragments.size() > 8);
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the hold is no stall
        MovieHost host;
        host.setMovie(movie);
        host.setHoldAt(fragments.at(2)); // two fragments in: one second of pictures, no sound
        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        Shown shown;
        watchPictures(player.get(), finished, shown);

        GapWatch gaps;
        gaps.start();
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(host.holding() && player->isStreaming(), 20000);
        // The engine opens the movie and waits for the sound on its own thread meanwhile.
        QTest::qWait(3000);
        QVERIFY2(gaps.longestGap() < kLongestGap,
                 qPrintable(QString("the window stood still for %1 ms").arg(gaps.longestGap())));
        QVERIFY(finished.isEmpty());
        QVERIFY(player->isLoading());

        host.setHoldAt(-1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        const int pictures = picturesShown(recipe);
        QCOMPARE(shown.endsBeforeLast, 0);
        QCOMPARE(shown.repeated, 0);
        QVERIFY2(shown.numbers.size() >= pictures * 4 / 5,
                 qPrintable(QString("%1 of %2 pictures").arg(shown.numbers.size()).arg(pictures)));
        QVERIFY(gaps.longestGap() < kLongestGap);
    }

    // A movie whose header comes first and lists a sound track without samples beside 300
    // pictures, streamed in place: every picture shows once and one end is told, after the last
    // (a short read once made the engine take the bytes not yet in for the movie's end).
    void headerFirstEmptyTrack_streamed_showsEveryPicture() {
        MovieRecipe recipe;
        recipe.fps = 30;
        recipe.seconds = 10;
        recipe.keyEvery = 30;
        recipe.kbps = 1500;
        recipe.layout = MovieRecipe::Layout::IndexFirst;
        const QByteArray movie = withEmptySound(makeMovie(recipe));
        QVERIFY(!movie.isEmpty());
        const auto stallLimit = TestEnvironment::serverStallLimit();
        MovieHost host;
        host.setMovie(movie);
        host.setRate(1000 * 1000); // its 2 MB in 2 s, while it plays for 10
        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        Shown shown;
        watchPictures(player.get(), finished, shown);
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(shown.frames > 0, 20000);
        QVERIFY(host.sent() < movie.size()); // it shows while it downloads
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QCOMPARE(shown.endsBeforeLast, 0);
        QCOMPARE(shown.repeated, 0);
        QVERIFY2(shown.numbers.size() >= 300 * 4 / 5 && shown.numbers.contains(299),
                 qPrintable(QString("%1 of 300 pictures").arg(shown.numbers.size())));
        auto* time = player->findChild<QLabel*>("movieTime");
        QVERIFY(time);
        QCOMPARE(time->text(), QString("00:10 / 00:10"));
    }

    // A fragmented movie opens once the fragments the engine reads while it opens it are in,
    // whatever its tracks: its first picture shows while its last fragment is still at the
    // server, and the clock never shows a length below where it stands.
    void fragmentedTracks_showBeforeTheLastFragment_data() {
        QTest::addColumn<int>("captions");
        QTest::addColumn<bool>("timecode");
        QTest::addColumn<double>("soundFrom");
        QTest::addColumn<bool>("emptySound");
        QTest::newRow("three captions") << 3 << false << 0.0 << false;
        QTest::newRow("a caption each fragment") << 20 << false << 0.0 << false;
        QTest::newRow("a timecode track") << 0 << true << 0.0 << false;
        QTest::newRow("sound from 3 s on") << 0 << false << 3.0 << false;
        QTest::newRow("an empty sound track") << 0 << false << 0.0 << true;
    }

    void fragmentedTracks_showBeforeTheLastFragment() {
        QFETCH(int, captions);
        QFETCH(bool, timecode);
        QFETCH(double, soundFrom);
        QFETCH(bool, emptySound);
        MovieRecipe recipe;
        recipe.seconds = 20;
        recipe.layout = MovieRecipe::Layout::Fragmented;
        recipe.fragmentSeconds = 1.0;
        recipe.captions = captions;
        recipe.timecode = timecode;
        recipe.soundFrom = soundFrom;
        recipe.sound = !emptySound;
        recipe.emptySound = emptySound;
        const QByteArray movie = makeMovie(recipe);
        QVERIFY(!movie.isEmpty());
        const QList<qint64> fragments = topBoxes(movie, "moof");
        QVERIFY(fragments.size() >= 10);
        const auto stallLimit = TestEnvironment::serverStallLimit();
        MovieHost host;
        host.setMovie(movie);
        host.setHoldAt(fragments.last());
        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        Shown shown;
        watchPictures(player.get(), finished, shown);
        auto* time = player->findChild<QLabel*>("movieTime");
        QVERIFY(time);
        QString clockBelow;
        QTimer clockWatch;
        QObject::connect(&clockWatch, &QTimer::timeout, [&] {
            const QStringList parts = time->text().split(" / ");
            if (parts.size() == 2 && parts.at(1) != "--:--" && parts.at(0) > parts.at(1)) {
                clockBelow = time->text();
            }
        });
        clockWatch.start(20);
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(shown.frames > 0, 30000);
        QVERIFY(host.holding()); // its last fragment is still at the server
        QVERIFY(finished.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 2000, 20000);
        QVERIFY2(clockBelow.isEmpty(), qPrintable(clockBelow));
        player->setContentUrl(QUrl()); // left before its end
    }

    // Stopping, leaving or setting another movie while the pipe a fragmented movie is read from is
    // full (the movie paused, its download whole) returns at once: nothing on the GUI thread waits
    // for the pipe's filler.
    void fullPipe_stopReturnsAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("stop") << "stop";
        QTest::newRow("another movie") << "another";
        QTest::newRow("leave") << "leave";
    }

    void fullPipe_stopReturnsAtOnce() {
        QFETCH(QString, action);
        MovieRecipe recipe;
        recipe.seconds = 12;
        recipe.layout = MovieRecipe::Layout::Fragmented;
        recipe.kbps = 3000; // 4.5 MB: more than the pipe holds
        const QByteArray movie = makeMovie(recipe);
        QVERIFY(!movie.isEmpty());
        MovieHost host;
        host.setMovie(movie);
        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        Shown shown;
        watchPictures(player.get(), finished, shown);
        player->setContentUrl(host.url());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(shown.frames > 0, 20000);
        player->findChild<QToolButton*>("moviePlayButton")->click(); // a pause
        QTRY_VERIFY_WITH_TIMEOUT(host.sent() == movie.size() && !player->isStreaming(), 20000);
        QElapsedTimer took;
        took.start();
        if (action == "stop") {
            player->stop();
        } else if (action == "another") {
            player->setContentUrl(
                QUrl::fromLocalFile(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-2.mp4"));
        } else {
            player->hide();
        }
        QVERIFY2(took.elapsed() < 100, qPrintable(QString("returned after %1 ms").arg(took.elapsed())));
        QVERIFY(finished.isEmpty());
    }

private:
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(MovieEngineTest)
#include "tst_movieengine.moc"
