#pragma once

// Makes the signals that ask a process to end (SIGTERM: the desktop session
// ends, a service manager or `kill`; SIGINT: Ctrl+C in the terminal; SIGHUP:
// the terminal goes) quit the application as a window close does: the event
// loop ends, the writes under way get their time to reach the server, the
// settings are folded into their file, and the exit status is 0.
//
// The signal handler itself only writes a byte to a pipe; a notifier on the
// GUI thread reads it and ends the event loop. The first signal also puts the
// default action back, so a second one ends the process at once, while the
// quit still waits. A signal that was ignored when the process started (a
// start under nohup) stays ignored.
namespace QuitSignals {

// Call once, on the GUI thread, with the application object made and before
// its event loop runs. Answers false when the signals could not be taken (the
// process then ends on them as before).
bool install();

} // namespace QuitSignals
