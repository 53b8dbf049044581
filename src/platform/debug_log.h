// The developer's debug log: text lines kept in order. The driver reads them from memory;
// `--log FILE` also writes them to a file.
//
// A line costs an append to one character buffer per sink: the file's lines are written out
// by Flush() (the application calls it at the end of every frame, the destructor at exit), so
// a crash loses at most the lines of the frame it happened in. The file is bounded: past its
// size limit it is renamed to FILE.1 (replacing an older one) and a fresh FILE begins.
//
// A log file begins with kFileHeader, which tells a log this game wrote from any other file:
// the log writes only a new file or one of its own, never through a link, never a path it was
// told is reserved (the store and its companions), and its rotation replaces only a FILE.1 of
// its own; otherwise the log stops at its limit.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// The integers a log line may hold, written in decimal (a truth value or a character is not one).
template <class T>
concept LogNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

class DebugLog {
  public:
    static constexpr std::uint64_t kDefaultFileLimit = 4u << 20;
    static constexpr std::size_t kDefaultMemoryLimit = 4u << 20;
    static constexpr std::string_view kFileHeader = "# vornel-xo debug log\n";

    DebugLog() = default;
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void Write(std::string_view line) { WriteParts(line); }
    // Some sink takes lines (memory or a file); a caller may skip building a line otherwise.
    bool wanted() const { return keep_ || fd_ >= 0; }
    // One line made of its pieces (texts and integers, the integers in decimal), built only when
    // some sink takes it, straight into that sink's buffer: a computer move logs about a hundred
    // lines, and building each as a string of its own cost more than the move's own choice.
    template <class... Parts>
    void WriteParts(const Parts&... parts) {
        if (!wanted()) return;
        std::string& out = keep_ ? text_ : pending_;
        const std::size_t begin = out.size();
        (AppendPart(out, parts), ...);
        EndLine(begin);
    }

    // Lines written since the previous call.
    std::vector<std::string> TakeNew();
    // Every line still in memory, oldest first.
    const std::vector<std::string>& lines() const;
    // Past this many bytes in memory (the lines' characters and their bookkeeping) the oldest
    // lines are dropped until half the limit is left; the newest line is always kept.
    void SetMemoryLimit(std::size_t bytes) { limit_ = bytes; }
    // The bytes the lines in memory take, as the limit counts them.
    std::size_t memoryBytes() const { return text_.size() + ends_.size() * sizeof(std::size_t); }
    // Off when nobody will read the lines from memory (a person playing in the window).
    void SetKeepInMemory(bool keep);

    // Paths the file must never be, nor be renamed over: the store's file and its companions.
    void ReservePaths(std::vector<std::string> paths) { reserved_ = std::move(paths); }
    // Appends every later line to FILE, which is rotated once it would pass `limitBytes`;
    // false when it cannot be opened or may not be written (fileError() says why).
    bool OpenFile(const std::string& path, std::uint64_t limitBytes = kDefaultFileLimit);
    const std::string& fileError() const { return fileError_; }
    // Writes the file's buffered lines out.
    void Flush();

  private:
    static void AppendPart(std::string& out, std::string_view text) { out.append(text); }
    template <LogNumber T>
    static void AppendPart(std::string& out, T number) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        out.append(digits, end);
    }
    // The line just appended from `begin` on to the first sink's buffer is complete.
    void EndLine(std::size_t begin);
    void DropOldest(std::size_t count);
    void Rotate();
    void CloseFile();

    // Memory: the lines' characters back to back, and where each line ends.
    std::string text_;
    std::vector<std::size_t> ends_;
    std::size_t taken_ = 0;
    std::size_t limit_ = kDefaultMemoryLimit;
    bool keep_ = true;
    mutable std::vector<std::string> linesCache_;
    mutable bool linesStale_ = true;

    // The file: lines waiting for Flush(), and the bytes the file holds.
    int fd_ = -1;
    std::string path_;
    std::string pending_;
    std::uint64_t fileBytes_ = 0, fileLimit_ = kDefaultFileLimit;
    std::vector<std::string> reserved_;
    std::string fileError_;
};

}  // namespace vx
