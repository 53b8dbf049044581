// The store's file as SQLite keeps it: in WAL mode with every commit synced (read back from the
// store's own connection and from the file), and a file another program holds locked: the
// writes are kept in memory and said once to be, nothing committed is lost, and everything kept
// reaches the file once the lock is gone, at the next write or at a retry of the frame loop.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/preference_store.h"
#include "temp_dir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class StoreFile : public testing::Test {
  protected:
    // Another program's connection to the store's file.
    struct Other {
        sqlite3* db = nullptr;
        explicit Other(const std::string& path) { sqlite3_open(path.c_str(), &db); }
        ~Other() { sqlite3_close(db); }
        int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
        // What the file holds under key, as text; nullopt when absent.
        std::optional<std::string> Value(const std::string& key) {
            sqlite3_stmt* s = nullptr;
            std::optional<std::string> out;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(s) == SQLITE_ROW)
                    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }
            sqlite3_finalize(s);
            return out;
        }
    };

    static std::size_t Occurrences(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    }

    vx_test::TempDir tmp_;
    const fs::path dir_ = tmp_.path();
    const std::string path_ = (dir_ / "p.sqlite3").string();
};

// A store that lost its sync or its write-ahead log would lose committed values to a power cut.
TEST_F(StoreFile, IsInWalModeWithEveryCommitSynced) {
    {
        SqlitePreferenceStore store(path_);
        store.SetInt("easy_wins", 1);
        const std::pair<const char*, const char*> pragmas[] = {
            {"journal_mode", "wal"}, {"synchronous", "2"},  // FULL
        };
        for (const auto& [name, expected] : pragmas)
            EXPECT_EQ(store.PragmaValue(name), expected) << name;
        // The file itself says WAL: bytes 18 and 19 of its header are 2 in WAL mode.
        std::ifstream in(path_, std::ios::binary);
        char header[20] = {};
        in.read(header, sizeof header);
        EXPECT_EQ(header[18], 2);
        EXPECT_EQ(header[19], 2);
    }
    // A later connection finds the file in WAL mode as it was left.
    Other other(path_);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
}

TEST_F(StoreFile, LockedByAnotherProgramKeepsWritesInMemoryAndSavesThemOnceFree) {
    testing::internal::CaptureStderr();
    SqlitePreferenceStore store(path_);
    store.SetInt("easy_wins", 3);
    store.SetString("theme", "dark");
    Other other(path_);
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    // Writes while the lock is held: each is read back at once, as the game wrote it.
    store.SetInt("easy_wins", 4);
    store.SetFloat("sound", 0.0f);
    store.SetString("player1", "Ann");
    store.SetInt("hard_wins", 1);
    store.RetryUnsaved();  // the frame loop's try finds the lock still held
    EXPECT_EQ(store.GetInt("easy_wins"), 4);
    EXPECT_EQ(store.GetFloat("sound"), 0.0f);
    EXPECT_EQ(store.GetString("player1"), "Ann");
    EXPECT_EQ(store.GetString("theme"), "dark");  // committed before, still there
    const std::string whileLocked = testing::internal::GetCapturedStderr();
    const std::string busy = "vornel-xo: preference file " + path_ +
                             " is busy (another program holds it); settings are kept in memory "
                             "and saved once it is free\n";
    EXPECT_EQ(whileLocked, busy);

    // What the lock's holder sees is what was committed before it took the lock.
    EXPECT_EQ(other.Value("easy_wins"), std::optional<std::string>("3"));
    EXPECT_EQ(other.Value("player1"), std::nullopt);
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    // Free again: the frame loop's next try (after its pause between tries) saves everything.
    testing::internal::CaptureStderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.RetryUnsaved();
    EXPECT_EQ(other.Value("easy_wins"), std::optional<std::string>("4"));
    EXPECT_EQ(other.Value("player1"), std::optional<std::string>("Ann"));
    EXPECT_EQ(other.Value("hard_wins"), std::optional<std::string>("1"));
    EXPECT_EQ(other.Value("theme"), std::optional<std::string>("dark"));
    store.SetInt("medium_wins", 2);
    EXPECT_EQ(other.Value("medium_wins"), std::optional<std::string>("2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vornel-xo: preference file " + path_ +
                  " can be written again; settings are being saved\n");
}

// Without a retry of the frame loop, the next write after the unlock takes the kept values
// along; a reset (every key deleted) made while locked is kept too.
TEST_F(StoreFile, TheNextWriteAfterTheLockSavesWhatWasKept) {
    testing::internal::CaptureStderr();
    {
        SqlitePreferenceStore store(path_);
        store.SetInt("easy_wins", 3);
        Other other(path_);
        ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        store.DeleteAll();
        store.SetFloat("sound", 1.0f);
        EXPECT_FALSE(store.HasKey("easy_wins"));
        ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
        store.SetInt("rateUsInterval", 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(err, " is busy "), 1u) << err;
    EXPECT_EQ(Occurrences(err, " can be written again"), 1u) << err;
    SqlitePreferenceStore again(path_);
    EXPECT_FALSE(again.HasKey("easy_wins"));
    EXPECT_EQ(again.GetFloat("sound"), 1.0f);
    EXPECT_EQ(again.GetInt("rateUsInterval"), 1);
}

}  // namespace
}  // namespace vx
