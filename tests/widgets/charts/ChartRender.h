#pragma once

#include <QImage>
#include <QWidget>

// Renders a widget onto white, as a screen behind a transparent chart would show it.
inline QImage renderOnWhite(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Without the window background that a parentless widget would paint first.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QRgb rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xffffff;
}

inline QRgb rgbOf(const QColor& colour) {
    return colour.rgb() & 0xffffff;
}

inline QRgb white() {
    return 0xffffff;
}

// Antialiased edges and shadows blend a little; close enough counts.
inline bool isNear(QRgb actual, const QColor& expected, int tolerance = 24) {
    return qAbs(qRed(actual) - expected.red()) <= tolerance &&
           qAbs(qGreen(actual) - expected.green()) <= tolerance &&
           qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Dark pixels of text (black or nearly so, not the grey of the grid).
inline bool isInk(QRgb pixel) {
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The smallest rectangle holding every ink pixel in the region (empty when there is none).
inline QRect inkBounds(const QImage& image, const QRect& region) {
    QRect bounds;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}
