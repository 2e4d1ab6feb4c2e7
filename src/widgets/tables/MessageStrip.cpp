#include "widgets/tables/MessageStrip.h"

#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

constexpr int kSlideMs = 400; // in and out
constexpr int kStayMs = 1200; // shown before it slides out
const QColor kBrown(153, 102, 51);
const char* const kStripName = "messageStrip";

} // namespace

MessageStrip::MessageStrip(QWidget* over) : QLabel(over) {
    setObjectName(kStripName);
    QFont font = this->font();
    font.setPixelSize(18);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBrown);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, -kHeight, over->width(), kHeight);
}

MessageStrip* MessageStrip::current(QWidget* over) {
    if (!over) {
        return nullptr;
    }
    return over->findChild<MessageStrip*>(kStripName, Qt::FindDirectChildrenOnly);
}

MessageStrip* MessageStrip::flash(QWidget* over, const QString& text) {
    if (!over) {
        return nullptr;
    }
    MessageStrip* strip = current(over);
    if (!strip) {
        strip = new MessageStrip(over);
    }
    strip->setText(text);
    strip->show();
    strip->raise();
    strip->run();
    return strip;
}

void MessageStrip::run() {
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }
    const int w = parentWidget()->width();
    const QPoint up(0, -kHeight);
    const QPoint down(0, 0);
    resize(w, kHeight);

    auto* group = new QSequentialAnimationGroup(this);
    auto* in = new QPropertyAnimation(this, "pos", group);
    in->setStartValue(pos());
    in->setEndValue(down);
    in->setDuration(kSlideMs);
    group->addAnimation(in);
    group->addPause(kStayMs);
    auto* out = new QPropertyAnimation(this, "pos", group);
    out->setStartValue(down);
    out->setEndValue(up);
    out->setDuration(kSlideMs);
    out->setEasingCurve(QEasingCurve::Linear);
    group->addAnimation(out);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        setObjectName(QString()); // a new message from now on makes a new strip
        hide();
        deleteLater();
    });
    animation = group;
    group->start();
}
