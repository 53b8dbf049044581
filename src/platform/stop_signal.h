// Ending the game from outside the process: SIGTERM, SIGINT and SIGHUP ask the game to end as
// its exit popup does (the step under way finishes, the store is closed, status 0), and SIGPIPE
// is ignored, so that a closed output shows as a failed write and ends the driver quietly.
//
// Supports: POSIX signals, taken by one watcher thread with sigwait, so no game code ever runs
// inside a signal handler. Limits: install once, first thing in main, before any other thread
// starts (threads inherit the blocked signals). Depends on: POSIX threads and signals only.
#pragma once

#include <functional>

namespace vx {

// Blocks the three stop signals in the calling thread (and every thread it starts later),
// ignores SIGPIPE, and starts the watcher.
void InstallStopSignals();
// A stop signal has arrived.
bool StopRequested();
// The first stop signal that arrived, 0 if none.
int StopSignalNumber();
// Readable once a stop is requested (for poll); -1 before InstallStopSignals.
int StopWakeFd();
// Run on the watcher thread when the stop arrives: a window backend wakes its event loop.
void SetStopWaker(std::function<void()> waker);

}  // namespace vx
