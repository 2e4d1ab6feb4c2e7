#include "KnowledgeTestData.h"
#include "TestEnvironment.h"

#include "FakeServer.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/BusyLayer.h"
#include "platform/MoviePlayer.h"
#include "platform/media/VideoPicture.h"
#include "widgets/tables/MessageStrip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <optional>

namespace {

QByteArray sampleVideo(const QString& name) {
    QFile file(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sampleFile(const QString& name) {
    return QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/") + name;
}

// `movie` with the bytes of every sample of its picture track overwritten with random ones (a
// fixed seed, so that a failure comes again): its boxes, its sound and every offset stay, and
// the player finds a track of pictures that no decoder can show. Empty when the header is not
// the simple kind the samples have (one picture track, "stsz", "stsc" and "stco").
QByteArray randomPictures(QByteArray movie) {
    const auto at32 = [&movie](qint64 offset) { return qFromBigEndian<quint32>(movie.constData() + offset); };
    const qsizetype hdlr = movie.indexOf("vide") - 8;
    const qsizetype trak = movie.lastIndexOf("trak", hdlr) - 4;
    if (hdlr < 0 || trak < 0) {
        return {};
    }
    const qint64 trakEnd = trak + at32(trak);
    const auto table = [&](const char* type) {
        const qsizetype found = movie.indexOf(type, trak);
        return found > 0 && found < trakEnd ? found + 4 : -1; // after the type: version and flags
    };
    const qsizetype stsz = table("stsz");
    const qsizetype stsc = table("stsc");
    const qsizetype stco = table("stco");
    if (stsz < 0 || stsc < 0 || stco < 0) {
        return {};
    }
    const quint32 common = at32(stsz + 4);
    const quint32 samples = at32(stsz + 8);
    const quint32 runs = at32(stsc + 4);
    const quint32 chunks = at32(stco + 4);
    QRandomGenerator random(20261215);
    quint32 sample = 0;
    for (quint32 chunk = 1; chunk <= chunks && sample < samples; ++chunk) {
        // The run of chunks this one belongs to says how many samples it holds.
        quint32 perChunk = 0;
        for (quint32 run = 0; run < runs && at32(stsc + 8 + 12 * run) <= chunk; ++run) {
            perChunk = at32(stsc + 8 + 12 * run + 4);
        }
        qint64 offset = at32(stco + 8 + 4 * (chunk - 1));
        for (quint32 i = 0; i < perChunk && sample < samples; ++i, ++sample) {
            const quint32 size = common != 0 ? common : at32(stsz + 12 + 4 * sample);
            if (offset + size > movie.size()) {
                return {};
            }
            for (quint32 b = 0; b < size; ++b) {
                movie[offset + b] = char(random.bounded(256));
            }
            offset += size;
        }
    }
    return sample == samples ? movie : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString keptCopy(const QUrl& url) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/movies/" +
           QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex() + ".mp4";
}

QWidget* pictureOf(QWidget* player) {
    return player->findChild<QWidget*>("moviePicture");
}

QVideoSink* sinkOf(QWidget* picture) {
    return picture ? qobject_cast<QVideoSink*>(picture->property("videoSink").value<QObject*>()) : nullptr;
}

// How far apart two images of one size are: the mean difference of their channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) {
        return 255;
    }
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += qAbs(qRed(p[column]) - qRed(q[column])) + qAbs(qGreen(p[column]) - qGreen(q[column])) +
                   qAbs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

} // namespace

// The movie player with the real media engine, where a movie ends: one whose pictures cannot be
// decoded is told failed (also when the user tries it again from its kept copy), a movie that
// played to its end shows its end on its controls, and a paused picture follows its view's size.
class MovieFailuresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The engine comes once a run; a first player waits for it here, not in a test's budget.
        QWidget first;
        MoviePlayer player(&first);
        first.show();
        QTRY_VERIFY_WITH_TIMEOUT(player.hasEngine(), 60000);
    }

    void init() {
        env.reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() { stage.reset(); }

    // A product video whose pictures are random bytes, small enough to open once it is whole: it
    // is told failed with the screen's failure strip and log and the player's notice, and the
    // loading state ends. A tap on the picture tries it again: the kept copy is checked with the
    // server (unchanged), played, and told failed again; no spinner is left.
    void undecodablePictures_failOnFirstPlayAndOnRetry() {
        const QByteArray movie = randomPictures(sampleVideo("product-1.mp4"));
        QVERIFY(!movie.isEmpty());
        QTemporaryDir fixtures;
        QVERIFY(writeFile(fixtures.path() + "/static/v.mp4", movie));
        FakeServer own(fixtures.path());
        QVERIFY(own.start());
        const QUrl url("http://" + own.hostAndPort() + "/v.mp4");
        env.server().setReply("JSONSearch", "QTolvVideoInfo",
                              "[{\"videoName\":\"坏视频\",\"videoUrl\":\"" + url.toEncoded() + "\"}]");

        QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
        auto* screen = new KnowledgeVideoViewController(stage.get());
        screen->move(285, 0);
        screen->show();
        MoviePlayer* player = screen->player();
        QSignalSpy finished(player, &MoviePlayer::playbackFinished);
        const auto state = [&] {
            return QString("told %1, playing %2, loading %3, busy layer %4, notice '%5'")
                .arg(finished.size())
                .arg(player->isPlaying())
                .arg(player->isLoading())
                .arg(BusyLayer::over(player) != nullptr)
                .arg(player->notice());
        };
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTRY_VERIFY2_WITH_TIMEOUT(finished.size() == attempt, qPrintable(state()), 30000);
            QCOMPARE(finished.last().first().value<MoviePlayer::FinishReason>(),
                     MoviePlayer::FinishReason::PlaybackError);
            QVERIFY(MessageStrip::current(screen));
            QCOMPARE(MessageStrip::current(screen)->text(), QString("获取数据失败！"));
            QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
            QVERIFY2(!player->isLoading() && !BusyLayer::over(player), qPrintable(state()));
            QVERIFY(!player->isPlaying());
            QCOMPARE(own.requests().size(), attempt);
            if (attempt == 1) {
                QTRY_VERIFY_WITH_TIMEOUT(!MessageStrip::current(screen), 10000);
                QTest::ignoreMessage(QtInfoMsg, "playbackFinished. Reason: Playback Error");
                QTest::mouseClick(pictureOf(player), Qt::LeftButton);
                QVERIFY(player->isLoading());
            }
        }
        QVERIFY(own.requests().last().headers.contains("if-modified-since"));
        QCOMPARE(readFile(keptCopy(url)), movie);
        QTest::qWait(500); // nothing more is told of it
        QCOMPARE(finished.size(), 2);
        QVERIFY2(!player->isLoading() && !BusyLayer::over(player), qPrintable(state()));
    }

    // Frames of the movie before that were still on their way when the next was set (they came
    // while the GUI thread was busy) do not count as the next one's: set then, a movie whose
    // pictures cannot be decoded is still told failed at its end, not ended.
    void framesOfTheMovieBefore_doNotCountForTheNext() {
        QTemporaryDir folder;
        const QString undecodable = folder.filePath("undecodable.mp4");
        QVERIFY(writeFile(undecodable, randomPictures(sampleVideo("product-1.mp4"))));
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QTRY_VERIFY(player->hasEngine());
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(QUrl::fromLocalFile(sampleFile("product-1.mp4")));
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading() && player->currentPlaybackTime() > 500, 20000);
        // The GUI thread is held until the decoder has handed a frame over meanwhile.
        QVideoSink* sink = sinkOf(pictureOf(player.get()));
        std::atomic<int> handed{0};
        const QMetaObject::Connection counting = connect(
            sink, &QVideoSink::videoFrameChanged, sink,
            [&handed](const QVideoFrame& frame) { handed += frame.isValid() ? 1 : 0; }, Qt::DirectConnection);
        QElapsedTimer held;
        held.start();
        while (handed == 0 && held.elapsed() < 10000) {
            QThread::msleep(50);
        }
        disconnect(counting);
        QVERIFY(handed > 0);

        player->setContentUrl(QUrl::fromLocalFile(undecodable));
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackError);
        QCOMPARE(player->notice(), QString("视频加载失败，点击重试"));
    }

    // A 3-second movie that played to its end stands at its end: its clock and its position
    // control show its whole length, whether it played from its file or from its download.
    void endedMovie_showsItsEndOnItsControls_data() {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("from its file") << false;
        QTest::newRow("from its download") << true;
    }

    void endedMovie_showsItsEndOnItsControls() {
        QFETCH(bool, streamed);
        QUrl url = QUrl::fromLocalFile(sampleFile("product-2.mp4"));
        QTemporaryDir fixtures;
        std::optional<FakeServer> own;
        if (streamed) {
            // Followed by a box a player skips, so that it is large enough to play while it arrives.
            QByteArray movie = sampleVideo("product-2.mp4");
            QByteArray free(8, '\0');
            qToBigEndian<quint32>(quint32(1024 * 1024), free.data());
            movie += free.replace(4, 4, "free") + QByteArray(1024 * 1024 - 8, '\0');
            QVERIFY(writeFile(fixtures.path() + "/static/v.mp4", movie));
            own.emplace(fixtures.path());
            QVERIFY(own->start());
            own->setStaticRate(256 * 1024);
            url = QUrl("http://" + own->hostAndPort() + "/v.mp4");
        }
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->setGeometry(7, 31, 662, 368);
        player->show();
        QTRY_VERIFY(player->hasEngine());
        auto* time = player->findChild<QLabel*>("movieTime");
        auto* position = player->findChild<QSlider*>("moviePosition");
        QVERIFY(time && position);
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();
        if (streamed) {
            QTRY_VERIFY_WITH_TIMEOUT(player->isStreaming() && player->isPlaying(), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QCOMPARE(time->text(), QString("00:03 / 00:03"));
        QCOMPARE(position->maximum(), 3000);
        QCOMPARE(position->value(), position->maximum());
    }

    // A paused movie whose view changes size shows the picture it stands at, fitted to the new
    // size: the same frame converted again for its new place (not the image made for the old size,
    // stretched), with black around it.
    void pausedMovie_showsItsPictureAtItsViewsNewSize() {
        auto player = std::make_unique<MoviePlayer>(stage.get());
        player->setGeometry(7, 31, 331, 184);
        player->show();
        QTRY_VERIFY(player->hasEngine());
        auto* picture = pictureOf(player.get());
        QVERIFY(picture);
        QVideoFrame newest;
        connect(sinkOf(picture), &QVideoSink::videoFrameChanged, player.get(), [&](const QVideoFrame& frame) {
            if (frame.isValid()) {
                newest = frame;
            }
        });
        player->setContentUrl(QUrl::fromLocalFile(sampleFile("product-1.mp4")));
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->currentPlaybackTime() > 1000 && picture->isVisible(), 20000);
        player->findChild<QToolButton*>("moviePlayButton")->click(); // pause
        QTRY_VERIFY(!player->isPlaying());
        QTest::qWait(200); // a frame the engine had on its way when it paused
        const QImage frame = newest.toImage();
        QVERIFY(!frame.isNull());

        for (const QSize size : {QSize(662, 368), QSize(400, 300)}) {
            player->resize(size);
            QTRY_COMPARE(picture->width(), size.width());
            const QRect place = VideoPicture::fitted(frame.size(), picture->rect());
            const QSize pixels = (QSizeF(place.size()) * picture->devicePixelRatioF()).toSize();
            const auto held = [picture] { return static_cast<VideoPicture*>(picture)->imageSize(); };
            QTRY_VERIFY2(held() == pixels, qPrintable(QString("at %1x%2: an image of %3x%4")
                                                          .arg(size.width())
                                                          .arg(size.height())
                                                          .arg(held().width())
                                                          .arg(held().height())));
            const QImage expected =
                frame.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const auto difference = [&] { return meanDifference(picture->grab(place).toImage(), expected); };
            QTRY_VERIFY2(
                difference() < 6,
                qPrintable(
                    QString("at %1x%2: %3 apart").arg(size.width()).arg(size.height()).arg(difference())));
            // Black around it.
            const QImage whole = picture->grab().toImage();
            for (const QPoint outside : {QPoint(0, 0), QPoint(whole.width() - 1, whole.height() - 1)}) {
                if (!place.contains(outside)) {
                    QCOMPARE(QColor(whole.pixel(outside)), QColor(Qt::black));
                }
            }
            QVERIFY(!player->isPlaying());
        }
    }

private:
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(MovieFailuresTest)
#include "tst_moviefailures.moc"
