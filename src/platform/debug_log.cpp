// The debug log's memory and its optional file.
#include "platform/debug_log.h"

namespace vx {

DebugLog::~DebugLog() {
    if (file_) std::fclose(file_);
}

void DebugLog::Write(std::string line) {
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    lines_.push_back(std::move(line));
    if (lines_.size() > limit_) {
        // Memory stays bounded on long runs (a window session reads no lines at all): the
        // oldest half goes, read or not; a reader that never asks loses only the oldest.
        const std::size_t drop = lines_.size() / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        taken_ = taken_ > drop ? taken_ - drop : 0;
    }
}

std::vector<std::string> DebugLog::TakeNew() {
    std::vector<std::string> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                 lines_.end());
    taken_ = lines_.size();
    return out;
}

bool DebugLog::OpenFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

}  // namespace vx
