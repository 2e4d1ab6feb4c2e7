#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>

// The finished picture of a chart, kept between paints: a chart draws its figures once and
// later paints (an expose, a scroll of its container, a window moved over it) only copy the
// picture. It is drawn anew when its owner calls invalidate() (the data changed) or when the
// widget's size or pixel ratio changed.
class ChartPicture {
public:
    void invalidate() { m_pixmap = QPixmap(); }
    bool isValid() const { return !m_pixmap.isNull(); }

    // Paints the picture of `widget` onto `painter`, first drawing it with `draw(QPainter&)` on
    // a transparent ground when it is missing or out of date.
    template <typename Draw> void paint(QWidget& widget, QPainter& painter, Draw&& draw) {
        const qreal ratio = widget.devicePixelRatioF();
        const QSize pixels = widget.size() * ratio;
        if (pixels.isEmpty()) {
            return;
        }
        if (m_pixmap.isNull() || m_pixmap.size() != pixels || m_pixmap.devicePixelRatio() != ratio) {
            m_pixmap = QPixmap(pixels);
            m_pixmap.setDevicePixelRatio(ratio);
            m_pixmap.fill(Qt::transparent);
            QPainter picture(&m_pixmap);
            picture.setRenderHint(QPainter::TextAntialiasing);
            draw(picture);
        }
        painter.drawPixmap(QPointF(0, 0), m_pixmap);
    }

private:
    QPixmap m_pixmap;
};
