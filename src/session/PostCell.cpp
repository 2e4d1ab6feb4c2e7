/*
 * Arranges a table row from a button, a text label and an optional detail button. placeViews()
 * sets their positions from the current width, indentation and detail button state, and it runs
 * again whenever one of these changes.
 */
#include "session/PostCell.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kWidth = 400;      // points
constexpr int kButtonSize = 24;  // points
constexpr int kDetailWidth = 36; // points kept for the detail button
} // namespace

PostCell::PostCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent) {
    setObjectName(QStringLiteral("PostCell"));
    buildLayout();
}

void PostCell::buildLayout() {
    resize(kWidth, kHeight);
    button = new QPushButton(contentView());
    button->setObjectName(QStringLiteral("button"));
    button->setFlat(true);

    label = new QLabel(contentView());
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("font-size: 16px;"));

    detailButton = new QPushButton(QStringLiteral("›"), contentView());
    detailButton->setObjectName(QStringLiteral("detailButton"));
    detailButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #1c5fa8; font-size: 22px; font-weight: bold; border: 1px solid "
                       "#1c5fa8; border-radius: 12px; background: white; }"));
    detailButton->hide();
    placeViews();
}

void PostCell::setIndentationLevel(int level) {
    // A negative level counts as 0, so the views never move left of their layout places.
    indentation = qMax(0, level);
    placeViews();
}

void PostCell::setShowsDetailButton(bool shows) {
    detailButton->setVisible(shows);
    placeViews();
}

void PostCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    placeViews();
}

void PostCell::placeViews() {
    const int shift = indentation * kIndentStep;
    const int width = contentView()->width();
    // isHidden() reports the explicit hide; isVisible() would also be false while the row itself
    // is not yet shown.
    const int right = detailButton->isHidden() ? width : width - kDetailWidth;
    button->setGeometry(kButtonX + shift, (kHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    // At width 400, level 2 and with a detail button, the label starts at 62 and is 364 - 42 - 20
    // - 4 = 298 wide. qMax() stops a deep level in a narrow row from giving a negative width.
    label->setGeometry(kLabelX + shift, 0, qMax(0, right - kLabelX - shift - 4), kHeight);
    detailButton->setGeometry(width - kDetailWidth + 6, (kHeight - kButtonSize) / 2, kButtonSize,
                              kButtonSize);
}
