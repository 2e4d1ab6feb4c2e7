#include "platform/media/VideoPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>

namespace {

// Fixed-point factors (16 fractional bits) of one YCbCr to RGB matrix.
struct YuvMatrix {
    int y;  // luma scale
    int y0; // the luma of black
    int rv; // red from Cr
    int gu; // green from Cb
    int gv; // green from Cr
    int bu; // blue from Cb
};

constexpr int kOne = 1 << 16;

constexpr int fixed(double factor) {
    return int(factor * kOne + 0.5);
}

// The decoders mark most movies' colours; an unmarked one is taken as video
// range, in the standard of its size (high definition from 720 lines on).
YuvMatrix matrixOf(const QVideoFrameFormat& format) {
    const bool hd = format.frameHeight() >= 720;
    const QVideoFrameFormat::ColorSpace space = format.colorSpace();
    const bool bt709 = space == QVideoFrameFormat::ColorSpace_BT709 ||
                       space == QVideoFrameFormat::ColorSpace_BT2020 ||
                       (space == QVideoFrameFormat::ColorSpace_Undefined && hd);
    if (format.colorRange() == QVideoFrameFormat::ColorRange_Full) {
        return bt709 ? YuvMatrix{kOne, 0, fixed(1.5748), fixed(0.1873), fixed(0.4681), fixed(1.8556)}
                     : YuvMatrix{kOne, 0, fixed(1.402), fixed(0.3441), fixed(0.7141), fixed(1.772)};
    }
    return bt709 ? YuvMatrix{fixed(1.1644), 16, fixed(1.7927), fixed(0.2132), fixed(0.5329), fixed(2.1124)}
                 : YuvMatrix{fixed(1.1644), 16, fixed(1.5960), fixed(0.3918), fixed(0.8130), fixed(2.0172)};
}

inline uint clamped(int value) {
    return uint(std::clamp(value >> 16, 0, 255));
}

// A 4:2:0 frame: the full luma plane, and the two chroma planes at half size
// either apart (step 1) or interleaved in one plane (step 2).
struct Planes420 {
    const uchar* y;
    int yStride;
    const uchar* u;
    const uchar* v;
    int uvStride;
    int uvStep;
};

// A frame much larger than its place on the screen is converted at a half or a
// quarter of its size (each pixel from a 2 x 2 block of luma and the chroma
// beside it), so that neither the conversion nor the painter's scaling goes
// through pixels that are not shown.
QImage convert420(const Planes420& in, const QSize& size, int shrink, const YuvMatrix& m) {
    QImage out(size.width() / shrink, size.height() / shrink, QImage::Format_RGB32);
    if (out.isNull()) {
        return out;
    }
    for (int row = 0; row < out.height(); ++row) {
        const int top = row * shrink;
        const uchar* y = in.y + top * in.yStride;
        const uchar* below = shrink > 1 ? y + in.yStride : y;
        const uchar* u = in.u + (top / 2) * in.uvStride;
        const uchar* v = in.v + (top / 2) * in.uvStride;
        auto* rgb = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int col = 0; col < out.width(); ++col) {
            const int left = col * shrink;
            const int chroma = (left / 2) * in.uvStep;
            const int sample =
                shrink > 1 ? (y[left] + y[left + 1] + below[left] + below[left + 1] + 2) / 4 : y[left];
            const int luma = (sample - m.y0) * m.y;
            const int cb = int(u[chroma]) - 128;
            const int cr = int(v[chroma]) - 128;
            rgb[col] = 0xff000000u | clamped(luma + m.rv * cr) << 16 |
                       clamped(luma - m.gu * cb - m.gv * cr) << 8 | clamped(luma + m.bu * cb);
        }
    }
    return out;
}

// The planar 4:2:0 layouts the decoders and cameras give, converted here; other
// layouts (and turned or mirrored frames) go through Qt's own conversion.
QImage convertMapped(const QVideoFrame& frame, int shrink) {
    const QVideoFrameFormat format = frame.surfaceFormat();
    const QSize size = frame.size();
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    if (direct != QImage::Format_Invalid) {
        // A copy: the frame's memory goes back to the decoder once it is unmapped.
        const QImage view(frame.bits(0), size.width(), size.height(), frame.bytesPerLine(0), direct);
        return direct == QImage::Format_RGB32 ? view.copy() : view.convertToFormat(QImage::Format_RGB32);
    }
    switch (frame.pixelFormat()) {
    case QVideoFrameFormat::Format_YUV420P:
        return convert420(
            {frame.bits(0), frame.bytesPerLine(0), frame.bits(1), frame.bits(2), frame.bytesPerLine(1), 1},
            size, shrink, matrixOf(format));
    case QVideoFrameFormat::Format_YV12:
        return convert420(
            {frame.bits(0), frame.bytesPerLine(0), frame.bits(2), frame.bits(1), frame.bytesPerLine(1), 1},
            size, shrink, matrixOf(format));
    case QVideoFrameFormat::Format_NV12:
        return convert420({frame.bits(0), frame.bytesPerLine(0), frame.bits(1), frame.bits(1) + 1,
                           frame.bytesPerLine(1), 2},
                          size, shrink, matrixOf(format));
    case QVideoFrameFormat::Format_NV21:
        return convert420({frame.bits(0), frame.bytesPerLine(0), frame.bits(1) + 1, frame.bits(1),
                           frame.bytesPerLine(1), 2},
                          size, shrink, matrixOf(format));
    default:
        return {};
    }
}

} // namespace

VideoPicture::VideoPicture(QWidget* parent) : QWidget(parent), sink(new QVideoSink(this)) {
    setObjectName(QStringLiteral("videoPicture"));
    // Every pixel is painted (the picture and the black around it).
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The sink may be fed on a decoder's thread: the frame comes here through the event loop.
    QObject::connect(sink, &QVideoSink::videoFrameChanged, this,
                     [this](const QVideoFrame& frame) { take(frame); });
}

void VideoPicture::take(const QVideoFrame& frame) {
    if (!frame.isValid()) {
        clear(); // the player has no picture any more (stopped, unloaded)
        return;
    }
    pending = frame;
    update();
}

void VideoPicture::clear() {
    pending = QVideoFrame();
    shown = QImage();
    update();
}

QImage VideoPicture::currentImage() {
    if (pending.isValid()) {
        shown = imageOf(pending, fitted(pending.size(), rect()).size());
        pending = QVideoFrame(); // the decoder's buffer goes back at once
    }
    return shown;
}

QRect VideoPicture::fitted(const QSize& source, const QRect& bounds) {
    if (source.isEmpty() || bounds.isEmpty()) {
        return {};
    }
    const QSize size = source.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRect(bounds.x() + (bounds.width() - size.width()) / 2,
                 bounds.y() + (bounds.height() - size.height()) / 2, size.width(), size.height());
}

QImage VideoPicture::imageOf(const QVideoFrame& frame, const QSize& shownAt) {
    if (!frame.isValid()) {
        return {};
    }
    int shrink = 1;
    while (shrink < 4 && frame.width() >= 2 * shrink * shownAt.width() &&
           frame.height() >= 2 * shrink * shownAt.height()) {
        shrink *= 2;
    }
    const QVideoFrameFormat format = frame.surfaceFormat();
    const bool plain = frame.rotationAngle() == QVideoFrame::Rotation0 && !frame.mirrored() &&
                       !format.isMirrored() && format.scanLineDirection() == QVideoFrameFormat::TopToBottom;
    if (plain) {
        QVideoFrame mapped(frame);
        if (mapped.map(QVideoFrame::ReadOnly)) {
            QImage image = convertMapped(mapped, shrink);
            mapped.unmap();
            if (!image.isNull()) {
                return image;
            }
        }
    }
    return frame.toImage();
}

void VideoPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage image = currentImage();
    const QRect target = fitted(image.size(), rect());
    // Black around the picture (all of it without one), the picture over the rest.
    for (const QRect& band : QRegion(event->rect()).subtracted(QRegion(target))) {
        painter.fillRect(band, Qt::black);
    }
    if (!target.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
}
