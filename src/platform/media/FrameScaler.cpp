#include "platform/media/FrameScaler.h"

#include <QTransform>
#include <QVideoFrameFormat>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

// How the library names a layout of Qt's; YV12 is 4:2:0 with its two chroma planes the other way round.
struct Layout {
    AVPixelFormat format;
    bool chromaSwapped;
};

std::optional<Layout> layoutOf(QVideoFrameFormat::PixelFormat format) {
    using F = QVideoFrameFormat;
    // Qt names the packed RGB layouts by their bytes in memory, as the library does.
    switch (format) {
    case F::Format_ARGB8888:
    case F::Format_ARGB8888_Premultiplied:
        return Layout{AV_PIX_FMT_ARGB, false};
    case F::Format_XRGB8888:
        return Layout{AV_PIX_FMT_0RGB, false};
    case F::Format_BGRA8888:
    case F::Format_BGRA8888_Premultiplied:
        return Layout{AV_PIX_FMT_BGRA, false};
    case F::Format_BGRX8888:
        return Layout{AV_PIX_FMT_BGR0, false};
    case F::Format_ABGR8888:
        return Layout{AV_PIX_FMT_ABGR, false};
    case F::Format_XBGR8888:
        return Layout{AV_PIX_FMT_0BGR, false};
    case F::Format_RGBA8888:
        return Layout{AV_PIX_FMT_RGBA, false};
    case F::Format_RGBX8888:
        return Layout{AV_PIX_FMT_RGB0, false};
    case F::Format_YUV420P:
        return Layout{AV_PIX_FMT_YUV420P, false};
    case F::Format_YV12:
        return Layout{AV_PIX_FMT_YUV420P, true};
    case F::Format_YUV422P:
        return Layout{AV_PIX_FMT_YUV422P, false};
    case F::Format_YUV420P10:
        return Layout{AV_PIX_FMT_YUV420P10LE, false};
    case F::Format_NV12:
        return Layout{AV_PIX_FMT_NV12, false};
    case F::Format_NV21:
        return Layout{AV_PIX_FMT_NV21, false};
    case F::Format_P010:
        return Layout{AV_PIX_FMT_P010LE, false};
    case F::Format_P016:
        return Layout{AV_PIX_FMT_P016LE, false};
    case F::Format_YUYV:
        return Layout{AV_PIX_FMT_YUYV422, false};
    case F::Format_UYVY:
        return Layout{AV_PIX_FMT_UYVY422, false};
    case F::Format_Y8:
        return Layout{AV_PIX_FMT_GRAY8, false};
    case F::Format_Y16:
        return Layout{AV_PIX_FMT_GRAY16LE, false};
    default:
        return std::nullopt;
    }
}

// The decoders mark most movies' colours; an unmarked one is taken as the standard of its
// size (high definition from 720 lines on).
int coefficientsOf(const QVideoFrameFormat& format) {
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT709:
        return SWS_CS_ITU709;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return SWS_CS_BT2020;
    case QVideoFrameFormat::ColorSpace_Undefined:
        return format.frameHeight() >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    default:
        return SWS_CS_ITU601;
    }
}

// An RGB32 image whose lines start on 64-byte boundaries, where the library writes fastest.
QImage alignedImage(const QSize& size) {
    const qsizetype stride = (qsizetype(size.width()) * 4 + 63) & ~qsizetype(63);
    void* bits = std::aligned_alloc(64, size_t(stride) * size_t(size.height()));
    if (!bits) {
        return {};
    }
    return QImage(static_cast<uchar*>(bits), size.width(), size.height(), stride, QImage::Format_RGB32,
                  std::free, bits);
}

bool quarterTurned(const QVideoFrame& frame) {
    return frame.rotationAngle() == QVideoFrame::Rotation90 ||
           frame.rotationAngle() == QVideoFrame::Rotation270;
}

// The image as the frame asks it to be shown: its lines bottom to top, turned, mirrored.
QImage turned(QImage image, const QVideoFrame& frame) {
    const QVideoFrameFormat format = frame.surfaceFormat();
    if (format.scanLineDirection() == QVideoFrameFormat::BottomToTop) {
        image = image.mirrored(false, true);
    }
    if (frame.rotationAngle() != QVideoFrame::Rotation0) {
        image = image.transformed(QTransform().rotate(int(frame.rotationAngle())));
    }
    if (frame.mirrored() || format.isMirrored()) {
        image = image.mirrored(true, false);
    }
    return image;
}

// A buffer whose lines start on 64-byte boundaries, where the library reads and writes fastest;
// its vector code may write up to that boundary past a line's last pixel.
struct AlignedPlanes {
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes{nullptr, std::free};
    QSize size;
    int stride = 0;

    // Three planes of one byte a pixel, made again only for another size.
    bool fit(const QSize& to) {
        if (bytes && to == size) {
            return true;
        }
        stride = (to.width() + 63) & ~63;
        bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(64, size_t(stride) * size_t(to.height()) * 3)));
        size = bytes ? to : QSize();
        return bool(bytes);
    }
    uint8_t* plane(int i) const { return bytes.get() + size_t(i) * size_t(stride) * size_t(size.height()); }
};

} // namespace

struct FrameScaler::Context {
    ~Context() {
        sws_freeContext(sws);
        sws_freeContext(pack);
    }

    // The library's contexts from `from` in `format` to `to` in RGB32, made again only when one of
    // them changes.
    bool get(const QSize& from, AVPixelFormat format, const QSize& to, int coefficients, bool fullRange) {
        if (sws && from == madeFrom && format == madeFormat && to == madeTo &&
            coefficients == madeCoefficients && fullRange == madeFullRange) {
            return true;
        }
        sws_freeContext(sws);
        sws_freeContext(pack);
        sws = pack = nullptr;
        madeFrom = from;
        madeFormat = format;
        madeTo = to;
        madeCoefficients = coefficients;
        madeFullRange = fullRange;
        // Reduced: a cubic B-spline (B = 1, C = 0) as wide as four output pixels, whose weights
        // cover every source pixel and fall smoothly, so that detail too fine for the screen
        // averages out; an area filter, one output pixel wide, leaves bands where the detail's
        // period is near it. Enlarged: bilinear.
        const bool reduced = to.width() < from.width() || to.height() < from.height();
        double bspline[2] = {1.0, 0.0};
        const int filter = reduced ? SWS_BICUBIC : SWS_BILINEAR;
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
        if (layout && (layout->flags & AV_PIX_FMT_FLAG_RGB)) {
            // RGB to RGB keeps its levels on the library's common road.
            sws = sws_getContext(from.width(), from.height(), format, to.width(), to.height(),
                                 AV_PIX_FMT_RGB32, filter, nullptr, nullptr, reduced ? bspline : nullptr);
        } else {
            // YUV (and grey) to RGB. The library's packed RGB output, at even widths, turns the
            // colour through tables of rounded steps from chroma of half the width (odd widths take
            // its exact road): 75 % white (luma 180) comes out 188 to 190 in place of 191 and a ramp
            // two levels dark, at some widths and not at others, accurate rounding or not. Its
            // planar RGB output reckons each pixel from full-width chroma with the exact matrix, in
            // vector code (a 1080p frame reduced to full screen costs 1.1 to 1.4 times the packed
            // road's table, where the exact packed road costs three times); the planes are then
            // packed, a copy without arithmetic. The same levels at every size.
            sws = sws_getContext(from.width(), from.height(), format, to.width(), to.height(),
                                 AV_PIX_FMT_GBRP, filter | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr,
                                 nullptr, reduced ? bspline : nullptr);
            pack = sws_getContext(to.width(), to.height(), AV_PIX_FMT_GBRP, to.width(), to.height(),
                                  AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
            if (!pack || !planar.fit(to)) {
                sws_freeContext(sws);
                sws = nullptr;
            }
        }
        if (sws) {
            // The library answers -1 for layouts without a colour matrix (RGB), which is fine.
            sws_setColorspaceDetails(sws, sws_getCoefficients(coefficients), fullRange ? 1 : 0,
                                     sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        }
        return sws != nullptr;
    }

    QImage scale(const uint8_t* const planes[4], const int strides[4], const QSize& from,
                 AVPixelFormat format, const QSize& to, int coefficients, bool fullRange) {
        QImage out = get(from, format, to, coefficients, fullRange) ? alignedImage(to) : QImage();
        if (out.isNull()) {
            return {};
        }
        uint8_t* const target[4] = {out.bits(), nullptr, nullptr, nullptr};
        const int targetStrides[4] = {int(out.bytesPerLine()), 0, 0, 0};
        if (!pack) {
            if (sws_scale(sws, planes, strides, 0, from.height(), target, targetStrides) != to.height()) {
                return {};
            }
            return out;
        }
        // The library names planar RGB's planes green, blue, red.
        uint8_t* const gbr[4] = {planar.plane(0), planar.plane(1), planar.plane(2), nullptr};
        const int gbrStrides[4] = {planar.stride, planar.stride, planar.stride, 0};
        if (sws_scale(sws, planes, strides, 0, from.height(), gbr, gbrStrides) != to.height() ||
            sws_scale(pack, gbr, gbrStrides, 0, to.height(), target, targetStrides) != to.height()) {
            return {};
        }
        return out;
    }

    // An image already decoded (a camera's JPEG, Qt's own conversion) reduced the same way.
    QImage scaleImage(const QImage& image, const QSize& to) {
        if (image.isNull()) {
            return {};
        }
        const QImage rgb =
            image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
        const uint8_t* const planes[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
        const int strides[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
        return scale(planes, strides, rgb.size(), AV_PIX_FMT_RGB32, to, SWS_CS_DEFAULT, true);
    }

    SwsContext* sws = nullptr;  // the source to RGB32, or for YUV to planar RGB
    SwsContext* pack = nullptr; // planar RGB to RGB32, for YUV
    AlignedPlanes planar;
    QSize madeFrom;
    AVPixelFormat madeFormat = AV_PIX_FMT_NONE;
    QSize madeTo;
    int madeCoefficients = -1;
    bool madeFullRange = false;
};

FrameScaler::FrameScaler() : context(std::make_unique<Context>()) {}

FrameScaler::~FrameScaler() = default;

QSize FrameScaler::shownSize(const QVideoFrame& frame) {
    return quarterTurned(frame) ? frame.size().transposed() : frame.size();
}

bool FrameScaler::convertsAnywhere(QVideoFrameFormat::PixelFormat format) {
    return format == QVideoFrameFormat::Format_Jpeg || layoutOf(format).has_value();
}

QImage FrameScaler::scaled(const QVideoFrame& frame, const QSize& size) {
    if (!frame.isValid() || size.isEmpty()) {
        return {};
    }
    const std::optional<Layout> layout = layoutOf(frame.pixelFormat());
    if (!layout && frame.pixelFormat() != QVideoFrameFormat::Format_Jpeg) {
        // Qt's own conversion, already turned as the frame says, for layouts the library does
        // not know (textures of other platforms, rare 4:2:0 variants).
        return context->scaleImage(frame.toImage(), size);
    }
    // Turned a quarter, the frame is reduced to the size before the turn.
    const QSize unturned = quarterTurned(frame) ? size.transposed() : size;
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    QImage image;
    if (!layout) {
        // A webcam's compressed frame: decoded whole, then reduced.
        image = context->scaleImage(QImage::fromData(mapped.bits(0), int(mapped.mappedBytes(0)), "JPG"),
                                    unturned);
    } else {
        const uint8_t* planes[4] = {};
        int strides[4] = {};
        for (int plane = 0; plane < mapped.planeCount() && plane < 4; ++plane) {
            planes[plane] = mapped.bits(plane);
            strides[plane] = mapped.bytesPerLine(plane);
        }
        if (layout->chromaSwapped) {
            std::swap(planes[1], planes[2]);
            std::swap(strides[1], strides[2]);
        }
        const QVideoFrameFormat format = frame.surfaceFormat();
        image =
            context->scale(planes, strides, frame.size(), layout->format, unturned, coefficientsOf(format),
                           format.colorRange() == QVideoFrameFormat::ColorRange_Full);
    }
    mapped.unmap();
    return image.isNull() ? image : turned(image, frame);
}
