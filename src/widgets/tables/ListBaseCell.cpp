#include "widgets/tables/ListBaseCell.h"

#include "widgets/tables/CellParts.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kTextLeft = 60; // points: right of the icon
constexpr int kTextRight = 6; // points kept free at the right edge
constexpr int kIconSize = 40; // points

} // namespace

ListBaseCell::ListBaseCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* c = contentView();
    // Two lines of name, the address and the contact fill the 64 points of a work-order row.
    nameLabel = CellParts::label(c, 15, QColor(34, 34, 34), true);
    adressLabel = CellParts::label(c, 12, QColor(102, 102, 102));
    linkManLabel = CellParts::label(c, 12, QColor(102, 102, 102));
    imageUrl = CellParts::imageView(c);
    CellParts::wrapByWord(nameLabel);
}

void ListBaseCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    // A long name runs over as many lines as it needs. The table selects or
    // deselects every cell it places, after the screen has filled it, so the
    // lines are laid out again for the name the cell shows now.
    CellParts::wrapByWord(nameLabel);
    layoutLines();
}

void ListBaseCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    layoutLines();
}

// The name takes the lines it needs and the address and contact lines follow
// right under it, the block centred in the row. A name longer than the row can
// hold beside the other two lines gets the whole lines that fit and ends in an
// ellipsis; it never covers the address.
void ListBaseCell::layoutLines() {
    const int w = contentView()->width();
    const int h = contentView()->height();
    imageUrl->setGeometry(10, (h - kIconSize) / 2, kIconSize, kIconSize);

    const int textW = std::max(0, w - kTextLeft - kTextRight);
    const int addressH = adressLabel->fontMetrics().height();
    const int linkManH = linkManLabel->fontMetrics().height();
    const QFontMetrics nameMetrics = nameLabel->fontMetrics();
    const int oneNameLine = nameMetrics.height();
    const int room = std::max(oneNameLine, h - addressH - linkManH);
    const int wholeLines = std::max(1, (room + nameMetrics.leading()) / nameMetrics.lineSpacing());
    const int nameH = std::clamp(nameLabel->heightForWidth(textW), oneNameLine,
                                 wholeLines * nameMetrics.lineSpacing() - nameMetrics.leading());

    int y = std::max(0, (h - nameH - addressH - linkManH) / 2);
    nameLabel->setGeometry(kTextLeft, y, textW, nameH);
    y += nameH;
    adressLabel->setGeometry(kTextLeft, y, textW, addressH);
    y += addressH;
    linkManLabel->setGeometry(kTextLeft, y, textW, linkManH);
}
