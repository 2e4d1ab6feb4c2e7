#include "widgets/tables/CellParts.h"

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
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                    "QPushButton:pressed { background: rgba(0, 0, 0, 30); }"));
    return b;
}

void wrapByWord(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace CellParts
