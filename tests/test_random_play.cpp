// Random play: a seeded stream of driver commands (every Button of the protocol, odd names, the
// back key, waits, time scales, ad events, typing odd texts, restarts) played in this process
// through the driver's command core, with what a player relies on checked after every step: no
// cell held twice, marks that alternate, scores from 0 to 3, the popup flag in step with what is
// up, and an answer to every command within a deadline. A short run through the real binary
// checks the pipe and the exit status. VX_RANDOM_PLAY_EVENTS sets the events per seed
// (default 100000; scripts/random_play.sh runs the longer mode).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "driver_buttons.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/driver/Driver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/hit_test.h"
#include "platform/scene.h"
#include "screens/UIManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using vx_test::ProtocolButtons;

// Generates one command at a time; the same seed gives the same game.
class CommandSource {
  public:
    explicit CommandSource(std::uint64_t seed) : rng_(seed), buttons_(ProtocolButtons()) {}

    // The scene's Buttons, listed once per scene.
    const std::vector<const vx::Button*>& ButtonsOf(const vx::Scene& scene) {
        if (scene.serial() != listed_) {
            listed_ = scene.serial();
            sceneButtons_.clear();
            for (const vx::Element* e : scene.elements()) {
                if (e->kind() == vx::ElementKind::Button)
                    sceneButtons_.push_back(static_cast<const vx::Button*>(e));
            }
        }
        return sceneButtons_;
    }

    // The next command; with the running scene at hand, mostly what a person could tap on it.
    std::string Next(const vx::Scene* scene = nullptr) {
        const int roll = Pick(1000);
        if (scene && roll < 580) {
            std::vector<const vx::Button*> up, cells;
            for (const vx::Button* b : ButtonsOf(*scene)) {
                if (!b->interactable() || !b->visible()) continue;
                up.push_back(b);
                if (b->name().rfind("cell", 0) == 0) cells.push_back(b);
            }
            // On the board a person mostly plays.
            if (!cells.empty() && Pick(5) != 0) up = cells;
            // A few tries for one that a tap would reach (not under a popup).
            for (int tries = 0; tries < 6 && !up.empty(); ++tries) {
                const vx::Button* b = up[Pick(up.size())];
                if (vx::ReachableAtCentre(*scene, *b)) return "press " + b->name();
            }
        }
        if (scene && roll < 630) {
            for (const char* field : {"player1Input", "player2Input"}) {
                const vx::Element* e = scene->Find(field);
                if (e && e->visible() && Pick(3) != 0)
                    return std::string("type ") + field + " " + (Pick(4) ? "Ann" : Text());
            }
        }
        if (roll < 680) return "press " + (Pick(2) ? Cell() : buttons_[Pick(buttons_.size())]);
        if (roll < 690) return "press " + OddName();
        if (roll < 710) return "back";
        if (roll < 820) return "wait " + Of({"0", "0.1", "0.3", "0.6", "1", "2.5", "0.05"});
        if (roll < 830) return "wait " + Of({"7", "1e", "-1", "nan", "0x10", "86401", "3s", ""});
        if (roll < 845) return "frames " + Of({"0", "1", "2", "5", "-1", "x", "1e3", "5184001"});
        if (roll < 860)
            return "timescale " + Of({"1", "1", "0", "0.5", "2", "100", "101", "inf", "-0.5"});
        if (roll < 890)
            return "type " + Of({"player1Input", "player2Input", "nosuch"}) + " " + Text();
        if (roll < 950) return Ad();
        if (roll < 995)
            return Of({"state", "visible", "prefs", "log", "sounds", "device", "bridge", "ads",
                       "element winnerPopup", "element nosuch", "screenshot a.png",
                       "screenshot ../a.png", "nosuchcommand", "", "   ", "quit now"});
        return Pick(4) == 0 ? "restart" : "wait 7";
    }

  private:
    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    std::string Of(std::initializer_list<const char*> options) {
        return *(options.begin() + Pick(options.size()));
    }
    std::string Cell() {
        return Pick(2) ? "cellX3_" + std::to_string(1 + Pick(9))
                       : "cellX4_" + std::to_string(1 + Pick(25));
    }
    std::string OddName() {
        return Of({"", "nosuch", "MenuPanel", "winnerTxt", "player1Input", "cellX3_0", "cellX3_10",
                   "cellX4_26", "cellX3_-1", "bu_new_game extra", "BU_NEW_GAME", "\t",
                   "cellX3_1\x01", "\xC0\x80", "bu_start bu_start"});
    }
    std::string Text() {
        return Of({"", "Ann", "Bob", "Zo\xC3\xAB", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
                   "sixteen chars ok", "seventeen chars!!", "  spaced  ", "\xC0\x80",
                   "A\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97", "tab\there",
                   "\"quoted\" {json}", "0123456789abcdefghijklmnopqrstuvwxyz"});
    }
    std::string Ad() {
        std::string line = "ad " + Of({"banner", "interstitial", "rewarded", "popup"}) + " " +
                           Of({"loaded", "failed", "opening", "closed", "left", "failedtoshow",
                               "reward", "bogus"});
        if (Pick(4) == 0) line += " " + Of({"no fill", "timeout", "\xC0\x80"});
        return line;
    }

    std::mt19937_64 rng_;
    std::vector<std::string> buttons_;
    std::uint64_t listed_ = 0;
    std::vector<const vx::Button*> sceneButtons_;
};

long EventsPerSeed() {
    const char* v = std::getenv("VX_RANDOM_PLAY_EVENTS");
    return v && *v ? std::strtol(v, nullptr, 10) : 100000;
}

// What one board must show a player at every moment.
struct BoardWatch {
    std::size_t p1 = 0, p2 = 0;
    int lastSide = 0;  // the side of the latest mark this round, 0 at its start

    void Check(const vx::Board& b, int cells, const char* name, const std::string& at) {
        std::set<int> held;
        for (const auto* marks : {&b.player1, &b.player2}) {
            for (int c : *marks) {
                ASSERT_TRUE(c >= 1 && c <= cells) << name << " holds cell " << c << " " << at;
                ASSERT_TRUE(held.insert(c).second)
                    << name << ": cell " << c << " held twice " << at;
            }
        }
        const long diff = static_cast<long>(b.player1.size()) - static_cast<long>(b.player2.size());
        ASSERT_LE(std::labs(diff), 1) << name << ": the marks do not alternate " << at;
        ASSERT_TRUE(b.score1 >= 0 && b.score1 <= 3) << name << " score1 " << b.score1 << " " << at;
        ASSERT_TRUE(b.score2 >= 0 && b.score2 <= 3) << name << " score2 " << b.score2 << " " << at;
        if (b.player1.size() < p1 || b.player2.size() < p2) {
            lastSide = 0;  // a new round
        } else {
            const std::size_t add1 = b.player1.size() - p1, add2 = b.player2.size() - p2;
            ASSERT_LE(add1, 1u) << name << ": two crosses in one step " << at;
            ASSERT_LE(add2, 1u) << name << ": two noughts in one step " << at;
            if (add1 && !add2) {
                ASSERT_NE(lastSide, 1) << name << ": the crosses moved twice " << at;
                lastSide = 1;
            } else if (add2 && !add1) {
                ASSERT_NE(lastSide, 2) << name << ": the noughts moved twice " << at;
                lastSide = 2;
            } else if (add1 && add2) {
                lastSide = 0;  // both in one step: the order is not known, only the counts
            }
        }
        p1 = b.player1.size();
        p2 = b.player2.size();
    }
};

bool Visible(const vx::Scene& s, const char* name) {
    const vx::Element* e = s.Find(name);
    return e && e->visible();
}

// The screens the back key moves between.
std::vector<bool> Screens(const vx::Scene& s) {
    std::vector<bool> v;
    for (const char* p : {"MenuPanel", "TypePlayerPanel", "PlayerInputFieldsPanel", "ScorePanel",
                          "SettingPanel", "ThemePanel", "MainGamePanel"})
        v.push_back(Visible(s, p));
    return v;
}

class RandomPlay : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlay, WhatAPlayerReliesOnHoldsAfterEveryStep) {
    const int seed = GetParam();
    // The store on a memory-backed folder where there is one: this is about the game's rules,
    // and a disk's flushes would only slow the run down.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir =
        base / ("vx_random_play_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    fs::create_directories(dir);
    const long events = EventsPerSeed();
    {
        vx::HeadlessPlatform platform;
        vx::Application app(
            platform,
            vx::ParseOptions({"--driver", "--prefs", (dir / "p.sqlite3").string(), "--language",
                              "English", "--seed", std::to_string(seed), "--today", "2026-12-23"}));
        vx::Driver driver(app, &platform.standIns(), vx::Driver::Config{});
        CommandSource source(static_cast<std::uint64_t>(seed));
        BoardWatch x3, x4;
        // The name warning closes itself 2 s after it opens, with a delayed call that clears the
        // popup flag whatever is up then: a popup opened before that close may be up with the
        // flag clear, as the game has always done. When the last such close falls due, and
        // when each popup was first seen up (the game time at the start of that step).
        vx::Micros warningCloseDue = -1;
        std::map<std::string, vx::Micros> upSince;
        // How far the stream got, so that a change that stops it reaching the boards shows.
        long marks = 0, popups = 0, refused = 0;
        int topScore = 0;
        double slowest = 0;
        std::vector<std::string> recent;
        for (long i = 0; i < events; ++i) {
            const std::string command = source.Next(&app.scene());
            recent.push_back(command);
            if (recent.size() > 12) recent.erase(recent.begin());
            auto at = [&] {
                std::string s = "after event " + std::to_string(i) + " (seed " +
                                std::to_string(seed) + "), the last commands:";
                for (const std::string& c : recent) s += "\n  " + c;
                return s;
            };
            const vx::Scene& before = app.scene();
            const bool flagBefore = before.started() && vx::UIManager::instance &&
                                    vx::UIManager::instance->isPopupShown;
            const std::vector<bool> screensBefore = Screens(before);
            const std::uint64_t sceneBefore = before.serial();
            const vx::Micros stepStart = app.runtime().clock.timeMicros();

            const auto start = std::chrono::steady_clock::now();
            const std::string answer = driver.Execute(command);
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, took);
            // A hang detector, not a speed check: no command may keep a player waiting.
            ASSERT_LT(took, 30.0) << command << " " << at();
            const json a = json::parse(answer, nullptr, false);
            ASSERT_TRUE(a.is_object() && a.contains("ok") && a["ok"].is_boolean())
                << answer << " " << at();
            if (!a["ok"].get<bool>()) {
                ++refused;
                ASSERT_TRUE(a["error"].is_string()) << answer << " " << at();
            }
            ASSERT_FALSE(driver.finished()) << at();

            const vx::Scene& scene = app.scene();
            if (!scene.started() || scene.name() != "game") continue;
            // A new launch or a new game scene: new boards, no delayed calls.
            if (scene.serial() != sceneBefore) {
                x3 = x4 = BoardWatch{};
                warningCloseDue = -1;
                upSince.clear();
            }
            if (command == "press bu_start" && a["ok"].get<bool>())
                warningCloseDue = stepStart + vx::ToMicros(2.1);
            ASSERT_NE(vx::GameManager::instance, nullptr) << at();
            ASSERT_NE(vx::GameManagerX4::instance, nullptr) << at();
            const std::size_t marksBefore = x3.p1 + x3.p2 + x4.p1 + x4.p2;
            x3.Check(*vx::GameManager::instance, 9, "3x3", at());
            x4.Check(*vx::GameManagerX4::instance, 25, "5x5", at());
            if (::testing::Test::HasFatalFailure()) return;
            const std::size_t marksNow = x3.p1 + x3.p2 + x4.p1 + x4.p2;
            if (marksNow > marksBefore) marks += static_cast<long>(marksNow - marksBefore);
            for (const vx::Board* b : {static_cast<const vx::Board*>(vx::GameManager::instance),
                                       static_cast<const vx::Board*>(vx::GameManagerX4::instance)})
                topScore = std::max({topScore, b->score1, b->score2});

            const bool flag = vx::UIManager::instance->isPopupShown;
            // While the flag is up the back key only closes popups: no screen changes.
            if (command == "back" && flagBefore && scene.serial() == sceneBefore) {
                ASSERT_EQ(Screens(scene), screensBefore)
                    << "back moved a screen under a popup " << at();
            }
            // A popup that asks for an answer is up only with the flag set.
            for (const char* popup : {"WinnerPanel", "ExitPanel", "ResetPanel", "themePopup",
                                      "unlockThemePopup", "rewardedSuccessPopup"}) {
                if (!Visible(scene, popup)) {
                    upSince.erase(popup);
                    continue;
                }
                ++popups;
                const vx::Micros since = upSince.emplace(popup, stepStart).first->second;
                if (warningCloseDue >= since) continue;
                ASSERT_TRUE(flag) << popup << " is up with the popup flag clear " << at();
            }
        }
        const json q = json::parse(driver.Execute("quit"));
        EXPECT_EQ(q["ok"], true);
        EXPECT_TRUE(driver.finished());
        std::printf(
            "seed %d: %ld events (%ld refused), %ld marks, top score %d, %ld steps with a popup "
            "up, slowest answer %.3f s\n",
            seed, events, refused, marks, topScore, popups, slowest);
        EXPECT_GT(marks, events / 100) << "the stream hardly reached the boards";
        EXPECT_EQ(topScore, 3) << "no match was ever won";
    }
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlay, ::testing::Values(1, 2, 3, 4, 5));

// The same stream through the real binary and its pipes: every line answered, status 0.
TEST(RandomPlayBinary, EveryLineIsAnsweredAndTheEndIsClean) {
    const fs::path dir =
        fs::temp_directory_path() / ("vx_random_play_bin_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    CommandSource source(99);
    std::vector<std::string> commands;
    for (int i = 0; i < 3000; ++i) {
        commands.push_back(source.Next());
    }
    {
        std::ofstream out(dir / "script.txt", std::ios::binary);
        for (const std::string& c : commands) out << c << "\n";
    }
    const std::string cmd = std::string("'") + VX_BINARY + "' --driver --prefs '" +
                            (dir / "p.sqlite3").string() +
                            "' --language English --seed 99 --screenshot-dir '" + dir.string() +
                            "' < '" + (dir / "script.txt").string() + "' 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::size_t lines = 0;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        const json a = json::parse(line, nullptr, false);
        EXPECT_TRUE(a.is_object() && a.contains("ok")) << line;
        ++lines;
        line.clear();
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(lines, commands.size());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
