#pragma once

#include <QImage>

#include <functional>
#include <future>
#include <optional>

// One thread, kept for the run, that makes pictures too slow to draw on the GUI thread (a drawn map
// at its whole size takes tens of milliseconds). Drawings run one after another, in the order given.
//
// Fonts are held per thread: a thread made for each drawing would load its faces again every time,
// holding the font database while the GUI thread's own text waits for it. This one loads them once,
// and a screen can have it load them early (warm it) while nothing else is drawn.
//
// The thread starts with the first drawing and is joined when the event loop ends, or at the latest
// when the application object goes, after the drawings given to it are done.
namespace DrawingThread {

// Queues `draw` and answers its picture to come; nothing when no thread can be had (no
// application object, or the system refused a thread): the caller draws itself then.
std::optional<std::shared_future<QImage>> run(std::function<QImage()> draw);

// Drawings given and not finished yet (for tests and benches).
int pending();

} // namespace DrawingThread
