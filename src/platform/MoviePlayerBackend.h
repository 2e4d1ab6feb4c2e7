#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QWidget;

// What the media module offers MoviePlayer. The module holds Qt Multimedia and
// is loaded on first use, so this interface is header-only and carries no Qt
// meta-object: the module needs nothing from the program that loads it.
//
// The engine (Qt's player, its picture's sink and its sound output) lives on a
// thread of its own: Qt's player opens a movie, probes its streams, stops and goes
// on the thread it lives on, and an opening may wait there for bytes that are
// still on their way. Every call below returns at once: it is handed to the
// engine's thread in order and carried out there. What the getters answer is
// what the engine last reported of the movie set last, and what the calls since
// then asked for (a play reads as playing from the call on); a report of a movie
// that was replaced since is dropped. The call-backs come on the GUI thread.
struct MoviePlayerCallbacks {
    // The movie played to its end.
    std::function<void()> ended;
    // The movie could not be opened or decoded.
    std::function<void(const QString& error)> failed;
    // The full-screen control of the player's own control bar was pressed.
    std::function<void()> fullscreenPressed;
    // The play control was pressed while the movie was not playing; without
    // this call-back the backend plays by itself.
    std::function<void()> playPressed;
    // The position control was moved to `ms`; without this call-back the backend moves the
    // movie itself.
    std::function<void(qint64 ms)> positionMoved;
    // The first picture of the movie set last reached the view (shown or not).
    std::function<void()> firstFrame;
    // The movie set last is open: hasPicture() tells whether it has pictures. May come again
    // (as its play begins).
    std::function<void()> opened;
};

class MoviePlayerBackend {
public:
    // Ends the engine's thread: the movie is unloaded there and the engine goes, within a
    // bound (a thread that does not end by then is left to the process's end).
    virtual ~MoviePlayerBackend() = default;
    // The picture with its control bar under it, made without a parent; whoever
    // shows it gives it one. The backend deletes it, wherever it lies then.
    virtual QWidget* view() = 0;
    // A movie by address (a local file, or a pipe that `keep` holds open); an empty address
    // unloads the movie, and the control bar then shows no length and no position. `keep`
    // stays alive on the engine's thread until the movie after it is set there.
    virtual void setSource(const QUrl& url, std::shared_ptr<void> keep = {}) = 0;
    // A movie read from `device`, which the engine holds until the movie after it is set.
    // Its reads may wait for their bytes (they run on the engine's threads). `name` is only
    // what the movie is called (its address).
    virtual void setSourceDevice(std::shared_ptr<QIODevice> device, const QUrl& name) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and goes back to the start of the movie.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // The movie loaded has pictures to show (a video track): false while it loads and for sound alone.
    virtual bool hasPicture() const = 0;
    // The movie set last is open and its tracks are known (from then until another is set).
    virtual bool hasMovie() const = 0;
    // Where the movie stands, in milliseconds from its start.
    virtual qint64 position() const = 0;
    // The movie's length in milliseconds as the engine knows it; 0 while it is not known.
    virtual qint64 duration() const = 0;
    // Moves the movie to `ms` milliseconds from its start.
    virtual void setPosition(qint64 ms) = 0;
    // The length the control bar shows for the movie set last, where the engine cannot know
    // it (a movie read in order while it downloads): > 0 that length, 0 none yet; < 0 (and
    // after every setSource) the engine's own.
    virtual void setShownLength(qint64 ms) = 0;
    // The full-screen control shows whether pressing it enters or leaves full screen.
    virtual void setFullscreenLook(bool fullscreen) = 0;
    // Whether the position control moves the movie (not while it downloads).
    virtual void setSeekable(bool seekable) = 0;
    // While kept, the control bar goes on showing the length and position it
    // shows now, whatever becomes of the movie (one that failed after it had
    // played); a movie set by setSource or setSourceDevice lets it go.
    virtual void setTimeKept(bool kept) = 0;
    // Whether the picture shows; hidden, it leaves black in its place and the control bar where it
    // is. The picture is drawn in the widget stack: what the player lays over it covers it.
    virtual void setPictureShown(bool shown) = 0;
};

// The module's entry points. The backend is made on the GUI thread (it starts the
// engine's thread and returns). Before it, from any thread, the module may load
// what the first backend would otherwise load while it is made (Qt's media plugin
// and the decoders' tables), so that making it holds the GUI thread briefly; that
// step makes no Qt object.
using CreateMoviePlayerBackend = MoviePlayerBackend* (*)(const MoviePlayerCallbacks& callbacks);
inline constexpr char kCreateMoviePlayerBackendSymbol[] = "quendra_createMoviePlayerBackend";
using PrepareMoviePlayerBackend = void (*)();
inline constexpr char kPrepareMoviePlayerBackendSymbol[] = "quendra_prepareMoviePlayerBackend";
