#pragma once

#include "platform/PictureCache.h"

#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>

// How the screens of the session open the main shell without knowing it: the
// shell registers its maker once at start (the application's main and the test
// environment do), and a login that succeeds asks for a new shell here.
namespace ShellHost {

using Maker = std::function<QWidget*(QWidget* parent)>;

void setMaker(Maker maker);

// A new main shell as a child of `parent` (an empty screen when none was registered).
QWidget* makeShell(QWidget* parent);

// The pictures of the shell's home pages, named by the shell with its maker. The welcome has them
// rendered on a worker while the user signs in (PictureCache::prepare), so that the first home
// page of a run finds them ready instead of rendering them in its first frames.
void setPictures(QList<PictureCache::Picture> pictures);
void preparePictures();

// The same for the fonts of the home pages' first frame and the letters drawn in them, loaded on
// the GUI thread in its idle turns while the user signs in (FontWarmUp::prepareInIdleTime).
void setFonts(QList<QFont> fonts, QString letters);
void prepareFonts();

// What else the home pages have made ready while the user signs in, off the GUI thread (a drawn
// map's fonts on the thread that draws it).
void setDrawings(std::function<void()> prepare);
void prepareDrawings();

} // namespace ShellHost
