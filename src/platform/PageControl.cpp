/*
 * Keeps one child label per page, rebuilt whenever the page count is set. Position and picture are
 * separate passes: a resize only moves the dots, a page change only repaints them.
 */
#include "platform/PageControl.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap defaultDot(bool current) {
    QPixmap dot(PageControl::kDotSize, PageControl::kDotSize);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(current ? QColor(Qt::white) : QColor(255, 255, 255, 100));
    painter.drawEllipse(QRectF(1, 1, PageControl::kDotSize - 2, PageControl::kDotSize - 2));
    return dot;
}

} // namespace

PageControl::PageControl(QWidget* parent) : QWidget(parent) {}

void PageControl::setNumberOfPages(int pages) {
    qDeleteAll(dotViews);
    dotViews.clear();
    for (int i = 0; i < qMax(0, pages); ++i) {
        auto* dot = new QLabel(this);
        dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        dot->setScaledContents(true);
        // A child added to an already visible parent stays hidden until shown.
        dot->show();
        dotViews.append(dot);
    }
    // Keeps the index valid when pages shrink: page 4 becomes 2 with three pages, and 0 with none.
    current = qBound(0, current, qMax(0, pages - 1));
    layoutDots();
    paintDefaultLook();
}

void PageControl::setCurrentPage(int page) {
    current = qBound(0, page, qMax(0, numberOfPages() - 1));
    paintDefaultLook();
}

void PageControl::resizeEvent(QResizeEvent*) {
    layoutDots();
}

void PageControl::layoutDots() {
    const int count = dotViews.size();
    // The row spans (count - 1) * 20 + 10 points: three dots take 50, so a width of 110 gives left
    // = 30.
    const int left = (width() - (count - 1) * kDotSpacing - kDotSize) / 2;
    const int top = (height() - kDotSize) / 2;
    for (int i = 0; i < count; ++i) {
        dotViews[i]->setGeometry(left + i * kDotSpacing, top, kDotSize, kDotSize);
    }
}

void PageControl::paintDefaultLook() {
    for (int i = 0; i < dotViews.size(); ++i) {
        dotViews[i]->setPixmap(defaultDot(i == current));
    }
}
