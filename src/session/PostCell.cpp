#include "session/PostCell.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 400;     // points
constexpr int kButtonSize = 24; // points
} // namespace

PostCell::PostCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PostCell"));
    buildLayout();
}

void PostCell::buildLayout() {
    resize(kWidth, kHeight);
    button = new QPushButton(this);
    button->setObjectName(QStringLiteral("button"));
    button->setGeometry(10, (kHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    button->setFlat(true);

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(10 + kButtonSize + 8, 0, kWidth - kButtonSize - 28, kHeight);
    label->setStyleSheet(QStringLiteral("font-size: 16px;"));
}
