/*
 * Builds the labels, pictures and buttons that cells are made of, and breaks and paints plain text
 * itself where QLabel would clip it. Measuring and painting both take their lines from
 * lineTexts(), so the height a wrapping label asks for matches the lines it later draws. Rich
 * text, empty text and a single line that fits are left to QLabel.
 */
#include "widgets/tables/CellParts.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// The lines a text shows in `width`: one per paragraph, or, when it wraps, as
// many as the breaks at word boundaries (or anywhere in a word that is too long
// on its own) make.
QStringList lineTexts(const QString& text, const QFont& font, int width, bool wrap) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // An empty paragraph keeps its place as one blank line.
        if (!wrap || paragraph.isEmpty()) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line knows how much text it takes. It is at least
            // 1, since a label narrower than its margins gives a negative width.
            line.setLineWidth(std::max(width, 1));
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

// A line followed by more text that is not shown: as much of it as fits before the ellipsis.
QString withEllipsis(QString line, const QFontMetrics& metrics, int width) {
    // A wrapped line can end in the space it was broken at, which would stand before the ellipsis.
    line = line.trimmed();
    while (!line.isEmpty() && metrics.horizontalAdvance(line + kEllipsis) > width) {
        line.chop(1);
        // Half of a surrogate pair is not a character, so the other half goes too. If nothing
        // fits, the ellipsis is returned alone.
        if (!line.isEmpty() && line.back().isHighSurrogate()) {
            line.chop(1);
        }
    }
    return line + kEllipsis;
}

} // namespace

namespace CellParts {

bool TextLabel::isPlain() const {
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

QRect TextLabel::textArea() const {
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

int TextLabel::heightForWidth(int width) const {
    if (!wordWrap() || !isPlain()) {
        return QLabel::heightForWidth(width);
    }
    const QMargins around = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    const int lines = int(lineTexts(text(), font(), width - around.left() - around.right(), true).size());
    const QFontMetrics metrics = fontMetrics();
    // The last line needs no leading below it: three lines at a spacing of 16 with a leading of 1
    // take 47 points, plus the margins.
    return lines * metrics.lineSpacing() - metrics.leading() + around.top() + around.bottom();
}

void TextLabel::paintEvent(QPaintEvent* event) {
    const QRect area = textArea();
    const QFontMetrics metrics = fontMetrics();
    const bool oneLine = !wordWrap() && !text().contains(QLatin1Char('\n'));
    if (text().isEmpty() || !isPlain() || (oneLine && metrics.horizontalAdvance(text()) <= area.width())) {
        QLabel::paintEvent(event);
        return;
    }
    QStringList lines = lineTexts(text(), font(), area.width(), wordWrap());
    const int spacing = metrics.lineSpacing();
    // Adding the leading reverses the sum in heightForWidth(): with a spacing of 16 and a leading
    // of 1, a height of 47 holds (47 + 1) / 16 = 3 lines, and 46 only 2. At least one line is
    // drawn, however low the label is.
    const int shown = std::clamp(int((area.height() + metrics.leading()) / spacing), 1, int(lines.size()));
    for (int i = 0; i < shown; ++i) {
        // Only the last shown line stands for hidden lines and gets the ellipsis even if it fits;
        // the others are cut only when too wide.
        if (i == shown - 1 && shown < lines.size()) {
            lines[i] = withEllipsis(lines[i], metrics, area.width());
        } else {
            lines[i] = metrics.elidedText(lines[i], Qt::ElideRight, area.width());
        }
    }
    const int blockHeight = shown * spacing - metrics.leading();
    int y = area.top();
    if (alignment() & Qt::AlignBottom) {
        // QRect::bottom() is the last row inside the rectangle, hence the 1.
        y = area.bottom() + 1 - blockHeight;
    } else if (alignment() & Qt::AlignVCenter) {
        y = area.top() + (area.height() - blockHeight) / 2;
    }
    QPainter painter(this);
    // QLabel's own painting is bypassed here, so its frame has to be drawn too.
    drawFrame(&painter);
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    for (int i = 0; i < shown; ++i, y += spacing) {
        style()->drawItemText(&painter, QRect(area.left(), y, area.width(), metrics.height()), flags,
                              palette(), isEnabled(), lines[i], foregroundRole());
    }
}

QLabel* label(QWidget* parent, int pixelSize, const QColor& colour, bool bold) {
    auto* l = new TextLabel(parent);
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
    // Gives the property a value and disables the button from the start, so it draws nothing until
    // a record arms it.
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
    // This also replaces the alignment; a caller that wants the text centred sets it again
    // afterwards.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace CellParts
