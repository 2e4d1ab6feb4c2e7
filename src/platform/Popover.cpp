#include "platform/Popover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr char kPopoverName[] = "quendraPopover";
constexpr int kRadius = 8; // points
} // namespace

Popover::Popover(QWidget* contentWidget) : content(contentWidget) {
    setObjectName(QLatin1String(kPopoverName));
    setAttribute(Qt::WA_TranslucentBackground);
    content->setParent(this);
}

void Popover::setContentSize(const QSize& size) {
    innerSize = size;
}

void Popover::setTintColor(const QColor& color) {
    tint = color;
    update();
}

Popover* Popover::presentedIn(QWidget* view) {
    if (!view) {
        return nullptr;
    }
    const auto popovers = view->window()->findChildren<Popover*>(QLatin1String(kPopoverName));
    for (Popover* popover : popovers) {
        if (popover->presented) {
            return popover;
        }
    }
    return nullptr;
}

QRect Popover::panelRect() const {
    QRect panel = rect();
    switch (edge) {
    case ArrowOnLeft:
        panel.setLeft(kArrowSize);
        break;
    case ArrowOnRight:
        panel.setRight(width() - 1 - kArrowSize);
        break;
    case ArrowOnTop:
        panel.setTop(kArrowSize);
        break;
    case ArrowOnBottom:
        panel.setBottom(height() - 1 - kArrowSize);
        break;
    }
    return panel;
}

void Popover::presentFromWidget(QWidget* anchor, ArrowEdge arrowEdge) {
    if (!anchor) {
        return;
    }
    edge = arrowEdge;
    anchorWidget = anchor;
    setParent(anchor->window());
    placeNextTo(anchor);
    const QRect panel = panelRect();
    content->setGeometry(panel.adjusted(kBorder, kBorder, -kBorder, -kBorder));
    presented = true;
    show();
    raise();
    qApp->installEventFilter(this);
}

void Popover::placeNextTo(QWidget* anchor) {
    QWidget* host = parentWidget();
    const QRect target(anchor->mapTo(host, QPoint(0, 0)), anchor->size());
    const bool horizontal = edge == ArrowOnLeft || edge == ArrowOnRight;
    const QSize panelSize = innerSize + QSize(2 * kBorder, 2 * kBorder);
    const QSize total = panelSize + (horizontal ? QSize(kArrowSize, 0) : QSize(0, kArrowSize));

    QPoint origin;
    switch (edge) {
    case ArrowOnRight:
        origin = QPoint(target.left() - total.width(), target.center().y() - total.height() / 2);
        break;
    case ArrowOnLeft:
        origin = QPoint(target.right() + 1, target.center().y() - total.height() / 2);
        break;
    case ArrowOnBottom:
        origin = QPoint(target.center().x() - total.width() / 2, target.top() - total.height());
        break;
    case ArrowOnTop:
        origin = QPoint(target.center().x() - total.width() / 2, target.bottom() + 1);
        break;
    }
    // Keep the panel inside the window; the arrow keeps pointing at the anchor.
    if (horizontal) {
        origin.setY(qBound(0, origin.y(), qMax(0, host->height() - total.height())));
        arrowOffset = target.center().y() - origin.y();
    } else {
        origin.setX(qBound(0, origin.x(), qMax(0, host->width() - total.width())));
        arrowOffset = target.center().x() - origin.x();
    }
    const int along = horizontal ? total.height() : total.width();
    arrowOffset = qBound(kRadius + kArrowSize, arrowOffset, along - kRadius - kArrowSize);
    setGeometry(QRect(origin, total));
}

void Popover::dismiss() {
    if (!presented) {
        return;
    }
    presented = false;
    qApp->removeEventFilter(this);
    hide();
    emit dismissed();
    deleteLater();
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    // The anchor may still be moving (a form sliding back as editing ends): the
    // popover follows it, so that its arrow keeps pointing at the anchor.
    if (presented && event->type() == QEvent::Move && anchorWidget && watched->isWidgetType() &&
        (watched == anchorWidget || static_cast<QWidget*>(watched)->isAncestorOf(anchorWidget))) {
        placeNextTo(anchorWidget);
        content->setGeometry(panelRect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
        update();
    }
    if (presented && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint inside = mapFromGlobal(press->globalPosition().toPoint());
        if (widget->window() == window() && !panelRect().contains(inside) && widget != this &&
            !isAncestorOf(widget)) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(panelRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(panel, kRadius, kRadius);
    QPolygonF arrow;
    const double a = kArrowSize;
    switch (edge) {
    case ArrowOnRight:
        arrow << QPointF(panel.right() - 1, arrowOffset - a) << QPointF(width(), arrowOffset)
              << QPointF(panel.right() - 1, arrowOffset + a);
        break;
    case ArrowOnLeft:
        arrow << QPointF(panel.left() + 1, arrowOffset - a) << QPointF(0, arrowOffset)
              << QPointF(panel.left() + 1, arrowOffset + a);
        break;
    case ArrowOnBottom:
        arrow << QPointF(arrowOffset - a, panel.bottom() - 1) << QPointF(arrowOffset, height())
              << QPointF(arrowOffset + a, panel.bottom() - 1);
        break;
    case ArrowOnTop:
        arrow << QPointF(arrowOffset - a, panel.top() + 1) << QPointF(arrowOffset, 0)
              << QPointF(arrowOffset + a, panel.top() + 1);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    path = path.united(arrowPath);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(path);
}
