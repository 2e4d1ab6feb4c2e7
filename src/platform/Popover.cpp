#include "platform/Popover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTouchEvent>

#include <algorithm>

namespace {
constexpr char kPopoverName[] = "quendraPopover";
constexpr int kRadius = 8; // points

// A finger that closed a popover has done its work: the rest of its touch (the
// moves and the lift that reach the widget under it) is eaten here, so that the
// map under the finger neither pans nor takes a tap. It lives apart from the
// popover, which is gone before the finger lifts.
class TouchSwallow : public QObject {
public:
    static void eatRestOfTouch() {
        static QPointer<TouchSwallow> swallow;
        if (!swallow) {
            swallow = new TouchSwallow(qApp);
        }
        if (!swallow->eating) {
            swallow->eating = true;
            qApp->installEventFilter(swallow);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::TouchBegin: // a new touch is the user's next action
            stop();
            return false;
        case QEvent::TouchUpdate:
            if (watched->isWidgetType()) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (watched->isWidgetType()) {
                stop();
                event->accept();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
    void stop() {
        eating = false;
        qApp->removeEventFilter(this);
    }
    bool eating = false;
};

} // namespace

Popover::Popover(QWidget* contentWidget) : content(contentWidget) {
    setObjectName(QLatin1String(kPopoverName));
    setAttribute(Qt::WA_TranslucentBackground);
    content->setParent(this);
    // The content lies on its own light ground: rows and labels written in dark
    // text stay readable on a dark tint. A content that chose its ground keeps it.
    if (!content->palette().isBrushSet(QPalette::Active, QPalette::Window)) {
        QPalette light = content->palette();
        light.setColor(QPalette::Window, Qt::white);
        content->setPalette(light);
    }
    content->setAutoFillBackground(true);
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

Popover* Popover::holding(QWidget* view) {
    for (QWidget* w = view; w; w = w->parentWidget()) {
        if (auto* popover = qobject_cast<Popover*>(w)) {
            return popover->presented ? popover : nullptr;
        }
    }
    return nullptr;
}

void Popover::adoptSheet(QWidget* opener, QWidget* sheet) {
    Popover* popover = holding(opener);
    if (!popover || !sheet) {
        return;
    }
    popover->sheets.removeIf([](const QPointer<QWidget>& s) { return s.isNull(); });
    popover->sheets.append(sheet);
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
    preferredEdge = arrowEdge;
    anchorWidget = anchor;
    disconnect(anchorGone);
    anchorGone = connect(anchor, &QObject::destroyed, this, [this] { closeAndDelete(false); });
    // A picker opened from another popover's content belongs to that popover.
    adoptSheet(anchor, this);
    setParent(anchor->window());
    placeNextTo(anchor);
    const QRect panel = panelRect();
    content->setGeometry(panel.adjusted(kBorder, kBorder, -kBorder, -kBorder));
    presented = true;
    show();
    raise();
    qApp->installEventFilter(this);
}

namespace {

bool isHorizontal(Popover::ArrowEdge edge) {
    return edge == Popover::ArrowOnLeft || edge == Popover::ArrowOnRight;
}

Popover::ArrowEdge opposite(Popover::ArrowEdge edge) {
    switch (edge) {
    case Popover::ArrowOnLeft:
        return Popover::ArrowOnRight;
    case Popover::ArrowOnRight:
        return Popover::ArrowOnLeft;
    case Popover::ArrowOnTop:
        return Popover::ArrowOnBottom;
    case Popover::ArrowOnBottom:
        break;
    }
    return Popover::ArrowOnTop;
}

// The frame beside the anchor on the side `edge` gives, slid along the arrow's
// edge to stay inside the window, and whether it fits there with its arrow on
// the anchor.
bool placeBeside(const QSize& window, const QRect& target, const QSize& content, Popover::ArrowEdge edge,
                 Popover::Placement* placement) {
    const bool horizontal = isHorizontal(edge);
    const QSize panelSize = content + QSize(2 * Popover::kBorder, 2 * Popover::kBorder);
    const QSize total =
        panelSize + (horizontal ? QSize(Popover::kArrowSize, 0) : QSize(0, Popover::kArrowSize));
    QPoint origin;
    switch (edge) {
    case Popover::ArrowOnRight:
        origin = QPoint(target.left() - total.width(), target.center().y() - total.height() / 2);
        break;
    case Popover::ArrowOnLeft:
        origin = QPoint(target.right() + 1, target.center().y() - total.height() / 2);
        break;
    case Popover::ArrowOnBottom:
        origin = QPoint(target.center().x() - total.width() / 2, target.top() - total.height());
        break;
    case Popover::ArrowOnTop:
        origin = QPoint(target.center().x() - total.width() / 2, target.bottom() + 1);
        break;
    }
    const int along = horizontal ? total.height() : total.width();
    const int anchorAlong = horizontal ? target.center().y() : target.center().x();
    if (horizontal) {
        origin.setY(qBound(0, origin.y(), qMax(0, window.height() - total.height())));
    } else {
        origin.setX(qBound(0, origin.x(), qMax(0, window.width() - total.width())));
    }
    const int wanted = anchorAlong - (horizontal ? origin.y() : origin.x());
    const int lowest = kRadius + Popover::kArrowSize;
    placement->frame = QRect(origin, total);
    placement->edge = edge;
    placement->arrowOffset = qBound(lowest, wanted, qMax(lowest, along - lowest));
    return QRect(QPoint(0, 0), window).contains(placement->frame) && placement->arrowOffset == wanted;
}

} // namespace

Popover::Placement Popover::place(const QSize& window, const QRect& anchor, const QSize& contentSize,
                                  ArrowEdge preferred) {
    // The preferred side, the side across from it, then the two sides at right
    // angles to it, the roomier first.
    QList<ArrowEdge> order{preferred, opposite(preferred)};
    if (isHorizontal(preferred)) {
        const bool moreBelow = window.height() - anchor.bottom() > anchor.top();
        order << (moreBelow ? ArrowOnTop : ArrowOnBottom) << (moreBelow ? ArrowOnBottom : ArrowOnTop);
    } else {
        const bool moreRight = window.width() - anchor.right() > anchor.left();
        order << (moreRight ? ArrowOnLeft : ArrowOnRight) << (moreRight ? ArrowOnRight : ArrowOnLeft);
    }
    Placement placement;
    for (ArrowEdge edge : order) {
        if (placeBeside(window, anchor, contentSize, edge, &placement)) {
            return placement;
        }
    }
    // Nowhere beside the anchor: on the preferred side, pushed inside the
    // window; the arrow points as near the anchor as it can.
    placeBeside(window, anchor, contentSize, preferred, &placement);
    QRect frame = placement.frame;
    frame.moveLeft(qBound(0, frame.left(), qMax(0, window.width() - frame.width())));
    frame.moveTop(qBound(0, frame.top(), qMax(0, window.height() - frame.height())));
    placement.frame = frame;
    return placement;
}

void Popover::placeNextTo(QWidget* anchor) {
    QWidget* host = parentWidget();
    const QRect target(anchor->mapTo(host, QPoint(0, 0)), anchor->size());
    const Placement placement = place(host->size(), target, innerSize, preferredEdge);
    edge = placement.edge;
    arrowOffset = placement.arrowOffset;
    setGeometry(placement.frame);
}

void Popover::dismiss() {
    closeAndDelete(true);
}

void Popover::closeAndDelete(bool tell) {
    if (!presented) {
        return;
    }
    presented = false;
    disconnect(anchorGone);
    qApp->removeEventFilter(this);
    hide();
    // What the popover opened goes with it; their answers have nobody left to act on.
    for (const QPointer<QWidget>& sheet : std::as_const(sheets)) {
        if (auto* inner = qobject_cast<Popover*>(sheet.data())) {
            inner->dismiss();
        } else if (sheet) {
            sheet->hide();
            sheet->deleteLater();
        }
    }
    sheets.clear();
    if (tell) {
        emit dismissed();
    }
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
    // A finger on a view that takes touch itself (a map) never becomes a mouse press: it closes the
    // popover the same way.
    const bool touch = event->type() == QEvent::TouchBegin;
    if (presented && (event->type() == QEvent::MouseButtonPress || touch) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QList<QEventPoint>& points = static_cast<QPointerEvent*>(event)->points();
        if (points.isEmpty()) {
            return QWidget::eventFilter(watched, event);
        }
        const QPoint inside = mapFromGlobal(points.first().globalPosition().toPoint());
        const bool onSheet =
            std::any_of(sheets.cbegin(), sheets.cend(), [widget](const QPointer<QWidget>& s) {
                return s && (s == widget || s->isAncestorOf(widget));
            });
        if (widget->window() == window() && !panelRect().contains(inside) && widget != this &&
            !isAncestorOf(widget) && !onSheet) {
            dismiss();
            if (touch) {
                event->accept();
                TouchSwallow::eatRestOfTouch();
            }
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
