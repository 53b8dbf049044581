// The headless front door of the driver: its commands read from a stream or a descriptor
// (standard input), one answer line written for each.
#pragma once

#include <iosfwd>

namespace vx {

class Driver;

// Reads commands until the end of input, `quit` or a stop signal; returns the exit status.
// Output that can no longer be written (a closed pipe) ends the run quietly.
int RunDriverLoop(Driver& driver, std::istream& in, std::ostream& out);
// The same, reading the descriptor directly, so that a stop signal also ends a wait for the
// next line.
int RunDriverLoop(Driver& driver, int inFd, std::ostream& out);

}  // namespace vx
