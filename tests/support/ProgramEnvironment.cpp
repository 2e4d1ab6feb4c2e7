// The settings every test program runs with, built into the program itself, so that it behaves the same
// whoever starts it: CTest, scripts/test, an IDE's test runner, a debugger or a shell, as root or not,
// with a display or without one. Each is set before main() (and so before the QApplication is made) and
// only when the environment does not name it already, so a value given there still wins (for example
// QT_QPA_PLATFORM=xcb to watch a test on a display). The programs a test starts (a copy of itself, the
// application, the sample server) inherit them. tests/CMakeLists.txt links this file into every test
// program (quendra_add_test).

#include <cstdlib>

namespace {

void setUnlessGiven(const char* name, const char* value) {
    ::setenv(name, value, 0);
}

[[maybe_unused]] const bool defaultsSet = [] {
    // The tests draw offscreen: their sizes, fonts and window activation are those of the offscreen
    // platform, and no window of theirs appears on a desktop the user is working on.
    setUnlessGiven("QT_QPA_PLATFORM", "offscreen");
    // The web engine (the knowledge pages, the promotion page) refuses to start as root with its
    // sandbox on, and has no graphics device to use offscreen (DESIGN.md). Off for every user, so that
    // a test runs alike as root and as anybody else.
    setUnlessGiven("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setUnlessGiven("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

} // namespace
