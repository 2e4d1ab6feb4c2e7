#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class MovieArrival;
struct MovieFetched;
class MoviePlayerBackend;
class MovieStreamDevice;
class QLabel;
class QTimer;

// An embedded movie player: the picture, fitted to the view with its
// proportions kept on black, and its controls (play and pause, position, full
// screen) drawn inside the view under it. Qt Multimedia lives in a module of
// its own that is loaded the first time a player is made, not when the
// application starts. Where the module cannot be loaded, the view says so and a
// play ends at once with an error.
//
// The application has one engine (Qt's player with its picture) for all its
// movie players: Qt 6.4's player keeps memory of every player that was made and
// destroyed, so a screen that is opened again and again must not make a new
// one. The engine shows in the movie player made last; one made before it
// shows nothing and plays nothing from then on. The first player of a run
// comes without it: the module and Qt's media plugin load on a worker, and the
// engine is made and shown in the newest player once they are in. A movie set
// and played meanwhile plays then.
//
// While a movie is on its way the player says so: a spinner with "加载中..."
// in place of the picture from play() until the movie's first frame, a failure
// or a stop (a movie without pictures, sound alone, until it is open).
// Its owner may show the same while it finds out what to play.
// Qt's player now and then opens a movie, reports it playing and never brings
// a picture; a movie that plays with pictures to show but has shown none
// within firstFrameWait() is opened again from what it was opened from (its
// file, or the download it plays from: nothing is fetched again) and played,
// once for each play().
//
// Only movies on the network (http, https) and local files are opened; any
// other address is refused at once, with a notice in the view and an error on
// play. The engine (Qt's player) lives on a thread of its own: it opens, probes,
// stops and goes there, and nothing the player does on the GUI thread waits for
// it. A movie on the network is downloaded on a worker into the cache folder
// and handed to the engine as soon as its first boxes tell how it is read: the
// engine then reads the growing file where it asks, each read waiting for its
// bytes, so it opens as soon as the bytes it needs are in and never takes bytes
// still on their way for the movie's end; a fragmented MP4 is read in order,
// from a pipe, and plays to its end from it (the kept file is opened for a move
// or a play after its end); a movie whose size the server does not give plays
// once it is whole. A movie that lists pictures (its header says so,
// or the engine found a track of pictures) but that ends without showing one
// is never told as ended: one that played from its download plays once more
// from its whole file, and when that shows nothing either, or it was played
// from its whole file already (a local file, a movie that came whole before it
// opened, the kept copy), its failure is told. A copy already in the cache is
// checked with the server first (a conditional request): a
// replaced movie is downloaded again, an unchanged one plays from the cache,
// and when the server cannot be reached or answers with an error the copy
// plays. A download that fails or stalls ends the play with an error, and so
// does a local file that is not there. Each movie set reports its failure once,
// however many parts of the player notice it, and its end once; ▶ after its end
// plays it from its start. A movie that failed is unloaded
// (the controls show no length or position, but one that had played keeps its
// length and where it stopped) and the view says that it could not be loaded
// until the user acts: the play control or a tap on the view tries
// the same movie again.
//
// The picture is drawn in the widget stack, never in a window of its own:
// whatever the application shows over the player (an alert, the busy layer, a
// popover, the next screen) is drawn above it, and it goes with its screen.
//
// Full screen is the application's window: the picture and its controls cover
// the whole window until full screen is left again, by the control or by code.
// While the player is hidden (its screen hidden), so is its full-screen picture.
// An embedded player that is hidden downloads nothing: a download under way
// stops (nothing of it is kept), and play() starts it again.
class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    enum class FinishReason { PlaybackEnded, PlaybackError };
    Q_ENUM(FinishReason)

    explicit MoviePlayer(QWidget* parent = nullptr);
    ~MoviePlayer() override;

    // The movie to play; a new address stops the one before.
    void setContentUrl(const QUrl& url);
    QUrl contentUrl() const { return content; }
    // Plays from where the movie stands (its start after stop()).
    void play();
    // Stops and goes back to the start.
    void stop();
    bool isPlaying() const;
    // Where the movie stands, in milliseconds from its start.
    qint64 currentPlaybackTime() const;

    bool isFullscreen() const { return fullscreen; }
    void setFullscreen(bool on, bool animated = false);

    // False when the media module could not be loaded, while the first engine
    // of the run is being made, and after a newer player took the engine.
    bool hasEngine() const;
    // Shows or hides the loading state (see above).
    void setLoading(bool on);
    bool isLoading() const { return loading; }
    // The text shown in place of the picture (no module, a refused address, a
    // movie that failed); empty when none.
    QString notice() const;
    // The movie plays from a download that is still under way.
    bool isStreaming() const;

    // The largest movie that is downloaded, 64 MiB; a larger one fails. Tests
    // lower it; a value <= 0 restores it.
    static qint64 maxMovieBytes();
    static void setMaxMovieBytes(qint64 bytes);
    // How long a movie that plays may go without its first picture before it is
    // opened again (see above), 10 s; tests lower it; a value <= 0 restores it.
    static int firstFrameWait();
    static void setFirstFrameWait(int ms);

signals:
    void willEnterFullscreen();
    void didEnterFullscreen();
    void willExitFullscreen();
    void didExitFullscreen();
    void playbackFinished(MoviePlayer::FinishReason reason);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Fetch { None, Waiting, Streaming };
    friend struct MoviePlayerEngine;

    MoviePlayerBackend* engine() const;
    bool waitsForEngine() const;
    void attachEngine();
    void engineFramed();
    void engineOpened();
    bool pictureless() const;
    bool readInOrder() const;
    void engineStarted();
    void firstFrameLate();
    void showPicture();
    QWidget* surface() const;
    void release();
    void showNotice(const QString& text);
    bool showsNotice() const;
    void playPressed();
    void unloadFailed();
    void startFetch(const QUrl& url);
    void streamReady(const std::shared_ptr<MovieArrival>& from);
    void fetched(const MovieFetched& result);
    bool openStream();
    void dropStream();
    void closeStream();
    void openWholeAt(qint64 ms, bool playing);
    void playFromStart();
    void positionMoved(qint64 ms);
    void failLater(const QString& why);
    void fail(const QString& why);
    void backendEnded();
    void finishPlayback();
    void endPlayback();
    void backendFailed(const QString& error);

    QPointer<QLabel> noticeLabel; // no module, a refused address, or a movie that failed
    QUrl content;
    bool fullscreen = false;
    bool refused = false;     // the address is not one that is opened, or its file is missing
    bool failureTold = false; // the movie set last has reported its failure
    bool playWanted = false;  // play() came while the movie was not there yet
    Fetch fetch = Fetch::None;
    std::shared_ptr<MovieArrival> arrival;     // the download the player reads, while streaming
    std::shared_ptr<MovieStreamDevice> stream; // the engine holds it too, until it lets it go
    bool reopen = false;        // the stream was closed by a stop and is opened again by play()
    bool endPending = false;    // the player ended while the download was still under way
    bool sourcePending = false; // a movie was set before the engine was there
    bool framed = false;        // the movie set last has shown its first frame
    bool loading = false;
    QTimer* frameWatch = nullptr; // from the engine's play until the first frame
    bool reopened = false;        // opened again for want of a first frame since the last play()
    bool outOfSight = false;      // hidden, embedded: nothing of the movie is seen
    bool fetchLater = false;      // the movie's download waits for play(): it was stopped or not begun hidden
    bool picturesListed = false;  // the header of the movie downloaded last lists pictures
    bool wholeTried = false;      // the movie set last was opened from its whole file
    bool atEnd = false;           // the movie set last was told ended, and not played since
};
