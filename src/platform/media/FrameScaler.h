#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrame>

#include <memory>

// Converts a video frame (a movie's, a camera's) into an RGB image of the size it is shown at,
// with libswscale from the frame's own layout: decoders' planar and semi-planar 4:2:0,
// a webcam's packed 4:2:2 (YUYV, UYVY), RGB in any byte order, grey, and a camera's JPEG
// (decoded, then reduced the same way). A frame shown smaller than its source is reduced with
// a filter that weighs every source pixel under it (a cubic B-spline four output pixels wide),
// so that detail finer than the screen's pixels turns grey instead of showing bands; a frame
// shown larger is enlarged bilinearly. A flat grey keeps its level at every size: each pixel's
// colour is reckoned exactly from its own chroma, whatever the width.
//
// One scaler keeps the library's context for the last frame size and layout, so it is used by
// one thread at a time.
class FrameScaler {
public:
    FrameScaler();
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // The frame as an RGB32 image of exactly `size` (device pixels), turned and mirrored as the
    // frame says; null for an invalid frame or an empty size.
    QImage scaled(const QVideoFrame& frame, const QSize& size);

    // The size the frame shows at when it is not reduced: its own, turned a quarter where it says so.
    static QSize shownSize(const QVideoFrame& frame);

    // Whether frames of this layout are converted here alone, without Qt's own conversion,
    // which wants the GUI thread: those may be converted on any thread.
    static bool convertsAnywhere(QVideoFrameFormat::PixelFormat format);

private:
    struct Context;
    std::unique_ptr<Context> context;
};
