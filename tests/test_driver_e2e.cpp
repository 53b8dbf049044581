// End-to-end runs of the real binary in driver mode: the protocol's answers and refusals, a whole
// won round, the French start, the back key and back Buttons, and a restart that keeps the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "driver_run.h"
#include "prefs/StoredKeys.h"
#include "text/LanguageManager.h"
#include "text/UITranstaleScript.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using driver_run::TempDir;
using DriverRun = driver_run::Run;

// Runs the binary on `commands` (one a line) and returns every answer line, parsed.
DriverRun RunDriver(const TempDir& dir, const std::vector<std::string>& commands,
                    const std::string& language = "English", int seed = 1,
                    const std::string& extraOptions = "") {
    const fs::path script = dir.path() / "script.txt";
    {
        std::ofstream out(script);
        for (const std::string& c : commands) out << c << "\n";
    }
    const std::string cmd = std::string("'") + VX_BINARY + "' --driver --prefs '" +
                            (dir.path() / "p.sqlite3").string() + "' --language " + language +
                            " --seed " + std::to_string(seed) + " " + extraOptions +
                            " --screenshot-dir '" + dir.path().string() + "' < '" +
                            script.string() + "' 2>/dev/null";
    return driver_run::ReadAnswers(cmd);
}

// Commands that lead to the board with two players on the 3x3 board.
std::vector<std::string> ToBoard(bool x3 = true) {
    return {"wait 7",
            "press bu_new_game",
            x3 ? "press bu_player_x3" : "press bu_player_x4",
            "type player1Input Ann",
            "type player2Input Bob",
            "press bu_start"};
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

json Last(const DriverRun& r) {
    return r.answers.empty() ? json() : r.answers.back();
}

bool Has(const json& panels, const std::string& name) {
    for (const json& p : panels) {
        if (p == name) return true;
    }
    return false;
}

TEST(DriverE2E, EveryCommandAnswersOneLine) {
    TempDir dir;
    // By 7 seconds the game scene has replaced the intro.
    const std::vector<std::string> commands = {"wait 7",
                                               "frames 3",
                                               "timescale 1",
                                               "state",
                                               "element MenuPanel",
                                               "visible",
                                               "log",
                                               "prefs",
                                               "sounds",
                                               "device",
                                               "bridge",
                                               "ads",
                                               "ad banner loaded",
                                               "back",
                                               "press bu_new_game",
                                               "type player1Input x",
                                               "screenshot shot.png",
                                               "restart",
                                               "state"};
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        ASSERT_TRUE(r.answers[i].is_object()) << commands[i];
        ASSERT_TRUE(r.answers[i].contains("ok")) << commands[i];
        if (!r.answers[i]["ok"].get<bool>()) {
            EXPECT_TRUE(r.answers[i]["error"].is_string()) << commands[i];
        }
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.answers[3]["scene"], "game");
    EXPECT_EQ(r.answers[4]["element"]["kind"], "Panel");
    EXPECT_EQ(r.answers.back()["scene"], "intro");
}

#ifdef VX_HAVE_WINDOW
// With the window's renderer built in, the headless driver draws screenshots in memory.
TEST(WindowDriver, ScreenshotWritesAPngIntoTheScreenshotFolder) {
    TempDir dir;
    DriverRun r = RunDriver(dir, With(ToBoard(), {"press cellX3_5", "screenshot board.png",
                                                  "screenshot ../outside.png", "state"}));
    ASSERT_EQ(r.answers.size(), 10u);
    const json& shot = r.answers[7];
    ASSERT_TRUE(shot["ok"].get<bool>()) << shot.dump();
    EXPECT_EQ(fs::path(shot["path"].get<std::string>()), dir.path() / "board.png");
    std::ifstream png(dir.path() / "board.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(r.answers[8]["ok"].get<bool>()) << "a name may not climb out of the folder";
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.png"));
    EXPECT_TRUE(r.answers[9]["ok"].get<bool>());
}
#endif

TEST(DriverE2E, RefusedCommandsChangeNothing) {
    TempDir dir;
    // The press of a Button that is not up is refused like a malformed line.
    const std::vector<std::string> bad = {
        "frames -1", "frames x", "wait abc", "timescale -2", "press", "press nosuch", "type",
        "ad banner nope", "nosuchcommand", "press bu_start", "press MenuPanel", "type nosuch Ann",
        "element nosuch",
        // Outside the stated ranges, not numbers at all, or numbers with something after them.
        "wait 1e13", "wait 9223372036854.7", "wait 86400.001", "wait -1", "wait nan", "wait inf",
        "wait 1e", "wait 0x10", "wait 5s", "wait 1e999", "frames 5184001",
        "frames 9223372036854775808", "frames 0x10", "frames 1e3", "frames 12junk",
        "timescale 3.4e38", "timescale 100.5", "timescale nan", "timescale -inf", "timescale 1e",
        "timescale 0x10", "timescale 2x",
        // Events for ads the game has not made yet.
        "ad interstitial loaded", "ad rewarded reward"};
    std::vector<std::string> commands = {"wait 7", "state"};
    for (const std::string& b : bad) {
        commands.push_back(b);
        commands.push_back("state");
    }
    commands.push_back("frames 1");
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    const json before = r.answers[1];
    ASSERT_TRUE(before["ok"].get<bool>());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const json& refusal = r.answers[2 + 2 * i];
        EXPECT_FALSE(refusal["ok"].get<bool>()) << bad[i];
        EXPECT_TRUE(refusal["error"].is_string() && !refusal["error"].get<std::string>().empty())
            << bad[i];
        EXPECT_EQ(r.answers[3 + 2 * i], before) << bad[i];
    }
    EXPECT_TRUE(Last(r)["ok"].get<bool>());
    const auto refusalOf = [&](const std::string& command) {
        const auto at = std::find(bad.begin(), bad.end(), command) - bad.begin();
        return r.answers[2 + 2 * static_cast<std::size_t>(at)]["error"].get<std::string>();
    };
    EXPECT_EQ(refusalOf("ad interstitial loaded"), "The game has not made an interstitial ad yet.");
    EXPECT_EQ(refusalOf("ad rewarded reward"), "The game has not made a rewarded ad yet.");
}

TEST(DriverE2E, WonThreeByThreeRound) {
    TempDir dir;
    // Crosses take the top row; the noughts answer on the middle row.
    DriverRun r = RunDriver(
        dir, With(ToBoard(),
                  {"press cellX3_1", "press cellX3_4", "press cellX3_2", "press cellX3_5",
                   "press cellX3_3", "state", "element winnerPopup", "element StarsScore1_0",
                   "element StarsScore1_1", "element winnerTxt", "element cellX3_9",
                   "press bu_next_winner", "element WinnerPanel", "element cellX3_1", "state"}));
    ASSERT_EQ(r.answers.size(), 21u);
    for (std::size_t i = 0; i < 11; ++i)
        ASSERT_TRUE(r.answers[i]["ok"].get<bool>()) << i << r.answers[i].dump();
    const json& board = r.answers[11]["controllers"]["GameManager"];
    EXPECT_EQ(board["winner"], "x");
    EXPECT_EQ(board["score1"], 1);
    EXPECT_EQ(board["finishGame"], true);
    EXPECT_EQ(r.answers[12]["element"]["visible"], true);
    EXPECT_EQ(r.answers[13]["element"]["sprite"], "starWon");
    EXPECT_EQ(r.answers[14]["element"]["sprite"], "star_default");
    EXPECT_EQ(r.answers[15]["element"]["text"], "Ann win 1 star");
    // Every Button is locked once the round is won.
    EXPECT_EQ(r.answers[16]["element"]["enabled"], false);

    EXPECT_TRUE(r.answers[17]["ok"].get<bool>());
    EXPECT_EQ(r.answers[18]["element"]["visible"], false);
    EXPECT_EQ(r.answers[19]["element"]["sprite"], "cell_default");
    EXPECT_EQ(r.answers[19]["element"]["enabled"], true);
    const json& next = r.answers[20]["controllers"]["GameManager"];
    EXPECT_EQ(next["score1"], 1);
    EXPECT_EQ(next["player1"], json::array());
}

TEST(DriverE2E, FrenchStartsInFrench) {
    TempDir dir;
    std::vector<std::string> commands = {"wait 7", "state"};
    const auto labels = vx::UITranstaleScript::LabelTexts();
    for (const auto& l : labels) commands.push_back(std::string("element ") + l.name);
    DriverRun r = RunDriver(dir, commands, "French");
    ASSERT_EQ(r.answers.size(), commands.size());
    EXPECT_EQ(r.answers[1]["controllers"]["UIManager"]["gameLevel"], "Facile");
    std::size_t i = 2;
    for (const auto& l : labels) {
        const char* french = nullptr;
        for (const auto& t : vx::LanguageManager::TextFields()) {
            if (t.field == l.text) french = t.french;
        }
        ASSERT_NE(french, nullptr) << l.name;
        EXPECT_EQ(r.answers[i++]["element"]["text"], french) << l.name;
    }
}

// On each screen the back key and the screen's back Button lead to the same place.
TEST(DriverE2E, BackButtonsDoWhatTheBackKeyDoes) {
    struct Case {
        std::vector<std::string> reach;
        std::string button;
        std::string lands;   // a Panel visible afterwards
        std::string leaves;  // a Panel no longer visible
    };
    const std::vector<Case> cases = {
        {{"wait 7", "press bu_new_game"}, "bu_back_type", "MenuPanel", "TypePlayerPanel"},
        {{"wait 7", "press bu_new_game", "press bu_com_x3"},
         "bu_back_names",
         "TypePlayerPanel",
         "PlayerInputFieldsPanel"},
        {With(ToBoard(), {"press cellX3_5"}), "bu_back_game", "TypePlayerPanel", "MainGamePanel"},
        {{"wait 7", "press bu_scores"}, "bu_back_score", "MenuPanel", "ScorePanel"},
        {{"wait 7", "press bu_settings"}, "bu_back_setting", "MenuPanel", "SettingPanel"},
        {{"wait 7", "press bu_settings", "press bu_themes"},
         "bu_back_theme",
         "SettingPanel",
         "ThemePanel"},
    };
    for (const Case& c : cases) {
        std::map<std::string, json> after;
        for (const std::string& how : {std::string("back"), "press " + c.button}) {
            TempDir dir;
            DriverRun r = RunDriver(dir, With(c.reach, {how, "visible", "state"}));
            ASSERT_GE(r.answers.size(), 3u) << c.button;
            const std::size_t n = r.answers.size();
            ASSERT_TRUE(r.answers[n - 3]["ok"].get<bool>())
                << c.button << " " << how << r.answers[n - 3].dump();
            const json& panels = r.answers[n - 2]["panels"];
            EXPECT_TRUE(Has(panels, c.lands)) << c.button << " " << how;
            EXPECT_FALSE(Has(panels, c.leaves)) << c.button << " " << how;
            json state = r.answers[n - 1]["controllers"];
            after[how] = json{{"panels", panels},
                              {"GameManager", state["GameManager"]},
                              {"popup", state["UIManager"]["isPopupShown"]}};
        }
        EXPECT_EQ(after["back"], after["press " + c.button]) << c.button;
    }
}

TEST(DriverE2E, BackKeyOnTheBoardAbandonsTheMatch) {
    TempDir dir;
    DriverRun r = RunDriver(
        dir,
        With(ToBoard(), {"press cellX3_1", "press cellX3_4", "press cellX3_2", "press cellX3_5",
                         "press cellX3_3", "back", "back", "visible", "state"}));
    ASSERT_EQ(r.answers.size(), 15u);
    // With the winner popup up the first press only closes popups.
    const json& panels = r.answers[13]["panels"];
    EXPECT_TRUE(Has(panels, "TypePlayerPanel"));
    EXPECT_FALSE(Has(panels, "MainGamePanel"));
    EXPECT_FALSE(Has(panels, "WinnerPanel"));
    const json& board = r.answers[14]["controllers"]["GameManager"];
    EXPECT_EQ(board["score1"], 0);
    EXPECT_EQ(board["player1"], json::array());
    EXPECT_EQ(board["activePlayer"], 1);
}

TEST(DriverE2E, RestartKeepsTheStore) {
    TempDir dir;
    DriverRun r =
        RunDriver(dir, With(ToBoard(), {"prefs", "restart", "wait 7", "press bu_new_game",
                                        "press bu_player_x3", "element player1Input", "prefs"}));
    ASSERT_EQ(r.answers.size(), 13u);
    EXPECT_EQ(r.answers[6]["prefs"]["player1"]["value"], "Ann");
    EXPECT_TRUE(r.answers[7]["ok"].get<bool>());
    EXPECT_EQ(r.answers[11]["element"]["text"], "Ann");
    EXPECT_EQ(r.answers[12]["prefs"]["player1"], r.answers[6]["prefs"]["player1"]);
}

}  // namespace

namespace {

// A match won three rounds to none, the name, the sound switched and the scores looked at: every
// key the store then holds is one of the game's keys, with its type.
TEST(DriverE2E, EveryStoredKeyIsAKnownKeyOfItsType) {
    TempDir dir;
    std::vector<std::string> commands = ToBoard();
    // The crosses open the match; the noughts open the next rounds after the crosses' win.
    for (const char* c : {"1", "4", "2", "5", "3"})
        commands.push_back(std::string("press cellX3_") + c);
    for (int round = 0; round < 2; ++round) {
        commands.push_back("press bu_next_winner");
        for (const char* c : {"4", "1", "5", "2", "7", "3"})
            commands.push_back(std::string("press cellX3_") + c);
    }
    for (const char* c :
         {"press bu_next_winner", "back", "back", "press bu_settings", "press bu_sound", "prefs"})
        commands.push_back(c);
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i + 1 < r.answers.size(); ++i)
        ASSERT_TRUE(r.answers[i]["ok"].get<bool>()) << commands[i] << " " << r.answers[i].dump();
    const json prefs = Last(r)["prefs"];
    ASSERT_TRUE(prefs.is_object()) << Last(r).dump();
    EXPECT_EQ(prefs["easy_wins"]["value"], 1) << prefs.dump();
    EXPECT_EQ(prefs["player1"]["value"], "Ann");
    const std::map<vx::StoredType, std::string> typeName = {{vx::StoredType::Int, "int"},
                                                            {vx::StoredType::Float, "float"},
                                                            {vx::StoredType::Text, "text"}};
    for (const auto& [key, value] : prefs.items()) {
        const vx::StoredKey* known = vx::FindStoredKey(key);
        ASSERT_NE(known, nullptr) << "the game stored an unknown key " << key;
        EXPECT_EQ(value["type"], typeName.at(known->type)) << key;
    }
}

}  // namespace

namespace {

// The computer's reply is still waiting (0.6 s) when the back key abandons the match: the next
// match must find an empty board, the crosses to move and every cell usable.
TEST(DriverE2E, AWaitingComputerMoveDiesWithTheAbandonedMatch) {
    TempDir dir;
    const std::vector<std::string> start = {"press bu_new_game", "press bu_com_x3",
                                            "type player1Input Ann", "press bu_start"};
    std::vector<std::string> commands = {"wait 7"};
    commands.insert(commands.end(), start.begin(), start.end());
    commands.insert(commands.end(), {"press cellX3_1", "back"});
    commands.insert(commands.end(), start.begin() + 1, start.end());
    commands.insert(commands.end(), {"wait 1.5", "state", "element cellX3_1", "element cellX3_5"});
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i + 3 < r.answers.size(); ++i)
        ASSERT_TRUE(r.answers[i]["ok"].get<bool>()) << commands[i] << " " << r.answers[i].dump();
    const json board = r.answers[r.answers.size() - 3]["controllers"]["GameManager"];
    EXPECT_TRUE(board["player1"].empty()) << board.dump();
    EXPECT_TRUE(board["player2"].empty()) << board.dump();
    EXPECT_EQ(board["activePlayer"], 1);
    for (std::size_t i = r.answers.size() - 2; i < r.answers.size(); ++i) {
        EXPECT_TRUE(r.answers[i]["element"]["enabled"].get<bool>()) << r.answers[i].dump();
        EXPECT_EQ(r.answers[i]["element"]["sprite"], "cell_default");
    }
}

}  // namespace

namespace {

bool Lists(const json& state, const std::string& task) {
    for (const json& t : state["tasks"])
        if (t == task) return true;
    return false;
}

// `state` names the tasks under way: the computer's reply while it waits, and not once it has
// moved or the match it belonged to was left.
TEST(DriverE2E, StateListsTheRunningTasksByName) {
    TempDir dir;
    const std::vector<std::string> commands = {"wait 7",
                                               "press bu_new_game",
                                               "press bu_com_x3",
                                               "type player1Input Ann",
                                               "press bu_start",
                                               "press cellX3_1",
                                               "state",
                                               "wait 1",
                                               "state",
                                               "press cellX3_9",
                                               "back",
                                               "state"};
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i < r.answers.size(); ++i)
        ASSERT_TRUE(r.answers[i]["ok"].get<bool>()) << commands[i] << " " << r.answers[i].dump();
    const json& waiting = r.answers[6];
    ASSERT_TRUE(waiting["tasks"].is_array()) << waiting.dump();
    EXPECT_TRUE(Lists(waiting, "GameManager.ComputerTurn")) << waiting["tasks"].dump();
    EXPECT_EQ(waiting["controllers"]["GameManager"]["player2"].size(), 0u);
    const json& moved = r.answers[8];
    EXPECT_FALSE(Lists(moved, "GameManager.ComputerTurn")) << moved["tasks"].dump();
    EXPECT_EQ(moved["controllers"]["GameManager"]["player2"].size(), 1u);
    const json& left = r.answers[11];
    EXPECT_FALSE(Lists(left, "GameManager.ComputerTurn")) << left["tasks"].dump();
    // The other fields are all still there.
    for (const char* field : {"scene", "time", "timeScale", "controllers"})
        EXPECT_TRUE(left.contains(field)) << field;
}

}  // namespace

namespace {

// The ends of each range are accepted, and time moves as the frames say.
TEST(DriverE2E, RangeEndsAreAccepted) {
    TempDir dir;
    const std::vector<std::string> commands = {"frames 0",       "wait 0",      "timescale 0",
                                               "timescale 100",  "timescale 1", "wait 0.5",
                                               "frames 5184000", "wait 86400"};
    // With ten-second frames a day is a few thousand frames.
    DriverRun r = RunDriver(dir, commands, "English", 1, "--frame-time 10");
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
        ASSERT_TRUE(r.answers[i]["ok"].get<bool>()) << commands[i] << " " << r.answers[i].dump();
    EXPECT_EQ(r.answers[0]["time"], 0);
    EXPECT_EQ(r.answers[1]["time"], 0);
    EXPECT_EQ(r.answers[5]["time"], 10) << "one whole frame covers half a second";
    EXPECT_EQ(r.answers[6]["time"], 10 + 51840000);
    EXPECT_EQ(r.answers[7]["time"], 10 + 51840000 + 86400);
    EXPECT_EQ(r.status, 0);
}

}  // namespace

#ifdef VX_HAVE_WINDOW
namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool StartsAsPng(const fs::path& p) {
    return ReadAll(p).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// The screenshot folder holds the live store here, as it may for a player who points it at the
// data folder: no name may reach the store or anything outside the folder.
TEST(WindowDriver, ScreenshotsWriteOnlyNewOrPngFilesInsideTheFolder) {
    TempDir outside;
    TempDir dir;
    const fs::path victim = outside.path() / "victim.png";
    { std::ofstream(victim) << "not to be touched"; }
    fs::create_directory(dir.path() / "sub");
    fs::create_directory_symlink(outside.path(), dir.path() / "away");
    fs::create_directory_symlink(dir.path() / "sub", dir.path() / "inner");
    fs::create_symlink(victim, dir.path() / "link.png");
    { std::ofstream(dir.path() / "notes.png") << "my notes"; }
    { std::ofstream(dir.path() / "old.png", std::ios::binary) << "\x89PNG\r\n\x1a\nstale"; }

    struct Case {
        std::string file;
        bool ok;
    };
    const std::vector<Case> cases = {
        {(outside.path() / "abs.png").string(), false},  // absolute
        {(dir.path() / "p.sqlite3").string(), false},    // absolute, the store itself
        {"p.sqlite3", false},                            // not a .png, the store
        {"../outside.png", false},
        {"sub/../../outside.png", false},
        {"link.png", false},       // a link to a file outside
        {"away/x.png", false},     // through a folder link leading out
        {"notes.png", false},      // an existing file that is not a PNG
        {"sub", false},            // a folder
        {"shot.txt", false},       // not a PNG name
        {"missing/x.png", false},  // no such folder
        {".png", false},
        {"board.png", true},
        {"old.png", true},      // an existing PNG is replaced
        {"sub/in.png", true},   // a folder inside
        {"inner/x.png", true},  // a link that stays inside
        {"BIG.PNG", true},
    };
    // Every key of the store is in place before and after the shots.
    std::vector<std::string> commands = With(ToBoard(), {"press cellX3_5", "prefs"});
    const std::size_t first = commands.size();
    for (const Case& c : cases) commands.push_back("screenshot " + c.file);
    commands.push_back("restart");
    commands.push_back("prefs");
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const json& a = r.answers[first + i];
        EXPECT_EQ(a["ok"], cases[i].ok) << cases[i].file << " " << a.dump();
        if (!cases[i].ok) {
            EXPECT_TRUE(a["error"].is_string()) << cases[i].file;
        }
    }
    EXPECT_EQ(ReadAll(victim), "not to be touched");
    EXPECT_EQ(ReadAll(dir.path() / "notes.png"), "my notes");
    EXPECT_FALSE(fs::exists(outside.path() / "abs.png"));
    EXPECT_FALSE(fs::exists(outside.path() / "x.png"));
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.png"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
    for (const char* made : {"board.png", "old.png", "sub/in.png", "sub/x.png", "BIG.PNG"})
        EXPECT_TRUE(StartsAsPng(dir.path() / made)) << made;
    EXPECT_GT(fs::file_size(dir.path() / "old.png"), 100u) << "replaced by a real shot";
    // No half-written files are left behind.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    // The store survived: the relaunch reads the same keys.
    const json& before = r.answers[first - 1]["prefs"];
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["player1"]["value"], "Ann");
    EXPECT_EQ(Last(r)["prefs"], before);
}

}  // namespace
#endif

namespace {

// `type` takes only valid UTF-8: a broken name never reaches the field or the store.
TEST(DriverE2E, TypeRefusesTextThatIsNotValidUtf8) {
    const std::vector<std::pair<std::string, bool>> texts = {
        {"Zo\xC3\xAB", true},     {"\xF0\x9F\x98\x80", true},  {"\xC0\x80", false},
        {"A\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE6\x97", false},
        {"B\xFF", false}};
    TempDir dir;
    std::vector<std::string> commands = {"wait 7", "press bu_new_game", "press bu_player_x3"};
    for (const auto& [text, ok] : texts) {
        commands.push_back("type player1Input Ann");
        commands.push_back("type player1Input " + text);
        commands.push_back("element player1Input");
    }
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const json& answer = r.answers[4 + 3 * i];
        const json& field = r.answers[5 + 3 * i]["element"];
        EXPECT_EQ(answer["ok"], texts[i].second) << i << " " << answer.dump();
        EXPECT_EQ(field["text"], texts[i].second ? texts[i].first : "Ann") << i;
    }
}

}  // namespace

namespace {

// Stepping one frame at a time across the switch from the intro to the game scene: the game
// scene's controllers are reported only once its first frame has run, with the boards' Start
// done (the crosses to move); on the frame of the switch the answer says the scene has not
// started and shows no controllers.
TEST(DriverE2E, StateShowsAScenesControllersOnlyOnceItHasStarted) {
    TempDir dir;
    std::vector<std::string> commands = {"state", "wait 3.4"};
    for (int i = 0; i < 150; ++i) {
        commands.push_back("frames 1");
        commands.push_back("state");
    }
    DriverRun r = RunDriver(dir, commands);
    ASSERT_EQ(r.answers.size(), commands.size());
    EXPECT_EQ(r.answers[0]["scene"], "intro");
    int notStarted = 0, game = 0;
    for (std::size_t i = 3; i < r.answers.size(); i += 2) {
        const json& s = r.answers[i];
        ASSERT_TRUE(s["ok"].get<bool>()) << s.dump();
        const std::string scene = s["scene"];
        EXPECT_TRUE(scene == "intro" || scene == "game") << scene;
        if (!s["started"].get<bool>()) {
            ++notStarted;
            EXPECT_EQ(s["controllers"], json::object()) << s.dump();
            EXPECT_EQ(scene, "game") << "the scene that has just been loaded";
            continue;
        }
        if (scene != "game") continue;
        ++game;
        for (const char* board : {"GameManager", "GameManagerX4"})
            EXPECT_EQ(s["controllers"][board]["activePlayer"], 1) << i << " " << board;
    }
    EXPECT_EQ(notStarted, 1) << "one answer falls on the frame of the switch";
    EXPECT_GT(game, 0) << "the game scene came within the frames";
}

}  // namespace
