#pragma once

#include <QPushButton>

// A push button whose text starts at its left edge (inside the frame the style leaves), drawn
// with the style's own face: the same look as a button given "text-align: left" in a style sheet,
// without a style of its own to build for each button.
class LeftAlignedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
