/*
 * Both halves come from the same steps: the seam, computed in points, becomes one edge of two
 * polygons, and each polygon clips its own drawing of the whole source. Because the polygons share
 * the seam's points, the two images fit together when laid at the same position.
 */
#include "session/SplitImageIntoTwoParts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int kSeamPoints = 11;
constexpr double kSeamSwing = 51.2; // points either side of the middle
constexpr double kSeamStep = 76.8;  // points between seam points

QImage cut(const QImage& source, qreal scale, const QPolygonF& outline) {
    QImage half(qRound(SplitImageIntoTwoParts::kCanvasWidth * scale),
                qRound(SplitImageIntoTwoParts::kCanvasHeight * scale), QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    QPainter painter(&half);
    painter.scale(scale, scale);
    QPainterPath clip;
    clip.addPolygon(outline);
    clip.closeSubpath();
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), source);
    painter.end();
    // Set only after painting: on an image that already has a ratio the painter scales by it
    // itself, and the scale above would apply twice.
    half.setDevicePixelRatio(scale);
    return half;
}
} // namespace

QList<QPointF> SplitImageIntoTwoParts::seam() {
    QList<QPointF> points;
    for (int i = 0; i < kSeamPoints; ++i) {
        const double side = (i % 2 == 0) ? -1.0 : 1.0;
        // Ten steps of 76.8 points make 768, so the last point lies on the bottom edge of the
        // canvas.
        points.append(QPointF(kCanvasWidth / 2.0 + side * kSeamSwing, i * kSeamStep));
    }
    return points;
}

QList<QImage> SplitImageIntoTwoParts::splitImageIntoTwoParts(const QImage& source, qreal scale) {
    // The default of 0 takes the primary screen's ratio, or 1 without a screen.
    if (scale <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        scale = screen ? screen->devicePixelRatio() : 1.0;
    }
    const QList<QPointF> points = seam();

    QPolygonF left;
    left << QPointF(0, 0);
    for (const QPointF& point : points) {
        left << point;
    }
    left << QPointF(0, kCanvasHeight);

    QPolygonF right;
    right << QPointF(kCanvasWidth, 0);
    for (const QPointF& point : points) {
        right << point;
    }
    right << QPointF(kCanvasWidth, kCanvasHeight);

    return {cut(source, scale, left), cut(source, scale, right)};
}
