#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class ActivityIndicator;
class PullUpRefreshFooterView;
class QLabel;
class QVariantAnimation;
class ScrollView;

// What a PullUpRefreshFooterView asks of the owner of the list. Every operation
// has a default, so an owner answers only what it needs.
class PullUpRefreshFooterDelegate {
public:
    virtual ~PullUpRefreshFooterDelegate() = default;
    // A release far enough beyond the end of the content starts a load.
    virtual void pullUpFooterDidTriggerRefresh(PullUpRefreshFooterView*) {}
    // Whether a load is running; no answer counts as not loading.
    virtual bool pullUpFooterDataSourceIsLoading(PullUpRefreshFooterView*) { return false; }
    // When the list was last updated; no answer leaves the label empty.
    virtual std::optional<QDateTime> pullUpFooterDataSourceLastUpdated(PullUpRefreshFooterView*) {
        return std::nullopt;
    }
};

// A loading strip for the bottom edge of any scroll view: dragged more than 25
// points beyond the end of the content and released, it asks its delegate to load
// more and shows a spinner until the owner reports that loading has finished.
// The owner forwards three scroll-view events to it.
class PullUpRefreshFooterView : public QWidget {
    Q_OBJECT
public:
    enum State { Pulling = 0, Normal = 1, Loading = 2 };
    static constexpr double kTrigger = 25; // points beyond the content end
    // The settings key under which the last-update text is written.
    static const char* const kLastUpdatedKey;

    explicit PullUpRefreshFooterView(const QRect& frame, QWidget* parent = nullptr);

    PullUpRefreshFooterDelegate* delegate() const { return _delegate; }
    void setDelegate(PullUpRefreshFooterDelegate* delegate) { _delegate = delegate; }

    int state() const { return _state; }
    void setState(int state);
    void refreshLastUpdatedDate();
    // "最后更新: 2013/03/03 02:05:下午" for 3 March 2013, 14:05.
    static QString lastUpdatedText(const QDateTime& date);

    void footerScrollViewDidScroll(ScrollView* scrollView);
    void footerScrollViewDidEndDragging(ScrollView* scrollView);
    void footerScrollViewDataSourceDidFinishedLoading(ScrollView* scrollView);

    QLabel* statusLabel() const { return _statusLabel; }
    QLabel* lastUpdatedLabel() const { return _lastUpdatedLabel; }
    ActivityIndicator* activityView() const { return _activityView; }
    bool isArrowVisible() const;

private:
    class Arrow;
    bool delegateIsLoading();
    void turnArrow(double degrees, bool animated);

    PullUpRefreshFooterDelegate* _delegate = nullptr;
    int _state = -1;
    QLabel* _statusLabel = nullptr;
    QLabel* _lastUpdatedLabel = nullptr;
    Arrow* _arrowImage = nullptr;
    ActivityIndicator* _activityView = nullptr;
    QVariantAnimation* turn = nullptr;
};
