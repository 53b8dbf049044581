// The debug log's memory and its optional file.
#include "platform/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vx {

namespace fs = std::filesystem;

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

namespace {

// Whether the open file `fd` begins with the log's header.
bool BeginsWithHeader(int fd) {
    char head[DebugLog::kFileHeader.size()];
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::pread(fd, head + got, sizeof head - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got == sizeof head && std::string_view(head, sizeof head) == DebugLog::kFileHeader;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the log may not be written at `path` (empty: it may). `fd` gets the file opened for
// appending when it exists and may be written.
std::string CheckTarget(const std::string& path, const std::vector<std::string>& reserved,
                        int& fd) {
    fd = -1;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    struct stat mine {};
    const bool exists = ::lstat(path.c_str(), &mine) == 0;
    for (const std::string& r : reserved) {
        std::error_code rec;
        const fs::path other = fs::weakly_canonical(fs::absolute(r, rec), rec);
        struct stat theirs {};
        if ((!ec && !rec && target == other) ||
            (exists && ::stat(r.c_str(), &theirs) == 0 && SameFile(mine, theirs)))
            return "it is the preference store's file " + r;
    }
    if (!exists) return {};
    if (S_ISLNK(mine.st_mode)) return "it is a link; links are not followed";
    if (!S_ISREG(mine.st_mode)) return "it is not a regular file";
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !SameFile(mine, opened)) {
        ::close(fd);
        fd = -1;
        return "it changed while it was opened";
    }
    if (!BeginsWithHeader(fd)) {
        ::close(fd);
        fd = -1;
        return "the file exists and is not a log this game wrote";
    }
    return {};
}

// Writes the `size` bytes at `p`, or as many as the file takes: a full disk or a vanished file
// costs the log, never the game. How many it took.
std::size_t WriteAll(int fd, const char* p, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// A new log file at `path`, which must not exist yet; -1 on failure.
int CreateLog(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    WriteAll(fd, DebugLog::kFileHeader.data(), DebugLog::kFileHeader.size());
    return fd;
}

}  // namespace

bool DebugLog::OpenFile(const std::string& path, std::uint64_t limitBytes) {
    CloseFile();
    fileError_.clear();
    int fd = -1;
    if (std::string why = CheckTarget(path, reserved_, fd); !why.empty()) {
        fileError_ = why;
        return false;
    }
    if (fd < 0) fd = CreateLog(path);
    if (fd < 0) {
        fileError_ = std::strerror(errno);
        return false;
    }
    struct stat st {};
    fd_ = fd;
    path_ = path;
    fileBytes_ = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    fileLimit_ = limitBytes > 0 ? limitBytes : 1;
    return true;
}

void DebugLog::Flush() {
    if (fd_ < 0 || pending_.empty()) return;
    if (fileBytes_ > kFileHeader.size() && fileBytes_ + pending_.size() > fileLimit_) Rotate();
    if (fd_ < 0) return;
    fileBytes_ += WriteAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
    // A frame that logged a lot should not keep its buffer for good.
    if (pending_.capacity() > 2 * kPendingLimit) pending_.shrink_to_fit();
}

void DebugLog::Rotate() {
    // Only the file this log has open is renamed, and only over a FILE.1 of its own: a link or
    // another file put at either name (the store, say) is left alone, and the log stops.
    const std::string old = path_ + ".1";
    struct stat atPath {
    }, open{};
    const bool stillOurs = ::lstat(path_.c_str(), &atPath) == 0 && S_ISREG(atPath.st_mode) &&
                           ::fstat(fd_, &open) == 0 && SameFile(atPath, open);
    int oldFd = -1;
    const std::string why =
        stillOurs ? CheckTarget(old, reserved_, oldFd) : "it is no longer the file the log opened";
    if (oldFd >= 0) ::close(oldFd);
    if (!why.empty()) {
        std::fprintf(stderr, "vornel-xo: the log %s is not rotated (%s: %s); it stops here\n",
                     path_.c_str(), stillOurs ? old.c_str() : path_.c_str(), why.c_str());
        ::close(fd_);
        fd_ = -1;
        pending_.clear();
        return;
    }
    ::close(fd_);
    fd_ = -1;
    std::rename(path_.c_str(), old.c_str());
    fd_ = CreateLog(path_);
    fileBytes_ = fd_ >= 0 ? kFileHeader.size() : 0;
    if (fd_ < 0) pending_.clear();
}

void DebugLog::CloseFile() {
    if (fd_ < 0) return;
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vx
