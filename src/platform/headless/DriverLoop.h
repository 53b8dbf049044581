// The headless front door of the driver: its commands read from a descriptor (standard input),
// one answer line written for each.
#pragma once

#include <iosfwd>

namespace vx {

class Driver;

// Reads commands from the descriptor until the end of input, `quit` or a stop signal (which also
// ends a wait for the next line); returns the exit status. Output that can no longer be written
// (a closed pipe) ends the run quietly. A line over 1 MiB is answered with one refusal.
int RunDriverLoop(Driver& driver, int inFd, std::ostream& out);

}  // namespace vx
