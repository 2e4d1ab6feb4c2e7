#pragma once

#include <functional>

// Work that prepares something for later screens (fonts, pictures) on a thread of its own, while
// the GUI thread goes on. The thread is joined when the event loop ends, or at the latest when the
// application object goes, so that it never outlives what it uses. Without an application object
// nothing is started and false is returned.
namespace BackgroundThread {
bool start(std::function<void()> work);
}
