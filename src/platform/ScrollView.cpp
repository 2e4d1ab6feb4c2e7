#include "platform/ScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr double kWheelStep = 40.0; // points per wheel notch
constexpr int kSettleMs = 400;      // spring back after a release beyond an edge

} // namespace

// Buttons inside a scroll view (a section header, the halves of a two-record
// row) take the mouse press, so the view itself would never see a drag that
// starts on them. This filter lets such a drag move the view: the press goes to
// the button as usual and is also fed to the view's scrolling; once the view is
// being dragged the button's press is cancelled (released outside it, so it does
// not click) and the rest of the drag belongs to the view. A tap still clicks.
class ScrollView::DragThroughButtons : public QObject {
public:
    static void install() {
        static DragThroughButtons* filter = nullptr;
        if (!filter && qApp) {
            filter = new DragThroughButtons(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (cancelling) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            auto* press = static_cast<QMouseEvent*>(event);
            if (!button || press->button() != Qt::LeftButton || !button->isEnabled()) {
                return false;
            }
            ScrollView* view = nullptr;
            for (QWidget* w = button->parentWidget(); w && !view; w = w->parentWidget()) {
                view = qobject_cast<ScrollView*>(w);
            }
            if (!view) {
                return false;
            }
            tracked = button;
            scroll = view;
            cancelled = false;
            view->feedScrollers(QScroller::InputPress, press->globalPosition().toPoint(), press->timestamp());
            return false;
        }
        case QEvent::MouseMove: {
            if (watched != tracked || !scroll) {
                return false;
            }
            auto* move = static_cast<QMouseEvent*>(event);
            scroll->feedScrollers(QScroller::InputMove, move->globalPosition().toPoint(), move->timestamp());
            if (!cancelled && scroll && scroll->isDragging()) {
                cancelled = true;
                const QPointF outside(-1e6, -1e6);
                QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton,
                                    Qt::NoButton, move->modifiers());
                cancelling = true;
                QCoreApplication::sendEvent(tracked, &release);
                cancelling = false;
            }
            return cancelled;
        }
        case QEvent::MouseButtonRelease: {
            if (watched != tracked) {
                return false;
            }
            auto* release = static_cast<QMouseEvent*>(event);
            const bool swallow = cancelled;
            if (scroll) {
                scroll->feedScrollers(QScroller::InputRelease, release->globalPosition().toPoint(),
                                      release->timestamp());
            }
            tracked = nullptr;
            scroll = nullptr;
            cancelled = false;
            return swallow;
        }
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
    QPointer<QObject> tracked;
    QPointer<ScrollView> scroll;
    bool cancelled = false;
    bool cancelling = false;
};

ScrollView::ScrollView(QWidget* parent) : QWidget(parent) {
    DragThroughButtons::install();
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    scroller = QScroller::scroller(this);
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    // A pull of the content past its edge moves it half as far as the finger,
    // and at most half the view's height.
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.5);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollTime, 0.4);
    scroller->setScrollerProperties(properties);

    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Dragging && !dragging) {
            dragging = true;
            dragSeen = true;
            emit willBeginDragging();
        } else if (state != QScroller::Dragging && dragging) {
            dragging = false;
            emit didEndDragging(state == QScroller::Scrolling);
            if (!isWithinRange(offset)) {
                settle();
            }
        }
        if (state == QScroller::Inactive && !dragging && dragSeen) {
            emit didEndDecelerating();
        }
    });
}

ScrollView::~ScrollView() {
    stopAnimations(false);
    if (insetAnimation) {
        insetAnimation->disconnect(this);
        insetAnimation->stop();
    }
    // The content subviews are deleted with the widget after this; stop listening first.
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    }
}

bool ScrollView::isDecelerating() const {
    return scroller->state() == QScroller::Scrolling;
}

void ScrollView::setAlwaysBounceVertical(bool on) {
    bounceVertical = on;
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(on ? QScrollerProperties::OvershootAlwaysOn
                                                      : QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
}

QRectF ScrollView::offsetRange() const {
    const double minX = -inset.left();
    const double minY = -inset.top();
    const double maxX = std::max(minX, extent.width() + inset.right() - width());
    const double maxY = std::max(minY, extent.height() + inset.bottom() - height());
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QRectF ScrollView::visibleContentRect() const {
    return QRectF(offset, QSizeF(width(), height()));
}

void ScrollView::applyOffset(const QPointF& point) {
    if (point == offset) {
        return;
    }
    offset = point;
    layoutContent();
    emit didScroll();
}

bool ScrollView::isWithinRange(const QPointF& point) const {
    const QRectF range = offsetRange();
    return point.x() >= range.left() && point.x() <= range.right() && point.y() >= range.top() &&
           point.y() <= range.bottom();
}

void ScrollView::settle() {
    // Content released beyond an edge springs back to it. The edge is looked up
    // on every step, so an inset that opens meanwhile (a refresh header) is where
    // the content comes to rest.
    if (scroller->state() != QScroller::Inactive) {
        // Stopping makes the scroller jump to its own resting place; the content stays where it was let go.
        ignoreScroller = true;
        scroller->stop();
        ignoreScroller = false;
    }
    stopAnimations();
    auto* animation = new QVariantAnimation(this);
    offsetAnimation = animation;
    const QPointF from = offset;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kSettleMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    auto clamped = [this] {
        const QRectF range = offsetRange();
        return QPointF(std::clamp(offset.x(), range.left(), range.right()),
                       std::clamp(offset.y(), range.top(), range.bottom()));
    };
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, clamped](const QVariant& value) {
        const double t = value.toDouble();
        const QPointF target = clamped();
        applyOffset(from * (1.0 - t) + target * t);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, clamped] {
        applyOffset(clamped());
        if (offsetAnimation == animation) {
            offsetAnimation = nullptr;
        }
        animation->deleteLater();
    });
    animation->start();
}

void ScrollView::stopAnimations(bool runDone) {
    if (offsetAnimation) {
        offsetAnimation->disconnect(this);
        offsetAnimation->stop();
        offsetAnimation->deleteLater();
        offsetAnimation = nullptr;
    }
    // A move cut short still reports its end, where the content now is.
    const std::function<void()> done = std::exchange(offsetDone, {});
    if (runDone && done) {
        done();
    }
}

void ScrollView::setContentOffset(const QPointF& point) {
    stopAnimations();
    if (scroller->state() == QScroller::Scrolling) {
        scroller->stop();
    }
    applyOffset(point);
}

void ScrollView::setContentOffsetAnimated(const QPointF& point, double seconds, QEasingCurve curve,
                                          std::function<void()> done) {
    setContentOffset(offset); // stops what moves the content now
    auto* animation = new QVariantAnimation(this);
    offsetAnimation = animation;
    offsetDone = std::move(done);
    animation->setStartValue(offset);
    animation->setEndValue(point);
    animation->setDuration(std::max(1, int(seconds * 1000)));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyOffset(value.toPointF()); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, point] {
        applyOffset(point);
        offsetAnimation = nullptr;
        animation->deleteLater();
        const std::function<void()> finished = std::exchange(offsetDone, {});
        if (finished) {
            finished();
        }
    });
    animation->start();
}

void ScrollView::setContentSize(const QSizeF& contentSize) {
    if (contentSize == extent) {
        return;
    }
    const QSizeF old = extent;
    extent = contentSize;
    if (scroller->state() != QScroller::Inactive) {
        scroller->resendPrepareEvent();
    } else if (!offsetAnimation && (extent.height() < old.height() || extent.width() < old.width())) {
        // Content that shrank under a view scrolled far down (a section folded
        // away, a shorter list) would leave it showing empty space; it comes back
        // to the content's new end.
        const QRectF range = offsetRange();
        const QPointF settled(offset.x() > range.right() ? range.right() : offset.x(),
                              offset.y() > range.bottom() ? range.bottom() : offset.y());
        applyOffset(settled);
    }
    layoutContent();
    emit contentSizeChanged(extent);
}

void ScrollView::setContentInset(const QMarginsF& margins) {
    const QMarginsF old = inset;
    inset = margins;
    if (scroller->state() != QScroller::Inactive) {
        // A bounce in progress settles at the new edges.
        scroller->resendPrepareEvent();
        return;
    }
    if (offsetAnimation) {
        return;
    }
    // An edge whose inset shrank pulls a content resting beyond it back to the edge.
    QPointF settled = offset;
    const QRectF range = offsetRange();
    if (margins.top() < old.top() && settled.y() < range.top()) {
        settled.setY(range.top());
    }
    if (margins.bottom() < old.bottom() && settled.y() > range.bottom()) {
        settled.setY(range.bottom());
    }
    applyOffset(settled);
}

void ScrollView::setContentInsetAnimated(const QMarginsF& margins, double seconds, QEasingCurve curve,
                                         std::function<void()> done) {
    if (insetAnimation) {
        insetAnimation->disconnect(this);
        insetAnimation->stop();
        insetAnimation->deleteLater();
        insetAnimation = nullptr;
    }
    // A change cut short by this one still reports its end.
    if (const std::function<void()> previous = std::exchange(insetDone, {})) {
        previous();
    }
    auto* animation = new QVariantAnimation(this);
    insetAnimation = animation;
    insetDone = std::move(done);
    const QMarginsF from = inset;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(std::max(1, int(seconds * 1000)));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, margins](const QVariant& value) {
        const double t = value.toDouble();
        setContentInset(from * (1.0 - t) + margins * t);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, margins] {
        setContentInset(margins);
        insetAnimation = nullptr;
        animation->deleteLater();
        const std::function<void()> finished = std::exchange(insetDone, {});
        if (finished) {
            finished();
        }
    });
    animation->start();
}

void ScrollView::addContentSubview(QWidget* view, const QRectF& frame) {
    view->setParent(this);
    frames.insert(view, frame);
    connect(view, &QObject::destroyed, this, [this, view] { frames.remove(view); });
    view->setGeometry(frame.translated(-offset).toRect());
    view->show();
}

void ScrollView::setContentFrame(QWidget* view, const QRectF& frame) {
    if (!frames.contains(view)) {
        return;
    }
    frames[view] = frame;
    view->setGeometry(frame.translated(-offset).toRect());
}

QRectF ScrollView::contentFrame(QWidget* view) const {
    return frames.value(view);
}

void ScrollView::removeContentSubview(QWidget* view) {
    // A view taken out may still be deleted with this widget (a later deleteLater); by then the
    // frames are gone, so it is no longer listened to.
    if (frames.remove(view)) {
        disconnect(view, &QObject::destroyed, this, nullptr);
    }
}

void ScrollView::placeContentSubviews() {
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        it.key()->setGeometry(it.value().translated(-offset).toRect());
    }
}

void ScrollView::layoutContent() {
    placeContentSubviews();
}

void ScrollView::tapped(const QPointF&) {}

void ScrollView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

bool ScrollView::event(QEvent* event) {
    if (event->type() == QEvent::ScrollPrepare) {
        auto* prepare = static_cast<QScrollPrepareEvent*>(event);
        stopAnimations();
        prepare->setViewportSize(QSizeF(width(), height()));
        prepare->setContentPosRange(offsetRange());
        prepare->setContentPos(offset);
        prepare->accept();
        return true;
    }
    if (event->type() == QEvent::Scroll) {
        auto* scroll = static_cast<QScrollEvent*>(event);
        if (ignoreScroller) {
            return true;
        }
        applyOffset(scroll->contentPos() + scroll->overshootDistance());
        return true;
    }
    return QWidget::event(event);
}

Qt::Orientations ScrollView::scrollableAxes() const {
    const QRectF range = offsetRange();
    Qt::Orientations axes;
    if (range.width() > 0) {
        axes |= Qt::Horizontal;
    }
    if (range.height() > 0 || bounceVertical) {
        axes |= Qt::Vertical;
    }
    return axes;
}

void ScrollView::feedScrollers(int input, const QPoint& globalPos, quint64 timestamp) {
    if (input == QScroller::InputPress) {
        // A drag moves this view, and a scroll view around it only when that one
        // scrolls along an axis the views inside cannot: a table inside a
        // sideways-scrolling pane pans both ways, a list inside a list moves alone.
        fed.clear();
        Qt::Orientations taken;
        for (QWidget* w = this; w; w = w->parentWidget()) {
            auto* view = qobject_cast<ScrollView*>(w);
            if (!view) {
                continue;
            }
            const Qt::Orientations axes = view->scrollableAxes();
            if (view == this || (axes & ~taken)) {
                fed.append(view);
                taken |= axes;
            }
        }
    }
    for (const QPointer<ScrollView>& view : std::as_const(fed)) {
        if (view) {
            QScroller::scroller(view)->handleInput(QScroller::Input(input), view->mapFromGlobal(globalPos),
                                                   qint64(timestamp));
        }
    }
}

void ScrollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool wasMoving = scroller->state() == QScroller::Scrolling || offsetAnimation;
    pressed = true;
    dragSeen = wasMoving; // a touch that stops moving content is no tap
    pressPos = event->globalPosition().toPoint();
    feedScrollers(QScroller::InputPress, pressPos, event->timestamp());
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    feedScrollers(QScroller::InputMove, event->globalPosition().toPoint(), event->timestamp());
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed = false;
    feedScrollers(QScroller::InputRelease, event->globalPosition().toPoint(), event->timestamp());
    const bool tap = !dragSeen && !dragging;
    dragSeen = false;
    event->accept();
    if (tap) {
        tapped(mapFromGlobal(event->globalPosition()) + offset);
    }
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    QPointF delta = event->pixelDelta();
    if (delta.isNull()) {
        delta = QPointF(event->angleDelta()) / 120.0 * kWheelStep;
    }
    const QRectF range = offsetRange();
    QPointF target = offset - delta;
    target.setX(std::clamp(target.x(), range.left(), range.right()));
    target.setY(std::clamp(target.y(), range.top(), range.bottom()));
    if (target == offset) {
        event->ignore(); // the scroll view around this one may take it
        return;
    }
    setContentOffset(target);
    event->accept();
}
