#include "widgets/charts/ChartPaint.h"

#include "widgets/charts/ChartPicture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace ChartPaint {

QColor grey() {
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

QPen pen(const QColor& colour, qreal width, bool dashed) {
    QPen result(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (dashed) {
        // Dash lengths of a QPen count in line widths.
        result.setDashPattern({2 / width, 3 / width});
    }
    return result;
}

void line(QPainter& painter, const QPen& pen, QPointF from, QPointF to) {
    const PainterSaver saver(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

void polyline(QPainter& painter, const QPen& pen, std::initializer_list<QPointF> points) {
    const PainterSaver saver(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    const QPolygonF polygon(points);
    painter.drawPolyline(polygon);
}

void frontFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double height = c.base - c.top;
    painter.fillRect(QRectF(c.x, std::min(c.top, c.base), c.width, std::abs(height)), colour);
}

void sideFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double right = c.x + c.width;
    const QPolygonF polygon{QPointF(right, c.top), QPointF(right + c.depth, c.top - c.depth),
                            QPointF(right + c.depth, c.base - c.depth), QPointF(right, c.base)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(polygon);
}

void topFace(QPainter& painter, const Column& c, const QColor& colour) {
    const double y = c.top <= c.base ? c.top : c.base;
    const QPolygonF polygon{QPointF(c.x, y), QPointF(c.x + c.depth, y - c.depth),
                            QPointF(c.x + c.width + c.depth, y - c.depth), QPointF(c.x + c.width, y)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(polygon);
}

namespace {

// A box average of 2 * radius + 1 values, with the edges counted as empty: a multiply and a shift
// instead of a division per value (exact for every sum of up to window * 255).
struct BoxAverage {
    explicit BoxAverage(int radius) : scale(((1u << 24) + 2u * radius) / (2u * radius + 1)) {}
    quint8 operator()(int sum) const { return quint8((quint32(sum) * scale) >> 24); }
    quint32 scale;
};

// One pass of a box blur of the given radius along every row of a w x h coverage buffer. `row`
// is scratch space: fresh memory costs a page fault every 4 KB, so the passes share theirs.
void blurRows(std::vector<quint8>& values, int w, int h, int radius, std::vector<quint8>& row) {
    const BoxAverage average(radius);
    row.resize(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        quint8* data = values.data() + size_t(y) * size_t(w);
        std::copy(data, data + w, row.begin());
        int sum = 0;
        for (int i = 0; i < std::min(radius, w); ++i) {
            sum += row[size_t(i)];
        }
        for (int i = 0; i < w; ++i) {
            if (i + radius < w) {
                sum += row[size_t(i + radius)];
            }
            if (i - radius - 1 >= 0) {
                sum -= row[size_t(i - radius - 1)];
            }
            data[i] = average(sum);
        }
    }
}

// The same along every column, row by row: one running sum per column, so that memory is read in
// the order it lies in. `source` and `sums` are scratch space.
void blurColumns(std::vector<quint8>& values, int w, int h, int radius, std::vector<quint8>& source,
                 std::vector<int>& sums) {
    const BoxAverage average(radius);
    source = values;
    sums.assign(static_cast<size_t>(w), 0);
    auto line = [&](int y) { return source.data() + size_t(y) * size_t(w); };
    for (int y = 0; y < std::min(radius, h); ++y) {
        const quint8* in = line(y);
        for (int x = 0; x < w; ++x) {
            sums[size_t(x)] += in[x];
        }
    }
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) {
            const quint8* in = line(y + radius);
            for (int x = 0; x < w; ++x) {
                sums[size_t(x)] += in[x];
            }
        }
        if (y - radius - 1 >= 0) {
            const quint8* out = line(y - radius - 1);
            for (int x = 0; x < w; ++x) {
                sums[size_t(x)] -= out[x];
            }
        }
        quint8* target = values.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            target[x] = average(sums[size_t(x)]);
        }
    }
}

// The rectangle of pixels whose alpha is not 0 (empty when the image is fully transparent).
QRect coverage(const QImage& image) {
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    const int width = image.width();
    const auto empty = [](QRgb pixel) { return qAlpha(pixel) == 0; };
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const QRgb* end = row + width;
        const QRgb* first = std::find_if_not(row, end, empty);
        if (first == end) {
            continue;
        }
        const QRgb* last = end - 1;
        while (empty(*last)) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, int(first - row));
        right = std::max(right, int(last - row));
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The blurred coverage of `cover` in the shadow's colour, at the cover's own resolution, and the
// rectangle of cover pixels it stands for (empty when the cover shows nothing).
QImage blurredShadow(const QImage& cover, const QColor& colour, qreal blur, QRect* covered) {
    // Only what the cover shows and the blur's reach around it are worked on.
    const qreal sigma = blur * cover.devicePixelRatio() / 2;
    const int reach = int(std::ceil(3 * sigma)) + 2;
    const QRect area = coverage(cover).adjusted(-reach, -reach, reach, reach).intersected(cover.rect());
    *covered = area;
    if (area.isEmpty()) {
        return {};
    }
    const int w = area.width();
    const int h = area.height();
    std::vector<quint8> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(cover.constScanLine(area.top() + y)) + area.left();
        quint8* values = alpha.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            values[x] = quint8(qAlpha(row[x]));
        }
    }
    // Three box passes each way come close to a Gaussian of the given spread.
    const int r = std::max(1, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    std::vector<quint8> line;
    std::vector<quint8> copy;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(alpha, w, h, r, line);
        blurColumns(alpha, w, h, r, copy, sums);
    }
    // One premultiplied pixel for each of the 256 coverage values.
    std::array<QRgb, 256> shades{};
    const int red = colour.red();
    const int green = colour.green();
    const int blue = colour.blue();
    const int opacity = colour.alpha();
    for (int value = 0; value < 256; ++value) {
        const int a = value * opacity / 255;
        shades[size_t(value)] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const quint8* values = alpha.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            row[x] = shades[values[x]];
        }
    }
    return shadow;
}

} // namespace

void paintSoftShadow(QPainter& painter, const QSizeF& size, const QColor& colour, qreal blur, QPointF offset,
                     const std::function<void(QPainter&)>& draw) {
    // What casts the shadow is drawn at half the device's resolution: a blur of several points
    // hides the coarser grid, and a quarter of the pixels keeps a chart's first frame short.
    const qreal coverRatio = painter.device()->devicePixelRatioF() / 2;
    QImage cover = ChartPicture::transparent((size * coverRatio).toSize().expandedTo(QSize(1, 1)));
    if (cover.isNull()) {
        return; // out of memory: the chart goes without its shadow
    }
    {
        // Scaled by hand: a painter leaves a pixel ratio under 1 out.
        QPainter on(&cover);
        on.scale(coverRatio, coverRatio);
        draw(on);
    }
    cover.setDevicePixelRatio(coverRatio);
    QRect area;
    const QImage shadow = blurredShadow(cover, colour, blur, &area);
    if (shadow.isNull()) {
        return;
    }
    // Straight from the cover's resolution onto the chart: no full-size copy of the shadow is made.
    const QRectF target(QPointF(area.topLeft()) / coverRatio, QSizeF(area.size()) / coverRatio);
    const PainterSaver saver(painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(offset);
    painter.setClipRect(target);
    painter.drawImage(target, shadow);
}

QStringList wrappedLines(const QFont& font, const QString& text, const QSizeF& box) {
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(font);
    // n lines take n line spacings less one leading.
    const int fitting = std::max(1, int((box.height() + metrics.leading()) / metrics.lineSpacing()));

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        starts.append(line.textStart());
    }
    layout.endLayout();
    starts.append(int(text.size()));

    QStringList lines;
    const int shown = std::min(fitting, int(starts.size()) - 1);
    for (int i = 0; i < shown; ++i) {
        lines.append(text.mid(starts.at(i), starts.at(i + 1) - starts.at(i)).trimmed());
    }
    if (shown < int(starts.size()) - 1) {
        lines.last() =
            metrics.elidedText(text.mid(starts.at(shown - 1)).trimmed(), Qt::ElideRight, box.width());
    }
    return lines;
}

void textInRect(QPainter& painter, const QRectF& rect, int alignment, const QString& text, bool wrap) {
    if (text.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const QStringList lines = wrap ? wrappedLines(painter.font(), text, rect.size())
                                   : QStringList{metrics.elidedText(text, Qt::ElideRight, rect.width())};
    const double block = lines.size() * metrics.lineSpacing() - metrics.leading();
    double top = rect.center().y() - block / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(rect.x(), top, rect.width(), metrics.height()),
                         alignment | Qt::AlignTop | Qt::TextDontClip, line);
        top += metrics.lineSpacing();
    }
}

} // namespace ChartPaint
