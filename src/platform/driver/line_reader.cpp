// The driver's line reader.
#include "platform/driver/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

bool LineReader::Fill() {
    if (atEnd_ || stopped_) return false;
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(fds, stopFd_ >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            atEnd_ = true;
            return false;
        }
        if (stopFd_ >= 0 && fds[1].revents) {
            stopped_ = true;
            return false;
        }
        if (!fds[0].revents) continue;
        char chunk[65536];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            atEnd_ = true;
            return false;
        }
        // The lines already taken go before the buffer grows: each byte is moved at most once
        // per line it shares the buffer with.
        if (head_ > 0) {
            buffer_.erase(0, head_);
            head_ = 0;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

LineReader::Result LineReader::Next(std::string& line) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n', head_ + seen_);
        if (newline != std::string::npos) {
            const std::size_t length = newline - head_;
            const bool tooLong = skipping_ || length > kMaxLine;
            if (!tooLong) line.assign(buffer_, head_, length);
            head_ = newline + 1;
            seen_ = 0;
            skipping_ = false;
            return tooLong ? Result::TooLong : Result::Line;
        }
        seen_ = buffer_.size() - head_;
        if (seen_ > kMaxLine) {
            // Too long already: its bytes so far go, and so will the rest up to its newline.
            skipping_ = true;
            buffer_.clear();
            head_ = seen_ = 0;
        }
        if (!Fill()) {
            if (stopped_) return Result::Stopped;
            const std::size_t left = buffer_.size() - head_;
            if (left == 0 && !skipping_) return Result::End;
            const bool tooLong = skipping_ || left > kMaxLine;
            if (!tooLong) line.assign(buffer_, head_, left);
            buffer_.clear();
            head_ = seen_ = 0;
            skipping_ = false;
            return tooLong ? Result::TooLong : Result::Line;
        }
    }
}

}  // namespace vx
