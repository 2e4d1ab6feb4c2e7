/*
 * Draws a fixed 260 by 80 point menu entry with an icon and a title; setSelected only changes a
 * flag and asks for a repaint, and paintEvent turns that flag into the background colour.
 */
#include "shell/FunctionViewCell.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kCellWidth = 260; // points
constexpr int kCellHeight = 80; // points
const QColor kSelectedBlue(0x2a, 0x7a, 0xe2);
} // namespace

FunctionViewCell::FunctionViewCell(QWidget* parent) : QWidget(parent) {
    resize(kCellWidth, kCellHeight);
    imageUrl = new QLabel(this);
    imageUrl->setGeometry(40, 16, 48, 48);
    labelName = new QLabel(this);
    labelName->setGeometry(96, 0, kCellWidth - 96, kCellHeight);
    QFont font = labelName->font();
    font.setPointSize(20);
    labelName->setFont(font);
}

void FunctionViewCell::setSelected(bool selected) {
    selectedLook = selected;
    update();
}

void FunctionViewCell::mouseReleaseEvent(QMouseEvent* event) {
    // The position is local to the cell, so a press that is dragged off and released outside emits
    // nothing.
    if (rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void FunctionViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), selectedLook ? kSelectedBlue : QColor(Qt::white));
}
