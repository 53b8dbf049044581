// The debug log's memory and its optional file.
#include "platform/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vx {

namespace {
// A frame that logs more than this writes out early rather than growing without end.
constexpr std::size_t kPendingLimit = 64 * 1024;
}  // namespace

DebugLog::~DebugLog() {
    CloseFile();
}

void DebugLog::EndLine(std::size_t begin) {
    if (!keep_) {
        // The file alone: the line is already in its buffer.
        pending_.push_back('\n');
        if (pending_.size() >= kPendingLimit) Flush();
        return;
    }
    if (fd_ >= 0) {
        pending_.append(text_, begin, std::string::npos);
        pending_.push_back('\n');
        if (pending_.size() >= kPendingLimit) Flush();
    }
    ends_.push_back(text_.size());
    linesStale_ = true;
    // Memory stays bounded on long runs and long lines: the oldest go, read or not, down to half
    // the limit at once (so dropping costs each byte once); a reader that never asks loses only
    // the oldest.
    if (memoryBytes() > limit_) {
        std::size_t count = 0;
        while (count + 1 < ends_.size() &&
               text_.size() - ends_[count] + (ends_.size() - count - 1) * sizeof(std::size_t) >
                   limit_ / 2)
            ++count;
        DropOldest(count);
    }
}

void DebugLog::DropOldest(std::size_t count) {
    if (count == 0) return;
    const std::size_t cut = ends_[count - 1];
    text_.erase(0, cut);
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t& e : ends_) e -= cut;
    taken_ = taken_ > count ? taken_ - count : 0;
    linesStale_ = true;
}

std::vector<std::string> DebugLog::TakeNew() {
    std::vector<std::string> out;
    out.reserve(ends_.size() - taken_);
    for (std::size_t i = taken_; i < ends_.size(); ++i) {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        out.emplace_back(text_, begin, ends_[i] - begin);
    }
    taken_ = ends_.size();
    return out;
}

const std::vector<std::string>& DebugLog::lines() const {
    if (linesStale_) {
        linesCache_.clear();
        for (std::size_t i = 0; i < ends_.size(); ++i) {
            const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
            linesCache_.emplace_back(text_, begin, ends_[i] - begin);
        }
        linesStale_ = false;
    }
    return linesCache_;
}

void DebugLog::SetKeepInMemory(bool keep) {
    keep_ = keep;
    if (!keep) {
        text_.clear();
        text_.shrink_to_fit();
        ends_.clear();
        ends_.shrink_to_fit();
        taken_ = 0;
        linesStale_ = true;
    }
}

bool DebugLog::OpenFile(const std::string& path, std::uint64_t limitBytes) {
    CloseFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    fd_ = fd;
    path_ = path;
    fileBytes_ = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    fileLimit_ = limitBytes > 0 ? limitBytes : 1;
    return true;
}

void DebugLog::Flush() {
    if (fd_ < 0 || pending_.empty()) return;
    if (fileBytes_ > 0 && fileBytes_ + pending_.size() > fileLimit_) Rotate();
    if (fd_ < 0) return;
    const char* p = pending_.data();
    std::size_t left = pending_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A full disk or a vanished file costs the log, never the game.
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
        fileBytes_ += static_cast<std::uint64_t>(n);
    }
    pending_.clear();
    // A frame that logged a lot should not keep its buffer for good.
    if (pending_.capacity() > 2 * kPendingLimit) pending_.shrink_to_fit();
}

void DebugLog::Rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::string old = path_ + ".1";
    std::rename(path_.c_str(), old.c_str());
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    fileBytes_ = 0;
    if (fd_ < 0) pending_.clear();
}

void DebugLog::CloseFile() {
    if (fd_ < 0) return;
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vx
