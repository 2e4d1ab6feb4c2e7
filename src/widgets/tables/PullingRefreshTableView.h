#pragma once

#include "platform/TableView.h"

#include <QDateTime>
#include <QPointer>

#include <optional>

class PullLoadingView;
class PullingRefreshTableView;

// What the list's screen hears from its PullingRefreshTableView. Every start
// must be answered, sooner or later, by tableViewDidFinishedLoading or
// tableViewDidFinishedLoadingWithMessage.
class PullingRefreshTableViewDelegate {
public:
    virtual ~PullingRefreshTableViewDelegate() = default;
    // The header was pulled and released, or launchRefreshing ran.
    virtual void pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) = 0;
    // The footer was pulled up and released while more pages may follow.
    virtual void pullingTableViewDidStartLoading(PullingRefreshTableView*) {}
    // The dates shown as "最后更新"; now when not answered.
    virtual std::optional<QDateTime> pullingTableViewRefreshingFinishedDate() { return std::nullopt; }
    virtual std::optional<QDateTime> pullingTableViewLoadingFinishedDate() { return std::nullopt; }
};

// The paged list of the list screens: a table with a pull-down header that
// starts a refresh and a pull-up footer that starts the next page. The table
// never loads anything itself; it tells its delegate (and its signals) when a
// load starts and animates back when the screen reports that it has finished.
//
//     table = new PullingRefreshTableView(QRect(0, 60, 330, 640), this, this);
//     table->setDataSource(this);
//     table->launchRefreshing();                  // first page
//     ...
//     void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override { loadNextPage(); }
//     ... when the page is in:
//     if (records.isEmpty()) {
//         table->tableViewDidFinishedLoadingWithMessage("没有数据加载..");
//         table->setReachedTheEnd(true);
//     } else {
//         table->tableViewDidFinishedLoading();
//         table->setReachedTheEnd(false);
//         table->reloadData();
//     }
//
// The table listens to its own scrolling, so a screen need not forward its
// scroll call-backs; forwarding them anyway (tableViewDidScroll,
// tableViewDidEndDragging) does no harm.
class PullingRefreshTableView : public TableView {
    Q_OBJECT
public:
    static constexpr double kPullThreshold = 60; // points beyond the edge that arm a pull
    static constexpr double kPageStep = 44;      // points the list moves after a page load

    PullingRefreshTableView(const QRect& frame, PullingRefreshTableViewDelegate* delegate,
                            QWidget* parent = nullptr);
    ~PullingRefreshTableView() override;

    PullingRefreshTableViewDelegate* pullingDelegate() const;
    void setPullingDelegate(PullingRefreshTableViewDelegate* delegate);

    void tableViewDidScroll();
    void tableViewDidEndDragging();

    // Ends the refresh or page load in progress (nothing happens when none is).
    void tableViewDidFinishedLoading();
    // The same, and flashes `message` once the list has settled (no strip for an empty message).
    void tableViewDidFinishedLoadingWithMessage(const QString& message);

    // A refresh started from code, as if the user had pulled the header.
    void launchRefreshing();

    bool reachedTheEnd() const { return _reachedTheEnd; }
    // True: the footer shows "没有数据" and a pull-up starts nothing.
    void setReachedTheEnd(bool reached);

    bool isHeaderOnly() const { return _headerOnly; }
    void setHeaderOnly(bool headerOnly);
    bool autoScrollToNextPage() const { return _autoScrollToNextPage; }
    void setAutoScrollToNextPage(bool on) { _autoScrollToNextPage = on; }
    void scrollToNextPage();

    // The brown message strip across the top of the list.
    void flashMessage(const QString& message);

    PullLoadingView* headerView() const { return _headerView; }
    PullLoadingView* footerView() const { return _footerView; }

signals:
    void didStartRefreshing();
    void didStartLoading();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void contentSizeDidChange();
    QDateTime finishedDate(bool header) const;
    bool delegateAlive() const;

    PullLoadingView* _headerView = nullptr;
    PullLoadingView* _footerView = nullptr;
    PullingRefreshTableViewDelegate* _pullingDelegate = nullptr;
    QPointer<QObject> delegateGuard; // set when the delegate is a QObject
    bool delegateIsObject = false;
    bool _reachedTheEnd = false;
    bool _headerOnly = false;
    bool _autoScrollToNextPage = false;
    bool _isFooterInAction = false;
};
