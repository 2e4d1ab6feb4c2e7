#pragma once

#include <QImage>
#include <QList>
#include <QPointF>

// Cuts a picture into a left and a right half along a zig-zag seam down the
// middle of the landscape screen, for the guide's split-open exit.
class SplitImageIntoTwoParts {
public:
    static constexpr int kCanvasWidth = 1024; // points
    static constexpr int kCanvasHeight = 768; // points

    // Exactly two images, left half first. Each has the full canvas size at the
    // screen's scale and is transparent outside its half; the source is drawn at the origin.
    static QList<QImage> splitImageIntoTwoParts(const QImage& source, qreal scale = 0);

    // The eleven seam points, alternating between x = 460.8 and x = 563.2, top to bottom.
    static QList<QPointF> seam();
};
