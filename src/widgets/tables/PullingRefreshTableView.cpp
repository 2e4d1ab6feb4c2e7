#include "widgets/tables/PullingRefreshTableView.h"

#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullLoadingView.h"

#include <algorithm>

namespace {

constexpr double kInsetSeconds = 0.18;       // opening the header or footer
constexpr double kHeaderCloseSeconds = 0.36; // closing the header after a refresh
constexpr double kFooterCloseSeconds = 0.18; // closing the footer after a page load
constexpr double kNextPageSeconds = 0.7;
constexpr double kLaunchOffset = -61; // one point past the threshold

} // namespace

PullingRefreshTableView::PullingRefreshTableView(const QRect& frame,
                                                 PullingRefreshTableViewDelegate* delegate, QWidget* parent)
    : TableView(parent) {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    _headerView = new PullLoadingView(QRect(0, -h, w, h), true);
    _footerView = new PullLoadingView(QRect(0, h, w, h), false);
    addContentSubview(_headerView, QRectF(0, -h, w, h));
    addContentSubview(_footerView, QRectF(0, h, w, h));
    setPullingDelegate(delegate);

    connect(this, &ScrollView::didScroll, this, &PullingRefreshTableView::tableViewDidScroll);
    connect(this, &ScrollView::didEndDragging, this, [this] { tableViewDidEndDragging(); });
    connect(this, &ScrollView::contentSizeChanged, this, &PullingRefreshTableView::contentSizeDidChange);
}

PullingRefreshTableView::~PullingRefreshTableView() {
    disconnect(this, nullptr, this, nullptr);
}

PullingRefreshTableViewDelegate* PullingRefreshTableView::pullingDelegate() const {
    return delegateAlive() ? _pullingDelegate : nullptr;
}

void PullingRefreshTableView::setPullingDelegate(PullingRefreshTableViewDelegate* delegate) {
    _pullingDelegate = delegate;
    // A screen that is a QObject may go before its table; the table then stops calling it.
    auto* object = dynamic_cast<QObject*>(delegate);
    delegateIsObject = object != nullptr;
    delegateGuard = object;
}

bool PullingRefreshTableView::delegateAlive() const {
    return _pullingDelegate && (!delegateIsObject || delegateGuard);
}

void PullingRefreshTableView::resizeEvent(QResizeEvent* event) {
    TableView::resizeEvent(event);
    for (PullLoadingView* view : {_headerView, _footerView}) {
        QRectF frame = contentFrame(view);
        frame.setWidth(width());
        setContentFrame(view, frame);
    }
}

void PullingRefreshTableView::tableViewDidScroll() {
    if (_headerView->state() == PullLoadingView::Loading ||
        _footerView->state() == PullLoadingView::Loading) {
        return;
    }
    const double y = contentOffset().y();
    if (y < -kPullThreshold) {
        _headerView->setState(PullLoadingView::Pulling);
    } else if (y > -kPullThreshold && y < 0) {
        _headerView->setState(PullLoadingView::Normal);
    } else {
        // How far the bottom edge is pulled beyond the content.
        const double o = height() + y - contentSize().height();
        if (_footerView->state() == PullLoadingView::End) {
            return;
        }
        if (o > kPullThreshold) {
            _footerView->setState(PullLoadingView::Pulling);
        } else if (o > 0 && o < kPullThreshold) {
            _footerView->setState(PullLoadingView::Normal);
        }
    }
}

void PullingRefreshTableView::tableViewDidEndDragging() {
    if (_headerView->state() == PullLoadingView::Loading ||
        _footerView->state() == PullLoadingView::Loading) {
        return;
    }
    if (_headerView->state() == PullLoadingView::Pulling) {
        _isFooterInAction = false;
        _headerView->setState(PullLoadingView::Loading);
        setContentInsetAnimated(QMarginsF(0, kPullThreshold, 0, 0), kInsetSeconds);
        if (delegateAlive()) {
            _pullingDelegate->pullingTableViewDidStartRefreshing(this);
        }
        emit didStartRefreshing();
    } else if (_footerView->state() == PullLoadingView::Pulling && !_reachedTheEnd && !_headerOnly) {
        _isFooterInAction = true;
        _footerView->setState(PullLoadingView::Loading);
        setContentInsetAnimated(QMarginsF(0, 0, 0, kPullThreshold), kInsetSeconds);
        if (delegateAlive()) {
            _pullingDelegate->pullingTableViewDidStartLoading(this);
        }
        emit didStartLoading();
    }
}

QDateTime PullingRefreshTableView::finishedDate(bool header) const {
    std::optional<QDateTime> date;
    if (delegateAlive()) {
        date = header ? _pullingDelegate->pullingTableViewRefreshingFinishedDate()
                      : _pullingDelegate->pullingTableViewLoadingFinishedDate();
    }
    return date.value_or(QDateTime::currentDateTime());
}

void PullingRefreshTableView::tableViewDidFinishedLoading() {
    tableViewDidFinishedLoadingWithMessage(QString());
}

void PullingRefreshTableView::tableViewDidFinishedLoadingWithMessage(const QString& message) {
    QPointer<PullingRefreshTableView> self(this);
    auto flashWhenSettled = [self, message] {
        if (self && !message.isEmpty()) {
            self->flashMessage(message);
        }
    };
    if (_headerView->isLoading()) {
        _headerView->setLoading(false);
        _headerView->setState(PullLoadingView::Normal, false);
        _headerView->updateRefreshDate(finishedDate(true));
        setContentInsetAnimated(QMarginsF(), kHeaderCloseSeconds, QEasingCurve::OutCubic, flashWhenSettled);
    } else if (_footerView->isLoading()) {
        _footerView->setLoading(false);
        _footerView->setState(PullLoadingView::Normal, false);
        _footerView->updateRefreshDate(finishedDate(false));
        setContentInsetAnimated(QMarginsF(), kFooterCloseSeconds, QEasingCurve::InOutQuad, flashWhenSettled);
    }
    // A load that ends while the header is still opening finds no inset to close,
    // and the list would stay pulled down with its header showing.
    if (contentOffset().y() < 0 && !isDragging()) {
        setContentOffsetAnimated(QPointF(0, 0));
    }
}

void PullingRefreshTableView::launchRefreshing() {
    setContentOffset(QPointF(0, 0));
    QPointer<PullingRefreshTableView> self(this);
    setContentOffsetAnimated(QPointF(0, kLaunchOffset), kInsetSeconds, QEasingCurve::InOutQuad, [self] {
        if (!self) {
            return;
        }
        // A move cut short (a touch, the wheel, an offset set meanwhile) has not
        // pulled the header yet; the refresh it was for starts all the same, or the
        // list would wait for a first page that nobody asked for.
        if (self->_headerView->state() != PullLoadingView::Loading &&
            self->_footerView->state() != PullLoadingView::Loading) {
            self->_headerView->setState(PullLoadingView::Pulling);
        }
        self->tableViewDidEndDragging();
    });
}

void PullingRefreshTableView::setReachedTheEnd(bool reached) {
    _reachedTheEnd = reached;
    if (reached) {
        // A page load that ended at the end of the list brought no rows to move
        // to; left set, the flag would move the list on the next, unrelated reload.
        _isFooterInAction = false;
    }
    _footerView->setState(reached ? PullLoadingView::End : PullLoadingView::Normal);
}

void PullingRefreshTableView::setHeaderOnly(bool headerOnly) {
    _headerOnly = headerOnly;
    _footerView->setHidden(headerOnly);
}

void PullingRefreshTableView::scrollToNextPage() {
    const double target = std::min(contentOffset().y() + height(), contentSize().height());
    setContentOffsetAnimated(QPointF(0, target), kNextPageSeconds, QEasingCurve::OutCubic);
}

void PullingRefreshTableView::flashMessage(const QString& message) {
    MessageStrip::flash(this, message);
}

void PullingRefreshTableView::contentSizeDidChange() {
    QRectF frame = contentFrame(_footerView);
    frame.moveTop(std::max(contentSize().height(), double(height())));
    setContentFrame(_footerView, frame);

    // After a page load the list moves on once, so that the new rows come into
    // view; later size changes (a reload without new rows, a refresh) leave it.
    if (_isFooterInAction) {
        _isFooterInAction = false;
        if (_autoScrollToNextPage) {
            scrollToNextPage();
        } else {
            setContentOffset(contentOffset() + QPointF(0, kPageStep));
        }
    }
}
