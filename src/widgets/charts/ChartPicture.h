#pragma once

#include "platform/RasterBands.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <limits>

// The finished picture of a chart, kept between paints: a chart draws its figures once and
// later paints (an expose, a scroll of its container, a window moved over it) only copy the
// picture. It is drawn anew when its owner calls invalidate() (the data changed) or when the
// widget's size or pixel ratio changed.
//
// An invalidated picture keeps its memory and is cleared for the next drawing: a new image of a
// chart's size is mostly the cost of the system handing out fresh pages, which a moving needle or
// a reload would otherwise pay at every frame. A new one starts zeroed by the allocator.
class ChartPicture {
public:
    // Makes a premultiplied image fully transparent (all its bytes zero) with one memset on this
    // thread, where QImage::fill would hand a large image to the raster engine's pool of threads.
    static void clear(QImage& image) { std::memset(image.bits(), 0, size_t(image.sizeInBytes())); }

    // A new, fully transparent premultiplied image of `pixels`; null when memory is short. Its
    // memory comes zeroed from the allocator: a picture of a chart's size is mostly fresh pages from
    // the system, already zero, which clearing would only make the system hand out and fill at once.
    static QImage transparent(const QSize& pixels) {
        if (pixels.isEmpty() || pixels.width() > std::numeric_limits<int>::max() / 4) {
            return {};
        }
        const qsizetype lineBytes = qsizetype(pixels.width()) * 4;
        void* bytes = std::calloc(size_t(lineBytes), size_t(pixels.height()));
        if (!bytes) {
            return {};
        }
        return QImage(
            static_cast<uchar*>(bytes), pixels.width(), pixels.height(), lineBytes,
            QImage::Format_ARGB32_Premultiplied, [](void* memory) { std::free(memory); }, bytes);
    }

    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }

    // Paints the picture of `widget` onto `painter`, first drawing it with `draw(QPainter&)` on
    // a transparent ground when it is missing or out of date.
    template <typename Draw> void paint(QWidget& widget, QPainter& painter, Draw&& draw) {
        const qreal ratio = widget.devicePixelRatioF();
        const QSize pixels = widget.size() * ratio;
        if (pixels.isEmpty()) {
            return;
        }
        if (m_image.size() != pixels) {
            m_image = transparent(pixels);
            m_valid = false;
            m_blank = true;
            if (m_image.isNull()) {
                return; // out of memory: nothing is drawn rather than a crash
            }
        }
        if (m_image.devicePixelRatio() != ratio) {
            m_image.setDevicePixelRatio(ratio);
            m_valid = false;
        }
        if (!m_valid) {
            if (!m_blank) {
                clear(m_image);
            }
            m_blank = false;
            QPainter picture(&m_image);
            picture.setRenderHint(QPainter::TextAntialiasing);
            draw(picture);
            m_valid = true;
        }
        RasterBands::drawImage(painter, QPointF(0, 0), m_image);
    }

private:
    QImage m_image;
    bool m_valid = false;
    bool m_blank = false; // nothing drawn on m_image since it was made
};
