// The debug log's file: lines leave memory only at a flush (the end of a frame, or exit), the
// file is bounded by rotation to FILE.1, and a log nobody reads takes no lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class DebugLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vx_log_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "game.log").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(DebugLogFile, LinesReachTheFileAtEachFlushAndAtExit) {
    {
        DebugLog log;
        ASSERT_TRUE(log.OpenFile(path_));
        log.Write("Player 1 cell add : 5");
        log.Write("winner is : none");
        // Within a frame the lines wait in memory: a crash now loses this frame only.
        EXPECT_EQ(Read(path_), "");
        log.Flush();
        EXPECT_EQ(Read(path_), "Player 1 cell add : 5\nwinner is : none\n");
        log.Write("game ended");
        // The reader in memory still sees every line.
        EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"Player 1 cell add : 5",
                                                           "winner is : none", "game ended"}));
    }
    EXPECT_EQ(Read(path_), "Player 1 cell add : 5\nwinner is : none\ngame ended\n");
    // A second run appends.
    {
        DebugLog log;
        ASSERT_TRUE(log.OpenFile(path_));
        log.Write("again");
    }
    EXPECT_EQ(Read(path_), "Player 1 cell add : 5\nwinner is : none\ngame ended\nagain\n");
}

TEST_F(DebugLogFile, TheFileRotatesBeforePassingItsLimit) {
    // Lines of 10 bytes with their newline, a limit of 35 bytes: three lines fit, a fourth
    // starts a fresh file and the full one becomes FILE.1, replacing an older FILE.1.
    std::ofstream(path_ + ".1") << "stale\n";
    std::ofstream(path_) << "old-line\n";  // 9 bytes already there count towards the limit
    DebugLog log;
    ASSERT_TRUE(log.OpenFile(path_, 35));
    std::vector<std::string> written;
    for (int i = 0; i < 10; ++i) {
        written.push_back("line-" + std::to_string(1000 + i));
        log.Write(written.back());
        log.Flush();
        EXPECT_LE(fs::file_size(path_), 35u) << "after line " << i;
    }
    // 9 + 2 lines = 29 bytes; the third line would make 39: rotation after line-1001.
    // Then files of three lines each: 1002-1004, 1005-1007, 1008-1009 now.
    EXPECT_EQ(Read(path_), "line-1008\nline-1009\n");
    EXPECT_EQ(Read(path_ + ".1"), "line-1005\nline-1006\nline-1007\n");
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
    EXPECT_EQ(Read(path_), "to the file\n");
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
            EXPECT_EQ(Read(path_), joined);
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

}  // namespace
}  // namespace vx
