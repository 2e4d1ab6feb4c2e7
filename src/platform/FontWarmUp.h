#pragma once

// Reads the system's font list on a worker thread while the first screen is
// being built. Setting up the font database is the largest single cost of a
// start: about as much as everything else between the application object and
// the first frame. The first text drawn waits for the worker only if it has
// not finished yet. Call once, just before the event loop's first screen is
// built: the worker is joined when the event loop ends.
namespace FontWarmUp {
void start();
}
