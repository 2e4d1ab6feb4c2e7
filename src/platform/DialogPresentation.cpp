/*
 * Moves views into and out of place by animating their geometry, frames them with rounded masks
 * and borders, and runs a stack of screens under a title bar. The framed and closing variants all
 * go through showDialogView(), which lets one named slide at a time drive a view. NavigationStack
 * animates positions with slides of its own and watches its screens through an event filter, so a
 * screen that is reparented elsewhere drops out of the stack. Views that are closed or popped end
 * in removeView(), which detaches them at once and deletes them later.
 */
#include "platform/DialogPresentation.h"

#include "platform/Pause.h"
#include "platform/ViewTags.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegion>
#include <QVariant>

#include <cmath>

namespace {

// Object name given to the slides of showDialogView(), by which the next call finds and stops
// them. The slides of NavigationStack carry no name and are left alone.
constexpr char kDialogAnimation[] = "Dialog";
// Dynamic property on the view that points to its CornerClip, so a second roundCorners() call
// reuses the clip.
constexpr char kCornerClip[] = "quendraCornerClip";
constexpr double kPushSeconds = 0.35; // a push or pop of the navigation stack

// Keeps a rounded mask on a view while it changes size.
class CornerClip : public QObject {
public:
    // The view is also the QObject parent, so the clip is deleted with it and the raw target
    // pointer needs no guard.
    CornerClip(QWidget* view, int radius) : QObject(view), target(view), cornerRadius(radius) {
        view->installEventFilter(this);
        apply();
    }

    void setRadius(int radius) {
        cornerRadius = radius;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt does not scale a mask with its widget; without a new one after each resize, a grown
        // view would stay cut to its old outline.
        if (watched == target && event->type() == QEvent::Resize) {
            apply();
        }
        // False lets the event go on to the view; the clip only listens.
        return false;
    }

private:
    void apply() {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target->size())), cornerRadius, cornerRadius);
        target->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QWidget* target;
    int cornerRadius;
};

constexpr char kMapBorder[] = "quendraMapBorder";

// The map framing's border: drawn over the screen's own children along its
// rounded edge, letting every touch through.
class MapBorder : public QWidget {
public:
    explicit MapBorder(QWidget* view) : QWidget(view) {
        setObjectName(QString::fromLatin1(kMapBorder));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The filter sits on the parent because its resizes and new children decide where the
        // border must lie.
        view->installEventFilter(this);
        setGeometry(view->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize) {
                setGeometry(parentWidget()->rect());
            } else if (event->type() == QEvent::ChildAdded) {
                // A new child is stacked above its siblings and would cover the border, so the
                // border goes back on top.
                raise();
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor edge(Qt::black);
        edge.setAlphaF(0.4f);
        QPen pen(edge, MapFraming::kBorderWidth);
        painter.setPen(pen);
        // The pen is centred on the path, so the path moves in by half its width: 5 points give an
        // inset of 2.5, and the outer edge of the stroke meets the widget's edge instead of being
        // cut off.
        const double inset = MapFraming::kBorderWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                MapFraming::kCornerRadius, MapFraming::kCornerRadius);
    }
};

} // namespace

void presentOverMap(QWidget* view, QWidget* host, double seconds, double widthScale) {
    if (!view || !host) {
        return;
    }
    // Both sides are rounded to whole points: a height of 768 gives 691.2, so 691. The view takes
    // this size before the slide starts, so the slide changes only its position.
    const QSize size(int(std::lround(view->width() * widthScale)),
                     int(std::lround(view->height() * MapFraming::kHeightScale)));
    view->setParent(host);
    view->setGeometry(MapFraming::kX, MapFraming::kHiddenY, size.width(), size.height());
    roundCorners(view, MapFraming::kCornerRadius);
    // A view presented again keeps the border it has; a second one would darken the edge, as the
    // black is translucent.
    if (!hasMapFraming(view)) {
        new MapBorder(view);
    }
    // setParent() hides a widget, so it has to be shown again before it can be seen sliding.
    view->show();
    view->raise();
    showDialogView(view, QRect(QPoint(0, 0), size), MapFraming::kX, MapFraming::kShownY, seconds);
}

void dismissBelowMap(QWidget* view, double seconds) {
    if (view) {
        showDialogView(view, QRect(QPoint(0, 0), view->size()), MapFraming::kX, MapFraming::kHiddenY,
                       seconds);
    }
}

bool hasMapFraming(const QWidget* view) {
    // Looks at direct children only, so a framed view nested deeper does not make its container
    // count as framed.
    return view && view->findChild<QWidget*>(QString::fromLatin1(kMapBorder), Qt::FindDirectChildrenOnly);
}

void showDialogView(QWidget* view, const QRect& rect, int x, int y, double seconds,
                    std::function<void()> done) {
    if (!view) {
        return;
    }
    for (auto* running :
         view->findChildren<QPropertyAnimation*>(kDialogAnimation, Qt::FindDirectChildrenOnly)) {
        // Stopping comes first because deleteLater() alone would let the old slide go on moving
        // the view until the event loop runs.
        running->stop();
        running->deleteLater();
    }
    const QRect target(x, y, rect.width(), rect.height());
    const int duration = Pause::ms(seconds);
    // At zero duration `done` runs before this function returns. With closeToCorner() the view is
    // then already detached, so a caller should not count on its parent afterwards.
    if (duration <= 0) {
        view->setGeometry(target);
        if (done) {
            done();
        }
        return;
    }
    auto* slide = new QPropertyAnimation(view, "geometry", view);
    slide->setObjectName(kDialogAnimation);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    // Starting from the present geometry lets a slide that replaces a running one go on from where
    // the view stands, without a jump.
    slide->setStartValue(view->geometry());
    slide->setEndValue(target);
    if (done) {
        // finished() comes only from a slide that ran to its end, not from stop().
        QObject::connect(slide, &QAbstractAnimation::finished, view, std::move(done));
    }
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void closeToCorner(QWidget* view, double seconds) {
    if (!view) {
        return;
    }
    // The guarded pointer turns null if the view is deleted first, and removeView() ignores null.
    QPointer<QWidget> closing(view);
    showDialogView(view, QRect(), 1024, 0, seconds, [closing] { removeView(closing); });
}

void showDialogViewCentred(QWidget* view, const QWidget* host, double seconds) {
    if (!view || !host) {
        return;
    }
    const QRect size(QPoint(0, 0), view->size());
    // Multiplying before dividing keeps the integer arithmetic from giving 0 for 3 / 10. A host of
    // 1024 by 768 puts the origin at (307, 128).
    showDialogView(view, size, host->width() * 3 / 10, host->height() / 6, seconds);
}

void roundCorners(QWidget* view, int radius) {
    if (!view) {
        return;
    }
    // One clip per view, found again through a property; the class has no meta-object of its own.
    if (auto* clip = static_cast<CornerClip*>(view->property(kCornerClip).value<QObject*>())) {
        clip->setRadius(radius);
        return;
    }
    view->setProperty(kCornerClip, QVariant::fromValue<QObject*>(new CornerClip(view, radius)));
}

DimView::DimView(QWidget* parent, const QRect& frame, double alpha, int tag)
    : QWidget(parent), opacity(alpha) {
    setGeometry(frame);
    setViewTag(this, tag);
    show();
}

void DimView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor shade(Qt::black);
    shade.setAlphaF(static_cast<float>(opacity));
    painter.fillRect(rect(), shade);
}

void DimView::mousePressEvent(QMouseEvent* event) {
    // An accepted press does not travel on to the parent widget, which keeps the content under the
    // shade from reacting.
    event->accept();
}

void DimView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

NavigationStack::NavigationStack(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(shade);

    bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navigationBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The #navigationBar selector limits the gradient and border to the bar itself; a bare rule
    // would also reach the title and the button inside it.
    bar->setStyleSheet(
        QStringLiteral("#navigationBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #2f78c4, stop:1 #1c5fa8); border-bottom: 1px solid #174f8c; }"));
    titleLabel = new QLabel(bar);
    titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    back = new QPushButton(bar);
    back->setObjectName(QStringLiteral("navigationBack"));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-size: 15px; border: 1px solid #8fb4dd; "
                       "border-radius: 5px; padding: 0 8px; background: transparent; }"
                       "QPushButton:pressed { background: #174f8c; }"));
    back->hide();
    connect(back, &QPushButton::clicked, this, [this] { popViewControllerAnimated(true); });
}

void NavigationStack::pushViewController(QWidget* screen, bool animated) {
    if (!screen) {
        return;
    }
    // Read before the new screen is appended, while the top is still the screen about to be
    // covered.
    QWidget* below = topViewController();
    screen->setParent(this);
    // Installed after setParent(), so the filter does not see the parent change that brings the
    // screen in.
    screen->installEventFilter(this);
    screens.append(screen);
    relayout();
    const QRect frame = contentFrame();
    screen->show();
    screen->raise();
    bar->raise();
    updateBar();
    // The first screen has nothing to slide over and appears in place, even when `animated` is
    // set.
    if (!below) {
        return;
    }
    if (!animated || Pause::ms(kPushSeconds) <= 0) {
        below->hide();
        return;
    }
    // relayout() has already put the screen at its final place; it now moves one width to the
    // right. The slide sets no start value, so it begins from this position.
    screen->move(frame.x() + frame.width(), frame.y());
    auto* slide = new QPropertyAnimation(screen, "pos", screen);
    slide->setDuration(Pause::ms(kPushSeconds));
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(frame.topLeft());
    // The screen below stays visible until the slide ends, so no gap shows beside the incoming
    // one. It is the connection's context, so nothing runs if it is deleted, and the guard leaves
    // it visible if the pushed screen is gone.
    connect(slide, &QPropertyAnimation::finished, below, [below, guard = QPointer<QWidget>(screen)] {
        if (guard) {
            below->hide();
        }
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationStack::popViewControllerAnimated(bool animated) {
    // Screens deleted elsewhere leave null entries, which must not count towards the two screens a
    // pop needs.
    screens.removeAll(nullptr);
    if (screens.size() < 2) {
        return;
    }
    QWidget* top = screens.takeLast();
    // Without this, the parent change made by removeView() would come back through eventFilter()
    // for a screen already taken off the list.
    top->removeEventFilter(this);
    QWidget* below = topViewController();
    below->setGeometry(contentFrame());
    below->show();
    // The top screen has left the list, so the bar already names the screen below while the old
    // one is still sliding out.
    updateBar();
    if (!animated || Pause::ms(kPushSeconds) <= 0) {
        removeView(top);
        return;
    }
    top->raise();
    bar->raise();
    auto* slide = new QPropertyAnimation(top, "pos", top);
    slide->setDuration(Pause::ms(kPushSeconds));
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(QPoint(width(), top->y()));
    connect(slide, &QPropertyAnimation::finished, top, [top] { removeView(top); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationStack::setNavigationBarHidden(bool hidden) {
    barHidden = hidden;
    bar->setVisible(!hidden);
    relayout();
}

QWidget* NavigationStack::topViewController() const {
    // Searches from the newest entry down and skips nulls, so a deleted top screen gives way to
    // the one under it.
    for (qsizetype i = screens.size() - 1; i >= 0; --i) {
        if (screens.at(i)) {
            return screens.at(i);
        }
    }
    return nullptr;
}

// Listed from the bottom screen to the top one, without the deleted ones; updateBar() relies on
// this order.
QList<QWidget*> NavigationStack::viewControllers() const {
    QList<QWidget*> list;
    for (const QPointer<QWidget>& screen : screens) {
        if (screen) {
            list.append(screen);
        }
    }
    return list;
}

NavigationStack* NavigationStack::of(const QWidget* screen) {
    // The search starts at the parent, so a stack passed in finds the stack around it, not itself.
    for (QWidget* up = screen ? screen->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* stack = qobject_cast<NavigationStack*>(up)) {
            return stack;
        }
    }
    return nullptr;
}

void NavigationStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void NavigationStack::relayout() {
    bar->setGeometry(0, 0, width(), kBarHeight);
    layoutBar();
    for (QWidget* screen : viewControllers()) {
        screen->setGeometry(contentFrame());
    }
}

bool NavigationStack::eventFilter(QObject* watched, QEvent* event) {
    // A screen that leaves the stack on its own (it removes its view) takes its title with it;
    // a screen that names itself late shows the new title.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::WindowTitleChange) {
        auto* screen = qobject_cast<QWidget*>(watched);
        if (screen && event->type() == QEvent::ParentChange && screen->parentWidget() != this) {
            screens.removeAll(screen);
            screen->removeEventFilter(this);
            if (QWidget* top = topViewController()) {
                // A covered screen is hidden once a push completes, so it has to be shown when the
                // one above it leaves.
                top->show();
            }
        }
        updateBar();
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationStack::updateBar() {
    const QList<QWidget*> list = viewControllers();
    titleLabel->setText(list.isEmpty() ? QString() : list.last()->windowTitle());
    back->setVisible(list.size() > 1);
    if (list.size() > 1) {
        const QString below = list.at(list.size() - 2)->windowTitle();
        back->setText(below.isEmpty() ? QStringLiteral("返回") : below);
    }
    // The button's width follows its text, so the bar is laid out again after each change.
    layoutBar();
}

// The back button is as wide as its whole text (at least 80 points, at most a
// third of the bar); the title keeps the same room on both sides so it stays centred.
void NavigationStack::layoutBar() {
    constexpr int kBackLeft = 8;
    constexpr int kBackMinWidth = 80;
    constexpr int kGap = 8;
    // The inner qMax keeps the upper bound from falling below the lower one: a bar 200 wide has a
    // third of 66, so the limit becomes 80. In a bar 540 wide, a button asking for 120 gets it;
    // each side then keeps 136 and the title 268.
    const int backWidth = qBound(kBackMinWidth, back->sizeHint().width(), qMax(kBackMinWidth, width() / 3));
    back->setGeometry(kBackLeft, 7, backWidth, kBarHeight - 14);
    const int side = kBackLeft + backWidth + kGap;
    titleLabel->setGeometry(side, 0, qMax(0, width() - 2 * side), kBarHeight);
}

QRect NavigationStack::contentFrame() const {
    const int top = barHidden ? 0 : kBarHeight;
    // With the bar shown, a stack of 540 by 620 leaves its screens 540 by 576 from y = 44. A stack
    // lower than the bar gives them height 0, not a negative one.
    return QRect(0, top, width(), qMax(0, height() - top));
}

QWidget* childWithTag(const QWidget* parent, int tag) {
    if (!parent) {
        return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // When several children carry the tag, the first in the parent's child list is returned.
        if (widget && viewTag(widget) == tag) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* siblingWithTag(const QWidget* view, int tag) {
    if (!view || !view->parentWidget()) {
        return nullptr;
    }
    for (QObject* child : view->parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != view && viewTag(widget) == tag) {
            return widget;
        }
    }
    return nullptr;
}

void removeView(QWidget* view) {
    if (!view) {
        return;
    }
    view->hide();
    // Detaching at once means that childWithTag() and siblingWithTag() no longer find the view,
    // though it lives until the event loop deletes it. For a screen still in a NavigationStack,
    // this is also the parent change that takes it off the stack.
    view->setParent(nullptr);
    view->deleteLater();
}
