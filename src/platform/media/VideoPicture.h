#pragma once

#include <QImage>
#include <QRect>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

// The pictures of a video (a movie, the camera's preview) drawn by a plain
// widget: each frame that reaches its sink is fitted into the widget with its
// proportions kept, on black. The widget is painted in the widget stack like
// any other, so whatever the application lays over it (an alert, the busy
// layer, a popover, the next screen) covers it, and it goes when its parent is
// hidden. A video output in a window of its own would be stacked by the window
// system above everything the application draws.
//
// A frame is converted to an image only when it is painted: a picture that is
// hidden or covered costs its frames' delivery and nothing more.
//
// Compiled into each media module that shows pictures; it has no meta-object of
// its own. Its sink is its child, so a test finds it with findChild<QVideoSink*>().
class VideoPicture final : public QWidget {
public:
    explicit VideoPicture(QWidget* parent = nullptr);

    QVideoSink* videoSink() const { return sink; }
    // Forgets the frame shown: black until the next one comes.
    void clear();
    // The frame shown as an image, fitted as it is drawn (null when there is none).
    QImage currentImage();

    // Where a picture of `source` size is drawn in `bounds`: as large as fits
    // with its proportions kept, centred; empty when either is empty.
    static QRect fitted(const QSize& source, const QRect& bounds);
    // The frame as an image in a format the painter draws fast (RGB32 for the
    // planar 4:2:0 frames that the decoders give), at a half or a quarter of its
    // size where it is shown at under that; null for an invalid frame.
    static QImage imageOf(const QVideoFrame& frame, const QSize& shownAt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take(const QVideoFrame& frame);

    QVideoSink* sink;
    QVideoFrame pending; // the newest frame, not converted yet
    QImage shown;        // the newest frame converted
};
