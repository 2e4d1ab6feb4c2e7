#include "platform/MoviePlayer.h"

#include "platform/BusyLayer.h"
#include "platform/HandOver.h"
#include "platform/LoadRoad.h"
#include "platform/ModuleLoader.h"
#include "platform/MoviePlayerBackend.h"
#include "platform/MoviePlayerDownload.h"
#include "platform/MoviePlayerStream.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"
#include "platform/WorkerPool.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

Q_LOGGING_CATEGORY(lcMoviePlayer, "quendra.movieplayer")

namespace {

constexpr char kModuleName[] = "quendra_media";
constexpr double kFullscreenSlide = 0.3; // seconds
constexpr char kSlideName[] = "movieFullscreenSlide";
const QString kFetchKind = QStringLiteral("movie");
constexpr qint64 kMaxMovieBytes = 64 * 1024 * 1024; // a short product video, with room to spare
std::atomic<qint64> maxMovieOverride{0};
// On a busy machine a movie's first picture was seen to take up to about 3 s;
// three times that leaves room for a slower one before the movie is opened again.
constexpr int kFirstFrameWaitMs = 10000;
std::atomic<int> firstFrameWaitOverride{0};
const QString kUnavailableText = QStringLiteral("无法播放视频");
const QString kRefusedText = QStringLiteral("无法播放此地址的视频");
const QString kFailedText = QStringLiteral("视频加载失败，点击重试");
const QString kLoadingText = QStringLiteral("加载中...");

bool isRemote(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A file address, or a bare path.
bool isLocal(const QUrl& url) {
    return url.isLocalFile() || (url.scheme().isEmpty() && url.host().isEmpty() && !url.path().isEmpty());
}

// The file of a local address.
QUrl localFile(const QUrl& url) {
    return url.isLocalFile() ? url : QUrl::fromLocalFile(url.path());
}

// Loaded on first use and kept for the rest of the run: its player lives as
// long. QUENDRA_MEDIA_MODULE names another file. Both entry points may be looked
// up from any thread.
QFunctionPointer moduleEntry(const char* symbol) {
    return ModuleLoader::entry(kModuleName, "QUENDRA_MEDIA_MODULE", QUENDRA_MEDIA_MODULE_PATH, symbol);
}

// Moves the picture to `frame` over `ms` milliseconds, then runs `done`; at once
// when ms is 0. The animation belongs to `owner`, so it ends with it.
void slide(QWidget* owner, QWidget* picture, const QRect& frame, int ms, std::function<void()> done) {
    if (ms <= 0) {
        picture->setGeometry(frame);
        done();
        return;
    }
    auto* animation = new QPropertyAnimation(picture, "geometry", owner);
    animation->setObjectName(QString::fromLatin1(kSlideName));
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(frame);
    QObject::connect(animation, &QPropertyAnimation::finished, owner, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The picture is on its way into or out of full screen.
bool slides(const QWidget* owner) {
    const auto running =
        owner->findChildren<QPropertyAnimation*>(QString::fromLatin1(kSlideName), Qt::FindDirectChildrenOnly);
    return std::any_of(running.cbegin(), running.cend(), [](const QPropertyAnimation* animation) {
        return animation->state() != QAbstractAnimation::Stopped;
    });
}

} // namespace

// The one engine of the application and the movie player that shows it. The
// engine's GUI side is made once, on the GUI thread, after the module and Qt's
// media plugin were loaded on a worker (prepare); it starts the engine's own
// thread. made() is null before that and when the module cannot be loaded.
struct MoviePlayerEngine {
    enum class Stage { NotStarted, Preparing, Done };

    static Stage& stage() {
        static Stage current = Stage::NotStarted;
        return current;
    }

    static MoviePlayerBackend*& made() {
        static MoviePlayerBackend* engine = nullptr;
        return engine;
    }

    // Starts loading on a worker; the newest player gets the engine once it is
    // made, at the end of that or after the player's first frame, whichever comes
    // first. The loader and the decoders' tables are safe to enter from both
    // threads at once: the later one waits for the earlier.
    static void prepare() {
        if (stage() != Stage::NotStarted) {
            return;
        }
        stage() = Stage::Preparing;
        // Making a thread waits while another thread loads a library: the
        // pool's threads are made before the module loads on one of them.
        WorkerPool::warmUp();
        WorkerPool::run([] {
        // The GUI thread may wait for this load (the system's loader lock, the decoders'
        // tables): it runs in the GUI thread's own class, not as background work.
#ifdef Q_OS_LINUX
            const sched_param none{};
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &none);
#endif
            if (const auto prepareModule = reinterpret_cast<PrepareMoviePlayerBackend>(
                    moduleEntry(kPrepareMoviePlayerBackendSymbol))) {
                prepareModule();
            }
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app, [] { make(); }, Qt::QueuedConnection);
            }
        });
    }

    static void make() {
        if (stage() == Stage::Done) {
            return;
        }
        stage() = Stage::Done;
        if (const auto makeBackend =
                reinterpret_cast<CreateMoviePlayerBackend>(moduleEntry(kCreateMoviePlayerBackendSymbol))) {
            made() = makeBackend(callbacks());
            // The picture is a widget: it goes before the application object does.
            qAddPostRoutine([] {
                delete made();
                made() = nullptr;
            });
        }
        if (MoviePlayer* player = holder()) {
            player->attachEngine();
        }
    }

    static MoviePlayerCallbacks callbacks() {
        MoviePlayerCallbacks callbacks;
        callbacks.ended = [] {
            if (MoviePlayer* player = holder()) {
                player->backendEnded();
            }
        };
        callbacks.failed = [](const QString& error) {
            if (MoviePlayer* player = holder()) {
                player->backendFailed(error);
            }
        };
        // A press while the picture slides does nothing. A slide started then would stop the
        // one under way before its end: a movie that ended in full screen, on its way back
        // into its view, would be put in full screen again over the list.
        callbacks.fullscreenPressed = [] {
            MoviePlayer* player = holder();
            if (player && !slides(player)) {
                player->setFullscreen(!player->fullscreen, true);
            }
        };
        callbacks.playPressed = [] {
            if (MoviePlayer* player = holder()) {
                player->playPressed();
            }
        };
        callbacks.positionMoved = [](qint64 ms) {
            if (MoviePlayer* player = holder()) {
                player->positionMoved(ms);
            }
        };
        callbacks.firstFrame = [] {
            if (MoviePlayer* player = holder()) {
                player->engineFramed();
            }
        };
        callbacks.opened = [] {
            if (MoviePlayer* player = holder()) {
                player->engineOpened();
            }
        };
        return callbacks;
    }

    static QPointer<MoviePlayer>& holder() {
        static QPointer<MoviePlayer> current;
        return current;
    }
};

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    if (MoviePlayer* previous = MoviePlayerEngine::holder()) {
        previous->release();
    }
    MoviePlayerEngine::holder() = this;
    if (MoviePlayerEngine::stage() == MoviePlayerEngine::Stage::Done) {
        attachEngine();
        return;
    }
    // The view shows (with its loading state) before the engine is made, and the
    // engine is made no later than its first frame: what the worker has not
    // loaded by then is loaded here.
    MoviePlayerEngine::prepare();
    ViewDidLoad::afterFirstFrame(this, [] { MoviePlayerEngine::make(); });
}

// The engine shows here; what was set and played while it was being made plays now.
void MoviePlayer::attachEngine() {
    MoviePlayerBackend* shared = engine();
    if (!shared) {
        showNotice(kUnavailableText);
        if (std::exchange(sourcePending, false) && std::exchange(playWanted, false)) {
            failLater(QStringLiteral("cannot play %1: no media module").arg(content.toString()));
        }
        setLoading(false);
        return;
    }
    shared->setFullscreenLook(false);
    shared->setSeekable(true);
    shared->setTimeKept(false);
    QWidget* picture = shared->view();
    picture->setParent(this);
    picture->setGeometry(rect());
    picture->show();
    showPicture();
    if (std::exchange(sourcePending, false)) {
        const bool wanted = playWanted;
        setContentUrl(content);
        if (wanted) {
            play();
        }
    }
}

// The picture may lie in the window (full screen): it leaves with the player all the same.
MoviePlayer::~MoviePlayer() {
    release();
    LoadRoad::cancel(this, kFetchKind);
}

// Gives the engine up: the movie is unloaded and the picture leaves this player.
void MoviePlayer::release() {
    MoviePlayerBackend* player = engine();
    if (!player) {
        if (MoviePlayerEngine::holder() == this) {
            MoviePlayerEngine::holder() = nullptr;
        }
        return;
    }
    dropStream();
    player->setSource(QUrl());
    QWidget* picture = player->view();
    picture->hide();
    picture->setParent(nullptr);
    fullscreen = false;
    MoviePlayerEngine::holder() = nullptr;
}

MoviePlayerBackend* MoviePlayer::engine() const {
    return MoviePlayerEngine::holder() == this ? MoviePlayerEngine::made() : nullptr;
}

bool MoviePlayer::waitsForEngine() const {
    return MoviePlayerEngine::holder() == this &&
           MoviePlayerEngine::stage() != MoviePlayerEngine::Stage::Done;
}

bool MoviePlayer::hasEngine() const {
    return engine() != nullptr;
}

QString MoviePlayer::notice() const {
    return noticeLabel && noticeLabel->isVisible() ? noticeLabel->text() : QString();
}

bool MoviePlayer::showsNotice() const {
    return noticeLabel && !noticeLabel->isHidden() && !noticeLabel->text().isEmpty();
}

bool MoviePlayer::isStreaming() const {
    return fetch == Fetch::Streaming;
}

qint64 MoviePlayer::maxMovieBytes() {
    const qint64 bytes = maxMovieOverride.load();
    return bytes > 0 ? bytes : kMaxMovieBytes;
}

void MoviePlayer::setMaxMovieBytes(qint64 bytes) {
    maxMovieOverride = bytes;
}

int MoviePlayer::firstFrameWait() {
    const int ms = firstFrameWaitOverride.load();
    return ms > 0 ? ms : kFirstFrameWaitMs;
}

void MoviePlayer::setFirstFrameWait(int ms) {
    firstFrameWaitOverride = ms;
}

QWidget* MoviePlayer::surface() const {
    MoviePlayerBackend* player = engine();
    return player ? player->view() : nullptr;
}

// The picture steps aside while a notice or the loading state stands in its place, so that
// no frame of the movie before shows under them.
void MoviePlayer::showPicture() {
    if (MoviePlayerBackend* player = engine()) {
        player->setPictureShown(!showsNotice() && !loading);
    }
}

void MoviePlayer::setLoading(bool on) {
    if (on == loading) {
        return;
    }
    loading = on;
    if (on) {
        BusyLayer::showOver(this, kLoadingText);
    } else {
        BusyLayer::hideOver(this);
        if (frameWatch) {
            frameWatch->stop();
        }
    }
    showPicture();
}

// The first frame of the movie set last has come: it shows.
void MoviePlayer::engineFramed() {
    framed = true;
    setLoading(false);
}

// The engine has the movie open. A movie without pictures (sound alone) brings no first frame to
// end the loading state: it ends here, as the movie plays.
void MoviePlayer::engineOpened() {
    if (loading && !framed && pictureless()) {
        setLoading(false);
    }
}

// The movie set last is open in the engine and has no pictures: the engine found no track of
// them, and its header lists none (as the download read it, or, for a whole file, read here).
// A movie whose header lists pictures that the engine does not report is still waited for: its
// end decides (see finishPlayback).
bool MoviePlayer::pictureless() const {
    MoviePlayerBackend* player = engine();
    if (!player || fetch == Fetch::Waiting || !player->hasMovie() || player->hasPicture() || picturesListed) {
        return false;
    }
    if (fetch == Fetch::Streaming) {
        return true; // it plays from its download, whose header was read there
    }
    return !movieFileListsPictures(isRemote(content) ? cachedMovieFile(content)
                                                     : localFile(content).toLocalFile());
}

// The engine was told to play a movie that waits for its first frame: the wait is watched.
void MoviePlayer::engineStarted() {
    if (!loading || framed) {
        return;
    }
    if (!frameWatch) {
        frameWatch = new QTimer(this);
        frameWatch->setObjectName(QStringLiteral("firstFrameWatch"));
        frameWatch->setSingleShot(true);
        connect(frameWatch, &QTimer::timeout, this, &MoviePlayer::firstFrameLate);
    }
    frameWatch->start(firstFrameWait());
}

// Qt's player has the movie open and says it plays, with pictures to show, but none came: it
// is opened again from the same source and played, once for each play(). A movie whose
// download is still under way is read again from that download (a new reader of the file,
// whose reads wait for their bytes on the engine's threads), a whole one from its file.
// A movie that has no pictures (sound alone), or that is not playing (paused, or waiting for
// its download), is left as it is.
void MoviePlayer::firstFrameLate() {
    MoviePlayerBackend* player = engine();
    if (!player || framed || !loading || reopened || failureTold || !player->isPlaying()) {
        return;
    }
    if (fetch == Fetch::Waiting || (fetch == Fetch::Streaming && !stream)) {
        return; // nothing is open: the download's next step opens the movie
    }
    if (!player->hasMovie()) {
        // The engine is still opening it (waiting for its bytes): the wait counts from its opening.
        frameWatch->start(firstFrameWait());
        return;
    }
    if (!player->hasPicture()) {
        return; // sound alone
    }
    reopened = true;
    qCWarning(lcMoviePlayer) << "no picture of" << content << "within" << firstFrameWait()
                             << "ms of playing: opened again";
    if (fetch == Fetch::Streaming) {
        closeStream();
        if (!openStream()) {
            // The download is whole and renamed meanwhile: its outcome opens the file and plays it.
            reopen = true;
            playWanted = true;
            return;
        }
        player->play();
        return;
    }
    // A movie that played from its download, now whole, is read from its kept file.
    const QUrl file = isRemote(content) ? QUrl::fromLocalFile(cachedMovieFile(content)) : localFile(content);
    closeStream();
    fetch = Fetch::None;
    arrival.reset();
    player->setSource(file);
    player->setSeekable(true);
    player->play();
}

void MoviePlayer::showNotice(const QString& text) {
    if (text.isEmpty()) {
        if (noticeLabel) {
            noticeLabel->hide();
        }
        showPicture();
        return;
    }
    if (!noticeLabel) {
        noticeLabel = new QLabel(this);
        noticeLabel->setObjectName(QStringLiteral("moviePlayerNotice"));
        noticeLabel->setAlignment(Qt::AlignCenter);
        noticeLabel->setStyleSheet(QStringLiteral("color: white;"));
        noticeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    noticeLabel->setText(text);
    noticeLabel->setGeometry(rect());
    noticeLabel->show();
    noticeLabel->raise();
    showPicture();
}

// In full screen the picture lies in the window, outside this view: it goes and comes back
// with the view (its screen hidden and shown again), as it does when it is embedded.
// Embedded, a player put out of sight (its screen left, or the session signed out under the
// login form) shows nothing of its movie: a download under way stops with it instead of
// running on to its end for nobody, and the next play() starts it again.
void MoviePlayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        return;
    }
    QWidget* picture = surface();
    if (fullscreen) {
        if (picture) {
            picture->hide();
        }
        return;
    }
    outOfSight = true;
    if (fetch != Fetch::None) {
        dropStream();
        fetchLater = true;
        playWanted = false;
        framed = false;
        setLoading(false);
    }
}

void MoviePlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        outOfSight = false;
    }
    QWidget* picture = surface();
    if (fullscreen && picture && picture->isHidden()) {
        picture->show();
        picture->raise();
    }
}

void MoviePlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QWidget* picture = surface();
    if (picture && !fullscreen) {
        picture->setGeometry(rect());
    }
    if (noticeLabel) {
        noticeLabel->setGeometry(rect());
    }
}

// The engine is only ever given a local file, or the download's file through a
// device or a pipe of the player's own; any other address is refused.
void MoviePlayer::setContentUrl(const QUrl& url) {
    content = url;
    fetchLater = false;
    playWanted = false;
    refused = false;
    failureTold = false;
    framed = false;
    reopened = false;
    picturesListed = false;
    wholeTried = false;
    atEnd = false;
    setLoading(false);
    dropStream();
    showNotice(QString());
    MoviePlayerBackend* player = engine();
    if (!player) {
        sourcePending = waitsForEngine();
        const bool noModule =
            MoviePlayerEngine::stage() == MoviePlayerEngine::Stage::Done && !MoviePlayerEngine::made();
        showNotice(noModule ? kUnavailableText : QString());
        return;
    }
    player->setSeekable(true);
    player->setTimeKept(false);
    if (isRemote(url)) {
        player->setSource(QUrl()); // the movie before stops at once
        if (outOfSight) {
            fetchLater = true; // a player out of sight downloads nothing until it plays
            return;
        }
        startFetch(url);
        return;
    }
    if (url.isEmpty()) {
        player->setSource(QUrl());
        return;
    }
    if (isLocal(url)) {
        const QUrl file = localFile(url);
        // The player would take a missing file, say nothing and report itself playing.
        if (!QFileInfo(file.toLocalFile()).isFile()) {
            qCWarning(lcMoviePlayer) << "no movie file at" << url;
            refused = true;
            player->setSource(QUrl());
            return;
        }
        wholeTried = true; // a file is whole: an end without a picture is a failure
        player->setSource(file);
        return;
    }
    qCWarning(lcMoviePlayer) << "refused to open" << url << "(only http, https and local files)";
    refused = true;
    player->setSource(QUrl());
    showNotice(kRefusedText);
}

void MoviePlayer::startFetch(const QUrl& url) {
    const QString file = cachedMovieFile(url);
    auto from = std::make_shared<MovieArrival>(file + QStringLiteral(".part"));
    arrival = from;
    fetch = Fetch::Waiting;
    QPointer<MoviePlayer> self(this);
    const auto ready = [self, from] {
        handOver(self, [from](MoviePlayer* player) { player->streamReady(from); });
    };
    LoadRoad::start(
        this, kFetchKind,
        [url, file, from, ready, most = maxMovieBytes()] { return fetchMovie(url, file, from, most, ready); },
        [this](const MovieFetched& result) { fetched(result); });
}

// Enough of the movie is in: it plays while the rest arrives.
void MoviePlayer::streamReady(const std::shared_ptr<MovieArrival>& from) {
    if (from != arrival || fetch != Fetch::Waiting || !engine()) {
        return;
    }
    picturesListed = from->hasPictures(); // known before the engine says it has the movie open
    if (!openStream()) {
        return;
    }
    fetch = Fetch::Streaming;
    if (std::exchange(playWanted, false)) {
        engine()->play();
        engineStarted();
    }
}

// A download that is quicker than the GUI thread may be whole and renamed to
// its kept name before the stream opens it: then nothing opens here, and the
// whole movie is opened by name once the download's outcome is in. The engine
// opens the movie on its own thread, its reads waiting for the bytes it asks for.
bool MoviePlayer::openStream() {
    auto device = std::make_shared<MovieStreamDevice>(arrival);
    if (!device->open(QIODevice::ReadOnly)) {
        return false;
    }
    stream = device;
    reopen = false;
    const QUrl inOrder = stream->inOrderAddress();
    if (inOrder.isEmpty()) {
        engine()->setSourceDevice(stream, content);
    } else {
        engine()->setSource(inOrder, stream);
        // Read in order, the engine knows only the fragments it has read: the clock shows the
        // header's length, or none until the movie has played to its end.
        engine()->setShownLength(arrival->headerLength());
    }
    // A move to a part not yet in would wait for it, and one in a movie read in order cannot be made.
    engine()->setSeekable(arrival->isComplete());
    return true;
}

// Ends reading from a download: reads that wait end first, so that unloading
// the movie does not wait for them; the download stops.
void MoviePlayer::dropStream() {
    LoadRoad::cancel(this, kFetchKind);
    fetch = Fetch::None;
    reopen = false;
    endPending = false;
    closeStream();
    arrival.reset();
}

// The stream the player reads goes: a read that waits ends first, then the movie is unloaded.
void MoviePlayer::closeStream() {
    if (stream) {
        stream->abandon();
        if (MoviePlayerBackend* player = engine()) {
            player->setSource(QUrl()); // the engine lets the stream go once it has unloaded it
        }
        stream.reset();
    }
}

void MoviePlayer::fetched(const MovieFetched& result) {
    using Outcome = MovieFetched::Outcome;
    MoviePlayerBackend* player = engine();
    if (!player) {
        return;
    }
    const QString file = cachedMovieFile(content);
    const bool wanted = std::exchange(playWanted, false);
    const bool ended = std::exchange(endPending, false);
    if (result.outcome == Outcome::Downloaded && arrival) {
        picturesListed = arrival->hasPictures();
    }
    if (result.outcome == Outcome::Downloaded && fetch == Fetch::Streaming && !reopen && stream) {
        // It plays on from where it is read (the device goes on reading the file under its kept
        // name, the pipe to the movie's end): nothing is opened again, so no picture shows twice
        // and the position stays. A move or a play after its end opens the kept file (positionMoved,
        // playFromStart).
        fetch = Fetch::None;
        player->setSeekable(true);
        if (ended) {
            finishPlayback();
            if (wanted && !failureTold) {
                playFromStart();
            }
        }
        return;
    }
    // A kept copy that could not be checked plays as it is: when the server
    // cannot be reached, and also when it answers the check with an error (a
    // 404 or 500 of a server under repair), so that a field worker on a poor
    // link or behind a broken server still sees the video. A check that had
    // begun to bring a new movie and broke off is a failure: the copy may be
    // the old one, and the new one is not whole.
    const bool keptCopy = result.outcome == Outcome::Failed && !result.bodyArrived && QFileInfo::exists(file);
    if (result.outcome == Outcome::Failed && !keptCopy) {
        // Told before the stream goes, so that a movie that had played keeps its time on the controls.
        fail(QStringLiteral("cannot fetch %1: %2").arg(content.toString(), result.error));
        dropStream();
        return;
    }
    if (keptCopy) {
        qCWarning(lcMoviePlayer) << "cannot check" << content << "with its server (" << result.error
                                 << "): the kept copy plays";
    }
    closeStream();
    fetch = Fetch::None;
    reopen = false;
    arrival.reset();
    wholeTried = true; // opened from its whole file: an end without a picture is a failure
    player->setSource(QUrl::fromLocalFile(file));
    player->setSeekable(true);
    if (wanted) {
        player->play();
        engineStarted();
    }
}

// Whether the movie plays from its download read in order (a fragmented movie, through a pipe).
bool MoviePlayer::readInOrder() const {
    return stream && !stream->inOrderAddress().isEmpty();
}

// The movie read in order from its download, now whole, is opened from its kept file at `ms`
// (the engine does it on its own thread).
void MoviePlayer::openWholeAt(qint64 ms, bool playing) {
    MoviePlayerBackend* player = engine();
    closeStream();
    arrival.reset();
    player->setSource(QUrl::fromLocalFile(cachedMovieFile(content)));
    player->setSeekable(true);
    if (ms > 0) {
        player->setPosition(ms);
    }
    if (playing) {
        player->play();
    }
}

// ▶ after the movie's end plays it from its start, whatever it was read from: a movie read in
// order from its download, which cannot go back, from its kept file.
void MoviePlayer::playFromStart() {
    atEnd = false;
    if (readInOrder()) {
        openWholeAt(0, true);
    } else {
        engine()->setPosition(0);
        engine()->play();
    }
    engineStarted();
}

// The position control was moved: a movie read in order (its download whole by now, or the
// control would not move) goes on from its kept file, where the control stands.
void MoviePlayer::positionMoved(qint64 ms) {
    MoviePlayerBackend* player = engine();
    if (!player) {
        return;
    }
    atEnd = false;
    if (readInOrder() && fetch == Fetch::None) {
        openWholeAt(ms, player->isPlaying());
        return;
    }
    player->setPosition(ms);
}

void MoviePlayer::failLater(const QString& why) {
    // Reported from the event loop like a real failure.
    QTimer::singleShot(0, this, [this, why] { fail(why); });
}

// The download, the player and a refusal may each notice that a movie cannot
// play (a download cut off also ends the player's reading): the user hears of
// it once, until another movie is set or the user tries it again. The player is
// stopped, so that it does not claim to play what failed, and the view says so
// until the user acts.
void MoviePlayer::fail(const QString& why) {
    if (failureTold) {
        return;
    }
    failureTold = true;
    qCWarning(lcMoviePlayer).noquote() << why;
    playWanted = false;
    setLoading(false);
    MoviePlayerBackend* player = engine();
    if (player && framed) {
        player->setTimeKept(true); // it had played: its length and where it stopped stay shown
    }
    if (player && !stream) {
        player->stop();
    }
    if (!showsNotice()) { // a refused address or a missing module says why itself
        showNotice(kFailedText);
    }
    // The failure may come from inside the engine's own report, which must not
    // unload the movie under it: that waits for the event loop.
    QTimer::singleShot(0, this, [this] { unloadFailed(); });
    emit playbackFinished(FinishReason::PlaybackError);
}

// What failed leaves nothing behind: no stream, no download, and no length or
// position of a movie in the controls.
void MoviePlayer::unloadFailed() {
    MoviePlayerBackend* player = engine();
    if (!failureTold || !player) {
        return; // another movie was set meanwhile, or the engine went to a newer player
    }
    dropStream();
    player->setSource(QUrl());
}

// The user pressed play or tapped the view: a movie that failed is set again
// (its download starts over) and plays once it is there.
void MoviePlayer::playPressed() {
    if (failureTold) {
        setContentUrl(content);
    }
    play();
}

void MoviePlayer::mousePressEvent(QMouseEvent* event) {
    if (failureTold) {
        event->accept();
        playPressed();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MoviePlayer::play() {
    MoviePlayerBackend* player = engine();
    if (!player && waitsForEngine()) {
        playWanted = true; // once the engine is made
        setLoading(!content.isEmpty() && !framed);
        return;
    }
    if (!player) {
        failLater(QStringLiteral("cannot play %1: no media module").arg(content.toString()));
        return;
    }
    if (refused) {
        failLater(QStringLiteral("cannot play %1").arg(content.toString()));
        return;
    }
    if (failureTold) {
        return; // tried again only when the user asks (playPressed)
    }
    reopened = false;
    if (std::exchange(fetchLater, false)) {
        startFetch(content);
    }
    if (!content.isEmpty() && !framed && !pictureless()) {
        setLoading(true); // until the first frame, or until a movie of sound alone is open
    }
    if (fetch == Fetch::Waiting || endPending) {
        playWanted = true; // once the movie's start is here, or its end is told
        return;
    }
    if (reopen) {
        // Stopped while it downloaded: opened again from its start.
        atEnd = false;
        if (!openStream()) {
            playWanted = true; // the whole movie, once the download's outcome is in
            return;
        }
    }
    // A movie that ended, or stands at or past its length, plays from its start.
    const qint64 length = player->duration();
    if (atEnd || (length > 0 && player->position() >= length)) {
        playFromStart();
        return;
    }
    player->play();
    engineStarted();
}

void MoviePlayer::stop() {
    playWanted = false;
    endPending = false;
    setLoading(false);
    MoviePlayerBackend* player = engine();
    if (!player) {
        return;
    }
    if (fetch == Fetch::Streaming && stream) {
        // A read may be waiting for the download, and the engine's own stop
        // would wait for it: the movie is unloaded instead and opened again,
        // from its start, by the next play.
        closeStream();
        reopen = true;
        return;
    }
    atEnd = false; // it stands at its start
    if (readInOrder()) {
        openWholeAt(0, false); // a movie read in order cannot go back: its kept file stands ready
        return;
    }
    player->stop();
}

bool MoviePlayer::isPlaying() const {
    MoviePlayerBackend* player = engine();
    return player && player->isPlaying();
}

qint64 MoviePlayer::currentPlaybackTime() const {
    MoviePlayerBackend* player = engine();
    return player ? player->position() : 0;
}

// The download decides: an error of the player while the movie streams (the
// start did not suffice to open it) waits for the whole movie.
void MoviePlayer::backendFailed(const QString& error) {
    if (fetch == Fetch::Streaming && stream && arrival && !arrival->isComplete()) {
        qCInfo(lcMoviePlayer) << "cannot play" << content << "while it downloads (" << error
                              << "): it plays once it is in";
        stream->abandon();
        engine()->setTimeKept(framed); // a movie that had played keeps its time shown meanwhile
        engine()->setSource(QUrl());
        stream.reset();
        fetch = Fetch::Waiting;
        playWanted = true;
        return;
    }
    fail(QStringLiteral("cannot play %1: %2").arg(content.toString(), error));
}

// An end while the movie still downloads is either its real end or where a
// broken-off download left the engine's reading: the download's outcome tells
// which, so the end waits for it.
void MoviePlayer::backendEnded() {
    if (failureTold) {
        return;
    }
    if (fetch == Fetch::Streaming) {
        endPending = true;
        return;
    }
    finishPlayback();
}

// The movie played to its end. One that lists pictures but showed none was not told as ended:
// opened from its download, it was opened wrong (say, the opening met a first sample cut short
// and the player found no decoder for the pictures) and plays from its whole file once that is
// kept; opened from its whole file (a local file, a movie that came whole before it opened, the
// kept copy, or the second try of a download), its pictures cannot be shown and its failure is
// told. An end or a failure that is told ends the loading state.
void MoviePlayer::finishPlayback() {
    MoviePlayerBackend* player = engine();
    if (framed || !player) {
        endPlayback();
        return;
    }
    if (fetch != Fetch::None) {
        endPending = true; // the download is whole but not yet kept: its outcome comes back here
        return;
    }
    // Whether it lists pictures, whatever road it came by: the header as its download read it,
    // the engine's tracks (a movie that is not MP4), or the whole file's header (a movie that
    // came whole, a kept copy, a local file), read here only for a movie that showed nothing.
    const QString file = isRemote(content) ? cachedMovieFile(content) : localFile(content).toLocalFile();
    if (!picturesListed && !player->hasPicture() && !movieFileListsPictures(file)) {
        endPlayback(); // sound alone
        return;
    }
    if (std::exchange(wholeTried, true)) {
        fail(QStringLiteral("cannot play %1: none of its pictures could be shown").arg(content.toString()));
        return;
    }
    qCWarning(lcMoviePlayer) << "no picture of" << content << "came from its download: played from its file";
    closeStream();
    fetch = Fetch::None;
    reopen = false;
    arrival.reset();
    player->setSource(QUrl::fromLocalFile(file));
    player->setSeekable(true);
    setLoading(true);
    player->play();
    engineStarted();
}

void MoviePlayer::endPlayback() {
    setLoading(false);
    if (std::exchange(atEnd, true)) {
        return; // told once
    }
    emit playbackFinished(FinishReason::PlaybackEnded);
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
    engine()->setFullscreenLook(on);
    if (on) {
        emit willEnterFullscreen();
        picture->setParent(top);
        picture->setGeometry(embedded);
        picture->show();
        picture->raise();
        slide(this, picture, top->rect(), ms, [this] { emit didEnterFullscreen(); });
        return;
    }
    emit willExitFullscreen();
    slide(this, picture, embedded, ms, [this, picture] {
        picture->setParent(this);
        picture->setGeometry(rect());
        picture->show();
        emit didExitFullscreen();
    });
}
