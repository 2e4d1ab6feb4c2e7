/*
 * Paints a centred row of dots, one per page, with the current page's dot in its own colour. The
 * setters store a count, a page or a colour and request a repaint, and paintEvent reads those
 * fields afresh.
 */
#include "sales/ChangeColorPageController.h"

#include <QPainter>

ChangeColorPageController::ChangeColorPageController(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a marker, not a control the user pages with
}

void ChangeColorPageController::setNumberOfPages(int pages) {
    pageCount = qMax(0, pages);
    update();
}

void ChangeColorPageController::setCurrentPage(int current) {
    // The clamp uses the count held at the time of the call, so set the count first. With 3 pages
    // a request for 5 becomes 2, and with none the page is 0.
    page = qBound(0, current, qMax(0, pageCount - 1));
    update();
}

void ChangeColorPageController::setCurrentPageIndicatorTintColor(const QColor& colour) {
    selected = colour;
    update();
}

void ChangeColorPageController::setPageIndicatorTintColor(const QColor& colour) {
    notSelected = colour;
    update();
}

QImage ChangeColorPageController::imageWithColorAndSize(const QColor& colour, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the circle need clearing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double radius = size.width() / 2.0;
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), radius, radius);
    return image;
}

void ChangeColorPageController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Three dots and two gaps take 3 * 8 + 2 * 8 = 40 points, so at width 100 the first dot starts
    // at x = 30.
    const int total = pageCount * kDot + qMax(0, pageCount - 1) * kSpacing;
    int x = (width() - total) / 2;
    const int y = (height() - kDot) / 2;
    for (int i = 0; i < pageCount; ++i) {
        painter.drawImage(QPoint(x, y),
                          imageWithColorAndSize(i == page ? selected : notSelected, QSize(kDot, kDot)));
        x += kDot + kSpacing;
    }
}
