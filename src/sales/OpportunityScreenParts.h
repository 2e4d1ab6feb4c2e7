#pragma once

class QWidget;

// How the opportunity screens come and go: a child screen slides in over its
// opener from the right edge, and a screen closes by shrinking into the top
// right corner, after which it is taken off.
namespace OpportunityScreenParts {

constexpr double kSlideSeconds = 1.0; // seconds, in and out

// Lays `child` over `opener` at x = 1024 with the opener's size and slides it to (0, 0).
void slideIn(QWidget* child, QWidget* opener);
// Shrinks `screen` to the frame (1024, 0, 0, 0), then removes it.
void closeAway(QWidget* screen);

} // namespace OpportunityScreenParts
