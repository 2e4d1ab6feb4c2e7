#pragma once

#include "platform/PageControl.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

class CoverFlowView;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QVariantAnimation;

// What a cover-flow view asks of its host.
class CoverFlowDataSource {
public:
    virtual ~CoverFlowDataSource() = default;
    virtual int numberOfPagesInFlowView(CoverFlowView* flowView) = 0;
    // The live view shown as page `index`; the flow view takes it over.
    virtual QWidget* flowViewPageAtIndex(CoverFlowView* flowView, int index) = 0;
    virtual QSize sizeForPageInFlowView(CoverFlowView* flowView) = 0;
};

// A horizontal row of live pages that rests on one page at a time. The page in
// front stands centred at full size; its neighbours stand beside it and behind
// it, smaller, fainter and turned away in perspective, as far as the flow view
// is wide. A swipe moves the row with the finger and lets go onto the nearest
// page (a swipe of a fifth of a page already goes on to the next one); a wheel
// turn goes one page on or back. The pages stay live: what a page draws shows
// in place wherever the page stands.
//
// The flow view keeps its page control's current page in step as it scrolls.
class CoverFlowView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSideScale = 0.8;   // the neighbours' size against the front page
    static constexpr double kSideOpacity = 0.6; // the neighbours' opacity
    static constexpr double kSideAngle = 30;    // degrees the neighbours are turned away
    static constexpr double kSnapSeconds = 0.3;

    explicit CoverFlowView(const QRect& frame, QWidget* parent = nullptr);
    ~CoverFlowView() override;

    void setDataSource(CoverFlowDataSource* source) { dataSource = source; }
    void setPageControl(PageControl* control);
    PageControl* pageControl() const { return dots; }

    // Asks the data source for its pages again and rests on the first one.
    void reloadData();

    int numberOfPages() const { return proxies.size(); }
    int currentPage() const { return current; }
    void scrollToPage(int page, bool animated);
    // The page at `index`, and where it is drawn now, in the flow view's coordinates.
    QWidget* pageView(int index) const;
    QRectF pageFrame(int index) const;
    // The surface that takes the swipes and the wheel.
    QWidget* touchSurface() const;

signals:
    void currentPageChanged(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPosition(double position);
    void layoutPages();
    void settle(double target, bool animated);
    double pageSpacing() const;

    CoverFlowDataSource* dataSource = nullptr;
    QPointer<PageControl> dots;
    QGraphicsScene* scene;
    QGraphicsView* view;
    QList<QGraphicsProxyWidget*> proxies;
    QSize pageSize;
    QVariantAnimation* snap = nullptr;
    double position = 0; // the page in front, fractional while the row moves
    int current = 0;
    bool pressed = false;
    bool dragging = false;
    QPointF pressPoint;
    double pressPosition = 0;
    int wheelTurn = 0; // eighths of a degree not yet spent on a page
};
