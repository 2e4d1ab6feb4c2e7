// A media module for tests: it offers what the real one offers, with a plain
// widget as the picture and no decoding. Each movie set counts as an opening; a
// play brings the first picture only on the opening the test chose, and a movie
// ends after the length the test chose.
#include "FakeMedia.h"

#include "platform/MoviePlayerBackend.h"

#include <QFile>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <thread>
#include <utility>

namespace {

FakeMediaControl control;
constexpr qint64 kStartBytes = 16;

class FakeMoviePlayer final : public MoviePlayerBackend {
public:
    explicit FakeMoviePlayer(MoviePlayerCallbacks callbacks)
        : surface(new QWidget), answers(std::move(callbacks)) {
        surface->setObjectName(QStringLiteral("moviePlayerSurface"));
        // The full-screen control, as the real picture carries it.
        auto* fullscreen = new QToolButton(surface);
        fullscreen->setObjectName(QStringLiteral("movieFullscreenButton"));
        fullscreen->setGeometry(0, 0, 40, 30);
        QObject::connect(fullscreen, &QToolButton::clicked, surface, [this] {
            if (answers.fullscreenPressed) {
                answers.fullscreenPressed();
            }
        });
        // The control bar's play control, as the real one: a press pauses a movie that plays.
        auto* playButton = new QToolButton(surface);
        playButton->setObjectName(QStringLiteral("moviePlayButton"));
        playButton->setGeometry(40, 0, 40, 30);
        QObject::connect(playButton, &QToolButton::clicked, surface, [this] {
            if (playing) {
                playing = false;
                end.stop();
            } else if (answers.playPressed) {
                answers.playPressed();
            } else {
                play();
            }
        });
        end.setSingleShot(true);
        // A movie that brings its first picture shows it before it ends, however late the event
        // loop comes to either.
        QObject::connect(&end, &QTimer::timeout, surface, [this] {
            playing = false;
            tellFirstFrame();
            if (answers.ended) {
                answers.ended();
            }
        });
    }
    ~FakeMoviePlayer() override {
        unload();
        delete surface.data();
    }

    QWidget* view() override { return surface; }
    void setSource(const QUrl& url, std::shared_ptr<void>) override {
        unload();
        if (url.isEmpty()) {
            return;
        }
        QFile file(url.toLocalFile());
        loaded = file.open(QIODevice::ReadOnly);
        control.openings.append({url, false, loaded ? file.read(kStartBytes) : QByteArray()});
        tellOpenedLater();
    }
    // Read as the real engine reads a device when it opens it: on a thread of its own, waiting for
    // the bytes; the movie is open once they are read.
    void setSourceDevice(std::shared_ptr<QIODevice> device, const QUrl& name) override {
        unload();
        if (!device) {
            return;
        }
        loaded = true;
        control.openings.append({name, true, {}});
        const qsizetype opening = control.openings.size();
        QPointer<QWidget> to = surface;
        reader = std::thread([this, device, opening, to] {
            device->seek(0);
            const QByteArray start = device->read(kStartBytes);
            QMetaObject::invokeMethod(
                to,
                [this, opening, start] {
                    // What the device held is known of every opening, also one replaced since.
                    if (opening <= control.openings.size()) {
                        control.openings[opening - 1].start = start;
                    }
                    if (loaded && opening == control.openings.size()) {
                        tellOpenedLater();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    void play() override {
        if (!loaded || playing) {
            return;
        }
        playing = true;
        ++control.plays;
        if (control.lengthMs > 0) {
            end.start(control.lengthMs);
        }
        showFirstPicture();
    }
    void pause() override {
        playing = false;
        end.stop();
    }
    void stop() override {
        playing = false;
        end.stop();
    }
    bool isPlaying() const override { return playing; }
    // As the real engine, it knows its tracks once the movie is open.
    bool hasPicture() const override { return opened && control.hasPicture; }
    bool hasMovie() const override { return opened; }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    void setPosition(qint64) override {}
    void setShownLength(qint64) override {}
    void setFullscreenLook(bool) override {}
    void setSeekable(bool) override {}
    void setTimeKept(bool) override {}
    void setPictureShown(bool shown) override { control.pictureShown = shown; }

private:
    // The opening the test chose brings its first picture once it is open and plays.
    void showFirstPicture() {
        if (opened && playing && !framed && control.pictureAtOpening == control.openings.size()) {
            framed = true;
            framePending = true;
            QTimer::singleShot(0, surface, [this] { tellFirstFrame(); });
        }
    }

    void tellFirstFrame() {
        if (std::exchange(framePending, false) && answers.firstFrame) {
            answers.firstFrame();
        }
    }

    // As Qt's player, it says that the movie is open from the event loop, after it was set.
    void tellOpenedLater() {
        if (!loaded) {
            return;
        }
        QTimer::singleShot(0, surface, [this, opening = control.openings.size()] {
            if (!loaded || opening != control.openings.size()) {
                return;
            }
            opened = true;
            if (answers.opened) {
                answers.opened();
            }
            showFirstPicture();
        });
    }

    // The player abandons a device before it sets another movie, so a read that waits ends at once.
    void unload() {
        if (reader.joinable()) {
            reader.join();
        }
        loaded = false;
        opened = false;
        playing = false;
        framed = false;
        end.stop();
    }

    QPointer<QWidget> surface;
    std::thread reader; // reads the start of a device
    MoviePlayerCallbacks answers;
    QTimer end;
    bool loaded = false;
    bool opened = false; // loaded, and said so
    bool playing = false;
    bool framed = false;
    bool framePending = false; // the first picture came and is not told yet
};

} // namespace

extern "C" Q_DECL_EXPORT void quendra_prepareMoviePlayerBackend() {}

extern "C" Q_DECL_EXPORT MoviePlayerBackend*
quendra_createMoviePlayerBackend(const MoviePlayerCallbacks& callbacks) {
    return new FakeMoviePlayer(callbacks);
}

extern "C" Q_DECL_EXPORT FakeMediaControl* quendra_fakeMediaControl() {
    return &control;
}
