/*
 * Builds the log row once at fixed positions and leaves its texts to the table's data source. Taps
 * and the cell's departure go out as signals that carry the row number held at that moment.
 */
#include "work/MyWorkLogCell.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kLabelLeft = 200;
constexpr int kLabelWidth = 360;
constexpr int kLabelHeight = 24;
} // namespace

MyWorkLogCell::MyWorkLogCell() : TableViewCell(identifier()) {
    setSelectionStyle(SelectionStyle::None);
    QWidget* area = contentView();
    imageView = new QLabel(area);
    imageView->setGeometry(thumbnailFrame());
    imageView->setScaledContents(true);
    // Created after the picture label and so stacked above it, this see-through button takes the
    // taps. It stays disabled until showThumbnail is told that the row has a photo to open.
    button = new QPushButton(area);
    button->setGeometry(thumbnailFrame());
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    button->setEnabled(false);
    connect(button, &QPushButton::clicked, this,
            [this] { emit photoTapped(row, button->geometry().center()); });
    QLabel** labels[] = {&fristLabel, &twiceLabel, &thridLabel, &forthLabel};
    int top = 10;
    for (QLabel** label : labels) {
        *label = new QLabel(area);
        (*label)->setGeometry(kLabelLeft, top, kLabelWidth, kLabelHeight);
        top += kLabelHeight + 4;
    }
    detailText = new QPlainTextEdit(area);
    // The four labels start at 10, 38, 66 and 94, which leaves top at 122; the text gets 190 - 122
    // = 68 points and ends level with the thumbnail.
    detailText->setGeometry(kLabelLeft, top, kLabelWidth, 190 - top);
    detailText->setReadOnly(true);
}

void MyWorkLogCell::showThumbnail(const QImage& picture, bool opens) {
    imageView->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    button->setEnabled(opens);
}

void MyWorkLogCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    detailText->setReadOnly(true);
}

void MyWorkLogCell::hideEvent(QHideEvent* event) {
    TableViewCell::hideEvent(event);
    // Hidden by itself (the table let go of it), not along with its screen.
    if (isHidden()) {
        emit leftScreen(row);
    }
}
