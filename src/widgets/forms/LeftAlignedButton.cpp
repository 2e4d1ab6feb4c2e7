/*
 * Paints the button in two steps: the style draws the bevel, then the text goes left-aligned into
 * the contents rectangle the style reports for the same option.
 */
#include "widgets/forms/LeftAlignedButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void LeftAlignedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QRect text = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_On | QStyle::State_Sunken)) {
        // A pressed button's text moves with its face, as the style does it.
        text.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Where the style wants no underlined shortcuts, the ampersand is still taken out of the text,
    // but its letter gets no line.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
        flags |= Qt::TextHideMnemonic;
    }
    painter.drawItemText(text, flags, option.palette, isEnabled(), this->text(), QPalette::ButtonText);
}
