#include "platform/DialogPresentation.h"

#include "platform/Pause.h"
#include "platform/ViewTags.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QVariant>

namespace {

constexpr char kDialogAnimation[] = "Dialog";
constexpr char kCornerClip[] = "quendraCornerClip";

// Keeps a rounded mask on a view while it changes size.
class CornerClip : public QObject {
public:
    CornerClip(QWidget* view, int radius) : QObject(view), target(view), cornerRadius(radius) {
        view->installEventFilter(this);
        apply();
    }

    void setRadius(int radius) {
        cornerRadius = radius;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target && event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

private:
    void apply() {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target->size())), cornerRadius, cornerRadius);
        target->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QWidget* target;
    int cornerRadius;
};

} // namespace

void showDialogView(QWidget* view, const QRect& rect, int x, int y, double seconds) {
    if (!view) {
        return;
    }
    for (auto* running :
         view->findChildren<QPropertyAnimation*>(kDialogAnimation, Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
    }
    const QRect target(x, y, rect.width(), rect.height());
    const int duration = Pause::ms(seconds);
    if (duration <= 0) {
        view->setGeometry(target);
        return;
    }
    auto* slide = new QPropertyAnimation(view, "geometry", view);
    slide->setObjectName(kDialogAnimation);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setStartValue(view->geometry());
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void showDialogViewCentred(QWidget* view, const QWidget* host, double seconds) {
    if (!view || !host) {
        return;
    }
    const QRect size(QPoint(0, 0), view->size());
    showDialogView(view, size, host->width() * 3 / 10, host->height() / 6, seconds);
}

void roundCorners(QWidget* view, int radius) {
    if (!view) {
        return;
    }
    // One clip per view, found again through a property; the class has no meta-object of its own.
    if (auto* clip = static_cast<CornerClip*>(view->property(kCornerClip).value<QObject*>())) {
        clip->setRadius(radius);
        return;
    }
    view->setProperty(kCornerClip, QVariant::fromValue<QObject*>(new CornerClip(view, radius)));
}

DimView::DimView(QWidget* parent, const QRect& frame, double alpha, int tag)
    : QWidget(parent), opacity(alpha) {
    setGeometry(frame);
    setViewTag(this, tag);
    show();
}

void DimView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor shade(Qt::black);
    shade.setAlphaF(static_cast<float>(opacity));
    painter.fillRect(rect(), shade);
}

void DimView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void DimView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

QWidget* childWithTag(const QWidget* parent, int tag) {
    if (!parent) {
        return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && viewTag(widget) == tag) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* siblingWithTag(const QWidget* view, int tag) {
    if (!view || !view->parentWidget()) {
        return nullptr;
    }
    for (QObject* child : view->parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != view && viewTag(widget) == tag) {
            return widget;
        }
    }
    return nullptr;
}

void removeView(QWidget* view) {
    if (!view) {
        return;
    }
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}
