#include "widgets/charts/ChartPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

#include <cmath>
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

// One pass of a box blur of the given radius along rows (step 1) or columns (step = row length)
// of a coverage buffer, with the edges counted as empty.
void boxBlur(std::vector<quint8>& values, int count, int lines, int step, int lineStep, int radius) {
    std::vector<quint8> scratch(static_cast<size_t>(count));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        quint8* data = values.data() + size_t(l) * size_t(lineStep);
        int sum = 0;
        for (int i = 0; i < std::min(radius, count); ++i) {
            sum += data[size_t(i) * size_t(step)];
        }
        for (int i = 0; i < count; ++i) {
            if (i + radius < count) {
                sum += data[size_t(i + radius) * size_t(step)];
            }
            if (i - radius - 1 >= 0) {
                sum -= data[size_t(i - radius - 1) * size_t(step)];
            }
            scratch[size_t(i)] = quint8(sum / window);
        }
        for (int i = 0; i < count; ++i) {
            data[size_t(i) * size_t(step)] = scratch[size_t(i)];
        }
    }
}

} // namespace

namespace {

// The rectangle of pixels whose alpha is not 0 (empty when the image is fully transparent).
QRect coverage(const QImage& image) {
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(row[first]) == 0) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        int last = image.width() - 1;
        while (qAlpha(row[last]) == 0) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

namespace {

// The blurred coverage of `source` at half its resolution, in the shadow's colour, and the
// rectangle of source pixels it stands for (empty when the source shows nothing).
QImage halfShadow(const QImage& source, const QColor& colour, qreal blur, QRect* covered) {
    // Only what the layer shows and the blur's reach around it are worked on.
    const qreal sigma = blur * source.devicePixelRatio() / 2;
    const int reach = int(std::ceil(3 * sigma)) + 2;
    const QRect area = coverage(source).adjusted(-reach, -reach, reach, reach).intersected(source.rect());
    *covered = area;
    if (area.isEmpty()) {
        return {};
    }
    // The blur runs at half the resolution: a spread of several points hides the coarser grid, and a
    // quarter of the pixels keeps a chart's first frame short.
    const int w = (area.width() + 1) / 2;
    const int h = (area.height() + 1) / 2;
    std::vector<quint8> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const int y0 = area.top() + 2 * y;
        const auto* row0 = reinterpret_cast<const QRgb*>(source.constScanLine(y0));
        const auto* row1 =
            reinterpret_cast<const QRgb*>(source.constScanLine(std::min(y0 + 1, area.bottom())));
        for (int x = 0; x < w; ++x) {
            const int x0 = area.left() + 2 * x;
            const int x1 = std::min(x0 + 1, area.right());
            const int sum = qAlpha(row0[x0]) + qAlpha(row0[x1]) + qAlpha(row1[x0]) + qAlpha(row1[x1]);
            alpha[size_t(y) * size_t(w) + size_t(x)] = quint8(sum / 4);
        }
    }
    // Three box passes each way come close to a Gaussian of about half the blur as its spread.
    const qreal halfSigma = sigma / 2;
    const int r = std::max(1, qRound((std::sqrt(4 * halfSigma * halfSigma + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, w, h, 1, w, r);
        boxBlur(alpha, h, w, w, 1, r);
    }
    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha[size_t(y) * size_t(w) + size_t(x)] * colour.alpha() / 255;
            row[x] = qRgba(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
        }
    }
    return small;
}

} // namespace

QImage softShadow(const QImage& layer, const QColor& colour, qreal blur) {
    const QImage source = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    QRect area;
    const QImage small = halfShadow(source, colour, blur, &area);
    if (!small.isNull()) {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(area);
        painter.drawImage(QRect(area.topLeft(), small.size() * 2), small);
    }
    shadow.setDevicePixelRatio(source.devicePixelRatio());
    return shadow;
}

void paintSoftShadow(QPainter& painter, const QImage& layer, const QColor& colour, qreal blur,
                     QPointF offset) {
    const QImage source = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRect area;
    const QImage small = halfShadow(source, colour, blur, &area);
    if (small.isNull()) {
        return;
    }
    // Straight from the half-size picture onto the chart: no full-size copy of the shadow is made.
    const qreal ratio = source.devicePixelRatio();
    const PainterSaver saver(painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(offset);
    painter.setClipRect(QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio));
    painter.drawImage(QRectF(QPointF(area.topLeft()) / ratio, QSizeF(small.size() * 2) / ratio), small);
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
