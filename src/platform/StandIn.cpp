#include "platform/StandIn.h"

#include "platform/DialogPresentation.h"
#include "platform/ScreenTitle.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

void StandIn::buildLayout(QWidget* screen, const QSize& size, const QString& title) {
    screen->resize(size);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    // White on the grey of the screens behind, with a title band, so that a stand-in
    // sliding in over the menu or a list can be told apart from them.
    palette.setColor(QPalette::Window, Qt::white);
    screen->setPalette(palette);

    auto* label = new QLabel(title, screen);
    label->setObjectName(QStringLiteral("titleName"));
    label->setGeometry(0, 0, size.width(), 44);
    ScreenTitle::style(label);
}

void StandIn::removeOverlayWhenLoaded(QWidget* screen, int overlayTag) {
    // A stand-in's load has nothing to fetch: it ends on the next turn of the event loop.
    ViewDidLoad::onFirstShow(screen, [screen, overlayTag] {
        QTimer::singleShot(0, screen,
                           [screen, overlayTag] { removeView(siblingWithTag(screen, overlayTag)); });
    });
}
