/*
 * Lays a child widget over a view and turns a spinner on it until it is hidden. The layer is found
 * again by its object name among the view's direct children, so callers need not keep a pointer
 * and repeated calls share one layer. A timer advances the step and asks for a repaint around the
 * spinner, and painting derives the opacity of the spokes from that step. An event filter on the
 * view makes the layer follow its size.
 */
#include "platform/BusyLayer.h"

#include "platform/RasterBands.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace {
constexpr char kLayerName[] = "quendraBusyLayer";
constexpr int kSpokes = 12;
constexpr int kSpinnerSize = 37; // points, the large spinner
constexpr int kStepMs = 80;
constexpr int kLayerAlpha = 77; // 30 % black
// The progress overlay's panel: a square of black at 80 % with rounded corners.
constexpr int kPanelSide = 110;  // points
constexpr int kPanelRadius = 10; // points
constexpr int kPanelAlpha = 204;
constexpr int kTextHeight = 24; // points, under the spinner
constexpr int kTextPixels = 14;
} // namespace

BusyLayer::BusyLayer(QWidget* view) : QWidget(view) {
    setObjectName(QLatin1String(kLayerName));
    setAttribute(Qt::WA_NoMousePropagation);
    view->installEventFilter(this);
    setGeometry(view->rect());
}

QFont BusyLayer::labelFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kTextPixels);
    return font;
}

BusyLayer* BusyLayer::over(QWidget* view) {
    return view ? view->findChild<BusyLayer*>(QLatin1String(kLayerName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

BusyLayer* BusyLayer::showOver(QWidget* view) {
    if (!view) {
        return nullptr;
    }
    BusyLayer* layer = over(view);
    if (!layer) {
        layer = new BusyLayer(view);
    }
    layer->setGeometry(view->rect());
    layer->show();
    layer->raise();
    // A reused layer may still be ticking. Starting a second timer would overwrite the id of the
    // first, which would then go on firing without being recognised in timerEvent().
    if (!layer->timerId) {
        layer->timerId = layer->startTimer(kStepMs);
    }
    return layer;
}

BusyLayer* BusyLayer::showOver(QWidget* view, const QString& text) {
    BusyLayer* layer = showOver(view);
    if (layer && layer->labelText != text) {
        layer->labelText = text;
        // The whole layer is repainted, because gaining or losing a text switches between
        // darkening and panel and also moves the spinner.
        layer->update();
    }
    return layer;
}

QRect BusyLayer::panelRect() const {
    QRect panel(0, 0, kPanelSide, kPanelSide);
    panel.moveCenter(rect().center());
    return panel;
}

QPoint BusyLayer::spinnerCentre() const {
    if (labelText.isEmpty()) {
        return rect().center();
    }
    const QRect panel = panelRect();
    // The spinner is centred in what the text leaves of the panel: (110 - 24) / 2 = 43 points
    // below its top. Its 37 points then end at about 62, above the text box, which starts at 77.
    return QPoint(panel.center().x(), panel.top() + (kPanelSide - kTextHeight) / 2);
}

void BusyLayer::hideOver(QWidget* view) {
    if (BusyLayer* layer = over(view)) {
        layer->hide();
        // Detaching at once keeps over() from finding a layer that is only waiting for its
        // deletion, so a showOver() straight after this makes a new one.
        layer->setParent(nullptr);
        layer->deleteLater();
    }
}

bool BusyLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void BusyLayer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerId) {
        spinnerStep = (spinnerStep + 1) % kSpokes;
        // Only the spinner turns: repainting the whole layer would repaint the
        // whole screen under it at every step.
        const int margin = kSpinnerSize / 2 + 4;
        // The margin is 18 + 4 = 22 points. A spoke reaches 18.5 points from the centre and its
        // round cap another 1.75, so the square holds the whole spinner; a longer spoke or wider
        // pen needs a larger margin.
        update(QRect(spinnerCentre() - QPoint(margin, margin), QSize(2 * margin, 2 * margin)));
    }
}

void BusyLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (labelText.isEmpty()) {
        // In bands, so that darkening the screen starts no threads.
        RasterBands::fillRect(painter, event->rect(), QColor(0, 0, 0, kLayerAlpha));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (!labelText.isEmpty()) {
        const QRect panel = panelRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, kPanelAlpha));
        RasterBands::clipped(painter, panel, RasterBands::kLines / 3,
                             [&] { painter.drawRoundedRect(panel, kPanelRadius, kPanelRadius); });
        painter.setFont(labelFont(font()));
        painter.setPen(Qt::white);
        painter.drawText(QRect(panel.left(), panel.bottom() - kTextHeight - 8, panel.width(), kTextHeight),
                         Qt::AlignCenter, labelText);
    }
    painter.translate(spinnerCentre());
    const double outer = kSpinnerSize / 2.0;
    const double inner = outer * 0.45;
    QPen pen(Qt::white);
    pen.setWidthF(3.5);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; the ones behind it fade out.
        const int age = (spinnerStep - i + kSpokes) % kSpokes;
        QColor colour(Qt::white);
        // At step 2, spoke 2 has age 0 and is opaque, spoke 1 has age 1 and 0.93, and spoke 3 has
        // age 11 and 0.23. With more than 14 spokes the alpha would fall below zero.
        colour.setAlphaF(1.0 - 0.07 * age);
        pen.setColor(colour);
        painter.setPen(pen);
        // Spoke 0 points straight up and the following ones go clockwise, since y grows downwards.
        const double angle = 2.0 * M_PI * i / kSpokes;
        painter.drawLine(QPointF(inner * std::sin(angle), -inner * std::cos(angle)),
                         QPointF(outer * std::sin(angle), -outer * std::cos(angle)));
    }
}

// The layer swallows every touch so that nothing under it reacts while a load runs.
void BusyLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void BusyLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void BusyLayer::wheelEvent(QWheelEvent* event) {
    event->accept();
}
