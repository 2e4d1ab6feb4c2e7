/*
 * Splits fills and image copies into successive bands of at most kLines lines; a height of 150
 * gives 64, 64 and 22.
 */
#include "platform/RasterBands.h"

void RasterBands::fillRect(QPainter& painter, const QRect& rect, const QBrush& brush) {
    for (int top = rect.top(); top <= rect.bottom(); top += kLines) {
        painter.fillRect(QRect(rect.left(), top, rect.width(), qMin(kLines, rect.bottom() - top + 1)), brush);
    }
}

void RasterBands::drawImage(QPainter& painter, const QPointF& topLeft, const QImage& image) {
    const qreal ratio = image.devicePixelRatio();
    for (int top = 0; top < image.height(); top += kLines) {
        const int lines = qMin(kLines, image.height() - top);
        const QRectF target(topLeft.x(), topLeft.y() + top / ratio, image.width() / ratio, lines / ratio);
        painter.drawImage(target, image, QRectF(0, top, image.width(), lines));
    }
}
