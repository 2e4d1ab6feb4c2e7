#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

// Drawing in bands of lines. The raster engine hands any one fill or picture copy of more than
// about 96 lines to a pool of threads and waits for them: for the small pictures and panels of a
// screen, waking those threads (and, on a busy machine, waiting until they are scheduled) costs
// more than the work itself, and the GUI thread waits the whole time. Bands of kLines stay on the
// calling thread; the result is the same pixels.
namespace RasterBands {

inline constexpr int kLines = 64;

// Fills `rect` (the painter's units) with `brush`, band by band.
void fillRect(QPainter& painter, const QRect& rect, const QBrush& brush);

// Draws `image` with its top-left corner at `topLeft` (the painter's units; the image's device
// pixel ratio gives its size there), band by band of its pixel lines.
void drawImage(QPainter& painter, const QPointF& topLeft, const QImage& image);

// Calls `draw()` once per band of `area` (the painter's units), the painter clipped to the band, for
// a shape that would otherwise be filled in one go. A smoothed edge splits a line into pieces (up
// to three for a rounded panel, a dozen for a turned picture), so such a band has fewer lines:
// `lines` of them. The painter is restored after each band.
template <typename Draw> void clipped(QPainter& painter, const QRect& area, int lines, Draw&& draw) {
    for (int top = area.top(); top <= area.bottom(); top += lines) {
        painter.save();
        painter.setClipRect(QRect(area.left(), top, area.width(), qMin(lines, area.bottom() - top + 1)),
                            Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

} // namespace RasterBands
