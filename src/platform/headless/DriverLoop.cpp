// The driver's front door on standard input: commands read line by line, each answered at once.
#include "platform/headless/DriverLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "platform/driver/Driver.h"
#include "platform/stop_signal.h"

namespace vx {

int RunDriverLoop(Driver& driver, std::istream& in, std::ostream& out) {
    std::string line;
    while (!driver.finished() && !StopRequested() && std::getline(in, line)) {
        // The game asking to quit does not end the driver: `device` reports it.
        out << driver.Execute(line) << '\n' << std::flush;
        if (!out) break;
    }
    return 0;
}

int RunDriverLoop(Driver& driver, int inFd, std::ostream& out) {
    std::string pending;
    char buffer[4096];
    bool atEnd = false;
    while (!driver.finished() && !StopRequested()) {
        const std::size_t newline = pending.find('\n');
        if (newline == std::string::npos && !atEnd) {
            pollfd fds[2] = {{inFd, POLLIN, 0}, {StopWakeFd(), POLLIN, 0}};
            if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents) break;
            if (!fds[0].revents) continue;
            const ssize_t n = ::read(inFd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0)
                atEnd = true;
            else
                pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (newline == std::string::npos && pending.empty()) break;
        // The last line may lack its newline, as with getline.
        const std::size_t cut = newline == std::string::npos ? pending.size() : newline;
        const std::string line = pending.substr(0, cut);
        pending.erase(0, newline == std::string::npos ? cut : cut + 1);
        out << driver.Execute(line) << '\n' << std::flush;
        if (!out) break;
    }
    return 0;
}

}  // namespace vx
