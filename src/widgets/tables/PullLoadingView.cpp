/*
 * Draws the strip that a pulling table shows above or below its rows and switches it between
 * resting, pulling, loading and end looks. The owner drives it through setState(), which picks the
 * text, the spinner and the arrow's turn; turnArrow() then moves the angle that Arrow paints.
 * Progress is held in two fields: _state is the state last asked for, while _loading is raised by
 * the Loading state and stays up until setLoading(false). While _loading is up, Normal and Pulling
 * are recorded but not shown.
 */
#include "widgets/tables/PullLoadingView.h"

#include "widgets/tables/ActivityIndicator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kTurnMs = 180;     // arrow turn between normal and pulling
constexpr int kArrowSquare = 38; // points
constexpr int kSpinnerSize = 20; // points
const QColor kTextColour(87, 108, 137);
const QColor kArrowColour(59, 130, 206);

// Texts that a translation may replace; the Chinese text shows when none does.
QString localized(const char* text) {
    return QCoreApplication::translate("PullLoadingView", text);
}

// Whole elapsed years, months and days from `from` to `to` (both ways: a date in
// the future gives negative parts).
struct Elapsed {
    int years = 0;
    int months = 0;
    int days = 0;
};

// Counts each unit from a fixed start instead of stepping from the last result, so a short month
// does not shift the later ones. From 31 January to 1 March 2023, one month reaches 28 February
// and two reach 31 March, which is too far; the result is 1 month and 1 day.
Elapsed elapsedBetween(const QDateTime& from, const QDateTime& to) {
    // The swapped call gets the earlier date first, so it goes no deeper than one level.
    if (to < from) {
        const Elapsed ahead = elapsedBetween(to, from);
        return {-ahead.years, -ahead.months, -ahead.days};
    }
    Elapsed e;
    while (from.addYears(e.years + 1) <= to) {
        ++e.years;
    }
    const QDateTime afterYears = from.addYears(e.years);
    while (afterYears.addMonths(e.months + 1) <= to) {
        ++e.months;
    }
    const QDateTime afterMonths = afterYears.addMonths(e.months);
    e.days = int(afterMonths.secsTo(to) / 86400);
    return e;
}

} // namespace

// The arrow picture: a shaft with a head pointing down for the header (pull
// down) and up for the footer (pull up), turned by `angle` degrees.
class PullLoadingView::Arrow : public QWidget {
public:
    Arrow(bool pointsDown, QWidget* parent) : QWidget(parent), down(pointsDown) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double angle = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        // The origin is the centre by now, so the arrow turns in place. At an angle of 180 the
        // header's arrow points up and the footer's down.
        painter.rotate(angle + (down ? 0 : 180));
        const double h = std::min(width(), height()) * 0.45;
        painter.setPen(QPen(kArrowColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(0, -h), QPointF(0, h));
        QPainterPath head;
        head.moveTo(-h * 0.5, h * 0.45);
        head.lineTo(0, h);
        head.lineTo(h * 0.5, h * 0.45);
        painter.drawPath(head);
    }

private:
    bool down;
};

PullLoadingView::PullLoadingView(const QRect& frame, bool atTop, QWidget* parent)
    : QWidget(parent), _atTop(atTop) {
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    auto makeLabel = [this] {
        auto* label = new QLabel(this);
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, kTextColour);
        label->setPalette(colours);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    _stateLabel = makeLabel();
    _dateLabel = makeLabel();
    _arrow = new Arrow(atTop, this);
    _activityView = new ActivityIndicator(this);
    _activityView->resize(kSpinnerSize, kSpinnerSize);
    // Written directly because _state starts as Normal, so setState(Normal) would return before
    // setting a text.
    _stateLabel->setText(localized("下拉刷新"));
    layouts();
}

void PullLoadingView::layouts() {
    const int w = width();
    const int h = height();
    // The header is placed from its bottom edge, the part a pull uncovers first: at a height of
    // 400 its labels start at 350 and 370. The footer is placed from its top for the same reason.
    if (_atTop) {
        _stateLabel->setGeometry(0, h - 50, w, 20);
        _dateLabel->setGeometry(0, h - 30, w, 20);
        _arrowView = QRect(20, h - 48, kArrowSquare, kArrowSquare);
    } else {
        _stateLabel->setText(localized("上拉加载"));
        _stateLabel->setGeometry(0, 10, w, 20);
        _dateLabel->setGeometry(0, 30, w, 20);
        _arrowView = QRect(20, 10, kArrowSquare, kArrowSquare);
    }
    _arrow->setGeometry(_arrowView);
    _arrow->angle = 0;
    _arrow->update();
    QRect spinner(0, 0, kSpinnerSize, kSpinnerSize);
    spinner.moveCenter(_arrowView.center());
    _activityView->setGeometry(spinner);
}

// Only the label widths follow a resize; a new height moves nothing until layouts() runs again.
void PullLoadingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Flexible width: the labels follow the view; the arrow keeps its place.
    _stateLabel->resize(width(), 20);
    _dateLabel->resize(width(), 20);
}

bool PullLoadingView::isArrowVisible() const {
    return !_arrow->isHidden();
}

double PullLoadingView::arrowAngle() const {
    return _arrow->angle;
}

void PullLoadingView::turnArrow(double degrees, bool animated) {
    // A turn still running would keep overwriting the angle, so it is stopped first. A finished
    // one stays in the field until the next call deletes it.
    if (turn) {
        turn->stop();
        turn->deleteLater();
        turn = nullptr;
    }
    if (!animated || _arrow->angle == degrees) {
        _arrow->angle = degrees;
        _arrow->update();
        return;
    }
    turn = new QVariantAnimation(this);
    turn->setStartValue(_arrow->angle);
    turn->setEndValue(degrees);
    turn->setDuration(kTurnMs);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _arrow->angle = value.toDouble();
        _arrow->update();
    });
    turn->start();
}

void PullLoadingView::setState(int state, bool animated) {
    if (state == _state) {
        return;
    }
    _state = state;
    switch (state) {
    case Normal:
        // Lower _loading before asking for Normal: _state has already changed here, so a second
        // request would return at the top and leave the spinner showing.
        if (_loading) {
            return;
        }
        _arrow->show();
        _activityView->stopAnimating();
        turnArrow(0, animated);
        _stateLabel->setText(_atTop ? QStringLiteral("下拉刷新") : QStringLiteral("上拉加载更多"));
        break;
    case Pulling:
        if (_loading) {
            return;
        }
        _arrow->show();
        _activityView->stopAnimating();
        turnArrow(180, animated);
        _stateLabel->setText(_atTop ? localized("释放刷新") : localized("释放加载更多"));
        break;
    case Loading:
        _arrow->hide();
        _activityView->startAnimating();
        _loading = true;
        _stateLabel->setText(_atTop ? localized("正在刷新") : localized("正在加载"));
        break;
    case End:
        // The header only records End. The spinner is not touched, so a running load has to pass
        // through Normal first.
        if (!_atTop) {
            _arrow->hide();
            _stateLabel->setText(QStringLiteral("没有数据"));
        }
        break;
    default:
        break;
    }
}

QString PullLoadingView::refreshDateText(const QDateTime& date, const QDateTime& now) {
    const Elapsed e = elapsedBetween(date, now);
    const QLocale c = QLocale::c();
    QString when;
    // Days are whole 24-hour spans, not calendar dates: 50 hours back counts as 2 and reads 前天, 72
    // hours counts as 3 and gets the full date.
    if (e.years == 0 && e.months == 0 && e.days <= 2) {
        const QString day = e.days == 2   ? QStringLiteral("前天")
                            : e.days == 1 ? QStringLiteral("昨天")
                                          : QStringLiteral("今天");
        when = QStringLiteral("%1 %2").arg(day, c.toString(date, QStringLiteral("HH:mm")));
    } else {
        when = c.toString(date, QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return QStringLiteral("%1: %2").arg(QStringLiteral("最后更新"), when);
}

void PullLoadingView::updateRefreshDate(const QDateTime& date) {
    _dateLabel->setText(refreshDateText(date, QDateTime::currentDateTime()));
}
