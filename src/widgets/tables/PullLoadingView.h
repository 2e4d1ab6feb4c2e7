#pragma once

#include <QDateTime>
#include <QWidget>

class ActivityIndicator;
class QLabel;
class QVariantAnimation;

// The header (pulled down to refresh) or the footer (pulled up to load the next
// page) of a PullingRefreshTableView: an arrow, a state text, a last-updated
// text and a spinner that turns while loading.
class PullLoadingView : public QWidget {
    Q_OBJECT
public:
    enum State { Normal = 0, Pulling = 1, Loading = 2, End = 3 };

    PullLoadingView(const QRect& frame, bool atTop, QWidget* parent = nullptr);

    int state() const { return _state; }
    void setState(int state) { setState(state, true); }
    void setState(int state, bool animated);

    bool isLoading() const { return _loading; }
    void setLoading(bool loading) { _loading = loading; }
    bool isAtTop() const { return _atTop; }
    void setAtTop(bool atTop) { _atTop = atTop; }

    // Writes "最后更新: <when>" for a load that finished at `date`.
    void updateRefreshDate(const QDateTime& date);
    // The text of the date label for `date` seen at `now`: 今天 / 昨天 / 前天 and the
    // time for up to two whole days back, otherwise the full date.
    static QString refreshDateText(const QDateTime& date, const QDateTime& now);

    QLabel* stateLabel() const { return _stateLabel; }
    QLabel* dateLabel() const { return _dateLabel; }
    bool isArrowVisible() const;
    // The arrow's turn in degrees: 0 at rest, 180 while pulling.
    double arrowAngle() const;
    ActivityIndicator* activityView() const { return _activityView; }

    void layouts();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Arrow;
    void turnArrow(double degrees, bool animated);

    int _state = Normal;
    bool _loading = false;
    bool _atTop = false;
    QLabel* _stateLabel = nullptr;
    QLabel* _dateLabel = nullptr;
    Arrow* _arrow = nullptr;
    QRect _arrowView; // the 38 x 38 square the arrow and the spinner are placed on
    ActivityIndicator* _activityView = nullptr;
    QVariantAnimation* turn = nullptr;
};
