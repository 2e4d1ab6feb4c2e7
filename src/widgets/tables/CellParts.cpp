#include "widgets/tables/CellParts.h"

#include <QStyle>

namespace CellParts {

QLabel* label(QWidget* parent, int pixelSize, const QColor& colour, bool bold) {
    auto* l = new QLabel(parent);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    QPalette colours = l->palette();
    colours.setColor(QPalette::WindowText, colour);
    l->setPalette(colours);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLabel* imageView(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    return l;
}

QPushButton* overlayButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; }"
        "QPushButton[armed=\"true\"] { border: 1px solid rgb(201, 209, 219); border-radius: 6px;"
        " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 white, stop: 1 rgb(233, 237, "
        "242)); }"
        "QPushButton[armed=\"true\"]:pressed { background: rgb(214, 222, 232); }"));
    setArmed(b, false);
    return b;
}

void setArmed(QPushButton* button, bool armed) {
    button->setProperty("armed", armed);
    button->setEnabled(armed);
    // The style sheet reads the property only when the button is polished again.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void wrapByWord(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace CellParts
