// The driver's front door on standard input: commands read line by line, each answered at once.
#include "platform/headless/DriverLoop.h"

#include <iostream>
#include <string>

#include "platform/driver/Driver.h"
#include "platform/driver/line_reader.h"
#include "platform/stop_signal.h"

namespace vx {

int RunDriverLoop(Driver& driver, int inFd, std::ostream& out) {
    LineReader reader(inFd, StopWakeFd());
    std::string line;
    while (!driver.finished() && !StopRequested()) {
        const LineReader::Result got = reader.Next(line);
        if (got == LineReader::Result::End || got == LineReader::Result::Stopped) break;
        // The game asking to quit does not end the driver: `device` reports it.
        out << (got == LineReader::Result::Line ? driver.Execute(line) : Driver::LineTooLong())
            << '\n'
            << std::flush;
        if (!out) break;
    }
    return 0;
}

}  // namespace vx
