#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

// A panel anchored to a widget, with an arrow pointing at it. It lies over the
// anchor's window, holds one content widget and closes when the user taps
// anywhere outside it (that tap does nothing else). A closed popover deletes itself.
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
    void presentFromWidget(QWidget* anchor, ArrowEdge edge);
    // Closes at once and deletes the popover later.
    void dismiss();

    bool isPresented() const { return presented; }
    ArrowEdge arrowEdge() const { return edge; }

    // The popover currently shown in the window of `view`, or nullptr.
    static Popover* presentedIn(QWidget* view);

    static constexpr int kArrowSize = 14; // points
    static constexpr int kBorder = 6;     // points of frame around the content

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeNextTo(QWidget* anchor);
    QRect panelRect() const;

    QWidget* content = nullptr;
    QPointer<QWidget> anchorWidget;
    QSize innerSize{300, 500};
    QColor tint{Qt::black};
    ArrowEdge edge = ArrowOnRight;
    int arrowOffset = 0; // along the arrow's edge, from the panel's start
    bool presented = false;
};
