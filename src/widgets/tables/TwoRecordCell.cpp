/*
 * Puts two records side by side in one row and reports which one was tapped. The constructor
 * builds the widgets of both halves once; showRecord and clearHalf then switch a half between
 * armed and empty as the cell is reused. Both write the half's record field, which the click
 * handler reads, so the index reported is the one last shown.
 */
#include "widgets/tables/TwoRecordCell.h"

#include "platform/ImageResource.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CellParts.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int kIconSize = 40; // points
constexpr int kMargin = 8;    // points
constexpr int kCardGap = 3;   // points between a half's card and the row's edges

} // namespace

TwoRecordCell::TwoRecordCell(const QString& reuseIdentifier, int valuesPerHalf, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    // Two records in one row: a tap means one half's record, never the whole row.
    setSelectionStyle(SelectionStyle::None);
    for (int side = Left; side <= Right; ++side) {
        Half& half = halves[side];
        half.image = CellParts::imageView(contentView());
        ImageResource::setImage(half.image, QStringLiteral("recordIcon.png"));
        for (int i = 0; i < valuesPerHalf; ++i) {
            half.values.append(i == 0 ? CellParts::label(contentView(), 15, QColor(34, 34, 34), true)
                                      : CellParts::label(contentView(), 13, QColor(102, 102, 102)));
        }
        // The button lies under the icon and the values, which let touches through to it.
        half.button = CellParts::overlayButton(contentView());
        half.button->lower();
        half.image->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QLabel* value : std::as_const(half.values)) {
            value->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The side is captured by value, but the record is looked up at the moment of the click,
        // so one connection serves the cell through all its reuses.
        connect(half.button, &QPushButton::clicked, this, [this, side] {
            if (halves[side].record >= 0) {
                emit recordTouched(halves[side].record);
            }
        });
    }
}

void TwoRecordCell::showRecord(Side side, int recordIndex) {
    Half& half = halves[side];
    half.record = recordIndex;
    half.image->show();
    CellParts::setArmed(half.button, true);
    half.button->show();
    setViewTag(half.button, recordIndex);
}

void TwoRecordCell::clearHalf(Side side) {
    Half& half = halves[side];
    half.record = -1;
    half.image->hide();
    for (QLabel* value : half.values) {
        value->clear();
    }
    CellParts::setArmed(half.button, false);
    // Tag 0 is also the tag of record 0, so an empty half is told by its record of -1, not by the
    // tag.
    setViewTag(half.button, 0);
}

void TwoRecordCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    const int halfWidth = contentView()->width() / 2;
    const int h = contentView()->height();
    for (int side = Left; side <= Right; ++side) {
        Half& half = halves[side];
        const int x = side * halfWidth;
        half.image->setGeometry(x + kMargin, (h - kIconSize) / 2, kIconSize, kIconSize);
        const int textX = x + kMargin * 2 + kIconSize;
        // In a row 660 wide the right half starts at x 330, its text at 386, and the text is 330 -
        // 56 - 8 = 266 wide.
        const int textW = halfWidth - (textX - x) - kMargin;
        const int count = int(half.values.size());
        // With h 60 and three values a line is (60 - 8) / 3 = 17 points; the check on count avoids
        // a division by zero.
        const int line = count ? (h - 2 * kMargin / 2) / count : h;
        for (int i = 0; i < count; ++i) {
            half.values[i]->setGeometry(textX, kMargin / 2 + i * line, textW, line);
        }
        half.button->setGeometry(x + kCardGap, kCardGap, halfWidth - 2 * kCardGap, h - 2 * kCardGap);
    }
}
