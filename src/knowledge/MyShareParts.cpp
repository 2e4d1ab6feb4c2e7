/*
 * Floats a short message over a view and closes screens by shrinking them into a corner. The
 * object name is the only record of the running notice: notice() sets it, currentNotice() looks it
 * up, and it is cleared once a label is on its way out, so at most one notice per view can be
 * found.
 */
#include "knowledge/MyShareParts.h"

#include "platform/DialogPresentation.h"
#include "platform/Pause.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {
constexpr QRect kNoticeFrame(200, 100, 200, 32); // points, before it drops
constexpr int kNoticeDrop = 32;                  // points
constexpr int kNoticeMoveMs = 400;               // down and up
constexpr int kNoticeStayMs = 1200;
const char* const kNoticeName = "floatingNotice";
const QRect kShrunk(1024, 0, 0, 0);
} // namespace

namespace MyShareParts {

QLabel* currentNotice(const QWidget* view) {
    return view ? view->findChild<QLabel*>(kNoticeName, Qt::FindDirectChildrenOnly) : nullptr;
}

QLabel* notice(QWidget* view, const QString& text) {
    if (!view) {
        return nullptr;
    }
    if (QLabel* earlier = currentNotice(view)) {
        // Renamed first, so that currentNotice() cannot return the old label even if it stays a
        // child for a while.
        earlier->setObjectName(QString());
        removeView(earlier);
    }
    auto* label = new QLabel(text, view);
    label->setObjectName(kNoticeName);
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::darkGray);
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QRect frame = kNoticeFrame;
    // Only the size of kNoticeFrame survives this. In a 654 x 698 view the label starts at (227,
    // 333) and drops to y 365.
    frame.moveCenter(view->rect().center());
    label->setGeometry(frame);
    label->show();
    label->raise();

    // Its own time, whatever the pause scale: it holds nothing up.
    auto* moves = new QSequentialAnimationGroup(label);
    // Neither move has a start value: each begins where the label is when its turn comes.
    auto* down = new QPropertyAnimation(label, "pos", moves);
    down->setEndValue(frame.topLeft() + QPoint(0, kNoticeDrop));
    down->setDuration(kNoticeMoveMs);
    down->setEasingCurve(QEasingCurve::InOutQuad);
    moves->addAnimation(down);
    moves->addPause(kNoticeStayMs);
    auto* up = new QPropertyAnimation(label, "pos", moves);
    up->setEndValue(frame.topLeft());
    up->setDuration(kNoticeMoveMs);
    moves->addAnimation(up);
    QObject::connect(moves, &QAbstractAnimation::finished, label, [label] {
        label->setObjectName(QString());
        removeView(label);
    });
    moves->start();
    return label;
}

void shrinkAway(QWidget* view, double seconds) {
    if (!view) {
        return;
    }
    showDialogView(view, kShrunk, kShrunk.x(), kShrunk.y(), seconds);
    // Waits as long as the shrink lasts, since an earlier removal would cut it short.
    Pause::later(view, seconds, [view] { removeView(view); });
}

} // namespace MyShareParts
