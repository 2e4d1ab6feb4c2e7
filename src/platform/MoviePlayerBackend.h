#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QWidget;

// What the media module offers MoviePlayer. The module holds Qt Multimedia and
// is loaded on first use, so this interface is header-only and carries no Qt
// meta-object: the module needs nothing from the program that loads it.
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
    // The first picture of the movie set last reached the view (shown or not).
    std::function<void()> firstFrame;
    // The movie set last is open: hasPicture() tells whether it has pictures. May come again
    // (as its play begins).
    std::function<void()> opened;
};

class MoviePlayerBackend {
public:
    virtual ~MoviePlayerBackend() = default;
    // The picture with its control bar under it, made without a parent; whoever
    // shows it gives it one. The backend deletes it, wherever it lies then.
    virtual QWidget* view() = 0;
    // A movie by address (a local file here); an empty address unloads the movie,
    // and the control bar then shows no length and no position.
    virtual void setSource(const QUrl& url) = 0;
    // A movie read from `device`, which stays the caller's and must outlive its
    // use: until the next setSource or setSourceDevice returns. `name` is only
    // what the movie is called (its address).
    virtual void setSourceDevice(QIODevice* device, const QUrl& name) = 0;
    virtual void play() = 0;
    // Stops and goes back to the start of the movie.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // The movie loaded has pictures to show (a video track): false while it loads and for sound alone.
    virtual bool hasPicture() const = 0;
    // The movie set last is open and its tracks are known (from then until another is set).
    virtual bool hasMovie() const = 0;
    // Where the movie stands, in milliseconds from its start.
    virtual qint64 position() const = 0;
    // Moves the movie to `ms` milliseconds from its start.
    virtual void setPosition(qint64 ms) = 0;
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

// The module's entry points. The backend is made on the GUI thread. Before it,
// from any thread, the module may load what the first backend would otherwise
// load while it is made (Qt's media plugin and the decoders' tables), so that
// making it holds the GUI thread briefly; that step makes no Qt object.
using CreateMoviePlayerBackend = MoviePlayerBackend* (*)(const MoviePlayerCallbacks& callbacks);
inline constexpr char kCreateMoviePlayerBackendSymbol[] = "quendra_createMoviePlayerBackend";
using PrepareMoviePlayerBackend = void (*)();
inline constexpr char kPrepareMoviePlayerBackendSymbol[] = "quendra_prepareMoviePlayerBackend";
