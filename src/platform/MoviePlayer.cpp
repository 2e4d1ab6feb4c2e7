#include "platform/MoviePlayer.h"

#include "platform/LoadRoad.h"
#include "platform/ModuleLoader.h"
#include "platform/MoviePlayerBackend.h"
#include "platform/Pause.h"
#include "platform/Reachability.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QTimer>

#include <functional>

Q_LOGGING_CATEGORY(lcMoviePlayer, "quendra.movieplayer")

namespace {

constexpr char kModuleName[] = "quendra_media";
constexpr double kFullscreenSlide = 0.3; // seconds
const QString kReachKind = QStringLiteral("reach");

// Loaded on first use and kept for the rest of the run: its players may live as
// long. QUENDRA_MEDIA_MODULE names another file.
CreateMoviePlayerBackend resolveFactory() {
    static const auto factory = reinterpret_cast<CreateMoviePlayerBackend>(ModuleLoader::entry(
        kModuleName, "QUENDRA_MEDIA_MODULE", QUENDRA_MEDIA_MODULE_PATH, kCreateMoviePlayerBackendSymbol));
    return factory;
}

// Moves the picture to `frame` over `ms` milliseconds, then runs `done`; at once when ms is 0.
void slide(QWidget* picture, const QRect& frame, int ms, std::function<void()> done) {
    if (ms <= 0) {
        picture->setGeometry(frame);
        done();
        return;
    }
    auto* animation = new QPropertyAnimation(picture, "geometry", picture);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(frame);
    QObject::connect(animation, &QPropertyAnimation::finished, picture, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    if (CreateMoviePlayerBackend makeBackend = resolveFactory()) {
        QPointer<MoviePlayer> self(this);
        MoviePlayerCallbacks callbacks;
        callbacks.ended = [self] {
            if (self) {
                emit self->playbackFinished(FinishReason::PlaybackEnded);
            }
        };
        callbacks.failed = [self](const QString& error) {
            qCWarning(lcMoviePlayer) << "cannot play" << (self ? self->content : QUrl()) << error;
            if (self) {
                emit self->playbackFinished(FinishReason::PlaybackError);
            }
        };
        callbacks.fullscreenPressed = [self] {
            if (self) {
                self->setFullscreen(!self->fullscreen, true);
            }
        };
        backend.reset(makeBackend(this, callbacks));
    }
    if (!backend) {
        unavailable = new QLabel(QStringLiteral("无法播放视频"), this);
        unavailable->setObjectName(QStringLiteral("moviePlayerUnavailable"));
        static_cast<QLabel*>(unavailable.data())->setAlignment(Qt::AlignCenter);
        unavailable->setStyleSheet(QStringLiteral("color: white;"));
    }
}

// The picture may lie in the window (full screen): it goes with the player all the same.
MoviePlayer::~MoviePlayer() {
    backend.reset();
    delete unavailable.data();
}

QWidget* MoviePlayer::surface() const {
    return backend ? backend->view() : unavailable.data();
}

void MoviePlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* picture = surface();
    if (picture && !fullscreen) {
        picture->setGeometry(rect());
    }
}

// The player opens a movie on the thread that sets it and waits there until the
// host answers: the GUI thread. So a movie on the network is set only once its
// host was reached from a worker; one whose host cannot be reached fails at once.
void MoviePlayer::setContentUrl(const QUrl& url) {
    content = url;
    playWanted = false;
    if (!backend) {
        return;
    }
    const bool remote = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!remote) {
        LoadRoad::cancel(this, kReachKind);
        backend->setSource(url);
        return;
    }
    backend->setSource(QUrl()); // the movie before stops at once
    const QString host = url.host() + QLatin1Char(':') +
                         QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    LoadRoad::start(
        this, kReachKind, [host] { return Reachability(host).currentStatus() != Reachability::NotReachable; },
        [this, url](bool reached) {
            if (!reached) {
                qCWarning(lcMoviePlayer) << "cannot play" << url << "- its host cannot be reached";
                playWanted = false;
                emit playbackFinished(FinishReason::PlaybackError);
                return;
            }
            backend->setSource(url);
            if (playWanted) {
                playWanted = false;
                backend->play();
            }
        });
}

void MoviePlayer::play() {
    if (!backend) {
        // Without the module a play fails, reported from the event loop like a real failure.
        QTimer::singleShot(0, this, [this] { emit playbackFinished(FinishReason::PlaybackError); });
        return;
    }
    if (LoadRoad::isLoading(this, kReachKind)) {
        playWanted = true; // once the host was reached
        return;
    }
    backend->play();
}

void MoviePlayer::stop() {
    playWanted = false;
    if (backend) {
        backend->stop();
    }
}

bool MoviePlayer::isPlaying() const {
    return backend && backend->isPlaying();
}

qint64 MoviePlayer::currentPlaybackTime() const {
    return backend ? backend->position() : 0;
}

void MoviePlayer::setFullscreen(bool on, bool animated) {
    QWidget* picture = surface();
    QWidget* top = window();
    if (on == fullscreen || !picture || top == this) {
        return;
    }
    const QRect embedded(mapTo(top, QPoint(0, 0)), size());
    const int ms = animated ? Pause::ms(kFullscreenSlide) : 0;
    fullscreen = on;
    if (backend) {
        backend->setFullscreenLook(on);
    }
    if (on) {
        emit willEnterFullscreen();
        picture->setParent(top);
        picture->setGeometry(embedded);
        picture->show();
        picture->raise();
        slide(picture, top->rect(), ms, [this] { emit didEnterFullscreen(); });
        return;
    }
    emit willExitFullscreen();
    slide(picture, embedded, ms, [this, picture] {
        picture->setParent(this);
        picture->setGeometry(rect());
        picture->show();
        emit didExitFullscreen();
    });
}
