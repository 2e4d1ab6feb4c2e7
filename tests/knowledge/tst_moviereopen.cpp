#include "FakeMedia.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "platform/LoadRoad.h"
#include "platform/MoviePlayer.h"
#include "platform/MoviePlayerStream.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// An MP4 file's top-level boxes, with `pictures` bytes of pictures after its header: enough for
// the player's download to tell when its start is in (the stand-in module decodes nothing).
QByteArray movieBytes(qint64 pictures) {
    const auto box = [](const char* type, qint64 size) {
        QByteArray out(8, '\0');
        qToBigEndian<quint32>(quint32(size), out.data());
        out.replace(4, 4, type);
        return out + QByteArray(size - 8, char(type[0]));
    };
    return box("ftyp", 24) + box("moov", 64) + box("mdat", pictures + 8);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString keptCopy(const QUrl& url) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/movies/" +
           QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex() + ".mp4";
}

constexpr int kFirstFrameWait = 300; // ms, for the test; the player's own is seconds

} // namespace

// The movie player against a stand-in media module whose openings bring their first picture
// only when the test says: a movie that plays and brings none is opened again, once, from
// what it was opened from (never downloaded again), and a movie that has no pictures ends as
// it would have.
class MovieReopenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("QUENDRA_MEDIA_MODULE", QUENDRA_FAKE_MEDIA_MODULE);
        QLibrary module(QStringLiteral(QUENDRA_FAKE_MEDIA_MODULE));
        const auto entry = reinterpret_cast<FakeMediaControlEntry>(module.resolve(kFakeMediaControlSymbol));
        QVERIFY2(entry, qPrintable(module.errorString()));
        media = entry();
        MoviePlayer::setFirstFrameWait(kFirstFrameWait);
    }

    void init() {
        env.reset();
        media->reset();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    void cleanupTestCase() { MoviePlayer::setFirstFrameWait(0); }

    void movieWithoutItsFirstPicture_isOpenedAgainOnce_data() {
        QTest::addColumn<QString>("from");         // file, kept (a whole download), downloading
        QTest::addColumn<int>("pictureAtOpening"); // 0: never
        QTest::addColumn<bool>("hasPicture");
        QTest::addColumn<int>("openings");
        QTest::addColumn<bool>("ends");  // the movie plays to its end (else it plays on)
        QTest::addColumn<bool>("fails"); // its end is told as a failure
        // A healthy movie is not opened again: it plays to its end from its first opening.
        QTest::newRow("file, first picture at once") << "file" << 1 << true << 1 << true << false;
        QTest::newRow("file, stalled") << "file" << 2 << true << 2 << false << false;
        QTest::newRow("kept download, stalled") << "kept" << 2 << true << 2 << false << false;
        QTest::newRow("download under way, stalled") << "downloading" << 2 << true << 2 << false << false;
        // One with pictures that never come is opened again once; played from its whole file, it
        // cannot show them, and that is told as its failure, not as its end.
        QTest::newRow("file, no picture ever") << "file" << 0 << true << 2 << true << true;
        QTest::newRow("kept download, no picture ever") << "kept" << 0 << true << 2 << true << true;
        // Sound alone is never opened again.
        QTest::newRow("file, sound alone") << "file" << 0 << false << 1 << true << false;
    }

    void movieWithoutItsFirstPicture_isOpenedAgainOnce() {
        QFETCH(QString, from);
        QFETCH(int, pictureAtOpening);
        QFETCH(bool, hasPicture);
        QFETCH(int, openings);
        QFETCH(bool, ends);
        QFETCH(bool, fails);
        media->pictureAtOpening = pictureAtOpening;
        media->hasPicture = hasPicture;
        // Long enough for the watch to see the first opening without a picture.
        media->lengthMs = ends ? 4 * kFirstFrameWait : 0;

        // A movie downloaded under way is large and comes slowly; the others are whole before they open.
        const QByteArray movie = movieBytes(from == "downloading" ? 4 * 1024 * 1024 : 64 * 1024);
        QTemporaryDir fixtures;
        QVERIFY(QDir().mkpath(fixtures.path() + "/static"));
        QFile served(fixtures.path() + "/static/v.mp4");
        QVERIFY(served.open(QIODevice::WriteOnly) && served.write(movie) == movie.size());
        served.close();
        FakeServer own(fixtures.path());
        QVERIFY(own.start());
        if (from == "downloading") {
            own.setStaticRate(256 * 1024);
        }
        const QUrl url = from == "file" ? QUrl::fromLocalFile(served.fileName())
                                        : QUrl("http://" + own.hostAndPort() + "/v.mp4");

        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QTRY_VERIFY(player->hasEngine());
        if (from == "kept") {
            // Downloaded and played once before, so that it is kept whole and only checked with the
            // server now (a download that plays while it arrives is the "downloading" row).
            const FakeMediaControl asked = *media;
            media->reset();
            media->lengthMs = 1;
            QSignalSpy before(player.get(), &MoviePlayer::playbackFinished);
            player->setContentUrl(url);
            player->play();
            QTRY_COMPARE_WITH_TIMEOUT(before.size(), 1, 20000);
            QTRY_COMPARE(readFile(keptCopy(url)), movie);
            *media = asked;
        }
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();
        QVERIFY(player->isLoading());

        if (ends) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
            QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                     fails ? MoviePlayer::FinishReason::PlaybackError
                           : MoviePlayer::FinishReason::PlaybackEnded);
            QVERIFY(!player->isLoading());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading(), 20000); // at the first picture
            QVERIFY(media->pictureShown);
            QVERIFY(player->isPlaying());
            QVERIFY(finished.isEmpty());
        }
        QCOMPARE(media->openings.size(), openings);
        if (pictureAtOpening != 0) {
            QVERIFY(!player->isLoading() && media->pictureShown);
        }
        // Every opening read the same movie from the same place: the file, the kept copy of the one
        // download, or that download while it is still under way.
        const QUrl source = from == "kept" ? QUrl::fromLocalFile(keptCopy(url)) : url;
        for (const FakeMediaControl::Opening& opening : media->openings) {
            QCOMPARE(opening.source, source);
            QCOMPARE(opening.fromDevice, from == "downloading");
            QCOMPARE(opening.start, movie.left(opening.start.size()));
            QVERIFY(!opening.start.isEmpty());
        }
        if (from == "downloading") {
            QVERIFY(player->isStreaming());
        }
        if (from != "file") {
            const QList<FakeServer::Request> sent = own.requests();
            QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                                   [](const FakeServer::Request& r) { return r.path == "/v.mp4"; }),
                     from == "kept" ? 2 : 1); // the download, and for a kept copy its check
        }
    }

    // A downloaded movie whose header lists pictures but that ends without showing one (its
    // opening from the download found no decoder for them) is not told as ended: once the
    // download is kept it plays from the whole file, and when that shows nothing either, its
    // failure is told.
    void picturesListedButNoneShown_playsFromTheWholeFile_data() {
        QTest::addColumn<int>("pictureAtOpening");
        QTest::newRow("the whole file shows its pictures") << 2;
        QTest::newRow("the whole file shows none either") << 0;
    }

    void picturesListedButNoneShown_playsFromTheWholeFile() {
        QFETCH(int, pictureAtOpening);
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the hold is no stall
        media->pictureAtOpening = pictureAtOpening;
        media->lengthMs = kFirstFrameWait / 3; // it ends before the watch would open it again
        // The sample video's header and pictures, then more to download after its start.
        QFile sample(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray movie = sample.readAll() + movieBytes(1024 * 1024).mid(24 + 64);
        const qint64 start = playableFrom(movie);
        QVERIFY(start < movie.size());
        const QUrl url = serve(movie);
        FakeServer& own = *movieServer;
        own.holdStaticAt(start);

        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();
        QTRY_COMPARE(media->openings.size(), 1); // from the download, held at its start
        QVERIFY(media->openings.first().fromDevice);
        QTRY_VERIFY(!player->isPlaying()); // its end came
        QVERIFY(finished.isEmpty());
        QVERIFY(player->isLoading());

        own.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(media->openings.size(), 2);
        QCOMPARE(media->openings.last().source, QUrl::fromLocalFile(keptCopy(url)));
        QVERIFY(!media->openings.last().fromDevice);
        if (pictureAtOpening != 0) {
            QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackEnded);
            QVERIFY(media->pictureShown);
        } else {
            QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackError);
            QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
        }
        QVERIFY(!player->isLoading());
        QCOMPARE(own.requests().size(), 1);
    }

    // A movie that lists pictures and is played from its whole file (a small one that is whole
    // before it opens, or one whose header is at its end, which its download may have opened
    // first) but shows none is told failed, and so is each try the user makes: the retry checks
    // the kept copy with the server, which answers that it is unchanged, and the copy fails again.
    // The loading state never outlives a failure.
    void wholeMovieWithoutPictures_failsOnEveryTry_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("small: whole before it opens") << "small";
        QTest::newRow("its header at its end") << "header last";
    }

    void wholeMovieWithoutPictures_failsOnEveryTry() {
        QFETCH(QString, layout);
        media->pictureAtOpening = 0;
        media->lengthMs = kFirstFrameWait / 3; // it ends before the watch would open it again
        const auto box = [](const char* type, qint64 size) {
            QByteArray out(8, '\0');
            qToBigEndian<quint32>(quint32(size), out.data());
            return out.replace(4, 4, type) + QByteArray(size - 8, '\0');
        };
        const QByteArray movie = layout == "small"
                                     ? movieBytes(64 * 1024)
                                     : box("ftyp", 24) + box("mdat", 1024 * 1024) + box("moov", 64);
        const QUrl url = serve(movie);
        FakeServer& own = *movieServer;
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();

        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), attempt, 20000);
            QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackError);
            QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
            QVERIFY(!player->isLoading());
            QVERIFY(!player->isPlaying());
            // Each try ends on the kept copy; the first may have been read from its download
            // before, while the rest of it arrived.
            const QUrl kept = QUrl::fromLocalFile(keptCopy(url));
            QCOMPARE(media->openings.last().source, kept);
            QCOMPARE(std::count_if(media->openings.cbegin(), media->openings.cend(),
                                   [&kept](const FakeMediaControl::Opening& o) { return o.source == kept; }),
                     attempt);
            QCOMPARE(own.requests().size(), attempt);
            if (attempt == 1) {
                QTest::mouseClick(player.get(), Qt::LeftButton); // the user tries again
                QVERIFY(player->isLoading());
            }
        }
        // The try asked whether the kept copy is current: it was, and nothing more came.
        QVERIFY(own.requests().last().headers.contains("if-modified-since"));
        QTest::qWait(2 * media->lengthMs);
        QCOMPARE(finished.size(), 2);
        QVERIFY(!player->isLoading());
    }

    // A movie of sound alone from the network, played while it downloads, is told ended at its
    // end: it is not played again from its file, nor told failed.
    void soundAloneFromTheNetwork_isToldEnded() {
        const auto stallLimit = TestEnvironment::serverStallLimit(); // the hold is no stall
        media->hasPicture = false;
        media->pictureAtOpening = 0;
        media->lengthMs = kFirstFrameWait / 3;
        const QByteArray movie = withoutPictures(streamedSample());
        QVERIFY(!movie.isEmpty());
        const qint64 start = playableFrom(movie);
        QVERIFY(start < movie.size());
        const QUrl url = serve(movie);
        FakeServer& own = *movieServer;
        own.holdStaticAt(start);

        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();
        QTRY_COMPARE(media->openings.size(), 1);
        QVERIFY(media->openings.first().fromDevice);
        QTRY_VERIFY(!player->isPlaying()); // its end came while the rest is held
        own.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QTest::qWait(2 * kFirstFrameWait);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(media->openings.size(), 1);
        QCOMPARE(media->plays, 1);
        QVERIFY(player->notice().isEmpty());
        QVERIFY(!player->isLoading());
    }

    // Whether a movie that ended without a picture lists pictures is decided by its whole file,
    // whatever the engine reports. Played from its whole file (a local file, or the kept copy that
    // its server says is unchanged), a movie whose header lists a track of pictures that the
    // engine does not report is told failed; a movie of sound alone is told ended, also after a
    // movie with pictures (downloaded, its header read on the way) in the same player.
    void wholeFile_decidesAnEndWithoutPictures_data() {
        QTest::addColumn<QString>("road"); // "local" or "kept"
        QTest::addColumn<bool>(
            "pictures"); // its header lists pictures; else sound alone after a movie with them
        QTest::newRow("a local file listing pictures: failed") << "local" << true;
        QTest::newRow("a kept copy listing pictures: failed") << "kept" << true;
        QTest::newRow("sound alone after pictures, a local file: ended") << "local" << false;
        QTest::newRow("sound alone after pictures, a kept copy: ended") << "kept" << false;
    }

    void wholeFile_decidesAnEndWithoutPictures() {
        QFETCH(QString, road);
        QFETCH(bool, pictures);
        QFile sample(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray withPictures = sample.readAll();
        const QByteArray movie = pictures ? withPictures : withoutPictures(withPictures);
        QVERIFY(!movie.isEmpty());
        const auto noPicturesReported = [this] {
            media->reset();
            media->hasPicture = false;
            media->pictureAtOpening = 0;
            media->lengthMs = kFirstFrameWait / 3; // it ends before the watch would open it again
        };
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        const auto playToItsEnd = [&](const QUrl& url) {
            const qsizetype before = finished.size();
            player->setContentUrl(url);
            player->play();
            return QTest::qWaitFor([&] { return finished.size() > before; }, 20000);
        };

        QUrl url;
        if (road == "kept") { // played once, so that its next play is from its kept copy
            url = serve(movie);
            noPicturesReported();
            QVERIFY(playToItsEnd(url));
            QTRY_COMPARE(readFile(keptCopy(url)), movie);
        } else {
            url = QUrl::fromLocalFile(movieFolder.filePath("local.mp4"));
            QFile local(url.toLocalFile());
            QVERIFY(local.open(QIODevice::WriteOnly) && local.write(movie) == movie.size());
        }
        if (!pictures) { // a movie with pictures, downloaded and shown, just before
            const QUrl before = serve(withPictures);
            media->reset();
            media->lengthMs = kFirstFrameWait / 3;
            QVERIFY(playToItsEnd(before));
            QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackEnded);
            QVERIFY(media->pictureShown);
        }

        noPicturesReported();
        const qsizetype told = finished.size();
        QVERIFY(playToItsEnd(url));
        QCOMPARE(media->openings.size(), 1);
        QCOMPARE(media->openings.first().source, road == "kept" ? QUrl::fromLocalFile(keptCopy(url)) : url);
        QCOMPARE(finished.size(), told + 1);
        QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                 pictures ? MoviePlayer::FinishReason::PlaybackError
                          : MoviePlayer::FinishReason::PlaybackEnded);
        QCOMPARE(player->notice(), pictures ? QString("视频加载失败，点击重试") : QString());
        QVERIFY(!player->isLoading());
    }

    // What one movie went through does not carry over to the next in the same player: a movie
    // played from its kept copy, then one whose stream shows no picture; the second still plays
    // from its whole file, and shows its pictures there, before any failure would be told.
    void afterAKeptCopy_nextMovieStillPlaysFromItsWholeFile() {
        const auto stallLimit = TestEnvironment::serverStallLimit();
        media->lengthMs = kFirstFrameWait / 3;
        const QUrl first = serve(movieBytes(64 * 1024));
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        for (int play = 1; play <= 2; ++play) { // downloaded, then checked and played from its kept copy
            media->reset();
            media->lengthMs = kFirstFrameWait / 3;
            player->setContentUrl(first);
            player->play();
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), play, 20000);
            QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackEnded);
            if (play == 2) { // the first may have been read from its download as it arrived
                QCOMPARE(media->openings.first().source, QUrl::fromLocalFile(keptCopy(first)));
            }
        }
        QVERIFY(movieServer->requests().last().headers.contains("if-modified-since"));

        media->reset();
        media->pictureAtOpening = 2; // not from its stream, from its whole file
        media->lengthMs = kFirstFrameWait / 3;
        const QByteArray movie = streamedSample();
        const QUrl second = serve(movie);
        movieServer->holdStaticAt(playableFrom(movie));
        player->setContentUrl(second);
        player->play();
        QTRY_COMPARE(media->openings.size(), 1);
        QVERIFY(media->openings.first().fromDevice);
        QTRY_VERIFY(!player->isPlaying());
        movieServer->release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 20000);
        QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QCOMPARE(media->openings.size(), 2);
        QCOMPARE(media->openings.last().source, QUrl::fromLocalFile(keptCopy(second)));
        QVERIFY(media->pictureShown);
        QVERIFY(player->notice().isEmpty());
    }

    // A movie paused before its first picture stays paused when the watch for that picture ends:
    // it is not opened again and played.
    void pausedBeforeItsFirstPicture_staysPaused() {
        media->pictureAtOpening = 0;
        QTemporaryDir folder;
        QFile file(folder.filePath("v.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(movieBytes(1024)) > 0);
        file.close();
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        player->setContentUrl(QUrl::fromLocalFile(file.fileName()));
        player->play();
        QVERIFY(player->isPlaying() && player->isLoading());
        auto* watch = player->findChild<QTimer*>("firstFrameWatch");
        QVERIFY(watch && watch->isActive());
        QSignalSpy watched(watch, &QTimer::timeout);
        auto* pause = player->findChild<QToolButton*>("moviePlayButton");
        QVERIFY(pause);
        pause->click();
        QVERIFY(!player->isPlaying());

        QTRY_COMPARE(watched.size(), 1);
        QVERIFY(!player->isPlaying());
        QCOMPARE(media->openings.size(), 1);
        QCOMPARE(media->plays, 1);
    }

    // A player given a movie from the network while it is out of sight downloads nothing; its
    // play starts the one download.
    void givenWhileHidden_downloadsNothingUntilItPlays() {
        const QUrl url = serve(movieBytes(64 * 1024));
        FakeServer& own = *movieServer;
        media->lengthMs = 100;
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->show();
        QTRY_VERIFY(player->hasEngine());
        stage->hide(); // its screen left

        player->setContentUrl(url);
        QVERIFY(!LoadRoad::isLoading(player.get(), "movie"));
        QCoreApplication::processEvents();
        QVERIFY(!LoadRoad::isLoading(player.get(), "movie"));
        QVERIFY(own.requests().isEmpty());

        stage->show();
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(own.requests().size(), 1);
        QCOMPARE(media->openings.size(), 1);
    }

private:
    // The sample video's header and pictures, then more to download after its start: a movie
    // that plays from its download while the rest arrives.
    static QByteArray streamedSample() {
        QFile sample(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/product-1.mp4");
        return sample.open(QIODevice::ReadOnly) ? sample.readAll() + movieBytes(1024 * 1024).mid(24 + 64)
                                                : QByteArray();
    }

    // `movie` (the sample video, or made from it) without its track of pictures, which is
    // renamed to a box that a player skips, so that nothing else moves: sound alone.
    static QByteArray withoutPictures(QByteArray movie) {
        const qsizetype picturesTrack = movie.indexOf("trak");
        if (picturesTrack < 0 ||
            movie.indexOf("vide", picturesTrack) > movie.indexOf("trak", picturesTrack + 4)) {
            return {};
        }
        return movie.replace(picturesTrack, 4, "free");
    }

    // A byte count past the header of `movie` (the sample video, or made from it: its header
    // first), from which the player opens it while it downloads.
    static qint64 playableFrom(const QByteArray& movie) { return movie.indexOf("mdat") + 4; }

    // Serves `movie` at an address of its own from a sample server that the tests share (a server
    // of a test's own waits out the player's kept connection when it stops).
    QUrl serve(const QByteArray& movie) {
        if (!movieServer) {
            QDir().mkpath(movieFolder.path() + "/static");
            movieServer = std::make_unique<FakeServer>(movieFolder.path());
            movieServer->start();
        }
        movieServer->reset();
        movieServer->clearRequests();
        const QString name = QString("/m%1.mp4").arg(++moviesServed);
        QFile file(movieFolder.path() + "/static" + name);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(movie);
        }
        return QUrl("http://" + movieServer->hostAndPort() + name);
    }

    QTemporaryDir movieFolder;
    std::unique_ptr<FakeServer> movieServer;
    int moviesServed = 0;
    TestEnvironment env;
    FakeMediaControl* media = nullptr;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(MovieReopenTest)
#include "tst_moviereopen.moc"
