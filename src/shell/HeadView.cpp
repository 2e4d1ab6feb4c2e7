/*
 * Lays out a section header and forwards its button's click to the delegate with the header itself
 * as argument; the open flag is only recorded here, and the delegate decides when it changes.
 */
#include "shell/HeadView.h"

#include <QLabel>
#include <QPushButton>

HeadView::HeadView(QWidget* parent) : QWidget(parent) {
    button = new QPushButton(this);
    button->setGeometry(0, 0, 260, 80);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    connect(button, &QPushButton::clicked, this, &HeadView::doSelected);

    icon = new QLabel(this);
    icon->setGeometry(0, 0, 80, 80);
    // The icon lies over the button, so presses on it must pass through to reach the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    arrow = new QLabel(this);
    arrow->setGeometry(220, 30, 20, 20);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HeadView::setButtonColour(QPushButton* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    button->setPalette(palette);
}

QColor HeadView::buttonColour(const QPushButton* button) {
    return button->palette().color(QPalette::Button);
}

void HeadView::doSelected() {
    if (HeadViewDelegate* menu = delegate.get()) {
        menu->selectedWith(this);
    }
}
