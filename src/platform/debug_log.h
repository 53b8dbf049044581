// The developer's debug log: text lines kept in order. The driver reads them; `--log FILE`
// writes each line out as it comes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx {

class DebugLog {
  public:
    ~DebugLog();
    void Write(std::string line);
    // Lines written since the previous call.
    std::vector<std::string> TakeNew();
    const std::vector<std::string>& lines() const { return lines_; }
    // Mirror every line to FILE; false when it cannot be opened.
    bool OpenFile(const std::string& path);
    // Past this many lines in memory the oldest half is dropped (the newest are always kept).
    void SetMemoryLimit(std::size_t lines) { limit_ = lines; }

  private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::size_t limit_ = 200000;
    std::FILE* file_ = nullptr;
};

}  // namespace vx
