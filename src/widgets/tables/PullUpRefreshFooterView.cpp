/*
 * Runs a load-more strip from the scroll events its owner forwards. While a drag lasts, the
 * distance past the content end switches it between Normal and Pulling; a release beyond kTrigger
 * tells the delegate, enters Loading and opens a bottom inset. The owner must report the end of
 * the load, which closes the inset and then restores Normal, because no timeout here does so. The
 * delegate is a plain pointer that is not owned, so it must outlive the view or be reset to null.
 */
#include "widgets/tables/PullUpRefreshFooterView.h"

#include "platform/ScrollView.h"
#include "platform/SettingsStore.h"
#include "widgets/tables/ActivityIndicator.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

namespace {

constexpr int kTurnMs = 180;
constexpr double kOpenSeconds = 0.2;
constexpr double kCloseSeconds = 0.3;
const QColor kBackground(226, 231, 237);
const QColor kTextColour(87, 108, 137);
const QColor kArrowColour(59, 130, 206);

QString localized(const char* text) {
    return QCoreApplication::translate("PullUpRefreshFooterView", text);
}

// How far the visible bottom edge lies beyond the end of the content.
double pastContentEnd(const ScrollView* view) {
    // An offset of 300 in a view 400 high shows the content down to 700; with content 670 high the
    // result is 30. It is negative while content remains below the edge.
    return view->contentOffset().y() + view->height() - view->contentSize().height();
}

} // namespace

const char* const PullUpRefreshFooterView::kLastUpdatedKey = "PullUpRefreshFooterView_LastRefresh";

class PullUpRefreshFooterView::Arrow : public QWidget {
public:
    explicit Arrow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    double angle = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(angle);
        // In the 15 by 40 area set by the constructor, h is 16 and w is 6.75, so the head runs
        // back from the tip at 45 degrees.
        const double h = height() * 0.4;
        const double w = width() * 0.45;
        painter.setPen(QPen(kArrowColour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Points up: the list is pulled up.
        painter.drawLine(QPointF(0, h), QPointF(0, -h));
        painter.drawPolyline(QPolygonF({QPointF(-w, -h + w), QPointF(0, -h), QPointF(w, -h + w)}));
    }
};

PullUpRefreshFooterView::PullUpRefreshFooterView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);

    auto makeLabel = [this](int pixelSize, bool bold) {
        auto* label = new QLabel(this);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, kTextColour);
        label->setPalette(text);
        label->setAlignment(Qt::AlignCenter);
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setColor(QColor::fromRgbF(0.9, 0.9, 0.9));
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(0);
        label->setGraphicsEffect(shadow);
        return label;
    };
    const int w = frame.width();
    _lastUpdatedLabel = makeLabel(12, false);
    _lastUpdatedLabel->setGeometry(0, 24, w, 15);
    _statusLabel = makeLabel(13, true);
    _statusLabel->setGeometry(0, 10, w, 15);
    _arrowImage = new Arrow(this);
    _arrowImage->setGeometry(25, 0, 15, 40);
    _activityView = new ActivityIndicator(this);
    _activityView->setGeometry(25, 15, 15, 15);
    // Comes last because setState() uses the labels, arrow and spinner made above. No delegate is
    // set yet, so the date label stays empty.
    setState(Normal);
}

bool PullUpRefreshFooterView::isArrowVisible() const {
    return !_arrowImage->isHidden();
}

bool PullUpRefreshFooterView::delegateIsLoading() {
    return _delegate && _delegate->pullUpFooterDataSourceIsLoading(this);
}

void PullUpRefreshFooterView::turnArrow(double degrees, bool animated) {
    // Stops a turn in progress, which would go on overwriting the angle; an animated turn then
    // starts from wherever the arrow stands.
    if (turn) {
        turn->stop();
        turn->deleteLater();
        turn = nullptr;
    }
    if (!animated) {
        _arrowImage->angle = degrees;
        _arrowImage->update();
        return;
    }
    turn = new QVariantAnimation(this);
    turn->setStartValue(_arrowImage->angle);
    turn->setEndValue(degrees);
    turn->setDuration(kTurnMs);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _arrowImage->angle = value.toDouble();
        _arrowImage->update();
    });
    turn->start();
}

void PullUpRefreshFooterView::setState(int state) {
    switch (state) {
    case Pulling:
        _statusLabel->setText(localized("松开即可更新..."));
        turnArrow(180, true);
        _arrowImage->hide();
        _activityView->startAnimating();
        break;
    case Normal:
        if (_state == Pulling) {
            turnArrow(0, true);
        }
        _statusLabel->setText(localized("上拉即可更新..."));
        _activityView->stopAnimating();
        _arrowImage->show();
        turnArrow(0, false);
        refreshLastUpdatedDate();
        break;
    case Loading:
        _statusLabel->setText(localized("加载中..."));
        _activityView->startAnimating();
        _arrowImage->hide();
        break;
    default:
        break;
    }
    // Written after the switch, because the Normal case still compares against the previous state.
    _state = state;
}

QString PullUpRefreshFooterView::lastUpdatedText(const QDateTime& date) {
    const int hour = date.time().hour();
    // Hours 0 and 12 both become 12, and 14 becomes 2; the suffix tells them apart, so 00:05 ends
    // in 12:05:上午.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const QString when = QStringLiteral("%1 %2:%3:%4")
                             .arg(date.toString(QStringLiteral("yyyy/MM/dd")))
                             .arg(hour12, 2, 10, QLatin1Char('0'))
                             .arg(date.time().minute(), 2, 10, QLatin1Char('0'))
                             .arg(hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午"));
    return QStringLiteral("最后更新: %1").arg(when);
}

void PullUpRefreshFooterView::refreshLastUpdatedDate() {
    const std::optional<QDateTime> date =
        _delegate ? _delegate->pullUpFooterDataSourceLastUpdated(this) : std::nullopt;
    // Without a date only the label is emptied; the text stored earlier stays in the settings.
    if (!date) {
        _lastUpdatedLabel->clear();
        return;
    }
    _lastUpdatedLabel->setText(lastUpdatedText(*date));
    SettingsStore::setString(QString::fromLatin1(kLastUpdatedKey), _lastUpdatedLabel->text());
}

void PullUpRefreshFooterView::footerScrollViewDidScroll(ScrollView* scrollView) {
    // Keeps the inset open throughout a load and skips the pull logic below.
    if (_state == Loading) {
        scrollView->setContentInset(QMarginsF(0, 0, 0, kTrigger));
        return;
    }
    if (!scrollView->isDragging()) {
        return;
    }
    const bool loading = delegateIsLoading();
    const double past = pastContentEnd(scrollView);
    // Both comparisons are strict, so a distance of exactly 25 changes nothing. At 30 Normal
    // becomes Pulling; back at 20 it returns to Normal, provided the offset is above 0 and the
    // delegate is not loading.
    if (_state == Pulling && past < kTrigger && scrollView->contentOffset().y() > 0 && !loading) {
        setState(Normal);
    } else if (_state == Normal && past > kTrigger && !loading) {
        setState(Pulling);
    }
    if (scrollView->contentInset().bottom() != 0) {
        scrollView->setContentInset(QMarginsF());
    }
}

void PullUpRefreshFooterView::footerScrollViewDidEndDragging(ScrollView* scrollView) {
    const bool loading = delegateIsLoading();
    // The distance is measured again instead of relying on _state. The loading answer is taken
    // before the trigger, so a delegate that starts loading inside the callback does not keep the
    // strip from opening.
    if (pastContentEnd(scrollView) > kTrigger && !loading) {
        if (_delegate) {
            _delegate->pullUpFooterDidTriggerRefresh(this);
        }
        setState(Loading);
        scrollView->setContentInsetAnimated(QMarginsF(0, 0, 0, kTrigger), kOpenSeconds);
    }
}

void PullUpRefreshFooterView::footerScrollViewDataSourceDidFinishedLoading(ScrollView* scrollView) {
    // The view can be destroyed before the 0.3 second animation ends; the pointer is then null and
    // the callback does nothing. Until the callback runs, the state stays Loading.
    QPointer<PullUpRefreshFooterView> self(this);
    scrollView->setContentInsetAnimated(QMarginsF(), kCloseSeconds, QEasingCurve::Linear, [self] {
        if (self) {
            self->setState(Normal);
        }
    });
}
