#include "platform/MoviePlayer.h"

#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"
#include "platform/ModuleLoader.h"
#include "platform/MoviePlayerBackend.h"
#include "platform/Pause.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <utility>

Q_LOGGING_CATEGORY(lcMoviePlayer, "quendra.movieplayer")

namespace {

constexpr char kModuleName[] = "quendra_media";
constexpr double kFullscreenSlide = 0.3; // seconds
const QString kFetchKind = QStringLiteral("movie");
constexpr qint64 kMaxMovieBytes = 64 * 1024 * 1024; // a short product video, with room to spare

// Where a movie from the network is kept: a file in the cache folder named by
// its address, so the same address is fetched once.
QString cachedMovieFile(const QUrl& url) {
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex();
    const QString suffix = QFileInfo(url.path()).suffix();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/movies/") +
           QString::fromLatin1(key) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Fetches the movie into `file` (on a worker). The file appears only once the
// whole movie was written, so a broken download is never played. Returns an
// error text, empty on success.
QString fetchMovie(const QUrl& url, const QString& file) {
    const HttpResponse response = HttpClient::get(url.toEncoded(), kMaxMovieBytes);
    if (!response.ok) {
        return response.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(response.status)
                                        : response.error;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(response.body) != response.body.size() ||
        !out.commit()) {
        return QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
    }
    return QString();
}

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
    LoadRoad::cancel(this, kFetchKind);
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

// The player opens a movie on the thread that sets it and, for a movie on the
// network, waits there until its host answers: the GUI thread. So a movie on
// the network is first fetched on a worker into the cache folder and the player
// is given the file; a failed or stalled fetch ends the play with an error.
void MoviePlayer::setContentUrl(const QUrl& url) {
    content = url;
    playWanted = false;
    if (!backend) {
        return;
    }
    LoadRoad::cancel(this, kFetchKind);
    fetching = false;
    const bool remote = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const QString file = remote ? cachedMovieFile(url) : QString();
    if (!remote || QFileInfo::exists(file)) {
        backend->setSource(remote ? QUrl::fromLocalFile(file) : url);
        return;
    }
    backend->setSource(QUrl()); // the movie before stops at once
    fetching = true;
    LoadRoad::start(
        this, kFetchKind, [url, file] { return fetchMovie(url, file); },
        [this, url, file](const QString& error) {
            fetching = false;
            const bool wanted = std::exchange(playWanted, false);
            if (!error.isEmpty()) {
                qCWarning(lcMoviePlayer) << "cannot fetch" << url << error;
                emit playbackFinished(FinishReason::PlaybackError);
                return;
            }
            backend->setSource(QUrl::fromLocalFile(file));
            if (wanted) {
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
    if (fetching) {
        playWanted = true; // once the movie is here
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
