#pragma once

#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QScroller;
class QVariantAnimation;

// A view that shows a larger content area through its own frame, scrolled by
// dragging (mouse or touch, with rubber-band overshoot past the edges) and by
// the wheel. Content subviews are placed in content coordinates, so a view at
// (0, -60) lies above the content's top edge and shows only while the user
// pulls the content down.
//
// Content offset: the content point shown at the view's top-left corner.
// Content inset: extra room around the content; a top inset of 60 lets the
// offset rest at -60.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    QPointF contentOffset() const { return offset; }
    // Moves the content without animation (stopping any scrolling in progress).
    void setContentOffset(const QPointF& point);
    // Moves the content over `seconds` with the given curve; `done` runs when the move completes.
    void setContentOffsetAnimated(const QPointF& point, double seconds = 0.3,
                                  QEasingCurve curve = QEasingCurve::OutCubic,
                                  std::function<void()> done = {});

    QSizeF contentSize() const { return extent; }
    void setContentSize(const QSizeF& contentSize);

    QMarginsF contentInset() const { return inset; }
    // Changing the inset never jumps the content; when an edge's inset shrinks
    // and the content rested beyond that edge, it settles back to the edge.
    void setContentInset(const QMarginsF& margins);
    void setContentInsetAnimated(const QMarginsF& margins, double seconds,
                                 QEasingCurve curve = QEasingCurve::Linear, std::function<void()> done = {});

    // True while a finger or the mouse drags the content.
    bool isDragging() const { return dragging; }
    // True while the content moves after the user lifted the finger.
    bool isDecelerating() const;

    // Whether the content bounces vertically even when it is shorter than the view
    // (on for tables, so that a short list can still be pulled).
    void setAlwaysBounceVertical(bool on);

    // Adds a child placed by its frame in content coordinates.
    void addContentSubview(QWidget* view, const QRectF& frame);
    void setContentFrame(QWidget* view, const QRectF& frame);
    QRectF contentFrame(QWidget* view) const;
    void removeContentSubview(QWidget* view);

    // The content rectangle currently visible (offset and frame size).
    QRectF visibleContentRect() const;

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void contentSizeChanged(const QSizeF& size);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Called whenever the offset or the size changed; subclasses place their rows here.
    virtual void layoutContent();
    // A press and release without a drag (a tap), in content coordinates.
    virtual void tapped(const QPointF& contentPoint);

    void placeContentSubviews();

private:
    class DragThroughButtons;
    QRectF offsetRange() const;
    void applyOffset(const QPointF& point);
    void stopAnimations(bool runDone = true);
    bool isWithinRange(const QPointF& point) const;
    Qt::Orientations scrollableAxes() const;
    void settle();
    void feedScrollers(int input, const QPoint& globalPos, quint64 timestamp);

    QPointF offset;
    QSizeF extent;
    QMarginsF inset;
    QHash<QWidget*, QRectF> frames;
    QScroller* scroller = nullptr;
    QVariantAnimation* offsetAnimation = nullptr;
    QVariantAnimation* insetAnimation = nullptr;
    std::function<void()> offsetDone;
    std::function<void()> insetDone;
    bool dragging = false;
    bool pressed = false;
    bool dragSeen = false;
    bool bounceVertical = false;
    bool ignoreScroller = false;
    QPoint pressPos;
    QList<QPointer<ScrollView>> fed; // the scroll views the current drag moves
};
