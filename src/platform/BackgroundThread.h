#pragma once

#include <functional>

// Work that prepares something for later screens (fonts, pictures) on a thread of its own, while
// the GUI thread goes on. The thread is joined when the event loop ends, or at the latest when the
// application object goes, so that it never outlives what it uses. Without an application object
// nothing is started and false is returned.
namespace BackgroundThread {
bool start(std::function<void()> work);

// Marks the calling thread as background work: when it wakes (a task queued, a reply come) it waits
// for the turn of the thread running on its processor instead of taking the processor from it, so
// that the GUI thread, busy with a frame, is not stopped by the threads it hands work to. The
// thread still gets its full share of the processor. Does nothing where the system has no such
// class of threads.
void yieldOnWake();
} // namespace BackgroundThread
