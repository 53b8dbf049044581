// The whole game in this process, played through the driver's commands on the real scene
// description: for tests that follow a player's path across screens, launches and days. Each
// test gets its own store, removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "platform/driver/Driver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/preference_store.h"
#include "platform/standin/ads_standin.h"

namespace vx_test {

class GameDriver : public ::testing::Test {
  protected:
    using json = nlohmann::json;

    GameDriver() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("vx_game_driver_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
    }
    ~GameDriver() override {
        driver_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Launches (or relaunches) the game on this test's store with these options besides the
    // store, and waits until the main menu is up.
    void Launch(std::vector<std::string> args = {}) {
        driver_.reset();
        app_.reset();
        std::vector<std::string> all = {"--driver",   "--prefs", (dir_ / "p.sqlite3").string(),
                                        "--language", "English", "--seed",
                                        "1",          "--today", "2026-12-23"};
        all.insert(all.end(), args.begin(), args.end());
        app_ = std::make_unique<vx::Application>(platform_, vx::ParseOptions(all));
        driver_ = std::make_unique<vx::Driver>(*app_, &platform_.standIns(), vx::Driver::Config{});
        Do("wait 7");
        Do("log");
    }

    // Runs one command; a refused command fails the test.
    json Do(const std::string& command) {
        json answer = json::parse(driver_->Execute(command));
        EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump();
        return answer;
    }
    // Presses each Button in turn.
    void Press(const std::vector<std::string>& buttons) {
        for (const std::string& b : buttons) Do("press " + b);
    }

    std::vector<std::string> Log() { return Do("log")["lines"].get<std::vector<std::string>>(); }
    static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        int n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }

    json Prefs() { return Do("prefs")["prefs"]; }
    json Element(const std::string& name) { return Do("element " + name)["element"]; }
    bool Visible(const std::string& name) { return Element(name)["visible"].get<bool>(); }
    json Controller(const std::string& name) { return Do("state")["controllers"][name]; }
    json Ads() { return Do("ads"); }

    vx::Application& app() { return *app_; }
    vx::PreferenceStore& store() { return app_->store(); }
    vx::StandInAdsSdk& sdk() { return *standIns_->ads(); }

    // The main menu to the theme screen.
    void OpenThemeScreen() { Press({"bu_settings", "bu_themes"}); }
    // Picks a theme on the theme screen and applies it.
    void PickAndApply(const std::string& theme) { Press({"bu_theme_" + theme, "bu_apply"}); }

    // The main menu to a two-player board.
    void OpenTwoPlayerBoard(bool x3) {
        Press({"bu_new_game", x3 ? "bu_player_x3" : "bu_player_x4"});
        Do("type player1Input Ann");
        Do("type player2Input Bob");
        Press({"bu_start"});
    }
    // Plays one round of two players that the side to begin wins with the top row, and
    // presses the result popup's button, which clears the board and counts the round.
    void PlayRoundWonByStarter(bool x3) {
        const std::vector<int> cells =
            x3 ? std::vector<int>{1, 4, 2, 5, 3} : std::vector<int>{1, 6, 2, 7, 3, 8, 4};
        for (int c : cells) Do(std::string("press cellX") + (x3 ? "3_" : "4_") + std::to_string(c));
        Do("press bu_next_winner");
    }

    std::filesystem::path dir_;
    vx::HeadlessPlatform platform_;
    // The stand-ins of the platform the game runs on.
    vx::StandIns* standIns_ = &platform_.standIns();
    std::unique_ptr<vx::Application> app_;
    std::unique_ptr<vx::Driver> driver_;
};

}  // namespace vx_test
