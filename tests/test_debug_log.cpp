// The debug log's file: lines leave memory only at a flush (the end of a frame, or exit), the
// file is bounded by rotation to FILE.1, and a log nobody reads takes no lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver_run.h"
#include "platform/debug_log.h"
#include "temp_dir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class DebugLogFile : public ::testing::Test {
  protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    vx_test::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
    const std::string path_ = (dir_ / "game.log").string();
};

const std::string kHeader(DebugLog::kFileHeader);

TEST_F(DebugLogFile, LinesReachTheFileAtEachFlushAndAtExit) {
    {
        DebugLog log;
        ASSERT_TRUE(log.OpenFile(path_));
        log.Write("Player 1 cell add : 5");
        log.Write("winner is : none");
        // Within a frame the lines wait in memory: a crash now loses this frame only.
        EXPECT_EQ(Read(path_), kHeader);
        log.Flush();
        EXPECT_EQ(Read(path_), kHeader + "Player 1 cell add : 5\nwinner is : none\n");
        log.Write("game ended");
        // The reader in memory still sees every line.
        EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"Player 1 cell add : 5",
                                                           "winner is : none", "game ended"}));
    }
    EXPECT_EQ(Read(path_), kHeader + "Player 1 cell add : 5\nwinner is : none\ngame ended\n");
    // A second run appends to the log it wrote.
    {
        DebugLog log;
        ASSERT_TRUE(log.OpenFile(path_));
        log.Write("again");
    }
    EXPECT_EQ(Read(path_),
              kHeader + "Player 1 cell add : 5\nwinner is : none\ngame ended\nagain\n");
}

TEST_F(DebugLogFile, TheFileRotatesBeforePassingItsLimit) {
    // Lines of 10 bytes with their newline, a limit of the header and 30 bytes: three lines fit,
    // a fourth starts a fresh file and the full one becomes FILE.1, replacing an older FILE.1.
    const std::uint64_t limit = kHeader.size() + 30;
    std::ofstream(path_ + ".1") << kHeader << "stale\n";  // an older rotation's
    {
        DebugLog earlier;
        ASSERT_TRUE(earlier.OpenFile(path_, limit));
        earlier.Write("old-line");  // 9 bytes already there count towards the limit
    }
    DebugLog log;
    ASSERT_TRUE(log.OpenFile(path_, limit));
    std::vector<std::string> written;
    for (int i = 0; i < 10; ++i) {
        written.push_back("line-" + std::to_string(1000 + i));
        log.Write(written.back());
        log.Flush();
        EXPECT_LE(fs::file_size(path_), limit) << "after line " << i;
    }
    // 9 + 2 lines = 29 bytes; the third line would make 39: rotation after line-1001.
    // Then files of three lines each: 1002-1004, 1005-1007, 1008-1009 now.
    EXPECT_EQ(Read(path_), kHeader + "line-1008\nline-1009\n");
    EXPECT_EQ(Read(path_ + ".1"), kHeader + "line-1005\nline-1006\nline-1007\n");
}

TEST_F(DebugLogFile, ALogNobodyReadsTakesNoLines) {
    DebugLog log;
    EXPECT_TRUE(log.wanted());  // the driver reads from memory by default
    log.SetKeepInMemory(false);
    EXPECT_FALSE(log.wanted());
    log.Write("unread");
    EXPECT_TRUE(log.TakeNew().empty());
    EXPECT_TRUE(log.lines().empty());
    // A file still takes every line.
    ASSERT_TRUE(log.OpenFile(path_));
    EXPECT_TRUE(log.wanted());
    log.Write("to the file");
    log.Flush();
    EXPECT_EQ(Read(path_), kHeader + "to the file\n");
    EXPECT_TRUE(log.lines().empty());
}

// A line given in pieces reads as the same text joined, its integers in decimal, in memory and
// in the file alike, whichever sinks take it.
TEST_F(DebugLogFile, ALineInPiecesReadsAsItsTextJoined) {
    const std::string name = "cellX3_4";
    struct Case {
        bool memory, file;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.memory) + std::to_string(c.file));
        fs::remove(path_);
        DebugLog log;
        log.SetKeepInMemory(c.memory);
        if (c.file) {
            ASSERT_TRUE(log.OpenFile(path_));
        }
        log.WriteParts("buId = ", 7, " | cellId = ", -1);
        log.WriteParts("Button ", name, " is disabled");
        log.WriteParts(std::string_view("["), 2147483647, "]");
        log.WriteParts("sum count = ", 0);
        log.WriteParts(-2147483647 - 1);
        log.WriteParts("");
        log.WriteParts("winner is : ", std::string("none"));
        const std::vector<std::string> expected{"buId = 7 | cellId = -1",
                                                "Button cellX3_4 is disabled",
                                                "[2147483647]",
                                                "sum count = 0",
                                                "-2147483648",
                                                "",
                                                "winner is : none"};
        EXPECT_EQ(log.lines(), c.memory ? expected : std::vector<std::string>{});
        log.Flush();
        std::string joined;
        for (const std::string& line : expected) joined += line + "\n";
        if (c.file) {
            EXPECT_EQ(Read(path_), kHeader + joined);
        } else {
            EXPECT_FALSE(fs::exists(path_));
        }
    }
}

TEST_F(DebugLogFile, AFileThatCannotBeOpenedIsRefused) {
    DebugLog log;
    EXPECT_FALSE(log.OpenFile((dir_ / "no" / "such" / "dir.log").string()));
    EXPECT_FALSE(log.OpenFile(dir_.string()));  // a directory
    log.Write("kept in memory");
    log.Flush();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"kept in memory"});
}

// The log writes only a new file or a log of its own: never the store or its companions, never
// through a link, never another file that happens to be there. A refused file is left as found.
TEST_F(DebugLogFile, RefusesEveryFileItDidNotWrite) {
    const std::string store = (dir_ / "p.sqlite3").string();
    const std::string storeBytes = std::string("SQLite format 3") + '\0' + "pages";
    struct Case {
        const char* name;
        std::string path;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"the store", store, "preference store"},
        {"the store's write-ahead log", store + "-wal", "preference store"},
        {"the store's shared memory", store + "-shm", "preference store"},
        {"the store's journal, not there yet", store + "-journal", "preference store"},
        {"the store by another name", (dir_ / "sub" / ".." / "p.sqlite3").string(),
         "preference store"},
        {"a hard link to the store", (dir_ / "hard.log").string(), "preference store"},
        {"a link to the store", (dir_ / "link.log").string(), "preference store"},
        {"a link to nowhere", (dir_ / "dangling.log").string(), "link"},
        {"someone's notes", (dir_ / "notes.txt").string(), "not a log"},
        {"an empty file", (dir_ / "empty.log").string(), "not a log"},
        {"a folder", (dir_ / "sub").string(), "not a regular file"},
    };
    fs::create_directories(dir_ / "sub");
    std::ofstream(store, std::ios::binary) << storeBytes;
    std::ofstream(store + "-wal", std::ios::binary) << "wal";
    std::ofstream(store + "-shm", std::ios::binary) << "shm";
    fs::create_hard_link(store, dir_ / "hard.log");
    fs::create_symlink(store, dir_ / "link.log");
    fs::create_symlink(dir_ / "none.log", dir_ / "dangling.log");
    std::ofstream(dir_ / "notes.txt") << "my notes\n";
    std::ofstream(dir_ / "empty.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool existed = fs::exists(fs::symlink_status(c.path));
        const std::string before = existed && fs::is_regular_file(c.path) ? Read(c.path) : "";
        DebugLog log;
        log.ReservePaths({store, store + "-wal", store + "-shm", store + "-journal"});
        EXPECT_FALSE(log.OpenFile(c.path));
        EXPECT_NE(log.fileError().find(c.why), std::string::npos) << log.fileError();
        log.Write("a line");
        log.Flush();
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), existed);
        if (existed && fs::is_regular_file(c.path)) {
            EXPECT_EQ(Read(c.path), before);
        }
    }
    EXPECT_EQ(Read(store), storeBytes);
    EXPECT_FALSE(fs::exists(dir_ / "none.log"));
}

// Rotation renames only the log's own file, and only over a FILE.1 of its own: with the store
// (or anything else) at FILE.1 the log stops at its limit and the other file is left whole.
TEST_F(DebugLogFile, RotationNeverReplacesAFileItDidNotWrite) {
    const std::string storeBytes = std::string("SQLite format 3") + '\0' + "pages";
    for (const bool reserved : {true, false}) {
        SCOPED_TRACE(reserved ? "the store at FILE.1" : "another file at FILE.1");
        fs::remove(path_);
        std::ofstream(path_ + ".1", std::ios::binary) << storeBytes;
        testing::internal::CaptureStderr();
        {
            DebugLog log;
            if (reserved) log.ReservePaths({path_ + ".1"});
            ASSERT_TRUE(log.OpenFile(path_, kHeader.size() + 30));
            for (int i = 0; i < 10; ++i) {
                log.Write("line-" + std::to_string(1000 + i));
                log.Flush();
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Read(path_ + ".1"), storeBytes);
        EXPECT_EQ(Read(path_), kHeader + "line-1000\nline-1001\nline-1002\n");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("is not rotated"), std::string::npos) << err;
    }
}

// The game given the store's own path (or a companion's) as its log refuses to start, with one
// line, and leaves the store as it was.
TEST_F(DebugLogFile, TheGameRefusesALogAtItsStore) {
    driver_run::TempDir dir;
    const std::string store = (dir.path() / "p.sqlite3").string();
    ASSERT_EQ(driver_run::Drive(dir, {"wait 7", "press bu_settings", "press bu_sound"}).status, 0);
    for (const std::string& log : {store, store + "-wal", store + "-journal"}) {
        SCOPED_TRACE(log);
        const driver_run::Run run =
            driver_run::Drive(dir, {"log"}, driver_run::Mode::Driver, "--log '" + log + "'");
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.answers.empty());
        EXPECT_FALSE(fs::exists(store + "-journal"));
    }
    const driver_run::Run after = driver_run::Drive(dir, {"prefs"});
    ASSERT_EQ(after.answers.size(), 1u);
    EXPECT_EQ(after.answers[0]["prefs"]["sound"]["value"], 0.0) << after.answers[0].dump();
}

}  // namespace
}  // namespace vx
