/*
 * Helpers that place form widgets at fixed coordinates without a layout, so later resizing of the
 * screen moves or stretches none of them. The parent passed in owns what is returned.
 */
#include "widgets/forms/FormParts.h"

#include "platform/ScreenTitle.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace FormParts {

QLabel* buildPage(QWidget* screen, int width, int height, const QString& title) {
    screen->resize(width, height);
    // A child widget does not paint its palette's Window colour by itself; without this the white
    // set below would not show.
    screen->setAutoFillBackground(true);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, Qt::white);
    screen->setPalette(colours);
    auto* band = new QLabel(title, screen);
    band->setObjectName(QStringLiteral("titleName"));
    band->setGeometry(0, 0, width, kTitleHeight);
    ScreenTitle::style(band);
    return band;
}

// On a parent that is already visible, the caller must show the button itself.
QPushButton* button(QWidget* parent, const QString& text, int x, int y, int width, int height) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, height);
    return pushButton;
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, height);
    return label;
}

} // namespace FormParts
