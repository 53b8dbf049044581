// What the game makes of its store at the edges: tallies at the largest integer the store holds;
// stored names that the name field could never have produced (too long, broken UTF-8); and, on
// the real binary, a store that cannot be written or a path that is no store, where what the
// screens show must still be what the game does.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "board_fixture.h"
#include "driver_process.h"
#include "platform/preference_store.h"
#include "screens_fixture.h"
#include "temp_dir.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

using board_test::BoardMatch;

TEST_F(BoardMatch, TallyStopsAtTheLargestStoredIntegerInsteadOfWrapping) {
    struct Case {
        std::int32_t stored, after;
    };
    // Nothing else about a stored tally is checked: a negative one still counts up.
    const Case cases[] = {{0, 1}, {kMax - 1, kMax}, {kMax, kMax}, {-1, 0}, {kMin, kMin + 1}};
    for (const board_test::BoardCase& board : board_test::kBoards) {
        for (const bool crossesWin : {true, false}) {
            for (const Case& c : cases) {
                const std::string key = crossesWin ? "medium_wins" : "medium_loses";
                SCOPED_TRACE(std::string(board.name) + " " + key + " stored " +
                             std::to_string(c.stored));
                store.DeleteAll();
                store.SetInt(key, c.stored);
                Setup(board.width == 3, false, "medium");
                vx::Board& b = BoardOf(board);
                for (int round = 1; round <= 3; ++round) {
                    WinRound(board, crossesWin);
                    b.ResetAll();
                }
                EXPECT_EQ(Tally(key), c.after);
                b.ClearAll();
            }
        }
    }
}

class StoredName : public screens_test::ScreensFixture {};

TEST_F(StoredName, IsOfferedCutToTheFieldsLengthBetweenCharacters) {
    const std::string e = "\xc3\xa9";              // é, two bytes
    const std::string smile = "\xf0\x9f\x98\x80";  // four bytes
    const std::string replacement = "\xef\xbf\xbd";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string stored;
        std::size_t maxLength;
        std::string offered;
    };
    const Case cases[] = {
        {"Short", "Ann", 16, "Ann"},
        {"Empty", "", 16, ""},
        {"Exactly16", times("a", 16), 16, times("a", 16)},
        {"Ascii17", times("a", 17), 16, times("a", 16)},
        {"Ascii50000", times("b", 50000), 16, times("b", 16)},
        // Characters are counted, not bytes: sixteen two-byte letters take 32 bytes.
        {"TwoByteLetters", times(e, 40), 16, times(e, 16)},
        {"FourByteLast", times("a", 15) + smile + "zz", 16, times("a", 15) + smile},
        {"FourByteOverTheLimit", times("a", 16) + smile, 16, times("a", 16)},
        {"FieldOfFive", "Annabelle", 5, "Annab"},
        // Bytes that are no UTF-8 are shown as U+FFFD, one each, and count as characters.
        {"StrayBytes",
         "Ann\xff\xfe"
         "Bob",
         16, "Ann" + replacement + replacement + "Bob"},
        {"StrayBytesAtTheLimit", times("a", 15) + "\xff\xff", 16, times("a", 15) + replacement},
        // A name cut in the middle of a character by some other writer.
        {"CutCharacter", "Ann" + smile.substr(0, 3), 16, "Ann" + replacement},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetString("player1", c.stored);
        ui.player1Input->maxLength = c.maxLength;
        ui.ShowTypePlayerPanel();
        ui.SwitchComputer(false);
        ui.SwitchX3GridMode(true);
        ui.ShowPlayerInputFields();
        EXPECT_EQ(ui.player1Input->text(), c.offered);
        // A start keeps the name as offered.
        if (c.offered.empty()) continue;
        ui.player2Input->SetText("Bob");
        ui.CheckPlayerInputField();
        EXPECT_EQ(store.GetString("player1"), c.offered);
    }
}

// ---- The real binary on a store it cannot write ----

namespace fs = std::filesystem;
using nlohmann::json;
using vx_test::DriverProcess;

using vx_test::TempDir;

std::string ElementText(DriverProcess& d, const std::string& name) {
    const json a = d.Ask("element " + name);
    return a.contains("element") ? a["element"].value("text", "(no text)") : a.dump();
}

double MasterVolume(DriverProcess& d) {
    const json a = d.Ask("sounds");
    return a.contains("masterVolume") ? a["masterVolume"].get<double>() : -1;
}

std::size_t Lines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyFolder =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

TEST(UnwritableStoreInGame, ScreenAndSoundAgreeAndTheSessionKeepsThePlayersChoices) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> prepare;
        bool dropRoot;
        std::optional<rlim_t> fileSizeLimit;  // from the launch
        bool fillsMidSession;
    };
    const Case cases[] = {
        {"ReadOnlyFile",
         [](const fs::path& dir, const fs::path& file) {
             fs::permissions(dir, fs::perms::all);
             fs::permissions(file, kReadOnly);
         },
         true, std::nullopt, false},
        {"ReadOnlyFolder",
         [](const fs::path& dir, const fs::path& file) {
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(file.c_str(), DriverProcess::kNobody, 0), 0);
             }
             fs::permissions(dir, kReadOnlyFolder);
         },
         true, std::nullopt, false},
        {"FullDiskAtLaunch", nullptr, false, rlim_t{0}, false},
        {"DiskFillsMidSession", nullptr, false, RLIM_INFINITY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.sqlite3";
        {
            vx::SqlitePreferenceStore store(file.string());
            store.SetFloat("sound", 0.0f);
            store.SetString("player1", "Ann");
        }
        if (c.prepare) c.prepare(dir.path(), file);
        // Root runs the game as an unprivileged user; anyone else must be bound by the modes.
        const bool canWrite = fs::status(dir.path()).permissions() == fs::perms::all
                                  ? access(file.c_str(), W_OK) == 0
                                  : access(dir.path().c_str(), W_OK) == 0;
        if (c.dropRoot && geteuid() != 0 && canWrite) {
            GTEST_SKIP() << "file modes do not bind this user";
        }
        DriverProcess d({{"--prefs", file.string(), "--language", "English", "--seed", "1"},
                         c.dropRoot,
                         c.fileSizeLimit});
        ASSERT_EQ(d.Ask("wait 7").value("ok", false), true) << d.err();
        if (c.fillsMidSession) {
            rlimit none{0, RLIM_INFINITY};
            ASSERT_EQ(prlimit(d.pid(), RLIMIT_FSIZE, &none, nullptr), 0);
        }
        // The stored values are in play: sound off, the name offered.
        EXPECT_EQ(MasterVolume(d), 0);
        ASSERT_EQ(d.Ask("press bu_settings").value("ok", false), true);
        EXPECT_EQ(ElementText(d, "SoundTxt"), "Off");
        // Every switch shows what it does, and the next one switches back.
        for (const bool on : {true, false, true}) {
            ASSERT_EQ(d.Ask("press bu_sound").value("ok", false), true);
            EXPECT_EQ(ElementText(d, "SoundTxt"), on ? "On" : "Off");
            EXPECT_EQ(MasterVolume(d), on ? 1 : 0);
        }
        for (const char* cmd : {"press bu_back_setting", "press bu_new_game", "press bu_player_x3"})
            ASSERT_EQ(d.Ask(cmd).value("ok", false), true) << cmd;
        EXPECT_EQ(ElementText(d, "player1Input"), "Ann");
        // A name that started a match is offered again for the rest of the session.
        for (const char* cmd : {"type player1Input Zed", "type player2Input Bob", "press bu_start",
                                "back", "press bu_player_x3"})
            ASSERT_EQ(d.Ask(cmd).value("ok", false), true) << cmd;
        EXPECT_EQ(ElementText(d, "player1Input"), "Zed");
        d.Send("quit");
        EXPECT_EQ(d.Wait(), 0) << d.err();

        // Said once, and the file keeps what it held.
        EXPECT_EQ(Lines(d.err()), 1u) << d.err();
        EXPECT_TRUE(d.err().find("not being saved") != std::string::npos ||
                    d.err().find("will not be saved") != std::string::npos)
            << d.err();
        std::error_code ec;
        fs::permissions(dir.path(), fs::perms::all, ec);
        vx::SqlitePreferenceStore store(file.string());
        EXPECT_FALSE(store.setAside());
        EXPECT_EQ(store.GetFloat("sound"), 0.0f);
        EXPECT_EQ(store.GetString("player1"), "Ann");
    }
}

TEST(UnwritableStoreInGame, NamedPipeAtTheStorePathIsRefusedAndTheGamePlaysInMemory) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    DriverProcess d({{"--prefs", file.string(), "--language", "English"}, false, std::nullopt});
    // Opening a pipe for reading would wait for a writer for ever; the start must not.
    const json started = d.Ask("wait 7", 20);
    ASSERT_EQ(started.value("ok", false), true) << started << d.err();
    const json prefs = d.Ask("prefs");
    ASSERT_TRUE(prefs.contains("prefs")) << prefs;
    EXPECT_EQ(prefs["prefs"]["sound"]["value"], 1.0);
    d.Send("quit");
    EXPECT_EQ(d.Wait(), 0);
    EXPECT_EQ(d.err(), "vornel-xo: cannot open preference file " + file.string() +
                           " (it is a named pipe, not a regular file); preferences will not be "
                           "saved this session\n");
    EXPECT_TRUE(fs::is_fifo(file));
}

}  // namespace
