#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>

// Building blocks of the cell layouts: the outlets are plain labels, image
// views (labels showing a picture scaled to fit) and flat buttons.
namespace CellParts {

// The text label of a cell. A plain text wider than the label ends in an
// ellipsis instead of being clipped in the middle of a character; a wrapping
// label shows the whole lines that fit and ends the last of them in the
// ellipsis when more text follows. text() keeps the whole text. Rich text is
// drawn as a QLabel draws it.
class TextLabel : public QLabel {
public:
    using QLabel::QLabel;
    // For a wrapping plain text: the height of the lines as this label breaks them.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isPlain() const;
    QRect textArea() const;
};

QLabel* label(QWidget* parent, int pixelSize, const QColor& colour = QColor(51, 51, 51), bool bold = false);
QLabel* imageView(QWidget* parent);
// A flat button under a half of a two-record row. Unarmed it draws nothing; armed
// for a record it draws the half's card (a light band with a thin frame) and a
// darker card while pressed.
QPushButton* overlayButton(QWidget* parent);
void setArmed(QPushButton* button, bool armed);
// Sets a label to wrap by word with no line limit.
void wrapByWord(QLabel* label);

} // namespace CellParts
