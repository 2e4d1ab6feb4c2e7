#include "platform/StandIn.h"

#include "platform/DialogPresentation.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void StandIn::buildLayout(QWidget* screen, const QSize& size, const QString& title) {
    screen->resize(size);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    screen->setPalette(palette);

    auto* label = new QLabel(title, screen);
    label->setObjectName(QStringLiteral("titleName"));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, 0, size.width(), 44);
}

void StandIn::removeOverlayWhenLoaded(QWidget* screen, int overlayTag) {
    QTimer::singleShot(0, screen, [guard = QPointer<QWidget>(screen), overlayTag] {
        if (guard) {
            removeView(siblingWithTag(guard, overlayTag));
        }
    });
}
