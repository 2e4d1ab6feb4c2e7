#pragma once

#include <QImage>
#include <QRect>
#include <QVideoFrame>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class FrameScaler;
class QVideoSink;

// The pictures of a video (a movie, the camera's preview) drawn by a plain
// widget: each frame that reaches its sink is fitted into the widget with its
// proportions kept, on black. The widget is painted in the widget stack like
// any other, so whatever the application lays over it (an alert, the busy
// layer, a popover, the next screen) covers it, and it goes when its parent is
// hidden. A video output in a window of its own would be stacked by the window
// system above everything the application draws.
//
// A frame that arrives while the picture shows is converted and reduced to its
// place on a thread of the picture's own (FrameScaler), and the GUI thread only
// copies the finished image into the window. A picture that is hidden or
// covered converts nothing: its newest frame is converted when it is painted
// again (on the GUI thread, once).
//
// Compiled into each media module that shows pictures; it has no meta-object of
// its own. Its sink is its child, or one given to it that lives on another thread
// (a player's engine); a test finds it by the picture's property "videoSink".
class VideoPicture final : public QWidget {
public:
    // With `feed`, the picture shows the frames of that sink, which stays its owner's and
    // must outlive the frames it sends here; without it, of a sink of its own.
    explicit VideoPicture(QWidget* parent = nullptr, QVideoSink* feed = nullptr);
    ~VideoPicture() override;

    QVideoSink* videoSink() const { return sink; }
    // Forgets the frame shown, and every frame still on its way from the source before (a
    // decoder's thread hands frames over through the event loop, so a frame of the movie before
    // may come after its source was replaced): black until the next one comes.
    void clear();
    // For a sink fed on another thread, where the source is replaced there: the frames the sink
    // sends from now on are of source `stamp` (0: of none to show). Any thread.
    void setFeeding(quint64 stamp) { feeding.store(stamp); }
    // Forgets the frame shown and takes only the frames of source `stamp` from now on (GUI thread).
    void expect(quint64 stamp);
    // Runs on the GUI thread for each frame of the present source that reaches the picture,
    // shown or not, after the picture has taken it.
    void setFrameArrived(std::function<void()> heard) { frameArrived = std::move(heard); }
    // The size in device pixels of the image the picture holds for its newest frame (for tests:
    // a picture that was resized holds it at its new size once converted).
    QSize imageSize() const { return shown.size(); }
    // Frames given to be converted so far, to the picture's thread or in a paint (for tests and benches).
    int conversions() const { return converted; }
    // Images the picture's thread has made so far (for tests: it makes none while no new frame comes).
    int threadConversions() const;

    // Where a picture of `source` size is drawn in `bounds`: as large as fits
    // with its proportions kept, centred; empty when either is empty.
    static QRect fitted(const QSize& source, const QRect& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Worker;

    void receive(const QVideoFrame& frame);
    void take(const QVideoFrame& frame);
    void forget();
    void arrived(const QImage& image, quint64 number);
    // Hands the newest frame to the worker, for the picture's present place.
    void convertAhead();
    // Visible and not wholly covered by an opaque widget: a paint would show it.
    bool onShow() const;
    // Where the newest frame (or, without one, the image shown) is drawn, and its size in device pixels.
    QRect place() const;
    QSize pixels(const QRect& place) const;

    QVideoSink* sink;
    std::function<void()> frameArrived;
    std::atomic<quint64> feeding{0};     // the source whose frames the sink sends now
    quint64 accepted = 0;                // the source whose frames are shown
    std::unique_ptr<FrameScaler> scaler; // the GUI thread's, for a paint that finds no image ready
    std::unique_ptr<Worker> worker;
    QVideoFrame frame;       // the newest frame; kept so that a new size converts it again
    quint64 frameNumber = 0; // counts the frames (and the clears) that reached the picture
    QImage shown;            // the newest image converted, and the frame it was made from
    quint64 shownNumber = 0;
    quint64 askedNumber = 0; // the newest frame given to the worker, and the size asked
    QSize askedSize;
    int converted = 0;
};
