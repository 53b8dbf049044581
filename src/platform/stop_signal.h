// Ending the game from outside the process: SIGTERM, SIGINT and SIGHUP ask the game to end as
// its exit popup does (the step under way finishes, the store is closed, status 0), and SIGPIPE
// is ignored, so that a closed output shows as a failed write and ends the driver quietly.
//
// Supports: POSIX signals, caught by a handler that only records the first one and writes a byte
// to a pipe (both safe inside a handler); the loops that wait watch that pipe or the flag, so
// no game code runs inside the handler and no thread is kept for signals. A window library that
// turns SIGINT and SIGTERM into its own quit event (SDL) is handed every stop, SIGHUP included.
// Limits: install once, first thing in main. Depends on: POSIX signals and threads only.
#pragma once

#include <functional>

namespace vx {

// Catches the three stop signals (in whichever thread they land, the main thread's waits are
// woken) and ignores SIGPIPE.
void InstallStopSignals();
// A stop signal has arrived.
bool StopRequested();
// The first stop signal that arrived, 0 if none.
int StopSignalNumber();
// Readable once a stop is requested (for poll); -1 before InstallStopSignals.
int StopWakeFd();
// Runs `start` (a library's start-up that installs its own SIGINT and SIGTERM handlers where none
// is set) with the stop signals held back, then keeps the game's handlers in front of the
// library's: the first stop signal is recorded and then handed to the library's SIGTERM or
// SIGINT handler, so that its event wait ends with its quit event. Returns what `start` returned.
bool StartWithStopSignalsHandedOn(const std::function<bool()>& start);

}  // namespace vx
