#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class MoviePlayerBackend;

// An embedded movie player: the picture, fitted to the view with its
// proportions kept on black, and its controls (play and pause, position, full
// screen) drawn inside the view under it. Qt Multimedia lives in a module of
// its own that is loaded the first time a player is made, not when the
// application starts. Where the module cannot be loaded, the view says so and a
// play ends at once with an error.
//
// A movie on the network (http or https) is fetched whole into the cache
// folder first and played from there; one already fetched is played at once.
// A fetch that fails or stalls ends the play with an error.
//
// Full screen is the application's window: the picture and its controls cover
// the whole window until full screen is left again, by the control or by code.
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

    // False when the media module could not be loaded.
    bool hasEngine() const { return backend != nullptr; }

signals:
    void willEnterFullscreen();
    void didEnterFullscreen();
    void willExitFullscreen();
    void didExitFullscreen();
    void playbackFinished(MoviePlayer::FinishReason reason);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* surface() const;

    std::unique_ptr<MoviePlayerBackend> backend;
    QPointer<QWidget> unavailable; // the notice shown without the module
    QUrl content;
    bool fullscreen = false;
    bool fetching = false;   // the movie is being fetched from the network
    bool playWanted = false; // play() came while the movie was still being fetched
};
