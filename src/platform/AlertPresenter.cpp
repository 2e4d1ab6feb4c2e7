/*
 * Lays alerts as child widgets over a whole window, without a nested event loop: show returns at
 * once and the answer comes later through the callback. AlertPresenter::show picks the host
 * window, builds the AlertView and enters it in a list of live alerts and in a history. A button
 * click or pressButton leads to press, which hides the view, emits finished, schedules the
 * deletion and then runs the callback. visible and current read the live list, whose guarded
 * pointers turn null when an alert is deleted.
 */
#include "platform/AlertPresenter.h"

#include "platform/Popover.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 280;   // points
constexpr int kButtonHeight = 44;  // points
constexpr int kPanelRadius = 12;   // points
constexpr int kBackdropAlpha = 77; // 30 % black

QList<QPointer<AlertView>>& liveAlerts() {
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// A record outlives its alert and stays until clearHistory.
QList<AlertPresenter::Record>& shownRecords() {
    static QList<AlertPresenter::Record> records;
    return records;
}

// The asking widget's window comes first, then the active window, then the first visible top-level
// widget. Alerts are skipped in that last search, because one without a host is itself top-level
// and would take a child alert with it when deleted. A null result makes the new alert a window of
// its own.
QWidget* hostFor(QWidget* over) {
    if (over) {
        return over->window();
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (top->isVisible() && !qobject_cast<AlertView*>(top)) {
            return top;
        }
    }
    return nullptr;
}

// It has no Q_OBJECT, so fitToHost looks it up as a plain QWidget by its object name.
class AlertPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(248, 248, 248, 250));
        painter.drawRoundedRect(rect(), kPanelRadius, kPanelRadius);
    }
};

} // namespace

AlertView::AlertView(QWidget* host, const QString& title, const QString& message, const QStringList& buttons,
                     int tag, Callback callback)
    : QWidget(host), titleText(title), messageText(message), buttonTexts(buttons), alertTag(tag),
      done(std::move(callback)) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (!host) {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(1024, 748);
    } else {
        // A child widget does not follow its parent's size by itself, so the host's resize events
        // are watched and lead to fitToHost.
        host->installEventFilter(this);
    }
    buildLayout();
    fitToHost();
}

void AlertView::buildLayout() {
    auto* panel = new AlertPanel(this);
    panel->setObjectName(QStringLiteral("alertPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 18, 16, 0);
    column->setSpacing(6);

    auto* titleLabel = new QLabel(titleText, panel);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    titleLabel->setFont(bold);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);

    auto* messageLabel = new QLabel(messageText, panel);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    QFont small = messageLabel->font();
    small.setPixelSize(14);
    messageLabel->setFont(small);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    // A hidden label takes no room in the layout, so an alert with a title alone shows no gap for
    // the message.
    messageLabel->setVisible(!messageText.isEmpty());
    column->addWidget(messageLabel);
    column->addSpacing(12);

    // Two buttons stand side by side; one or more than two are stacked.
    QBoxLayout* buttonRow = buttonTexts.size() == 2 ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                    : static_cast<QBoxLayout*>(new QVBoxLayout);
    buttonRow->setSpacing(1);
    for (int i = 0; i < buttonTexts.size(); ++i) {
        auto* button = new QPushButton(buttonTexts.at(i), panel);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        button->setFixedHeight(kButtonHeight);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { color: #007aff; font-size: 17px; border: none;"
                                             " border-top: 1px solid #d0d0d0; background: transparent; }"
                                             "QPushButton:pressed { background: #e4e4e4; }"));
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        buttonRow->addWidget(button);
    }
    column->addLayout(buttonRow);
    panel->setFixedWidth(kPanelWidth);
    panel->adjustSize();
}

void AlertView::fitToHost() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    if (auto* panel = findChild<QWidget*>(QStringLiteral("alertPanel"))) {
        panel->adjustSize();
        // In a host 1024 points wide the 280-point panel starts at x = (1024 - 280) / 2 = 372.
        panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
    }
}

bool AlertView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fitToHost();
    }
    // The resize is only observed: passing the event on lets the host handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void AlertView::press(int index) {
    // deleteLater leaves the view alive until the event loop runs again, so a second press can
    // still arrive; only the first one counts.
    if (pressed) {
        return;
    }
    pressed = true;
    // Hidden before anyone is told, so visible() already leaves this alert out while the callback
    // runs, and an alert opened from there becomes the current one.
    hide();
    // The callback runs from a local and no member is touched after it, so the call does not
    // depend on this view still existing.
    Callback callback = std::move(done);
    emit finished(index);
    deleteLater();
    if (callback) {
        callback(index);
    }
}

bool AlertView::pressButton(const QString& text) {
    // With two buttons of the same text the first is pressed. The result tells only that the text
    // was found, so it is also true for an alert already answered.
    const int index = buttonTexts.indexOf(text);
    if (index < 0) {
        return false;
    }
    press(index);
    return true;
}

AlertView* AlertPresenter::show(QWidget* over, const QString& title, const QString& message,
                                const QStringList& buttons, int tag, AlertView::Callback callback) {
    // The alert lives on the window, which may outlast the screen that asked
    // (a screen closed by a slide or a newer screen while its alert stands); the
    // call-back then has no screen left to act on and is dropped.
    if (callback && over) {
        // The wrapper tracks the asking widget itself, not its window. A null `over` has no
        // lifetime to watch, so its callback stays unwrapped.
        callback = [asker = QPointer<QWidget>(over), callback = std::move(callback)](int index) {
            if (asker) {
                callback(index);
            }
        };
    }
    auto* alert = new AlertView(hostFor(over), title, message, buttons, tag, std::move(callback));
    QPalette palette = alert->palette();
    // With autoFillBackground on, the view paints this colour over its whole area, which dims the
    // host around the panel.
    palette.setColor(QPalette::Window, QColor(0, 0, 0, kBackdropAlpha));
    alert->setAutoFillBackground(true);
    alert->setPalette(palette);
    alert->show();
    alert->raise();
    // An alert or sheet asked for from a popover's content is part of that popover.
    Popover::adoptSheet(over, alert);
    liveAlerts().append(alert);
    shownRecords().append(Record{title, message, buttons, tag});
    qInfo("alert: %s | %s", qUtf8Printable(title), qUtf8Printable(message));
    return alert;
}

AlertView* AlertPresenter::tip(QWidget* over, const QString& message, AlertView::Callback callback) {
    return show(over, QStringLiteral("提示"), message, {QStringLiteral("知道了")}, 0, std::move(callback));
}

QList<AlertView*> AlertPresenter::visible() {
    QList<AlertView*> result;
    auto& alerts = liveAlerts();
    // Entries of deleted alerts are dropped here, on reading, so nothing has to unregister when an
    // alert is destroyed.
    alerts.removeIf([](const QPointer<AlertView>& a) { return a.isNull(); });
    for (const auto& alert : alerts) {
        // isHidden rather than isVisible: an alert still counts while its window is off the
        // screen, but one already pressed and waiting for deletion does not.
        if (!alert->isHidden()) {
            result.append(alert.data());
        }
    }
    return result;
}

AlertView* AlertPresenter::current() {
    // Alerts are appended as they are shown, so the last is the newest still standing.
    const QList<AlertView*> alerts = visible();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

QList<AlertPresenter::Record> AlertPresenter::history() {
    return shownRecords();
}

void AlertPresenter::clearHistory() {
    shownRecords().clear();
}
