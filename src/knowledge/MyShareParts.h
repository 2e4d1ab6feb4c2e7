#pragma once

#include <QString>

class QLabel;
class QWidget;

// Pieces the shared-notes screens and the colleague picker have in common.
namespace MyShareParts {

// The floating notice: a dark grey label with white text, centred on `view`,
// that drops 32 points in 0.4 s, stays 1.2 s, rises again in 0.4 s and goes.
// It takes no touches.
QLabel* notice(QWidget* view, const QString& text);
// The notice currently shown over `view`, or nullptr.
QLabel* currentNotice(const QWidget* view);

// Closes a screen: it shrinks into the point (1024, 0) over `seconds` and is
// then taken off its parent.
void shrinkAway(QWidget* view, double seconds);

} // namespace MyShareParts
