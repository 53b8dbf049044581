// Reads the driver's commands from a descriptor, line by line, in time linear in the input: a
// line is looked for only in the bytes not yet looked at, and the bytes of lines already taken
// are dropped in bulk. A line longer than kMaxLine is never kept whole: its bytes are dropped as
// they come, and it reads as one TooLong.
//
// Supports: pipes, terminals and regular files; a stop signal's wake-up descriptor (poll) ends
// a wait for input. Depends on: POSIX read and poll.
#pragma once

#include <cstddef>
#include <string>

namespace vx {

class LineReader {
  public:
    static constexpr std::size_t kMaxLine = 1u << 20;

    // `stopFd`: readable once the reader should stop waiting (-1: none).
    explicit LineReader(int fd, int stopFd = -1) : fd_(fd), stopFd_(stopFd) {}

    enum class Result { Line, TooLong, End, Stopped };
    // The next line without its newline (the last may lack one, as with getline).
    Result Next(std::string& line);

  private:
    // Reads what is there (waiting for it); false at the end of input or on a stop.
    bool Fill();

    int fd_, stopFd_;
    std::string buffer_;
    std::size_t head_ = 0;  // where the next line starts in buffer_
    std::size_t seen_ = 0;  // bytes from head_ on known to hold no newline
    bool atEnd_ = false, stopped_ = false;
    bool skipping_ = false;  // dropping the rest of a line that is too long
};

}  // namespace vx
