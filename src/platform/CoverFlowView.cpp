#include "platform/CoverFlowView.h"

#include "platform/PageControl.h"
#include "platform/Pause.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kDragThreshold = 10;       // points a press moves before it is a swipe
constexpr double kSwipeOnFraction = 0.2; // of a page: a swipe this far goes on to the next page
constexpr double kOverscroll = 0.3;      // pages the row follows the finger past either end
constexpr double kSpacingFraction = 0.8; // of a page's width between two page centres
constexpr int kWheelNotch = 120;         // eighths of a degree

} // namespace

CoverFlowView::CoverFlowView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    scene = new QGraphicsScene(this);
    view = new QGraphicsView(scene, this);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->viewport()->setAutoFillBackground(false);
    view->viewport()->installEventFilter(this);
    view->setGeometry(rect());
    scene->setSceneRect(rect());
}

CoverFlowView::~CoverFlowView() {
    if (snap) {
        snap->stop();
    }
}

void CoverFlowView::setPageControl(PageControl* control) {
    dots = control;
    if (dots) {
        dots->setCurrentPage(current);
    }
}

void CoverFlowView::reloadData() {
    QList<QWidget*> pages;
    const int count = dataSource ? dataSource->numberOfPagesInFlowView(this) : 0;
    for (int i = 0; i < count; ++i) {
        pages.append(dataSource->flowViewPageAtIndex(this, i));
    }
    pageSize = dataSource ? dataSource->sizeForPageInFlowView(this) : QSize();
    // A page shown before and asked for again is taken out of its old holder, not deleted with it.
    for (QGraphicsProxyWidget* proxy : std::as_const(proxies)) {
        if (pages.contains(proxy->widget())) {
            proxy->setWidget(nullptr);
        }
        delete proxy;
    }
    proxies.clear();
    for (QWidget* page : std::as_const(pages)) {
        auto* proxy = new QGraphicsProxyWidget;
        if (page) {
            page->resize(pageSize);
            proxy->setWidget(page);
            page->show();
        }
        scene->addItem(proxy);
        proxies.append(proxy);
    }
    current = -1;
    if (snap) {
        snap->stop();
    }
    setPosition(0);
}

QWidget* CoverFlowView::pageView(int index) const {
    return index >= 0 && index < proxies.size() ? proxies[index]->widget() : nullptr;
}

QRectF CoverFlowView::pageFrame(int index) const {
    if (index < 0 || index >= proxies.size()) {
        return {};
    }
    QGraphicsProxyWidget* proxy = proxies[index];
    return proxy->sceneTransform().mapRect(QRectF(QPointF(0, 0), QSizeF(pageSize)));
}

void CoverFlowView::scrollToPage(int page, bool animated) {
    if (proxies.isEmpty()) {
        return;
    }
    settle(qBound(0, page, int(proxies.size()) - 1), animated);
}

QWidget* CoverFlowView::touchSurface() const {
    return view->viewport();
}

double CoverFlowView::pageSpacing() const {
    return pageSize.width() * kSpacingFraction;
}

void CoverFlowView::setPosition(double newPosition) {
    position = newPosition;
    layoutPages();
    // The dots follow the page nearest to the front while the row moves.
    const int nearest =
        proxies.isEmpty() ? 0 : qBound(0, int(std::lround(position)), int(proxies.size()) - 1);
    if (nearest != current) {
        current = nearest;
        if (dots) {
            dots->setCurrentPage(current);
        }
        emit currentPageChanged(current);
    }
}

// Each page stands by its distance d from the front (in pages): centred at
// d page spacings from the middle, turned away by up to kSideAngle, shrunk to
// kSideScale and faded to kSideOpacity once it is a whole page aside. The
// nearer page lies over the farther one.
void CoverFlowView::layoutPages() {
    const QPointF middle(width() / 2.0, height() / 2.0);
    const double w = pageSize.width();
    const double h = pageSize.height();
    for (int i = 0; i < proxies.size(); ++i) {
        const double d = i - position;
        const double side = qMin(1.0, std::abs(d));
        const double scale = 1.0 - (1.0 - kSideScale) * side;
        const double angle = -kSideAngle * qBound(-1.0, d, 1.0);
        QTransform turn;
        turn.rotate(angle, Qt::YAxis);
        const QTransform place = QTransform::fromTranslate(-w / 2, -h / 2) * turn *
                                 QTransform::fromScale(scale, scale) *
                                 QTransform::fromTranslate(middle.x() + d * pageSpacing(), middle.y());
        QGraphicsProxyWidget* proxy = proxies[i];
        proxy->setTransform(place);
        proxy->setOpacity(1.0 - (1.0 - kSideOpacity) * side);
        proxy->setZValue(-std::abs(d));
    }
}

void CoverFlowView::settle(double target, bool animated) {
    if (snap) {
        snap->stop();
        snap->deleteLater();
        snap = nullptr;
    }
    const int duration = animated ? Pause::ms(kSnapSeconds) : 0;
    if (duration <= 0 || qFuzzyCompare(target + 1, position + 1)) {
        setPosition(target);
        return;
    }
    snap = new QVariantAnimation(this);
    snap->setStartValue(position);
    snap->setEndValue(target);
    snap->setDuration(duration);
    snap->setEasingCurve(QEasingCurve::OutCubic);
    connect(snap, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toDouble()); });
    snap->start();
}

void CoverFlowView::resizeEvent(QResizeEvent*) {
    view->setGeometry(rect());
    scene->setSceneRect(rect());
    layoutPages();
}

// Presses go on to the pages (a tap stays a tap); once a press has moved
// sideways past the threshold it is a swipe, and the row takes it over.
bool CoverFlowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view->viewport() || proxies.isEmpty()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (snap) {
                snap->stop();
            }
            pressed = true;
            dragging = false;
            pressPoint = mouse->position();
            pressPosition = position;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed) {
            return false;
        }
        const double dx = mouse->position().x() - pressPoint.x();
        if (!dragging && std::abs(dx) < kDragThreshold) {
            return false;
        }
        if (!dragging) {
            // The page that took the press lets go of it: the rest of the gesture is the row's.
            if (QGraphicsItem* grabber = scene->mouseGrabberItem()) {
                grabber->ungrabMouse();
            }
        }
        dragging = true;
        const double last = proxies.size() - 1;
        setPosition(qBound(-kOverscroll, pressPosition - dx / pageSpacing(), last + kOverscroll));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressed) {
            return false;
        }
        pressed = false;
        if (!dragging) {
            // A press that stopped the row between two pages lets it settle again.
            if (!qFuzzyCompare(position + 1, std::round(position) + 1)) {
                settle(qBound(0, int(std::lround(position)), int(proxies.size()) - 1), true);
            }
            return false;
        }
        dragging = false;
        const int start = int(std::lround(pressPosition));
        const double moved = position - pressPosition;
        int target = start;
        if (moved > kSwipeOnFraction) {
            target = int(std::ceil(position - kSwipeOnFraction + 1e-9));
        } else if (moved < -kSwipeOnFraction) {
            target = int(std::floor(position + kSwipeOnFraction - 1e-9));
        }
        settle(qBound(0, target, int(proxies.size()) - 1), true);
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        wheelTurn += std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (std::abs(wheelTurn) >= kWheelNotch) {
            const int step = wheelTurn < 0 ? 1 : -1;
            wheelTurn = 0;
            const int from = snap ? int(std::lround(snap->endValue().toDouble())) : current;
            scrollToPage(from + step, true);
        }
        return true;
    }
    default:
        return false;
    }
}
