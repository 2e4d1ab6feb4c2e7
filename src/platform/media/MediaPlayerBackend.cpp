// The media module: QMediaPlayer on a thread of its own, into a picture drawn in
// the widget stack (VideoPicture), with a control bar of its own.
// The application makes one and keeps it: Qt 6.4's player does not give back all
// it held when it is destroyed.
#include "platform/MediaBackend.h"
#include "platform/MoviePlayerBackend.h"
#include "platform/media/VideoPicture.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoSink>

#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr int kBarHeight = 32; // points
// How long the end of the run waits for the engine's thread to unload the movie and end. A
// thread that is still busy then (a decoder that does not come back) is left to the process's end.
constexpr unsigned long kEndWaitMs = 3000;

// The player has the movie open and knows its tracks: here, without a sound device, a movie of
// sound alone stays Loaded (Buffered while its play begins) and its clock does not run.
bool isOpen(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
           status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::StalledMedia ||
           status == QMediaPlayer::EndOfMedia;
}

QString clock(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

const QString kNoLength = QStringLiteral("--:--");

// What the engine reports of the movie it has: each report names the movie (counted by the
// GUI side as it sets them) and the last call it carried out.
struct Report {
    quint64 movie = 0;
    quint64 call = 0;
    QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
    qint64 duration = 0;
    qint64 position = 0;
    bool hasVideo = false;
};

class QtMoviePlayer;

// Where the engine's thread sends its reports: to an object of the GUI side, as long as that
// side is there. Once it has gone (the end of the run) nothing more is sent.
struct Mailbox {
    std::mutex lock;
    QObject* to = nullptr;
    QtMoviePlayer* player = nullptr;

    template <typename Call> void post(Call call) {
        std::lock_guard<std::mutex> held(lock);
        if (to) {
            QMetaObject::invokeMethod(
                to, [player = player, call] { call(player); }, Qt::QueuedConnection);
        }
    }
};

// The engine's side, on its own thread: the player, its sound output and what it reads from.
// Only that thread touches it, apart from the pointer the GUI side hands calls to.
class Engine final : public QObject {
public:
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    QMediaPlayer* player = nullptr;
    quint64 movie = 0; // the movie set here last
    quint64 call = 0;  // the last call carried out
    std::shared_ptr<QIODevice> device;
    std::shared_ptr<void> keep;
};

class QtMoviePlayer final : public MoviePlayerBackend {
public:
    explicit QtMoviePlayer(const MoviePlayerCallbacks& callbacks)
        : answers(callbacks), surface(new QWidget), engineThread(new QThread), engine(new Engine),
          sink(new QVideoSink) {
        surface->setObjectName(QStringLiteral("moviePlayerSurface"));
        surface->setAutoFillBackground(true);
        QPalette black = surface->palette();
        black.setColor(QPalette::Window, Qt::black);
        surface->setPalette(black);
        // The sink is made here and goes to the engine's thread with the engine; the picture
        // takes its frames from whatever thread sends them.
        video = new VideoPicture(surface, sink);
        video->setObjectName(QStringLiteral("moviePicture"));
        // Hidden, the picture keeps its room, so that the control bar stays at the bottom.
        QSizePolicy room = video->sizePolicy();
        room.setRetainSizeWhenHidden(true);
        video->setSizePolicy(room);
        buildBar();

        auto* column = new QVBoxLayout(surface);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(video, 1);
        column->addWidget(bar);

        // Reports come to this object on the GUI thread, and go with it.
        reports = new QObject(surface);
        engine->mailbox->to = reports;
        engine->mailbox->player = this;
        connectBar();
        startEngine();
    }

    ~QtMoviePlayer() override {
        {
            std::lock_guard<std::mutex> held(engine->mailbox->lock);
            engine->mailbox->to = nullptr; // no report reaches this side any more
        }
        delete reports;
        // The engine unloads the movie, stops and goes on its own thread, which then ends.
        Engine* side = engine;
        QVideoSink* feed = sink;
        QMetaObject::invokeMethod(
            side,
            [side, feed] {
                if (side->player) {
                    side->player->stop();
                    side->player->setVideoOutput(nullptr);
                    side->player->setSource(QUrl());
                    delete side->player; // its sound output with it
                    side->player = nullptr;
                }
                side->device.reset();
                side->keep.reset();
                delete feed;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (!engineThread->wait(kEndWaitMs)) {
            // Still busy: the thread, the engine and the picture it may still feed are left as they
            // are; the process ends with them.
            qWarning("the movie engine did not end within %lu ms", kEndWaitMs);
            if (surface) {
                surface->hide();
                surface->setParent(nullptr);
            }
            return;
        }
        delete engine;
        delete engineThread;
        delete surface.data(); // in the player or, in full screen, in the window
    }

    QWidget* view() override { return surface; }

    // The picture forgets the movie before at once, and takes only frames that the engine sends
    // once it has set the new one: no frame of the one before shows under it or counts as its first.
    void setSource(const QUrl& url, std::shared_ptr<void> keep) override {
        load(url, nullptr, std::move(keep));
    }
    void setSourceDevice(std::shared_ptr<QIODevice> device, const QUrl& name) override {
        load(name, std::move(device), nullptr);
    }

    void play() override {
        state.state = QMediaPlayer::PlayingState;
        send([](QMediaPlayer* player) { player->play(); });
    }
    void pause() override {
        state.state = QMediaPlayer::PausedState;
        send([](QMediaPlayer* player) { player->pause(); });
    }
    void stop() override {
        state.state = QMediaPlayer::StoppedState;
        state.position = 0;
        send([](QMediaPlayer* player) { player->stop(); });
        showTime();
    }
    bool isPlaying() const override { return state.state == QMediaPlayer::PlayingState; }
    qint64 position() const override { return state.position; }
    qint64 duration() const override { return state.duration; }
    void setPosition(qint64 ms) override {
        state.position = ms;
        send([ms](QMediaPlayer* player) { player->setPosition(ms); });
        showTime();
    }
    bool hasPicture() const override { return state.hasVideo; }
    bool hasMovie() const override { return sourceSet && isOpen(state.status); }
    void setShownLength(qint64 ms) override {
        shownLength = ms;
        showTime();
    }
    void setSeekable(bool seekable) override { seekBar->setEnabled(seekable); }
    void setPictureShown(bool shown) override { video->setVisible(shown); }
    void setTimeKept(bool kept) override {
        timeKept = kept;
        showTime();
    }
    void setFullscreenLook(bool fullscreen) override {
        fullscreenButton->setIcon(surface->style()->standardIcon(fullscreen ? QStyle::SP_TitleBarNormalButton
                                                                            : QStyle::SP_TitleBarMaxButton));
    }

private:
    // The engine is made on its thread, where it lives: Qt's player opens, probes, stops and
    // goes on the thread it was made on. Without a sound device the FFmpeg backend of this Qt
    // stops the process on a movie with sound; such a movie plays silent instead.
    void startEngine() {
        engineThread->setObjectName(QStringLiteral("movie engine"));
        engine->moveToThread(engineThread);
        sink->moveToThread(engineThread);
        engineThread->start();
        const bool sound = !QMediaDevices::audioOutputs().isEmpty();
        Engine* side = engine;
        QVideoSink* feed = sink;
        QMetaObject::invokeMethod(
            side,
            [side, feed, sound] {
                side->player = new QMediaPlayer;
                side->player->setVideoOutput(feed);
                if (sound) {
                    side->player->setAudioOutput(new QAudioOutput(side->player));
                }
                QMediaPlayer* player = side->player;
                const auto tell = [side] { report(side); };
                QObject::connect(player, &QMediaPlayer::playbackStateChanged, side, tell);
                QObject::connect(player, &QMediaPlayer::durationChanged, side, tell);
                QObject::connect(player, &QMediaPlayer::positionChanged, side, tell);
                QObject::connect(player, &QMediaPlayer::hasVideoChanged, side, tell);
                QObject::connect(player, &QMediaPlayer::mediaStatusChanged, side, tell);
                QObject::connect(player, &QMediaPlayer::errorOccurred, side,
                                 [side](QMediaPlayer::Error error, const QString& text) {
                                     if (error == QMediaPlayer::NoError) {
                                         return;
                                     }
                                     side->mailbox->post([movie = side->movie, text](QtMoviePlayer* gui) {
                                         gui->failedAt(movie, text);
                                     });
                                 });
            },
            Qt::QueuedConnection);
    }

    // On the engine's thread: what the player says now, for the GUI side.
    static void report(Engine* side) {
        const QMediaPlayer* player = side->player;
        Report now;
        now.movie = side->movie;
        now.call = side->call;
        now.state = player->playbackState();
        now.status = player->mediaStatus();
        now.duration = player->duration();
        now.position = player->position();
        now.hasVideo = player->hasVideo();
        side->mailbox->post([now](QtMoviePlayer* gui) { gui->reported(now); });
    }

    // Hands a call to the engine's thread; the engine reports after it.
    template <typename Call> void send(Call call) {
        const quint64 number = ++calls;
        Engine* side = engine;
        QMetaObject::invokeMethod(
            side,
            [side, number, call] {
                side->call = number;
                call(side->player);
                report(side);
            },
            Qt::QueuedConnection);
    }

    void load(const QUrl& url, std::shared_ptr<QIODevice> device, std::shared_ptr<void> keep) {
        const quint64 movie = ++movies;
        sourceSet = !url.isEmpty();
        awaitingFrame = sourceSet;
        timeKept = timeKept && !sourceSet;
        shownLength = -1;
        state = Report{};
        state.movie = movie;
        video->expect(movie);
        showTime();
        const quint64 number = ++calls;
        Engine* side = engine;
        VideoPicture* picture = video;
        QMetaObject::invokeMethod(
            side,
            [side, picture, movie, number, url, device, keep] {
                side->call = number;
                QMediaPlayer* player = side->player;
                // The movie before goes first (its decoding threads end), and only then do the
                // sink's frames count as the new one's.
                picture->setFeeding(0);
                side->movie = movie;
                player->setSource(QUrl());
                side->device.reset();
                side->keep.reset();
                picture->setFeeding(movie);
                side->device = device;
                side->keep = keep;
                // The opening reads the movie here, waiting for its bytes where they are still on
                // their way; the GUI thread goes on meanwhile.
                if (device) {
                    player->setSourceDevice(device.get(), url);
                } else if (!url.isEmpty()) {
                    player->setSource(url);
                }
                report(side);
            },
            Qt::QueuedConnection);
    }

public:
    // On the GUI thread: a report of the movie set last. What it says of the play and the
    // position counts once the engine has carried out every call made since.
    void reported(const Report& now) {
        if (now.movie != movies) {
            return;
        }
        const QMediaPlayer::MediaStatus before = state.status;
        state.status = now.status;
        state.duration = now.duration;
        state.hasVideo = now.hasVideo;
        if (now.call == calls) {
            state.state = now.state;
            state.position = now.position;
        }
        if (now.status == QMediaPlayer::EndOfMedia) {
            state.state = QMediaPlayer::StoppedState; // at its end it stands, whatever was asked since
        }
        showTime();
        showPlaying();
        if (now.status == before) {
            return;
        }
        if (now.status == QMediaPlayer::EndOfMedia) {
            if (answers.ended) {
                answers.ended();
            }
            return;
        }
        if (sourceSet && isOpen(now.status) && answers.opened) {
            answers.opened();
        }
    }

    void failedAt(quint64 movie, const QString& text) {
        if (movie != movies || !sourceSet) {
            return;
        }
        state.state = QMediaPlayer::StoppedState;
        showPlaying();
        if (answers.failed) {
            answers.failed(text);
        }
    }

private:
    void buildBar() {
        bar = new QWidget(surface);
        bar->setFixedHeight(kBarHeight);
        bar->setStyleSheet(QStringLiteral("background: rgb(224, 224, 224); color: rgb(34, 34, 34);"));
        playButton = new QToolButton(bar);
        playButton->setObjectName(QStringLiteral("moviePlayButton"));
        playButton->setIcon(surface->style()->standardIcon(QStyle::SP_MediaPlay));
        seekBar = new QSlider(Qt::Horizontal, bar);
        seekBar->setObjectName(QStringLiteral("moviePosition"));
        time = new QLabel(clock(0) + QStringLiteral(" / ") + clock(0), bar);
        time->setObjectName(QStringLiteral("movieTime"));
        fullscreenButton = new QToolButton(bar);
        fullscreenButton->setObjectName(QStringLiteral("movieFullscreenButton"));
        setFullscreenLook(false);

        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(6, 0, 6, 0);
        row->addWidget(playButton);
        row->addWidget(seekBar, 1);
        row->addWidget(time);
        row->addWidget(fullscreenButton);
    }

    void connectBar() {
        QObject::connect(playButton, &QToolButton::clicked, surface, [this] {
            if (isPlaying()) {
                pause();
            } else if (answers.playPressed) {
                answers.playPressed();
            } else {
                play();
            }
        });
        QObject::connect(fullscreenButton, &QToolButton::clicked, surface, [this] {
            if (answers.fullscreenPressed) {
                answers.fullscreenPressed();
            }
        });
        QObject::connect(seekBar, &QSlider::sliderMoved, surface, [this](int ms) {
            if (answers.positionMoved) {
                answers.positionMoved(ms);
            } else {
                setPosition(ms);
            }
        });
        // The picture's frames arrive whether it is shown or not; a frame of the movie before
        // never reaches it once the next is set.
        video->setFrameArrived([this] {
            if (std::exchange(awaitingFrame, false) && answers.firstFrame) {
                answers.firstFrame();
            }
        });
    }

    void showPlaying() {
        playButton->setIcon(
            surface->style()->standardIcon(isPlaying() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    }

    // The length and position of the movie that is loaded. Qt's player keeps the
    // length of the movie before when it is unloaded or cannot open the next,
    // so without a movie (or with one that failed) both read zero. A length that
    // the engine cannot know (shownLength 0) shows as none, never as less than the position.
    void showTime() {
        if (timeKept) {
            return;
        }
        const QMediaPlayer::MediaStatus status = state.status;
        const bool loaded = sourceSet && status != QMediaPlayer::NoMedia &&
                            status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::InvalidMedia;
        const bool ended = status == QMediaPlayer::EndOfMedia;
        // Read in order without a length in its header: none is shown until it has played to its end,
        // and then it is as long as it played.
        const bool unknown = loaded && shownLength == 0 && !ended;
        qint64 length = !loaded ? 0 : shownLength > 0 ? shownLength : state.duration;
        if (loaded && ended && shownLength == 0) {
            length = std::max(state.duration, state.position);
        }
        // At its end a movie stands at its length: the player's position stays at the last
        // picture's time, short of it by that picture's own duration.
        const qint64 at = !loaded ? 0 : ended ? length : state.position;
        seekBar->setRange(0, int(unknown ? 0 : length));
        if (!seekBar->isSliderDown()) {
            seekBar->setValue(int(at));
        }
        time->setText(clock(at) + QStringLiteral(" / ") + (unknown ? kNoLength : clock(length)));
    }

    MoviePlayerCallbacks answers;
    QPointer<QWidget> surface;
    QThread* engineThread;
    Engine* engine;
    QVideoSink* sink;
    VideoPicture* video = nullptr;
    QObject* reports = nullptr;
    QWidget* bar = nullptr;
    QToolButton* playButton = nullptr;
    QSlider* seekBar = nullptr;
    QLabel* time = nullptr;
    QToolButton* fullscreenButton = nullptr;
    quint64 movies = 0; // the movies set, counted: the last one is the one shown
    quint64 calls = 0;  // the calls handed to the engine, counted
    bool sourceSet = false;
    Report state;               // what the engine reported, and what the calls since asked for
    qint64 shownLength = -1;    // see setShownLength
    bool awaitingFrame = false; // no picture of the movie set last has come yet
    bool timeKept = false;      // the bar shows the length and position of a movie that failed
};

} // namespace

// Loads Qt's media plugin with the decoders it links, and lets the decoders
// library build its tables of every codec, which it does once per process on
// first use (a few hundred milliseconds of a loaded machine's time). Qt's own
// media objects are not touched here.
extern "C" Q_DECL_EXPORT void quendra_prepareMoviePlayerBackend() {
    // Only read here: the choice was made before any thread started.
    const QString backend = qEnvironmentVariable("QT_MEDIA_BACKEND", QStringLiteral("ffmpeg"));
    QLibrary plugin(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia/lib") +
                    backend + QStringLiteral("mediaplugin"));
    if (!plugin.load()) {
        return; // the player says so when it is made
    }
    using IterateCodecs = const void* (*)(void** opaque);
    if (const auto iterate = reinterpret_cast<IterateCodecs>(plugin.resolve("av_codec_iterate"))) {
        void* opaque = nullptr;
        iterate(&opaque);
    }
}

extern "C" Q_DECL_EXPORT MoviePlayerBackend*
quendra_createMoviePlayerBackend(const MoviePlayerCallbacks& callbacks) {
    chooseMediaBackend();
    return new QtMoviePlayer(callbacks);
}
