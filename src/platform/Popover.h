#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

// A panel anchored to a widget, with an arrow pointing at it. It lies over the
// anchor's window, wholly inside it, holds one content widget and closes when
// the user taps anywhere outside it, with the mouse or a finger (that tap does
// nothing else: a finger that closed it neither pans nor taps a map under it). Sheets and
// alerts opened from its content belong to it: a tap on them never closes it.
// A closed popover deletes itself.
//
// A popover belongs to the screen of the widget it is presented from: when
// that widget goes (with its screen, whose data the content shows), the
// popover closes and is deleted with it, without `dismissed()` (whoever
// listened is going too). No screen closes its popover by hand when it goes.
class Popover : public QWidget {
    Q_OBJECT
public:
    // The edge of the popover that carries the arrow.
    enum ArrowEdge { ArrowOnLeft, ArrowOnRight, ArrowOnTop, ArrowOnBottom };

    // Takes ownership of `content`.
    explicit Popover(QWidget* content);

    QWidget* contentWidget() const { return content; }

    void setContentSize(const QSize& size);
    QSize contentSize() const { return innerSize; }

    void setTintColor(const QColor& color);
    QColor tintColor() const { return tint; }

    // Shows the popover over the anchor's window, its arrow pointing at the anchor.
    // `edge` is the preferred side; where the panel does not fit there, it goes
    // to the opposite side, then above or below (or beside) the anchor, and where
    // it fits nowhere beside the anchor it is pushed inside the window.
    void presentFromWidget(QWidget* anchor, ArrowEdge edge);
    // Closes at once and deletes the popover later.
    void dismiss();

    bool isPresented() const { return presented; }
    ArrowEdge arrowEdge() const { return edge; }

    // The popover currently shown in the window of `view`, or nullptr.
    static Popover* presentedIn(QWidget* view);
    // The presented popover whose content holds `view`, or nullptr.
    static Popover* holding(QWidget* view);

    // Makes `sheet` (an alert, an action sheet, a picker lying on the window)
    // part of the popover that holds `opener`: presses on it do not close the
    // popover, and it goes when the popover closes. Does nothing when no
    // popover holds `opener`.
    static void adoptSheet(QWidget* opener, QWidget* sheet);

    // Where a popover with a content of `contentSize` lies in a window of
    // `window` size, next to the anchor at `anchor` (window coordinates), and
    // where its arrow points.
    struct Placement {
        QRect frame;
        ArrowEdge edge = ArrowOnRight;
        int arrowOffset = 0; // along the arrow's edge, from the frame's start
    };
    static Placement place(const QSize& window, const QRect& anchor, const QSize& contentSize,
                           ArrowEdge preferred);

    static constexpr int kArrowSize = 14; // points
    static constexpr int kBorder = 6;     // points of frame around the content

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeAndDelete(bool tell);
    void placeNextTo(QWidget* anchor);
    QRect panelRect() const;

    QWidget* content = nullptr;
    QPointer<QWidget> anchorWidget;
    QMetaObject::Connection anchorGone;
    QSize innerSize{300, 500};
    QColor tint{Qt::black};
    ArrowEdge preferredEdge = ArrowOnRight;
    ArrowEdge edge = ArrowOnRight;
    QList<QPointer<QWidget>> sheets;
    int arrowOffset = 0; // along the arrow's edge, from the panel's start
    bool presented = false;
};
