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
