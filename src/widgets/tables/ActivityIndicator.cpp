/*
 * Draws a spinner whose bright spoke moves on by one place with each timer tick. The timer runs
 * only between start and stop, and its id doubles as the running flag.
 */
#include "widgets/tables/ActivityIndicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kSpokes = 12;
constexpr int kStepMs = 80; // one spoke further per step

} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ActivityIndicator::startAnimating() {
    // A second start must not replace the id, or the first timer could no longer be killed.
    if (!timerId) {
        timerId = startTimer(kStepMs);
    }
    show();
}

void ActivityIndicator::stopAnimating() {
    if (timerId) {
        killTimer(timerId);
        timerId = 0;
    }
    hide();
}

void ActivityIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerId) {
        step = (step + 1) % kSpokes;
        update();
    }
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        QColor colour = spokes;
        // The spoke just behind step is opaque and the one at step faintest: at step 3, spoke 2
        // gives 11 of 11 (alpha 1.0) and spoke 3 gives 0 (0.25). Adding kSpokes keeps the
        // remainder from going negative.
        colour.setAlphaF(0.25 + 0.75 * ((i + kSpokes - step) % kSpokes) / double(kSpokes - 1));
        painter.setPen(QPen(colour, std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / kSpokes);
    }
}
