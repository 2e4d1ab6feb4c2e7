// The media module: QMediaPlayer into a picture drawn in the widget stack
// (VideoPicture), with a control bar of its own.
// The application makes one and keeps it: Qt 6.4's player does not give back all
// it held when it is destroyed.
#include "platform/MediaBackend.h"
#include "platform/MoviePlayerBackend.h"
#include "platform/media/VideoPicture.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoSink>

#include <utility>

namespace {

constexpr int kBarHeight = 32; // points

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

class QtMoviePlayer final : public MoviePlayerBackend {
public:
    explicit QtMoviePlayer(const MoviePlayerCallbacks& callbacks)
        : surface(new QWidget), video(new VideoPicture(surface)) {
        surface->setObjectName(QStringLiteral("moviePlayerSurface"));
        surface->setAutoFillBackground(true);
        QPalette black = surface->palette();
        black.setColor(QPalette::Window, Qt::black);
        surface->setPalette(black);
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

        player.setVideoOutput(video->videoSink());
        // Without a sound device the FFmpeg backend of this Qt stops the process
        // on a movie with sound; such a movie plays silent instead.
        if (!QMediaDevices::audioOutputs().isEmpty()) {
            player.setAudioOutput(new QAudioOutput(&player));
        }
        connectPlayer(callbacks);
    }

    ~QtMoviePlayer() override {
        player.stop();
        player.setVideoOutput(nullptr);
        player.setSource(QUrl());
        delete surface.data(); // in the player or, in full screen, in the window
    }

    QWidget* view() override { return surface; }
    // The picture forgets the movie before once the player has let it go, so that no frame of it
    // that is still on its way shows under the next (or counts as the next one's first picture).
    void setSource(const QUrl& url) override {
        awaitingFrame = !url.isEmpty();
        timeKept = timeKept && url.isEmpty();
        player.setSource(url);
        video->clear();
        showTime();
    }
    void setSourceDevice(QIODevice* stream, const QUrl& name) override {
        awaitingFrame = stream != nullptr;
        timeKept = timeKept && !stream;
        player.setSourceDevice(stream, name);
        video->clear();
        showTime();
    }
    void play() override { player.play(); }
    void stop() override { player.stop(); }
    bool isPlaying() const override { return player.playbackState() == QMediaPlayer::PlayingState; }
    qint64 position() const override { return player.position(); }
    void setPosition(qint64 ms) override { player.setPosition(ms); }
    bool hasPicture() const override { return player.hasVideo(); }
    // Qt's player keeps the status of the movie before once it is unloaded.
    bool hasMovie() const override {
        return (!player.source().isEmpty() || player.sourceDevice()) && isOpen(player.mediaStatus());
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

    void connectPlayer(const MoviePlayerCallbacks& callbacks) {
        QObject::connect(playButton, &QToolButton::clicked, surface, [this, callbacks] {
            if (isPlaying()) {
                player.pause();
            } else if (callbacks.playPressed) {
                callbacks.playPressed();
            } else {
                player.play();
            }
        });
        QObject::connect(fullscreenButton, &QToolButton::clicked, surface, [callbacks] {
            if (callbacks.fullscreenPressed) {
                callbacks.fullscreenPressed();
            }
        });
        QObject::connect(seekBar, &QSlider::sliderMoved, surface, [this](int ms) { player.setPosition(ms); });
        QObject::connect(
            &player, &QMediaPlayer::playbackStateChanged, surface, [this](QMediaPlayer::PlaybackState state) {
                playButton->setIcon(surface->style()->standardIcon(
                    state == QMediaPlayer::PlayingState ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
            });
        QObject::connect(&player, &QMediaPlayer::durationChanged, surface, [this] { showTime(); });
        QObject::connect(&player, &QMediaPlayer::positionChanged, surface, [this] { showTime(); });
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, surface,
                         [this, callbacks](QMediaPlayer::MediaStatus status) {
                             showTime();
                             if (status == QMediaPlayer::EndOfMedia && callbacks.ended) {
                                 callbacks.ended();
                             }
                             if (status != QMediaPlayer::EndOfMedia && isOpen(status) && callbacks.opened) {
                                 callbacks.opened();
                             }
                         });
        // The picture's frames arrive whether it is shown or not; a frame of the movie before
        // never reaches it once the next is set.
        video->setFrameArrived([this, callbacks] {
            if (std::exchange(awaitingFrame, false) && callbacks.firstFrame) {
                callbacks.firstFrame();
            }
        });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, surface,
                         [callbacks](QMediaPlayer::Error error, const QString& text) {
                             if (error != QMediaPlayer::NoError && callbacks.failed) {
                                 callbacks.failed(text);
                             }
                         });
    }

    // The length and position of the movie that is loaded. Qt's player keeps the
    // length of the movie before when it is unloaded or cannot open the next,
    // so without a movie (or with one that failed) both read zero.
    void showTime() {
        if (timeKept) {
            return;
        }
        const QMediaPlayer::MediaStatus status = player.mediaStatus();
        const bool loaded = (!player.source().isEmpty() || player.sourceDevice()) &&
                            status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
                            status != QMediaPlayer::InvalidMedia;
        const qint64 length = loaded ? player.duration() : 0;
        // At its end a movie stands at its length: the player's position stays at the last
        // picture's time, short of it by that picture's own duration.
        const qint64 at = !loaded ? 0 : status == QMediaPlayer::EndOfMedia ? length : player.position();
        seekBar->setRange(0, int(length));
        if (!seekBar->isSliderDown()) {
            seekBar->setValue(int(at));
        }
        time->setText(clock(at) + QStringLiteral(" / ") + clock(length));
    }

    QMediaPlayer player;
    QPointer<QWidget> surface;
    VideoPicture* video;
    QWidget* bar = nullptr;
    QToolButton* playButton = nullptr;
    QSlider* seekBar = nullptr;
    QLabel* time = nullptr;
    QToolButton* fullscreenButton = nullptr;
    bool awaitingFrame = false; // no picture of the movie set last has come yet
    bool timeKept = false;      // the bar shows the length and position of a movie that failed
};

} // namespace

// Loads Qt's media plugin with the decoders it links, and lets the decoders
// library build its tables of every codec, which it does once per process on
// first use (a few hundred milliseconds of a loaded machine's time). Qt's own
// media objects are not touched here: they are made on the GUI thread.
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
