// The sanitizers' settings of a test program, built into the program itself, so that it behaves the
// same whoever runs it: CTest, scripts/test, an IDE's test runner, a debugger or a shell. The runtimes
// read these defaults first and the environment's ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS after
// them, so a setting given there still wins (a test adds detect_leaks=0 for a child it kills).
// tests/CMakeLists.txt gives the values and says why each is there; this file is linked into every
// test program of a sanitizer build by quendra_add_test.

#include <cstdlib>
#include <string>

#define QUENDRA_RUNTIME_DEFAULT extern "C" __attribute__((visibility("default"), used))

QUENDRA_RUNTIME_DEFAULT const char* __asan_default_options() {
    return QUENDRA_TEST_ASAN_OPTIONS;
}

QUENDRA_RUNTIME_DEFAULT const char* __lsan_default_options() {
    return QUENDRA_TEST_LSAN_OPTIONS;
}

QUENDRA_RUNTIME_DEFAULT const char* __ubsan_default_options() {
    return QUENDRA_TEST_UBSAN_OPTIONS;
}

namespace {

// The programs a test starts (a copy of itself, the application, the sample server) run with what this
// program runs with: its defaults, then whatever the environment said, in the variable they inherit.
void handDown(const char* name, const char* defaults) {
    std::string options = defaults;
    if (const char* given = std::getenv(name); given != nullptr && *given != '\0') {
        options += ':';
        options += given;
    }
    ::setenv(name, options.c_str(), 1);
}

[[maybe_unused]] const bool handedDown = [] {
    handDown("ASAN_OPTIONS", QUENDRA_TEST_ASAN_OPTIONS);
    handDown("LSAN_OPTIONS", QUENDRA_TEST_LSAN_OPTIONS);
    handDown("UBSAN_OPTIONS", QUENDRA_TEST_UBSAN_OPTIONS);
    return true;
}();

} // namespace
