#pragma once

#include <QWidget>

#include <functional>

// The moment a screen's view counts as loaded: the first time it is shown. An
// opener creates the screen, sets the properties the screen reads (its mode, its
// page kind, the hand-over keys it reads from the settings store), places it and
// shows it; only then does the screen read them and start its first load. So a
// property set right after creation is always the one the first load uses.
//
//     MyServController::MyServController(QWidget* parent) : QWidget(parent) {
//         buildLayout();
//         ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
//     }
namespace ViewDidLoad {

// Runs `loaded` once, when `screen` is first shown (on the GUI thread, inside the
// show; the screen is already visible and placed in its parent).
void onFirstShow(QWidget* screen, std::function<void()> loaded);

// Runs `then` once, from the event loop, after the first frame that shows
// `screen` (or anything on it) has been drawn, so that work started there does
// not compete with drawing that frame. A screen that is not visible when the
// event loop first gets to it runs `then` right away; one that stays unpainted
// runs it after a short wait all the same. Call it while building the screen.
void afterFirstFrame(QWidget* screen, std::function<void()> then);

// The screen has been shown at least once (its first load has started).
bool isLoaded(const QWidget* screen);

} // namespace ViewDidLoad
