#pragma once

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

} // namespace ShellHost
