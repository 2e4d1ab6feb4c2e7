#pragma once

#include <QFont>
#include <QList>
#include <QString>

// Fonts made ready before the screens that use them.
namespace FontWarmUp {

// Reads the system's font list on a worker thread while the first screen is
// being built. Setting up the font database is the largest single cost of a
// start: about as much as everything else between the application object and
// the first frame. The first text drawn waits for the worker only if it has
// not finished yet. Call once, just before the event loop's first screen is
// built: the worker is joined when the event loop ends.
void start();

// Loads a font on the calling thread and renders `sample` in it into a picture, at each quarter
// of a pixel a letter may start at, so that a screen's first frame neither opens the font's faces
// (several milliseconds each the first time on a thread) nor renders those letters. A sample with
// Chinese letters loads the Chinese fallback too. Fonts are held per thread: the GUI thread's fonts
// are made ready on the GUI thread.
void prepare(const QFont& font, const QString& sample);

// The same for each font, one per turn of this thread's event loop, so that each turn stays well
// inside a frame. Fonts already loaded cost next to nothing.
void prepareInIdleTime(QList<QFont> fonts, QString sample);

} // namespace FontWarmUp
