/*
 * Shows short messages that slide over a widget and then delete themselves. The three public entry
 * points differ only in look and starting rectangle; the shared show() finds or makes the label,
 * and run() moves it. No list of live messages is kept: the object name on a direct child of the
 * widget is the record, so the name must stay set for as long as the label can be reused.
 */
#include "widgets/tables/MessageStrip.h"

#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

constexpr int kSlideMs = 400; // in and out
constexpr int kStayMs = 1200; // shown before it slides out
const QColor kBrown(153, 102, 51);
const QColor kDarkGrey(64, 64, 64);
const char* const kStripName = "messageStrip";
const char* const kBannerName = "messageBanner";
const char* const kNoticeName = "messageNotice";

} // namespace

MessageStrip::MessageStrip(QWidget* over, Look look) : QLabel(over) {
    // Each look has its own name, so a strip, a banner and a notice can be over one view together
    // without replacing each other.
    setObjectName(look == Look::Strip ? kStripName : look == Look::Banner ? kBannerName : kNoticeName);
    QFont font = this->font();
    font.setPixelSize(18);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look == Look::Notice ? kDarkGrey : kBrown);
    colours.setColor(QPalette::WindowText, look == Look::Notice ? Qt::white : Qt::black);
    setPalette(colours);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MessageStrip* MessageStrip::current(QWidget* over) {
    // Direct children only: a strip lying over a nested view belongs to that view and must not be
    // reused here.
    return over ? over->findChild<MessageStrip*>(kStripName, Qt::FindDirectChildrenOnly) : nullptr;
}

MessageStrip* MessageStrip::currentBanner(QWidget* over) {
    return over ? over->findChild<MessageStrip*>(kBannerName, Qt::FindDirectChildrenOnly) : nullptr;
}

MessageStrip* MessageStrip::currentNotice(QWidget* over) {
    return over ? over->findChild<MessageStrip*>(kNoticeName, Qt::FindDirectChildrenOnly) : nullptr;
}

MessageStrip* MessageStrip::flash(QWidget* over, const QString& text) {
    if (!over) {
        return nullptr;
    }
    // Starts just above the top edge, at y -32, so the shown position is y 0.
    return show(over, text, Look::Strip, QRect(0, -kHeight, over->width(), kHeight));
}

MessageStrip* MessageStrip::banner(QWidget* over, const QString& text, int top) {
    if (!over) {
        return nullptr;
    }
    return show(over, text, Look::Banner, QRect(0, top, over->width(), kHeight));
}

MessageStrip* MessageStrip::notice(QWidget* over, const QString& text) {
    if (!over) {
        return nullptr;
    }
    return show(over, text, Look::Notice,
                QRect((over->width() - kNoticeWidth) / 2, kBannerTop, kNoticeWidth, kHeight));
}

// `start` is where a new one appears and where it goes back to; one already
// moving starts over from where it is.
MessageStrip* MessageStrip::show(QWidget* over, const QString& text, Look look, const QRect& start) {
    MessageStrip* strip = look == Look::Strip    ? current(over)
                          : look == Look::Banner ? currentBanner(over)
                                                 : currentNotice(over);
    if (!strip) {
        strip = new MessageStrip(over, look);
        strip->setGeometry(start);
    }
    strip->setText(text);
    // Qualified because the static show() of this class hides the inherited one.
    strip->QLabel::show();
    strip->raise();
    // A reused label keeps its position but takes the width the view has now.
    strip->resize(start.size());
    strip->run(start.topLeft(), start.topLeft() + QPoint(0, kHeight));
    return strip;
}

void MessageStrip::run(const QPoint& rest, const QPoint& shown) {
    // stop() does not emit finished(), so the clean-up below does not run for the interrupted
    // message and the label survives to carry the new one.
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }

    // Runs its parts in the order they are added: 400 ms in, 1200 ms still, 400 ms out, 2 s in
    // total.
    auto* group = new QSequentialAnimationGroup(this);
    auto* in = new QPropertyAnimation(this, "pos", group);
    in->setStartValue(pos());
    in->setEndValue(shown);
    in->setDuration(kSlideMs);
    group->addAnimation(in);
    group->addPause(kStayMs);
    auto* out = new QPropertyAnimation(this, "pos", group);
    out->setStartValue(shown);
    out->setEndValue(rest);
    out->setDuration(kSlideMs);
    out->setEasingCurve(QEasingCurve::Linear);
    group->addAnimation(out);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        // deleteLater() acts only once control is back in the event loop; until then a lookup by
        // name would still find this label and reuse it just before it is deleted.
        setObjectName(QString()); // a new message from now on makes a new strip
        hide();
        deleteLater();
    });
    animation = group;
    group->start();
}
